// The photo browser makes a thumbnail of every file in any folder the user opens and reads the
// description file beside it: whatever the bytes, making the picture (Exif thumbnail, scaled JPEG,
// the library's decoders, the shrink to the drawn size) and reading the description must end
// without a crash or a read outside the file. Any declared size is decoded: what a small file may
// cost is bounded by the run's per-input time and memory limits.
//
// The input is the photo's bytes; when it holds the marker, what follows the marker is the photo's
// description file instead.
#include <unistd.h>

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/Strconv.h"
#include "browser/ImageView.h"
#include "fuzz/support/OffscreenApplication.h"
#include "image/PxThumbnail.h"
#include "platform/ProgramDir.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSidecarMarker = "<<XML>>";

// The run's scratch folder, removed when the process ends.
struct ScratchFolder {
    ScratchFolder()
        : Path(fs::temp_directory_path() / ("orvelle_thumbnail_fuzz_" + std::to_string(getpid()))) {
        fs::create_directories(Path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    fs::path Path;
};

const fs::path& Folder() {
    static const ScratchFolder folder;
    return folder.Path;
}

struct Session {
    Session() : View(nullptr) {
        InitStrConv(plat::ProgramDirectory() + StrConvLibraryName);
        View.Folder = Folder().string() + "/";
        View.UseSidecars = true;
        TThumb warmUp(&View);  // the first controls load the fonts: once, outside any input
    }
    TImageView View;
};

Session& TheSession() {
    (void)fuzzsupport::OffscreenApplication<QApplication>();
    // Never destroyed, as the application is not: the view is one of its controls.
    static Session* const session = new Session;
    return *session;
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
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
    const fs::path photoPath = Folder() / "photo.jpg";
    const fs::path sidecarPath = Folder() / "photo.xml";
    WriteFile(photoPath, photo);
    std::error_code ignored;
    fs::remove(sidecarPath, ignored);
    if (marker != std::string_view::npos) WriteFile(sidecarPath, input.substr(marker + kSidecarMarker.size()));

    MakeThumbnails(photoPath.string());
    TThumb thumb(&session.View);
    thumb.FileName = "photo.jpg";
    (void)thumb.LoadSidecar();
    return 0;
}
