#include "platform/DeviceContext.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <functional>

#include "platform/Bands.h"
#include "platform/Control.h"
#include "platform/Processors.h"

namespace plat {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// The surface pixel of every palette index the depth can hold; indices past the palette are black,
// so a stray index in the rows never reads past the palette.
std::array<uint32_t, 256> PaletteLookup(const TDib& dib) {
    std::array<uint32_t, 256> lookup;
    lookup.fill(kOpaque);
    const int entries = std::min(dib.PaletteSize, dib.BitCount == 24 ? 0 : 1 << dib.BitCount);
    for (int i = 0; i < entries; ++i) {
        const uint8_t* q = dib.Palette + 4 * i;
        lookup[i] = kOpaque | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
    }
    return lookup;
}

// Reads one DIB row at the given source columns as surface pixels.
class RowReader {
  public:
    RowReader(const TDib& dib, const std::vector<int>& columns)
        : FDib(dib), FColumns(columns), FLookup(PaletteLookup(dib)) {
        // A 24-bit row is read at byte offsets, worked out once for every row.
        if (dib.BitCount != 24) return;
        for (int c : columns) FByteOffsets.push_back(3 * uint32_t(c));
        // Columns are in increasing order: those whose four bytes from the pixel on stay in the row
        // come first.
        while (FWholeWords < FByteOffsets.size() && FByteOffsets[FWholeWords] + 4 <= uint32_t(dib.RowBytes))
            ++FWholeWords;
    }

    void Read(int row, uint32_t* out) const {
        const uint8_t* bits = FDib.Bits + static_cast<size_t>(row) * FDib.RowBytes;
        const size_t n = FColumns.size();
        switch (FDib.BitCount) {
            case 24:
                Read24(bits, out);
                break;
            case 8:
                for (size_t i = 0; i < n; ++i) out[i] = FLookup[bits[FColumns[i]]];
                break;
            case 4:
                for (size_t i = 0; i < n; ++i) {
                    const int c = FColumns[i];
                    out[i] = FLookup[(bits[c >> 1] >> ((c & 1) ? 0 : 4)) & 0x0F];
                }
                break;
            default:
                for (size_t i = 0; i < n; ++i) {
                    const int c = FColumns[i];
                    out[i] = FLookup[(bits[c >> 3] >> (7 - (c & 7))) & 1];
                }
        }
    }

  private:
    // A pixel read as one little-endian word is blue, green, red and a byte of the next pixel (or of
    // the row's padding), which the opaque alpha then covers; the last pixels of a row, whose word
    // would reach past it, are read byte by byte.
    void Read24(const uint8_t* bits, uint32_t* out) const {
        const uint32_t* offset = FByteOffsets.data();
        const size_t n = FByteOffsets.size();
        for (size_t i = 0; i < FWholeWords; ++i) {
            uint32_t word;
            std::memcpy(&word, bits + offset[i], sizeof word);
            out[i] = kOpaque | word;
        }
        for (size_t i = FWholeWords; i < n; ++i) {
            const uint8_t* p = bits + offset[i];
            out[i] = kOpaque | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }

    const TDib& FDib;
    const std::vector<int>& FColumns;
    std::vector<uint32_t> FByteOffsets;
    size_t FWholeWords = 0;
    std::array<uint32_t, 256> FLookup;
};

// Below this many destination pixels a drawing stays on the caller's thread, where starting
// workers would cost more than it saves.
constexpr int64_t kMinPixelsPerWorker = int64_t{1} << 17;
constexpr unsigned kMaxWorkers = 8;

// Calls work(first, last) over consecutive bands of the rows first..last-1, on several threads when
// there are enough pixels. Every row is written by exactly one band and the bands only read what
// they share, so the result is the same as drawing the rows in order.
void ForEachRowBand(int first, int last, int64_t pixelsPerRow, const std::function<void(int, int)>& work) {
    const int rows = last - first;
    const int bands = DrawingBands(rows, pixelsPerRow);
    RunBands(first, last, (rows + bands - 1) / bands, work);
}

// Source position of destination offset d when length pixels show size source pixels.
int SourceIndex(int64_t d, int64_t size, int64_t length) { return int(d * size / length); }

uint32_t SurfacePixel(TColor colour) {
    return kOpaque | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

std::atomic<int64_t> gLargestControlSurface{0};

void WatchControlSurface(const QImage& surface) {
    const int64_t pixels = int64_t(surface.width()) * surface.height();
    int64_t largest = gLargestControlSurface.load();
    while (pixels > largest && !gLargestControlSurface.compare_exchange_weak(largest, pixels)) {
    }
}

}  // namespace

TRect IntersectRect(const TRect& a, const TRect& b) {
    const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
    return IsRectEmpty(r) ? TRect{} : r;
}

bool IsRectEmpty(const TRect& rect) { return rect.Left >= rect.Right || rect.Top >= rect.Bottom; }

TDeviceContext::TDeviceContext(QImage& surface) : FSurface(&surface) {
    if (!surface.isNull() && surface.format() != QImage::Format_RGB32)
        surface.convertTo(QImage::Format_RGB32);
    FClip = SurfaceRect();
}

TDeviceContext::TDeviceContext(TControl& control) : FSurface(&FOwnSurface) {
    const TCanvas* painting = control.Canvas();
    const TRect exposed =
        painting ? IntersectRect(painting->ClipRect(), {0, 0, control.Width(), control.Height()}) : TRect{};
    if (!IsRectEmpty(exposed)) {
        FControl = &control;
        FOrigin = {exposed.Left, exposed.Top};
        FOwnSurface = QImage(exposed.ExclusiveWidth(), exposed.ExclusiveHeight(), QImage::Format_RGB32);
        // What the control shows under the program's drawing: its background, as Windows erases it.
        FOwnSurface.fill(SurfacePixel(control.Color()));
        WatchControlSurface(FOwnSurface);
    }
    FClip = SurfaceRect();
}

TDeviceContext::~TDeviceContext() {
    FCanvas.reset();
    if (FControl == nullptr || FOwnSurface.isNull() || FControl->Canvas() == nullptr) return;
    FControl->Canvas()->Draw(FOrigin.x, FOrigin.y, FOwnSurface);
}

TRect TDeviceContext::SurfaceRect() const {
    return {FOrigin.x, FOrigin.y, FOrigin.x + FSurface->width(), FOrigin.y + FSurface->height()};
}

TCanvas& TDeviceContext::Canvas() {
    if (!FCanvas) FCanvas = std::make_unique<TCanvas>(FSurface, FOrigin);
    return *FCanvas;
}

int TDeviceContext::SaveDC() {
    FSaved.push_back(FClip);
    return int(FSaved.size());
}

bool TDeviceContext::RestoreDC(int savedDC) {
    const int level = savedDC < 0 ? int(FSaved.size()) + 1 + savedDC : savedDC;
    if (level < 1 || level > int(FSaved.size())) return false;
    FClip = FSaved[level - 1];
    FSaved.resize(level - 1);
    return true;
}

void TDeviceContext::IntersectClipRect(const TRect& rect) { FClip = IntersectRect(FClip, rect); }

TRect TDeviceContext::GetClipBox() const { return IntersectRect(FClip, SurfaceRect()); }

void TDeviceContext::SetDIBitsToDevice(int x, int y, const TDib& dib) {
    StretchDIBits({x, y, int(std::min<int64_t>(int64_t(x) + dib.Width, INT32_MAX)),
                   int(std::min<int64_t>(int64_t(y) + dib.Height, INT32_MAX))},
                  dib);
}

void TDeviceContext::StretchDIBits(const TRect& rect, const TDib& dib, const TColor* keyColour) {
    if (!dib.IsUsable() || IsRectEmpty(rect)) return;
    const TRect visible = IntersectRect(rect, GetClipBox());
    if (IsRectEmpty(visible)) return;
    const int64_t width = int64_t(rect.Right) - rect.Left, height = int64_t(rect.Bottom) - rect.Top;
    std::vector<int> columns(visible.Right - visible.Left);
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = SourceIndex(int64_t(visible.Left) + int64_t(i) - rect.Left, dib.Width, width);
    const RowReader reader(dib, columns);
    const uint32_t key = keyColour ? SurfacePixel(*keyColour) : 0;
    // The surface is detached here, on this thread, before the bands write into it.
    uchar* const surface = FSurface->bits();
    const qsizetype bytesPerLine = FSurface->bytesPerLine();
    const auto drawRows = [&](int first, int last) {
        std::vector<uint32_t> keyed(keyColour ? columns.size() : 0);
        const uint32_t* previousLine = nullptr;
        int previousRow = -1;
        for (int y = first; y < last; ++y) {
            const int sourceRow = dib.Height - 1 - SourceIndex(int64_t(y) - rect.Top, dib.Height, height);
            uint32_t* line = reinterpret_cast<uint32_t*>(surface + (y - FOrigin.y) * bytesPerLine) +
                             (visible.Left - FOrigin.x);
            if (!keyColour) {
                // An enlarged picture repeats its rows: the line just drawn from the same row is copied.
                if (sourceRow == previousRow)
                    std::memcpy(line, previousLine, columns.size() * sizeof *line);
                else
                    reader.Read(sourceRow, line);
                previousLine = line;
                previousRow = sourceRow;
                continue;
            }
            reader.Read(sourceRow, keyed.data());
            for (size_t i = 0; i < keyed.size(); ++i)
                if (keyed[i] != key) line[i] = keyed[i];
        }
    };
    ForEachRowBand(visible.Top, visible.Bottom, int64_t(columns.size()), drawRows);
}

int DrawingBands(int rows, int64_t pixelsPerRow) {
    const int64_t byWork = std::max<int64_t>(1, int64_t(rows) * pixelsPerRow / kMinPixelsPerWorker);
    const unsigned cores = std::min(plat::UsableProcessorCount(), kMaxWorkers);
    return int(std::min<int64_t>({int64_t(cores), byWork, std::max(rows, 1)}));
}

int64_t LargestControlSurface() { return gLargestControlSurface.load(); }

void ResetLargestControlSurface() { gLargestControlSurface.store(0); }

}  // namespace plat
