/*
 * Exercises the timer pool, where one window timer ticks at a base interval and each item fires on
 * the ticks matching its own interval. Most tests call Tick by hand for exact counts; the last
 * waits on the real event loop. ErrorOf gives a thrown plat::Exception's message, or an empty
 * string when nothing is thrown.
 */
#include "shell/KitTimerPool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <map>

#include "platform/Exception.h"

namespace {

// Ticks the pool by hand n times (the window timer's clock is driven by the test).
void Ticks(TKitTimerPool& pool, int n) {
    for (int i = 0; i < n; ++i) pool.Tick();
}

std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const plat::Exception& e) {
        return e.Message();
    }
    return {};
}

TEST(KitTimerPool, ItemsFireOnTheMultiplesOfTheBaseInterval) {
    TKitTimerPool pool(50);
    std::map<std::uint16_t, int> fired;
    pool.AddTimer(1, 50, [&](TKitTimerPool*) { ++fired[1]; });
    pool.AddTimer(2, 100, [&](TKitTimerPool*) { ++fired[2]; });
    pool.AddTimer(3, 150, [&](TKitTimerPool*) { ++fired[3]; });
    EXPECT_TRUE(pool.Active());
    // Base 50: intervals 50, 100 and 150 fire every 1, 2 and 3 ticks, so 6, 3 and 2 times.
    Ticks(pool, 6);
    EXPECT_EQ(fired[1], 6);
    EXPECT_EQ(fired[2], 3);
    EXPECT_EQ(fired[3], 2);
}

TEST(KitTimerPool, RefusesIntervalsOffTheBaseAndTakenIdentifiers) {
    TKitTimerPool pool(50);
    pool.AddTimer(7, 100, nullptr);
    // Intervals must be multiples of the base, which 75 and 25 are not; a taken identifier is
    // refused with an index message naming it.
    EXPECT_EQ(ErrorOf([&] { pool.AddTimer(8, 75, nullptr); }), "Interval not compatible with MinInterval property!");
    EXPECT_EQ(ErrorOf([&] { pool.AddTimer(8, 25, nullptr); }), "Interval not compatible with MinInterval property!");
    EXPECT_EQ(ErrorOf([&] { pool.AddTimer(7, 50, nullptr); }), "List index out of bounds (7)");
    EXPECT_EQ(pool.Count(), 1);
    pool.Items(0)->SetInterval(75);  // ignored
    EXPECT_EQ(pool.Items(0)->Interval(), 100);
    pool.Items(0)->SetInterval(0);  // the base
    EXPECT_EQ(pool.Items(0)->Interval(), 50);
}

TEST(KitTimerPool, CallCountDisablesAndEnablingRestartsIt) {
    TKitTimerPool pool(50);
    int fired = 0;
    // A call count of 3 disables the item after its third call; the two further ticks do nothing.
    pool.AddTimerExt(1, 50, 3, true, [&](TKitTimerPool*) { ++fired; });
    TKitTimerItem* item = pool.Items(0);
    Ticks(pool, 5);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(item->Enabled());
    EXPECT_FALSE(pool.Active());  // no enabled item: the window timer stops
    // Enabling again restarts the count: five more ticks give three more calls.
    item->SetEnabled(true);
    EXPECT_TRUE(pool.Active());
    Ticks(pool, 5);
    EXPECT_EQ(fired, 6);
    // With a count of 0 the item stays disabled; a negative count such as -5 is stored as -1.
    item->SetCallCount(0);
    item->SetEnabled(true);
    EXPECT_FALSE(item->Enabled());
    item->SetCallCount(-5);
    EXPECT_EQ(item->CallCount(), -1);
}

TEST(KitTimerPool, PoolEventServesItemsWithoutHandler) {
    TKitTimerPool pool(50);
    std::vector<std::pair<std::uint16_t, std::int32_t>> calls;
    pool.OnTimer = [&](TKitTimerPool* sender, std::uint16_t ident, std::int32_t counter) {
        EXPECT_EQ(sender, &pool);
        calls.emplace_back(ident, counter);
    };
    // With no handler the item reports to the pool's OnTimer with its identifier and counter; at
    // 100 it fires every second tick, and the count of 2 ends it after two of the three.
    pool.AddTimerExt(9, 100, 2, true, nullptr);
    Ticks(pool, 6);
    EXPECT_EQ(calls, (std::vector<std::pair<std::uint16_t, std::int32_t>>{{9, 1}, {9, 2}}));
}

TEST(KitTimerPool, TimerRemovedInItsOwnTickIsFreedAfterIt) {
    TKitTimerPool pool(50);
    int first = 0, second = 0, third = 0;
    pool.AddTimer(1, 50, [&](TKitTimerPool* sender) {
        ++first;
        sender->RemoveTimer(1);  // itself, while the tick still walks the items
        sender->RemoveTimer(3);  // and a later one, which must not fire any more
    });
    pool.AddTimer(2, 50, [&](TKitTimerPool*) { ++second; });
    pool.AddTimer(3, 50, [&](TKitTimerPool*) { ++third; });
    Ticks(pool, 3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
    // Timer 3 was removed in the first tick before its turn, so it never fired.
    EXPECT_EQ(third, 0);
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(pool.IndexOf(2), 0);
    pool.RemoveTimer(42);  // not in the pool: nothing happens
    EXPECT_EQ(pool.Count(), 1);
}

TEST(KitTimerPool, WindowTimerRunsOnlyWhileAnItemIsEnabled) {
    TKitTimerPool pool(50);
    EXPECT_FALSE(pool.Active());
    // A disabled item alone does not start the window timer.
    pool.AddTimerExt(1, 50, -1, false, nullptr);
    EXPECT_FALSE(pool.Active());
    int fired = 0;
    pool.AddTimer(2, 50, [&](TKitTimerPool*) { ++fired; });
    EXPECT_TRUE(pool.Active());
    // The real window timer: wait for its first ticks (no assumption on how long they take).
    QElapsedTimer waited;
    waited.start();
    while (fired < 2 && waited.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_GE(fired, 2);
    pool.RemoveTimer(2);
    // The disabled item remains, but with no enabled item the window timer stops.
    EXPECT_FALSE(pool.Active());
    pool.ClearTimers();
    EXPECT_EQ(pool.Count(), 0);
}

}  // namespace
