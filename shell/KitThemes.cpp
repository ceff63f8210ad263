/*
 * Routes theme drawing and theme metric queries to one of three modes: a registered renderer
 * (ttmNative), the platform's theme routines (ttmPlatform), or nothing (ttmNone). Every call first
 * resolves the requested mode through UseTheme, so ttmNative falls back when no enabled renderer
 * is current. Renderers are registered by name; selecting one activates its default theme, and
 * ApplyThemeChange then tells the application and OnThemeChange. Detail numbers are turned into
 * part and state pairs, and back, through the kOrdinals table. Changes of the system theme arrive
 * through a listener made in the services' constructor.
 */
#include "shell/KitThemes.h"

#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "shell/KitApplication.h"

namespace {

// Made on the first GlobalThemeServices call and kept until the program ends.
std::unique_ptr<TKitThemeServices> gThemeServices;

struct PartBase {
    int part;
    int base;
};
// Each element's parts are listed in ascending base; GetDetails depends on that, since the last
// entry whose base is not above the detail wins.
struct ElementOrdinals {
    TThemedElement element;
    std::vector<PartBase> parts;
};

// Where each part's states start in the element's detail enumeration.
const ElementOrdinals kOrdinals[] = {
    {teButton, {{1, 2}, {2, 7}, {3, 15}}},
    {teComboBox, {{1, 2}}},
    {teEdit, {{1, 2}, {2, 9}}},
    {teHeader, {{1, 2}, {2, 5}, {3, 8}, {4, 11}}},
    {teProgress, {{1, 2}, {2, 3}, {3, 4}, {4, 5}}},
    {teScrollBar, {{1, 2}, {2, 18}, {3, 22}, {4, 26}, {5, 30}, {6, 34}, {7, 38}, {8, 42}, {9, 46}, {10, 50}}},
    {teSpin, {{1, 2}, {2, 6}, {3, 10}, {4, 14}}},
    {teStatus, {{1, 2}, {2, 3}, {3, 4}}},
    {teTab, {{1, 2}, {2, 7}, {3, 12}, {4, 17}, {5, 22}, {6, 27}, {7, 32}, {8, 37}, {9, 42}, {10, 43}}},
    {teToolBar, {{1, 2}, {2, 8}, {3, 14}, {4, 20}, {5, 26}, {6, 32}}},
    {teTrackBar, {{1, 2}, {2, 3}, {3, 4}, {4, 9}, {5, 14}, {6, 19}, {7, 24}, {8, 29}, {9, 34}, {10, 35}}},
    {teTreeview, {{0, 1}, {1, 2}, {2, 7}, {3, 9}}},
    {teWindow, {{19, 56}}},
};

// Linear search over the table; null for an element without an entry, which leaves part and state
// at 0.
const ElementOrdinals* OrdinalsOf(TThemedElement element) {
    for (const ElementOrdinals& entry : kOrdinals)
        if (entry.element == element) return &entry;
    return nullptr;
}

// Opens the element's theme data on each call; every platform branch below passes the result
// straight to the platform routine.
plat::HTHEME Theme(TThemedElement element) { return plat::OpenThemeData(element); }

}  // namespace

void TKitThemeRenderer::Controller() const {
    throw plat::Exception("TKitThemesRenderer.Controller method is not implemented!");
}

void TKitThemeRenderer::Init() { throw plat::Exception("TKitThemesRenderer.Init method is not implemented!"); }

TKitThemeServices* GlobalThemeServices() {
    if (!gThemeServices) gThemeServices = std::make_unique<TKitThemeServices>();
    return gThemeServices.get();
}

// The listener calls SystemThemeChanged on this object; FUseThemes starts from the platform's
// current state.
TKitThemeServices::TKitThemeServices()
    : FHWND(std::make_unique<plat::ThemeChangeListener>([this] { SystemThemeChanged(); })),
      FUseThemes(plat::ThemesEnabled()) {}

TKitThemeServices::~TKitThemeServices() = default;

// ttmNative is kept only when a current renderer exists and is enabled, so callers may use
// FCurrentRenderer without a null check whenever the answer is ttmNative. Otherwise any mode but
// ttmNone becomes ttmPlatform when the application, or without one the platform, uses visual
// styles, else ttmNone.
TKitThemeMode TKitThemeServices::UseTheme(TKitThemeMode Value) const {
    if (Value == ttmNative && FCurrentRenderer && FCurrentRenderer->Enabled()) return ttmNative;
    if (Value == ttmNone) return ttmNone;
    const bool visualStyles = KitApplication() ? KitApplication()->UseXPThemes() : plat::ThemesEnabled();
    return visualStyles ? ttmPlatform : ttmNone;
}

// ttmNone always counts as enabled; ttmPlatform answers with the state last read from the
// platform.
bool TKitThemeServices::ThemesEnabled(TKitThemeMode Value) const {
    if (Value == ttmNone) return true;
    if (Value == ttmPlatform) return FUseThemes;
    return FCurrentRenderer && FCurrentRenderer->Enabled();
}

// A null renderer is kept under an empty name but can never become current. While none is current,
// each registration tries to select the new one by its name.
void TKitThemeServices::RegisterThemeRenderer(TKitThemeRenderer* renderer) {
    const std::string name = renderer ? renderer->GetThemeRendererName() : std::string();
    FAvailableRenderers.emplace_back(name, renderer);
    if (!FCurrentRenderer) SelectThemeRenderer(name);
}

// Names match without letter case, and the first match wins; an unknown name leaves the current
// renderer unchanged.
void TKitThemeServices::SelectThemeRenderer(const std::string& name) {
    for (int i = 0; i < static_cast<int>(FAvailableRenderers.size()); ++i)
        if (plat::EqualsIgnoringCase(FAvailableRenderers[i].first, name)) return SelectLine(i);
}

void TKitThemeServices::SelectThemeRenderer(int index) {
    if (index >= 0 && index < static_cast<int>(FAvailableRenderers.size())) SelectLine(index);
}

// The renderer is made current before its default theme is activated, so the change notice that
// follows sees it.
void TKitThemeServices::SelectLine(int index) {
    TKitThemeRenderer* renderer = FAvailableRenderers[index].second;
    if (!renderer) return;
    FCurrentRenderer = renderer;
    renderer->ActivateDefaultTheme("", true);
    ApplyThemeChange();
}

// False without a current renderer; otherwise the renderer's answer.
bool TKitThemeServices::ActivateColorScheme(const std::string& AColorScheme) {
    return FCurrentRenderer && FCurrentRenderer->ActivateColorScheme(AColorScheme, true);
}

bool TKitThemeServices::ActivateTheme(const std::string& AFileName, const std::string& AColorScheme) {
    return FCurrentRenderer && FCurrentRenderer->ActivateTheme(AFileName, AColorScheme);
}

// No change notice is sent when no renderer is current.
void TKitThemeServices::DeactivateTheme() {
    if (!FCurrentRenderer) return;
    FCurrentRenderer->DeactivateTheme();
    ApplyThemeChange();
}

// The application is told first, then the OnThemeChange handler.
void TKitThemeServices::ApplyThemeChange() {
    if (KitApplication()) KitApplication()->DoThemeChange();
    if (OnThemeChange) OnThemeChange(this);
}

// Changes are ignored while visual styles are off. FSystemThemeIsChanging is true only while the
// notices run, so handlers can tell a system change from a selection.
void TKitThemeServices::SystemThemeChanged() {
    if (!(KitApplication() ? KitApplication()->UseXPThemes() : plat::ThemesEnabled())) return;
    FSystemThemeIsChanging = true;
    FUseThemes = plat::ThemesEnabled();
    ApplyThemeChange();
    FSystemThemeIsChanging = false;
}

// Setting the same value again sends no change notice.
void TKitThemeServices::SetSubstToolBarToButton(bool value) {
    if (value == FSubstToolBarToButton) return;
    FSubstToolBarToButton = value;
    ApplyThemeChange();
}

// The last part whose base is not above aDetail wins. Example: teButton with 8 matches the bases 2
// and 7; 7 wins, so part 2, state 8-7+1=2. A detail below the first base leaves part and state at
// 0.
TThemedElementDetails TKitThemeServices::GetDetails(TThemedElement aElement, int aDetail) {
    TThemedElementDetails details{aElement, 0, 0};
    const ElementOrdinals* ordinals = OrdinalsOf(aElement);
    if (!ordinals) return details;
    for (const PartBase& entry : ordinals->parts) {
        if (entry.base <= aDetail) {
            details.Part = entry.part;
            details.State = aDetail - entry.base + 1;
        }
    }
    return details;
}

// Two pairs are answered before the table. Otherwise the inverse of GetDetails: teButton part 2,
// state 2 gives 7+2-1=8. A part not in the table uses base 0 (state minus 1), except teWindow,
// which gives 0; a result below 0 becomes 0.
int TKitThemeServices::GetDetailOrd(const TThemedElementDetails& Details) {
    if (Details.Element == teComboBox && Details.Part == 0 && Details.State == 4) return 5;
    if (Details.Element == teHeader && Details.Part == 0 && Details.State == 0) return 2;
    const ElementOrdinals* ordinals = OrdinalsOf(Details.Element);
    if (!ordinals) return 0;
    int base = 0;
    for (const PartBase& entry : ordinals->parts)
        if (entry.part == Details.Part) base = entry.base;
    if (Details.Element == teWindow && base == 0) return 0;
    const int ordinal = base + Details.State - 1;
    return ordinal < 0 ? 0 : ordinal;
}

// For ttmNone, and when the platform call fails, the content rectangle is BoundingRect itself.
plat::TRect TKitThemeServices::ContentRect(TKitThemeMode Mode, plat::TCanvas& DC, const TThemedElementDetails& Details,
                                           const plat::TRect& BoundingRect) {
    const TKitThemeMode used = UseTheme(Mode);
    if (used == ttmNative) return FCurrentRenderer->ContentRect(DC, Details, BoundingRect);
    plat::TRect content = BoundingRect;
    if (used == ttmPlatform &&
        plat::FAILED(plat::GetThemeBackgroundContentRect(Theme(Details.Element), Details.Part, Details.State,
                                                         BoundingRect, content)))
        return BoundingRect;
    return content;
}

void TKitThemeServices::DrawElement(TKitThemeMode Mode, plat::TCanvas& DC, TThemedElement Element, int Detail,
                                    const plat::TRect& R, const plat::TRect* ClipRect) {
    DrawElement(Mode, DC, GetDetails(Element, Detail), R, ClipRect);
}

void TKitThemeServices::DrawElement(TKitThemeMode Mode, plat::TCanvas& DC, const TThemedElementDetails& Details,
                                    const plat::TRect& R, const plat::TRect* ClipRect) {
    // ttmNone draws nothing.
    const TKitThemeMode used = UseTheme(Mode);
    if (used == ttmNative)
        FCurrentRenderer->DrawElement(DC, Details, R, ClipRect);
    else if (used == ttmPlatform)
        plat::DrawThemeBackground(Theme(Details.Element), DC, Details.Part, Details.State, R, ClipRect);
}

void TKitThemeServices::DrawThemeParentBackground(TKitThemeMode Mode, plat::TCanvas& DC, const plat::TRect& ARect) {
    const TKitThemeMode used = UseTheme(Mode);
    if (used == ttmNative)
        FCurrentRenderer->DrawThemeParentBackground(DC, ARect);
    else if (used == ttmPlatform)
        plat::DrawThemeParentBackground(DC, ARect);
}

// The platform branch counts only S_OK as success; ttmNone gives false.
bool TKitThemeServices::DrawThemeEdge(TKitThemeMode Mode, plat::TCanvas& DC, const TThemedElementDetails& Details,
                                      const plat::TRect& pDestRect, unsigned uEdge, unsigned uFlags,
                                      plat::TRect* pContentRect) {
    const TKitThemeMode used = UseTheme(Mode);
    if (used == ttmNative) return FCurrentRenderer->DrawThemeEdge(DC, Details, pDestRect, uEdge, uFlags, pContentRect);
    return used == ttmPlatform && plat::DrawThemeEdge(Theme(Details.Element), DC, Details.Part, Details.State,
                                                      pDestRect, uEdge, uFlags, pContentRect) == plat::S_OK;
}

void TKitThemeServices::DrawThemeText(TKitThemeMode Mode, plat::TCanvas& DC, TThemedElementDetails Details,
                                      const std::string& Text, unsigned Flags, unsigned Flags2, const plat::TRect& R) {
    // With FSubstToolBarToButton set, this one tool bar part and state is drawn with the button's
    // theme. Flags2 reaches only the native renderer.
    if (Details.Element == teToolBar && Details.Part == 1 && Details.State == 4 && FSubstToolBarToButton)
        Details.Element = teButton;
    const TKitThemeMode used = UseTheme(Mode);
    if (used == ttmNative)
        FCurrentRenderer->DrawThemeText(DC, Details, Text, Flags, Flags2, R);
    else if (used == ttmPlatform)
        plat::DrawThemeText(Theme(Details.Element), DC, Details.Part, Details.State, Text, Flags, R);
}

bool TKitThemeServices::GetThemeBackgroundExtent(TKitThemeMode Mode, plat::TCanvas& DC,
                                                 const TThemedElementDetails& Details, const plat::TRect& ContentRect,
                                                 plat::TRect& ExtentRect) {
    const TKitThemeMode used = UseTheme(Mode);
    if (used == ttmNative) return FCurrentRenderer->GetThemeBackgroundExtent(DC, Details, ContentRect, ExtentRect);
    return used == ttmPlatform && plat::GetThemeBackgroundExtent(Theme(Details.Element), Details.Part, Details.State,
                                                                 ContentRect, ExtentRect) == plat::S_OK;
}

// clNone for ttmNone and for a failed platform read.
plat::TColor TKitThemeServices::GetThemeColor(TKitThemeMode Mode, const TThemedElementDetails& Details, int iPropId) {
    const TKitThemeMode used = UseTheme(Mode);
    if (used == ttmNative) return FCurrentRenderer->GetThemeColor(Details, iPropId);
    plat::TColor color = clNone;
    if (used == ttmPlatform &&
        plat::GetThemeColor(Theme(Details.Element), Details.Part, Details.State, iPropId, color) == plat::S_OK)
        return color;
    return clNone;
}

bool TKitThemeServices::GetThemeFont(TKitThemeMode Mode, plat::TCanvas& DC, const TThemedElementDetails& Details,
                                     int iPropId, plat::TFont& font) {
    const TKitThemeMode used = UseTheme(Mode);
    if (used == ttmNative) return FCurrentRenderer->GetThemeFont(DC, Details, iPropId, font);
    return used == ttmPlatform &&
           plat::GetThemeFont(Theme(Details.Element), Details.Part, Details.State, iPropId, font) == plat::S_OK;
}

bool TKitThemeServices::GetThemePartSize(TKitThemeMode Mode, plat::TCanvas& DC, const TThemedElementDetails& Details,
                                         plat::TPoint& size) {
    const TKitThemeMode used = UseTheme(Mode);
    if (used == ttmNative) return FCurrentRenderer->GetThemePartSize(DC, Details, size);
    return used == ttmPlatform &&
           plat::GetThemePartSize(Theme(Details.Element), Details.Part, Details.State, size) == plat::S_OK;
}

// ttmNone gives clNone here and 0 from GetThemeSysSize.
plat::TColor TKitThemeServices::GetThemeSysColor(TKitThemeMode Mode, TThemedElement Detail, int ColorID) {
    const TKitThemeMode used = UseTheme(Mode);
    if (used == ttmNative) return FCurrentRenderer->GetThemeSysColor(Detail, ColorID);
    return used == ttmPlatform ? plat::GetThemeSysColor(Theme(Detail), ColorID) : clNone;
}

int TKitThemeServices::GetThemeSysSize(TKitThemeMode Mode, TThemedElement Detail, int iSizeId) {
    const TKitThemeMode used = UseTheme(Mode);
    if (used == ttmNative) return FCurrentRenderer->GetThemeSysSize(Detail, iSizeId);
    return used == ttmPlatform ? plat::GetThemeSysSize(Theme(Detail), iSizeId) : 0;
}

// The platform branch measures with the canvas's current font.
bool TKitThemeServices::GetThemeTextExtent(TKitThemeMode Mode, plat::TCanvas& DC, const TThemedElementDetails& Details,
                                           const std::string& Text, unsigned dwTextFlags,
                                           const plat::TRect& BoundingRect, plat::TRect& ExtentRect) {
    const TKitThemeMode used = UseTheme(Mode);
    if (used == ttmNative)
        return FCurrentRenderer->GetThemeTextExtent(DC, Details, Text, dwTextFlags, BoundingRect, ExtentRect);
    return used == ttmPlatform && plat::GetThemeTextExtent(Theme(Details.Element), DC.Font, Details.Part, Details.State,
                                                           Text, dwTextFlags, BoundingRect, ExtentRect) == plat::S_OK;
}

// Enabling also asks the shared services to make this controller's renderer current, found by its
// name.
void TKitThemesControllerBase::SetEnabled(bool value) {
    FEnabled = value;
    TKitThemeRenderer* renderer = GetThemeRenderer();
    renderer->SetEnabled(value);
    if (value) GlobalThemeServices()->SelectThemeRenderer(renderer->GetThemeRendererName());
}

// Any insertion registers this controller; only the removal of this controller itself unregisters
// it.
void TKitThemesControllerBase::Notification(TKitCustomComponent* AComponent, TOperation Operation) {
    if (Operation == opInsert)
        RegisterController();
    else if (AComponent == this)
        UnregisterController();
}

void TKitThemesControllerBase::RegisterController() {
    throw plat::Exception(ClassName() + ".RegisterController method undefined!");
}

void TKitThemesControllerBase::UnregisterController() {
    throw plat::Exception(ClassName() + ".UnregisterController method undefined!");
}

TKitThemeRenderer* TKitThemesControllerBase::GetThemeRenderer() {
    throw plat::Exception("TKitThemesControllerBase.GetThemeRenderer method is not implemented!");
}
