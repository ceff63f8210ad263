#pragma once
// Repainting part of a window, as the toolkit's InvalidateRect and UpdateWindow do.
#include "platform/Rect.h"

namespace plat {

class TControl;

// Marks the rectangle of the control (in its own coordinates; the whole control for null) for
// repainting. Erasing is part of this layer's painting (every window paints into an off-screen
// picture first), so the flag changes nothing on screen. False without a control.
bool InvalidateRect(TControl* control, const TRect* rect, bool erase);
// Paints the control now.
void UpdateWindow(TControl* control);

}  // namespace plat
