// Thumbnails for the thumbnail control: resampling, and the small pictures of photo files.
#include "image/PxThumbnail.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImage.h"
#include "image/PxImageJPG.h"
#include "image/PxImage_Walk.h"
#include "platform/ReadFile.h"

namespace {

// Nearest to the intermediate size, then mode 0 to the final size in the image that holds the first
// result.
bool TwoPasses(PxImage* source, PxImage* destination, int32_t firstWidth, int32_t firstHeight,
               int32_t newWidth, int32_t newHeight) {
    if (!source->ResampleTrueColor(firstWidth, firstHeight, 1, destination, true)) return false;
    PxImage* target = destination != nullptr ? destination : source;
    return target->ResampleTrueColor(newWidth, newHeight, 0, nullptr, true);
}

bool SmoothThumbnail(PxImage* source, PxImage* destination, int32_t newWidth, int32_t newHeight) {
    const int64_t w = source->GetWidth(), h = source->GetHeight();
    if (w >= int64_t{4} * newWidth && h >= int64_t{4} * newHeight)
        return TwoPasses(source, destination, newWidth * 2, newHeight * 2, newWidth, newHeight);
    // "More than a quarter of the new size" on whole pixels: 4 x width > new width.
    if ((w >= newWidth && h >= newHeight) || 4 * w > newWidth || 4 * h > newHeight)
        return source->ResampleTrueColor(newWidth, newHeight, 0, destination, true);
    return TwoPasses(source, destination, newWidth / 2, newHeight / 2, newWidth, newHeight);
}

}  // namespace

bool EnsureTrueColor(PxImage* image) {
    if (image == nullptr) return false;
    return image->GetBpp() == 24 || image->RaiseBpp(24);
}

bool ResampleThumbnail(PxImage* source, PxImage* destination, int32_t newWidth, int32_t newHeight,
                       int32_t mode) {
    if (source == nullptr) return false;
    const bool inPlaceRequest = destination == source;
    const bool trueColour = EnsureTrueColor(source);
    if (inPlaceRequest) destination = nullptr;
    switch (mode) {
        case 0:
        case 1:
            return source->ResampleTrueColor(newWidth, newHeight, mode, destination, true);
        case 2:
            return SmoothThumbnail(source, destination, newWidth, newHeight);
        default:
            return !inPlaceRequest && trueColour;
    }
}

bool ResampleThumbnailFast(PxImage* image, int32_t newWidth, int32_t newHeight) {
    return ResampleThumbnail(image, nullptr, newWidth, newHeight, 1);
}

bool ResampleThumbnailSmooth(PxImage* image, int32_t newWidth, int32_t newHeight) {
    return ResampleThumbnail(image, nullptr, newWidth, newHeight, 2);
}

void FitThumbRect(int32_t width, int32_t height, uint32_t boxWidth, uint32_t boxHeight, plat::TRect& rect) {
    const double w = width, h = height, W = boxWidth, H = boxHeight;
    // With a 0 x 0 picture both quotients are NaN, every comparison is false and the box is taken whole.
    if (W / H < w / h) {
        rect.Right = rect.Left + static_cast<int>(boxWidth);
        const int g = static_cast<int>(W * h / w + 0.5);
        rect.Top += (static_cast<int>(boxHeight) - g) / 2;
        rect.Bottom = rect.Top + g;
    } else if (H / W < h / w) {
        rect.Bottom = rect.Top + static_cast<int>(boxHeight);
        const int g = static_cast<int>(H * w / h + 0.5);
        rect.Left += (static_cast<int>(boxWidth) - g) / 2;
        rect.Right = rect.Left + g;
    } else {
        rect.Right = rect.Left + static_cast<int>(boxWidth);
        rect.Bottom = rect.Top + static_cast<int>(boxHeight);
    }
}

plat::TPoint ThumbDrawnSize(int32_t width, int32_t height, uint32_t boxWidth, uint32_t boxHeight) {
    plat::TRect rect;
    FitThumbRect(width, height, boxWidth, boxHeight, rect);
    return {rect.ExclusiveWidth() + 1, rect.ExclusiveHeight() + 1};
}

namespace {

bool Raised(const std::atomic<int32_t>* stop) {
    return stop != nullptr && stop->load(std::memory_order_relaxed) != 0;
}

// Where each target column (or row) takes its source pixels: [Start, End), never empty.
struct Span {
    int32_t Start;
    int32_t End;
};

std::vector<Span> MakeSpans(int32_t source, int32_t target) {
    std::vector<Span> spans(static_cast<size_t>(target));
    for (int32_t i = 0; i < target; ++i) {
        const auto start = static_cast<int32_t>(int64_t(i) * source / target);
        const auto end = static_cast<int32_t>(int64_t(i + 1) * source / target);
        spans[static_cast<size_t>(i)] = {start, std::max(end, start + 1)};
    }
    return spans;
}

// Adds the column spans of one blue-green-red source row into the per-target-column sums.
void AddRow(const uint8_t* row, const std::vector<Span>& columns, std::vector<uint64_t>& sums) {
    for (size_t i = 0; i < columns.size(); ++i) {
        uint32_t b = 0, g = 0, r = 0;
        for (int32_t x = columns[i].Start; x < columns[i].End; ++x) {
            b += row[3 * x];
            g += row[3 * x + 1];
            r += row[3 * x + 2];
        }
        sums[3 * i] += b;
        sums[3 * i + 1] += g;
        sums[3 * i + 2] += r;
    }
}

// The colour of every index a packed row can hold, as a per-pixel read of the picture gives it.
using IndexColours = std::array<RGBQUAD, 256>;

IndexColours ColoursOf(const PxImage& image) {
    IndexColours colours{};
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = ValueToQuad(image.GetPaletteQuad(uint8_t(i)));
    return colours;
}

// Set bits of a most-significant-bit-first row in [start, end).
uint32_t CountOnes(const uint8_t* row, int32_t start, int32_t end) {
    uint32_t ones = 0;
    int32_t x = start;
    for (; x < end && (x & 7) != 0; ++x) ones += (row[x >> 3] >> (7 - (x & 7))) & 1;
    for (; x + 64 <= end; x += 64) {
        uint64_t word;
        std::memcpy(&word, row + (x >> 3), sizeof word);
        ones += uint32_t(std::popcount(word));
    }
    for (; x + 8 <= end; x += 8) ones += uint32_t(std::popcount(row[x >> 3]));
    for (; x < end; ++x) ones += (row[x >> 3] >> (7 - (x & 7))) & 1;
    return ones;
}

// A packed 1-, 4- or 8-bit row read in place: a thumbnail of a huge palette picture must not cost a
// call per pixel. A two-colour span is worked out from its count of set bits.
// For 4-bit rows: the blue, green and red sums of the two pixels of every byte, so that a span adds its
// whole bytes one lookup each.
using PairSums = std::array<std::array<uint16_t, 3>, 256>;

PairSums PairSumsOf(const IndexColours& colours) {
    PairSums pairs{};
    for (size_t byte = 0; byte < pairs.size(); ++byte) {
        const RGBQUAD& high = colours[byte >> 4];
        const RGBQUAD& low = colours[byte & 0x0F];
        pairs[byte] = {uint16_t(high.rgbBlue + low.rgbBlue), uint16_t(high.rgbGreen + low.rgbGreen),
                       uint16_t(high.rgbRed + low.rgbRed)};
    }
    return pairs;
}

// For 8-bit rows: each index's blue, green and red in lanes of 21 bits of one word, so that a span of
// up to 8224 pixels (whose sums stay below 2^21) adds one word a pixel.
constexpr int kLaneBits = 21;
constexpr uint64_t kLaneMask = (uint64_t{1} << kLaneBits) - 1;
constexpr int32_t kMostLanePixels = int32_t(kLaneMask / 255);
using ColourLanes = std::array<uint64_t, 256>;

ColourLanes ColourLanesOf(const IndexColours& colours) {
    ColourLanes lanes{};
    for (size_t i = 0; i < lanes.size(); ++i)
        lanes[i] = uint64_t{colours[i].rgbBlue} | uint64_t{colours[i].rgbGreen} << kLaneBits |
                   uint64_t{colours[i].rgbRed} << 2 * kLaneBits;
    return lanes;
}

void AddPackedRow(const uint8_t* row, int32_t bpp, const IndexColours& colours, const PairSums& pairs,
                  const ColourLanes& lanes, const std::vector<Span>& columns, std::vector<uint64_t>& sums) {
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto [start, end] = columns[i];
        uint32_t b = 0, g = 0, r = 0;
        const auto add = [&](const RGBQUAD& c) {
            b += c.rgbBlue;
            g += c.rgbGreen;
            r += c.rgbRed;
        };
        if (bpp == 1) {
            const uint32_t ones = CountOnes(row, start, end), zeros = uint32_t(end - start) - ones;
            b = ones * colours[1].rgbBlue + zeros * colours[0].rgbBlue;
            g = ones * colours[1].rgbGreen + zeros * colours[0].rgbGreen;
            r = ones * colours[1].rgbRed + zeros * colours[0].rgbRed;
        } else if (bpp == 4) {
            int32_t x = start;
            if ((x & 1) != 0 && x < end) add(colours[row[x++ >> 1] & 0x0F]);
            for (; x + 2 <= end; x += 2) {
                const std::array<uint16_t, 3>& pair = pairs[row[x >> 1]];
                b += pair[0];
                g += pair[1];
                r += pair[2];
            }
            if (x < end) add(colours[row[x >> 1] >> 4]);
        } else if (end - start <= kMostLanePixels) {
            uint64_t packed = 0;
            for (int32_t x = start; x < end; ++x) packed += lanes[row[x]];
            b = uint32_t(packed & kLaneMask);
            g = uint32_t(packed >> kLaneBits & kLaneMask);
            r = uint32_t(packed >> 2 * kLaneBits);
        } else {
            for (int32_t x = start; x < end; ++x) add(colours[row[x]]);
        }
        sums[3 * i] += b;
        sums[3 * i + 1] += g;
        sums[3 * i + 2] += r;
    }
}

// Every average is (sum + area / 2) / area in whole numbers, worked out without a division: share is
// 1 / area to within a few units in the last place, and half a share more keeps the product within
// the same whole number for any area below 2^40 (a sum is at most 255 areas).
PX_VECTORISE void WriteAverages(const uint64_t* sums, const uint64_t* areas, const double* shares,
                                uint8_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = uint8_t((double(int64_t(sums[i] + areas[i] / 2)) + 0.5) * shares[i]);
}

// Below this many source pixels under every target pixel, a sum of true-colour samples fits 32 bits.
constexpr uint64_t kSmallArea = uint64_t{1} << 16;

// Adds the samples of one source row into the sums of its columns.
PX_VECTORISE void AddSamples(const uint8_t* row, uint32_t* sums, size_t count) {
    for (size_t i = 0; i < count; ++i) sums[i] += row[i];
}

// The averages of one target row from the sums under each of its samples.
PX_VECTORISE void WriteSmallAverages(const uint32_t* sums, const uint32_t* widths, const double* shares,
                                     uint32_t rowHeight, double rowShare, uint8_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t area = widths[i] * rowHeight;
        out[i] = uint8_t((double(int32_t(sums[i] + area / 2)) + 0.5) * (shares[i] * rowShare));
    }
}

// Spans of target columns, one entry per sample: where its running total starts and ends, its width
// and one over it.
struct SampleSpans {
    std::vector<uint32_t> Starts, Ends, Widths;
    std::vector<double> Shares;
};

SampleSpans SamplesOf(const std::vector<Span>& columns) {
    SampleSpans spans;
    for (const Span& column : columns) {
        for (uint32_t k = 0; k < 3; ++k) {
            spans.Starts.push_back(3 * uint32_t(column.Start) + k);
            spans.Ends.push_back(3 * uint32_t(column.End) + k);
            spans.Widths.push_back(uint32_t(column.End - column.Start));
            spans.Shares.push_back(1.0 / (column.End - column.Start));
        }
    }
    return spans;
}

uint64_t LargestArea(const std::vector<Span>& columns, const std::vector<Span>& rows) {
    const auto widest = [](const std::vector<Span>& spans) {
        int64_t most = 0;
        for (const Span& span : spans) most = std::max<int64_t>(most, span.End - span.Start);
        return uint64_t(most);
    };
    return widest(columns) * widest(rows);
}

// A true-colour picture whose target pixels each average fewer than kSmallArea source pixels: per
// target row, the samples of its source rows are summed, then run into totals along the row, and each
// target sample is the difference of two.
bool ShrinkSmallAreas(const PxImage& source, const std::vector<Span>& columns, const std::vector<Span>& rows,
                      PxImage& target, const std::atomic<int32_t>* stop) {
    const size_t rowSamples = 3 * size_t(source.GetWidth());
    const SampleSpans spans = SamplesOf(columns);
    const size_t targetSamples = spans.Starts.size();
    std::vector<uint32_t> columnSums(rowSamples), totals(rowSamples + 3), sums(targetSamples);
    for (size_t ty = 0; ty < rows.size(); ++ty) {
        if (Raised(stop)) return false;
        std::fill(columnSums.begin(), columnSums.end(), 0);
        for (int32_t y = rows[ty].Start; y < rows[ty].End; ++y)
            AddSamples(source.GetRowPointer(y), columnSums.data(), rowSamples);
        // Running totals along the row: the sum under a sample is the difference of two (exact in 32
        // bits, wrapping included, since each difference is below 2^24).
        for (size_t i = 0; i < rowSamples; ++i) totals[i + 3] = totals[i] + columnSums[i];
        for (size_t i = 0; i < targetSamples; ++i) sums[i] = totals[spans.Ends[i]] - totals[spans.Starts[i]];
        const auto rowHeight = uint32_t(rows[ty].End - rows[ty].Start);
        WriteSmallAverages(sums.data(), spans.Widths.data(), spans.Shares.data(), rowHeight, 1.0 / rowHeight,
                           target.GetRowPointer(int32_t(ty)), targetSamples);
    }
    return true;
}

bool AtMostTwoWide(const std::vector<Span>& spans) {
    return std::all_of(spans.begin(), spans.end(),
                       [](const Span& span) { return span.End - span.Start <= 2; });
}

PX_VECTORISE void WidenRow(const uint8_t* row, uint16_t* sums, size_t count) {
    for (size_t i = 0; i < count; ++i) sums[i] = row[i];
}

PX_VECTORISE void AddTwoRows(const uint8_t* first, const uint8_t* second, uint16_t* sums, size_t count) {
    for (size_t i = 0; i < count; ++i) sums[i] = uint16_t(first[i] + second[i]);
}

// The averages of one target row from the samples summed down its one or two source rows: a column
// one pixel wide averages over an area of one or two (tallShift 0 or 1), a column two wide over two
// or four.
PX_VECTORISE void WriteSpansOfTwo(const uint16_t* sums, const std::vector<Span>& columns, uint32_t tallShift,
                                  uint8_t* out) {
    for (const Span& column : columns) {
        const uint16_t* at = sums + 3 * size_t(column.Start);
        if (column.End - column.Start == 2) {
            for (size_t k = 0; k < 3; ++k)
                out[k] = uint8_t((at[k] + at[k + 3] + (1u << tallShift)) >> (tallShift + 1));
        } else {
            for (size_t k = 0; k < 3; ++k) out[k] = uint8_t((at[k] + tallShift) >> tallShift);
        }
        out += 3;
    }
}

// A true-colour picture whose target pixels each take one or two source pixels each way (every
// thumbnail of a JPEG decoded at the reduced scale that just covers it): an area of one, two or four
// pixels, whose rounded average is a shift.
bool ShrinkSpansOfTwo(const PxImage& source, const std::vector<Span>& columns, const std::vector<Span>& rows,
                      PxImage& target, const std::atomic<int32_t>* stop) {
    const size_t rowSamples = 3 * size_t(source.GetWidth());
    std::vector<uint16_t> sums(rowSamples);
    for (size_t ty = 0; ty < rows.size(); ++ty) {
        if (Raised(stop)) return false;
        const Span rowSpan = rows[ty];
        const bool tall = rowSpan.End - rowSpan.Start == 2;
        if (tall)
            AddTwoRows(source.GetRowPointer(rowSpan.Start), source.GetRowPointer(rowSpan.Start + 1),
                       sums.data(), rowSamples);
        else
            WidenRow(source.GetRowPointer(rowSpan.Start), sums.data(), rowSamples);
        WriteSpansOfTwo(sums.data(), columns, uint32_t(tall), target.GetRowPointer(int32_t(ty)));
    }
    return true;
}

// Any picture, sums in 64 bits.
bool ShrinkAnyPicture(const PxImage& source, const std::vector<Span>& columns, const std::vector<Span>& rows,
                      PxImage& target, const std::atomic<int32_t>* stop) {
    // Pictures are 24-bit or packed 1-, 4- or 8-bit palette rows.
    const bool trueColour = source.GetBpp() == 24;
    const IndexColours colours = trueColour ? IndexColours{} : ColoursOf(source);
    const PairSums pairs = source.GetBpp() == 4 ? PairSumsOf(colours) : PairSums{};
    const ColourLanes lanes = source.GetBpp() == 8 ? ColourLanesOf(colours) : ColourLanes{};
    const size_t samples = 3 * columns.size();
    std::vector<uint64_t> sums(samples), areas(samples);
    std::vector<double> shares(samples);
    for (size_t ty = 0; ty < rows.size(); ++ty) {
        if (Raised(stop)) return false;
        std::fill(sums.begin(), sums.end(), 0);
        const Span rowSpan = rows[ty];
        for (int32_t y = rowSpan.Start; y < rowSpan.End; ++y) {
            if (trueColour)
                AddRow(source.GetRowPointer(y), columns, sums);
            else
                AddPackedRow(source.GetRowPointer(y), source.GetBpp(), colours, pairs, lanes, columns, sums);
        }
        for (size_t i = 0; i < samples; ++i) {
            const Span column = columns[i / 3];
            areas[i] = uint64_t(column.End - column.Start) * uint64_t(rowSpan.End - rowSpan.Start);
            shares[i] = 1.0 / double(areas[i]);
        }
        WriteAverages(sums.data(), areas.data(), shares.data(), target.GetRowPointer(int32_t(ty)), samples);
    }
    return true;
}

}  // namespace

std::unique_ptr<PxImage> ShrinkToSize(const PxImage& source, int32_t width, int32_t height,
                                      const std::atomic<int32_t>* stop) {
    if (!source.IsValid() || width <= 0 || height <= 0) return nullptr;
    auto target = std::make_unique<PxImage>(uint32_t(width), uint32_t(height), 24u, source.GetFormat());
    if (!target->IsValid()) return nullptr;
    const std::vector<Span> columns = MakeSpans(source.GetWidth(), width);
    const std::vector<Span> rows = MakeSpans(source.GetHeight(), height);
    const auto shrink = source.GetBpp() != 24                           ? ShrinkAnyPicture
                        : AtMostTwoWide(columns) && AtMostTwoWide(rows) ? ShrinkSpansOfTwo
                        : LargestArea(columns, rows) < kSmallArea       ? ShrinkSmallAreas
                                                                        : ShrinkAnyPicture;
    const bool made = shrink(source, columns, rows, *target, stop);
    return made ? std::move(target) : nullptr;
}

namespace {

bool StartsLikeJpeg(PxFile& stream) {
    uint8_t magic[2] = {};
    const bool jpeg = stream.Read(magic, 1, 2) == 2 && magic[0] == 0xFF && magic[1] == 0xD8;
    stream.Seek(0, 0);
    return jpeg;
}

// The size of the picture a JPEG stream declares, as libjpeg reads its header (the stream is put
// back at its start); 0 x 0 when it does not read as a JPEG.
plat::TPoint JpegFrameSize(PxFile& stream) {
    PxImageJPG header;
    header.SetStopRequest(-1);
    const bool read = header.Decode(&stream);
    stream.Seek(0, 0);
    if (!read) return {0, 0};
    return {header.GetWidth(), header.GetHeight()};
}

// The largest DCT scale denominator whose output still covers the drawn size.
uint8_t JpegScaleFor(plat::TPoint frame, plat::TPoint drawn) {
    for (uint8_t d : {8, 4, 2}) {
        if ((frame.x + d - 1) / d >= drawn.x && (frame.y + d - 1) / d >= drawn.y) return d;
    }
    return 1;
}

// The JPEG of that frame size decoded no larger than it takes to cover the drawn size.
std::unique_ptr<PxImageJPG> DecodeJpeg(PxFile& stream, plat::TPoint frame, plat::TPoint drawn,
                                       const std::atomic<int32_t>* stop) {
    auto image = std::make_unique<PxImageJPG>();
    image->SetDecodeScale(JpegScaleFor(frame, drawn));
    image->SetStopSignal(stop);
    if (!image->Decode(&stream)) return nullptr;
    return image;
}

// Same proportions within 1 %: a thumbnail with bars above and below would show the bars.
bool SameProportions(int64_t w1, int64_t h1, int64_t w2, int64_t h2) {
    return std::llabs(w1 * h2 - w2 * h1) * 100 <= w2 * h1;
}

// The embedded Exif thumbnail when it can stand for the photo of that frame size at the drawn size.
std::unique_ptr<PxImage> ExifThumbnail(const PxExifRecord& record, plat::TPoint frame, plat::TPoint drawn,
                                       const std::atomic<int32_t>* stop) {
    if (!record.ThumbnailPointer || record.ThumbnailSize == 0) return nullptr;
    std::vector<uint8_t> bytes(record.ThumbnailPointer, record.ThumbnailPointer + record.ThumbnailSize);
    PxMemFile stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    const plat::TPoint thumb = JpegFrameSize(stream);
    if (thumb.x < drawn.x || thumb.y < drawn.y || !SameProportions(thumb.x, thumb.y, frame.x, frame.y))
        return nullptr;
    return DecodeJpeg(stream, thumb, drawn, stop);
}

// A JPEG through its Exif thumbnail or a scaled decode; false when it does not read as a JPEG. A JPEG
// the codec refuses makes no picture: the library's decoders would only refuse it again, at full size.
bool ThumbnailFromJpeg(PxFile& stream, plat::TPoint box, const std::atomic<int32_t>* stop,
                       PxThumbnailPicture& result) {
    const plat::TPoint frame = JpegFrameSize(stream);
    if (frame.x <= 0 || frame.y <= 0) return false;
    const plat::TPoint drawn = ThumbDrawnSize(frame.x, frame.y, uint32_t(box.x), uint32_t(box.y));
    PxImageJPG::PxExifInfo info;
    std::unique_ptr<PxImage> picture;
    if (info.ReadSections(&stream, PxImageJPG::PxExifInfo::kReadExif))
        picture = ExifThumbnail(info.Record(), frame, drawn, stop);
    if (!picture && stream.Seek(0, 0)) picture = DecodeJpeg(stream, frame, drawn, stop);
    if (!picture) return true;
    result.ImageWidth = frame.x;
    result.ImageHeight = frame.y;
    result.Picture = ShrinkToSize(*picture, drawn.x, drawn.y, stop);
    return true;
}

void ThumbnailFromLibrary(const std::string& path, plat::TPoint box, const std::atomic<int32_t>* stop,
                          PxThumbnailPicture& result) {
    PxImage image;
    image.SetStopSignal(stop);
    if (!image.Load(path, PXIMAGE_FORMAT_UNKNOWN)) return;
    result.ImageWidth = image.GetWidth();
    result.ImageHeight = image.GetHeight();
    const plat::TPoint drawn =
        ThumbDrawnSize(image.GetWidth(), image.GetHeight(), uint32_t(box.x), uint32_t(box.y));
    result.Picture = ShrinkToSize(image, drawn.x, drawn.y, stop);
}

// A JPEG of at most this many bytes is read whole, into a buffer each thread keeps from photo to
// photo: its header, its Exif sections and its decode then read memory instead of the file again for
// every pass, which weighs on small photos. A larger one is read as its passes go, so that a photo
// with an Exif thumbnail costs only the read of its first sections.
constexpr int64_t kWholeJpegBytes = 1 << 20;

// The JPEG through the whole file in memory when it is small enough, else through the file itself.
bool ThumbnailFromJpegFile(PxIOFile& file, int64_t size, plat::TPoint box, const std::atomic<int32_t>* stop,
                           PxThumbnailPicture& result) {
    if (size <= 0 || size > kWholeJpegBytes) return ThumbnailFromJpeg(file, box, stop, result);
    thread_local std::vector<uint8_t> bytes;
    // Grown, never shrunk: a resize within the kept length writes nothing.
    if (bytes.size() < size_t(size)) bytes.resize(size_t(size));
    const auto read = int32_t(file.Read(bytes.data(), 1, size_t(size)));
    PxMemFile memory(bytes.data(), read);
    return ThumbnailFromJpeg(memory, box, stop, result);
}

}  // namespace

PxThumbnailPicture MakeThumbnail(const std::string& path, uint32_t boxWidth, uint32_t boxHeight,
                                 const std::atomic<int32_t>* stop) {
    PxThumbnailPicture result;
    plat::TOpenedFile file = plat::OpenForReading(path);
    if (!file.Stream) return result;
    result.Opened = true;
    result.FileSize = file.Size;
    const plat::TPoint box{int(boxWidth), int(boxHeight)};
    PxIOFile stream(file.Stream.get());
    const bool fromJpeg = !Raised(stop) && StartsLikeJpeg(stream) &&
                          ThumbnailFromJpegFile(stream, file.Size, box, stop, result);
    file.Stream.reset();
    if (!fromJpeg && !Raised(stop)) ThumbnailFromLibrary(path, box, stop, result);
    // A picture finished before the signal came is kept; one cut short leaves the sizes read so far.
    result.Stopped = !result.Picture && Raised(stop);
    return result;
}
