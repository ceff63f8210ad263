#pragma once
// The frame a window manager draws around a top-level window, as the X server has it. The toolkit
// reads a window's frame once, when it learns the window moved, and keeps that value: a window
// shown while the window manager is still framing it (twm reparents it into its frame, then moves
// it below the title bar) can keep a frame of nothing for good. Placing a window by that frame
// would leave its title bar off the screen, so the placement asks the server instead.
#include <QMargins>
#include <optional>

class QWidget;

namespace plat {

// The frame around the shown window now, its X borders included: _NET_FRAME_EXTENTS where the
// window manager sets it, else the window manager's own window around it (the window's ancestor
// right below the root). Nothing where the toolkit does not run on X, where the window has no
// window of its own on the server yet, or where no window manager has framed it (yet).
std::optional<QMargins> ServerFrameOf(const QWidget* window);

}  // namespace plat
