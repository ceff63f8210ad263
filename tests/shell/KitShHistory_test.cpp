/*
 * Walks a shell folder through a scripted series of moves. After each move it compares the active
 * folder and both history lists with the expected names. The backward list ends with the active
 * folder, while the forward list holds the next folder last: going back to the start from empty
 * leaves empty, Beta, alpha. The steps share one folder, so each step begins where the previous
 * one stopped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "shell/KitShFolder.h"
#include "support/TempNamespace.h"

namespace {

// Keeps only the text before the first '=' of each entry, or the whole text if it has none.
std::vector<std::string> NamesOf(const TKitPathList& list) {
    std::vector<std::string> names;
    for (const TKitPathEntry& entry : list) names.push_back(entry.Text.substr(0, entry.Text.find('=')));
    return names;
}

}  // namespace

// Every step is checked against the active folder and both lists (oldest first).
TEST(KitShHistory, BackForwardAndUpMoveThroughTheHistory) {
    TempNamespace ns;
    TKitShellFolder folder;
    // Each action captures its folder name by value, so every step keeps its own name; ns and
    // folder are shared by reference and outlive the table.
    const auto to = [&](const std::string& name) { return [&ns, &folder, name] { folder.ChDir(ns.Desktop(name)); }; };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string active;
        std::vector<std::string> backward, forward;
    };
    // A zero or positive argument to GoBack/GoForward is an index into that list: GoBack(0)
    // reaches Pulpit, and GoForward(3) with three entries does nothing. A negative argument counts
    // steps and stops at the end: GoBack(-7) from empty reaches Pulpit after three steps. Moving
    // to the active folder adds nothing, a new move clears the forward list, and LevelUp appends
    // the parent to the history.
    const Step steps[] = {
        {"alpha", to("alpha"), "alpha", {"Pulpit", "alpha"}, {}},
        {"Beta", to("Beta"), "Beta", {"Pulpit", "alpha", "Beta"}, {}},
        {"gamma", to("gamma"), "gamma", {"Pulpit", "alpha", "Beta", "gamma"}, {}},
        {"gamma again", to("gamma"), "gamma", {"Pulpit", "alpha", "Beta", "gamma"}, {}},
        {"back one", [&] { folder.GoBack(-1); }, "Beta", {"Pulpit", "alpha", "Beta"}, {"gamma"}},
        {"forward one", [&] { folder.GoForward(-1); }, "gamma", {"Pulpit", "alpha", "Beta", "gamma"}, {}},
        {"back one more", [&] { folder.GoBack(-1); }, "Beta", {"Pulpit", "alpha", "Beta"}, {"gamma"}},
        {"a new way empties forward", to("empty"), "empty", {"Pulpit", "alpha", "Beta", "empty"}, {}},
        {"back to the start", [&] { folder.GoBack(0); }, "Pulpit", {"Pulpit"}, {"empty", "Beta", "alpha"}},
        {"forward to the next", [&] { folder.GoForward(-1); }, "alpha", {"Pulpit", "alpha"}, {"empty", "Beta"}},
        {"forward to the end", [&] { folder.GoForward(0); }, "empty", {"Pulpit", "alpha", "Beta", "empty"}, {}},
        {"back far", [&] { folder.GoBack(-7); }, "Pulpit", {"Pulpit"}, {"empty", "Beta", "alpha"}},
        {"past the forward end", [&] { folder.GoForward(3); }, "Pulpit", {"Pulpit"}, {"empty", "Beta", "alpha"}},
        {"past the backward end", [&] { folder.GoBack(1); }, "Pulpit", {"Pulpit"}, {"empty", "Beta", "alpha"}},
        {"up at the desktop", [&] { folder.LevelUp(); }, "Pulpit", {"Pulpit"}, {"empty", "Beta", "alpha"}},
        {"into Dokumenty", [&] { folder.ChDir(ns.Home("Dokumenty")); }, "Dokumenty", {"Pulpit", "Dokumenty"}, {}},
        {"up", [&] { folder.LevelUp(); }, "Katalog domowy", {"Pulpit", "Dokumenty", "Katalog domowy"}, {}},
        {"up to the desktop", [&] { folder.LevelUp(); }, "Pulpit", {"Pulpit", "Dokumenty", "Katalog domowy", "Pulpit"}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A failing step names itself through SCOPED_TRACE, and later steps carry on from whatever
        // state it left.
        step.act();
        EXPECT_EQ(folder.ActiveFolder()->DisplayName(), step.active);
        EXPECT_EQ(NamesOf(folder.BackwardPathList()), step.backward);
        EXPECT_EQ(NamesOf(folder.ForwardPathList()), step.forward);
    }
}
