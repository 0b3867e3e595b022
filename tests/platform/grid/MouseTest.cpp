/*
 * Drives the fixture's grid with mouse presses, drags, releases, clicks, double-clicks, wheel
 * events and hand-run timer ticks, then checks its grid state, selection, sizes, scroll position
 * and painting. Sizing and moving each run as a grid state that the press enters and the release
 * leaves, so several tests check gridState between the two. Calling tick directly runs the scroll
 * timer's step without waiting for the timer, which makes the counts of rows or columns it moves
 * exact. Tests that change widths, heights or scroll positions put them back before the next part
 * that relies on the default layout.
 */
#include "GridFixture.h"

using namespace gridtest;

// Column 1 spans x 65..128 and its line is x 129; row 0 spans y 0..23.

TEST_F(GridTest, AHeaderBorderDragSizesAColumn)
{
    // Adding goColSizing to the fixture's options turns the header line into a sizing zone; the
    // case table in the next test shows that without it the same press starts no sizing.
    grid->setOptions(grid->options() | goColSizing);
    // x 129 is the line after column 1 and y 10 lies in header row 0, so the cursor splits there;
    // x 100 lies inside the column, away from any line.
    hover(QPoint(129, 10));
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::SplitHCursor);
    hover(QPoint(100, 10));
    EXPECT_NE(grid->viewport()->cursor().shape(), Qt::SplitHCursor);

    press(QPoint(127, 10)); // within the zone, 2 pixels left of the border
    EXPECT_EQ(grid->gridState(), TGridState::gsColSizing);
    // The width grows by how far the mouse moved, 147 − 127 = 20, so 64 + 20 = 84; the column to
    // its right keeps 64.
    dragTo(QPoint(147, 10));
    release(QPoint(147, 10));
    EXPECT_EQ(grid->gridState(), TGridState::gsNormal);
    EXPECT_EQ(grid->colWidths(1), 64 + 20);
    EXPECT_EQ(grid->colWidths(2), 64);
    EXPECT_EQ(current(), (TGridCoord{1, 1})) << "sizing selects nothing";

    // A drag that would leave a column of one pixel or less is ignored.
    press(QPoint(65 + 84, 10));
    // The press is on the new line, 65 + 84 = 149; releasing at x 60, left of the column's start
    // at 65, would give 84 − 89 = −5 pixels, so the width stays 84.
    release(QPoint(60, 10));
    EXPECT_EQ(grid->colWidths(1), 84);
}

TEST_F(GridTest, SizingZonesNeedTheOptionAndTheHeader)
{
    // Each case gives the options added to the base set, where to press, and the state the press
    // alone must enter.
    struct Case {
        const char* name;
        TGridOptions extra;
        QPoint at;
        TGridState state;
    };
    // The zone around the line at x 129 reaches from 126 to 133. A line in a data row, the fixed
    // column's line at x 64, or a data column's row line start no sizing, and a press there on a
    // data cell selects instead, because goRangeSelect is in the base set.
    const Case cases[] = {
        {"no goColSizing", TGridOptions(), {129, 10}, TGridState::gsNormal},
        {"border in a data row", goColSizing, {129, 40}, TGridState::gsSelecting},
        {"3 pixels left of the border", goColSizing, {126, 10}, TGridState::gsColSizing},
        {"4 pixels left of the border", goColSizing, {125, 10}, TGridState::gsNormal},
        {"4 pixels right of the border", goColSizing, {133, 10}, TGridState::gsColSizing},
        {"5 pixels right of the border", goColSizing, {134, 10}, TGridState::gsNormal},
        {"fixed column border", goColSizing, {64, 10}, TGridState::gsNormal},
        {"row border in the row header", goRowSizing, {10, 49}, TGridState::gsRowSizing},
        {"row border in a data column", goRowSizing, {100, 49}, TGridState::gsSelecting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The options are set in full each round, so one case's extra option never carries into
        // the next.
        grid->setOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | c.extra);
        press(c.at);
        EXPECT_EQ(grid->gridState(), c.state);
        release(c.at);
        // Widths and heights go back to the defaults after each case, so a case that changed a
        // size cannot move the lines that later cases press on.
        grid->setDefaultColWidth(64);
        grid->setDefaultRowHeight(24);
    }
}

TEST_F(GridTest, ARowHeaderBorderDragSizesARow)
{
    grid->setOptions(grid->options() | goRowSizing);
    // Row 1 spans y 25..48 and its line is y 49; dragging 11 pixels down makes it 24 + 11 = 35,
    // and row 2 keeps 24.
    press(QPoint(10, 49));
    dragTo(QPoint(10, 60));
    release(QPoint(10, 60));
    EXPECT_EQ(grid->rowHeights(1), 24 + 11);
    EXPECT_EQ(grid->rowHeights(2), 24);
}

TEST_F(GridTest, PressAndDragSelectARange)
{
    int clicks = 0;
    std::vector<std::string> events;
    grid->onClick = [&](TStringGrid*) { ++clicks; };
    grid->onMouseDown = [&](TStringGrid*, TMouseButton, TShiftState s, int, int) {
        // The press carries the left button in its shift state, so onMouseDown gets "down left".
        events.push_back(s.testFlag(ssLeft) ? "down left" : "down");
    };
    grid->onMouseMove = [&](TStringGrid*, TShiftState, int, int) { events.push_back("move"); };
    grid->onMouseUp = [&](TStringGrid*, TMouseButton, TShiftState, int, int) { events.push_back("up"); };
    press(centre(1, 1));
    EXPECT_EQ(grid->gridState(), TGridState::gsSelecting);
    // A press on a data cell starts the scroll timer with interval 60; the release stops it again.
    EXPECT_TRUE(grid->windowTimerActive(TStringGrid::kScrollTimerId));
    EXPECT_EQ(grid->windowTimerInterval(TStringGrid::kScrollTimerId), 60);
    dragTo(centre(3, 4));
    // While dragging, the anchor follows the mouse and the current cell stays where the press left
    // it; the selection is the rectangle between the two.
    EXPECT_EQ(grid->anchor(), (TGridCoord{3, 4}));
    EXPECT_EQ(current(), (TGridCoord{1, 1})) << "the drag moves the anchor";
    release(centre(3, 4));
    EXPECT_EQ(grid->selection(), (TGridRect{1, 1, 3, 4}));
    EXPECT_EQ(grid->gridState(), TGridState::gsNormal);
    EXPECT_FALSE(grid->windowTimerActive(TStringGrid::kScrollTimerId));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"down left", "move", "move", "up"}))
        << "the release runs the move step once more";
    // The handlers are cleared so that the presses later in this test add nothing to events.
    grid->onMouseDown = nullptr;
    grid->onMouseMove = nullptr;
    grid->onMouseUp = nullptr;

    // With Shift held, the press moves only the anchor, so current stays at 1,1 and the selection
    // reaches to 2,6.
    press(centre(2, 6), Qt::ShiftModifier);
    release(centre(2, 6));
    EXPECT_EQ(grid->selection(), (TGridRect{1, 1, 2, 6})) << "Shift+press moves the anchor there";

    // A plain click collapses the selection onto the clicked cell.
    click(centre(4, 2));
    EXPECT_EQ(grid->selection(), (TGridRect{4, 2, 4, 2}));

    grid->setOptions(grid->options() & ~TGridOptions(goRangeSelect));
    press(centre(1, 1));
    dragTo(centre(2, 3));
    release(centre(2, 3));
    EXPECT_EQ(grid->selection(), (TGridRect{2, 3, 2, 3})) << "without goRangeSelect the cell follows the mouse";
}

TEST_F(GridTest, PressesOutsideTheCellsAndOnFixedCellsSelectNothing)
{
    // x 350 is beyond five columns of 65 pixels, which end at 325; x 10 lies in fixed column 0.
    // Neither press moves the current cell or starts selecting.
    click(QPoint(350, 30)); // right of the last column
    EXPECT_EQ(current(), (TGridCoord{1, 1}));
    click(QPoint(10, 80)); // row header
    EXPECT_EQ(current(), (TGridCoord{1, 1}));
    EXPECT_EQ(grid->gridState(), TGridState::gsNormal);
}

TEST_F(GridTest, EditingGridsShowTheEditorOnTheSecondPress)
{
    grid->setOptions(grid->options() | goEditing);
    int clicks = 0;
    grid->onClick = [&](TStringGrid*) { ++clicks; };
    // The first click only makes 2,2 current; the second, on the cell that is already current,
    // shows the editor, and both count as clicks.
    click(centre(2, 2));
    EXPECT_EQ(current(), (TGridCoord{2, 2}));
    EXPECT_EQ(grid->gridState(), TGridState::gsNormal) << "no range selection in an editing grid";
    // The editor may not have been made yet, so a null one passes too.
    EXPECT_FALSE(grid->inplaceEditor() && grid->inplaceEditor()->isVisible());
    click(centre(2, 2));
    ASSERT_NE(grid->inplaceEditor(), nullptr);
    EXPECT_TRUE(grid->inplaceEditor()->isVisible());
    EXPECT_EQ(clicks, 2);
}

TEST_F(GridTest, TheScrollTimerExtendsASelectionBeyondTheView)
{
    // With 30 rows the view cannot hold them all, so there are rows below to select into.
    grid->setRowCount(30);
    press(centre(1, 2));
    // 20 pixels below the client area, which is where the timer's step moves the anchor.
    const int below = grid->clientHeight() + 20;
    dragTo(QPoint(centre(1, 2).x(), below));
    const TGridCoord before = grid->anchor();
    // Each tick moves the anchor one row while the mouse stays outside, so ten ticks make ten
    // rows, and the grid scrolls to keep the anchor in view.
    for (int i = 0; i < 10; ++i)
        grid->tick();
    EXPECT_EQ(grid->anchor().Y, before.Y + 10);
    EXPECT_GT(grid->topRow(), 1) << "the anchor is kept in view";
    EXPECT_LE(grid->cellRect(1, grid->anchor().Y).bottom, grid->clientHeight());
    // At y −10 the mouse is above the view, so one tick moves the anchor back by one row.
    dragTo(QPoint(centre(1, 2).x(), -10));
    const int top = grid->anchor().Y;
    grid->tick();
    EXPECT_EQ(grid->anchor().Y, top - 1) << "above the scrollable rows it runs back";
    release(QPoint(centre(1, 2).x(), -10));
    EXPECT_FALSE(grid->windowTimerActive(TStringGrid::kScrollTimerId));
    const int settled = grid->anchor().Y;
    grid->tick();
    EXPECT_EQ(grid->anchor().Y, settled) << "no ticks after the release";
}

TEST_F(GridTest, AColumnHeaderDragMovesTheColumn)
{
    grid->setOptions(grid->options() | goColMoving | goRowMoving);
    // Header texts H0..H4 make it possible to follow where each column went.
    for (int c = 0; c < 5; ++c)
        grid->setCells(c, 0, QStringLiteral("H%1").arg(c));
    std::vector<std::pair<int, int>> moved;
    grid->onColumnMoved = [&](TStringGrid*, int f, int t) { moved.push_back({f, t}); };
    press(centre(1, 0));
    EXPECT_EQ(grid->gridState(), TGridState::gsColMoving);
    dragTo(centre(3, 0));
    release(centre(3, 0));
    // The drag from header 1 to header 3 is reported once as (1, 3); H1 lands at 3 and the columns
    // between shift left one, which puts H2 at 1.
    EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(grid->cells(3, 0), QStringLiteral("H1"));
    EXPECT_EQ(grid->cells(1, 0), QStringLiteral("H2"));
    EXPECT_EQ(grid->gridState(), TGridState::gsNormal);

    // Held beyond the right edge, the timer scrolls and carries the drop place along.
    grid->setDefaultColWidth(150);
    // At 150 pixels the columns no longer fit. After the first move the order is H0 H2 H3 H1 H4,
    // so this press takes H2, and the ticks scroll right and carry the drop place to 4.
    press(centre(1, 0));
    ASSERT_EQ(grid->gridState(), TGridState::gsColMoving);
    dragTo(QPoint(grid->clientWidth() + 5, 10));
    for (int i = 0; i < 5; ++i)
        grid->tick();
    EXPECT_GT(grid->leftCol(), 1);
    EXPECT_EQ(grid->dropPlace(), 4);
    release(QPoint(grid->clientWidth() + 5, 10));
    EXPECT_EQ(grid->cells(4, 0), QStringLiteral("H2"));
    // The width and scroll position are put back before the row part.
    grid->setDefaultColWidth(64);
    grid->setLeftCol(1);

    // Row headers move rows; a release on the start place moves nothing.
    grid->setCells(0, 2, QStringLiteral("R2"));
    // R2 in row 2's header cell follows that row; a press on the row header enters gsRowMoving.
    press(centre(0, 2));
    EXPECT_EQ(grid->gridState(), TGridState::gsRowMoving);
    dragTo(centre(0, 5));
    release(centre(0, 5));
    EXPECT_EQ(grid->cells(0, 5), QStringLiteral("R2"));
    press(centre(0, 5));
    release(centre(0, 5));
    EXPECT_EQ(grid->cells(0, 5), QStringLiteral("R2"));
}

TEST_F(GridTest, TheWheelMovesTheCurrentRowOnePerNotch)
{
    // One wheel notch is 120 in angleDelta units; a negative y turns the wheel towards the user
    // and moves one row down.
    QWheelEvent down(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &down);
    EXPECT_EQ(current(), (TGridCoord{1, 2}));
    // −60 is half a notch; the grid keeps it until the second half makes up 120.
    QWheelEvent half(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -60), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &half);
    EXPECT_EQ(current(), (TGridCoord{1, 2})) << "half a notch waits for the other half";
    QApplication::sendEvent(grid->viewport(), &half);
    EXPECT_EQ(current(), (TGridCoord{1, 3}));
    // +360 is three notches up from row 3, which would pass row 0; the grid stops at row 1, the
    // first scrollable row.
    QWheelEvent up(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 360), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &up);
    EXPECT_EQ(current(), (TGridCoord{1, 1})) << "not into the fixed row";

    // Setting handled in onMouseWheelDown keeps the grid from moving the row.
    grid->onMouseWheelDown = [](TStringGrid*, TShiftState, QPoint, bool& handled) { handled = true; };
    QApplication::sendEvent(grid->viewport(), &down);
    EXPECT_EQ(current(), (TGridCoord{1, 1})) << "the event may take the wheel";
}

// Only the vertical rotation moves rows: a sideways wheel or swipe and a gesture's start or end
// (no rotation) are left to the parent.
TEST_F(GridTest, SidewaysAndEmptyWheelEventsMoveNoRow)
{
    // Two sideways turns of one notch each, and a delta of zero as the start or end of a gesture
    // sends.
    for (const QPoint delta : {QPoint(-120, 0), QPoint(120, 0), QPoint(0, 0)}) {
        QWheelEvent e(QPointF(100, 100), QPointF(100, 100), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &e);
        EXPECT_EQ(current(), (TGridCoord{1, 1})) << delta.x();
    }
}

TEST_F(GridTest, ADoubleClickRunsDblClick)
{
    int dbl = 0;
    grid->onDblClick = [&](TStringGrid*) { ++dbl; };
    const QPoint p = centre(2, 2);
    press(p);
    release(p);
    // The double-click carries the left button both as its button and as the buttons held; it
    // comes between the first release and the second.
    mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    release(p);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(current(), (TGridCoord{2, 2}));
}

namespace {

// Pixels of one screen column (or row) that differ between two pictures.
int changedAlong(const QImage& a, const QImage& b, bool vertical, int at)
{
    // Compares the pixels along x = at when vertical is set, or along y = at otherwise; the length
    // comes from a, so b must be at least as large.
    int n = 0;
    const int len = vertical ? a.height() : a.width();
    for (int i = 0; i < len; ++i) {
        const QPoint p = vertical ? QPoint(at, i) : QPoint(i, at);
        n += a.pixel(p) != b.pixel(p) ? 1 : 0;
    }
    return n;
}

} // namespace

TEST_F(GridTest, SizingLinesAndDropMarksShowWhereTheyAre)
{
    grid->setOptions(grid->options() | goColSizing | goColMoving);
    const QImage before = grid->viewport()->grab().toImage();
    // 129 is column 1's line; dragging to 160 draws the sizing line there.
    press(QPoint(129, 10));
    dragTo(QPoint(160, 10));
    const QImage sizing = grid->viewport()->grab().toImage();
    EXPECT_GT(changedAlong(before, sizing, true, 160), 40) << "a dotted line at the new border";
    EXPECT_EQ(changedAlong(before, sizing, true, 300), 0);
    release(QPoint(160, 10));

    // The picture taken after the release is the base for the move, so the width change from
    // sizing does not count as a difference.
    const QImage sized = grid->viewport()->grab().toImage();
    press(centre(1, 0));
    dragTo(centre(3, 0));
    const QImage moving = grid->viewport()->grab().toImage();
    // The drop mark stands at the right edge of column 3's header cell.
    const int mark = grid->cellRect(3, 0).right; // dropped right of column 3
    EXPECT_GT(changedAlong(sized, moving, true, mark), 40);
    // 20 pixels inside column 3 nothing changes, so the difference comes from the mark alone.
    EXPECT_EQ(changedAlong(sized, moving, true, mark - 20), 0);
    release(centre(3, 0));
}
