// Dragging thumbs inside a view and between views, with real mouse events through the
// platform layer's drag manager.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "ImageViewTestHost.h"

using namespace imageviewtest;

namespace {

std::vector<std::string> Split(const std::string& letters) {
    std::vector<std::string> names;
    for (char c : letters) names.push_back(std::string(1, c));
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += n;
    return s;
}

// Drags one thumb's picture onto another's.
void DragThumbOnto(TThumb& dragged, TThumb& target) {
    // Each point is taken in the grid that owns that thumb, so the same helper drags within one
    // view or from one view's grid into another's.
    DragAndDrop(GridOf(dragged), Middle(dragged), GridOf(target), Middle(target));
}

// A second window for the view that receives drops, below the first one.
std::unique_ptr<Host> TargetHost() {
    // The 700 by 300 window is moved to y = 400, clear of a 300-pixel-high source window, so a
    // drop point in it cannot land on the source. processEvents lets the move take effect before
    // any mouse event is aimed at the window.
    auto host = std::make_unique<Host>(700, 300);
    W(host->window.get())->move(0, 400);
    QApplication::processEvents();
    return host;
}

// A view whose thumbs stand for files made on disk.
void MakeFiles(Host& host, const QTemporaryDir& dir) {
    // Folder is set first because in folder mode GetFullPath joins Folder and the file name, so
    // every path below lands in the temporary folder. Each file holds the five bytes "photo",
    // which is enough for the drop tests: they only need the path to exist.
    host.view->Folder = dir.path().toStdString() + "/";
    for (const auto& thumb : host.view->Items) {
        QFile file(QString::fromStdString(thumb->GetFullPath()));
        // An ASSERT in a helper that returns void ends only the helper. The calling test goes on
        // and fails later on its own expectations.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("photo");
    }
}

}  // namespace

// Traced cases on ABCDE. E (4) onto B (1) is taken out and put before B, giving AEBCD. A (0) onto
// D (3) gives BCADE. C onto itself is refused: the order stays and no OnThumbMoved fires. B onto C
// already stands in place, so the order is unchanged but the move is still reported.
TEST(ImageViewDragDrop, ReorderPutsTheDraggedThumbBeforeTheTarget) {
    struct Case {
        int dragged, target;
        const char* order;
        bool moved;
    };
    // Onto itself: refused. B onto C: B already stands before C.
    const Case cases[] = {
        {4, 1, "AEBCD", true}, {0, 3, "BCADE", true}, {2, 2, "ABCDE", false}, {1, 2, "ABCDE", true}};
    // Each case builds a fresh host, so one case's reorder never becomes the next case's starting
    // order.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dragged << " onto " << c.target);
        Host host(700, 300);
        host.view->ReorderByDrag = true;
        host.AddThumbs(Split("ABCDE"));
        std::vector<std::string> moved;
        // Only whether the callback ran is compared; the two recorded names show which pair it was
        // given.
        host.view->OnThumbMoved = [&](TImageView*, TThumb* d, bool&, TThumb* t) {
            moved = {d->FileName, t->FileName};
        };
        DragThumbOnto(host.Thumb(c.dragged), host.Thumb(c.target));
        EXPECT_EQ(Joined(host.Order()), c.order);
        // With five thumbs in a 700-wide view, a single row is expected. The first and last
        // indices must then be columns 0 and 4 whatever the reorder did.
        EXPECT_EQ(host.Thumb(0).Column, 0u);
        EXPECT_EQ(host.Thumb(4).Column, 4u);  // laid out again in the new order
        EXPECT_EQ(!moved.empty(), c.moved);
        // DragThumb and DragSourceView are static, shared by every view. If a finished drag left
        // them set, the next case or test would start with a stale drag.
        EXPECT_FALSE(plat::Dragging());
        EXPECT_EQ(TImageView::DragThumb, nullptr);
        EXPECT_EQ(TImageView::DragSourceView, nullptr);
    }
}

// ReorderByDrag is left off here. The press still selects thumb E and sets DragThumb, so a drag
// starts, but every drop is refused.
TEST(ImageViewDragDrop, MainWindowSettingsRefuseEveryDropButThePressSelects) {
    Host host(700, 300);
    host.AddThumbs(Split("ABCDE"));
    std::vector<std::string> ends;
    Press(GridOf(host.Thumb(4)), Middle(host.Thumb(4)));
    EXPECT_TRUE(host.Thumb(4).Selected);
    EXPECT_EQ(TImageView::DragThumb, &host.Thumb(4));
    MoveTo(GridOf(host.Thumb(1)), Middle(host.Thumb(1)));
    // The grid the drag started from shows the refusal.
    EXPECT_EQ(GridOf(host.view)->cursor().shape(), Qt::ForbiddenCursor);
    Release(GridOf(host.Thumb(1)), Middle(host.Thumb(1)));
    EXPECT_EQ(Joined(host.Order()), "ABCDE");
    // Releasing over B neither moves E nor selects B: the release ends the drag and is not treated
    // as a click on the thumb under it.
    EXPECT_FALSE(host.Thumb(1).Selected);
    // The refused drop still ends the drag and clears the shared DragThumb.
    EXPECT_EQ(TImageView::DragThumb, nullptr);
}

// Reordering needs a single selected thumb. With A and E both selected, dragging E onto B must
// leave ABCDE.
TEST(ImageViewDragDrop, ReorderIsRefusedWithTwoThumbsSelected) {
    Host host(700, 300);
    host.view->ReorderByDrag = true;
    host.view->MultiSelect = true;
    host.AddThumbs(Split("ABCDE"));
    host.Thumb(0).SetSelected(true);
    host.Thumb(4).SetSelected(true);
    DragThumbOnto(host.Thumb(4), host.Thumb(1));  // pressing a selected thumb keeps both selected
    EXPECT_EQ(Joined(host.Order()), "ABCDE");
}

TEST(ImageViewDragDrop, VetoedMoveChangesNothing) {
    Host host(700, 300);
    host.view->ReorderByDrag = true;
    host.AddThumbs(Split("ABCDE"));
    bool moved = false;
    // OnBeforeThumbMove can veto by setting allow to false. The expectations below require the
    // veto to stop both the reorder and the OnThumbMoved report.
    host.view->OnBeforeThumbMove = [](TImageView*, TThumb*, bool& allow, TThumb*) { allow = false; };
    host.view->OnThumbMoved = [&](TImageView*, TThumb*, bool&, TThumb*) { moved = true; };
    DragThumbOnto(host.Thumb(4), host.Thumb(1));
    EXPECT_EQ(Joined(host.Order()), "ABCDE");
    EXPECT_FALSE(moved);
}

// The thumbs must exist as files because a file-list view takes dropped thumbs by path. The drag
// starts on c.jpg, which is selected, so the whole selection of a, c and d travels. It is appended
// in the source's order, not starting with the thumb under the mouse.
TEST(ImageViewDragDrop, MultipleSelectionDroppedOnAFileListIsAppendedInOrder) {
    QTemporaryDir dir;
    Host source(700, 300);
    auto targetHost = TargetHost();
    source.view->MultiSelect = true;
    source.AddThumbs({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    MakeFiles(source, dir);
    for (int i : {0, 2, 3}) source.Thumb(i).SetSelected(true);
    Host& target = *targetHost;
    target.view->SetMode(TViewMode::FileList);
    std::vector<std::string> added;
    target.view->OnThumbAdded = [&](TImageView*, TThumb* t) { added.push_back(t->FileName); };
    // The drop point (50, 50) is on the target's viewport, on empty space, since the target view
    // has no thumbs yet.
    DragAndDrop(GridOf(source.Thumb(2)), Middle(source.Thumb(2)), Viewport(target.view),
                QPoint(50, 50));
    EXPECT_EQ(added, (std::vector<std::string>{"a.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(target.Order(), added);
    // The added thumb keeps the source's folder as its path. c.jpg is at index 1 of the target,
    // and its full path is the temporary folder plus "/c.jpg".
    EXPECT_EQ(target.Thumb(1).GetFullPath(), dir.path().toStdString() + "/c.jpg");
    EXPECT_EQ(source.view->GetCount(), 4u);  // the source keeps its thumbs
}

// Without MultiSelect only the thumb under the press travels. Dragging b.jpg adds b.jpg alone,
// even though a.jpg is also in the source.
TEST(ImageViewDragDrop, SingleSelectionDropAddsTheDraggedThumbOnly) {
    QTemporaryDir dir;
    Host source(700, 300);
    auto targetHost = TargetHost();
    source.AddThumbs({"a.jpg", "b.jpg"});
    MakeFiles(source, dir);
    Host& target = *targetHost;
    target.view->SetMode(TViewMode::FileList);
    DragAndDrop(GridOf(source.Thumb(1)), Middle(source.Thumb(1)), Viewport(target.view),
                QPoint(50, 50));
    EXPECT_EQ(target.Order(), std::vector<std::string>{"b.jpg"});
    // Dropped onto a thumb of the target view: the same.
    DragAndDrop(GridOf(source.Thumb(0)), Middle(source.Thumb(0)), GridOf(target.Thumb(0)),
                Middle(target.Thumb(0)));
    // The second drop lands on b.jpg's picture, yet a.jpg is appended after it rather than put
    // before the thumb it was dropped on.
    EXPECT_EQ(target.Order(), (std::vector<std::string>{"b.jpg", "a.jpg"}));
}

// The target is left in its starting folder mode, with AcceptDrops on. OnBeforeThumbDrop receives
// the source view and OnDragDrop fires once, but a folder view adds no thumb for a drop.
TEST(ImageViewDragDrop, FolderViewWithOutsideDropsAddsNothingButFiresItsDropEvent) {
    QTemporaryDir dir;
    Host source(700, 300);
    auto targetHost = TargetHost();
    source.AddThumbs({"a.jpg"});
    MakeFiles(source, dir);
    Host& target = *targetHost;
    target.view->AcceptDrops = true;
    int drops = 0;
    TImageView* seenSource = nullptr;
    target.view->OnDragDrop = [&](plat::TObject*, plat::TObject*, int, int) { ++drops; };
    target.view->OnBeforeThumbDrop = [&](TImageView*, TImageView* from, int, int, bool&) {
        seenSource = from;
    };
    DragAndDrop(GridOf(source.Thumb(0)), Middle(source.Thumb(0)), Viewport(target.view),
                QPoint(50, 50));
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(seenSource, source.view);
    EXPECT_EQ(target.view->GetCount(), 0u);
}

TEST(ImageViewDragDrop, RefusedDropAddsNothing) {
    QTemporaryDir dir;
    Host source(700, 300);
    auto targetHost = TargetHost();
    source.AddThumbs({"a.jpg"});
    MakeFiles(source, dir);
    Host& target = *targetHost;
    target.view->SetMode(TViewMode::FileList);
    int drops = 0;
    target.view->OnDragDrop = [&](plat::TObject*, plat::TObject*, int, int) { ++drops; };
    // Setting accept to false in OnBeforeThumbDrop must stop both the thumb from being added and
    // the OnDragDrop event from firing.
    target.view->OnBeforeThumbDrop = [](TImageView*, TImageView*, int, int, bool& accept) { accept = false; };
    DragAndDrop(GridOf(source.Thumb(0)), Middle(source.Thumb(0)), Viewport(target.view),
                QPoint(50, 50));
    EXPECT_EQ(target.view->GetCount(), 0u);
    EXPECT_EQ(drops, 0);
    EXPECT_EQ(TImageView::DragThumb, nullptr);  // the end of the drag cleared it anyway
}

// DragOver and DragDrop are called directly with a null source, as a drop from outside any view.
// AcceptDrops makes DragOver accept it. Because no thumb is being dragged, the drop only raises
// OnDragDrop and adds nothing.
TEST(ImageViewDragDrop, OutsideDropWithoutADraggedThumbRunsOnlyTheDropEvent) {
    Host target(700, 300);
    target.view->AcceptDrops = true;
    target.view->SetMode(TViewMode::FileList);
    int drops = 0, added = 0;
    target.view->OnDragDrop = [&](plat::TObject*, plat::TObject*, int, int) { ++drops; };
    target.view->OnThumbAdded = [&](TImageView*, TThumb*) { ++added; };
    bool accept = false;
    target.view->DragOver(nullptr, 5, 5, plat::dsDragMove, accept);
    EXPECT_TRUE(accept);
    target.view->DragDrop(nullptr, 5, 5);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(added, 0);
}

// The dialog is closed by a zero-delay timer. Until then, exec runs a nested event loop inside the
// press handler, standing in for the main window's question box.
TEST(ImageViewDragDrop, NoDragStartsWhenThePressOpenedAModalBox) {
    // The main window's "save changes?" box opens inside the press; the user's release goes to
    // the box, so no drag may be left hanging on the thumb.
    Host host(700, 300);
    host.view->ReorderByDrag = true;
    host.AddThumbs(Split("ABC"));
    host.view->OnBeforeThumbSelect = [&](TThumb*, bool&) {
        QDialog box(W(host.window.get()));
        QTimer::singleShot(0, &box, &QDialog::accept);
        box.exec();
    };
    // After the press returns, the thumb is selected, but neither a platform drag nor the shared
    // DragThumb may remain.
    Press(GridOf(host.Thumb(2)), Middle(host.Thumb(2)));
    EXPECT_TRUE(host.Thumb(2).Selected);
    EXPECT_FALSE(plat::Dragging());
    EXPECT_EQ(TImageView::DragThumb, nullptr);
    MoveTo(GridOf(host.Thumb(0)), Middle(host.Thumb(0)));
    // With no drag under way, moving onto A and releasing must leave ABC in order.
    Release(GridOf(host.Thumb(0)), Middle(host.Thumb(0)));
    EXPECT_EQ(Joined(host.Order()), "ABC");
}

TEST(ImageViewDragDrop, NoDragStartsWhenTheButtonIsAlreadyUp) {
    Host host(700, 300);
    host.view->ReorderByDrag = true;
    host.AddThumbs(Split("ABC"));
    // The release is sent from inside OnThumbSelect, so the button is already up by the time the
    // press handler would begin a drag. The view must notice that and not start one.
    host.view->OnThumbSelect = [&](TThumb* t) { Release(GridOf(*t), Middle(*t)); };
    Press(GridOf(host.Thumb(2)), Middle(host.Thumb(2)));
    EXPECT_TRUE(host.Thumb(2).Selected);
    EXPECT_FALSE(plat::Dragging());
    EXPECT_EQ(TImageView::DragThumb, nullptr);
}

// The press on D starts a real platform drag, and the ASSERT makes sure it did. RemoveItem during
// the drag must clear both shared pointers, so that the later move and release neither use the
// destroyed thumb nor reorder ABC.
TEST(ImageViewDragDrop, ThumbDestroyedDuringTheDragIsNotUsed) {
    Host host(700, 300);
    host.view->ReorderByDrag = true;
    host.AddThumbs(Split("ABCD"));
    Press(GridOf(host.Thumb(3)), Middle(host.Thumb(3)));
    ASSERT_TRUE(plat::Dragging());
    host.view->RemoveItem(&host.Thumb(3));  // a folder refresh while the button is down
    EXPECT_EQ(TImageView::DragThumb, nullptr);
    EXPECT_EQ(TImageView::DragSourceView, nullptr);
    MoveTo(GridOf(host.Thumb(0)), Middle(host.Thumb(0)));
    Release(GridOf(host.Thumb(0)), Middle(host.Thumb(0)));
    EXPECT_FALSE(plat::Dragging());
    EXPECT_EQ(Joined(host.Order()), "ABC");
}
