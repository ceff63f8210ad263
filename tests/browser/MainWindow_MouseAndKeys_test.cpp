// The main window's magnifier, its keys and its previous / next buttons at the ends of the folder,
// and the crop chooser opened for a photo whose product belongs to the other mode: driven with
// mouse and key events sent to the shown window, as the user's hand sends them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <filesystem>

#include "browser/FormatsForm.h"
#include "browser/MainWindowTestHost.h"
#include "platform/ControlWidget.h"
#include "platform/MessageBox.h"

namespace fs = std::filesystem;
using namespace mainwindowtest;

namespace {

class MainWindowMouseAndKeys : public MainWindowTest {
  protected:
    // A press and release of the button at a point of the edit field.
    void FieldClick(Qt::MouseButton button, int x, int y) {
        QWidget* field = plat::WidgetOf(Window->EditField);
        const QPointF at(x, y);
        QMouseEvent press(QEvent::MouseButtonPress, at, field->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(field, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, field->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(field, &release);
    }
    // A left click in the middle of a picture button.
    void ButtonClick(plat::TImage* button) {
        QWidget* widget = plat::WidgetOf(button);
        const QPointF at(widget->width() / 2, widget->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
    }
    // A key pressed while the edit field's scroll box has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(plat::WidgetOf(Window->EditScrollBox), &press);
    }
    // The field point under a point of the scroll box, as Qt places the field in it.
    QPoint FieldPointAt(QPoint view) {
        return plat::WidgetOf(Window->EditField)->mapFrom(plat::WidgetOf(Window->EditScrollBox), view);
    }
    // Where a point of the scroll box lies on the open photo, in photo pixels (fractions kept).
    QPointF PhotoPointAt(QPoint view) {
        const double scale = double(Window->Photo()->GetWidth()) / Window->EditField->Width();
        return QPointF(FieldPointAt(view)) * scale;
    }
};

// Clicks away from the view's centre: zooming there would give the same figures for a magnifier
// that zooms at the centre of the view.
TEST_F(MainWindowMouseAndKeys, TheMagnifierZoomsInAndOutKeepingTheClickedPointUnderThePointer) {
    WritePhoto(Folder / "big.jpg", 1600, 1200);
    OpenFolder();
    OpenPhoto("big.jpg");
    Window->IOriginalSizeClick(nullptr);
    Window->EditScrollBox->HorzScrollBar.SetPosition(400);
    Window->EditScrollBox->VertScrollBar.SetPosition(300);
    ButtonClick(Window->IZoomingGlass);
    ASSERT_EQ(Window->EditMode, TEditMode::Magnifier);
    struct Step {
        Qt::MouseButton button;
        QPoint view;  // the pointer, in the scroll box
        int zoom;     // the zoom afterwards
    };
    const Step steps[] = {{Qt::LeftButton, {120, 90}, 110},
                          {Qt::LeftButton, {130, 300}, 120},
                          {Qt::RightButton, {400, 100}, 110},
                          {Qt::RightButton, {150, 250}, 100}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.zoom);
        const QPointF clicked = PhotoPointAt(step.view);
        const QPoint field = FieldPointAt(step.view);
        FieldClick(step.button, field.x(), field.y());
        EXPECT_EQ(Window->ZoomPercent, step.zoom);
        EXPECT_EQ(Window->EditMode, TEditMode::Magnifier);  // the magnifier stays for the next click
        const QPointF under = PhotoPointAt(step.view);
        EXPECT_NEAR(under.x(), clicked.x(), 1.0);
        EXPECT_NEAR(under.y(), clicked.y(), 1.0);
    }
}

TEST_F(MainWindowMouseAndKeys, CtrlSSavesWithShiftHeldToo) {
    WritePhoto(Folder / "a.jpg", 90, 60);
    OpenFolder();
    OpenPhoto("a.jpg");
    struct Case {
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    const Case cases[] = {{Qt::ControlModifier, "ctrl.jpg"},
                          {Qt::ControlModifier | Qt::ShiftModifier, "ctrl_shift.jpg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window->IRightClick(nullptr);
        ASSERT_TRUE(Window->Changed());
        AnswerSave(c.name, 80);
        Key(Qt::Key_S, c.modifiers);
        EXPECT_TRUE(fs::exists(Folder / c.name));
        EXPECT_FALSE(Window->Changed());
    }
}

TEST_F(MainWindowMouseAndKeys, EscWithAnyModifiersReturnsToTheHand) {
    WritePhoto(Folder / "a.jpg", 90, 60);
    OpenFolder();
    OpenPhoto("a.jpg");
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                               Qt::AltModifier,
                                               Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier};
    for (const Qt::KeyboardModifiers held : modifiers) {
        SCOPED_TRACE(int(held));
        ButtonClick(Window->IRedEye);
        ASSERT_EQ(Window->EditMode, TEditMode::RedEye);
        Key(Qt::Key_Escape, held);
        EXPECT_EQ(Window->EditMode, TEditMode::Hand);
        ButtonClick(Window->IZoomingGlass);
        ASSERT_EQ(Window->EditMode, TEditMode::Magnifier);
        Key(Qt::Key_Escape, held);
        EXPECT_EQ(Window->EditMode, TEditMode::Hand);
    }
}

// At either end of the folder the step has nowhere to go: the edited photo stays open, still
// edited, and nobody is asked whether to save it.
TEST_F(MainWindowMouseAndKeys, PreviousOnTheFirstAndNextOnTheLastDoNothing) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) WritePhoto(Folder / name, 90, 60);
    OpenFolder();
    struct Case {
        const char* photo;
        plat::TImage* TMainWnd::*button;
    };
    const Case cases[] = {{"a.jpg", &TMainWnd::IPrevious}, {"c.jpg", &TMainWnd::INext}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photo);
        OpenPhoto(c.photo);
        Window->IRightClick(nullptr);
        const PxImage* open = Window->Photo();
        plat::MessageBoxScript script({plat::IDNO});  // records every box; none is expected
        ButtonClick(Window.get()->*c.button);
        EXPECT_TRUE(script.Boxes().empty());
        EXPECT_EQ(Window->Photo(), open);
        EXPECT_TRUE(Window->Changed());
        EXPECT_EQ(View().CurrentThumb, Thumb(c.photo));
        EXPECT_TRUE(Thumb(c.photo)->Selected);
        Window->IUndoTotalClick(nullptr);
    }
    // The buttons themselves work: from the first photo, Next opens the second.
    OpenPhoto("a.jpg");
    ButtonClick(Window->INext);
    EXPECT_EQ(View().CurrentThumb, Thumb("b.jpg"));
}

// The chooser is one window for both modes: opened with the print formats for a photo whose
// product is a gift, it keeps the radio button the user checked last and selects the gift in the
// gift list it does not show, ready for the gift mode.
TEST_F(MainWindowMouseAndKeys, TheChooserInPrintModeKeepsTheRadioButtonAndSelectsAGiftProduct) {
    WritePhoto(Folder / "a.jpg", 90, 60);
    OpenFolder();
    OpenPhoto("a.jpg");
    ButtonClick(Window->ICadre);
    FormatsWnd->RB1318->SetChecked(true);
    FormatsWnd->BCancelClick(nullptr);
    constexpr int kTie = 23;
    Thumb("a.jpg")->UserData->ProductCode = kTie;
    ButtonClick(Window->ICadre);
    ASSERT_TRUE(FormatsWnd->Showing());
    EXPECT_EQ(FormatsWnd->Mode, 0);
    EXPECT_TRUE(FormatsWnd->RB1318->Checked());
    EXPECT_FALSE(FormatsWnd->RB1015->Checked());
    EXPECT_EQ(FormatsWnd->GetSelectedCode(), 2);  // 13x18
    EXPECT_FALSE(FormatsWnd->GiftFormatsPanel->Visible());
    EXPECT_EQ(FormatsWnd->CBGiftTypes->ItemIndex(), GiftIndexOf(kTie).value());
    FormatsWnd->BCancelClick(nullptr);
}

}  // namespace
