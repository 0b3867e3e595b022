// Columns and the header with columns (offscreen): positions and left edges, widths within
// their limits, auto-size, spring and proportional resizing, the popup menu, the header's mouse
// (border tracking, column dragging, click sorting, check boxes), header painting and the
// header stream.
#include "TreeTestSupport.h"
#include "controls/tree/LazyDrawTree.h"
#include "controls/tree/LazyStringTree.h"
#include "controls/tree/LazyTreeHeaderPopup.h"
#include "controls/tree/LazyTreeStream.h"
#include "platform/draw/Theme.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFontMetrics>
#include <QMenu>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace controls;
using namespace treetest;

namespace {

struct ColumnTree {
    explicit ColumnTree(int columns = 3, int width = 400, bool show = true)
        : tree(TBaseLazyTree::create<TLazyStringTree>())
    {
        tree->resize(width, 200);
        for (int i = 0; i < columns; ++i)
            header().Columns().Add()->SetText(QString(QChar(u'A' + i)));
        if (show) {
            tree->show();
            header().SetOptions(header().Options() + hoVisible);
        }
    }
    TLTHeader& header() { return tree->Header(); }
    TLazyTreeColumns& columns() { return tree->Header().Columns(); }
    TLazyTreeColumn* col(int i) { return columns().Items(i); }
    QString lefts()
    {
        QStringList out;
        for (int i = 0; i < columns().Count(); ++i)
            out << QString::number(col(i)->UnscrolledLeft());
        return out.join(QLatin1Char(','));
    }
    QString positions()
    {
        QStringList out;
        for (TColumnIndex i : columns().PositionToIndex())
            out << QString::number(i);
        return out.join(QLatin1Char(','));
    }
    // The left button and the mouse over the header strip as a person uses them, at `p` of the
    // tree's client area (the strip lies above y = 0). A press grabs the mouse: the moves and
    // the release that follow go to the strip wherever they are.
    void send(THeaderMessage msg, QPoint p)
    {
        QWidget* strip = tree->HeaderStrip();
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(strip->isVisible());
        const QPoint at = p + QPoint(0, strip->height());
        switch (msg) {
        case THeaderMessage::NCLButtonDown:
            QTest::mousePress(strip, Qt::LeftButton, {}, at);
            break;
        case THeaderMessage::NCLButtonUp:
            QTest::mouseRelease(strip, Qt::LeftButton, {}, at);
            break;
        case THeaderMessage::NCLButtonDblClk:
            QTest::mouseDClick(strip, Qt::LeftButton, {}, at);
            break;
        case THeaderMessage::MouseMove:
            QTest::mouseMove(strip, at);
            break;
        default:
            ADD_FAILURE() << "no mouse action for that message";
        }
    }
    // A point in the strip (client coordinates, y above the rows).
    QPoint strip(int x) const { return QPoint(x, -5); }
    std::unique_ptr<TLazyStringTree> tree;
};

} // namespace

TEST(Columns, PositionsAndLeftEdges)
{
    ColumnTree t(3, 400, false);
    EXPECT_EQ(t.lefts(), QStringLiteral("0,50,100"));
    EXPECT_EQ(t.header().MainColumn(), 0);
    t.col(1)->SetOptions(t.col(1)->Options() - coVisible);
    EXPECT_EQ(t.lefts(), QStringLiteral("0,50,50"));
    EXPECT_EQ(t.header().TotalWidth(), 100);
    t.col(1)->SetOptions(t.col(1)->Options() + coVisible);
    t.col(2)->SetPosition(0);
    EXPECT_EQ(t.positions(), QStringLiteral("2,0,1"));
    EXPECT_EQ(t.lefts(), QStringLiteral("50,100,0"));
    EXPECT_EQ(t.header().GetFirstVisibleColumn(), 2);
    EXPECT_EQ(t.header().GetNextVisibleColumn(2), 0);
    EXPECT_EQ(t.header().GetLastVisibleColumn(), 1);
    // A negative position is the last one.
    t.col(0)->SetPosition(TColumnPosition(-1));
    EXPECT_EQ(t.positions(), QStringLiteral("2,1,0"));
    EXPECT_EQ(t.header().ColumnFromPosition(TColumnPosition(2)), 0);
    EXPECT_EQ(t.header().ColumnFromPosition(TColumnPosition(3)), NoColumn);
    EXPECT_THROW(t.columns().Items(3), platform::EListError);
}

TEST(Columns, DeletingAColumnMovesTheIndexesThatReferToIt)
{
    struct Case {
        int main, sort, deleted, mainAfter, sortAfter;
    };
    for (const Case& c : {Case{0, 2, 0, 0, 1}, Case{2, -1, 0, 1, -1}, Case{1, 1, 1, 0, -1}}) {
        ColumnTree t(3, 400, false);
        t.header().SetMainColumn(c.main);
        t.tree->TreeOptions().SetAutoOptions(t.tree->TreeOptions().AutoOptions() - toAutoSort);
        t.header().SetSortColumn(c.sort);
        t.columns().Delete(c.deleted);
        EXPECT_EQ(t.header().MainColumn(), c.mainAfter);
        EXPECT_EQ(t.header().SortColumn(), c.sortAfter);
        EXPECT_EQ(t.positions(), QStringLiteral("0,1"));
    }
    ColumnTree one(1, 400, false);
    one.columns().Delete(0);
    EXPECT_EQ(one.header().MainColumn(), NoColumn);
    EXPECT_FALSE(one.header().UseColumns());
}

TEST(Columns, WidthsStayWithinTheirLimits)
{
    ColumnTree t(3, 400, false);
    TLazyTreeColumn* c = t.col(0);
    c->SetWidth(5);
    EXPECT_EQ(c->Width(), 10);
    c->SetMinWidth(30);
    EXPECT_EQ(c->Width(), 30);
    c->SetMaxWidth(20);
    EXPECT_EQ(c->MaxWidth(), 30) << "a maximum below the minimum becomes the minimum";
    c->SetMinWidth(-4);
    EXPECT_EQ(c->MinWidth(), 0);
    c->SetMaxWidth(100);
    c->SetWidth(150);
    EXPECT_EQ(c->Width(), 100);
    EXPECT_EQ(c->LastWidth(), 30);
    c->SetMargin(-1);
    EXPECT_EQ(c->Margin(), 4);
    // The width that an animated resize ends with; 10 pixels in 32 steps move 0 each.
    t.col(1)->SetWidth(100);
    t.columns().AnimatedResize(1, 110);
    EXPECT_EQ(t.col(1)->Width(), 110);
    EXPECT_EQ(t.columns().LastAnimationStep(), 0);
    t.columns().AnimatedResize(1, 174);
    EXPECT_EQ(t.columns().LastAnimationStep(), 2);
    EXPECT_EQ(t.col(1)->Width(), 174);
}

TEST(Columns, TheAutoSizeColumnTakesWhatTheOthersLeave)
{
    ColumnTree t(3, 400, true);
    const int client = t.tree->ClientWidth();
    t.col(0)->SetWidth(100);
    t.col(1)->SetWidth(100);
    t.header().SetAutoSizeIndex(2);
    t.header().SetOptions(t.header().Options() + hoAutoResize);
    EXPECT_EQ(t.col(2)->Width(), client - 200);
    t.col(2)->SetWidth(50);
    EXPECT_EQ(t.col(2)->Width(), client - 200);
    t.col(0)->SetWidth(150);
    EXPECT_EQ(t.col(2)->Width(), client - 250);
    // An index out of range means the last column.
    t.header().SetAutoSizeIndex(7);
    EXPECT_EQ(t.col(2)->Width(), client - 250);
}

TEST(Columns, TheAutoSizeColumnFillsTheClientWhenTheTreeIsFirstShownAndAfterLoading)
{
    // Settings made before the tree has a window measure the whole control, frame included;
    // showing it fits the column to the client area it really has.
    {
        ColumnTree t(3, 400, false);
        t.col(0)->SetWidth(100);
        t.col(1)->SetWidth(100);
        t.header().SetAutoSizeIndex(2);
        t.header().SetOptions(t.header().Options() + hoVisible + hoAutoResize);
        t.tree->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(t.tree.get()));
        EXPECT_EQ(t.col(2)->Width(), t.tree->ClientWidth() - 200);
    }
    // Widths read while loading are fitted once the loading ends.
    {
        ColumnTree t(3, 400, true);
        t.header().SetAutoSizeIndex(2);
        t.header().SetOptions(t.header().Options() + hoAutoResize);
        t.tree->BeginLoading();
        t.col(0)->SetWidth(150);
        t.col(1)->SetWidth(100);
        t.col(2)->SetWidth(20);
        t.tree->Loaded();
        EXPECT_EQ(t.col(2)->Width(), t.tree->ClientWidth() - 250);
    }
}

TEST(Columns, ScrollWidthDisplayNameAndFixedWidth)
{
    ColumnTree t(3, 400, false);
    t.col(0)->SetWidth(50);
    t.col(1)->SetWidth(51);
    t.col(2)->SetOptions(t.col(2)->Options() - coVisible);
    EXPECT_EQ(t.header().GetScrollWidth(), 50);
    t.col(0)->SetOptions(t.col(0)->Options() + coFixed);
    EXPECT_EQ(t.header().GetVisibleFixedWidth(), 50);
    EXPECT_EQ(t.header().GetScrollWidth(), 51);
    t.col(1)->SetOptions(t.col(1)->Options() - coVisible);
    t.col(0)->SetOptions(t.col(0)->Options() - coFixed - coVisible);
    EXPECT_EQ(t.header().GetScrollWidth(), 18);
    t.col(2)->SetText(QString::fromUtf8("Ωμέγα"));
    EXPECT_EQ(t.col(2)->GetDisplayName(), QStringLiteral("Column 2"));
    t.col(1)->SetText(QString::fromUtf8("Größe"));
    EXPECT_EQ(t.col(1)->GetDisplayName(), QString::fromUtf8("Größe"));
}

TEST(Columns, AFixedColumnStaysWithinItsShareOfTheClient)
{
    ColumnTree t(3, 500, true);
    t.tree->resize(500 + (500 - t.tree->ClientWidth()), 200);
    ASSERT_EQ(t.tree->ClientWidth(), 500);
    t.col(0)->SetOptions(t.col(0)->Options() + coFixed);
    t.col(1)->SetOptions(t.col(1)->Options() + coFixed);
    t.col(1)->SetWidth(30);
    t.header().FixedAreaConstraints().SetConstraint(TLTFixedAreaConstraints::MaxWidthPercentIndex, 20);
    t.col(0)->SetWidth(300);
    EXPECT_EQ(t.col(0)->Width(), 70);
}

// The fixed columns together keep to their share of the client width: setting a limit narrows
// or widens the fixed columns at once, and so does the window growing or shrinking under it.
TEST(Columns, TheFixedColumnsFollowTheirWidthLimits)
{
    struct Row {
        const char* name;
        TLTFixedAreaConstraints::Index constraint;
        int percent;
        int startWidth;  // of each of the two fixed columns
        int clientAfter; // the window made to give this client width (0: unchanged)
        int fixedAfter;  // the two fixed columns' total width
    };
    const Row rows[] = {
        {"a maximum narrows them", TLTFixedAreaConstraints::MaxWidthPercentIndex, 20, 150, 0, 100},
        {"a minimum widens them", TLTFixedAreaConstraints::MinWidthPercentIndex, 60, 50, 0, 300},
        {"a smaller window narrows them", TLTFixedAreaConstraints::MaxWidthPercentIndex, 40, 100, 300, 120},
        {"no limit leaves them", TLTFixedAreaConstraints::MaxWidthPercentIndex, 0, 150, 300, 300},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ColumnTree t(3, 500, true);
        t.tree->resize(500 + (500 - t.tree->ClientWidth()), 200);
        ASSERT_EQ(t.tree->ClientWidth(), 500);
        for (int i = 0; i < 2; ++i) {
            t.col(i)->SetWidth(r.startWidth);
            t.col(i)->SetOptions(t.col(i)->Options() + coFixed);
        }
        ASSERT_EQ(t.header().Columns().GetVisibleFixedWidth(), 2 * r.startWidth);
        t.header().FixedAreaConstraints().SetConstraint(r.constraint, r.percent);
        if (r.clientAfter > 0) {
            t.tree->resize(t.tree->width() + r.clientAfter - t.tree->ClientWidth(), 200);
            QCoreApplication::processEvents();
            ASSERT_EQ(t.tree->ClientWidth(), r.clientAfter);
        }
        EXPECT_EQ(t.header().Columns().GetVisibleFixedWidth(), r.fixedAfter);
        EXPECT_EQ(t.col(2)->UnscrolledLeft(), r.fixedAfter) << "the next column starts where they end";
    }
}

TEST(Columns, ProportionalResizingAndSpringColumns)
{
    ColumnTree t(3, 400, false);
    EXPECT_EQ(t.header().ResizeColumns(10, 0, 2), 10);
    EXPECT_EQ(t.lefts(), QStringLiteral("0,54,107"));
    EXPECT_EQ(t.col(0)->Width(), 54);
    EXPECT_EQ(t.header().ResizeColumns(-10, 0, 2), -10);
    EXPECT_EQ(t.col(0)->Width(), 50);
    EXPECT_EQ(t.col(1)->Width(), 50);
    EXPECT_EQ(t.col(2)->Width(), 50);
    // Growing stops at the maximum and reports what it did.
    t.col(1)->SetMaxWidth(52);
    t.col(0)->SetMaxWidth(51);
    t.col(2)->SetMaxWidth(53);
    EXPECT_EQ(t.header().ResizeColumns(100, 0, 2), 6);

    ColumnTree s(2, 300, true);
    s.header().SetOptions(s.header().Options() + hoAutoSpring);
    for (int i = 0; i < 2; ++i)
        s.col(i)->SetOptions(s.col(i)->Options() + coAutoSpring);
    s.tree->resize(400, 200);
    QCoreApplication::processEvents();
    const int w0 = s.col(0)->Width();
    s.tree->resize(407, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.col(0)->Width(), w0 + 3);
    EXPECT_EQ(s.col(1)->Width(), w0 + 3);
    EXPECT_FLOAT_EQ(s.col(0)->SpringRest(), 0.5f);
    s.tree->resize(408, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.col(0)->Width(), w0 + 4);
    EXPECT_EQ(s.col(1)->Width(), w0 + 4);
}

TEST(HeaderMenu, TheLastVisibleColumnCannotBeHidden)
{
    ColumnTree t(3, 400, true);
    t.col(1)->SetOptions(t.col(1)->Options() - coVisible);
    TLTHeaderPopupMenu menu(t.tree.get());
    menu.SetPopupComponent(t.tree.get());
    menu.RebuildItems();
    auto summary = [&] {
        QStringList out;
        for (QAction* a : menu.actions())
            if (!a->isSeparator())
                out << a->text() + (a->isChecked() ? QStringLiteral("+") : QString()) +
                           (a->isEnabled() ? QString() : QStringLiteral("-"));
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(summary(), QStringLiteral("A+,B,C+"));
    // Hiding A through its item leaves C as the last one shown.
    std::vector<std::pair<TColumnIndex, bool>> changes;
    menu.OnColumnChange = [&](TBaseLazyTree*, TColumnIndex column, bool visible) { changes.emplace_back(column, visible); };
    menu.actions()[0]->trigger();
    EXPECT_FALSE(t.col(0)->Options().contains(coVisible));
    EXPECT_EQ(changes, (std::vector<std::pair<TColumnIndex, bool>>{{0, false}}));
    menu.RebuildItems();
    EXPECT_EQ(summary(), QStringLiteral("A,B,C+-"));
    menu.SetOptions({poAllowHideAll});
    menu.RebuildItems();
    EXPECT_EQ(summary(), QStringLiteral("A,B,C+"));
    // Display order, or collection order; a hidden item still counts when visible.
    t.col(0)->SetOptions(t.col(0)->Options() + coVisible);
    t.col(2)->SetPosition(0);
    menu.SetOptions({poResizeToFitItem});
    menu.RebuildItems();
    EXPECT_EQ(summary(), QStringLiteral("&Resize All Columns To Fit,C+,A+,B"));
    menu.SetOptions({poOriginalOrder});
    menu.OnAddHeaderPopupItem = [](TBaseLazyTree*, TColumnIndex column, TAddPopupItemType& cmd) {
        if (column == 0)
            cmd = apHidden;
    };
    menu.RebuildItems();
    EXPECT_EQ(summary(), QStringLiteral("B,C+")) << "A is left out but still counted as visible";
    // Without columns the menu is empty.
    ColumnTree none(0, 200, true);
    TLTHeaderPopupMenu empty(none.tree.get());
    empty.SetPopupComponent(none.tree.get());
    empty.RebuildItems();
    EXPECT_TRUE(empty.actions().isEmpty());
}

namespace {
// The menu shown now (a popup opened by the header), or nullptr.
QMenu* shownMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
// "A+,B,C+-": each item's text, + when checked, - when disabled.
QString menuSummary(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            out << a->text() + (a->isChecked() ? QStringLiteral("+") : QString()) +
                       (a->isEnabled() ? QString() : QStringLiteral("-"));
    return out.join(QLatin1Char(','));
}
void clickItem(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return;
        }
    ADD_FAILURE() << "no item " << text.toStdString();
}
} // namespace

// The header's own column menu: a right click in the strip shows it, a click on an item shows or
// hides that column and tells the tree's handler.
TEST(HeaderMenu, TheRightClickMenuShowsAndHidesColumns)
{
    ColumnTree t(3, 400, true);
    t.header().SetOptions(t.header().Options() + hoAutoColumnPopupMenu);
    std::vector<std::pair<TColumnIndex, bool>> changes;
    t.tree->OnColumnVisibilityChanged = [&](TBaseLazyTree*, TColumnIndex column, bool visible) {
        changes.emplace_back(column, visible);
    };
    QWidget* strip = t.tree->HeaderStrip();
    auto rightClick = [&] {
        QTest::mouseClick(strip, Qt::RightButton, {}, QPoint(75, strip->height() / 2));
        QMenu* menu = shownMenu();
        EXPECT_NE(menu, nullptr);
        return menu;
    };
    QMenu* menu = rightClick();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuSummary(menu), QStringLiteral("A+,B+,C+"));
    clickItem(menu, QStringLiteral("A"));
    EXPECT_FALSE(t.col(0)->Options().contains(coVisible));
    clickItem(rightClick(), QStringLiteral("C"));
    EXPECT_FALSE(t.col(2)->Options().contains(coVisible));
    menu = rightClick();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuSummary(menu), QStringLiteral("A,B+-,C")) << "the last one shown stays";
    clickItem(menu, QStringLiteral("A"));
    EXPECT_TRUE(t.col(0)->Options().contains(coVisible));
    EXPECT_EQ(changes, (std::vector<std::pair<TColumnIndex, bool>>{{0, false}, {2, false}, {0, true}}));
}

TEST(HeaderMouse, BordersAreGrabbedWithinTheTolerance)
{
    struct Case {
        int dx;
        bool grabbed;
    };
    for (const Case& c : {Case{-2, true}, Case{4, true}, Case{-3, false}, Case{5, false}, Case{0, true}}) {
        SCOPED_TRACE(c.dx);
        ColumnTree t(3, 400, true);
        QStringList log;
        t.tree->OnBeforeColumnWidthTracking = [&](TBaseLazyTree*, TColumnIndex column, TShiftState) {
            log << QStringLiteral("before %1").arg(column);
        };
        t.tree->OnAfterColumnWidthTracking = [&](TBaseLazyTree*, TColumnIndex column) {
            log << QStringLiteral("after %1").arg(column);
        };
        // The border of column A is at x = 50.
        t.send(THeaderMessage::NCLButtonDown, t.strip(50 + c.dx));
        EXPECT_EQ(t.header().States().contains(hsColumnWidthTrackPending), c.grabbed);
        if (!c.grabbed) {
            t.send(THeaderMessage::NCLButtonUp, t.strip(50 + c.dx));
            continue;
        }
        if (c.dx == 0) {
            // Released without moving: no tracking happened.
            t.send(THeaderMessage::NCLButtonUp, t.strip(50));
            EXPECT_EQ(log, QStringList{QStringLiteral("before 0")});
            EXPECT_EQ(t.col(0)->Width(), 50);
            continue;
        }
        t.send(THeaderMessage::MouseMove, t.strip(60));
        t.send(THeaderMessage::MouseMove, t.strip(90));
        EXPECT_EQ(t.col(0)->Width(), 90);
        EXPECT_EQ(t.lefts(), QStringLiteral("0,90,140"));
        t.send(THeaderMessage::NCLButtonUp, t.strip(90));
        EXPECT_EQ(log, QStringList({QStringLiteral("before 0"), QStringLiteral("after 0")}));
        EXPECT_TRUE(t.header().States().empty());
    }
    // A column that cannot be resized, and a handler that refuses, keep their borders.
    ColumnTree t(3, 400, true);
    t.col(0)->SetOptions(t.col(0)->Options() - coResizable);
    t.send(THeaderMessage::NCLButtonDown, t.strip(50));
    EXPECT_TRUE(t.header().States().empty() || t.header().States().contains(hsDragPending));
    t.send(THeaderMessage::NCLButtonUp, t.strip(50));
    t.tree->OnCanSplitterResizeColumn = [](TBaseLazyTree*, QPoint, TColumnIndex, bool& allowed) { allowed = false; };
    t.send(THeaderMessage::NCLButtonDown, t.strip(100));
    EXPECT_FALSE(t.header().States().contains(hsColumnWidthTrackPending));
    t.send(THeaderMessage::NCLButtonUp, t.strip(100));
}

TEST(HeaderMouse, DraggingTheAutoSizeColumnsBorderResizesTheNextColumn)
{
    ColumnTree t(3, 400, true);
    const int client = t.tree->ClientWidth();
    t.header().SetAutoSizeIndex(0);
    t.header().SetOptions(t.header().Options() + hoAutoResize);
    ASSERT_EQ(t.col(0)->Width(), client - 100);
    t.send(THeaderMessage::NCLButtonDown, t.strip(client - 100));
    t.send(THeaderMessage::MouseMove, t.strip(client - 95));
    t.send(THeaderMessage::MouseMove, t.strip(client - 120));
    t.send(THeaderMessage::NCLButtonUp, t.strip(client - 120));
    EXPECT_EQ(t.col(1)->Width(), 70);
    EXPECT_EQ(t.col(0)->Width(), client - 120);
}

TEST(HeaderMouse, TheDraggedColumnsPictureIsDarkened)
{
    // Every colour byte 50 lower, saturated at 0; the alpha stays.
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 30, 100, 255));
    picture.setPixel(0, 0, qRgba(50, 255, 49, 128));
    TLTColumnDragImage image;
    image.Prepare(picture, QPoint(10, 10), QPoint(12, 11), false);
    EXPECT_EQ(image.Picture().pixel(3, 1), qRgba(150, 0, 50, 255));
    EXPECT_EQ(image.Picture().pixel(0, 0), qRgba(0, 205, 0, 128));
    EXPECT_EQ(image.Picture().size(), picture.size());
}

TEST(HeaderMouse, DraggedColumnsLandBeforeOrAfterTheDropTarget)
{
    struct Case {
        int dropX;
        TColumnPosition position;
        bool draggedOut;
    };
    // Column A (0..50) dropped on C (100..150): right half after it, left half before it.
    for (const Case& c : {Case{140, 2, false}, Case{110, 1, false}, Case{140, 0, true}}) {
        ColumnTree t(3, 400, true);
        QStringList log;
        t.tree->OnHeaderDragged = [&](TBaseLazyTree*, TColumnIndex column, TColumnPosition old) {
            log << QStringLiteral("dragged %1 from %2").arg(column).arg(old);
        };
        t.tree->OnHeaderDraggedOut = [&](TBaseLazyTree*, TColumnIndex column, QPoint) {
            log << QStringLiteral("out %1").arg(column);
        };
        t.send(THeaderMessage::NCLButtonDown, t.strip(20));
        EXPECT_TRUE(t.header().States().contains(hsDragPending));
        t.send(THeaderMessage::MouseMove, t.strip(30));
        EXPECT_TRUE(t.header().States().contains(hsDragging));
        EXPECT_TRUE(t.header().DragImage().Visible());
        t.send(THeaderMessage::MouseMove, t.strip(c.dropX));
        EXPECT_EQ(t.columns().DropTarget(), 2);
        const QPoint release = c.draggedOut ? QPoint(c.dropX, -1000) : t.strip(c.dropX);
        t.send(THeaderMessage::NCLButtonUp, release);
        EXPECT_EQ(t.col(0)->Position(), c.position);
        EXPECT_EQ(log, QStringList{c.draggedOut ? QStringLiteral("out 0") : QStringLiteral("dragged 0 from 0")});
        EXPECT_FALSE(t.header().DragImage().Visible());
        EXPECT_EQ(t.columns().DropTarget(), NoColumn);
    }
    // Escape ends a drag without either event.
    ColumnTree t(3, 400, true);
    int events = 0;
    t.tree->OnHeaderDragged = [&](TBaseLazyTree*, TColumnIndex, TColumnPosition) { ++events; };
    t.tree->OnHeaderDraggedOut = [&](TBaseLazyTree*, TColumnIndex, QPoint) { ++events; };
    t.send(THeaderMessage::NCLButtonDown, t.strip(20));
    t.send(THeaderMessage::MouseMove, t.strip(140));
    QTest::keyClick(t.tree.get(), Qt::Key_Escape);
    EXPECT_TRUE(t.header().States().empty());
    t.send(THeaderMessage::NCLButtonUp, t.strip(140));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(t.positions(), QStringLiteral("0,1,2"));
}

// The dragged column's picture follows the pointer, keeping its offset from it; with
// hoRestrictDrag it moves sideways only, whatever the pointer does up and down.
TEST(HeaderMouse, TheDragPictureFollowsThePointerSidewaysOnlyWhenRestricted)
{
    for (const bool restricted : {false, true}) {
        SCOPED_TRACE(restricted);
        ColumnTree t(3, 400, true);
        if (restricted)
            t.header().SetOptions(t.header().Options() + hoRestrictDrag);
        t.send(THeaderMessage::NCLButtonDown, t.strip(20));
        t.send(THeaderMessage::MouseMove, t.strip(30));
        ASSERT_TRUE(t.header().DragImage().Visible());
        const QPoint start = t.header().DragImage().ImagePosition();
        t.send(THeaderMessage::MouseMove, QPoint(70, 25));
        EXPECT_EQ(t.header().DragImage().ImagePosition(), start + QPoint(40, restricted ? 0 : 30));
        t.send(THeaderMessage::NCLButtonUp, QPoint(70, 25));
    }
}

TEST(HeaderMouse, AClickSortsTheTreeAndShowsTheSortGlyph)
{
    ColumnTree t(3, 400, true);
    t.tree->SetNodeDataSize(sizeof(int));
    for (int v : {3, 1, 2})
        *static_cast<int*>(t.tree->GetNodeData(t.tree->AddChild(nullptr))) = v;
    std::vector<TColumnIndex> compared;
    t.tree->OnCompareNodes = [&](TBaseLazyTree* sender, PLazyNode a, PLazyNode b, TColumnIndex column, int& result) {
        compared.push_back(column);
        result = *static_cast<int*>(sender->GetNodeData(a)) - *static_cast<int*>(sender->GetNodeData(b));
    };
    auto order = [&] {
        QString s;
        for (PLazyNode n = t.tree->RootNode()->FirstChild; n; n = n->NextSibling)
            s += QString::number(*static_cast<int*>(t.tree->GetNodeData(n)));
        return s;
    };
    std::vector<TLTHeaderHitInfo> clicks;
    t.tree->OnHeaderClick = [&](TBaseLazyTree*, const TLTHeaderHitInfo& hit) { clicks.push_back(hit); };
    t.header().SetOptions(t.header().Options() + hoHeaderClickAutoSort);
    // A click is a press and a release on the same column, through the strip itself.
    QWidget* strip = t.tree->HeaderStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->isVisible());
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(70, 5));
    EXPECT_EQ(t.header().SortColumn(), 1);
    EXPECT_EQ(order(), QStringLiteral("123"));
    ASSERT_FALSE(compared.empty());
    EXPECT_EQ(compared.back(), 1);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].Column, 1);
    EXPECT_TRUE(clicks[0].HitPosition.contains(hhiOnColumn));
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(70, 5));
    EXPECT_EQ(t.header().SortDirection(), sdDescending);
    EXPECT_EQ(order(), QStringLiteral("321"));

    // The sort column's glyph is laid out and drawn.
    std::vector<THeaderPaintInfo> painted;
    t.header().SetOptions(t.header().Options() + hoOwnerDraw);
    // The owner draws nothing but is told where everything went (it asks for an element it
    // leaves alone, so that it is called after the layout).
    t.tree->OnHeaderDrawQueryElements = [&](TBaseLazyTree*, THeaderPaintInfo& info, THeaderPaintElements& elements) {
        if (info.Column)
            elements = hpeDropMark;
    };
    t.tree->OnAdvancedHeaderDraw = [&](TBaseLazyTree*, THeaderPaintInfo& info, THeaderPaintElements) {
        painted.push_back(info);
    };
    const QImage image = strip->grab().toImage();
    ASSERT_EQ(painted.size(), 3u);
    EXPECT_FALSE(painted[0].ShowSortGlyph);
    ASSERT_TRUE(painted[1].ShowSortGlyph);
    const QPoint glyph = painted[1].SortGlyphPos;
    EXPECT_GE(glyph.x(), 50 + 4);
    EXPECT_LE(glyph.x() + 16, 100);
    // Some pixel of the glyph's box differs from the button face around it.
    const QRgb face = image.pixel(52, 2);
    bool ink = false;
    for (int y = glyph.y(); y < glyph.y() + 16 && y < image.height(); ++y)
        for (int x = glyph.x(); x < glyph.x() + 16; ++x)
            ink = ink || image.pixel(x, y) != face;
    EXPECT_TRUE(ink);
}

// Under the explorer look the sort column shows the style's own sort arrow, up for ascending
// and down for descending, where the glyph is laid out.
TEST(HeaderPainting, TheExplorerLookDrawsTheStylesSortArrow)
{
    for (auto [direction, state] : {std::pair{sdAscending, int(platform::HSAS_SORTEDUP)},
                                    std::pair{sdDescending, int(platform::HSAS_SORTEDDOWN)}}) {
        SCOPED_TRACE(int(direction));
        ColumnTree t(2, 400, true);
        t.tree->TreeOptions().SetPaintOptions(t.tree->TreeOptions().PaintOptions() + toUseExplorerTheme);
        ASSERT_TRUE(t.tree->TreeStates().contains(tsUseExplorerTheme));
        t.header().SetSortColumn(1);
        t.header().SetSortDirection(direction);
        // The owner asks for an element it leaves alone, so that it hears where the glyph went.
        QPoint glyph(-1, -1);
        t.header().SetOptions(t.header().Options() + hoOwnerDraw);
        t.tree->OnHeaderDrawQueryElements = [](TBaseLazyTree*, THeaderPaintInfo& info, THeaderPaintElements& elements) {
            if (info.Column)
                elements = hpeDropMark;
        };
        t.tree->OnAdvancedHeaderDraw = [&](TBaseLazyTree*, THeaderPaintInfo& info, THeaderPaintElements) {
            if (info.ShowSortGlyph)
                glyph = info.SortGlyphPos;
        };
        const QImage drawn = t.tree->HeaderStrip()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_GE(glyph.x(), 50);
        t.header().SetOptions(t.header().Options() - hoShowSortGlyphs);
        platform::Bitmap expected(t.tree->HeaderStrip()->grab().toImage().convertToFormat(QImage::Format_RGB32));
        {
            platform::Canvas canvas(expected);
            const platform::HTHEME theme = platform::OpenThemeData(t.tree.get(), QStringLiteral("header"));
            platform::DrawThemeBackground(theme, canvas, platform::HP_HEADERSORTARROW, state,
                                          platform::Rect{glyph.x(), glyph.y(), glyph.x() + 16, glyph.y() + 16});
            platform::CloseThemeData(theme);
        }
        const QImage wanted = expected.image().convertToFormat(QImage::Format_RGB32);
        int differing = 0;
        for (int y = std::max(glyph.y(), 0); y < glyph.y() + 16 && y < drawn.height(); ++y)
            for (int x = glyph.x(); x < glyph.x() + 16; ++x)
                differing += drawn.pixel(x, y) != wanted.pixel(x, y);
        EXPECT_EQ(differing, 0);
        t.tree->OnHeaderDrawQueryElements = nullptr;
        t.tree->OnAdvancedHeaderDraw = nullptr;
    }
}

namespace {

// The strip of a tree drawn without themes (the classic edges of the header's style).
QImage classicStrip(ColumnTree& t)
{
    t.tree->TreeOptions().SetPaintOptions(t.tree->TreeOptions().PaintOptions() - toThemeAware);
    EXPECT_FALSE(t.tree->TreeStates().contains(tsUseThemes));
    return t.tree->HeaderStrip()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The three columns 200 wide, so the strip scrolls and a column's border stands past the window.
void wide(ColumnTree& t)
{
    for (int i = 0; i < 3; ++i)
        t.col(i)->SetWidth(200);
}

} // namespace

TEST(HeaderPainting, CaptionsTakeTheHeaderFontColour)
{
    ColumnTree t(2, 400, true);
    t.col(0)->SetText(QStringLiteral("Meter"));
    t.header().SetFontColor(platform::clRed);
    EXPECT_EQ(t.tree->Colors().HeaderFontColor(), platform::clRed);
    const QImage image = classicStrip(t);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            red += qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
        }
    EXPECT_GT(red, 0);
}

TEST(HeaderPainting, TheLastColumnDrawsItsRightEdgeInEveryStyle)
{
    // The tree has no bevel that could close the strip in its place.
    for (TLTHeaderStyle style : {hsThickButtons, hsFlatButtons, hsPlates}) {
        SCOPED_TRACE(int(style));
        ColumnTree t(2, 400, true);
        t.header().SetStyle(style);
        t.header().SetOptions(t.header().Options() + hoAutoResize);
        const QImage image = classicStrip(t);
        const int right = t.col(1)->UnscrolledLeft() + t.col(1)->Width() - 1;
        ASSERT_LT(right, image.width());
        const int y = image.height() / 2;
        EXPECT_NE(image.pixel(right, y), image.pixel(right - 5, y)) << "the edge differs from the face";
    }
}

TEST(HeaderMouse, ACheckBoxClickChangesTheStateAndDoesNotSort)
{
    ColumnTree t(2, 400, true);
    t.header().SetOptions(t.header().Options() + hoShowImages + hoHeaderClickAutoSort);
    t.col(0)->SetCheckBox(true);
    t.tree->grab(); // paints the strip, which places the check box
    t.tree->HeaderStrip()->grab();
    ASSERT_TRUE(t.col(0)->HasImage());
    const platform::Rect box = t.col(0)->ImageRect();
    const QPoint inside(box.left + 2, box.top + 2 - t.header().Height());
    t.send(THeaderMessage::NCLButtonDown, inside);
    EXPECT_TRUE(t.columns().CheckBoxHit());
    t.send(THeaderMessage::NCLButtonUp, inside);
    EXPECT_EQ(t.col(0)->CheckState(), csCheckedNormal);
    EXPECT_EQ(t.header().SortColumn(), NoColumn);
}

// Over the rows the pointer shows what a press there would do: the border between the fixed
// and the scrolling columns, and the header's bottom edge, split as they do over the strip.
TEST(HeaderMouse, TheCursorOverTheRowsSplitsWhereAPressGrabsTheHeader)
{
    struct Case {
        const char* name;
        QPoint at; // client point over the rows
        Qt::CursorShape shape;
        THeaderState grabbed; // what a press there starts
    };
    // Column A (0..50) is fixed, B and C scroll; the header's bottom edge runs along y = 0.
    const Case cases[] = {
        {"on the fixed border", QPoint(50, 30), Qt::SplitHCursor, hsColumnWidthTrackPending},
        {"on the header's bottom edge", QPoint(120, 1), Qt::SizeVerCursor, hsHeightTrackPending},
        {"in a row", QPoint(120, 30), Qt::ArrowCursor, hsDragging},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColumnTree t(3, 400, true);
        t.tree->SetRootNodeCount(10);
        t.col(0)->SetOptions(t.col(0)->Options() + coFixed);
        t.header().SetOptions(t.header().Options() + hoHeightResize);
        QWidget* rows = t.tree->viewport();
        QTest::mouseMove(rows, c.at);
        EXPECT_EQ(rows->cursor().shape(), c.shape);
        QTest::mousePress(rows, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(t.header().States().contains(c.grabbed), c.grabbed != hsDragging);
        QTest::mouseRelease(rows, Qt::LeftButton, {}, c.at);
        EXPECT_TRUE(t.header().States().empty());
    }
}

// A border is grabbed where its column shows it: past a hidden column, after a move, scrolled,
// beside the fixed columns, and in right-to-left reading, where a column is sized from its left
// edge. The drag sets the width of the column whose border it holds.
TEST(HeaderMouse, BordersAreGrabbedWhereTheColumnsShowThem)
{
    struct Case {
        const char* name;
        std::function<void(ColumnTree&)> setup;
        int grab, drop; // strip x of the press and of the release; negative: from the client's right
        int column, width;
    };
    const Case cases[] = {
        {"C's right border, B hidden", [](ColumnTree& t) { t.col(1)->SetOptions(t.col(1)->Options() - coVisible); }, 100, 130, 2, 80},
        {"A's right border, C moved first", [](ColumnTree& t) { t.col(2)->SetPosition(0); }, 100, 120, 0, 70},
        {"scrolled by 50", [&](ColumnTree& t) { wide(t); t.tree->SetOffsetX(-50); }, 350, 370, 1, 220},
        {"scrolled by 50 beside a fixed A",
         [&](ColumnTree& t) {
             wide(t);
             t.col(0)->SetOptions(t.col(0)->Options() + coFixed);
             t.tree->SetOffsetX(-50);
         },
         350, 370, 1, 220},
        {"the fixed A's own border, scrolled",
         [&](ColumnTree& t) {
             wide(t);
             t.col(0)->SetOptions(t.col(0)->Options() + coFixed);
             t.tree->SetOffsetX(-50);
         },
         200, 180, 0, 180},
        {"right to left: A's left edge", [](ColumnTree& t) { t.tree->SetBiDiMode(bdRightToLeft); }, -150, -170, 0, 70},
        {"right to left, scrolled by 50: B's left edge",
         [&](ColumnTree& t) {
             wide(t);
             t.tree->SetBiDiMode(bdRightToLeft);
             t.tree->SetOffsetX(-50);
         },
         -350, -370, 1, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColumnTree t(3, 400, true);
        t.tree->SetRootNodeCount(10);
        c.setup(t);
        QCoreApplication::processEvents();
        const int w = t.tree->ClientWidth();
        const int grab = c.grab < 0 ? w + c.grab : c.grab;
        const int drop = c.drop < 0 ? w + c.drop : c.drop;
        t.send(THeaderMessage::NCLButtonDown, t.strip(grab));
        EXPECT_TRUE(t.header().States().contains(hsColumnWidthTrackPending));
        t.send(THeaderMessage::MouseMove, t.strip(grab + 1));
        t.send(THeaderMessage::MouseMove, t.strip(drop));
        t.send(THeaderMessage::NCLButtonUp, t.strip(drop));
        EXPECT_EQ(t.col(c.column)->Width(), c.width);
    }
}

// The strip scrolls sideways with the rows: scrolled by 50, it shows what it showed 50 pixels
// further on (further left in right-to-left reading), the fixed columns staying where they are.
TEST(HeaderPainting, TheStripScrollsWithTheColumns)
{
    struct Case {
        const char* name;
        bool rightToLeft;
        bool fixedFirst;
    };
    for (const Case& c : {Case{"left to right", false, false}, Case{"right to left", true, false},
                          Case{"beside a fixed column", false, true}}) {
        SCOPED_TRACE(c.name);
        ColumnTree t(3, 400, true);
        for (int i = 0; i < 3; ++i) {
            t.col(i)->SetWidth(200);
            t.col(i)->SetText(QStringLiteral("Caption %1").arg(i));
        }
        if (c.rightToLeft)
            t.tree->SetBiDiMode(bdRightToLeft);
        if (c.fixedFirst)
            t.col(0)->SetOptions(t.col(0)->Options() + coFixed);
        QCoreApplication::processEvents();
        QWidget* strip = t.tree->HeaderStrip();
        const QImage before = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
        t.tree->SetOffsetX(-50);
        QCoreApplication::processEvents();
        ASSERT_EQ(t.tree->OffsetX(), -50);
        const QImage after = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int fixed = c.fixedFirst ? 200 : 0;
        const int width = std::min(strip->width(), t.tree->ClientWidth()) - fixed - 50;
        const int h = strip->height();
        const QImage moved = c.rightToLeft ? after.copy(50, 0, width, h) : after.copy(fixed, 0, width, h);
        const QImage was = c.rightToLeft ? before.copy(0, 0, width, h) : before.copy(fixed + 50, 0, width, h);
        EXPECT_TRUE(moved == was);
        EXPECT_TRUE(after.copy(0, 0, fixed, h) == before.copy(0, 0, fixed, h));
    }
}

// A dragged column's picture is its button as the strip shows it, darkened: also scrolled,
// beside a fixed column and in right-to-left reading, where the columns stand at the right.
TEST(HeaderMouse, TheDraggedColumnsPictureIsItsButtonAsShown)
{
    struct Case {
        const char* name;
        std::function<void(ColumnTree&)> setup;
        TColumnIndex column;
    };
    const Case cases[] = {
        {"left to right", [](ColumnTree&) {}, 1},
        {"right to left, the columns narrower than the tree",
         [](ColumnTree& t) { t.tree->SetBiDiMode(bdRightToLeft); }, 1},
        {"scrolled by 50", [&](ColumnTree& t) { wide(t); t.tree->SetOffsetX(-50); }, 1},
        {"a fixed column, scrolled",
         [&](ColumnTree& t) {
             wide(t);
             t.col(0)->SetOptions(t.col(0)->Options() + coFixed);
             t.tree->SetOffsetX(-50);
         },
         0},
        {"right to left, scrolled by 50",
         [&](ColumnTree& t) {
             wide(t);
             t.tree->SetBiDiMode(bdRightToLeft);
             t.tree->SetOffsetX(-50);
         },
         1},
        {"right to left beside a vertical bar",
         [](ColumnTree& t) {
             t.tree->SetRootNodeCount(60);
             t.tree->SetBiDiMode(bdRightToLeft);
         },
         1},
        {"right to left beside a vertical bar, scrolled by 50",
         [&](ColumnTree& t) {
             wide(t);
             t.tree->SetRootNodeCount(60);
             t.tree->SetBiDiMode(bdRightToLeft);
             t.tree->SetOffsetX(-50);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColumnTree t(3, 400, true);
        for (int i = 0; i < 3; ++i)
            t.col(i)->SetText(QStringLiteral("Caption %1").arg(i));
        c.setup(t);
        QCoreApplication::processEvents();
        int left = 0;
        int right = 0;
        t.columns().GetColumnBounds(c.column, left, right);
        const QImage shown = t.tree->HeaderStrip()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Only the part of the button inside the window is compared.
        const int from = std::max(left, 0);
        const int to = std::min(right, t.tree->ClientWidth());
        ASSERT_LT(from, to);
        const int at = (from + to) / 2;
        t.send(THeaderMessage::NCLButtonDown, t.strip(at));
        t.send(THeaderMessage::MouseMove, t.strip(at + 10));
        ASSERT_TRUE(t.header().States().contains(hsDragging));
        EXPECT_EQ(t.columns().DragIndex(), c.column);
        const QImage picture = t.header().DragImage().Picture().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(picture.size(), QSize(right - left, shown.height()));
        int differing = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = from; x < to; ++x) {
                const QRgb s = shown.pixel(x, y);
                const QRgb darker = qRgba(std::max(qRed(s) - 50, 0), std::max(qGreen(s) - 50, 0),
                                          std::max(qBlue(s) - 50, 0), qAlpha(s));
                differing += picture.pixel(x - left, y) != darker;
            }
        EXPECT_EQ(differing, 0);
        t.send(THeaderMessage::NCLButtonUp, t.strip(at + 10));
    }
}

// Right to left, columns narrower than the tree stand at its right edge: the strip draws their
// buttons there and leaves the space left of them as bare background. The strip stands over the
// rows, also where the vertical bar is at the left.
TEST(HeaderPainting, ARightToLeftHeaderDrawsItsColumnsAtTheRight)
{
    struct Case {
        const char* name;
        int rows;
        Qt::LayoutDirection layout;
    };
    for (const Case& c : {Case{"no vertical bar", 0, Qt::LeftToRight}, Case{"a vertical bar at the right", 60, Qt::LeftToRight},
                          Case{"a vertical bar at the left", 60, Qt::RightToLeft}}) {
        SCOPED_TRACE(c.name);
        ColumnTree t(3, 400, true);
        t.tree->setLayoutDirection(c.layout);
        t.tree->SetRootNodeCount(c.rows);
        t.tree->SetBiDiMode(bdRightToLeft);
        QCoreApplication::processEvents();
        ASSERT_EQ(t.tree->verticalScrollBar()->isVisible(), c.rows > 0);
        EXPECT_EQ(t.tree->HeaderStrip()->geometry().left(), t.tree->viewport()->geometry().left());
        EXPECT_EQ(t.tree->HeaderStrip()->width(), t.tree->viewport()->width());
        const QImage shown = t.tree->HeaderStrip()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // A line of pixels from top to bottom that differs from the strip's first one: part of a button.
        auto buttonBetween = [&](int from, int to) {
            for (int x = from; x < to; ++x)
                for (int y = 0; y < shown.height(); ++y)
                    if (shown.pixel(x, y) != shown.pixel(0, y))
                        return true;
            return false;
        };
        int firstLeft = t.tree->ClientWidth();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            int left = 0;
            int right = 0;
            t.columns().GetColumnBounds(i, left, right);
            EXPECT_EQ(right - left, 50);
            EXPECT_TRUE(buttonBetween(left, right));
            firstLeft = std::min(firstLeft, left);
        }
        ASSERT_GT(firstLeft, 0);
        EXPECT_FALSE(buttonBetween(0, firstLeft));
    }
}

// The column under the pointer is the hot one; once the pointer has left the strip, the
// header's timer notices it and no column stays hot.
TEST(HeaderMouse, TheHotColumnGoesWhenThePointerLeavesTheStrip)
{
    ColumnTree t(3, 400, true);
    t.tree->SetRootNodeCount(10);
    t.header().SetOptions(t.header().Options() + hoHotTrack);
    QTest::mouseMove(t.tree->HeaderStrip(), QPoint(70, 5));
    EXPECT_EQ(t.columns().HoverIndex(), 1);
    QTest::mouseMove(t.tree->viewport(), QPoint(70, 50));
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.columns().HoverIndex() == NoColumn; }, 2000));
}

TEST(ColumnPainting, RowsArePaintedCellByCellWithFixedColumnsUnscrolled)
{
    ColumnTree t(3, 200, true);
    t.tree->OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex column, TVSTTextType, QString& text) {
        text = QStringLiteral("cell %1").arg(column);
    };
    t.col(0)->SetOptions(t.col(0)->Options() + coFixed);
    for (int i = 0; i < 3; ++i)
        t.col(i)->SetWidth(100);
    t.tree->SetRootNodeCount(2);
    std::vector<std::pair<TColumnIndex, int>> cells;
    t.tree->OnAfterCellPaint = [&](TBaseLazyTree*, platform::Canvas&, PLazyNode node, TColumnIndex column,
                                   const platform::Rect& r) {
        if (node == t.tree->RootNode()->FirstChild)
            cells.emplace_back(column, r.left);
    };
    t.tree->SetOffsetX(-60);
    ASSERT_EQ(t.tree->EffectiveOffsetX(), 60);
    t.tree->viewport()->grab();
    // The fixed column in its own pass, then the scrolling columns that show.
    ASSERT_GE(cells.size(), 2u);
    EXPECT_EQ(cells[0], std::make_pair(TColumnIndex(0), 0));
    EXPECT_EQ(cells[1], std::make_pair(TColumnIndex(1), 100));
    // Right of the fixed column the columns scroll by 60: client 120 is column 1, 150 column 2;
    // over the fixed column it is column 0.
    THitInfo hit;
    t.tree->GetHitTestInfoAt(120, 5, true, hit);
    EXPECT_EQ(hit.HitColumn, 1);
    t.tree->GetHitTestInfoAt(150, 5, true, hit);
    EXPECT_EQ(hit.HitColumn, 2);
    t.tree->GetHitTestInfoAt(50, 5, true, hit);
    EXPECT_EQ(hit.HitColumn, 0);
}

TEST(HeaderStream, SavedHeadersLoadIntoAFreshTreeEqual)
{
    ColumnTree a(2, 400, true);
    a.col(0)->SetText(QStringLiteral("Meter"));
    a.col(0)->SetHint(QStringLiteral("The meter"));
    a.col(1)->SetText(QStringLiteral("Value"));
    a.col(1)->SetWidth(120);
    a.col(1)->SetCaptionAlignment(platform::Alignment::taRightJustify);
    a.col(1)->SetPosition(0);
    a.columns().SetDefaultWidth(70);
    a.header().SetMaxHeight(40);
    a.header().SetMinHeight(12);
    a.header().FixedAreaConstraints().SetConstraint(TLTFixedAreaConstraints::MinWidthPercentIndex, 5);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setBold(true);
    a.header().SetFont(font);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    a.header().SaveToStream(buffer);
    const QByteArray bytes = buffer.data();
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData()), -1);
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 4), 6);
    // A column record is 60 bytes and its texts, 64 with the caption alignment.
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 8), 2);
    const int first = 60 + 2 * (5 + 9);
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 12 + first), 5) << "the next record's text length";
    EXPECT_TRUE(bytes.contains(QByteArray("\x06\x00\x00\x00Tahoma", 10)));

    ColumnTree b(0, 400, true);
    buffer.seek(0);
    b.header().LoadFromStream(buffer);
    EXPECT_TRUE(b.columns().Equals(&a.columns()));
    EXPECT_EQ(b.positions(), QStringLiteral("1,0"));
    EXPECT_EQ(b.columns().DefaultWidth(), 70);
    EXPECT_EQ(b.header().MaxHeight(), 40);
    EXPECT_EQ(b.header().MinHeight(), 12);
    EXPECT_EQ(b.header().FixedAreaConstraints().MinWidthPercent(), 5);
    EXPECT_TRUE(b.header().Font().bold());
    EXPECT_EQ(b.header().Font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(b.col(0)->Hint(), QStringLiteral("The meter"));
    EXPECT_EQ(b.col(1)->CaptionAlignment(), platform::Alignment::taRightJustify);
}

TEST(HeaderStream, TheAutoSizeColumnOfALoadedHeaderFillsTheTreeItIsLoadedInto)
{
    ColumnTree a(2, 600, true);
    a.header().SetAutoSizeIndex(1);
    a.header().SetOptions(a.header().Options() + hoAutoResize);
    a.col(0)->SetWidth(100);
    ASSERT_EQ(a.col(1)->Width(), a.tree->ClientWidth() - 100);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    a.header().SaveToStream(buffer);
    // Into a narrower tree, with and without the option before the load.
    for (bool before : {false, true}) {
        SCOPED_TRACE(before);
        ColumnTree b(0, 300, true);
        if (before)
            b.header().SetOptions(b.header().Options() + hoAutoResize);
        buffer.seek(0);
        b.header().LoadFromStream(buffer);
        ASSERT_EQ(b.columns().Count(), 2);
        EXPECT_EQ(b.col(1)->Width(), b.tree->ClientWidth() - 100);
    }
}

TEST(HeaderStream, OlderVersionsAndBrokenStreams)
{
    // A column record of version `version` with the given options.
    auto stream = [](int version, uint32_t options, std::vector<int32_t> positions = {0}) {
        QByteArray bytes;
        TLazyTreeStreamWriter w(bytes);
        if (version >= 0) {
            w.WriteInt32(-1);
            w.WriteInt32(version);
        }
        w.WriteInt32(int32_t(positions.size()));
        for (size_t i = 0; i < positions.size(); ++i) {
            w.WriteInt32(1);
            w.WriteUtf16(QStringLiteral("X"));
            w.WriteInt32(0);
            for (int32_t v : {80, 10, 10000, 0, -1, 0, 4, 3, 0})
                w.WriteInt32(v);
            w.WriteUInt32(options);
            if (version > 0) {
                w.WriteInt32(0);
                w.WriteInt32(0);
            }
            if (version > 1)
                w.WriteUInt32(platform::clWindow);
        }
        for (int32_t p : positions)
            w.WriteInt32(p);
        if (version > 4)
            w.WriteInt32(50);
        for (int32_t v : {0, int32_t(platform::clBtnFace), 19, 0x604, 0, 0, -11, 0})
            w.WriteInt32(v);
        w.WriteInt32(0);
        w.WriteInt32(0);
        if (version > 0)
            for (int32_t v : {0, -1, 0})
                w.WriteInt32(v);
        if (version > 4)
            for (int32_t v : {0, 10000, 10, 19, 0, 0, 0, 0})
                w.WriteInt32(v);
        return bytes;
    };
    auto load = [](ColumnTree& t, const QByteArray& bytes) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        try {
            t.header().LoadFromStream(buffer);
        } catch (const ELazyTreeError& e) {
            return e.message();
        }
        return QString();
    };
    struct Case {
        int version;
        uint32_t written;
        uint16_t read;
    };
    for (const Case& c : {Case{2, 0x0FFF, 0x00FF}, Case{1, 0x00FF, 0x00EF}, Case{-1, 0x00FF, 0x00EF}, Case{6, 0x88FF, 0x88FF}}) {
        SCOPED_TRACE(c.version);
        ColumnTree t(0, 400, true);
        ASSERT_EQ(load(t, stream(c.version, c.written)), QString());
        ASSERT_EQ(t.columns().Count(), 1);
        EXPECT_EQ(t.col(0)->Options().bits(), c.read);
        EXPECT_EQ(t.col(0)->Width(), 80);
    }
    // A stream that starts with 0 has no marker and no columns.
    ColumnTree zero(2, 400, true);
    QByteArray noColumns = stream(-1, 0xFF, {});
    EXPECT_EQ(load(zero, noColumns), QString());
    EXPECT_EQ(zero.columns().Count(), 0);
    // Positions that are not a permutation give the index order.
    ColumnTree twice(0, 400, true);
    EXPECT_EQ(load(twice, stream(6, 0x88FF, {1, 1})), QString());
    EXPECT_EQ(twice.positions(), QStringLiteral("0,1"));
    // Every truncation is refused and leaves the header and its options as they were.
    const QByteArray good = stream(6, 0x88FF, {1, 0});
    ColumnTree kept(3, 400, true);
    const TLTHeaderOptions options = kept.header().Options();
    for (qsizetype size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(load(kept, good.left(size)), QStringLiteral("Stream read error"));
        EXPECT_EQ(kept.columns().Count(), 3);
        EXPECT_EQ(kept.header().Options(), options);
    }
    // Counts and text lengths larger than the bytes left.
    QByteArray huge = good;
    qToLittleEndian<int32_t>(0x7FFFFFFF, huge.data() + 8);
    EXPECT_EQ(load(kept, huge), QStringLiteral("Stream read error"));
    QByteArray longText = good;
    qToLittleEndian<int32_t>(0x40000000, longText.data() + 12);
    EXPECT_EQ(load(kept, longText), QStringLiteral("Stream read error"));
    EXPECT_EQ(kept.columns().Count(), 3);
}

TEST(Columns, AutoFitMeasuresTheWidestCellAndAskedColumnsCanRefuse)
{
    ColumnTree t(3, 400, true);
    t.tree->OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TVSTTextType, QString& text) {
        text = QString(int(node->Index + 1) * (column + 1), QLatin1Char('W'));
    };
    t.tree->SetRootNodeCount(3);
    QStringList log;
    t.tree->OnBeforeAutoFitColumns = [&](TBaseLazyTree*, TSmartAutoFitType&) { log << QStringLiteral("before all"); };
    t.tree->OnAfterAutoFitColumns = [&](TBaseLazyTree*) { log << QStringLiteral("after all"); };
    t.tree->OnBeforeAutoFitColumn = [&](TBaseLazyTree*, TColumnIndex column, TSmartAutoFitType&, bool& allowed) {
        allowed = column != 2;
    };
    t.tree->OnAfterAutoFitColumn = [&](TBaseLazyTree*, TColumnIndex column) { log << QString::number(column); };
    // Positions out of range mean all of them.
    t.header().AutoFitColumns(false, smaUseColumnOption, -5, 99);
    EXPECT_EQ(log, QStringList({QStringLiteral("before all"), QStringLiteral("0"), QStringLiteral("1"),
                                QStringLiteral("after all")}));
    // Column 1 holds the widest texts (6 W in the third row); the main column adds the indent.
    EXPECT_EQ(t.col(1)->Width(), t.tree->GetMaxColumnWidth(1));
    EXPECT_GT(t.col(1)->Width(), t.col(0)->Width() - int(t.tree->Indent()));
    EXPECT_EQ(t.col(2)->Width(), 50);
    // A double click on a border with hoDblClickResize fits that column.
    t.col(1)->SetWidth(20);
    t.header().SetOptions(t.header().Options() + hoDblClickResize);
    log.clear();
    const int border = t.col(1)->UnscrolledLeft() + t.col(1)->Width();
    t.send(THeaderMessage::NCLButtonDblClk, t.strip(border));
    EXPECT_EQ(t.col(1)->Width(), t.tree->GetMaxColumnWidth(1));
    EXPECT_EQ(log, QStringList({QStringLiteral("before all"), QStringLiteral("1"), QStringLiteral("after all")}));
    // The widths restored, the last one first.
    t.header().RestoreColumns();
    EXPECT_EQ(t.col(1)->Width(), 20);
}

TEST(TreeFont, AFontChangeRescalesEveryTreeAndReachesAHeaderThatFollowsIt)
{
    struct Row {
        const char* name;
        std::function<TBaseLazyTree*()> make;
        bool parentFont;
    };
    const Row rows[] = {
        {"the base tree", [] { return TBaseLazyTree::create<TBaseLazyTree>(); }, true},
        {"the draw tree", [] { return TBaseLazyTree::create<TLazyDrawTree>(); }, true},
        {"the string tree", [] { return TBaseLazyTree::create<TLazyStringTree>(); }, true},
        {"a header with a font of its own", [] { return TBaseLazyTree::create<TBaseLazyTree>(); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<TBaseLazyTree> tree(r.make());
        QFont small = tree->font();
        small.setPixelSize(11);
        tree->setFont(small);
        tree->Header().SetFont(small);
        tree->Header().SetParentFont(r.parentFont);
        ASSERT_EQ(tree->DefaultNodeHeight(), 18u);
        QFont large = small;
        large.setPixelSize(40);
        tree->setFont(large);
        EXPECT_GE(int(tree->DefaultNodeHeight()), QFontMetrics(large).height());
        EXPECT_EQ(tree->Header().Font().pixelSize(), r.parentFont ? 40 : 11);
        if (r.parentFont) {
            EXPECT_GE(tree->Header().Height(), QFontMetrics(large).boundingRect(QStringLiteral("Q")).height());
        }
    }
}

TEST(TreeBiDi, TheReadingDirectionReachesTheColumnsThatFollowTheTree)
{
    for (const bool autoOrdering : {false, true}) {
        SCOPED_TRACE(autoOrdering);
        ColumnTree t(3, 400, false);
        if (autoOrdering)
            t.tree->TreeOptions().SetAutoOptions(t.tree->TreeOptions().AutoOptions() + toAutoBidiColumnOrdering);
        t.col(2)->SetOptions(t.col(2)->Options() - coParentBidiMode - coParentColor);
        t.tree->SetBiDiMode(bdRightToLeft);
        EXPECT_EQ(t.col(0)->BiDiMode(), bdRightToLeft);
        EXPECT_EQ(t.col(1)->BiDiMode(), bdRightToLeft);
        EXPECT_EQ(t.col(2)->BiDiMode(), bdLeftToRight) << "a column of its own direction";
        EXPECT_EQ(t.positions(), autoOrdering ? QStringLiteral("2,1,0") : QStringLiteral("0,1,2"));
        t.tree->SetBiDiMode(bdLeftToRight);
        EXPECT_EQ(t.col(0)->BiDiMode(), bdLeftToRight);
        EXPECT_EQ(t.positions(), QStringLiteral("0,1,2"));
        // The colour follows the same way.
        t.tree->SetColor(platform::clYellow);
        EXPECT_EQ(t.col(0)->Color(), platform::clYellow);
        EXPECT_EQ(t.col(2)->Color(), platform::clWindow);
    }
}

namespace {

// Counts a widget's paint events, remembers the last painted rectangle and joins every painted
// region.
struct PaintCounter : QObject {
    int count = 0;
    QRect last;
    QRegion region;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            last = static_cast<QPaintEvent*>(event)->rect();
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

} // namespace

TEST(ColumnResize, TheEventTellsOfTheUsersResizesNotOfTheHeadersOwn)
{
    ColumnTree t(3, 400, true);
    ASSERT_TRUE(t.tree->HandleAllocated());
    QStringList log;
    t.tree->OnColumnResize = [&](TBaseLazyTree*, TColumnIndex column) { log << QString::number(column); };
    // Proportional resizing by the header itself: widths change, the event stays quiet.
    EXPECT_EQ(t.header().ResizeColumns(9, 0, 2), 9);
    EXPECT_EQ(t.col(0)->Width(), 53);
    EXPECT_TRUE(log.isEmpty()) << log.join(u' ').toStdString();
    // A width set from outside and a border dragged by the user are told column by column.
    t.col(1)->SetWidth(70);
    EXPECT_EQ(log, QStringList{QStringLiteral("1")});
    log.clear();
    t.send(THeaderMessage::NCLButtonDown, t.strip(53));
    t.send(THeaderMessage::MouseMove, t.strip(60));
    t.send(THeaderMessage::MouseMove, t.strip(80));
    t.send(THeaderMessage::NCLButtonUp, t.strip(80));
    EXPECT_EQ(t.col(0)->Width(), 80);
    EXPECT_EQ(log, QStringList{QStringLiteral("0")});

    // A tree without a window has nothing to repaint and nobody to tell.
    ColumnTree hidden(2, 400, false);
    ASSERT_FALSE(hidden.tree->HandleAllocated());
    int fired = 0;
    hidden.tree->OnColumnResize = [&](TBaseLazyTree*, TColumnIndex) { ++fired; };
    hidden.col(0)->SetWidth(90);
    EXPECT_EQ(hidden.col(0)->Width(), 90);
    EXPECT_EQ(fired, 0);
}

TEST(ColumnResize, ADraggedBorderRepaintsAtOnceFromTheColumnOn)
{
    ColumnTree t(3, 400, true);
    t.tree->SetRootNodeCount(3);
    PaintCounter paints;
    t.tree->viewport()->installEventFilter(&paints);
    QCoreApplication::processEvents();
    // A width set from outside is painted later, from the changed column's left edge on.
    paints.count = 0;
    t.col(1)->SetWidth(70);
    EXPECT_EQ(paints.count, 0);
    QCoreApplication::processEvents();
    EXPECT_GE(paints.count, 1);
    EXPECT_EQ(paints.last.left(), 50);
    // Dragging the border of column C (at 170) paints before any event is processed.
    paints.count = 0;
    t.send(THeaderMessage::NCLButtonDown, t.strip(170));
    t.send(THeaderMessage::MouseMove, t.strip(175));
    t.send(THeaderMessage::MouseMove, t.strip(190));
    EXPECT_EQ(t.col(2)->Width(), 70);
    EXPECT_EQ(paints.count, 1);
    EXPECT_EQ(paints.last.left(), 120);
    t.send(THeaderMessage::NCLButtonUp, t.strip(190));
    t.tree->viewport()->removeEventFilter(&paints);
}

// The animated resize slides the picture beside the moving border; in right-to-left reading
// the columns before the border move instead, so nothing the slide moved may stay unpainted.
TEST(ColumnResize, AnAnimatedResizeInRightToLeftReadingRepaintsWhatItSlid)
{
    ColumnTree t(3, 400, true);
    t.tree->SetRootNodeCount(3);
    t.tree->SetBiDiMode(bdRightToLeft);
    PaintCounter painted;
    QCoreApplication::processEvents();
    t.tree->viewport()->installEventFilter(&painted);
    t.columns().AnimatedResize(1, 150);
    ASSERT_EQ(t.col(1)->Width(), 150);
    ASSERT_NE(t.columns().LastAnimationStep(), 0);
    painted.region = QRegion();
    QCoreApplication::processEvents();
    const QRect client = t.tree->viewport()->rect();
    EXPECT_EQ(painted.region.intersected(client), QRegion(client));
}

// Hiding, showing or moving a column moves the columns after it in the strip: they are painted
// again at their new places, not only the column that changed.
TEST(HeaderPainting, ColumnsThatMoveWithAHiddenShownOrMovedColumnArePaintedAgain)
{
    struct Row {
        const char* name;
        std::function<void(ColumnTree&)> change;
    };
    const Row rows[] = {
        {"hidden", [](ColumnTree& t) { t.col(0)->SetOptions(t.col(0)->Options() - coVisible); }},
        {"shown", [](ColumnTree& t) { t.col(0)->SetOptions(t.col(0)->Options() + coVisible); }},
        {"moved", [](ColumnTree& t) { t.col(2)->SetPosition(0); }},
    };
    ColumnTree t(3, 400, true);
    PaintCounter painted;
    QCoreApplication::processEvents();
    t.tree->HeaderStrip()->installEventFilter(&painted);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        painted.region = QRegion();
        r.change(t);
        QCoreApplication::processEvents();
        const QRect columns(0, 0, 150, t.tree->HeaderStrip()->height());
        EXPECT_EQ(painted.region.intersected(columns), QRegion(columns));
    }
}

TEST(ColumnResize, OnlyInitialisedMultiLineNodesAreMeasuredAgain)
{
    ColumnTree t(2, 400, true);
    t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toVariableNodeHeight);
    QList<unsigned> measured;
    t.tree->OnMeasureItem = [&](TBaseLazyTree*, platform::Canvas&, PLazyNode node, int& height) {
        measured << node->Index;
        height = 20;
    };
    t.tree->SetRootNodeCount(3);
    QCoreApplication::processEvents();
    ASSERT_EQ(measured, QList<unsigned>({0u, 1u, 2u}));
    PLazyNode second = t.tree->GetFirst()->NextSibling;
    t.tree->SetMultiline(second, true);
    measured.clear();
    t.col(0)->SetWidth(120);
    QCoreApplication::processEvents();
    EXPECT_EQ(measured, QList<unsigned>{1u});
    EXPECT_TRUE(t.tree->GetFirst()->States.contains(vsHeightMeasured));
}
