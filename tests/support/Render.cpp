/*
 * Renders widgets and controls to RGB32 pictures, reads pixels back as platform colours, and saves
 * renders as PNG files in the render folder.
 */
#include "support/Render.h"

#include <gtest/gtest.h>

#include <QDir>

#include "platform/ControlWidget.h"

namespace testsupport {

// RGB32 drops alpha, so pixel checks compare colour only.
QImage Render(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

QImage Render(const plat::TControl& control) { return Render(*plat::WidgetOf(&control)); }

plat::TColor PixelAt(const QImage& picture, int x, int y) {
    return plat::toTColor(QColor(picture.pixel(x, y)));
}

std::string SaveRender(const QImage& picture, const std::string& name) {
    // Creating the folder here lets the first save succeed without setup.
    QDir().mkpath(ORVELLE_RENDER_DIR);
    const QString path = QString(ORVELLE_RENDER_DIR) + "/" + QString::fromStdString(name) + ".png";
    if (!picture.save(path)) {
        ADD_FAILURE() << "could not write the render " << path.toStdString();
        return {};
    }
    return path.toStdString();
}

}  // namespace testsupport
