// Dragging over the folder tree: it scrolls while the drag rests near its top or bottom edge, and
// a drag that began in the tree carries the node's picture over it.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTreeView>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ControlWidget.h"
#include "platform/Form.h"
#include "platform/shell/DragImage.h"
#include "platform/shell/ShellDataFormats.h"
#include "platform/shell/ShellDragDrop.h"
#include "shell/KitShTree.h"
#include "support/EventWait.h"
#include "support/TempNamespace.h"

namespace fs = std::filesystem;
using testsupport::PumpPosted;

namespace {

class DragTree : public TKitShellTree {
  public:
    using TKitShellTree::EraseBackground;
    using TKitShellTree::TKitShellTree;
};

// A short tree over a desktop of thirty folders, so that it can scroll.
class KitShTreeDragTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 20; ++i) fs::create_directory(Ns.Desktop("folder" + std::to_string(10 + i)));
        Folder = std::make_unique<TKitShellFolder>();
        Window = std::make_unique<plat::TForm>(nullptr);
        Window->SetClientSize(300, 200);
        Tree = new DragTree(Window.get());
        Tree->SetBounds(0, 0, 300, 200);
        Tree->SetChangeDelay(0);
        Tree->SetFolder(Folder.get());
        Window->Show();
        Files.setData("text/uri-list",
                      QByteArray::fromStdString(plat::PathsToUriList({Ns.Desktop("a2.txt")})));
    }
    void TearDown() override {
        plat::ImageList_EndDrag();
        Tree->SetFolder(nullptr);
        Window.reset();
        Folder.reset();
    }

    QWidget* Viewport() const { return static_cast<QAbstractScrollArea*>(plat::WidgetOf(Tree))->viewport(); }
    // The point y pixels down the tree's client area, as the viewing area sees it.
    QPoint At(int y) const { return Viewport()->mapFrom(plat::WidgetOf(Tree), QPoint(60, y)); }
    // The row of a node among the rows shown, from the root at 0.
    int RowOf(plat::TTreeNode* node) const {
        int row = 0;
        for (plat::TTreeNode* at = Tree->Item(0); at && at != node; at = at->GetNextVisible()) ++row;
        return row;
    }
    plat::TTreeNode* Row(int row) const {
        plat::TTreeNode* node = Tree->Item(0);
        while (node && row-- > 0) node = node->GetNextVisible();
        return node;
    }
    // Posts a drag entering at y and moving to y, and lets the message loop deliver it. The drag
    // stays there (and is told so again and again) until it leaves.
    void DragTo(int y) {
        PostEnterAndMove(y);
        PumpPosted();
    }
    // A drag passing y once: it leaves before it could rest there.
    void PassAt(int y) {
        PostEnterAndMove(y);
        QCoreApplication::postEvent(Viewport(), new QDragLeaveEvent);
        PumpPosted();
    }
    void PostEnterAndMove(int y) {
        const QPoint point = At(y);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QCoreApplication::postEvent(
            Viewport(), new QDragEnterEvent(point, actions, &Files, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            Viewport(), new QDragMoveEvent(point, actions, &Files, Qt::LeftButton, Qt::NoModifier));
    }
    void Leave() {
        QCoreApplication::postEvent(Viewport(), new QDragLeaveEvent);
        PumpPosted();
    }

    TempNamespace Ns{"shelltreedrag"};
    std::unique_ptr<TKitShellFolder> Folder;
    std::unique_ptr<plat::TForm> Window;
    DragTree* Tree = nullptr;
    QMimeData Files;
};

}  // namespace

TEST_F(KitShTreeDragTest, ADragNearTheTopOrBottomEdgeScrollsOneNode) {
    ASSERT_GT(Tree->Item(0)->Count(), 25);
    const int height = Tree->Height();
    struct Case {
        const char* what;
        int top;  // the row shown at the top before the drag
        int y;    // the drag point in the tree's client area
        int topAfter;
    };
    const Case cases[] = {
        {"near the top", 5, 5, 4},
        {"just inside the top band", 5, 9, 4},
        {"just below the top band", 5, 10, 5},
        {"over the first node", 0, 5, 0},
        {"near the bottom", 5, height - 29, 6},
        {"just above the bottom band", 5, height - 30, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree->SetTopItem(Row(c.top));
        ASSERT_EQ(RowOf(Tree->TopItem()), c.top);
        PassAt(c.y);
        EXPECT_EQ(RowOf(Tree->TopItem()), c.topAfter);
        // Since the drag scrolled the tree, the background is not cleared before painting.
        EXPECT_EQ(Tree->EraseBackground(), c.topAfter == c.top);
    }
}

// Each scroll step brings a view scrolled sideways back to its left edge.
TEST_F(KitShTreeDragTest, AScrollStepBringsTheViewBackToItsLeftEdge) {
    // The tree's one column fits the view: widened, it scrolls sideways.
    auto* view = static_cast<QTreeView*>(plat::WidgetOf(Tree));
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    view->header()->resizeSection(0, 1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    PumpPosted();
    QScrollBar* sideways = view->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 20);
    for (const auto& [before, after] : {std::pair{12, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(before);
        Tree->SetTopItem(Row(5));
        sideways->setValue(before);
        PassAt(5);
        EXPECT_EQ(RowOf(Tree->TopItem()), 4);
        EXPECT_EQ(sideways->value(), after);
    }
}

// The folder under the drag is marked, and its row drawn again, until the drag moves to another
// or leaves.
TEST_F(KitShTreeDragTest, TheFolderUnderTheDragIsMarkedUntilTheDragMovesOnOrLeaves) {
    struct PaintedRegion : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } painted;
    Viewport()->installEventFilter(&painted);
    const auto rowRect = [&](int row) {
        const plat::TRect rect = Row(row)->DisplayRect(false);
        return QRect(Viewport()->mapFrom(plat::WidgetOf(Tree), QPoint(rect.Left, rect.Top)),
                     QSize(rect.Right - rect.Left, rect.Bottom - rect.Top));
    };
    const auto middleOf = [&](int row) {
        const plat::TRect rect = Row(row)->DisplayRect(false);
        return (rect.Top + rect.Bottom) / 2;
    };
    // The row as the viewing area draws it, right of its name.
    const auto marked = [&](int row) {
        const QRect rect = rowRect(row);
        const QColor shown = Viewport()->grab().toImage().pixelColor(rect.right() - 20, rect.center().y());
        return shown.blue() > shown.red() + 80;
    };
    for (int row : {3, 4}) {
        SCOPED_TRACE(row);
        painted.region = QRegion();
        DragTo(middleOf(row));
        EXPECT_TRUE(Row(row)->DropTarget());
        EXPECT_TRUE(marked(row));
        EXPECT_TRUE(painted.region.contains(rowRect(row)));
        EXPECT_EQ(Row(3)->DropTarget(), row == 3);
        EXPECT_EQ(marked(3), row == 3);
        if (row == 4) {
            EXPECT_TRUE(painted.region.contains(rowRect(3)));
        }
    }
    painted.region = QRegion();
    Leave();
    EXPECT_FALSE(Row(4)->DropTarget());
    EXPECT_FALSE(marked(4));
    EXPECT_TRUE(painted.region.contains(rowRect(4)));
}

TEST_F(KitShTreeDragTest, ADragRestingNearAnEdgeScrollsOnToTheEnd) {
    Tree->SetTopItem(Row(8));
    DragTo(3);
    EXPECT_TRUE(testsupport::WaitFor([&] { return RowOf(Tree->TopItem()) == 0; }));
    Leave();
    const int rows = RowOf(nullptr);
    DragTo(Tree->Height() - 10);
    // Down until the last node shows at the bottom.
    EXPECT_TRUE(testsupport::WaitFor([&] {
        const plat::TRect last = Row(rows - 1)->DisplayRect(false);
        return last.Top >= 0 && last.Bottom <= Tree->ClientHeight();
    }));
    Leave();
    // A new drag clears the background again until it scrolls.
    DragTo(100);
    EXPECT_TRUE(Tree->EraseBackground());
    Leave();
}

TEST_F(KitShTreeDragTest, TheDragImageFollowsThePointOverTheTreeUntilTheDragLeaves) {
    plat::TTreeNode* node = Row(3);
    const plat::DragImagePtr picture = Tree->CreateDragImage(node);
    ASSERT_TRUE(picture);
    // The node's icon and label: wider than the icon alone.
    EXPECT_GT(picture->Width(), 16 + 4);
    ASSERT_TRUE(plat::ImageList_BeginDrag(picture, 0, 0, 0));
    DragTo(100);
    plat::DragImageState state = plat::CurrentDragImage();
    EXPECT_EQ(state.over, Tree);
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.topLeft.y, 100);
    EXPECT_EQ(state.topLeft.x, 60);
    // Scrolling under it hides it and shows it again at the point.
    Tree->SetTopItem(Row(5));
    DragTo(4);
    state = plat::CurrentDragImage();
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.topLeft.y, 4);
    EXPECT_LT(RowOf(Tree->TopItem()), 5);
    Leave();
    EXPECT_EQ(plat::CurrentDragImage().over, nullptr);
    EXPECT_FALSE(plat::CurrentDragImage().visible);
}

TEST_F(KitShTreeDragTest, ADragFromTheTreeCarriesThePictureOfTheNode) {
    plat::TTreeNode* source = Row(3);
    const int width = Tree->CreateDragImage(source)->Width();
    const plat::TRect rect = source->DisplayRect(true);
    const QPoint from =
        Viewport()->mapFrom(plat::WidgetOf(Tree), QPoint(rect.Left + 5, (rect.Top + rect.Bottom) / 2));
    // Held over a row further down and let go elsewhere: cancelled.
    plat::DragDropScript script(Viewport(), from.x(), from.y() + 60);
    plat::DragImageState during;
    plat::DragImagePtr image;
    script.WhileOver = [&] {
        during = plat::CurrentDragImage();
        image = plat::ImageList_GetDragImage(nullptr);
    };
    script.Drop = false;
    QMouseEvent press(QEvent::MouseButtonPress, from, Viewport()->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Viewport(), &press);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + QPoint(0, step * 10);
        QMouseEvent move(QEvent::MouseMove, at, Viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(Viewport(), &move);
    }
    ASSERT_EQ(script.Drags(), 1);
    EXPECT_EQ(during.over, Tree);
    EXPECT_TRUE(during.visible);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), width);
    // The drag is over: the picture is gone.
    EXPECT_FALSE(plat::ImageList_GetDragImage(nullptr));
    EXPECT_EQ(plat::CurrentDragImage().over, nullptr);
}
