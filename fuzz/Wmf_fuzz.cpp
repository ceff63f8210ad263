// The metafile reader on arbitrary bytes: it must return without a sanitizer report, and a picture
// it gives must have the size the size-only query reports. Text records draw only inside a GUI
// application, so one is made (offscreen) for the whole run.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImageWMF.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "Wmf_fuzz";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    (void)offscreen;
    if (size > size_t{std::numeric_limits<int32_t>::max()}) return 0;
    std::vector<uint8_t> copy(data, data + size);

    PxMemFile sizeOnly(copy.data(), static_cast<int32_t>(copy.size()));
    PxImageWMF query;
    query.SetStopRequest(-1);
    const bool known = query.Decode(&sizeOnly);

    PxMemFile in(copy.data(), static_cast<int32_t>(copy.size()));
    PxImageWMF img;
    if (!img.Decode(&in)) return 0;
    if (!known || img.GetWidth() != query.GetWidth() || img.GetHeight() != query.GetHeight()) std::abort();
    return 0;
}
