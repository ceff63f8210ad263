#include "order/Appupdate.h"

#include <vector>

#include "app/AppCommons.h"
#include "app/MD5.h"
#include "app/Text.h"
#include "platform/Exception.h"
#include "platform/OpenUrl.h"
#include "platform/net/Http.h"
#include "platform/strconv/Utf.h"

namespace Network {
namespace {

const char kInvalidAnswer[] = "Nieprawidłowa odpowiedź.";

[[noreturn]] void Invalid() { throw plat::Exception(kInvalidAnswer); }

// UTF-16 code units of the bytes after a byte-order mark.
std::u16string Utf16Units(const std::string& bytes, bool bigEndian) {
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(char16_t(bigEndian ? (first << 8 | second) : (second << 8 | first)));
    }
    return units;
}

// The answer as valid UTF-8, up to its first NUL character: UTF-16 when it starts with the
// matching byte-order mark, else UTF-8 (a byte-order mark dropped, invalid bytes replaced).
std::string DecodeAnswer(const std::string& body) {
    std::string text;
    if (body.starts_with("\xFF\xFE") || body.starts_with("\xFE\xFF")) {
        const std::u16string units = Utf16Units(body, body[0] == '\xFE');
        for (std::size_t pos = 0; pos < units.size();) {
            const char32_t c = plat::utf::DecodeUtf16(units, pos);
            if (c == 0) break;
            text += plat::utf::ToUtf8(c);
        }
        return text;
    }
    const std::string_view bytes = std::string_view(body).substr(body.starts_with("\xEF\xBB\xBF") ? 3 : 0);
    for (std::size_t pos = 0; pos < bytes.size();) {
        const char32_t c = plat::utf::DecodeUtf8(bytes, pos);
        if (c == 0) break;
        text += plat::utf::ToUtf8(c);
    }
    return text;
}

// Lines end at CR LF, CR or LF; a line end at the very end starts no further line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

}  // namespace

bool ReadAppUpdateAnswer(const std::string& body, TAppUpdateInfo& info) {
    const std::vector<std::string> lines = SplitLines(DecodeAnswer(body));
    if (lines.size() == 1 && LowerCaseString(lines[0]) == "fail") return false;
    if (lines.size() < 3) Invalid();
    TAppUpdateInfo answer{TrimText(lines[0]), TrimText(lines[1]), TrimText(lines[2])};
    // The digest may come in either letter case.
    if (LowerCaseString(answer.UrlChecksum) != LowerCaseString(Md5HexString(answer.DownloadUrl))) Invalid();
    if (!plat::IsWebLink(answer.DownloadUrl)) Invalid();
    info = std::move(answer);
    return true;
}

bool CheckAppUpdate(TAppUpdateInfo& info) {
    // The signature is appended as it is: it is letters and digits only.
    const std::string url = AppUpdateUrl + "?versign=" + MyApp()->FVersionSign;
    const plat::THttpAnswer answer = plat::HttpGetWhileMessagesFlow(url, MaxAppUpdateAnswer);
    if (answer.Result == plat::THttpResult::TooLarge) Invalid();
    if (answer.Result != plat::THttpResult::Ok) throw plat::Exception(answer.ErrorText);
    return ReadAppUpdateAnswer(answer.Body, info);
}

}  // namespace Network
