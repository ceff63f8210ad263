/*
 * Checks how XML::Save writes a tree: the declaration, CR LF line ends, tab or per-element
 * indents, where comments, contents and CDATA stand among the children, raw or decoded texts, and
 * UTF-8 and UTF-16 files. It also covers the failures Save reports, replacing a file whole, save
 * on clear, an XMLTransform applied both ways, and children kept unloaded in .xmltmp files. The
 * fixture gives each test an empty folder of its own and makes it current, because the .xmltmp
 * names and relative file names resolve there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/XML.h"

namespace {

namespace fs = std::filesystem;

// Reads bytes with no newline translation, so CR LF and UTF-16 output compare exactly.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before any later read.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string SaveToText(XML& xml, bool raw = true) {
    std::string text;
    // Mode 1 writes into the string passed last, so no file name is given; the header goes out as
    // parsed.
    EXPECT_TRUE(xml.Save({}, raw, 1, nullptr, &text));
    return text;
}

// Each test works in a folder of its own, which is also the current folder for temporary children.
class XMLWriter : public testing::Test {
  protected:
    void SetUp() override {
        FPrevious = fs::current_path();
        FFolder = fs::path(testing::TempDir()) /
                  ("xmlwriter-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers from an earlier run are removed first, since some tests count the folder's
        // entries.
        fs::remove_all(FFolder);
        fs::create_directories(FFolder);
        fs::current_path(FFolder);
    }
    void TearDown() override {
        fs::current_path(FPrevious);
        fs::remove_all(FFolder);
    }
    fs::path FPrevious;
    fs::path FFolder;
};

TEST_F(XMLWriter, PriceListSavesAsUtf8WithTabsAndCrLf) {
    XML xml(
        "<?xml version=\"1.0\"?><pricelist><formats><format id=\"1015\" "
        "price=\"0.50\"/></formats></pricelist>",
        1);
    // A file save in mode 0 rewrites the declaration to name UTF-8, while a save into a string
    // keeps the parsed header.
    ASSERT_TRUE(xml.Save("out.xml", false, 0));
    EXPECT_EQ(
        ReadFile("out.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n<pricelist>\r\n\t<formats>\r\n"
        "\t\t<format id=\"1015\" price=\"0.50\"/>\r\n\t</formats>\r\n</pricelist>\r\n");
}

TEST_F(XMLWriter, PartsStandBeforeTheChildOfTheirPosition) {
    struct Case {
        const char* what;
        const char* text;
        const char* written;
    };
    // A comment or content stored at position n is written just before child n, or after the last
    // child when there is no child n.
    const Case cases[] = {
        {"comment at position 1 of three children", "<?xml?><a><b/><!--k--><c/><d/></a>",
         "<?xml?>\r\n<a>\r\n\t<b/>\r\n\t<!--k-->\r\n\t<c/>\r\n\t<d/>\r\n</a>\r\n"},
        {"contents, comment and CDATA", "<?xml?><a>x<b>y</b><!--k-->z<![CDATA[<c>]]></a>",
         "<?xml?>\r\n<a>\r\n\tx\r\n\t<b>\r\n\t\ty\r\n\t</b>\r\n\t<!--k-->\r\n\t<![CDATA[<c>]]>\r\n\tz\r\n</"
         "a>\r\n"},
        // A CDATA section is written in the contents' step, so with no content left it waits until
        // after the children.
        {"CDATA waits for contents", "<?xml?><a>t<b/><![CDATA[c]]><d/></a>",
         "<?xml?>\r\n<a>\r\n\tt\r\n\t<b/>\r\n\t<d/>\r\n\t<![CDATA[c]]>\r\n</a>\r\n"},
        {"header comments before and after the root", "<?xml?><!--h0--><a/><!--h1-->",
         "<?xml?>\r\n<!--h0-->\r\n<a/>\r\n<!--h1-->\r\n"},
        {"attributes only: one line", "<?xml?><a x=\"1\" y=\"2\"/>", "<?xml?>\r\n<a x=\"1\" y=\"2\"/>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XML xml(c.text, 1);
        EXPECT_EQ(SaveToText(xml), c.written);
    }
}

TEST_F(XMLWriter, RawFlagChoosesStoredOrDecodedTexts) {
    XML xml("<?xml?><a&amp;b k=\"&lt;v&gt;\">&#x105; &amp; b</a&amp;b>", 1);
    // With raw true the attribute and text go out as stored, entities and all; with raw false they
    // are decoded, so &#x105; becomes ą and &lt;v&gt; becomes <v>.
    EXPECT_EQ(SaveToText(xml, true),
              "<?xml?>\r\n<a&amp;amp;b k=\"&lt;v&gt;\">\r\n\t&#x105; &amp; b\r\n</a&amp;b>\r\n");
    EXPECT_EQ(SaveToText(xml, false), "<?xml?>\r\n<a&amp;b k=\"<v>\">\r\n\tą & b\r\n</a&amp;b>\r\n");
}

TEST_F(XMLWriter, IndentationFollowsEachElementsSettings) {
    XML xml("<?xml?><a>t<b><c/></b></a>", 1);
    XMLElement& a = *xml.Root();
    a.SetIndent(true, 4);
    a.Children()[0]->SetIndent(true, 2);
    // a's setting indents its text by four spaces, b's gives b's own tags two, and c, with no
    // setting, falls back to one tab per level, two at depth 2.
    EXPECT_EQ(SaveToText(xml), "<?xml?>\r\n<a>\r\n    t\r\n  <b>\r\n\t\t<c/>\r\n  </b>\r\n</a>\r\n");
}

TEST_F(XMLWriter, Utf16FileHasAByteOrderMarkAndTwoBytesPerCharacter) {
    XML xml("<?xml?><a>ą</a>", 1);
    ASSERT_TRUE(xml.Save("out.xml", false, 3));
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>\r\n<a>\r\n\t";
    // A UTF-16 file starts with the byte-order mark FF FE and writes each character as two
    // little-endian bytes; each ASCII character gets a zero high byte.
    std::string expected = "\xFF\xFE";
    for (char c : utf8) expected += {c, '\0'};
    expected += "\x05\x01";  // U+0105
    for (char c : std::string("\r\n</a>\r\n")) expected += {c, '\0'};
    EXPECT_EQ(ReadFile("out.xml"), expected);
}

TEST_F(XMLWriter, SaveReportsWhatItCouldNotDo) {
    XML xml("<?xml?><a/>", 1);
    std::string buffer;
    // Modes 2 and 4 are refused, and neither leaves a file behind.
    EXPECT_FALSE(xml.Save("out.xml", false, 2));
    EXPECT_FALSE(xml.Save("out.xml", false, 4));
    EXPECT_FALSE(fs::exists("out.xml"));
    // Mode 1 without a string to write into fails.
    EXPECT_FALSE(xml.Save({}, false, 1, nullptr, nullptr));
    EXPECT_FALSE(xml.Save({}, false, 0));  // a text in memory has no file name of its own
    // A missing folder on the path and a name that is itself a folder both fail.
    EXPECT_FALSE(xml.Save("no-such-folder/out.xml", false, 0));
    EXPECT_FALSE(xml.Save(FFolder.string(), false, 0));
    // The device takes the open but fails every write: a full disk must not report success.
    ASSERT_TRUE(fs::exists("/dev/full")) << "the test needs the /dev/full device of Linux";
    EXPECT_FALSE(xml.Save("/dev/full", false, 0));
    EXPECT_FALSE(xml.Save("/dev/full", false, 3));
    // After Clear there is no tree, so the save fails even with a name and a string given.
    xml.Clear();
    EXPECT_FALSE(xml.Save("out.xml", false, 0, nullptr, &buffer));
}

TEST_F(XMLWriter, DocumentSavesToItsOwnFile) {
    WriteFile("doc.xml", "<?xml?><a>1</a>");
    // Mode 0 reads the named file and remembers the name, so Save with no arguments writes back
    // there.
    XML xml("doc.xml", 0);
    xml.Root()->Contents()[0]->SetText("2");
    ASSERT_TRUE(xml.Save());
    XML reread("doc.xml", 0);
    EXPECT_EQ(reread.Root()->Contents()[0]->ReadText(), "2");
}

// A document set to save on clear writes its edits to its own file when it is cleared, loaded
// again or destroyed; without the setting, or without a file of its own, nothing is written.
TEST_F(XMLWriter, SaveOnClearWritesTheDocumentToItsOwnFileFirst) {
    // Loads doc.xml, changes its text to 2 without saving, and sets SaveOnClear as asked.
    const auto editedDoc = [](bool saveOnClear) {
        auto xml = std::make_unique<XML>("doc.xml", 0);
        xml->Root()->Contents()[0]->SetText("2");
        xml->SaveOnClear = saveOnClear;
        return xml;
    };
    const auto text = [](const char* file) { return XML(file, 0).Root()->Contents()[0]->ReadText(); };
    for (bool saveOnClear : {false, true}) {
        SCOPED_TRACE(saveOnClear);
        WriteFile("doc.xml", "<?xml?><a>1</a>");
        editedDoc(saveOnClear).reset();
        EXPECT_EQ(text("doc.xml"), saveOnClear ? "2" : "1");

        WriteFile("doc.xml", "<?xml?><a>1</a>");
        WriteFile("other.xml", "<?xml?><a>3</a>");
        const std::unique_ptr<XML> reloaded = editedDoc(saveOnClear);
        // Loading another file saves the edit to doc.xml first, then the new file's text replaces
        // the tree.
        reloaded->Load("other.xml", 0);
        EXPECT_EQ(text("doc.xml"), saveOnClear ? "2" : "1");
        EXPECT_EQ(reloaded->Root()->Contents()[0]->ReadText(), "3");

        WriteFile("doc.xml", "<?xml?><a>1</a>");
        const std::unique_ptr<XML> cleared = editedDoc(saveOnClear);
        cleared->Clear();
        EXPECT_EQ(text("doc.xml"), saveOnClear ? "2" : "1");
        EXPECT_EQ(cleared->Root(), nullptr);
    }
    XML inMemory("<?xml?><a>4</a>", 1);
    inMemory.SaveOnClear = true;
    inMemory.Clear();
    // The in-memory document has no file name, so clearing it created no file.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 2);  // doc.xml and other.xml only
}

// The file is replaced, never written in place: a second name of the old file keeps the old
// content, and the file keeps its permissions.
TEST_F(XMLWriter, SaveReplacesTheFileWhole) {
    WriteFile("pricelist.xml", "<?xml?><a>old</a>");
    // A hard link shares the old file's data: writing in place would change before.xml too.
    fs::create_hard_link("pricelist.xml", "before.xml");
    fs::permissions("pricelist.xml", fs::perms(0640));
    XML xml("<?xml?><a>new</a>", 1);
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(xml.Save("pricelist.xml", false, mode));
        EXPECT_EQ(XML("pricelist.xml", 0).Root()->Contents()[0]->ReadText(), "new");
        EXPECT_EQ(ReadFile("before.xml"), "<?xml?><a>old</a>");
        EXPECT_EQ(fs::status("pricelist.xml").permissions(), fs::perms(0640));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 2);  // no temporary file left
}

// Flips the case bit of every letter: enough to show that both directions went through it.
class CaseFlip : public XMLTransform {
  public:
    size_t Decode(const char* in, size_t length, char* out, size_t capacity) override {
        return Flip(in, length, out, capacity);
    }
    size_t Encode(const char* in, size_t length, char* out, size_t capacity) override {
        return Flip(in, length, out, capacity);
    }

  private:
    static size_t Flip(const char* in, size_t length, char* out, size_t capacity) {
        // At most capacity bytes are written, and the count returned is how many were produced.
        const size_t n = std::min(length, capacity);
        // The cast keeps std::isalpha from getting a negative char; XOR with 0x20 swaps an ASCII
        // letter's case.
        for (size_t i = 0; i < n; ++i) out[i] = std::isalpha(uint8_t(in[i])) ? char(in[i] ^ 0x20) : in[i];
        return n;
    }
};

TEST_F(XMLWriter, TransformEncodesOnSaveAndDecodesOnLoad) {
    CaseFlip flip;
    XML xml("<?xml?><Price id=\"Cup\">x</Price>", 1);
    ASSERT_TRUE(xml.Save("flipped.xml", true, 0, &flip));
    EXPECT_EQ(ReadFile("flipped.xml").substr(0, 12), "<?XML VERSIO");
    XML reread("flipped.xml", 0, &flip);
    EXPECT_EQ(reread.GetLoadStatus(), 0);
    EXPECT_EQ(reread.Root()->ReadName(), "Price");
    EXPECT_EQ(reread.Root()->LookupVariable("id")->ReadValue(), "Cup");
    // A document read through a transform keeps no file name of its own.
    EXPECT_TRUE(reread.FileName().empty());
    std::string buffer;
    ASSERT_TRUE(xml.Save({}, true, 1, &flip, &buffer));
    // A save into a string through the same transform gives the file's bytes exactly.
    EXPECT_EQ(buffer, ReadFile("flipped.xml"));
}

// A transform cannot write UTF-16: the save fails before the existing file is touched.
TEST_F(XMLWriter, TransformWithUtf16LeavesTheFileAlone) {
    CaseFlip flip;
    WriteFile("kept.xml", "precious");
    XML xml("<?xml?><a/>", 1);
    EXPECT_FALSE(xml.Save("kept.xml", false, 3, &flip));
    EXPECT_EQ(ReadFile("kept.xml"), "precious");
}

TEST_F(XMLWriter, TemporaryFileNamesFollowTheIndexPath) {
    XML xml("<?xml?><r><b><c/><d/></b></r>", 1);
    XMLElement& r = *xml.Root();
    XMLElement& b = *r.Children()[0];
    // BuildIndexPath lists the child indexes from the root down, each followed by '-', so the
    // root's path is empty. ChildTempFileName appends a child index and .xmltmp, so b, child 0 of
    // the root, names its child 2 0-2.xmltmp.
    EXPECT_EQ(r.BuildIndexPath(), "");
    EXPECT_EQ(b.BuildIndexPath(), "0-");
    EXPECT_EQ(b.Children()[1]->BuildIndexPath(), "0-1-");
    EXPECT_EQ(r.ChildTempFileName(2), "2.xmltmp");
    EXPECT_EQ(b.ChildTempFileName(2), "0-2.xmltmp");
    EXPECT_EQ(b.Children()[1]->ChildTempFileName(1234), "0-1-1234.xmltmp");
}

TEST_F(XMLWriter, UnloadedChildIsReloadedWhenWritten) {
    XML xml("<?xml?><r><b/></r>", 1);
    XMLElement& r = *xml.Root();
    // A null child is an unloaded slot, here index 1, whose tree is expected in 1.xmltmp in the
    // current folder.
    r.AddChild(nullptr);
    WriteFile("1.xmltmp", "<?xml?><e k=\"v\"><f/></e>");
    // Writing the document reads the slot's file back in and writes it in place, and the file is
    // gone afterwards.
    EXPECT_EQ(SaveToText(xml), "<?xml?>\r\n<r>\r\n\t<b/>\r\n\t<e k=\"v\">\r\n\t\t<f/>\r\n\t</e>\r\n</r>\r\n");
    ASSERT_NE(r.Children()[1], nullptr);
    EXPECT_EQ(r.Children()[1]->Parent(), &r);
    EXPECT_FALSE(fs::exists("1.xmltmp"));
}

TEST_F(XMLWriter, UnloadedChildWithoutAUsableFileStaysEmpty) {
    XMLElement r(nullptr, "r", true);
    r.AddChild(nullptr);
    r.AddChild(nullptr);
    EXPECT_FALSE(r.ReloadChild(0));  // no file
    WriteFile("1.xmltmp", "<?xml?><e>");
    EXPECT_FALSE(r.ReloadChild(1));  // its end is missing: status 2
    EXPECT_EQ(r.Children()[1], nullptr);
    EXPECT_FALSE(r.ReloadChild(5));
    r.RemoveAllChildren();  // deletes the files of empty slots
    EXPECT_FALSE(fs::exists("1.xmltmp"));
}

TEST_F(XMLWriter, ClearingADocumentDeletesTheFilesOfUnloadedChildrenAtAnyDepth) {
    XML xml("<?xml?><r><b/></r>", 1);
    // The unloaded slot under b, child 0 of the root, has its file named 0-0.xmltmp.
    xml.Root()->Children()[0]->AddChild(nullptr);
    WriteFile("0-0.xmltmp", "<?xml?><e/>");
    xml.Clear();
    EXPECT_FALSE(fs::exists("0-0.xmltmp"));
}

}  // namespace
