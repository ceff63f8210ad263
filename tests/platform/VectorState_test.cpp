#include "platform/VectorState.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/Bands.h"
#include "platform/MessageFlow.h"
#include "support/DirtyVectorState.h"
#include "support/EventWait.h"

namespace {

// Runs work from a zero-timer of the message loop, as a handler of the program runs, and waits for it.
void InAHandler(const std::function<void()>& work) {
    bool done = false;
    QTimer::singleShot(0, [&] {
        work();
        done = true;
    });
    ASSERT_TRUE(testsupport::WaitFor([&] { return done; }));
}

// A window has painted first: the toolkit's fills have left the state in use on this thread.
class VectorStateAfterAPaint : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!FWindow.PaintLeftStateInUse())
            GTEST_SKIP() << "painting leaves the state clear here, or the processor cannot report it";
    }
    PaintedWindow FWindow;
};

}  // namespace

TEST(VectorState, ClearingEndsTheUseOfTheUpperHalves) {
    if (!DirtyUpperVectorState()) GTEST_SKIP() << "the processor does not report the state in use";
    plat::ClearUpperVectorState();
    EXPECT_EQ(plat::UpperVectorStateInUse(), std::optional<bool>(false));
}

// A thread inherits the registers of the thread that starts it: the worker that runs beside the
// message loop starts every work clean all the same, though its previous work drew with the toolkit.
TEST(VectorState, EveryWorkBesideTheMessageLoopStartsClean) {
    if (!DirtyUpperVectorState()) GTEST_SKIP() << "the processor does not report the state in use";
    plat::TMessageFlowWorker worker;
    std::vector<std::optional<bool>> inUse;
    for (int work = 0; work < 2; ++work)
        EXPECT_TRUE(worker.Run([&](const std::atomic<bool>&) {
            inUse.push_back(plat::UpperVectorStateInUse());
            FillAPicture();
        }));
    EXPECT_EQ(inUse, std::vector<std::optional<bool>>(2, false));
    plat::ClearUpperVectorState();
}

// The handlers that run after a paint, and the handler's own code after a paint it asked for at once.
TEST_F(VectorStateAfterAPaint, HandlersRunClean) {
    std::optional<bool> onEntry, afterARepaint;
    InAHandler([&] {
        onEntry = plat::UpperVectorStateInUse();
        FWindow.Repaint();
        afterARepaint = plat::UpperVectorStateInUse();
    });
    EXPECT_EQ(onEntry, std::optional<bool>(false));
    EXPECT_EQ(afterARepaint, std::optional<bool>(false));
    EXPECT_TRUE(FWindow.PaintLeftStateInUse());  // the repaint did paint, as the first did
}

// Every band starts clean, on the calling thread, whose handler drew into a picture just before, and
// on the pool's workers, whose bands of an earlier call drew with the toolkit.
TEST_F(VectorStateAfterAPaint, EveryBandRunsClean) {
    constexpr int kBands = 4;
    std::mutex lock;
    std::condition_variable recorded;
    std::vector<std::optional<bool>> inUse(kBands);
    std::set<std::thread::id> threads;
    const auto record = [&](int band) {
        const std::lock_guard hold(lock);
        inUse[size_t(band)] = plat::UpperVectorStateInUse();
        threads.insert(std::this_thread::get_id());
        recorded.notify_all();
    };
    InAHandler([&] {
        plat::RunBands(0, kBands, 1, [](int, int) { FillAPicture(); });
        ASSERT_TRUE(FillAPicture());
        plat::RunBands(0, kBands, 1, [&](int band, int) {
            record(band);
            if (band != 0) return;
            // The calling thread's band waits for a worker's, so that both kinds are read.
            std::unique_lock hold(lock);
            recorded.wait_for(hold, std::chrono::seconds(20), [&] { return inUse[1].has_value(); });
        });
    });
    EXPECT_EQ(inUse, std::vector<std::optional<bool>>(kBands, false));
    EXPECT_GE(threads.size(), 2u);
}
