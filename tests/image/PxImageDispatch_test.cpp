// The format dispatch, loading and saving by name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "image/PxFile.h"
#include "image/PxImage.h"
#include "tests/image/ImageTestFiles.h"

namespace fs = std::filesystem;

namespace {

// The folder of this test process, removed when the process ends.
fs::path TempFolder() {
    struct Folder {
        fs::path Path = fs::temp_directory_path() / ("pximage_" + std::to_string(::getpid()));
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(Path, ignored);
        }
    };
    static const Folder folder;
    fs::create_directories(folder.Path);
    return folder.Path;
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fixture of each codec with its format code and size. A new codec adds its row to each table.
struct Fixture {
    std::string path;
    uint32_t format;
    int width, height;
};

std::string Bmp(const std::string& name) { return imagetest::DataPath("bmp/" + name); }
std::string Tif(const std::string& name) { return imagetest::DataPath("tif/" + name); }
std::string PngSuite(const std::string& name) { return imagetest::kPngSuite + name; }

}  // namespace

TEST(PxImageDispatch, DetectionFindsEachFormatAlsoWhenLoadedAsJpeg) {
    // The program loads every photo with the JPEG format; other content is then found by detection.
    const Fixture fixtures[] = {
        {Bmp("v5_24.bmp"), PXIMAGE_FORMAT_BMP, 13, 9},
        {Bmp("rle4.bmp"), PXIMAGE_FORMAT_BMP, 13, 9},
        {imagetest::DataPath("progressive.jpg"), PXIMAGE_FORMAT_JPG, 70, 46},
        {PngSuite("basic/basn3p04.png"), PXIMAGE_FORMAT_PNG, 32, 32},
        {Tif("rose_lzw.tif"), PXIMAGE_FORMAT_TIF, 70, 46},
    };
    for (const Fixture& c : fixtures)
        for (uint32_t asked : {PXIMAGE_FORMAT_UNKNOWN, PXIMAGE_FORMAT_JPG}) {
            SCOPED_TRACE(c.path + " asked as " + std::to_string(asked));
            PxImage img;
            ASSERT_TRUE(img.Load(imagetest::Installed(c.path), asked)) << img.GetLastErrorText();
            EXPECT_EQ(img.GetFormat(), c.format);
            EXPECT_EQ(img.GetWidth(), c.width);
            EXPECT_EQ(img.GetHeight(), c.height);
            EXPECT_TRUE(img.IsValid());
            // The readers that declined the file before its own one leave no text behind.
            EXPECT_STREQ(img.GetLastErrorText(), "");
        }
}

TEST(PxImageDispatch, DimensionsOnlyRequestGivesTheSizeWithoutPixels) {
    // The codecs that raise a text on the way out say so; with the others a success leaves no text.
    struct Case {
        Fixture fixture;
        const char* text;
    };
    const Case cases[] = {
        {{Bmp("topdown_24.bmp"), PXIMAGE_FORMAT_BMP, 13, 9}, "output dimensions returned"},
        {{imagetest::DataPath("progressive.jpg"), PXIMAGE_FORMAT_JPG, 70, 46}, ""},
        {{PngSuite("basic/basn2c08.png"), PXIMAGE_FORMAT_PNG, 32, 32}, ""},
        {{Tif("rose.tif"), PXIMAGE_FORMAT_TIF, 70, 46}, "output dimensions returned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture.path);
        PxImage img;
        img.SetLastError("as before");
        img.SetStopRequest(-1);
        ASSERT_TRUE(imagetest::DecodeBytes(img, imagetest::ReadBytes(c.fixture.path), c.fixture.format));
        EXPECT_EQ(img.GetFormat(), c.fixture.format);
        EXPECT_EQ(img.GetWidth(), c.fixture.width);
        EXPECT_EQ(img.GetHeight(), c.fixture.height);
        EXPECT_FALSE(img.IsValid());
        EXPECT_STREQ(img.GetLastErrorText(), c.text);
    }
}

// A picture that loads carries no error text: neither of a reader that declined it on the way nor of
// an earlier load that failed.
TEST(PxImageDispatch, SuccessLeavesNoErrorText) {
    const std::string files[] = {imagetest::DataPath("progressive.jpg"), PngSuite("basic/basn3p04.png"),
                                 Tif("rose_lzw.tif"), imagetest::DataPath("codecs/rose24.pcx"),
                                 Bmp("v5_24.bmp")};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        PxImage img;
        EXPECT_FALSE(img.Load(Bmp("text.bmp"), PXIMAGE_FORMAT_BMP));
        EXPECT_STREQ(img.GetLastErrorText(), "Error reading BMP info");
        ASSERT_TRUE(img.Load(imagetest::Installed(file), PXIMAGE_FORMAT_UNKNOWN));
        EXPECT_STREQ(img.GetLastErrorText(), "");
        const std::vector<uint8_t> bytes = imagetest::ReadBytes(file);
        img.SetLastError("from before");
        ASSERT_TRUE(imagetest::DecodeBytes(img, bytes, PXIMAGE_FORMAT_UNKNOWN));
        EXPECT_STREQ(img.GetLastErrorText(), "");
    }
}

TEST(PxImageDispatch, StopRequestEndsTheDecodeWithoutAPicture) {
    struct Case {
        std::string path;
        uint32_t format;
        const char* text;  // null: unchanged
    };
    const Case cases[] = {
        {Bmp("info_8.bmp"), PXIMAGE_FORMAT_BMP, "Cancelled"},
        {imagetest::DataPath("baseline.jpg"), PXIMAGE_FORMAT_JPG, nullptr},
        {PngSuite("basic/basn2c08.png"), PXIMAGE_FORMAT_PNG, nullptr},
        {Tif("rose.tif"), PXIMAGE_FORMAT_TIF, "Cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PxImage img;
        img.SetLastError("as before");
        img.SetStopRequest(1);
        EXPECT_FALSE(imagetest::DecodeBytes(img, imagetest::ReadBytes(c.path), c.format));
        EXPECT_FALSE(img.IsValid());
        EXPECT_STREQ(img.GetLastErrorText(), c.text ? c.text : "as before");
    }
}

TEST(PxImageDispatch, UnknownFormatCodes) {
    uint8_t bytes[4] = {1, 2, 3, 4};
    PxMemFile f(bytes, 4);
    PxImage img(2, 2, 24, PXIMAGE_FORMAT_JPG);
    EXPECT_FALSE(img.Decode(&f, 11));
    EXPECT_STREQ(img.GetLastErrorText(), "Decode: Unknown or wrong format");
    EXPECT_FALSE(img.Encode(&f, 0));
    EXPECT_STREQ(img.GetLastErrorText(), "Encode: Unknown format");
    EXPECT_FALSE(img.Encode(&f, 11));
    EXPECT_STREQ(img.GetLastErrorText(), "Encode: Unknown format");
    EXPECT_FALSE(img.Decode(nullptr, PXIMAGE_FORMAT_JPG));
    EXPECT_STREQ(img.GetLastErrorText(), "null file handler");
    EXPECT_TRUE(img.IsValid());  // a failed decode keeps the content
}

TEST(PxImageDispatch, RejectEncodeChecksStreamAndImage) {
    PxImage empty;
    PxMemFile f;
    EXPECT_TRUE(empty.RejectEncode(nullptr));
    EXPECT_STREQ(empty.GetLastErrorText(), "null file handler");
    EXPECT_TRUE(empty.RejectEncode(&f));
    EXPECT_STREQ(empty.GetLastErrorText(), "null image!!!");
    PxImage img(1, 1, 24, PXIMAGE_FORMAT_JPG);
    EXPECT_FALSE(img.RejectEncode(&f));
}

TEST(PxImageDispatch, TextIsNoKnownFormat) {
    const fs::path text = TempFolder() / "notes.jpg";
    WriteText(text, "This is not a picture at all, just some words.\n");
    PxImage img;
    EXPECT_FALSE(img.Load(text.string(), PXIMAGE_FORMAT_UNKNOWN));
    EXPECT_STREQ(img.GetLastErrorText(), "Decode: Unknown or wrong format");
}

TEST(PxImageDispatch, LoadAndSaveLeaveTheTextWhenTheFileCannotBeOpened) {
    PxImage img(2, 2, 24, PXIMAGE_FORMAT_JPG);
    img.SetLastError("sentinel");
    EXPECT_FALSE(img.Load((TempFolder() / "missing.jpg").string(), PXIMAGE_FORMAT_JPG));
    EXPECT_STREQ(img.GetLastErrorText(), "sentinel");
    EXPECT_FALSE(img.Save((TempFolder() / "no-such-folder" / "x.jpg").string(), PXIMAGE_FORMAT_JPG));
    EXPECT_STREQ(img.GetLastErrorText(), "sentinel");
}

// A folder or a named pipe called like a photo is never opened: loading returns at once, as for a
// missing file, and saving leaves it standing.
TEST(PxImageDispatch, WhatIsNotARegularFileIsNeitherLoadedNorReplaced) {
    const fs::path folder = TempFolder() / "special";
    fs::remove_all(folder);
    fs::create_directories(folder / "folder.jpg");
    ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    for (const char* name : {"folder.jpg", "pipe.jpg"}) {
        SCOPED_TRACE(name);
        const fs::path path = folder / name;
        const fs::file_type type = fs::status(path).type();
        for (uint32_t format : {uint32_t(PXIMAGE_FORMAT_UNKNOWN), uint32_t(PXIMAGE_FORMAT_JPG)}) {
            PxImage img(2, 2, 24, PXIMAGE_FORMAT_JPG);
            img.SetLastError("sentinel");
            EXPECT_FALSE(img.Load(path.string(), format));
            EXPECT_STREQ(img.GetLastErrorText(), "sentinel");
            EXPECT_FALSE(img.Save(path.string(), PXIMAGE_FORMAT_JPG));
        }
        EXPECT_EQ(fs::status(path).type(), type);
    }
    fs::remove_all(folder);
}

TEST(PxImageDispatch, FailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
    const fs::path folder = TempFolder() / "failed-save";
    fs::create_directories(folder);
    const fs::path photo = folder / "photo.jpg";
    WriteText(photo, "the original photo");
    PxImage empty;  // nothing to encode: the encoder refuses
    EXPECT_FALSE(empty.Save(photo.string(), PXIMAGE_FORMAT_JPG));
    EXPECT_EQ(ReadText(photo), "the original photo");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(PxImageDispatch, SaveReplacesTheFileKeepingItsPermissions) {
    const fs::path folder = TempFolder() / "replace";
    fs::create_directories(folder);
    const fs::path photo = folder / "photo.jpg";
    WriteText(photo, "the original photo");
    ::chmod(photo.c_str(), 0640);
    PxImage img(8, 8, 24, PXIMAGE_FORMAT_JPG);
    ASSERT_TRUE(img.Save(photo.string(), PXIMAGE_FORMAT_JPG)) << img.GetLastErrorText();
    const std::string saved = ReadText(photo);
    ASSERT_GE(saved.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(saved[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(saved[1]), 0xD8);
    struct stat st {};
    ASSERT_EQ(::stat(photo.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(PxImageDispatch, NonPicturesAreRefusedByEveryDecoder) {
    // Short and foreign data must be refused by every codec of the detection, whichever joins it.
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"one byte", "B"},
        {"three bytes", std::string("\xFF\xD8\xFF", 3)},
        {"pdf", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n"},
        {"zip", std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + std::string(40, '\x01')},
        {"text", "BM is how this line starts, and it is still only text.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        PxMemFile f(bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(bytes.size()));
        if (bytes.empty()) f.Open();
        PxImage img;
        EXPECT_FALSE(img.Decode(&f, PXIMAGE_FORMAT_UNKNOWN));
        EXPECT_STREQ(img.GetLastErrorText(), "Decode: Unknown or wrong format");
        EXPECT_FALSE(img.IsValid());
    }
}

// Detection finds every fallback format (whatever the file's name) and keeps its format code.
TEST(PxImageDispatch, DetectionFindsTheFallbackFormats) {
    struct Case {
        const char* file;
        uint32_t format;
    };
    const Case cases[] = {
        {"two.ico", PXIMAGE_FORMAT_ICO},   {"png256.ico", PXIMAGE_FORMAT_ICO}, {"rose_rle.tga", PXIMAGE_FORMAT_TGA},
        {"rose8.tga", PXIMAGE_FORMAT_TGA}, {"rose24.pcx", PXIMAGE_FORMAT_PCX}, {"rose8.pcx", PXIMAGE_FORMAT_PCX},
        {"rose.wbmp", PXIMAGE_FORMAT_WBMP}, {"checker200.wbmp", PXIMAGE_FORMAT_WBMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PxImage img;
        ASSERT_TRUE(img.Load(std::string(ORVELLE_TEST_DATA_DIR) + "/image/codecs/" + c.file, PXIMAGE_FORMAT_JPG))
            << img.GetLastErrorText();
        EXPECT_EQ(img.GetFormat(), c.format);
    }
}

// A file that a codec knows by its signature is that codec's: when it refuses the file, the reason is
// its own, also when the file was loaded as a JPEG (the editor's open), instead of the JPEG reader's
// "Not a JPEG file". Detection itself still says only that no format read the file.
TEST(PxImageDispatch, TheCodecThatKnowsTheFileGivesTheReason) {
    PxImage asTiff;
    EXPECT_FALSE(asTiff.Load(Tif("hostile/g4_huge.tif"), PXIMAGE_FORMAT_TIF));
    const std::string reason = asTiff.GetLastErrorText();
    ASSERT_NE(reason, "");
    PxImage asJpeg;
    EXPECT_FALSE(asJpeg.Load(Tif("hostile/g4_huge.tif"), PXIMAGE_FORMAT_JPG));
    EXPECT_EQ(asJpeg.GetLastErrorText(), reason);
    PxImage detected;
    EXPECT_FALSE(detected.Load(Tif("hostile/g4_huge.tif"), PXIMAGE_FORMAT_UNKNOWN));
    EXPECT_STREQ(detected.GetLastErrorText(), "Decode: Unknown or wrong format");
}
