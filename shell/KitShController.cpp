/*
 * Keeps the views registered with a shell controller and broadcasts the active-folder change and
 * each file or folder notification to them. Every broadcast goes through ForEachView, which walks
 * a copy of the list, skips views unregistered meanwhile and stops once the shared FAlive flag,
 * cleared by the destructor, turns false, so a view's handler may unregister views or end the
 * controller mid-loop.
 */
#include "shell/KitShController.h"

#include <algorithm>

#include "platform/Application.h"

TKitCustomShellController::TKitCustomShellController() = default;

// Loops still running hold their own copy of FAlive and see it false once the controller is gone.
TKitCustomShellController::~TKitCustomShellController() {
    *FAlive = false;
    FViews.clear();
}

void TKitCustomShellController::RegisterView(IKitShellView* View) {
    // Null views and views already listed are ignored, so each view is listed at most once.
    if (View && !IsRegistered(View)) FViews.push_back(View);
}

void TKitCustomShellController::UnRegisterView(IKitShellView* View) {
    const auto found = std::find(FViews.begin(), FViews.end(), View);
    if (found != FViews.end()) FViews.erase(found);
}

bool TKitCustomShellController::IsRegistered(IKitShellView* View) const {
    return std::find(FViews.begin(), FViews.end(), View) != FViews.end();
}

void TKitCustomShellController::SetActiveFolder(TKitCustomShellItem* Value) {
    if (!Value) return;
    // The item may be the active folder itself, which ChDir replaces: keep a copy of its list.
    const UniquePidl target(plat::ILClone(Value->AbsoluteID()));
    ChDir(target.get());
}

template <class Call>
void TKitCustomShellController::ForEachView(Call call) {
    const std::shared_ptr<bool> alive = FAlive;
    // The snapshot keeps the loop valid while handlers change FViews; views registered during the
    // loop are not called.
    const std::vector<IKitShellView*> snapshot = FViews;
    for (IKitShellView* view : snapshot) {
        if (!*alive) return;
        if (IsRegistered(view)) call(view);
    }
}

void TKitCustomShellController::NotifyViewsFolderChanged() {
    const std::shared_ptr<bool> alive = FAlive;
    ForEachView([&](IKitShellView* view) {
        // Pending messages are handled before each view, and their handlers may destroy the
        // controller or unregister the view, hence the checks right after.
        plat::Application()->ProcessMessages();
        if (!*alive || !IsRegistered(view)) return;
        view->BeginUpdate();
        // The guard pairs EndUpdate with BeginUpdate even when ActiveFolderChanged throws.
        struct EndUpdateGuard {
            IKitShellView* view;
            ~EndUpdateGuard() { view->EndUpdate(); }
        } guard{view};
        view->ActiveFolderChanged();
    });
    if (*alive) DoChange();
}

void TKitCustomShellController::NotifyViewsFileChange(PCIDL pidl) {
    ForEachView([&](IKitShellView* view) { view->DoFileChange(pidl); });
}
void TKitCustomShellController::NotifyViewsFileCreate(PCIDL pidl) {
    ForEachView([&](IKitShellView* view) { view->DoFileCreate(pidl); });
}
void TKitCustomShellController::NotifyViewsFileDelete(PCIDL pidl1, PCIDL pidl2) {
    ForEachView([&](IKitShellView* view) { view->DoFileDelete(pidl1, pidl2); });
}
void TKitCustomShellController::NotifyViewsFileRename(PCIDL oldPidl, PCIDL newPidl) {
    ForEachView([&](IKitShellView* view) { view->DoFileRename(oldPidl, newPidl); });
}
void TKitCustomShellController::NotifyViewsFolderChange(PCIDL pidl) {
    ForEachView([&](IKitShellView* view) { view->DoFolderChange(pidl); });
}
void TKitCustomShellController::NotifyViewsFolderCreate(PCIDL pidl) {
    ForEachView([&](IKitShellView* view) { view->DoFolderCreate(pidl); });
}
void TKitCustomShellController::NotifyViewsFolderDelete(PCIDL pidl) {
    ForEachView([&](IKitShellView* view) { view->DoFolderDelete(pidl); });
}
void TKitCustomShellController::NotifyViewsFolderRename(PCIDL oldPidl, PCIDL newPidl) {
    ForEachView([&](IKitShellView* view) { view->DoFolderRename(oldPidl, newPidl); });
}

void TKitCustomShellController::NotifyViewsParentChanged(PCIDL pidl) {
    // The parent's list is cloned once and owned until every view has been told that folder
    // changed.
    const UniquePidl parent = PidlCloneParent(pidl);
    ForEachView([&](IKitShellView* view) { view->DoFolderChange(parent.get()); });
}

// The base ChDir ignores its target and only notifies the views.
void TKitCustomShellController::ChDir(PCIDL) { NotifyViewsFolderChanged(); }

void TKitCustomShellController::ChDir(const std::string&) { NotifyViewsFolderChanged(); }

ShellFolderPtr BindFolder(plat::IShellFolder* folder, PCIDL pidl) {
    ShellFolderPtr bound;
    // A null folder or a failed bind gives null.
    if (!folder || plat::FAILED(folder->BindToObject(pidl, &bound))) return nullptr;
    return bound;
}
