/*
 * Exercises the form builder: ParseFormDescription turns a window description's text into an
 * object tree, and BuildForm creates its controls on a TForm, using TBindings to fill pointer
 * fields by object name and to connect event properties to member-function handlers. TGallery
 * reads a gallery description from the test data folder and binds every control and handler that
 * description names. The tests check the built properties, handlers fired by simulated clicks and
 * by changes made from code, anchoring on resize, how fonts are applied, when widgets are
 * polished, when a combo box's list is made, the error messages, and that LoadFormDescription
 * caches what it parses.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/Application.h"
#include "platform/ControlWidget.h"
#include "platform/Controls.h"
#include "support/Render.h"

using namespace plat;

namespace {

// Reads the whole description file from the test data folder set by the build; if the file cannot
// be opened, nothing is read and the string comes back empty.
std::string GalleryText() {
    std::ifstream in(std::string(ORVELLE_TEST_DATA_DIR) + "/platform/ControlGallery.dfm");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A window class as the program writes one: fields and handlers, the layout from its description.
class TGallery : public TForm {
  public:
    // BuildForm sets each bound field to the object of that name in the description and connects
    // each handler name the description assigns to an event; several events share Log.
    explicit TGallery(const std::string& text) {
        BuildForm(*this, *ParseFormDescription(text, "ControlGallery"), "ControlGallery",
                  TBindings()
                      .Field("LHeading", LHeading)
                      .Field("PSelect", PSelect)
                      .Field("IFolder", IFolder)
                      .Field("RB1318", RB1318)
                      .Field("CBCrop", CBCrop)
                      .Field("CBFormat", CBFormat)
                      .Field("ECount", ECount)
                      .Field("UDCount", UDCount)
                      .Field("MComment", MComment)
                      .Field("BOK", BOK)
                      .Field("TBQuality", TBQuality)
                      .Field("PaintBox", PaintBox)
                      .Field("DirList", DirList)
                      .Field("ScrollBox", ScrollBox)
                      .Field("RepaintTimer", RepaintTimer)
                      .Field("ListMenu", ListMenu)
                      .Handler("LLinkClick", this, &TGallery::Log)
                      .Handler("IFolderClick", this, &TGallery::IFolderClick)
                      .Handler("RBClick", this, &TGallery::Log)
                      .Handler("CBCropClick", this, &TGallery::Log)
                      .Handler("CBFormatChange", this, &TGallery::Log)
                      .Handler("ECountChange", this, &TGallery::Log)
                      .Handler("UDCountChangingEx", this, &TGallery::UDCountChangingEx)
                      .Handler("BOKClick", this, &TGallery::Log)
                      .Handler("TBQualityChange", this, &TGallery::Log)
                      .Handler("PaintBoxPaint", this, &TGallery::PaintBoxPaint)
                      .Handler("DirListSelectItem", this, &TGallery::DirListSelectItem)
                      .Handler("RepaintTimerTimer", this, &TGallery::Log)
                      .Handler("MISelectAllClick", this, &TGallery::Log));
    }

    TLabel* LHeading;
    TPanel* PSelect;
    TImage* IFolder;
    TRadioButton* RB1318;
    TCheckBox* CBCrop;
    TComboBox* CBFormat;
    TEdit* ECount;
    TUpDown* UDCount;
    TMemo* MComment;
    TButton* BOK;
    TTrackBar* TBQuality;
    TPaintBox* PaintBox;
    TListView* DirList;
    TScrollBox* ScrollBox;
    TTimer* RepaintTimer;
    TPopupMenu* ListMenu;
    // Handler calls in the order they ran, compared whole by the tests.
    std::vector<std::string> Events;

    // Treats Sender as a control and records its Name, e.g. "RB1318" after a click on that radio
    // button.
    void Log(TObject* Sender) { Events.push_back(static_cast<TControl*>(Sender)->Name()); }
    void IFolderClick(TObject*) { Events.push_back("IFolder"); }
    // Refuses any position above 2: for NewValue 3, AllowChange becomes false.
    void UDCountChangingEx(TObject*, bool& AllowChange, int NewValue, TUDBtnType) { AllowChange = NewValue <= 2; }
    // Fills the client area light grey, frames it in navy and centres one line of text; the render
    // test samples a pixel of that navy frame.
    void PaintBoxPaint(TObject*) {
        TCanvas& canvas = *PaintBox->Canvas();
        canvas.Brush.Color = 0xF7F7F7;
        canvas.FillRect(PaintBox->ClientRect());
        canvas.Brush.Color = clNavy;
        canvas.FrameRect(PaintBox->ClientRect());
        canvas.Font = {"Arial", -13, clNavy};
        canvas.DrawText("Pole rysowania", PaintBox->ClientRect(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // Runs on deselection as well; only a selection is recorded, with the item's caption.
    void DirListSelectItem(TObject*, TListItem* Item, bool Selected) {
        if (Selected) Events.push_back("select " + Item->Caption());
    }
};

// Sends a left-button press and then a release at a point in the control's own coordinates,
// straight to its widget, so the handlers run before this returns. The press carries the left
// button as held; the release carries none.
void ClickAt(TControl* control, QPoint at) {
    QWidget* widget = WidgetOf(control);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

}  // namespace

TEST(FormBuilder, BuildsEveryControlClassWithItsProperties) {
    TGallery gallery(GalleryText());
    EXPECT_EQ(gallery.ClientWidth(), 560);
    EXPECT_EQ(gallery.ClientHeight(), 400);
    EXPECT_EQ(gallery.Color(), 0xFFF8F2u);
    EXPECT_EQ(gallery.LHeading->Font().Style, unsigned(fsBold));
    EXPECT_EQ(gallery.LHeading->Font().Charset, EASTEUROPE_CHARSET);  // the rest from the window's font
    EXPECT_EQ(gallery.IFolder->Parent(), gallery.PSelect);
    EXPECT_EQ(gallery.IFolder->Hint(), "Katalog");
    EXPECT_EQ(gallery.IFolder->Cursor(), crHandPoint);
    EXPECT_TRUE(gallery.CBCrop->Checked());
    EXPECT_FALSE(gallery.RB1318->Checked());
    // Asserted so that Item(2) below is not read from a shorter list.
    ASSERT_EQ(gallery.CBFormat->Count(), 3);
    EXPECT_EQ(gallery.CBFormat->Item(2), "15x21cm");
    EXPECT_EQ(gallery.CBFormat->ItemIndex(), 0);
    EXPECT_EQ(gallery.ECount->Text(), "1");  // the up-down shows its position in its edit
    // The up-down is placed against the right edge of its edit, so its Left equals the edit's Left
    // plus its Width.
    EXPECT_EQ(gallery.UDCount->Left(), gallery.ECount->Left() + gallery.ECount->Width());
    EXPECT_EQ(gallery.MComment->Text(), "Komentarz do zamówienia,\nw dwóch wierszach.");
    EXPECT_EQ(gallery.TBQuality->Position(), 80);
    EXPECT_EQ(gallery.TBQuality->Frequency(), 10);
    EXPECT_EQ(gallery.DirList->ColumnCount(), 3);
    EXPECT_EQ(gallery.DirList->PopupMenu(), gallery.ListMenu);
    EXPECT_EQ(gallery.RepaintTimer->Interval(), 150);
    EXPECT_FALSE(gallery.RepaintTimer->Enabled());
    ASSERT_EQ(gallery.ListMenu->Count(), 1);
    EXPECT_EQ(gallery.ListMenu->Items(0)->Caption, "Zaznacz wszystkie");
    // FindControl finds LFrame by name although TGallery binds no field to it.
    EXPECT_EQ(gallery.ScrollBox->Controls(0)->Name(), "Frame");
    EXPECT_EQ(gallery.FindControl("LFrame")->Caption(), "Ramka w przewijanym polu");
}

TEST(FormBuilder, HandlersNamedInTheDescriptionRun) {
    TGallery gallery(GalleryText());
    gallery.Show();
    ClickAt(gallery.IFolder, {5, 5});
    ClickAt(gallery.RB1318, {5, 5});
    ClickAt(gallery.CBCrop, {5, 5});
    // Changes made from code also fire the change handlers, in the order they are made.
    gallery.TBQuality->SetPosition(81);
    gallery.ECount->SetText("2");
    EXPECT_EQ(gallery.Events, (std::vector<std::string>{"IFolder", "RB1318", "CBCrop", "TBQuality", "ECount"}));
    // CBCrop starts checked, so the one click turns it off.
    EXPECT_FALSE(gallery.CBCrop->Checked());
    gallery.DirList->Add()->SetCaption("a.jpg");
    // Selecting from code calls DirListSelectItem with Selected true, which records the caption
    // set just before.
    gallery.DirList->Item(0)->SetSelected(true);
    EXPECT_EQ(gallery.Events.back(), "select a.jpg");
}

TEST(FormBuilder, AnchoredControlsFollowTheWindow) {
    TGallery gallery(GalleryText());
    // The client area grows by 100 in width and 50 in height from 560 by 400; the scroll box's
    // expected bounds follow from its anchors in the description.
    gallery.SetClientSize(660, 450);
    EXPECT_EQ(gallery.ScrollBox->Left(), 280);
    EXPECT_EQ(gallery.ScrollBox->Width(), 370);
    EXPECT_EQ(gallery.ScrollBox->Height(), 286);
    EXPECT_EQ(gallery.BOK->Left(), 8);  // anchored top-left by default
}

// Counts the font changes each widget is told of.
class FontChanges : public QObject {
  public:
    // As a filter on the whole application it sees events for every object, so Count gathers font
    // changes per widget while this object lives.
    FontChanges() { qApp->installEventFilter(this); }
    ~FontChanges() override { qApp->removeEventFilter(this); }
    std::map<const QObject*, int> Count;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FontChange) ++Count[watched];
        // Returning false passes every event on to its target unchanged.
        return false;
    }
};

// A description gives a font a part at a time; the control takes the whole font once, not a font
// per part (each would be matched and laid out by the toolkit, the intermediate ones for nothing).
TEST(FormBuilder, AFontGivenInPartsIsAppliedOnce) {
    const std::string text = R"(object W: TForm
  object LBig: TLabel
    Caption = 'Formaty'
    Font.Charset = EASTEUROPE_CHARSET
    Font.Color = clNavy
    Font.Height = -15
    Font.Name = 'Arial'
    Font.Style = [fsBold]
  end
end
)";
    TForm form;
    // Made before BuildForm so that every font change during building is counted.
    const FontChanges changes;
    BuildForm(form, *ParseFormDescription(text, "W"), "W", TBindings());
    const auto* label = form.FindControl("LBig");
    ASSERT_NE(label, nullptr);
    const QFont font = WidgetOf(label)->font();
    EXPECT_EQ(font.family(), "Arial");
    EXPECT_EQ(font.pixelSize(), 15);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(WidgetOf(label)->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(label->Font().Charset, EASTEUROPE_CHARSET);
    const auto seen = changes.Count.find(WidgetOf(label));
    // A widget never told of a change counts as 0, so exactly one change means one whole font, not
    // one per Font line.
    EXPECT_EQ(seen == changes.Count.end() ? 0 : seen->second, 1);
}

// The controls of a window being built wait for the window to show before the toolkit polishes and
// measures them: polished at once, each would be measured in the toolkit's font before its own.
TEST(FormBuilder, ControlsArePolishedWhenTheirWindowShows) {
    TGallery gallery(GalleryText());
    std::vector<QWidget*> controls;
    // Collects the widget of every control in the window; the lower bound on the count keeps the
    // checks below from passing on a nearly empty window.
    for (QObject* child : gallery.findChildren<QObject*>())
        if (const auto* control = dynamic_cast<TControl*>(child)) controls.push_back(WidgetOf(control));
    ASSERT_GT(controls.size(), 16u);
    for (const QWidget* control : controls) EXPECT_FALSE(control->testAttribute(Qt::WA_WState_Polished));
    gallery.Show();
    EXPECT_TRUE(WidgetOf(gallery.LHeading)->isVisible());
    // After Show, the heading is visible and has been polished.
    EXPECT_TRUE(WidgetOf(gallery.LHeading)->testAttribute(Qt::WA_WState_Polished));
}

// A combo box's drop-down list is made when it first drops down, not while its window is built
// (the toolkit makes it at the box's first font change), and it drops down in the box's font.
TEST(FormBuilder, AComboBoxMakesItsListWhenItFirstDropsDownInItsFont) {
    const std::string text = R"(object W: TForm
  ClientWidth = 200
  ClientHeight = 100
  object CBPaper: TComboBox
    Left = 8
    Top = 8
    Width = 150
    Height = 24
    Style = csDropDownList
    Items = ('Błyszczący', 'Matowy')
    ItemIndex = 0
    Font.Name = 'Arial'
    Font.Height = -17
  end
end
)";
    TForm form;
    BuildForm(form, *ParseFormDescription(text, "W"), "W", TBindings());
    auto* box = qobject_cast<QComboBox*>(WidgetOf(form.FindControl("CBPaper")));
    ASSERT_NE(box, nullptr);
    // Right after building no item view exists, even though the box's font was set.
    EXPECT_EQ(box->findChild<QAbstractItemView*>(), nullptr);
    form.Show();
    // The click drops the list down; its view is then a child of the box, visible and in the box's
    // Arial at 17 pixels.
    ClickAt(form.FindControl("CBPaper"), {10, 10});
    const QAbstractItemView* list = box->findChild<QAbstractItemView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->font().pixelSize(), 17);
    EXPECT_EQ(list->font().family(), "Arial");
    // Closes the list so that it does not stay open after the test.
    box->hidePopup();
}

TEST(FormBuilder, MistakesNameTheFormTheLineAndTheProblem) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Messages are matched as substrings: the first case checks the prefix naming the description
    // and the line, and the others check the line and the problem. Without "end", the line
    // reported is 3, the one after the text's last line.
    const Case cases[] = {
        {"object W: TForm\n  ClientWidth = 10\n", "Form description W, line 3: object W has no \"end\""},
        {"object W: TForm\n  Caption = 'open\nend\n", "line 2: string not closed"},
        {"object W: TForm\n  object X: TGadget\n  end\nend\n", "line 2: unknown class TGadget"},
        {"object W: TForm\n  Colour = clWhite\nend\n", "line 2: unknown property Colour of TForm"},
        {"object W: TForm\n  Color = clPurple\nend\n", "line 2: W.Color: unknown value clPurple"},
        {"object W: TForm\n  ClientWidth = 'wide'\nend\n", "line 2: W.ClientWidth: expected a number, found a string"},
        {"object W: TForm\n  OnShow = FormShow\nend\n", "line 2: W.OnShow: handler FormShow is not bound"},
        {"object W: TForm\n  object A: TLabel\n  end\n  object A: TLabel\n  end\nend\n", "line 4: a second object named A"},
        {"object W: TForm\n  object T: TTimer\n    object L: TLabel\n    end\n  end\nend\n",
         "line 3: L: a control must be placed on a control"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh form for each case, so objects built before one failure do not carry over to the
        // next.
        TForm form;
        try {
            BuildForm(form, *ParseFormDescription(c.text, "W"), "W", TBindings());
            // Reached only if parsing and building both accepted the text.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(FormBuilder, FieldsAndHandlersMustFit) {
    // Paint takes (TObject*, bool&), which does not fit an OnClick handler, and Edit is a TEdit
    // that is bound below under the label's name.
    struct TOther : TForm {
        TEdit* Edit = nullptr;
        TLabel* Missing = nullptr;
        void Paint(TObject*, bool&) {}
    };
    const char* text = "object W: TForm\n  object Label: TLabel\n    OnClick = Paint\n  end\nend\n";
    TOther form;
    const auto messageOf = [&](const TBindings& bindings) {
        try {
            BuildForm(form, *ParseFormDescription(text, "W"), "W", bindings);
        } catch (const Exception& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // With handlers checked, Paint is refused because its signature does not fit OnClick.
    EXPECT_NE(messageOf(TBindings().Handler("Paint", &form, &TOther::Paint)).find("handler Paint does not fit"),
              std::string::npos);
    TBindings wrongType;
    // Lets OnClick = Paint stay unbound, so that building goes on to the field checks.
    wrongType.IgnoreUnboundHandlers = true;
    wrongType.Field("Label", form.Edit);
    EXPECT_NE(messageOf(wrongType).find("the field Label is not of class TLabel"), std::string::npos);
    TBindings missing;
    missing.IgnoreUnboundHandlers = true;
    missing.Field("Nothing", form.Missing);
    EXPECT_NE(messageOf(missing).find("the field Nothing names no object"), std::string::npos);
}

TEST(FormBuilder, RendersEveryControlForReview) {
    Application()->Initialize();
    TGallery gallery(GalleryText());
    // Column widths and two items give the list view fixed content to draw, the first item
    // checked.
    gallery.DirList->SetColumnWidth(0, 24);
    gallery.DirList->SetColumnWidth(1, 150);
    for (const char* name : {"egret.jpg", "snake.jpg"}) {
        TListItem* item = gallery.DirList->Add();
        item->SetSubItems({name, "120 KB"});
    }
    gallery.DirList->Item(0)->SetChecked(true);
    gallery.ScrollBox->UpdateScrollRange();
    // Render paints the window into an image and SaveRender keeps it to be looked at by eye; two
    // pixels are checked, one near the bottom-left in the window's colour and one on the paint
    // box's navy frame.
    const QImage picture = testsupport::Render(gallery);
    testsupport::SaveRender(picture, "ControlGallery");
    EXPECT_EQ(testsupport::PixelAt(picture, 2, 395), 0xFFF8F2u);  // the window's colour
    EXPECT_EQ(testsupport::PixelAt(picture, 8, 350), plat::clNavy);  // the paint box's frame
}

// A window made again, or a frame made for every photo, builds from the description read and parsed
// the first time; a name that is not there is refused every time.
TEST(FormBuilder, AFormDescriptionIsReadOnce) {
    // Returned by reference: the same address on the second call shows the description was parsed
    // once and kept.
    const plat::TObjectDescription& first = plat::LoadFormDescription("LoadingWnd");
    const plat::TObjectDescription& again = plat::LoadFormDescription("LoadingWnd");
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.Name, "LoadingWnd");
    EXPECT_EQ(again.Children.size(), 2u);
    // Asked twice, so that a failed lookup is shown to fail again rather than being kept as a
    // result.
    EXPECT_THROW(plat::LoadFormDescription("NoSuchWnd"), plat::Exception);
    EXPECT_THROW(plat::LoadFormDescription("NoSuchWnd"), plat::Exception);
}
