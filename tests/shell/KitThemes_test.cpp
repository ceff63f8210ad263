/*
 * Covers the theme services: element details and their ordinals, fallbacks when themes are off,
 * drawing through the platform style, palette changes, the choice among registered renderers and
 * tool bar text drawn as buttons. RecordingRenderer logs what it is asked to draw and answers
 * fixed values, so a test can tell whether a call reached it. ThemesOn turns platform themes on
 * for one test's scope.
 */
#include "shell/KitThemes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>

#include "platform/Exception.h"
#include "platform/ThemeServices.h"

namespace {

// A renderer that records what it was asked to draw.
class RecordingRenderer : public TKitThemeRenderer {
  public:
    // FName is what GetThemeRendererName answers and what SelectThemeRenderer matches by name.
    explicit RecordingRenderer(std::string name) : FName(std::move(name)) {}
    bool Enabled() const override { return FEnabled; }
    void SetEnabled(bool value) override { FEnabled = value; }
    std::string ActiveThemeName() const override { return "test"; }
    std::string ActiveColorSchemeName() const override { return ""; }
    std::string GetThemeRendererName() const override { return FName; }
    bool ActivateColorScheme(const std::string&, bool) override { return true; }
    bool ActivateTheme(const std::string&, const std::string&) override { return true; }
    // Counts activations, showing which registered renderer was made current.
    bool ActivateDefaultTheme(const std::string&, bool) override {
        ++Activated;
        return true;
    }
    void DeactivateTheme() override {}
    plat::TRect ContentRect(plat::TCanvas&, const TThemedElementDetails&, const plat::TRect& r) override { return r; }
    bool GetThemeBackgroundExtent(plat::TCanvas&, const TThemedElementDetails&, const plat::TRect&, plat::TRect&) override {
        return true;
    }
    // A distinctive color, showing that a color query reached this renderer.
    plat::TColor GetThemeColor(const TThemedElementDetails&, int) override { return 0x123456; }
    bool GetThemeFont(plat::TCanvas&, const TThemedElementDetails&, int, plat::TFont&) override { return true; }
    bool GetThemePartSize(plat::TCanvas&, const TThemedElementDetails&, plat::TPoint&) override { return true; }
    plat::TColor GetThemeSysColor(TThemedElement, int) override { return 0; }
    int GetThemeSysSize(TThemedElement, int) override { return 7; }
    bool GetThemeTextExtent(plat::TCanvas&, const TThemedElementDetails&, const std::string&, unsigned,
                            const plat::TRect&, plat::TRect&) override {
        return true;
    }
    void DrawElement(plat::TCanvas&, const TThemedElementDetails& details, const plat::TRect&, const plat::TRect*) override {
        Drawn.push_back(details);
    }
    void DrawThemeParentBackground(plat::TCanvas&, const plat::TRect&) override {}
    bool DrawThemeEdge(plat::TCanvas&, const TThemedElementDetails&, const plat::TRect&, unsigned, unsigned,
                       plat::TRect*) override {
        return true;
    }
    bool DrawThemeText(plat::TCanvas&, const TThemedElementDetails& details, const std::string&, unsigned, unsigned,
                       const plat::TRect&) override {
        Drawn.push_back(details);
        return true;
    }

    // The details of each draw and text call, in call order.
    std::vector<TThemedElementDetails> Drawn;
    int Activated = 0;

  private:
    std::string FName;
    bool FEnabled = true;
};

// Themes on for the test's length (they are off on Linux desktops).
struct ThemesOn {
    ThemesOn() { plat::SetThemesEnabledForTest(true); }
    // Switches them off again so no later test inherits them.
    ~ThemesOn() { plat::SetThemesEnabledForTest(false); }
};

TEST(KitThemeServices, DetailOrdinalsFollowTheElementTables) {
    struct Case {
        TThemedElementDetails details;
        int ordinal;
    };
    // Element, part and state with their ordinals; several details answer 0.
    const Case cases[] = {
        {{teScrollBar, 2, 3}, 20}, {{teWindow, 19, 1}, 56}, {{teWindow, 3, 1}, 0}, {{teMenu, 1, 1}, 0},
        {{teMenu, 7, 3}, 0},       {{teHeader, 0, 0}, 2},   {{teComboBox, 0, 4}, 5}, {{teButton, 1, 1}, 2},
        {{teButton, 0, 0}, 0},     {{teTreeview, 0, 1}, 1}, {{teTab, 10, 1}, 43},   {{teTrackBar, 4, 2}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.details.Element) + "/" + std::to_string(c.details.Part) + "/" +
                     std::to_string(c.details.State));
        EXPECT_EQ(TKitThemeServices::GetDetailOrd(c.details), c.ordinal);
    }
    // The typed details go back to the ordinal they came from.
    for (const int ordinal : {2, 6, 7, 14, 15, 19}) {
        const TThemedElementDetails details = TKitThemeServices::GetDetails(teButton, ordinal);
        EXPECT_EQ(TKitThemeServices::GetDetailOrd(details), ordinal);
    }
}

TEST(KitThemeServices, WithoutThemesNothingIsDrawnAndDefaultsAnswer) {
    TKitThemeServices services;
    // With themes off, native and platform requests both fall back to none; only ttmNone reports
    // enabled.
    EXPECT_EQ(services.UseTheme(ttmNative), ttmNone);
    EXPECT_EQ(services.UseTheme(ttmPlatform), ttmNone);
    EXPECT_FALSE(services.ThemesEnabled(ttmPlatform));
    EXPECT_TRUE(services.ThemesEnabled(ttmNone));
    // Colors answer clNone and the scroll bar size is 0.
    EXPECT_EQ(services.GetThemeColor(ttmNone, {teButton, 1, 1}, 3803), clNone);
    EXPECT_EQ(services.GetThemeColor(ttmPlatform, {teButton, 1, 1}, 3803), clNone);
    EXPECT_EQ(services.GetThemeSysSize(ttmPlatform, teScrollBar, 2), 0);
    QImage surface(20, 20, QImage::Format_RGB32);
    surface.fill(Qt::white);
    plat::TCanvas canvas(&surface);
    plat::TPoint size;
    // No part size is reported, and drawing leaves the white surface as it was.
    EXPECT_FALSE(services.GetThemePartSize(ttmPlatform, canvas, {teButton, 3, 1}, size));
    services.DrawElement(ttmPlatform, canvas, {teButton, 1, 1}, {0, 0, 20, 20});
    EXPECT_EQ(surface.pixel(10, 10), QColor(Qt::white).rgb());
}

TEST(KitThemeServices, PlatformThemesDrawThroughTheStyle) {
    ThemesOn on;
    TKitThemeServices services;
    EXPECT_EQ(services.UseTheme(ttmNative), ttmPlatform);  // no renderer: the platform serves
    EXPECT_TRUE(services.ThemesEnabled(ttmPlatform));
    QImage surface(40, 40, QImage::Format_RGB32);
    surface.fill(Qt::white);
    {
        plat::TCanvas canvas(&surface);
        services.DrawElement(ttmPlatform, canvas, {teButton, 3, 5}, {5, 5, 30, 30});  // a ticked check box
        plat::TPoint size;
        EXPECT_TRUE(services.GetThemePartSize(ttmPlatform, canvas, {teButton, 3, 1}, size));
        EXPECT_GT(size.x, 0);
    }
    bool changed = false;
    // Stops at the first pixel that is no longer white; any change shows the style drew.
    for (int y = 0; y < 40 && !changed; ++y)
        for (int x = 0; x < 40 && !changed; ++x) changed = surface.pixel(x, y) != QColor(Qt::white).rgb();
    EXPECT_TRUE(changed);
    EXPECT_NE(services.GetThemeColor(ttmPlatform, {teButton, 1, 1}, 3803), clNone);
    EXPECT_GT(services.GetThemeSysSize(ttmPlatform, teScrollBar, 2), 0);
}

TEST(KitThemeServices, PlatformThemeChangeIsSpreadWhileMarkedAsChanging) {
    ThemesOn on;
    TKitThemeServices services;
    std::vector<bool> changing;
    // Records, during each callback, whether the services report a change in progress.
    services.OnThemeChange = [&](TKitThemeServices* sender) { changing.push_back(sender->SystemThemeIsChanging()); };
    const QPalette original = QApplication::palette();
    QPalette changed = original;
    changed.setColor(QPalette::Window, Qt::darkBlue);
    // Changing and restoring the palette must raise at least one notification, the first seen
    // while the change is marked.
    QApplication::setPalette(changed);
    QApplication::setPalette(original);
    ASSERT_FALSE(changing.empty());
    EXPECT_TRUE(changing.front());
    // The mark is cleared once the notification is over.
    EXPECT_FALSE(services.SystemThemeIsChanging());
    plat::SetThemesEnabledForTest(false);  // without visual styles the change is ignored
    changing.clear();
    QApplication::setPalette(changed);
    QApplication::setPalette(original);
    EXPECT_TRUE(changing.empty());
}

TEST(KitThemeServices, FirstRegisteredRendererBecomesCurrent) {
    TKitThemeServices services;
    RecordingRenderer first("Pierwszy"), second("Drugi");
    int changes = 0;
    services.OnThemeChange = [&](TKitThemeServices*) { ++changes; };
    // Only the first registration activates a default theme and raises one change; the second
    // renderer is just added.
    services.RegisterThemeRenderer(&first);
    services.RegisterThemeRenderer(&second);
    EXPECT_EQ(services.CurrentRenderer(), &first);
    EXPECT_EQ(first.Activated, 1);
    EXPECT_EQ(second.Activated, 0);
    EXPECT_EQ(services.AvailableRenderers().size(), 2u);
    EXPECT_EQ(changes, 1);
    // With two renderers the index 2 is out of range.
    services.SelectThemeRenderer(2);  // the count: nothing happens
    EXPECT_EQ(services.CurrentRenderer(), &first);
    // Names match ignoring case: drugi selects Drugi.
    services.SelectThemeRenderer("drugi");
    EXPECT_EQ(services.CurrentRenderer(), &second);
    EXPECT_EQ(services.UseTheme(ttmNative), ttmNative);
    // The color is the selected renderer's fixed answer.
    EXPECT_EQ(services.GetThemeColor(ttmNative, {teButton, 1, 1}, 0), 0x123456u);
    second.SetEnabled(false);
    // With the current renderer disabled and platform themes off, the native request falls back to
    // none.
    EXPECT_EQ(services.UseTheme(ttmNative), ttmNone);
    EXPECT_FALSE(services.ThemesEnabled(ttmNative));
}

TEST(KitThemeServices, ToolBarButtonTextIsDrawnAsAButton) {
    TKitThemeServices services;
    RecordingRenderer renderer("R");
    services.RegisterThemeRenderer(&renderer);
    QImage surface(10, 10, QImage::Format_RGB32);
    plat::TCanvas canvas(&surface);
    // Tool bar part 1 in state 4 reaches the renderer as a button with the same state; state 3
    // stays a tool bar, and after SetSubstToolBarToButton(false) state 4 is no longer swapped.
    services.DrawThemeText(ttmNative, canvas, {teToolBar, 1, 4}, "x", 0, 0, {0, 0, 10, 10});
    services.DrawThemeText(ttmNative, canvas, {teToolBar, 1, 3}, "x", 0, 0, {0, 0, 10, 10});
    services.SetSubstToolBarToButton(false);
    services.DrawThemeText(ttmNative, canvas, {teToolBar, 1, 4}, "x", 0, 0, {0, 0, 10, 10});
    ASSERT_EQ(renderer.Drawn.size(), 3u);
    EXPECT_EQ(renderer.Drawn[0].Element, teButton);
    EXPECT_EQ(renderer.Drawn[0].State, 4);
    EXPECT_EQ(renderer.Drawn[1].Element, teToolBar);
    EXPECT_EQ(renderer.Drawn[2].Element, teToolBar);
    // The ordinal overload turns 20 into part 2, state 3: the scroll bar pair the ordinal table
    // maps to 20.
    services.DrawElement(ttmNative, canvas, teScrollBar, 20, {0, 0, 10, 10});
    EXPECT_EQ(renderer.Drawn[3].Part, 2);
    EXPECT_EQ(renderer.Drawn[3].State, 3);
}

TEST(KitThemesControllerBase, BaseStartsEnabledAndNamesWhatIsMissing) {
    TKitThemesControllerBase controller;
    EXPECT_TRUE(controller.Enabled());
    try {
        // Disabling needs a renderer, which the base class lacks; the message names the missing
        // method.
        controller.SetEnabled(false);
        FAIL() << "the base class has no renderer";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.Message(), "TKitThemesControllerBase.GetThemeRenderer method is not implemented!");
    }
    try {
        // Inserting through Notification tries to register the controller and throws likewise.
        controller.Notification(nullptr, opInsert);
        FAIL() << "the base class cannot register";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.Message(), "TKitThemesControllerBase.RegisterController method undefined!");
    }
    RecordingRenderer renderer("R");
    // The renderer base's Init throws, while its theme handle answers 1.
    EXPECT_THROW(renderer.Init(), plat::Exception);
    EXPECT_EQ(renderer.GetCurrentThemeHandle(), 1);
}

}  // namespace
