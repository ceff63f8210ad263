/*
 * Checks the MD5 digest in CMD5 and Md5HexString against reference vectors, both whole and fed in
 * slices. It also checks the errors for a repeated final digest and a negative length, and the
 * number and text helpers from the same header. CMD5 takes data through AddData, and FinalDigest
 * writes 16 bytes and resets the object, which then needs new data before its next digest. The
 * float helpers are tested under a locale whose decimal mark is a comma, to show that they still
 * write and read a point.
 */
#include "app/MD5.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

struct DigestCase {
    std::string input;
    const char* digest;
};

// The RFC 1321 test suite, then messages that end just before, at and after the padding boundaries
// (55 bytes still fit the length in the last block, 56 need one more, 64 fill a block exactly).
const DigestCase kDigests[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
    {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
    {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
    {std::string(57, 'a'), "652B906D60AF96844EBD21B674F35E93"},
    {std::string(63, 'a'), "B06521F39153D618550606BE297466D5"},
    {std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
    {std::string(65, 'a'), "C743A45E0D2E6A95CB859ADAE0248435"},
    {std::string(128, 'a'), "E510683B3F5FFE4093D021808BC6FF70"},
};

// Writes the 16 digest bytes as 32 uppercase hex digits, high nibble first, matching the form
// Md5HexString gives.
std::string Hex(const uint8_t* digest) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string hex;
    for (int i = 0; i < 16; ++i) hex += {kHex[digest[i] >> 4], kHex[digest[i] & 15]};
    return hex;
}

TEST(MD5, DigestsMatchTheReferenceVectors) {
    for (const DigestCase& c : kDigests) {
        SCOPED_TRACE(testing::Message() << c.input.size() << " bytes");
        EXPECT_EQ(Md5HexString(c.input), c.digest);
    }
}

// Data arriving in uneven slices must give the same digest as in one piece.
TEST(MD5, SlicedInputGivesTheSameDigest) {
    for (const DigestCase& c : kDigests) {
        SCOPED_TRACE(testing::Message() << c.input.size() << " bytes");
        CMD5 md5;
        // Slices grow 1, 3, 7, 15, 31 and 63 bytes, so they cross block ends at uneven points, and
        // the last slice is cut to what remains. For example, 128 bytes go in as 1, 3, 7, 15, 31,
        // 63 and then 8.
        for (size_t at = 0, step = 1; at < c.input.size(); at += step, step = step * 2 + 1)
            md5.AddData(c.input.data() + at, int32_t(std::min(step, c.input.size() - at)));
        // An empty slice must leave the digest unchanged.
        md5.AddData("", 0);
        uint8_t digest[16];
        md5.FinalDigest(digest);
        EXPECT_EQ(Hex(digest), c.digest);
    }
}

TEST(MD5, LowerCasedDigestIsWhatTheUpdateCheckCompares) {
    // LowerCaseString also lowers the Polish letters outside ASCII, as the second check shows.
    EXPECT_EQ(LowerCaseString(Md5HexString("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(LowerCaseString("ŁÓDŹ Abc"), "łódź abc");
}

TEST(MD5, FinalDigestResetsSoASecondOneThrows) {
    CMD5 md5;
    md5.AddData("abc", 3);
    uint8_t digest[16];
    md5.FinalDigest(digest);
    try {
        // After a digest the object holds no data, so a second call with nothing added throws.
        md5.FinalDigest(digest);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "FileDigest ERROR: in CMD5::FinalDigest(), No data Added before call!");
    }
    // Adding data makes the object usable again. The digest equals that of abc alone, so nothing
    // of the first round remains.
    md5.AddData("abc", 3);
    md5.FinalDigest(digest);
    EXPECT_EQ(Hex(digest), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(MD5, NegativeLengthThrows) {
    CMD5 md5;
    try {
        md5.AddData("abc", -1);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "FileDigest ERROR: in CMD5::AddData(), Data Length should be >= 0!");
    }
}

TEST(MD5, IntToStdString) {
    EXPECT_EQ(IntToStdString(0), "0");
    EXPECT_EQ(IntToStdString(-42), "-42");
    // INT32_MIN is the one value whose negation overflows an int.
    EXPECT_EQ(IntToStdString(INT32_MIN), "-2147483648");
}

// Sets the Polish numeric locale, whose decimal mark is a comma, for the test's duration; the C
// library then writes "12,50".
class CommaLocale {
  public:
    CommaLocale() {
        if (!std::setlocale(LC_NUMERIC, "pl_PL.UTF-8")) {
            ADD_FAILURE() << "the pl_PL.UTF-8 locale is missing; scripts/install-deps.sh generates it";
            return;
        }
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", 12.5);
        EXPECT_STREQ(text, "12,50");
    }
    // Puts the C locale back, so that later tests read and write a point again.
    ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
};

TEST(MD5, FloatToStdStringWritesAPointInAnyLocale) {
    const CommaLocale comma;
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    // A digit count of -1 gives six places. 1.005 is stored just under 1.005, so it rounds to
    // 1.00. -0.125 is an exact tie and rounds to the even digit, -0.12. Infinity and NaN come out
    // as zero.
    const Case cases[] = {
        {12.5, 2, "12.50"},
        {1.005, 2, "1.00"},
        {12, -1, "12.000000"},
        {-0.125, 2, "-0.12"},
        {2.5, 0, "2"},
        {1e20, 1, "100000000000000000000.0"},
        {0.1, 20, "0.10000000000000000555"},
        {HUGE_VAL, 2, "0.00"},
        {NAN, -1, "0.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStdString(c.value, c.digits), c.text);
    }
}

TEST(MD5, StdStringToFloatReadsDecimalSyntaxOnly) {
    const CommaLocale comma;
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character outside decimal syntax, so 12,50 reads as 12 and the
    // word after 7.25 is ignored. Hexadecimal, inf, nan, an exponent out of range either way, and
    // text with no digits all give 0.
    const Case cases[] = {
        {"12.50", 12.5}, {"12,50", 12}, {" 7.25 zł", 7.25}, {"-3", -3},    {"+4.5", 4.5},
        {".5", 0.5},     {"5.", 5},     {"1e3", 1000},      {"2e", 2},     {"abc", 0},
        {"", 0},         {"-", 0},      {".", 0},           {"0x1A", 0},   {"inf", 0},
        {"nan", 0},      {"1e999", 0},  {"-1e999", 0},      {"1e-999", 0}, {"+-1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StdStringToFloat(c.text), c.value);
    }
}

}  // namespace
