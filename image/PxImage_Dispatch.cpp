// Loading and saving by name, and the format dispatch: one table lists every codec once, in the
// order in which detection tries them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "image/PxFile.h"
#include "image/PxImage.h"
#include "image/PxImageBMP.h"
#include "image/PxImageJPG.h"
#include "image/PxImagePNG.h"

namespace {

struct CodecRow {
    uint32_t code;
    const char* name;
    std::unique_ptr<PxImage> (*make)();  // null while the codec is not available
    bool (*decode)(PxImage& codec, PxFile* stream);
    bool (*encode)(PxImage& codec, PxFile* stream);
    bool reportsPages;  // a failed decode still tells how many frames or pages the file holds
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
constexpr CodecRow Row(uint32_t code, const char* name, bool reportsPages = false) {
    return CodecRow{code, name, &MakeCodec<Codec>, &DecodeWith<Codec>, &EncodeWith<Codec>, reportsPages};
}
constexpr CodecRow NotAvailable(uint32_t code, const char* name) {
    return CodecRow{code, name, nullptr, nullptr, nullptr, false};
}

// Every format once, in detection order. A codec joins with Row<Class>(code, name); GIF, ICO and
// TIFF pass true as a third argument, because a failed decode of theirs still reports the number
// of frames or pages.
const CodecRow kCodecs[] = {
    Row<PxImageBMP>(PXIMAGE_FORMAT_BMP, "BMP"),   // 1
    Row<PxImageJPG>(PXIMAGE_FORMAT_JPG, "JPEG"),  // 3
    NotAvailable(PXIMAGE_FORMAT_ICO, "ICO"),      // 5
    NotAvailable(PXIMAGE_FORMAT_GIF, "GIF"),      // 2
    Row<PxImagePNG>(PXIMAGE_FORMAT_PNG, "PNG"),   // 4
    NotAvailable(PXIMAGE_FORMAT_TIF, "TIFF"),     // 6
    NotAvailable(PXIMAGE_FORMAT_TGA, "TGA"),      // 7
    NotAvailable(PXIMAGE_FORMAT_PCX, "PCX"),      // 8
    NotAvailable(PXIMAGE_FORMAT_WBMP, "WBMP"),    // 9
    NotAvailable(PXIMAGE_FORMAT_WMF, "WMF/EMF"),  // 10
};

const CodecRow* FindCodec(uint32_t format) {
    for (const CodecRow& row : kCodecs)
        if (row.code == format) return &row;
    return nullptr;
}

std::string NotAvailableText(const CodecRow& row) { return std::string(row.name) + " codec not available"; }

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// A new file beside target, created with the target's permissions when it exists (else the usual
// ones under the umask); its name goes to tempName. Null when the folder cannot take it.
FILE* CreateTempBeside(const std::string& target, std::string& tempName) {
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
        const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        if (replacing) (void)::fchmod(fd, old.st_mode & 07777);
        FILE* f = ::fdopen(fd, "wb");
        if (!f) {
            ::close(fd);
            ::unlink(tempName.c_str());
        }
        return f;
    }
    return nullptr;
}

}  // namespace

bool PxImage::RejectEncode(PxFile* stream) {
    if (stream == nullptr) {
        SetLastError("null file handler");
        return true;
    }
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
    if (row->make == nullptr) {
        SetLastError(NotAvailableText(*row).c_str());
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
// the image takes the result over, on failure the codec's text (and, for codecs that report them,
// the pages found, through pagesFound).
bool DecodeWithRow(PxImage& image, PxFile* stream, const CodecRow& row, int32_t& pagesFound) {
    if (row.make == nullptr) {
        image.SetLastError(NotAvailableText(row).c_str());
        return false;
    }
    std::unique_ptr<PxImage> codec = row.make();
    codec->CopyPropsFrom(image);
    if (row.decode(*codec, stream)) return image.MoveFrom(*codec, true);
    image.SetLastError(codec->GetLastErrorText());
    pagesFound = codec->GetFrameCount();
    return false;
}

}  // namespace

bool PxImage::Decode(PxFile* stream, uint32_t format) {
    if (stream == nullptr) {
        SetLastError("null file handler");
        return false;
    }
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
    if (GetFormatIndex(format) != PXIMAGE_FORMAT_UNKNOWN) {
        FilePtr file(std::fopen(fileName.c_str(), "rb"));
        if (!file) return false;
        if (DecodeFile(file.get(), format)) return true;
    }
    char requestedText[sizeof Props.LastError];
    std::memcpy(requestedText, Props.LastError, sizeof requestedText);
    FilePtr file(std::fopen(fileName.c_str(), "rb"));
    if (!file) return false;
    const bool ok = DecodeFile(file.get(), PXIMAGE_FORMAT_UNKNOWN);
    // The caller asked for a format: why that one failed says more than "unknown format".
    if (!ok && format != PXIMAGE_FORMAT_UNKNOWN) SetLastError(requestedText);
    return ok;
}

bool PxImage::Save(const std::string& fileName, uint32_t format) {
    // The photo being replaced survives any failure: the new file is written beside it and only a
    // complete, closed file takes its name.
    std::string tempName;
    FILE* raw = CreateTempBeside(fileName, tempName);
    if (raw == nullptr) return false;
    const bool encoded = EncodeFile(raw, format);
    const bool flushed = std::fflush(raw) == 0 && std::ferror(raw) == 0;
    const bool closed = std::fclose(raw) == 0;
    const bool written = encoded && flushed && closed;
    if (written && std::rename(tempName.c_str(), fileName.c_str()) == 0) return true;
    if (encoded) SetLastError("Save: can't write the file");
    ::unlink(tempName.c_str());
    return false;
}
