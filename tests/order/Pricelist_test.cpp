/*
 * Checks the price list end to end: loading XML text into rows of code, price and two paper flags,
 * looking rows up, writing them back out, comparing and copying lists, and filling the global list
 * from the file beside the program. Small helpers read fixtures in binary, pass each text with a
 * trailing zero byte, wrap format elements in the root and formats elements, and compare rows
 * field by field. The tests that touch the global list run in a fixture that points the
 * application's price list path at a temporary folder and empties the global list before and after
 * each test.
 */
#include "order/Pricelist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AppCommons.h"
#include "support/TempPath.h"

namespace {

using Item = CPriceList::CItem;

// A file that cannot be opened gives an empty string, which then fails to load instead of stopping
// the test here.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(ORVELLE_TEST_DATA_DIR) + "/order/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text is passed with a trailing zero byte and a size that counts it, because the loader stops
// at the first zero byte; a 10-character text goes in as 11 bytes.
bool Load(CPriceList& list, const std::string& text) {
    const std::string withZero = text + '\0';
    return list.LoadFromXml(withZero.data(), withZero.size());
}

std::string Wrap(const std::string& formats) {
    return "<pricelist><formats>" + formats + "</formats></pricelist>";
}

// The ASSERT on the count returns from this helper as soon as the sizes differ, so the loop never
// indexes Items past its end; SCOPED_TRACE tags each failure with the row index.
void ExpectRows(const CPriceList& list, const std::vector<Item>& rows) {
    ASSERT_EQ(list.Items.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Items[i].Code, rows[i].Code);
        EXPECT_EQ(list.Items[i].Price, rows[i].Price);
        EXPECT_EQ(list.Items[i].Matt, rows[i].Matt);
        EXPECT_EQ(list.Items[i].Glossy, rows[i].Glossy);
    }
}

// These are the exact bytes SaveToXml gives for the lab fixture: CR LF between the declaration,
// root and formats lines, prices with two decimals, two spaces before the optional attributes and
// before the closing slash, and matt or glossy written only when it is off.
const char kLabListWritten[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<pricelist>\r\n<formats>\r\n"
    "<format id=\"1015\" price=\"0.50\"  /><format id=\"Bib\" price=\"25.00\"  matt=\"off\" />"
    "<format id=\"1318\" price=\"1.20\"  />"
    "</formats>\r\n</pricelist>";

}  // namespace

// A fresh list reports not loaded. Once the fixture has loaded, the rows keep file order, and
// writing them gives kLabListWritten byte for byte.
TEST(CPriceList, TheLabsListGivesItsRowsAndIsWrittenByteForByte) {
    CPriceList list;
    EXPECT_FALSE(list.IsLoaded());
    ASSERT_TRUE(Load(list, ReadFixture("pricelist-lab.xml")));
    EXPECT_TRUE(list.IsLoaded());
    // Each row is {code, price, matt, glossy}. The second row has matt false, which is why the
    // written text carries matt="off" for it alone.
    ExpectRows(list, {{1, 0.5, true, true}, {14, 25, false, true}, {2, 1.2, true, true}});
    EXPECT_EQ(list.SaveToXml(), kLabListWritten);
}

// When two rows share a code, lookups use the first one: GetPrice(1) is 2.49, not 9, and
// GetTotalPrice(1, 3) is 2.49 times 3, about 7.47. A code with no row (7 here) prices at 0.0 and
// allows both papers.
TEST(CPriceList, LookupsTakeTheFirstRowAndDefaultWhenThereIsNone) {
    CPriceList list;
    ASSERT_TRUE(Load(list, Wrap(R"(<format id="1015" price="2.49" glossy="off"/><format id="1015" price="9"/>)")));
    EXPECT_EQ(list.GetPrice(1), 2.49);
    EXPECT_FALSE(list.IsGlossyAllowed(1));
    EXPECT_TRUE(list.IsMattAllowed(1));
    EXPECT_EQ(list.GetTotalPrice(1, 3), 2.49 * 3);
    EXPECT_EQ(list.GetPrice(7), 0.0);
    EXPECT_TRUE(list.IsMattAllowed(7));
    EXPECT_TRUE(list.IsGlossyAllowed(7));
    // Both rows are kept and written.
    EXPECT_NE(list.SaveToXml().find(R"(<format id="1015" price="2.49"  glossy="off" /><format id="1015" price="9.00"  />)"),
              std::string::npos);
}

// Every text here must fail and leave the list as it was, rows and flag alike. The root name is
// case sensitive, format rows must sit inside formats, the root must be closed, id and price are
// both required, an id must match a known name exactly, so a trailing space or a lower-case cup
// fails, and a price must be a finite number from 0 to 1000000.
TEST(CPriceList, TextsWithoutAUsableRowFailAndLeaveTheListAsItWas) {
    const std::string cases[] = {
        "",
        "not xml at all",
        "<Pricelist><formats><format id=\"1015\" price=\"1\"/></formats></Pricelist>",
        "<prices><formats><format id=\"1015\" price=\"1\"/></formats></prices>",
        "<pricelist></pricelist>",
        "<pricelist><formats><other id=\"1015\" price=\"1\"/></formats></pricelist>",
        "<pricelist><format id=\"1015\" price=\"1\"/></pricelist>",
        "<pricelist><formats><format id=\"1015\" price=\"1\"/></formats>",  // unclosed root
        Wrap(R"(<format id="1015"/>)"),
        Wrap(R"(<format price="1"/>)"),
        Wrap(R"(<format id="1015 " price="1"/>)"),
        Wrap(R"(<format id="cup" price="1"/>)"),
        // Prices that would put a negative, absurd or meaningless total into an order.
        Wrap(R"(<format id="1015" price="-3"/>)"),
        Wrap(R"(<format id="1015" price="1000000.01"/>)"),
        Wrap(R"(<format id="1015" price="1e300"/>)"),
        Wrap(R"(<format id="1015" price="1e999"/>)"),
        Wrap(R"(<format id="1015" price="abc"/>)"),
        Wrap(R"(<format id="1015" price=""/>)"),
        Wrap(R"(<format id="1015" price="inf"/>)"),
        Wrap(R"(<format id="1015" price="nan"/>)"),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        CPriceList list;
        // The known good state is one row, code 7 at price 30. A failed load is compared against
        // it afterwards.
        ASSERT_TRUE(Load(list, Wrap(R"(<format id="Cup" price="30"/>)")));
        list.Loaded = false;  // shows that a failed load leaves the flag alone too
        EXPECT_FALSE(Load(list, text));
        EXPECT_FALSE(list.IsLoaded());
        ExpectRows(list, {{7, 30, true, true}});
    }
}

// Values are read leniently. A comma price stops at the comma (12,50 gives 12), and leading blanks
// and a trailing unit are skipped (7.25). 0 and 1000000 are both accepted. Only lower-case off
// turns a paper off. When both papers are off in the file the row still keeps both allowed.
TEST(CPriceList, AttributeValuesReadAsTheLabWritesThem) {
    struct Case {
        const char* format;
        Item row;
    };
    const Case cases[] = {
        {R"(<format id="1015" price="12,50"/>)", {1, 12, true, true}},
        {R"(<format id="1015" price=" 7.25 zł"/>)", {1, 7.25, true, true}},
        {R"(<format id="1015" price="0"/>)", {1, 0, true, true}},
        {R"(<format id="1015" price="1000000"/>)", {1, 1000000, true, true}},
        {R"(<format id="1015" price="1" matt="OFF"/>)", {1, 1, true, true}},
        {R"(<format id="1015" price="1" matt="off" glossy="off"/>)", {1, 1, true, true}},
        {R"(<format id="1015" price="1" glossy="off"/>)", {1, 1, true, false}},
        {R"(<format id="MousePad&#72;orz" price="1"/>)", {30, 1, true, true}},  // names and values are read decoded
        {R"(<format id="MagneticFrameVert" price="19.9" matt="off"/>)", {36, 19.9, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CPriceList list;
        ASSERT_TRUE(Load(list, Wrap(c.format)));
        ExpectRows(list, {c.row});
    }
}

// A text longer than 70000 bytes is read to its end. A zero byte inside the buffer ends the text:
// the garbage after it is ignored and the load still succeeds.
TEST(CPriceList, ReadsWholeLongTextsAndStopsAtTheFirstZeroByte) {
    std::string rows;
    while (rows.size() < 70000) rows += R"(<format id="0913" price="0.35"/>)";
    CPriceList list;
    ASSERT_TRUE(Load(list, Wrap(rows + R"(<format id="3045" price="45"/>)")));
    // Code 6 comes from the row placed after the 70000 bytes of repeated rows, so it shows that
    // the whole text was read.
    EXPECT_EQ(list.Items.back().Code, 6);
    const std::string cut = Wrap(R"(<format id="1015" price="1"/>)") + std::string(1, '\0') + "garbage";
    EXPECT_TRUE(list.LoadFromXml(cut.data(), cut.size()));
    ExpectRows(list, {{1, 1, true, true}});
}

TEST(CPriceList, WhatIsWrittenReadsBackAtTheNearestHundredth) {
    CPriceList list;
    list.Items = {{1, 2.675, true, true}, {14, 25, false, true}, {2, 0.004, true, false}, {36, 1000000, true, true}};
    const std::string text = list.SaveToXml();
    CPriceList reread;
    ASSERT_TRUE(Load(reread, text));
    ExpectRows(reread, {{1, 2.67, true, true}, {14, 25, false, true}, {2, 0, true, false}, {36, 1000000, true, true}});
    EXPECT_TRUE(reread.Differs(list));

    CPriceList empty;
    // An empty list still writes the declaration, the root and the formats element, with CR LF
    // line breaks.
    EXPECT_EQ(empty.SaveToXml(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<pricelist>\r\n<formats>\r\n</formats>\r\n</pricelist>");
}

// Equals compares the row counts and then each row by position. The same rows in another order
// differ, a missing row differs, and a price off by 1e-9 differs, so there is no tolerance. After
// Assign the target equals a and is still not loaded.
TEST(CPriceList, EqualityIsRowByRowInOrderAndAssignKeepsLoaded) {
    CPriceList a, b;
    a.Items = {{1, 0.5, true, true}, {14, 25, false, true}};
    b.Items = a.Items;
    EXPECT_TRUE(a.Equals(b));
    b.Items = {a.Items[1], a.Items[0]};
    EXPECT_TRUE(a.Differs(b));
    b.Items = {a.Items[0]};
    EXPECT_TRUE(a.Differs(b));
    b.Items = {a.Items[0], {14, 25.000000001, false, true}};
    EXPECT_TRUE(a.Differs(b));

    CPriceList target;
    target.Assign(a);
    EXPECT_FALSE(target.IsLoaded());
    EXPECT_TRUE(target.Equals(a));
}

// Two lists that differ in one field of one row differ, whichever field it is.
TEST(CPriceList, ARowDiffersInEachOfItsFields) {
    // Each case changes one field of the second row. CItem::Equals must notice it, and Differs
    // must hold in both directions, so neither side of the comparison may skip a field.
    const Item row{14, 25, false, true};
    struct Case {
        const char* field;
        Item other;
    };
    const Case cases[] = {{"code", {15, 25, false, true}},
                          {"price", {14, 25.01, false, true}},
                          {"matt", {14, 25, true, true}},
                          {"glossy", {14, 25, false, false}}};
    CPriceList a;
    a.Items = {{1, 0.5, true, true}, row};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        CPriceList b;
        b.Items = {a.Items[0], c.other};
        EXPECT_FALSE(row.Equals(c.other));
        EXPECT_TRUE(a.Differs(b));
        EXPECT_TRUE(b.Differs(a));
    }
}

// Points the application's price list path at a fresh temporary folder and empties the global list
// for each test. Afterwards it restores the saved path, empties the list again and removes the
// folder, so the tests only ever work on the temporary file.
class CachedPriceList : public testing::Test {
  protected:
    void SetUp() override {
        // The path is saved before it is overwritten, so TearDown can put it back for the tests
        // that follow.
        FSaved = MyApp()->FPriceListFile;
        std::filesystem::create_directories(FFolder);
        MyApp()->FPriceListFile = (FFolder / "pricelist.xml").string();
        // Assigning a default-constructed list empties the global one: it has no rows and is not
        // loaded.
        PriceList() = CPriceList();
    }
    void TearDown() override {
        MyApp()->FPriceListFile = FSaved;
        PriceList() = CPriceList();
        std::filesystem::remove_all(FFolder);
    }
    // SetUp creates this folder, and TearDown removes it together with everything in it.
    const std::filesystem::path FFolder = TempPath("cached_pricelist");

  private:
    std::string FSaved;
};

// LoadCachedPriceList reads the file at FPriceListFile into the global list. The lab fixture gives
// its three rows and marks the list loaded.
TEST_F(CachedPriceList, TheFileBesideTheProgramFillsTheList) {
    std::ofstream(MyApp()->FPriceListFile, std::ios::binary) << ReadFixture("pricelist-lab.xml");
    LoadCachedPriceList();
    EXPECT_TRUE(PriceList().IsLoaded());
    EXPECT_EQ(PriceList().Items.size(), 3u);
}

// Each maker puts one kind of bad entry at the path: nothing, an empty file, broken XML, a folder,
// or a named pipe. After each one, the global list must be unloaded and empty. The pipe case only
// finishes if loading does not sit waiting to read it.
TEST_F(CachedPriceList, AnythingElseLeavesTheListEmpty) {
    const std::string path = MyApp()->FPriceListFile;
    const std::function<void()> makers[] = {
        [] {},                                                              // missing
        [&] { std::ofstream(path, std::ios::binary); },                      // empty
        [&] { std::ofstream(path, std::ios::binary) << "<pricelist><formats>"; },  // broken
        [&] { std::filesystem::create_directory(path); },                   // a folder
        [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },                // a pipe: reading would block
    };
    for (const auto& make : makers) {
        // remove_all clears whatever the previous maker left, the folder included, so each maker
        // starts from a missing path.
        std::filesystem::remove_all(path);
        make();
        LoadCachedPriceList();
        EXPECT_FALSE(PriceList().IsLoaded());
        EXPECT_TRUE(PriceList().Items.empty());
    }
}
