/*
 * Shows the shell namespace of a TKitShellFolder controller as a tree, each TKitShellTreeNode
 * owning one shell item. Nodes are filled lazily: CanExpand has the controller enumerate a folder,
 * the controller calls back BeginEnumeration, AddItem and EndEnumeration, and collapsing deletes
 * the children again. Selecting a node sends the controller to that folder through Change, and the
 * controller's ActiveFolderChanged selects the matching node; FChangeLocked and
 * FActiveChangeLocked keep these two from feeding each other. Shell notifications queue branches
 * on a timer, and RefreshBranches rebuilds them while keeping open branches, selection and top
 * item. Nodes are held as handles across calls that may rebuild them, and weak pointers to FAlive
 * tell whether the tree was destroyed during a callback, menu or drag.
 */
#include "shell/KitShTree.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/Screen.h"
#include "platform/SystemMetrics.h"
#include "platform/shell/DragImage.h"
#include "platform/shell/FileOperations.h"
#include "platform/shell/Invalidate.h"
#include "platform/shell/ShellDataFormats.h"
#include "platform/shell/ShellMenu.h"
#include "shell/KitProcs.h"
#include "shell/KitShDragDrop.h"

namespace {

// The toolkit's enumeration flags of the tree's options.
TKitShellEnumOptions EnumOptionsOf(TKitShellTreeOptions options) {
    // Only the three visibility options reach enumeration; rename, drag, drop, colour and menu
    // options concern the tree alone.
    TKitShellEnumOptions enumOptions;
    if (options.Contains(toShowHidden)) enumOptions.Include(eoIncludeHidden);
    if (options.Contains(toShowFolders)) enumOptions.Include(eoFolders);
    if (options.Contains(toShowNonFolders)) enumOptions.Include(eoNonFolders);
    return enumOptions;
}

// Maps the names in a stored Options set to option values; SetProperty throws for any name not
// listed here.
const std::vector<std::pair<const char*, int>> kOptionNames = {
    {"toShowHidden", toShowHidden},   {"toShowFolders", toShowFolders},         {"toShowNonFolders", toShowNonFolders},
    {"toAllowRename", toAllowRename}, {"toAllowDrag", toAllowDrag},             {"toAllowDrop", toAllowDrop},
    {"toColorCompressed", toColorCompressed}, {"toExpandTopNode", toExpandTopNode},
    {"toExtendedMenu", toExtendedMenu}, {"toShellMenu", toShellMenu}};

// Event names that SetProperty accepts and discards.
const std::vector<std::string> kIgnoredEvents = {"OnDragDrop", "OnDragOver", "OnEndDrag", "OnCompare",
                                                 "OnStartDrag"};

// Brackets node changes; closes even when the work inside fails.
class TUpdateBracket {
  public:
    explicit TUpdateBracket(plat::TTreeView& tree) : FTree(tree) { FTree.BeginUpdate(); }
    ~TUpdateBracket() { FTree.EndUpdate(); }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

  private:
    plat::TTreeView& FTree;
};

// Sets a flag for the lifetime of the object and puts the old value back, unless the tree went
// away meanwhile.
class TFlagLock {
  public:
    // FOld is read before the flag is set, so nested locks unwind correctly: an outer lock turns
    // false into true, an inner one records true and restores true, and the outer one then
    // restores false.
    TFlagLock(bool& flag, std::weak_ptr<bool> alive) : FFlag(flag), FOld(flag), FAlive(std::move(alive)) {
        FFlag = true;
    }
    ~TFlagLock() {
        // The flag is a member of the tree, so it is written back only while the tree's FAlive
        // still exists.
        if (!FAlive.expired()) FFlag = FOld;
    }
    TFlagLock(const TFlagLock&) = delete;
    TFlagLock& operator=(const TFlagLock&) = delete;

  private:
    bool& FFlag;
    bool FOld;
    std::weak_ptr<bool> FAlive;
};

// Returns a copy, so the list outlives the node and its item when a refresh deletes them. The
// result is null for a null node or for an item without a list.
UniquePidl CopyOfItemPidl(const plat::TTreeNode* node, const TKitShellTree& tree) {
    if (!node) return nullptr;
    const TKitCustomShellItem* item = tree.NodeOf(const_cast<plat::TTreeNode*>(node))->ShellItem();
    return item && item->AbsoluteID() ? UniquePidl(plat::ILClone(item->AbsoluteID())) : nullptr;
}

}  // namespace

// ---- TKitShellTreeNode ----

TKitShellTreeNode::~TKitShellTreeNode() { ForgetChecked(); }

// Any earlier item's check bookkeeping is dropped before the new item is taken. A null item leaves
// the label and images as they were. Otherwise every display attribute is copied from the item.
void TKitShellTreeNode::SetShellItem(std::unique_ptr<TKitCustomShellItem> item) {
    ForgetChecked();
    FShellItem = std::move(item);
    if (!FShellItem) return;
    // The node must already be in a TKitShellTree: RebuildRoot and CanExpand call AddChild before
    // SetShellItem.
    auto* tree = static_cast<TKitShellTree*>(TreeView());
    FCheckedItems = tree->FCheckedItems;
    SetStateIndex(tree->StateIndexOf(FShellItem.get()));
    SetText(FShellItem->DisplayName());
    SetImageIndex(FShellItem->IconIndex());
    SetSelectedIndex(FShellItem->OpenIconIndex());
    SetCut(FShellItem->IsGhosted());
    SetOverlayIndex(FShellItem->OverlayIconIndex());
    SetHasChildren(static_cast<TKitShellTree*>(TreeView())->HasChildrenButton(FShellItem.get()));
}

// ---- TKitShellTree ----

// The tree's drop side as the layer's drop registration sees it; it does nothing once the tree
// is gone.
class TKitShellTree::TDropTarget : public plat::IDropTarget {
  public:
    TDropTarget(TKitShellTree* tree, std::weak_ptr<bool> alive) : FTree(tree), FAlive(std::move(alive)) {}
    // Each call checks the weak flag first. After the tree is destroyed, enter, over and drop
    // report E_FAIL, while leave still reports success.
    plat::HRESULT DragEnter(const std::shared_ptr<plat::IDataObject>& data, unsigned, plat::POINTL point,
                            unsigned* effect) override {
        return FAlive.expired() ? plat::E_FAIL : FTree->DragEnter(data, point, effect);
    }
    plat::HRESULT DragOver(unsigned keyState, plat::POINTL point, unsigned* effect) override {
        return FAlive.expired() ? plat::E_FAIL : FTree->DragOver(keyState, point, effect);
    }
    plat::HRESULT DragLeave() override {
        if (!FAlive.expired()) FTree->DragLeave();
        return plat::S_OK;
    }
    plat::HRESULT Drop(const std::shared_ptr<plat::IDataObject>& data, unsigned keyState, plat::POINTL point,
                       unsigned* effect) override {
        return FAlive.expired() ? plat::E_FAIL : FTree->Drop(data, keyState, point, effect);
    }

  private:
    TKitShellTree* FTree;
    std::weak_ptr<bool> FAlive;
};

TKitShellTree::TKitShellTree(plat::TControl* parent) : plat::TTreeView(parent) {
    // The first call sets the enumeration flags to folders only, since hidden items and
    // non-folders are not in the defaults.
    SetOptions({toShowFolders, toAllowRename, toAllowDrag, toAllowDrop, toExpandTopNode, toShellMenu});
    SetHideSelection(false);
    SetChangeDelay(500);
    // The drop target holds only a raw tree pointer plus the weak flag, so it can outlive the tree
    // harmlessly.
    plat::RegisterDragDrop(this, std::make_shared<TDropTarget>(this, FAlive));
}

TKitShellTree::~TKitShellTree() {
    *FAlive = false;
    if (FShellFolder) FShellFolder->UnRegisterView(this);
}

// Switching controllers unregisters from the old one and clears every node, because the nodes hold
// the old controller's items. A null controller leaves the tree empty. While hidden, building
// waits for Shown.
void TKitShellTree::SetFolder(TKitShellFolder* Value) {
    if (Value == FShellFolder) return;
    if (FShellFolder) FShellFolder->UnRegisterView(this);
    Clear();
    FShellFolder = Value;
    if (!FShellFolder) {
        Invalidate();
        return;
    }
    FShellFolder->RegisterView(this);
    SetImages(&FShellFolder->SmallFolderImages());
    if (!Showing()) return;
    RebuildRoot();
    ActiveFolderChanged();
}

// Only a change of toColorCompressed repaints. New enumeration flags apply at the next expansion
// or refresh, and nodes already filled keep their children.
void TKitShellTree::SetOptions(TKitShellTreeOptions Value) {
    if (Value == FOptions) return;
    const bool colours = Value.Contains(toColorCompressed) != FOptions.Contains(toColorCompressed);
    FOptions = Value;
    FEnumOptions = EnumOptionsOf(Value);
    SetDragEnabled(Value.Contains(toAllowDrag));
    if (colours) Invalidate();
}

void TKitShellTree::SetShowNonFolders(bool Value) {
    TKitShellTreeOptions options = FOptions;
    Value ? options.Include(toShowNonFolders) : options.Exclude(toShowNonFolders);
    SetOptions(options);
}

// Turning read-only on also removes rename and drop. Turning it off restores neither.
void TKitShellTree::SetReadOnly(bool Value) {
    plat::TTreeView::SetReadOnly(Value);
    if (!Value) return;
    TKitShellTreeOptions options = FOptions;
    options.Exclude(toAllowRename);
    options.Exclude(toAllowDrop);
    SetOptions(options);
}

TKitCustomShellItem* TKitShellTree::SelectedItem() const {
    plat::TTreeNode* node = Selected();
    return node ? NodeOf(node)->ShellItem() : nullptr;
}

// Every node this tree creates is a TKitShellTreeNode, which the casts through NodeOf and in
// SetShellItem rely on.
std::unique_ptr<plat::TTreeNode> TKitShellTree::CreateNode() { return std::make_unique<TKitShellTreeNode>(); }

void TKitShellTree::Shown() {
    // The tree is built only when it is empty and has a controller, which covers a SetFolder made
    // while the tree was hidden.
    if (Count() != 0 || !FShellFolder) return;
    RebuildRoot();
    ActiveFolderChanged();
}

void TKitShellTree::RebuildRoot() {
    plat::TTreeNode* top = nullptr;
    {
        TUpdateBracket bracket(*this);
        Clear();
        if (FShellFolder) {
            top = AddChild(nullptr, "");
            NodeOf(top)->SetShellItem(FShellFolder->CreateShellItem(FShellFolder->NamespaceRootID()));
        }
    }
    // Expanding runs after the bracket has closed; it calls CanExpand, which enumerates the root's
    // children.
    if (top) top->Expand(false);
}

// Answering true here skips enumeration. When the folder proves empty, CanExpand removes the
// button on the first expansion.
bool TKitShellTree::HasChildrenButton(TKitCustomShellItem* item) {
    // Removable media, virtual folders and archives would be slow or impossible to look into.
    if (item->HasRemovableMedia() || !item->IsFileSystem() || (IsWinNT() && !item->IsFileSystemAncestor())) return true;
    return FShellFolder && FShellFolder->ID_HasChildren(item->AbsoluteID(), FEnumOptions);
}

// Unlike HasChildrenButton, this always asks the controller; it is used after a rename has
// replaced the item.
void TKitShellTree::UpdateHasChildren(TKitShellTreeNode* Node) {
    TKitCustomShellItem* item = Node->ShellItem();
    Node->SetHasChildren(item && FShellFolder && FShellFolder->ID_HasChildren(item->AbsoluteID(), FEnumOptions));
}

// ---- expanding and collapsing ----

bool TKitShellTree::CanExpand(plat::TTreeNode* Node) {
    // Only a node with a button, no children yet and a controller is filled; otherwise its
    // existing children decide the answer.
    auto* node = NodeOf(Node);
    if (node->HasChildren() && node->Count() == 0 && FShellFolder) {
        // Records whether a delayed selection change was waiting before the fill, so the change
        // timer can be restarted once the fill has finished.
        const bool changePending = Selected() && ChangeDelay() > 0 && ChangePending();
        TKitShellItemsList list;
        {
            TUpdateBracket bracket(*this);
            EnumerateInto(node, list);
            std::vector<std::unique_ptr<TKitCustomShellItem>> owned;
            owned.reserve(FEnumerated.size());
            // The list holds the same items as FEnumerated, in the folder's order: ownership
            // moves over in that order.
            for (auto& item : FEnumerated) (void)item.release();
            FEnumerated.clear();
            // The list gives raw pointers; here they become owned again, in the list's order after
            // EndEnumeration sorted it.
            for (int i = 0; i < list.Count(); ++i) owned.emplace_back(list.Items(i));
            // Each item passes to a new child node. Setting the item also sets the child's button,
            // so grandchildren are not enumerated yet.
            for (auto& item : owned) NodeOf(AddChild(node, ""))->SetShellItem(std::move(item));
        }
        if (changePending) RestartChangeTimer();
    }
    // An enumeration that found nothing removes the button and refuses the expansion.
    if (node->Count() != 0) return true;
    node->SetHasChildren(false);
    return false;
}

// FItemsCache points at the caller's list only while Enumerate runs, so AddItem calls made at any
// other time are dropped. CacheEnd restores the pointer and the cursor even when Enumerate throws.
// The node must hold an item.
void TKitShellTree::EnumerateInto(TKitShellTreeNode* Node, TKitShellItemsList& List) {
    FItemsCache = &List;
    struct CacheEnd {
        TKitShellTree* tree;
        ~CacheEnd() {
            tree->FItemsCache = nullptr;
            plat::SetScreenCursor(plat::crDefault);
        }
    } end{this};
    plat::SetScreenCursor(plat::crHourGlass);
    FShellFolder->Enumerate(Node->ShellItem()->AbsoluteID(), this, FEnumOptions);
}

void TKitShellTree::Collapsed(plat::TTreeNode* Node) {
    // Deleting the children makes the next expansion enumerate afresh. Setting HasChildren keeps
    // the button shown.
    if (Node->Count() != 0) {
        const bool hadSelection = Selected() != nullptr;
        Node->DeleteChildren();
        Node->SetHasChildren(true);
        // The selection was inside: it moves to the closed node, as the user sees it.
        if (hadSelection && !Selected()) SetSelected(Node);
    }
}

// ---- the view of the controller ----

void TKitShellTree::BeginUpdate() {
    // While Change is moving the controller, the controller's update brackets do not reach the
    // tree.
    if (!FActiveChangeLocked) plat::TTreeView::BeginUpdate();
}

void TKitShellTree::EndUpdate() {
    if (!FActiveChangeLocked) plat::TTreeView::EndUpdate();
}

void TKitShellTree::BeginEnumeration() {
    // Each enumeration starts empty, both in the caller's list and in the owned items.
    if (FItemsCache) FItemsCache->Clear();
    FEnumerated.clear();
}

// An item without an open cache is dropped, and FilterItem may refuse others. The cache gets a raw
// pointer, while FEnumerated keeps ownership until CanExpand hands it to the nodes.
void TKitShellTree::AddItem(std::unique_ptr<TKitCustomShellItem> item) {
    if (!item || !FItemsCache) return;
    bool accept = true;
    FilterItem(item.get(), accept);
    if (!accept) return;  // a refused item is freed at once
    FItemsCache->Add(item.get());
    FEnumerated.push_back(std::move(item));
}

void TKitShellTree::EndEnumeration() {
    if (FItemsCache) FItemsCache->SortByRelativeID();
}

// OnItemSelected runs first and may destroy the tree, so the weak flag is checked after it. A
// selection moved by code under FChangeLocked stops after the event. FActiveChangeLocked is held
// through ChDir, so the controller's ActiveFolderChanged callback returns at once instead of
// reselecting.
void TKitShellTree::Change(plat::TTreeNode* Node) {
    TKitCustomShellItem* item = NodeOf(Node)->ShellItem();
    const std::weak_ptr<bool> alive = FAlive;
    if (OnItemSelected) OnItemSelected(this, item);
    if (alive.expired() || FChangeLocked || !item || !FShellFolder) return;
    TFlagLock lock(FActiveChangeLocked, alive);
    const TKitCustomShellItem* active = FShellFolder->ActiveFolder();
    if (!active || !FShellFolder->ID_Equal(item->AbsoluteID(), active->AbsoluteID())) {
        // ChDir gets a copy that this method owns until ChDir returns.
        const UniquePidl target(plat::ILClone(item->AbsoluteID()));
        FShellFolder->ChDir(target.get());
    }
}

// Ignored during this tree's own ChDir. moving records whether the selection differs from the new
// active folder before the tree is touched.
void TKitShellTree::ActiveFolderChanged() {
    if (!FShellFolder || !FShellFolder->ActiveFolder() || FActiveChangeLocked) return;
    if (Count() == 0) RebuildRoot();
    CancelEdit();
    const UniquePidl active(plat::ILClone(FShellFolder->ActiveFolder()->AbsoluteID()));
    const TKitCustomShellItem* selected = SelectedItem();
    const bool moving = !selected || !FShellFolder->ID_Equal(selected->AbsoluteID(), active.get());
    std::uint64_t found = 0;
    const std::weak_ptr<bool> alive = FAlive;
    {
        // Under FChangeLocked, selecting the found node does not send the controller back to it.
        TFlagLock lock(FChangeLocked, alive);
        TKitShellTreeNode* node = FindNode(active.get(), true);
        // No node for the folder: the selection is left alone, and the lock is released on return.
        if (!node) return;
        found = node->Handle();
        SetSelected(node);
        node->MakeVisible();
        RefreshBranch(node);
    }
    // The node is looked up again by handle because RefreshBranch may have replaced it.
    plat::TTreeNode* node = NodeFromHandle(found);
    if (!moving || !node) return;
    // Change is called with FChangeLocked still set, so only OnItemSelected fires and no ChDir
    // follows.
    TFlagLock lock(FChangeLocked, alive);
    Change(node);
}

TKitShellTreeNode* TKitShellTree::FindNode(PCIDL aPIDL, bool CanExpand) {
    if (!FShellFolder || !aPIDL || Count() == 0) return nullptr;
    // For a list A/B/C the chain becomes the empty list, A, A/B and A/B/C. Removing from the empty
    // list fails, which ends the loop with the desktop first.
    std::vector<UniquePidl> chain;
    for (UniquePidl link(plat::ILClone(aPIDL)); link;) {
        UniquePidl parent(plat::ILClone(link.get()));
        const bool removed = plat::ILRemoveLastID(parent.get());
        chain.insert(chain.begin(), std::move(link));
        if (!removed) break;
        link = std::move(parent);
    }
    const std::string targetName = PidlToParsingName(aPIDL);
    auto* node = NodeOf(Item(0));
    // position is the chain index to look for below the current node. If the root matches no
    // prefix it stays at the end, and the root itself is returned.
    std::size_t position = chain.size();
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (FShellFolder->ID_Equal(chain[i].get(), node->ShellItem()->AbsoluteID())) {
            position = i + 1;
            break;
        }
    // Descends one level per pass. If no child matches the next link, the deepest node reached is
    // returned.
    while (node && position < chain.size()) {
        // A folder found empty before may have gained the subfolder looked for.
        if (CanExpand && node->Count() == 0 && node->ShellItem()) node->SetHasChildren(HasChildrenButton(node->ShellItem()));
        if (CanExpand) node->Expand(false);
        TKitShellTreeNode* next = nullptr;
        for (int i = 0; i < node->Count() && !next; ++i) {
            auto* child = NodeOf(node->Item(i));
            // A child whose path equals the target's parsing name ends the search at once, even
            // before the last link is reached.
            if (!targetName.empty() && child->ShellItem()->PathName() == targetName) return child;
            if (FShellFolder->ID_Equal(child->ShellItem()->AbsoluteID(), chain[position].get())) next = child;
        }
        if (!next) break;
        node = next;
        ++position;
    }
    return node;
}

// Walks every node in AllNodes order and returns the first whose item has the same list. Nodes
// without an item are skipped.
TKitShellTreeNode* TKitShellTree::FirstNodeOf(PCIDL pidl) const {
    if (!FShellFolder) return nullptr;
    for (plat::TTreeNode* node : AllNodes()) {
        const TKitCustomShellItem* item = NodeOf(node)->ShellItem();
        if (item && FShellFolder->ID_Equal(item->AbsoluteID(), pidl)) return NodeOf(node);
    }
    return nullptr;
}

void TKitShellTree::DoFolderChange(PCIDL pidl) {
    // Only folders the tree currently shows are refreshed; other notifications are ignored.
    if (TKitShellTreeNode* node = FirstNodeOf(pidl)) QueueBranchRefresh(node);
}

void TKitShellTree::DoParentChange(PCIDL pidl) {
    // A changed item refreshes its parent folder.
    const UniquePidl parent = PidlCloneParent(pidl);
    DoFolderChange(parent.get());
}

void TKitShellTree::DoFolderRename(PCIDL oldPidl, PCIDL newPidl) {
    const UniquePidl oldParent = PidlCloneParent(oldPidl), newParent = PidlCloneParent(newPidl);
    // A rename across parents is a move, so both parent folders are refreshed instead.
    if (!PidlIsEqual(oldParent.get(), newParent.get())) {
        DoFolderChange(oldParent.get());
        DoFolderChange(newParent.get());
        return;
    }
    TKitShellTreeNode* node = FirstNodeOf(oldPidl);
    if (!node || !FShellFolder) return;
    TUpdateBracket bracket(*this);
    // The children hold lists under the old name, so they are removed before the node takes the
    // new item.
    node->Collapse(false);
    node->SetShellItem(FShellFolder->CreateShellItem(newPidl));
    UpdateHasChildren(node);
}

// ---- refreshing ----

void TKitShellTree::QueueBranchRefresh(plat::TTreeNode* Node) {
    if (!Node) return;
    // The timer is created on first use and owned by the tree.
    if (!FRefreshTimer) {
        FRefreshTimer = std::make_unique<plat::TTimer>(nullptr);
        FRefreshTimer->SetEnabled(false);
        FRefreshTimer->SetInterval(kRefreshPeriod);
        FRefreshTimer->OnTimer = [this](plat::TObject*) { RefreshTimerTick(); };
    }
    // A branch already queued is not queued twice. Handles are stored so that a node deleted
    // meanwhile drops out at the tick.
    if (std::find(FRefreshList.begin(), FRefreshList.end(), Node->Handle()) != FRefreshList.end()) return;
    // Disabling and enabling around each new entry starts the period over, so a burst of
    // notifications is refreshed once, one period after the last entry.
    FRefreshTimer->SetEnabled(false);
    FRefreshList.push_back(Node->Handle());
    FRefreshTimer->SetEnabled(true);
}

void TKitShellTree::RefreshTimerTick() {
    // The timer fires once per queue.
    FRefreshTimer->SetEnabled(false);
    if (FRefreshList.empty()) return;
    // While a label is being edited the refresh waits another period, so the edit is not
    // destroyed.
    if (IsEditing()) {
        FRefreshTimer->SetEnabled(true);
        return;
    }
    std::vector<plat::TTreeNode*> nodes;
    for (std::uint64_t handle : FRefreshList) nodes.push_back(NodeFromHandle(handle));
    // The queue is emptied before refreshing, so branches queued during the refresh wait for the
    // next tick.
    FRefreshList.clear();
    RefreshBranches(nodes);
}

// Saves the top and selected items as lists, records every open node inside the given branches,
// and collapses them. Each given branch is then expanded again and its formerly open descendants
// reopened. For a given X with open child Y, collected is X then Y, Y collapses before X, open
// keeps only Y, and X's expansion lets ReExpand reopen Y's new node.
void TKitShellTree::RefreshBranches(const std::vector<plat::TTreeNode*>& Nodes) {
    if (!FShellFolder) return;
    if (Count() == 0) RebuildRoot();
    std::uint64_t selection = 0, top = 0;
    {
        TUpdateBracket bracket(*this);
        // Moving the selection while branches close and open again is not the user's choice.
        TFlagLock lock(FChangeLocked, FAlive);
        const UniquePidl topPidl = CopyOfItemPidl(TopItem(), *this), selectedPidl = CopyOfItemPidl(Selected(), *this);
        std::vector<std::uint64_t> given;
        for (plat::TTreeNode* node : Nodes)
            if (node) given.push_back(node->Handle());

        std::vector<plat::TTreeNode*> collected;
        // Depth-first over expanded nodes only. The duplicate check covers given branches that lie
        // inside one another.
        std::function<void(plat::TTreeNode*)> collect = [&](plat::TTreeNode* node) {
            if (!node->Expanded() || std::find(collected.begin(), collected.end(), node) != collected.end()) return;
            collected.push_back(node);
            for (int i = 0; i < node->Count(); ++i) collect(node->Item(i));
        };
        for (std::uint64_t handle : given)
            if (plat::TTreeNode* node = NodeFromHandle(handle)) collect(node);
        // A closed branch shows no children, only whether it has any.
        for (std::uint64_t handle : given)
            if (auto* node = NodeOf(NodeFromHandle(handle)); node && !node->Expanded() && node->ShellItem())
                node->SetHasChildren(HasChildrenButton(node->ShellItem()));

        if (!collected.empty()) {
            std::vector<UniquePidl> open;
            std::vector<std::uint64_t> handles;
            for (plat::TTreeNode* node : collected) {
                open.push_back(CopyOfItemPidl(node, *this));
                handles.push_back(node->Handle());
            }
            // Reverse order collapses children before their parents, each while it still exists.
            for (auto handle = handles.rbegin(); handle != handles.rend(); ++handle)
                if (plat::TTreeNode* node = NodeFromHandle(*handle)) node->Collapse(true);
            for (std::uint64_t handle : given) {
                plat::TTreeNode* node = NodeFromHandle(handle);
                if (!node) continue;
                const UniquePidl own = CopyOfItemPidl(node, *this);
                const auto mine = std::find_if(open.begin(), open.end(), [&](const UniquePidl& pidl) {
                    return PidlIsEqual(pidl.get(), own.get());
                });
                // The given node's own list is removed, so ReExpand does not look for it among its
                // descendants.
                if (mine != open.end()) open.erase(mine);
                node->Expand(false);
                ReExpand(node, open);
            }
        }
        // FindNode may expand to reach the saved items. The handles are applied after the bracket
        // and the lock have closed.
        if (TKitShellTreeNode* found = FindNode(topPidl.get(), true)) top = found->Handle();
        if (TKitShellTreeNode* found = FindNode(selectedPidl.get(), true)) selection = found->Handle();
    }
    if (plat::TTreeNode* node = NodeFromHandle(selection)) SetSelected(node);
    if (plat::TTreeNode* node = NodeFromHandle(top)) SetTopItem(node);
}

// Each open list is used once. The child count is read after Expand has filled a child, and the
// walk stops as soon as nothing is left to reopen.
void TKitShellTree::ReExpand(plat::TTreeNode* Node, std::vector<UniquePidl>& Open) {
    for (int i = 0; i < Node->Count() && !Open.empty(); ++i) {
        plat::TTreeNode* child = Node->Item(i);
        const UniquePidl own = CopyOfItemPidl(child, *this);
        const auto match = std::find_if(Open.begin(), Open.end(),
                                        [&](const UniquePidl& pidl) { return PidlIsEqual(pidl.get(), own.get()); });
        if (match == Open.end()) continue;
        Open.erase(match);
        child->Expand(false);
        ReExpand(child, Open);
    }
}

// ---- renaming in place ----

bool TKitShellTree::CanEdit(plat::TTreeNode* Node) {
    TKitCustomShellItem* item = NodeOf(Node)->ShellItem();
    // Editing needs the base tree's consent, an item, the rename option and an item that allows
    // renaming.
    return plat::TTreeView::CanEdit(Node) && item && FOptions.Contains(toAllowRename) && item->CanRename();
}

void TKitShellTree::Edit(plat::TTreeNode* Node, std::string& S, bool& Accept) {
    TKitCustomShellItem* item = NodeOf(Node)->ShellItem();
    // Surrounding blanks are dropped. An empty name, the unchanged name, or a missing item or
    // controller refuses the edit.
    S = TrimText(S);
    if (!item || S.empty() || S == item->DisplayName() || !FShellFolder) {
        Accept = false;
        return;
    }
    // A refused name leaves the old label; an accepted one shows at once, and the node gets its
    // new item when the shell reports the rename.
    Accept = FShellFolder->RenameItem(item, S);
}

// ---- the shell's context menu ----

bool TKitShellTree::ContextPopup(plat::TPoint Screen, bool Keyboard) {
    plat::TTreeNode* node = Selected();
    TKitCustomShellItem* item = SelectedItem();
    // Returning false leaves the popup to the default handling: when a PopupMenu is set, the shell
    // menu option is off, or nothing is selected.
    if (PopupMenu() || !FOptions.Contains(toShellMenu) || !node || !item) return false;
    unsigned flags = plat::CMF_EXPLORE;
    if (FOptions.Contains(toAllowRename)) flags |= plat::CMF_CANRENAME;
    // Extended verbs appear only with the option set and Shift held.
    if (FOptions.Contains(toExtendedMenu) && plat::GetKeyboardShiftState().Contains(plat::ssShift))
        flags |= plat::CMF_EXTENDEDVERBS;
    // Asked for from the keyboard, the menu opens at the selected node, not at a point off screen.
    if (Keyboard) {
        const plat::TRect rect = node->DisplayRect(true);
        Screen = ClientToScreen({rect.Left, rect.Bottom});
    }
    // The menu runs modally and may refresh the tree away, so the node is kept as a handle.
    const std::uint64_t handle = node->Handle();
    const std::weak_ptr<bool> alive = FAlive;
    const int command = ShowItemContextMenu(item->ParentShellFolderIntf().get(), item->RelativeID(), Screen.x,
                                            Screen.y, flags, false);
    if (alive.expired()) return true;
    plat::TTreeNode* still = NodeFromHandle(handle);
    // Command 19 from the menu starts label editing, but only when the node still exists.
    if (command == 19 && still) still->EditText();
    return true;
}

// ---- dragging and dropping ----

void TKitShellTree::StartDrag(plat::TTreeNode* Node) {
    // The drag node is kept as a handle, and the controller learns that this tree is the source.
    TKitCustomShellItem* item = NodeOf(Node)->ShellItem();
    if (!item || !FShellFolder || !FOptions.Contains(toAllowDrag)) return;
    FDragNode = Node->Handle();
    FShellFolder->DragSource = this;
    // Only copy, move and link are drop effects; the rest of the attribute word is not.
    const unsigned allowed = item->DWFileAttributes() & plat::kDropEffectMask;
    TKitShellPIDLS lists;
    const UniquePidl parent = PidlCloneParent(item->AbsoluteID());
    // The data object gets the parent folder's list first, then the item's list relative to it.
    lists.Add(parent.get());
    lists.Add(item->RelativeID());
    FDataObject = std::make_shared<TKitShellDataObject>(lists);
    const std::weak_ptr<bool> alive = FAlive;
    // Kept so that DragSource is cleared only on the controller the drag began with.
    TKitShellFolder* folder = FShellFolder;
    unsigned effect = plat::DROPEFFECT_NONE;
    plat::ImageList_BeginDrag(CreateDragImage(Node), 0, 0, 0);
    // The drag runs a message loop: the dragged node may be refreshed away, and the tree closed.
    plat::DoDragDrop(FDataObject, std::make_shared<TKitShellDropSource>(), allowed, &effect);
    plat::ImageList_EndDrag();
    if (alive.expired()) return;
    if (FShellFolder == folder && FShellFolder) FShellFolder->DragSource = nullptr;
    FDataObject.reset();
    // The parent of the dragged node is refreshed, since a move may have taken the node out of it.
    if (plat::TTreeNode* dragged = NodeFromHandle(FDragNode)) QueueParentRefresh(dragged);
    FDragNode = 0;
}

void TKitShellTree::QueueParentRefresh(plat::TTreeNode* Node) {
    if (Node && Node->Parent()) QueueBranchRefresh(Node->Parent());
}

// Only data offering a file drop list in global memory is accepted, and only with toAllowDrop.
// Otherwise FDataObject stays null, and DragOver answers no effect. The answer is always S_OK.
plat::HRESULT TKitShellTree::DragEnter(const std::shared_ptr<plat::IDataObject>& Data, plat::POINTL Point,
                                       unsigned* Effect) {
    FDataObject.reset();
    plat::FORMATETC files;
    files.cfFormat = plat::CF_HDROP;
    files.dwAspect = plat::DVASPECT_CONTENT;
    files.tymed = plat::TYMED_HGLOBAL;
    if (FOptions.Contains(toAllowDrop) && Data && plat::SUCCEEDED(Data->QueryGetData(files)))
        FDataObject = Data;
    else if (Effect)
        *Effect = plat::DROPEFFECT_NONE;
    // A drag that began in this program brings its picture over the tree.
    if (plat::ImageList_GetDragImage(nullptr)) {
        const plat::TPoint client = ScreenToClient({Point.x, Point.y});
        plat::ImageList_DragEnter(this, client.x, client.y);
    }
    FDragScroll = false;
    return plat::S_OK;
}

plat::HRESULT TKitShellTree::DragOver(unsigned KeyState, plat::POINTL Point, unsigned* Effect) {
    // On entry Effect holds the effects allowed; on return it holds the one chosen, which is none
    // unless the item's target says otherwise.
    const unsigned allowed = Effect ? *Effect : 0;
    if (Effect) *Effect = plat::DROPEFFECT_NONE;
    if (!FDataObject) return plat::S_OK;
    FDoingDragDrop = true;
    const plat::TPoint client = ScreenToClient({Point.x, Point.y});
    plat::TTreeNode* node = GetNodeAt(client.x, client.y);
    if (!node) {
        ShowDropTarget(nullptr, client, false);
        return plat::S_OK;
    }
    // Scrolling and asking the item's target may change the nodes, so the node is found again by
    // handle.
    const std::uint64_t handle = node->Handle();
    const bool scrolled = DragScroll(node, client);
    unsigned effect = allowed;
    const std::weak_ptr<bool> alive = FAlive;
    const plat::HRESULT result = AskItemTarget(node, FDataObject, KeyState, Point, &effect, false);
    if (alive.expired()) return result;
    ShowDropTarget(NodeFromHandle(handle), client, scrolled);
    if (Effect) *Effect = effect;
    return result;
}

// Scrolls one node up within kDragScrollTop of the top edge unless the node is the first one. It
// scrolls one node down within kDragScrollBottom of the bottom edge when a node follows. Returns
// whether it scrolled.
bool TKitShellTree::DragScroll(plat::TTreeNode* Node, plat::TPoint Client) {
    plat::TTreeNode* newTop = nullptr;
    if (Client.y < kDragScrollTop && Node != Item(0)) {
        newTop = Node->GetPrevVisible();
    } else if (Height() - kDragScrollBottom < Client.y && Node->GetNext()) {
        if (plat::TTreeNode* top = TopItem()) newTop = top->GetNextVisible();
    }
    if (!newTop) return false;
    ScrollStep(newTop);
    return true;
}

void TKitShellTree::ScrollStep(plat::TTreeNode* NewTop) {
    // One node per pause, so that the tree does not race away under the pointer.
    std::this_thread::sleep_for(std::chrono::milliseconds(kDragScrollPause));
    plat::ImageList_DragShowNolock(false);
    // The view goes back to its left edge with every step and is drawn once, after both moves; one
    // that stands at horizontal position 1 keeps drawing as it goes.
    const bool backToLeft = HorzScrollPos() != 1;
    if (backToLeft) SetUpdatesEnabled(false);
    SetTopItem(NewTop);
    if (backToLeft) {
        ScrollFullyLeft();
        SetUpdatesEnabled(true);
    }
    plat::ImageList_DragShowNolock(true);
    FDragScroll = true;
}

// The drag image moves on every call. Highlights and repainting change only when the target node
// does. After a scroll every row has moved, so the whole window is repainted; otherwise only the
// old and new rows are.
void TKitShellTree::ShowDropTarget(plat::TTreeNode* Node, plat::TPoint Client, bool Scrolled) {
    plat::TTreeNode* old = NodeFromHandle(FDropTargetNode);
    plat::ImageList_DragMove(Client.x, Client.y);
    if (old == Node) return;
    if (old) old->SetDropTarget(false);
    if (Node) Node->SetDropTarget(true);
    FDropTargetNode = Node ? Node->Handle() : 0;
    plat::ImageList_DragShowNolock(false);
    if (Scrolled) {
        InvalidateRectangle(this, nullptr, true);
    } else {
        for (plat::TTreeNode* changed : {old, Node}) {
            if (!changed) continue;
            const plat::TRect rect = changed->DisplayRect(false);
            InvalidateRectangle(this, &rect, true);
        }
    }
    // Paints at once, while the drag image is hidden, and shows the image again afterwards.
    plat::UpdateWindow(this);
    plat::ImageList_DragShowNolock(true);
}

void TKitShellTree::DragLeave() {
    // Also called by Drop, which clears the highlight and the stored data before dropping.
    FDataObject.reset();
    FDoingDragDrop = false;
    plat::ImageList_DragLeave(this);
    if (plat::TTreeNode* old = NodeFromHandle(FDropTargetNode)) old->SetDropTarget(false);
    FDropTargetNode = 0;
}

plat::HRESULT TKitShellTree::Drop(const std::shared_ptr<plat::IDataObject>& Data, unsigned KeyState,
                                  plat::POINTL Point, unsigned* Effect) {
    // A drop counts only when DragEnter accepted the data. The data handed on is the one passed
    // in.
    if (!FDataObject) return plat::E_FAIL;
    DragLeave();
    const plat::TPoint client = ScreenToClient({Point.x, Point.y});
    plat::TTreeNode* node = GetNodeAt(client.x, client.y);
    if (!node) {
        if (Effect) *Effect = plat::DROPEFFECT_NONE;
        return plat::S_OK;
    }
    const std::uint64_t target = node->Handle();
    const std::weak_ptr<bool> alive = FAlive;
    // The left button is added to the key state handed to the item's target.
    const plat::HRESULT result = AskItemTarget(node, Data, KeyState | plat::MK_LBUTTON, Point, Effect, true);
    if (alive.expired()) return result;
    // Both folders changed: the one the dragged folder left and the one it went to.
    if (plat::TTreeNode* dragged = NodeFromHandle(FDragNode)) QueueParentRefresh(dragged);
    if (plat::TTreeNode* dropped = NodeFromHandle(target)) QueueParentRefresh(dropped);
    FDragNode = 0;
    return result;
}

// Runs a whole enter, over or drop, and leave sequence on the item's own target for every call, so
// that target keeps no state between the tree's calls. With no target, no effect is chosen.
plat::HRESULT TKitShellTree::AskItemTarget(plat::TTreeNode* Node, const std::shared_ptr<plat::IDataObject>& Data,
                                           unsigned KeyState, plat::POINTL Point, unsigned* Effect, bool Dropping) {
    TKitCustomShellItem* item = NodeOf(Node)->ShellItem();
    const std::shared_ptr<plat::IDropTarget> target = item ? item->DropTargetIntf() : nullptr;
    if (!target) {
        if (Effect) *Effect = plat::DROPEFFECT_NONE;
        return plat::S_OK;
    }
    const unsigned allowed = Effect ? *Effect : 0;
    unsigned effect = allowed;
    target->DragEnter(Data, KeyState, Point, &effect);
    // DragEnter may narrow the effect, so the allowed set is given again to the second call. The
    // result of DragEnter itself is not used.
    effect = allowed;
    const plat::HRESULT result =
        Dropping ? target->Drop(Data, KeyState, Point, &effect) : target->DragOver(KeyState, Point, &effect);
    target->DragLeave();
    if (Effect) *Effect = effect;
    return result;
}

bool TKitShellTree::SetProperty(const std::string& name, const plat::TPropertyValue& value,
                                const plat::TBindings& bindings) {
    // Options replaces the whole set, and a name missing from kOptionNames throws.
    if (name == "Options") {
        TKitShellTreeOptions options;
        for (const std::string& member : value.AsSet()) {
            const auto row = std::find_if(kOptionNames.begin(), kOptionNames.end(),
                                          [&](const auto& option) { return member == option.first; });
            if (row == kOptionNames.end()) throw plat::Exception("unknown option " + member);
            options.Include(static_cast<TKitShellTreeOption>(row->second));
        }
        SetOptions(options);
        return true;
    }
    if (name == "ReadOnly") {
        SetReadOnly(value.AsBool());
        return true;
    }
    // Forms made for the toolkit's plain tree may name its drag and sort handlers: the shell tree
    // drags, drops and sorts by itself, so the names are read and left unused.
    if (std::find(kIgnoredEvents.begin(), kIgnoredEvents.end(), name) != kIgnoredEvents.end()) {
        // The value is read so that it is used up, then dropped.
        value.AsIdent();
        return true;
    }
    // Every other property goes to the plain tree.
    return plat::TTreeView::SetProperty(name, value, bindings);
}
