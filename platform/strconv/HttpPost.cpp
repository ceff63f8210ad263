// Form encoding of a text for an HTTP POST body.
#include <cctype>
#include <string_view>

#include "platform/strconv/Output.h"
#include "platform/strconv/strconv.h"

using namespace strconv;

// Works on bytes, so a multi-byte UTF-8 character becomes one "%XX" per byte.
STRCONV_API int StrConv_EncodeHttpPost(const char* lpInput, char** lpOutput, int nOutputSize) {
    Output<char> out(lpOutput, nOutputSize);
    if (!out.Valid()) return -1;
    if (lpInput == nullptr) return out.Fail();
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : std::string_view(lpInput)) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // The 0x80 bound keeps the locale from making high bytes count as letters.
        const bool plain =
            (byte < 0x80 && std::isalnum(byte)) || c == '-' || c == '_' || c == '.' || c == '*';
        // For example, "&" (0x26) becomes "%26".
        const char escaped[3] = {'%', kHex[byte >> 4], kHex[byte & 15]};
        // The three escape bytes go in as one piece, so a cut never leaves a partial escape.
        const bool ok = plain ? out.Put(c) : c == ' ' ? out.Put('+') : out.Put(std::string_view(escaped, 3));
        if (!ok) break;
    }
    return out.Finish();
}
