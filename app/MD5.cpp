/*
 * Computes MD5 digests in CMD5 and provides the string helpers used with it. AddData buffers bytes
 * in a 64-byte block, runs Transform on each full block and keeps the bit count. FinalDigest pads
 * the message, appends that count, writes the 16-byte digest and resets the object. Md5HexString
 * wraps this for a whole string, and the number helpers format and parse decimal text.
 */
#include "app/MD5.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/TextCase.h"

namespace {

constexpr uint32_t kInitialState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// Per-step shift amounts and sine-derived constants of RFC 1321, round by round.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// n is never 0 or 32 here, as the shifts run from 4 to 23, so neither shift is undefined.
uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Bytes and words are little-endian whatever the host's byte order.
uint32_t LoadLittleEndian(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLittleEndian(uint32_t value, uint8_t* p) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

// The message word used by step i of RFC 1321's four rounds.
int WordIndex(int i) {
    // Step 17 reads word (5 x 17 + 1) % 16 = 6, step 33 reads word 8, and step 49 reads word 7.
    switch (i / 16) {
        case 0:
            return i;
        case 1:
            return (5 * i + 1) % 16;
        case 2:
            return (3 * i + 5) % 16;
        default:
            return (7 * i) % 16;
    }
}

uint32_t RoundFunction(int i, uint32_t b, uint32_t c, uint32_t d) {
    switch (i / 16) {
        case 0:
            return F(b, c, d);
        case 1:
            return G(b, c, d);
        case 2:
            return H(b, c, d);
        default:
            return I(b, c, d);
    }
}

// Largest precision "%.Nf" can usefully print for a double: its smallest subnormal has 1074
// fractional digits.
constexpr int kMaxDigits = 1100;

// The longest prefix of decimal syntax: sign, digits, optional fraction, optional exponent.
size_t DecimalPrefixLength(const char* p, size_t n) {
    size_t i = 0;
    if (i < n && (p[i] == '+' || p[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(p[i]))) ++i, ++digits;
    if (i < n && p[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(p[i]))) ++i, ++digits;
    }
    // A sign or point with no digit, such as "-.", is no number.
    if (digits == 0) return 0;
    // An exponent counts only with a digit after it: "1e" and "1e+" give length 1, and "12.5e3x"
    // gives 6.
    if (i < n && (p[i] == 'e' || p[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (p[j] == '+' || p[j] == '-')) ++j;
        if (j < n && std::isdigit(static_cast<unsigned char>(p[j]))) {
            while (j < n && std::isdigit(static_cast<unsigned char>(p[j]))) ++j;
            i = j;
        }
    }
    return i;
}

}  // namespace

CMD5::CMD5() { Reset(); }

void CMD5::Reset() {
    FDataAdded = 0;
    std::copy(std::begin(kInitialState), std::end(kInitialState), FState);
    FCount[0] = FCount[1] = 0;
    std::memset(FBlock, 0, sizeof FBlock);
}

void CMD5::AddData(const void* data, int32_t length) {
    if (length < 0)
        throw std::runtime_error("FileDigest ERROR: in CMD5::AddData(), Data Length should be >= 0!");
    FDataAdded = 1;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Bytes already waiting in FBlock, taken from the bit count modulo 512.
    size_t pending = (FCount[0] >> 3) & 63;
    // The 64-bit bit count carries from the low word into FCount[1].
    const uint64_t bits = (uint64_t(FCount[1]) << 32 | FCount[0]) + uint64_t(length) * 8;
    FCount[0] = uint32_t(bits);
    FCount[1] = uint32_t(bits >> 32);
    size_t left = size_t(length);
    while (left > 0) {
        // For example, 100 bytes into an empty block fill 64, run Transform, then leave 36
        // pending.
        const size_t take = std::min(left, 64 - pending);
        std::memcpy(FBlock + pending, bytes, take);
        bytes += take;
        left -= take;
        pending += take;
        if (pending == 64) {
            Transform();
            pending = 0;
        }
    }
}

void CMD5::FinalDigest(uint8_t* digest) {
    if (!FDataAdded)
        throw std::runtime_error("FileDigest ERROR: in CMD5::FinalDigest(), No data Added before call!");
    // Taken before padding, since the AddData calls below also add to the count.
    uint8_t lengthBytes[8];
    StoreLittleEndian(FCount[0], lengthBytes);
    StoreLittleEndian(FCount[1], lengthBytes + 4);
    const size_t pending = (FCount[0] >> 3) & 63;
    // Padding ends the data 8 bytes before a block boundary: 36 pending bytes get 20 and 60 get
    // 60, so the length bytes then complete a block.
    const size_t padding = pending < 56 ? 56 - pending : 120 - pending;
    static const uint8_t kPadding[64] = {0x80};
    AddData(kPadding, int32_t(padding));
    AddData(lengthBytes, 8);
    for (int i = 0; i < 4; ++i) StoreLittleEndian(FState[i], digest + 4 * i);
    // Also clears FDataAdded, so a second FinalDigest without new data throws.
    Reset();
}

void CMD5::Transform() {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) words[i] = LoadLittleEndian(FBlock + 4 * i);
    uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];
    for (int i = 0; i < 64; ++i) {
        // Each of the 64 steps mixes one message word and one constant into a, then rotates the
        // four state words.
        const uint32_t sum = a + RoundFunction(i, b, c, d) + kSines[i] + words[WordIndex(i)];
        a = d;
        d = c;
        c = b;
        b = b + RotateLeft(sum, kShifts[i / 16][i % 4]);
    }
    // The block's result is added onto the state, not stored in place of it.
    FState[0] += a;
    FState[1] += b;
    FState[2] += c;
    FState[3] += d;
}

std::string LowerCaseString(const std::string& text) { return plat::LowerCase(text); }

std::string IntToStdString(int32_t value) { return std::to_string(value); }

std::string FloatToStdString(double value, int digits) {
    if (!std::isfinite(value)) value = 0;
    // A negative digits prints 6 decimals, and more than kMaxDigits is cut to kMaxDigits; 3.14159
    // with 2 gives "3.14".
    const int precision = digits < 0 ? 6 : std::min(digits, kMaxDigits);
    // The 400 extra characters hold the sign, the point and the up to 309 integer digits of the
    // largest double.
    std::string text(size_t(precision) + 400, '\0');
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, precision);
    text.resize(size_t(result.ptr - text.data()));
    return text;
}

std::optional<double> StdStringToNumber(const std::string& text) {
    // Empty or all-blank text gives the end position, hence length 0 and no value.
    const size_t start = std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size());
    const char* p = text.data() + start;
    const size_t length = DecimalPrefixLength(p, text.size() - start);
    if (length == 0) return std::nullopt;
    // from_chars takes no leading plus sign.
    if (*p == '+') ++p;
    double value = 0;
    // Only the prefix is parsed, so "12abc" gives 12.
    const auto result = std::from_chars(p, text.data() + start + length, value, std::chars_format::general);
    // An out-of-range value such as "1e999" gives no value.
    if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

double StdStringToFloat(const std::string& text) { return StdStringToNumber(text).value_or(0); }

std::string Md5HexString(const std::string& text) {
    CMD5 md5;
    // AddData takes a 32-bit length, so a huge text goes in slices; an empty one still counts as data.
    size_t done = 0;
    do {
        // Each slice is at most INT32_MAX bytes, the largest length AddData accepts.
        const size_t slice = std::min<size_t>(text.size() - done, INT32_MAX);
        md5.AddData(text.data() + done, int32_t(slice));
        done += slice;
    } while (done < text.size());
    uint8_t digest[16];
    md5.FinalDigest(digest);
    // The digest prints as 32 upper-case hex digits, high nibble first.
    static const char kHex[] = "0123456789ABCDEF";
    std::string hex;
    for (uint8_t byte : digest) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}
