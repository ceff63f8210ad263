#pragma once
// The open photo with its undo list: every edit first appends a full copy of the photo (pixels,
// selection, alpha) to the list, so that one step or every step can be taken back. An edit that
// cannot be done, because its copy or the operation runs out of memory or the operation fails,
// leaves the photo, the undo list and the changed mark exactly as they were.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/PxImage.h"

// The one-click edits as the main window runs them on the photo; each returns false when the image
// library could not do it.
bool GreyEdit(PxImage& photo);
// Sepia colours a grey photo too: a palette photo (the grey one among them) is taken to true
// colour first, since on its palette every sepia tone would fall back to the nearest grey.
bool SepiaEdit(PxImage& photo);
bool RotateLeftEdit(PxImage& photo);
bool RotateRightEdit(PxImage& photo);
// "Odbicie w pionie" swaps left and right, "Odbicie w poziomie" top and bottom; the selection
// stays, the alpha plane follows.
bool MirrorVerticalEdit(PxImage& photo);
bool MirrorHorizontalEdit(PxImage& photo);
bool SharpenEdit(PxImage& photo);
bool BlurEdit(PxImage& photo);

class CPhotoEdits {
  public:
    enum class TEditResult { Done, NoPhoto, Failed, OutOfMemory };

    PxImage* Photo() const { return FPhoto.get(); }
    bool Changed() const { return FChanged; }
    size_t UndoCount() const { return UndoList.size(); }

    // Frees the photo and every copy; nothing is changed any more.
    void ClosePhoto();
    // Closes the photo, then loads the file (as JPEG, any known format when that fails); false,
    // with no photo open, when it cannot be loaded.
    bool LoadPhoto(const std::string& path);
    // Runs an edit on the photo after taking its undo copy.
    TEditResult Apply(const std::function<bool(PxImage&)>& operation);
    // The last copy becomes the photo; the photo counts as unchanged when no copy is left.
    // False when there is nothing to undo.
    bool Undo();
    // The first copy becomes the photo, every other copy is freed; false when there is nothing to undo.
    bool UndoTotal();
    // After a successful save: nothing is changed and nothing is left to undo.
    void MarkSaved();

    // Called after every change of the photo object (loaded, closed, replaced by an undo copy), so
    // that whoever borrows the photo follows it.
    std::function<void(PxImage* photo)> OnPhotoReplaced;

    // The error box texts for an edit that could not be done.
    static const char* const kEditFailedText;
    static const char* const kOutOfMemoryText;

  private:
    void ReplacePhoto(std::unique_ptr<PxImage> photo);

    std::unique_ptr<PxImage> FPhoto;
    std::vector<std::unique_ptr<PxImage>> UndoList;  // full copies, oldest first, no limit
    bool FChanged = false;
};
