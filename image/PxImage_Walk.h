#pragma once
// What the transforms and filters share: the region a filter works on, bands of rows, and the work
// images that results are built in before they are handed over.
//
// Bands: splits the rows (or columns) of a large image into bands handled by one worker each. Every output
// row is written by exactly one worker and no worker reads what another writes, so the result is the
// same as walking the rows in order; only the time changes. Small images stay on the caller's thread,
// where starting workers would cost more than it saves.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "image/PxImage.h"
#include "platform/Bands.h"
#include "platform/Processors.h"

// The hot loops of the transforms and filters are written plainly and left to the compiler's
// vectoriser; GCC runs it at -O2 only on loops it judges very cheap, so these functions ask for it.
#if defined(__GNUC__) && !defined(__clang__)
#define PX_VECTORISE __attribute__((optimize("O3"), target_clones("avx2", "default")))
#else
#define PX_VECTORISE
#endif

namespace pxwalk {

// Below this many bytes of work an operation runs on the caller's thread alone.
constexpr int64_t kMinBytesPerWorker = int64_t{2} << 20;
constexpr unsigned kMaxWorkers = 8;

inline unsigned WorkerCount(int64_t count, int64_t bytesPerItem) {
    const int64_t total = std::max<int64_t>(count, 0) * std::max<int64_t>(bytesPerItem, 1);
    const unsigned cores = std::min(plat::UsableProcessorCount(), kMaxWorkers);
    const int64_t byWork = std::max<int64_t>(1, total / kMinBytesPerWorker);
    return static_cast<unsigned>(std::min<int64_t>({cores, byWork, std::max<int64_t>(count, 1)}));
}

// Calls work(begin, end) over consecutive bands covering 0..count, bands aligned to `align` items.
// An exception thrown by a band (an allocation that failed) reaches the caller once all have ended.
template <class Work>
void ForEachBand(int32_t count, int64_t bytesPerItem, int32_t align, Work&& work) {
    if (count <= 0) return;
    const unsigned workers = WorkerCount(count, bytesPerItem);
    align = std::max(align, 1);
    const int32_t perWorker = (count / static_cast<int32_t>(workers) + align - 1) / align * align;
    plat::RunBands(0, count, perWorker, std::ref(work));
}

// The region of a filter: the selection box when the image has a selection mask, the whole image
// otherwise; clamped to the image, so a box that a caller widened never leads outside the rows.
struct Region {
    int32_t left, bottom, right, top;  // left and bottom inclusive, right and top exclusive
    bool Empty() const { return left >= right || bottom >= top; }
    int32_t Width() const { return right - left; }
    int32_t Height() const { return top - bottom; }
};

inline Region RegionOf(const PxImage& image) {
    const int32_t w = image.GetWidth(), h = image.GetHeight();
    if (!image.HasSelection()) return Region{0, 0, w, h};
    const PxSelectionBox box = image.GetSelectionBox();
    return Region{std::clamp(box.left, 0, w), std::clamp(box.bottom, 0, h), std::clamp(box.right, 0, w),
                  std::clamp(box.top, 0, h)};
}

// ---- work images ----

inline constexpr const char* kNoMemory = "PxImage: can't allocate memory";

inline bool Fail(PxImage& image, const char* text) {
    image.SetLastError(text);
    return false;
}

// Makes the empty image `out` with source's settings and header fields (resolution, important
// colours), width x height at bpp. A count of important colours means nothing at another depth.
inline bool MakeLike(const PxImage& source, PxImage& out, int32_t width, int32_t height, int32_t bpp) {
    out.CopyPropsFrom(source);
    out.Head = source.Head;
    if (bpp != source.GetBpp()) out.Head.biClrImportant = 0;
    return out.Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), static_cast<uint32_t>(bpp),
                      source.GetFormat()) != nullptr;
}

inline void CopyPalette(const PxImage& source, PxImage& out) {
    if (source.HasPalette())
        out.SetPaletteQuads(source.GetPalette(), static_cast<uint32_t>(source.GetPaletteSize()));
}

// Copies the selection (mask and box) and the alpha plane of a same-sized source.
inline bool CopyPlanes(const PxImage& source, PxImage& out) {
    if (source.HasSelection() && !out.CopySelectionFrom(source)) return Fail(out, kNoMemory);
    if (source.HasAlpha() && !out.CopyAlphaFrom(source)) return Fail(out, kNoMemory);
    return true;
}

// A same-sized image at bpp with the source's selection and alpha plane (and palette at the same depth).
inline bool MakeWorkImage(const PxImage& source, PxImage& out, int32_t bpp) {
    if (!MakeLike(source, out, source.GetWidth(), source.GetHeight(), bpp)) return false;
    if (bpp == source.GetBpp()) CopyPalette(source, out);
    return CopyPlanes(source, out);
}

// Turns the part of source made of its first `width` columns and rows y0 .. y1 - 1 a quarter, with
// its alpha plane when target has one too, into target, where the turned part's bottom-left pixel
// lands on (column, row). Target has source's depth and room for the part; its pixels around the part
// stay as they were. 1- and 4-bit pixels are turned a byte square at a time, in tiles that stay in
// the cache.
void TurnPartInto(const PxImage& source, int32_t width, int32_t y0, int32_t y1, PxImage& target,
                  int32_t column, int32_t row, bool counterClockwise);

// A 24-bpp copy of a palette image with its selection and alpha plane; a palette carrying alpha gives
// an alpha plane, a transparent index the transparent colour. False with out's LastError.
bool MakeTrueColourCopy(const PxImage& source, PxImage& out);

}  // namespace pxwalk
