#include "image/PxImage_Walk.h"

#include <gtest/gtest.h>

#include <atomic>

#include "support/AffinityMask.h"

// A large filter on a process restricted to fewer processors splits its rows into as many bands as
// it may run at once, not as many as the machine has.
TEST(PxWalk, BandsFollowTheAffinityMask) {
    const int available = ReducedAffinity::Available();
    for (int count : {1, 2}) {
        if (count > available) continue;
        SCOPED_TRACE(count);
        ReducedAffinity reduced(count);
        ASSERT_TRUE(reduced.Applied());
        EXPECT_EQ(pxwalk::WorkerCount(4000, 18000), unsigned(count));
        std::atomic<int> bands{0}, rows{0};
        pxwalk::ForEachBand(4000, 18000, 1, [&](int32_t begin, int32_t end) {
            ++bands;
            rows += end - begin;
        });
        EXPECT_EQ(bands.load(), count);
        EXPECT_EQ(rows.load(), 4000);
    }
}
