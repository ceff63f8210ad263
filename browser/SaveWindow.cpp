/*
 * Turns file names into JPEG names, checks typed names, writes the photo as a JPEG and runs the
 * save window. The main window calls Prepare before each showing, then reads FileName and Quality
 * after OK. IOKClick accepts only a trimmed, non-empty and valid name. Quality starts at
 * kStartQuality on every showing.
 */
#include "browser/SaveWindow.h"

#include <algorithm>
#include <array>
#include <new>
#include <string_view>

#include "app/Messageboxes.h"
#include "app/Text.h"
#include "app/TrackBarEx.h"
#include "image/PxImage.h"
#include "platform/AsciiCase.h"

namespace {

// These are compared ignoring case, so "a.JPG" and "a.Jpeg" keep their extensions.
constexpr std::array<std::string_view, 3> kJpegExtensions{".jpg", ".jpeg", ".jpe"};

// The position of the extension's dot, or npos; a leading dot starts a name, not an extension.
size_t ExtensionDot(const std::string& name) {
    // The search takes the last dot, so "a.b.png" becomes "a.b.jpg".
    const size_t dot = name.rfind('.');
    // An example: ".png" counts as a name without an extension and becomes ".png.jpg".
    return dot == 0 ? std::string::npos : dot;
}

}  // namespace

std::string JpegFileName(const std::string& name) {
    const size_t dot = ExtensionDot(name);
    // An example: "photo" becomes "photo.jpg".
    if (dot == std::string::npos) return name + ".jpg";
    const std::string_view extension = std::string_view(name).substr(dot);
    for (std::string_view jpeg : kJpegExtensions)
        if (plat::EqualsIgnoringCase(extension, jpeg)) return name;
    // Any other extension is replaced; for example, "a.png" becomes "a.jpg".
    return name.substr(0, dot) + ".jpg";
}

bool IsValidFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Rejects any slash or backslash, so the name cannot reach outside the chosen folder.
    return name.find_first_of("/\\") == std::string::npos;
}

bool SaveJpeg(PxImage& photo, const std::string& path, int quality) {
    // The value is clamped before narrowing to uint8_t; for example, 150 becomes 100 and -5
    // becomes 0.
    photo.SetQuality(static_cast<uint8_t>(std::clamp(quality, 0, 100)));
    try {
        return photo.Save(path, PXIMAGE_FORMAT_JPG);
    } catch (const std::bad_alloc&) {
        return false;  // the encoder's buffers did not fit: the file is left as it was
    }
}

// ---- the save window ----

TSaveWnd* SaveWnd = nullptr;

namespace {

constexpr int kStartQuality = 80;

}  // namespace

TSaveWnd::TSaveWnd(plat::TControl* owner) : plat::TForm(owner) {
    LoadForm("SaveWnd", plat::TBindings()
                            .Field("LDirectory", LDirectory)
                            .Field("EFile", EFile)
                            .Field("PQuality", PQuality)
                            .Field("LQuality", LQuality)
                            .Field("IOK", IOK)
                            .Field("ICancel", ICancel)
                            .Handler("IOKClick", this, &TSaveWnd::IOKClick)
                            .Handler("ICancelClick", this, &TSaveWnd::ICancelClick)
                            .Handler("FormClose", this, &TSaveWnd::FormClose)
                            .Handler("FormKeyDown", this, &TSaveWnd::FormKeyDown));
    // The slider is created as a child of the PQuality panel, and SetBounds makes it cover the
    // whole panel.
    QualityBar = new TTrackBarEx(PQuality);
    QualityBar->SetBounds(0, 0, PQuality->Width(), PQuality->Height());
    QualityBar->SetMin(0);
    QualityBar->SetMax(100);
    QualityBar->SetFrequency(100);
    QualityBar->BackColor = 0xF7F7F7;
    QualityBar->SetCursor(plat::crHandPoint);
    QualityBar->SetPosition(kStartQuality);
    // Updates the number label on every move of the slider.
    QualityBar->OnChange = [this](plat::TObject* sender) { TBQualityChange(sender); };
}

void TSaveWnd::Prepare(const std::string& folder, const std::string& fileName) {
    LDirectory->SetCaption(folder);
    EFile->SetText(fileName);
    QualityBar->SetPosition(kStartQuality);
    // The handler is called directly so that the label shows the reset position.
    TBQualityChange(QualityBar);
}

std::string TSaveWnd::FileName() const { return EFile->Text(); }

int TSaveWnd::Quality() const { return QualityBar->Position(); }

void TSaveWnd::TBQualityChange(plat::TObject*) {
    LQuality->SetCaption(std::to_string(QualityBar->Position()));
}

void TSaveWnd::IOKClick(plat::TObject*) {
    const std::string name = TrimTypedName(EFile->Text());
    // The trimmed text is written back to the field, so FileName() later returns exactly the name
    // that was checked.
    EFile->SetText(name);
    if (name.empty()) return;  // an empty name keeps the window open without a word
    if (!IsValidFileName(name)) {
        // After the warning, the window stays open for the name to be corrected.
        WarnMsg(kInvalidFileNameText);
        return;
    }
    SetModalResult(plat::mrOk);
}

void TSaveWnd::ICancelClick(plat::TObject*) { SetModalResult(plat::mrCancel); }

// The window only hides: the form already makes a closing without a result Cancel, which saves
// nothing, and the next save prepares the window anew.
void TSaveWnd::FormClose(plat::TObject*, plat::TCloseAction&) {}

void TSaveWnd::FormKeyDown(plat::TObject*, plat::WORD& Key, plat::TShiftState) {
    if (Key != plat::VK_ESCAPE) return;
    Key = 0;
    Close();
}
