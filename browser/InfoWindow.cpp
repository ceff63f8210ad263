/*
 * Produces the texts shown by the photo information dialog and writes the comment file beside a
 * photo. The dialog class only binds its form fields and turns OK, Cancel and Esc into a modal
 * result or a closing. The photo type is found by comparing the file's first bytes with a table of
 * signatures, tried in order, where the first match wins.
 */
#include "browser/InfoWindow.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <cstdio>
#include <string_view>

#include "platform/ReadFile.h"
#include "platform/ReplaceFile.h"

namespace {

struct TypeSignature {
    std::string_view Magic;
    const char* Text;
};

// Entries whose leading bytes contain a zero byte are given an explicit length of four, because a
// plain literal would end the view at that byte and match too little.
constexpr std::array<TypeSignature, 6> kSignatures{{
    {"\xFF\xD8\xFF", "Obraz JPEG"},
    {"\x89PNG\r\n\x1A\n", "Obraz PNG"},
    {"BM", "Obraz BMP"},
    {std::string_view("II*\0", 4), "Obraz TIFF"},
    {std::string_view("MM\0*", 4), "Obraz TIFF"},
    {"GIF8", "Obraz GIF"},
}};

constexpr const char* kUnknown = "???";

}  // namespace

std::string PhotoTypeText(const std::string& path) {
    const plat::TOpenedFile file = plat::OpenForReading(path);
    if (!file.Stream) return kUnknown;
    // At most eight bytes are read. A file shorter than a signature yields a shorter view, whose
    // prefix cannot equal it, so an empty file gives the unknown text.
    std::array<char, 8> head{};
    const size_t got = std::fread(head.data(), 1, head.size(), file.Stream.get());
    const std::string_view bytes(head.data(), got);
    for (const TypeSignature& signature : kSignatures)
        if (bytes.substr(0, signature.Magic.size()) == signature.Magic) return signature.Text;
    return kUnknown;
}

std::string LastChangeText(const std::string& path) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error) return kUnknown;
    // The file clock is converted to the system clock before time_t. localtime gives null for a
    // time it cannot represent, and that is reported as unknown too.
    const std::time_t time = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    const std::tm* local = std::localtime(&time);
    if (!local) return kUnknown;
    char text[32];
    // The format yields 17 characters, well within the buffer; strftime returns 0 only when the
    // text does not fit.
    if (std::strftime(text, sizeof text, "%d-%m-%Y, %H:%M", local) == 0) return kUnknown;
    return text;
}

// Integer division truncates, so 1023 bytes give "0 KB".
std::string FileSizeKBText(int64_t bytes) { return std::to_string(bytes / 1024) + " KB"; }

std::string CommentFilePath(const std::string& photoPath) { return photoPath + ".txt"; }

bool WriteCommentFile(const std::string& photoPath, const std::string& comment) {
    return plat::ReplaceFileWith(CommentFilePath(photoPath), 0644, comment);
}

// ---- the information window ----

TInfoWnd* InfoWnd = nullptr;

TInfoWnd::TInfoWnd(plat::TControl* owner) : plat::TForm(owner) {
    LoadForm("InfoWnd", plat::TBindings()
                            .Field("LName", LName)
                            .Field("LDirectory", LDirectory)
                            .Field("LType", LType)
                            .Field("LDimensions", LDimensions)
                            .Field("LSize", LSize)
                            .Field("LLastChange", LLastChange)
                            .Field("MComment", MComment)
                            .Field("IOK", IOK)
                            .Field("ICancel", ICancel)
                            .Handler("IOKClick", this, &TInfoWnd::IOKClick)
                            .Handler("ICancelClick", this, &TInfoWnd::ICancelClick)
                            .Handler("FormClose", this, &TInfoWnd::FormClose)
                            .Handler("FormKeyDown", this, &TInfoWnd::FormKeyDown));
}

void TInfoWnd::IOKClick(plat::TObject*) { SetModalResult(plat::mrOk); }

void TInfoWnd::ICancelClick(plat::TObject*) { SetModalResult(plat::mrCancel); }

// The window only hides: the form already makes a closing without a result Cancel, which keeps the
// photo's comment, and the next showing fills the window anew.
void TInfoWnd::FormClose(plat::TObject*, plat::TCloseAction&) {}

void TInfoWnd::FormKeyDown(plat::TObject*, plat::WORD& Key, plat::TShiftState) {
    if (Key != plat::VK_ESCAPE) return;
    // Zeroing the key keeps Esc from reaching other handlers; Close then ends the dialog the same
    // way its frame does.
    Key = 0;
    Close();
}
