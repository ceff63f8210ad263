/*
 * Runs many logical timers, each a TKitTimerItem owned by the pool, off one platform timer that
 * the pool starts and stops through UpdateMainTimer. Each platform tick calls Tick. Tick fires
 * every enabled item whose tick divisor divides the running tick count, and each item runs its own
 * handler or else the pool's OnTimer. An item removed during a tick is parked in FRemovedInTick,
 * so the tick's list of raw pointers stays valid until the tick ends.
 */
#include "shell/KitTimerPool.h"

#include <limits>

#include "platform/Exception.h"
#include "shell/KitApplication.h"

namespace {

// Wraps to 0 after the largest value instead of overflowing; since it never yields -1, a call
// count of -1 is never reached and so means unlimited.
std::int32_t NextCount(std::int32_t count) {
    return count == std::numeric_limits<std::int32_t>::max() ? 0 : count + 1;
}

}  // namespace

TKitTimerItem::TKitTimerItem(TKitTimerPool* owner) : FOwner(owner) {
    if (!owner) throw plat::Exception("TKitTimerItem: Invalid Owner or List");
    // Sets the default interval against the pool's base; with a base of 250 this gives FInternal
    // 4.
    SetInterval(1000);
}

void TKitTimerItem::SetCallCount(std::int32_t value) {
    // A value below -1 is clamped to -1 (unlimited); a count of 0 disables the item at once, and
    // SetEnabled then refuses to re-enable it until the count changes.
    FCallCount = value < -1 ? -1 : value;
    if (FCallCount == 0) SetEnabled(false);
}

void TKitTimerItem::SetEnabled(bool value) {
    if (value == FEnabled || (value && FCallCount == 0)) return;
    FEnabled = value;
    FCounter = 0;
    // The platform timer is started or stopped only when this change flips whether any item is
    // enabled; e.g. disabling the last enabled item makes ActiveTimers 0 while FActive is true, so
    // UpdateMainTimer(true) stops it.
    if (FOwner->FActive != (FOwner->ActiveTimers() > 0)) FOwner->UpdateMainTimer(true);
}

void TKitTimerItem::SetInterval(std::uint16_t value) {
    const std::uint16_t base = FOwner->FInterval;
    if (value == 0) value = base;
    // A non-multiple is ignored and the old interval kept; e.g. with base 250, 750 gives FInternal
    // 3, while 700 changes nothing.
    if (value % base != 0) return;
    FInterval = value;
    FInternal = value / base;
    FCounter = 0;
}

void TKitTimerItem::Timer() {
    if (!FEnabled) return;
    FCounter = NextCount(FCounter);
    // With a call count of 3 the item fires on its 1st, 2nd and 3rd turns and is disabled during
    // the third, before its handler runs.
    if (FCounter == FCallCount) FEnabled = false;  // the count stays for the handler to see
    if (OnTimer)
        OnTimer(FOwner);
    else if (FOwner->OnTimer)
        FOwner->OnTimer(FOwner, FIdent, FCounter);
}

TKitTimerPool::TKitTimerPool(TKitTimerInterval minInterval) : FInterval(minInterval == 0 ? 1 : minInterval) {}

TKitTimerPool::~TKitTimerPool() { ClearTimers(); }

int TKitTimerPool::AddTimer(std::uint16_t ident, std::uint16_t interval, TKitTimerNotifyEvent handler) {
    if (IndexOf(ident) >= 0) throw plat::Exception("List index out of bounds (" + std::to_string(ident) + ")");
    // This also rejects 0, since the base is at least 1.
    if (interval < FInterval || interval % FInterval != 0)
        throw plat::Exception("Interval not compatible with MinInterval property!");
    auto item = std::make_unique<TKitTimerItem>(this);
    item->FIdent = ident;
    item->SetInterval(interval);
    item->OnTimer = std::move(handler);
    FList.push_back(std::move(item));
    UpdateMainTimer(true);
    return Count() - 1;
}

int TKitTimerPool::AddTimerExt(std::uint16_t ident, std::uint16_t interval, std::int32_t callCount, bool enabled,
                               TKitTimerNotifyEvent handler) {
    const int index = AddTimer(ident, interval, std::move(handler));
    // A call count of 0 disables the item here, and the SetEnabled(true) that follows is then
    // refused.
    FList[index]->SetCallCount(callCount);
    FList[index]->SetEnabled(enabled);
    return index;
}

void TKitTimerPool::RemoveTimer(std::uint16_t ident) {
    // While FUpdate is set, a tick that arrives during the removal does nothing.
    FUpdate = 1;
    const int index = IndexOf(ident);
    if (index >= 0) {
        std::unique_ptr<TKitTimerItem> item = Detach(index);
        // Outside a tick the detached item is freed when this scope ends; inside a tick it is kept
        // until Tick clears FRemovedInTick.
        if (FFLag) FRemovedInTick.push_back(std::move(item));
    }
    FUpdate = 0;
    if (FList.empty() || ActiveTimers() == 0) UpdateMainTimer(false);
}

std::unique_ptr<TKitTimerItem> TKitTimerPool::Detach(int index) {
    std::unique_ptr<TKitTimerItem> item = std::move(FList[index]);
    FList.erase(FList.begin() + index);
    item->FEnabled = false;
    item->OnTimer = nullptr;
    return item;
}

void TKitTimerPool::ClearTimers() {
    // The platform timer is stopped first, so no tick runs on a half-emptied list.
    UpdateMainTimer(false);
    while (!FList.empty()) {
        std::unique_ptr<TKitTimerItem> item = Detach(Count() - 1);
        if (FFLag) FRemovedInTick.push_back(std::move(item));
    }
}

int TKitTimerPool::IndexOf(std::uint16_t ident) const {
    for (int i = 0; i < Count(); ++i)
        if (FList[i]->FIdent == ident) return i;
    return -1;
}

int TKitTimerPool::ActiveTimers() const {
    int active = 0;
    for (const auto& item : FList) active += item->FEnabled ? 1 : 0;
    return active;
}

void TKitTimerPool::UpdateMainTimer(bool run) {
    // The platform timer is made on first use and routes each of its ticks to Tick.
    if (!FHWND) {
        FHWND = std::make_unique<plat::TTimer>(nullptr);
        FHWND->OnTimer = [this](plat::TObject*) { Tick(); };
    }
    // The timer is always stopped first, so a restart begins a full base interval anew and the
    // tick count restarts at 1.
    FHWND->SetEnabled(false);
    FActive = run && ActiveTimers() > 0;
    if (!FActive) return;
    FHWND->SetInterval(FInterval);
    FHWND->SetEnabled(true);
    FPCounter = 1;
}

void TKitTimerPool::Tick() {
    // FFLag blocks a tick re-entered from a handler that processes messages.
    if (FFLag || FUpdate != 0) return;
    FFLag = true;
    // The items of this tick: one removed by a handler stays alive (disabled) until the tick ends.
    std::vector<TKitTimerItem*> items;
    for (const auto& item : FList) items.push_back(item.get());
    try {
        for (TKitTimerItem* item : items)
            if (item->FEnabled && FPCounter % item->FInternal == 0) item->Timer();
    } catch (...) {
        // An exception from a handler ends this tick's firing, but it goes to the application's
        // handler, so the count still advances and FFLag is reset.
        KitHandleException(std::current_exception());
    }
    FPCounter = FPCounter == std::numeric_limits<std::int32_t>::max() ? 0 : FPCounter + 1;
    // Items removed during the tick are freed only now, when no loop holds their pointers.
    FRemovedInTick.clear();
    FFLag = false;
    // Stops the platform timer once handlers have disabled every item, e.g. when the last item
    // reaches its call count.
    if (FActive && ActiveTimers() == 0) UpdateMainTimer(false);
}
