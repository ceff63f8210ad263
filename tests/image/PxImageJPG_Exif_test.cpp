// The marker-section reader and Exif parser: real camera blocks against exiftool, and crafted
// blocks for every check of lengths, offsets, formats and directory links.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "image/PxFile.h"
#include "image/PxImageJPG.h"
#include "tests/image/ImageTestFiles.h"

using Exif = PxImageJPG::PxExifInfo;

namespace {

// One 12-byte directory entry as TiffWriter writes it: the tag, the format code, the value count
// and a 32-bit field that holds either the value itself or an offset from the TIFF header's first
// byte.
struct Entry {
    uint16_t tag, format;
    uint32_t count, value;  // the value itself (4 bytes or less) or its offset
};

// Writes a TIFF structure in either byte order; offsets count from its first byte.
class TiffWriter {
  public:
    // The 8-byte TIFF header is the byte-order mark ("MM" or "II"), the number 42, and offset 8
    // for the first directory. The first Directory call therefore lands exactly at offset 8.
    explicit TiffWriter(bool motorola) : Motorola(motorola) {
        const uint8_t mark = motorola ? 'M' : 'I';
        Bytes = {mark, mark};
        U16(42);
        U32(8);
    }
    // Only the low 16 bits are written. Tags and formats above 0xFFFF would be cut silently.
    void U16(uint32_t v) {
        if (Motorola)
            Bytes.insert(Bytes.end(), {uint8_t(v >> 8), uint8_t(v)});
        else
            Bytes.insert(Bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
    }
    void U32(uint32_t v) {
        if (Motorola)
            Bytes.insert(Bytes.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
        else
            Bytes.insert(Bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    }
    // A directory at the current end; a short value is stored left-aligned in the entry.
    uint32_t Directory(const std::vector<Entry>& entries, uint32_t next = 0) {
        // The directory's offset is taken before anything is written, so callers can link to the
        // directory or compute where its trailing data will start.
        const auto at = static_cast<uint32_t>(Bytes.size());
        U16(static_cast<uint32_t>(entries.size()));
        for (const Entry& e : entries) {
            U16(e.tag);
            U16(e.format);
            U32(e.count);
            // A single short goes in the first two bytes of the value field and is padded with
            // zeros, which keeps it left-aligned in both byte orders. Any other value is written
            // as a whole 32-bit number, so in Motorola order a one-byte value would land in the
            // field's last byte.
            if (e.format == 3 && e.count == 1) {
                U16(e.value);
                U16(0);
            } else {
                U32(e.value);
            }
        }
        // A next-directory offset of 0 ends the chain.
        U32(next);
        return at;
    }
    // Writes the numerator, then the denominator, each as 32 bits (8 bytes in all) at the current
    // end, and returns their offset for use as an entry's value.
    uint32_t Rational(uint32_t num, uint32_t den) {
        const auto at = static_cast<uint32_t>(Bytes.size());
        U32(num);
        U32(den);
        return at;
    }
    // The bytes are copied as they are, with no terminator or padding, so the entry's count must
    // equal the text's length.
    uint32_t Raw(const std::string& text) {
        const auto at = static_cast<uint32_t>(Bytes.size());
        Bytes.insert(Bytes.end(), text.begin(), text.end());
        return at;
    }
    // The directory end offset that the next Directory call will use.
    uint32_t End() const { return static_cast<uint32_t>(Bytes.size()); }
    // Patches a 32-bit value already written.
    void Patch32(uint32_t at, uint32_t v) {
        // A throwaway writer in the same byte order encodes the value. Clearing its bytes removes
        // the 8-byte header its constructor wrote, leaving just the four value bytes. `at + 4`
        // must not be past the end.
        TiffWriter tmp(Motorola);
        tmp.Bytes.clear();
        tmp.U32(v);
        std::copy(tmp.Bytes.begin(), tmp.Bytes.end(), Bytes.begin() + at);
    }
    std::vector<uint8_t> Block() const {
        // The six-byte "Exif\0\0" prefix comes before the TIFF data. TIFF offset n is therefore
        // block index n + 6, so block[6] is the first byte-order byte.
        std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
        block.insert(block.end(), Bytes.begin(), Bytes.end());
        return block;
    }

    std::vector<uint8_t> Bytes;
    bool Motorola;
};

// A JPEG stream of the given marker sections (each: marker, payload without length bytes) up to SOS.
std::vector<uint8_t> Stream(const std::vector<std::pair<uint8_t, std::vector<uint8_t>>>& sections) {
    std::vector<uint8_t> out = {0xFF, 0xD8};
    for (const auto& [marker, payload] : sections) {
        // The length field counts its own two bytes. For example, the 6-byte kScan payload gets
        // length 8. The length is stored big-endian, and no end-of-image marker is appended.
        const size_t length = payload.size() + 2;
        out.insert(out.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
        out.insert(out.end(), payload.begin(), payload.end());
    }
    return out;
}

// A minimal start-of-scan payload. Once the reader reaches it, the marker walk stops.
const std::vector<uint8_t> kScan = {1, 1, 0, 0, 63, 0};

// The usual resolution directory: 300/1 dots per inch and more, written after the directory.
TiffWriter ResolutionTiff(bool motorola, uint32_t unit) {
    TiffWriter t(motorola);
    // Offset 8, because this is the first directory.
    const uint32_t dir = t.End();
    // Three entries make 8 + 2 + 36 + 4 = 50, so the first rational is at 50 and the second at 58.
    const uint32_t rational = dir + 2 + 12 * 3 + 4;
    t.Directory({{282, 5, 1, rational}, {283, 5, 1, rational + 8}, {296, 3, 1, unit}});
    t.Rational(300, 1);
    t.Rational(300, 1);
    return t;
}

// The whole block goes to ProcessExif, prefix included. The error text is copied out even when
// parsing succeeds, because some tests expect a warning text alongside success.
bool ParseBlock(const std::vector<uint8_t>& block, PxExifRecord& record, std::string* text = nullptr) {
    Exif reader(&record);
    const bool ok = reader.ProcessExif(block.data(), static_cast<uint32_t>(block.size()));
    if (text) *text = reader.GetLastErrorText();
    return ok;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    // getline yields empty fields for consecutive tabs but drops a trailing empty field after a
    // final tab.
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

}  // namespace

TEST(PxExifInfo, CameraBlocksReadLikeExiftool) {
    const std::string& folder = imagetest::kGoExifSamples;
    std::ifstream expected(imagetest::DataPath("goexif_expected.tsv"));
    std::string line;
    int files = 0;
    // Each TSV row is file, make, model, x resolution, an unused column, unit, orientation and a
    // last unused column. A "-" means exiftool found no value.
    while (std::getline(expected, line)) {
        const std::vector<std::string> f = SplitTabs(line);
        ASSERT_EQ(f.size(), 8u) << line;
        SCOPED_TRACE(f[0]);
        std::vector<uint8_t> bytes = imagetest::ReadBytes(folder + f[0]);
        ASSERT_FALSE(bytes.empty());
        PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
        PxExifRecord record{};
        Exif reader(&record);
        reader.ReadSections(&file, Exif::kReadExif);
        EXPECT_TRUE(record.IsExif) << reader.GetLastErrorText();
        auto text = [](const std::string& s, size_t limit) {
            // Make is cut to 31 characters and model to 39, matching how much the record is
            // expected to keep.
            return s == "-" ? std::string() : s.substr(0, limit);
        };
        EXPECT_EQ(TrimRight(record.CameraMake), TrimRight(text(f[1], 31)));
        EXPECT_EQ(TrimRight(record.CameraModel), TrimRight(text(f[2], 39)));
        const double xres = f[3] == "-" ? 0 : std::stod(f[3]);
        EXPECT_NEAR(record.Xresolution, xres, 1e-3);
        // Only unit 3 maps to the centimetre factor. Any other listed unit is expected as factor
        // 1.0, and an absent unit as 0.
        const double unit = f[5] == "-" ? 0 : (f[5] == "3" ? 0.3937008 : 1.0);
        EXPECT_NEAR(record.ResolutionUnit, unit, 1e-6);
        EXPECT_EQ(record.Orientation, f[6] == "-" ? 0 : std::stoi(f[6]));
        ++files;
    }
    // The floor of 50 rows makes an empty or missing expectations file fail instead of passing
    // vacuously.
    EXPECT_GE(files, 50);
}

TEST(PxExifInfo, StreamMustStartWithSoi) {
    // The first byte is 0x00 instead of 0xFF, so no section is read at all.
    std::vector<uint8_t> bytes = {0x00, 0xD8, 0xFF, 0xE1, 0, 2};
    PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    Exif reader;
    EXPECT_FALSE(reader.ReadSections(&file, Exif::kReadExif));
    EXPECT_TRUE(reader.Sections().empty());
}

TEST(PxExifInfo, TwentySectionsAtMost) {
    // Twenty-one one-byte DQT sections: the reader keeps the first 20 and fails on the
    // twenty-first.
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> sections(21, {0xDB, {0}});
    std::vector<uint8_t> bytes = Stream(sections);
    PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    Exif reader;
    EXPECT_FALSE(reader.ReadSections(&file, Exif::kReadExif));
    EXPECT_STREQ(reader.GetLastErrorText(), "Too many sections in jpg file");
    EXPECT_EQ(reader.Sections().size(), 20u);
}

TEST(PxExifInfo, KeepsExifDropsJfifAndXmp) {
    const std::string xmp = "http://ns.adobe.com/xap/1.0/";
    const std::vector<uint8_t> exif = ResolutionTiff(true, 2).Block();
    // JFIF APP0, XMP APP1, Exif APP1, then start of scan. Only the Exif APP1 and the scan are
    // expected to remain in Sections.
    std::vector<uint8_t> bytes = Stream({{0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}},
                                         {0xE1, std::vector<uint8_t>(xmp.begin(), xmp.end())},
                                         {0xE1, exif},
                                         {0xDA, kScan}});
    PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    PxExifRecord record{};
    Exif reader(&record);
    EXPECT_TRUE(reader.ReadSections(&file, Exif::kReadExif));
    ASSERT_EQ(reader.Sections().size(), 2u);
    EXPECT_EQ(reader.Sections()[0].Type, 0xE1);
    EXPECT_EQ(reader.Sections()[1].Type, 0xDA);
    EXPECT_TRUE(record.IsExif);
}

TEST(PxExifInfo, ResolutionInBothByteOrders) {
    struct Case {
        bool motorola;
        uint32_t unit;
        float factor;
    };
    // Resolution-unit codes paired with the expected factor. Units 2 and 1 give 1.0, unit 3 gives
    // 0.3937008, unit 4 a tenth of that, and unit 5 a ten-thousandth.
    const Case cases[] = {{true, 2, 1.0f},  {false, 2, 1.0f},       {true, 3, 0.3937008f},
                          {false, 1, 1.0f}, {true, 4, 0.03937008f}, {false, 5, 0.00003937008f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.motorola << " unit " << c.unit);
        PxExifRecord record{};
        ASSERT_TRUE(ParseBlock(ResolutionTiff(c.motorola, c.unit).Block(), record));
        EXPECT_FLOAT_EQ(record.Xresolution, 300.0f);
        EXPECT_FLOAT_EQ(record.Yresolution, 300.0f);
        EXPECT_FLOAT_EQ(record.ResolutionUnit, c.factor);
    }
}

TEST(PxExifInfo, ThumbnailDirectoryDoesNotReplaceTheResolution) {
    TiffWriter t(true);
    // IFD0 at 8 with 300 dpi, linking to IFD1 with 72 dpi and a 4-byte thumbnail.
    const uint32_t ifd0 = t.End();
    // One entry plus the unit entry: 2 + 24 + 4 = 30 bytes, so IFD0's rational sits at 38.
    const uint32_t ifd0Size = 2 + 12 * 2 + 4;
    // 8 + 30 + 16 = 54. The 16 bytes hold the 300/1 rational and an unused 0/0 filler.
    const uint32_t ifd1 = ifd0 + ifd0Size + 16;
    t.Directory({{282, 5, 1, ifd0 + ifd0Size}, {296, 3, 1, 2}}, ifd1);
    t.Rational(300, 1);
    t.Rational(0, 0);
    // Four entries: 2 + 48 + 4 = 54 bytes. The 72/1 rational is at 108 and the thumbnail bytes at
    // 116.
    const uint32_t ifd1Size = 2 + 12 * 4 + 4;
    t.Directory(
        {{282, 5, 1, ifd1 + ifd1Size}, {296, 3, 1, 3}, {513, 4, 1, ifd1 + ifd1Size + 8}, {514, 4, 1, 4}});
    t.Rational(72, 1);
    t.Raw("THMB");
    const std::vector<uint8_t> block = t.Block();  // the thumbnail pointer points into it
    PxExifRecord record{};
    ASSERT_TRUE(ParseBlock(block, record));
    // IFD1's 72 dpi and unit 3 must not overwrite IFD0's 300 dpi and unit 2, which is why the
    // factor stays 1.0.
    EXPECT_FLOAT_EQ(record.Xresolution, 300.0f);
    EXPECT_FLOAT_EQ(record.ResolutionUnit, 1.0f);
    ASSERT_EQ(record.ThumbnailSize, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.ThumbnailPointer), 4), "THMB");
}

TEST(PxExifInfo, BadBlocksAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        const char* text;
    };
    std::vector<Case> cases;
    // The block stops after the byte-order mark, before the 42 and the directory offset.
    cases.push_back({"short", {'E', 'x', 'i', 'f', 0, 0, 'I', 'I'}, "Incorrect Exif header"});
    {
        std::vector<uint8_t> b = ResolutionTiff(false, 2).Block();
        // Turns the "II" mark into "XI".
        b[6] = 'X';
        cases.push_back({"alignment", b, "Invalid Exif alignment marker."});
        b = ResolutionTiff(false, 2).Block();
        // In Intel order, block[8] is the low byte of the 42, which this turns into 43.
        b[8] = 43;
        cases.push_back({"start", b, "Invalid Exif start (1)"});
    }
    {
        TiffWriter t(false);
        t.Directory({{282, 5, 1, 5000}});  // a value beyond the block
        cases.push_back({"value offset", t.Block(), "Illegal pointer offset value in EXIF."});
    }
    {
        TiffWriter t(false);
        t.Directory({{282, 5, 0x20000001u, 8}});  // count x 8 wraps to 8 in 32 bits
        cases.push_back({"count overflow", t.Block(), "Illegal pointer offset value in EXIF."});
    }
    {
        TiffWriter t(true);
        t.Directory({{282, 13, 1, 0}});
        cases.push_back({"format", t.Block(), "Illegal format code in EXIF dir"});
    }
    {
        TiffWriter t(true);
        // Claims 500 entries, which would need 6004 bytes after the count, in a block of a few
        // bytes.
        t.U16(500);  // 500 entries in a block of a few bytes
        cases.push_back({"count", t.Block(), "Illegally sized directory"});
    }
    {
        TiffWriter t(true);
        // The directory itself is valid, but its next link points far outside the block.
        t.Directory({}, 0x7FFFFFF0u);
        cases.push_back({"next link", t.Block(), "Illegal subdirectory link"});
    }
    {
        TiffWriter t(true);
        // Overwrites the first-directory offset the constructor wrote at TIFF bytes 4 to 7.
        t.Patch32(4, 0xFFFFFFF0u);  // the first directory far past the block
        t.Directory({});
        cases.push_back({"first directory", t.Block(), "Illegal subdirectory link"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PxExifRecord record{};
        std::string text;
        EXPECT_FALSE(ParseBlock(c.block, record, &text));
        EXPECT_EQ(text, c.text);
    }
}

TEST(PxExifInfo, BadBlockInAStreamMeansNoExif) {
    TiffWriter t(false);
    t.Directory({{282, 5, 1, 5000}});
    std::vector<uint8_t> bytes = Stream({{0xE1, t.Block()}, {0xDA, kScan}});
    PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    PxExifRecord record{};
    Exif reader(&record);
    // The stream read still succeeds. A refused Exif block only leaves IsExif false.
    EXPECT_TRUE(reader.ReadSections(&file, Exif::kReadExif));
    EXPECT_FALSE(record.IsExif);
}

TEST(PxExifInfo, NestingStopsAtFiveLevels) {
    // A chain of directories, each one level deeper than the one before, linked as sub-directories
    // or as next directories; the deepest holds the ISO speed. Five levels parse; the sixth is refused.
    // A sub-directory's failure is not the block's, a next directory's is.
    struct Case {
        const char* name;
        uint16_t linkTag;  // 0: the next-directory link
        uint32_t directories;
        bool parses;
        const char* text;
    };
    const char* const kNesting = "Maximum directory nesting exceeded (corrupt exif header)";
    const Case cases[] = {
        {"five sub-directories", 34665, 5, true, ""},
        {"six sub-directories", 34665, 6, true, kNesting},
        {"five next directories", 0, 5, true, ""},
        {"six next directories", 0, 6, false, kNesting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffWriter t(true);
        // Each directory in the chain has exactly one entry: 2 + 12 + 4 = 18 bytes. The next one
        // always starts right after the current one.
        const uint32_t dirSize = 2 + 12 + 4;
        for (uint32_t level = 0; level + 1 < c.directories; ++level) {
            const uint32_t deeper = t.End() + dirSize;
            if (c.linkTag != 0)
                t.Directory({{c.linkTag, 4, 1, deeper}});
            else
                t.Directory({{271, 2, 0, 0}}, deeper);  // an empty make: a directory needs no real tag
        }
        // The deepest directory's ISO tag. It is read only when the whole chain stays within five
        // levels.
        t.Directory({{34855, 3, 1, 400}});
        PxExifRecord record{};
        std::string text;
        EXPECT_EQ(ParseBlock(t.Block(), record, &text), c.parses);
        EXPECT_EQ(text, c.text);
        // ISO 400 is expected exactly when no error text was set. For six sub-directories the
        // parse succeeds but the deepest tag is never reached.
        EXPECT_EQ(record.ISOequivalent, c.text[0] == 0 ? 400 : 0) << "the deepest directory's tag";
    }
}

TEST(PxExifInfo, BrokenMarkerSectionsEndTheReading) {
    // Everything after the start-of-image marker; a start of scan follows where the reading should go on.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool reads;
        const char* text;
    };
    const Case cases[] = {
        {"end of image before the start of scan", {0xFF, 0xD9, 0, 2, 0xFF, 0xDA, 0, 2}, false, ""},
        {"six 0xFF fill bytes before a marker",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDB, 0, 3, 0, 0xFF, 0xDA, 0, 2},
         true,
         ""},
        {"seven 0xFF fill bytes", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDA, 0, 2}, false, ""},
        {"a length below 2", {0xFF, 0xDB, 0, 1, 0xFF, 0xDA, 0, 2}, false, "invalid marker"},
        {"a length of 0", {0xFF, 0xDB, 0, 0, 0xFF, 0xDA, 0, 2}, false, "invalid marker"},
        {"a section shorter than its length", {0xFF, 0xDB, 0, 16, 1, 2, 3}, false, "Premature end of file?"},
        {"a length cut after one byte", {0xFF, 0xDB, 0}, false, "Premature end of file?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = {0xFF, 0xD8};
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
        Exif reader;
        EXPECT_EQ(reader.ReadSections(&file, Exif::kReadExif), c.reads);
        EXPECT_STREQ(reader.GetLastErrorText(), c.text);
    }
}

TEST(PxExifInfo, LoopsAndRepeatedLinksEndQuickly) {
    // IFD0 links to itself as its next directory and holds 4000 links to itself as sub-directory:
    // without the visited set this is 4000^5 directory walks.
    TiffWriter t(false);
    // 4000 entries of about 12 bytes each give a directory near 48 KB. Every entry, and the next
    // link, points back to offset 8.
    std::vector<Entry> entries(4000, Entry{34665, 4, 1, 8});
    t.Directory(entries, 8);
    PxExifRecord record{};
    // Success here, finishing at all, shows each directory is walked once however often it is
    // linked.
    EXPECT_TRUE(ParseBlock(t.Block(), record));
}

TEST(PxExifInfo, OrientationOutsideOneToEightIsDropped) {
    TiffWriter t(true);
    // Two entries: 8 + 2 + 24 + 4 = 38.
    const uint32_t rational = 8 + 2 + 12 * 2 + 4;
    t.Directory({{274, 3, 1, 9}, {282, 5, 1, rational}});
    t.Rational(240, 1);
    PxExifRecord record{};
    std::string text;
    EXPECT_TRUE(ParseBlock(t.Block(), record, &text));
    // An orientation of 9 leaves a warning text but still counts as a successful parse.
    EXPECT_EQ(text, "Undefined rotation value");
    EXPECT_EQ(record.Orientation, 0);
    EXPECT_FLOAT_EQ(record.Xresolution, 240.0f);  // processing went on
}

TEST(PxExifInfo, UserComment) {
    struct Case {
        std::string value;
        const char* stored;
    };
    const Case cases[] = {
        {std::string("ASCII\0\0\0Hello there  ", 21), "Hello there"},
        {std::string("ASCII\0 \0 \0", 10), ""},
        {"Plain words", "Plain words"},
        {std::string(300, 'x'), nullptr},  // cut at 199 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.substr(0, 12));
        TiffWriter t(false);
        // The comment bytes follow the single-entry directory: 8 + 2 + 12 + 4 = 26.
        const uint32_t value = 8 + 2 + 12 + 4;
        t.Directory({{37510, 7, static_cast<uint32_t>(c.value.size()), value}});
        t.Raw(c.value);
        PxExifRecord record{};
        ASSERT_TRUE(ParseBlock(t.Block(), record));
        if (c.stored)
            EXPECT_STREQ(record.Comments, c.stored);
        else
            EXPECT_EQ(std::string(record.Comments), std::string(199, 'x'));
    }
}

TEST(PxExifInfo, StringTagsStayInsideTheirValue) {
    // A one-byte make stored inside the entry: nothing past that byte is copied.
    TiffWriter t(false);
    // In Intel order the 'Z' is the value field's first byte. The count of 1 limits the copy to
    // it, and a count of 0 gives an empty model.
    t.Directory({{271, 2, 1, 'Z'}, {272, 2, 0, 0}});
    PxExifRecord record{};
    ASSERT_TRUE(ParseBlock(t.Block(), record));
    EXPECT_STREQ(record.CameraMake, "Z");
    EXPECT_STREQ(record.CameraModel, "");
}

TEST(PxExifInfo, ExposureApertureAndIso) {
    TiffWriter t(true);
    // Three entries: 8 + 2 + 36 + 4 = 50, so the two rationals sit at 50 and 58.
    const uint32_t data = 8 + 2 + 12 * 3 + 4;
    t.Directory({{37377, 10, 1, data}, {37378, 5, 1, data + 8}, {34855, 3, 1, 25}});
    t.Rational(5, 1);
    t.Rational(4, 1);
    PxExifRecord record{};
    ASSERT_TRUE(ParseBlock(t.Block(), record));
    // A shutter-speed value of 5 is expected as 1 / 2^5 = 1/32 s. An aperture value of 4 is
    // expected as f/2^(4/2) = f/4.
    EXPECT_FLOAT_EQ(record.ExposureTime, 1.0f / 32);
    EXPECT_FLOAT_EQ(record.ApertureFNumber, 4.0f);
    // An ISO of 25 comes back as 5000, i.e. scaled by 200.
    EXPECT_EQ(record.ISOequivalent, 5000);

    // The most negative signed value: multiplied by 200 it must not overflow.
    TiffWriter negative(false);
    // Format 9 is a signed long. 0x80000000 is INT32_MIN, which is expected to stay unchanged.
    negative.Directory({{34855, 9, 1, 0x80000000u}});
    PxExifRecord second{};
    ASSERT_TRUE(ParseBlock(negative.Block(), second));
    EXPECT_EQ(second.ISOequivalent, INT32_MIN);
}

TEST(PxExifInfo, CommentSectionKeepsPrintableText) {
    std::vector<uint8_t> bytes = imagetest::ReadBytes(imagetest::DataPath("comment.jpg"));
    PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    PxExifRecord record{};
    Exif reader(&record);
    EXPECT_TRUE(reader.ReadSections(&file, Exif::kReadExif));
    // The expected "A\nB?" shows that a newline survives in the stored comment.
    EXPECT_STREQ(record.Comments, "A\nB?");
}

TEST(PxExifInfo, ShortSectionsAreReadSafely) {
    // An APP1 of three bytes ("Exi") and a frame header too short for its sizes.
    std::vector<uint8_t> bytes = Stream({{0xE1, {'E', 'x', 'i'}}, {0xC0, {8, 0}}, {0xDA, kScan}});
    PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    PxExifRecord record{};
    Exif reader(&record);
    EXPECT_TRUE(reader.ReadSections(&file, Exif::kReadExif));
    EXPECT_FALSE(record.IsExif);
    EXPECT_EQ(record.Width, 0);
}

TEST(PxExifInfo, RewritesAroundNewImageData) {
    std::vector<uint8_t> bytes = imagetest::ReadBytes(imagetest::DataPath("exif300_ii.jpg"));
    PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    Exif reader;
    // kReadImage keeps the image data as well as the sections, which WriteSections needs in order
    // to rewrite the file.
    ASSERT_TRUE(reader.ReadSections(&file, Exif::kReadExif | Exif::kReadImage));
    EXPECT_EQ(reader.Record().Width, 70);
    EXPECT_EQ(reader.Record().Height, 46);
    EXPECT_EQ(reader.Record().IsColor, 1);
    PxMemFile out;
    out.Open();
    ASSERT_TRUE(reader.WriteSections(&out));
    // Nothing of the image data was lost: the rewritten file decodes like the original.
    PxImage a, b;
    PxMemFile again(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_TRUE(a.Decode(&again, PXIMAGE_FORMAT_JPG));
    out.Seek(0, 0);
    ASSERT_TRUE(b.Decode(&out, PXIMAGE_FORMAT_JPG)) << b.GetLastErrorText();
    // Only 46 rows of decoded pixels are compared, for the 70 × 46 image the record reported.
    EXPECT_EQ(0, std::memcmp(a.GetBits(), b.GetBits(), static_cast<size_t>(a.GetRowBytes()) * 46));
    // The rewritten Exif still carries the 300 dpi.
    EXPECT_EQ(b.GetXDpi(), 300);

    Exif partial;
    // A reader that never read a file refuses to write, because it holds no image data.
    EXPECT_FALSE(partial.WriteSections(&out));
    EXPECT_STREQ(partial.GetLastErrorText(), "Can't write exif : didn't read all");
}
