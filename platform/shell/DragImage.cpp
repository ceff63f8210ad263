/*
 * Keeps one process-wide DragState behind the ImageList functions. BeginDrag stores the picture
 * and its hot spot. DragEnter puts a QLabel that lets the mouse through onto the entered control's
 * widget, and DragMove and DragShowNolock update the point or the visibility and place the label
 * again. DragLeave and EndDrag delete the label. The QPointer turns null when the label goes away
 * with its parent widget, so every function can tell that it is gone.
 */
#include "platform/shell/DragImage.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include "platform/ControlWidget.h"

namespace plat {

namespace {

// The one drag image of the program, as the toolkit has one.
struct DragState {
    DragImagePtr image;
    TPoint hotspot;
    QPointer<QLabel> layer;
    // The control the layer was made for: DragLeave acts only for this one.
    TControl* over = nullptr;
    TPoint point;
    bool shown = true;
};

DragState& State() {
    static DragState state;
    return state;
}

// Places the label so that the hot spot sits on the drag point. With point (50,40) and hot spot
// (10,8), the label goes to (40,32). raise keeps it above siblings added since it was made.
void Place() {
    DragState& state = State();
    if (!state.layer) return;
    state.layer->move(state.point.x - state.hotspot.x, state.point.y - state.hotspot.y);
    state.layer->raise();
    state.layer->setVisible(state.shown);
}

// Keeps the image and the hot spot, so a later DragEnter can show the same image again.
void TakeOff() {
    DragState& state = State();
    delete state.layer.data();
    state.over = nullptr;
}

}  // namespace

DragImage::DragImage(const QPixmap& picture) : FPicture(std::make_unique<QPixmap>(picture)) {}
DragImage::~DragImage() = default;
int DragImage::Width() const { return FPicture->width(); }
int DragImage::Height() const { return FPicture->height(); }

bool ImageList_BeginDrag(const DragImagePtr& image, int, int hotX, int hotY) {
    // Ended first, so a call with a null image still leaves no drag behind.
    ImageList_EndDrag();
    if (!image) return false;
    State().image = image;
    State().hotspot = {hotX, hotY};
    return true;
}

void ImageList_EndDrag() {
    TakeOff();
    // Resets every field, and shown returns to true.
    State() = DragState();
}

DragImagePtr ImageList_GetDragImage(TPoint* hotspot) {
    if (hotspot) *hotspot = State().hotspot;
    return State().image;
}

bool ImageList_DragEnter(TControl* lock, int x, int y) {
    DragState& state = State();
    QWidget* widget = lock ? WidgetOf(lock) : nullptr;
    if (!state.image || !widget) return false;
    // Entering a second control moves the image there instead of leaving a label on the first one.
    TakeOff();
    // Above the window's contents, and not in the way of the pointer or of the drag's events.
    auto* layer = new QLabel(widget);
    layer->setObjectName("KitDragImage");
    layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    layer->setPixmap(state.image->Picture());
    layer->resize(state.image->Picture().size());
    state.layer = layer;
    state.over = lock;
    state.point = {x, y};
    state.shown = true;
    Place();
    return true;
}

bool ImageList_DragLeave(TControl* lock) {
    // A leave for any other control is ignored and returns false.
    if (!lock || lock != State().over) return false;
    TakeOff();
    return true;
}

bool ImageList_DragMove(int x, int y) {
    // Before DragEnter or after a leave, the point is not stored.
    if (!State().layer) return false;
    State().point = {x, y};
    Place();
    return true;
}

bool ImageList_DragShowNolock(bool show) {
    // Stored even without a layer, but DragEnter sets it back to true.
    State().shown = show;
    Place();
    return State().image != nullptr;
}

DragImageState CurrentDragImage() {
    const DragState& state = State();
    DragImageState now;
    // over is reported only while a layer exists. topLeft keeps its default otherwise.
    now.over = state.layer ? state.over : nullptr;
    now.visible = state.layer && state.layer->isVisible();
    if (state.layer) now.topLeft = {state.layer->x(), state.layer->y()};
    return now;
}

}  // namespace plat
