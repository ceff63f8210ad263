// Loading and saving by name, and the format dispatch: one table lists every codec once, in the
// order in which detection tries them.
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "image/PxFile.h"
#include "image/PxImage.h"
#include "image/PxImageBMP.h"
#include "image/PxImageGIF.h"
#include "image/PxImageICO.h"
#include "image/PxImageJPG.h"
#include "image/PxImagePCX.h"
#include "image/PxImagePNG.h"
#include "image/PxImageTGA.h"
#include "image/PxImageTIF.h"
#include "image/PxImageWBMP.h"
#include "image/PxImageWMF.h"
#include "platform/ReadFile.h"
#include "platform/ReplaceFile.h"

namespace {

using Signatures = std::array<std::string_view, 4>;  // unused places empty

struct CodecRow {
    uint32_t code;
    const char* name;
    std::unique_ptr<PxImage> (*make)();
    bool (*decode)(PxImage& codec, PxFile* stream);
    bool (*encode)(PxImage& codec, PxFile* stream);
    bool reportsPages;  // a failed decode still tells how many frames or pages the file holds
    // The signatures that make a file this codec's and no other's (none where the format has none
    // strong enough); a file that begins with one is read by this codec alone.
    Signatures signatures;
};

template <class Codec>
std::unique_ptr<PxImage> MakeCodec() {
    return std::make_unique<Codec>();
}
template <class Codec>
bool DecodeWith(PxImage& codec, PxFile* stream) {
    return static_cast<Codec&>(codec).Decode(stream);
}
template <class Codec>
bool EncodeWith(PxImage& codec, PxFile* stream) {
    return static_cast<Codec&>(codec).Encode(stream);
}
template <class Codec>
constexpr CodecRow Row(uint32_t code, const char* name, bool reportsPages = false,
                       Signatures signatures = {}) {
    return CodecRow{code,         name,      &MakeCodec<Codec>, &DecodeWith<Codec>, &EncodeWith<Codec>,
                    reportsPages, signatures};
}

using namespace std::string_view_literals;

// Every format once, in detection order. A codec joins with Row<Class>(code, name); GIF, ICO and
// TIFF pass true as a third argument, because a failed decode of theirs still reports the number
// of frames or pages; a format whose files begin with a signature no other format's can lists it.
const CodecRow kCodecs[] = {
    Row<PxImageBMP>(PXIMAGE_FORMAT_BMP, "BMP", false, {"BM"sv}),                                      // 1
    Row<PxImageJPG>(PXIMAGE_FORMAT_JPG, "JPEG", false, {"\xFF\xD8"sv}),                               // 3
    Row<PxImageICO>(PXIMAGE_FORMAT_ICO, "ICO", true),                                                 // 5
    Row<PxImageGIF>(PXIMAGE_FORMAT_GIF, "GIF", true, {"GIF8"sv}),                                     // 2
    Row<PxImagePNG>(PXIMAGE_FORMAT_PNG, "PNG", false, {"\x89PNG\r\n\x1A\n"sv}),                       // 4
    Row<PxImageTIF>(PXIMAGE_FORMAT_TIF, "TIFF", true, {"II*\0"sv, "MM\0*"sv, "II+\0"sv, "MM\0+"sv}),  // 6
    Row<PxImageTGA>(PXIMAGE_FORMAT_TGA, "TGA"),                                                       // 7
    Row<PxImagePCX>(PXIMAGE_FORMAT_PCX, "PCX"),                                                       // 8
    Row<PxImageWBMP>(PXIMAGE_FORMAT_WBMP, "WBMP"),                                                    // 9
    Row<PxImageWMF>(PXIMAGE_FORMAT_WMF, "WMF/EMF"),                                                   // 10
};

const CodecRow* FindCodec(uint32_t format) {
    for (const CodecRow& row : kCodecs)
        if (row.code == format) return &row;
    return nullptr;
}

// The codec whose signature the stream begins with at its position (which is put back), or null.
const CodecRow* RecognisingCodec(PxFile* stream) {
    char head[8] = {};
    const int64_t start = stream->Tell();
    const std::string_view read(head, stream->Read(head, 1, sizeof head));
    stream->Seek(start, 0);
    for (const CodecRow& row : kCodecs)
        for (std::string_view signature : row.signatures)
            if (!signature.empty() && read.starts_with(signature)) return &row;
    return nullptr;
}

}  // namespace

bool PxImage::RejectDecode(PxFile* stream) {
    if (stream != nullptr) return false;
    SetLastError("null file handler");
    return true;
}

bool PxImage::RejectEncode(PxFile* stream) {
    if (RejectDecode(stream)) return true;
    if (!Dib) {
        SetLastError("null image!!!");
        return true;
    }
    return false;
}

bool PxImage::Encode(PxFile* stream, uint32_t format) {
    const CodecRow* row = format == PXIMAGE_FORMAT_UNKNOWN ? nullptr : FindCodec(format);
    if (row == nullptr) {
        SetLastError("Encode: Unknown format");
        return false;
    }
    // The codec object borrows this image, so nothing of it is freed and no setting flows back.
    std::unique_ptr<PxImage> codec = row->make();
    codec->BorrowFrom(this);
    const bool ok = row->encode(*codec, stream);
    if (!ok) SetLastError(codec->GetLastErrorText());
    return ok;
}

namespace {

// Runs one codec's decoder on a fresh codec object that carries the image's settings; on success
// the image takes the result over, on failure the codec's text when it gave one (and, for codecs that
// report them, the pages found, through pagesFound). The codec starts without text, so a picture that
// loads carries only what its own reader said, never the text of a reader that declined it before.
bool DecodeWithRow(PxImage& image, PxFile* stream, const CodecRow& row, int32_t& pagesFound) {
    std::unique_ptr<PxImage> codec = row.make();
    codec->CopyPropsFrom(image);
    codec->SetLastError("");
    if (row.decode(*codec, stream)) return image.MoveFrom(*codec, true);
    if (codec->GetLastErrorText()[0] != '\0') image.SetLastError(codec->GetLastErrorText());
    pagesFound = codec->GetFrameCount();
    return false;
}

}  // namespace

bool PxImage::Decode(PxFile* stream, uint32_t format) {
    if (RejectDecode(stream)) return false;
    int32_t pagesFound = 0;
    if (format == PXIMAGE_FORMAT_UNKNOWN) {
        const int64_t start = stream->Tell();
        for (const CodecRow& row : kCodecs) {
            if (DecodeWithRow(*this, stream, row, pagesFound)) return true;
            stream->Seek(start, 0);
        }
        SetLastError("Decode: Unknown or wrong format");
        return false;
    }
    const CodecRow* row = FindCodec(format);
    if (row == nullptr) {
        SetLastError("Decode: Unknown or wrong format");
        return false;
    }
    if (DecodeWithRow(*this, stream, *row, pagesFound)) return true;
    // The page count lives apart from the frame array, so reporting it cannot unbalance the array.
    if (row->reportsPages) Book.FrameCount = pagesFound;
    return false;
}

bool PxImage::EncodeFile(FILE* stream, uint32_t format) {
    PxIOFile file(stream);
    return Encode(stream ? &file : nullptr, format);
}

bool PxImage::DecodeFile(FILE* stream, uint32_t format) {
    PxIOFile file(stream);
    return Decode(stream ? &file : nullptr, format);
}

bool PxImage::Load(const std::string& fileName, uint32_t format) {
    // A folder, a pipe or a device under the name is not a photo: it is never opened.
    const plat::TOpenedFile file = plat::OpenForReading(fileName);
    if (!file.Stream) return false;
    PxIOFile stream(file.Stream.get());
    if (GetFormatIndex(format) != PXIMAGE_FORMAT_UNKNOWN) {
        // A file that a codec knows by its signature is that codec's: it is read by that codec once,
        // and when it is refused, that codec's reason is the one worth telling (the others would only
        // refuse it too, and detection would decode it again).
        const CodecRow* known = RecognisingCodec(&stream);
        if (Decode(&stream, format)) return true;
        if (known != nullptr && known->code == format) return false;
        std::clearerr(file.Stream.get());
        if (!stream.Seek(0, 0)) return false;
        if (known != nullptr) return Decode(&stream, known->code);
    }
    char requestedText[sizeof Props.LastError];
    std::memcpy(requestedText, Props.LastError, sizeof requestedText);
    const bool ok = Decode(&stream, PXIMAGE_FORMAT_UNKNOWN);
    // The caller asked for a format: why that one failed says more than "unknown format".
    if (!ok && format != PXIMAGE_FORMAT_UNKNOWN) SetLastError(requestedText);
    return ok;
}

bool PxImage::Save(const std::string& fileName, uint32_t format) {
    // The photo being replaced survives any failure: the new file is written beside it and only a
    // complete, closed file takes its name.
    const auto encode = [&](FILE* file) { return EncodeFile(file, format); };
    switch (plat::ReplaceFile(fileName, 0666, encode)) {
        case plat::TReplaceResult::Replaced:
            return true;
        case plat::TReplaceResult::NotWritten:
            SetLastError("Save: can't write the file");
            return false;
        default:  // no file made (LastError unchanged) or the codec's own text
            return false;
    }
}
