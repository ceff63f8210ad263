/*
 * Exercises the drag-and-drop layer: TKitShellDataObject's three offered formats and their byte
 * layouts, its format queries and OLE return codes, the format enumerator, the drop source's
 * continue and cancel rules, and whole drags through DoDragDrop onto windows registered with a
 * drop target. Request builds the FORMATETC a query sends; ItemLists splits a path into a parent
 * absolute list followed by the item's relative list, the shape the data object is built from.
 * Data fetches a format's memory bytes, and U32 reads a little-endian word from them. The drags
 * use real folders from TempNamespace, so moves and copies are checked on disk.
 */
#include "shell/KitShDragDrop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ControlWidget.h"
#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "shell/KitShItem.h"
#include "support/TempNamespace.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

// lindex -1 asks for the whole data; memory and the content aspect are the defaults, and tests
// change them to provoke error codes.
FORMATETC Request(CLIPFORMAT format, unsigned tymed = TYMED_HGLOBAL, unsigned aspect = DVASPECT_CONTENT) {
    FORMATETC request;
    request.cfFormat = format;
    request.dwAspect = aspect;
    request.lindex = -1;
    request.tymed = tymed;
    return request;
}

// The parent folder's absolute list and the item's relative list of a parsing path.
TKitShellPIDLS ItemLists(const std::string& path) {
    const UniquePidl absolute = PathToPidl(path, nullptr);
    EXPECT_TRUE(absolute) << path;
    TKitShellPIDLS lists;
    // Entry 0 is the parent folder's absolute list and entry 1 the item relative to it.
    lists.Add(PidlCloneParent(absolute.get()).get());
    lists.Add(PidlLastItem(absolute.get()));
    return lists;
}

std::vector<std::uint8_t> Data(IDataObject& data, CLIPFORMAT format) {
    STGMEDIUM medium;
    EXPECT_EQ(data.GetData(Request(format), &medium), S_OK);
    EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
    // A medium without memory yields an empty vector rather than throwing.
    return medium.hGlobal.value_or(std::vector<std::uint8_t>());
}

// The top byte is cast before the shift because it would otherwise be promoted to int, and
// shifting a byte of 128 or more into bit 31 overflows int; bytes 0C 00 00 00 give 12.
std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Records what a registered window's drop target is told.
class RecordingTarget : public IDropTarget {
  public:
    // Each call masks the offered effects down to copy, so a drop onto this target ends as copy or
    // none.
    HRESULT DragEnter(const std::shared_ptr<IDataObject>& data, unsigned, POINTL, unsigned* effect) override {
        entered = data;
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragOver(unsigned keys, POINTL, unsigned* effect) override {
        keyState = keys;
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragLeave() override {
        ++leaves;
        return S_OK;
    }
    HRESULT Drop(const std::shared_ptr<IDataObject>& data, unsigned, POINTL, unsigned* effect) override {
        dropped = data;
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    std::shared_ptr<IDataObject> entered, dropped;
    unsigned keyState = 0;
    int leaves = 0;
};

// A drop source that cancels the drag.
class EscapedSource : public TKitShellDropSource {
  public:
    // Passes escape as pressed whatever the caller says, so the base class cancels the drag.
    HRESULT QueryContinueDrag(bool, unsigned grfKeyState) override {
        return TKitShellDropSource::QueryContinueDrag(true, grfKeyState);
    }
};

}  // namespace

TEST(KitShellDataObject, ItemListDataOfOneFolder) {
    TempNamespace space("dataobject_cida");
    const TKitShellPIDLS lists = ItemLists(space.Home("Dokumenty"));
    TKitShellDataObject data(lists);
    const std::vector<std::uint8_t> bytes = Data(data, CF_SHELLIDLIST);
    const unsigned parentSize = PidlSize(lists.Items(0));
    // The ID list array holds a count of 4 bytes, two 4-byte offsets, then the parent and the item
    // lists back to back.
    ASSERT_EQ(bytes.size(), 4 + 8 + parentSize + PidlSize(lists.Items(1)));
    // Count 1; the parent starts at 12, right after the count and the two offsets, and the item at
    // 12 plus the parent's size.
    EXPECT_EQ(U32(bytes, 0), 1u);
    EXPECT_EQ(U32(bytes, 4), 12u);
    EXPECT_EQ(U32(bytes, 8), 12u + parentSize);
    // Reading the array joins parent and item back into one absolute list, which must give the
    // original path.
    const auto read = ReadIdListArray(bytes.data(), bytes.size());
    ASSERT_TRUE(read && read->size() == 1);
    EXPECT_EQ(PidlToPath((*read)[0].get()), space.Home("Dokumenty"));
}

TEST(KitShellDataObject, FileDropAndTextOfItems) {
    TempNamespace space("dataobject_hdrop");
    {
        TKitShellDataObject data(ItemLists(space.Desktop("zdjęcia_日本.jpg")));
        const std::vector<std::uint8_t> drop = Data(data, CF_HDROP);
        EXPECT_EQ(ReadFileDrop(drop.data(), drop.size()),
                  std::vector<std::string>{space.Desktop("zdjęcia_日本.jpg")});
        const std::vector<std::uint8_t> text = Data(data, CF_TEXT);
        // The text's bytes equal the path exactly, so no terminating zero is counted in its size.
        EXPECT_EQ(std::string(text.begin(), text.end()), space.Desktop("zdjęcia_日本.jpg"));
    }
    // The computer has no path: its entry is empty.
    TKitShellDataObject data(ItemLists("::computer"));
    const std::vector<std::uint8_t> drop = Data(data, CF_HDROP);
    // A 20-byte DROPFILES header whose first word, the offset of the name list, is 20 and whose
    // fWide word at 16 is 0, then one zero for the empty name and one ending the list.
    ASSERT_EQ(drop.size(), 22u);
    EXPECT_EQ(U32(drop, 0), 20u);
    EXPECT_EQ(U32(drop, 16), 0u);
    EXPECT_EQ(drop[20], 0);
    EXPECT_EQ(drop[21], 0);
}

TEST(KitShellDataObject, FormatQueriesAnswerWithTheOleCodes) {
    TKitShellPIDLS lists;
    lists.Add(DesktopPidl());
    TKitShellDataObject data(lists);
    struct Case {
        const char* name;
        FORMATETC request;
        HRESULT answer;
    };
    // The tymed field is a bit mask: a stream alone is refused with DV_E_TYMED, while stream or
    // memory is accepted; another aspect or an unoffered format gives DV_E_FORMATETC.
    const Case kCases[] = {
        {"item list", Request(CF_SHELLIDLIST), S_OK},
        {"file drop as a stream", Request(CF_HDROP, TYMED_ISTREAM), DV_E_TYMED},
        {"file drop as memory or stream", Request(CF_HDROP, TYMED_ISTREAM | TYMED_HGLOBAL), S_OK},
        {"another aspect", Request(CF_TEXT, TYMED_HGLOBAL, 2), DV_E_FORMATETC},
        {"a format not offered", Request(RegisterClipboardFormat("FileContents")), DV_E_FORMATETC},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // QueryGetData and GetData must give the same answer for each request.
        EXPECT_EQ(data.QueryGetData(c.request), c.answer);
        STGMEDIUM medium;
        EXPECT_EQ(data.GetData(c.request, &medium), c.answer);
    }
    STGMEDIUM medium;
    EXPECT_EQ(data.GetDataHere(Request(CF_TEXT), &medium), E_NOTIMPL);
    EXPECT_EQ(data.SetData(Request(CF_TEXT), &medium, true), E_NOTIMPL);
    EXPECT_EQ(data.DAdvise(Request(CF_TEXT), 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
    void* advise = &medium;
    // EnumDAdvise also clears the out pointer, so a caller never keeps a stale value.
    EXPECT_EQ(data.EnumDAdvise(&advise), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(advise, nullptr);
    FORMATETC in = Request(CF_HDROP);
    in.ptd = &medium;
    FORMATETC out;
    // The canonical format is the same one: ptd is cleared and the format copied.
    EXPECT_EQ(data.GetCanonicalFormatEtc(in, &out), DATA_S_SAMEFORMATETC);
    EXPECT_EQ(out.ptd, nullptr);
    EXPECT_EQ(out.cfFormat, CF_HDROP);
}

TEST(KitShellEnumFormatEtc, NextSkipResetAndClone) {
    TKitShellPIDLS lists;
    lists.Add(DesktopPidl());
    TKitShellDataObject data(lists);
    std::shared_ptr<IEnumFORMATETC> formats;
    // Only the get direction is enumerable; asking for set leaves the out pointer null.
    EXPECT_EQ(data.EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
    EXPECT_EQ(formats, nullptr);
    ASSERT_EQ(data.EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC got[5];
    unsigned fetched = 99;
    EXPECT_EQ(formats->Next(5, got, &fetched), S_OK);
    // Asking for 5 yields the 3 offered formats in the order ID list, file drop, text.
    ASSERT_EQ(fetched, 3u);
    EXPECT_EQ(got[0].cfFormat, CF_SHELLIDLIST);
    EXPECT_EQ(got[1].cfFormat, CF_HDROP);
    EXPECT_EQ(got[2].cfFormat, CF_TEXT);
    // At the end, Next fetches nothing and answers S_FALSE.
    EXPECT_EQ(formats->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(formats->Reset(), S_OK);
    // After a reset, skipping 2 lands on text; skipping 7 runs past the end and answers S_FALSE.
    EXPECT_EQ(formats->Skip(2), S_OK);
    EXPECT_EQ(formats->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].cfFormat, CF_TEXT);
    EXPECT_EQ(formats->Skip(7), S_FALSE);
    std::shared_ptr<IEnumFORMATETC> copy;
    EXPECT_EQ(formats->Clone(&copy), S_OK);
    EXPECT_EQ(copy->Next(1, got, &fetched), S_OK);
    EXPECT_EQ(got[0].cfFormat, CF_SHELLIDLIST);
}

TEST(KitShellDropSource, EscapeCancelsReleaseDrops) {
    TKitShellDropSource source;
    struct Case {
        bool escape;
        unsigned keys;
        HRESULT answer;
    };
    // Escape cancels; while the left button is held the drag goes on, with or without Ctrl; once
    // it is released, with only the right button or no button down, the drop happens.
    const Case kCases[] = {{true, MK_LBUTTON, DRAGDROP_S_CANCEL},
                           {false, MK_LBUTTON, S_OK},
                           {false, MK_LBUTTON | MK_CONTROL, S_OK},
                           {false, MK_RBUTTON, DRAGDROP_S_DROP},
                           {false, 0, DRAGDROP_S_DROP}};
    for (const Case& c : kCases) EXPECT_EQ(source.QueryContinueDrag(c.escape, c.keys), c.answer);
    EXPECT_EQ(source.GiveFeedback(DROPEFFECT_MOVE), DRAGDROP_S_USEDEFAULTCURSORS);
}

// A node dragged out of a view onto a folder's drop target: the whole way through the layer.
TEST(KitShellDataObject, DraggedFolderIsMovedOntoAnotherFolder) {
    TempNamespace space("dataobject_drag");
    std::unique_ptr<TForm> window = std::make_unique<TForm>();
    window->SetClientSize(200, 200);
    TPanel* panel = new TPanel(window.get());
    panel->SetBounds(0, 0, 100, 100);
    window->Show();
    const UniquePidl gamma = PathToPidl(space.Desktop("gamma"), nullptr);
    std::shared_ptr<IDropTarget> target;
    // Gamma's drop target comes from the desktop folder and is registered on the panel, over which
    // the script drags at (10,10).
    ASSERT_EQ(GetUIObjectOf(*DesktopFolder(), gamma.get(), &target), S_OK);
    ASSERT_EQ(RegisterDragDrop(panel, target), S_OK);

    auto data = std::make_shared<TKitShellDataObject>(ItemLists(space.Desktop("alpha")));
    DragDropScript script(WidgetOf(panel), 10, 10);
    unsigned effect = 0;
    // The allowed effects come from an item's whole attribute word: only copy, move and link count.
    EXPECT_EQ(DoDragDrop(data, std::make_shared<TKitShellDropSource>(), 0x70000177u, &effect),
              DRAGDROP_S_DROP);
    // Although the attribute word carries many other bits, the drop ends as a move: alpha now sits
    // inside gamma and is gone from the desktop.
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    EXPECT_TRUE(fs::is_directory(space.Desktop("gamma/alpha")));
    EXPECT_FALSE(fs::exists(space.Desktop("alpha")));
}

TEST(KitShellDataObject, OwnDragReachesTheTargetAsTheSameObject) {
    TempNamespace space("dataobject_own");
    std::unique_ptr<TForm> window = std::make_unique<TForm>();
    TPanel* panel = new TPanel(window.get());
    panel->SetBounds(0, 0, 100, 100);
    window->Show();
    auto recorder = std::make_shared<RecordingTarget>();
    ASSERT_EQ(RegisterDragDrop(panel, recorder), S_OK);
    // A second registration on the same window fails.
    EXPECT_EQ(RegisterDragDrop(panel, recorder), E_FAIL);
    auto data = std::make_shared<TKitShellDataObject>(ItemLists(space.Desktop("alpha")));
    {
        // Holding Ctrl makes the drop a copy; the target receives the very data object passed in,
        // and the key state shows the left button with Ctrl.
        DragDropScript script(WidgetOf(panel), 10, 10, Qt::ControlModifier);
        unsigned effect = 0;
        EXPECT_EQ(DoDragDrop(data, std::make_shared<TKitShellDropSource>(), DROPEFFECT_COPY | DROPEFFECT_MOVE,
                             &effect),
                  DRAGDROP_S_DROP);
        EXPECT_EQ(effect, DROPEFFECT_COPY);
        EXPECT_EQ(recorder->entered, data);
        EXPECT_EQ(recorder->dropped, data);
        EXPECT_EQ(recorder->keyState, MK_LBUTTON | MK_CONTROL);
    }
    {
        DragDropScript script(WidgetOf(panel), 10, 10);
        // The effect starts at 1 so the test sees that a cancelled drag resets it to none and
        // tells the target to leave once.
        unsigned effect = 1;
        EXPECT_EQ(DoDragDrop(data, std::make_shared<EscapedSource>(), DROPEFFECT_COPY, &effect),
                  DRAGDROP_S_CANCEL);
        EXPECT_EQ(effect, DROPEFFECT_NONE);
        EXPECT_EQ(recorder->leaves, 1);
    }
    EXPECT_EQ(RevokeDragDrop(panel), S_OK);
    // Revoking twice fails the second time because nothing is registered any longer.
    EXPECT_EQ(RevokeDragDrop(panel), E_FAIL);
}

// The shell item's drop target takes the drop the way the tree hands it on: enter, drop, leave.
TEST(KitShellItem, DropTargetOfAFolderTakesADroppedFolder) {
    TempNamespace space("item_droptarget");
    TKitShellController controller;
    const UniquePidl gammaList = PathToPidl(space.Desktop("gamma"), nullptr);
    const UniquePidl fileList = PathToPidl(space.Desktop("a2.txt"), nullptr);
    const auto gamma = TKitShellItem::CreateFromPIDL(gammaList.get(), &controller);
    // A file item has no drop target, while the desktop has one.
    EXPECT_EQ(TKitShellItem::CreateFromPIDL(fileList.get(), &controller)->DropTargetIntf(), nullptr);
    EXPECT_NE(TKitShellItem::CreateFromPIDL(DesktopPidl(), &controller)->DropTargetIntf(), nullptr);
    const std::shared_ptr<IDropTarget> target = gamma->DropTargetIntf();
    ASSERT_NE(target, nullptr);

    auto data = std::make_shared<TKitShellDataObject>(ItemLists(space.Desktop("Beta")));
    unsigned effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // With copy and move both offered and no key held, the folder target picks move on entering
    // and again on dropping.
    EXPECT_EQ(target->DragEnter(data, MK_LBUTTON, {}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->Drop(data, MK_LBUTTON, {}, &effect), S_OK);
    EXPECT_EQ(target->DragLeave(), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    // Beta now sits inside gamma and is gone from the desktop.
    EXPECT_TRUE(fs::is_directory(space.Desktop("gamma/Beta")));
    EXPECT_FALSE(fs::exists(space.Desktop("Beta")));
}
