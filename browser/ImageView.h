#pragma once
// The thumbnail grid: TImageView, a scroll box holding one TThumb per photo in equal cells, and
// TThumb, the picture box, check box and caption label of one photo.
// Definitions are split by responsibility:
//   ImageView.cpp            construction, layout, frames, captions, queries, removal
//   ImageView_Grid.cpp       the grid control: painting the thumbs, the mouse on them
//   ImageView_Selection.cpp  selection, clicks, double clicks, keyboard
//   ImageView_DragDrop.cpp   dragging thumbs inside and between views
//   ImageView_Loading*.cpp   listing and loading folders and files, description files (the
//                            "Loading family" blocks below)
// A thumb owns no control: a folder of ten thousand photos would otherwise cost three widgets and
// a 32-bit bitmap each. It keeps its picture as compact 24-bit rows (TThumbPicture) and the state of
// its check box and caption; one control of the view (the grid, as large as the cells it holds)
// draws the visible thumbs on each paint and takes the mouse. The caption row is drawn with a check
// box and a label built once per view from the form description "ThumbFrame".
// Everything runs on the user-interface thread.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/CheckBoxEx.h"
#include "app/PhotoInfo.h"
#include "browser/ThumbnailLoader.h"
#include "image/PxImage.h"
#include "platform/Bitmap.h"
#include "platform/DragManager.h"
#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "platform/ScrollBox.h"
#include "platform/StdCtrls.h"
#include "platform/TickCount.h"

class TImageView;
class TThumb;

// What the view lists: the photos of one folder, files from any
// folders added one by one, or images handed over in memory (no files behind them).
enum class TViewMode : uint8_t { Folder = 0, FileList = 1, Image = 2 };

using TThumbMoveEvent = std::function<void(TImageView* view, TThumb* dragged, bool& allow, TThumb* target)>;
using TThumbEvent = std::function<void(TThumb* thumb)>;
using TThumbVetoEvent = std::function<void(TThumb* thumb, bool& allow)>;
using TLoadProgressEvent = std::function<void(TImageView* view, unsigned total, unsigned index)>;
using TViewEvent = std::function<void(TImageView* view)>;
using TViewThumbEvent = std::function<void(TImageView* view, TThumb* thumb)>;
using TViewThumbVetoEvent = std::function<void(TImageView* view, TThumb* thumb, bool& allow)>;
using TBeforeAddFileEvent = std::function<void(TImageView* view, std::string& path)>;
using TBeforeThumbDropEvent =
    std::function<void(TImageView* view, TImageView* source, int x, int y, bool& accept)>;

// What a thumb's picture box shows: the photo as 24-bit rows (bottom-up, blue first, as the image
// library keeps them) at its place in the box, on the cell colour filled behind it, inside the frame
// rings. The rings are drawn over the photo after a selection change, under it when the photo came
// last (its last row and column may then cover the innermost ring on the right and at the bottom).
struct TThumbPicture {
    int Left = 0, Top = 0;                 // in the box's own coordinates
    std::unique_ptr<const PxImage> Photo;  // null: no photo
    plat::TColor Fill = plat::clWhite;     // a new box is white inside
    bool RingsOnTop = false;
    bool ShowsPlaceholder = false;  // the view's placeholder is drawn over the box

    // Keeps a 24-bit picture (any other depth, or none, leaves the box without photo).
    void Keep(std::unique_ptr<const PxImage> picture, int left, int top);
    plat::TDib Dib() const;
};

// One photo of the grid. Not a control: the view's grid draws it and takes its mouse events.
// Destroying a thumb clears the view's references to it (current, anchor, last clicked).
// A thumb is a QObject so that code holding it across a call that may destroy it (a handler
// that opens a box or re-reads the folder) can hold a plat::TObjectPtr.
class TThumb : public plat::TObject {
  public:
    explicit TThumb(TImageView* view);
    ~TThumb() override;

    TImageView* View;
    std::string FileName;       // without folder (image mode: the name given with the picture)
    std::string Title;          // from the description file
    std::string Description;    // from the description file; the main window keeps the comment here
    int64_t FileSize = 0;       // bytes; 64-bit so that totals over 2 GiB stay right
    std::string DimensionText;  // "3000x2000"
    int32_t ImageWidth = 0;
    int32_t ImageHeight = 0;
    TThumbPicture Picture;
    std::string Caption;  // the caption row's text (check box and label)
    bool Checked = false;
    bool CheckBoxVisible = false;
    bool LabelVisible = false;
    plat::TColor CaptionColor = plat::clWhite;  // the view's colour when the caption row was made
    int32_t Left = 0, Top = 0;                  // the picture box in the grid (unscrolled client coordinates)
    bool Selected = false;
    // The caller's record for this photo (the main window's order options). Freed with the thumb
    // when the view's OwnsUserData is set; otherwise released for the caller to free.
    std::unique_ptr<PhotoInfo> UserData;
    // Automatic: a press on the picture starts a drag (the view's DragEnabled when last updated).
    plat::TDragMode DragMode = plat::dmAutomatic;
    std::string OwnFolder;  // folder of the file with "/" (file-list mode)
    uint32_t Row = 0;
    uint32_t Column = 0;

    void SetFileName(const std::string& name);
    // Ticks or clears the check box, then fires OnThumbCheck (always).
    void SetChecked(bool checked);
    bool IsChecked() const;
    void SetSelected(bool value);
    // Position in the view's Items, -1 when absent.
    int GetIndex() const;
    void ImageDragOver(plat::TObject* Sender, plat::TObject* Source, int X, int Y, plat::TDragState State,
                       bool& Accept);
    void ImageDragDrop(plat::TObject* Sender, plat::TObject* Source, int X, int Y);
    void ImageStartDrag(plat::TObject* Sender, plat::TDragObject*& DragObject);
    void ImageEndDrag(plat::TObject* Sender, plat::TObject* Target, int X, int Y);
    void ImageClick(plat::TObject* Sender);
    void CheckBoxClick(plat::TObject* Sender);
    void SetPosition(uint32_t top, uint32_t left, uint32_t row, uint32_t column);
    // Folder mode: the view's Folder; file-list mode: OwnFolder; image mode: empty.
    std::string GetFolder() const;
    // Image mode: empty; else GetFolder (with "/") and FileName.
    std::string GetFullPath() const;
    void UpdateCaptionVisibility();
    void UpdateDragMode();
    // The font the caption row's label draws with; none without a label.
    std::optional<plat::TFont> GetCaptionFont() const;
    void CaptionSourceChanged();
    void DrawFrame();
    void Init();
    void LayoutControls();
    void CreateControls();
    // The picture box's size (the view's box with its frame rings).
    int PictureWidth() const;
    int PictureHeight() const;
    // The caption row's rectangle in the view's client coordinates.
    void GetCaptionBounds(plat::TRect& rect) const;
    // Draws the picture box with its top-left corner at (x, y).
    void DrawPicture(plat::TCanvas& canvas, int x, int y) const;
    // Fills the box with the cell colour and shows a 24-bit picture (none: the empty box) at
    // (left, top) of the box.
    void ShowPicture(std::unique_ptr<const PxImage> picture, int left, int top);
    void UpdateCaption();
    void SetTitle(const std::string& title);
    void SetDescription(const std::string& description);
    void RemoveFromView();
    void ScrollIntoView();
    // Repaints the thumb's cell.
    void Changed();
    // The picture rectangle meets the view's client area.
    bool IsVisible() const;
    // The picture's rectangle in the view's client coordinates (right and bottom exclusive).
    void GetBounds(plat::TRect& rect) const;

    // ---- Loading family (thumbnail loading, deferred loading, description files) ----
    std::unique_ptr<PxImage> KeptImage;       // image mode: the thumb's own copy of the picture
    std::unique_ptr<PxImage> PendingPicture;  // a decoded picture waiting to be drawn
    std::string PendingPath;                  // deferred loading: full path still to load

    void FitSize(int32_t width, int32_t height, plat::TRect& rect) const;
    std::string GetSidecarPath() const;
    void DrawImage(PxImage& image);
    bool LoadFromFile(const std::string& path);
    bool LoadFromImage(const PxImage& bitmap, const std::string& name);
    bool SaveSidecar();
    bool LoadSidecar();
    void DrawPendingIfVisible();
    bool LoadPendingIfVisible();
    void DrawPlaceholder();
    bool Reload();
    bool ReloadImage(const PxImage& bitmap);
    void CopyToBitmap(plat::TBitmap& bitmap) const;
    // What the loader made of the file at path: false, changing nothing, when it could not be opened.
    // The picture is taken over, not copied: the thumbs of a folder would otherwise copy every one
    // on the user-interface thread.
    bool LoadFromResult(const std::string& path, PxThumbnailPicture photo);
    // Fills the picture box and shows the loader's picture fitted into it (nothing when not decoded).
    void DrawGdiplusImage(PxThumbnailPicture& photo);
    // ---- end of the loading family ----
};

class TImageView : public plat::TScrollBox {
  public:
    explicit TImageView(plat::TControl* owner);
    ~TImageView() override;

    std::string Folder;                         // folder mode: the current folder, always with a trailing "/"
    std::deque<std::unique_ptr<TThumb>> Items;  // the thumbs in display order
    std::deque<std::string> Names;              // folder mode: file names in load order
    TThumb* CurrentThumb = nullptr;             // the thumb selected last
    TThumb* AnchorThumb = nullptr;              // anchor of Shift-click range selection
    TThumb* LastClickedThumb = nullptr;         // thumb of the previous click (double clicks)

    TThumbMoveEvent OnBeforeThumbMove;
    TThumbMoveEvent OnThumbMoved;
    TThumbEvent OnThumbSelect;
    TThumbVetoEvent OnBeforeThumbSelect;
    TLoadProgressEvent OnLoadProgress;
    TThumbEvent OnThumbCheck;
    TViewEvent OnThumbRemoved;
    TViewThumbVetoEvent OnCanRemoveThumb;
    TViewThumbEvent OnThumbAdded;
    TBeforeAddFileEvent OnBeforeAddFile;
    TViewThumbEvent OnThumbClick;
    TViewThumbEvent OnThumbDblClick;

    bool OwnsUserData = false;
    bool Clearing = false;
    TViewMode Mode = TViewMode::Folder;
    bool SmoothResample = false;
    uint8_t Orientation = 0;  // 0 vertical (rows of columns), 1 horizontal (columns of rows)
    bool ShowCheckBoxes = true;
    bool UseSidecars = true;
    bool DragEnabled = true;
    bool ShowCaptions = true;
    bool MultiSelect = false;
    bool DeferredLoading = false;
    bool AcceptDrops = false;
    bool ReorderByDrag = false;
    plat::TBitmap Placeholder;  // shown by a deferred thumb before it loads
    bool DeleteKeyDeletesFiles = false;
    uint8_t CaptionSource = 0;  // 0 file name, 1 title, 2 description
    TBeforeThumbDropEvent OnBeforeThumbDrop;
    bool DeleteKeyRemovesThumbs = false;
    std::vector<std::string> Extensions = {".jpg", ".jpeg", ".bmp", ".png", ".tif"};
    // Time of the previous click, on the monotonic clock: a change of the wall clock between two
    // clicks must not make or break a double click.
    plat::TTickClock::time_point LastClickTime{};
    uint32_t ThumbWidth = 80;
    uint32_t ThumbHeight = 80;
    uint32_t CaptionHeight = 16;
    uint32_t FrameWidth = 3;
    uint32_t BorderWidth = 1;
    plat::TColor FrameColor = clWindow;
    plat::TColor CellColor = clWindow;
    plat::TColor SelectedFrameColor = plat::clNavy;
    plat::TColor SelectedBorderColor = clWindow;
    uint32_t CellWidth = 88;
    uint32_t CellHeight = 108;
    uint32_t Spacing = 17;
    uint32_t Columns = 0;
    uint32_t Rows = 0;

    // The system's window colour, the default of the frame and cell colours.
    static constexpr plat::TColor clWindow = plat::clWhite;
    // Two clicks on the same picture at most this far apart are a double click.
    static constexpr std::chrono::milliseconds DoubleClickTime{500};

    // The thumb whose picture started the drag in progress and its view, shared by all views;
    // null when no thumb is dragged (also when that thumb or view was destroyed meanwhile).
    static inline plat::TObjectPtr<TThumb> DragThumb;
    static inline plat::TObjectPtr<TImageView> DragSourceView;

    // The view's toolkit drag events (OnDragOver, OnDragDrop) come from plat::TDragControl.

    TThumb* GetItem(unsigned index) const;
    unsigned GetCount() const;
    int64_t GetTotalFileSize() const;
    unsigned GetCheckedCount() const;
    void SetMode(TViewMode mode);
    void SetShowCheckBoxes(bool value);
    void SetDragEnabled(bool value);
    void SetShowCaptions(bool value);
    void SetOrientation(uint8_t value);
    void SetMultiSelect(bool value);
    unsigned GetSelectedCount() const;
    TThumb* GetFirstSelected() const;
    TThumb* GetItemUnderCursor() const;
    void SetCaptionSource(uint8_t value);
    void DispatchClick(TThumb* thumb);
    void Clear();
    void DeselectAll();
    void SelectAll();
    void UncheckAll();
    void CheckAll();
    bool RemoveItem(TThumb* thumb);
    void RemoveSelected();
    TThumb* GetItemAt(int x, int y) const;
    void Arrange(bool keep);

    // The control that draws the thumbs and takes their mouse events, as large as the cells it
    // holds; the caption row's check box and label set up as the thumb's (hidden, lent for drawing).
    plat::TControl* GridControl() const { return Grid.get(); }
    TCheckBoxEx& CaptionCheckBoxOf(const TThumb& thumb);
    plat::TLabel& CaptionLabelOf(const TThumb& thumb);

    // Drag-and-drop of thumbs (the toolkit's dynamic drag handlers of the view).
    void DragOver(plat::TObject* Source, int X, int Y, plat::TDragState State, bool& Accept) override;
    void DragDrop(plat::TObject* Source, int X, int Y) override;

    // ---- Loading family (listing and loading folders and files, folder synchronisation) ----
    // The photos of the folder in listing order; `descriptions`, when given, also receives the names
    // of the description files listed there.
    unsigned ScanFolder(std::vector<std::string>& names, const std::string& folder,
                        std::set<std::string>* descriptions = nullptr) const;
    unsigned LoadFolder(const std::string& folder);
    TThumb* AddFile(const std::string& path);
    TThumb* AddImage(const PxImage& bitmap, const std::string& name);
    void ReloadAll();
    // Exact name comparison: on Linux "a.jpg" and "A.jpg" are two photos.
    TThumb* FindByName(const std::string& name) const;
    void RefreshFolder();
    TThumb* FindByPath(const std::string& path) const;
    void DrawVisiblePending();
    void LoadVisiblePending();
    // Decodes the thumbnails of a folder load on worker threads; a load or refresh starts a new
    // generation, which also stops an older load that an event handler interrupted.
    ThumbnailLoader Loader;
    // Appends, arranges, fires OnThumbAdded; the thumb, or null when the handler removed it.
    TThumb* Append(std::unique_ptr<TThumb> thumb);
    // ---- end of the loading family ----

  protected:
    void MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void KeyDown(plat::WORD& Key, plat::TShiftState Shift) override;
    void Resize() override;

  private:
    friend class TThumb;
    // Where a point of the grid lies: on a thumb's picture, on its caption row, or on neither.
    enum class TThumbPart { None, Picture, Caption };
    struct THit {
        TThumb* Thumb = nullptr;
        TThumbPart Part = TThumbPart::None;
    };
    THit HitAt(int gridX, int gridY) const;
    void MakeGrid();
    void UpdateGridExtent();
    void PaintGrid();
    void GridMouseDown(plat::TMouseButton button, plat::TShiftState shift, int x, int y);
    void GridMouseUp(plat::TMouseButton button, int x, int y);
    // A grid point in the coordinates the toolkit gives a drag event: the picture's or the caption
    // row's own over a thumb, the view's client coordinates elsewhere.
    plat::TPoint DragPoint(int gridX, int gridY) const;

    std::unique_ptr<plat::TPaintBox> Grid;
    std::unique_ptr<plat::TFrame> ThumbFrame;  // the caption row's controls, from "ThumbFrame"
    TCheckBoxEx* FrameCheckBox = nullptr;
    plat::TLabel* FrameCaptionLabel = nullptr;
    plat::TObjectPtr<TThumb> PressedThumb;  // a picture pressed without a drag, clicked on release
    TThumbPart PressedPart = TThumbPart::None;

    void ApplyCellSizes();
    void ArrangeVertical();
    void ArrangeHorizontal();
    void SelectRange(TThumb* thumb);
    void SelectOnly(TThumb* thumb);
    void NavigateTo(int index);
    std::optional<int> ArrowTarget(plat::WORD key, int idx) const;
    void DeleteSelected(bool deleteFiles);
    void ForgetThumb(const TThumb* thumb);
    std::unique_ptr<TThumb> TakeItem(size_t index);
    void MoveDraggedBefore(TThumb* target);
};
