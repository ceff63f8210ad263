#pragma once
// The main window: the chosen folder's thumbnails on the left, the photo editor on the right.
// Its parts, by family: MainWindow.cpp (construction, the folder, the thumbnails and the dormant
// list, the labels, the guard against losing edits, Send, the keys, closing),
// MainWindow_EditField.cpp (the edit field: layout, zoom, mouse modes, painting, the crop tool; the
// gestures of each mode are the tools of EditFieldTools.h),
// MainWindow_Edits.cpp (the edit commands and undo, saving, the photo information).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Geometry.h"
#include "app/LoadingWindow.h"
#include "browser/EditField.h"
#include "browser/EditFieldTools.h"
#include "browser/PhotoEdits.h"
#include "platform/ComCtrls.h"
#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "platform/ScrollBox.h"
#include "platform/StdCtrls.h"
#include "platform/Timer.h"

class TImageView;
class TPreviewDialog;
class TThumb;
class PhotoInfo;
namespace plat {
class TDeviceContext;
}

// The look the main window gives its thumbnail grid: 68-pixel boxes in thin frames on white, no
// border, owning each thumb's order record. Whatever shows the grid as the main window does (its
// tests and benchmarks) takes it from here.
void ApplyMainWindowGridSettings(TImageView& view);

// The edit field's mouse modes.
enum class TEditMode : uint8_t {
    Hand = 0,          // idle: a left press on a zoomed photo starts dragging it
    RedEye = 1,        // a left press starts the red-eye band
    Dragging = 2,      // the view follows the pointer
    RedEyeBand = 3,    // the band follows the pointer; the release removes red eyes in it
    Magnifier = 4,     // a click zooms in (left button) or out
    CropShown = 5,     // the crop modes from here on: the frame shown, a press moves or resizes it
    CropStart = 6,     // no frame yet: a left press starts drawing one
    CropDrawing = 7,   // a new frame follows the pointer
    CropResizing = 8,  // one side of the frame follows the pointer
    CropMoving = 9,    // the whole frame follows the pointer
};

class TMainWnd : public plat::TForm {
  public:
    explicit TMainWnd(plat::TControl* owner);
    ~TMainWnd() override;

    // ---- controls of the form description ----
    plat::TPanel* LeftPanel = nullptr;
    plat::TImage* ITopLeft = nullptr;
    plat::TImage* ILeftBottom = nullptr;
    plat::TPanel* SelectPanel = nullptr;
    plat::TImage* ISelectFolder = nullptr;
    plat::TLabel* LDirectory = nullptr;
    plat::TImage* ICheckAll = nullptr;
    plat::TImage* IUncheckAll = nullptr;
    plat::TImage* IThumbs = nullptr;
    plat::TImage* IList = nullptr;
    plat::TPanel* DirPanel = nullptr;
    plat::TListView* DirList = nullptr;
    plat::TPanel* SendPanel = nullptr;
    plat::TImage* ISend = nullptr;
    plat::TLabel* LCount = nullptr;
    plat::TPanel* RightPanel = nullptr;
    plat::TImage* ITopRight = nullptr;
    plat::TImage* IRightEdge = nullptr;
    plat::TImage* IBottomRight = nullptr;
    plat::TImage* IDragHand = nullptr;
    plat::TImage* ICadre = nullptr;
    plat::TImage* IGifts = nullptr;
    plat::TImage* ILeft = nullptr;
    plat::TImage* IRight = nullptr;
    plat::TImage* IMirrorVertical = nullptr;
    plat::TImage* IMirrorHorizontal = nullptr;
    plat::TImage* IGray = nullptr;
    plat::TImage* IDuotone = nullptr;
    plat::TImage* IRedEye = nullptr;
    plat::TImage* IBlur = nullptr;
    plat::TImage* ISharpen = nullptr;
    plat::TImage* ILight = nullptr;
    plat::TImage* IColors = nullptr;
    plat::TImage* IUndo = nullptr;
    plat::TImage* IUndoTotal = nullptr;
    plat::TImage* ISave = nullptr;
    plat::TImage* IHelp = nullptr;
    plat::TScrollBox* EditScrollBox = nullptr;
    plat::TPaintBox* EditField = nullptr;
    plat::TImage* IPrevious = nullptr;
    plat::TImage* IPhotoInfo = nullptr;
    plat::TImage* INext = nullptr;
    plat::TImage* IZoomingGlass = nullptr;
    plat::TImage* IZoomIn = nullptr;
    plat::TImage* IZoomOut = nullptr;
    plat::TImage* IOriginalSize = nullptr;
    plat::TImage* IFitToDesktop = nullptr;
    plat::TLabel* LDimensions = nullptr;
    plat::TLabel* LFileSize = nullptr;
    plat::TLabel* LName = nullptr;
    plat::TLabel* LScale = nullptr;
    plat::TPanel* CadrePanel = nullptr;
    plat::TImage* IAcceptCadre = nullptr;
    plat::TImage* IUpdate = nullptr;
    plat::TTimer* TRepainter = nullptr;

    // ---- the window's own fields ----
    uint8_t ListMode = 0;  // 0 thumbnails, 1 the list view
    TEditMode EditMode = TEditMode::Hand;
    // The crop frame in photo coordinates; right or bottom 0: none.
    const TRect& CropFrame() const { return FCrop.Frame(); }
    CPhotoEdits Edits;       // the open photo, its undo copies and its changed mark
    bool FitMode = false;
    int32_t ZoomPercent = 0;    // 0 while fitted
    bool ListUpdating = false;  // the window changes the list or a tick itself: echoes do nothing
    bool SavingBeforeLeave = false;
    TImageView* ImageView = nullptr;

    PxImage* Photo() const { return Edits.Photo(); }
    bool Changed() const { return Edits.Changed(); }
    // The thumb of the open photo; null when it went away (a re-read folder) or none is open.
    TThumb* OpenThumb() const;
    void FreeLoadingWindow();

    // ---- the folder and the thumbnails ----
    void OpenFolder(const std::string& path, bool silent);
    void ThumbSelected(TThumb* thumb);
    void MayLeavePhoto(TThumb* thumb, bool& allow);
    void ThumbLoadProgress(TImageView* view, unsigned total, unsigned index);
    void ThumbChecked(TThumb* thumb);
    void ShowPhotoLabels(TThumb* thumb);
    void UpdateCountLabel();
    void SetListMode(uint8_t mode);
    void FillList();
    void SpreadListColumns();
    plat::TListItem* FindListItem(TThumb* thumb) const;
    void SelectListItem(TThumb* thumb);
    void SyncListCheck(TThumb* thumb);

    // ---- the edit field ----
    void LayoutPhoto(bool fit);
    void Zoom(int x, int y, bool zoomIn);
    TPoint GetViewCentre() const;
    void SetEditMode(TEditMode mode);
    virtual void StartCadre(uint8_t mode);
    void CadreFormatChanged(plat::TObject* Sender);
    void CadreCancelled(plat::TObject* Sender);

    // ---- edits, undo, save ----
    void ClosePhoto();
    bool SavePhoto();

    // ---- handlers ----
    void FormShow(plat::TObject* Sender);
    void FormCloseQuery(plat::TObject* Sender, bool& CanClose);
    void FormClose(plat::TObject* Sender, plat::TCloseAction& Action);
    void FormKeyDown(plat::TObject* Sender, plat::WORD& Key, plat::TShiftState Shift);
    void ISelectFolderClick(plat::TObject* Sender);
    void IPreviousClick(plat::TObject* Sender);
    void INextClick(plat::TObject* Sender);
    void IThumbsClick(plat::TObject* Sender);
    void IListClick(plat::TObject* Sender);
    void DirListSelectItem(plat::TObject* Sender, plat::TListItem* Item, bool Selected);
    void DirListClick(plat::TObject* Sender);
    void LeftPanelResize(plat::TObject* Sender);
    void ICheckAllClick(plat::TObject* Sender);
    void IUncheckAllClick(plat::TObject* Sender);
    void ISendClick(plat::TObject* Sender);
    void IHelpClick(plat::TObject* Sender);
    void TRepainterTimer(plat::TObject* Sender);
    void RightPanelResize(plat::TObject* Sender);
    void EditFieldPaint(plat::TObject* Sender);
    void EditFieldMouseDown(plat::TObject* Sender, plat::TMouseButton Button, plat::TShiftState Shift, int X,
                            int Y);
    void EditFieldMouseMove(plat::TObject* Sender, plat::TShiftState Shift, int X, int Y);
    void EditFieldMouseUp(plat::TObject* Sender, plat::TMouseButton Button, plat::TShiftState Shift, int X,
                          int Y);
    void IFitToDesktopClick(plat::TObject* Sender);
    void IOriginalSizeClick(plat::TObject* Sender);
    void IZoomInClick(plat::TObject* Sender);
    void IZoomOutClick(plat::TObject* Sender);
    void IZoomingGlassClick(plat::TObject* Sender);
    void IDragHandClick(plat::TObject* Sender);
    void IRedEyeClick(plat::TObject* Sender);
    void ICadreClick(plat::TObject* Sender);
    void IGiftsClick(plat::TObject* Sender);
    // Bound to no control of the layout: accepts a new panel size of at least 200 pixels at 120
    // pixels per inch, scaled to the screen's resolution.
    void SplitterCanResize(plat::TObject* Sender, int& NewSize, bool& Accept);
    void IAcceptCadreClick(plat::TObject* Sender);
    void IGrayClick(plat::TObject* Sender);
    void IDuotoneClick(plat::TObject* Sender);
    void ILeftClick(plat::TObject* Sender);
    void IRightClick(plat::TObject* Sender);
    void IMirrorVerticalClick(plat::TObject* Sender);
    void IMirrorHorizontalClick(plat::TObject* Sender);
    void ISharpenClick(plat::TObject* Sender);
    void IBlurClick(plat::TObject* Sender);
    void ILightClick(plat::TObject* Sender);
    void IColorsClick(plat::TObject* Sender);
    void IUndoClick(plat::TObject* Sender);
    void IUndoTotalClick(plat::TObject* Sender);
    void ISaveClick(plat::TObject* Sender);
    void IPhotoInfoClick(plat::TObject* Sender);

    // Hooks for the windows that later issues bring: the About box behind Help, and the send
    // window behind Send once its own checks have passed. Unset, they do nothing.
    std::function<void()> OnHelp;
    std::function<void(TImageView* view)> OnSendChecked;

  private:
    plat::TBindings Bindings();
    void ConfigureImageView();
    void ShowNewFolder();
    void StepToNeighbour(int step);
    bool SaveBeforeLeaving();
    void WithListUpdating(const std::function<void()>& change);
    void SetAllChecks(bool checked);
    void RemoveRedEyeInBand();
    void PutPointerOnField(const TPoint& field);
    void RunEdit(bool (*edit)(PxImage&), bool relayout);
    void RunToneDialog(TPreviewDialog& dialog);
    void TakeBack(bool (CPhotoEdits::*undo)());
    void ReportEdit(CPhotoEdits::TEditResult result);
    void PhotoReplaced(PxImage* photo);
    void ShowSavedFile(const std::string& name, const std::string& current);
    // The crop frame's lightened surround and the plain picture, both at the drawn size, made
    // when crop mode starts and when the field's size or the photo changes.
    void PrepareCropPictures();
    void PaintCropModes(plat::TDeviceContext& dc);
    TRect FrameInField() const;
    TRect CropFrameOnScreen() const;
    double Scale() const;
    bool InCropModes() const { return EditMode >= TEditMode::CropShown; }
    void SetFieldCursor(plat::TCursor cursor);

    plat::TObjectPtr<TThumb> FOpenThumb;  // guarded: a re-read folder may free the thumb
    TLoadingWindowOwner FLoadingWnd;      // the progress window while a folder loads
    // The edit field's tools, each used in its own modes.
    TDragTool FDrag;
    TMagnifierTool FMagnifier;
    TRedEyeBandTool FRedEye;
    TCropFrameTool FCrop;
    bool FAskedForStep = false;  // a previous/next step has asked about unsaved edits already
    std::unique_ptr<PxImage> FDisplayPicture;
    std::unique_ptr<PxImage> FLightPicture;
};

extern TMainWnd* MainWnd;
