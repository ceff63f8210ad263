/*
 * Tests the shell file-operation layer on Linux. SHFileOperation is exercised for rename, move,
 * copy and delete, with dialogs recorded and answered by MessageBoxScript. Other tests cover
 * renames that never replace, numbered names on collision, moves across devices through /dev/shm,
 * the trash with its XDG info records, SHSetNameOf, and drop effects. Helpers make fresh temporary
 * folders, point XDG_DATA_HOME at a private trash, and turn a tree into sorted text, so each
 * before and after comparison is a single string check.
 */
#include "platform/shell/FileOperations.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/MessageBox.h"
#include "platform/shell/ShellDataFormats.h"
#include "platform/shell/ShellDragDrop.h"
#include "support/ReadAll.h"
#include "support/TempNamespace.h"
#include "support/TempPath.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

// A fresh folder that is removed afterwards.
class TempFolder {
  public:
    explicit TempFolder(std::string path) : FPath(std::move(path)) {
        // Leftovers from an earlier run are removed before the folder is created.
        fs::remove_all(FPath);
        fs::create_directories(FPath);
    }
    ~TempFolder() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing.
        fs::remove_all(FPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string operator/(const std::string& name) const { return FPath + "/" + name; }
    const std::string& Path() const { return FPath; }

  private:
    std::string FPath;
};

// A folder on another device than the test's temporary folder: /dev/shm is a tmpfs.
std::string OtherDevicePath(const std::string& name) {
    struct stat shm, temp;
    // Only a failure is reported, and the path is still returned, so each cross-device test goes
    // on and fails at its own checks.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(testing::TempDir().c_str(), &temp) != 0 ||
        shm.st_dev == temp.st_dev)
        ADD_FAILURE()
            << "the cross-device tests need /dev/shm mounted as a tmpfs apart from " << testing::TempDir()
            << " (it is on every standard Linux system; mount one with `mount -t tmpfs tmpfs /dev/shm`)";
    // The process id keeps folders of parallel test processes apart.
    return "/dev/shm/orvelle_" + std::to_string(::getpid()) + "_" + name;
}

// The trash of a test: XDG_DATA_HOME points into a folder of its own while it lives.
class TempTrash {
  public:
    // FData is built first, so the folder exists before XDG_DATA_HOME points at it.
    explicit TempTrash(const std::string& name) : FData(TempPath(name)) {
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old) FOld = old;
        // Whether the variable existed is recorded, so the destructor can either restore it or
        // unset it.
        FHadOld = old != nullptr;
        ::setenv("XDG_DATA_HOME", FData.Path().c_str(), 1);
    }
    ~TempTrash() {
        if (FHadOld)
            ::setenv("XDG_DATA_HOME", FOld.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    TempTrash(const TempTrash&) = delete;
    TempTrash& operator=(const TempTrash&) = delete;
    // The paths follow the freedesktop trash layout: entries go in files/, and their records go in
    // info/ as <name>.trashinfo.
    std::string Files(const std::string& name) const { return FData / ("Trash/files/" + name); }
    std::string Info(const std::string& name) const { return FData / ("Trash/info/" + name + ".trashinfo"); }

  private:
    TempFolder FData;
    std::string FOld;
    bool FHadOld = false;
};

void Write(const std::string& path, const std::string& text) {
    // Binary mode writes the bytes unchanged.
    std::ofstream(path, std::ios::binary) << text;
}

// Files and folders below root with their contents, as "name=contents" and "name/" lines.
std::string Snapshot(const std::string& root) {
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        lines.push_back(entry.is_directory() ? name + "/" : name + "=" + ReadAll(entry.path()));
    }
    // Sorting makes the text independent of the iteration order. A space sorts before '/', so
    // "Album (2)/" comes before "Album/".
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A small tree with a Polish and a Japanese name and a symbolic link.
void MakeTree(const std::string& root) {
    fs::create_directories(root + "/zdjęcia_日本/sub");
    Write(root + "/zdjęcia_日本/a.jpg", "jpeg bytes");
    Write(root + "/zdjęcia_日本/sub/b.txt", "text");
    fs::create_symlink("a.jpg", root + "/zdjęcia_日本/link");
}

int Operate(unsigned function, const std::string& from, const std::string& to, unsigned flags,
            bool* aborted = nullptr) {
    SHFILEOPSTRUCT operation;
    operation.wFunc = function;
    // Entries in pFrom are separated by '\0' characters.
    operation.pFrom = from + std::string(1, '\0');
    operation.pTo = to;
    operation.fFlags = flags;
    const int result = SHFileOperation(&operation);
    // fAnyOperationsAborted tells whether the user declined in a dialog.
    if (aborted) *aborted = operation.fAnyOperationsAborted;
    return result;
}

}  // namespace

// Both ways of renaming: renameat2 with RENAME_NOREPLACE, and the way of file systems without it.
class NoReplace : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(FileOperations, NoReplace, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             // When the parameter is true, RenameFlagMissingForTests forces the
                             // way used on file systems without the flag.
                             return info.param ? "WithoutTheFlag" : "WithTheFlag";
                         });

TEST_P(NoReplace, RenameAndMoveNeverReplaceAnExistingEntry) {
    // Holding the guard in an optional creates it only for the true parameter, and keeps it alive
    // for the whole test.
    std::optional<RenameFlagMissingForTests> flagMissing;
    if (GetParam()) flagMissing.emplace();
    struct Case {
        const char* name;
        unsigned function;
        const char* from;
        const char* to;  // relative to the folder
    };
    // Each target already exists, so every case expects EEXIST, an unchanged tree and exactly one
    // message box.
    const Case kCases[] = {
        {"file renamed onto a file", FO_RENAME, "a.txt", "b.txt"},
        {"folder renamed onto a folder", FO_RENAME, "dir1", "dir2"},
        {"folder renamed onto an empty folder", FO_RENAME, "dir1", "empty"},
        {"file renamed onto a folder", FO_RENAME, "a.txt", "dir2"},
        {"file moved onto a file", FO_MOVE, "a.txt", "b.txt"},
        {"file moved into a folder holding its name", FO_MOVE, "a.txt", "dir2"},
        {"folder moved into a folder holding its name", FO_MOVE, "dir2", "dir3"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder(TempPath("noreplace"));
        Write(folder / "a.txt", "A");
        Write(folder / "b.txt", "B");
        fs::create_directories(folder / "dir1/inner");
        fs::create_directories(folder / "dir2");
        fs::create_directories(folder / "empty");
        Write(folder / "dir2/a.txt", "old A");
        Write(folder / "dir2/keep.txt", "K");
        // dir3 already holds a dir2, so moving dir2 into dir3 collides.
        fs::create_directories(folder / "dir3/dir2");
        const std::string before = Snapshot(folder.Path());
        MessageBoxScript boxes;
        EXPECT_EQ(Operate(c.function, folder / c.from, folder / c.to, 0), EEXIST);
        EXPECT_EQ(Snapshot(folder.Path()), before);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].Text.find("już istnieje"), std::string::npos) << boxes.Boxes()[0].Text;
    }
}

TEST_P(NoReplace, RenameToAFreeNameMovesTheEntry) {
    std::optional<RenameFlagMissingForTests> flagMissing;
    if (GetParam()) flagMissing.emplace();
    TempFolder folder(TempPath("renamefree"));
    MakeTree(folder.Path());
    const std::string contents = Snapshot(folder / "zdjęcia_日本");
    // The new name is bare, so it is resolved inside the source's folder.
    EXPECT_EQ(Operate(FO_RENAME, folder / "zdjęcia_日本", "Źdźbło", 0), 0);
    EXPECT_EQ(Snapshot(folder / "Źdźbło"), contents);
    EXPECT_EQ(Operate(FO_RENAME, folder / "Źdźbło/a.jpg", "b.jpg", 0), 0);
    EXPECT_EQ(ReadAll(folder / "Źdźbło/b.jpg"), "jpeg bytes");
    EXPECT_FALSE(fs::exists(folder / "zdjęcia_日本"));
    EXPECT_FALSE(fs::exists(folder / "Źdźbło/a.jpg"));
}

TEST(FileOperations, RenameOnCollisionTakesTheFirstFreeNumberedName) {
    TempFolder folder(TempPath("collision"));
    TempFolder target(TempPath("collision_target"));
    Write(folder / "photo.jpg", "new");
    fs::create_directories(folder / "Album");
    Write(target / "photo.jpg", "old");
    Write(target / "photo (2).jpg", "old 2");
    fs::create_directories(target / "Album");
    // photo.jpg and "photo (2).jpg" are taken, so the copy becomes "photo (3).jpg" and the moved
    // Album becomes "Album (2)".
    EXPECT_EQ(Operate(FO_COPY, folder / "photo.jpg", target.Path(), FOF_RENAMEONCOLLISION | FOF_NOERRORUI),
              0);
    EXPECT_EQ(Operate(FO_MOVE, folder / "Album", target.Path(), FOF_RENAMEONCOLLISION | FOF_NOERRORUI), 0);
    EXPECT_EQ(Snapshot(target.Path()),
              "Album (2)/\nAlbum/\nphoto (2).jpg=old 2\nphoto (3).jpg=new\nphoto.jpg=old\n");
    // A copy keeps its source, while a move removes it.
    EXPECT_TRUE(fs::exists(folder / "photo.jpg"));
    EXPECT_FALSE(fs::exists(folder / "Album"));
}

TEST(FileOperations, MoveOnTheSameDeviceKeepsTheEntry) {
    TempFolder folder(TempPath("samedevice"));
    MakeTree(folder / "src");
    fs::create_directories(folder / "dst");
    struct stat before;
    ASSERT_EQ(::stat((folder / "src/zdjęcia_日本/a.jpg").c_str(), &before), 0);
    EXPECT_EQ(Operate(FO_MOVE, folder / "src/zdjęcia_日本", folder / "dst", 0), 0);
    struct stat after;
    ASSERT_EQ(::stat((folder / "dst/zdjęcia_日本/a.jpg").c_str(), &after), 0);
    // An unchanged inode shows the entry was renamed, not copied.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(fs::exists(folder / "src/zdjęcia_日本"));
}

TEST(FileOperations, MoveAcrossDevicesCopiesEverythingThenRemovesTheSource) {
    // The source is on the tmpfs and the target is in the test's temporary folder, so a plain
    // rename cannot move between them.
    TempFolder source(OtherDevicePath("xdev_source"));
    TempFolder target(TempPath("xdev_target"));
    MakeTree(source.Path());
    const std::string expected = Snapshot(source / "zdjęcia_日本");
    EXPECT_EQ(Operate(FO_MOVE, source / "zdjęcia_日本", target.Path(), 0), 0);
    EXPECT_EQ(Snapshot(target / "zdjęcia_日本"), expected);
    // The symbolic link is moved as a link with its relative target, not as a copy of the file.
    EXPECT_EQ(fs::read_symlink(target / "zdjęcia_日本/link"), "a.jpg");
    EXPECT_FALSE(fs::exists(source / "zdjęcia_日本"));
}

TEST(FileOperations, FailedMoveAcrossDevicesKeepsTheSourceAndLeavesNoTarget) {
    TempFolder source(OtherDevicePath("xdev_fail_source"));
    TempFolder target(TempPath("xdev_fail_target"));
    MakeTree(source.Path());
    // A 256 KiB file cannot fit under the 64 KiB limit set below, so the copy must fail partway.
    Write(source / "zdjęcia_日本/sub/zz_big.bin", std::string(256 * 1024, 'x'));
    const std::string before = Snapshot(source.Path());
    // Writes past 64 KiB fail with EFBIG, even for root: the copy breaks off in the middle.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    MessageBoxScript boxes;
    const int result = Operate(FO_MOVE, source / "zdjęcia_日本", target.Path(), 0);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, EFBIG);
    EXPECT_EQ(Snapshot(source.Path()), before);
    // The partly copied target is removed, and the source stays as it was.
    EXPECT_EQ(Snapshot(target.Path()), "");
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST(FileOperations, CopyIntoItselfIsRefused) {
    TempFolder folder(TempPath("intoitself"));
    MakeTree(folder.Path());
    const std::string before = Snapshot(folder.Path());
    for (unsigned function : {FO_COPY, FO_MOVE}) {
        SCOPED_TRACE(function);
        // A target inside the source gives EINVAL for both copy and move, and nothing on disk
        // changes.
        EXPECT_EQ(Operate(function, folder / "zdjęcia_日本", folder / "zdjęcia_日本/sub", FOF_NOERRORUI),
                  EINVAL);
        EXPECT_EQ(Snapshot(folder.Path()), before);
    }
}

TEST(FileOperations, CopyMoveOrRenameWithoutATargetIsRefused) {
    TempFolder folder(TempPath("notarget"));
    MakeTree(folder.Path());
    const std::string before = Snapshot(folder.Path());
    const std::string cwd = fs::current_path();
    // A relative target would resolve here, so a wrongly accepted empty target would land in a
    // folder the snapshot covers.
    fs::current_path(folder / "zdjęcia_日本/sub");  // a relative target would land here
    for (unsigned function : {FO_COPY, FO_MOVE, FO_RENAME}) {
        SCOPED_TRACE(function);
        MessageBoxScript boxes;
        // An empty target gives EDESTADDRREQ and one message that names the operation and the
        // file.
        EXPECT_EQ(Operate(function, folder / "zdjęcia_日本/a.jpg", "", 0), EDESTADDRREQ);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].Text, "Nie można " +
                                             std::string(function == FO_COPY   ? "skopiować"
                                                         : function == FO_MOVE ? "przenieść"
                                                                               : "zmienić nazwy") +
                                             " „a.jpg”: nie podano miejsca docelowego.");
    }
    fs::current_path(cwd);
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

TEST(FileOperations, DeleteAsksThenMovesToTheTrashWithItsRecord) {
    TempFolder folder(TempPath("trash_src"));
    TempTrash trash("trash_data");
    MakeTree(folder.Path());
    const std::string path = folder / "zdjęcia_日本";
    const std::string contents = Snapshot(path);
    {
        MessageBoxScript boxes({IDNO});
        bool aborted = false;
        // Answering IDNO gives ERROR_CANCELLED, sets the aborted flag and leaves the folder in
        // place.
        EXPECT_EQ(Operate(FO_DELETE, path, "", FOF_ALLOWUNDO, &aborted), ERROR_CANCELLED);
        EXPECT_TRUE(aborted);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].Text, "Czy na pewno przenieść „zdjęcia_日本” do Kosza?");
        EXPECT_EQ(boxes.Boxes()[0].Caption, "Usuwanie folderu");
        EXPECT_EQ(boxes.Boxes()[0].Flags, MB_YESNO | MB_ICONWARNING);
        EXPECT_EQ(Snapshot(path), contents);
    }
    MessageBoxScript boxes({IDYES});
    EXPECT_EQ(Operate(FO_DELETE, path, "", FOF_ALLOWUNDO), 0);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Snapshot(trash.Files("zdjęcia_日本")), contents);
    const std::string info = ReadAll(trash.Info("zdjęcia_日本"));
    // The non-ASCII characters of the recorded path are percent-encoded byte by byte in UTF-8.
    const std::string encoded =
        "Path=" + path.substr(0, path.find("zdj")) + "zdj%C4%99cia_%E6%97%A5%E6%9C%AC\n";
    EXPECT_EQ(info.rfind("[Trash Info]\n", 0), 0u) << info;
    EXPECT_NE(info.find(encoded), std::string::npos) << info;
    // Only the start of the date is checked, since its value changes from run to run.
    EXPECT_NE(info.find("\nDeletionDate=20"), std::string::npos) << info;
    // The record must be readable and writable by its owner alone.
    EXPECT_EQ(fs::status(trash.Info("zdjęcia_日本")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(FileOperations, TrashKeepsEntriesOfTheSameNameApart) {
    TempFolder first(TempPath("trash_first"));
    TempFolder second(OtherDevicePath("trash_second"));
    TempTrash trash("trash_same");
    Write(first / "a.txt", "first");
    Write(second / "a.txt", "second, from another device");
    EXPECT_EQ(MoveToTrash(first / "a.txt"), 0);
    EXPECT_EQ(MoveToTrash(second / "a.txt"), 0);
    EXPECT_EQ(ReadAll(trash.Files("a.txt")), "first");
    // The second entry of the same name gets a ".2" suffix. It comes from another device, so it is
    // copied into the trash rather than renamed.
    EXPECT_EQ(ReadAll(trash.Files("a.txt.2")), "second, from another device");
    EXPECT_NE(ReadAll(trash.Info("a.txt.2")).find("Path=" + second / "a.txt" + "\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(first / "a.txt"));
    EXPECT_FALSE(fs::exists(second / "a.txt"));
}

TEST(FileOperations, DeleteWithoutUndoRemovesAfterTheQuestion) {
    TempFolder folder(TempPath("remove"));
    Write(folder / "a.txt", "A");
    Write(folder / "b.txt", "B");
    MessageBoxScript boxes({IDYES});
    SHFILEOPSTRUCT operation;
    operation.wFunc = FO_DELETE;
    // Two entries are given, so the question shows the count 2.
    operation.pFrom = folder / "a.txt" + std::string(1, '\0') + folder / "b.txt" + std::string(2, '\0');
    EXPECT_EQ(SHFileOperation(&operation), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Text, "Czy na pewno trwale usunąć te elementy (2)?");
    // Without FOF_ALLOWUNDO the entries are removed outright, not moved to the trash.
    EXPECT_EQ(Snapshot(folder.Path()), "");
}

TEST(FileOperations, SetNameOfRenamesInPlaceAndRefusesATakenName) {
    TempNamespace space("setnameof");
    std::shared_ptr<IShellFolder> desktop;
    SHGetDesktopFolder(&desktop);
    PIDL alpha = nullptr;
    ASSERT_EQ(desktop->ParseDisplayName(space.Desktop("alpha"), nullptr, &alpha, nullptr), S_OK);
    // OwnedIdList takes the returned id list and releases it when it goes out of scope.
    const OwnedIdList alphaList(alpha);

    PIDL renamed = nullptr;
    // "Beta" is already taken in this namespace, so the rename is refused, no id list is returned
    // and alpha stays.
    EXPECT_EQ(SHSetNameOf(*desktop, alpha, "Beta", 0, &renamed), HRESULT_ALREADY_EXISTS);
    EXPECT_EQ(renamed, nullptr);
    EXPECT_TRUE(fs::is_directory(space.Desktop("alpha")));
    // Empty names, "." and ".." and names holding a slash are rejected as invalid.
    for (const char* bad : {"", ".", "..", "a/b"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(SHSetNameOf(*desktop, alpha, bad, 0, &renamed), E_INVALIDARG);
    }

    ASSERT_EQ(SHSetNameOf(*desktop, alpha, "zdjęcia_日本", 0, &renamed), S_OK);
    const OwnedIdList renamedList(renamed);
    EXPECT_TRUE(fs::is_directory(space.Desktop("zdjęcia_日本")));
    EXPECT_FALSE(fs::exists(space.Desktop("alpha")));
    STRRET name;
    // The for-parsing display name is the entry's full path; its string is freed with
    // CoTaskMemFree.
    ASSERT_EQ(desktop->GetDisplayNameOf(renamed, SHGDN_FORPARSING, &name), S_OK);
    EXPECT_EQ(std::string(name.pOleStr), space.Desktop("zdjęcia_日本"));
    CoTaskMemFree(name.pOleStr);
}

// The sibling name "photos2" begins with "photos", yet it must still be accepted as a target,
// while the folder's own subfolder "photos/sub" must not.
TEST(FileOperations, AFolderGoesIntoASiblingOfALongerNameButNotIntoItself) {
    struct Case {
        unsigned effect;
        const char* into;
        bool done;
    };
    const Case cases[] = {
        {DROPEFFECT_MOVE, "photos2", true},
        {DROPEFFECT_COPY, "photos2", true},
        {DROPEFFECT_MOVE, "photos/sub", false},
        {DROPEFFECT_COPY, "photos/sub", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.into) + (c.effect == DROPEFFECT_MOVE ? " move" : " copy"));
        TempFolder folder(TempPath("sibling"));
        fs::create_directories(folder / "photos/sub");
        fs::create_directories(folder / "photos2");
        Write(folder / "photos/a.jpg", "jpeg bytes");
        const std::vector<std::string> paths{folder / "photos"};
        // MK_CONTROL asks for a copy and MK_SHIFT for a move. A target inside the source gives
        // DROPEFFECT_NONE.
        EXPECT_EQ(DropEffectFor(paths, folder / c.into, c.effect == DROPEFFECT_COPY ? MK_CONTROL : MK_SHIFT,
                                DROPEFFECT_COPY | DROPEFFECT_MOVE),
                  c.done ? c.effect : DROPEFFECT_NONE);
        MessageBoxScript boxes({IDOK});
        EXPECT_EQ(TransferEntries(paths, folder / c.into, c.effect), c.done ? 0 : EINVAL);
        EXPECT_EQ(fs::exists(folder / (std::string(c.into) + "/photos/a.jpg")), c.done);
        // The source stays unless a move went through.
        EXPECT_EQ(fs::exists(folder / "photos/a.jpg"), !c.done ? true : c.effect == DROPEFFECT_COPY);
    }
}
