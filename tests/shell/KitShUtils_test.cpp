/*
 * Checks the shell text helpers under a Polish locale, which writes a decimal comma: kilobyte
 * sizes, date and time texts that stay empty before 1980, file sizes read through links, and the
 * clipboard round trip. A PolishLocale object sets the default locale for its scope and restores
 * the C locale when destroyed, so later tests see the default again.
 */
#include "shell/KitShUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QLocale>
#include <filesystem>
#include <fstream>

#include "platform/Clipboard.h"
#include "support/TempPath.h"

namespace {

class PolishLocale {
  public:
    PolishLocale() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    ~PolishLocale() { QLocale::setDefault(QLocale::c()); }
};

// Polish separates thousands with a no-break space.
const std::string kGroup = "\u00a0";

// Days since 30 December 1899 of a calendar day, plus a time of day.
double Day(int daysFrom1899, int hour = 0, int minute = 0, int second = 0) {
    // Fractions of a day: 05:06:07 adds 18367/86400 to the day count.
    return daysFrom1899 + (hour * 3600 + minute * 60 + second) / 86400.0;
}
constexpr int k1979Dec31 = 29220;
constexpr int k1980Jan1 = 29221;
constexpr int k2021Mar4 = 44259;

}  // namespace

TEST(KitShUtils, SizeTextsInKilobytes) {
    PolishLocale polish;
    struct Case {
        std::int64_t size;
        std::string text;
    };
    // Two decimals in KB: 1536 / 1024 gives 1,50, one byte rounds to 0,00, and 5 GiB is 5 242 880
    // KB, a byte count that needs 64 bits; 0 and -1 give no text.
    const Case cases[] = {
        {0, ""},
        {-1, ""},  // a size not read
        {1536, "1,50 KB"},
        {1, "0,00 KB"},
        {1024 * 1024, "1" + kGroup + "024,00 KB"},
        // The whole 64-bit size counts.
        {5LL * 1024 * 1024 * 1024, "5" + kGroup + "242" + kGroup + "880,00 KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(SizeInKBText(c.size), c.text);
    }
}

TEST(KitShUtils, DateAndTimeTextsStartIn1980) {
    PolishLocale polish;
    struct Case {
        double value;
        std::string date, time, dateTime;
    };
    // Before 1 January 1980 the date and the pair are empty but the time of day is kept, so Day(0,
    // 12) gives only 12:00:00.
    const Case cases[] = {
        {0.0, "", "", ""},
        {Day(k1979Dec31, 23, 59, 59), "", "23:59:59", ""},
        {Day(k1980Jan1), "1.01.1980", "00:00:00", "1.01.1980"},  // midnight of a day: no time in the pair
        {-1.0, "", "", ""},  // a date that was never read
        {Day(k2021Mar4, 5, 6, 7), "4.03.2021", "05:06:07", "4.03.2021 05:06:07"},
        {Day(0, 12), "", "12:00:00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DateText(c.value), c.date);
        EXPECT_EQ(TimeText(c.value), c.time);
        EXPECT_EQ(DateTimeText(c.value), c.dateTime);
    }
    // DateTimeToStr writes a 1979 day together with its time.
    EXPECT_EQ(DateTimeToStr(Day(k1979Dec31, 1, 2, 3)), "31.12.1979 01:02:03");
}

TEST(KitShUtils, FileSizeOfFilesLinksAndFolders) {
    const std::string folder = TempPath("filesize");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/sub");
    std::ofstream(folder + "/three") << "abc";
    {
        // A sparse file of 5 GiB takes no space but has the whole size.
        std::ofstream big(folder + "/big");
    }
    // Grows the empty file to 5 GiB without writing any data.
    ASSERT_EQ(::truncate((folder + "/big").c_str(), 5LL * 1024 * 1024 * 1024), 0);
    std::filesystem::create_symlink("three", folder + "/link");
    struct Case {
        const char* name;
        std::int64_t size;
    };
    // A link reports its target's size; a folder and a missing path both give -1.
    const Case cases[] = {{"three", 3}, {"big", 5LL * 1024 * 1024 * 1024}, {"link", 3}, {"sub", -1}, {"missing", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileSizeOf(folder + "/" + c.name), c.size);
    }
    std::filesystem::remove_all(folder);
}

TEST(KitShUtils, CopyTextToClipboardPutsPlainText) {
    // Polish and Japanese letters must come back unchanged, and an empty text is accepted too.
    ASSERT_TRUE(CopyTextToClipboard("/tmp/zdjęcia_日本/a.jpg"));
    EXPECT_EQ(plat::ClipboardText(), "/tmp/zdjęcia_日本/a.jpg");
    ASSERT_TRUE(CopyTextToClipboard(""));
    EXPECT_EQ(plat::ClipboardText(), "");
}
