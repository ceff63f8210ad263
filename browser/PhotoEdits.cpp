/*
 * Runs the one-click image edits and keeps the open photo together with its undo copies. Apply
 * pushes a full copy of the photo onto the end of UndoList before it runs an operation. If the
 * operation fails or throws bad_alloc, Apply moves that copy back into place. Undo and UndoTotal
 * likewise move a stored copy back into place. Every change of the photo object goes through
 * ReplacePhoto, which then calls OnPhotoReplaced, so a borrower of the photo follows loads, closes
 * and restores alike.
 */
#include "browser/PhotoEdits.h"

#include <new>

#include "app/Geometry.h"

bool GreyEdit(PxImage& photo) { return photo.ConvertToGray(); }

bool SepiaEdit(PxImage& photo) {
    // ApplySepia is reached only with a 24-bit photo; a photo that cannot be raised to 24 bits
    // returns false before the sepia step.
    if (photo.GetBpp() != 24 && !photo.RaiseBpp(24)) return false;
    ApplySepia(photo);
    return true;
}

bool RotateLeftEdit(PxImage& photo) { return photo.RotateLeft(); }
bool RotateRightEdit(PxImage& photo) { return photo.RotateRight(); }
bool MirrorVerticalEdit(PxImage& photo) { return photo.MirrorLeftRight(false, true); }
bool MirrorHorizontalEdit(PxImage& photo) { return photo.FlipTopBottom(false, true); }
// Sharpen and blur are the same unsharp mask with both amounts negated.
bool SharpenEdit(PxImage& photo) { return photo.ApplyUnsharpMask(0.1f, 0.6f, 1); }
bool BlurEdit(PxImage& photo) { return photo.ApplyUnsharpMask(-0.1f, -0.6f, 1); }

const char* const CPhotoEdits::kEditFailedText =
    "Nie udało się wykonać tej operacji. Zdjęcie pozostało bez zmian.";
const char* const CPhotoEdits::kOutOfMemoryText =
    "Za mało pamięci, aby wykonać tę operację. Zdjęcie pozostało bez zmian.";

void CPhotoEdits::ClosePhoto() {
    UndoList.clear();
    FChanged = false;
    // With no photo open, nothing is replaced and the callback does not fire.
    if (FPhoto) ReplacePhoto(nullptr);
}

bool CPhotoEdits::LoadPhoto(const std::string& path) {
    // Closing first means a failed load leaves no photo open, and the callback has already seen
    // null.
    ClosePhoto();
    std::unique_ptr<PxImage> photo;
    try {
        photo = std::make_unique<PxImage>();
        // A load that reports success but yields an invalid image also counts as a failure; the
        // new image is freed when the unique_ptr leaves scope.
        if (!photo->Load(path, PXIMAGE_FORMAT_JPG) || !photo->IsValid()) return false;
    } catch (const std::bad_alloc&) {
        return false;  // a photo too large for memory is a photo that cannot be loaded
    }
    ReplacePhoto(std::move(photo));
    return true;
}

CPhotoEdits::TEditResult CPhotoEdits::Apply(const std::function<bool(PxImage&)>& operation) {
    if (!FPhoto) return TEditResult::NoPhoto;
    try {
        auto copy = std::make_unique<PxImage>(*FPhoto);
        // An invalid copy is taken as the copy having found no memory, and the undo list is left
        // as it was.
        if (!copy->IsValid()) return TEditResult::OutOfMemory;
        UndoList.push_back(std::move(copy));
    } catch (const std::bad_alloc&) {
        return TEditResult::OutOfMemory;
    }
    // Kept so that a failed edit can restore the changed mark: a failed first edit leaves the
    // photo unchanged.
    const bool wasChanged = FChanged;
    FChanged = true;
    TEditResult result = TEditResult::Done;
    try {
        if (!operation(*FPhoto)) result = TEditResult::Failed;
    } catch (const std::bad_alloc&) {
        result = TEditResult::OutOfMemory;
    }
    if (result != TEditResult::Done) {
        // The copy is the photo as it was before the edit, whatever the operation left behind.
        std::unique_ptr<PxImage> before = std::move(UndoList.back());
        UndoList.pop_back();
        FChanged = wasChanged;
        // The restore goes through ReplacePhoto so that borrowers switch to the restored object
        // rather than keep the discarded one.
        ReplacePhoto(std::move(before));
    }
    return result;
}

bool CPhotoEdits::Undo() {
    if (UndoList.empty()) return false;
    std::unique_ptr<PxImage> last = std::move(UndoList.back());
    UndoList.pop_back();
    // An example: after two edits and two undos the list is empty and the photo counts as
    // unchanged again.
    FChanged = !UndoList.empty();
    ReplacePhoto(std::move(last));
    return true;
}

bool CPhotoEdits::UndoTotal() {
    if (UndoList.empty()) return false;
    // The front copy is the oldest one: the photo as loaded, or as it was when last saved.
    std::unique_ptr<PxImage> first = std::move(UndoList.front());
    UndoList.clear();
    FChanged = false;
    ReplacePhoto(std::move(first));
    return true;
}

void CPhotoEdits::MarkSaved() {
    // Once saved, the undo copies are freed, so undo cannot go back past the saved state.
    UndoList.clear();
    FChanged = false;
}

void CPhotoEdits::ReplacePhoto(std::unique_ptr<PxImage> photo) {
    FPhoto = std::move(photo);
    // The previous photo has already been freed here; the callback gets the new pointer, which is
    // null on close.
    if (OnPhotoReplaced) OnPhotoReplaced(FPhoto.get());
}
