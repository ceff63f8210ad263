// The crop chooser as a user meets it: Esc is its Anuluj, and "Przykład" looks disabled exactly
// when it is (for a mug) and enabled for a gift with a mock-up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "browser/FormatsForm.h"
#include "platform/ControlWidget.h"
#include "support/Render.h"
#include "support/TextShade.h"

TEST(ChooserOnTheDesktop, EscIsAnulujWhereverTheFocusIs) {
    TFormatsWnd chooser(nullptr);
    int accepted = 0, cancelled = 0;
    chooser.OnAccept = [&](plat::TObject*) { ++accepted; };
    chooser.OnCancel = [&](plat::TObject*) { ++cancelled; };
    for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
        chooser.SetMode(mode);
        plat::TControl* focused[] = {
            mode == 0 ? static_cast<plat::TControl*>(chooser.RB1318) : chooser.CBGiftTypes, chooser.CBCrop,
            chooser.BOK};
        for (plat::TControl* control : focused) {
            SCOPED_TRACE(control->Name());
            cancelled = 0;
            chooser.Show();
            QApplication::processEvents();
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(plat::WidgetOf(control), &esc);
            EXPECT_FALSE(chooser.Showing());
            EXPECT_TRUE(chooser.Cancelled);
            EXPECT_EQ(cancelled, 1);
        }
    }
    EXPECT_EQ(accepted, 0);
}

TEST(ChooserOnTheDesktop, PrzykladIsGreyForAMugAndDarkForAShirt) {
    TFormatsWnd chooser(nullptr);
    chooser.SetMode(1);
    const QRect text(10, 8, chooser.BExample->Width() - 20, chooser.BExample->Height() - 16);
    int shades[2] = {};
    for (int code : {7, 15}) {  // the mug has no mock-up, the T-shirt has one
        chooser.SelectCode(code);
        chooser.Show();
        QApplication::processEvents();
        EXPECT_EQ(chooser.BExample->Enabled(), code == 15);
        shades[code == 15] = testsupport::DarkestIn(testsupport::Render(*chooser.BExample), text);
        if (code == 7) testsupport::SaveRender(testsupport::Render(chooser), "FormatsWnd_gifts_mug");
        chooser.Hide();
    }
    EXPECT_LT(shades[1], 60);              // enabled: the black of its font
    EXPECT_GT(shades[0], shades[1] + 60);  // disabled: clearly lighter
}
