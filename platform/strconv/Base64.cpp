// Base64 (RFC 4648, with "=" padding) into caller buffers.
#include <string_view>

#include "platform/strconv/strconv.h"

namespace {

// A character's index in this string is the 6-bit value it encodes.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// With a null output buffer, the function returns the buffer size needed, including the
// terminator. Otherwise it returns the characters written, excluding the terminator, or -1 for bad
// arguments or a short buffer.
STRCONV_API int StrConv_Base64Encode(const unsigned char* lpSource, int nSourceLen, char* lpOutput,
                                     int nOutputLen) {
    // The length cap keeps the size computation below from overflowing int.
    if (nSourceLen < 0 || (lpSource == nullptr && nSourceLen > 0) || nSourceLen > (0x7FFFFFFF / 4) * 3 - 3)
        return -1;
    // For example, 5 source bytes need (7 / 3) * 4 + 1 = 9 characters, counting the terminator.
    const int needed = (nSourceLen + 2) / 3 * 4 + 1;
    if (lpOutput == nullptr) return needed;
    if (nOutputLen < needed) {
        // On a short buffer, the output is emptied when it has room for at least the terminator.
        if (nOutputLen > 0) lpOutput[0] = '\0';
        return -1;
    }
    char* out = lpOutput;
    for (int i = 0; i < nSourceLen; i += 3) {
        // A final group of 1 or 2 bytes is padded with "="; for example, "M" encodes to "TQ==".
        const int count = nSourceLen - i < 3 ? nSourceLen - i : 3;
        unsigned group = lpSource[i] << 16;
        if (count > 1) group |= lpSource[i + 1] << 8;
        if (count > 2) group |= lpSource[i + 2];
        *out++ = kAlphabet[(group >> 18) & 63];
        *out++ = kAlphabet[(group >> 12) & 63];
        *out++ = count > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        *out++ = count > 2 ? kAlphabet[group & 63] : '=';
    }
    *out = '\0';
    return static_cast<int>(out - lpOutput);
}

#ifndef STRCONV_LEAVE_OUT_BASE64_DECODE
namespace {

// Gives -1 for any character outside the alphabet, including "=".
int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Whitespace is skipped anywhere, so line-wrapped input decodes.
bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Decodes into output (null: only counts); returns the byte count, or -1 for malformed input or
// an output of fewer than capacity bytes.
int Decode(std::string_view text, unsigned char* output, int capacity) {
    int written = 0;
    int sextets = 0;
    int padding = 0;
    unsigned group = 0;
    for (char c : text) {
        if (IsSkipped(c)) continue;
        if (c == '=') {
            // Padding may only close a group of two or three sextets.
            if (sextets + padding < 2) return -1;
            ++padding;
            if (sextets + padding > 4) return -1;
            continue;
        }
        const int value = SextetOf(c);
        // Once padding has started, any further data character makes the input malformed.
        if (value < 0 || padding > 0) return -1;
        group = (group << 6) | static_cast<unsigned>(value);
        if (++sextets < 4) continue;
        if (output != nullptr && written + 3 > capacity) return -1;
        for (int shift = 16; shift >= 0; shift -= 8, ++written)
            if (output != nullptr) output[written] = static_cast<unsigned char>(group >> shift);
        sextets = 0;
        group = 0;
    }
    // A single leftover sextet holds less than a byte. If padding is present, it must complete the
    // group of four, but an unpadded tail is accepted.
    if (sextets == 1 || (padding > 0 && sextets + padding != 4)) return -1;
    const int tail = sextets == 0 ? 0 : sextets - 1;  // 2 sextets give 1 byte, 3 give 2
    if (output != nullptr && written + tail > capacity) return -1;
    // This left-aligns a partial group so its bytes sit at shifts 16 and 8. For example, 2 sextets
    // shift by 12; with no sextets, 24 % 24 gives 0.
    group <<= 6 * (4 - sextets) % 24;
    for (int k = 0, shift = 16; k < tail; ++k, shift -= 8, ++written)
        if (output != nullptr) output[written] = static_cast<unsigned char>(group >> shift);
    return written;
}

}  // namespace

STRCONV_API int StrConv_Base64Decode(const char* lpSource, unsigned char* lpOutput, int nOutputLen) {
    if (lpSource == nullptr || (lpOutput != nullptr && nOutputLen < 0)) return -1;
    // Decode checks capacity only when output is non-null, so the 0 passed for a null output never
    // limits counting.
    return Decode(lpSource, lpOutput, lpOutput != nullptr ? nOutputLen : 0);
}
#endif
