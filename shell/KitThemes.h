#pragma once
// One place through which the library's controls draw themed parts and ask for theme metrics,
// whoever renders them: the platform's visual styles (ttmPlatform) or a pluggable renderer of the
// library's own (ttmNative). The services keep a list of renderers (not owned) and one current
// renderer; every drawing or metrics call asks UseTheme which of the two serves it, and answers a
// neutral default (nothing drawn, false, clNone, 0) when neither does.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Rect.h"
#include "platform/ThemeServices.h"
#include "shell/KitClass.h"
#include "shell/KitCustomComponent.h"

enum TThemedElement {
    teButton, teClock, teComboBox, teEdit, teExplorerBar, teHeader, teListView, teMenu, tePage, teProgress, teRebar,
    teScrollBar, teSpin, teStartPanel, teStatus, teTab, teTaskBand, teTaskBar, teToolBar, teToolTip, teTrackBar,
    teTrayNotify, teTreeview, teWindow
};
struct TThemedElementDetails {
    TThemedElement Element = teButton;
    int Part = 0;
    int State = 0;
};
enum TKitFormThemeProviderOption : unsigned { ftpShowSysButton = 1, ftpThemedNCArea = 2 };
using TKitFormThemeProviderOptions = unsigned;

// The no-colour value.
constexpr plat::TColor clNone = 0x1FFFFFFF;

// A renderer of the library's own; concrete ones override the drawing and metrics.
class TKitThemeRenderer {
  public:
    virtual ~TKitThemeRenderer() = default;

    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool value) = 0;
    virtual std::string ActiveThemeName() const = 0;
    virtual std::string ActiveColorSchemeName() const = 0;
    virtual TKitFormThemeProviderOptions FormThemeProviderOptions() const { return 0; }
    virtual bool FormThemeProvidersEnabled() const { return false; }
    virtual void SetFormThemeProviderOptions(TKitFormThemeProviderOptions) {}
    virtual void SetFormThemeProvidersEnabled(bool) {}
    // Raise "... method is not implemented!" unless a renderer provides them.
    virtual void Controller() const;
    virtual void Init();
    // The name the services list the renderer under.
    virtual std::string GetThemeRendererName() const { return {}; }

    virtual bool ActivateColorScheme(const std::string& AColorScheme, bool ADoApply) = 0;
    virtual bool ActivateTheme(const std::string& AFileName, const std::string& AColorScheme) = 0;
    virtual bool ActivateDefaultTheme(const std::string& AColorScheme, bool aDoApply) = 0;
    virtual void DeactivateTheme() = 0;

    virtual plat::TRect ContentRect(plat::TCanvas& DC, const TThemedElementDetails& Details,
                                    const plat::TRect& BoundingRect) = 0;
    virtual bool GetThemeBackgroundExtent(plat::TCanvas& DC, const TThemedElementDetails& Details,
                                          const plat::TRect& ContentRect, plat::TRect& ExtentRect) = 0;
    virtual plat::TColor GetThemeColor(const TThemedElementDetails& Details, int iPropId) = 0;
    virtual bool GetThemeFont(plat::TCanvas& DC, const TThemedElementDetails& Details, int iPropId,
                              plat::TFont& font) = 0;
    virtual bool GetThemePartSize(plat::TCanvas& DC, const TThemedElementDetails& Details, plat::TPoint& size) = 0;
    virtual plat::TColor GetThemeSysColor(TThemedElement Detail, int ColorID) = 0;
    virtual int GetThemeSysSize(TThemedElement Detail, int iSizeId) = 0;
    virtual bool GetThemeTextExtent(plat::TCanvas& DC, const TThemedElementDetails& Details, const std::string& Text,
                                    unsigned dwTextFlags, const plat::TRect& BoundingRect, plat::TRect& ExtentRect) = 0;
    virtual int GetCurrentThemeHandle() const { return Enabled() ? 1 : 0; }
    virtual void RegisterFormThemeProvider(void*) {}
    virtual void UnregisterFormThemeProvider(void*) {}
    virtual void DrawElement(plat::TCanvas& DC, const TThemedElementDetails& Details, const plat::TRect& R,
                             const plat::TRect* ClipRect) = 0;
    virtual void DrawThemeParentBackground(plat::TCanvas& DC, const plat::TRect& ARect) = 0;
    virtual bool DrawThemeEdge(plat::TCanvas& DC, const TThemedElementDetails& Details, const plat::TRect& pDestRect,
                               unsigned uEdge, unsigned uFlags, plat::TRect* pContentRect) = 0;
    virtual bool DrawThemeText(plat::TCanvas& DC, const TThemedElementDetails& Details, const std::string& Text,
                               unsigned dwTextFlags, unsigned dwTextFlags2, const plat::TRect& pRect) = 0;
};

class TKitThemeServices {
  public:
    TKitThemeServices();
    ~TKitThemeServices();
    TKitThemeServices(const TKitThemeServices&) = delete;
    TKitThemeServices& operator=(const TKitThemeServices&) = delete;

    // The mode that serves a call asked for Value.
    TKitThemeMode UseTheme(TKitThemeMode Value) const;
    bool ThemesEnabled(TKitThemeMode Value) const;

    // Lists the renderer under its name; the first one becomes current.
    void RegisterThemeRenderer(TKitThemeRenderer* renderer);
    void SelectThemeRenderer(const std::string& name);
    void SelectThemeRenderer(int index);
    bool ActivateColorScheme(const std::string& AColorScheme);
    bool ActivateTheme(const std::string& AFileName, const std::string& AColorScheme);
    void DeactivateTheme();
    // Asks the library's application object to spread a theme change, then runs OnThemeChange.
    void ApplyThemeChange();
    // The platform's theme changed: re-read and spread it when visual styles are in use.
    void SystemThemeChanged();

    bool SubstToolBarToButton() const { return FSubstToolBarToButton; }
    void SetSubstToolBarToButton(bool value);
    bool SystemThemeIsChanging() const { return FSystemThemeIsChanging; }
    TKitThemeRenderer* CurrentRenderer() const { return FCurrentRenderer; }
    const std::vector<std::pair<std::string, TKitThemeRenderer*>>& AvailableRenderers() const {
        return FAvailableRenderers;
    }
    std::function<void(TKitThemeServices* Sender)> OnThemeChange;

    // Element details of the ordinal aDetail of the element's detail enumeration, and back.
    static TThemedElementDetails GetDetails(TThemedElement aElement, int aDetail);
    static int GetDetailOrd(const TThemedElementDetails& Details);

    plat::TRect ContentRect(TKitThemeMode Mode, plat::TCanvas& DC, const TThemedElementDetails& Details,
                            const plat::TRect& BoundingRect);
    // The typed forms: an element and the ordinal of its detail enumeration.
    void DrawElement(TKitThemeMode Mode, plat::TCanvas& DC, TThemedElement Element, int Detail, const plat::TRect& R,
                     const plat::TRect* ClipRect = nullptr);
    void DrawElement(TKitThemeMode Mode, plat::TCanvas& DC, const TThemedElementDetails& Details,
                     const plat::TRect& R, const plat::TRect* ClipRect = nullptr);
    void DrawThemeParentBackground(TKitThemeMode Mode, plat::TCanvas& DC, const plat::TRect& ARect);
    bool DrawThemeEdge(TKitThemeMode Mode, plat::TCanvas& DC, const TThemedElementDetails& Details,
                       const plat::TRect& pDestRect, unsigned uEdge, unsigned uFlags, plat::TRect* pContentRect);
    void DrawThemeText(TKitThemeMode Mode, plat::TCanvas& DC, TThemedElementDetails Details, const std::string& Text,
                       unsigned Flags, unsigned Flags2, const plat::TRect& R);
    bool GetThemeBackgroundExtent(TKitThemeMode Mode, plat::TCanvas& DC, const TThemedElementDetails& Details,
                                  const plat::TRect& ContentRect, plat::TRect& ExtentRect);
    plat::TColor GetThemeColor(TKitThemeMode Mode, const TThemedElementDetails& Details, int iPropId);
    bool GetThemeFont(TKitThemeMode Mode, plat::TCanvas& DC, const TThemedElementDetails& Details, int iPropId,
                      plat::TFont& font);
    bool GetThemePartSize(TKitThemeMode Mode, plat::TCanvas& DC, const TThemedElementDetails& Details,
                          plat::TPoint& size);
    plat::TColor GetThemeSysColor(TKitThemeMode Mode, TThemedElement Detail, int ColorID);
    int GetThemeSysSize(TKitThemeMode Mode, TThemedElement Detail, int iSizeId);
    bool GetThemeTextExtent(TKitThemeMode Mode, plat::TCanvas& DC, const TThemedElementDetails& Details,
                            const std::string& Text, unsigned dwTextFlags, const plat::TRect& BoundingRect,
                            plat::TRect& ExtentRect);

  private:
    void SelectLine(int index);

    std::unique_ptr<plat::ThemeChangeListener> FHWND;
    bool FSystemThemeIsChanging = false;
    bool FUseThemes;
    TKitThemeRenderer* FCurrentRenderer = nullptr;
    std::vector<std::pair<std::string, TKitThemeRenderer*>> FAvailableRenderers;
    bool FSubstToolBarToButton = true;
};

// The one theme services object, made on first use.
TKitThemeServices* GlobalThemeServices();

enum TOperation { opInsert, opRemove };

// Base of theme controllers: a concrete one names its renderer and registers itself.
class TKitThemesControllerBase : public TKitCustomComponent {
  public:
    TKitThemesControllerBase() = default;

    bool Enabled() const { return FEnabled; }
    // Stores the value, enables the renderer and, when enabled, selects it in the services.
    void SetEnabled(bool value);
    TKitThemeRenderer* ThemeRenderer() { return GetThemeRenderer(); }
    // An inserted component registers the controller; its own removal unregisters it.
    virtual void Notification(TKitCustomComponent* AComponent, TOperation Operation);

    virtual void RegisterController();
    virtual void UnregisterController();
    virtual TKitThemeRenderer* GetThemeRenderer();
    virtual TKitFormThemeProviderOptions FormThemeProviderOptions() const { return FFormThemeProviderOptions; }
    virtual bool FormThemeProvidersEnabled() const { return FFormThemeProvidersEnabled; }
    virtual void SetFormThemeProviderOptions(TKitFormThemeProviderOptions value) { FFormThemeProviderOptions = value; }
    virtual void SetFormThemeProvidersEnabled(bool value) { FFormThemeProvidersEnabled = value; }

  private:
    bool FEnabled = true;  // set directly: the base class's setter would raise
    bool FFormThemeProvidersEnabled = false;
    TKitFormThemeProviderOptions FFormThemeProviderOptions = 0;
};
