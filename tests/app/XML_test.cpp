/*
 * Checks the XML reader and the tree it builds: elements with attributes, contents, comments and
 * CDATA at their positions, the load status, header comments, UTF-8 and UTF-16 input, entity
 * decoding and encoding, lookups by name, child bookkeeping, and round trips through the writer.
 * Dump turns a tree into one line of raw texts, so a whole parse compares as one string. kParses
 * drives most parse cases through one loop. XML(text, 1) parses the text given, while XML(name, 0)
 * reads the named file.
 */
#include "app/XML.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/TempPath.h"

namespace {

const std::string kDataDir = ORVELLE_TEST_DATA_DIR "/app/";

// The tree as stored (raw texts): name, [attributes], #contents, !comments and $CDATA sections with
// their positions, then the children in brackets.
std::string Dump(const XMLElement& e) {
    // Names and values come out raw, as stored, so the dump shows entities undecoded.
    std::string out = e.ReadName(true);
    for (const auto& v : e.Variables()) out += " [" + v->ReadName(true) + "=" + v->ReadValue(true) + "]";
    for (const auto& c : e.Contents()) out += " #" + c->Text() + "@" + std::to_string(c->Position());
    for (const auto& c : e.Comments()) out += " !" + c->Text() + "@" + std::to_string(c->Position());
    for (const auto& c : e.CDatas()) out += " $" + c->Text() + "@" + std::to_string(c->Position());
    for (const auto& child : e.Children())
        out += " (" + (child ? Dump(*child) : std::string("unloaded")) + ")";
    return out;
}

std::string HeaderComments(const XMLHeader& h) {
    std::string out;
    // Each comment ends with a blank, which the expected strings in kParses keep.
    for (const auto& c : h.Comments()) out += "!" + c->Text() + "@" + std::to_string(c->Position()) + " ";
    return out;
}

// Opens depth elements named a and then closes them all, giving depth levels of nesting.
std::string Nested(int depth) {
    std::string text = "<?xml?>";
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

struct ParseCase {
    const char* what;
    std::string text;
    int status;
    const char* root;  // nullptr: the text held no element
    const char* headerComments;
};

// Status 0 means the text parsed, the empty text included; 1 means a missing declaration or no
// element after it; 2 means an element left open, a tag left unfinished inside one, or nesting
// past XML::MaxDepth. Names run up to =, values only between double quotes, and end-tag names are
// not compared. Of several top-level elements the root is the last with content, else the first.
// The empty text, and a text with no element after its declaration, get an empty root named root.
// Reading stops at a zero byte.
const ParseCase kParses[] = {
    {"contents around an empty child", "<?xml?><a>x<b/>y</a>", 0, "a #x@0 #y@1 (b)", ""},
    {"price-list shape",
     "<?xml?><pricelist><formats><format id=\"1015\" price=\"0.50\"/></formats></pricelist>", 0,
     "pricelist (formats (format [id=1015] [price=0.50]))", ""},
    {"single quotes delimit nothing", "<?xml?><a><f id='x' price=\"1\"/></a>", 0, "a (f [id='x' price=])",
     ""},
    {"blanks before = stay in the name", "<?xml?><a k =\"v\" n=w\"/>", 0, "a [k =v] [n=w]", ""},
    {"comments before and after the root", "<?xml?><!--before--><a/><!--after-->", 0, "a",
     "!before@0 !after@1 "},
    {"comment, CDATA and processing instruction in place",
     "<?xml?><a><b/><!--k--><![CDATA[<x>]]><?pi x?></a>", 0, "a !k@1 ! @1 $<x>@1 (b)", ""},
    {"contents are trimmed and kept encoded", "<?xml?><a>\r\n\t &lt;x&gt; \n</a>", 0, "a #&lt;x&gt;@0", ""},
    {"an end tag's name is not compared", "<?xml?><a><b>t</c></a>", 0, "a (b #t@0)", ""},
    {"a slash inside quotes is a value", "<?xml?><a><b x=\"1/2\">t</b></a>", 0, "a (b [x=1/2] #t@0)", ""},
    {"the last top-level element with content is the root", "<?xml?><e/><a>1</a><b>2</b>", 0, "b #2@0", ""},
    {"the first empty element when none has content", "<?xml?><e/><f/>", 0, "e", ""},
    {"short comment and instruction keep an empty text", "<?xml?><a><!--><?></a>", 0, "a !@0 !@0", ""},
    {"no declaration", "<a>x</a>", 1, "a #x@0", ""},
    {"no element after the declaration", "<?xml?>just text", 1, "root", ""},
    {"empty text", "", 0, "root", ""},
    {"only a comment", "<?xml?><!--c-->", 0, nullptr, "!c@0 "},
    {"CDATA outside every element is dropped", "<?xml?><![CDATA[x]]><a/><![CDATA[y]]>", 0, "a", ""},
    {"text ends at a zero byte", std::string("<?xml?><a>x</a>\0<b>y</b>", 24), 0, "a #x@0", ""},
    {"missing end tag", "<?xml?><a><b></a>", 2, nullptr, ""},
    {"only a start tag", "<?xml?><a>", 2, nullptr, ""},
    {"end tag without >", "<?xml?><a></a", 2, nullptr, ""},
    {"CDATA without ]]>", "<?xml?><a><![CDATA[x</a>", 2, nullptr, ""},
    {"unquoted slash in a start tag", "<?xml?><a href=x/y>t</a>", 2, nullptr, ""},
    {"tag without >", "<?xml?><a>x</a><b", 0, "a #x@0", ""},
    {"siblings at every level", "<?xml?><a><b>1<c/></b><b>2<c>3</c></b>x</a>", 0,
     "a #x@2 (b #1@0 (c)) (b #2@0 (c #3@0))", ""},
    {"nested end tags are matched by count", "<?xml?><a><b><c>t</x></y></a>", 0, "a (b (c #t@0))", ""},
    {"a stray end tag before the root", "<?xml?></z><a><b>1</b></a>", 0, "a (b #1@0)", ""},
    {"the last of several nested top-level elements", "<?xml?><a><b>1</b></a><c><d>2</d></c>", 0,
     "c (d #2@0)", ""},
    {"an inner element without its end leaves the outer one without its own", "<?xml?><a><b><c>x</b></a>", 2,
     nullptr, ""},
    {"an unquoted slash in a nested start tag", "<?xml?><a><b x=1/2>t</b></a>", 2, nullptr, ""},
    {"deepest nesting allowed", Nested(XML::MaxDepth), 0, nullptr, ""},
    {"nesting one deeper", Nested(XML::MaxDepth + 1), 2, nullptr, ""},
    {"nesting far too deep", Nested(20000), 2, nullptr, ""},
};

TEST(XML, ParsesTextsIntoTreesWithTheirStatus) {
    for (const ParseCase& c : kParses) {
        SCOPED_TRACE(c.what);
        XML xml(c.text, 1);
        EXPECT_EQ(xml.GetLoadStatus(), c.status);
        ASSERT_NE(xml.Header(), nullptr);
        EXPECT_EQ(HeaderComments(*xml.Header()), c.headerComments);
        if (c.status == 2) continue;  // readers reject the document; what was parsed does not matter
        if (c.root) {
            ASSERT_NE(xml.Root(), nullptr);
            EXPECT_EQ(Dump(*xml.Root()), c.root);
        }
        // A document counts as intact exactly when it has a root.
        EXPECT_EQ(xml.IsIntact(), xml.Root() != nullptr);
        // A parsed text has no file name.
        EXPECT_TRUE(xml.FileName().empty());
    }
}

TEST(XML, DeepestNestingIsAChainOfElements) {
    XML xml(Nested(XML::MaxDepth), 1);
    ASSERT_EQ(xml.GetLoadStatus(), 0);
    const XMLElement* e = xml.Root();
    int depth = 0;
    while (e->ChildCount() == 1) e = e->Children()[0].get(), ++depth;
    // XML::MaxDepth levels give the root plus MaxDepth - 1 elements below it; Depth counts the
    // root as 0, so the innermost has depth MaxDepth - 1.
    EXPECT_EQ(depth, XML::MaxDepth - 1);
    EXPECT_EQ(e->Depth(), depth);
}

// A deep document whose every level holds an attribute, a text, an empty element and a comment
// before the next level reads level by level as written.
TEST(XML, DeepLevelsWithContentReadAsWritten) {
    constexpr int kLevels = 250;
    std::string text = "<?xml?>";
    for (int i = 0; i < kLevels; ++i)
        text += "<l i=\"" + std::to_string(i) + "\">t" + std::to_string(i) + "<e/><!--c-->";
    for (int i = 0; i < kLevels; ++i) text += "</l>";
    XML xml(text, 1);
    ASSERT_EQ(xml.GetLoadStatus(), 0);
    const XMLElement* level = xml.Root();
    for (int i = 0; i < kLevels; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(level->VariableCount() == 1 && level->ContentCount() == 1 && level->CommentCount() == 1);
        const std::string n = std::to_string(i);
        std::string children;
        for (const auto& child : level->Children()) children += " " + child->ReadName(true);
        const std::string shown = level->ReadName(true) + " [" + level->Variables()[0]->ReadValue(true) +
                                  "] #" + level->Contents()[0]->Text() + " !" + level->Comments()[0]->Text() +
                                  children;
        EXPECT_EQ(shown, "l [" + n + "] #t" + n + " !c e" + (i + 1 < kLevels ? " l" : ""));
        // The second child is the next level; the innermost level holds only e, which ends the
        // walk.
        level = level->ChildCount() == 2 ? level->Children()[1].get() : nullptr;
    }
    EXPECT_EQ(level, nullptr);
}

TEST(XML, HeaderIsTheTextThroughTheFirstDeclarationEnd) {
    XML declared("<?xml version=\"1.0\"?>\r\n<a/>", 1);
    EXPECT_EQ(declared.Header()->Text(), "<?xml version=\"1.0\"?>");
    XML undeclared("<a/>", 1);
    // Without a declaration the header is the default declaration behind the three UTF-8
    // byte-order-mark bytes; the empty text gets the default with no mark.
    EXPECT_EQ(undeclared.Header()->Text(), "\xEF\xBB\xBF" + std::string(kDefaultXmlDeclaration));
    XML empty("", 1);
    EXPECT_EQ(empty.Header()->Text(), kDefaultXmlDeclaration);
}

TEST(XML, MissingFileGivesAnEmptyRootAndKeepsTheName) {
    const std::string name = kDataDir + "no-such-file.xml";
    XML xml(name, 0);
    // A missing file is not an error: the status stays 0 and the name is kept.
    EXPECT_EQ(xml.GetLoadStatus(), 0);
    EXPECT_EQ(Dump(*xml.Root()), "root");
    EXPECT_EQ(xml.FileName(), name);
}

TEST(XML, FolderIsNotReadAsAFile) {
    XML xml(kDataDir, 0);
    EXPECT_EQ(xml.GetLoadStatus(), 0);
    EXPECT_EQ(Dump(*xml.Root()), "root");
}

TEST(XML, DescriptionFileReadsDecoded) {
    XML xml(kDataDir + "description.xml", 0);
    ASSERT_EQ(xml.GetLoadStatus(), 0);
    ASSERT_TRUE(xml.IsIntact());
    EXPECT_EQ(xml.FileName(), kDataDir + "description.xml");
    const XMLElement& image = *xml.Root();
    EXPECT_EQ(image.ReadName(), "image");
    const int title = image.FindChildIndex("title");
    const int description = image.FindChildIndex("description");
    ASSERT_EQ(title, 0);
    ASSERT_EQ(description, 1);
    EXPECT_EQ(image.Children()[0]->Contents()[0]->ReadText(), "Zachód słońca nad Śniardwami");
    // Decoding turns the predefined entities into characters but leaves &copy; as it stands.
    EXPECT_EQ(image.Children()[1]->Contents()[0]->ReadText(), "Łódź & żaglówka \"Mewa\" <2012> ąę &copy;");
    EXPECT_EQ(HeaderComments(*xml.Header()), "! opis zdjęcia @0 ");
}

TEST(XML, Utf16FileReadsLikeItsUtf8Twin) {
    XML utf8(kDataDir + "description.xml", 0);
    XML utf16(kDataDir + "description-utf16.xml", 0);
    ASSERT_EQ(utf16.GetLoadStatus(), 0);
    EXPECT_EQ(Dump(*utf16.Root()), Dump(*utf8.Root()));
    // The UTF-16 file's header reads back as UTF-8 with the byte-order-mark bytes in front.
    EXPECT_EQ(utf16.Header()->Text(), "\xEF\xBB\xBF" + utf8.Header()->Text());
}

TEST(XML, Utf16SurrogatesBecomeUtf8) {
    // "<a>" U+1F600 lone-high-surrogate "</a>" with a byte-order mark and an odd last byte.
    const std::string text("\xFF\xFE<\0?\0>\0<\0a\0>\0\x3D\xD8\x00\xDE\x00\xD8<\0/\0a\0>\0!", 29);
    const std::string path = TempPath("surrogates.xml");
    std::ofstream(path, std::ios::binary) << text;
    XML xml(path, 0);
    std::filesystem::remove(path);
    ASSERT_EQ(xml.GetLoadStatus(), 0);
    // The surrogate pair yields one four-byte UTF-8 character, the lone surrogate a three-byte
    // one, and the odd last byte adds nothing.
    EXPECT_EQ(xml.Root()->Contents()[0]->ReadText(), "\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(XML, EntitiesDecode) {
    // Decimal references and hexadecimal ones with x or X become UTF-8, and a zero reference is
    // dropped. 4294967361 is 2^32 + 65, so wrapping leaves 65. Surrogates, values past U+10FFFF
    // and the twenty-digit number give the same three bytes. Named entities are decoded once, so
    // &amp;amp; gives &amp;, while &copy; and a name without ; stay as written.
    const std::pair<std::string, std::string> cases[] = {
        {"&#x41;", "A"},
        {"&#X41;", "A"},
        {"&#65;", "A"},
        {"&#65B", "A"},  // the character after the digits goes, whatever it is
        {"&#65", "A"},   // a reference at the very end of the text
        {"x&#", "x&#"},
        {"&#x", "&#x"},
        {"&#;", "&#;"},
        {"&#xg;", "&#xg;"},
        {"&#4294967361;", "A"},  // more than ten digits wrap in 32 bits
        {"&#99999999999999999999;", "\xEF\xBF\xBD"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#xD800;", "\xEF\xBF\xBD"},
        {"&#x110000;", "\xEF\xBF\xBD"},
        {"a&#0;b", "ab"},
        {"&#x105;&#x20AC;", "ą€"},
        {"&copy;", "&copy;"},
        {"a & b", "a & b"},
        {"&lt;b&gt;", "<b>"},
        {"&amp;amp;&quot;&apos;", "&amp;\"'"},
        {"&amp", "&amp"},
        {"", ""},
    };
    for (const auto& [encoded, decoded] : cases) {
        SCOPED_TRACE(encoded);
        EXPECT_EQ(DecodeXmlEntities(encoded), decoded);
    }
}

TEST(XML, EntitiesEncodeAndKeepNumericReferences) {
    // Only the five special characters are encoded; a numeric reference is left alone, so it still
    // decodes to its character.
    EXPECT_EQ(EncodeXmlEntities("a&b<c>\"'"), "a&amp;b&lt;c&gt;&quot;&apos;");
    EXPECT_EQ(EncodeXmlEntities("&#65; ż"), "&#65; ż");
    // Encoding and then decoding gives the text back, also for a lone & and for &&#.
    for (const char* text : {"Łódź & <żaglówka> \"Mewa\" 'x'", "&", "&&#", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DecodeXmlEntities(EncodeXmlEntities(text)), text);
    }
}

TEST(XML, LookupsCompareDecodedNames) {
    XML xml("<?xml?><r><a&amp;b/><c k&lt;=\"1\" k=\"2\" k=\"3\"/></r>", 1);
    XMLElement& root = *xml.Root();
    EXPECT_EQ(root.FindChildIndex("a&amp;b"), 0);
    EXPECT_EQ(root.FindChildIndex("c"), 1);
    EXPECT_EQ(root.FindChildIndex("x"), -1);
    XMLElement& c = *root.Children()[1];
    // Lookups take plain text: k< finds the attribute stored as k&lt;, and of the two k attributes
    // the first wins.
    EXPECT_EQ(c.LookupVariable("k<")->ReadValue(), "1");
    EXPECT_EQ(c.LookupVariable("k")->ReadValue(), "2");
    EXPECT_EQ(c.LookupVariable("new"), nullptr);
    // With true the missing attribute is created with the given value, appended as the fourth, and
    // stored encoded.
    XMLVariable* created = c.LookupVariable("a\"b", true, "x<y");
    EXPECT_EQ(c.VariableCount(), 4);
    EXPECT_EQ(created->Owner(), &c);
    EXPECT_EQ(created->ReadName(true), "a&quot;b");
    EXPECT_EQ(created->ReadValue(true), "x&lt;y");
    EXPECT_EQ(c.LookupVariable("a\"b"), created);
}

TEST(XML, ElementsKeepOwnersIndexesAndCapacities) {
    XMLElement root(nullptr, "root", true);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(root.AddChild(std::make_unique<XMLElement>(nullptr, "c", true)), i + 1);
    const XMLElement* last = root.Children().back().get();
    EXPECT_EQ(last->Parent(), &root);
    EXPECT_EQ(last->Depth(), 1);
    EXPECT_EQ(root.IndexOfChild(last), 20);
    // An element that is not a child gives -1.
    EXPECT_EQ(root.IndexOfChild(&root), -1);
    // 21 children grew the child array by one step of 20.
    const size_t childEstimates = 21 * (84 + 1 + 4 * 64);
    EXPECT_EQ(root.MemoryUsage(), 84 + 4 + 4 * (40 + 20 + 10 + 4 + 10) + childEstimates);
    root.RemoveAllChildren();
    EXPECT_EQ(root.ChildCount(), 0);
}

TEST(XML, SetNameReplacesNameAndAttributes) {
    XML xml("<?xml?><a x=\"1\"><b/><!--c--></a>", 1);
    XMLElement& a = *xml.Root();
    // A tag text is parsed into name and attributes; the old attribute is gone, and the dump shows
    // neither the old child nor the comment.
    a.SetName("<n y=\"2\" z=\"3\">");
    EXPECT_EQ(Dump(a), "n [y=2] [z=3]");
    // With true the whole text becomes the name, stored encoded and read back as given.
    a.SetName("<raw & name>", true);
    EXPECT_EQ(a.ReadName(), "<raw & name>");
    // The content's text is stored encoded, so Text and ReadText differ.
    XMLContent content(&a, 0, "1 < 2");
    EXPECT_EQ(content.Text(), "1 &lt; 2");
    EXPECT_EQ(content.ReadText(), "1 < 2");
}

TEST(XML, LoadingAgainStartsFromScratch) {
    XML xml("<?xml?><!--h--><a>1</a>", 1);
    // Load returns the new status, 1 here for the missing declaration, and drops the old header
    // comments.
    EXPECT_EQ(xml.Load("<b/>", 1), 1);
    EXPECT_EQ(Dump(*xml.Root()), "b");
    EXPECT_EQ(xml.Header()->CommentCount(), 0);
    xml.Clear();
    EXPECT_EQ(xml.Root(), nullptr);
    EXPECT_FALSE(xml.IsIntact());
}

// Reading, writing as stored and reading again gives the same tree, and writing that gives the
// same text: nothing is lost or doubled on the way.
TEST(XML, FixturesRoundTripThroughReaderAndWriter) {
    for (const char* name : {"pricelist.xml", "description.xml", "description-utf16.xml"}) {
        SCOPED_TRACE(name);
        XML original(kDataDir + name, 0);
        ASSERT_EQ(original.GetLoadStatus(), 0);
        std::string written;
        // Raw saving writes the stored texts, so the second parse should store the same texts
        // again.
        ASSERT_TRUE(original.Save({}, true, 1, nullptr, &written));
        XML reread(written, 1);
        ASSERT_EQ(reread.GetLoadStatus(), 0);
        EXPECT_EQ(Dump(*reread.Root()), Dump(*original.Root()));
        EXPECT_EQ(HeaderComments(*reread.Header()), HeaderComments(*original.Header()));
        std::string again;
        ASSERT_TRUE(reread.Save({}, true, 1, nullptr, &again));
        // The second text must equal the first, so a further pass through the writer changes
        // nothing.
        EXPECT_EQ(again, written);
    }
}

TEST(XML, SavedFileReadsBackDecoded) {
    const std::string path = TempPath("description-copy.xml");
    // Mode 0 writes UTF-8 and mode 3 UTF-16; both files must read back to the same tree.
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        XML original(kDataDir + "description.xml", 0);
        ASSERT_TRUE(original.Save(path, true, mode));
        XML reread(path, 0);
        ASSERT_EQ(reread.GetLoadStatus(), 0);
        EXPECT_EQ(Dump(*reread.Root()), Dump(*original.Root()));
        EXPECT_EQ(reread.Root()->Children()[1]->Contents()[0]->ReadText(),
                  "Łódź & żaglówka \"Mewa\" <2012> ąę &copy;");
    }
    std::filesystem::remove(path);
}

// Description files and the price list are read by name: a pipe or a folder standing under the name
// reads as no file at all, at once, instead of holding the reading thread until a writer comes.
TEST(XML, APipeOrFolderUnderTheNameReadsAsNoFile) {
    const std::string folder = TempPath("xml_special");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/folder.xml");
    // Opening a FIFO for reading blocks until a writer opens it, so reading this name must not
    // open it as a file.
    ASSERT_EQ(::mkfifo((folder + "/pricelist.xml").c_str(), 0600), 0);
    for (const char* name : {"pricelist.xml", "folder.xml", "missing.xml"}) {
        SCOPED_TRACE(name);
        XML document(folder + "/" + name, 0);
        // Each case gives the same empty root a missing file gets.
        EXPECT_EQ(document.Root()->ReadName(), "root");
        EXPECT_EQ(document.Root()->ChildCount(), 0);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
