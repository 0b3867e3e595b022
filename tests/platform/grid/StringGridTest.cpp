/*
 * Checks the TStringGrid through the fixture's grid of 5 columns and 10 rows with one fixed column
 * and one fixed row: how cell texts and objects survive resizing, moves and deletes, which counts
 * and indexes it refuses and with what message, and how top row, left column, cell rectangles,
 * mouse positions, painting and scroll bars follow one another. errorOf turns an
 * EInvalidGridOperation into its message, so a refused call can be compared as plain text and an
 * empty result means nothing was thrown. fill writes "col,row" into each cell, so after any move
 * the text in a cell tells where it came from. The last tests mirror the layout with a
 * right-to-left direction and compare the result against the left-to-right one.
 */
#include "GridFixture.h"
#include "support/QtPrinters.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <set>

using namespace gridtest;

namespace {

// Gives a distinct non-null pointer value for each n; the tests only store and compare these
// values and never dereference them.
void* obj(int n) { return reinterpret_cast<void*>(quintptr(0x1000 + 16 * n)); }

// Writes "c,r" into every cell of the first cols columns and rows rows.
void fill(TStringGrid* g, int cols, int rows)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g->setCells(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
}

// Runs f and returns the message of any EInvalidGridOperation it throws, or an empty string when
// it returns normally; other exceptions pass on to the caller.
template <typename F>
QString errorOf(F&& f)
{
    try {
        f();
    } catch (const EInvalidGridOperation& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST_F(GridTest, DefaultLayoutOfTheFiveByTenGrid)
{
    EXPECT_EQ(grid->colCount(), 5);
    EXPECT_EQ(grid->rowCount(), 10);
    EXPECT_EQ(grid->fixedCols(), 1);
    EXPECT_EQ(grid->fixedRows(), 1);
    EXPECT_EQ(current(), (TGridCoord{1, 1}));
    // 246 is the height the default rows are measured against in the next check.
    EXPECT_EQ(grid->clientHeight(), 246);
    // Rows 1..8 end at 25 x 8 + 24 = 224 <= 246; row 9 would end at 249.
    EXPECT_EQ(grid->visibleRowCount(), 8);
    // Columns 1 to 4 are all in view, which is why no horizontal bar is shown; there are 9
    // scrollable rows but only 8 fit, which is why the vertical one is.
    EXPECT_EQ(grid->visibleColCount(), 4);
    // Column 2 starts at 2 × 65 = 130 and row 3 at 3 × 25 = 75; each cell is 64 by 24 pixels, so
    // it ends at 194, 99.
    EXPECT_EQ(grid->cellRect(2, 3), (Rect{130, 75, 194, 99}));
    EXPECT_TRUE(grid->scrollBarVisible(TScrollBarKind::sbVertical));
    EXPECT_FALSE(grid->scrollBarVisible(TScrollBarKind::sbHorizontal));
    EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
}

TEST_F(GridTest, TextsBeyondTheCountsComeBackWhenTheGridGrows)
{
    grid->setCells(4, 9, QStringLiteral("last"));
    grid->setObjects(4, 9, obj(1));
    // 7,14 lies outside the 5 by 10 grid, and the text is kept all the same.
    grid->setCells(7, 14, QStringLiteral("outside"));
    // Row 8 is current before the grid shrinks to 5 rows, so the current cell moves to row 4, the
    // last one left.
    grid->setRow(8);
    grid->setRowCount(5);
    grid->setColCount(3);
    EXPECT_EQ(current(), (TGridCoord{1, 4})) << "the current cell stays inside";
    EXPECT_EQ(grid->cells(4, 9), QStringLiteral("last"));
    EXPECT_EQ(grid->objects(4, 9), obj(1));

    // Growing again brings back every kept value; 6,14 was never set and reads as an empty string.
    grid->setRowCount(15);
    grid->setColCount(8);
    EXPECT_EQ(grid->cells(4, 9), QStringLiteral("last"));
    EXPECT_EQ(grid->objects(4, 9), obj(1));
    EXPECT_EQ(grid->cells(7, 14), QStringLiteral("outside"));
    EXPECT_EQ(grid->cells(6, 14), QString());
}

TEST_F(GridTest, MovesAndDeletesCarryTextsAndObjects)
{
    fill(grid, 5, 10);
    for (int r = 0; r < 10; ++r)
        grid->setObjects(2, r, obj(r));
    std::vector<std::pair<int, int>> rowMoves, colMoves;
    grid->onRowMoved = [&](TStringGrid*, int f, int t) { rowMoves.push_back({f, t}); };
    grid->onColumnMoved = [&](TStringGrid*, int f, int t) { colMoves.push_back({f, t}); };

    grid->setRow(2);
    // Row 2 becomes current so the test can check that the current cell follows its row.
    grid->moveRow(2, 6); // rows 3..6 move up one, row 2 lands at 6
    EXPECT_EQ(grid->cells(1, 6), QStringLiteral("1,2"));
    EXPECT_EQ(grid->objects(2, 6), obj(2));
    EXPECT_EQ(grid->cells(1, 2), QStringLiteral("1,3"));
    // Old row 6 now sits at 5, and its object obj(6) from column 2 came with it.
    EXPECT_EQ(grid->objects(2, 5), obj(6));
    EXPECT_EQ(grid->cells(1, 7), QStringLiteral("1,7"));
    EXPECT_EQ(grid->row(), 6) << "the current cell stays on its row";

    // Row 6 now holds old row 2. Column 1's "1,2" goes to column 3 and columns 2 and 3 shift left,
    // so column 1 holds "2,2" and the objects of old column 2; the current column 1 follows to 3.
    grid->moveColumn(1, 3);
    EXPECT_EQ(grid->cells(3, 6), QStringLiteral("1,2"));
    EXPECT_EQ(grid->cells(1, 6), QStringLiteral("2,2"));
    EXPECT_EQ(grid->objects(1, 6), obj(2)) << "objects move with their column";
    EXPECT_EQ(grid->col(), 3);

    grid->deleteRow(3); // old rows 4..9 move up; the deleted row ends just beyond the count
    EXPECT_EQ(grid->rowCount(), 9);
    // After the row move, position 3 held old row 4; that row is deleted and goes to position 9,
    // so old row 5 comes to 3 and old row 9 to 8.
    EXPECT_EQ(grid->cells(0, 3), QStringLiteral("0,5"));
    EXPECT_EQ(grid->cells(0, 8), QStringLiteral("0,9"));
    EXPECT_EQ(grid->cells(0, 9), QStringLiteral("0,4"));

    // The column order was 0 2 3 1 4; deleting position 0 leaves 2 3 1 4 and parks old column 0 at
    // position 4.
    grid->deleteColumn(0);
    EXPECT_EQ(grid->colCount(), 4);
    EXPECT_EQ(grid->cells(0, 3), QStringLiteral("2,5"));
    EXPECT_EQ(grid->cells(4, 3), QStringLiteral("0,5"));

    // Each delete is reported through the moved event as a move of the deleted index to the old
    // last index: (3, 9) for rows and (0, 4) for columns.
    EXPECT_EQ(rowMoves, (std::vector<std::pair<int, int>>{{2, 6}, {3, 9}}));
    EXPECT_EQ(colMoves, (std::vector<std::pair<int, int>>{{1, 3}, {0, 4}}));

    // After the deletes there are 9 rows and 4 columns, so row 9 and column 4 are out of range, as
    // is any negative index.
    EXPECT_EQ(errorOf([&] { grid->moveRow(0, 9); }), QStringLiteral("Grid index out of range"));
    EXPECT_EQ(errorOf([&] { grid->deleteRow(-1); }), QStringLiteral("Grid index out of range"));
    EXPECT_EQ(errorOf([&] { grid->moveColumn(4, 0); }), QStringLiteral("Grid index out of range"));
    EXPECT_EQ(grid->cells(0, 3), QStringLiteral("2,5")) << "a refused move changes nothing";
}

TEST_F(GridTest, CountsAndFixedCellsFollowThePlatformRules)
{
    // A fixed count must leave at least one scrollable row or column, and it has its own message;
    // a negative count fails as an index out of range instead.
    EXPECT_EQ(errorOf([&] { grid->setFixedRows(10); }), QStringLiteral("Fixed row count must be less than row count"));
    EXPECT_EQ(errorOf([&] { grid->setFixedCols(5); }), QStringLiteral("Fixed column count must be less than column count"));
    EXPECT_EQ(errorOf([&] { grid->setFixedRows(-1); }), QStringLiteral("Grid index out of range"));
    EXPECT_EQ(errorOf([&] { grid->setRow(10); }), QStringLiteral("Grid index out of range"));
    EXPECT_EQ(grid->fixedRows(), 1);

    grid->setRow(6);
    // The current row 6 is not moved by 3 fixed rows, yet the new count puts it on row 3 and
    // scrolls to the top.
    grid->setFixedRows(3);
    EXPECT_EQ(current(), (TGridCoord{1, 3})) << "a new fixed count puts the cell on the first scrollable one";
    EXPECT_EQ(grid->topRow(), 3);

    // Shrinking to 3 rows while 3 are fixed lowers the fixed count to 2; a row count of 0 becomes
    // 1 with no fixed rows.
    grid->setRowCount(3);
    EXPECT_EQ(grid->fixedRows(), 2) << "one scrollable row stays";
    grid->setRowCount(0);
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->fixedRows(), 0);

    grid->setColWidths(2, 90);
    grid->setDefaultColWidth(50);
    EXPECT_EQ(grid->colWidths(2), 50) << "a new default width applies to every column";
    // With 5 columns, index 5 is refused; reading the width of column 99 is not refused and
    // returns the default.
    EXPECT_EQ(errorOf([&] { grid->setColWidths(5, 10); }), QStringLiteral("Grid index out of range"));
    EXPECT_EQ(grid->colWidths(99), 50);
}

TEST_F(GridTest, ShrinkingKeepsTheCurrentCellInsideEvenWhenSelectCellRefuses)
{
    grid->setRow(8);
    // Every cell is refused, yet shrinking to 4 rows still puts the current cell on row 3, and the
    // selection follows it.
    grid->onSelectCell = [](TStringGrid*, int, int, bool& can) { can = false; };
    grid->setRowCount(4);
    EXPECT_EQ(current(), (TGridCoord{1, 3}));
    EXPECT_EQ(grid->selection(), (TGridRect{1, 3, 1, 3}));
}

TEST_F(GridTest, OptionChangesLeaveASelectionParkedOutsideTheCells)
{
    // A grid left without the cells it selected parks its selection just beyond the last
    // column and row; no option may throw on it or bring it back onto a cell by itself.
    const struct {
        const char* name;
        TGridOptions add;
    } cases[] = {
        {"row select", goRowSelect},
        {"row and range select", TGridOptions(goRowSelect) | goRangeSelect},
        {"editor always shown", TGridOptions(goEditing) | goAlwaysShowEditor},
        {"row select over an editor always shown", TGridOptions(goRowSelect) | goEditing | goAlwaysShowEditor},
    };
    fill(grid, 5, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TGridOptions before = grid->options();
        // 5,10 lies one past the last column, 4, and the last row, 9.
        const TGridRect parked{5, 10, 5, 10};
        grid->setSelection(parked);
        // Turning each option on and then off again must throw nothing and leave the parked
        // selection where it is.
        EXPECT_EQ(errorOf([&] { grid->setOptions(before | c.add); }), QString());
        EXPECT_EQ(grid->selection(), parked);
        EXPECT_EQ(errorOf([&] { grid->setOptions(before); }), QString());
        EXPECT_EQ(grid->selection(), parked);
        // Back on a cell, the options act as ever.
        grid->setOptions(before | c.add);
        click(centre(2, 3));
        EXPECT_EQ(grid->row(), 3);
        EXPECT_EQ(grid->col(), (c.add & goRowSelect) ? 1 : 2);
        grid->setOptions(before);
        // None of the options, the editor ones included, may change any text that fill wrote.
        for (int r = 0; r < 10; ++r)
            for (int col = 0; col < 5; ++col)
                ASSERT_EQ(grid->cells(col, r), QStringLiteral("%1,%2").arg(col).arg(r));
    }
}

TEST_F(GridTest, TopRowAndLeftColAreClamped)
{
    // 8 rows fit in the 246-pixel client height, so rows 2..9 are the furthest the grid can
    // scroll; 100 clamps to 2.
    grid->setTopRow(100);
    EXPECT_EQ(grid->topRow(), 2) << "the last row is fully visible, no further";
    EXPECT_LE(grid->cellRect(0, 9).bottom, grid->clientHeight());
    // Row 0 is fixed, so a top row of 0 clamps to 1.
    grid->setTopRow(0);
    EXPECT_EQ(grid->topRow(), 1);
    // All columns fit, so the left column cannot move from 1.
    grid->setLeftCol(3);
    EXPECT_EQ(grid->leftCol(), 1) << "every column fits";

    // At 150 pixels the columns no longer fit; 100 clamps to the largest left column that keeps
    // column 4's right edge inside the client area.
    grid->setDefaultColWidth(150);
    grid->setLeftCol(100);
    const int maxLeft = grid->leftCol();
    EXPECT_GT(maxLeft, 1);
    EXPECT_LE(grid->cellRect(4, 0).right, grid->clientWidth());
    grid->setLeftCol(maxLeft - 1);
    EXPECT_EQ(grid->leftCol(), maxLeft - 1);
    EXPECT_GT(grid->cellRect(4, 0).right, 0) << "still partly visible one column before";
}

TEST_F(GridTest, CellRectAndMouseToCellRoundTripWhenScrolled)
{
    // Columns of 100 pixels and 40 rows make the grid scroll both ways.
    grid->setDefaultColWidth(100);
    grid->setRowCount(40);
    grid->setLeftCol(2);
    grid->setTopRow(5);
    ASSERT_EQ(grid->leftCol(), 2);
    ASSERT_EQ(grid->topRow(), 5);
    int visible = 0;
    for (int r = 0; r < 40; ++r) {
        for (int c = 0; c < 5; ++c) {
            const Rect rect = grid->cellRect(c, r);
            // With left column 2 and top row 5, column 1 and rows 1..4 are scrolled off and have
            // empty rectangles, while the fixed column 0 and row 0 stay.
            const bool scrolledAway = (c == 1) || (r >= 1 && r < 5);
            if (scrolledAway) {
                EXPECT_TRUE(rect.isEmpty()) << c << "," << r;
                continue;
            }
            if (rect.isEmpty())
                continue; // below or right of the client area
            ++visible;
            SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
            // −2 is neither a cell nor the −1 that marks no cell, so an output mouseToCell left
            // unwritten would show.
            int col = -2, row = -2;
            // The centre, the top-left corner and the last pixel inside must each lead back to the
            // same cell.
            grid->mouseToCell((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, col, row);
            EXPECT_EQ((TGridCoord{col, row}), (TGridCoord{c, r}));
            grid->mouseToCell(rect.left, rect.top, col, row);
            EXPECT_EQ((TGridCoord{col, row}), (TGridCoord{c, r}));
            grid->mouseToCell(rect.right - 1, rect.bottom - 1, col, row);
            EXPECT_EQ((TGridCoord{col, row}), (TGridCoord{c, r}));
        }
    }
    // Requires at least 30 cells to have been checked, so an empty loop cannot pass.
    EXPECT_GE(visible, 3 * 10);
    // Column 2 follows the fixed column: 101 .. 201; row 5 follows the fixed row: 25 .. 49.
    EXPECT_EQ(grid->cellRect(2, 5), (Rect{101, 25, 201, 49}));
    // The cell reaching beyond the client area is clipped to it.
    EXPECT_EQ(grid->cellRect(4, 5).right, grid->clientWidth());
    // A negative x or y hits no cell and gives −1, −1.
    EXPECT_EQ(grid->mouseCoord(-1, 30), (TGridCoord{-1, -1}));
    EXPECT_EQ(grid->mouseCoord(30, -1), (TGridCoord{-1, -1}));
}

TEST_F(GridTest, PointsBesideTheCellsHitNothing)
{
    // Five columns of 65 pixels end at 325; the client area goes on to the right.
    EXPECT_EQ(grid->mouseCoord(330, 30), (TGridCoord{-1, -1}));
    // 5,5 is in fixed cell 0,0; 65,25 is the first pixel of cell 1,1.
    EXPECT_EQ(grid->mouseCoord(5, 5), (TGridCoord{0, 0}));
    EXPECT_EQ(grid->mouseCoord(64, 24), (TGridCoord{0, 0})) << "the line after a cell belongs to it";
    EXPECT_EQ(grid->mouseCoord(65, 25), (TGridCoord{1, 1}));
}

TEST_F(GridTest, DrawCellRunsOncePerVisibleCell)
{
    // With the top row at 2, painting must draw row 0 and rows 2..9 in every column exactly once;
    // row 1 is scrolled off and is not drawn.
    grid->setTopRow(2);
    grid->drawn.clear();
    (void)grid->viewport()->grab();
    std::map<std::pair<int, int>, int> expected;
    for (int c = 0; c < 5; ++c) {
        expected[{c, 0}] = 1;
        for (int r = 2; r < 10; ++r)
            expected[{c, r}] = 1;
    }
    EXPECT_EQ(grid->drawn, expected);

    // A million rows: still the fixed row and the rows in view, each once.
    grid->setRowCount(1'000'000);
    grid->setTopRow(500'000);
    grid->drawn.clear();
    (void)grid->viewport()->grab();
    std::set<int> rows;
    for (const auto& [cell, n] : grid->drawn) {
        EXPECT_EQ(n, 1);
        rows.insert(cell.second);
    }
    std::set<int> expectedRows{0};
    for (int r = 500'000; r <= 500'009; ++r) // 8 full rows and a partly visible one
        if (grid->cellRect(0, r).isEmpty() == false)
            expectedRows.insert(r);
    EXPECT_EQ(rows, expectedRows);
    // The fixed row plus nine rows from 500,000 on.
    EXPECT_EQ(expectedRows.size(), 10u);
}

TEST_F(GridTest, ScrollBarsFollowTheTopLeftCell)
{
    // The vertical bar spans 0..127 whatever the row count; the horizontal one has a maximum of 0
    // because nothing scrolls that way.
    const TScrollInfo v = grid->getScrollInfo(TScrollBarKind::sbVertical);
    EXPECT_EQ(v.nMax, 127);
    EXPECT_EQ(v.nPos, 0);
    EXPECT_EQ(grid->getScrollInfo(TScrollBarKind::sbHorizontal).nMax, 0);

    // Row 2 is already the last top row, so one line down puts the bar at its end, 127.
    grid->wmVScroll(TScrollCode::SB_LINEDOWN, 0);
    EXPECT_EQ(grid->topRow(), 2);
    EXPECT_EQ(grid->getScrollPos(TScrollBarKind::sbVertical), 127);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 127);
    grid->wmVScroll(TScrollCode::SB_LINEUP, 0);
    EXPECT_EQ(grid->topRow(), 1);

    grid->setRowCount(1001); // 1000 scrollable rows
    // 8 rows fit, so the last top row is 993 and 992 top rows lie between 1 and it.
    const int maxTop = 1001 - 8;
    grid->wmVScroll(TScrollCode::SB_BOTTOM, 0);
    EXPECT_EQ(grid->topRow(), maxTop);
    // The position maps linearly onto the top rows: 1 + 64 × 992 / 127 = 1 + 499 = 500.
    grid->wmVScroll(TScrollCode::SB_THUMBPOSITION, 64);
    EXPECT_EQ(grid->topRow(), 1 + (64 * (maxTop - 1)) / 127);
    grid->wmVScroll(TScrollCode::SB_THUMBTRACK, 0);
    EXPECT_EQ(grid->topRow(), 1 + (64 * (maxTop - 1)) / 127) << "no tracking without goThumbTracking";
    grid->setOptions(grid->options() | goThumbTracking);
    // With goThumbTracking the tracked position 0 takes effect and scrolls back to row 1.
    grid->wmVScroll(TScrollCode::SB_THUMBTRACK, 0);
    EXPECT_EQ(grid->topRow(), 1);
    grid->wmVScroll(TScrollCode::SB_PAGEDOWN, 0);
    EXPECT_EQ(grid->topRow(), 8) << "a page is the rows that were fully visible";

    // The Qt bar's actions arrive as the same scroll codes.
    grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(grid->topRow(), 9);
    EXPECT_EQ(grid->verticalScrollBar()->value(), (8 * 127) / (maxTop - 1));

    // With 3 rows everything fits, so the bar hides and the top row goes back to 1.
    grid->setRowCount(3);
    EXPECT_FALSE(grid->scrollBarVisible(TScrollBarKind::sbVertical));
    EXPECT_EQ(grid->topRow(), 1);
}

TEST_F(GridTest, DraggingTheThumbScrollsOnReleaseUnlessTracking)
{
    grid->setRowCount(1001);
    const int maxTop = 1001 - 8;
    QScrollBar* bar = grid->verticalScrollBar();
    // While the slider is held down, moving it to 64 does not scroll without goThumbTracking;
    // letting it go applies 64, which gives 500.
    bar->setSliderDown(true);
    bar->setSliderPosition(64);
    EXPECT_EQ(grid->topRow(), 1) << "no tracking without goThumbTracking";
    EXPECT_EQ(bar->sliderPosition(), 64) << "the thumb follows the mouse meanwhile";
    bar->setSliderDown(false);
    EXPECT_EQ(grid->topRow(), 1 + (64 * (maxTop - 1)) / 127);
    EXPECT_EQ(bar->value(), grid->getScrollPos(TScrollBarKind::sbVertical));

    grid->setOptions(grid->options() | goThumbTracking);
    // With tracking, position 127 takes effect while the slider is still held and gives the last
    // top row, 993; releasing it changes nothing.
    bar->setSliderDown(true);
    bar->setSliderPosition(127);
    EXPECT_EQ(grid->topRow(), maxTop);
    bar->setSliderDown(false);
    EXPECT_EQ(grid->topRow(), maxTop);
}

// A thumb dragged with the mouse scrolls as far through the rows as it moved through its groove:
// a quarter of its way a quarter of the rows, half its way half of them, all its way to the last
// top row; with thumb tracking while it moves, without it when it is let go.
TEST_F(GridTest, AThumbDragScrollsAsFarAsTheThumbMoved)
{
    grid->setRowCount(1001);
    const int maxTop = 1001 - 8;
    QScrollBar* bar = grid->verticalScrollBar();
    // Fills the style option from the bar's own range and steps at position 0, so the style's
    // groove and thumb rectangles give the thumb's travel in pixels.
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.orientation = Qt::Vertical;
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.pageStep = bar->pageStep();
    o.singleStep = bar->singleStep();
    o.sliderPosition = o.sliderValue = 0;
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, bar);
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar);
    const int travel = groove.height() - thumb.height();
    // At least 100 pixels, so a quarter of the way covers many positions of the 0..127 range.
    ASSERT_GT(travel, 100);
    for (bool tracking : {false, true}) {
        grid->setOptions(tracking ? grid->options() | goThumbTracking : grid->options() & ~TGridOptions(goThumbTracking));
        for (int quarters : {1, 2, 4}) {
            SCOPED_TRACE(testing::Message() << (tracking ? "tracking, " : "") << quarters << " quarters");
            grid->setTopRow(1);
            const QPoint from = thumb.center();
            const QPoint to = from + QPoint(0, travel * quarters / 4);
            QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
            // A move with the left button held, sent straight to the bar, drags the thumb it
            // pressed.
            QMouseEvent move(QEvent::MouseMove, QPointF(to), bar->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &move);
            // 1 + 992 × q / 4 gives 249, 497 and 993 for one, two and four quarters.
            const int wanted = 1 + (maxTop - 1) * quarters / 4;
            if (tracking) {
                EXPECT_NEAR(grid->topRow(), wanted, 8) << "while the thumb moves";
            } else {
                EXPECT_EQ(grid->topRow(), 1) << "while the thumb moves";
            }
            QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, to);
            // One position of the bar is 1/127 of the rows: about 8 of these 992.
            EXPECT_NEAR(grid->topRow(), wanted, 8);
            // The full travel must land exactly on the last top row, not just near it.
            if (quarters == 4) {
                EXPECT_EQ(grid->topRow(), maxTop);
            }
        }
    }
}

TEST_F(GridTest, ScrollBarFunctionsActAsThePlatformsDo)
{
    const TScrollBarKind h = TScrollBarKind::sbHorizontal;
    // With 255 and 129 as given here, the last position is 255 − 129 + 1 = 127, so a position of
    // 300 is held there; the Qt bar gets maximum 127 and page step 129.
    grid->setScrollInfo(h, TScrollInfo{0, 255, 129, 300, 0});
    EXPECT_TRUE(grid->scrollBarVisible(h));
    EXPECT_EQ(grid->getScrollPos(h), 127) << "the position stops where the thumb reaches the end";
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 127);
    EXPECT_EQ(grid->horizontalScrollBar()->pageStep(), 129);
    // A page of 101 covers the whole range 0..100, so the bar hides.
    grid->setScrollInfo(h, TScrollInfo{0, 100, 101, 0, 0});
    EXPECT_FALSE(grid->scrollBarVisible(h)) << "nothing to scroll";
    // showScrollBar brings the bar back even though nothing scrolls, and enableScrollBar only
    // greys it; setScrollBars(ssVertical) then hides the horizontal bar anyway.
    grid->showScrollBar(h, true);
    grid->enableScrollBar(h, false);
    EXPECT_TRUE(grid->scrollBarVisible(h));
    EXPECT_FALSE(grid->horizontalScrollBar()->isEnabled());
    grid->setScrollBars(TScrollStyle::ssVertical);
    EXPECT_FALSE(grid->scrollBarVisible(h)) << "ScrollBars decides first";
}

namespace {
// Each cell filled in a colour of its own: what the layout puts where, without text.
class ColouredGrid : public TestGrid {
public:
    using TestGrid::TestGrid;

protected:
    // Fills each cell with a colour made from its column and row and draws no text, so two
    // pictures of the grid can be compared pixel for pixel.
    void drawCell(int col, int row, const Rect& rect, TGridDrawState) override
    {
        canvas().brush() = Brush{rgb(40 * col, 20 * (row % 10), 200), BrushStyle::Solid};
        canvas().fillRect(rect);
    }
};
} // namespace

TEST_F(GridTest, RightToLeftTheColumnsRunFromTheRightEdge)
{
    // Different widths, with column 3 at 40, and a scroll to column 2 cover the fixed, scrolled
    // and narrow columns in one layout.
    grid->setDefaultColWidth(100);
    grid->setColWidths(3, 40);
    grid->setLeftCol(2);
    const int w = grid->clientWidth();
    std::map<std::pair<int, int>, Rect> ltr;
    for (int c : {0, 2, 3, 4})
        for (int r : {0, 1, 4})
            ltr[{c, r}] = grid->cellRect(c, r);
    grid->setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(grid->cellRect(0, 0).right, w) << "the fixed column at the right edge";
    for (const auto& [cell, r] : ltr) {
        SCOPED_TRACE(testing::Message() << "cell " << cell.first << "," << cell.second);
        const Rect m = grid->cellRect(cell.first, cell.second);
        // The mirror keeps the rows and turns each span left..right into w − right .. w − left.
        EXPECT_EQ(m, (Rect{w - r.right, r.top, w - r.left, r.bottom}));
        // The mouse finds each cell where it stands, at both its edges.
        EXPECT_EQ(grid->mouseCoord(m.left, m.top + 1), (TGridCoord{cell.first, cell.second}));
        EXPECT_EQ(grid->mouseCoord(m.right - 1, m.top + 1), (TGridCoord{cell.first, cell.second}));
    }
    // w − 1 is in fixed column 0 at the right edge; x 2 is left of the last column and hits
    // nothing.
    EXPECT_EQ(grid->mouseCoord(w - 1, 30).X, 0);
    EXPECT_EQ(grid->mouseCoord(2, 30).X, -1) << "left of the last column there is no cell";
    EXPECT_TRUE(grid->cellRect(1, 1).isEmpty()) << "scrolled away";

    // The Left key goes on to the next column, which stands left of the current one.
    grid->setLeftCol(1);
    // From column 1, Left goes to column 2 because columns run leftwards, and Right comes back to
    // 1.
    grid->setCol(1);
    key(Qt::Key_Left);
    EXPECT_EQ(grid->col(), 2);
    key(Qt::Key_Right);
    EXPECT_EQ(grid->col(), 1);
}

TEST(GridRightToLeft, ThePaintedGridIsTheMirrorImage)
{
    QWidget window;
    auto* grid = new ColouredGrid(&window);
    grid->setGeometry(0, 0, 400, 250);
    grid->setColCount(5);
    grid->setRowCount(10);
    grid->setColWidths(2, 90);
    grid->setGridLineWidth(2);
    grid->setDefaultDrawing(false); // its raised edges of fixed cells are lit from the left
    window.show();
    const QImage ltr = grid->viewport()->grab().toImage();
    grid->setLayoutDirection(Qt::RightToLeft);
    const QImage rtl = grid->viewport()->grab().toImage();
    ASSERT_EQ(rtl.size(), ltr.size());
    // mirrored(true, false) flips the picture left to right only.
    const QImage mirror = ltr.mirrored(true, false);
    int differing = 0;
    for (int y = 0; y < rtl.height(); ++y)
        for (int x = 0; x < rtl.width(); ++x)
            if (rtl.pixel(x, y) != mirror.pixel(x, y) && differing++ < 5)
                ADD_FAILURE() << "differs at " << x << "," << y;
    EXPECT_EQ(differing, 0);
}

TEST_F(GridTest, RightToLeftAColumnIsSizedAtItsLeftEdge)
{
    grid->setOptions(grid->options() | goColSizing);
    grid->setLayoutDirection(Qt::RightToLeft);
    const Rect header = grid->cellRect(2, 0);
    // Column 2's line runs down its left side; dragging it 10 pixels left widens the column.
    const QPoint at(header.left - 1, 10);
    press(at);
    EXPECT_EQ(grid->gridState(), TGridState::gsColSizing);
    dragTo(at - QPoint(10, 0));
    mouse(QEvent::MouseButtonRelease, at - QPoint(10, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(grid->colWidths(2), 74);
    EXPECT_EQ(grid->colWidths(1), 64);
    EXPECT_EQ(grid->cellRect(2, 0).right, header.right) << "it grows towards the left";
}
