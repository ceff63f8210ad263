#pragma once
// The update check: asks the lab's update endpoint whether a newer program exists for this
// program's version signature. The endpoint answers one line "fail" or three lines: the new
// version's name (UTF-8), its download link and the MD5 digest of that link in hexadecimal.
#include <cstddef>
#include <string>

namespace Network {

struct TAppUpdateInfo {
    std::string Version;
    std::string DownloadUrl;
    std::string UrlChecksum;
};

// The answer is a few lines; anything longer is not one.
inline constexpr std::size_t MaxAppUpdateAnswer = 64 << 10;

// GETs AppUpdateUrl + "?versign=" + the version signature while window messages keep flowing.
// False when no newer version exists; true with info filled when one does. Throws plat::Exception
// with "Nieprawidłowa odpowiedź." for an invalid answer and with the HTTP client's message when
// the request fails.
bool CheckAppUpdate(TAppUpdateInfo& info);

// Reads an answer's body as CheckAppUpdate does. Beside the digest, the link must be one the
// browser may be given (plat::IsWebLink: an absolute http:// or https:// address): the notice
// window opens it, and the digest comes from the same server, so it vouches for nothing.
bool ReadAppUpdateAnswer(const std::string& body, TAppUpdateInfo& info);

}  // namespace Network
