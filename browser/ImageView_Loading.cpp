// The loading family of the thumbnail grid: listing and loading folders and files, deferred
// loading, folder synchronisation and the per-photo description files.
#include <algorithm>
#include <cstdio>

#include "app/PictureBitmap.h"
#include "app/Strconv.h"
#include "app/Text.h"
#include "app/XML.h"
#include "browser/ImageView.h"
#include "browser/ThumbnailLoader.h"
#include "image/PxThumbnail.h"
#include "platform/FolderList.h"
#include "platform/ReplaceFile.h"

namespace {

std::string WithDelimiter(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string FileNamePart(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string FolderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return WithDelimiter(slash == std::string::npos ? std::string() : path.substr(0, slash));
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

bool Contains(const std::deque<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The text of the first child element of that name when it holds exactly one text content; else empty.
// The XML classes decode the entities once, and the library's decoder once more: description files
// written by older programs rely on the second pass.
std::string ReadSidecarValue(const XMLElement& root, const char* name) {
    const int index = root.FindChildIndex(name);
    if (index < 0) return std::string();
    const XMLElement& child = *root.Children()[size_t(index)];
    if (child.ContentCount() != 1) return std::string();
    return UnicodeToUTF8(FilterEntitiesOut(UTF8ToUnicode(TrimText(child.Contents()[0]->ReadText()))));
}

// Holds the view's painting off while a folder loads: new thumbs pile up at the grid's origin until
// the closing layout, and repainting that pile at every progress report would cost more with every
// thumb. A view destroyed meanwhile is left alone; an outer hold is kept.
class PaintingHold {
  public:
    explicit PaintingHold(TImageView* view) : View(view), WasEnabled(view->UpdatesEnabled()) {
        view->SetUpdatesEnabled(false);
    }
    ~PaintingHold() {
        if (View && WasEnabled) View->SetUpdatesEnabled(true);
    }
    PaintingHold(const PaintingHold&) = delete;
    PaintingHold& operator=(const PaintingHold&) = delete;

  private:
    plat::TObjectPtr<TImageView> View;
    bool WasEnabled;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// TThumb

void TThumb::FitSize(int32_t width, int32_t height, plat::TRect& rect) const {
    FitThumbRect(width, height, View->ThumbWidth, View->ThumbHeight, rect);
}

bool TThumb::LoadFromFile(const std::string& path) {
    return LoadFromResult(path, MakeThumbnail(path, View->ThumbWidth, View->ThumbHeight));
}

bool TThumb::LoadFromResult(const std::string& path, PxThumbnailPicture photo) {
    if (!photo.Opened) return false;
    FileSize = photo.FileSize;
    PendingPicture.reset();
    ImageWidth = photo.ImageWidth;
    ImageHeight = photo.ImageHeight;
    DimensionText = std::to_string(ImageWidth) + "x" + std::to_string(ImageHeight);
    FileName = FileNamePart(path);
    OwnFolder = FolderPart(path);
    // The file name, whatever the caption source: a description file read next sets the caption again.
    Caption = FileName;
    DrawGdiplusImage(photo);
    return true;
}

void TThumb::DrawGdiplusImage(PxThumbnailPicture& photo) {
    const int c = int(View->FrameWidth + View->BorderWidth);
    plat::TRect rect{c, c, c, c};
    FitSize(photo.ImageWidth, photo.ImageHeight, rect);
    // A file that opened but did not decode shows the empty picture box.
    ShowPicture(std::move(photo.Picture), rect.Left, rect.Top);
}

void TThumb::DrawImage(PxImage& image) {
    const int c = int(View->FrameWidth + View->BorderWidth);
    plat::TRect rect{c, c, c, c};
    FitSize(image.GetWidth(), image.GetHeight(), rect);
    const int tw = std::max(1, rect.ExclusiveWidth() - 1), th = std::max(1, rect.ExclusiveHeight() - 1);
    const bool resampled = View->SmoothResample ? ResampleThumbnailSmooth(&image, tw, th)
                                                : ResampleThumbnailFast(&image, tw, th);
    ShowPicture(resampled ? std::make_unique<PxImage>(image, true, false, false) : nullptr, rect.Left,
                rect.Top);
    DrawFrame();
}

bool TThumb::LoadFromImage(const PxImage& bitmap, const std::string& name) {
    if (View->Mode != TViewMode::Image) return false;
    auto copy = std::make_unique<PxImage>(bitmap);
    if (!copy->IsValid()) return false;
    KeptImage = std::move(copy);
    ImageWidth = KeptImage->GetWidth();
    ImageHeight = KeptImage->GetHeight();
    DimensionText = std::to_string(ImageWidth) + "x" + std::to_string(ImageHeight);
    FileName = name;
    UpdateCaption();
    DrawImage(*KeptImage);
    return true;
}

bool TThumb::ReloadImage(const PxImage& bitmap) { return LoadFromImage(bitmap, FileName); }

void TThumb::CopyToBitmap(plat::TBitmap& bitmap) const {
    const PxImage* source = PendingPicture                   ? PendingPicture.get()
                            : View->Mode == TViewMode::Image ? KeptImage.get()
                                                             : nullptr;
    const plat::TBitmap picture = source ? ToBitmap(*source) : plat::TBitmap();
    if (!picture.Empty()) bitmap = picture;
}

std::string TThumb::GetSidecarPath() const {
    if (FileName.empty()) return std::string();
    const std::string folder = GetFolder();
    return (folder.empty() ? folder : WithDelimiter(folder)) + FileName.substr(0, FileName.rfind('.')) +
           ".xml";
}

bool TThumb::LoadSidecar() {
    if (!View->UseSidecars || View->Mode == TViewMode::Image) return false;
    const std::string path = GetSidecarPath();
    if (path.empty()) return false;
    // A missing file, or anything under the name that is not a regular file, gives no "image" root.
    XML document(path, 0);
    if (document.GetLoadStatus() == 2 || !document.IsIntact()) return false;
    const XMLElement& root = *document.Root();
    if (TrimText(root.ReadName()) != "image") return false;
    Title = ReadSidecarValue(root, "title");
    Description = ReadSidecarValue(root, "description");
    UpdateCaption();
    return true;
}

bool TThumb::SaveSidecar() {
    if (!View->UseSidecars || View->Mode == TViewMode::Image) return false;
    const std::string path = GetSidecarPath();
    if (path.empty()) return false;
    const std::u16string title = FilterEntitiesIn(UTF8ToUnicode(Title), 1);
    const std::u16string description = FilterEntitiesIn(UTF8ToUnicode(Description), 1);
    const std::u16string text =
        u"<?xml version=\"1.0\" standalone=\"yes\" encoding=\"utf-8\" ?> \r\n<image>\r\n   <title>" + title +
        u"</title>\r\n   <description>" + description + u"</description>\r\n</image>";
    return plat::ReplaceFileWith(path, 0666, UnicodeToUTF8(text));
}

// The placeholder is drawn over the box until a picture is shown (TThumb::DrawPicture).
void TThumb::DrawPlaceholder() {
    Picture.ShowsPlaceholder = true;
    Changed();
}

// Runs inside the grid's paint, which draws the loaded picture right after: no repaint of its own.
bool TThumb::LoadPendingIfVisible() {
    if (PendingPath.empty() || !IsVisible()) return true;
    if (!LoadFromFile(PendingPath)) return false;
    PendingPath.clear();
    return true;
}

void TThumb::DrawPendingIfVisible() {
    if (!PendingPicture || !IsVisible()) return;
    DrawImage(*PendingPicture);
    PendingPicture.reset();
}

bool TThumb::Reload() {
    CreateControls();
    UpdateCaptionVisibility();
    UpdateDragMode();
    DrawFrame();
    if (View->Mode == TViewMode::Image) {
        if (!KeptImage) return false;
        DrawImage(*KeptImage);
        return true;
    }
    const std::string path =
        WithDelimiter(View->Mode == TViewMode::Folder ? View->Folder : OwnFolder) + FileName;
    if (!View->DeferredLoading) return LoadFromFile(path);
    PendingPath = path;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TImageView

unsigned TImageView::ScanFolder(std::vector<std::string>& names, const std::string& folder,
                                std::set<std::string>* descriptions) const {
    names.clear();
    for (std::string& name : plat::ListFolderFiles(folder)) {
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos) continue;
        if (descriptions && name.compare(dot, std::string::npos, ".xml") == 0) descriptions->insert(name);
        const std::string extension = LowerAscii(name.substr(dot));
        if (std::find(Extensions.begin(), Extensions.end(), extension) != Extensions.end())
            names.push_back(std::move(name));
    }
    return unsigned(names.size());
}

unsigned TImageView::LoadFolder(const std::string& folder) {
    if (Mode != TViewMode::Folder) return 0;
    const std::string path = WithDelimiter(folder);
    std::vector<std::string> names;
    std::set<std::string> descriptions;
    const unsigned n = ScanFolder(names, path, &descriptions);
    if (n == 0) return 0;
    // A new generation also tells an older load, still running below us in an event handler, to stop.
    const uint64_t generation = Loader.NewGeneration();
    const auto job = [&](unsigned i) {
        return ThumbJob{int(i), generation, path + names[i], ThumbWidth, ThumbHeight};
    };
    const unsigned ahead = Loader.JobsAhead();
    const auto submit = [&](unsigned i) {
        if (i < n) Loader.Submit(job(i));
    };
    if (!DeferredLoading) {
        std::vector<ThumbJob> first;
        for (unsigned i = 0; i < std::min(n, ahead); ++i) first.push_back(job(i));
        Loader.Submit(std::move(first));
    }
    const plat::TObjectPtr<TImageView> alive(this);
    const PaintingHold hold(this);
    bool replaced = false;
    for (unsigned i = 0; i < n; ++i) {
        auto thumb = std::make_unique<TThumb>(this);
        if (DeferredLoading) {
            thumb->PendingPath = path + names[i];
            thumb->FileName = names[i];
            thumb->DrawPlaceholder();
        } else {
            const std::unique_ptr<ThumbResult> photo = Loader.Take(generation, int(i));
            submit(i + ahead);
            if (!photo || !thumb->LoadFromResult(path + names[i], std::move(*photo))) thumb.reset();
        }
        if (thumb && !replaced) {
            Folder = path;
            Clear();
            VertScrollBar.SetPosition(0);
            HorzScrollBar.SetPosition(0);
            Names.clear();
            replaced = true;
        }
        if (thumb) {
            Names.push_back(names[i]);
            // Only a description file the listing showed is opened: trying one for every photo of a
            // folder without them cost the user-interface thread a failed open per photo.
            if (descriptions.contains(FileNamePart(thumb->GetSidecarPath()))) thumb->LoadSidecar();
            Items.push_back(std::move(thumb));
        }
        if (OnLoadProgress) OnLoadProgress(this, n, i);
        // The handler may have destroyed the view or started another load or refresh: the grid is
        // then no longer this load's to fill.
        if (!alive) return 0;
        if (Loader.Generation() != generation) return GetCount();
    }
    if (!replaced) return 0;
    Arrange(false);
    return GetCount();
}

TThumb* TImageView::AddFile(const std::string& path) {
    if (Mode != TViewMode::FileList) return nullptr;
    std::string file = path;
    if (OnBeforeAddFile) OnBeforeAddFile(this, file);
    if (file.empty()) return nullptr;
    auto thumb = std::make_unique<TThumb>(this);
    if (DeferredLoading) {
        thumb->PendingPath = file;
        thumb->FileName = FileNamePart(file);
        thumb->OwnFolder = FolderPart(file);
        thumb->DrawPlaceholder();
    } else if (!thumb->LoadFromFile(file)) {
        return nullptr;
    }
    thumb->LoadSidecar();
    return Append(std::move(thumb));
}

TThumb* TImageView::AddImage(const PxImage& bitmap, const std::string& name) {
    if (Mode != TViewMode::Image) return nullptr;
    auto thumb = std::make_unique<TThumb>(this);
    if (!thumb->LoadFromImage(bitmap, name)) return nullptr;
    return Append(std::move(thumb));
}

TThumb* TImageView::Append(std::unique_ptr<TThumb> thumb) {
    const plat::TObjectPtr<TThumb> added(thumb.get());
    Items.push_back(std::move(thumb));
    Arrange(false);
    if (OnThumbAdded) OnThumbAdded(this, added);
    // The handler may have removed the thumb again.
    return added.get();
}

void TImageView::ReloadAll() {
    for (auto& thumb : Items) thumb->Reload();
    Arrange(false);
}

TThumb* TImageView::FindByName(const std::string& name) const {
    for (const auto& thumb : Items)
        if (thumb->FileName == name) return thumb.get();
    return nullptr;
}

TThumb* TImageView::FindByPath(const std::string& path) const {
    for (const auto& thumb : Items)
        if (thumb->GetFullPath() == path) return thumb.get();
    return nullptr;
}

void TImageView::RefreshFolder() {
    if (Mode != TViewMode::Folder) return;
    // Thumbs are destroyed below: a folder load running under us must not go on filling the grid.
    Loader.NewGeneration();
    std::vector<std::string> current;
    ScanFolder(current, Folder);
    for (size_t i = 0; i < Names.size();) {
        TThumb* thumb = Contains(current, Names[i]) ? nullptr : FindByName(Names[i]);
        if (!thumb) {
            ++i;
            continue;
        }
        TakeItem(size_t(thumb->GetIndex())).reset();
        Names.erase(Names.begin() + std::ptrdiff_t(i));
    }
    for (const std::string& name : current) {
        if (Contains(Names, name)) continue;
        auto thumb = std::make_unique<TThumb>(this);
        if (!thumb->LoadFromFile(Folder + name)) continue;
        thumb->LoadSidecar();
        Items.push_back(std::move(thumb));
        Names.push_back(name);
    }
    Arrange(false);
}

void TImageView::LoadVisiblePending() {
    for (size_t i = 0; i < Items.size();) {
        if (Items[i]->LoadPendingIfVisible()) {
            ++i;
            continue;
        }
        TakeItem(i).reset();
        Arrange(false);
    }
}

void TImageView::DrawVisiblePending() {
    for (auto& thumb : Items) thumb->DrawPendingIfVisible();
}
