// The grid's window steps: its own timer blinks text in every part of the view, and a form
// button held down is let go when the focus leaves.
#include "controls/grid/auxwin/GridAux.h"

#include <QApplication>
#include <QCursor>
#include <QPoint>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <utility>

using namespace controls::grid;

namespace {

// The grid with its timer step open to the tests, which run it by hand.
struct TickedGrid : TExtStringGridAux {
    using TExtStringGridAux::TExtStringGridAux;
    using TExtStringGridAux::wmTimer;
};

class FocusTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(640, 400);
        grid = new TickedGrid(&window);
        grid->setGeometry(0, 0, 620, 380);
        grid->SetColCount(6);
        grid->SetRowCount(10);
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        QCoreApplication::processEvents();
    }

    QWidget window;
    TickedGrid* grid = nullptr;
};

} // namespace

TEST_F(FocusTimerTest, BlinkingTextBlinksInTheFixedRowsAndColumnsToo)
{
    const QString blinking = QStringLiteral("<BLINK>now</BLINK>");
    grid->SetCells(3, 0, blinking); // a header
    grid->SetCells(0, 4, blinking); // a row header
    grid->SetCells(3, 4, blinking); // a data cell
    grid->EnableBlink = true;
    QCoreApplication::processEvents();
    std::set<std::pair<int, int>> painted;
    grid->onDrawCell = [&](platform::TStringGrid*, int col, int row, const platform::Rect&, platform::TGridDrawState) {
        painted.insert({col, row});
    };
    // One tick of the grid's own timer (500 ms), run by hand; the repaints it asks for come with
    // the paint events that follow.
    ASSERT_TRUE(grid->windowTimerActive(TExtStringGridInput::kGridTimerId));
    EXPECT_EQ(grid->windowTimerInterval(TExtStringGridInput::kGridTimerId), 500);
    grid->wmTimer(TExtStringGridInput::kGridTimerId);
    const std::pair<int, int> cells[] = {{3, 0}, {0, 4}, {3, 4}};
    const auto allPainted = [&] {
        return std::all_of(std::begin(cells), std::end(cells), [&](const auto& c) { return painted.count(c) > 0; });
    };
    (void)QTest::qWaitFor(allPainted, 5000); // the checks below name a cell that never came
    grid->onDrawCell = nullptr;
    for (const auto& cell : cells)
        EXPECT_TRUE(painted.count(cell)) << cell.first << "," << cell.second;
}

TEST_F(FocusTimerTest, AFormButtonHeldDownIsLetGoWhenTheFocusLeaves)
{
    grid->setOptions(grid->options() | platform::goEditing);
    grid->setColWidths(2, 200);
    grid->SetCells(2, 2, QStringLiteral("<CONTROL TYPE=\"BUTTON\" ID=\"b1\" VALUE=\"Go\" WIDTH=\"60\">"));
    const platform::Rect cell = grid->CellRect(2, 2);
    const QPoint onButton(cell.left + 20, cell.top + 6);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, onButton);
    ASSERT_TRUE(grid->ControlDown());
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid->ControlDown());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, onButton);
}

TEST(FocusTimerHoverTest, HoverFocusMakesOnlyADataCellUnderTheMouseCurrent)
{
    struct Case {
        const char* name;
        int footers, fixedRight, hiddenCol;
        bool rightToLeft;
        int col, row;          // the displayed cell under the mouse
        int wantCol, wantRow;  // the current cell after one tick
    };
    // The grid: 6 columns (column 0 fixed), 10 rows (row 0 fixed); current cell (1, 1).
    const Case cases[] = {
        {"data cell", 0, 0, -1, false, 3, 4, 3, 4},
        {"data cell right to left", 0, 0, -1, true, 3, 4, 3, 4},
        {"data cell right of a hidden column", 0, 0, 2, false, 3, 4, 3, 4},
        {"footer row", 1, 0, -1, false, 3, 9, 1, 1},
        {"fixed right column", 0, 1, -1, false, 5, 4, 1, 1},
        {"fixed right column right to left", 0, 1, -1, true, 5, 4, 1, 1},
        {"row header", 0, 0, -1, false, 0, 4, 1, 1},
    };
    // Each case on a grid of its own, made as the fixture's: a layout direction turned back on a
    // grid the case before used could still be settling when the next case's mouse comes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget caseWindow;
        caseWindow.resize(640, 400);
        auto* g = new TickedGrid(&caseWindow);
        g->setGeometry(0, 0, 620, 380);
        g->SetColCount(6);
        g->SetRowCount(10);
        g->SetFixedFooters(c.footers);
        g->SetFixedRightCols(c.fixedRight);
        if (c.hiddenCol >= 0)
            g->HideColumn(c.hiddenCol);
        g->setLayoutDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        caseWindow.show();
        QApplication::setActiveWindow(&caseWindow);
        g->setFocus();
        g->Hovering = true;
        g->SetRow(1);
        g->SetCol(1);
        QCoreApplication::processEvents();
        const platform::Rect cell = g->CellRect(c.col, c.row);
        const QPoint inside((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        QTest::mouseMove(g->viewport(), inside);
        QCursor::setPos(g->viewport()->mapToGlobal(inside));
        g->wmTimer(TExtStringGridInput::kGridTimerId);
        EXPECT_EQ(g->col(), c.wantCol);
        EXPECT_EQ(g->row(), c.wantRow);
    }
}
