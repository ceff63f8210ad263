/*
 * Wraps a QTimer that starts with a 1000 ms interval; each timeout calls OnTimer, when one is set,
 * inside Guarded, and SetProperty routes named values to the setters.
 */
#include "platform/Timer.h"

#include "platform/Guard.h"

namespace plat {

TTimer::TTimer(QObject* owner) : QObject(owner) {
    FTimer.setInterval(1000);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
        if (OnTimer) Guarded([this] { OnTimer(this); });
    });
}

void TTimer::SetInterval(int milliseconds) {
    FTimer.setInterval(milliseconds);  // a running timer restarts with the new interval
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled)
        FTimer.start();
    else
        FTimer.stop();
}

// Returns false only for a name this timer does not handle; Interval, Enabled and OnTimer are
// applied and report true.
bool TTimer::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "Interval") SetInterval(value.AsInt());
    else if (name == "Enabled") SetEnabled(value.AsBool());
    else if (name == "OnTimer") AssignHandler(OnTimer, value, bindings);
    else return false;
    return true;
}

}  // namespace plat
