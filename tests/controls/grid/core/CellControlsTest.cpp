// Controls placed in cells stay on their cells through every change of the rows and columns:
// inserting, removing, hiding, showing, moving, swapping and sizing.
#include "GridFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace controls::grid;

namespace {

// Where a control stands on its cell: one pixel up and left, one pixel larger.
QRect onCell(const TExtStringGrid& g, int c, int r)
{
    const platform::Rect rect = g.CellRect(c, r);
    return QRect(rect.left - 1, rect.top - 1, rect.width() + 1, rect.height() + 1);
}

struct Case {
    const char* name;
    std::function<void(TExtStringGrid&)> change;
    int col, row; // display cell the control stands on afterwards; -1 when it is gone
};

// A shown grid with a label in cell (2, 5), after the case's change.
struct Changed {
    ShownGrid s{8, 30};
    QLabel* label = new QLabel(QStringLiteral("control"));
    explicit Changed(const Case& k)
    {
        s.grid->SetCellControls(2, 5, label);
        k.change(*s.grid);
    }
};

} // namespace

TEST(CellControls, FollowTheirCellThroughRowAndColumnChanges)
{
    const Case cases[] = {
        {"rows inserted above", [](TExtStringGrid& g) { g.InsertRows(2, 2); }, 2, 7},
        {"a row inserted below", [](TExtStringGrid& g) { g.InsertRows(7, 1); }, 2, 5},
        {"rows removed above", [](TExtStringGrid& g) { g.RemoveRows(1, 2); }, 2, 3},
        {"rows freed and deleted above", [](TExtStringGrid& g) { g.FreeAndDeleteRows(1, 2); }, 2, 3},
        // A row below heightened afterwards lays the controls out again from the control list.
        {"a child row of a node above removed", [](TExtStringGrid& g) { g.AddNode(1, 3); g.RemoveChildRow(2); g.setRowHeights(20, 30); }, 2, 4},
        {"a plain row above removed as a child row", [](TExtStringGrid& g) { g.RemoveChildRow(2); g.setRowHeights(20, 30); }, 2, 4},
        // A row put in at a node row takes the node row's texts and cells, its control with them.
        {"its node row given a first child", [](TExtStringGrid& g) { g.AddNode(5, 3); g.InsertChildRow(5, 0); g.setRowHeights(20, 30); }, 2, 6},
        {"a row hidden above", [](TExtStringGrid& g) { g.HideRow(3); }, 2, 4},
        {"its row hidden and shown", [](TExtStringGrid& g) { g.HideRow(5); g.UnHideRow(5); }, 2, 5},
        {"a row above hidden and shown", [](TExtStringGrid& g) { g.HideRows(2, 3); g.UnHideRows(2, 3); }, 2, 5},
        {"its row moved up", [](TExtStringGrid& g) { g.MoveRow(5, 1); }, 2, 1},
        {"a row moved past it", [](TExtStringGrid& g) { g.MoveRow(1, 8); }, 2, 4},
        {"rows swapped", [](TExtStringGrid& g) { g.SwapRows(5, 9); }, 2, 9},
        {"a column inserted left", [](TExtStringGrid& g) { g.InsertCols(1, 1); }, 3, 5},
        {"a column removed left", [](TExtStringGrid& g) { g.RemoveCols(0, 1); }, 1, 5},
        {"a column hidden left", [](TExtStringGrid& g) { g.HideColumn(1); }, 1, 5},
        {"its column moved", [](TExtStringGrid& g) { g.MoveColumn(2, 4); }, 4, 5},
        {"its column moved right of a hidden one", [](TExtStringGrid& g) { g.HideColumn(1); g.MoveColumn(1, 4); }, 4, 5},
        {"another column moved right of a hidden one", [](TExtStringGrid& g) { g.HideColumn(1); g.MoveColumn(2, 5); }, 1, 5},
        {"columns swapped", [](TExtStringGrid& g) { g.SwapColumns(2, 6); }, 6, 5},
        {"a column left widened", [](TExtStringGrid& g) { g.setColWidths(1, 150); }, 2, 5},
        {"a row above heightened", [](TExtStringGrid& g) { g.setRowHeights(3, 60); }, 2, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Changed x(k);
        EXPECT_EQ(x.s.grid->CellControls(x.s.grid->RealColIndex(k.col), k.row), x.label);
        EXPECT_TRUE(x.label->isVisible());
        EXPECT_EQ(x.label->geometry(), onCell(*x.s.grid, k.col, k.row));
    }
}

TEST(CellControls, AControlLeavesWithItsRowOrColumnAndStaysHiddenWhileItsRowIs)
{
    const Case cases[] = {
        {"its row removed", [](TExtStringGrid& g) { g.RemoveRows(4, 2); }, -1, -1},
        {"its row freed and deleted", [](TExtStringGrid& g) { g.FreeAndDeleteRows(5, 1); }, -1, -1},
        {"its column removed", [](TExtStringGrid& g) { g.RemoveCols(2, 1); }, -1, -1},
        {"its row hidden", [](TExtStringGrid& g) { g.HideRow(5); }, 2, 5},
        {"its column hidden", [](TExtStringGrid& g) { g.HideColumn(2); }, 2, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Changed x(k);
        EXPECT_FALSE(x.label->isVisible());
        // Nothing brings a control of a removed cell back, and a hidden one stays hidden.
        x.s.grid->setRowHeights(1, 40);
        x.s.grid->CellControlsUpdate(false);
        EXPECT_FALSE(x.label->isVisible());
        EXPECT_EQ(x.s.grid->NumCellControls(), k.col < 0 ? 0 : 1);
        delete x.label;
    }
}

TEST(CellControls, AGridChangedBeforeItIsShownLaysItsControlsOutWhenShown)
{
    QWidget window;
    window.resize(600, 400);
    auto* grid = new TExtStringGrid(&window);
    grid->setGeometry(0, 0, 560, 360);
    grid->SetColCount(8);
    grid->SetRowCount(30);
    auto* label = new QLabel(QStringLiteral("control"));
    grid->SetCellControls(2, 5, label);
    grid->InsertRows(1, 3);
    grid->setColWidths(0, 120);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->geometry(), onCell(*grid, 2, 8));
}

// A column the user drags by its header beside hidden columns: every control stays with the
// texts of its cell, a control of a hidden column between too (it stays on its hidden column,
// which keeps its place), as a move by the program has them.
TEST(CellControls, StayWithTheirCellWhenTheUserDragsAColumnPastAHiddenOne)
{
    struct DragCase {
        const char* name;
        int controlCol; // real column of the control
        int hidden;     // real column hidden before the drag
        int from, to;   // shown columns of the drag
    };
    const DragCase cases[] = {
        {"its column dragged right past a hidden one", 2, 1, 1, 4},
        {"another column dragged right past its hidden column", 3, 3, 2, 5},
        {"another column dragged left past its hidden column", 3, 3, 5, 1},
        {"a column dragged right past a hidden one before it", 5, 2, 1, 5},
    };
    for (const DragCase& k : cases) {
        SCOPED_TRACE(k.name);
        ShownGrid s{8, 12};
        TExtStringGrid& g = *s.grid;
        g.setOptions(g.options() | platform::goColMoving);
        for (int c = 0; c < 8; ++c)
            g.SetCells(c, 0, QStringLiteral("col%1").arg(c));
        auto* label = new QLabel(QStringLiteral("control"));
        g.SetCellControls(k.controlCol, 5, label);
        g.HideColumn(k.hidden);
        const auto centre = [&g](int c) {
            const platform::Rect r = g.CellRect(c, 0);
            return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        };
        const QString dragged = g.Cells(g.RealColIndex(k.from), 0);
        QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, centre(k.from));
        ASSERT_EQ(g.gridState(), platform::TGridState::gsColMoving);
        const int steps = 4;
        for (int i = 1; i <= steps; ++i) {
            const QPoint at = centre(k.from) + (centre(k.to) - centre(k.from)) * i / steps;
            QMouseEvent move(QEvent::MouseMove, at, g.viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(g.viewport(), &move);
        }
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, centre(k.to));
        ASSERT_EQ(g.Cells(g.RealColIndex(k.to), 0), dragged) << "the drag moved the column";
        int textCol = -1;
        for (int c = 0; c < g.TotalColCount(); ++c)
            if (g.Cells(c, 0) == QStringLiteral("col%1").arg(k.controlCol))
                textCol = c;
        ASSERT_GE(textCol, 0);
        EXPECT_EQ(g.CellControls(textCol, 5), label);
        // The control stands on its cell, or stays hidden with its hidden column.
        if (g.IsHiddenColumn(textCol)) {
            EXPECT_FALSE(label->isVisible());
        } else {
            EXPECT_TRUE(label->isVisible());
            EXPECT_EQ(label->geometry(), onCell(g, g.DisplColIndex(textCol), 5));
        }
        g.UnHideColumn(k.hidden);
        EXPECT_EQ(label->geometry(), onCell(g, g.DisplColIndex(textCol), 5));
        EXPECT_EQ(g.NumCellControls(), 1);
    }
}
