/*
 * Menu items and pop-up menus are Qt children of their owner, and their properties are set by name
 * from a description. Popup builds a fresh QMenu from the direct-child items at every showing and
 * sends each action's trigger to its item's OnClick.
 */
#include "platform/Menus.h"

#include <QMenu>

#include "platform/Guard.h"

namespace plat {

TMenuItem::TMenuItem(TObject* owner) : QObject(owner) {}

bool TMenuItem::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "Caption") Caption = value.AsString();
    else if (name == "Enabled") Enabled = value.AsBool();
    else if (name == "Visible") Visible = value.AsBool();
    else if (name == "Checked") Checked = value.AsBool();
    else if (name == "Tag") Tag = value.AsInt();
    else if (name == "OnClick") AssignHandler(OnClick, value, bindings);
    else return false;
    return true;
}

TPopupMenu::TPopupMenu(TObject* owner) : QObject(owner) {}

// The items are the direct TMenuItem children in child order, and Count and Items scan for them
// again on every call.
int TPopupMenu::Count() const { return int(findChildren<TMenuItem*>(Qt::FindDirectChildrenOnly).size()); }

TMenuItem* TPopupMenu::Items(int index) const {
    const auto items = findChildren<TMenuItem*>(Qt::FindDirectChildrenOnly);
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

TMenuItem* TPopupMenu::Add(const std::string& caption) {
    auto* item = new TMenuItem(this);
    item->Caption = caption;
    return item;
}

void TPopupMenu::Popup(int X, int Y) {
    // OnPopup runs before the QMenu is built, so any caption, visibility or item it changes shows
    // in this same showing.
    if (OnPopup) Guarded([&] { OnPopup(this); });
    QMenu menu;
    for (int i = 0; i < Count(); ++i) {
        TMenuItem* item = Items(i);
        if (!item->Visible) continue;
        if (item->Caption == "-") {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item->Caption));
        action->setEnabled(item->Enabled);
        // Only a checked item is made checkable, so an unchecked item shows no check mark at all.
        action->setCheckable(item->Checked);
        action->setChecked(item->Checked);
        // The item is the connection's context, so the connection goes away if the item is freed.
        QObject::connect(action, &QAction::triggered, item, [item] {
            if (item->OnClick) Guarded([item] { item->OnClick(item); });
        });
    }
    menu.exec(QPoint(X, Y));
}

bool TPopupMenu::SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) {
    if (name == "OnPopup") AssignHandler(OnPopup, value, bindings);
    else return false;
    return true;
}

}  // namespace plat
