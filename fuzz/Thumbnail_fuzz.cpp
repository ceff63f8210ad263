// The photo browser makes a thumbnail of every file in any folder the user opens and reads the
// description file beside it: whatever the bytes, making the picture (Exif thumbnail, scaled JPEG,
// the library's decoders, the shrink to the drawn size) and reading the description must end
// without a crash or a read outside the file.
//
// The input is the photo's bytes; when it holds the marker, what follows the marker is the photo's
// description file instead.
#include <unistd.h>

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/Strconv.h"
#include "browser/ImageView.h"
#include "image/PxFile.h"
#include "image/PxImage.h"
#include "image/PxImageJPG.h"
#include "image/PxThumbnail.h"
#include "platform/ProgramDir.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSidecarMarker = "<<XML>>";
// Decoding and shrinking take time in proportion to the pixels the file claims (a few hundred bytes
// can claim a hundred million): larger pictures only have their headers read.
constexpr int64_t kMaxPixels = int64_t(1) << 22;

struct Session {
    Session() : App((setenv("QT_QPA_PLATFORM", "offscreen", 0), Argc), Argv), View(nullptr) {
        InitStrConv(plat::ProgramDirectory() + StrConvLibraryName);
        Folder = fs::temp_directory_path() / ("orvelle_thumbnail_fuzz_" + std::to_string(getpid()));
        fs::create_directories(Folder);
        View.Folder = Folder.string() + "/";
        View.UseSidecars = true;
        TThumb warmUp(&View);  // the first controls load the fonts: once, outside any input
    }
    ~Session() {
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
    }

    int Argc = 1;
    char Name[16] = "thumbnail_fuzz";
    char* Argv[2] = {Name, nullptr};
    QApplication App;
    TImageView View;
    fs::path Folder;
};

Session& TheSession() {
    static Session session;
    return session;
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

bool Fits(int64_t width, int64_t height) { return width * height <= kMaxPixels; }

// Whether the photo is small enough for the decoding paths: a JPEG by its frame header, anything else
// by the library's own decoding.
bool SmallEnough(std::string photo) {
    PxMemFile stream(reinterpret_cast<uint8_t*>(photo.data()), static_cast<int32_t>(photo.size()));
    if (photo.starts_with("\xFF\xD8")) {
        PxImageJPG::PxExifInfo info;
        if (info.ReadSections(&stream, PxImageJPG::PxExifInfo::kReadExif) &&
            !Fits(info.Record().Width, info.Record().Height))
            return false;
        stream.Seek(0, 0);
    }
    PxImage image;
    return !image.Decode(&stream, PXIMAGE_FORMAT_UNKNOWN) || Fits(image.GetWidth(), image.GetHeight());
}

void MakeThumbnails(const std::string& path) {
    // The main window's box, a wide one, and one so flat that most pictures fit it in no rows at all.
    for (const auto& [width, height] : {std::pair{68u, 68u}, {200u, 150u}, {7u, 1u}}) {
        const PxThumbnailPicture result = MakeThumbnail(path, width, height);
        const plat::TPoint drawn = ThumbDrawnSize(result.ImageWidth, result.ImageHeight, width, height);
        if (result.Picture && (result.Picture->GetWidth() != drawn.x || result.Picture->GetHeight() != drawn.y))
            std::abort();  // the control draws the picture at exactly that size
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)TheSession();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Session& session = TheSession();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t marker = input.find(kSidecarMarker);
    const std::string_view photo = input.substr(0, marker);
    const fs::path photoPath = session.Folder / "photo.jpg";
    const fs::path sidecarPath = session.Folder / "photo.xml";
    WriteFile(photoPath, photo);
    std::error_code ignored;
    fs::remove(sidecarPath, ignored);
    if (marker != std::string_view::npos) WriteFile(sidecarPath, input.substr(marker + kSidecarMarker.size()));

    if (SmallEnough(std::string(photo))) MakeThumbnails(photoPath.string());
    TThumb thumb(&session.View);
    thumb.FileName = "photo.jpg";
    (void)thumb.LoadSidecar();
    return 0;
}
