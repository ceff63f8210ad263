// Selection, clicks, double clicks and the keyboard of the thumbnail view.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <set>

#include "ImageViewTestHost.h"
#include "platform/MessageBox.h"
#include "platform/TickCount.h"

using namespace imageviewtest;

namespace {

// Sends a key press alone, with no release, straight to the view's widget through sendEvent, which
// returns only after the view has handled it, so the selection can be checked on the next line.
void PressKey(TImageView* view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(imageviewtest::W(view), &event);
}

// Gathers the file names of every item whose Selected flag is set; as a set, the result ignores
// item order and is empty when nothing is selected.
std::set<std::string> SelectedNames(const TImageView& view) {
    std::set<std::string> names;
    for (const auto& thumb : view.Items)
        if (thumb->Selected) names.insert(thumb->FileName);
    return names;
}

// Builds the expected names in the same form, item i as "photo<i>.jpg": {2, 0} gives
// {"photo0.jpg", "photo2.jpg"}, and an empty list gives the empty set used for "nothing selected".
std::set<std::string> Names(std::initializer_list<int> indexes) {
    std::set<std::string> names;
    for (int i : indexes) names.insert("photo" + std::to_string(i) + ".jpg");
    return names;
}

// A click on a thumb's picture with the given modifier keys held.
void ClickThumb(TThumb& thumb, plat::TShiftState shift = {}) {
    // Held through the click below, so the view reads these modifiers while it handles the press
    // and the release; an empty state makes a plain click.
    plat::KeyboardStateOverride keys(shift);
    Click(GridOf(thumb), Middle(thumb));
}

}  // namespace

TEST(ImageViewSelection, SingleSelectionMovesFromThumbToThumb) {
    Host host(300, 300);
    host.AddThumbs(4);
    std::vector<TThumb*> asked, selected;
    host.view->OnBeforeThumbSelect = [&](TThumb* t, bool&) { asked.push_back(t); };
    host.view->OnThumbSelect = [&](TThumb* t) { selected.push_back(t); };
    host.Thumb(1).SetSelected(true);
    host.Thumb(2).SetSelected(true);
    host.Thumb(2).SetSelected(true);  // already selected: nothing, no event
    EXPECT_EQ(SelectedNames(*host.view), Names({2}));
    EXPECT_EQ(host.view->CurrentThumb, &host.Thumb(2));
    // Both handlers saw thumb 1 and then thumb 2, once each: the repeated call on thumb 2 fired
    // neither, and the move from 1 to 2 asked only about the new thumb.
    EXPECT_EQ(asked, (std::vector<TThumb*>{&host.Thumb(1), &host.Thumb(2)}));
    EXPECT_EQ(selected, asked);
}

TEST(ImageViewSelection, ArrowKeysFollowTheGrid) {
    // Vertical: 3 columns of 8 thumbs (300 pixels wide). Horizontal: 2 rows (250 pixels high).
    struct Case {
        uint8_t orientation;
        int start;
        Qt::Key key;
        int expected;
    };
    // Reading the table: vertically, 3 columns hold rows 0-2, 3-5 and 6-7, Up and Down step by 3,
    // and Left and Right step by 1; horizontally, 2 rows hold columns 0-1, 2-3, 4-5 and 6-7, Left
    // and Right step by 2, and Up and Down step by 1. A forward step past the end lands on the
    // last thumb (6 Down gives 9, clamped to 7), while a backward step before the start leaves the
    // selection where it is (1 Up stays 1).
    const Case cases[] = {
        {0, 4, Qt::Key_Down, 7},  {0, 6, Qt::Key_Down, 7}, {0, 7, Qt::Key_Down, 7},  {0, 1, Qt::Key_Up, 1},
        {0, 4, Qt::Key_Up, 1},    {0, 4, Qt::Key_Left, 3}, {0, 0, Qt::Key_Left, 0},  {0, 7, Qt::Key_Right, 7},
        {0, 4, Qt::Key_Right, 5}, {1, 3, Qt::Key_Down, 4}, {1, 3, Qt::Key_Up, 2},    {1, 0, Qt::Key_Up, 0},
        {1, 3, Qt::Key_Left, 1},  {1, 1, Qt::Key_Left, 1}, {1, 3, Qt::Key_Right, 5}, {1, 6, Qt::Key_Right, 7},
        {1, 7, Qt::Key_Down, 7},
    };
    // Held across every case, so each case is laid out under the same metrics as the others.
    plat::SystemMetricsOverride metrics(96, 17);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "orientation " << int(c.orientation) << ", from " << c.start << ", key " << c.key);
        // A fresh host for each case: 300 by 300 in vertical orientation gives the 3 columns, and
        // 300 by 250 in horizontal orientation gives the 2 rows. The assertion checks that count
        // before any key, so a layout change fails there and not as a wrong thumb.
        Host host(300, c.orientation == 0 ? 300 : 250);
        host.view->SetOrientation(c.orientation);
        host.AddThumbs(8);
        ASSERT_EQ(c.orientation == 0 ? host.view->Columns : host.view->Rows, c.orientation == 0 ? 3u : 2u);
        host.Thumb(c.start).SetSelected(true);
        PressKey(host.view, c.key);
        EXPECT_EQ(SelectedNames(*host.view), Names({c.expected}));
        EXPECT_EQ(host.view->CurrentThumb, &host.Thumb(c.expected));
    }
}

TEST(ImageViewSelection, RefusedMoveKeepsThePreviousThumbSelected) {
    // The main window refuses when the user cancels its "save changes?" question: the open
    // photo must keep its selected thumb. Asked once, for the target only.
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi);
        plat::SystemMetricsOverride metrics(96, 17);
        Host host(300, 300);
        host.view->MultiSelect = multi;
        host.AddThumbs(8);
        host.Thumb(4).SetSelected(true);
        std::vector<TThumb*> asked;
        host.view->OnBeforeThumbSelect = [&](TThumb* t, bool& allow) {
            asked.push_back(t);
            allow = false;
        };
        // Down from thumb 4 in 3 columns targets thumb 7; the handler refuses, and only thumb 7 is
        // asked about, never thumb 4 losing its selection.
        PressKey(host.view, Qt::Key_Down);
        EXPECT_EQ(asked, std::vector<TThumb*>{&host.Thumb(7)});
        EXPECT_EQ(SelectedNames(*host.view), Names({4}));
        EXPECT_EQ(host.view->CurrentThumb, &host.Thumb(4));
        // The handler still refuses, so Ctrl+End (target 7) and Ctrl+Home (target 0) also leave
        // thumb 4 selected and current, in single and multiple selection alike.
        PressKey(host.view, Qt::Key_End, Qt::ControlModifier);
        PressKey(host.view, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(SelectedNames(*host.view), Names({4}));
        EXPECT_EQ(host.view->CurrentThumb, &host.Thumb(4));
    }
}

TEST(ImageViewSelection, CtrlHomeAndEndSelectFirstAndLast) {
    Host host(300, 300);
    host.AddThumbs(6);
    int events = 0;
    host.view->OnThumbSelect = [&](TThumb*) { ++events; };
    host.Thumb(3).SetSelected(true);
    PressKey(host.view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(SelectedNames(*host.view), Names({0}));
    PressKey(host.view, Qt::Key_Home, Qt::ControlModifier);  // already first: nothing
    // Two events: one for the SetSelected on thumb 3 and one for the move to thumb 0; the second
    // Ctrl+Home targets the thumb already selected and fires none.
    EXPECT_EQ(events, 2);
    PressKey(host.view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(SelectedNames(*host.view), Names({5}));
    EXPECT_EQ(host.view->CurrentThumb, &host.Thumb(5));
}

// With no thumbs, every key must leave the view empty with no current thumb. That includes Delete
// with thumb removal on, and Ctrl with Home, End and A.
TEST(ImageViewSelection, KeysOnAnEmptyViewDoNothing) {
    Host host(300, 300);
    host.view->DeleteKeyRemovesThumbs = true;
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right, Qt::Key_Delete, Qt::Key_Home,
                        Qt::Key_End, Qt::Key_A})
        PressKey(host.view, key,
                 key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_A ? Qt::ControlModifier
                                                                               : Qt::NoModifier);
    EXPECT_EQ(host.view->GetCount(), 0u);
    EXPECT_EQ(host.view->CurrentThumb, nullptr);
}

TEST(ImageViewSelection, DeleteRemovesSelectedThumbsUnlessRefused) {
    Host host(300, 300);
    host.view->MultiSelect = true;
    host.view->DeleteKeyRemovesThumbs = true;
    host.AddThumbs(8);
    for (int i : {1, 2, 4}) host.Thumb(i).SetSelected(true);
    int removed = 0;
    host.view->OnThumbRemoved = [&](TImageView*) { ++removed; };
    host.view->OnCanRemoveThumb = [&](TImageView*, TThumb* t, bool& allow) {
        allow = t->FileName != "photo4.jpg";
    };
    // Thumbs 1, 2 and 4 are selected and the handler refuses photo4, so Delete removes two thumbs
    // and the removal handler counts one for each.
    PressKey(host.view, Qt::Key_Delete);
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(host.Order(), (std::vector<std::string>{"photo0.jpg", "photo3.jpg", "photo4.jpg", "photo5.jpg",
                                                      "photo6.jpg", "photo7.jpg"}));
    // The thumb now at the first removed index is selected; the refused one stays selected.
    EXPECT_EQ(SelectedNames(*host.view), Names({3, 4}));
    // Index 1 now holds photo3, since photo1 and photo2 are gone, and it becomes current.
    EXPECT_EQ(host.view->CurrentThumb, &host.Thumb(1));
}

TEST(ImageViewSelection, DeletingTheLastThumbSelectsTheNewLast) {
    Host host(300, 300);
    host.view->DeleteKeyRemovesThumbs = true;
    host.AddThumbs(3);
    host.Thumb(2).SetSelected(true);
    // Thumb 2 was the last; once it is gone, index 2 no longer exists, so the selection falls back
    // to the new last index, 1.
    PressKey(host.view, Qt::Key_Delete);
    EXPECT_EQ(host.view->GetCount(), 2u);
    EXPECT_EQ(SelectedNames(*host.view), Names({1}));
}

TEST(ImageViewSelection, DeleteKeyDeletesFilesAfterTheQuestion) {
    // Answers No, then Yes, each with its own temporary folder and host, so the No case's
    // surviving files cannot reach the Yes case.
    for (int answer : {plat::IDNO, plat::IDYES}) {
        SCOPED_TRACE(answer);
        QTemporaryDir dir;
        Host host(300, 300);
        // The folder is given with a trailing slash, so each thumb's full path lands in the
        // temporary folder where the empty files are created next.
        host.view->Folder = dir.path().toStdString() + "/";
        host.view->DeleteKeyDeletesFiles = true;
        host.AddThumbs(3);
        for (const auto& thumb : host.view->Items) {
            QFile file(QString::fromStdString(thumb->GetFullPath()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        host.Thumb(1).SetSelected(true);
        // The script gives this case's answer to the one question and keeps each box shown. The
        // next lines check those boxes: exactly one box, its text, an empty caption, and a
        // question icon with Yes and No buttons.
        plat::MessageBoxScript script({answer});
        PressKey(host.view, Qt::Key_Delete);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].Text, "Na pewno usunąć zaznaczone pliki?");
        EXPECT_EQ(script.Boxes()[0].Caption, "");
        EXPECT_EQ(script.Boxes()[0].Flags, plat::MB_ICONQUESTION | plat::MB_YESNO);
        const bool yes = answer == plat::IDYES;
        // Yes deletes photo1 from the disk and its thumb from the view, and the selection passes
        // to photo2, now at index 1. No leaves all three files and thumbs, with photo1 still
        // selected. photo0, never selected, survives both.
        EXPECT_EQ(host.view->GetCount(), yes ? 2u : 3u);
        EXPECT_EQ(QFile::exists(dir.filePath("photo1.jpg")), !yes);
        EXPECT_TRUE(QFile::exists(dir.filePath("photo0.jpg")));
        EXPECT_EQ(SelectedNames(*host.view), yes ? Names({2}) : Names({1}));
    }
}

TEST(ImageViewSelection, ImageModeDeleteFallsThroughToRemovingThumbs) {
    struct Case {
        TViewMode mode;
        bool deletesFiles, removesThumbs;
        size_t boxes;
        unsigned remaining;
    };
    // In Image mode no question is asked even with file deletion on: the key removes the selected
    // thumb when thumb removal is on (3 become 2) and otherwise does nothing. Folder mode with
    // both switches off also keeps all 3.
    const Case cases[] = {{TViewMode::Image, true, true, 0, 2},
                          {TViewMode::Image, true, false, 0, 3},
                          {TViewMode::Folder, false, false, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << c.deletesFiles << c.removesThumbs);
        Host host(300, 300);
        host.AddThumbs(3);
        host.view->Mode = c.mode;
        host.view->DeleteKeyDeletesFiles = c.deletesFiles;
        host.view->DeleteKeyRemovesThumbs = c.removesThumbs;
        host.Thumb(0).SetSelected(true);
        // A script with no answers: any question shown would be counted among the boxes checked
        // below, which every case expects to be none.
        plat::MessageBoxScript script;
        PressKey(host.view, Qt::Key_Delete);
        EXPECT_EQ(script.Boxes().size(), c.boxes);
        EXPECT_EQ(host.view->GetCount(), c.remaining);
    }
}

TEST(ImageViewSelection, PressOnAPictureSelectsAtOnce) {
    Host host(300, 300);
    host.AddThumbs(3);
    std::vector<TThumb*> clicks;
    host.view->OnThumbClick = [&](TImageView*, TThumb* t) { clicks.push_back(t); };
    // With dragging on, the press itself selects thumb 1, makes it the anchor for later
    // Shift-clicks and fires the click event.
    Press(GridOf(host.Thumb(1)), Middle(host.Thumb(1)));
    EXPECT_EQ(SelectedNames(*host.view), Names({1}));
    EXPECT_EQ(host.view->AnchorThumb, &host.Thumb(1));
    EXPECT_EQ(clicks, std::vector<TThumb*>{&host.Thumb(1)});
    Release(GridOf(host.Thumb(1)), Middle(host.Thumb(1)));
    EXPECT_EQ(clicks.size(), 1u);  // the release is no second click
    EXPECT_FALSE(plat::Dragging());

    // Without dragging the click comes on release.
    host.view->SetDragEnabled(false);
    Press(GridOf(host.Thumb(2)), Middle(host.Thumb(2)));
    // With dragging off, the press on thumb 2 changes nothing yet; thumb 1 stays selected until
    // the release delivers the click.
    EXPECT_EQ(SelectedNames(*host.view), Names({1}));
    Release(GridOf(host.Thumb(2)), Middle(host.Thumb(2)));
    EXPECT_EQ(SelectedNames(*host.view), Names({2}));
}

TEST(ImageViewSelection, ClickOnTheSelectedThumbOnlyMovesTheAnchor) {
    Host host(300, 300);
    host.AddThumbs(3);
    host.Thumb(1).SetSelected(true);
    int asked = 0, clicks = 0;
    host.view->OnBeforeThumbSelect = [&](TThumb*, bool&) { ++asked; };
    host.view->OnThumbClick = [&](TImageView*, TThumb*) { ++clicks; };
    ClickThumb(host.Thumb(1));
    // The thumb was already selected, so the before-select handler is not asked, yet the click
    // event still fires and the anchor is set to it.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(host.view->AnchorThumb, &host.Thumb(1));
    EXPECT_EQ(SelectedNames(*host.view), Names({1}));
}

TEST(ImageViewSelection, ShiftClickSelectsTheGridRectangle) {
    plat::SystemMetricsOverride metrics(96, 17);
    Host host(300, 400);  // 3 columns
    host.view->MultiSelect = true;
    host.AddThumbs(9);
    // The plain click makes thumb 0 the anchor. Each Shift-click then selects the rectangle
    // between the anchor and the clicked thumb in the 3-column grid 0 1 2 / 3 4 5 / 6 7 8.
    ClickThumb(host.Thumb(0));
    ClickThumb(host.Thumb(5), {plat::ssShift});  // rows 0-1, columns 0-2
    EXPECT_EQ(SelectedNames(*host.view), Names({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(host.view->AnchorThumb, &host.Thumb(0));
    ClickThumb(host.Thumb(7), {plat::ssShift});  // rows 0-2, columns 0-1
    // The second rectangle replaces the first rather than adding to it: thumbs 2 and 5 are
    // dropped, and the anchor stays at 0 through both Shift-clicks.
    EXPECT_EQ(SelectedNames(*host.view), Names({0, 1, 3, 4, 6, 7}));
    EXPECT_EQ(host.view->AnchorThumb, &host.Thumb(0));
    ClickThumb(host.Thumb(4), {plat::ssCtrl});  // toggles off, becomes the anchor
    EXPECT_EQ(SelectedNames(*host.view), Names({0, 1, 3, 6, 7}));
    EXPECT_EQ(host.view->AnchorThumb, &host.Thumb(4));
    ClickThumb(host.Thumb(8), {plat::ssCtrl | plat::ssShift});  // Ctrl wins: toggles on
    EXPECT_EQ(SelectedNames(*host.view), Names({0, 1, 3, 6, 7, 8}));
    EXPECT_EQ(host.view->AnchorThumb, &host.Thumb(8));
}

TEST(ImageViewSelection, PlainClickInMultipleSelection) {
    Host host(300, 400);
    host.view->MultiSelect = true;
    host.AddThumbs(4);
    for (int i : {0, 2}) host.Thumb(i).SetSelected(true);
    ClickThumb(host.Thumb(2));  // selected, dragging on: the selection stays for a drag
    EXPECT_EQ(SelectedNames(*host.view), Names({0, 2}));
    // An unselected thumb clicked with no modifiers replaces the whole selection, even with
    // multiple selection on.
    ClickThumb(host.Thumb(3));
    EXPECT_EQ(SelectedNames(*host.view), Names({3}));
    EXPECT_TRUE(host.view->MultiSelect);
    // In multiple selection, SetSelected adds thumb 1 beside thumb 3, so the next plain click has
    // two thumbs to reduce to one.
    host.Thumb(1).SetSelected(true);
    host.view->SetDragEnabled(false);
    ClickThumb(host.Thumb(1));  // without dragging a plain click keeps only this one
    EXPECT_EQ(SelectedNames(*host.view), Names({1}));
    // A Shift-click with no anchor left counts as a plain click.
    host.view->RemoveItem(&host.Thumb(1));
    // After photo1 is removed the items are photo0, photo2 and photo3, so index 2 now holds
    // photo3. With no anchor and nothing selected, the Shift-click selects photo3 alone and makes
    // it the anchor.
    ClickThumb(host.Thumb(2), {plat::ssShift});
    EXPECT_EQ(SelectedNames(*host.view), Names({3}));
    EXPECT_EQ(host.view->AnchorThumb, &host.Thumb(2));
}

TEST(ImageViewSelection, DoubleClickIsASecondClickOnTheSameThumbWithinHalfASecond) {
    Host host(300, 300);
    host.AddThumbs(2);
    std::string log;
    host.view->OnThumbClick = [&](TImageView*, TThumb* t) { log += "c" + std::to_string(t->GetIndex()); };
    host.view->OnThumbDblClick = [&](TImageView*, TThumb* t) { log += "d" + std::to_string(t->GetIndex()); };
    TThumb* a = &host.Thumb(0);
    TThumb* b = &host.Thumb(1);
    // The clock override sets the time of each DispatchClick: the clicks run at 0, 500, 500, 500,
    // 500 and 1001 ms. Traced: a, then a 500 ms later, gives c0 d0; a third a at once is d0 again;
    // b is a new thumb, c1; a after b is c0; a 501 ms after the last a is c0. So a 500 ms gap
    // still counts and a 501 ms gap does not.
    plat::TickClockOverride clock;
    host.view->DispatchClick(a);
    clock.Advance(std::chrono::milliseconds(500));
    host.view->DispatchClick(a);
    host.view->DispatchClick(a);  // a third quick click is another double click
    host.view->DispatchClick(b);
    host.view->DispatchClick(a);
    clock.Advance(std::chrono::milliseconds(501));
    host.view->DispatchClick(a);
    EXPECT_EQ(log, "c0d0d0c1c0c0");
    // Real presses on a picture: click, then double click.
    log.clear();
    // These presses go through the view's own mouse handling while the clock stands still, so the
    // second press on b comes 0 ms after the first and is reported as a double click.
    ClickThumb(*b);
    ClickThumb(*b);
    EXPECT_EQ(log, "c1d1");
}

TEST(ImageViewSelection, SelectAllAndSwitchingMultipleSelection) {
    Host host(300, 300);
    host.AddThumbs(4);
    host.view->SelectAll();  // single selection: nothing
    EXPECT_TRUE(SelectedNames(*host.view).empty());
    host.view->SetMultiSelect(true);
    PressKey(host.view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SelectedNames(*host.view), Names({0, 1, 2, 3}));
    // Ctrl+A selects all four thumbs and makes thumb 3, the last, current.
    EXPECT_EQ(host.view->CurrentThumb, &host.Thumb(3));
    host.Thumb(3).SetSelected(false);
    EXPECT_EQ(host.view->CurrentThumb, &host.Thumb(0));  // the first selected takes over
    // Leaving multiple selection keeps one thumb, here photo0, which is both current and the first
    // of the three still selected.
    host.view->SetMultiSelect(false);
    EXPECT_EQ(SelectedNames(*host.view), Names({0}));
}

TEST(ImageViewSelection, PressBetweenThumbsDeselectsAll) {
    Host host(700, 300);
    host.AddThumbs(3);
    host.Thumb(1).SetSelected(true);
    host.view->SetShowCheckBoxes(false);
    // A press on a caption label belongs to the label, not to the empty area.
    Press(GridOf(host.Thumb(1)), CaptionPoint(host.Thumb(1), QPoint(3, 3)));
    EXPECT_EQ(SelectedNames(*host.view), Names({1}));
    // Pressed at (2, 2) of the viewport, away from the thumbs of the 700-wide view, the press
    // clears both the selection and the current thumb.
    Press(Viewport(host.view), QPoint(2, 2));
    EXPECT_TRUE(SelectedNames(*host.view).empty());
    EXPECT_EQ(host.view->CurrentThumb, nullptr);
}

TEST(ImageViewSelection, ThumbDestroyedByTheSelectionHandlerIsNotUsedAfterwards) {
    // The main window's question may end in a save that re-reads the folder and destroys the
    // thumb being pressed.
    Host host(300, 300);
    host.AddThumbs(3);
    TThumb* doomed = &host.Thumb(1);
    host.view->OnBeforeThumbSelect = [&](TThumb* t, bool&) {
        if (t == doomed) host.view->RemoveItem(t);
    };
    int clicks = 0;
    host.view->OnThumbClick = [&](TImageView*, TThumb*) { ++clicks; };
    // The press asks the handler about thumb 1, which removes it during the call. The view must
    // then drop that thumb: no click is fired, no drag starts, and neither the class-wide
    // DragThumb nor the anchor is left pointing at it.
    Press(GridOf(host.Thumb(1)), Middle(host.Thumb(1)));
    EXPECT_EQ(host.view->GetCount(), 2u);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(plat::Dragging());
    EXPECT_EQ(TImageView::DragThumb, nullptr);
    EXPECT_EQ(host.view->AnchorThumb, nullptr);
    // Keyboard navigation onto a thumb that the handler destroys.
    doomed = &host.Thumb(1);
    host.Thumb(0).SetSelected(true);
    PressKey(host.view, Qt::Key_Right);
    EXPECT_EQ(host.view->GetCount(), 1u);
    EXPECT_EQ(SelectedNames(*host.view), Names({0}));
}

// Each thumb carries the view's drag switch as its drag mode: a thumb made or reloaded afterwards
// takes the switch as it is then, and a press on a picture starts a drag (selecting at once) only
// while the pressed thumb's mode is automatic.
TEST(ImageViewSelection, ThumbsTakeTheirDragModeFromTheView) {
    // Reads each thumb's drag mode in item order, so the comparisons below match index by index.
    const auto modes = [](const TImageView& view) {
        std::vector<plat::TDragMode> all;
        for (const auto& thumb : view.Items) all.push_back(thumb->DragMode);
        return all;
    };
    Host host(300, 300);
    host.AddThumbs(2);
    EXPECT_EQ(modes(*host.view), std::vector<plat::TDragMode>(2, plat::dmAutomatic));
    // The setter switches the two existing thumbs to manual, and the thumb added afterwards is
    // made manual as well.
    host.view->SetDragEnabled(false);
    host.AddThumbs(1);
    EXPECT_EQ(modes(*host.view), std::vector<plat::TDragMode>(3, plat::dmManual));

    // The view's field alone, without the setter, reaches a thumb only when it is reloaded.
    host.view->DragEnabled = true;
    host.view->Mode = TViewMode::Image;
    // Only the reloaded thumb 1 takes the field's value and turns automatic; thumbs 0 and 2 stay
    // manual.
    host.Thumb(1).Reload();
    EXPECT_EQ(modes(*host.view),
              (std::vector<plat::TDragMode>{plat::dmManual, plat::dmAutomatic, plat::dmManual}));
    Press(GridOf(host.Thumb(0)), Middle(host.Thumb(0)));
    EXPECT_EQ(SelectedNames(*host.view), Names({}));  // manual: the click comes on release
    Release(GridOf(host.Thumb(0)), Middle(host.Thumb(0)));
    EXPECT_EQ(SelectedNames(*host.view), Names({0}));
    Press(GridOf(host.Thumb(1)), Middle(host.Thumb(1)));
    EXPECT_EQ(SelectedNames(*host.view), Names({1}));  // automatic: the press selects and drags
    Release(GridOf(host.Thumb(1)), Middle(host.Thumb(1)));

    host.view->SetDragEnabled(true);  // no change of the view's switch: the thumbs are left alone
    EXPECT_EQ(host.Thumb(0).DragMode, plat::dmManual);
    // Switching off and then on changes the view's switch twice, and each change reaches every
    // thumb, so all three end automatic, thumb 0 included.
    host.view->SetDragEnabled(false);
    host.view->SetDragEnabled(true);
    EXPECT_EQ(modes(*host.view), std::vector<plat::TDragMode>(3, plat::dmAutomatic));
}

// The caption rows are drawn with the frame's label, whose font follows the view's.
TEST(ImageViewSelection, TheCaptionFontIsTheLabelsFont) {
    Host host(300, 300);
    host.AddThumbs(2);
    // The font is optional, so the assertion guards the dereferences below; by default it is Arial
    // at height -11.
    const std::optional<plat::TFont> font = host.Thumb(0).GetCaptionFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Name, "Arial");
    EXPECT_EQ(font->Height, -11);
    plat::TFont bigger = *font;
    bigger.Height = -20;
    // Setting the font through thumb 1's caption label also changes what thumb 0 reports, so both
    // thumbs' captions come from one shared label.
    host.view->CaptionLabelOf(host.Thumb(1)).SetFont(bigger);
    EXPECT_EQ(host.Thumb(0).GetCaptionFont()->Height, -20);
    EXPECT_EQ(host.Thumb(1).GetCaptionFont()->Height, -20);
}
