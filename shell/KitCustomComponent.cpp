#include "shell/KitCustomComponent.h"

void TKitCustomComponent::EndUpdate(bool aValue) {
    if (FUpdateCount > 0) --FUpdateCount;
    if (FUpdateCount == 0 && aValue) NotifyChange();
}

void TKitCustomComponent::NotifyChange() {
    if (OnChange && !IsUpdating()) OnChange(this);
}
