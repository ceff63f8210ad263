/*
 * Checks two behaviours of the component base class. First, nested BeginUpdate/EndUpdate pairs
 * hold back OnChange until the outermost EndUpdate(true), which then fires it once with the
 * component as sender. Second, derived components report their own class name and package, and an
 * empty Name and About, through the base and interface views.
 */
#include "shell/KitCustomComponent.h"

#include <gtest/gtest.h>

#include "shell/KitIniCtrl.h"
#include "shell/KitShFolder.h"
#include "support/TempNamespace.h"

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
    // Closing the inner update still leaves one level open, so nothing is announced yet.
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
    // EndUpdate(false) closes the update without announcing, so even the extra unmatched call
    // leaves the count at 2.
    component.EndUpdate(false);
    component.EndUpdate(false);
    EXPECT_EQ(changes, 2);
}

TEST(KitCustomComponent, ClassNameAndPackageOfTheClassMade) {
    TempNamespace ns;
    TKitShellFolder folder;
    TKitIniCtrl settings;
    const IKitComponent& shellPart = folder;
    const IKitComponent& basePart = settings;
    EXPECT_EQ(shellPart.getKitPackage(), kpKitShell);
    EXPECT_EQ(basePart.getKitPackage(), kpKitBase);
    EXPECT_EQ(folder.ClassName(), "TKitShellFolder");
    // The cast shows that ClassName gives the most derived class name even when called through the
    // base type.
    EXPECT_EQ(static_cast<const TKitCustomComponent&>(settings).ClassName(), "TKitIniCtrl");
    EXPECT_EQ(folder.Name, "");
    EXPECT_EQ(folder.About, "");
}
