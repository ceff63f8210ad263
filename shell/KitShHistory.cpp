// Moving through the folder controller's history: up one level, back and forward.
#include <algorithm>

#include "platform/Exception.h"
#include "shell/KitShFolder.h"

namespace {

// While one exists, changing folder leaves the history alone; it clears the flag also when the
// change fails.
class PathLogPause {
  public:
    explicit PathLogPause(bool& flag) : FFlag(flag) { FFlag = true; }
    ~PathLogPause() { FFlag = false; }
    PathLogPause(const PathLogPause&) = delete;
    PathLogPause& operator=(const PathLogPause&) = delete;

  private:
    bool& FFlag;
};

std::string DisplayNameOf(const TKitPathEntry& entry) { return entry.Text.substr(0, entry.Text.find('=')); }

// The path of the first entry of list with the same display name as entry.
std::string PathOfNamesake(const TKitPathList& list, const TKitPathEntry& entry) {
    const std::string name = DisplayNameOf(entry);
    const auto found = std::find_if(list.begin(), list.end(), [&](const TKitPathEntry& other) { return DisplayNameOf(other) == name; });
    const std::string& text = found->Text;
    const auto equals = text.find('=');
    return equals == std::string::npos ? std::string() : text.substr(equals + 1);
}

}  // namespace

void TKitShellController::LevelUp() {
    if (!FActiveFolder) return;
    const UniquePidl parent = ID_Clone(FActiveFolder->AbsoluteID());
    if (parent && ID_RemoveLastID(parent.get())) ChDir(parent.get());
}

void TKitShellController::ChDirToEntry(const TKitPathList& list, std::size_t index) {
    // The entry's own list first; should that fail, its path. The history moves on either way.
    try {
        ChDir(list[index].Pidl.get());
    } catch (const plat::Exception&) {
        try {
            ChDir(PathOfNamesake(list, list[index]));
        } catch (const plat::Exception&) {
        }
    }
}

void TKitShellController::GoBack(int index) {
    const int count = static_cast<int>(FBackwardPathList.size());
    if (count == 0 || index >= count) return;
    const PathLogPause pause(FStopPathLog);
    if (index < 0) index = std::max(0, index + count - 1);
    ChDirToEntry(FBackwardPathList, static_cast<std::size_t>(index));
    while (static_cast<int>(FBackwardPathList.size()) > index + 1) {
        TKitPathEntry last = std::move(FBackwardPathList.back());
        FBackwardPathList.pop_back();
        if (!FForwardPathList.empty() && FForwardPathList.back().Text == last.Text) FForwardPathList.pop_back();
        FForwardPathList.push_back(std::move(last));
    }
}

void TKitShellController::GoForward(int index) {
    const int count = static_cast<int>(FForwardPathList.size());
    if (count == 0 || index >= count) return;
    const PathLogPause pause(FStopPathLog);
    if (index < 0) index = std::max(0, index + count);
    ChDirToEntry(FForwardPathList, static_cast<std::size_t>(index));
    while (static_cast<int>(FForwardPathList.size()) > index) {
        FBackwardPathList.push_back(std::move(FForwardPathList.back()));
        FForwardPathList.pop_back();
    }
}
