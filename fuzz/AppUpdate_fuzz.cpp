// The update answer comes from the network: any bytes must give "no update", an update whose link
// is a web address matching its digest, or the invalid-answer failure, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/MD5.h"
#include "order/Appupdate.h"
#include "platform/Exception.h"
#include "platform/OpenUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    Network::TAppUpdateInfo info;
    try {
        if (!Network::ReadAppUpdateAnswer(body, info)) return 0;
    } catch (const plat::Exception&) {
        return 0;
    }
    if (!plat::IsWebLink(info.DownloadUrl) ||
        LowerCaseString(info.UrlChecksum) != LowerCaseString(Md5HexString(info.DownloadUrl)))
        std::abort();
    return 0;
}
