/*
 * Tests the shared helper routines: blank checks and trimming, trailing separator handling,
 * splitting and joining lists, 1-based substring search and byte-set lookup of wide characters. It
 * also covers pointer-or-null conversions, folder checks that follow symbolic links, the program
 * folder, and repainting part of a shown window.
 */
#include "shell/KitProcs.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/ControlWidget.h"
#include "platform/ExtCtrls.h"
#include "platform/Form.h"
#include "support/EventWait.h"
#include "support/PaintCounter.h"
#include "support/TempPath.h"

TEST(KitProcs, BlankTrimAndTrailingDelimiter) {
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank("   "));
    // Only spaces count as blank; a tab makes the text non-blank, yet TrimText strips tabs and
    // line feeds.
    EXPECT_FALSE(IsBlank("\t"));
    EXPECT_EQ(TrimText("\t a b \n"), "a b");
    // The separator is '/', and it is appended even to an empty or all-space path.
    EXPECT_EQ(IncludeTrailingBackslash(""), "/");
    EXPECT_EQ(IncludeTrailingBackslash("  "), "  /");
    EXPECT_EQ(IncludeTrailingBackslash("/home/jan"), "/home/jan/");
    EXPECT_EQ(IncludeTrailingBackslash("/home/jan/"), "/home/jan/");
    EXPECT_EQ(ExcludeTrailingBackslash("/home/jan/"), "/home/jan");
    EXPECT_EQ(ExcludeTrailingBackslash("/home/jan"), "/home/jan");
    EXPECT_EQ(ExcludeTrailingBackslash(""), "");
    EXPECT_TRUE(IsWinNT());
}

TEST(KitProcs, SplitKeepsInnerEmptyPartsOnly) {
    std::vector<std::string> parts = {"old"};
    // Trailing empty parts are dropped and inner ones kept, so "1,,2," gives three parts, not
    // four.
    SplitText("1,,2,", ',', parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"1", "", "2"}));
    SplitText("", ',', parts);  // an empty text leaves the list as it was
    EXPECT_EQ(parts, (std::vector<std::string>{"1", "", "2"}));
    // A leading empty part is kept, and the earlier contents are replaced.
    SplitText(",a", ',', parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"", "a"}));
}

TEST(KitProcs, JoinPosAndCharHelpers) {
    EXPECT_EQ(RepeatChar(3, '-'), "---");
    EXPECT_EQ(RepeatChar(0, '-'), "");
    // A negative count gives an empty string, just as zero does.
    EXPECT_EQ(RepeatChar(-2, '-'), "");
    // ListSeparator is a comma, as the expected text shows.
    EXPECT_EQ(JoinTexts({"a", "", "b"}, ListSeparator), "a,,b");
    EXPECT_EQ(JoinTexts({}, ','), "");
    EXPECT_EQ(JoinIntegers({1, -20, 300}, ';'), "1;-20;300");
    std::vector<std::string> parts;
    SplitText(JoinTexts({"x", "", "y"}, ','), ',', parts);  // split undoes a join with inner empties
    EXPECT_EQ(parts, (std::vector<std::string>{"x", "", "y"}));

    struct PosCase {
        const char* sub;
        const char* text;
        int start, pos;
    };
    // PosFrom is 1-based and returns 0 for no match; a start of 0, a start past the end or an
    // empty needle also gives 0. From 3 the search skips the first "ab" at 2 and finds the one at
    // 5.
    const PosCase cases[] = {
        {"ab", "xabyab", 1, 2}, {"ab", "xabyab", 3, 5}, {"ab", "xabyab", 6, 0}, {"ab", "xabyab", 0, 0},
        {"ab", "xabyab", 7, 0}, {"", "xab", 1, 0},       {"b", "b", 1, 1},
    };
    for (const PosCase& c : cases) {
        SCOPED_TRACE(std::string(c.sub) + " in " + c.text + " from " + std::to_string(c.start));
        EXPECT_EQ(PosFrom(c.sub, c.text, c.start), c.pos);
    }

    std::bitset<256> set;
    set.set('a');
    set.set(255);
    EXPECT_TRUE(CharInByteSet(u'a', set));
    EXPECT_TRUE(CharInByteSet(u'\u00ff', set));
    EXPECT_FALSE(CharInByteSet(u'b', set));
    // Characters above 255 are never in the set, even when their low byte is.
    EXPECT_FALSE(CharInByteSet(static_cast<char16_t>(u'a' + 256), set));  // same low byte, above the set
    EXPECT_EQ(MinIntValue({4, -7, 3}), -7);
    // An empty list gives the largest int, the neutral start value for a minimum.
    EXPECT_EQ(MinIntValue({}), std::numeric_limits<int>::max());
}

TEST(KitProcs, PointersAndFolders) {
    const std::string config = TempPath("folders");
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config);
    // An empty string gives a null pointer; any other string gives its own buffer.
    EXPECT_EQ(PWideCharOrNil(""), nullptr);
    const std::string text = "abc";
    EXPECT_EQ(PWideCharOrNil(text), text.c_str());
    EXPECT_EQ(TrimmedFromPWideChar(nullptr), "");
    EXPECT_EQ(TrimmedFromPWideChar(" \tab c\n"), "ab c");

    const std::string folder = config + "/folder";
    std::filesystem::create_directories(folder);
    // The link points at the real folder, so the check must resolve it; a plain file, a missing
    // path and an empty path must all fail.
    std::filesystem::create_directory_symlink(folder, config + "/link");
    std::ofstream(config + "/file") << "x";
    EXPECT_TRUE(DirectoryExistsFollowingLinks(folder));
    EXPECT_TRUE(DirectoryExistsFollowingLinks(config + "/link"));
    EXPECT_FALSE(DirectoryExistsFollowingLinks(config + "/file"));
    EXPECT_FALSE(DirectoryExistsFollowingLinks(config + "/nothing"));
    EXPECT_FALSE(DirectoryExistsFollowingLinks(""));
    std::filesystem::remove_all(config);
}

TEST(KitProcs, ProgramFolderHoldsTheProgram) {
    const std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // ProgramFolder ends with '/' and, joined with the program's file name, rebuilds
    // ProgramFileName.
    EXPECT_EQ(folder + ExtractFileName(ProgramFileName()), ProgramFileName());
    // It must equal the canonical form of the binary folder, so any links in that path are
    // resolved.
    EXPECT_EQ(folder, std::filesystem::canonical(ORVELLE_BIN_DIR).string() + "/");
    EXPECT_EQ(PAnsiCharOrNil(""), nullptr);
    const std::string text = "zdjęcie";
    EXPECT_EQ(PAnsiCharOrNil(text), text.c_str());
}

TEST(KitProcs, InvalidateRectangleRepaintsThatPartOfTheWindow) {
    plat::TForm window(nullptr);
    window.SetClientSize(200, 100);
    auto* panel = new plat::TPanel(&window);
    panel->SetBounds(0, 0, 200, 100);
    window.Show();
    // Waiting until the panel is visible and draining posted events lets the first paints pass
    // before counting starts.
    ASSERT_TRUE(testsupport::WaitFor([&] { return plat::WidgetOf(panel)->isVisible(); }));
    testsupport::PumpPosted();
    // The counter is installed only after those initial paints, so any paint it sees follows the
    // invalidation.
    PaintCounter paints;
    plat::WidgetOf(panel)->installEventFilter(&paints);
    const plat::TRect part{10, 10, 50, 40};
    // Invalidating a 40 by 30 part of the panel must lead to at least one paint event.
    EXPECT_TRUE(InvalidateRectangle(panel, &part, true));
    EXPECT_TRUE(testsupport::WaitFor([&] { return paints.Paints > 0; }));
    // A null control makes InvalidateRectangle return false.
    EXPECT_FALSE(InvalidateRectangle(nullptr, &part, false));
}
