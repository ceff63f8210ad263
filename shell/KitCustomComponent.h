#pragma once
// Base of the component library's non-visual components: changes made between BeginUpdate and
// the matching EndUpdate(true) produce one OnChange.
#include <cstdint>
#include <functional>

class TKitCustomComponent;
using TKitNotifyEvent = std::function<void(TKitCustomComponent* Sender)>;

class TKitCustomComponent {
  public:
    TKitCustomComponent() = default;
    virtual ~TKitCustomComponent() = default;
    TKitCustomComponent(const TKitCustomComponent&) = delete;
    TKitCustomComponent& operator=(const TKitCustomComponent&) = delete;

    void BeginUpdate() { ++FUpdateCount; }
    // Closes one update; when none is left open and aValue is true, announces the change.
    void EndUpdate(bool aValue);
    bool IsUpdating() const { return FUpdateCount > 0; }
    virtual void Changed() { NotifyChange(); }
    // Runs OnChange unless an update is open.
    virtual void NotifyChange();

    TKitNotifyEvent OnChange;

  private:
    std::uint16_t FUpdateCount = 0;
};
