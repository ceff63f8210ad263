// One line of comma-separated values, both ways.
#include <cstring>
#include <string>
#include <string_view>

#include "platform/strconv/Output.h"
#include "platform/strconv/strconv.h"

using namespace strconv;

namespace {

bool NeedsQuotes(std::string_view value, char separator) {
    if (value.empty()) return false;
    if (value.find_first_of(std::string{separator, '"', '\r', '\n'}) != std::string_view::npos) return true;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return blank(value.front()) || blank(value.back());
}

std::string EncodeValue(std::string_view value, char separator) {
    if (!NeedsQuotes(value, separator)) return std::string(value);
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// Reads one value at pos, leaving pos on the separator, the line break or the end after it.
std::string DecodeValue(std::string_view text, std::size_t& pos, char separator) {
    std::string value;
    bool quoted = pos < text.size() && text[pos] == '"';
    if (quoted) ++pos;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (quoted && c == '"') {
            if (pos + 1 < text.size() && text[pos + 1] == '"') {
                value += '"';
                ++pos;
            } else
                quoted = false;  // text after the closing quote is kept as it stands
        } else if (!quoted && (c == separator || c == '\r' || c == '\n')) {
            break;
        } else {
            value += c;
        }
    }
    return value;
}

}  // namespace

STRCONV_API int StrConv_CSVEncodeValues(const char* const* lpInput, int nInputCount, char** lpOutput,
                                        int nOutputSize, char cSeparator) {
    Output<char> out(lpOutput, nOutputSize);
    if (!out.Valid()) return -1;
    if (nInputCount < 0 || (lpInput == nullptr && nInputCount > 0)) return out.Fail();
    for (int i = 0; i < nInputCount; ++i) {
        std::string piece = i > 0 ? std::string(1, cSeparator) : std::string();
        piece += EncodeValue(lpInput[i] != nullptr ? lpInput[i] : "", cSeparator);
        if (!out.Put(piece)) break;
    }
    return out.Finish();
}

STRCONV_API int StrConv_CSVDecodeValues(const char* lpInput, int nInputCount, int* lpInputPos,
                                        char** lpOutput, int* lpOutputSize, char cSeparator) {
    if (lpOutputSize == nullptr) return -1;
    Output<char> out(lpOutput, *lpOutputSize);
    if (!out.Valid()) return -1;
    if (lpInput == nullptr || lpInputPos == nullptr || nInputCount < 0 || *lpInputPos < 0 ||
        *lpInputPos > nInputCount || cSeparator == '"' || cSeparator == '\0') {
        out.Fail();
        *lpOutputSize = 1;  // the empty list's closing zero
        return -1;
    }
    // The values are stored zero-terminated, so the text ends at its first zero byte.
    const void* zero = std::memchr(lpInput, 0, static_cast<std::size_t>(nInputCount));
    const std::string_view text(lpInput, zero ? static_cast<const char*>(zero) - lpInput : nInputCount);
    std::size_t pos = static_cast<std::size_t>(*lpInputPos);
    int stored = 0;
    bool fits = true;
    // A record at the end of the text has no values; a separator at the end closes an empty one.
    for (bool more = pos < text.size(); more;) {
        std::string value = DecodeValue(text, pos, cSeparator);
        value += '\0';
        fits = fits && out.Put(value);
        if (fits) ++stored;
        more = pos < text.size() && text[pos] == cSeparator;
        if (more) ++pos;
    }
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    *lpInputPos = static_cast<int>(pos);
    *lpOutputSize = out.Finish() + 1;
    return stored;
}
