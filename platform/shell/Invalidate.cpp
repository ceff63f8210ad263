#include "platform/shell/Invalidate.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include "platform/ControlWidget.h"

namespace plat {

namespace {

// The widget that draws the control's client area: a scroll area's viewing area covers the area
// and is not redrawn with it.
QWidget* ClientArea(QWidget* widget) {
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    return area ? area->viewport() : widget;
}

}  // namespace

bool InvalidateRect(TControl* control, const TRect* rect, bool) {
    QWidget* widget = control ? WidgetOf(control) : nullptr;
    if (!widget) return false;
    QWidget* client = ClientArea(widget);
    if (rect)
        client->update(rect->toQRect().translated(client->mapFrom(widget, QPoint(0, 0))));
    else
        client->update();
    return true;
}

void UpdateWindow(TControl* control) {
    if (QWidget* widget = control ? WidgetOf(control) : nullptr) ClientArea(widget)->repaint();
}

}  // namespace plat
