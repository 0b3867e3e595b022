// Tab and Enter walk over merged blocks as they show: past a block's last shown column or row
// (hidden ones inside it add nothing), over the cells a block covers from a row above, and into
// a block whose base column is hidden at its first shown cell.
#include "GridKeyDriver.h"

#include "controls/grid/auxwin/GridAux.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace gridtest {
namespace {

using namespace controls::grid;

struct WalkCase {
    const char* name;
    TAdvanceDirection direction;
    std::function<void(TExtStringGridAux&)> shape;
    QPoint from;
    std::vector<QPoint> path;
};

class BlockWalksTest : public ::testing::Test, protected GridKeyDriverOf<TExtStringGridAux> {
protected:
    // 8 columns and 8 rows, one fixed of each: data cells 1..7 x 1..7.
    void makeGrid()
    {
        window = std::make_unique<QWidget>();
        window->resize(760, 480);
        grid = new TExtStringGridAux(window.get());
        grid->setGeometry(0, 0, 740, 460);
        grid->SetColCount(8);
        grid->SetRowCount(8);
        window->show();
        QApplication::setActiveWindow(window.get());
        grid->setFocus();
        QCoreApplication::processEvents();
    }
    QPoint current() const { return QPoint(grid->col(), grid->row()); }

    // Each case on a fresh grid: `setUp` gives it its options, the case shapes it, the cursor
    // starts at the case's cell, and every `press` lands on the next stop of the case's path.
    template <typename Cases>
    void walk(const Cases& cases, const std::function<void(const WalkCase&)>& setUp, const std::function<void()>& press)
    {
        for (const WalkCase& k : cases) {
            SCOPED_TRACE(k.name);
            makeGrid();
            setUp(k);
            k.shape(*grid);
            goTo(k.from.x(), k.from.y());
            for (const QPoint& next : k.path) {
                press();
                EXPECT_EQ(current(), next);
            }
        }
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(BlockWalksTest, TabStepsPastTheBlockAsItShows)
{
    const WalkCase cases[] = {
        {"along a row past a block with a hidden column inside", adLeftRight,
         [](TExtStringGridAux& g) {
             g.MergeCells(2, 2, 2, 1); // real columns 2-3
             g.HideColumn(3);
         },
         {2, 2},
         {{3, 2}, {4, 2}}},
        {"down a column past a block with a hidden row inside", adTopBottom,
         [](TExtStringGridAux& g) {
             g.MergeCells(2, 2, 1, 3); // rows 2-4
             g.HideRow(3);
         },
         {2, 2},
         {{2, 4}, {2, 5}}},
        {"down a column past a block over two rows", adTopBottom, [](TExtStringGridAux& g) { g.MergeCells(2, 2, 1, 2); },
         {2, 1},
         {{2, 2}, {2, 4}}},
    };
    walk(
        cases,
        [&](const WalkCase& k) {
            grid->setOptions(grid->options() | platform::goTabs);
            grid->Navigation.AdvanceAutoEdit = false;
            grid->Navigation.TabAdvanceDirection = k.direction;
        },
        [&] { key(Qt::Key_Tab); });
}

// Tab along the rows from a block that covers every data column of the rows under its base goes
// on below the block, however many rows it spans; Shift+Tab from there comes back to its base.
TEST_F(BlockWalksTest, TabLeavesABlockOverSeveralRowsBelowItsLastRow)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGridAux&)> shape;
        QPoint base, below;
    };
    const Case cases[] = {
        {"over three rows", [](TExtStringGridAux& g) { g.MergeCells(1, 2, 7, 3); }, {1, 2}, {1, 5}},
        {"over four rows", [](TExtStringGridAux& g) { g.MergeCells(1, 2, 7, 4); }, {1, 2}, {1, 6}},
        {"over two rows", [](TExtStringGridAux& g) { g.MergeCells(1, 2, 7, 2); }, {1, 2}, {1, 4}},
        {"beside a fixed right column with a hidden column before it",
         [](TExtStringGridAux& g) {
             g.SetFixedRightCols(1);
             g.HideColumn(6);
             g.MergeCells(1, 1, 5, 3); // the data columns 1-5, rows 1-3
         },
         {1, 1},
         {1, 4}},
        {"with a hidden row inside it",
         [](TExtStringGridAux& g) {
             g.MergeCells(1, 2, 7, 4); // rows 2-5
             g.HideRow(3);             // it shows on rows 2-4
         },
         {1, 2},
         {1, 5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        makeGrid();
        grid->setOptions(grid->options() | platform::goTabs);
        grid->Navigation.AdvanceAutoEdit = false;
        k.shape(*grid);
        goTo(k.base.x(), k.base.y());
        key(Qt::Key_Tab);
        EXPECT_EQ(current(), k.below);
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(current(), k.base);
    }
}

// Shift+Tab retraces the Tab's stops: from under a block that reaches the last data column it
// stops on the cells left of the block in the rows the block covers, then on the block's first
// cell; from the first data cell it goes on at the last stop of the last data row.
TEST_F(BlockWalksTest, ShiftTabFromBelowABlockOverSeveralRowsStopsLeftOfItInEachRow)
{
    const WalkCase cases[] = {
        {"over three rows", adLeftRight, [](TExtStringGridAux& g) { g.MergeCells(2, 2, 6, 3); }, // columns 2-7, rows 2-4
         {1, 5},
         {{1, 4}, {1, 3}, {2, 2}, {1, 2}, {7, 1}}},
        {"over two rows, from the row under it", adLeftRight, [](TExtStringGridAux& g) { g.MergeCells(2, 2, 6, 2); },
         {1, 4},
         {{1, 3}, {2, 2}, {1, 2}}},
        {"over four rows with a hidden row inside",
         adLeftRight,
         [](TExtStringGridAux& g) {
             g.MergeCells(2, 2, 6, 4); // rows 2-5
             g.HideRow(3);             // it shows on rows 2-4
         },
         {1, 5},
         {{1, 4}, {1, 3}, {2, 2}, {1, 2}}},
        {"round from the first data cell to a block over the last rows", adLeftRight,
         [](TExtStringGridAux& g) { g.MergeCells(2, 6, 6, 2); }, // columns 2-7, rows 6-7
         {1, 1},
         {{1, 7}, {2, 6}, {1, 6}}},
    };
    walk(
        cases,
        [&](const WalkCase&) {
            grid->setOptions(grid->options() | platform::goTabs);
            grid->Navigation.AdvanceAutoEdit = false;
        },
        [&] { key(Qt::Key_Backtab, Qt::ShiftModifier); });
}

TEST_F(BlockWalksTest, ShiftTabIntoABlockWhoseBaseColumnIsHiddenStopsAtItsShownCell)
{
    makeGrid();
    grid->setOptions(grid->options() | platform::goTabs);
    grid->Navigation.AdvanceAutoEdit = false;
    grid->MergeCells(2, 2, 2, 1); // real columns 2-3; column 2 hidden, the block shows at column 2
    grid->HideColumn(2);
    goTo(3, 2);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(current(), QPoint(2, 2));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(current(), QPoint(1, 2));
}

TEST_F(BlockWalksTest, EnterAdvancesPastTheBlockAsItShows)
{
    const WalkCase cases[] = {
        {"along the rows over a block of two rows", adLeftRight, [](TExtStringGridAux& g) { g.MergeCells(3, 2, 1, 2); },
         {5, 2},
         {{6, 2}, {7, 2}, {1, 3}, {2, 3}, {4, 3}, {5, 3}}},
        {"down the column over a block of two rows", adTopBottom, [](TExtStringGridAux& g) { g.MergeCells(3, 2, 1, 2); },
         {3, 1},
         {{3, 2}, {3, 4}, {3, 5}}},
        {"along a row past a block with a hidden column inside", adLeftRight,
         [](TExtStringGridAux& g) {
             g.MergeCells(2, 2, 2, 1); // real columns 2-3
             g.HideColumn(3);
         },
         {1, 2},
         {{2, 2}, {3, 2}, {4, 2}}},
        {"down past a block with a hidden row inside", adTopBottom,
         [](TExtStringGridAux& g) {
             g.MergeCells(2, 2, 1, 3); // rows 2-4
             g.HideRow(3);
         },
         {2, 1},
         {{2, 2}, {2, 4}, {2, 5}}},
    };
    walk(
        cases,
        [&](const WalkCase& k) {
            grid->setOptions(grid->options() | platform::goEditing);
            grid->Navigation.AdvanceOnEnter = true;
            grid->Navigation.SetAdvanceDirection(k.direction);
        },
        [&] {
            type("x");
            key(Qt::Key_Return);
        });
}

struct ArrowCase {
    const char* name;
    std::function<void(TExtStringGridAux&)> shape;
    QPoint from;
    std::vector<std::pair<Qt::Key, QPoint>> path;
};

// An arrow into a block puts the cursor on its base; the next arrow across leaves the block on the
// row (or column) the cursor came in on, not the base's.
TEST_F(BlockWalksTest, ArrowsLeaveABlockOnTheLineTheyEnteredOn)
{
    const auto tall = [](TExtStringGridAux& g) { g.MergeCells(3, 2, 1, 2); }; // column 3, rows 2-3
    const auto wide = [](TExtStringGridAux& g) { g.MergeCells(2, 3, 2, 1); }; // columns 2-3, row 3
    const ArrowCase cases[] = {
        {"Right in on the lower row", tall, {2, 3}, {{Qt::Key_Right, {3, 2}}, {Qt::Key_Right, {4, 3}}}},
        {"Left in on the lower row", tall, {4, 3}, {{Qt::Key_Left, {3, 2}}, {Qt::Key_Left, {2, 3}}}},
        {"Right in on the base row", tall, {2, 2}, {{Qt::Key_Right, {3, 2}}, {Qt::Key_Right, {4, 2}}}},
        {"Down in on the right column", wide, {3, 2}, {{Qt::Key_Down, {2, 3}}, {Qt::Key_Down, {3, 4}}}},
        {"Up in on the right column", wide, {3, 4}, {{Qt::Key_Up, {2, 3}}, {Qt::Key_Up, {3, 2}}}},
        {"Down in, then Right out on the row below", tall, {3, 1}, {{Qt::Key_Down, {3, 2}}, {Qt::Key_Right, {4, 2}}}},
        {"Right in on a shown row below a hidden one",
         [](TExtStringGridAux& g) {
             g.MergeCells(3, 2, 1, 3); // rows 2-4
             g.HideRow(3);             // the block shows on rows 2-3
         },
         {2, 3},
         {{Qt::Key_Right, {3, 2}}, {Qt::Key_Right, {4, 3}}}},
        {"Right in on the lower row, then Up and Right leave from the row above", tall, {2, 3},
         {{Qt::Key_Right, {3, 2}}, {Qt::Key_Up, {3, 1}}, {Qt::Key_Down, {3, 2}}, {Qt::Key_Right, {4, 2}}}},
        {"from one block into another on its lower row",
         [](TExtStringGridAux& g) {
             g.MergeCells(3, 2, 1, 2);
             g.MergeCells(4, 2, 1, 2);
         },
         {2, 3},
         {{Qt::Key_Right, {3, 2}}, {Qt::Key_Right, {4, 2}}, {Qt::Key_Right, {5, 3}}}},
    };
    for (const ArrowCase& k : cases) {
        SCOPED_TRACE(k.name);
        makeGrid();
        k.shape(*grid);
        goTo(k.from.x(), k.from.y());
        for (const auto& [arrow, next] : k.path) {
            key(arrow);
            EXPECT_EQ(current(), next);
        }
    }
}

// Home, End, Ctrl+Home and Ctrl+End that leave the cursor on the block an arrow brought it into
// keep the line it came in on, whether the key lands on the block's base or on another of its
// cells first: the next arrow across still leaves the block from there.
TEST_F(BlockWalksTest, HomeOrEndThatStaysOnTheBlockKeepsTheLineItWasEnteredOn)
{
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QPoint next;
    };
    struct Case {
        const char* name;
        std::function<void(TExtStringGridAux&)> shape;
        QPoint from;
        std::vector<Step> path;
    };
    const auto lastColumns = [](TExtStringGridAux& g) { g.MergeCells(6, 3, 2, 1); }; // columns 6-7, row 3
    const auto firstColumns = [](TExtStringGridAux& g) { g.MergeCells(1, 3, 2, 1); }; // columns 1-2, row 3
    const auto none = Qt::NoModifier;
    const auto ctrl = Qt::ControlModifier;
    const Case cases[] = {
        {"End lands on the block's last column", lastColumns, {7, 4},
         {{Qt::Key_Up, none, {6, 3}}, {Qt::Key_End, none, {6, 3}}, {Qt::Key_Up, none, {7, 2}}}},
        {"End before a fixed right column", [](TExtStringGridAux& g) {
             g.SetFixedRightCols(1);
             g.MergeCells(5, 3, 2, 1); // the last data columns 5-6
         },
         {6, 2},
         {{Qt::Key_Down, none, {5, 3}}, {Qt::Key_End, none, {5, 3}}, {Qt::Key_Down, none, {6, 4}}}},
        {"End over a hidden column inside the block", [](TExtStringGridAux& g) {
             g.MergeCells(5, 3, 3, 1); // real columns 5-7
             g.HideColumn(6);          // shown on columns 5-6
         },
         {6, 4},
         {{Qt::Key_Up, none, {5, 3}}, {Qt::Key_End, none, {5, 3}}, {Qt::Key_Up, none, {6, 2}}}},
        {"Home lands on the block's base", firstColumns, {2, 2},
         {{Qt::Key_Down, none, {1, 3}}, {Qt::Key_Home, none, {1, 3}}, {Qt::Key_Down, none, {2, 4}}}},
        {"Ctrl+Home on a block over the first rows", [](TExtStringGridAux& g) { g.MergeCells(1, 1, 2, 2); },
         {3, 2},
         {{Qt::Key_Left, none, {1, 1}}, {Qt::Key_Home, ctrl, {1, 1}}, {Qt::Key_Right, none, {3, 2}}}},
        {"Ctrl+End lands on the block's last cell", [](TExtStringGridAux& g) { g.MergeCells(6, 6, 2, 2); },
         {7, 5},
         {{Qt::Key_Down, none, {6, 6}}, {Qt::Key_End, ctrl, {6, 6}}, {Qt::Key_Up, none, {7, 5}}}},
        {"End that leaves the block forgets it", [](TExtStringGridAux& g) { g.MergeCells(3, 3, 2, 1); },
         {4, 4},
         {{Qt::Key_Up, none, {3, 3}}, {Qt::Key_End, none, {7, 3}}, {Qt::Key_Home, none, {1, 3}},
          {Qt::Key_Right, none, {2, 3}}, {Qt::Key_Right, none, {3, 3}}, {Qt::Key_Up, none, {3, 2}}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        makeGrid();
        k.shape(*grid);
        goTo(k.from.x(), k.from.y());
        for (const Step& s : k.path) {
            key(s.key, s.mods);
            EXPECT_EQ(current(), s.next);
        }
    }
}

// Column 0 of a grid with nodes and no fixed column is the node column, whatever real column
// shows there: no walk stops in it. A block that begins in it is one stop, at its cell in
// column 1 of its first row, for Tab, Shift+Tab, Enter and the arrows alike.
TEST_F(BlockWalksTest, ABlockBeginningInTheNodeColumnIsOneStopInTheNextColumn)
{
    const auto inNodeColumn = [](TExtStringGridAux& g) {
        g.SetFixedCols(0);
        g.AddNode(2, 3);
        g.MergeCells(1, 2, 3, 1); // real columns 1-3 of the node row 2
    };
    const auto firstColumnHidden = [&](TExtStringGridAux& g) {
        inNodeColumn(g);
        g.HideColumn(0); // the block shows on columns 0-2: data columns 0..6
    };
    const auto twoRows = [](TExtStringGridAux& g) {
        g.SetFixedCols(0);
        g.AddNode(2, 3);
        g.HideColumn(0);
        g.MergeCells(1, 2, 3, 2); // real columns 1-3, rows 2-3: columns 0-2 shown
    };
    const ArrowCase cases[] = {
        {"Tab along row 1 into the block", firstColumnHidden, {5, 1},
         {{Qt::Key_Tab, {6, 1}}, {Qt::Key_Tab, {1, 2}}, {Qt::Key_Tab, {3, 2}}}},
        {"Tab with column 0 shown", inNodeColumn, {6, 1},
         {{Qt::Key_Tab, {7, 1}}, {Qt::Key_Tab, {1, 2}}, {Qt::Key_Tab, {4, 2}}}},
        {"Shift+Tab back over the block", firstColumnHidden, {4, 2},
         {{Qt::Key_Backtab, {3, 2}}, {Qt::Key_Backtab, {1, 2}}, {Qt::Key_Backtab, {6, 1}}}},
        {"Shift+Tab from the row below", firstColumnHidden, {1, 3}, {{Qt::Key_Backtab, {6, 2}}}},
        {"Tab from a block over two rows to the row below it", twoRows, {1, 2},
         {{Qt::Key_Tab, {3, 2}}, {Qt::Key_Tab, {4, 2}}, {Qt::Key_Tab, {5, 2}}, {Qt::Key_Tab, {6, 2}}, {Qt::Key_Tab, {3, 3}}}},
        {"Down and Up through the block", firstColumnHidden, {1, 1},
         {{Qt::Key_Down, {1, 2}}, {Qt::Key_Down, {1, 3}}, {Qt::Key_Up, {1, 2}}, {Qt::Key_Up, {1, 1}}}},
        {"Left into the block stays on it", firstColumnHidden, {4, 2},
         {{Qt::Key_Left, {3, 2}}, {Qt::Key_Left, {1, 2}}, {Qt::Key_Left, {1, 2}}, {Qt::Key_Right, {3, 2}}}},
        {"Right into the block from column 0 shown", inNodeColumn, {2, 3},
         {{Qt::Key_Up, {1, 2}}, {Qt::Key_Right, {4, 2}}}},
    };
    for (const ArrowCase& k : cases) {
        SCOPED_TRACE(k.name);
        makeGrid();
        grid->setOptions(grid->options() | platform::goTabs);
        grid->Navigation.AdvanceAutoEdit = false;
        k.shape(*grid);
        goTo(k.from.x(), k.from.y());
        for (const auto& [arrow, next] : k.path) {
            key(arrow, arrow == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            EXPECT_EQ(current(), next);
        }
    }
}

// A click on a block that begins in the node column, on its part in the node column or beside it,
// makes it current at its cell in the next column, as the keys do.
TEST_F(BlockWalksTest, AClickOnABlockBeginningInTheNodeColumnMakesItCurrentInTheNextColumn)
{
    struct Case {
        const char* name;
        bool rangeSelect;
        int spanRows;
        QPoint click; // a shown cell of the block
    };
    const Case cases[] = {
        {"on its cell beside the node column", true, 1, {2, 2}},
        {"on its cell in the next column", true, 1, {1, 2}},
        {"on its part in the node column", true, 1, {0, 2}},
        {"on its lower row", true, 2, {2, 3}},
        {"on its lower row in the node column", true, 2, {0, 3}},
        {"without range selection", false, 1, {2, 2}},
        {"without range selection, on its lower row", false, 2, {1, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        makeGrid();
        if (!k.rangeSelect)
            grid->setOptions(grid->options() & ~platform::TGridOptions(platform::goRangeSelect));
        grid->SetFixedCols(0);
        grid->AddNode(2, 3);
        grid->MergeCells(1, 2, 3, k.spanRows); // real columns 1-3 from the node row 2
        grid->HideColumn(0);                   // shown on columns 0-2
        grid->SetCells(1, 2, "block");
        goTo(4, 5);
        // Right of the node glyph: the press is on the block, not on the node's button.
        const platform::Rect r = grid->cellRect(k.click.x(), k.click.y());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.right - 4, (r.top + r.bottom) / 2));
        settle();
        EXPECT_EQ(current(), QPoint(1, 2));
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("block"));
    }
}

TEST_F(BlockWalksTest, EnterMeetsABlockBeginningInTheNodeColumnInTheNextColumn)
{
    makeGrid();
    grid->setOptions(grid->options() | platform::goEditing);
    grid->Navigation.AdvanceOnEnter = true;
    grid->Navigation.SetAdvanceDirection(adLeftRight);
    grid->SetFixedCols(0);
    grid->AddNode(2, 3);
    grid->MergeCells(1, 2, 3, 1); // real columns 1-3 of the node row 2
    grid->HideColumn(0);          // shown on columns 0-2
    goTo(5, 1);
    const QPoint path[] = {{6, 1}, {1, 2}, {3, 2}, {4, 2}};
    for (const QPoint& next : path) {
        type("x");
        key(Qt::Key_Return);
        EXPECT_EQ(current(), next);
    }
}

} // namespace
} // namespace gridtest
