// The detail lines and columns of shell items, read through their folder's columns and from the
// items' own answers.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocale>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "shell/KitShItem.h"
#include "shell/KitShUtils.h"
#include "support/TempNamespace.h"

namespace {

// Sets Qt's default locale to Polish for the test's lifetime so the date and size texts match
// their expected strings. The destructor restores the C locale, not whatever locale was set
// before.
class PolishLocale {
  public:
    PolishLocale() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    ~PolishLocale() { QLocale::setDefault(QLocale::c()); }
};

// A file of size bytes last written at 4 March 2021, 05:06:07 local time.
void MakeFile(const std::string& path, std::size_t size) {
    // Writes size copies of 'x', so the file is exactly size bytes long.
    std::ofstream(path) << std::string(size, 'x');
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from zero, so 121 and 2 give March 2021.
    local.tm_year = 121;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    // -1 lets mktime decide daylight saving itself, so the stored instant reads back as 05:06:07
    // local time.
    local.tm_isdst = -1;
    // The access and modification times are both set to the same instant, with zero nanoseconds.
    const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    // An ASSERT inside a void helper only returns from the helper; the calling test keeps running.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::unique_ptr<TKitShellItem> ItemOf(TKitShellController& controller, const std::string& path) {
    return TKitShellItem::CreateFromPath(path, &controller);
}

}  // namespace

TEST(KitShItemDetails, DetailLinesThroughTheFolderColumns) {
    PolishLocale polish;
    TempNamespace ns;
    MakeFile(ns.Desktop("report.txt"), 1500);
    TKitShellController controller;
    const auto item = ItemOf(controller, ns.Desktop("report.txt"));
    const std::vector<std::string>& lines = item->Details();
    // Details always holds 13 lines, indexed by the cd column constants. Indexes 4 and 10 to 12
    // are checked by number.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[cdName], "report.txt");
    EXPECT_EQ(lines[cdTypeName], item->TypeName());
    EXPECT_EQ(lines[cdSize], "2 KB");  // the shell's column: whole kilobytes, rounded up
    EXPECT_EQ(lines[cdAttributes], "A");
    EXPECT_FALSE(lines[4].empty());      // created today
    EXPECT_EQ(lines[10], "4.03.2021 05:06");  // the shell's modified column
    EXPECT_EQ(lines[11], "05:06:07");
    EXPECT_EQ(lines[12], "4.03.2021 05:06:07");
    // Read once: a later change on disk is seen only through a new item.
    MakeFile(ns.Desktop("report.txt"), 5000);
    // The item made before the rewrite still shows 2 KB. A new item reads 5000 bytes, which is
    // 4.88 KB and rounds up to 5 KB.
    EXPECT_EQ(item->Details()[cdSize], "2 KB");
    EXPECT_EQ(ItemOf(controller, ns.Desktop("report.txt"))->Details()[cdSize], "5 KB");
}

// An item with only a controller has no path. All 13 lines exist but are empty, and there is no
// column info. GetColumnText fails without touching its output, and LoadDetailsEx still gives a
// non-null, empty list.
TEST(KitShItemDetails, AnItemWithoutAFolderUsesItsOwnAnswers) {
    TKitShellController controller;
    TKitShellItem item(&controller);
    const std::vector<std::string>& lines = item.Details();
    ASSERT_EQ(lines.size(), 13u);
    for (const std::string& line : lines) EXPECT_EQ(line, "");
    EXPECT_TRUE(item.GetDetailsInfo().empty());
    std::string text = "kept";
    EXPECT_FALSE(item.GetColumnText(0, text));
    EXPECT_EQ(text, "kept");
    item.LoadDetailsEx({0, 1});
    ASSERT_NE(item.DetailsEx(), nullptr);
    EXPECT_TRUE(item.DetailsEx()->empty());
}

TEST(KitShItemDetails, ColumnsOfFoldersAndOfTheComputer) {
    PolishLocale polish;
    TempNamespace ns;
    MakeFile(ns.Desktop("report.txt"), 1500);
    ::chmod(ns.Desktop("report.txt").c_str(), 0444);
    TKitShellController controller;
    struct Column {
        std::string title, view;
        std::uint32_t flags;
    };
    const auto info = ItemOf(controller, ns.Desktop("report.txt"))->GetDetailsInfo();
    // Each row lists the title, shown text and flags of one of the five file columns, in column
    // order.
    const std::vector<Column> fileColumns = {
        {"Nazwa", "report.txt", 0x11}, {"Rozmiar", "2 KB", 0x12}, {"Typ", ItemOf(controller, ns.Desktop("report.txt"))->TypeName(), 0x11},
        {"Data modyfikacji", "4.03.2021 05:06", 0x13}, {"Atrybuty", "RA", 0x1},
    };
    ASSERT_EQ(info.size(), fileColumns.size());
    for (std::size_t i = 0; i < info.size(); ++i) {
        SCOPED_TRACE(fileColumns[i].title);
        EXPECT_EQ(info[i].Title, fileColumns[i].title);
        EXPECT_EQ(info[i].View, fileColumns[i].view);
        EXPECT_EQ(info[i].Flags, fileColumns[i].flags);
    }
    // A removable volume has four columns instead of five: its name, its kind, then total size and
    // free space. The size text is only checked to be in KB.
    const auto stick = ItemOf(controller, ns.Volume());
    const auto volumeInfo = stick->GetDetailsInfo();
    ASSERT_EQ(volumeInfo.size(), 4u);
    EXPECT_EQ(volumeInfo[0].View, "Pendrive");
    EXPECT_EQ(volumeInfo[1].View, "Dysk wymienny");
    EXPECT_EQ(volumeInfo[2].Title, "Rozmiar całkowity");
    EXPECT_EQ(volumeInfo[3].Title, "Wolne miejsce");
    EXPECT_NE(volumeInfo[2].View.find(" KB"), std::string::npos);

    std::string text;
    const auto folder = ItemOf(controller, ns.Desktop("alpha"));
    // Column indexes follow the file column order: 1 is the size and 2 the type. Indexes 5 and -1
    // lie outside that order, so the call fails and leaves text unchanged.
    EXPECT_TRUE(folder->GetColumnText(1, text));
    EXPECT_EQ(text, "");  // a folder has no size
    EXPECT_TRUE(folder->GetColumnText(2, text));
    EXPECT_EQ(text, "Folder plików");
    text = "kept";
    EXPECT_FALSE(folder->GetColumnText(5, text));
    EXPECT_FALSE(folder->GetColumnText(-1, text));
    EXPECT_EQ(text, "kept");
}

// Lines are read again whenever the columns asked for differ, also in the same number.
TEST(KitShItemDetails, LoadDetailsExKeepsOnlyTheSameColumns) {
    PolishLocale polish;
    TempNamespace ns;
    MakeFile(ns.Desktop("report.txt"), 1500);
    TKitShellController controller;
    const auto item = ItemOf(controller, ns.Desktop("report.txt"));
    // DetailsEx stays null until the first load. Each line pairs its text with the column index it
    // came from.
    EXPECT_EQ(item->DetailsEx(), nullptr);
    item->LoadDetailsEx({0, 1});
    EXPECT_EQ(*item->DetailsEx(), (std::vector<TKitDetailLine>{{"report.txt", 0}, {"2 KB", 1}}));
    MakeFile(ns.Desktop("report.txt"), 5000);
    // The same columns in the same order keep the lines already read, so the file, now 5000 bytes,
    // still shows 2 KB.
    item->LoadDetailsEx({0, 1});
    EXPECT_EQ(*item->DetailsEx(), (std::vector<TKitDetailLine>{{"report.txt", 0}, {"2 KB", 1}}));
    // The same columns in another order count as different, so the lines are read again in the
    // order asked: 5 KB first.
    item->LoadDetailsEx({1, 0});
    EXPECT_EQ(*item->DetailsEx(), (std::vector<TKitDetailLine>{{"5 KB", 1}, {"report.txt", 0}}));
    item->LoadDetailsEx({4, 9});  // a column past the last gives an empty line
    EXPECT_EQ(*item->DetailsEx(), (std::vector<TKitDetailLine>{{"A", 4}, {"", 9}}));
}

// GetDetailItem answers from the item's own data, not from the folder's columns. Size is the exact
// byte count 1500, and the write date and write time come separately, the time without seconds.
TEST(KitShItemDetails, DetailItemsFromTheItemsOwnAnswers) {
    PolishLocale polish;
    TempNamespace ns;
    MakeFile(ns.Desktop("report.txt"), 1500);
    TKitShellController controller;
    const auto item = ItemOf(controller, ns.Desktop("report.txt"));
    struct Case {
        TKitShellItemDetailsColumn column;
        std::string text;
    };
    const Case cases[] = {
        {cdName, "report.txt"},   {cdSize, "1500"},          {cdAttributes, "A"},
        {cdWriteDate, "4.03.2021"}, {cdWriteTime, "05:06"}, {cdWriteDateTime, "4.03.2021 05:06:07"},
        {cdCustom, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(item->GetDetailItem(c.column), c.text);
    }
    EXPECT_EQ(item->GetDetailItem(cdTypeName), item->TypeName());
    EXPECT_FALSE(item->GetDetailItem(cdCreateDate).empty());
    EXPECT_FALSE(item->GetDetailItem(cdAccessDateTime).empty());
    const auto folder = ItemOf(controller, ns.Desktop("alpha"));
    EXPECT_EQ(folder->GetDetailItem(cdSize), "");
    // The computer has no dates: no text rather than a date of 1899.
    const auto computer = ItemOf(controller, "::computer");
    EXPECT_EQ(computer->GetDetailItem(cdWriteDate), "");
    EXPECT_EQ(computer->GetDetailItem(cdAccessTime), "");
}

// Assign copies the source's Details lines into the target, so they outlive the source. The
// target's DetailsEx, loaded with column 0, is replaced by the source's null.
TEST(KitShItemDetails, AssignCopiesTheDetailLines) {
    PolishLocale polish;
    TempNamespace ns;
    MakeFile(ns.Desktop("report.txt"), 1500);
    TKitShellController controller;
    const auto target = ItemOf(controller, ns.Desktop("alpha"));
    target->LoadDetailsEx({0});
    auto source = ItemOf(controller, ns.Desktop("report.txt"));
    const std::vector<std::string> lines = source->Details();
    target->Assign(*source);
    source.reset();
    EXPECT_EQ(target->Details(), lines);
    EXPECT_EQ(target->DetailsEx(), nullptr);  // the source had none
    EXPECT_EQ(target->ExtDisplayName(), "alpha");  // the file-name part is not copied
}
