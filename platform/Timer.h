#pragma once
// A repeating timer as the program uses it: Interval in milliseconds, Enabled starts and stops
// it (a handler that wants one shot disables it), OnTimer runs inside the exception guard.
#include <QTimer>

#include "platform/Form.h"

namespace plat {

class TTimer : public QObject {
  public:
    explicit TTimer(QObject* owner);

    void SetInterval(int milliseconds);
    int Interval() const { return FTimer.interval(); }
    void SetEnabled(bool enabled);
    bool Enabled() const { return FTimer.isActive(); }

    TNotifyEvent OnTimer;

  private:
    QTimer FTimer;
};

}  // namespace plat
