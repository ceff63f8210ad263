#pragma once
// OLE drag-and-drop for the shell components, over Qt's drag and drop: the data object, format
// enumerator, drop source and drop target interfaces, DoDragDrop, the registration of a control as
// a drop target, and the drop target of a folder.
//
// - DoDragDrop offers the data object to every program as MIME data: each format it enumerates
//   travels as ClipboardFormatMimeType gives it, and CF_HDROP as text/uri-list. Qt's drag loop
//   decides what the drop source's QueryContinueDrag would (Esc cancels, releasing the button drops).
// - A registered control's target gets DragEnter, DragOver, DragLeave and Drop with the screen
//   point, the key state (MK_*) and the effects the source allows; DragOver comes again every
//   50 ms while the drag rests over the control. A drag that started in this
//   process carries its own data object; one from another program is a data object over what it
//   offers, whose "Shell IDList Array" and file-drop bytes the reader checks before use.
// - A folder's drop target accepts CF_HDROP (the item lists when they are there): without keys it
//   moves on the same device and copies across devices; Ctrl copies, Shift moves, Ctrl+Shift links;
//   always within the effects the source allows, which are masked to copy, move and link.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/FileOperations.h"
#include "platform/shell/ShellDataFormats.h"
#include "platform/shell/ShellFolder.h"

class QWidget;

namespace plat {

class TControl;

constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069u);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003u);
constexpr HRESULT DATA_S_SAMEFORMATETC = 0x40130;
constexpr HRESULT DRAGDROP_S_DROP = 0x40100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x40101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x40102;

constexpr unsigned DVASPECT_CONTENT = 1;
constexpr unsigned TYMED_HGLOBAL = 1;
constexpr unsigned TYMED_FILE = 2;
constexpr unsigned TYMED_ISTREAM = 4;
constexpr unsigned DATADIR_GET = 1;
constexpr unsigned DATADIR_SET = 2;

constexpr unsigned MK_LBUTTON = 0x1;
constexpr unsigned MK_RBUTTON = 0x2;
constexpr unsigned MK_SHIFT = 0x4;
constexpr unsigned MK_CONTROL = 0x8;
constexpr unsigned MK_ALT = 0x20;

// The only drop effects there are: anything else a source or a caller passes is masked off.
constexpr unsigned kDropEffectMask = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

struct FORMATETC {
    CLIPFORMAT cfFormat = 0;
    const void* ptd = nullptr;  // target device: never used here
    unsigned dwAspect = 0;
    int lindex = -1;
    unsigned tymed = 0;
};

// A storage medium: a global memory block is its bytes (present or not).
struct STGMEDIUM {
    unsigned tymed = 0;
    std::optional<std::vector<std::uint8_t>> hGlobal;
    const void* pUnkForRelease = nullptr;
};

struct POINTL {
    int x = 0;
    int y = 0;
};

class IEnumFORMATETC {
  public:
    virtual ~IEnumFORMATETC() = default;
    virtual HRESULT Next(unsigned count, FORMATETC* formats, unsigned* fetched) = 0;
    virtual HRESULT Skip(unsigned count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(std::shared_ptr<IEnumFORMATETC>* copy) = 0;
};

class IDataObject {
  public:
    virtual ~IDataObject() = default;
    virtual HRESULT GetData(const FORMATETC& format, STGMEDIUM* medium) = 0;
    virtual HRESULT GetDataHere(const FORMATETC& format, STGMEDIUM* medium) = 0;
    virtual HRESULT QueryGetData(const FORMATETC& format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(const FORMATETC& in, FORMATETC* out) = 0;
    virtual HRESULT SetData(const FORMATETC& format, STGMEDIUM* medium, bool release) = 0;
    virtual HRESULT EnumFormatEtc(unsigned direction, std::shared_ptr<IEnumFORMATETC>* formats) = 0;
    virtual HRESULT DAdvise(const FORMATETC& format, unsigned flags, void* sink, unsigned* connection) = 0;
    virtual HRESULT DUnadvise(unsigned connection) = 0;
    virtual HRESULT EnumDAdvise(void** advise) = 0;
};

class IDropSource {
  public:
    virtual ~IDropSource() = default;
    virtual HRESULT QueryContinueDrag(bool escapePressed, unsigned keyState) = 0;
    virtual HRESULT GiveFeedback(unsigned effect) = 0;
};

class IDropTarget {
  public:
    virtual ~IDropTarget() = default;
    virtual HRESULT DragEnter(const std::shared_ptr<IDataObject>& data, unsigned keyState, POINTL point,
                              unsigned* effect) = 0;
    virtual HRESULT DragOver(unsigned keyState, POINTL point, unsigned* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(const std::shared_ptr<IDataObject>& data, unsigned keyState, POINTL point,
                         unsigned* effect) = 0;
};

// Runs a drag of data with the allowed effects; *effect is the effect of the drop (DROPEFFECT_NONE
// when it was cancelled or refused). DRAGDROP_S_DROP or DRAGDROP_S_CANCEL.
HRESULT DoDragDrop(const std::shared_ptr<IDataObject>& data, const std::shared_ptr<IDropSource>& source,
                   unsigned okEffects, unsigned* effect);

// The control's drops go to target (on a scrolling control, its viewing area) until revoked or
// the control goes away.
HRESULT RegisterDragDrop(TControl* control, const std::shared_ptr<IDropTarget>& target);
HRESULT RevokeDragDrop(TControl* control);

// The drop target of an item of folder; E_FAIL unless it is a file-system folder that takes drops.
HRESULT GetUIObjectOf(IShellFolder& folder, PCIDL pidl, std::shared_ptr<IDropTarget>* target);

// The effect a drop with keyState has on folderPath, within the allowed effects.
unsigned DropEffectFor(const std::vector<std::string>& paths, const std::string& folderPath,
                       unsigned keyState, unsigned allowed);

// The local paths a data object carries: its item lists when it offers them, else its file-drop list.
std::vector<std::string> DroppedPaths(IDataObject& data);

// Test seam: while one exists, DoDragDrop does not run Qt's drag loop. The drag is delivered as Qt
// drag events to the widget at its point with the modifiers (Qt::KeyboardModifiers as int): enter
// and move, then, when the drop source answers DRAGDROP_S_DROP to QueryContinueDrag (button
// released, or Esc pressed when the script does not drop), the drop, else the leave.
class DragDropScript {
  public:
    DragDropScript(QWidget* target, int x, int y, int modifiers = 0);
    ~DragDropScript();
    DragDropScript(const DragDropScript&) = delete;
    DragDropScript& operator=(const DragDropScript&) = delete;

    // Runs the scripted drag; the effect of the drop.
    unsigned Deliver(const std::shared_ptr<IDataObject>& data, IDropSource& source, unsigned okEffects);
    int Drags() const { return FDrags; }

    // Runs while the drag is over the widget, after the move.
    std::function<void()> WhileOver;
    // False: the drag is cancelled (Esc) instead of dropped.
    bool Drop = true;

  private:
    QWidget* FTarget;
    int FX;
    int FY;
    int FModifiers;
    int FDrags = 0;
};

}  // namespace plat
