#pragma once
// Many logical timers on one window timer. The pool's timer ticks every MinInterval milliseconds
// while at least one item is enabled; an item whose interval is n times the base fires on every
// n-th tick. A timer removed while the pool is ticking (by its own handler, say) is disabled at
// once and freed after the tick, so the tick never touches a freed item or skips a living one.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Timer.h"
#include "shell/KitCustomComponent.h"

class TKitTimerPool;
using TKitTimerInterval = std::uint16_t;  // 1..65535 ms
using TKitTimerPoolEvent = std::function<void(TKitTimerPool* Sender, std::uint16_t Ident, std::int32_t Counter)>;
using TKitTimerNotifyEvent = std::function<void(TKitTimerPool* Sender)>;

class TKitTimerItem {
  public:
    // Raises "TKitTimerItem: Invalid Owner or List" without a pool.
    explicit TKitTimerItem(TKitTimerPool* owner);

    std::int32_t CallCount() const { return FCallCount; }
    // Below -1 means unlimited (-1); 0 disables the item.
    void SetCallCount(std::int32_t value);
    std::int32_t Counter() const { return FCounter; }
    bool Enabled() const { return FEnabled; }
    // Enabling needs calls left; either change restarts the count.
    void SetEnabled(bool value);
    std::uint16_t Ident() const { return FIdent; }
    std::uint16_t Interval() const { return FInterval; }
    // Only multiples of the pool's base interval are taken (0 means the base); restarts the count.
    void SetInterval(std::uint16_t value);
    // Fires when enabled: counts the call, disables itself at the call count, then runs its own
    // handler or, without one, the pool's OnTimer.
    void Timer();

    TKitTimerNotifyEvent OnTimer;

  private:
    friend class TKitTimerPool;
    std::int32_t FCallCount = -1;
    std::int32_t FCounter = 0;
    bool FEnabled = true;
    std::uint16_t FIdent = 0;
    std::uint16_t FInterval = 1000;
    std::int32_t FInternal = 1;  // the interval in pool ticks
    TKitTimerPool* FOwner;
};

class TKitTimerPool : public TKitCustomComponent {
  public:
    explicit TKitTimerPool(TKitTimerInterval minInterval = 1000);
    ~TKitTimerPool() override;

    // Adds an enabled item with unlimited calls and returns its index. Raises "List index out of
    // bounds (<ident>)" for an identifier already in the pool and "Interval not compatible with
    // MinInterval property!" for an interval that is not a multiple of the base.
    int AddTimer(std::uint16_t ident, std::uint16_t interval, TKitTimerNotifyEvent handler);
    int AddTimerExt(std::uint16_t ident, std::uint16_t interval, std::int32_t callCount, bool enabled,
                    TKitTimerNotifyEvent handler);
    // Does nothing for an identifier that is not in the pool.
    void RemoveTimer(std::uint16_t ident);
    void ClearTimers();
    int IndexOf(std::uint16_t ident) const;
    int Count() const { return static_cast<int>(FList.size()); }
    int ActiveTimers() const;
    bool HasTimerProc() const { return static_cast<bool>(OnTimer); }
    TKitTimerItem* Items(int index) const { return FList[index].get(); }
    TKitTimerInterval MinInterval() const { return FInterval; }
    // The window timer runs.
    bool Active() const { return FActive; }

    // One tick of the window timer: every enabled item whose tick divisor divides the tick count
    // fires, then the count moves on. A tick inside a tick (a handler processing messages) or
    // during a removal does nothing.
    void Tick();
    // Restarts the window timer when run is true and an item is enabled, else stops it.
    void UpdateMainTimer(bool run);

    TKitTimerPoolEvent OnTimer;

  private:
    friend class TKitTimerItem;
    std::unique_ptr<TKitTimerItem> Detach(int index);

    bool FActive = false;
    bool FFLag = false;
    std::unique_ptr<plat::TTimer> FHWND;
    std::int32_t FPCounter = 0;
    TKitTimerInterval FInterval;
    std::vector<std::unique_ptr<TKitTimerItem>> FList;
    std::uint8_t FUpdate = 0;
    // Items removed during the tick, freed when it ends.
    std::vector<std::unique_ptr<TKitTimerItem>> FRemovedInTick;
};
