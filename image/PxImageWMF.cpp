#include "image/PxImageWMF.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "image/MetafilePlayer.h"
#include "image/PxCodecKit.h"
#include "image/PxFile.h"
#include "platform/MetafileCanvas.h"
#include "platform/SystemMetrics.h"

namespace {

constexpr char kCorrupted[] = "corrupted WMF";
constexpr char kEmpty[] = "empty WMF";
constexpr char kCancelled[] = "Cancelled";
constexpr char kTooCostly[] = "WMF asks for more drawing than its picture allows";

// What a metafile may spend drawing, in units of a pixel filled: a number of passes over its
// picture that sound files do not need (a chart or a drawing fills its picture a few times at
// most), and beside them the work of records that fill few pixels (reading, objects, text), a
// fraction of a second for any picture. At the largest picture the memory cap allows the passes
// take about as long again as that fraction.
constexpr uint64_t kDrawingPasses = 8;
constexpr uint64_t kDrawingFloor = uint64_t{1} << 28;

uint64_t DrawingBudget(int32_t width, int32_t height) {
    return kDrawingFloor + kDrawingPasses * uint64_t(width) * uint64_t(height);
}
// Reference devices of real printers and screens lie between these resolutions (pixels per
// millimetre) and are never stretched more than this one way; a header outside them is not
// believed, and the picture's bounds stand for the frame.
constexpr double kFewestPixelsPerMm = 0.1;
constexpr double kMostPixelsPerMm = 1000;
constexpr double kWidestDevice = 16;
constexpr uint32_t kMagenta = 0xFF00FF;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableBytes = 22;
constexpr size_t kWmfHeaderBytes = 18;
constexpr size_t kEmfHeaderBytes = 88;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"

}  // namespace

PxImageWMF::PxImageWMF() : PxImage(PXIMAGE_FORMAT_WMF) {}

bool PxImageWMF::CheckPlaceableHeader(const uint8_t* header) {
    uint16_t checksum = 0;
    for (size_t i = 0; i < 10; ++i) checksum ^= pxkit::Le16(header + i * 2);
    const uint16_t unitsPerInch = pxkit::Le16(header + 14);
    return pxkit::Le32(header) == kPlaceableKey && checksum == pxkit::Le16(header + 20) && unitsPerInch >= 1 &&
           unitsPerInch <= 2540;
}

bool PxImageWMF::ReadPlaceableWmf(PxFile* stream, int64_t start, Metafile& metafile) {
    uint8_t placeable[kPlaceableBytes];
    if (!pxkit::ReadExact(stream, placeable, sizeof placeable) || !CheckPlaceableHeader(placeable)) return false;
    uint8_t header[kWmfHeaderBytes];
    if (!pxkit::ReadExact(stream, header, sizeof header)) return false;
    const uint16_t type = pxkit::Le16(header);
    // The size counts 16-bit words of the whole metafile, its header included; weighed in 64 bits
    // against what follows the placeable header, wherever in the stream that was read.
    // Some writers count the placeable header too: such a file is read up to the bytes that are
    // there (the records end with their end record).
    const uint64_t bytes = uint64_t{pxkit::Le32(header + 6)} * 2;
    const int64_t left = pxkit::BytesLeft(stream);
    if ((type != 1 && type != 2) || bytes < kWmfHeaderBytes || left < 0 ||
        bytes > static_cast<uint64_t>(left) + kWmfHeaderBytes + kPlaceableBytes)
        return false;
    metafile.records.resize(static_cast<size_t>(std::min(bytes - kWmfHeaderBytes, static_cast<uint64_t>(left))));
    if (!stream->Seek(start + static_cast<int64_t>(kPlaceableBytes + kWmfHeaderBytes), 0) ||
        !pxkit::ReadExact(stream, metafile.records.data(), metafile.records.size()))
        return false;
    const int16_t boxLeft = static_cast<int16_t>(pxkit::Le16(placeable + 6));
    const int16_t boxTop = static_cast<int16_t>(pxkit::Le16(placeable + 8));
    const int16_t boxRight = static_cast<int16_t>(pxkit::Le16(placeable + 10));
    const int16_t boxBottom = static_cast<int16_t>(pxkit::Le16(placeable + 12));
    const int64_t unitsPerInch = pxkit::Le16(placeable + 14);
    metafile.enhanced = false;
    metafile.objectCount = pxkit::Le16(header + 10);
    metafile.left = boxLeft;
    metafile.top = boxTop;
    metafile.width = int64_t{boxRight} - boxLeft;
    metafile.height = int64_t{boxBottom} - boxTop;
    metafile.pixelsPerMmX = metafile.pixelsPerMmY = double(unitsPerInch) / 25.4;  // the box's units
    // A placeable metafile is drawn at the screen's resolution (96 pixels per inch without one).
    const int64_t pixelsPerInch = plat::PixelsPerInch();
    metafile.pictureWidth = (int64_t{boxRight} - boxLeft) * pixelsPerInch / unitsPerInch;
    metafile.pictureHeight = (int64_t{boxBottom} - boxTop) * pixelsPerInch / unitsPerInch;
    return true;
}

bool PxImageWMF::ReadEmf(PxFile* stream, int64_t start, Metafile& metafile) {
    uint8_t header[kEmfHeaderBytes];
    if (!stream->Seek(start, 0) || !pxkit::ReadExact(stream, header, sizeof header)) return false;
    const uint64_t bytes = pxkit::Le32(header + 48);
    const int64_t left = pxkit::BytesLeft(stream);
    if (pxkit::Le32(header) != 1 || pxkit::Le32(header + 40) != kEmfSignature || bytes < kEmfHeaderBytes ||
        left < 0 || bytes > static_cast<uint64_t>(left) + kEmfHeaderBytes)
        return false;
    metafile.records.assign(header, header + kEmfHeaderBytes);
    metafile.records.resize(static_cast<size_t>(bytes));
    if (!pxkit::ReadExact(stream, metafile.records.data() + kEmfHeaderBytes, metafile.records.size() - kEmfHeaderBytes))
        return false;
    const auto field = [&](size_t at) { return int64_t{static_cast<int32_t>(pxkit::Le32(header + at))}; };
    metafile.enhanced = true;
    metafile.objectCount = pxkit::Le16(header + 56);
    metafile.pictureWidth = field(16) - field(8);
    metafile.pictureHeight = field(20) - field(12);
    // The frame (hundredths of a millimetre) in the reference device's pixels covers the picture;
    // without a usable frame, the bounds do.
    const double frameWidth = double(field(32) - field(24)), frameHeight = double(field(36) - field(28));
    const double deviceX = double(field(72)), deviceY = double(field(76));
    const double millimetresX = double(field(80)), millimetresY = double(field(84));
    const double pxPerMmX = millimetresX > 0 ? deviceX / millimetresX : 0;
    const double pxPerMmY = millimetresY > 0 ? deviceY / millimetresY : 0;
    const auto real = [](double v) { return v >= kFewestPixelsPerMm && v <= kMostPixelsPerMm; };
    if (frameWidth > 0 && frameHeight > 0 && real(pxPerMmX) && real(pxPerMmY) &&
        std::max(pxPerMmX, pxPerMmY) <= std::min(pxPerMmX, pxPerMmY) * kWidestDevice) {
        const double sx = pxPerMmX / 100, sy = pxPerMmY / 100;
        metafile.pixelsPerMmX = pxPerMmX;
        metafile.pixelsPerMmY = pxPerMmY;
        metafile.left = double(field(24)) * sx;
        metafile.top = double(field(28)) * sy;
        metafile.width = frameWidth * sx;
        metafile.height = frameHeight * sy;
    } else {
        metafile.left = double(field(8));
        metafile.top = double(field(12));
        metafile.width = double(metafile.pictureWidth);
        metafile.height = double(metafile.pictureHeight);
    }
    return true;
}

bool PxImageWMF::Decode(PxFile* stream, int32_t forcedWidth, int32_t forcedHeight) {
    if (RejectDecode(stream)) return false;
    const int64_t start = stream->Tell();
    Metafile metafile;
    if (!ReadPlaceableWmf(stream, start, metafile) && !ReadEmf(stream, start, metafile)) {
        SetLastError(kCorrupted);
        return false;
    }
    const int64_t width = forcedWidth != 0 ? forcedWidth : metafile.pictureWidth;
    const int64_t height = forcedHeight != 0 ? forcedHeight : metafile.pictureHeight;
    if (width <= 0 || height <= 0 || metafile.width == 0 || metafile.height == 0) {
        SetLastError(kEmpty);
        return false;
    }
    // The picture is bounded by the memory cap of every image; its drawing surface, 4 bytes a
    // pixel, must fit the cap as well.
    if (width > INT32_MAX || height > INT32_MAX ||
        !pxkit::FitsMemoryCap(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 32)) {
        SetLastError(kCorrupted);
        return false;
    }
    if (Props.StopRequest == -1) {
        Head.biWidth = static_cast<int32_t>(width);
        Head.biHeight = static_cast<int32_t>(height);
        SetFormat(PXIMAGE_FORMAT_WMF);
        return true;
    }
    if (StopRequested()) {
        SetLastError(kCancelled);
        return false;
    }
    Draw(metafile, static_cast<int32_t>(width), static_cast<int32_t>(height));
    return IsValid();
}

void PxImageWMF::Draw(const Metafile& metafile, int32_t width, int32_t height) {
    plat::TMetafileCanvas canvas(width, height, kMagenta, DrawingBudget(width, height));
    if (!canvas.IsValid()) {
        SetLastError(pxkit::kNoMemory);
        return;
    }
    const TMetafileBox box{metafile.left,   metafile.top,          metafile.width,
                           metafile.height, metafile.pixelsPerMmX, metafile.pixelsPerMmY};
    // Memory that cannot be had while playing (a region, a path, the toolkit's own) ends the
    // reading with an error, never the program.
    try {
        if (metafile.enhanced)
            PlayEmfRecords(metafile.records.data(), metafile.records.size(), metafile.objectCount, box, canvas, width,
                           height);
        else
            PlayWmfRecords(metafile.records.data(), metafile.records.size(), metafile.objectCount, box, canvas, width,
                           height);
    } catch (const std::bad_alloc&) {
        SetLastError(pxkit::kNoMemory);
        return;
    }
    if (StopRequested()) {
        SetLastError(kCancelled);
        return;
    }
    // Drawing stopped where the budget ran out: what was drawn is not the picture.
    if (canvas.Exhausted()) {
        SetLastError(kTooCostly);
        return;
    }
    if (Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24, PXIMAGE_FORMAT_WMF) == nullptr) return;
    for (int32_t y = 0; y < height; ++y) canvas.ReadRow(y, GetRowPointer(height - 1 - y));
    SetTransparentColor(RGBQUAD{0xFF, 0x00, 0xFF, 0});
}

bool PxImageWMF::Encode(PxFile* stream) {
    if (stream != nullptr) SetLastError("Save WMF not supported");
    return false;
}
