// The shell components read from form descriptions: the properties older forms carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Form.h"
#include "platform/FormDescription.h"
#include "shell/KitShFolder.h"
#include "shell/KitShTree.h"
#include "support/TempNamespace.h"

namespace {

// Keeps only the part of each entry's Text before the first '='. An entry with no '=' is kept
// whole, because find returns npos and substr then takes the rest.
std::vector<std::string> NamesOf(const TKitPathList& list) {
    std::vector<std::string> names;
    for (const TKitPathEntry& entry : list) names.push_back(entry.Text.substr(0, entry.Text.find('=')));
    return names;
}

// Builds a window whose description places the given folder component with the properties.
void LoadFolder(TKitShellFolder& folder, const std::string& properties) {
    // The factory hands back the caller's own folder instead of making one, so the test can set up
    // the folder's history before the form's properties are applied to it.
    plat::RegisterControlClass("TKitShellFolder",
                               [&folder](plat::TPropertyTarget*, plat::TControl&) { return &folder; });
    plat::TForm window;
    const std::string text =
        "object W: TForm\n  object Shell: TKitShellFolder\n" + properties + "  end\nend\n";
    // Any failure in parsing the text or applying a property leaves this call as an exception,
    // which the tests below expect for invalid values.
    plat::BuildForm(window, *plat::ParseFormDescription(text, "W"), "W", plat::TBindings());
}

}  // namespace

// Each case starts from gamma. A property that names a real folder replaces the whole history with
// just that folder. A value that names no folder leaves the Pulpit-then-gamma history from ChDir
// as it was.
TEST(KitShFormProperties, OlderFormsNameTheRootFolderAsCustomOrSystemFolder) {
    TempNamespace ns;
    struct Case {
        std::string properties;
        std::string active;
        std::vector<std::string> backward;
    };
    const Case cases[] = {
        {"    SystemFolder = sfMyComputer\n", "Komputer", {"Komputer"}},
        {"    SystemFolder = sfProfile\n", "Katalog domowy", {"Katalog domowy"}},
        {"    CustomFolder = '" + ns.Desktop("alpha") + "'\n", "alpha", {"alpha"}},
        {"    RootFolder = '" + ns.Desktop("Beta") + "'\n", "Beta", {"Beta"}},
        // Not a folder: the controller stays where it was, and so does its history.
        {"    SystemFolder = sfCustomFolder\n", "gamma", {"Pulpit", "gamma"}},
        {"    SystemFolder = sfNoSuchFolder\n", "gamma", {"Pulpit", "gamma"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.properties);
        TKitShellFolder folder;
        // Moving to gamma first gives the folder a known history, so the cases whose property must
        // change nothing can be told apart.
        folder.ChDir(ns.Desktop("gamma"));
        LoadFolder(folder, c.properties);
        EXPECT_EQ(folder.ActiveFolder()->DisplayName(), c.active);
        EXPECT_EQ(NamesOf(folder.BackwardPathList()), c.backward);
    }
}

// A quoted string is rejected even when the word inside it is a valid folder value; the failure
// reaches the caller as plat::Exception.
TEST(KitShFormProperties, SystemFolderMustBeAnIdentifier) {
    TempNamespace ns;
    TKitShellFolder folder;
    EXPECT_THROW(LoadFolder(folder, "    SystemFolder = 'sfMyComputer'\n"), plat::Exception);
}

// The drag and sort handlers of the toolkit's plain tree: read, and bound to nothing.
TEST(KitShFormProperties, TheTreeReadsAndIgnoresThePlainTreesDragAndSortHandlers) {
    TempNamespace ns;
    // The tree is built new and parented to the control it is nested in; that parent arrives as a
    // property target and is cast down to a control.
    plat::RegisterControlClass("TKitShellTree", [](plat::TPropertyTarget* parent, plat::TControl&) {
        return new TKitShellTree(dynamic_cast<plat::TControl*>(parent));
    });
    const auto load = [](const std::string& value) {
        std::string text = "object W: TForm\n  object DirTree: TKitShellTree\n";
        // Sets all five handler properties to the same value, so one load covers every one of
        // them.
        for (const char* event : {"OnDragDrop", "OnDragOver", "OnEndDrag", "OnCompare", "OnStartDrag"})
            text += std::string("    ") + event + " = " + value + "\n";
        text += "  end\nend\n";
        plat::TForm window;
        plat::BuildForm(window, *plat::ParseFormDescription(text, "W"), "W", plat::TBindings());
    };
    // A bare identifier is accepted although the empty TKitBindings supplies no handler for it,
    // while the same name in quotes is a string and is refused.
    EXPECT_NO_THROW(load("DirTreeHandler"));
    EXPECT_THROW(load("'DirTreeHandler'"), plat::Exception);
}
