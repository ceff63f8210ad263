/*
 * Exercises the settings component against three stores: an ini file, the registry and an
 * in-memory ini file, each over temporary user folders. Parameterised tests write every supported
 * value type and read it back. They also check defaults for missing keys, encoded strings under
 * each crypt mode, numbered list entries, colour lists and parse failures. Standalone tests cover
 * the registry default and its path, user-prefixed section names, the entry limit, the memory
 * target's Save/Load cycle, the key cipher and its text form, published-object storage and
 * Normalize on the memory file.
 */
#include "shell/KitIniCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/shell/Registry.h"
#include "support/TempUserFolders.h"

namespace {

// Anything that is neither the ini file nor the registry reads as memory; the suite's name
// generator strips the spaces so the names are valid gtest test names.
const char* TargetName(TKitIniTarget target) {
    return target == itIniFile ? "ini file" : target == itRegistry ? "registry" : "memory";
}

// One settings component per target, over temporary config folders.
class KitIniCtrlTargets : public ::testing::TestWithParam<TKitIniTarget> {
  protected:
    // GetParam is already usable in the fixture constructor, so each test body starts with its
    // target set.
    KitIniCtrlTargets() { Ini.SetTarget(GetParam()); }
    // Declared before Ini, so the temporary folders exist when the component is built and are
    // destroyed after it, since members are destroyed in reverse order.
    TempUserFolders Folders{"inictrl"};
    TKitIniCtrl Ini;
};

// Runs each parameterised test once per target; the lambda turns the target into a space-free name
// such as inifile.
INSTANTIATE_TEST_SUITE_P(AllTargets, KitIniCtrlTargets, ::testing::Values(itIniFile, itRegistry, itMemIniFile),
                         [](const auto& info) {
                             std::string name = TargetName(info.param);
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

TEST_P(KitIniCtrlTargets, EveryTypeReadsBackWhatWasWritten) {
    // The text mixes non-ASCII letters, an equals sign, quotes and a semicolon, so the round trip
    // covers characters that have meaning in ini-style lines.
    Ini.WriteString("Main", "Text", "zażółć = \"gęślą\" jaźń;");
    Ini.WriteInteger("Main", "Int", -123456);
    Ini.WriteBool("Main", "Flag", true);
    Ini.WriteFloat("Main", "Float", 3.25e-7);
    Ini.WriteDate("Main", "Date", 45000);             // 15 March 2023
    Ini.WriteDateTime("Main", "Stamp", 45000.75);     // 18:00
    Ini.WriteTime("Main", "Time", 0.5 + 61 / 86400.0);  // 12:01:01
    Ini.WriteColor("Main", "Red", 0x0000FF);
    // A colour whose three bytes all differ shows that byte order survives the round trip, which
    // the pure red value alone would not.
    Ini.WriteColor("Main", "Odd", 0x123456);
    plat::TFont font;
    font.Name = "Liberation Sans";
    font.Height = -16;  // 12 points
    font.Color = 0x00FF00;
    // Two style flags combined check that the whole bit set round trips, not just a single flag.
    font.Style = plat::fsBold | plat::fsStrikeOut;
    Ini.WriteFont("Main", "Font", font);
    Ini.WritePoint("Main", "Point", {-7, 9});
    Ini.WriteRect("Main", "Rect", {1, -2, 300, 400});
    // Each element is stored under the prefix plus a counter, as the list tests below show with E0
    // and E1.
    Ini.WriteStrings("List", "Item", {"jeden", "dwa", "trzy"});

    EXPECT_EQ(Ini.ReadString("Main", "Text", ""), "zażółć = \"gęślą\" jaźń;");
    EXPECT_EQ(Ini.ReadInteger("Main", "Int", 0), -123456);
    EXPECT_TRUE(Ini.ReadBool("Main", "Flag", false));
    // Exact equality means the stored text must keep the full double value.
    EXPECT_EQ(Ini.ReadFloat("Main", "Float", 0), 3.25e-7);
    EXPECT_EQ(Ini.ReadDate("Main", "Date", 0), 45000);
    EXPECT_DOUBLE_EQ(Ini.ReadDateTime("Main", "Stamp", 0), 45000.75);
    // The tolerance is 1e-9 of a day, under a tenth of a millisecond, so the stored form need not
    // keep every bit.
    EXPECT_NEAR(Ini.ReadTime("Main", "Time", 0), 0.5 + 61 / 86400.0, 1e-9);
    EXPECT_EQ(Ini.ReadColor("Main", "Red", 0), 0x0000FFu);
    EXPECT_EQ(Ini.ReadColor("Main", "Odd", 0), 0x123456u);
    plat::TFont read;
    EXPECT_TRUE(Ini.ReadFont("Main", "Font", read));
    EXPECT_EQ(read.Name, "Liberation Sans");
    EXPECT_EQ(read.Height, -16);
    EXPECT_EQ(read.Color, 0x00FF00u);
    EXPECT_EQ(read.Style, plat::fsBold | plat::fsStrikeOut);
    const plat::TPoint point = Ini.ReadPoint("Main", "Point", {});
    EXPECT_EQ(point.x, -7);
    EXPECT_EQ(point.y, 9);
    const plat::TRect rect = Ini.ReadRect("Main", "Rect", {});
    EXPECT_EQ(std::vector<int>({rect.Left, rect.Top, rect.Right, rect.Bottom}), std::vector<int>({1, -2, 300, 400}));
    std::vector<std::string> list;
    Ini.ReadStrings("List", "Item", list);
    EXPECT_EQ(list, std::vector<std::string>({"jeden", "dwa", "trzy"}));

    std::vector<std::string> idents;
    Ini.ReadSection("Main", idents);
    // Twelve keys were written to Main: Text, Int, Flag, Float, Date, Stamp, Time, Red, Odd, Font,
    // Point and Rect; the list entries live in their own section.
    EXPECT_EQ(idents.size(), 12u);
    EXPECT_TRUE(Ini.ValueExists("Main", "Int"));
    Ini.DeleteKey("Main", "Int");
    EXPECT_FALSE(Ini.ValueExists("Main", "Int"));
}

TEST_P(KitIniCtrlTargets, MissingValuesGiveTheDefaults) {
    EXPECT_EQ(Ini.ReadString("Main", "Nothing", "domyślny"), "domyślny");
    EXPECT_EQ(Ini.ReadInteger("Main", "Nothing", 42), 42);
    EXPECT_TRUE(Ini.ReadBool("Main", "Nothing", true));
    EXPECT_EQ(Ini.ReadFloat("Main", "Nothing", 2.5), 2.5);
    EXPECT_EQ(Ini.ReadDate("Main", "Nothing", 40000), 40000);
    // A default wider than an RGB value comes back unchanged.
    EXPECT_EQ(Ini.ReadColor("Main", "Nothing", 0x1FFFFFFF), 0x1FFFFFFFu);
    plat::TFont font;
    // A missing font key makes ReadFont return false and leaves the font at its constructed
    // defaults, whose name the next line checks.
    EXPECT_FALSE(Ini.ReadFont("Main", "Nothing", font));
    EXPECT_EQ(font.Name, "Arial");
    EXPECT_EQ(Ini.ReadPoint("Main", "Nothing", {3, 4}).y, 4);
    EXPECT_EQ(Ini.ReadRect("Main", "Nothing", {1, 2, 3, 4}).Bottom, 4);
    // Reading missing keys creates nothing: the section is still absent afterwards.
    EXPECT_FALSE(Ini.SectionExists("Main"));
    EXPECT_FALSE(Ini.ValueExists("Main", "Nothing"));
}

TEST_P(KitIniCtrlTargets, EncodedTextsReadBackInEveryMode) {
    Ini.Encoded = true;
    Ini.OnEncodeString = [](TKitIniCtrl*, std::string& data) { data = "<" + data + ">"; };
    // Decoding drops the first and last characters, the inverse of the encoding hook's brackets.
    Ini.OnDecodeString = [](TKitIniCtrl*, std::string& data) { data = data.substr(1, data.size() - 2); };
    for (const TKitIniCryptMode mode : {icmKey, icmTextKey, icmCustom}) {
        SCOPED_TRACE(mode);
        Ini.CryptMode = mode;
        // Lengths 0 to 3 cover every remainder of a three-byte group in the text form, and a
        // longer non-ASCII string follows.
        for (const std::string text : {"", "a", "ab", "abc", "hasło: Żółw 123"}) {
            Ini.WriteString("Secret", "Value", text);
            EXPECT_EQ(Ini.ReadString("Secret", "Value", "x"), text);
        }
        Ini.WriteStrings("Secret", "Line", {"pierwsza", "druga"});
        std::vector<std::string> lines;
        Ini.ReadStrings("Secret", "Line", lines);
        EXPECT_EQ(lines, std::vector<std::string>({"pierwsza", "druga"}));
        // With encoding on, a missing key still gives its default rather than a decoded value.
        EXPECT_EQ(Ini.ReadString("Secret", "Missing", "domyślny"), "domyślny");
        // Erasing the section keeps one mode's entries from carrying over into the next pass.
        Ini.EraseSection("Secret");
    }
}

TEST_P(KitIniCtrlTargets, WritingListEntriesReplacesTheWholeSection) {
    Ini.WriteStrings("List", "E", {"a", "b", "c", "d", "e"});
    // A limit of 2 writes only x and y and removes the old E2 to E4, so the section holds exactly
    // E0 and E1.
    Ini.WriteStringsExt("List", "E", {"x", "y", "z"}, 2);
    std::vector<std::string> idents;
    Ini.ReadSection("List", idents);
    EXPECT_EQ(idents, std::vector<std::string>({"E0", "E1"}));
    // A limit of 0 writes nothing and still clears the section.
    Ini.WriteStringsExt("List", "E", {"x"}, 0);
    Ini.ReadSection("List", idents);
    EXPECT_TRUE(idents.empty());
}

TEST_P(KitIniCtrlTargets, ReadingListEntriesStopsAtTheFirstGap) {
    Ini.WriteString("List", "E0", "a");
    Ini.WriteString("List", "E1", "b");
    // E2 is left out, so reading stops after E1 and never reaches E3.
    Ini.WriteString("List", "E3", "d");
    // The list starts non-empty to show that ReadStrings replaces its contents rather than
    // appending.
    std::vector<std::string> list{"old"};
    Ini.ReadStrings("List", "E", list);
    EXPECT_EQ(list, std::vector<std::string>({"a", "b"}));
}

TEST_P(KitIniCtrlTargets, AlphaCounterNamesEntriesWithLetters) {
    // With the alpha counter on, entries take the suffixes A, B and so on instead of 0, 1.
    Ini.SetAlphaCounter(true);
    Ini.WriteStrings("List", "E", {"a", "b"});
    std::vector<std::string> idents;
    Ini.ReadSection("List", idents);
    EXPECT_EQ(idents, std::vector<std::string>({"EA", "EB"}));
}

TEST_P(KitIniCtrlTargets, ColorListsKeepNameValueLines) {
    // Only lines with an equals sign are kept, and a repeated name keeps its first value, so the
    // later clBlack entry for Tlo is dropped.
    Ini.WriteColorList("Colors", {"Tlo=clWhite", "bez znaku równości", "Tekst=$00123456", "Tlo=clBlack"});
    std::vector<std::string> lines;
    Ini.ReadColorList("Colors", lines);
    EXPECT_EQ(lines, std::vector<std::string>({"Tlo=clWhite", "Tekst=$00123456"}));
}

// The float, date, time and colour readers raise on text they cannot parse, while the integer
// reader falls back to its default and the point and rect readers give zeros.
TEST_P(KitIniCtrlTargets, UnreadableStoredTextsRaiseOrFallBack) {
    Ini.WriteString("Main", "Bad", "nie liczba");
    EXPECT_THROW(Ini.ReadFloat("Main", "Bad", 0), plat::Exception);
    EXPECT_THROW(Ini.ReadDate("Main", "Bad", 0), plat::Exception);
    EXPECT_THROW(Ini.ReadTime("Main", "Bad", 0), plat::Exception);
    EXPECT_THROW(Ini.ReadColor("Main", "Bad", 0), plat::Exception);
    EXPECT_EQ(Ini.ReadInteger("Main", "Bad", 5), 5);
    // The point comes back as 0,0, not as the default 1,1.
    EXPECT_EQ(Ini.ReadPoint("Main", "Bad", {1, 1}).x, 0);
    Ini.WriteString("Main", "Three", "1,2,3");
    // Three numbers are too few for a rectangle, so all four sides come back as zero rather than
    // the default nines.
    const plat::TRect rect = Ini.ReadRect("Main", "Three", {9, 9, 9, 9});
    EXPECT_EQ(std::vector<int>({rect.Left, rect.Top, rect.Right, rect.Bottom}), std::vector<int>({0, 0, 0, 0}));
    Ini.WriteString("Main", "Dots", "2023.03.15");
    // A year.month.day text with dots also parses as a date.
    EXPECT_EQ(Ini.ReadDate("Main", "Dots", 0), 45000);
    Ini.Encoded = true;
    Ini.CryptMode = icmTextKey;
    EXPECT_THROW(Ini.ReadString("Main", "Three", ""), plat::Exception);  // written without encoding
}

// With no target set the component uses itAuto, which writes to the registry under GetRegPath, a
// path beginning with Software\.
TEST(KitIniCtrl, DefaultTargetIsTheRegistryUnderTheApplicationsPath) {
    TempUserFolders folders("inictrl_reg");
    TKitIniCtrl ini;
    EXPECT_EQ(ini.Target(), itAuto);
    ini.WriteString("Main", "Name", "wartość");
    // The #ROOT pseudo-section writes directly under the application's key rather than into a
    // subkey, and reads back the same way.
    ini.WriteString("#ROOT", "Top", "na górze");
    plat::TRegistry registry(plat::KEY_READ);
    // Appending Main directly works because GetRegPath ends with a separator.
    ASSERT_TRUE(registry.OpenKeyReadOnly(ini.GetRegPath() + "Main"));
    std::string value;
    EXPECT_TRUE(registry.ReadString("Name", value));
    EXPECT_EQ(value, "wartość");
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKeyReadOnly(ini.GetRegPath()));
    EXPECT_TRUE(registry.ReadString("Top", value));
    EXPECT_EQ(value, "na górze");
    EXPECT_EQ(ini.ReadString("#ROOT", "Top", ""), "na górze");
    EXPECT_EQ(ini.GetRegPath().rfind("Software\\", 0), 0u);
}

TEST(KitIniCtrl, SectionsFollowTheUserAndTheLastSection) {
    TempUserFolders folders("inictrl_sections");
    TKitIniCtrl ini;
    ini.SetTarget(itIniFile);
    // With the default settings an empty section name maps to Common.
    EXPECT_EQ(ini.GetSectionName(""), "Common");
    ini.Common = false;
    // With Common off and a User set, each section name gets the user and a dot in front.
    ini.User = "jan";
    ini.WriteString("Main", "A", "1");
    EXPECT_EQ(ini.Section(), "jan.Main");
    // An empty section name reuses the last section written, so B also lands in jan.Main.
    ini.WriteString("", "B", "2");
    // The file is read outside the component to confirm what is actually on disk.
    const plat::IniFile file(ini.GetIniName());
    EXPECT_EQ(file.ReadString("jan.Main", "A", ""), "1");
    EXPECT_EQ(file.ReadString("jan.Main", "B", ""), "2");
    // GetIniName places the file name from IniFile in the temporary config folder.
    EXPECT_EQ(ini.GetIniName(), folders.Config() + "/" + ExtractFileName(ini.IniFile()));
    // With the network user on, the prefix comes from GetNetUserName instead of User.
    ini.SetNetUser(true);
    std::string user;
    ini.GetNetUserName(user);
    EXPECT_EQ(ini.GetSectionName("Main"), user + ".Main");
}

TEST(KitIniCtrl, MaxEntriesStaysWithinTheAlphabet) {
    TKitIniCtrl ini;
    // Although 40 is set before the alpha counter is switched on, it is cut to 26 once letters
    // name the entries, and so is any later value above 26.
    ini.SetMaxEntries(40);
    ini.SetAlphaCounter(true);
    EXPECT_EQ(ini.MaxEntries(), 26);
    ini.SetMaxEntries(30);
    EXPECT_EQ(ini.MaxEntries(), 26);
    ini.SetMaxEntries(20);
    EXPECT_EQ(ini.MaxEntries(), 20);
}

TEST(KitIniCtrl, MemoryTargetIsWrittenOnlyBySave) {
    TempUserFolders folders("inictrl_mem");
    TKitIniCtrl ini;
    // With ppFixed the path given to SetIniFile is kept as is, apart from the added .INI
    // extension.
    ini.IniPrefix = ppFixed;
    ini.SetIniFile(folders.Config() + "/pamiec");
    EXPECT_EQ(ini.IniFile(), folders.Config() + "/pamiec.INI");
    ini.SetTarget(itMemIniFile);
    ini.WriteInteger("Main", "N", 7);
    // Writes to the memory target stay in memory until Save is called.
    EXPECT_FALSE(std::filesystem::exists(ini.GetIniName()));
    ini.Save();
    ini.WriteInteger("Main", "N", 8);
    // Load discards the unsaved 8 and restores the saved 7.
    ini.Load();
    EXPECT_EQ(ini.ReadInteger("Main", "N", 0), 7);
    // Clear empties only the memory copy; the file still holds 7, as switching to itIniFile shows.
    ini.Clear();
    EXPECT_EQ(ini.ReadInteger("Main", "N", 0), 0);
    ini.SetTarget(itIniFile);
    // Leaving the memory target releases its in-memory file.
    EXPECT_EQ(ini.MemIniFile(), nullptr);
    EXPECT_EQ(ini.ReadInteger("Main", "N", 0), 7);
}

TEST(KitIniCtrl, LineBreaksCannotBeLostSilentlyInAnIniFile) {
    TempUserFolders folders("inictrl_breaks");
    TKitIniCtrl ini;
    ini.Encoded = true;
    const std::string text = "\xB2";  // its key cipher is a line feed
    ASSERT_EQ(KeyCipher(text, ini.EncKey), "\n");
    ini.WriteString("Main", "V", text);  // the registry keeps any byte
    EXPECT_EQ(ini.ReadString("Main", "V", ""), text);
    ini.SetTarget(itIniFile);
    // An ini file cannot hold a line feed inside a value, so the write raises instead of storing a
    // broken line.
    EXPECT_THROW(ini.WriteString("Main", "V", text), plat::Exception);
}

TEST(KitIniCtrl, KeyCipherRoundTripsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (const std::uint16_t key : {std::uint16_t(47306), std::uint16_t(0), std::uint16_t(0xFFFF)}) {
        SCOPED_TRACE(key);
        EXPECT_NE(KeyCipher(all, key), all);
        EXPECT_EQ(KeyDecipher(KeyCipher(all, key), key), all);
        // The text form must carry any cipher output byte for byte.
        EXPECT_EQ(DecodeTextForm(EncodeTextForm(KeyCipher(all, key))), KeyCipher(all, key));
    }
}

TEST(KitIniCtrl, TextFormUsesDigitsToLowercaseO) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // Worked by hand: "A" padded with two spaces is 0x412020 -> 16, 18, 0, 32 -> "@B0P".
    const Case cases[] = {{"A", "1:@B0P"}, {"", "0:8200"}, {"AB", "2:@D8P"}, {"ABC", "3:@D93"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(EncodeTextForm(c.bytes), c.text);
        EXPECT_EQ(DecodeTextForm(c.text), c.bytes);
    }
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string text = EncodeTextForm(all);
    // Each character is 48 plus a 6-bit value, so every one lies between '0' (48) and 'o' (48 + 63
    // = 111).
    for (const char c : text.substr(text.find(':') + 1)) EXPECT_TRUE(c >= 48 && c <= 111) << int(c);
}

TEST(KitIniCtrl, TextFormReadBackStaysWithinItsInput) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    // Decoding returns at most the bytes that whole groups hold, whatever the stated length, and
    // nothing for a negative length.
    const Case cases[] = {
        {"9:@D93", "ABC"},      // a length beyond the groups present gives the bytes present
        {"3:@D93@D", "ABC"},    // an incomplete last group is dropped
        {"2:@D", ""},           // only an incomplete group
        {"-4:@D93", ""},        // a negative length
        {"5", ""},              // no groups at all
        {"3:\xff\xff\xff\xff", "\x3c\xf3\xcf"},  // characters outside the alphabet keep their low 6 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecodeTextForm(c.text), c.bytes);
    }
    // A length that is not a number, or is missing before the colon, raises.
    EXPECT_THROW(DecodeTextForm("abc:@D93"), plat::Exception);
    EXPECT_THROW(DecodeTextForm(":@D93"), plat::Exception);
    // An empty text decodes to an empty result without raising.
    EXPECT_EQ(DecodeTextForm(""), "");
}

// An object with two published properties: Width (default 100) and Caption.
class Published : public IKitPublished {
  public:
    int Width = 100;
    std::string Caption = "tytuł";
    double Scale = 1.5;
    // Each entry pairs a name, a kind and a default with a getter and setter bound to this object;
    // only Width's default is 100.
    std::vector<TKitPublishedProperty> PublishedProperties() override {
        return {
            {"Width", TKitPublishedProperty::pkOrdinal, true, 100, [this] { return TKitPropertyValue(Width); },
             [this](const TKitPropertyValue& v) { Width = std::get<std::int32_t>(v); }},
            {"Caption", TKitPublishedProperty::pkString, true, 0, [this] { return TKitPropertyValue(Caption); },
             [this](const TKitPropertyValue& v) { Caption = std::get<std::string>(v); }},
            {"Scale", TKitPublishedProperty::pkFloat, true, 0, [this] { return TKitPropertyValue(Scale); },
             [this](const TKitPropertyValue& v) { Scale = std::get<double>(v); }},
        };
    }
};

TEST(KitIniCtrl, ObjectsStoreOnlyPropertiesOffTheirDefaults) {
    TempUserFolders folders("inictrl_object");
    TKitIniCtrl ini;
    Published written;
    written.Caption = "okno";
    written.Scale = 0.25;
    // Width is left at its default of 100, so only Caption and Scale are stored.
    ini.WriteObject("Okno", written);
    std::vector<std::string> idents;
    ini.ReadSection("Okno", idents);
    EXPECT_EQ(idents, std::vector<std::string>({"Caption", "Scale"}));
    Published read;
    // Width is set away from its default first; with no Width key stored, ReadObject leaves it at
    // 55.
    read.Width = 55;
    ini.ReadObject("Okno", read);
    EXPECT_EQ(read.Width, 55);
    EXPECT_EQ(read.Caption, "okno");
    EXPECT_EQ(read.Scale, 0.25);
}

TEST(KitMemIniFile, NormalizeCutsCommentsAndTrims) {
    TKitMemIniFile file("/nonexistent/none.ini");
    // The input mixes CRLF and LF endings, a comment after a section header and a padded key=value
    // line.
    file.LoadFromStream("[ A ] ; komentarz\r\n  klucz  =  wartość ; uwaga\nbez\n");
    // Normalize cuts each line from the ';' marker on and trims it, and key=value lines lose the
    // spaces around the equals sign; spaces inside the brackets stay.
    file.Normalize(";", true);
    EXPECT_EQ(file.Lines(), std::vector<std::string>({"[ A ]", "klucz=wartość", "bez"}));
    // " a " matches "[ A ]" regardless of case and the padding, and the new header is written
    // without spaces.
    file.RenameSection(" a ", "B");
    EXPECT_EQ(file.Lines()[0], "[B]");
    // An unknown section name leaves the lines unchanged.
    file.RenameSection("nie ma", "C");
    EXPECT_EQ(file.Lines()[0], "[B]");
}

}  // namespace
