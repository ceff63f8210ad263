#include "platform/shell/Invalidate.h"

#include <QWidget>

#include "platform/ControlWidget.h"

namespace plat {

bool InvalidateRect(TControl* control, const TRect* rect, bool) {
    QWidget* widget = control ? WidgetOf(control) : nullptr;
    if (!widget) return false;
    if (rect)
        widget->update(rect->toQRect());
    else
        widget->update();
    return true;
}

void UpdateWindow(TControl* control) {
    if (QWidget* widget = control ? WidgetOf(control) : nullptr) widget->repaint();
}

}  // namespace plat
