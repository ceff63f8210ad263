// The metafile reader on arbitrary bytes of any length: it must return without a sanitizer report,
// and a picture it gives must have the size the size-only query reports. Every picture the reader
// accepts is drawn, up to the largest surface it makes (8192 x 8192, 256 MiB), so that the records
// are fuzzed where a large surface makes their costs show: run with -rss_limit_mb=2048, which holds
// that surface, the picture made of it and a bitmap record's pixels beside the sanitizer's shadow
// and its quarantine of freed blocks (kept small here); the drawing budget bounds the time. Text
// records draw only inside a GUI application, so one is made (offscreen) for the whole run.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "fuzz/support/OffscreenApplication.h"
#include "image/PxFile.h"
#include "image/PxImageWMF.h"

// Freed pictures of tens of megabytes would otherwise sit in the quarantine and count against the
// memory limit.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)fuzzsupport::OffscreenApplication<QGuiApplication>();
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
