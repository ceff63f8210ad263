/*
 * Tests the shell namespace layer over a temporary tree made by TempNamespace. It covers parsing
 * display names to item lists and back, the chain of items from the root, parsing inside
 * sub-folders, enumeration filters, CompareIDs order, attribute masks, find data, the shared icon
 * list, drive types and mount-table parsing. The helpers at the top reduce each COM-style call to
 * a single value. Parse and Bind go through the desktop folder. Name and Enumerate free the
 * strings and items they receive. Failures become marker values such as "<failed>" or 0xDEAD, so a
 * plain comparison shows them.
 */
#include "platform/shell/ShellFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "support/TempNamespace.h"

namespace {

// Lets unique_ptr release item lists through ILFree, so every list held by Owned is freed when it
// goes out of scope.
struct Freer {
    void operator()(plat::ITEMIDLIST* p) const { plat::ILFree(p); }
};
using Owned = std::unique_ptr<plat::ITEMIDLIST, Freer>;

std::shared_ptr<plat::IShellFolder> Desktop() {
    std::shared_ptr<plat::IShellFolder> desktop;
    plat::SHGetDesktopFolder(&desktop);
    return desktop;
}

// The result code is ignored: pidl starts null, and a failed parse leaves it null, as
// TextsThatNameNothingDoNotParse checks. So a failure shows up as an empty Owned, which the tests
// assert on.
Owned Parse(const std::string& path) {
    plat::PIDL pidl = nullptr;
    Desktop()->ParseDisplayName(path, nullptr, &pidl, nullptr);
    return Owned(pidl);
}

// The returned string is copied into a std::string and then released with CoTaskMemFree. A failed
// call yields "<failed>", which matches none of the names the tests expect.
std::string Name(plat::IShellFolder& folder, plat::PCIDL pidl, unsigned flags) {
    plat::STRRET name;
    if (plat::FAILED(folder.GetDisplayNameOf(pidl, flags, &name))) return "<failed>";
    std::string text = name.pOleStr;
    plat::CoTaskMemFree(name.pOleStr);
    return text;
}

// The full path text for an absolute list; it is what Parse accepts, which
// PathsRoundTripByteForByte relies on.
std::string ParsingName(plat::PCIDL absolute) { return Name(*Desktop(), absolute, plat::SHGDN_FORPARSING); }

// Binds an absolute list to its folder object; callers test the pointer before use.
std::shared_ptr<plat::IShellFolder> Bind(plat::PCIDL absolute) {
    std::shared_ptr<plat::IShellFolder> folder;
    Desktop()->BindToObject(absolute, &folder);
    return folder;
}

// Names of the folder's entries under flags, in the order they come.
std::vector<std::string> Enumerate(plat::IShellFolder& folder, unsigned flags) {
    std::vector<std::string> names;
    std::unique_ptr<plat::IEnumIDList> list;
    // A failed EnumObjects gives the single entry "<failed>", so a comparison with the expected
    // names fails instead of passing as an empty folder.
    if (plat::FAILED(folder.EnumObjects(flags, &list))) return {"<failed>"};
    plat::PIDL item = nullptr;
    unsigned fetched = 0;
    // Items are fetched one at a time, and each is freed right after its name is read.
    while (list->Next(1, &item, &fetched) == plat::S_OK) {
        names.push_back(Name(folder, item, plat::SHGDN_NORMAL));
        plat::ILFree(item);
    }
    return names;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

int Compare(plat::IShellFolder& folder, plat::PCIDL a, plat::PCIDL b) {
    // CompareIDs carries the order as a signed value in the low 16 bits of the result. For
    // example, 0xFFFF becomes -1. The tests expect exactly -1, 0 or 1.
    const plat::HRESULT hr = folder.CompareIDs(0, a, b);
    EXPECT_TRUE(plat::SUCCEEDED(hr));
    return static_cast<std::int16_t>(hr & 0xFFFF);
}

std::uint32_t Attributes(plat::PCIDL absolute, std::uint32_t requested) {
    std::uint32_t bits = requested;
    // bits goes in as the mask asked for and comes back holding those requested bits that apply;
    // 0xDEAD marks a failed call.
    return plat::SUCCEEDED(Desktop()->GetAttributesOf(1, &absolute, &bits)) ? bits : 0xDEADu;
}

// Folders, files and hidden entries together.
constexpr unsigned kAll = plat::SHCONTF_FOLDERS | plat::SHCONTF_NONFOLDERS | plat::SHCONTF_INCLUDEHIDDEN;

}  // namespace

TEST(ShellFolder, PathsRoundTripByteForByte) {
    TempNamespace ns;
    // Covers the three roots, the file-system root, non-ASCII names, a folder link, a link loop, a
    // broken link, a hidden folder, a system path and the virtual computer folder.
    const std::string paths[] = {ns.Desktop(), ns.Home(), "/", ns.Volume(), ns.Desktop("zdjęcia_日本.jpg"),
                                 ns.Desktop("Źdźbło"), ns.Home("Dokumenty"), ns.Volume("x"),
                                 ns.Desktop("link-to-alpha"), ns.Desktop("loop1"), ns.Desktop("broken"),
                                 ns.Desktop(".ukryty"), "/tmp", "::computer"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const Owned pidl = Parse(path);
        ASSERT_TRUE(pidl);
        EXPECT_EQ(ParsingName(pidl.get()), path);
        std::string back;
        // Only the virtual computer folder has a parsing name but no file-system path, so
        // SHGetPathFromIDList must fail for it alone.
        EXPECT_EQ(plat::SHGetPathFromIDList(pidl.get(), &back), path != "::computer");
        if (path != "::computer") {
            EXPECT_EQ(back, path);
        }
    }
}

TEST(ShellFolder, LongestAnchorGivesTheShape) {
    TempNamespace ns;
    struct Case {
        std::string path;
        std::vector<std::string> names;  // normal names from the root down
    };
    // Names run from the root down; the desktop path is the root itself, so its chain is empty.
    const Case cases[] = {
        {ns.Desktop(), {}},
        {ns.Desktop("alpha"), {"alpha"}},
        {ns.Home("Dokumenty"), {"Katalog domowy", "Dokumenty"}},
        {ns.Volume("x"), {"Komputer", "Pendrive", "x"}},
        {"/tmp", {"Komputer", "System plików", "tmp"}},
        {ns.Desktop("alpha") + "/", {"alpha"}},  // a trailing delimiter is accepted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Owned pidl = Parse(c.path);
        ASSERT_TRUE(pidl);
        std::vector<std::string> names;
        Owned prefix(plat::ILClone(pidl.get()));
        // Starting from the whole list, each pass names the current prefix and drops its last
        // item. Inserting at the front puts the root-most name first. The loop stops at zero
        // items, so the root contributes no name.
        while (plat::ItemCount(prefix.get()) != 0) {
            names.insert(names.begin(), Name(*Desktop(), prefix.get(), plat::SHGDN_NORMAL));
            plat::ILRemoveLastID(prefix.get());
        }
        EXPECT_EQ(names, c.names);
    }
    // The root has a display name of its own, though it contributes no item to the chain.
    EXPECT_EQ(Name(*Desktop(), Parse(ns.Desktop()).get(), plat::SHGDN_NORMAL), "Pulpit");
}

TEST(ShellFolder, TextsThatNameNothingDoNotParse) {
    TempNamespace ns;
    // Missing entries, a path through a file, dot components, a relative name, the empty string
    // and an unknown virtual name must all fail.
    for (const std::string& text : {ns.Desktop("missing"), ns.Desktop("a2.txt/inside"), ns.Desktop("alpha/../Beta"),
                                    ns.Desktop("./alpha"), std::string("alpha"), std::string(""),
                                    std::string("::nothing")}) {
        SCOPED_TRACE(text);
        // pidl starts as a non-null junk value, so the test proves that a failed parse clears it.
        plat::PIDL pidl = reinterpret_cast<plat::PIDL>(1);
        EXPECT_TRUE(plat::FAILED(Desktop()->ParseDisplayName(text, nullptr, &pidl, nullptr)));
        EXPECT_EQ(pidl, nullptr);
    }
}

TEST(ShellFolder, SubFoldersParseNamesInsideThem) {
    TempNamespace ns;
    const auto desktop = Bind(Parse(ns.Desktop()).get());
    const auto computer = Bind(Parse("::computer").get());
    ASSERT_TRUE(desktop && computer);
    const auto alpha = Bind(Parse(ns.Desktop("alpha")).get());
    ASSERT_TRUE(alpha);
    plat::PIDL pidl = nullptr;
    // Names are parsed relative to the bound folder, and an entry it does not hold fails.
    EXPECT_TRUE(plat::FAILED(alpha->ParseDisplayName("nothing", nullptr, &pidl, nullptr)));
    const auto home = Bind(Parse(ns.Home()).get());
    ASSERT_TRUE(plat::SUCCEEDED(home->ParseDisplayName("Dokumenty", nullptr, &pidl, nullptr)));
    Owned docs(pidl);
    EXPECT_EQ(Name(*home, docs.get(), plat::SHGDN_FORPARSING), ns.Home("Dokumenty"));
    // The computer folder accepts a volume's full path and gives back an item bearing the volume's
    // name in the tree.
    ASSERT_TRUE(plat::SUCCEEDED(computer->ParseDisplayName(ns.Volume(), nullptr, &pidl, nullptr)));
    Owned volume(pidl);
    EXPECT_EQ(Name(*computer, volume.get(), plat::SHGDN_NORMAL), "Pendrive");
}

TEST(ShellFolder, EnumerationFiltersFoldersFilesAndHiddenEntries) {
    TempNamespace ns;
    const auto root = Desktop();
    const std::vector<std::string> rootFolders = Enumerate(*root, plat::SHCONTF_FOLDERS);
    ASSERT_GE(rootFolders.size(), 2u);
    // The two fixed virtual folders come first, in this order. The desktop's own entries follow in
    // no fixed order, hence the sort.
    EXPECT_EQ(rootFolders[0], "Katalog domowy");
    EXPECT_EQ(rootFolders[1], "Komputer");
    EXPECT_EQ(Sorted({rootFolders.begin() + 2, rootFolders.end()}),
              Sorted({"alpha", "Beta", "gamma", "Źdźbło", "Moje on tam", "empty", "onlyhidden", "locked",
                      "link-to-alpha"}));
    // A loop of links and a broken link lead nowhere: they are listed as files, and nothing hangs.
    EXPECT_EQ(Sorted(Enumerate(*root, plat::SHCONTF_NONFOLDERS)),
              Sorted({"a2.txt", "a10.txt", "zdjęcia_日本.jpg", "photo.JPG", "loop1", "loop2", "broken"}));
    const std::vector<std::string> everything = Enumerate(*root, kAll);
    // Hidden entries appear only when SHCONTF_INCLUDEHIDDEN is asked for, as it is in kAll.
    for (const char* hidden : {".hidden.txt", ".x", ".ukryty"})
        EXPECT_NE(std::find(everything.begin(), everything.end(), hidden), everything.end()) << hidden;
    EXPECT_TRUE(Enumerate(*Bind(Parse(ns.Desktop("empty")).get()), kAll).empty());
    // A link to a folder binds as a folder, and its listing is expected to be empty here.
    EXPECT_EQ(Enumerate(*Bind(Parse(ns.Desktop("link-to-alpha")).get()), kAll), std::vector<std::string>{});
    // The computer folder lists the file-system root before the removable volume.
    EXPECT_EQ(Enumerate(*Bind(Parse("::computer").get()), kAll), (std::vector<std::string>{"System plików", "Pendrive"}));
}

TEST(ShellFolder, EnumerationHandsOutSeveralItemsAtOnce) {
    TempNamespace ns;
    const auto home = Bind(Parse(ns.Home()).get());
    std::unique_ptr<plat::IEnumIDList> list;
    ASSERT_EQ(home->EnumObjects(kAll, &list), plat::S_OK);
    plat::PIDL items[3] = {};
    // fetched starts at 9, so the check below proves Next actually wrote it.
    unsigned fetched = 9;
    // Asked for 3 items while the home folder holds one, Next returns S_FALSE with fetched set to
    // 1.
    EXPECT_EQ(list->Next(3, items, &fetched), plat::S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(Name(*home, items[0], plat::SHGDN_NORMAL), "Dokumenty");
    plat::ILFree(items[0]);
}

// Root may read any folder, so the check runs in a child process that has given up root.
TEST(ShellFolder, UnreadableFolderFailsToEnumerateAndHasNoSubFolders) {
    TempNamespace ns;
    const Owned locked = Parse(ns.Desktop("locked"));
    ASSERT_TRUE(locked);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The group is changed before the user id, because once the process is no longer root it
        // may not change its group.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        const auto folder = Bind(locked.get());
        std::unique_ptr<plat::IEnumIDList> list;
        // Each failed check exits with its own code for the parent to report; _exit skips exit
        // handlers and the test framework's teardown in the child.
        if (!folder || folder->EnumObjects(kAll, &list) != plat::E_ACCESSDENIED || list) ::_exit(11);
        // The unreadable folder must still report SFGAO_FOLDER, but not SFGAO_HASSUBFOLDER.
        if (Attributes(locked.get(), plat::SFGAO_HASSUBFOLDER | plat::SFGAO_FOLDER) != plat::SFGAO_FOLDER) ::_exit(12);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit codes are only read once the child has exited normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not give up root, 11: enumerated, 12: wrong attributes";
}

TEST(ShellFolder, ComparisonPutsFoldersFirstAndNumbersInNumberOrder) {
    TempNamespace ns;
    const auto root = Desktop();
    // Each row is in ascending order.
    const std::vector<std::vector<std::string>> rows = {
        {ns.Home(), "::computer", ns.Desktop("alpha")},
        {ns.Desktop("alpha"), ns.Desktop("Beta"), ns.Desktop("gamma"), ns.Desktop("a2.txt")},
        {ns.Desktop("a2.txt"), ns.Desktop("a10.txt"), ns.Desktop("photo.JPG")},
        {ns.Desktop("zdjęcia_日本.jpg")},
        {"/", ns.Volume()},
        {ns.Desktop("alpha"), ns.Desktop("link-to-alpha")},
        {ns.Home(), ns.Home("Dokumenty")},  // a prefix comes first
    };
    // Every ordered pair in a row is compared, including each entry with itself, so both
    // directions and equality are checked.
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            for (std::size_t j = 0; j < row.size(); ++j) {
                SCOPED_TRACE(row[i] + " vs " + row[j]);
                const Owned a = Parse(row[i]), b = Parse(row[j]);
                ASSERT_TRUE(a && b);
                const int want = i < j ? -1 : (i > j ? 1 : 0);
                EXPECT_EQ(Compare(*root, a.get(), b.get()), want);
            }
        }
    }
}

TEST(ShellFolder, AttributesAreComputedForWhatIsAsked) {
    TempNamespace ns;
    using namespace plat;
    // Bits every ordinary file-system entry is expected to carry.
    constexpr std::uint32_t kEntry = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANDELETE | SFGAO_CANLINK |
                                     SFGAO_HASPROPSHEET | SFGAO_CANRENAME;
    // Bits added when the entry is a file-system folder.
    constexpr std::uint32_t kFolder = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_DROPTARGET;
    constexpr std::uint32_t kEverything = 0xFFFFFFFFu;
    struct Case {
        std::string path;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {ns.Desktop(), SFGAO_FILESYSTEM | kFolder | SFGAO_HASSUBFOLDER},
        {"::computer", SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER},
        {ns.Volume(), SFGAO_FILESYSTEM | kFolder | SFGAO_HASSUBFOLDER | SFGAO_REMOVABLE},
        {ns.Desktop("alpha"), kEntry | kFolder},
        {ns.Desktop("onlyhidden"), kEntry | kFolder | SFGAO_HASSUBFOLDER},
        {ns.Desktop("a2.txt"), kEntry},
        {ns.Desktop(".x"), kEntry | SFGAO_HIDDEN | SFGAO_GHOSTED | SFGAO_READONLY},
        {ns.Desktop(".ukryty"), kEntry | kFolder | SFGAO_HIDDEN | SFGAO_GHOSTED},
        {ns.Desktop("link-to-alpha"), kEntry | kFolder | SFGAO_LINK},
        {ns.Desktop("loop1"), kEntry | SFGAO_LINK},
        {ns.Desktop("broken"), kEntry | SFGAO_LINK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Owned pidl = Parse(c.path);
        ASSERT_TRUE(pidl);
        EXPECT_EQ(Attributes(pidl.get(), kEverything), c.bits);
        // Asking for SFGAO_FOLDER alone must return only that bit, so no other bit leaks into a
        // narrower request.
        EXPECT_EQ(Attributes(pidl.get(), SFGAO_FOLDER), c.bits & SFGAO_FOLDER);
    }
    const Owned gone = Parse(ns.Desktop("a2.txt"));
    // The list outlives the file it names; after removal, GetAttributesOf must fail rather than
    // answer.
    std::filesystem::remove(ns.Desktop("a2.txt"));
    EXPECT_EQ(Attributes(gone.get(), SFGAO_CANCOPY), 0xDEADu);  // the call fails
}

TEST(ShellFolder, FindDataHolds64BitSizesAndTheLetters) {
    TempNamespace ns;
    const std::string big = ns.Desktop("big.bin");
    { std::ofstream create(big); }
    // 5,368,709,120 is 5 times 2^30, more than 32 bits hold, so the size must come back as
    // nFileSizeHigh 1 and nFileSizeLow 1,073,741,824.
    std::filesystem::resize_file(big, 5368709120ull);  // sparse: no disk space is used
    plat::WIN32_FIND_DATA data;
    const auto desktop = Bind(Parse(ns.Desktop()).get());
    plat::PIDL relative = nullptr;
    ASSERT_EQ(desktop->ParseDisplayName(big, nullptr, &relative, nullptr), plat::S_OK);
    Owned owned(relative);
    // The list is read back through the same folder that parsed it.
    ASSERT_EQ(plat::SHGetDataFromIDList(*desktop, owned.get(), &data), plat::S_OK);
    EXPECT_EQ((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow, 5368709120ull);
    EXPECT_EQ(data.cFileName, "big.bin");
    // A plain file carries only the archive bit.
    EXPECT_EQ(data.dwFileAttributes, plat::FILE_ATTRIBUTE_ARCHIVE);
    ASSERT_TRUE(plat::FindFirstFileData(ns.Desktop(".x"), &data));
    EXPECT_EQ(data.dwFileAttributes,
              plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_READONLY | plat::FILE_ATTRIBUTE_ARCHIVE);
    ASSERT_TRUE(plat::FindFirstFileData(ns.Desktop("alpha"), &data));
    EXPECT_EQ(data.dwFileAttributes, plat::FILE_ATTRIBUTE_DIRECTORY);
    // Folders report a size of 0.
    EXPECT_EQ(data.nFileSizeLow, 0u);
    // Times count 100 ns steps from 1601: a file written now is far past 2020.
    const std::uint64_t written = (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
    EXPECT_GT(written, 132223104000000000ull);
    EXPECT_FALSE(plat::FindFirstFileData(ns.Desktop("missing"), &data));
}

TEST(ShellFolder, IconsComeFromOneSharedListWithStableIndexes) {
    TempNamespace ns;
    const auto index = [](const std::string& path, unsigned extra = 0) {
        plat::SHFILEINFO info;
        // Each call must return the address of the one shared image list, and it puts the entry's
        // index in iIcon.
        EXPECT_EQ(plat::SHGetFileInfo(path, 0, &info, plat::SHGFI_SYSICONINDEX | extra),
                  reinterpret_cast<std::uintptr_t>(&plat::SystemImageList()));
        return info.iIcon;
    };
    plat::ShellImageList& list = plat::SystemImageList();
    EXPECT_EQ(list.KeyOf(index(ns.Desktop("alpha"))), "folder");
    EXPECT_EQ(list.KeyOf(index(ns.Desktop("alpha"), plat::SHGFI_OPENICON)), "folder-open");
    // Entries of the same type share one index, so alpha and Beta get the same icon.
    EXPECT_EQ(index(ns.Desktop("alpha")), index(ns.Desktop("Beta")));
    EXPECT_EQ(list.KeyOf(index(ns.Desktop("photo.JPG"))), "image-jpeg");
    EXPECT_EQ(index(ns.Desktop("photo.JPG")), index(ns.Desktop("zdjęcia_日本.jpg")));
    EXPECT_EQ(list.KeyOf(index(ns.Desktop("a2.txt"))), "text-plain");
    EXPECT_EQ(list.KeyOf(index(ns.Volume())), "drive-removable-media");
    EXPECT_EQ(list.KeyOf(index("/")), "drive-harddisk");
    EXPECT_EQ(list.KeyOf(index("::computer")), "computer");
    EXPECT_EQ(list.KeyOf(index(ns.Home())), "user-home");
    EXPECT_EQ(list.KeyOf(index(ns.Desktop())), "user-desktop");
    // Every icon resolves, through the theme or the style's own icons.
    for (int i = 0; i < list.Count(); ++i) EXPECT_FALSE(list.IconAt(i, true).IsNull()) << list.KeyOf(i);
    // An index one past the last gives a null icon.
    EXPECT_TRUE(list.IconAt(list.Count(), true).IsNull());
    plat::SHFILEINFO info;
    // Asking for the icon and the type name together fills both fields of info.
    ASSERT_NE(plat::SHGetFileInfo(ns.Desktop("alpha"), 0, &info, plat::SHGFI_ICON | plat::SHGFI_SMALLICON |
                                                                      plat::SHGFI_TYPENAME),
              0u);
    EXPECT_FALSE(info.hIcon.IsNull());
    EXPECT_EQ(info.szTypeName, "Folder plików");
}

TEST(ShellFolder, DriveTypesOfMountPoints) {
    TempNamespace ns;
    EXPECT_EQ(plat::GetDriveType(ns.Volume()), plat::DRIVE_REMOVABLE);
    // A trailing slash names the same mount point.
    EXPECT_EQ(plat::GetDriveType(ns.Volume() + "/"), plat::DRIVE_REMOVABLE);
    EXPECT_EQ(plat::GetDriveType("/"), plat::DRIVE_FIXED);
    // A directory inside a mount point is not a drive root.
    EXPECT_EQ(plat::GetDriveType(ns.Volume("x")), plat::DRIVE_NO_ROOT_DIR);
}

TEST(ShellFolder, MountInfoListsDevicesAndNetworkFileSystems) {
    // Of these lines, only the root, the vfat device and the last mount on /mnt/nas are expected
    // to survive. The proc, tmpfs and squashfs loop-device mounts are dropped, and so is the line
    // that does not parse.
    const std::string text =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "23 22 0:5 / /proc rw - proc proc rw\n"
        "24 22 0:20 / /run rw - tmpfs tmpfs rw\n"
        "25 22 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
        "26 22 8:17 / /media/jan/Moje\\040zdj\\304\\231cia ro,nosuid - vfat /dev/sdb1 ro\n"
        "27 22 0:50 / /mnt/nas rw - nfs4 nas:/export rw\n"
        "28 22 8:1 / /mnt/nas rw - ext4 /dev/sda1 rw\n"
        "broken line\n";
    const std::vector<plat::ShellVolume> volumes = plat::ParseMountInfo(text);
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[0].mountPath, "/");
    EXPECT_FALSE(volumes[0].readOnly);
    // Octal escapes in the mount point are turned back into raw bytes, as the expected path shows.
    EXPECT_EQ(volumes[1].mountPath, "/media/jan/Moje zdjęcia");
    EXPECT_TRUE(volumes[1].readOnly);
    EXPECT_EQ(volumes[2].mountPath, "/mnt/nas");  // the later mount on the same point
    // The later mount replaces the earlier one at the same point, along with its file-system type.
    EXPECT_EQ(volumes[2].fsType, "ext4");
    // ShellVolumes reads the running system's mounts, and the test expects the root mount to come
    // first.
    EXPECT_EQ(plat::ShellVolumes().front().mountPath, "/");
}
