// The marker-section reader and Exif parser of the JPEG codec. Every length, offset and count comes
// from the file, so each is checked in 64 bits before it is used, and no directory is visited twice.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "image/PxCodecKit.h"
#include "image/PxFile.h"
#include "image/PxImageJPG.h"

namespace {

// Marker codes are the second byte after 0xFF; ReadSections stops at the SOS or EOI marker, keeps
// COM and APP1 only when Exif reading is requested, and always drops APP0.
constexpr int32_t M_SOS = 0xDA;
constexpr int32_t M_EOI = 0xD9;
constexpr int32_t M_COM = 0xFE;
constexpr int32_t M_APP0 = 0xE0;
constexpr int32_t M_APP1 = 0xE1;

// ProcessDirectory fails once depth reaches this, so the first directory (depth 0) and at most
// four nested levels are read.
constexpr int kMaxDepth = 5;
// A tiny block can link thousands of directories to each other; a real one has a handful.
constexpr size_t kMaxDirectories = 64;
// The most bytes ReadImageData will allocate for everything after the SOS section.
constexpr uint64_t kMaxImageData = PXIMAGE_MAX_MEMORY;

// Item sizes of the 12 Exif value formats (index 0 unused).
constexpr uint32_t kFormatSize[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// Tag numbers ProcessEntry acts on; any other tag is skipped.
enum Tag : uint16_t {
    TAG_MAKE = 271,
    TAG_MODEL = 272,
    TAG_ORIENTATION = 274,
    TAG_XRESOLUTION = 282,
    TAG_YRESOLUTION = 283,
    TAG_RESOLUTIONUNIT = 296,
    TAG_THUMBNAIL_OFFSET = 513,
    TAG_THUMBNAIL_LENGTH = 514,
    TAG_EXPOSURETIME = 33434,
    TAG_FNUMBER = 33437,
    TAG_EXIF_OFFSET = 34665,
    TAG_EXPOSURE_PROGRAM = 34850,
    TAG_ISO_EQUIVALENT = 34855,
    TAG_EXIF_VERSION = 36864,
    TAG_DATETIME_ORIGINAL = 36867,
    TAG_COMPRESSION_LEVEL = 37122,
    TAG_SHUTTERSPEED = 37377,
    TAG_APERTURE = 37378,
    TAG_BRIGHTNESS = 37379,
    TAG_EXPOSURE_BIAS = 37380,
    TAG_MAXAPERTURE = 37381,
    TAG_SUBJECT_DISTANCE = 37382,
    TAG_METERING_MODE = 37383,
    TAG_LIGHT_SOURCE = 37384,
    TAG_FLASH = 37385,
    TAG_FOCALLENGTH = 37386,
    TAG_USERCOMMENT = 37510,
    TAG_PIXEL_X_DIMENSION = 40962,
    TAG_PIXEL_Y_DIMENSION = 40963,
    TAG_INTEROP_OFFSET = 40965,
    TAG_FOCALPLANEXRES = 41486,
    TAG_FOCALPLANEYRES = 41487,
    TAG_FOCALPLANEUNITS = 41488,
};

// The range 0xC0 to 0xCF holds the frame headers, except 0xC4, 0xC8 and 0xCC, which share the
// range but carry no frame sizes.
bool IsFrameHeader(int32_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A file value as an integer: NaN and out-of-range values must not become undefined conversions.
int32_t ToInt(double v) {
    // NaN is the only value that does not equal itself, and it maps to 0.
    if (!(v == v)) return 0;
    // Clamping first keeps the cast defined: 3e9 becomes 2147483647 and -1e12 becomes -2147483648.
    return static_cast<int32_t>(std::clamp(v, double{std::numeric_limits<int32_t>::min()},
                                           double{std::numeric_limits<int32_t>::max()}));
}

// The factor of an Exif unit code: inches and "none" count 1, the metric units convert.
bool UnitFactor(int32_t unit, float& factor) {
    // Codes 3, 4 and 5 give factors that shrink by ten and then by a thousand; any other code
    // returns false and callers keep their earlier value.
    switch (unit) {
        case 1:
        case 2:
            factor = 1.0f;
            return true;
        case 3:
            factor = 0.3937008f;
            return true;
        case 4:
            factor = 0.03937008f;
            return true;
        case 5:
            factor = 0.00003937008f;
            return true;
        default:
            return false;
    }
}

// Copies at most limit characters of a value of count bytes, stopping at a zero.
void CopyText(char* target, size_t targetSize, const uint8_t* value, uint64_t count, size_t limit) {
    // targetSize must be at least 1. Example: a 50-byte value with limit 31 into a 32-byte target
    // copies at most 31 characters, fewer if a zero comes first.
    const size_t n = static_cast<size_t>(std::min<uint64_t>({count, limit, targetSize - 1}));
    size_t i = 0;
    for (; i < n && value[i] != 0; ++i) target[i] = static_cast<char>(value[i]);
    target[i] = '\0';
}

}  // namespace

// The Exif block being parsed: offsets count from the TIFF header at block + 6.
struct PxImageJPG::PxExifInfo::Block {
    // Points at the TIFF header, so every offset read from the block is added to this.
    const uint8_t* base;
    uint32_t length;  // usable bytes from base
    // Directory offsets already entered, shared by the whole recursion over one block.
    std::set<uint32_t> visited;
};

// With no record given, the object owns one, so Info is never null afterwards.
PxImageJPG::PxExifInfo::PxExifInfo(PxExifRecord* record) {
    if (record == nullptr) {
        OwnedRecord = std::make_unique<PxExifRecord>();
        record = OwnedRecord.get();
    }
    Info = record;
}

// Returns false so callers can write return Fail(...); some callers record the text and carry on
// parsing.
bool PxImageJPG::PxExifInfo::Fail(const char* text) {
    std::strncpy(LastError, text, sizeof LastError - 1);
    return false;
}

// MotorolaOrder is set by ProcessExif from the block's byte-order mark, so these readers are only
// meaningful after it.
uint16_t PxImageJPG::PxExifInfo::Get16(const uint8_t* p) const {
    return MotorolaOrder ? pxkit::Be16(p) : pxkit::Le16(p);
}

uint32_t PxImageJPG::PxExifInfo::Get32u(const uint8_t* p) const {
    return MotorolaOrder ? pxkit::Be32(p) : pxkit::Le32(p);
}

int32_t PxImageJPG::PxExifInfo::Get32s(const uint8_t* p) const { return static_cast<int32_t>(Get32u(p)); }

// Marker lengths and frame sizes are always big-endian, whatever the Exif byte order.
uint32_t PxImageJPG::PxExifInfo::ReadMarkerLength(const uint8_t* p) { return pxkit::Be16(p); }

// ---- marker sections ----

bool PxImageJPG::PxExifInfo::ReadSections(PxFile* stream, int mode) {
    // The stream must open with 0xFF 0xD8, or nothing is read.
    if (stream == nullptr || stream->GetC() != 0xFF || stream->GetC() != 0xD8) return false;
    bool haveComment = false;
    for (;;) {
        // Each loop pushes one section before deciding whether to keep it, so the count is checked
        // first.
        if (KeptSections.size() >= kMaxSections) return Fail("Too many sections in jpg file");
        int marker = 0;
        // Up to seven 0xFF fill bytes are skipped; an eighth 0xFF or end of stream ends the read
        // with false.
        for (int a = 0; a < 7; ++a) {
            marker = stream->GetC();
            if (marker != 0xFF) break;
        }
        if (marker == 0xFF || marker < 0) return false;
        // ReadSection pushes the section, so back() below is the one just read.
        if (!ReadSection(stream, marker)) return false;
        const PxExifSection& section = KeptSections.back();
        const auto length = static_cast<uint32_t>(section.Data.size());
        bool keep = true;
        switch (marker) {
            case M_SOS:
                // The SOS section stays kept; with image reading requested, the rest of the file
                // follows it as one more section, which WriteSections relies on.
                return (mode & kReadImage) == 0 || ReadImageData(stream);
            case M_EOI:
                // Reaching EOI before any SOS means there is no image, so the read fails.
                return false;
            case M_COM:
                // Only the first COM section is kept and parsed; later ones are dropped.
                keep = (mode & kReadExif) && !haveComment;
                if (keep) ProcessComment(section.Data.data(), length);
                haveComment = haveComment || keep;
                break;
            case M_APP0:
                keep = false;
                break;
            case M_APP1:
                // Data starts with the two length bytes, so the signature sits at offset 2 and
                // ProcessExif gets the payload length minus 2.
                keep =
                    (mode & kReadExif) && length >= 6 && std::memcmp(section.Data.data() + 2, "Exif", 4) == 0;
                if (keep) Info->IsExif = ProcessExif(section.Data.data() + 2, length - 2);
                break;
            default:
                if (IsFrameHeader(marker)) ProcessFrameHeader(section.Data.data(), length, marker);
                break;
        }
        // Unwanted sections are removed here; frame headers and unknown markers stay kept.
        if (!keep) KeptSections.pop_back();
    }
}

bool PxImageJPG::PxExifInfo::ReadSection(PxFile* stream, int32_t marker) {
    const int high = stream->GetC();
    const int low = stream->GetC();
    if (high < 0 || low < 0) return Fail("Premature end of file?");
    // The stored length counts its own two bytes: a length of 2 means an empty payload, and
    // anything below 2 is refused.
    const uint32_t length = static_cast<uint32_t>(high << 8 | low);
    if (length < 2) return Fail("invalid marker");
    // The length bytes are stored in the first two data bytes, so writing the data back reproduces
    // the section after its marker.
    PxExifSection section{std::vector<uint8_t>(length), marker};
    section.Data[0] = static_cast<uint8_t>(high);
    section.Data[1] = static_cast<uint8_t>(low);
    if (stream->Read(section.Data.data() + 2, 1, length - 2) != length - 2)
        return Fail("Premature end of file?");
    KeptSections.push_back(std::move(section));
    return true;
}

bool PxImageJPG::PxExifInfo::ReadImageData(PxFile* stream) {
    // Measures the bytes left by seeking to the end and back, then reads them all in one piece.
    const int64_t here = stream->Tell();
    stream->Seek(0, 2);
    const int64_t end = stream->Tell();
    stream->Seek(here, 0);
    const int64_t size = end - here;
    // A negative position or size (a failed Tell) and any size over the memory limit are refused
    // before allocating.
    if (here < 0 || size < 0 || static_cast<uint64_t>(size) > kMaxImageData)
        return Fail("could not allocate data for entire image");
    PxExifSection rest{std::vector<uint8_t>(static_cast<size_t>(size)), kImageDataType};
    if (stream->Read(rest.Data.data(), 1, rest.Data.size()) != rest.Data.size())
        return Fail("could not read the rest of the image");
    KeptSections.push_back(std::move(rest));
    return true;
}

void PxImageJPG::PxExifInfo::ProcessComment(const uint8_t* section, uint32_t length) {
    // Index starts at 2 to skip the length bytes. Keeping n at most the buffer size leaves stored
    // at most size minus 2, so the terminator always fits.
    const uint32_t n = std::min<uint32_t>(length, sizeof Info->Comments);
    uint32_t stored = 0;
    for (uint32_t a = 2; a < n; ++a) {
        const uint8_t ch = section[a];
        // A CR directly followed by LF is dropped, so CRLF becomes LF; other control bytes become
        // '?'.
        if (ch == '\r' && a + 1 < n && section[a + 1] == '\n') continue;
        const bool kept = (ch >= 32 && ch < 127) || ch == '\n' || ch == '\t';
        Info->Comments[stored++] = kept ? static_cast<char>(ch) : '?';
    }
    Info->Comments[std::min<uint32_t>(stored, sizeof Info->Comments - 1)] = '\0';
}

void PxImageJPG::PxExifInfo::ProcessFrameHeader(const uint8_t* section, uint32_t length, int32_t marker) {
    // Layout: section[2] precision, [3..4] height, [5..6] width, [7] component count, all after
    // the length bytes.
    if (length < 8) return;  // too short to hold the sizes and the component count
    Info->Height = static_cast<int32_t>(ReadMarkerLength(section + 3));
    Info->Width = static_cast<int32_t>(ReadMarkerLength(section + 5));
    Info->IsColor = section[7] == 3;
    Info->Process = marker;
}

// ---- Exif block ----

bool PxImageJPG::PxExifInfo::ProcessExif(const uint8_t* block, uint32_t length) {
    // Fields reset before validation, so a refused block still leaves them cleared.
    Info->FlashUsed = 0;
    Info->Comments[0] = '\0';
    ExifImageWidth = 0;
    // 14 bytes are needed: six for the signature, then byte order (2), the value 42 (2) and the
    // first directory offset (4).
    if (length < 14 || std::memcmp(block, "Exif\0\0", 6) != 0) return Fail("Incorrect Exif header");
    if (std::memcmp(block + 6, "II", 2) == 0) {
        MotorolaOrder = false;
    } else if (std::memcmp(block + 6, "MM", 2) == 0) {
        MotorolaOrder = true;
    } else {
        return Fail("Invalid Exif alignment marker.");
    }
    if (Get16(block + 8) != 42) return Fail("Invalid Exif start (1)");
    Block exif{block + 6, length - 6, {}};
    const uint32_t first = Get32u(block + 10);
    // The first directory cannot start inside the 8-byte TIFF header or past the block.
    if (first < 8 || first >= exif.length) return Fail("Illegal subdirectory link");
    if (!ProcessDirectory(exif, first, 0, false)) return false;
    if (Info->FocalplaneXRes != 0)
        Info->CCDWidth = static_cast<float>(ExifImageWidth * Info->FocalplaneUnits / Info->FocalplaneXRes);
    return true;
}

bool PxImageJPG::PxExifInfo::ProcessDirectory(Block& block, uint32_t offset, int depth, bool thumbnailChain) {
    // Depth checks come before the visited set, so a too-deep link fails even if it names a
    // directory already seen.
    if (depth >= kMaxDepth) return Fail("Maximum directory nesting exceeded (corrupt exif header)");
    // Each directory once: links that loop back (or many links to one place) must not multiply work.
    if (!block.visited.insert(offset).second) return true;
    // The set holds at most 64 offsets; the 65th distinct directory fails the whole parse.
    if (block.visited.size() > kMaxDirectories) return Fail("Illegal subdirectory link");
    if (uint64_t{offset} + 2 > block.length) return Fail("Illegally sized directory");
    const uint8_t* dir = block.base + offset;
    const uint32_t count = Get16(dir);
    // Each entry is 12 bytes after the 2-byte count. Example: 3 entries at offset 8 end at 8 + 2 +
    // 36 = 46.
    const uint64_t end = uint64_t{offset} + 2 + uint64_t{12} * count;
    if (end > block.length) return Fail("Illegally sized directory");

    uint32_t thumbOffset = 0, thumbLength = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = dir + 2 + 12 * i;
        const uint32_t format = Get16(entry + 2);
        // Only codes 0 to 12 index kFormatSize; ProcessEntry relies on this check.
        if (format > 12) return Fail("Illegal format code in EXIF dir");
        const uint64_t bytes = uint64_t{Get32u(entry + 4)} * kFormatSize[format];
        // Values up to 4 bytes sit inside the entry; larger ones are at an offset that must fit in
        // the block, computed in 64 bits so it cannot wrap.
        if (bytes > 4 && uint64_t{Get32u(entry + 8)} + bytes > block.length)
            return Fail("Illegal pointer offset value in EXIF.");
        ProcessEntry(block, entry, depth, thumbnailChain, thumbOffset, thumbLength);
    }

    // The link to the next directory sits after the entries; in the first directory it leads to the
    // thumbnail's, whose values describe the thumbnail, not the photo.
    if (end + 4 <= block.length) {
        // dir + end - offset is base + end: in the example above, the link is read from bytes 46
        // to 49, which needs a length of at least 50.
        const uint32_t next = Get32u(dir + end - offset);
        if (next != 0) {
            if (next >= block.length) return Fail("Illegal subdirectory link");
            // Every directory reached by a next link is treated as thumbnail-chain, and so are its
            // subdirectories.
            if (!ProcessDirectory(block, next, depth + 1, true)) return false;
        }
    }
    // Offset and length are gathered per directory, so only a directory holding both tags sets the
    // thumbnail; the pointer refers into the block's bytes.
    if (thumbOffset != 0 && thumbLength != 0 && uint64_t{thumbOffset} + thumbLength <= block.length) {
        Info->ThumbnailPointer = block.base + thumbOffset;
        Info->ThumbnailSize = thumbLength;
    }
    return true;
}

void PxImageJPG::PxExifInfo::ProcessEntry(Block& block, const uint8_t* entry, int depth, bool thumbnailChain,
                                          uint32_t& thumbOffset, uint32_t& thumbLength) {
    const uint16_t tag = Get16(entry);
    const auto format = static_cast<int32_t>(Get16(entry + 2));
    const uint32_t components = Get32u(entry + 4);
    const uint64_t bytes = uint64_t{components} * kFormatSize[format];
    // Format 0 has item size 0, so bytes is 0 and the value is read in place.
    const uint8_t* value = bytes > 4 ? block.base + Get32u(entry + 8) : entry + 8;
    // A value shorter than one item (a count of 0) has nothing to convert.
    const double number = format != 0 && bytes >= kFormatSize[format] ? ConvertValue(value, format) : 0.0;
    float unit = 0;
    switch (tag) {
        case TAG_MAKE:
            CopyText(Info->CameraMake, sizeof Info->CameraMake, value, bytes, 31);
            break;
        case TAG_MODEL:
            CopyText(Info->CameraModel, sizeof Info->CameraModel, value, bytes, 39);
            break;
        case TAG_DATETIME_ORIGINAL:
            CopyText(Info->DateTime, sizeof Info->DateTime, value, bytes, 19);
            break;
        case TAG_EXIF_VERSION:
            CopyText(Info->Version, sizeof Info->Version, value, bytes, 4);
            break;
        case TAG_USERCOMMENT:
            StoreUserComment(value, static_cast<uint32_t>(bytes));
            break;
        case TAG_ORIENTATION:
            // A value outside 1 to 8 records an error but parsing goes on, with the orientation
            // left at 0.
            Info->Orientation = ToInt(number);
            if (Info->Orientation < 1 || Info->Orientation > 8) {
                Fail("Undefined rotation value");
                Info->Orientation = 0;
            }
            break;
        case TAG_FLASH:
            // Only the low three bits decide whether a flash fired.
            Info->FlashUsed = (ToInt(number) & 7) != 0;
            break;
        case TAG_FOCALLENGTH:
            Info->FocalLength = static_cast<float>(number);
            break;
        case TAG_EXPOSURETIME:
            Info->ExposureTime = static_cast<float>(number);
            break;
        case TAG_SHUTTERSPEED:
            // The value is an exponent: 6 gives 2^-6, 1/64 s. An exposure time already set wins.
            if (Info->ExposureTime == 0) Info->ExposureTime = static_cast<float>(std::exp2(-number));
            break;
        case TAG_FNUMBER:
            Info->ApertureFNumber = static_cast<float>(number);
            break;
        case TAG_APERTURE:
        case TAG_MAXAPERTURE:
            if (Info->ApertureFNumber == 0)
                Info->ApertureFNumber = static_cast<float>(std::exp2(number * 0.5));
            break;
        case TAG_SUBJECT_DISTANCE:
            Info->Distance = static_cast<float>(number);
            break;
        case TAG_EXPOSURE_BIAS:
            Info->ExposureBias = static_cast<float>(number);
            break;
        case TAG_LIGHT_SOURCE:
            Info->LightSource = ToInt(number);
            break;
        case TAG_METERING_MODE:
            Info->MeteringMode = ToInt(number);
            break;
        case TAG_EXPOSURE_PROGRAM:
            Info->ExposureProgram = ToInt(number);
            break;
        case TAG_ISO_EQUIVALENT:
            // Multiplied before the conversion: a negative signed value must not overflow.
            Info->ISOequivalent = ToInt(number < 50 ? number * 200 : number);
            break;
        case TAG_COMPRESSION_LEVEL:
            Info->CompressionLevel = ToInt(number);
            break;
        case TAG_BRIGHTNESS:
            Info->Brightness = static_cast<float>(number);
            break;
        case TAG_FOCALPLANEXRES:
            Info->FocalplaneXRes = static_cast<float>(number);
            break;
        case TAG_FOCALPLANEYRES:
            Info->FocalplaneYRes = static_cast<float>(number);
            break;
        case TAG_FOCALPLANEUNITS:
            if (UnitFactor(ToInt(number), unit)) Info->FocalplaneUnits = unit;
            break;
        // The photo's resolution is the main image's: the thumbnail's directory (often 72 dpi) must
        // not replace it.
        case TAG_XRESOLUTION:
            if (!thumbnailChain) Info->Xresolution = static_cast<float>(number);
            break;
        case TAG_YRESOLUTION:
            if (!thumbnailChain) Info->Yresolution = static_cast<float>(number);
            break;
        case TAG_RESOLUTIONUNIT:
            if (!thumbnailChain && UnitFactor(ToInt(number), unit)) Info->ResolutionUnit = unit;
            break;
        case TAG_THUMBNAIL_OFFSET:
            // Negative values become 0, which leaves the thumbnail unset.
            thumbOffset = static_cast<uint32_t>(ToInt(std::max(number, 0.0)));
            break;
        case TAG_THUMBNAIL_LENGTH:
            thumbLength = static_cast<uint32_t>(ToInt(std::max(number, 0.0)));
            break;
        case TAG_EXIF_OFFSET:
        case TAG_INTEROP_OFFSET: {
            // The link is four bytes read in the file's byte order whatever the format; links of 8
            // or below, 0 included, are ignored without error.
            const uint32_t sub = Get32u(value);
            if (sub > 8 && sub < block.length)
                ProcessDirectory(block, sub, depth + 1, thumbnailChain);
            else if (sub > 8)
                Fail("Illegal subdirectory link");
            break;
        }
        case TAG_PIXEL_X_DIMENSION:
        case TAG_PIXEL_Y_DIMENSION:
            // Keeps the larger of the two dimensions, which ProcessExif uses for the CCD width.
            ExifImageWidth = std::max(ExifImageWidth, static_cast<uint32_t>(ToInt(std::max(number, 0.0))));
            break;
        default:
            break;
    }
}

// Formats 2 and 7 (text and bytes) and unknown codes give 0.
double PxImageJPG::PxExifInfo::ConvertValue(const uint8_t* value, int32_t format) const {
    switch (format) {
        case 1:
            return value[0];
        case 3:
            return Get16(value);
        case 4:
            return Get32u(value);
        case 5: {
            const uint32_t den = Get32u(value + 4);
            // A zero denominator gives 0 instead of infinity or NaN.
            return den == 0 ? 0.0 : static_cast<double>(Get32u(value)) / den;
        }
        case 10: {
            const int32_t den = Get32s(value + 4);
            return den == 0 ? 0.0 : static_cast<double>(Get32s(value)) / den;
        }
        case 6:
            return static_cast<int8_t>(value[0]);
        case 8:
            return static_cast<int16_t>(Get16(value));
        case 9:
            return Get32s(value);
        case 11: {
            float f;
            const uint32_t bits = Get32u(value);
            std::memcpy(&f, &bits, 4);
            return f;
        }
        case 12: {
            // Two words in file order make the 64 bits: the first word is the high half in
            // Motorola order, the low half otherwise.
            uint64_t bits = MotorolaOrder ? uint64_t{Get32u(value)} << 32 | Get32u(value + 4)
                                          : uint64_t{Get32u(value + 4)} << 32 | Get32u(value);
            double d;
            std::memcpy(&d, &bits, 8);
            return d;
        }
        default:
            return 0.0;
    }
}

void PxImageJPG::PxExifInfo::StoreUserComment(const uint8_t* value, uint32_t count) {
    while (count > 0 && value[count - 1] == ' ') --count;
    uint32_t from = 0;
    if (count >= 5 && std::memcmp(value, "ASCII", 5) == 0) {
        from = 5;
        while (from < 10 && from < count && (value[from] == 0 || value[from] == ' ')) ++from;
        if (from >= 10 || from >= count) return;
    }
    CopyText(Info->Comments, sizeof Info->Comments, value + from, count - from, 199);
}

// ---- writing ----

const PxExifSection* PxImageJPG::PxExifInfo::FindSection(int32_t marker) const {
    // The last entry is not searched, so a SOS section is found only when the image data followed
    // it.
    for (size_t i = 0; i + 1 < KeptSections.size(); ++i)
        if (KeptSections[i].Type == marker) return &KeptSections[i];
    return nullptr;
}

// Keeps the first APP1 and the first COM section, in that order; the SOS and image data go, so
// WriteSections then fails its check.
void PxImageJPG::PxExifInfo::DiscardAllButExif() {
    std::vector<PxExifSection> kept;
    for (int32_t marker : {M_APP1, M_COM}) {
        auto it = std::find_if(KeptSections.begin(), KeptSections.end(),
                               [marker](const PxExifSection& s) { return s.Type == marker; });
        if (it != KeptSections.end()) kept.push_back(std::move(*it));
    }
    KeptSections = std::move(kept);
}

bool PxImageJPG::PxExifInfo::WriteSections(PxFile* stream) {
    // The SOS check also proves there are at least two sections, so KeptSections[0] and back()
    // below exist.
    if (stream == nullptr || FindSection(M_SOS) == nullptr) return Fail("Can't write exif : didn't read all");
    static const uint8_t kJfif[18] = {0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00,
                                      0x01, 0x01, 0x01, 0x01, 0x2C, 0x01, 0x2C, 0x00, 0x00};
    bool ok = stream->PutC(0xFF) && stream->PutC(0xD8);
    // A fixed header is written only when the first kept section is neither APP1 nor APP0.
    if (ok && KeptSections[0].Type != M_APP1 && KeptSections[0].Type != M_APP0)
        ok = stream->Write(kJfif, 1, sizeof kJfif) == sizeof kJfif;
    for (size_t i = 0; ok && i + 1 < KeptSections.size(); ++i) {
        const PxExifSection& s = KeptSections[i];
        // Each section gets its 0xFF and marker byte back; its data already begins with the length
        // bytes.
        ok = stream->PutC(0xFF) && stream->PutC(static_cast<uint8_t>(s.Type)) &&
             stream->Write(s.Data.data(), 1, s.Data.size()) == s.Data.size();
    }
    const PxExifSection& last = KeptSections.back();
    // The image data is written raw, with no marker, straight after the SOS section.
    return ok && stream->Write(last.Data.data(), 1, last.Data.size()) == last.Data.size();
}
