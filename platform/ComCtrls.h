#pragma once
// The common controls the layouts place: progress bar, track bar, up-down and the report-style
// list view.
#include <string>
#include <vector>

#include "platform/Control.h"

namespace plat {

class TEdit;

// A progress bar without a percentage text.
class TProgressBar : public TControl {
  public:
    explicit TProgressBar(TControl* parent);
    int Position() const;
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

}  // namespace plat
