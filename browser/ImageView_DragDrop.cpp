// Dragging thumbs: reordering inside a view and adding the dragged photos to another view.
// The drag itself is the platform layer's in-process drag manager; a press on a picture starts
// it (and selects the thumb at once), the drop is decided here.
#include <vector>

#include "browser/ImageView.h"

void TThumb::ImageStartDrag(plat::TObject* Sender, plat::TDragObject*& DragObject) {
    plat::TObjectPtr<TThumb> self(this);
    // The press that starts a drag is delivered as no click: it selects the thumb here.
    ImageClick(Sender);
    if (!self) return;  // what the click ran re-read the folder and destroyed this thumb
    TImageView::DragThumb = this;
    TImageView::DragSourceView = View;
    View->DoStartDrag(DragObject);
}

void TThumb::ImageEndDrag(plat::TObject*, plat::TObject*, int, int) {
    TImageView::DragThumb = nullptr;
    TImageView::DragSourceView = nullptr;
}

void TThumb::ImageDragOver(plat::TObject*, plat::TObject* Source, int X, int Y, plat::TDragState State,
                           bool& Accept) {
    View->DragOver(Source, X, Y, State, Accept);
}

void TThumb::ImageDragDrop(plat::TObject*, plat::TObject* Source, int X, int Y) {
    View->DragDrop(Source, X, Y);
}

void TImageView::DragOver(plat::TObject* Source, int X, int Y, plat::TDragState State, bool& Accept) {
    if (DragSourceView.get() != this) {
        Accept = (Mode == TViewMode::FileList && DragThumb) || AcceptDrops;
    } else {
        const TThumb* under = GetItemUnderCursor();
        Accept = DragThumb && ReorderByDrag && under && under != DragThumb && GetSelectedCount() == 1;
    }
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

namespace {

// The files a drop adds: the dragged thumb's, or with multiple selection every selected one of
// the source view, in its order.
std::vector<std::string> DroppedPaths(const TImageView& source, const TThumb& dragged) {
    if (!source.MultiSelect) return {dragged.GetFullPath()};
    std::vector<std::string> paths;
    for (const auto& thumb : source.Items)
        if (thumb->Selected) paths.push_back(thumb->GetFullPath());
    return paths;
}

}  // namespace

void TImageView::MoveDraggedBefore(TThumb* target) {
    TThumb* dragged = DragThumb;
    bool allow = true;
    if (OnBeforeThumbMove) OnBeforeThumbMove(this, dragged, allow, target);
    if (!allow || !DragThumb || dragged->GetIndex() < 0 || target->GetIndex() < 0) return;
    const int d = dragged->GetIndex();
    std::unique_ptr<TThumb> moving = std::move(Items[size_t(d)]);
    Items.erase(Items.begin() + d);
    Items.insert(Items.begin() + target->GetIndex(), std::move(moving));
    if (OnThumbMoved) OnThumbMoved(this, dragged, allow, target);
    Arrange(false);
}

void TImageView::DragDrop(plat::TObject* Source, int X, int Y) {
    if (!DragThumb && !AcceptDrops) return;
    if (DragSourceView.get() == this && (!ReorderByDrag || !GetItemUnderCursor())) return;
    if (DragThumb) {
        TImageView* source = DragThumb->View;
        bool accept = true;
        if (OnBeforeThumbDrop) OnBeforeThumbDrop(this, source, X, Y, accept);
        if (!accept || !DragThumb) return;
        if (source != this) {
            for (const std::string& path : DroppedPaths(*source, *DragThumb)) AddFile(path);
        } else if (TThumb* target = GetItemUnderCursor(); target && target != DragThumb) {
            MoveDraggedBefore(target);
        }
    }
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
    DragThumb = nullptr;
    DragSourceView = nullptr;
}
