#pragma once
// The base of the folder controllers: it keeps the registered views and the active folder, and
// tells the views of folder changes and of changes in the shell. Views are not owned; the active
// folder's item is.
#include <memory>
#include <string>
#include <vector>

#include "shell/KitCustomComponent.h"
#include "shell/KitShBase.h"
#include "shell/KitShView.h"

// The shell components' base: they come from the library's shell package.
class TKitShellComponent : public TKitCustomComponent {
  public:
    TKitPackage getKitPackage() const override { return kpKitShell; }
};

class TKitCustomShellController : public TKitShellComponent {
  public:
    TKitCustomShellController();
    ~TKitCustomShellController() override;

    int ViewCount() const { return static_cast<int>(FViews.size()); }
    // A view is registered once; null is ignored.
    void RegisterView(IKitShellView* View);
    void UnRegisterView(IKitShellView* View);

    TKitCustomShellItem* ActiveFolder() const { return FActiveFolder.get(); }
    // Changes to the item's folder; nothing for null.
    void SetActiveFolder(TKitCustomShellItem* Value);
    IKitShellView* DragSource = nullptr;

    // Pending window messages run before each view is told, so a view may be re-entered, may
    // unregister another view, or the controller itself may go away in between: a view that
    // left the list is not told, and nothing runs after the controller is gone.
    void NotifyViewsFolderChanged();
    void NotifyViewsFileChange(PCIDL pidl);
    void NotifyViewsFileCreate(PCIDL pidl);
    void NotifyViewsFileDelete(PCIDL pidl1, PCIDL pidl2);
    void NotifyViewsFileRename(PCIDL oldPidl, PCIDL newPidl);
    void NotifyViewsFolderChange(PCIDL pidl);
    void NotifyViewsFolderCreate(PCIDL pidl);
    void NotifyViewsFolderDelete(PCIDL pidl);
    void NotifyViewsFolderRename(PCIDL oldPidl, PCIDL newPidl);
    // Drive, media and share events: the event's parent folder changed.
    void NotifyViewsParentChanged(PCIDL pidl);

    // Runs after every notification of a folder change.
    virtual void DoChange() {}
    virtual std::unique_ptr<TKitCustomShellItem> CreateShellItem(PCIDL aPIDL) = 0;
    virtual std::unique_ptr<TKitCustomShellItem> CreateShellItem(const std::string& aPath) = 0;
    virtual PCIDL GetNamespaceRootID() = 0;
    PCIDL NamespaceRootID() { return GetNamespaceRootID(); }
    virtual bool ID_HasChildren(PCIDL aPIDL, TKitShellEnumOptions aOptions) = 0;
    virtual UniquePidl ID_Clone(PCIDL aPIDL) = 0;
    virtual PIDL ID_FindLast(PCIDL aPIDL) = 0;
    virtual UniquePidl ID_CloneFirst(PCIDL aPIDL) = 0;
    virtual UniquePidl ID_Combine(PCIDL aPIDL1, PCIDL aPIDL2) = 0;
    virtual PIDL ID_Next(PCIDL aPIDL) = 0;
    virtual bool ID_RemoveLastID(PIDL aPIDL) = 0;
    virtual unsigned ID_Size(PCIDL aPIDL) = 0;
    // Negative, 0 or positive. Null sorts before any list, and two nulls are equal.
    virtual int ID_Compare(PCIDL aPIDL1, PCIDL aPIDL2, PCIDL aContext) = 0;
    // The base only tells the views.
    virtual void ChDir(PCIDL aPIDL);
    virtual void ChDir(const std::string& aPath);

  protected:
    // Expires with the controller: code that let messages run checks it before going on.
    std::weak_ptr<bool> AliveToken() const { return FAlive; }

    std::unique_ptr<TKitCustomShellItem> FActiveFolder;

  private:
    bool IsRegistered(IKitShellView* View) const;
    template <class Call>
    void ForEachView(Call call);

    std::vector<IKitShellView*> FViews;
    // Cleared when the controller is destroyed, so that a notification loop that let messages run
    // can tell.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The folder of pidl inside folder; null when it is not one.
ShellFolderPtr BindFolder(plat::IShellFolder* folder, PCIDL pidl);
