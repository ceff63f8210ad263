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

}  // namespace plat
