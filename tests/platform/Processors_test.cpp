/*
 * Tests the usable processor count. UsableProcessorCount follows the process's affinity mask and
 * any quota, and ProcessorsOfQuota reads a quota text of limit and period.
 */
#include "platform/Processors.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/AffinityMask.h"

TEST(Processors, TheCountFollowsTheAffinityMask) {
    const int available = ReducedAffinity::Available();
    const unsigned whole = plat::UsableProcessorCount();
    ASSERT_GE(whole, 1u);
    ASSERT_LE(whole, unsigned(available));
    // ReducedAffinity narrows the mask to count processors while it lives; counts above what the
    // machine offers are skipped.
    for (int count : {1, 2, 3}) {
        if (count > available) continue;
        SCOPED_TRACE(count);
        {
            ReducedAffinity reduced(count);
            ASSERT_TRUE(reduced.Applied());
            // A quota below the mask still holds.
            EXPECT_EQ(plat::UsableProcessorCount(), std::min(unsigned(count), whole));
        }
        EXPECT_EQ(plat::UsableProcessorCount(), whole);  // the whole mask again
    }
}

TEST(Processors, AQuotaAllowsItsShareRoundedUp) {
    struct Case {
        const char* text;
        std::optional<unsigned> count;
    };
    // The share is limit over period, rounded up: 150000 over 100000 gives 2, and 50000 gives 1.
    // "max", a negative limit, a zero period, empty text or a missing period give no count.
    const Case cases[] = {
        {"200000 100000\n", 2u},        {"150000 100000", 2u},
        {"50000 100000", 1u},           {"400000\n 100000\n", 4u},
        {"max 100000\n", std::nullopt}, {"-1 100000", std::nullopt},
        {"100000 0", std::nullopt},     {"", std::nullopt},
        {"100000", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plat::ProcessorsOfQuota(c.text), c.count);
    }
}
