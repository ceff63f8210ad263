#pragma once
// Visual themes. Whether they are on is the one answer every themed piece of the program shares:
// Linux desktops have no Windows visual themes, so it is false; tests switch it on to exercise
// the code that only runs under themes. When on, themed parts are drawn and measured by the Qt
// style, standing in for the Windows visual-style functions (one theme handle per element kind).
#include <functional>
#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Rect.h"
#include "platform/shell/ShellTypes.h"

namespace plat {

bool ThemesEnabled();
void SetThemesEnabledForTest(bool enabled);

// The application's theme flags (which parts of its windows are themed); kept, nothing more.
void SetThemeAppProperties(unsigned flags);
unsigned GetThemeAppProperties();
// Tells every window (the top-level ones too when toForms) that the theme changed.
void BroadcastThemeChange(bool toForms);
// Size of the system's check-box picture strip: 4 cells across, 3 down.
TPoint CheckBoxesBitmapSize();

// Runs its handler whenever the application's style or palette changes (the theme-changed
// message of this platform), for as long as it lives.
class ThemeChangeListener {
  public:
    explicit ThemeChangeListener(std::function<void()> handler);
    ~ThemeChangeListener();
    ThemeChangeListener(const ThemeChangeListener&) = delete;
    ThemeChangeListener& operator=(const ThemeChangeListener&) = delete;

  private:
    class Filter;
    std::unique_ptr<Filter> FFilter;
};

// A theme handle: the element kind plus one, 0 for none.
using HTHEME = unsigned;
HTHEME OpenThemeData(int element);
// The element kinds the Qt style draws, by their themed-element numbers.
constexpr int kThemeButton = 0, kThemeHeader = 5, kThemeProgress = 9, kThemeScrollBar = 11, kThemeTab = 15,
              kThemeToolBar = 18, kThemeTrackBar = 20, kThemeTreeview = 22;

HRESULT DrawThemeBackground(HTHEME theme, TCanvas& canvas, int part, int state, const TRect& rect, const TRect* clip);
HRESULT DrawThemeParentBackground(TCanvas& canvas, const TRect& rect);
HRESULT DrawThemeEdge(HTHEME theme, TCanvas& canvas, int part, int state, const TRect& rect, unsigned edge,
                      unsigned flags, TRect* content);
HRESULT DrawThemeText(HTHEME theme, TCanvas& canvas, int part, int state, const std::string& text, unsigned flags,
                      const TRect& rect);
HRESULT GetThemeTextExtent(HTHEME theme, const TFont& font, int part, int state, const std::string& text,
                           unsigned flags, const TRect& bounding, TRect& extent);
HRESULT GetThemeBackgroundContentRect(HTHEME theme, int part, int state, const TRect& bounding, TRect& content);
HRESULT GetThemeBackgroundExtent(HTHEME theme, int part, int state, const TRect& content, TRect& extent);
HRESULT GetThemeColor(HTHEME theme, int part, int state, int propId, TColor& color);
HRESULT GetThemeFont(HTHEME theme, int part, int state, int propId, TFont& font);
HRESULT GetThemePartSize(HTHEME theme, int part, int state, TPoint& size);
TColor GetThemeSysColor(HTHEME theme, int colorId);
int GetThemeSysSize(HTHEME theme, int sizeId);

}  // namespace plat
