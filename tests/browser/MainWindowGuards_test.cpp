// The main window's turns and its list of ticks, driven as a user drives them, on real photos in a
// temporary folder: each test holds a guard whose loss would go unseen by a user until the lab
// printed the wrong picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Strconv.h"
#include "browser/ImageView.h"
#include "browser/MainWindow.h"
#include "browser/SaveWindow.h"
#include "image/PxImage.h"
#include "platform/ControlWidget.h"
#include "platform/ProgramDir.h"
#include "support/TempPath.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 90, kHeight = 60, kMark = 20;

// A white photo with one red square in its top-left corner: every turn and mirror puts the square
// in another corner.
void WriteMarkedPhoto(const fs::path& path) {
    PxImage photo(kWidth, kHeight, 24, PXIMAGE_FORMAT_JPG);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = photo.GetRowPointer(kHeight - 1 - y);  // rows are kept bottom-up
        for (int x = 0; x < kWidth; ++x) {
            const bool marked = x < kMark && y < kMark;
            row[3 * x] = marked ? 0 : 255;
            row[3 * x + 1] = marked ? 0 : 255;
            row[3 * x + 2] = 255;
        }
    }
    ASSERT_TRUE(SaveJpeg(photo, path.string(), 95));
}

// Which corners of the photo (in the middle of a corner square, counted from the top) are red.
std::vector<std::string> RedCorners(const PxImage& photo) {
    const int w = photo.GetWidth(), h = photo.GetHeight(), m = kMark / 2;
    struct Corner {
        const char* name;
        int x, y;
    };
    const Corner corners[] = {{"top left", m, m},
                              {"top right", w - 1 - m, m},
                              {"bottom left", m, h - 1 - m},
                              {"bottom right", w - 1 - m, h - 1 - m}};
    std::vector<std::string> red;
    for (const Corner& c : corners) {
        const RGBQUAD colour = photo.GetPixelColor(c.x, h - 1 - c.y, false);
        if (colour.rgbRed > 200 && colour.rgbGreen < 60 && colour.rgbBlue < 60) red.push_back(c.name);
    }
    return red;
}

// The middle of the check box of a list row, in the list's viewport, where the list's own style
// draws it.
QPoint CheckBoxOfRow(QTreeWidget& list, int row) {
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.rect = list.visualRect(list.model()->index(row, 0));
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list).center();
}

void ClickAt(QWidget* widget, QPoint pos) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

class MainWindowGuards : public ::testing::Test {
  protected:
    void SetUp() override {
        InitStrConv(plat::ProgramDirectory() + StrConvLibraryName);
        Folder = TempPath("mainguards_" +
                          std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        Window = std::make_unique<TMainWnd>(nullptr);
        Window->Show();
    }
    void TearDown() override {
        Window.reset();
        fs::remove_all(Folder);
        FreeStrConv();
    }

    void PressKey(plat::WORD key, plat::TShiftState shift = {}) { Window->FormKeyDown(nullptr, key, shift); }
    std::vector<std::string> TickedPhotos() const {
        std::vector<std::string> names;
        for (const auto& thumb : Window->ImageView->Items)
            if (thumb->IsChecked()) names.push_back(thumb->FileName);
        return names;
    }

    fs::path Folder;
    std::unique_ptr<TMainWnd> Window;
};

}  // namespace

// L turns the photo to the left (counter-clockwise: the top-left corner goes to the bottom left), R
// to the right (clockwise: to the top right), each as one edit that undo takes back.
TEST_F(MainWindowGuards, TurnsGoTheWayTheirButtonsSay) {
    WriteMarkedPhoto(Folder / "a.jpg");
    Window->OpenFolder(Folder.string(), false);
    ASSERT_NE(Window->ImageView->FindByName("a.jpg"), nullptr);
    Window->ImageView->FindByName("a.jpg")->SetSelected(true);
    ASSERT_NE(Window->Photo(), nullptr);
    ASSERT_EQ(RedCorners(*Window->Photo()), std::vector<std::string>{"top left"});
    struct Case {
        plat::WORD key;
        const char* corner;
    };
    for (const Case& c : {Case{'L', "bottom left"}, Case{'R', "top right"}}) {
        SCOPED_TRACE(c.corner);
        PressKey(c.key);
        ASSERT_EQ(Window->Photo()->GetWidth(), kHeight);
        ASSERT_EQ(Window->Photo()->GetHeight(), kWidth);
        EXPECT_EQ(RedCorners(*Window->Photo()), std::vector<std::string>{c.corner});
        PressKey('Z', plat::TShiftState{plat::ssCtrl});
        EXPECT_EQ(RedCorners(*Window->Photo()), std::vector<std::string>{"top left"});
    }
}

// In list mode a click on a row's check box ticks that row's photo and no other, and the photos
// shown ticked are those Send hands on as the order.
TEST_F(MainWindowGuards, ATickInTheListReachesItsOwnPhoto) {
    for (int i = 0; i < 5; ++i) WriteMarkedPhoto(Folder / ("p" + std::to_string(i) + ".jpg"));
    Window->OpenFolder(Folder.string(), false);
    Window->IListClick(nullptr);
    auto* list = qobject_cast<QTreeWidget*>(plat::WidgetOf(Window->DirList));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 5);
    const auto shownTicked = [&] {
        std::vector<std::string> names;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->checkState(0) == Qt::Checked)
                names.push_back(list->topLevelItem(row)->text(1).toStdString());
        return names;
    };
    std::vector<std::string> order;
    Window->OnSendChecked = [&](TImageView* view) {
        order.clear();
        for (unsigned i = 0; i < view->GetCount(); ++i)
            if (view->GetItem(i)->IsChecked()) order.push_back(view->GetItem(i)->FileName);
    };

    // The one photo ticked is that of the row, the row alone shows it ticked, and Send orders it.
    const auto expectOnly = [&](int row) {
        SCOPED_TRACE(row);
        const std::vector<std::string> photo{Window->ImageView->GetItem(unsigned(row))->FileName};
        EXPECT_EQ(TickedPhotos(), photo);
        EXPECT_EQ(shownTicked(), photo);
        Window->ISendClick(nullptr);
        EXPECT_EQ(order, photo);
    };
    ClickAt(list->viewport(), CheckBoxOfRow(*list, 2));
    expectOnly(2);
    ClickAt(list->viewport(), CheckBoxOfRow(*list, 2));
    ClickAt(list->viewport(), CheckBoxOfRow(*list, 4));
    expectOnly(4);
}
