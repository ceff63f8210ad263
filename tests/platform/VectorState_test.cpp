#include "platform/VectorState.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/MessageFlow.h"
#include "support/DirtyVectorState.h"

TEST(VectorState, ClearingEndsTheUseOfTheUpperHalves) {
    if (!DirtyUpperVectorState()) GTEST_SKIP() << "the processor does not report the state in use";
    plat::ClearUpperVectorState();
    EXPECT_EQ(plat::UpperVectorStateInUse(), std::optional<bool>(false));
}

// A thread inherits the registers of the thread that starts it: the worker that runs beside the
// message loop starts clean all the same.
TEST(VectorState, TheWorkerBesideTheMessageLoopStartsClean) {
    if (!DirtyUpperVectorState()) GTEST_SKIP() << "the processor does not report the state in use";
    std::optional<bool> inUse;
    EXPECT_TRUE(
        plat::RunWhileMessagesFlow([&](const std::atomic<bool>&) { inUse = plat::UpperVectorStateInUse(); }));
    EXPECT_EQ(inUse, std::optional<bool>(false));
    plat::ClearUpperVectorState();
}
