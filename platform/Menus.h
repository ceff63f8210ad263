#pragma once
// The pop-up menu: items with a caption and a click handler, shown at a screen point (a control
// whose PopupMenu is set shows it on a right click). A caption "-" is a separator line.
#include <QObject>
#include <string>

#include "platform/Control.h"

namespace plat {

class TMenuItem : public TObject, public TPropertyTarget {
  public:
    explicit TMenuItem(TObject* owner);

    std::string Caption;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    int Tag = 0;
    TNotifyEvent OnClick;

    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;
};

class TPopupMenu : public TObject, public TPropertyTarget {
  public:
    explicit TPopupMenu(TObject* owner);

    // The items, made with Add or by the description, in order.
    int Count() const;
    TMenuItem* Items(int index) const;
    TMenuItem* Add(const std::string& caption);
    // Shows the menu at the screen point and runs the chosen item's handler.
    void Popup(int X, int Y);

    TNotifyEvent OnPopup;

    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;
};

}  // namespace plat
