// Resampling of the image object to a new size: nearest neighbour, bilinear, B-spline and area
// averaging. Each builds its result in a new image and hands it over with MoveFrom, so on failure
// (a stop request included) the image keeps its content.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "image/PxImage.h"
#include "image/PxImage_Walk.h"

namespace {

// ---- rows ----

uint8_t IndexAt(const uint8_t* row, int32_t x, int32_t bpp) {
    switch (bpp) {
        case 8:
            return row[x];
        case 4:
            return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        default:
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

// Writes only the pixel's own bits, so the padding bits after a row's last pixel stay as they are.
void PutIndex(uint8_t* row, int32_t x, int32_t bpp, uint8_t index) {
    switch (bpp) {
        case 8:
            row[x] = index;
            break;
        case 4: {
            const int shift = (x & 1) ? 0 : 4;
            row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(0x0F << shift)) | ((index & 0x0F) << shift));
            break;
        }
        default: {
            const int shift = 7 - (x & 7);
            row[x >> 3] = static_cast<uint8_t>((row[x >> 3] & ~(1 << shift)) | ((index & 1) << shift));
            break;
        }
    }
}

// Source rows as blue-green-red triplets: 24-bit rows are read in place, palette rows are expanded
// through the palette into one of a few buffers. Buffers are picked by row number modulo their
// count, so up to that many consecutive rows are held at once.
class TrueColourRows {
  public:
    TrueColourRows(const PxImage& source, size_t buffers) : Source(source), Slots(buffers) {
        const RGBQUAD* palette = source.GetPalette();
        for (int32_t i = 0; palette && i < std::min(source.GetPaletteSize(), 256); ++i)
            Palette[i] = palette[i];
        if (source.GetBpp() != 24)
            for (Slot& slot : Slots) slot.Bytes.resize(static_cast<size_t>(source.GetWidth()) * 3);
    }

    const uint8_t* Row(int32_t y) {
        if (Source.GetBpp() == 24) return Source.GetRowPointer(y);
        Slot& slot = Slots[static_cast<size_t>(y) % Slots.size()];
        if (slot.Y != y) {
            Expand(Source.GetRowPointer(y), slot.Bytes.data());
            slot.Y = y;
        }
        return slot.Bytes.data();
    }

  private:
    struct Slot {
        int32_t Y = -1;
        std::vector<uint8_t> Bytes;
    };

    void Expand(const uint8_t* row, uint8_t* out) const {
        const int32_t bpp = Source.GetBpp();
        for (int32_t x = 0; x < Source.GetWidth(); ++x, out += 3) {
            const RGBQUAD& c = Palette[IndexAt(row, x, bpp)];
            out[0] = c.rgbBlue;
            out[1] = c.rgbGreen;
            out[2] = c.rgbRed;
        }
    }

    const PxImage& Source;
    std::array<RGBQUAD, 256> Palette{};  // entries past the palette's size read black
    std::vector<Slot> Slots;
};

// Writes result pixels: bytes of a 24-bit row directly, palette images through the nearest entry.
void PutColour(PxImage& result, uint8_t* row, int32_t x, int32_t y, const uint8_t bgr[3]) {
    if (result.GetBpp() == 24) {
        std::memcpy(row + static_cast<size_t>(x) * 3, bgr, 3);
    } else {
        result.SetPixelColorUnchecked(x, y, RGBQUAD{bgr[0], bgr[1], bgr[2], 0});
    }
}

// A band of result rows, Begin .. End - 1. Only the band on the caller's thread reports Progress, so
// that no two threads write the field.
struct Band {
    int32_t Begin, End;
    bool Reports;
};

// Every band ends, failing, at a stop request; the reporting band writes the share of its work done.
bool KeepGoing(PxImage& source, const Band& band, int64_t done, int64_t total) {
    if (source.StopRequested()) return false;
    if (band.Reports) source.Props.Progress = static_cast<int32_t>(done * 100 / std::max<int64_t>(total, 1));
    return true;
}

// Runs pass(band) over bands of the result's rows on worker threads. Bands write their own rows and
// only read the source, so the result is the one a single walk gives. Palette results stay on one
// thread: the nearest-colour search keeps its cache in the result.
template <class Pass>
bool InBands(const PxImage& result, int64_t workBytesPerRow, Pass pass) {
    std::atomic<bool> complete{true};
    auto work = [&](int32_t begin, int32_t end) {
        if (!pass(Band{begin, end, begin == 0})) complete = false;
    };
    if (result.GetBpp() == 24) {
        pxwalk::ForEachBand(result.GetHeight(), workBytesPerRow, 1, work);
    } else {
        work(0, result.GetHeight());
    }
    return complete;
}

// ---- sample positions ----

// Source index of each result position: trunc(i x step), kept inside the source.
std::vector<int32_t> NearestIndices(int32_t count, float step, int32_t sourceSize) {
    std::vector<int32_t> indices(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        indices[static_cast<size_t>(i)] =
            std::min(static_cast<int32_t>(static_cast<float>(i) * step), sourceSize - 1);
    return indices;
}

// Bilinear: the two source indices around i x step and the weight of the second.
struct LinearTap {
    int32_t I0, I1;
    float W;
};

std::vector<LinearTap> LinearTaps(int32_t count, float step, int32_t sourceSize) {
    std::vector<LinearTap> taps(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const float f = static_cast<float>(i) * step;
        const int32_t i0 = std::min(static_cast<int32_t>(f), sourceSize - 1);
        taps[static_cast<size_t>(i)] = {i0, std::min(i0 + 1, sourceSize - 1), f - static_cast<float>(i0)};
    }
    return taps;
}

// B-spline: four source indices (clamped into the source) around i x step - 0.5 and their weights.
// Rows weigh tap m at WeightBSpline(m - d), columns tap n at WeightBSpline(d - n).
struct SplineTap {
    std::array<int32_t, 4> Index;
    std::array<float, 4> Weight;
};

std::vector<SplineTap> SplineTaps(int32_t count, float step, int32_t sourceSize, bool forRows) {
    std::vector<SplineTap> taps(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const float f = static_cast<float>(i) * step - 0.5f;
        const float base = std::floor(f);
        const float d = f - base;
        SplineTap& tap = taps[static_cast<size_t>(i)];
        for (int32_t k = 0; k < 4; ++k) {
            const auto m = static_cast<float>(k - 1);
            tap.Index[k] = std::clamp(static_cast<int32_t>(base) + k - 1, 0, sourceSize - 1);
            tap.Weight[k] = PxImage::WeightBSpline(forRows ? m - d : d - m);
        }
    }
    return taps;
}

// ---- passes ----

struct Steps {
    float X, Y;
};

bool NearestPass(PxImage& source, PxImage& result, Steps steps) {
    const int32_t w = result.GetWidth(), bpp = result.GetBpp();
    const std::vector<int32_t> columns = NearestIndices(w, steps.X, source.GetWidth());
    const std::vector<int32_t> rows = NearestIndices(result.GetHeight(), steps.Y, source.GetHeight());
    return InBands(result, result.GetRowBytes(), [&](const Band& band) {
        TrueColourRows colours(source, 1);
        for (int32_t y = band.Begin; y < band.End; ++y) {
            if (!KeepGoing(source, band, y - band.Begin, band.End - band.Begin)) return false;
            uint8_t* out = result.GetRowPointer(y);
            if (bpp != 24) {  // same palette: the index itself is the nearest entry
                const uint8_t* in = source.GetRowPointer(rows[static_cast<size_t>(y)]);
                for (int32_t x = 0; x < w; ++x)
                    PutIndex(out, x, bpp, IndexAt(in, columns[static_cast<size_t>(x)], bpp));
                continue;
            }
            const uint8_t* in = colours.Row(rows[static_cast<size_t>(y)]);
            for (int32_t x = 0; x < w; ++x, out += 3)
                std::memcpy(out, in + columns[static_cast<size_t>(x)] * size_t{3}, 3);
        }
        return true;
    });
}

// The two ways of blending the bilinear taps: ResampleTo steps from the first sample towards the
// second, ResampleTrueColor weighs both; the two differ in the last bit, which truncation shows.
enum class Blend { Stepwise, Weighted };

template <Blend kBlend>
float Mix(float a, float b, float w) {
    if constexpr (kBlend == Blend::Stepwise) return a + (b - a) * w;
    return (1.0f - w) * a + w * b;
}

template <Blend kBlend>
bool BilinearPass(PxImage& source, PxImage& result, Steps steps) {
    const int32_t w = result.GetWidth();
    const std::vector<LinearTap> columns = LinearTaps(w, steps.X, source.GetWidth());
    const std::vector<LinearTap> rows = LinearTaps(result.GetHeight(), steps.Y, source.GetHeight());
    return InBands(result, int64_t{result.GetRowBytes()} * 4, [&](const Band& band) {
        TrueColourRows colours(source, 2);
        for (int32_t y = band.Begin; y < band.End; ++y) {
            if (!KeepGoing(source, band, y - band.Begin, band.End - band.Begin)) return false;
            const LinearTap& r = rows[static_cast<size_t>(y)];
            const uint8_t* lower = colours.Row(r.I0);
            const uint8_t* upper = colours.Row(r.I1);
            uint8_t* out = result.GetRowPointer(y);
            for (int32_t x = 0; x < w; ++x) {
                const LinearTap& c = columns[static_cast<size_t>(x)];
                const uint8_t* p00 = lower + c.I0 * size_t{3};
                const uint8_t* p01 = upper + c.I0 * size_t{3};
                const uint8_t* p10 = lower + c.I1 * size_t{3};
                const uint8_t* p11 = upper + c.I1 * size_t{3};
                uint8_t bgr[3];
                for (int ch = 0; ch < 3; ++ch) {
                    const float a = Mix<kBlend>(p00[ch], p01[ch], r.W);
                    const float b = Mix<kBlend>(p10[ch], p11[ch], r.W);
                    bgr[ch] = static_cast<uint8_t>(std::clamp(Mix<kBlend>(a, b, c.W), 0.0f, 255.0f));
                }
                PutColour(result, out, x, y, bgr);
            }
        }
        return true;
    });
}

bool BSplinePass(PxImage& source, PxImage& result, Steps steps) {
    const int32_t w = result.GetWidth();
    const std::vector<SplineTap> columns = SplineTaps(w, steps.X, source.GetWidth(), false);
    const std::vector<SplineTap> rows = SplineTaps(result.GetHeight(), steps.Y, source.GetHeight(), true);
    return InBands(result, int64_t{result.GetRowBytes()} * 16, [&](const Band& band) {
        TrueColourRows colours(source, 4);
        for (int32_t y = band.Begin; y < band.End; ++y) {
            if (!KeepGoing(source, band, y - band.Begin, band.End - band.Begin)) return false;
            const SplineTap& r = rows[static_cast<size_t>(y)];
            const std::array<const uint8_t*, 4> in = {colours.Row(r.Index[0]), colours.Row(r.Index[1]),
                                                      colours.Row(r.Index[2]), colours.Row(r.Index[3])};
            uint8_t* out = result.GetRowPointer(y);
            for (int32_t x = 0; x < w; ++x) {
                const SplineTap& c = columns[static_cast<size_t>(x)];
                float sum[3] = {};
                for (int m = 0; m < 4; ++m)
                    for (int n = 0; n < 4; ++n) {
                        const float weight = r.Weight[m] * c.Weight[n];
                        const uint8_t* p = in[m] + c.Index[n] * size_t{3};
                        for (int ch = 0; ch < 3; ++ch) sum[ch] += p[ch] * weight;
                    }
                uint8_t bgr[3];
                for (int ch = 0; ch < 3; ++ch)
                    bgr[ch] = static_cast<uint8_t>(std::clamp(sum[ch], 0.0f, 255.0f));
                PutColour(result, out, x, y, bgr);
            }
        }
        return true;
    });
}

// ---- area averaging ----

// Where one result column (or row) ends among the source pixels: it takes the whole pixels
// First .. Crossing - 1 and the part 1000 - Next of pixel Crossing, whose part Next (in thousandths)
// belongs to the following column.
struct AreaSpan {
    int32_t First, Crossing, Next;
};

std::vector<AreaSpan> AreaSpans(int32_t sourceSize, int32_t resultSize) {
    std::vector<AreaSpan> spans(static_cast<size_t>(resultSize));
    int32_t first = 0;
    for (int32_t c = 0; c < resultSize; ++c) {
        // Each boundary comes from the column's own index, not from a running sum of steps: summed
        // steps drift, and a drifting boundary writes past the row or leaves its last columns unwritten.
        // The last boundary is the last source pixel exactly.
        const double boundary = static_cast<double>(c + 1) * sourceSize / resultSize - 1.0;
        const int32_t crossing = c + 1 == resultSize ? sourceSize - 1
                                                     : std::clamp(static_cast<int32_t>(std::ceil(boundary)),
                                                                  first, sourceSize - 1);
        const auto next = static_cast<int32_t>(std::clamp((crossing - boundary) * 1000.0, 0.0, 999.0));
        spans[static_cast<size_t>(c)] = AreaSpan{first, crossing, next};
        first = crossing + 1;
    }
    return spans;
}

// Two accumulator rows in thousandths of a source pixel: A for the result row being built, B for the
// next one, each with one spare column for the share that crosses the last boundary.
class AreaAccumulator {
  public:
    AreaAccumulator(const std::vector<AreaSpan>& columns, int64_t divisor)
        : Columns(columns), Divisor(divisor), A((columns.size() + 1) * 3), B(A.size()) {}

    // A source row that lies wholly inside the current result row.
    void AddWholeRow(const uint8_t* in) {
        int64_t* a = A.data();
        for (const AreaSpan& s : Columns) {
            int64_t sum[3];
            SumRun(in, s, sum);
            const uint8_t* q = in + s.Crossing * size_t{3};
            for (int ch = 0; ch < 3; ++ch) {
                a[ch] += sum[ch] * 1000 + int64_t{q[ch]} * (1000 - s.Next);
                a[ch + 3] += int64_t{q[ch]} * s.Next;
            }
            a += 3;
        }
    }

    // A source row whose part e (thousandths) belongs to the next result row: finishes the current
    // result row into out.
    void AddStraddlingRow(const uint8_t* in, int64_t e, uint8_t* out) {
        int64_t* a = A.data();
        int64_t* b = B.data();
        for (const AreaSpan& s : Columns) {
            int64_t sum[3];
            SumRun(in, s, sum);
            const uint8_t* q = in + s.Crossing * size_t{3};
            const int64_t v = s.Next;
            for (int ch = 0; ch < 3; ++ch) {
                const int64_t byte = q[ch];
                a[ch] += (1000 - e) * sum[ch] + (1000 - v) * (1000 - e) * byte / 1000;
                b[ch] += e * sum[ch] + byte * e * (1000 - v) / 1000;
                *out++ = static_cast<uint8_t>(std::min<int64_t>(a[ch] / Divisor, 255));
                a[ch + 3] += byte * v * (1000 - e) / 1000;
                b[ch + 3] = v * e * byte / 1000;  // the first share of the next column: set, not added
            }
            a += 3;
            b += 3;
        }
    }

    // B becomes the row being built; the old A, finished, is reused for the row after, its columns
    // being set by their first share (the first column has none, so it starts at 0).
    void NextResultRow() {
        std::swap(A, B);
        std::fill_n(B.begin(), 3, 0);
    }

  private:
    static void SumRun(const uint8_t* in, const AreaSpan& s, int64_t sum[3]) {
        int64_t s0 = 0, s1 = 0, s2 = 0;
        for (const uint8_t *p = in + s.First * size_t{3}, *end = in + s.Crossing * size_t{3}; p < end;
             p += 3) {
            s0 += p[0];
            s1 += p[1];
            s2 += p[2];
        }
        sum[0] = s0;
        sum[1] = s1;
        sum[2] = s2;
    }

    const std::vector<AreaSpan>& Columns;
    int64_t Divisor;
    std::vector<int64_t> A, B;
};

// 24 bpp, shrinking both ways: every source byte is added once, with integer weights in thousandths
// of a source pixel.
bool AreaAveragePass(PxImage& source, PxImage& result, Steps steps) {
    // The area of one result pixel in thousandths of a source pixel, computed as 32-bit floats.
    const int64_t divisor = std::max<int64_t>(static_cast<int64_t>(steps.X * 1000.0f * steps.Y), 1);
    const std::vector<AreaSpan> columns = AreaSpans(source.GetWidth(), result.GetWidth());
    const std::vector<AreaSpan> rows = AreaSpans(source.GetHeight(), result.GetHeight());
    const int64_t sourceRowsPerResultRow = source.GetHeight() / result.GetHeight() + 1;
    return InBands(result, int64_t{source.GetRowBytes()} * sourceRowsPerResultRow, [&](const Band& band) {
        AreaAccumulator accumulator(columns, divisor);
        if (band.Begin > 0) {
            // The row straddling the band's lower edge gives the band's first row its first shares,
            // exactly as a walk from the bottom would have left them.
            const AreaSpan& below = rows[static_cast<size_t>(band.Begin) - 1];
            std::vector<uint8_t> finishedBelow(static_cast<size_t>(result.GetWidth()) * 3);
            accumulator.AddStraddlingRow(source.GetRowPointer(below.Crossing), below.Next,
                                         finishedBelow.data());
            accumulator.NextResultRow();
        }
        const int64_t firstRow = rows[static_cast<size_t>(band.Begin)].First;
        const int64_t rowCount = rows[static_cast<size_t>(band.End) - 1].Crossing + 1 - firstRow;
        for (int32_t r = band.Begin; r < band.End; ++r) {
            const AreaSpan& s = rows[static_cast<size_t>(r)];
            for (int32_t j = s.First; j < s.Crossing; ++j) {
                if (!KeepGoing(source, band, j - firstRow, rowCount)) return false;
                accumulator.AddWholeRow(source.GetRowPointer(j));
            }
            if (!KeepGoing(source, band, s.Crossing - firstRow, rowCount)) return false;
            accumulator.AddStraddlingRow(source.GetRowPointer(s.Crossing), s.Next, result.GetRowPointer(r));
            accumulator.NextResultRow();
        }
        return true;
    });
}

bool NearestAlpha(PxImage& source, PxImage& result, Steps steps) {
    if (!result.CreateAlpha()) return pxwalk::Fail(source, pxwalk::kNoMemory);
    const int32_t w = result.GetWidth(), h = result.GetHeight();
    const std::vector<int32_t> columns = NearestIndices(w, steps.X, source.GetWidth());
    const std::vector<int32_t> rows = NearestIndices(h, steps.Y, source.GetHeight());
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* in = source.GetAlphaPointer(0, rows[static_cast<size_t>(y)]);
        uint8_t* out = result.GetAlphaPointer(0, y);
        for (int32_t x = 0; x < w; ++x) out[x] = in[columns[static_cast<size_t>(x)]];
    }
    return true;
}

// ---- results ----

// An empty result of the new size with the source's settings and header fields and, at the source's
// depth, its palette; false with the result's LastError copied into the source.
bool MakeResult(PxImage& source, PxImage& result, int32_t width, int32_t height, int32_t bpp) {
    if (!pxwalk::MakeLike(source, result, width, height, bpp))
        return pxwalk::Fail(source, result.GetLastErrorText());
    if (bpp == source.GetBpp()) {
        pxwalk::CopyPalette(source, result);
    } else if (source.HasTransparentIndex()) {
        // A true-colour result keeps the transparent colour that the index named.
        result.SetTransparentColor(source.GetTransparentColor());
    }
    return true;
}

// Source pixels per result pixel, as 32-bit floats.
Steps StepsTo(const PxImage& source, const PxImage& result) {
    return Steps{static_cast<float>(source.GetWidth()) / static_cast<float>(result.GetWidth()),
                 static_cast<float>(source.GetHeight()) / static_cast<float>(result.GetHeight())};
}

// Mode 0 averages areas when a 24-bit image shrinks both ways, and interpolates otherwise.
bool Averages(const PxImage& source, const PxImage& result) {
    return source.GetBpp() == 24 && result.GetWidth() < source.GetWidth() &&
           result.GetHeight() < source.GetHeight();
}

}  // namespace

bool PxImage::ResampleTo(int32_t newWidth, int32_t newHeight, int32_t mode, PxImage* destination) {
    if (!IsValid() || newWidth <= 0 || newHeight <= 0) return false;
    if (destination == this) destination = nullptr;
    if (newWidth == GetWidth() && newHeight == GetHeight())
        return destination == nullptr || destination->CopyFrom(*this, true, true, true);
    PxImage result;
    if (!MakeResult(*this, result, newWidth, newHeight, GetBpp())) return false;
    const Steps steps = StepsTo(*this, result);
    const bool done = mode == 1                 ? NearestPass(*this, result, steps)
                      : mode == 2               ? BSplinePass(*this, result, steps)
                      : Averages(*this, result) ? AreaAveragePass(*this, result, steps)
                                                : BilinearPass<Blend::Stepwise>(*this, result, steps);
    return done && (!HasAlpha() || NearestAlpha(*this, result, steps)) && TakeResult(result, destination);
}

bool PxImage::ResampleTrueColor(int32_t newWidth, int32_t newHeight, int32_t mode, PxImage* destination,
                                bool withAlpha) {
    if (!IsValid() || newWidth <= 0 || newHeight <= 0) return false;
    if (destination == this) destination = nullptr;
    // A palette image of the same size still becomes true colour below.
    if (newWidth == GetWidth() && newHeight == GetHeight() && GetBpp() == 24)
        return destination == nullptr || destination->CopyFrom(*this, true, true, true);
    PxImage result;
    if (!MakeResult(*this, result, newWidth, newHeight, 24)) return false;
    const Steps steps = StepsTo(*this, result);
    const bool done = mode == 1                 ? NearestPass(*this, result, steps)
                      : Averages(*this, result) ? AreaAveragePass(*this, result, steps)
                                                : BilinearPass<Blend::Weighted>(*this, result, steps);
    return done && (!withAlpha || !HasAlpha() || NearestAlpha(*this, result, steps)) &&
           TakeResult(result, destination);
}
