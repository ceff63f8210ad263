#pragma once
// The standard controls the layouts place: label, push button, check box, radio button,
// drop-down list, single-line edit and memo. Each offers the properties the layouts set.
#include <string>
#include <vector>

#include "platform/Control.h"

namespace plat {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TEllipsisPosition { epNone, epEndEllipsis };

// A static text: transparent unless Transparent is cleared, top-left aligned, one line unless
// WordWrap is set; it takes the font and text colour of its parent unless given its own. A text
// that does not fit ends in "..." with EllipsisPosition epEndEllipsis.
class TLabel : public TControl {
  public:
    explicit TLabel(TControl* parent);
    void SetCaption(const std::string& caption) override;
    void SetAlignment(TAlignment alignment);
    void SetLayout(bool verticalCentre);
    void SetWordWrap(bool wordWrap);
    void SetTransparent(bool transparent);
    void SetEllipsisPosition(TEllipsisPosition position);
    // The width the caption takes in the label's font.
    int TextWidth(const std::string& text) const;

    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;

  protected:
    void Resize() override;

  private:
    void ShowCaption();
    TEllipsisPosition FEllipsis = epNone;
};

// The base of the controls Windows draws as buttons (push button, check box, radio button).
class TButtonControl : public TControl {
  protected:
    using TControl::TControl;
};

// A push button; a ModalResult closes its modal window with that result when clicked.
class TButton : public TButtonControl {
  public:
    explicit TButton(TControl* parent);
    void SetCaption(const std::string& caption) override;
    int ModalResult = 0;
    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;

  protected:
    void Click() override;
};

// A check box. OnClick fires on every change of its state, by the user or by code; a click
// anywhere on the control toggles it, as on Windows.
class TCheckBox : public TButtonControl {
  public:
    explicit TCheckBox(TControl* parent);
    bool Checked() const;
    void SetChecked(bool checked);
    void SetCaption(const std::string& caption) override;
    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;

  protected:
    // Owner-drawn check boxes get the layer's clicks: each one toggles.
    void Click() override;
};

// A radio button; the radio buttons of one parent exclude each other. OnClick fires when it
// becomes checked.
class TRadioButton : public TButtonControl {
  public:
    explicit TRadioButton(TControl* parent);
    bool Checked() const;
    void SetChecked(bool checked);
    void SetCaption(const std::string& caption) override;
    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;
};

// A drop-down list (style csDropDownList: only its items can be chosen). OnChange and OnSelect
// fire when the user picks an item; setting ItemIndex in code fires nothing.
class TComboBox : public TControl {
  public:
    explicit TComboBox(TControl* parent);
    void SetItems(const std::vector<std::string>& items);
    void AddItem(const std::string& item);
    void Clear();
    int Count() const;
    std::string Item(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    void SetDropDownCount(int rows);

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;

    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;
    void SetColor(TColor color) override;
};

// A single-line edit. OnChange fires on every change of the text, by the user or by code.
class TEdit : public TControl {
  public:
    explicit TEdit(TControl* parent);
    void SetCaption(const std::string& text) override;
    std::string Caption() const override;
    void SetReadOnly(bool readOnly);
    void SetPasswordChar(char passwordChar);
    void SetMaxLength(int maxLength);
    void SelectAll();

    TNotifyEvent OnChange;

    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;
    void SetColor(TColor color) override;
};

// A multi-line edit; Text holds the lines joined by "\n". OnChange fires on every change.
class TMemo : public TControl {
  public:
    explicit TMemo(TControl* parent);
    void SetCaption(const std::string& text) override;
    std::string Caption() const override;
    void SetReadOnly(bool readOnly);
    void SetWordWrap(bool wordWrap);
    void SetMaxLength(int maxLength);

    TNotifyEvent OnChange;

    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;
    void SetColor(TColor color) override;

  private:
    int FMaxLength = 0;
};

}  // namespace plat
