// The edit commands with their undo, saving the photo and the photo information dialog.
#include <filesystem>

#include "app/Messageboxes.h"
#include "app/PhotoInfo.h"
#include "browser/ColorsWindow.h"
#include "browser/FormatsForm.h"
#include "browser/ImageView.h"
#include "browser/InfoWindow.h"
#include "browser/LightWindow.h"
#include "browser/MainWindow.h"
#include "browser/SaveWindow.h"
#include "platform/Screen.h"

namespace {

// The question asked before a save would replace a different file that already exists.
constexpr const char* kOverwriteQuestion = "Plik o wybranej nazwie już istnieje - zastąpić go?";

bool FileExists(const std::string& path) {
    std::error_code error;
    // The error_code overload reports a filesystem error as false instead of throwing, so an
    // unreadable path counts as absent and is saved over without asking.
    return std::filesystem::exists(path, error);
}

}  // namespace

// ---- commands ----

void TMainWnd::RunEdit(bool (*edit)(PxImage&), bool relayout) {
    // With no photo open, nothing happens, not even the change of edit mode.
    if (!Photo()) return;
    CPhotoEdits::TEditResult result;
    {
        // The hourglass lives only inside this block, so the normal cursor is back before the
        // relayout and any error box.
        const plat::HourGlassCursor hourglass;
        result = Edits.Apply(edit);
    }
    // Only the rotations pass true; the other edits are repainted without a new layout.
    if (relayout) LayoutPhoto(FitMode);
    // The mode returns to Hand after every edit, including a failed one.
    SetEditMode(TEditMode::Hand);
    EditField->Invalidate();
    ReportEdit(result);
}

// Done and NoPhoto show nothing; only Failed and OutOfMemory produce an error box.
void TMainWnd::ReportEdit(CPhotoEdits::TEditResult result) {
    if (result == CPhotoEdits::TEditResult::Failed)
        ErrorMsg(CPhotoEdits::kEditFailedText);
    else if (result == CPhotoEdits::TEditResult::OutOfMemory)
        ErrorMsg(CPhotoEdits::kOutOfMemoryText);
}

// Each click runs one edit through RunEdit; only the left and right rotations ask for a new
// layout.
void TMainWnd::IGrayClick(plat::TObject*) { RunEdit(GreyEdit, false); }
void TMainWnd::IDuotoneClick(plat::TObject*) { RunEdit(SepiaEdit, false); }
void TMainWnd::ILeftClick(plat::TObject*) { RunEdit(RotateLeftEdit, true); }
void TMainWnd::IRightClick(plat::TObject*) { RunEdit(RotateRightEdit, true); }
void TMainWnd::IMirrorVerticalClick(plat::TObject*) { RunEdit(MirrorVerticalEdit, false); }
void TMainWnd::IMirrorHorizontalClick(plat::TObject*) { RunEdit(MirrorHorizontalEdit, false); }
void TMainWnd::ISharpenClick(plat::TObject*) { RunEdit(SharpenEdit, false); }
void TMainWnd::IBlurClick(plat::TObject*) { RunEdit(BlurEdit, false); }

// Both tone dialogs go through RunToneDialog, which lends them the photo only while they are
// shown.
void TMainWnd::ILightClick(plat::TObject*) { RunToneDialog(*LightWnd); }
void TMainWnd::IColorsClick(plat::TObject*) { RunToneDialog(*ColorsWnd); }

// The dialog previews on its own copy; on OK its values go to the photo as one undoable edit, even
// when they are all neutral.
void TMainWnd::RunToneDialog(TPreviewDialog& dialog) {
    if (!Photo()) return;
    // The dialog needs the photo before ShowModal: its StartShowing closes it at once when Photo
    // is null.
    dialog.Photo = Photo();
    SetEditMode(TEditMode::Hand);
    const int result = dialog.ShowModal();
    // Cleared as soon as the dialog closes, so the dialog does not keep a pointer that later edits
    // may replace or free.
    dialog.Photo = nullptr;
    // Cancel, or any result other than OK, leaves the photo and the undo list untouched.
    if (result != plat::mrOk) return;
    CPhotoEdits::TEditResult edit;
    {
        const plat::HourGlassCursor hourglass;
        // Here the filters run on the full photo, after Apply has taken the undo copy; a failure
        // brings that copy back.
        edit = Edits.Apply([&dialog](PxImage& photo) { return dialog.ApplyChanges(photo); });
    }
    EditField->Invalidate();
    ReportEdit(edit);
}

// Both undo commands share TakeBack; only the CPhotoEdits member they pass differs.
void TMainWnd::IUndoClick(plat::TObject*) { TakeBack(&CPhotoEdits::Undo); }

void TMainWnd::IUndoTotalClick(plat::TObject*) { TakeBack(&CPhotoEdits::UndoTotal); }

void TMainWnd::TakeBack(bool (CPhotoEdits::*undo)()) {
    {
        const plat::HourGlassCursor hourglass;
        // The member pointer selects Undo or UndoTotal. When there is nothing to undo, the method
        // returns before the mode change and the layout; the hourglass is still released as the
        // block ends.
        if (!(Edits.*undo)()) return;
    }
    SetEditMode(TEditMode::Hand);
    // The layout always runs, since an undone rotation brings back the other width and height.
    LayoutPhoto(FitMode);
}

// CPhotoEdits then reports the null photo through its callback, which reaches PhotoReplaced.
void TMainWnd::ClosePhoto() { Edits.ClosePhoto(); }

// Every change of the photo object reaches the chooser, which must never hold a freed photo.
void TMainWnd::PhotoReplaced(PxImage* photo) {
    // The photo pointer passed here is null when the photo has been closed.
    if (FormatsWnd) FormatsWnd->Photo = photo;
    // The crop pictures are rebuilt from the new photo only while a crop mode is active.
    if (InCropModes()) PrepareCropPictures();
}

// ---- save ----

void TMainWnd::ISaveClick(plat::TObject*) {
    if (!Photo()) return;
    SetEditMode(TEditMode::Hand);
    SavePhoto();
}

// Returns true only when the file was written; no photo, no open thumb, Cancel, a declined
// overwrite or a failed write all return false.
bool TMainWnd::SavePhoto() {
    TThumb* thumb = OpenThumb();
    if (!Photo() || !thumb) return false;
    const std::string current = thumb->FileName;
    // The current name is offered as a JPEG name; for example, "a.png" is offered as "a.jpg",
    // while "a.jpeg" is kept.
    SaveWnd->Prepare(ImageView->Folder, JpegFileName(current));
    if (SaveWnd->ShowModal() != plat::mrOk) return false;
    // A typed name is also forced to a JPEG name, so "b" is saved as "b.jpg".
    const std::string name = JpegFileName(SaveWnd->FileName());
    const std::string path = ImageView->Folder + name;
    // The question comes only when the name differs from the open file's name; saving over the
    // open file itself asks nothing.
    if (name != current && FileExists(path) &&
        MsgBox(kOverwriteQuestion, plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return false;
    bool saved;
    {
        const plat::HourGlassCursor hourglass;
        // The photo is written as it stands, with every edit applied, at the slider's quality.
        saved = SaveJpeg(*Photo(), path, SaveWnd->Quality());
    }
    if (!saved) {
        ErrorMsg(kSaveFailedText);
        return false;
    }
    // The changed mark and the undo copies are cleared only after a successful write.
    Edits.MarkSaved();
    ShowSavedFile(name, current);
    return true;
}

void TMainWnd::ShowSavedFile(const std::string& name, const std::string& current) {
    // The thumb may go away while the folder is re-read: its record is copied first.
    const PhotoInfo info = OpenThumb() && OpenThumb()->UserData ? *OpenThumb()->UserData : PhotoInfo();
    // Saved under its own name, the open thumb only needs to reload.
    if (name == current && OpenThumb()) {
        OpenThumb()->Reload();
    } else if (TThumb* existing = ImageView->FindByName(name)) {
        existing->Reload();
    } else {
        // A new file re-reads the folder. Every thumb without a record gets an empty one, and the
        // saved file's thumb gets the copy taken above.
        ImageView->RefreshFolder();
        for (unsigned i = 0; i < ImageView->GetCount(); ++i)
            if (!ImageView->GetItem(i)->UserData)
                ImageView->GetItem(i)->UserData = std::make_unique<PhotoInfo>();
        if (TThumb* added = ImageView->FindByName(name)) {
            added->UserData = std::make_unique<PhotoInfo>(info);
            // The new thumb is selected unless SavingBeforeLeave is set.
            if (!SavingBeforeLeave) added->SetSelected(true);
        }
        FillList();
    }
    // The count label and the arrangement are updated in all three cases.
    UpdateCountLabel();
    ImageView->Arrange(false);
}

// ---- photo information ----

void TMainWnd::IPhotoInfoClick(plat::TObject*) {
    TThumb* thumb = OpenThumb();
    if (!Photo() || !thumb) return;
    // The folder and the file name are joined directly.
    const std::string path = ImageView->Folder + thumb->FileName;
    InfoWnd->LName->SetCaption(thumb->FileName);
    InfoWnd->LDirectory->SetCaption(GetFolderTail(ImageView->Folder));
    InfoWnd->LType->SetCaption(PhotoTypeText(path));
    InfoWnd->LSize->SetCaption(FileSizeKBText(thumb->FileSize));
    InfoWnd->LDimensions->SetCaption(thumb->DimensionText);
    InfoWnd->MComment->SetText(thumb->Description);
    InfoWnd->LLastChange->SetCaption(LastChangeText(path));
    // Cancel leaves the description and the comment file untouched.
    if (InfoWnd->ShowModal() != plat::mrOk) return;
    // The thumb takes the new text before the write, so it keeps that text even when writing the
    // comment file fails and only a warning is shown.
    thumb->SetDescription(InfoWnd->MComment->Text());
    if (!WriteCommentFile(path, thumb->Description)) WarnMsg(kCommentNotSavedText);
}
