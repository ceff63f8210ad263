#pragma once
// A repeating timer as the program uses it: Interval in milliseconds, Enabled starts and stops
// it (a handler that wants one shot disables it), OnTimer runs inside the exception guard.
#include <QTimer>

#include "platform/Control.h"

namespace plat {

class TTimer : public TObject, public TPropertyTarget {
  public:
    explicit TTimer(QObject* owner);

    void SetInterval(int milliseconds);
    int Interval() const { return FTimer.interval(); }
    void SetEnabled(bool enabled);
    bool Enabled() const { return FTimer.isActive(); }

    TNotifyEvent OnTimer;

    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;

  private:
    QTimer FTimer;
};

}  // namespace plat
