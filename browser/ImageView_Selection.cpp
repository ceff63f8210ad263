// Selection, clicks, double clicks and the keyboard of the thumbnail grid.
// A selection handler may open a box (the main window asks about unsaved edits) and what runs
// behind it may re-read the folder and destroy thumbs; code that goes on after such a call holds
// the thumb in a plat::TObjectPtr and stops when it is gone.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "browser/ImageView.h"
#include "platform/MessageBox.h"
#include "platform/SystemMetrics.h"

namespace {

constexpr const char* kDeleteFilesQuestion = "Na pewno usunąć zaznaczone pliki?";

}  // namespace

void TThumb::SetSelected(bool value) {
    if (!View) return;
    if (value && Selected) return;
    if (value && View->OnBeforeThumbSelect) {
        plat::TObjectPtr<TThumb> self(this);
        bool allow = true;
        View->OnBeforeThumbSelect(this, allow);
        if (!self || !allow) return;
    }
    if (!View->MultiSelect && value && View->CurrentThumb && View->CurrentThumb != this)
        View->CurrentThumb->SetSelected(false);
    Selected = value;
    DrawFrame();
    if (value)
        View->CurrentThumb = this;
    else if (!View->MultiSelect)
        View->CurrentThumb = nullptr;
    else if (View->CurrentThumb == this)
        View->CurrentThumb = View->GetFirstSelected();
    if (Selected && View->OnThumbSelect) View->OnThumbSelect(this);
}

void TThumb::ImageClick(plat::TObject*) {
    plat::TObjectPtr<TThumb> self(this);
    TImageView* view = View;
    view->SetFocus();
    // The modifier state when the click is handled, not the one stored in the mouse message.
    const plat::TShiftState shift = plat::GetKeyboardShiftState();
    // Ctrl wins over Shift; a Shift-click without an anchor counts as a plain click.
    const bool range = view->MultiSelect && !shift.Contains(plat::ssCtrl) && shift.Contains(plat::ssShift) &&
                       view->AnchorThumb && view->AnchorThumb != this;
    if (!view->MultiSelect)
        SetSelected(true);
    else if (shift.Contains(plat::ssCtrl))
        SetSelected(!Selected);
    else if (range)
        view->SelectRange(this);
    else if (!Selected || DragMode != plat::dmAutomatic)  // a selected thumb keeps the selection for a drag
        view->SelectOnly(this);
    if (!self) return;
    if (!range) view->AnchorThumb = this;
    view->DispatchClick(this);
}

void TImageView::SelectRange(TThumb* thumb) {
    const uint32_t top = std::min(AnchorThumb->Row, thumb->Row),
                   bottom = std::max(AnchorThumb->Row, thumb->Row);
    const uint32_t left = std::min(AnchorThumb->Column, thumb->Column);
    const uint32_t right = std::max(AnchorThumb->Column, thumb->Column);
    for (size_t i = 0; i < Items.size(); ++i) {
        TThumb* t = Items[i].get();
        const bool inside = t->Row >= top && t->Row <= bottom && t->Column >= left && t->Column <= right;
        if (t->Selected != inside) t->SetSelected(inside);
    }
}

// Makes the thumb the only selected one. The thumb is asked first; only when it may be selected
// are the others deselected, so a refused move keeps the previous selection (and the open photo
// keeps its thumb).
void TImageView::SelectOnly(TThumb* thumb) {
    plat::TObjectPtr<TThumb> target(thumb);
    thumb->SetSelected(true);
    if (!target || !thumb->Selected) return;
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].get() != thumb && Items[i]->Selected) Items[i]->SetSelected(false);
    CurrentThumb = thumb;
}

void TImageView::DispatchClick(TThumb* thumb) {
    const auto now = plat::TickNow();
    const bool doubleClick =
        now >= LastClickTime && now <= LastClickTime + DoubleClickTime && thumb == LastClickedThumb;
    plat::TObjectPtr<TThumb> clicked(thumb);
    if (doubleClick && OnThumbDblClick)
        OnThumbDblClick(this, thumb);
    else if (!doubleClick && OnThumbClick)
        OnThumbClick(this, thumb);
    LastClickTime = plat::TickNow();
    LastClickedThumb = clicked.get();
}

void TImageView::SetMultiSelect(bool value) {
    if (value == MultiSelect) return;
    if (!value && CurrentThumb)
        for (auto& thumb : Items)
            if (thumb.get() != CurrentThumb) thumb->SetSelected(false);
    MultiSelect = value;
}

void TImageView::DeselectAll() {
    for (size_t i = 0; i < Items.size(); ++i) Items[i]->SetSelected(false);
    CurrentThumb = nullptr;
}

void TImageView::SelectAll() {
    if (!MultiSelect) return;
    CurrentThumb = nullptr;
    for (size_t i = 0; i < Items.size(); ++i) Items[i]->SetSelected(true);
}

void TImageView::MouseDown(plat::TMouseButton, plat::TShiftState, int X, int Y) {
    SetFocus();
    if (X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight()) DeselectAll();
}

void TImageView::NavigateTo(int index) {
    SelectOnly(Items[size_t(index)].get());
    if (CurrentThumb) CurrentThumb->ScrollIntoView();
}

void TImageView::DeleteSelected(bool deleteFiles) {
    int first = -1;
    for (size_t i = 0; i < Items.size();) {
        TThumb* thumb = Items[i].get();
        if (!thumb->Selected) {
            ++i;
            continue;
        }
        if (!deleteFiles && OnCanRemoveThumb) {
            plat::TObjectPtr<TThumb> asked(thumb);
            bool allow = true;
            OnCanRemoveThumb(this, thumb, allow);
            if (!asked) continue;
            if (!allow) {
                ++i;
                continue;
            }
        }
        if (first < 0) first = int(i);
        const std::string path = thumb->GetFullPath();
        RemoveItem(thumb);
        if (deleteFiles) {
            std::error_code ignored;  // the thumb goes whether or not the file could be deleted
            std::filesystem::remove(path, ignored);
        }
    }
    if (first < 0 || Items.empty()) return;
    Items[std::min(size_t(first), Items.size() - 1)]->SetSelected(true);
    if (CurrentThumb) CurrentThumb->ScrollIntoView();
}

// The grid index an arrow key leads to from idx; none for other keys.
std::optional<int> TImageView::ArrowTarget(plat::WORD key, int idx) const {
    const bool vertical = Orientation == 0;
    switch (key) {
        case plat::VK_DOWN:
            return vertical ? idx + int(Columns) : idx + 1;
        case plat::VK_UP:
            return vertical ? idx - int(Columns) : idx - 1;
        case plat::VK_LEFT:
            return vertical ? idx - 1 : idx - int(Rows);
        case plat::VK_RIGHT:
            return vertical ? idx + 1 : idx + int(Rows);
        default:
            return std::nullopt;
    }
}

void TImageView::KeyDown(plat::WORD& Key, plat::TShiftState Shift) {
    const bool ctrl = Shift.Contains(plat::ssCtrl);
    if (ctrl && Key == 'A') return SelectAll();
    if (ctrl && (Key == plat::VK_HOME || Key == plat::VK_END)) {
        if (Items.empty()) return;
        const int index = Key == plat::VK_HOME ? 0 : int(Items.size()) - 1;
        if (!Items[size_t(index)]->Selected) NavigateTo(index);
        return;
    }
    if (!CurrentThumb) return;
    if (Key == plat::VK_DELETE) {
        if (GetSelectedCount() > 0 && DeleteKeyDeletesFiles && Mode != TViewMode::Image) {
            if (plat::MessageBox(kDeleteFilesQuestion, "", plat::MB_ICONQUESTION | plat::MB_YESNO) ==
                plat::IDYES)
                DeleteSelected(true);
        } else if (DeleteKeyRemovesThumbs) {
            DeleteSelected(false);
        }
        return;
    }
    const std::optional<int> target = ArrowTarget(Key, CurrentThumb->GetIndex());
    if (!target || *target < 0) return;  // not an arrow, or off the grid's start
    NavigateTo(std::min(*target, int(Items.size()) - 1));
}
