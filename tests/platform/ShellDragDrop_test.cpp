/*
 * Drives the shell drop target with synthetic Qt drag events, as if another program were dropping,
 * and checks the format helpers it relies on. Scene parses a folder of the test namespace into an
 * item list and asks the desktop folder for that item's IDropTarget, which it registers on a
 * panel. Drop then sends enter, move and drop events to the panel's widget and reports the action
 * that was accepted. The tests cover the effect chosen from keys and allowed actions, a folder
 * dropped onto itself, malformed item-list bytes, and round trips of the file-drop and URI-list
 * formats.
 */
#include "platform/shell/ShellDragDrop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/ControlWidget.h"
#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "platform/MessageBox.h"
#include "support/ReadAll.h"
#include "support/TempNamespace.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

// A window with a panel that takes drops for one folder of the test's namespace.
struct Scene {
    // space is declared first among the members, so it exists before this body parses paths inside
    // it.
    explicit Scene(const std::string& folderName) {
        SHGetDesktopFolder(&desktop);
        window->SetClientSize(200, 200);
        panel = new TPanel(window.get());
        panel->SetBounds(10, 10, 100, 100);
        window->Show();
        PIDL folder = nullptr;
        EXPECT_EQ(desktop->ParseDisplayName(space.Desktop(folderName), nullptr, &folder, nullptr), S_OK);
        // Takes ownership of the parsed list so it is freed when the constructor ends.
        const OwnedIdList list(folder);
        std::shared_ptr<IDropTarget> target;
        EXPECT_EQ(GetUIObjectOf(*desktop, list.get(), &target), S_OK);
        EXPECT_EQ(RegisterDragDrop(panel, target), S_OK);
    }

    // Delivers another program's drop of mime with the allowed actions and keys; the action taken.
    Qt::DropAction Drop(const QMimeData& mime, Qt::DropActions actions, Qt::KeyboardModifiers modifiers) {
        QWidget* widget = WidgetOf(panel);
        QDragEnterEvent enter(QPoint(5, 5), actions, &mime, Qt::LeftButton, modifiers);
        QApplication::sendEvent(widget, &enter);
        QDragMoveEvent move(QPoint(5, 5), actions, &mime, Qt::LeftButton, modifiers);
        QApplication::sendEvent(widget, &move);
        // Kept so a test can tell whether the target refused the drag already at the move stage,
        // not only at the drop.
        moveAccepted = move.isAccepted();
        // Sent with no button pressed but with the same modifiers, so the keys still held decide
        // the effect.
        QDropEvent drop(QPointF(5, 5), actions, &mime, Qt::NoButton, modifiers);
        QApplication::sendEvent(widget, &drop);
        // An ignored drop counts as IgnoreAction, whatever dropAction holds.
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    TempNamespace space{"dragdrop"};
    std::shared_ptr<IShellFolder> desktop;
    std::unique_ptr<TForm> window = std::make_unique<TForm>();
    TPanel* panel;
    bool moveAccepted = false;
};

// The caller owns the returned object; the tests wrap it in a unique_ptr.
QMimeData* UriList(const std::vector<std::string>& paths) {
    auto* mime = new QMimeData;
    mime->setData("text/uri-list", QByteArray::fromStdString(PathsToUriList(paths)));
    return mime;
}

}  // namespace

TEST(ShellDragDrop, AnotherProgramsFilesAreMovedCopiedOrLinkedByTheKeys) {
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        Qt::DropAction action;
        bool sourceStays;
        bool isLink;
    };
    // All four actions are allowed in every case, so only the modifiers choose between move, copy
    // and link.
    const Case kCases[] = {
        {"no keys on the same device: move", Qt::NoModifier, Qt::MoveAction, false, false},
        {"Ctrl: copy", Qt::ControlModifier, Qt::CopyAction, true, false},
        {"Shift: move", Qt::ShiftModifier, Qt::MoveAction, false, false},
        {"Ctrl+Shift: link", Qt::ControlModifier | Qt::ShiftModifier, Qt::LinkAction, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Scene s("gamma");
        // The non-ASCII name checks that the path survives URI encoding and decoding.
        const std::string source = s.space.Desktop("zdjęcia_日本.jpg");
        const std::unique_ptr<QMimeData> mime(UriList({source}));
        EXPECT_EQ(s.Drop(*mime, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, c.modifiers), c.action);
        const std::string target = s.space.Desktop("gamma/zdjęcia_日本.jpg");
        // The dropped file must arrive with its content intact, whichever action was taken.
        EXPECT_EQ(ReadAll(target), "x");
        EXPECT_EQ(fs::exists(source), c.sourceStays);
        EXPECT_EQ(fs::is_symlink(target), c.isLink);
    }
}

TEST(ShellDragDrop, EffectsStayWithinWhatTheSourceAllows) {
    Scene s("gamma");
    const std::unique_ptr<QMimeData> mime(UriList({s.space.Desktop("a2.txt")}));
    EXPECT_EQ(s.Drop(*mime, Qt::CopyAction, Qt::NoModifier), Qt::CopyAction);  // move not allowed: copy
    EXPECT_TRUE(fs::exists(s.space.Desktop("a2.txt")));
    EXPECT_EQ(s.Drop(*mime, Qt::CopyAction, Qt::ShiftModifier), Qt::IgnoreAction);  // asked to move
    // The move event is refused too, so the drag is turned down before any drop.
    EXPECT_FALSE(s.moveAccepted);
    const std::vector<std::string> paths{s.space.Desktop("a2.txt")};
    // DropEffectFor maps the paths, the target folder, the key state and the allowed-effect mask
    // straight to one effect, without going through Qt events.
    EXPECT_EQ(DropEffectFor(paths, s.space.Desktop("gamma"), 0, 0xFFFFFFFFu), DROPEFFECT_MOVE);
    EXPECT_EQ(DropEffectFor(paths, s.space.Desktop("gamma"), MK_CONTROL, 0x70000001u), DROPEFFECT_COPY);
    EXPECT_EQ(DropEffectFor(paths, s.space.Desktop("gamma"), 0, 0xFFFFFFF8u), DROPEFFECT_NONE);
}

TEST(ShellDragDrop, AFolderIsNotDroppedIntoItself) {
    Scene s("alpha");
    const std::unique_ptr<QMimeData> mime(UriList({s.space.Desktop("alpha")}));
    MessageBoxScript boxes;
    // Dropping alpha into alpha is refused.
    EXPECT_EQ(s.Drop(*mime, Qt::CopyAction | Qt::MoveAction, Qt::NoModifier), Qt::IgnoreAction);
    EXPECT_TRUE(fs::is_directory(s.space.Desktop("alpha")));
    // MessageBoxScript collects the boxes that would be shown; the refusal must come without any
    // message.
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(ShellDragDrop, MalformedItemListBytesFromAnotherProgramAreRefused) {
    // The item-list mime type is looked up through its registered format, so the test uses the
    // same type the target reads.
    const std::string idListType = ClipboardFormatMimeType(RegisterClipboardFormat(CFSTR_SHELLIDLIST));
    const QByteArray kBad[] = {
        QByteArray(),                                                                // nothing
        QByteArray("\x01\x00\x00", 3),                                               // cut inside the count
        QByteArray("\x01\x00\x00\x00\x0c\x00\x00\x00", 8),                           // offsets cut
        QByteArray("\x01\x00\x00\x00\xf0\x00\x00\x00\x0c\x00\x00\x00\x00\x00", 14),  // offset past the end
        QByteArray("\xff\xff\xff\x7f\x0c\x00\x00\x00", 8),  // a count no bytes can hold
        QByteArray("\x01\x00\x00\x00\x0c\x00\x00\x00\x0e\x00\x00\x00\x00\x00\xff\xff\x03\x00",
                   18),  // item past end
    };
    for (const QByteArray& bad : kBad) {
        SCOPED_TRACE(bad.toHex().toStdString());
        Scene s("gamma");
        QMimeData mime;
        mime.setData(QString::fromStdString(idListType), bad);
        // Every malformed array alone is refused outright.
        EXPECT_EQ(s.Drop(mime, Qt::CopyAction | Qt::MoveAction, Qt::NoModifier), Qt::IgnoreAction);
        // With a file list beside them, the file list is what counts.
        mime.setData("text/uri-list",
                     QByteArray::fromStdString(PathsToUriList({s.space.Desktop("a10.txt")})));
        // Only copy is allowed here, so the file list is copied into gamma.
        EXPECT_EQ(s.Drop(mime, Qt::CopyAction, Qt::NoModifier), Qt::CopyAction);
        EXPECT_TRUE(fs::exists(s.space.Desktop("gamma/a10.txt")));
    }
}

TEST(ShellDragDrop, DataFormatsRoundTrip) {
    const std::vector<std::string> paths{"/tmp/a", "/tmp/zdjęcia_日本 1.jpg"};
    // The expected size is a 20-byte header, then each path with its terminating NUL (6+1 and
    // 26+1), then one more NUL that ends the list.
    const std::vector<std::uint8_t> drop = BuildFileDrop(paths);
    EXPECT_EQ(drop.size(), 20u + 7 + 27 + 1);  // the second path is 26 bytes of UTF-8
    EXPECT_EQ(ReadFileDrop(drop.data(), drop.size()), paths);
    EXPECT_EQ(UriListToPaths(PathsToUriList(paths)), paths);
    // Comment lines, non-file URIs and a file URI without an absolute path are skipped; CRLF and
    // LF line ends are both accepted.
    EXPECT_EQ(UriListToPaths("# comment\r\nhttp://example.com/x\r\nfile:///tmp/b\r\nfile:relative\n"),
              std::vector<std::string>{"/tmp/b"});
    std::vector<std::uint8_t> unterminated = drop;
    unterminated.pop_back();
    unterminated.pop_back();
    // With both trailing NULs removed, the last path is unterminated, so ReadFileDrop returns
    // nothing.
    EXPECT_FALSE(ReadFileDrop(unterminated.data(), unterminated.size()));
    EXPECT_EQ(ClipboardFormatMimeType(RegisterClipboardFormat("shell idlist ARRAY")),
              "application/x-kit-shell-idlist");
    // Format names are matched without regard to case, so both spellings get one number.
    EXPECT_EQ(RegisterClipboardFormat("Preferred DropEffect"),
              RegisterClipboardFormat("preferred dropeffect"));
    EXPECT_GE(RegisterClipboardFormat("Preferred DropEffect"), 0xC000u);
}
