#include "platform/Bands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Band {
    int begin, end;
    std::thread::id thread;
};

std::vector<Band> BandsOf(int first, int last, int length) {
    std::mutex lock;
    std::vector<Band> bands;
    plat::RunBands(first, last, length, [&](int begin, int end) {
        const std::lock_guard<std::mutex> hold(lock);
        bands.push_back({begin, end, std::this_thread::get_id()});
    });
    std::sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.begin < b.begin; });
    return bands;
}

}  // namespace

TEST(Bands, TheBandsCoverTheRangeOnceTheFirstOnTheCallersThread) {
    struct Case {
        int first, last, length;
        size_t bands;
    };
    const Case cases[] = {
        {0, 10, 3, 4},  {0, 9, 3, 3},   {5, 6, 4, 1},  {-3, 7, 2, 5},
        {0, 10, 10, 1}, {0, 10, 0, 10}, {0, 3, 50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " by " +
                     std::to_string(c.length));
        const std::vector<Band> bands = BandsOf(c.first, c.last, c.length);
        ASSERT_EQ(bands.size(), c.bands);
        EXPECT_EQ(bands.front().thread, std::this_thread::get_id());
        int next = c.first;
        for (const Band& band : bands) {
            EXPECT_EQ(band.begin, next);
            EXPECT_GT(band.end, band.begin);
            next = band.end;
        }
        EXPECT_EQ(next, c.last);
    }
    EXPECT_TRUE(BandsOf(4, 4, 2).empty());
    EXPECT_TRUE(BandsOf(4, 2, 2).empty());
}

// A band that throws, on a worker or on the caller's own thread, reaches the caller only after every
// other band has ended (they write into what the caller owns); the earliest band's failure wins.
TEST(Bands, AThrowingBandReachesTheCallerAfterAllBandsEnd) {
    struct Case {
        std::vector<int> throwing;  // the begin of each band that throws
        const char* caught;
    };
    const Case cases[] = {{{6}, "band 6"}, {{0}, "band 0"}, {{9, 3}, "band 3"}, {{0, 3, 6, 9}, "band 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caught);
        std::atomic<int> ended{0};
        try {
            plat::RunBands(0, 12, 3, [&](int begin, int) {
                std::this_thread::sleep_for(std::chrono::milliseconds(begin == 0 ? 0 : 20));
                ++ended;
                for (int thrower : c.throwing)
                    if (thrower == begin) throw std::runtime_error("band " + std::to_string(begin));
            });
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), c.caught);
        }
        EXPECT_EQ(ended.load(), 4);
    }
}

// The workers stay for the next call: starting threads for every drawing cost more than a band of a
// window-sized picture takes to draw. Every band waits until all have started, so each runs on a
// thread of its own; once the call has returned, the workers' threads are still there.
TEST(Bands, TheWorkersOutliveTheCall) {
    std::mutex lock;
    std::condition_variable allStarted;
    std::set<pid_t> threads;
    plat::RunBands(0, 4, 1, [&](int, int) {
        std::unique_lock<std::mutex> hold(lock);
        threads.insert(gettid());
        allStarted.notify_all();
        allStarted.wait_for(hold, std::chrono::seconds(20), [&] { return threads.size() == 4; });
    });
    ASSERT_EQ(threads.size(), 4u);
    threads.erase(gettid());
    ASSERT_EQ(threads.size(), 3u);
    for (const pid_t worker : threads)
        EXPECT_TRUE(std::filesystem::exists("/proc/self/task/" + std::to_string(worker))) << worker;
}
