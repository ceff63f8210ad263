/*
 * Tests the context menu a shell folder gives for its items, driving it as a file manager would.
 * The test parses a path from the desktop folder, binds to the item's parent and asks for its
 * menu, then either fills a popup with QueryContextMenu or runs a verb through InvokeCommand. Each
 * test builds a Scene, which points XDG_DATA_HOME at a temporary directory so deletes land in a
 * private trash. It also writes alpha/photo.jpg and empties the clipboard, so copy, cut and paste
 * start from nothing. Menus are compared as one string built by Describe, and verbs are passed
 * either as names or as MAKEINTRESOURCEA offsets.
 */
#include "platform/shell/ShellMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/MessageBox.h"
#include "platform/shell/FileOperations.h"
#include "platform/shell/ShellDataFormats.h"
#include "support/ReadAll.h"
#include "support/TempNamespace.h"
#include "support/TempPath.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

struct Scene {
    // XDG_DATA_HOME is set before any verb runs, so the delete test finds the trash under
    // trashData and never touches the user's own.
    Scene() : trashData(TempPath("menu_trash")) {
        ::setenv("XDG_DATA_HOME", trashData.c_str(), 1);
        SHGetDesktopFolder(&desktop);
        std::ofstream(space.Desktop("alpha/photo.jpg")) << "jpeg";
        QGuiApplication::clipboard()->clear();
    }
    ~Scene() {
        ::unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing when no trash directory was
        // ever created.
        fs::remove_all(trashData, ignored);
    }

    // The menu of one entry of the desktop folder, or of an entry inside alpha.
    std::shared_ptr<IContextMenu> MenuOf(const std::string& path) {
        PIDL absolute = nullptr;
        EXPECT_EQ(desktop->ParseDisplayName(path, nullptr, &absolute, nullptr), S_OK);
        const OwnedIdList list(absolute);
        OwnedIdList parent(ILClone(list.get()));
        // Only the clone is trimmed to the parent; list keeps the full path, and item below points
        // into it, so list must outlive the GetUIObjectOf call.
        ILRemoveLastID(parent.get());
        std::shared_ptr<IShellFolder> folder;
        // An id list of size 2 holds only its terminator, so the item lies directly in the desktop
        // folder and there is nothing to bind to.
        if (ILGetSize(parent.get()) == 2)
            folder = desktop;
        else
            EXPECT_EQ(desktop->BindToObject(parent.get(), &folder), S_OK);
        PCIDL item = ILFindLastID(list.get());
        std::shared_ptr<IContextMenu> menu;
        EXPECT_EQ(GetUIObjectOf(*folder, 1, &item, &menu), S_OK);
        return menu;
    }

    HRESULT Invoke(const std::string& path, const char* verb) {
        CMINVOKECOMMANDINFO info;
        info.lpVerb = verb;
        info.nShow = SW_SHOWNORMAL;
        return MenuOf(path)->InvokeCommand(info);
    }

    TempNamespace space{"shellmenu"};
    std::string trashData;
    std::shared_ptr<IShellFolder> desktop;
};

// Separators (id 0) become "-|" and other commands "id text|"; for example, a disabled Paste
// numbered 27 gives "27 Wklej (off)|".
std::string Describe(const Menu& menu) {
    std::string text;
    for (const MenuCommand& command : menu.commands)
        text += command.id == 0 ? "-|"
                                : std::to_string(command.id) + " " + command.text +
                                      (command.enabled ? "" : " (off)") + "|";
    return text;
}

}  // namespace

TEST(ShellMenu, CommandsCarryTheirFixedNumbers) {
    Scene s;
    struct Case {
        unsigned flags;
        const char* menu;
    };
    const Case kCases[] = {
        {CMF_EXPLORE, "1 Otwórz|-|25 Wytnij|26 Kopiuj|27 Wklej (off)|-|18 Usuń|-|20 Właściwości|"},
        {CMF_EXPLORE | CMF_CANRENAME,
         "1 Otwórz|-|25 Wytnij|26 Kopiuj|27 Wklej (off)|-|18 Usuń|19 Zmień nazwę|-|20 Właściwości|"},
        {CMF_EXPLORE | CMF_CANRENAME | CMF_EXTENDEDVERBS,
         "1 Otwórz|-|25 Wytnij|26 Kopiuj|27 Wklej (off)|28 Kopiuj jako ścieżkę|-|18 Usuń|19 Zmień nazwę|-|20 "
         "Właściwości|"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.flags);
        HMENU menu = CreatePopupMenu();
        const HRESULT result =
            s.MenuOf(s.space.Desktop("alpha"))->QueryContextMenu(menu, 0, 1, 0x7FFF, c.flags);
        EXPECT_EQ(Describe(*menu), c.menu);
        // The result counts ids from idCmdFirst up to the highest one used: 28 when "Kopiuj jako
        // ścieżkę" is added, else 27 for Paste.
        EXPECT_EQ(result, c.flags & CMF_EXTENDEDVERBS ? 28 : 27);
        EXPECT_TRUE(DestroyMenu(menu));
        // The second DestroyMenu fails, which shows the first really freed the handle.
        EXPECT_FALSE(DestroyMenu(menu));
    }
}

TEST(ShellMenu, ChosenRenameComesBackAsNineteenAndChangesNothing) {
    Scene s;
    const std::shared_ptr<IContextMenu> menu = s.MenuOf(s.space.Desktop("alpha"));
    HMENU popup = CreatePopupMenu();
    menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_EXPLORE | CMF_CANRENAME);
    // The script picks the entry with this text in the next tracked popup and records the point
    // the popup was shown at, as checked below.
    PopupMenuScript script({"Zmień nazwę"});
    const unsigned chosen = TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, 65535, 65535);
    DestroyMenu(popup);
    EXPECT_EQ(chosen, 19u);
    CMINVOKECOMMANDINFO info;
    // InvokeCommand takes an offset from idCmdFirst, not the id itself: 19 - 1 = 18.
    info.lpVerb = MAKEINTRESOURCEA(chosen - 1);
    EXPECT_EQ(menu->InvokeCommand(info), S_OK);
    EXPECT_TRUE(fs::is_directory(s.space.Desktop("alpha")));
    ASSERT_EQ(script.Points().size(), 1u);
    EXPECT_EQ(script.Points()[0], std::make_pair(65535, 65535));
    info.lpVerb = "frobnicate";
    // A verb name the menu does not know is refused rather than ignored.
    EXPECT_EQ(menu->InvokeCommand(info), E_INVALIDARG);
}

TEST(ShellMenu, CopyAndCutThenPasteIntoAnotherFolder) {
    Scene s;
    ASSERT_EQ(s.Invoke(s.space.Desktop("alpha/photo.jpg"), "copy"), S_OK);
    // Copy puts both the shell id list and the plain file list on the clipboard, so other programs
    // can paste it too.
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormat(CFSTR_SHELLIDLIST)));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    ASSERT_EQ(s.Invoke(s.space.Desktop("gamma"), "paste"), S_OK);
    ASSERT_EQ(s.Invoke(s.space.Desktop("gamma"), "paste"), S_OK);  // a second copy gets a numbered name
    EXPECT_EQ(ReadAll(s.space.Desktop("gamma/photo.jpg")), "jpeg");
    EXPECT_EQ(ReadAll(s.space.Desktop("gamma/photo (2).jpg")), "jpeg");
    EXPECT_TRUE(fs::exists(s.space.Desktop("alpha/photo.jpg")));

    ASSERT_EQ(s.Invoke(s.space.Desktop("alpha/photo.jpg"), MAKEINTRESOURCEA(kMenuCut)), S_OK);
    ASSERT_EQ(s.Invoke(s.space.Desktop("Beta"), "paste"), S_OK);
    EXPECT_EQ(ReadAll(s.space.Desktop("Beta/photo.jpg")), "jpeg");
    EXPECT_FALSE(fs::exists(s.space.Desktop("alpha/photo.jpg")));
    // Once a cut has been pasted, the file list leaves the clipboard, so a second paste cannot
    // move the file again.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
}

TEST(ShellMenu, PasteOfAnotherProgramsFileListCopies) {
    Scene s;
    // setMimeData hands ownership of data to the clipboard, so the test does not delete it.
    auto* data = new QMimeData;
    // The name mixes Polish and Japanese letters, so the paste must carry non-ASCII paths through
    // the URI list.
    data->setData("text/uri-list",
                  QByteArray::fromStdString(PathsToUriList({s.space.Desktop("zdjęcia_日本.jpg")})));
    QGuiApplication::clipboard()->setMimeData(data);
    ASSERT_EQ(s.Invoke(s.space.Desktop("gamma"), "paste"), S_OK);
    EXPECT_TRUE(fs::exists(s.space.Desktop("gamma/zdjęcia_日本.jpg")));
    // A file list from another program is copied, never moved: the source stays.
    EXPECT_TRUE(fs::exists(s.space.Desktop("zdjęcia_日本.jpg")));
}

TEST(ShellMenu, DeleteAsksAndGoesToTheTrash) {
    Scene s;
    {
        // The first message box is answered No; the delete then fails with E_FAIL and leaves the
        // folder as it was.
        MessageBoxScript boxes({IDNO});
        EXPECT_EQ(s.Invoke(s.space.Desktop("alpha"), "delete"), E_FAIL);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].Text, "Czy na pewno przenieść „alpha” do Kosza?");
        EXPECT_TRUE(fs::exists(s.space.Desktop("alpha/photo.jpg")));
    }
    MessageBoxScript boxes({IDYES});
    EXPECT_EQ(s.Invoke(s.space.Desktop("alpha"), "delete"), S_OK);
    EXPECT_FALSE(fs::exists(s.space.Desktop("alpha")));
    // The trash follows the freedesktop layout: the content under files/ and a .trashinfo file
    // named after the item under info/.
    EXPECT_EQ(ReadAll(s.trashData + "/Trash/files/alpha/photo.jpg"), "jpeg");
    EXPECT_TRUE(fs::exists(s.trashData + "/Trash/info/alpha.trashinfo"));
}

TEST(ShellMenu, PropertiesAndCopyAsPath) {
    Scene s;
    MessageBoxScript boxes;
    EXPECT_EQ(s.Invoke(s.space.Desktop("alpha/photo.jpg"), "properties"), S_OK);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Caption, "Właściwości: photo.jpg");
    // rfind with position 0 tests for a prefix, since the type text after it varies.
    EXPECT_EQ(boxes.Boxes()[0].Text.rfind("Nazwa: photo.jpg\nTyp: ", 0), 0u) << boxes.Boxes()[0].Text;
    EXPECT_NE(boxes.Boxes()[0].Text.find("\nLokalizacja: " + s.space.Desktop("alpha") + "\nRozmiar: "),
              std::string::npos)
        << boxes.Boxes()[0].Text;
    // The copied path is wrapped in double quotes, as the clipboard check below expects.
    EXPECT_EQ(s.Invoke(s.space.Desktop("zdjęcia_日本.jpg"), "copyaspath"), S_OK);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "\"" + s.space.Desktop("zdjęcia_日本.jpg") + "\"");
}
