#pragma once
// The common controls the layouts place: progress bar, track bar, up-down, the report-style
// list view and the tree view.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Control.h"

namespace plat {

class TEdit;

// A progress bar without a percentage text.
class TProgressBar : public TControl {
  public:
    explicit TProgressBar(TControl* parent);
    int Position() const;
    // The new position shows at the window's next paint (RefreshNow, or when messages flow).
    void SetPosition(int position);
    void SetRange(int min, int max);
    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;
};

// A track bar with the Windows track bar's keys: Left/Up and Page Up decrease the position,
// Right/Down and Page Down increase it, Home and End go to the ends, the wheel turned away from
// the user decreases it. OnChange fires on every change of the position, by the user or by code.
// An owner-drawn track bar (TTrackBarEx) draws itself and handles the mouse on top of this.
class TTrackBar : public TControl {
  public:
    explicit TTrackBar(TControl* parent);
    int Min() const;
    int Max() const;
    int Position() const;
    int Frequency() const { return FFrequency; }
    void SetMin(int min);
    void SetMax(int max);
    void SetPosition(int position);
    void SetFrequency(int frequency);
    int LineSize = 1;
    int PageSize = 2;

    TNotifyEvent OnChange;

    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;

  protected:
    void KeyDown(WORD& Key, TShiftState Shift) override;
    bool MouseWheel(TShiftState Shift, int Notches) override;

  private:
    int FFrequency = 1;
};

enum TUDBtnType { btNext, btPrev };
using TUDChangingEx =
    std::function<void(TObject* Sender, bool& AllowChange, int NewValue, TUDBtnType Direction)>;

// Two arrow buttons that step a position between Min and Max; with an associated edit the edit
// shows the position. OnChangingEx may refuse a step before it happens.
class TUpDown : public TControl {
  public:
    explicit TUpDown(TControl* parent);
    int Min = 0;
    int Max = 100;
    int Increment = 1;
    int Position() const { return FPosition; }
    void SetPosition(int position);
    void SetAssociate(TEdit* edit);

    TUDChangingEx OnChangingEx;
    TNotifyEvent OnChange;

    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;
    bool SetReference(const std::string& name, TPropertyTarget* target) override;

  private:
    void Step(TUDBtnType direction);
    void PlaceBesideAssociate();
    int FPosition = 0;
    TEdit* FAssociate = nullptr;
};

class TListView;

// One row of a list view: its caption (first column), the texts of the other columns, its check
// box, and a pointer the program keeps with it.
class TListItem {
  public:
    TListItem(TListView* view, void* handle) : FView(view), FHandle(handle) {}
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetSubItems(const std::vector<std::string>& texts);
    bool Checked() const;
    void SetChecked(bool checked);
    bool Selected() const;
    // Selecting an item makes it the current one, which fires the view's OnSelectItem.
    void SetSelected(bool selected);
    int Index() const;
    void MakeVisible();
    void* Data = nullptr;

  private:
    friend class TListView;
    TListView* FView;
    void* FHandle;
};

using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;

// A list view in report style: columns with captions and widths, rows with check boxes, grid
// lines and whole-row selection; the user cannot edit the texts.
class TListView : public TControl {
  public:
    explicit TListView(TControl* parent);
    ~TListView() override;

    void SetColumns(const std::vector<std::string>& captions);
    int ColumnCount() const;
    void SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const;
    void SetCheckBoxes(bool checkBoxes) { FCheckBoxes = checkBoxes; }
    void SetGridLines(bool gridLines);

    TListItem* Add();
    void Clear();
    int Count() const;
    TListItem* Item(int index) const;
    TListItem* Selected() const;

    TLVSelectItemEvent OnSelectItem;

    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;

  private:
    friend class TListItem;
    std::vector<std::unique_ptr<TListItem>> FItems;
    bool FCheckBoxes = false;
};

class TTreeView;
class ShellImageList;
class DragImage;

// One node of a tree view. The view owns its nodes: deleting a node, collapsing a parent that
// frees its children or clearing the view destroys them, so code that keeps a node across a call
// which may free it keeps its Handle and asks the view again (NodeFromHandle).
class TTreeNode {
  public:
    virtual ~TTreeNode();
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;

    TTreeView* TreeView() const { return FView; }
    // A number never given to another node of this run.
    std::uint64_t Handle() const { return FHandle; }
    TTreeNode* Parent() const;
    int Count() const;
    TTreeNode* Item(int index) const;
    // The position among its siblings.
    int Index() const;
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevVisible() const;
    TTreeNode* GetNextVisible() const;
    // The next node in view order (a parent before its children), shown or not; null at the end.
    TTreeNode* GetNext() const;
    int Level() const;

    std::string Text() const;
    void SetText(const std::string& text);
    // Indexes into the view's image list; -1 shows none.
    void SetImageIndex(int index);
    int ImageIndex() const { return FImageIndex; }
    void SetSelectedIndex(int index);
    int SelectedIndex() const { return FSelectedIndex; }
    void SetOverlayIndex(int index);
    int OverlayIndex() const { return FOverlayIndex; }
    // Drawn ghosted (half transparent), as a cut item.
    void SetCut(bool cut);
    bool Cut() const { return FCut; }
    // The check-box image before the icon: -1 none, 1 an empty box, 2 a ticked box.
    void SetStateIndex(int index);
    int StateIndex() const { return FStateIndex; }

    // Whether the node shows an expand button, whatever children it has now.
    bool HasChildren() const { return FHasChildren; }
    void SetHasChildren(bool hasChildren);
    bool Expanded() const;
    // Asks the view (CanExpand) first; a refused expansion leaves the node collapsed.
    void Expand(bool recurse);
    void Collapse(bool recurse);
    bool Selected() const;
    void SetSelected(bool selected);
    bool Focused() const { return Selected(); }
    bool DropTarget() const { return FDropTarget; }
    void SetDropTarget(bool dropTarget);
    void MakeVisible();
    // Starts editing the label in place; false when the view refuses (CanEdit).
    bool EditText();
    void DeleteChildren();
    // The node's row in the view's client coordinates; textOnly gives the label's part.
    TRect DisplayRect(bool textOnly) const;

  protected:
    TTreeNode() = default;

  private:
    friend class TTreeView;
    TTreeView* FView = nullptr;
    void* FItem = nullptr;
    std::uint64_t FHandle = 0;
    int FImageIndex = -1;
    int FSelectedIndex = -1;
    int FOverlayIndex = -1;
    int FStateIndex = -1;
    bool FCut = false;
    bool FHasChildren = false;
    bool FDropTarget = false;
};

// A tree view in the style of the toolkit's: nodes made by the view's node factory (CreateNode),
// icons from a shell image list, an expand button a node shows until it is known to be empty,
// expansion that asks CanExpand first (so children can be made on demand), a selection change
// reported after ChangeDelay milliseconds, labels edited in place, the context-menu request, and
// the drag-and-drop entry points. Every handler runs in the exception guard.
class TTreeView : public TControl {
  public:
    explicit TTreeView(TControl* parent);
    ~TTreeView() override;

    // The top-level nodes.
    int Count() const;
    TTreeNode* Item(int index) const;
    // A new last child of parent (a top-level node for null).
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text);
    void Clear();
    // Every node in view order (a parent before its children), expanded or not.
    std::vector<TTreeNode*> AllNodes() const;
    TTreeNode* NodeFromHandle(std::uint64_t handle) const;
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* node);
    TTreeNode* TopItem() const;
    void SetTopItem(TTreeNode* node);
    TTreeNode* GetNodeAt(int x, int y) const;
    bool IsEditing() const;
    // Ends the label edit in progress without applying it.
    void CancelEdit();
    void BeginUpdate();
    void EndUpdate();

    void SetImages(ShellImageList* images);
    int Indent() const;
    void SetIndent(int indent);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool hide);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    int ChangeDelay() const { return FChangeDelay; }
    void SetChangeDelay(int delay) { FChangeDelay = delay; }
    // True while a delayed selection change waits for its node.
    bool ChangePending() const;
    // Restarts the wait of a delayed selection change for the selected node.
    void RestartChangeTimer();
    // Lets the user start drags from the nodes (drops come through the drop registration).
    void SetDragEnabled(bool enabled);
    // A picture of the node as it is drawn (icon and label) for the drag image.
    std::shared_ptr<const DragImage> CreateDragImage(TTreeNode* node) const;
    // The position of the horizontal scroll bar, and scrolling to its left end.
    int HorzScrollPos() const;
    void ScrollFullyLeft();

    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;

    // The layer's entry points for the widget.
    struct Events;

  protected:
    // Makes every node; a program's tree returns its own node class.
    virtual std::unique_ptr<TTreeNode> CreateNode();
    // Asked before a node opens; false keeps it closed.
    virtual bool CanExpand(TTreeNode*) { return true; }
    // After a node closed.
    virtual void Collapsed(TTreeNode*) {}
    // The selection moved to node (after ChangeDelay).
    virtual void Change(TTreeNode*) {}
    // Asked before a label edit starts.
    virtual bool CanEdit(TTreeNode*) { return !FReadOnly; }
    // The edited text, handed over after the editor has closed (so the handler may run message
    // loops); clearing accept keeps the old label.
    virtual void Edit(TTreeNode*, std::string& /*text*/, bool& /*accept*/) {}
    // A context menu was asked for at a screen point (by the keyboard when keyboard is set);
    // false lets the toolkit handle it.
    virtual bool ContextPopup(TPoint /*screen*/, bool /*keyboard*/) { return false; }
    // The user started dragging node.
    virtual void StartDrag(TTreeNode*) {}
    // The control was shown.
    virtual void Shown() {}
    // The colour to draw node's label in, when it is not the usual one.
    virtual bool NodeTextColor(TTreeNode*, TColor& /*color*/) { return false; }
    // Asked before the background is cleared for painting; false paints the nodes over what is
    // shown without clearing it first (each row still paints its own background).
    virtual bool EraseBackground() { return true; }

  private:
    friend class TTreeNode;
    TTreeNode* NodeOf(void* item) const;
    void Forget(TTreeNode* node);
    void ShowImage(TTreeNode* node) const;

    std::unordered_map<std::uint64_t, TTreeNode*> FNodes;
    ShellImageList* FImages = nullptr;
    bool FHideSelection = true;
    bool FReadOnly = false;
    int FChangeDelay = 0;
    int FUpdateCount = 0;
    bool FExpanding = false;
    std::unique_ptr<QObject> FChangeTimer;
    std::uint64_t FChangeNode = 0;
};

}  // namespace plat
