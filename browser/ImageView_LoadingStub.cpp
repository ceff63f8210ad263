// Stand-in for the loading family until the thumbnail loader lands (the loader's file replaces
// this one): a file is added with its name, folder and size, but no picture is decoded and no
// description file is read. Only what the rest of the control calls is here.
#include <filesystem>
#include <fstream>

#include "browser/ImageView.h"

TThumb* TImageView::AddFile(const std::string& path) {
    if (Mode != 1) return nullptr;
    std::string file = path;
    if (OnBeforeAddFile) OnBeforeAddFile(this, file);
    if (file.empty()) return nullptr;
    auto thumb = std::make_unique<TThumb>(this);
    if (!thumb->LoadFromFile(file)) return nullptr;
    thumb->LoadSidecar();
    TThumb* added = thumb.get();
    Items.push_back(std::move(thumb));
    Arrange(false);
    if (OnThumbAdded) OnThumbAdded(this, added);
    return added;
}

bool TThumb::LoadFromFile(const std::string& path) {
    if (!std::ifstream(path, std::ios::binary)) return false;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    FileSize = error ? 0 : int64_t(size);
    const std::filesystem::path p(path);
    FileName = p.filename().string();
    OwnFolder = p.parent_path().string() + "/";
    CheckBox->SetCaption(FileName);
    CaptionLabel->setText(QString::fromStdString(FileName));
    return true;
}

bool TThumb::LoadSidecar() { return false; }
