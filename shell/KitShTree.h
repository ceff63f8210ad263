#pragma once
// TKitShellTree: a tree of the shell namespace below the desktop, one node per shell item, whose
// children are listed when a node is first opened and dropped when it closes. It is a view of a
// folder controller (TKitShellFolder): the selection follows the controller's active folder and
// a selection the user makes becomes the active folder; branches the controller reports changed
// are listed again after the refresh period; labels are renamed in place through the shell.
// Nodes are dragged out as shell items with their picture; a drag over the tree scrolls it one
// node per pause while it rests near the top or bottom edge.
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
#include "platform/shell/ShellDragDrop.h"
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

    ~TKitShellTreeNode() override;

  private:
    // A ticked item leaves the tree's list of ticked items with its node or when it is replaced,
    // so the list never holds a freed item.
    void ForgetChecked();

    std::unique_ptr<TKitCustomShellItem> FShellItem;
    std::weak_ptr<TKitShellItemsList> FCheckedItems;
};

class TKitShellTree;
using TKitShellItemEvent = std::function<void(TKitShellTree* Sender, TKitCustomShellItem* Item)>;
using TKitShellItemFilter = std::function<void(TKitShellTree* Sender, TKitCustomShellItem* Item, bool& Accept)>;

class TKitShellTree : public plat::TTreeView, public IKitShellView, public IKitShellEdit {
  public:
    static constexpr int kRefreshPeriod = 1000;
    // A drag resting this close to the top or bottom edge scrolls the tree, one node per pause.
    static constexpr int kDragScrollTop = 10;
    static constexpr int kDragScrollBottom = 30;
    static constexpr int kDragScrollPause = 30;

    explicit TKitShellTree(plat::TControl* parent);
    ~TKitShellTree() override;

    TKitShellFolder* Folder() const { return FShellFolder; }
    // Registers with the controller (leaving the old one) and shows its namespace.
    void SetFolder(TKitShellFolder* Value);
    TKitShellTreeOptions Options() const { return FOptions; }
    void SetOptions(TKitShellTreeOptions Value);
    // Files as well as folders in the branches listed from now on; open branches stay as they are.
    bool ShowNonFolders() const { return FOptions.Contains(toShowNonFolders); }
    void SetShowNonFolders(bool Value);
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

    // The filter (KitShTreeFilter.cpp): while Filtered, an item is shown when its display name
    // matches one of the masks ("*" and "?", letter case ignored), or, without masks, when
    // OnFilterItem accepts it (everything when no handler is set).
    std::string FileFilter() const;
    // Masks separated by commas or blanks; a mask in double quotes may hold either.
    void SetFileFilter(const std::string& Value);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool Value) { FFiltered = Value; }
    TKitShellItemFilter OnFilterItem;

    // Check boxes (KitShTreeChecks.cpp): a click just left of a node's label ticks or unticks
    // its item.
    bool ShowCheckBoxes() const { return FShowCheckBoxes; }
    void SetShowCheckBoxes(bool Value);
    int CheckedCount() const { return FCheckedItems->Count(); }
    // The ticked items, in the order they were ticked; the nodes own them.
    const TKitShellItemsList& CheckedItems() const { return *FCheckedItems; }
    void ClearCheckboxes();
    // Compressed items are drawn in CompressedColor while toColorCompressed is set.
    plat::TColor CompressedColor() const { return FCompressedColor; }
    void SetCompressedColor(plat::TColor Value);

    // Opens the user's mail program on a new message when an item is selected.
    void MailTo();
    // Kept for other views of the component; the tree does not use them.
    bool AutoContextMenus = false;
    bool AutoSortSupport = false;
    TKitShellInfoEvent OnSelectionInfo;

    // IKitShellEdit (KitShTreeEdit.cpp)
    bool Editable() override;
    bool CanCut() override;
    bool CanCopy() override;
    bool CanDelete() override;
    bool CanPaste() override;
    bool CanRename() override;
    bool CanAccessItem() override;
    void CopyToClipboard() override;
    void CutToClipboard() override;
    void PasteFromClipboard() override;
    void DeleteItems() override;
    void ShowProperties() override;
    void CopyFileNameAsText() override;
    void CopyPathAsText() override;
    bool NewFolder() override;
    void Open() override;
    void OpenWith() override { Open(); }
    bool Rename() override;
    bool CopyItems(const std::string& target) override;
    bool MoveItems(const std::string& target) override;
    void ExecuteCommand(const std::string& verb, bool& handled) override;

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
    // Clears accept for an item the filter refuses.
    virtual void FilterItem(TKitCustomShellItem* Item, bool& Accept);
    // Sets the label colour of a compressed item that is not selected and not on a removable drive.
    virtual bool HighlightCompressed(plat::TTreeNode* Node, plat::TColor& Color);
    bool NodeTextColor(plat::TTreeNode* Node, plat::TColor& Color) override { return HighlightCompressed(Node, Color); }
    void MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    std::unique_ptr<plat::TTreeNode> CreateNode() override;
    bool CanExpand(plat::TTreeNode* Node) override;
    void Collapsed(plat::TTreeNode* Node) override;
    void Change(plat::TTreeNode* Node) override;
    bool CanEdit(plat::TTreeNode* Node) override;
    void Edit(plat::TTreeNode* Node, std::string& S, bool& Accept) override;
    void Shown() override;
    // Not while the drag scrolls the tree: rows are repainted over what is shown.
    bool EraseBackground() override { return !FDragScroll; }
    bool ContextPopup(plat::TPoint Screen, bool Keyboard) override;
    void StartDrag(plat::TTreeNode* Node) override;

  private:
    void RebuildRoot();
    void EnumerateInto(TKitShellTreeNode* Node, TKitShellItemsList& List);
    void DoParentChange(PCIDL pidl);
    TKitShellTreeNode* FirstNodeOf(PCIDL pidl) const;
    bool HasChildrenButton(TKitCustomShellItem* item);
    void UpdateHasChildren(TKitShellTreeNode* Node);
    void RefreshTimerTick();
    void ReExpand(plat::TTreeNode* Node, std::vector<UniquePidl>& Open);
    void QueueParentRefresh(plat::TTreeNode* Node);
    // The drop target's side, for the layer's drop registration.
    class TDropTarget;
    plat::HRESULT DragEnter(const std::shared_ptr<plat::IDataObject>& Data, plat::POINTL Point,
                            unsigned* Effect);
    plat::HRESULT DragOver(unsigned KeyState, plat::POINTL Point, unsigned* Effect);
    void DragLeave();
    plat::HRESULT Drop(const std::shared_ptr<plat::IDataObject>& Data, unsigned KeyState, plat::POINTL Point,
                       unsigned* Effect);
    // Hands one call to the drop target of the node's item: enter, then the call, then leave.
    plat::HRESULT AskItemTarget(plat::TTreeNode* Node, const std::shared_ptr<plat::IDataObject>& Data,
                                unsigned KeyState, plat::POINTL Point, unsigned* Effect, bool Dropping);
    // Scrolls one node up or down while the drag point rests near the top or bottom edge; true
    // when the tree scrolled.
    bool DragScroll(plat::TTreeNode* Node, plat::TPoint Client);
    void ScrollStep(plat::TTreeNode* NewTop);
    // Marks Node as the drop target and moves the drag image to the point, repainting what changed.
    void ShowDropTarget(plat::TTreeNode* Node, plat::TPoint Client, bool Scrolled);
    friend class TKitShellTreeNode;

    bool InvokeOnSelected(const std::string& verb);
    void ItemCheckChanged(TKitCustomShellItem* Item);
    int StateIndexOf(TKitCustomShellItem* Item) const;
    TKitShellTreeNode* FindNodeByItem(TKitCustomShellItem* Item) const;

    bool FShowCheckBoxes = false;
    std::shared_ptr<TKitShellItemsList> FCheckedItems = std::make_shared<TKitShellItemsList>();
    plat::TColor FCompressedColor = plat::clBlue;
    plat::TPoint FClickPoint;

    std::vector<std::string> FFileFilter;
    bool FFiltered = false;
    TKitShellFolder* FShellFolder = nullptr;
    TKitShellTreeOptions FOptions;
    TKitShellEnumOptions FEnumOptions;
    TKitShellItemsList* FItemsCache = nullptr;
    std::vector<std::unique_ptr<TKitCustomShellItem>> FEnumerated;
    bool FChangeLocked = false;
    bool FActiveChangeLocked = false;
    std::unique_ptr<plat::TTimer> FRefreshTimer;
    std::vector<std::uint64_t> FRefreshList;
    std::shared_ptr<plat::IDataObject> FDataObject;
    std::uint64_t FDragNode = 0;
    std::uint64_t FDropTargetNode = 0;
    // The last drag over the tree scrolled it.
    bool FDragScroll = false;
    bool FDoingDragDrop = false;
    // Cleared when the tree is destroyed, so that code that let messages run can tell.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
