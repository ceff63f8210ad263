/*
 * Tests shell items made from paths, from identifier lists and from nothing at all. It checks
 * names, paths, type flags, attribute tests, file data, icons and type names, and how Assign,
 * custom data, checking, the default action and Delete behave. Most tests make a TempNamespace and
 * take paths from its Desktop, Home and Volume, creating items through one TKitShellController.
 * Icon indexes are turned back into image list keys so the expected values can be names.
 * ShellItemDisplayName is tested apart from any item, on raw display names and paths.
 */
#include "shell/KitShItem.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/MessageBox.h"
#include "shell/KitShExceptions.h"
#include "support/TempNamespace.h"

namespace {

std::unique_ptr<TKitShellItem> ItemOf(TKitShellController& controller, const std::string& path) {
    return TKitShellItem::CreateFromPath(path, &controller);
}

// Turns an icon index into its key in the system image list, so tests compare icon names rather
// than raw indexes.
std::string IconKey(int index) { return plat::SystemImageList().KeyOf(index); }

}  // namespace

TEST(KitShItem, NamesPathsAndFlagsOfTheNamespace) {
    TempNamespace ns;
    TKitShellController controller;
    struct Case {
        std::string path;
        std::string displayName;
        std::string extDisplayName;
        bool fileSystem, fileFolder, folder, file, link;
        std::string iconKey, openIconKey;
    };
    // The desktop counts as a file-system folder, yet IsFolder is false for it. The computer is a
    // folder outside the file system. Only ordinary folders (alpha, Moje on tam, link-to-alpha,
    // Dokumenty) have an open icon that differs from their closed one.
    const Case cases[] = {
        {ns.Desktop(), "Pulpit", "desktop", true, true, false, false, false, "user-desktop", "user-desktop"},
        {ns.Home(), "Katalog domowy", "home", true, true, true, false, false, "user-home", "user-home"},
        {"::computer", "Komputer", "::computer", false, false, true, false, false, "computer", "computer"},
        {"/", "System plików", "", true, true, true, false, false, "drive-harddisk", "drive-harddisk"},
        {ns.Volume(), "Pendrive", "volume", true, true, true, false, false, "drive-removable-media",
         "drive-removable-media"},
        {ns.Desktop("alpha"), "alpha", "alpha", true, true, true, false, false, "folder", "folder-open"},
        {ns.Desktop("Moje on tam"), "Moje on tam", "Moje on tam", true, true, true, false, false, "folder",
         "folder-open"},
        {ns.Desktop("zdjęcia_日本.jpg"), "zdjęcia_日本.jpg", "zdjęcia_日本.jpg", true, false, false, true, false,
         "image-jpeg", "image-jpeg"},
        {ns.Desktop("link-to-alpha"), "link-to-alpha", "link-to-alpha", true, true, true, false, true, "folder",
         "folder-open"},
        {ns.Desktop("loop1"), "loop1", "loop1", true, false, false, true, true, "text-x-generic", "text-x-generic"},
        {ns.Home("Dokumenty"), "Dokumenty", "Dokumenty", true, true, true, false, false, "folder", "folder-open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto item = ItemOf(controller, c.path);
        EXPECT_EQ(item->DisplayName(), c.displayName);
        // PathName gives back the path the item was made from, including the ::computer form and
        // the root "/".
        EXPECT_EQ(item->PathName(), c.path);
        EXPECT_EQ(item->ExtDisplayName(), c.extDisplayName);
        EXPECT_EQ(item->IsFileSystem(), c.fileSystem);
        EXPECT_EQ(item->IsFileFolder(), c.fileFolder);
        EXPECT_EQ(item->IsFolder(), c.folder);
        EXPECT_EQ(item->IsFile(), c.file);
        EXPECT_EQ(item->IsLink(), c.link);
        EXPECT_EQ(IconKey(item->IconIndex()), c.iconKey);
        EXPECT_EQ(IconKey(item->OpenIconIndex()), c.openIconKey);
        // The item's identity parses back to the same path, byte for byte.
        EXPECT_EQ(PidlToParsingName(item->AbsoluteID()), c.path);
    }
}

TEST(KitShItem, TheRootAnswersNoShellAttributeTest) {
    TempNamespace ns;
    TKitShellController controller;
    // The desktop identifier makes the namespace root, which is also the desktop item.
    const auto root = TKitShellItem::CreateFromPIDL(DesktopPidl(), &controller);
    EXPECT_TRUE(root->IsNamespaceRoot());
    EXPECT_TRUE(root->IsDesktop());
    EXPECT_EQ(root->DisplayName(), "Pulpit");
    EXPECT_FALSE(root->IsFolder());
    // Every attribute test of the root answers false, and its property and capability sets are
    // empty.
    for (bool answer : {root->CanCopy(), root->CanLink(), root->CanRename(), root->HasPropSheet(),
                        root->HasRemovableMedia(), root->HasSubFolder(), root->IsCompressed(), root->IsDropTarget(),
                        root->IsFileSystemAncestor(), root->IsGhosted(), root->IsHidden(), root->IsReadOnly()})
        EXPECT_FALSE(answer);
    EXPECT_TRUE(root->FileProperties().Empty());
    EXPECT_TRUE(root->FileCapabilities().Empty());
    // The computer is not the root, and it does report subfolders and a file-system ancestor.
    const auto computer = ItemOf(controller, "::computer");
    EXPECT_FALSE(computer->IsNamespaceRoot());
    EXPECT_TRUE(computer->HasSubFolder());
    EXPECT_TRUE(computer->IsFileSystemAncestor());
}

TEST(KitShItem, AttributeTestsPropertiesAndCapabilities) {
    TempNamespace ns;
    TKitShellController controller;
    const auto hidden = ItemOf(controller, ns.Desktop(".x"));
    EXPECT_TRUE(hidden->IsHidden());
    EXPECT_TRUE(hidden->IsGhosted());
    EXPECT_TRUE(hidden->IsReadOnly());
    EXPECT_TRUE(hidden->CanCopy());
    EXPECT_TRUE(hidden->CanRename());
    EXPECT_FALSE(hidden->IsDropTarget());
    EXPECT_EQ(hidden->FileProperties(), (TKitShellFolderProperties{fpCut, fpFileSystem}));
    EXPECT_EQ(hidden->FileCapabilities(),
              (TKitShellFolderCapabilities{fcCanCopy, fcCanDelete, fcCanLink, fcCanMove, fcCanRename, fcHasPropSheet}));
    EXPECT_EQ(hidden->DWFileAttributes(), 0x27u);  // copy, move, link, delete; not a drop target
    const auto stick = ItemOf(controller, ns.Volume());
    EXPECT_TRUE(stick->HasRemovableMedia());
    EXPECT_TRUE(stick->IsDropTarget());
    EXPECT_EQ(stick->DriveType(), static_cast<int>(plat::DRIVE_REMOVABLE));
    const auto alpha = ItemOf(controller, ns.Desktop("alpha"));
    EXPECT_FALSE(alpha->HasSubFolder());
    // HasSubFolder counts the hidden subfolder in onlyhidden. HasSubItems finds it only when
    // foIncludeHidden is in the filter.
    EXPECT_TRUE(ItemOf(controller, ns.Desktop("onlyhidden"))->HasSubFolder());
    // An ordinary folder has no drive of its own and reports DRIVE_NO_ROOT_DIR, unlike the
    // volume's DRIVE_REMOVABLE.
    EXPECT_EQ(alpha->DriveType(), static_cast<int>(plat::DRIVE_NO_ROOT_DIR));
    EXPECT_FALSE(alpha->HasSubItems({foFolders}));
    EXPECT_FALSE(ItemOf(controller, ns.Desktop("onlyhidden"))->HasSubItems({foFolders, foNonFolders}));
    EXPECT_TRUE(ItemOf(controller, ns.Desktop("onlyhidden"))->HasSubItems({foFolders, foIncludeHidden}));
}

// A folder that does not answer grants nothing: no copy, move or delete rights.
TEST(KitShItem, FailedAttributeReadGrantsNoRights) {
    TempNamespace ns;
    TKitShellController controller;
    const auto gone = ItemOf(controller, ns.Desktop("a2.txt"));
    // The file is removed after the item is made, so every later attribute read fails and gives
    // zero flags and empty sets.
    std::filesystem::remove(ns.Desktop("a2.txt"));
    EXPECT_EQ(gone->DWFileAttributes(), 0u);
    EXPECT_FALSE(gone->CanCopy());
    EXPECT_TRUE(gone->FileCapabilities().Empty());
    EXPECT_TRUE(gone->FileProperties().Empty());
    EXPECT_EQ(gone->DisplayName(), "a2.txt");  // the names were read when the item was made
}

TEST(KitShItem, FindDataLettersSizesAndDates) {
    TempNamespace ns;
    TKitShellController controller;
    const auto hidden = ItemOf(controller, ns.Desktop(".x"));
    // The letters follow a fixed order: hidden, then read-only, then archive, which gives "HRA"
    // for .x.
    EXPECT_EQ(hidden->FileAttributesStr(), "HRA");
    EXPECT_EQ(hidden->FileAttributes(), (TKitShellFileAttributes{faHidden, faReadOnly, faArchive}));
    EXPECT_EQ(hidden->FileSize(), 1);
    EXPECT_EQ(hidden->ShortFileName(), "");
    const std::string big = ns.Desktop("big.bin");
    { std::ofstream create(big); }
    // 5368709120 is 5 × 2^30, beyond 4294967295, so FileSize must carry the size in 64 bits.
    std::filesystem::resize_file(big, 5368709120ull);  // sparse
    EXPECT_EQ(ItemOf(controller, big)->FileSize(), 5368709120ll);
    const auto folder = ItemOf(controller, ns.Desktop("alpha"));
    // A folder reports size 0 and no attribute letters.
    EXPECT_EQ(folder->FileSize(), 0);
    EXPECT_EQ(folder->FileAttributesStr(), "");
    // Dates are days since 30 December 1899: a file made today is well past 2020 (43831).
    EXPECT_GT(hidden->ModifiedDate(), 43831.0);
    EXPECT_GT(hidden->AccessDate(), 43831.0);
    EXPECT_GT(hidden->CreationDate(), 43831.0);
    // The computer is not part of the file system: nothing is read, and it is asked again.
    const auto computer = ItemOf(controller, "::computer");
    // -1 marks a value that was never read, kept apart from a real 0.
    EXPECT_EQ(computer->FileSize(), -1);
    EXPECT_EQ(computer->ModifiedDate(), -1.0);
}

TEST(KitShItem, ExtensionsAndTypeNames) {
    TempNamespace ns;
    TKitShellController controller;
    // Extension keeps the case of the name and includes the dot; a folder has none.
    EXPECT_EQ(ItemOf(controller, ns.Desktop("photo.JPG"))->Extension(), ".JPG");
    EXPECT_EQ(ItemOf(controller, ns.Desktop("alpha"))->Extension(), "");
    EXPECT_EQ(ItemOf(controller, "/")->ExtDisplayName(), "");
    EXPECT_EQ(ItemOf(controller, ns.Desktop("alpha"))->TypeName(), "Folder plików");
    // Special items get fixed Polish type names. The photo's type name is only checked to be
    // present.
    EXPECT_EQ(ItemOf(controller, "::computer")->TypeName(), "Folder systemowy");
    EXPECT_EQ(ItemOf(controller, ns.Volume())->TypeName(), "Dysk wymienny");
    EXPECT_FALSE(ItemOf(controller, ns.Desktop("photo.JPG"))->TypeName().empty());
}

TEST(KitShItem, OverlayMarksLinksOnly) {
    TempNamespace ns;
    TKitShellController controller;
    const auto link = ItemOf(controller, ns.Desktop("link-to-alpha"));
    EXPECT_TRUE(link->IsLink());
    EXPECT_EQ(link->OverlayIconIndex(), 1);
    // Both a working link and a broken one get overlay 1; items that are not links get -1.
    EXPECT_EQ(ItemOf(controller, ns.Desktop("broken"))->OverlayIconIndex(), 1);
    EXPECT_EQ(ItemOf(controller, ns.Desktop("alpha"))->OverlayIconIndex(), -1);
    EXPECT_EQ(ItemOf(controller, ns.Desktop("a2.txt"))->OverlayIconIndex(), -1);
}

TEST(KitShItem, PathThatNamesNothingRaisesInvalidFolder) {
    TempNamespace ns;
    TKitShellController controller;
    // An absolute path to nothing, a missing name inside the namespace and a relative path all
    // fail the same way: error code 1 and the same fixed message.
    for (const std::string& path : {std::string("/nope-nothing-here"), ns.Desktop("missing"), std::string("relative")}) {
        SCOPED_TRACE(path);
        try {
            ItemOf(controller, path);
            ADD_FAILURE() << "no exception";
        } catch (const EKitInvalidFolder& error) {
            EXPECT_EQ(error.ErrorCode(), 1);
            EXPECT_EQ(error.Message(), "Operation not supported in this version of the shell");
        }
    }
    // The controller's own CreateShellItem also throws for a path that names nothing; here it is
    // checked only as plat::Exception.
    EXPECT_THROW(controller.CreateShellItem(std::string("/nope-nothing-here")), plat::Exception);
}

TEST(KitShItem, ItemsFromParentAndChild) {
    TempNamespace ns;
    TKitShellController controller;
    const UniquePidl parent = PathToPidl(ns.Home(), nullptr);
    const auto docs = ItemOf(controller, ns.Home("Dokumenty"));
    // Joining home's list with Dokumenty's relative identifier gives an item equal to the one made
    // from the full path.
    const auto child = TKitShellItem::CreateFromPIDLs(parent.get(), docs->RelativeID(), &controller);
    EXPECT_TRUE(PidlIsEqual(child->AbsoluteID(), docs->AbsoluteID()));
    EXPECT_EQ(child->DisplayName(), "Dokumenty");
    EXPECT_EQ(child->PathName(), ns.Home("Dokumenty"));
    // A null child, or a null controller, gives an empty item instead of a failure: no identifier,
    // no name, no file-system flag and icon index -1.
    const auto empty = TKitShellItem::CreateFromPIDLs(parent.get(), nullptr, &controller);
    EXPECT_EQ(empty->AbsoluteID(), nullptr);
    EXPECT_EQ(empty->DisplayName(), "");
    const auto noController = TKitShellItem::CreateFromPIDL(parent.get(), nullptr);
    EXPECT_EQ(noController->AbsoluteID(), nullptr);
    EXPECT_FALSE(noController->IsFileSystem());
    EXPECT_EQ(noController->IconIndex(), -1);
    EXPECT_TRUE(noController->SmallIcon().IsNull());
}

// Assign frees the lists it replaces, and each item keeps an icon of its own.
TEST(KitShItem, AssignFreesWhatItReplacesAndCopiesIcons) {
    TempNamespace ns;
    TKitShellController controller;
    const auto target = ItemOf(controller, ns.Desktop("alpha"));
    // live is counted while target still holds alpha's lists. After Assign and the source's
    // destruction, the count returns to it: what Assign dropped was freed, and the copies kept
    // exactly its place.
    const std::size_t live = plat::ShellAllocatorLiveBlocks();
    auto source = ItemOf(controller, ns.Desktop("zdjęcia_日本.jpg"));
    EXPECT_FALSE(source->SmallIcon().IsNull());
    // A plain file uses the same icon open and closed.
    EXPECT_EQ(source->IconIndex(), source->OpenIconIndex());
    // Data is set only to show that Assign carries it over.
    source->Data = 7;
    target->Assign(*source);
    source.reset();
    EXPECT_EQ(plat::ShellAllocatorLiveBlocks(), live);  // alpha's lists were freed, the copies kept
    EXPECT_EQ(target->DisplayName(), "zdjęcia_日本.jpg");
    EXPECT_EQ(target->PathName(), ns.Desktop("zdjęcia_日本.jpg"));
    EXPECT_EQ(target->Data, 7u);
    EXPECT_FALSE(target->SmallIcon().IsNull());  // still there after the source is gone
    plat::Icon icon;
    target->GetIcon(itSmallClosed, icon);
    EXPECT_FALSE(icon.IsNull());
    plat::Icon untouched;
    // An icon type number outside the known ones leaves the passed icon untouched.
    target->GetIcon(9, untouched);
    EXPECT_TRUE(untouched.IsNull());
}

TEST(KitShItem, CheckedFiresOnChangesOnly) {
    TempNamespace ns;
    TKitShellController controller;
    const auto item = ItemOf(controller, ns.Desktop("alpha"));
    int fired = 0;
    // The handler gets the item itself as Sender. Setting true, true, false fires twice, because
    // the repeated true changes nothing.
    item->OnCheckItem = [&](TKitCustomShellItem* Sender) {
        EXPECT_EQ(Sender, item.get());
        ++fired;
    };
    item->SetChecked(true);
    item->SetChecked(true);
    item->SetChecked(false);
    EXPECT_EQ(fired, 2);
}

// No name or path buffer has a fixed length: a path far past 260 characters keeps every byte.
TEST(KitShItem, LongPathsKeepEveryCharacter) {
    TempNamespace ns;
    TKitShellController controller;
    std::string path = ns.Desktop();
    // Four levels, each made of 60 letters plus Polish and Japanese text, then a 200-character
    // file name, push the path past 520 bytes. Multi-byte UTF-8 characters count for more than one
    // byte.
    for (int level = 0; level < 4; ++level) path += "/" + std::string(60, 'a' + level) + "_zażółć_日本";
    std::filesystem::create_directories(path);
    path += "/" + std::string(200, 'x') + "ąę.jpg";
    { std::ofstream create(path); }
    ASSERT_GT(path.size(), 520u);
    const auto item = ItemOf(controller, path);
    EXPECT_EQ(item->PathName(), path);
    EXPECT_EQ(item->DisplayName(), std::string(200, 'x') + "ąę.jpg");
    // The identifier converts back to the same long path, not only the stored PathName.
    EXPECT_EQ(PidlToPath(item->AbsoluteID()), path);
    EXPECT_EQ(item->FileSize(), 0);
    EXPECT_TRUE(item->IsFile());
}

namespace {

// Custom data that notes, as it goes, what it saw of its item.
class WatchingData : public TKitCustomData {
  public:
    // Keeps the item and two places to report to; it writes to them only when destroyed.
    WatchingData(const TKitCustomShellItem* item, std::string* seen, std::size_t* liveAtFree)
        : FItem(item), FSeen(seen), FLive(liveAtFree) {}
    // Reads the item's identifier and the live block count as the data is destroyed, showing what
    // the item still held at that moment.
    ~WatchingData() override {
        *FSeen = PidlToParsingName(FItem->AbsoluteID());
        *FLive = plat::ShellAllocatorLiveBlocks();
    }

  private:
    const TKitCustomShellItem* FItem;
    std::string* FSeen;
    std::size_t* FLive;
};

// Takes the links the desktop is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    std::vector<QUrl> urls;
  public slots:
    // Registered below as the handler for file URLs, so opening a file records its URL instead of
    // starting a program.
    void open(const QUrl& url) { urls.push_back(url); }
};

}  // namespace

TEST(KitShItem, OwnedCustomDataGoesWithTheItemBeforeItsLists) {
    TempNamespace ns;
    TKitShellController controller;
    std::string seen = "not freed";
    std::size_t liveAtFree = 0;
    ItemOf(controller, ns.Desktop("alpha"));  // makes the lists kept for the whole run
    const std::size_t before = plat::ShellAllocatorLiveBlocks();
    auto item = ItemOf(controller, ns.Desktop("alpha"));
    // The data gets its own item so its destructor can read the identifier while the item is being
    // torn down.
    item->SetCustomData(new WatchingData(item.get(), &seen, &liveAtFree));
    item->OwnedCustomData = true;
    item.reset();
    // Freed while the item's lists still existed, and they went right after it.
    EXPECT_EQ(seen, ns.Desktop("alpha"));
    EXPECT_GT(liveAtFree, before);
    EXPECT_EQ(plat::ShellAllocatorLiveBlocks(), before);

    // Data the item does not own outlives it.
    struct Flagging : TKitCustomData {
        explicit Flagging(bool* freed) : freed(freed) {}
        ~Flagging() override { *freed = true; }
        bool* freed;
    };
    bool freed = false;
    auto other = ItemOf(controller, ns.Desktop("Beta"));
    // OwnedCustomData is never set for other, so kept alone owns the data and frees it at the end
    // of the test.
    const auto kept = std::make_unique<Flagging>(&freed);
    other->SetCustomData(kept.get());
    EXPECT_EQ(other->CustomData(), kept.get());
    other.reset();
    EXPECT_FALSE(freed);
}

// A freshly made item has not been opened: no children, no parent item and no folder interface of
// its own. ParentShellFolder is still present and is the same as ParentFolder.
TEST(KitShItem, ItemsAndTheParentsOwnInterfacesAreEmpty) {
    TempNamespace ns;
    TKitShellController controller;
    const auto item = ItemOf(controller, ns.Desktop("alpha"));
    EXPECT_EQ(item->Items().Count(), 0);
    EXPECT_FALSE(item->Opened());
    EXPECT_EQ(item->ParentShellItem(), nullptr);
    EXPECT_EQ(item->ParentShellFolder2(), nullptr);
    EXPECT_EQ(item->ShellFolder(), nullptr);
    EXPECT_EQ(item->ParentShellFolder(), item->ParentFolder());
    EXPECT_TRUE(item->ParentShellFolder());
}

TEST(KitShItem, ExecuteDefaultAnswersOneWhenTheItemWasOpened) {
    TempNamespace ns;
    TKitShellFolder folder;
    UrlCatcher catcher;
    // Routes file URLs to the catcher, so ExecuteDefault's open request is recorded and nothing is
    // started.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    const auto file = TKitShellItem::CreateFromPath(ns.Desktop("a2.txt"), &folder);
    // Opening a file returns 1 and asks the desktop to open the file's URL.
    EXPECT_EQ(file->ExecuteDefault(), 1);
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), ns.Desktop("a2.txt"));
    // A shortcut to a folder is followed instead of opened.
    const auto link = TKitShellItem::CreateFromPath(ns.Desktop("link-to-alpha"), &folder);
    // Following the link returns 0, moves the owning folder to alpha and opens no URL.
    EXPECT_EQ(link->ExecuteDefault(), 0);
    EXPECT_EQ(folder.ActiveFolder()->PathName(), ns.Desktop("alpha"));
    EXPECT_EQ(catcher.urls.size(), 1u);
    QDesktopServices::unsetUrlHandler("file");
    // An item with no path has nothing to run and returns 0.
    TKitShellItem empty(&folder);
    EXPECT_EQ(empty.ExecuteDefault(), 0);
}

TEST(KitShItem, DeleteAsksTheControllerWhichAsksTheUser) {
    TempNamespace ns;
    TKitShellFolder folder;
    const auto file = TKitShellItem::CreateFromPath(ns.Desktop("a2.txt"), &folder);
    // The scripted box answers No, so Delete returns false and the file stays; the one box shown
    // names the file.
    plat::MessageBoxScript boxes({plat::IDNO});
    EXPECT_FALSE(file->Delete());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].Text.find("a2.txt"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(ns.Desktop("a2.txt")));
    // An item with neither identifier nor controller also refuses, returning false.
    const auto orphan = TKitShellItem::CreateFromPIDL(nullptr, nullptr);
    EXPECT_FALSE(orphan->Delete());
}

#include "KitShItem_test.moc"

// A network share's display name loses the part from " on " that names its computer.
TEST(KitShItem, AShareLosesItsComputerFromItsDisplayName) {
    struct Case {
        const char* display;
        const char* path;
        const char* shown;
    };
    // Only a path that starts with two backslashes counts as a share, and its name is cut before
    // the first " on ". The "\single\x" case has one backslash and keeps its name. An empty name
    // stays empty.
    const Case cases[] = {
        {"zdjecia on serwer", "\\\\serwer\\zdjecia", "zdjecia"},
        {"a on b on c", "\\\\c\\a", "a"},                            // cut at the first " on "
        {"zdjecia", "\\\\serwer\\zdjecia", "zdjecia"},               // nothing to cut
        {"moon on lake", "/home/ala/moon on lake", "moon on lake"},  // not a share
        {"x on y", "\\single\\x", "x on y"},
        {"", "\\\\serwer", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ShellItemDisplayName(c.display, c.path), c.shown);
    }
}
