/*
 * Answers theme drawing and measuring calls shaped like the Windows theme functions, using the
 * toolkit's current style and application palette. A theme handle is the element number plus one,
 * so a valid element never gives 0; drawing functions decode it, map the element and part to a
 * style primitive and paint it through an off-screen picture onto the canvas. Colours, fonts and
 * sizes come from the palette, the application font and style pixel metrics, each with a fixed
 * fallback when no application or style exists. Other functions keep global switches, send
 * style-change events to visible windows and install an application-wide filter that reports
 * palette and style changes.
 */
#include "platform/ThemeServices.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>

namespace plat {

namespace {
// Themes start switched off until SetThemesEnabledForTest changes this.
bool gThemesEnabled = false;
// Stored by SetThemeAppProperties and returned unchanged by GetThemeAppProperties; nothing here
// reads its bits.
unsigned gThemeAppProperties = 3;

QStyle* Style() { return qApp ? QApplication::style() : nullptr; }

// Uses the fallback when there is no application or style, as during some tests.
int Metric(QStyle::PixelMetric metric, int fallback) {
    QStyle* style = Style();
    return style ? style->pixelMetric(metric) : fallback;
}

QPalette Palette() { return qApp ? QApplication::palette() : QPalette(); }

// Undoes OpenThemeData's plus one, so the handle 0 becomes element -1, which matches no element.
int Element(HTHEME theme) { return static_cast<int>(theme) - 1; }

// Theme colour properties the style can answer.
constexpr int TMT_BORDERCOLOR = 3801, TMT_FILLCOLOR = 3802, TMT_TEXTCOLOR = 3803;

// Draws with the style into a picture of the rectangle's size, then onto the canvas.
template <class Paint>
void DrawThroughStyle(TCanvas& canvas, const TRect& rect, Paint paint) {
    // An empty or inverted rectangle draws nothing.
    if (rect.ExclusiveWidth() <= 0 || rect.ExclusiveHeight() <= 0) return;
    QImage picture(rect.ExclusiveWidth(), rect.ExclusiveHeight(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        // The painter is scoped so painting ends before the picture is copied onto the canvas.
        QPainter painter(&picture);
        paint(painter, QRect(0, 0, rect.ExclusiveWidth(), rect.ExclusiveHeight()));
    }
    canvas.Draw(rect.Left, rect.Top, picture);
}

// Button states count normal, hot, pressed, disabled, then the same checked (and mixed).
QStyle::State ButtonState(int state) {
    QStyle::State result = QStyle::State_Enabled;
    // States are 1-based and run in groups of four: state 6 gives kind 1, hover, and lies in 5 to
    // 8, so it is checked; state 12 gives kind 3, disabled, and above 8 it is mixed; state 1 is
    // normal and unchecked.
    const int kind = (state - 1) % 4;
    if (kind == 1) result |= QStyle::State_MouseOver;
    if (kind == 2) result |= QStyle::State_Sunken;
    if (kind == 3) result &= ~QStyle::State_Enabled;
    result |= state >= 5 && state <= 8 ? QStyle::State_On : state > 8 ? QStyle::State_NoChange : QStyle::State_Off;
    return result;
}

}  // namespace

bool ThemesEnabled() { return gThemesEnabled; }

void SetThemesEnabledForTest(bool enabled) { gThemesEnabled = enabled; }

void SetThemeAppProperties(unsigned flags) { gThemeAppProperties = flags; }

unsigned GetThemeAppProperties() { return gThemeAppProperties; }

// Only visible top-level windows are reached. Every descendant widget gets a StyleChange event
// sent at once, and the window itself gets one only when toForms is set.
void BroadcastThemeChange(bool toForms) {
    if (!qApp) return;
    for (QWidget* form : QApplication::topLevelWidgets()) {
        if (!form->isVisible()) continue;
        for (QWidget* control : form->findChildren<QWidget*>()) {
            QEvent change(QEvent::StyleChange);
            QApplication::sendEvent(control, &change);
        }
        if (toForms) {
            QEvent change(QEvent::StyleChange);
            QApplication::sendEvent(form, &change);
        }
    }
}

class ThemeChangeListener::Filter : public QObject {
  public:
    explicit Filter(std::function<void()> handler) : FHandler(std::move(handler)) {
        if (qApp) qApp->installEventFilter(this);
    }
    ~Filter() override {
        if (qApp) qApp->removeEventFilter(this);
    }
    // Application palette changes count wherever they are delivered, but a StyleChange counts only
    // when sent to the application, since widgets also receive it for their own style changes and
    // from BroadcastThemeChange. Returning false lets every event carry on to its target.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool themeChanged = event->type() == QEvent::ApplicationPaletteChange ||
                                  (event->type() == QEvent::StyleChange && watched == qApp);
        if (themeChanged && FHandler) FHandler();
        return false;
    }

  private:
    std::function<void()> FHandler;
};

ThemeChangeListener::ThemeChangeListener(std::function<void()> handler)
    : FFilter(std::make_unique<Filter>(std::move(handler))) {}

ThemeChangeListener::~ThemeChangeListener() = default;

TPoint CheckBoxesBitmapSize() {
    // A grid four indicator cells wide and three high; with the 13-pixel fallbacks that is 52 by
    // 39 pixels.
    return {4 * Metric(QStyle::PM_IndicatorWidth, 13), 3 * Metric(QStyle::PM_IndicatorHeight, 13)};
}

// A negative element gives 0, the failed-open handle.
HTHEME OpenThemeData(int element) { return element >= 0 ? static_cast<HTHEME>(element + 1) : 0; }

HRESULT DrawThemeBackground(HTHEME theme, TCanvas& canvas, int part, int state, const TRect& rect, const TRect* clip) {
    QStyle* style = Style();
    if (!style) return E_FAIL;
    // With a clip, only the overlap of rect and clip is drawn; an empty overlap draws nothing but
    // still returns S_OK.
    TRect area = rect;
    if (clip) {
        area.Left = std::max(rect.Left, clip->Left);
        area.Top = std::max(rect.Top, clip->Top);
        area.Right = std::min(rect.Right, clip->Right);
        area.Bottom = std::min(rect.Bottom, clip->Bottom);
    }
    const int element = Element(theme);
    // The treeview branch below replaces the button state with its own open or closed flag, where
    // state 2 means open.
    QStyleOptionButton option;  // the button options: styles draw check boxes and buttons only from these
    option.state = ButtonState(state);
    option.palette = Palette();
    QStyle::PrimitiveElement primitive;
    if (element == kThemeButton && part == 1) primitive = QStyle::PE_PanelButtonCommand;
    else if (element == kThemeButton && part == 2) primitive = QStyle::PE_IndicatorRadioButton;
    else if (element == kThemeButton && part == 3) primitive = QStyle::PE_IndicatorCheckBox;
    else if (element == kThemeToolBar && part == 1) primitive = QStyle::PE_PanelButtonTool;
    else if (element == kThemeTreeview && part == 2) {
        primitive = QStyle::PE_IndicatorBranch;
        option.state = QStyle::State_Children | (state == 2 ? QStyle::State_Open : QStyle::State_None);
    } else if (element == kThemeHeader || element == kThemeTab || element == kThemeProgress ||
               element == kThemeScrollBar || element == kThemeTrackBar)
        primitive = QStyle::PE_FrameButtonBevel;
    else
        return E_FAIL;
    // Offsets the style drawing so the full rect lines up in the picture of the clipped area: rect
    // Left 10 with clip Left 14 gives dx -4, and the four columns left of the clip fall outside
    // the picture.
    const int dx = rect.Left - area.Left, dy = rect.Top - area.Top;
    DrawThroughStyle(canvas, area, [&](QPainter& painter, const QRect&) {
        option.rect = QRect(dx, dy, rect.ExclusiveWidth(), rect.ExclusiveHeight());
        style->drawPrimitive(primitive, &option, &painter);
    });
    return S_OK;
}

HRESULT DrawThemeParentBackground(TCanvas& canvas, const TRect& rect) {
    // The brush colour is restored afterwards so the caller's canvas state is unchanged.
    const TColor saved = canvas.Brush.Color;
    canvas.Brush.Color = toTColor(Palette().color(QPalette::Window));
    canvas.FillRect(rect);
    canvas.Brush.Color = saved;
    return S_OK;
}

// Draws a one-pixel frame in the palette's Mid colour whatever the edge and flags, and gives the
// inside, one pixel in from each side, as the content.
HRESULT DrawThemeEdge(HTHEME, TCanvas& canvas, int, int, const TRect& rect, unsigned, unsigned, TRect* content) {
    const TColor saved = canvas.Brush.Color;
    canvas.Brush.Color = toTColor(Palette().color(QPalette::Mid));
    canvas.FrameRect(rect);
    canvas.Brush.Color = saved;
    if (content) *content = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    return S_OK;
}

HRESULT DrawThemeText(HTHEME, TCanvas& canvas, int, int, const std::string& text, unsigned flags, const TRect& rect) {
    canvas.DrawText(text, rect, flags);
    return S_OK;
}

HRESULT GetThemeTextExtent(HTHEME, const TFont& font, int, int, const std::string& text, unsigned,
                           const TRect& bounding, TRect& extent) {
    // Measures a single line in the given font, ignoring the flags, and places the size at the
    // bounding rectangle's top-left corner.
    const QRect box = QFontMetrics(toQFont(font)).boundingRect(QString::fromStdString(text));
    extent = {bounding.Left, bounding.Top, bounding.Left + box.width(), bounding.Top + box.height()};
    return S_OK;
}

// Shrinks by the style's frame width on each side, 2 when there is no style;
// GetThemeBackgroundExtent grows by the same amount, so the two are inverses.
HRESULT GetThemeBackgroundContentRect(HTHEME, int, int, const TRect& bounding, TRect& content) {
    const int frame = Metric(QStyle::PM_DefaultFrameWidth, 2);
    content = {bounding.Left + frame, bounding.Top + frame, bounding.Right - frame, bounding.Bottom - frame};
    return S_OK;
}

HRESULT GetThemeBackgroundExtent(HTHEME, int, int, const TRect& content, TRect& extent) {
    const int frame = Metric(QStyle::PM_DefaultFrameWidth, 2);
    extent = {content.Left - frame, content.Top - frame, content.Right + frame, content.Bottom + frame};
    return S_OK;
}

HRESULT GetThemeColor(HTHEME, int, int, int propId, TColor& color) {
    const QPalette palette = Palette();
    // Answers only the text, fill and border colour properties; any other property fails and
    // leaves color unchanged.
    if (propId == TMT_TEXTCOLOR) color = toTColor(palette.color(QPalette::ButtonText));
    else if (propId == TMT_FILLCOLOR) color = toTColor(palette.color(QPalette::Button));
    else if (propId == TMT_BORDERCOLOR) color = toTColor(palette.color(QPalette::Mid));
    else return E_FAIL;
    return S_OK;
}

HRESULT GetThemeFont(HTHEME, int, int, int, TFont& font) {
    if (!qApp) return E_FAIL;
    const QFont system = QApplication::font();
    font.Name = system.family().toStdString();
    // The height is negative, as a pixel height in the TFont convention; a font sized in points
    // has no pixel size, so its line height from the font metrics is used.
    font.Height = -(system.pixelSize() > 0 ? system.pixelSize() : QFontMetrics(system).height());
    return S_OK;
}

// Sizes radio-button and check-box indicators from the style and treeview branch glyphs as a fixed
// 9 by 9; other parts fail and leave size unchanged.
HRESULT GetThemePartSize(HTHEME theme, int part, int, TPoint& size) {
    const int element = Element(theme);
    if (element == kThemeButton && part == 2)
        size = {Metric(QStyle::PM_ExclusiveIndicatorWidth, 13), Metric(QStyle::PM_ExclusiveIndicatorHeight, 13)};
    else if (element == kThemeButton && part == 3)
        size = {Metric(QStyle::PM_IndicatorWidth, 13), Metric(QStyle::PM_IndicatorHeight, 13)};
    else if (element == kThemeTreeview && part == 2)
        size = {9, 9};
    else
        return E_FAIL;
    return S_OK;
}

TColor GetThemeSysColor(HTHEME, int colorId) {
    const QPalette palette = Palette();
    // Any colour id without its own case gets the button face colour.
    switch (colorId) {
        case 5: return toTColor(palette.color(QPalette::Base));              // COLOR_WINDOW
        case 8: return toTColor(palette.color(QPalette::Text));              // COLOR_WINDOWTEXT
        case 13: return toTColor(palette.color(QPalette::Highlight));        // COLOR_HIGHLIGHT
        case 14: return toTColor(palette.color(QPalette::HighlightedText));  // COLOR_HIGHLIGHTTEXT
        case 18: return toTColor(palette.color(QPalette::ButtonText));       // COLOR_BTNTEXT
        default: return toTColor(palette.color(QPalette::Button));           // COLOR_BTNFACE and the rest
    }
}

// Answers the scroll-bar extent and the edge width, 16 and 2 without a style; any other size id
// gives 0.
int GetThemeSysSize(HTHEME, int sizeId) {
    switch (sizeId) {
        case 2:  // SM_CXVSCROLL
        case 3:  // SM_CYHSCROLL
            return Metric(QStyle::PM_ScrollBarExtent, 16);
        case 45:  // SM_CXEDGE
        case 46:  // SM_CYEDGE
            return Metric(QStyle::PM_DefaultFrameWidth, 2);
        default: return 0;
    }
}

}  // namespace plat
