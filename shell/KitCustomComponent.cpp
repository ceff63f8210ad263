/*
 * Counts nested BeginUpdate calls so OnChange runs only once the count is back at zero.
 */
#include "shell/KitCustomComponent.h"

#include <typeinfo>

#include "platform/shell/ObjectInfo.h"

void TKitCustomComponent::EndUpdate(bool aValue) {
    // An unmatched call leaves the count at zero.
    if (FUpdateCount > 0) --FUpdateCount;
    if (FUpdateCount == 0 && aValue) NotifyChange();
}

void TKitCustomComponent::NotifyChange() {
    if (OnChange && !IsUpdating()) OnChange(this);
}

std::string TKitCustomComponent::ClassName() const { return plat::ClassNameOf(typeid(*this)); }
