// The grid arithmetic, frames, captions, queries and removal of the thumbnail view.
#include <gtest/gtest.h>

#include <QLabel>

#include "ImageViewTestHost.h"
#include "support/Render.h"

using namespace imageviewtest;

namespace {

// GetBounds fills the picture's rectangle in client coordinates. The rectangle is half-open: Right
// and Bottom are the first pixels outside it, as the hit-test test below shows.
plat::TRect BoundsOf(const TThumb& thumb) {
    plat::TRect r;
    thumb.GetBounds(r);
    return r;
}

}  // namespace

// CaptionHeight follows the resolution: 16 at 96 ppi becomes 20 at 120 ppi, which is 16 × 1.25.
// Turning captions off makes each cell square, 88 × 88 or 72 × 72, while cell width and spacing
// stay the same. The last three fields are compared only after Arrange(false), because that call
// recomputes the cell.
TEST(ImageViewLayout, CellSizesFollowResolutionAndSettings) {
    struct Case {
        int ppi;
        bool mainWindow;
        bool captions;
        uint32_t caption, cellWidth, cellHeight, spacing;
    };
    const Case cases[] = {
        {96, false, true, 16, 88, 108, 17}, {120, false, true, 20, 88, 113, 22},
        {96, true, true, 16, 72, 92, 6},    {96, false, false, 16, 88, 88, 17},
        {96, true, false, 16, 72, 72, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.ppi << " ppi, main window " << c.mainWindow << ", captions " << c.captions);
        // Resolution and scroll-bar width are overridden for this iteration, so the expected
        // numbers do not depend on the machine running the test.
        plat::SystemMetricsOverride metrics(c.ppi, 17);
        // The third Host argument chooses the main window's thumbnail settings: 72-pixel cells
        // with spacing 6, against 88 and 17 in the other cases.
        Host host(400, 300, c.mainWindow);
        EXPECT_EQ(host.view->CaptionHeight, c.caption);
        host.view->SetShowCaptions(c.captions);
        host.view->Arrange(false);
        EXPECT_EQ(host.view->CellWidth, c.cellWidth);
        EXPECT_EQ(host.view->CellHeight, c.cellHeight);
        EXPECT_EQ(host.view->Spacing, c.spacing);
    }
}

// Eight columns come from 682 / (72 + 6) = 8.7. Rows are CellHeight 92 plus the 11-pixel gap
// apart. A column's left is 11 + column × 83, so column 7 is at 592 and thumb 19 (row 2, column 3)
// is at 260 and 6 + 2 × 103 = 212. Twenty thumbs in eight columns need three rows.
TEST(ImageViewLayout, VerticalGridSpreadsColumnsEvenly) {
    // Main window values, a 700-pixel control and a 17-pixel scroll bar: avail 682, 8 columns,
    // gap (682 - 576) / 9 = 11, rows 103 apart starting 6 below the top.
    plat::SystemMetricsOverride metrics(96, 17);
    Host host(700, 500);
    host.AddThumbs(20);
    EXPECT_EQ(host.view->Columns, 8u);
    EXPECT_EQ(host.view->Rows, 3u);
    struct Case {
        int index;
        uint32_t row, column;
        int left, top;
    };
    const Case cases[] = {
        {0, 0, 0, 11, 6}, {7, 0, 7, 592, 6}, {8, 1, 0, 11, 109}, {9, 1, 1, 94, 109}, {19, 2, 3, 260, 212}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const TThumb& thumb = host.Thumb(c.index);
        EXPECT_EQ(thumb.Row, c.row);
        EXPECT_EQ(thumb.Column, c.column);
        EXPECT_EQ(BoundsOf(thumb).Left, c.left);
        EXPECT_EQ(BoundsOf(thumb).Top, c.top);
        EXPECT_EQ(BoundsOf(thumb).Right - BoundsOf(thumb).Left, 72);
        // The check box sits one ring's width below the picture, as wide as the picture.
        plat::TRect caption;
        thumb.GetCaptionBounds(caption);
        EXPECT_EQ(caption.Top, BoundsOf(thumb).Bottom + 2);
        EXPECT_EQ(caption.Left, BoundsOf(thumb).Left);
        EXPECT_EQ(caption.Right - caption.Left, 72);
    }
}

// Thumbs fill each column from top to bottom. Thumb 1 is row 1 of column 0, and thumb 2 starts
// column 1. Rows are CellHeight plus Spacing (98) apart, from 32 to 130. Columns are 72 + 6 = 78
// apart, so columns 1 and 2 sit at 84 and 162.
TEST(ImageViewLayout, HorizontalGridSpreadsRowsEvenly) {
    // Height 300: avail 282, 282 / (92 + 6) = 2 rows, gap (282 - 184) / 3 = 32; columns are
    // Spacing apart.
    plat::SystemMetricsOverride metrics(96, 17);
    Host host(400, 300);
    host.view->SetOrientation(1);
    host.AddThumbs(5);
    EXPECT_EQ(host.view->Rows, 2u);
    EXPECT_EQ(host.view->Columns, 3u);
    struct Case {
        int index;
        int left, top;
    };
    const Case cases[] = {{0, 6, 32}, {1, 6, 130}, {2, 84, 32}, {4, 162, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(BoundsOf(host.Thumb(c.index)).Left, c.left);
        EXPECT_EQ(BoundsOf(host.Thumb(c.index)).Top, c.top);
    }
}

// A 10-pixel control leaves less than nothing once the 17-pixel scroll bar is taken off. The
// expected layout still uses one line, with thumb k in row k (vertical) or column k (horizontal).
TEST(ImageViewLayout, ControlNarrowerThanItsScrollBarLaysOutOneColumn) {
    plat::SystemMetricsOverride metrics(96, 17);
    for (int orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        Host host(10, 10);
        host.view->SetOrientation(uint8_t(orientation));
        host.AddThumbs(4);
        const uint32_t lines = orientation == 0 ? host.view->Columns : host.view->Rows;
        EXPECT_EQ(lines, 1u);
        for (int k = 0; k < 4; ++k) {
            const TThumb& thumb = host.Thumb(k);
            EXPECT_EQ(orientation == 0 ? thumb.Row : thumb.Column, uint32_t(k));
            EXPECT_EQ(orientation == 0 ? thumb.Column : thumb.Row, 0u);
        }
    }
}

// With no thumbs, Arrange gives a 0 by 0 grid and leaves both scroll bars at 0. GetItem answers an
// index past the end with nullptr.
TEST(ImageViewLayout, EmptyViewHasNoGridAndNoScrolling) {
    Host host(300, 200);
    host.view->Arrange(true);
    EXPECT_EQ(host.view->Columns, 0u);
    EXPECT_EQ(host.view->Rows, 0u);
    EXPECT_EQ(host.view->HorzScrollBar.Position(), 0);
    EXPECT_EQ(host.view->VertScrollBar.Position(), 0);
    EXPECT_EQ(host.view->GetItem(0), nullptr);
}

// Forty thumbs do not fit in 200 pixels, so the view can scroll to 150. Arrange(true) keeps that
// position, which puts the first thumb at 6 − 150 = −144. GetItemAt still finds it there, so hit
// testing covers thumbs out of sight. Arrange(false) goes back to the top.
TEST(ImageViewLayout, ArrangeKeepsTheScrollPositionOnlyWhenAsked) {
    Host host(300, 200);
    host.AddThumbs(40);
    host.view->VertScrollBar.SetPosition(150);
    ASSERT_EQ(host.view->VertScrollBar.Position(), 150);
    host.view->Arrange(true);
    EXPECT_EQ(host.view->VertScrollBar.Position(), 150);
    // Positions are client coordinates: the first thumb is scrolled out of sight above.
    EXPECT_EQ(BoundsOf(host.Thumb(0)).Top, 6 - 150);
    EXPECT_EQ(host.view->GetItemAt(BoundsOf(host.Thumb(0)).Left, 6 - 150), &host.Thumb(0));
    EXPECT_FALSE(host.Thumb(0).IsVisible());
    host.view->Arrange(false);
    EXPECT_EQ(host.view->VertScrollBar.Position(), 0);
    EXPECT_TRUE(host.Thumb(0).IsVisible());
}

// ScrollIntoView scrolls just far enough. The last thumb ends with its bottom exactly at the
// client height, and the first ends with its top at 0 rather than at the 6-pixel margin it has
// when unscrolled.
TEST(ImageViewLayout, ScrollIntoViewBringsAThumbIntoTheClientArea) {
    Host host(300, 200);
    host.AddThumbs(40);
    TThumb& last = host.Thumb(39);
    EXPECT_FALSE(last.IsVisible());
    last.ScrollIntoView();
    EXPECT_TRUE(last.IsVisible());
    EXPECT_EQ(BoundsOf(last).Bottom, host.view->ClientHeight());
    host.Thumb(0).ScrollIntoView();
    EXPECT_EQ(BoundsOf(host.Thumb(0)).Top, 0);
}

// The cases probe the corners of thumb 1's rectangle. Left and Top are inside, Right and Bottom
// are outside, and one pixel left of Left is outside.
TEST(ImageViewLayout, GetItemAtIncludesLeftTopAndExcludesRightBottom) {
    Host host(700, 500);
    host.AddThumbs(3);
    const plat::TRect r = BoundsOf(host.Thumb(1));
    struct Case {
        int x, y;
        bool hit;
    };
    const Case cases[] = {{r.Left, r.Top, true},
                          {r.Right - 1, r.Bottom - 1, true},
                          {r.Right, r.Top, false},
                          {r.Left, r.Bottom, false},
                          {r.Left - 1, r.Top, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(host.view->GetItemAt(c.x, c.y), c.hit ? &host.Thumb(1) : nullptr);
    }
}

// Colours are in the toolkit's 0x00BBGGRR order, so 0xFF0000 is blue and 0x800000 is navy. Each
// case samples the same ring at three points: on the top-left diagonal, on the bottom-right
// diagonal, and in the middle of the top edge. A ring drawn on only some sides therefore fails.
TEST(ImageViewLayout, FramesChangeColourWithSelection) {
    struct Case {
        bool mainWindow;
        bool selected;
        int x;
        plat::TColor color;
    };
    // Main window: one grey or blue ring, then one window-coloured ring. Defaults: three navy
    // rings when selected, then the selected border colour.
    const Case cases[] = {{true, false, 0, 0x808080}, {true, false, 1, 0xFFFFFF}, {true, true, 0, 0xFF0000},
                          {true, true, 1, 0xFFFFFF},  {false, true, 0, 0x800000}, {false, true, 2, 0x800000},
                          {false, true, 3, 0xFFFFFF}, {false, false, 2, 0xFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mainWindow << c.selected << c.x);
        Host host(400, 300, c.mainWindow);
        host.AddThumbs(1);
        host.Thumb(0).SetSelected(c.selected);
        const QImage picture = PictureOf(host.Thumb(0));
        const int W = picture.width(), H = picture.height();
        EXPECT_EQ(testsupport::PixelAt(picture, c.x, c.x), c.color);
        EXPECT_EQ(testsupport::PixelAt(picture, W - 1 - c.x, H - 1 - c.x), c.color);
        EXPECT_EQ(testsupport::PixelAt(picture, W / 2, c.x), c.color);
    }
}

// When both are on, the check box takes the caption row and the label stays hidden. With captions
// off, neither is shown, whatever the check-box setting.
TEST(ImageViewLayout, CaptionRowShowsLabelOrCheckBox) {
    struct Case {
        bool checkBoxes, captions, label, checkBox;
    };
    const Case cases[] = {{true, true, false, true},
                          {false, true, true, false},
                          {true, false, false, false},
                          {false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.checkBoxes << c.captions);
        Host host(400, 300);
        host.AddThumbs(2);
        host.view->SetShowCheckBoxes(c.checkBoxes);
        host.view->SetShowCaptions(c.captions);
        for (const auto& thumb : host.view->Items) {
            EXPECT_EQ(thumb->LabelVisible, c.label);
            EXPECT_EQ(thumb->CheckBoxVisible, c.checkBox);
        }
    }
}

// Thumbs are drawn by the grid, not as child controls, so adding 40 leaves ControlCount unchanged.
TEST(ImageViewLayout, ThumbsOwnNoControlsAndTheGridCoversTheirCells) {
    Host host(300, 200);
    const int controls = host.view->ControlCount();
    host.AddThumbs(40);
    EXPECT_EQ(host.view->ControlCount(), controls);
    // The grid reaches the last row's caption, so scrolling reaches it as well.
    const plat::TControl& grid = *host.view->GridControl();
    const TThumb& last = host.Thumb(39);
    // The expected height is the last row's top, plus the 72-pixel picture, the 2-pixel gap and
    // the 16-pixel caption. The width ends at the right-hand edge of the last column.
    EXPECT_EQ(grid.Height(), last.Top + 72 + 2 + 16);
    EXPECT_EQ(grid.Width(), host.Thumb(host.view->Columns - 1).Left + 72);
    host.view->SetShowCaptions(false);
    // Unlike CellHeight, the grid shrinks to the picture bottom as soon as captions are hidden.
    EXPECT_EQ(grid.Height(), last.Top + 72);
}

TEST(ImageViewLayout, CaptionRowComesFromTheThumbDescription) {
    Host host(400, 300);
    host.AddThumbs({"a.jpg"});
    const TThumb& thumb = host.Thumb(0);
    // The check box and label returned here describe how the thumb's caption row is drawn. They
    // are never shown as widgets themselves, as the Showing checks below require.
    const TCheckBoxEx& box = host.view->CaptionCheckBoxOf(thumb);
    EXPECT_EQ(box.Font().Name, "Arial");
    EXPECT_EQ(box.Font().Height, 14);
    EXPECT_EQ(box.Width(), 72);
    EXPECT_EQ(box.Height(), 16);
    const plat::TLabel& label = host.view->CaptionLabelOf(thumb);
    EXPECT_EQ(label.Font().Name, "Arial");
    EXPECT_EQ(label.Font().Height, -11);
    EXPECT_FALSE(box.Showing());
    EXPECT_FALSE(label.Showing());
    // Drawn below the picture: the check box's white box with its grey frame, then the view's colour.
    const QImage window = testsupport::Render(*host.window);
    plat::TRect row;
    thumb.GetCaptionBounds(row);
    // In the render, the caption row's top-left pixel is the check box's grey frame and the pixel
    // at (5, 5) is inside its white box.
    EXPECT_EQ(testsupport::PixelAt(window, row.Left, row.Top), plat::TColor(0x808080));
    EXPECT_EQ(testsupport::PixelAt(window, row.Left + 5, row.Top + 5), plat::TColor(0xFFFFFF));
    host.Thumb(0).SetChecked(true);
    const QImage ticked = testsupport::Render(*host.window);
    bool markDrawn = false;
    // Ticking is checked by looking for any pure blue pixel in the 13 by 13 box at the row's
    // top-left corner. No exact mark shape is required.
    for (int y = row.Top; y < row.Top + 13; ++y)
        for (int x = row.Left; x < row.Left + 13; ++x)
            markDrawn |= testsupport::PixelAt(ticked, x, y) == plat::clBlue;
    EXPECT_TRUE(markDrawn);
}

// SetShowCaptions(false) hides the check boxes at once, but CellHeight keeps the captioned 92
// until Arrange(false) recomputes it as 72.
TEST(ImageViewLayout, HidingCaptionsKeepsCellHeightUntilTheNextArrange) {
    Host host(400, 300);
    host.AddThumbs(1);
    host.view->SetShowCaptions(false);
    EXPECT_FALSE(host.Thumb(0).CheckBoxVisible);
    EXPECT_EQ(host.view->CellHeight, 92u);
    host.view->Arrange(false);
    EXPECT_EQ(host.view->CellHeight, 72u);
}

// Caption source 1 shows the title, 2 the description, and 0 the file name. Each change updates
// both the check box and the label.
TEST(ImageViewLayout, CaptionFollowsTheCaptionSource) {
    Host host(400, 300);
    host.AddThumbs({"a.jpg"});
    TThumb& thumb = host.Thumb(0);
    thumb.SetTitle("Zamek");
    thumb.SetDescription("Lato");
    struct Case {
        uint8_t source;
        const char* caption;
    };
    for (const Case& c : {Case{1, "Zamek"}, Case{2, "Lato"}, Case{0, "a.jpg"}}) {
        SCOPED_TRACE(int(c.source));
        host.view->SetCaptionSource(c.source);
        EXPECT_EQ(host.view->CaptionCheckBoxOf(thumb).Caption(), c.caption);
        EXPECT_EQ(static_cast<QLabel*>(W(&host.view->CaptionLabelOf(thumb)))->text().toStdString(),
                  c.caption);
    }
    // A caption wider than the label ends with an ellipsis there; the check box cuts its own.
    thumb.SetFileName("IMG_0001_bardzo_dluga_nazwa.JPG");
    // The check box keeps the full text and clips it when drawn. The label's text itself is
    // shortened to end with U+2026.
    EXPECT_EQ(host.view->CaptionCheckBoxOf(thumb).Caption(), "IMG_0001_bardzo_dluga_nazwa.JPG");
    EXPECT_TRUE(static_cast<QLabel*>(W(&host.view->CaptionLabelOf(thumb)))->text().endsWith(QChar(0x2026)));
}

TEST(ImageViewLayout, TotalFileSizeIsSixtyFourBit) {
    Host host(400, 300);
    host.AddThumbs(3);
    for (auto& thumb : host.view->Items) thumb->FileSize = int64_t(3) << 30;  // 3 GiB each
    // The total is 9 × 2^30 = 9 663 676 416, beyond any 32-bit integer, so the sum must be kept in
    // 64 bits all the way through.
    EXPECT_EQ(host.view->GetTotalFileSize(), int64_t(9) << 30);
}

TEST(ImageViewLayout, ChecksAreCountedAndReported) {
    Host host(400, 300);
    host.AddThumbs(4);
    std::vector<TThumb*> reported;
    host.view->OnThumbCheck = [&](TThumb* thumb) { reported.push_back(thumb); };
    host.Thumb(1).SetChecked(true);
    EXPECT_EQ(host.view->GetCheckedCount(), 1u);
    ASSERT_FALSE(reported.empty());
    // SetChecked may report the thumb more than once. The test only requires that every report
    // names thumb 1.
    for (TThumb* t : reported) EXPECT_EQ(t, &host.Thumb(1));
    host.view->CheckAll();
    EXPECT_EQ(host.view->GetCheckedCount(), 4u);
    host.view->UncheckAll();
    EXPECT_EQ(host.view->GetCheckedCount(), 0u);
    // A click on the check box ticks it and reports the thumb.
    reported.clear();
    // The click lands 5 pixels into the caption row, on the check box. It must both tick the box
    // and report the thumb.
    Click(GridOf(host.Thumb(2)), CaptionPoint(host.Thumb(2), QPoint(5, 5)));
    EXPECT_TRUE(host.Thumb(2).IsChecked());
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), &host.Thumb(2));
}

TEST(ImageViewLayout, RemoveItemTakesTheThumbOutAndRearranges) {
    Host host(700, 500);
    host.AddThumbs(10);
    int removedEvents = 0;
    host.view->OnThumbRemoved = [&](TImageView*) { ++removedEvents; };
    // Thumb 3 is both selected (and so current) and the anchor, so its removal must clear both
    // pointers.
    TThumb* doomed = &host.Thumb(3);
    doomed->SetSelected(true);
    host.view->AnchorThumb = doomed;
    EXPECT_TRUE(host.view->RemoveItem(doomed));
    EXPECT_EQ(removedEvents, 1);
    EXPECT_EQ(host.view->GetCount(), 9u);
    EXPECT_EQ(host.view->CurrentThumb, nullptr);
    EXPECT_EQ(host.view->AnchorThumb, nullptr);
    // AddThumbs(n) names the thumbs photo0.jpg onward. After the removal, photo4.jpg moves to
    // index 3 and is laid out again in column 3.
    EXPECT_EQ(host.Thumb(3).FileName, "photo4.jpg");
    EXPECT_EQ(host.Thumb(3).Column, 3u);  // the grid has no gap

    // A thumb of another view is not removed; the current thumb becomes the first selected.
    Host other(300, 200);
    other.AddThumbs(1);
    // Selected is written directly, without SetSelected. Even the refused RemoveItem call below
    // makes thumb 5 current, because the view recomputes the current thumb from the selection.
    host.Thumb(5).Selected = true;
    EXPECT_FALSE(host.view->RemoveItem(&other.Thumb(0)));
    EXPECT_EQ(host.view->CurrentThumb, &host.Thumb(5));
    EXPECT_EQ(removedEvents, 1);
}

TEST(ImageViewLayout, RemoveSelectedWorksOutsideFolderModeOnly) {
    Host host(700, 500);
    host.view->MultiSelect = true;
    host.AddThumbs(6);
    for (int i : {1, 2, 4}) host.Thumb(i).SetSelected(true);
    // The view starts in folder mode, where RemoveSelected leaves all six thumbs in place.
    host.view->RemoveSelected();
    EXPECT_EQ(host.view->GetCount(), 6u);  // folder mode keeps its files' thumbs

    // Mode is assigned directly rather than through SetMode, because SetMode to FileList would
    // clear the thumbs, as the mode test below shows.
    host.view->Mode = TViewMode::FileList;
    int removedEvents = 0;
    host.view->OnThumbRemoved = [&](TImageView*) { ++removedEvents; };
    host.view->RemoveSelected();
    // Each removed thumb raises its own OnThumbRemoved, three in all, and photos 0, 3 and 5
    // remain.
    EXPECT_EQ(removedEvents, 3);
    EXPECT_EQ(host.Order(), (std::vector<std::string>{"photo0.jpg", "photo3.jpg", "photo5.jpg"}));
    EXPECT_EQ(host.view->CurrentThumb, nullptr);
}

TEST(ImageViewLayout, DestroyedThumbIsForgottenAsLastClicked) {
    Host host(700, 500);
    host.AddThumbs(2);
    // DispatchClick records the thumb as LastClickedThumb, and RemoveItem must forget it, so no
    // later click handling reaches a destroyed thumb.
    host.view->DispatchClick(&host.Thumb(0));
    EXPECT_EQ(host.view->LastClickedThumb, &host.Thumb(0));
    host.view->RemoveItem(&host.Thumb(0));
    EXPECT_EQ(host.view->LastClickedThumb, nullptr);
}

TEST(ImageViewLayout, NewModeClearsThumbsAndNames) {
    Host host(700, 500);
    host.AddThumbs(3);
    host.view->Names = {"a.jpg"};
    host.view->Folder = "/photos/";
    // The view already starts in folder mode, so setting Folder again keeps the thumbs. A real
    // change to FileList empties both the thumbs and Names but leaves Folder as it was.
    host.view->SetMode(TViewMode::Folder);
    EXPECT_EQ(host.view->GetCount(), 3u);
    host.view->SetMode(TViewMode::FileList);
    EXPECT_EQ(host.view->GetCount(), 0u);
    EXPECT_TRUE(host.view->Names.empty());
    EXPECT_EQ(host.view->Folder, "/photos/");
}

TEST(ImageViewLayout, UserDataIsFreedOnlyWhenTheViewOwnsIt) {
    Host host(400, 300);
    // With OwnsUserData off, Clear only lets go of the record. The record stays owned by the local
    // unique_ptr, which frees it once at the end of the test.
    host.view->OwnsUserData = false;
    host.AddThumbs(1);
    auto record = std::make_unique<PhotoInfo>();
    host.Thumb(0).UserData.reset(record.get());
    host.view->Clear();  // releases the record: freeing it twice would be a sanitizer error
    EXPECT_EQ(record->Copies, 1);

    // With OwnsUserData on, Clear destroys the record along with its thumb.
    host.view->OwnsUserData = true;
    host.AddThumbs(1);
    host.Thumb(0).UserData = std::make_unique<PhotoInfo>();
    host.view->Clear();  // frees it: a leak would be a sanitizer error
}

// Folder mode joins the view's Folder and the name, file-list mode uses the thumb's OwnFolder, and
// image mode has no folder, so the full path is empty.
TEST(ImageViewLayout, PathsFollowTheMode) {
    Host host(400, 300);
    host.AddThumbs({"a.jpg"});
    TThumb& thumb = host.Thumb(0);
    thumb.OwnFolder = "/own/";
    host.view->Folder = "/photos/";
    EXPECT_EQ(thumb.GetFullPath(), "/photos/a.jpg");
    host.view->Mode = TViewMode::FileList;
    EXPECT_EQ(thumb.GetFullPath(), "/own/a.jpg");
    host.view->Mode = TViewMode::Image;
    EXPECT_EQ(thumb.GetFolder(), "");
    EXPECT_EQ(thumb.GetFullPath(), "");
}
