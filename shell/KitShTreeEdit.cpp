// The folder tree's edit commands for menus and tool bars, all on the selected item, and the
// mail command.
#include "platform/OpenUrl.h"
#include "platform/shell/ShellDataFormats.h"
#include "shell/KitShTree.h"
#include "shell/KitShUtils.h"
#include "shell/KitShVerbs.h"
#include "shell/KitUnicode.h"

namespace {

// Takes the text after the last '/', so "a/b/c.txt" gives "c.txt", and a path without '/' comes
// back whole.
std::string FileNamePart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// False without a selection; otherwise the verb goes to the selected item through its parent
// folder and its relative list, and the result of that call is returned.
bool TKitShellTree::InvokeOnSelected(const std::string& verb) {
    TKitCustomShellItem* item = SelectedItem();
    return item && InvokeItemVerb(item->ParentShellFolderIntf().get(), item->RelativeID(), verb);
}

// Every edit query starts here: the tree must be enabled and focused and have a controller.
bool TKitShellTree::Editable() { return Enabled() && Focused() && FShellFolder; }

bool TKitShellTree::CanAccessItem() { return Editable() && Selected(); }

bool TKitShellTree::CanCopy() {
    TKitCustomShellItem* item = SelectedItem();
    return Editable() && item && item->CanCopy();
}

bool TKitShellTree::CanCut() {
    TKitCustomShellItem* item = SelectedItem();
    return Editable() && item && item->FileCapabilities().Contains(fcCanMove);
}

bool TKitShellTree::CanDelete() {
    TKitCustomShellItem* item = SelectedItem();
    return Editable() && item && item->FileCapabilities().Contains(fcCanDelete);
}

// Depends only on the clipboard holding shell item lists, not on the selection.
bool TKitShellTree::CanPaste() {
    return Editable() && plat::IsClipboardFormatAvailable(plat::RegisterClipboardFormat(plat::CFSTR_SHELLIDLIST));
}

// Selected() is tested first so that CanEdit never receives a null node.
bool TKitShellTree::CanRename() { return Selected() && !IsEditing() && Editable() && CanEdit(Selected()); }

void TKitShellTree::CopyToClipboard() {
    TKitCustomShellItem* item = SelectedItem();
    if (item && item->CanCopy()) InvokeOnSelected("copy");
}

void TKitShellTree::CutToClipboard() {
    TKitCustomShellItem* item = SelectedItem();
    if (item && item->CanCopy()) InvokeOnSelected("cut");
}

void TKitShellTree::PasteFromClipboard() {
    TKitCustomShellItem* item = SelectedItem();
    // Pasting needs an active folder in the controller and a selected item that accepts a paste.
    if (FShellFolder && FShellFolder->ActiveFolder() && item && item->CanPaste()) InvokeOnSelected("paste");
}

void TKitShellTree::DeleteItems() { InvokeOnSelected("delete"); }

// The handled flag is left as the caller set it.
void TKitShellTree::ExecuteCommand(const std::string& verb, bool&) { InvokeOnSelected(verb); }

void TKitShellTree::ShowProperties() {
    if (FShellFolder && SelectedItem()) FShellFolder->ShowPropertySheet(SelectedItem());
}

void TKitShellTree::CopyFileNameAsText() {
    if (TKitCustomShellItem* item = SelectedItem()) CopyTextToClipboard(FileNamePart(item->PathName()));
}

void TKitShellTree::CopyPathAsText() {
    if (TKitCustomShellItem* item = SelectedItem()) CopyTextToClipboard(item->PathName());
}

void TKitShellTree::Open() {
    TKitCustomShellItem* item = SelectedItem();
    if (!FShellFolder || !item) return;
    // Folders become the controller's active folder through a clone of the absolute list, freed
    // when target leaves scope; other items run their default action.
    if (item->IsFolder()) {
        const UniquePidl target(plat::ILClone(item->AbsoluteID()));
        FShellFolder->ChDir(target.get());
    } else {
        FShellFolder->ExecuteDefault(item);
    }
}

bool TKitShellTree::NewFolder() {
    if (!FShellFolder || !Selected() || IsEditing()) return false;
    // The parent is kept by its handle because creating the folder may refresh the tree and free
    // the node.
    const std::uint64_t parent = Selected()->Handle();
    const std::string made = FShellFolder->NewFolder();
    // An empty name from the controller means no folder was made.
    if (made.empty()) return false;
    // The new folder shows under the selected node at once, its name ready to be typed over.
    if (plat::TTreeNode* node = NodeFromHandle(parent)) {
        node->SetHasChildren(true);
        node->Expand(false);
        RefreshBranch(node);
    }
    // The new node is found by full path, ignoring case; true is returned even when no node
    // matches.
    for (plat::TTreeNode* node : AllNodes()) {
        TKitCustomShellItem* item = NodeOf(node)->ShellItem();
        if (!item || !SameTextIgnoreCase(item->PathName(), made)) continue;
        node->MakeVisible();
        SetSelected(node);
        node->EditText();
        break;
    }
    return true;
}

bool TKitShellTree::Rename() {
    const bool allowed = CanRename();
    if (allowed) Selected()->EditText();
    return allowed;
}

bool TKitShellTree::CopyItems(const std::string& target) {
    TKitCustomShellItem* item = SelectedItem();
    // A '\0' is appended to the target text before it goes to the controller; false without a
    // controller or a selection.
    return FShellFolder && item && FShellFolder->CopyFiles(item->PathName(), target + '\0');
}

bool TKitShellTree::MoveItems(const std::string& target) {
    TKitCustomShellItem* item = SelectedItem();
    return FShellFolder && item && FShellFolder->MoveFiles(item->PathName(), target + '\0');
}

void TKitShellTree::MailTo() {
    // The composer is opened without any data from the selected item.
    if (Selected()) plat::OpenMailComposer();
}
