#pragma once
// Renders widgets to pictures for pixel checks, and keeps renders for people to look at.
#include <QImage>
#include <QWidget>
#include <string>

#include "platform/Color.h"
#include "platform/Control.h"

namespace testsupport {

// The widget as it paints itself, one pixel per pixel, without alpha.
QImage Render(QWidget& widget);
QImage Render(const plat::TControl& control);
// The colour at (x, y) as 0x00BBGGRR.
plat::TColor PixelAt(const QImage& picture, int x, int y);
// Writes the picture to the build's renders/ folder as <name>.png and returns the path; a failed
// write fails the calling test and returns an empty path.
std::string SaveRender(const QImage& picture, const std::string& name);

}  // namespace testsupport
