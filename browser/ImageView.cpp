/*
 * Keeps each thumb's state and lays the thumbs out in the view's grid. Each thumb setter updates
 * its fields and calls Changed, which invalidates the view's whole grid so that the next paint
 * draws the new state. The view owns its thumbs through Items, and removing or clearing destroys
 * them. Each thumb's destructor calls ForgetThumb, which clears the view's current, anchor,
 * last-clicked and drag pointers to that thumb. Arrange derives the cell size from the thumb,
 * frame, border and caption sizes, then places the thumbs row by row (vertical) or column by
 * column (horizontal); the Clearing flag makes Arrange and Resize do nothing while Clear runs.
 */
#include "browser/ImageView.h"

#include <algorithm>

#include "platform/SystemMetrics.h"

// ---------------------------------------------------------------------------------------------
// TThumb

TThumb::TThumb(TImageView* view) : View(view) { Init(); }

TThumb::~TThumb() {
    // Without OwnsUserData, release drops the pointer without deleting the record.
    if (!View->OwnsUserData) (void)UserData.release();  // the caller frees its own record
    View->ForgetThumb(this);
}

// Each step calls Changed, so a new thumb asks for a repaint with its caption visibility, drag
// mode and frame already set.
void TThumb::Init() {
    CreateControls();
    UpdateCaptionVisibility();
    UpdateDragMode();
    DrawFrame();
}

void TThumb::UpdateDragMode() { DragMode = View->DragEnabled ? plat::dmAutomatic : plat::dmManual; }

// Every caption row is drawn with the view's one label, so its font is every thumb's caption font.
std::optional<plat::TFont> TThumb::GetCaptionFont() const {
    if (!View->FrameCaptionLabel) return std::nullopt;
    return View->FrameCaptionLabel->Font();
}

// The caption row takes the view's colour of this moment; a new row is unticked and without caption.
void TThumb::CreateControls() {
    Caption.clear();
    Checked = false;
    CaptionColor = View->Color();
    Picture = TThumbPicture();
    LayoutControls();
}

// The picture box and the caption row take their sizes from the view's fields when drawn.
void TThumb::LayoutControls() { Changed(); }

// With the defaults, 80 + 2 * (3 + 1) = 88, the same as the default CellWidth.
int TThumb::PictureWidth() const {
    return int(View->ThumbWidth + 2 * (View->FrameWidth + View->BorderWidth));
}

int TThumb::PictureHeight() const {
    return int(View->ThumbHeight + 2 * (View->FrameWidth + View->BorderWidth));
}

void TThumb::SetPosition(uint32_t top, uint32_t left, uint32_t row, uint32_t column) {
    Top = int32_t(top);
    Left = int32_t(left);
    Row = row;
    Column = column;
}

void TThumb::GetCaptionBounds(plat::TRect& rect) const {
    GetBounds(rect);
    // The caption row begins frame plus border below the picture, so a picture bottom of 88 gives
    // a row from 92 to 108 with CaptionHeight 16.
    rect.Top = rect.Bottom + int(View->FrameWidth + View->BorderWidth);
    rect.Bottom = rect.Top + int(View->CaptionHeight);
}

void TThumb::DrawFrame() {
    Picture.RingsOnTop = true;
    Changed();
}

void TThumb::ShowPicture(std::unique_ptr<const PxImage> picture, int left, int top) {
    Picture.Fill = View->CellColor;
    Picture.Keep(std::move(picture), left, top);
    // A new photo is drawn over the rings; DrawFrame puts them back on top.
    Picture.RingsOnTop = false;
    Picture.ShowsPlaceholder = false;
    Changed();
}

void TThumb::Changed() {
    if (View->Grid) View->Grid->Invalidate();
}

void TThumb::SetFileName(const std::string& name) {
    FileName = name;
    UpdateCaption();
}

void TThumb::SetTitle(const std::string& title) {
    Title = title;
    UpdateCaption();
}

void TThumb::SetDescription(const std::string& description) {
    Description = description;
    UpdateCaption();
}

void TThumb::UpdateCaption() {
    // Source 1 gives the title and 2 the description; any other value, not only 0, gives the file
    // name.
    const std::string& caption = View->CaptionSource == 1   ? Title
                                 : View->CaptionSource == 2 ? Description
                                                            : FileName;
    Caption = caption;
    Changed();
}

void TThumb::UpdateCaptionVisibility() {
    // The label and the check box are never shown together, and both are hidden without captions.
    LabelVisible = !View->ShowCheckBoxes && View->ShowCaptions;
    CheckBoxVisible = View->ShowCheckBoxes && View->ShowCaptions;
    Changed();
}

// Captions follow a new source at once.
void TThumb::CaptionSourceChanged() { UpdateCaption(); }

// A check box reports every change of its state, by code too, through its click notification; then
// SetChecked fires the event itself.
void TThumb::SetChecked(bool checked) {
    // An OnThumbCheck handler may destroy this thumb; self becomes null then, and the thumb's
    // members must not be touched.
    plat::TObjectPtr<TThumb> self(this);
    if (checked != Checked) {
        Checked = checked;
        Changed();
        CheckBoxClick(nullptr);
        if (!self) return;
    }
    if (View->OnThumbCheck) View->OnThumbCheck(this);
}

bool TThumb::IsChecked() const { return Checked; }

void TThumb::CheckBoxClick(plat::TObject*) {
    if (View->OnThumbCheck) View->OnThumbCheck(this);
}

// A linear search, so a thumb already taken out of Items gives -1.
int TThumb::GetIndex() const {
    const auto& items = View->Items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == this) return int(i);
    return -1;
}

std::string TThumb::GetFolder() const {
    switch (View->Mode) {
        case TViewMode::Folder:
            return View->Folder;
        case TViewMode::FileList:
            return OwnFolder;
        case TViewMode::Image:
            break;
    }
    return std::string();
}

std::string TThumb::GetFullPath() const {
    if (View->Mode == TViewMode::Image) return std::string();
    std::string folder = GetFolder();
    // Adds "/" only when missing, so "photos" and "a.jpg" give "photos/a.jpg".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + FileName;
}

void TThumb::RemoveFromView() { View->RemoveItem(this); }

void TThumb::ScrollIntoView() {
    plat::TRect r;
    GetBounds(r);
    View->ScrollInView(r);
}

void TThumb::GetBounds(plat::TRect& rect) const {
    // Left and Top are unscrolled grid coordinates; adding the grid's place in the view turns them
    // into view client coordinates that follow the scrolling.
    const plat::TRect grid = View->ControlRect(View->Grid.get());
    rect = {grid.Left + Left, grid.Top + Top, grid.Left + Left + PictureWidth(),
            grid.Top + Top + PictureHeight()};
}

bool TThumb::IsVisible() const {
    plat::TRect r;
    GetBounds(r);
    // A thumb that is only partly inside the client area counts as visible.
    return r.Left < View->ClientWidth() && r.Right > 0 && r.Top < View->ClientHeight() && r.Bottom > 0;
}

// ---------------------------------------------------------------------------------------------
// TImageView

TImageView::TImageView(plat::TControl* owner) : plat::TScrollBox(owner) {
    // At 96 ppi: CaptionHeight 96 / 120 * 20 = 16, CellWidth 80 + 6 + 2 = 88, CellHeight 16 * 1.25
    // + 88 = 108, and Spacing 88 * 0.25 * 0.8 = 17.6, cut to 17.
    const double ppi = plat::PixelsPerInch();
    CaptionHeight = uint32_t(ppi * (1.0 / 120) * 20);
    CellWidth = ThumbWidth + 2 * FrameWidth + 2 * BorderWidth;
    CellHeight = uint32_t(CaptionHeight * 1.25 + (ThumbHeight + 2 * FrameWidth + 2 * BorderWidth));
    Spacing = uint32_t(CellWidth * 0.25 * (ppi * (1.0 / 120)));
    SetColor(clWindow);
    MakeGrid();
    // Without an owner the view is only laid out by a later Arrange or Resize.
    if (owner) Arrange(false);
    HorzScrollBar.SetTracking(true);
    VertScrollBar.SetTracking(true);
}

TImageView::~TImageView() { Clear(); }

void TImageView::ForgetThumb(const TThumb* thumb) {
    if (CurrentThumb == thumb) CurrentThumb = nullptr;
    if (AnchorThumb == thumb) AnchorThumb = nullptr;
    // A new thumb may later get the same address: it must not inherit a double click.
    if (LastClickedThumb == thumb) LastClickedThumb = nullptr;
    // DragThumb and DragSourceView are shared by every view, so destroying the dragged thumb ends
    // the drag for all views.
    if (DragThumb.get() == thumb) {
        DragThumb = nullptr;
        DragSourceView = nullptr;
    }
}

TThumb* TImageView::GetItem(unsigned index) const {
    // An index past the end gives null rather than failing.
    return index < Items.size() ? Items[index].get() : nullptr;
}

unsigned TImageView::GetCount() const { return unsigned(Items.size()); }

int64_t TImageView::GetTotalFileSize() const {
    int64_t total = 0;
    for (const auto& thumb : Items) total += thumb->FileSize;
    return total;
}

unsigned TImageView::GetCheckedCount() const {
    return unsigned(std::count_if(Items.begin(), Items.end(), [](const auto& t) { return t->IsChecked(); }));
}

unsigned TImageView::GetSelectedCount() const {
    return unsigned(std::count_if(Items.begin(), Items.end(), [](const auto& t) { return t->Selected; }));
}

TThumb* TImageView::GetFirstSelected() const {
    for (const auto& thumb : Items)
        if (thumb->Selected) return thumb.get();
    return nullptr;
}

TThumb* TImageView::GetItemAt(int x, int y) const {
    for (const auto& thumb : Items) {
        plat::TRect r;
        thumb->GetBounds(r);
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return thumb.get();
    }
    return nullptr;
}

TThumb* TImageView::GetItemUnderCursor() const {
    const plat::TPoint p = ScreenToClient(plat::CursorPos());
    return GetItemAt(p.x, p.y);
}

void TImageView::SetMode(TViewMode mode) {
    // Switching to another mode destroys every thumb and forgets the listed names; setting the
    // same mode keeps them.
    if (mode == Mode) return;
    Clear();
    UpdateGridExtent();  // nothing left to scroll to
    Names.clear();
    Mode = mode;
}

void TImageView::SetShowCheckBoxes(bool value) {
    if (value == ShowCheckBoxes) return;
    ShowCheckBoxes = value;
    for (auto& thumb : Items) thumb->UpdateCaptionVisibility();
}

// The grid asks the pressed thumb's drag mode at each press on a picture.
void TImageView::SetDragEnabled(bool value) {
    if (value == DragEnabled) return;
    DragEnabled = value;
    for (auto& thumb : Items) thumb->UpdateDragMode();
}

void TImageView::SetShowCaptions(bool value) {
    ShowCaptions = value;
    for (auto& thumb : Items) thumb->UpdateCaptionVisibility();
    UpdateGridExtent();
}

void TImageView::SetOrientation(uint8_t value) {
    if (value == Orientation) return;
    Orientation = value;
    Arrange(false);
}

void TImageView::SetCaptionSource(uint8_t value) {
    if (value == CaptionSource) return;
    CaptionSource = value;
    for (auto& thumb : Items) thumb->CaptionSourceChanged();
}

void TImageView::UncheckAll() {
    // SetChecked fires OnThumbCheck for every thumb, including those whose state does not change.
    for (auto& thumb : Items) thumb->SetChecked(false);
}

void TImageView::CheckAll() {
    for (auto& thumb : Items) thumb->SetChecked(true);
}

std::unique_ptr<TThumb> TImageView::TakeItem(size_t index) {
    // The index must be valid, as nothing is checked here.
    std::unique_ptr<TThumb> thumb = std::move(Items[index]);
    Items.erase(Items.begin() + std::ptrdiff_t(index));
    return thumb;
}

bool TImageView::RemoveItem(TThumb* thumb) {
    const auto found =
        std::find_if(Items.begin(), Items.end(), [thumb](const auto& t) { return t.get() == thumb; });
    // When the thumb is not in the view, CurrentThumb falls back to the first selected thumb.
    if (found == Items.end()) {
        CurrentThumb = GetFirstSelected();
        return false;
    }
    // Destroying the thumb runs ForgetThumb; Arrange(true) then restores the scroll position over
    // the new layout.
    TakeItem(size_t(found - Items.begin())).reset();
    Arrange(true);
    if (OnThumbRemoved) OnThumbRemoved(this);
    return true;
}

void TImageView::RemoveSelected() {
    // Removing selected thumbs is never done in folder mode.
    if (Mode == TViewMode::Folder) return;
    bool removed = false;
    // After an erase the next thumb moves into slot i, so i only advances past unselected thumbs.
    for (size_t i = 0; i < Items.size();) {
        if (!Items[i]->Selected) {
            ++i;
            continue;
        }
        TakeItem(i).reset();
        removed = true;
        // The event fires once per removed thumb, while the layout is redone once at the end, with
        // the scroll position reset to zero.
        if (OnThumbRemoved) OnThumbRemoved(this);
    }
    // CurrentThumb is cleared even when nothing was removed.
    CurrentThumb = nullptr;
    if (removed) Arrange(false);
}

void TImageView::Clear() {
    // Items is emptied before the thumbs die, so their destructors see an empty view, and Clearing
    // stops Arrange and Resize from running during the teardown.
    Clearing = true;
    std::deque<std::unique_ptr<TThumb>> doomed;
    doomed.swap(Items);
    doomed.clear();
    Clearing = false;
}

void TImageView::Resize() {
    if (Clearing) return;
    Arrange(false);
}

void TImageView::ApplyCellSizes() {
    const uint32_t framed = ThumbHeight + 2 * FrameWidth + 2 * BorderWidth;
    CellWidth = ThumbWidth + 2 * FrameWidth + 2 * BorderWidth;
    // Without captions a cell is only the framed picture: 88 high with the defaults.
    CellHeight = ShowCaptions ? uint32_t(CaptionHeight * 1.25 + framed) : framed;
}

void TImageView::Arrange(bool keep) {
    if (Clearing) return;
    ApplyCellSizes();
    // Positions are computed with the scroll bars at zero; they are restored only when keep is set
    // and otherwise stay at zero.
    const int horz = HorzScrollBar.Position(), vert = VertScrollBar.Position();
    HorzScrollBar.SetPosition(0);
    VertScrollBar.SetPosition(0);
    if (Items.empty()) {
        Columns = Rows = 0;
        UpdateGridExtent();
        return;
    }
    if (Orientation == 0)
        ArrangeVertical();
    else
        ArrangeHorizontal();
    UpdateGridExtent();
    UpdateScrollRange();
    if (!keep) return;
    HorzScrollBar.SetPosition(horz);
    VertScrollBar.SetPosition(vert);
}

namespace {

// How many cells of the given size (plus the spacing) fit into the available length, and the gap
// that spreads them evenly with equal outer margins. A length too small for one cell (even a
// negative one, when the control is narrower than its scroll bar) still gives one.
struct Spread {
    uint32_t count;
    int64_t gap;
};

// With 500 available, cell 88 and spacing 17: fit = 500 / 105 = 4, slack = 500 - 352 = 148, gap =
// 148 / 5 = 29. When the length is below one cell, the slack is negative and the gap falls back to
// spacing.
Spread SpreadCells(int64_t avail, uint32_t cell, uint32_t spacing) {
    const int64_t fit = avail > 0 ? avail / int64_t(cell + spacing) : 0;
    const uint32_t count = uint32_t(std::max<int64_t>(fit, 1));
    const int64_t slack = avail - int64_t(count) * cell;
    return {count, slack >= 0 ? slack / (count + 1) : int64_t(spacing)};
}

// Rounds up, so 10 thumbs in 4 columns give 3 rows; d is never zero, as SpreadCells gives at least
// one cell.
uint32_t CeilDiv(size_t n, uint32_t d) { return uint32_t((n + d - 1) / d); }

}  // namespace

void TImageView::ArrangeVertical() {
    // The width left for cells is the view's width minus one pixel and the vertical scroll bar's
    // width.
    const int64_t avail = int64_t(Width()) - 1 - plat::GetSystemMetrics(plat::SM_CXVSCROLL);
    const Spread s = SpreadCells(avail, CellWidth, Spacing);
    Columns = s.count;
    Rows = CeilDiv(Items.size(), Columns);
    for (size_t k = 0; k < Items.size(); ++k) {
        // Thumbs fill rows left to right; with a gap of 29 and cell 88, column 2 starts at 29 + 2
        // * 117 = 263.
        const uint32_t r = uint32_t(k / Columns), c = uint32_t(k % Columns);
        Items[k]->SetPosition(uint32_t(r * (s.gap + CellHeight) + Spacing),
                              uint32_t(s.gap + c * (s.gap + CellWidth)), r, c);
    }
}

void TImageView::ArrangeHorizontal() {
    const int64_t avail = int64_t(Height()) - 1 - plat::GetSystemMetrics(plat::SM_CYHSCROLL);
    const Spread s = SpreadCells(avail, CellHeight, Spacing);
    Rows = s.count;
    Columns = CeilDiv(Items.size(), Rows);
    for (size_t k = 0; k < Items.size(); ++k) {
        // Thumbs fill columns top to bottom; with 3 rows, thumb 4 lands at row 1, column 1. Rows
        // are spread by the gap, while columns use the fixed Spacing.
        const uint32_t r = uint32_t(k % Rows), c = uint32_t(k / Rows);
        Items[k]->SetPosition(uint32_t(s.gap + r * (Spacing + CellHeight)),
                              Spacing + c * (Spacing + CellWidth), r, c);
    }
}
