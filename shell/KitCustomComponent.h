#pragma once
// Base of the component library's non-visual components: changes made between BeginUpdate and
// the matching EndUpdate(true) produce one OnChange.
#include <cstdint>
#include <functional>
#include <string>

class TKitCustomComponent;
using TKitNotifyEvent = std::function<void(TKitCustomComponent* Sender)>;

// The library's packages, for tools that list which package a component comes from.
enum TKitPackage { kpKitBase, kpKitShell };

// The library's component interface: what any component answers, whatever its class.
class IKitComponent {
  public:
    virtual ~IKitComponent() = default;
    virtual TKitPackage getKitPackage() const = 0;
};

class TKitCustomComponent : public IKitComponent {
  public:
    TKitCustomComponent() = default;
    ~TKitCustomComponent() override = default;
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
    // The component's name on its window (empty for one made in code).
    std::string Name;
    // The design-time note on the component; never stored.
    std::string About;
    // The class the component was made as.
    virtual std::string ClassName() const;
    TKitPackage getKitPackage() const override { return kpKitBase; }

  private:
    std::uint16_t FUpdateCount = 0;
};
