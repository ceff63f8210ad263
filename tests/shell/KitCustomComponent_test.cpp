#include "shell/KitCustomComponent.h"

#include <gtest/gtest.h>

TEST(KitCustomComponent, UpdatesBatchChangesIntoOneNotification) {
    TKitCustomComponent component;
    int changes = 0;
    TKitCustomComponent* sender = nullptr;
    component.OnChange = [&](TKitCustomComponent* Sender) {
        ++changes;
        sender = Sender;
    };
    component.BeginUpdate();
    component.BeginUpdate();
    component.Changed();  // inside an update: nothing yet
    component.EndUpdate(true);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(component.IsUpdating());
    component.EndUpdate(true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sender, &component);
    component.EndUpdate(true);  // at 0 the count stays 0 and the change is announced
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(component.IsUpdating());
    component.BeginUpdate();
    component.EndUpdate(false);
    component.EndUpdate(false);
    EXPECT_EQ(changes, 2);
}
