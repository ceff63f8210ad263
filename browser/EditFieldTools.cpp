#include "browser/EditFieldTools.h"

#include <algorithm>

#include "platform/ScrollBox.h"

void TPressAnchor::Take(const plat::TScrollBox& box, int x, int y) {
    Scroll = {box.HorzScrollBar.Position(), box.VertScrollBar.Position()};
    Point = {std::max(x - Scroll.x, 0), std::max(y - Scroll.y, 0)};
}

bool TDragTool::CanDrag(const plat::TScrollBox& box, const plat::TControl& field) {
    return box.ClientWidth() < field.Width() || box.ClientHeight() < field.Height();
}

void TDragTool::Follow(plat::TScrollBox& box, const plat::TControl& field, int x, int y) {
    plat::TControlScrollBar& horz = box.HorzScrollBar;
    plat::TControlScrollBar& vert = box.VertScrollBar;
    const int viewX = std::max(x - horz.Position(), 0), viewY = std::max(y - vert.Position(), 0);
    const int rangeX = std::max(field.Width() - box.ClientWidth(), 0);
    const int rangeY = std::max(field.Height() - box.ClientHeight(), 0);
    const int wantX = std::clamp(FAnchor.Scroll.x + FAnchor.Point.x - viewX, 0, rangeX);
    const int wantY = std::clamp(FAnchor.Scroll.y + FAnchor.Point.y - viewY, 0, rangeY);
    horz.SetPosition(wantX);
    vert.SetPosition(wantY);
    if (wantX <= 0 || wantY <= 0 || wantX >= rangeX || wantY >= rangeY) Press(box, x, y);
}
