// The folder tree's check boxes and the colour of compressed items.
#include "shell/KitShTree.h"

namespace {

// A click this far left of a node's label, or nearer, is a click on its check box.
constexpr int kCheckBoxReach = 32;

}  // namespace

// With no item there is nothing to drop; the list is reached through a weak pointer, so once the
// tree's list is gone the lock yields null and nothing is done.
void TKitShellTreeNode::ForgetChecked() {
    if (!FShellItem) return;
    if (const std::shared_ptr<TKitShellItemsList> checked = FCheckedItems.lock()) checked->Delete(FShellItem.get());
}

// Gives -1 (no check box image) when boxes are hidden or the node has no item, 1 for an unticked
// item and 2 for a ticked one.
int TKitShellTree::StateIndexOf(TKitCustomShellItem* Item) const {
    if (!FShowCheckBoxes || !Item) return -1;
    return Item->Checked() ? 2 : 1;
}

// Every node's state image is set again, batched between BeginUpdate and EndUpdate, so turning the
// boxes on or off updates nodes already listed.
void TKitShellTree::SetShowCheckBoxes(bool Value) {
    if (Value == FShowCheckBoxes) return;
    FShowCheckBoxes = Value;
    BeginUpdate();
    for (plat::TTreeNode* node : AllNodes()) node->SetStateIndex(StateIndexOf(NodeOf(node)->ShellItem()));
    EndUpdate();
    Invalidate();
}

// The base handler runs first, and the click point is stored for every button; only a left click
// with boxes shown can tick.
void TKitShellTree::MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    plat::TTreeView::MouseUp(Button, Shift, X, Y);
    FClickPoint = {X, Y};
    if (Button != plat::mbLeft || !FShowCheckBoxes) return;
    plat::TTreeNode* node = GetNodeAt(X, Y);
    TKitCustomShellItem* item = node ? NodeOf(node)->ShellItem() : nullptr;
    if (!item) return;
    const int label = node->DisplayRect(true).Left;
    // The click must fall left of the label and less than kCheckBoxReach away: with the label at
    // 40, X from 9 to 39 ticks, while X of 8 gives a distance of 32 and is ignored.
    if (X >= label || label - X >= kCheckBoxReach) return;
    // The handler is attached before the state flips so that the change reaches ItemCheckChanged,
    // which keeps the list and the node's image in step.
    item->OnCheckItem = [this](TKitCustomShellItem* Sender) { ItemCheckChanged(Sender); };
    item->SetChecked(!item->Checked());
}

void TKitShellTree::ItemCheckChanged(TKitCustomShellItem* Item) {
    // Deleting first keeps an item listed once, at the end, when it is ticked again; the node
    // lookup may fail, and then only the list changes.
    FCheckedItems->Delete(Item);
    if (Item->Checked()) FCheckedItems->Add(Item);
    TKitShellTreeNode* node = FindNodeByItem(Item);
    if (!node) return;
    BeginUpdate();
    node->SetStateIndex(StateIndexOf(Item));
    EndUpdate();
}

// A linear search over all nodes, comparing item pointers; null when no node holds the item.
TKitShellTreeNode* TKitShellTree::FindNodeByItem(TKitCustomShellItem* Item) const {
    for (plat::TTreeNode* node : AllNodes())
        if (NodeOf(node)->ShellItem() == Item) return NodeOf(node);
    return nullptr;
}

void TKitShellTree::ClearCheckboxes() {
    BeginUpdate();
    while (FCheckedItems->Count() > 0) {
        TKitCustomShellItem* item = FCheckedItems->Items(0);
        // The handler is attached again so that unticking also resets the image of the item's
        // node.
        item->OnCheckItem = [this](TKitCustomShellItem* Sender) { ItemCheckChanged(Sender); };
        item->SetChecked(false);
        FCheckedItems->Delete(item);  // also when the item was not ticked any more
    }
    EndUpdate();
}

void TKitShellTree::SetCompressedColor(plat::TColor Value) {
    if (Value == FCompressedColor) return;
    FCompressedColor = Value;
    // A repaint is needed only while compressed items are coloured.
    if (FOptions.Contains(toColorCompressed)) Invalidate();
}

bool TKitShellTree::HighlightCompressed(plat::TTreeNode* Node, plat::TColor& Color) {
    // Returning false leaves Color untouched, so selected nodes, unlisted nodes and removable
    // drives keep the default colour.
    if (!FOptions.Contains(toColorCompressed) || !Node || Node->Selected()) return false;
    TKitCustomShellItem* item = NodeOf(Node)->ShellItem();
    if (!item || item->DriveType() == static_cast<int>(plat::DRIVE_REMOVABLE) || !item->IsCompressed()) return false;
    Color = FCompressedColor;
    return true;
}
