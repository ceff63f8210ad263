// Takes toolkit objects from the layer's accessors, without naming a Qt type: 3 problems.
#include "platform/Picture.h"

void Show(plat::TPicture& picture, const plat::TControl* control) {
    auto surface = picture.Image();
    auto* widget = plat::WidgetOf(control);
    auto* same = WidgetOf(control);
    (void)surface, (void)widget, (void)same;
    const plat::TPicture artwork = plat::TPicture::FromResource("TBEX_BEG");
    (void)artwork.Width();
}
