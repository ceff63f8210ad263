#pragma once
// Counts the paint events a widget receives (install it with installEventFilter).
#include <QEvent>
#include <QObject>

class PaintCounter : public QObject {
  public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};
