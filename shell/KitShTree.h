#pragma once
// TKitShellTree: a tree of the shell namespace below the desktop, one node per shell item, whose
// children are listed when a node is first opened and dropped when it closes. It is a view of a
// folder controller (TKitShellFolder): the selection follows the controller's active folder and
// a selection the user makes becomes the active folder; branches the controller reports changed
// are listed again after the refresh period; labels are renamed in place through the shell.
//
// Nodes own their items. Nothing in the tree keeps a node or an item across a call that may free
// it: a node waiting for a refresh or being dragged is remembered by its handle and looked up
// again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ComCtrls.h"
#include "platform/Timer.h"
#include "shell/KitShFolder.h"
#include "shell/KitShView.h"
#include "shell/KitShellItemsList.h"

enum TKitShellTreeOption {
    toShowHidden,
    toShowFolders,
    toShowNonFolders,
    toAllowRename,
    toAllowDrag,
    toAllowDrop,
    toColorCompressed,
    toExpandTopNode,
    toExtendedMenu,
    toShellMenu
};
using TKitShellTreeOptions = KitSet<TKitShellTreeOption>;

class TKitShellTreeNode : public plat::TTreeNode {
  public:
    TKitCustomShellItem* ShellItem() const { return FShellItem.get(); }
    // Frees the item held before and shows the new one (text, icons, expand button).
    void SetShellItem(std::unique_ptr<TKitCustomShellItem> item);

  private:
    std::unique_ptr<TKitCustomShellItem> FShellItem;
};

class TKitShellTree;
using TKitShellItemEvent = std::function<void(TKitShellTree* Sender, TKitCustomShellItem* Item)>;

class TKitShellTree : public plat::TTreeView, public IKitShellView {
  public:
    static constexpr int kRefreshPeriod = 1000;

    explicit TKitShellTree(plat::TControl* parent);
    ~TKitShellTree() override;

    TKitShellFolder* Folder() const { return FShellFolder; }
    // Registers with the controller (leaving the old one) and shows its namespace.
    void SetFolder(TKitShellFolder* Value);
    TKitShellTreeOptions Options() const { return FOptions; }
    void SetOptions(TKitShellTreeOptions Value);
    // Read-only also takes renaming and dropping away for good.
    void SetReadOnly(bool Value);
    // The selected node's item; null without a selection.
    TKitCustomShellItem* SelectedItem() const;
    TKitShellTreeNode* NodeOf(plat::TTreeNode* node) const { return static_cast<TKitShellTreeNode*>(node); }

    // The node of an absolute list, or its deepest ancestor shown (opening nodes on the way when
    // CanExpand); null without a controller, a list or nodes.
    TKitShellTreeNode* FindNode(PCIDL aPIDL, bool CanExpand);
    // Lists the given branches again, keeping what was open, the top node and the selection.
    virtual void RefreshBranches(const std::vector<plat::TTreeNode*>& Nodes);
    void RefreshBranch(plat::TTreeNode* Node) { RefreshBranches({Node}); }
    // Refreshes the node's branch once the refresh period has passed without another node being
    // queued, and not while a label is edited.
    void QueueBranchRefresh(plat::TTreeNode* Node);

    TKitShellItemEvent OnItemSelected;

    // IKitShellView
    void BeginUpdate() override;
    void EndUpdate() override;
    void BeginEnumeration() override;
    void AddItem(std::unique_ptr<TKitCustomShellItem> item) override;
    void EndEnumeration() override;
    bool TerminateEnumeration() override { return false; }
    void ActiveFolderChanged() override;
    TKitCustomShellController* Controller() override { return FShellFolder; }
    void DoFileChange(PCIDL) override {}
    void DoFileCreate(PCIDL pidl) override { DoParentChange(pidl); }
    void DoFileDelete(PCIDL pidl, PCIDL) override { DoParentChange(pidl); }
    void DoFileRename(PCIDL oldPidl, PCIDL newPidl) override { DoFolderRename(oldPidl, newPidl); }
    void DoFolderChange(PCIDL pidl) override;
    void DoFolderCreate(PCIDL pidl) override { DoParentChange(pidl); }
    void DoFolderDelete(PCIDL pidl) override { DoParentChange(pidl); }
    void DoFolderRename(PCIDL oldPidl, PCIDL newPidl) override;

    bool SetProperty(const std::string& name, const plat::TPropertyValue& value,
                     const plat::TBindings& bindings) override;

  protected:
    std::unique_ptr<plat::TTreeNode> CreateNode() override;
    bool CanExpand(plat::TTreeNode* Node) override;
    void Collapsed(plat::TTreeNode* Node) override;
    void Change(plat::TTreeNode* Node) override;
    bool CanEdit(plat::TTreeNode* Node) override;
    void Edit(plat::TTreeNode* Node, std::string& S, bool& Accept) override;
    void Shown() override;

  private:
    void RebuildRoot();
    void EnumerateInto(TKitShellTreeNode* Node, TKitShellItemsList& List);
    void DoParentChange(PCIDL pidl);
    TKitShellTreeNode* FirstNodeOf(PCIDL pidl) const;
    bool HasChildrenButton(TKitCustomShellItem* item);
    void UpdateHasChildren(TKitShellTreeNode* Node);
    void RefreshTimerTick();
    void ReExpand(plat::TTreeNode* Node, std::vector<UniquePidl>& Open);
    friend class TKitShellTreeNode;

    TKitShellFolder* FShellFolder = nullptr;
    TKitShellTreeOptions FOptions;
    TKitShellEnumOptions FEnumOptions;
    TKitShellItemsList* FItemsCache = nullptr;
    std::vector<std::unique_ptr<TKitCustomShellItem>> FEnumerated;
    bool FChangeLocked = false;
    bool FActiveChangeLocked = false;
    std::unique_ptr<plat::TTimer> FRefreshTimer;
    std::vector<std::uint64_t> FRefreshList;
    // Cleared when the tree is destroyed, so that code that let messages run can tell.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
