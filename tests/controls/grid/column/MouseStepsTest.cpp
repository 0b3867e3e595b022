// The press, move and release of the grid beyond a plain click: header selections, the select-all
// corner, disjunct rows and columns, fixed-cell sizing and buttons, the spin halves, the sizing
// events and hint, the selection handle, thumb hints, drag scrolling and middle-button panning,
// and which presses are kept for a drag.
#include "ColumnGridFixture.h"

#include "controls/grid/edit/GridEditors.h"
#include "platform/exchange/Exchange.h"
#include "platform/grid/Keys.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <functional>

namespace gridtest {
namespace {

class ExposedGrid : public TExtColumnGrid {
public:
    using TExtColumnGrid::TExtColumnGrid;
    using TExtColumnGrid::wmHScroll;
    using TExtColumnGrid::wmVScroll;
    using TExtColumnGrid::wmTimer;
    TGridRect cornerRect;
    std::vector<QPoint> selectChecks; // every cell-selection check the grid made
    bool selectCell(int col, int row) override
    {
        selectChecks.emplace_back(col, row);
        return TExtColumnGrid::selectCell(col, row);
    }
    std::vector<std::pair<TGridExportState, int>> exportSteps;
    void ExportNotification(TGridExportState state, int row) override { exportSteps.emplace_back(state, row); }
    void CornerSelectAll(TGridRect& r) override
    {
        r.Right = std::min(r.Right, 3); // a descendant may narrow what the corner selects
        cornerRect = r;
    }
    using TExtColumnGrid::SetCellSelectorMode;
    std::vector<QPoint> selectorClicks;
    void CellSelectorClick(int col, int row) override { selectorClicks.emplace_back(col, row); }
    std::vector<QPoint> painted; // every cell drawn, in order
    void drawCell(int col, int row, const platform::Rect& rect, platform::TGridDrawState state) override
    {
        painted.emplace_back(col, row);
        TExtColumnGrid::drawCell(col, row, rect, state);
    }
    bool wasPainted(int col, int row) const
    {
        return std::find(painted.begin(), painted.end(), QPoint(col, row)) != painted.end();
    }
};

class MouseStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(640, 400);
        grid = new ExposedGrid(&window);
        grid->setGeometry(0, 0, 620, 380);
        grid->SetColCount(6);
        grid->SetRowCount(40);
        for (int r = 1; r < 40; ++r)
            grid->SetCells(0, r, QString::number(r));
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The window closes after the test's locals are gone, and the focus leaving the grid runs
        // its exit step: a handler a test gave the grid must not outlive the test.
        grid->onExit = nullptr;
    }
    QWidget* vp() const { return grid->viewport(); }
    QPoint centre(int c, int r) const
    {
        const platform::Rect rc = grid->CellRect(c, r);
        return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    void move(QPoint p) { QTest::mouseMove(vp(), p); }
    void press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::mousePress(vp(), Qt::LeftButton, m, p); }
    void release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::mouseRelease(vp(), Qt::LeftButton, m, p); }
    void click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        move(p);
        press(p, m);
        release(p, m);
    }
    QWidget window;
    ExposedGrid* grid = nullptr;
};

TEST_F(MouseStepsTest, RowAndColumnHeadersSelectWholeRowsAndColumns)
{
    grid->MouseActions.RowSelect = true;
    grid->MouseActions.ColSelect = true;
    move(centre(0, 3));
    EXPECT_EQ(grid->MouseSelectMode(), msRowSelect);
    EXPECT_NE(vp()->cursor().shape(), Qt::ArrowCursor);
    press(centre(0, 3));
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 3, 5, 3}));
    EXPECT_EQ(grid->MoveCell(), 3);
    move(centre(0, 6)); // dragged down the row headers
    release(centre(0, 6));
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 3, 5, 6}));
    move(centre(0, 8));
    press(centre(0, 8), Qt::ShiftModifier); // Shift: from the previous selection's top
    release(centre(0, 8), Qt::ShiftModifier);
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 3, 5, 8}));

    move(centre(2, 0));
    EXPECT_EQ(grid->MouseSelectMode(), msColumnSelect);
    press(centre(2, 0));
    EXPECT_EQ(grid->MoveCell(), 2);
    move(centre(4, 0));
    release(centre(4, 0));
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 4, 39}));
    // Near a header border the column is sized, not selected.
    grid->setOptions(grid->options() | platform::goColSizing);
    move(QPoint(grid->CellRect(2, 0).right - 1, 5));
    EXPECT_EQ(grid->MouseSelectMode(), msNormalSelect);
    EXPECT_EQ(vp()->cursor().shape(), Qt::SplitHCursor);
    press(centre(3, 2));
    EXPECT_EQ(grid->MoveCell(), -1);
    release(centre(3, 2));
}

// A column chosen by its header takes the data rows, not the fixed footer rows below them, and
// the row header's node glyph opens and closes its node instead of choosing rows.
TEST_F(MouseStepsTest, HeaderSelectionsLeaveOutFooterRowsAndNodeGlyphs)
{
    grid->MouseActions.RowSelect = true;
    grid->MouseActions.ColSelect = true;
    grid->SetFixedFooters(1);
    move(centre(2, 0));
    press(centre(2, 0));
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 2, 38}));
    move(centre(4, 0));
    release(centre(4, 0));
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 4, 38}));

    grid->AddNode(3, 2);
    const platform::Rect header = grid->CellRect(0, 3);
    const int y = (header.top + header.bottom) / 2;
    ASSERT_TRUE(grid->IsInNodeGlyph(3, 10));
    move(QPoint(header.left + 10, y));
    EXPECT_EQ(grid->MouseSelectMode(), msNormalSelect);
    EXPECT_EQ(vp()->cursor().shape(), Qt::ArrowCursor);
    move(QPoint(header.right - 10, y));
    EXPECT_EQ(grid->MouseSelectMode(), msRowSelect);
}

// The fixed right columns and the fixed footer row are no data: the corner and the column headers
// choose the data cells beside them, and their own headers choose nothing.
TEST_F(MouseStepsTest, HeaderSelectionsLeaveOutTheFixedRightColumnsAndTheFooterRows)
{
    grid->MouseActions.RowSelect = true;
    grid->MouseActions.ColSelect = true;
    grid->MouseActions.AllSelect = true;
    grid->SetRowCount(10);
    grid->SetFixedRightCols(3); // the hook of the fixture narrows the corner's choice to column 3
    grid->SetFixedFooters(1);
    ASSERT_EQ(grid->FirstFixedRightCol(), 3);
    ASSERT_EQ(grid->FirstFooterRow(), 9);

    move(centre(0, 0));
    click(centre(0, 0));
    EXPECT_EQ(grid->cornerRect, (TGridRect{1, 1, 2, 8})) << "the corner, as Ctrl+A";
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 8})) << "the corner, as Ctrl+A";

    move(centre(0, 3));
    press(centre(0, 3));
    move(centre(0, 5));
    release(centre(0, 5));
    const TGridRect rows = grid->Selection();
    EXPECT_EQ(rows.Top, 3);
    EXPECT_EQ(rows.Bottom, 5);
    move(centre(0, 9));
    EXPECT_EQ(grid->MouseSelectMode(), msNormalSelect) << "over the footer row's header";
    click(centre(0, 9));
    EXPECT_EQ(grid->Selection(), rows) << "the footer row's header";

    move(centre(4, 0));
    EXPECT_EQ(grid->MouseSelectMode(), msNormalSelect) << "over a fixed right column's header";
    click(centre(4, 0));
    EXPECT_EQ(grid->Selection(), rows) << "a fixed right column's header";

    move(centre(1, 0));
    press(centre(1, 0));
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 1, 8})) << "a column header";
    move(centre(4, 0));
    release(centre(4, 0));
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 8})) << "dragged onto a fixed right column's header";
}

TEST_F(MouseStepsTest, TheCornerSelectsAllThroughItsHook)
{
    grid->MouseActions.AllSelect = true;
    move(centre(0, 0));
    EXPECT_EQ(grid->MouseSelectMode(), msAllSelect);
    click(centre(0, 0));
    EXPECT_EQ(grid->cornerRect, (TGridRect{1, 1, 3, 39}));
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 3, 39}));
    using Step = std::pair<TGridExportState, int>;
    EXPECT_EQ(grid->exportSteps,
              (std::vector<Step>{{esExportStart, -1}, {esExportNewRow, 39}, {esExportFail, -1}}));
}

// With a fixed footer row the corner selects the data rows above it, as Ctrl+A does.
TEST_F(MouseStepsTest, TheCornerLeavesOutTheFooterRows)
{
    grid->MouseActions.AllSelect = true;
    grid->SetFixedFooters(1);
    move(centre(0, 0));
    click(centre(0, 0));
    EXPECT_EQ(grid->cornerRect, (TGridRect{1, 1, 3, 38}));
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 3, 38}));
}

TEST_F(MouseStepsTest, HeaderAndCornerSelectionsRunTheExitStep)
{
    grid->MouseActions.RowSelect = true;
    grid->MouseActions.ColSelect = true;
    grid->MouseActions.AllSelect = true;
    int exits = 0;
    grid->onExit = [&](QObject*) { ++exits; };
    click(centre(2, 2)); // a plain cell: the grid keeps the focus, no exit step
    EXPECT_EQ(exits, 0);
    move(centre(0, 0));
    click(centre(0, 0));
    EXPECT_EQ(exits, 1) << "the corner";
    move(centre(0, 4));
    click(centre(0, 4));
    EXPECT_EQ(exits, 2) << "a row header";
    move(centre(3, 0));
    click(centre(3, 0));
    EXPECT_EQ(exits, 3) << "a column header";

    // With DisjunctRowSelect the exit step turns the rows chosen by their headers into row flags.
    grid->MouseActions.SetDisjunctRowSelect(true);
    move(centre(0, 6));
    click(centre(0, 6));
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 6, 5, 6}));
    for (int r = 5; r <= 7; ++r)
        EXPECT_EQ(grid->RowSelect(r), r == 6) << "row " << r;
    EXPECT_EQ(exits, 4);
}

TEST_F(MouseStepsTest, DisjunctRowsAndColumnsToggleByCtrlAndStartAfreshWithout)
{
    grid->MouseActions.SetDisjunctRowSelect(true);
    click(centre(2, 2));
    EXPECT_TRUE(grid->RowSelect(2));
    click(centre(2, 5), Qt::ControlModifier);
    EXPECT_TRUE(grid->RowSelect(2));
    EXPECT_TRUE(grid->RowSelect(5));
    move(centre(2, 2));
    press(centre(2, 2), Qt::ControlModifier);
    EXPECT_TRUE(grid->DeselectState()) << "a Ctrl press on a selected row";
    release(centre(2, 2), Qt::ControlModifier);
    EXPECT_FALSE(grid->DeselectState());
    EXPECT_FALSE(grid->RowSelect(2));
    EXPECT_TRUE(grid->RowSelect(5));
    click(centre(2, 7));
    EXPECT_FALSE(grid->RowSelect(5)) << "a plain press starts afresh";
    EXPECT_TRUE(grid->RowSelect(7));

    grid->MouseActions.SetDisjunctRowSelect(false);
    grid->MouseActions.SetDisjunctColSelect(true);
    click(centre(2, 3));
    click(centre(4, 3), Qt::ControlModifier);
    EXPECT_TRUE(grid->ColSelect(2));
    EXPECT_TRUE(grid->ColSelect(4));
    click(centre(2, 3), Qt::ControlModifier);
    EXPECT_FALSE(grid->ColSelect(2));
    EXPECT_TRUE(grid->ColSelect(4));
}

// Columns chosen by Ctrl+click stay chosen where the user drags one of them, or one beside them,
// by its header: cutting them then empties those columns and leaves the one that took a place.
TEST_F(MouseStepsTest, ChosenColumnsFollowAColumnDraggedByItsHeader)
{
    grid->setOptions(grid->options() | platform::goColMoving);
    grid->MouseActions.SetDisjunctColSelect(true);
    grid->Navigation.AllowClipboardShortCuts = true;
    for (int c = 1; c < 6; ++c)
        grid->SetCells(c, 3, QStringLiteral("c%1").arg(c));
    click(centre(2, 3));
    click(centre(4, 3), Qt::ControlModifier);
    ASSERT_TRUE(grid->ColSelect(2));
    ASSERT_TRUE(grid->ColSelect(4));
    // Column 1 dragged by its header right of column 3, Ctrl held so that the press keeps the
    // chosen columns: columns 2 and 3 shift left.
    const QPoint from = centre(1, 0), to = centre(3, 0);
    move(from);
    press(from, Qt::ControlModifier);
    ASSERT_EQ(grid->gridState(), platform::TGridState::gsColMoving);
    for (int i = 1; i <= 4; ++i) {
        const QPoint at = from + (to - from) * i / 4;
        QMouseEvent step(QEvent::MouseMove, at, vp()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::ControlModifier);
        QCoreApplication::sendEvent(vp(), &step);
    }
    release(to, Qt::ControlModifier);
    ASSERT_EQ(grid->Cells(3, 3), QStringLiteral("c1")) << "the drag moved the column";
    std::vector<int> chosen;
    for (int c = 0; c < grid->ColCount(); ++c)
        if (grid->ColSelect(c))
            chosen.push_back(c);
    EXPECT_EQ(chosen, (std::vector<int>{1, 4}));
    QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
    QStringList row;
    for (int c = 1; c < 6; ++c)
        row << grid->Cells(c, 3);
    EXPECT_EQ(row, (QStringList{"", "c3", "c1", "", "c5"}));
}

// A Ctrl press on a chosen column's header that drags the column elsewhere is a move, not a
// click that takes the column out: the column stays chosen at its new place, whether the grid
// shows the move itself (EnhRowColMove) or leaves it to the plain grid.
TEST_F(MouseStepsTest, AChosenColumnDraggedByItsHeaderStaysChosen)
{
    grid->setOptions(grid->options() | platform::goColMoving);
    grid->MouseActions.SetDisjunctColSelect(true);
    for (int c = 1; c < 6; ++c)
        grid->SetCells(c, 0, QStringLiteral("h%1").arg(c));
    for (bool enh : {true, false}) {
        SCOPED_TRACE(enh ? "EnhRowColMove" : "plain grid's move");
        grid->EnhRowColMove = enh;
        click(centre(2, 3));
        click(centre(4, 3), Qt::ControlModifier);
        ASSERT_TRUE(grid->ColSelect(2));
        ASSERT_TRUE(grid->ColSelect(4));
        const QString moved = grid->Cells(4, 0);
        const QPoint from = centre(4, 0), to = centre(1, 0);
        move(from);
        press(from, Qt::ControlModifier);
        ASSERT_EQ(grid->gridState(), platform::TGridState::gsColMoving);
        for (int i = 1; i <= 4; ++i) {
            const QPoint at = from + (to - from) * i / 4;
            QMouseEvent step(QEvent::MouseMove, at, vp()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::ControlModifier);
            QCoreApplication::sendEvent(vp(), &step);
        }
        release(to, Qt::ControlModifier);
        ASSERT_EQ(grid->Cells(1, 0), moved) << "the drag moved the column";
        std::vector<int> chosen;
        for (int c = 0; c < grid->ColCount(); ++c)
            if (grid->ColSelect(c))
                chosen.push_back(c);
        EXPECT_EQ(chosen, (std::vector<int>{1, 3}));
        // A Ctrl click on a chosen column's header without a drag still takes it out.
        click(centre(3, 0), Qt::ControlModifier);
        EXPECT_FALSE(grid->ColSelect(3));
        EXPECT_TRUE(grid->ColSelect(1));
    }
    grid->EnhRowColMove = true;
}

// The same for a chosen row dragged by its header with the plain grid's move.
TEST_F(MouseStepsTest, AChosenRowDraggedByItsHeaderStaysChosen)
{
    grid->setOptions(grid->options() | platform::goRowMoving);
    grid->MouseActions.SetDisjunctRowSelect(true);
    grid->EnhRowColMove = false;
    click(centre(2, 3));
    click(centre(2, 6), Qt::ControlModifier);
    ASSERT_TRUE(grid->RowSelect(3));
    ASSERT_TRUE(grid->RowSelect(6));
    const QPoint from = centre(0, 6), to = centre(0, 2);
    move(from);
    press(from, Qt::ControlModifier);
    ASSERT_EQ(grid->gridState(), platform::TGridState::gsRowMoving);
    for (int i = 1; i <= 4; ++i) {
        const QPoint at = from + (to - from) * i / 4;
        QMouseEvent step(QEvent::MouseMove, at, vp()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        QCoreApplication::sendEvent(vp(), &step);
    }
    release(to, Qt::ControlModifier);
    ASSERT_EQ(grid->Cells(0, 2), QStringLiteral("6")) << "the drag moved the row";
    std::vector<int> chosen;
    for (int r = 1; r < grid->RowCount(); ++r)
        if (grid->RowSelect(r))
            chosen.push_back(r);
    EXPECT_EQ(chosen, (std::vector<int>{2, 4}));
    grid->EnhRowColMove = true;
}

// Opening and closing a node by its glyph, or a press beside the glyph in the node row's column 0,
// leaves the rows chosen with DisjunctRowSelect as the user left them: the row the user took out
// by Ctrl stays out though the selection still stands on it.
TEST_F(MouseStepsTest, ANodeGlyphPressLeavesTheDisjunctRowsAlone)
{
    grid->MouseActions.SetDisjunctRowSelect(true);
    grid->AddNode(3, 2);
    click(centre(2, 8));
    click(centre(2, 10), Qt::ControlModifier);
    click(centre(2, 10), Qt::ControlModifier); // taken out again, the selection staying on it
    ASSERT_EQ(grid->Selection().Top, 10);
    auto selectedRows = [this] {
        std::vector<int> rows;
        for (int r = 1; r < grid->RowCount(); ++r)
            if (grid->RowSelect(r))
                rows.push_back(r);
        return rows;
    };
    ASSERT_EQ(selectedRows(), (std::vector<int>{8}));
    const platform::Rect header = grid->CellRect(0, 3);
    const int y = (header.top + header.bottom) / 2;
    ASSERT_TRUE(grid->IsInNodeGlyph(3, 10));
    const struct {
        const char* name;
        int x;
        std::vector<int> rows; // row 8 shown one row higher while the node is closed
    } cases[] = {
        {"the glyph closes the node", header.left + 10, {7}},
        {"beside the glyph", header.right - 6, {7}},
        {"the glyph opens the node", header.left + 10, {8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        click(QPoint(c.x, y));
        EXPECT_EQ(selectedRows(), c.rows);
    }
}

TEST_F(MouseStepsTest, AFixedColumnSizedByItsBorder)
{
    grid->MouseActions.SizeFixedCol = true;
    std::vector<int> sizes;
    int ended = -1;
    grid->OnColumnSizing = [&](TExtStringGridInput*, int col, int size) { sizes.push_back(col * 1000 + size); };
    grid->OnEndColumnSize = [&](TExtStringGrid*, int col) { ended = col; };
    grid->OnUpdateColumnSize = [](TExtStringGrid*, int, int& width) { width = std::max(width, 30); };
    grid->HintShowSizing = true;
    const int border = grid->colWidths(0) + 1;
    move(QPoint(border, 30));
    EXPECT_EQ(vp()->cursor().shape(), Qt::SplitHCursor);
    press(QPoint(border, 30));
    EXPECT_TRUE(grid->SizingFixed());
    move(QPoint(border + 21, 30));
    EXPECT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), border + 21);
    EXPECT_EQ(grid->GridHintText(), QStringLiteral("cw=<b>%1</b>").arg(border + 21));
    release(QPoint(border + 21, 30));
    EXPECT_FALSE(grid->SizingFixed());
    EXPECT_FALSE(grid->GridHintShown());
    EXPECT_EQ(grid->colWidths(0), border + 21);
    EXPECT_EQ(ended, 0);
    // The update event has the last word on the width.
    move(QPoint(grid->colWidths(0) + 1, 30));
    press(QPoint(grid->colWidths(0) + 1, 30));
    release(QPoint(10, 30));
    EXPECT_EQ(grid->colWidths(0), 30);
}

// OnColumnSize keeps the mouse from sizing a fixed column by its border in the header, as it does
// for the other columns; the handler is asked there about the column the border sizes, left to
// right and right to left. Below the header it is not asked.
TEST_F(MouseStepsTest, OnColumnSizeVetoesAFixedColumnsBorderInTheHeader)
{
    grid->MouseActions.SizeFixedCol = true;
    std::vector<int> asked;
    bool veto = true;
    grid->OnColumnSize = [&](TExtStringGrid*, int c, bool& allow) {
        asked.push_back(c);
        allow = !veto;
    };
    const int width = grid->colWidths(0);
    const struct {
        const char* name;
        bool rtl;
        int y;
        bool veto;
        bool sizes;
    } cases[] = {
        {"header, left to right", false, 5, true, false},
        {"header, right to left", true, 5, true, false},
        {"header, left to right, allowed", false, 5, false, true},
        {"header, right to left, allowed", true, 5, false, true},
        {"data row, left to right", false, 60, true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        grid->setLayoutDirection(k.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        grid->setColWidths(0, width);
        veto = k.veto;
        QCoreApplication::processEvents();
        asked.clear();
        const platform::Rect fixedCell = grid->CellRect(0, 1);
        const QPoint border(k.rtl ? fixedCell.left - 1 : fixedCell.right + 1, k.y);
        const QPoint wider = border + QPoint(k.rtl ? -21 : 21, 0);
        move(border);
        EXPECT_EQ(vp()->cursor().shape() == Qt::SplitHCursor, k.sizes);
        press(border);
        EXPECT_EQ(grid->SizingFixed(), k.sizes);
        move(wider);
        release(wider);
        if (k.sizes)
            EXPECT_GT(grid->colWidths(0), width + 15);
        else
            EXPECT_EQ(grid->colWidths(0), width);
        if (k.y < grid->rowHeights(0)) {
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked.front(), 0);
        }
    }
    grid->OnColumnSize = nullptr;
    grid->setLayoutDirection(Qt::LeftToRight);
}

// With two fixed columns OnColumnSize refuses the one it is asked about and no other: the mouse
// sizes neither a refused column by its header border nor, in the press after it, the column
// whose border it then stands on unless that was asked too; also with a hidden column before
// them and with the grid scrolled sideways.
TEST_F(MouseStepsTest, OnColumnSizeRefusesOnlyTheFixedColumnItWasAskedAbout)
{
    grid->MouseActions.SizeFixedCol = true;
    grid->setOptions(grid->options() | platform::goColSizing);
    grid->SetFixedCols(2);
    int refused = -1;
    grid->OnColumnSize = [&](TExtStringGrid*, int c, bool& allow) { allow = c != refused; };
    const struct {
        const char* name;
        bool hidden, scrolled;
    } layouts[] = {{"plain", false, false}, {"a hidden column", true, false}, {"scrolled", false, true}};
    int shift = 0;
    for (const auto& l : layouts) {
        if (l.hidden)
            grid->HideColumn(3);
        if (l.scrolled)
            grid->setLeftCol(4);
        for (const int col : {0, 1}) {
            for (const bool refuse : {true, false}) {
                SCOPED_TRACE(std::string(l.name) + ", column " + std::to_string(col) + (refuse ? ", refused" : ""));
                grid->setColWidths(0, 50);
                grid->setColWidths(1, 50);
                refused = refuse ? col : -1;
                QCoreApplication::processEvents();
                const platform::Rect cell = grid->CellRect(col, 0);
                // Each press somewhere else, so that no two make a double click.
                const QPoint border(cell.right + 1, 4 + (shift++ % 10));
                move(border);
                press(border);
                move(border + QPoint(17, 0));
                release(border + QPoint(17, 0));
                EXPECT_EQ(grid->colWidths(col) != 50, !refuse);
                EXPECT_EQ(grid->colWidths(1 - col), 50);
            }
        }
        if (l.hidden)
            grid->UnHideColumn(3);
        grid->setLeftCol(2);
    }
    grid->OnColumnSize = nullptr;
}

// OnRowSize keeps the mouse from sizing a fixed row by its border (SizeFixedRow) in the fixed
// columns, as it does for the other rows, left to right and right to left; it is asked about the
// row the border sizes. In a data column a fixed row's border does not ask it.
TEST_F(MouseStepsTest, OnRowSizeVetoesAFixedRowsBorderInTheFixedColumns)
{
    grid->MouseActions.SizeFixedRow = true;
    grid->setOptions(grid->options() | platform::goRowSizing);
    std::vector<int> asked;
    bool veto = true;
    grid->OnRowSize = [&](TExtStringGrid*, int r, bool& allow) {
        asked.push_back(r);
        allow = !veto;
    };
    const int height = grid->rowHeights(0), dataHeight = grid->rowHeights(3);
    const struct {
        const char* name;
        int row; // the row whose bottom border the mouse is on
        bool rtl;
        bool inFixedColumn;
        bool veto;
        bool sizes;
    } cases[] = {
        {"fixed row, fixed column", 0, false, true, true, false},
        {"fixed row, fixed column, right to left", 0, true, true, true, false},
        {"fixed row, fixed column, allowed", 0, false, true, false, true},
        {"fixed row, fixed column, right to left, allowed", 0, true, true, false, true},
        {"fixed row, data column", 0, false, false, true, true},
        {"data row, fixed column", 3, false, true, true, false},
        {"data row, fixed column, allowed", 3, false, true, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        grid->setLayoutDirection(k.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        grid->setRowHeights(0, height);
        grid->setRowHeights(3, dataHeight);
        veto = k.veto;
        QCoreApplication::processEvents();
        asked.clear();
        const int before = grid->rowHeights(k.row);
        const platform::Rect cell = grid->CellRect(k.inFixedColumn ? 0 : 2, k.row);
        // Each press somewhere else, so that no two make a double click.
        const QPoint border(cell.left + 5 + 7 * int(&k - cases), cell.bottom + 1);
        const QPoint taller = border + QPoint(0, 21);
        move(border);
        EXPECT_EQ(vp()->cursor().shape() == Qt::SplitVCursor, k.sizes);
        press(border);
        const std::vector<int> askedOnBorder = asked;
        move(taller);
        release(taller);
        if (k.sizes)
            EXPECT_GT(grid->rowHeights(k.row), before + 15);
        else
            EXPECT_EQ(grid->rowHeights(k.row), before);
        if (k.inFixedColumn)
            EXPECT_EQ(askedOnBorder, std::vector<int>(askedOnBorder.empty() ? 1 : askedOnBorder.size(), k.row));
        else
            EXPECT_TRUE(askedOnBorder.empty());
    }
    grid->OnRowSize = nullptr;
    grid->setLayoutDirection(Qt::LeftToRight);
}

// OnRowSize is asked about the row whose border the mouse sizes, also in rows lower than the 6
// pixels the mouse may stand above their border: wherever the mouse sizes a row, that row and no
// other was asked, so a refusal for a row keeps it from being sized.
TEST_F(MouseStepsTest, OnRowSizeIsAskedAboutTheRowTheMouseSizesInLowRows)
{
    grid->setOptions(grid->options() | platform::goRowSizing);
    std::vector<int> asked;
    grid->OnRowSize = [&](TExtStringGrid*, int r, bool& allow) {
        asked.push_back(r);
        allow = true;
    };
    int sizings = 0;
    for (int dy = -5; dy <= 5; ++dy) {
        SCOPED_TRACE(dy);
        for (int r = 1; r <= 8; ++r)
            grid->setRowHeights(r, 6);
        QCoreApplication::processEvents();
        asked.clear();
        const platform::Rect cell = grid->CellRect(0, 4);
        // Each press somewhere else, so that no two make a double click.
        const QPoint border(cell.left + 3 + 2 * (dy + 5), cell.bottom + dy);
        move(border);
        if (vp()->cursor().shape() != Qt::SplitVCursor)
            continue;
        press(border);
        const std::vector<int> askedOnBorder = asked;
        move(border + QPoint(0, 21));
        release(border + QPoint(0, 21));
        int sized = -1;
        for (int r = 1; r <= 8; ++r)
            if (grid->rowHeights(r) != 6)
                sized = r;
        ASSERT_GE(sized, 0);
        ++sizings;
        ASSERT_FALSE(askedOnBorder.empty());
        EXPECT_EQ(askedOnBorder, std::vector<int>(askedOnBorder.size(), sized));
    }
    EXPECT_GT(sizings, 3);
    grid->OnRowSize = nullptr;
}

// Right to left the fixed column stands at the right and its border is its left line: the mouse
// sizes it there, by the width it shows, and not at the place its border has left to right,
// which is a data cell's.
TEST_F(MouseStepsTest, RightToLeftAFixedColumnIsSizedAtItsOwnBorder)
{
    grid->setLayoutDirection(Qt::RightToLeft);
    grid->MouseActions.SizeFixedCol = true;
    grid->HintShowSizing = true;
    std::vector<int> sizes;
    grid->OnColumnSizing = [&](TExtStringGridInput*, int col, int size) { sizes.push_back(col * 1000 + size); };
    const int width = grid->colWidths(0);
    const QPoint mirrored(width + 1, 60);
    move(mirrored);
    EXPECT_NE(vp()->cursor().shape(), Qt::SplitHCursor);
    press(mirrored);
    EXPECT_FALSE(grid->SizingFixed());
    release(mirrored);
    EXPECT_EQ(grid->colWidths(0), width);

    const QPoint border(grid->CellRect(0, 3).left - 1, 60);
    move(border);
    EXPECT_EQ(vp()->cursor().shape(), Qt::SplitHCursor);
    press(border);
    EXPECT_TRUE(grid->SizingFixed());
    move(border - QPoint(21, 0));
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), width + 21);
    EXPECT_EQ(grid->GridHintText(), QStringLiteral("cw=<b>%1</b>").arg(width + 21));
    release(border - QPoint(21, 0));
    EXPECT_EQ(grid->colWidths(0), width + 21);
    grid->OnColumnSizing = nullptr;
    grid->setLayoutDirection(Qt::LeftToRight);
}

// The program moves a fixed column's (row's) border away from the resting mouse and lets go of
// the border the mouse was over: a press there, without a move in between, sizes nothing.
TEST_F(MouseStepsTest, AFixedBorderTheProgramLetGoOfStartsNoSizing)
{
    for (bool column : {true, false}) {
        SCOPED_TRACE(column ? "column" : "row");
        grid->MouseActions.SizeFixedCol = column;
        grid->MouseActions.SizeFixedRow = !column;
        const int size = column ? grid->colWidths(0) : grid->rowHeights(0);
        const QPoint onBorder = column ? QPoint(size + 1, 30) : QPoint(30, size + 1);
        move(onBorder);
        ASSERT_EQ(vp()->cursor().shape(), column ? Qt::SplitHCursor : Qt::SplitVCursor);
        if (column)
            grid->setColWidths(0, size + 40);
        else
            grid->setRowHeights(0, size + 40);
        grid->ResetFixedCellHighlight();
        press(onBorder);
        EXPECT_FALSE(grid->SizingFixed());
        release(onBorder);
        EXPECT_EQ(column ? grid->colWidths(0) : grid->rowHeights(0), size + 40);
    }
}

// Ctrl+wheel zooms the grid under the resting mouse, so the fixed border it was over moves away:
// the press that follows, without a move, is a press on the cell now under the mouse.
TEST_F(MouseStepsTest, APressAfterAZoomMovedTheFixedBorderAwayPressesTheCellUnderIt)
{
    for (bool column : {true, false}) {
        SCOPED_TRACE(column ? "column" : "row");
        grid->MouseActions.SizeFixedCol = column;
        grid->MouseActions.SizeFixedRow = !column;
        grid->IntelliZoom = true;
        // The zoom fits the columns to their texts: wide ones keep the grid over the mouse.
        for (int c = 0; c < grid->ColCount(); ++c)
            for (int r = 0; r < 6; ++r)
                grid->SetCells(c, r, QStringLiteral("a rather wide text"));
        std::vector<QPoint> clicks;
        grid->OnClickCell = [&](TExtStringGridInput*, int r, int c) { clicks.emplace_back(c, r); };
        const int size = column ? grid->colWidths(0) : grid->rowHeights(0);
        const QPoint onBorder = column ? QPoint(size + 1, 30) : QPoint(30, size + 1);
        move(onBorder);
        ASSERT_EQ(vp()->cursor().shape(), column ? Qt::SplitHCursor : Qt::SplitVCursor);
        QWheelEvent e(onBorder, vp()->mapToGlobal(onBorder), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp(), &e);
        const int zoomed = column ? grid->colWidths(0) : grid->rowHeights(0);
        ASSERT_NE(zoomed, size);
        const platform::TGridCoord under = grid->mouseCoord(onBorder.x(), onBorder.y());
        press(onBorder);
        EXPECT_FALSE(grid->SizingFixed());
        release(onBorder);
        EXPECT_EQ(column ? grid->colWidths(0) : grid->rowHeights(0), zoomed);
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0], QPoint(under.X, under.Y));
        grid->OnClickCell = nullptr;
    }
}

TEST_F(MouseStepsTest, AFixedCellAsAButtonClicksWhenReleasedOnItself)
{
    grid->FixedAsButtons = true;
    std::vector<QPoint> clicks;
    grid->OnButtonClick = [&](TExtStringGrid*, int col, int row) { clicks.emplace_back(col, row); };
    click(centre(2, 0));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], QPoint(2, 0));
    move(centre(3, 0));
    press(centre(3, 0));
    move(centre(3, 4));
    release(centre(3, 4));
    EXPECT_EQ(clicks.size(), 1u) << "released elsewhere: no click";
}

// Rows or columns that move while a button is held down (here by the click's own handler) take
// the held button along: it is let go unclicked and drawn up again, and the release clicks
// neither it nor the button that slid under the mouse.
TEST_F(MouseStepsTest, AButtonHeldWhileRowsOrColumnsMoveIsLetGoUnclicked)
{
    grid->setOptions(grid->options() | platform::goEditing);
    for (int r = 1; r < 10; ++r)
        grid->AddButton(3, r, 30, 14, QStringLiteral("Go"), haLeft, vaTop);
    std::vector<QPoint> clicks;
    grid->OnButtonClick = [&](TExtStringGrid*, int col, int row) { clicks.emplace_back(col, row); };
    const struct {
        const char* name;
        bool fixedAsButton;
        std::function<void()> change;
    } cases[] = {
        {"a cell's button, a row above removed", false, [this] { grid->RemoveRows(2, 1); }},
        {"a header shown as a button, a column inserted before it", true, [this] { grid->InsertCols(1, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->FixedAsButtons = c.fixedAsButton;
        clicks.clear();
        const platform::Rect b = grid->GetCellButtonRect(3, 5);
        const QPoint at = c.fixedAsButton ? centre(3, 0) : QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        bool changed = false;
        grid->OnClickCell = [&](TExtStringGridInput*, int, int) {
            if (!std::exchange(changed, true))
                c.change();
        };
        move(at);
        press(at);
        release(at);
        EXPECT_TRUE(changed);
        EXPECT_TRUE(clicks.empty());
        for (int r = 1; r < grid->RowCount(); ++r)
            for (int col = 0; col < grid->ColCount(); ++col) {
                const TCellGraphic* g = grid->GetCellGraphic(grid->RealColIndex(col), r);
                const bool held = g && g->CellType == ctButton && g->CellBoolean;
                EXPECT_FALSE(held) << "drawn held down: " << col << "," << r;
            }
        grid->OnClickCell = nullptr;
    }
    grid->FixedAsButtons = false;
}

TEST_F(MouseStepsTest, AnAlwaysShownSpinButtonTellsItsHalf)
{
    grid->ControlLook.SetSpinButtonsAlwaysVisible(true);
    grid->OnGetEditorType = [](TExtStringGrid*, int col, int, TEditorType& editor) {
        if (col == 2)
            editor = edSpinEdit;
    };
    const platform::Rect r = grid->CellRect(2, 3);
    const int mid = r.top + (r.bottom - r.top) / 2;
    // Pixel rows of the cell from top to bottom: the middle row still belongs to the up half.
    const struct {
        int y;
        bool down;
    } rows[] = {{r.top, false}, {r.top + 3, false}, {mid - 1, false}, {mid, false},
                {mid + 1, true}, {r.bottom - 3, true}, {r.bottom - 1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "y " << row.y << " (cell " << r.top << ".." << r.bottom - 1 << ")");
        click(QPoint(r.right - 5, row.y));
        EXPECT_EQ(grid->SpinDownClick(), row.down);
        EXPECT_EQ(grid->SpinUpClick(), !row.down);
    }
    click(QPoint(r.left + 5, r.top + 3)); // left of the buttons: neither half
    EXPECT_FALSE(grid->SpinUpClick());
    EXPECT_FALSE(grid->SpinDownClick());
}

TEST_F(MouseStepsTest, OneCanClickCellQuestionPerPressAcceptedOrRefused)
{
    // A header press that would open the fixed-cell editor, a data cell, a check box, an HTML
    // cell and a URL: each press asks once, and a refusal leaves everything as it was.
    grid->MouseActions.FixedRowsEdit = fceLeftClick;
    grid->EnableHTML = true;
    grid->SetURLShow(true);
    grid->AddCheckBox(3, 5, false, true);
    auto checked = [&] {
        bool state = false;
        grid->GetCheckBoxState(3, 5, state);
        return state;
    };
    grid->SetCells(4, 6, QStringLiteral("<a href=\"cell://R9C2\">go</a>"));
    grid->SetCells(5, 7, QStringLiteral("http://example.invalid/"));
    int urls = 0;
    grid->UrlOpener = [&](const QUrl&) { return ++urls, true; };
    const platform::Rect anchor = grid->CellRect(4, 6);
    const QPoint presses[] = {centre(2, 0), centre(2, 4), centre(3, 5), QPoint(anchor.left + 6, anchor.top + 6),
                              centre(5, 7)};
    for (const bool allow : {false, true}) {
        grid->FocusCell(1, 1);
        int asked = 0, clicked = 0;
        grid->OnCanClickCell = [&](TExtStringGridInput*, int, int, bool& a) {
            ++asked;
            a = allow;
        };
        grid->OnClickCell = [&](TExtStringGridInput*, int, int) { ++clicked; };
        for (const QPoint& p : presses) {
            SCOPED_TRACE(testing::Message() << "allow " << allow << " press " << p.x() << "," << p.y());
            asked = 0;
            const TGridRect before = grid->Selection();
            click(p);
            EXPECT_EQ(asked, 1);
            if (!allow) {
                EXPECT_EQ(grid->Selection(), before);
            } else if (p == presses[3]) {
                EXPECT_EQ(grid->row(), 9) << "the allowed cell link moved to its cell";
            }
            grid->setFocus();
            QCoreApplication::processEvents();
        }
        if (!allow) {
            EXPECT_EQ(clicked, 0);
            EXPECT_FALSE(checked()) << "a refused press toggles nothing";
            EXPECT_EQ(urls, 0);
            EXPECT_EQ(grid->row(), 1) << "a refused cell link moves nothing";
        } else {
            EXPECT_TRUE(checked());
            EXPECT_EQ(urls, 1);
        }
    }
    grid->OnCanClickCell = nullptr;
    grid->OnClickCell = nullptr;
    grid->UrlOpener = nullptr;
}

TEST_F(MouseStepsTest, TheExpandButtonHidesTheEditorAndAsksTheSelectionCheck)
{
    grid->setOptions(grid->options() | platform::goEditing);
    grid->AddExpand(3, 5, 60);
    const platform::Rect button = grid->GetExpandRect(3, 5);
    ASSERT_FALSE(button.isEmpty());
    int clicks = 0;
    grid->OnClickCell = [&](TExtStringGridInput*, int row, int col) {
        if (row == 5 && col == 3)
            ++clicks;
    };
    // On the button: the editor of another cell goes, the cell is offered to the selection
    // check, the button is pushed and the current cell stays.
    grid->FocusCell(1, 2);
    grid->ShowInplaceEdit();
    ASSERT_TRUE(grid->editorMode());
    grid->selectChecks.clear();
    press(QPoint(button.left + 3, button.top + 3));
    EXPECT_FALSE(grid->editorMode());
    ASSERT_FALSE(grid->selectChecks.empty());
    EXPECT_EQ(grid->selectChecks.back(), QPoint(3, 5)) << "checked after the editor went";
    EXPECT_EQ(std::count(grid->selectChecks.begin(), grid->selectChecks.end(), QPoint(3, 5)), 1);
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(clicks, 1);
    release(QPoint(button.left + 3, button.top + 3));
    // Beside the button in the same cell: the check runs first, then the press goes on and
    // makes the cell current.
    grid->selectChecks.clear();
    const platform::Rect cell = grid->CellRect(3, 5);
    click(QPoint(cell.left + 4, cell.bottom - 3));
    EXPECT_GE(std::count(grid->selectChecks.begin(), grid->selectChecks.end(), QPoint(3, 5)), 1);
    EXPECT_EQ(grid->col(), 3);
    EXPECT_EQ(grid->row(), 5);
    grid->OnClickCell = nullptr;
}

// Right of a hidden column a cell's button and its expand button are found on the cell that
// shows them: a click or Space on the button clicks it, a click on the expand button expands
// the row.
TEST_F(MouseStepsTest, ButtonsRightOfAHiddenColumnAreFoundWhereTheyShow)
{
    grid->setOptions(grid->options() | platform::goEditing);
    grid->HideColumn(1);
    grid->AddButton(2, 4, 30, 14, QStringLiteral("Go"), haLeft, vaTop); // store column 3
    grid->AddExpand(4, 6, 60);                                           // shown in column 3
    grid->viewport()->grab();                                            // the painter places the button
    std::vector<QPoint> clicks;
    grid->OnButtonClick = [&](TExtStringGrid*, int col, int row) { clicks.emplace_back(col, row); };
    const platform::Rect button = grid->GetCellButtonRect(2, 4);
    const platform::Rect cell = grid->CellRect(2, 4);
    ASSERT_FALSE(button.isEmpty());
    ASSERT_TRUE(button.left >= cell.left && button.right <= cell.right);
    click(QPoint(button.left + 4, button.top + 4));
    EXPECT_EQ(clicks, (std::vector<QPoint>{QPoint(3, 4)}));
    grid->FocusCell(2, 4);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(clicks.size(), 2u);

    const platform::Rect expand = grid->GetExpandRect(4, 6);
    const platform::Rect expandCell = grid->CellRect(3, 6);
    ASSERT_TRUE(expand.left >= expandCell.left && expand.right <= expandCell.right);
    click(QPoint(expand.left + 3, expand.top + 3));
    EXPECT_EQ(grid->rowHeights(6), 60);
    grid->OnButtonClick = nullptr;
}

// The button under the mouse shows hot until the mouse leaves it, also when it leaves the grid
// right from the button (left to right and right to left).
TEST_F(MouseStepsTest, AHotButtonShowsPlainAgainWhenTheMouseLeavesTheGrid)
{
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        ExposedGrid g(&window);
        g.setGeometry(0, 0, 620, 380);
        g.SetColCount(5);
        g.SetRowCount(8);
        g.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        g.AddButton(2, 3, 30, 14, QStringLiteral("Go"), haCenter, vaCenter);
        g.show();
        QCoreApplication::processEvents();
        QWidget* view = g.viewport();
        view->grab(); // the painter places the button
        const QImage plain = view->grab().toImage();
        const platform::Rect b = g.GetCellButtonRect(2, 3);
        ASSERT_FALSE(b.isEmpty());
        QTest::mouseMove(view, QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
        ASSERT_TRUE(view->grab().toImage() != plain) << "the hovered button shows hot";
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(view, &leave);
        EXPECT_TRUE(view->grab().toImage() == plain) << "the button still shows hot";
    }
}

// The button under the mouse shows hot. A column or row the program hides, moves, inserts or
// removes before it gives its place to another cell, whose button lies elsewhere: the hot look
// does not pass to that button (left to right and right to left, and a merged block's button);
// the mouse finds the button under it when it moves again.
TEST_F(MouseStepsTest, AHotButtonDoesNotPassToAnotherCellWhenTheProgramChangesColumnsOrRows)
{
    const struct {
        const char* name;
        bool rtl;
        bool block; // the cell right of the hovered one is a block's base, with the button
        std::function<void(ExposedGrid&)> change;
    } cases[] = {
        {"a column hidden before it", false, false, [](ExposedGrid& g) { g.HideColumn(1); }},
        {"right to left, a column hidden before it", true, false, [](ExposedGrid& g) { g.HideColumn(1); }},
        {"a block's base comes in its place, a column hidden before it", false, true,
         [](ExposedGrid& g) { g.HideColumn(1); }},
        {"a column moved from before it to the end", false, false, [](ExposedGrid& g) { g.MoveColumn(1, 5); }},
        {"right to left, a column inserted before it", true, false, [](ExposedGrid& g) { g.InsertCols(1, 1); }},
        {"a column removed before it", false, false, [](ExposedGrid& g) { g.RemoveCols(1, 1); }},
        {"a row hidden above it", false, false, [](ExposedGrid& g) { g.HideRow(2); }},
        {"a row inserted above it", false, false, [](ExposedGrid& g) { g.InsertRows(2, 1); }},
        {"a row removed above it", false, false, [](ExposedGrid& g) { g.RemoveRows(2, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExposedGrid g(&window);
        g.setGeometry(0, 0, 620, 380);
        g.SetColCount(7);
        g.SetRowCount(12);
        g.setLayoutDirection(c.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // The hovered cell (3, 4) is wider and higher than the others, so that the cell taking
        // its place shows its centred button away from the mouse.
        g.setColWidths(3, 150);
        g.setRowHeights(4, 60);
        for (int r = 1; r < 8; ++r)
            for (int col = 1; col < 7; ++col)
                if (!(c.block && r == 4 && col == 5))
                    g.AddButton(col, r, 30, 14, QStringLiteral("Go"), haCenter, vaCenter);
        if (c.block)
            g.MergeCells(4, 4, 2, 1);
        g.show();
        QCoreApplication::processEvents();
        QWidget* view = g.viewport();
        view->grab(); // the painter places the buttons
        const QImage plain = view->grab().toImage();
        const platform::Rect b = g.GetCellButtonRect(3, 4);
        ASSERT_FALSE(b.isEmpty());
        const QPoint mouse((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        QTest::mouseMove(view, mouse);
        ASSERT_TRUE(view->grab().toImage() != plain) << "the hovered button shows hot";

        c.change(g);
        const QImage changed = view->grab().toImage();
        const platform::Rect now = g.GetCellButtonRect(3, 4);
        ASSERT_FALSE(now.isEmpty());
        ASSERT_FALSE(now.contains(mouse.x(), mouse.y())) << "the button in its place lies away from the mouse";
        // The mouse leaves the buttons: the grid as it shows without a hot button.
        const platform::Rect away = g.CellRect(3, 10);
        QTest::mouseMove(view, QPoint((away.left + away.right) / 2, (away.top + away.bottom) / 2));
        EXPECT_TRUE(changed == view->grab().toImage()) << "a button still shows hot";
    }
}

TEST_F(MouseStepsTest, TheHeaderCheckBoxSetsTheWholeColumnWithCheckAllCheck)
{
    grid->ControlLook.CheckAlwaysActive = true;
    grid->MouseActions.CheckAllCheck = true;
    for (int r = 0; r < 6; ++r)
        grid->AddCheckBox(2, r, false, false);
    grid->AddCheckBox(3, 0, false, false); // a header check box of a column without the option's rows
    auto state = [&](int c, int r) {
        bool on = false;
        grid->GetCheckBoxState(c, r, on);
        return on;
    };
    click(centre(2, 0));
    for (int r = 0; r < 6; ++r)
        EXPECT_TRUE(state(2, r)) << "row " << r;
    click(centre(2, 0));
    for (int r = 0; r < 6; ++r)
        EXPECT_FALSE(state(2, r)) << "row " << r;
    // A data row's check box changes only itself.
    click(centre(2, 3));
    EXPECT_TRUE(state(2, 3));
    EXPECT_FALSE(state(2, 4));
    EXPECT_FALSE(state(2, 0));
    grid->MouseActions.CheckAllCheck = false;
    click(centre(2, 0));
    EXPECT_TRUE(state(2, 0));
    EXPECT_FALSE(state(2, 4)) << "without the option the header box is only itself";
}

TEST_F(MouseStepsTest, APressOnAPartlyShownRowScrollsOnlyWithoutNoScrollOnPartialRow)
{
    // The last row in view is shown only in part.
    const int visible = grid->visibleRowCount();
    const int partial = grid->TopRow() + visible;
    ASSERT_LT(partial, grid->RowCount());
    const platform::Rect r = grid->CellRect(2, partial);
    ASSERT_LT(r.top, grid->viewport()->height()) << "the row shows in part";
    const QPoint onPartial(r.left + 5, r.top + 2);
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "NoScrollOnPartialRow" : "default");
        grid->SetTopRow(1);
        grid->FocusCell(1, 1);
        grid->MouseActions.NoScrollOnPartialRow = keep;
        move(onPartial);
        press(onPartial);
        QCoreApplication::processEvents(); // the release the grid posts to itself
        release(onPartial);
        if (keep)
            EXPECT_EQ(grid->TopRow(), 1);
        else
            EXPECT_GT(grid->TopRow(), 1);
    }
    grid->MouseActions.NoScrollOnPartialRow = false;
}

TEST_F(MouseStepsTest, SizingAColumnReportsTheLiveWidthAndItsEnd)
{
    grid->setOptions(grid->options() | platform::goColSizing);
    grid->HintShowSizing = true;
    std::vector<int> sizes;
    int ended = -1;
    grid->OnColumnSizing = [&](TExtStringGridInput*, int, int size) { sizes.push_back(size); };
    grid->OnEndColumnSize = [&](TExtStringGrid*, int col) { ended = col; };
    const int before = grid->colWidths(2);
    const QPoint border(grid->CellRect(2, 0).right, 5);
    move(border);
    press(border);
    move(border + QPoint(16, 0));
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), before + 16);
    EXPECT_EQ(grid->GridHintText(), QStringLiteral("cw=<b>%1</b>").arg(before + 16));
    release(border + QPoint(16, 0));
    EXPECT_EQ(grid->colWidths(2), before + 16);
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(grid->GridHintShown());
}

// A border let go beyond the grid's far side (right of it, left of it right to left, below it for
// rows) drops the sizing: the size stays and no end of a sizing is reported. Let go just inside,
// the size is taken.
TEST_F(MouseStepsTest, ASizingLetGoBeyondTheGridIsDropped)
{
    grid->setOptions(grid->options() | platform::goColSizing | platform::goRowSizing);
    grid->SetColCount(3); // the last column ends well inside the grid
    int ended = 0;
    grid->OnEndColumnSize = [&](TExtStringGrid*, int) { ++ended; };
    grid->OnEndRowSize = [&](TExtStringGrid*, int) { ++ended; };
    const int w = vp()->width(), h = vp()->height();
    const struct {
        const char* name;
        bool rows, rtl;
        int to; // where the border is let go: x for columns, y for rows
        bool dropped;
    } cases[] = {
        {"right of the grid", false, false, w + 20, true},
        {"just inside its right side", false, false, w - 2, false},
        {"left of the grid right to left", false, true, -20, true},
        {"just inside its left side right to left", false, true, 2, false},
        {"below the grid", true, false, h + 20, true},
        {"just inside its bottom", true, false, h - 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setLayoutDirection(c.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        grid->setColWidths(1, 64);
        grid->setRowHeights(2, 24);
        QCoreApplication::processEvents();
        ended = 0;
        const platform::Rect cell = grid->CellRect(1, 2);
        const platform::Rect rowHeader = grid->CellRect(0, 2);
        const QPoint border = c.rows ? QPoint(rowHeader.left + 10, rowHeader.bottom)
                                     : QPoint(c.rtl ? cell.left - 1 : cell.right, 5);
        const QPoint end = c.rows ? QPoint(border.x(), c.to) : QPoint(c.to, border.y());
        move(border);
        press(border);
        ASSERT_EQ(grid->gridState(), c.rows ? platform::TGridState::gsRowSizing : platform::TGridState::gsColSizing);
        move(end);
        release(end);
        EXPECT_EQ(grid->gridState(), platform::TGridState::gsNormal);
        const int size = c.rows ? grid->rowHeights(2) : grid->colWidths(1);
        if (c.dropped) {
            EXPECT_EQ(size, c.rows ? 24 : 64);
            EXPECT_EQ(ended, 0);
        } else {
            EXPECT_GT(size, c.rows ? 24 : 64);
            EXPECT_EQ(ended, 1);
        }
    }
    grid->OnEndColumnSize = nullptr;
    grid->OnEndRowSize = nullptr;
}

TEST_F(MouseStepsTest, TheSelectionHandleEnlargesAndFillsTheSelection)
{
    grid->SetSelectionRectangle(true);
    grid->SetSelectionResizer(true);
    grid->Navigation.AllowSmartClipboard = true; // the pasted block is repeated over the selection
    grid->SetCells(2, 2, QStringLiteral("A"));
    grid->SetCells(3, 2, QStringLiteral("B"));
    grid->SetSelection(TGridRect{2, 2, 3, 2});
    QCoreApplication::processEvents();
    std::vector<std::pair<TGridRect, TGridRect>> events;
    grid->OnSelectionResize = [&](TExtStringGridInput*, const TGridRect& a, const TGridRect& b) {
        events.emplace_back(a, b);
    };
    grid->OnSelectionResized = [&](TExtStringGridInput*, const TGridRect& a, const TGridRect& b) {
        events.emplace_back(a, b);
    };
    const platform::Rect last = grid->CellRect(3, 2);
    const QPoint handle(last.right - 3, last.bottom - 3);
    move(handle);
    EXPECT_EQ(grid->MouseSelectMode(), msResizeSelect);
    EXPECT_EQ(vp()->cursor().shape(), Qt::SizeFDiagCursor);
    press(handle);
    EXPECT_EQ(grid->DropSelection(), (TGridRect{2, 2, 3, 2}));
    move(centre(3, 4));
    release(centre(3, 4));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, (TGridRect{2, 2, 3, 2}));
    EXPECT_EQ(events[0].second, (TGridRect{2, 2, 3, 4}));
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(grid->Cells(2, r), QStringLiteral("A")) << r;
        EXPECT_EQ(grid->Cells(3, r), QStringLiteral("B")) << r;
    }
}

TEST_F(MouseStepsTest, ThumbDragsShowTheirRowAndScrollAlongWithScrollSynch)
{
    grid->SetRowCount(1000);
    grid->ScrollHints = shVertical;
    using platform::TScrollCode;
    grid->wmVScroll(TScrollCode::SB_THUMBTRACK, 0);
    EXPECT_EQ(grid->GridHintText(), QStringLiteral("Row : 1"));
    const int last = 1000 - grid->visibleRowCount() - 1 + 1;
    grid->wmVScroll(TScrollCode::SB_THUMBTRACK, 127);
    EXPECT_EQ(grid->GridHintText(), QStringLiteral("Row : %1").arg(last));
    EXPECT_EQ(grid->TopRow(), 1) << "without ScrollSynch or thumb tracking the view waits";
    grid->OnScrollHint = [](TExtStringGrid*, int index, QString& hint) { hint = QStringLiteral("at %1").arg(index); };
    grid->ScrollSynch = true;
    grid->wmVScroll(TScrollCode::SB_THUMBTRACK, 64);
    const int middle = (64 * (1000 - grid->visibleRowCount() - 1) + 63) / 127 + 1;
    EXPECT_EQ(grid->GridHintText(), QStringLiteral("at %1").arg(middle));
    EXPECT_EQ(grid->TopRow(), middle);
    grid->wmVScroll(TScrollCode::SB_ENDSCROLL, 64);
    EXPECT_FALSE(grid->GridHintShown());

    grid->SetColCount(60);
    grid->ScrollHints = shBoth;
    grid->wmHScroll(TScrollCode::SB_THUMBTRACK, 0);
    EXPECT_EQ(grid->GridHintText(), QStringLiteral("at 1"));
}

// The hint of a thumb drag is a narrow window beside the cursor: a long text (OnScrollHint's)
// wraps at 100 pixels instead of running across the grid.
TEST_F(MouseStepsTest, TheThumbDragsHintWrapsAtItsNarrowWidth)
{
    grid->SetRowCount(1000);
    grid->ScrollHints = shVertical;
    grid->OnScrollHint = [](TExtStringGrid*, int index, QString& hint) {
        hint = QStringLiteral("Row %1 of the supply water temperatures of the north wing").arg(index);
    };
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QPoint thumb =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, thumb);
    QTest::mouseMove(bar, thumb + QPoint(0, 40));
    ASSERT_TRUE(grid->GridHintShown());
    QLabel* hint = nullptr;
    for (QLabel* label : grid->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == grid->GridHintText())
            hint = label;
    ASSERT_NE(hint, nullptr);
    EXPECT_LE(hint->width(), 100);
    EXPECT_GT(hint->height(), 2 * hint->fontMetrics().height()) << "the text runs over several lines";
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, thumb + QPoint(0, 40));
    EXPECT_FALSE(grid->GridHintShown());
}

// Proportional thumbs stay proportional when the program sizes a row or a column: the plain range
// the bars get from the new sizes is followed by the thumbs that show how much is in view.
TEST_F(MouseStepsTest, ProportionalThumbsFollowTheProgramsSizes)
{
    using platform::TScrollBarKind;
    grid->SetScrollProportional(true);
    ASSERT_GT(grid->getScrollInfo(TScrollBarKind::sbVertical).nPage, 0);
    const struct {
        const char* name;
        std::function<void()> size;
        TScrollBarKind bar;
    } cases[] = {
        {"a row grows", [this] { grid->setRowHeights(3, 60); }, TScrollBarKind::sbVertical},
        {"a column grows past the grid's width", [this] { grid->setColWidths(1, 400); }, TScrollBarKind::sbHorizontal},
        {"and the rows keep theirs", [this] { grid->setColWidths(2, 90); }, TScrollBarKind::sbVertical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.size();
        const int page = grid->getScrollInfo(c.bar).nPage;
        EXPECT_GT(page, 0);
        QScrollBar* qtBar = c.bar == TScrollBarKind::sbVertical ? grid->verticalScrollBar() : grid->horizontalScrollBar();
        EXPECT_EQ(qtBar->pageStep(), page);
    }
    grid->SetScrollProportional(false);
}

// Scroll bars that stay visible (ScrollBarAlways) stay so, disabled, when a column or a row of a
// grid with nothing to scroll is sized, by the user's drag or by the program.
TEST_F(MouseStepsTest, BarsThatStayVisibleStaySoWhenAColumnOrRowIsSized)
{
    using platform::TScrollBarKind;
    grid->setOptions(grid->options() | platform::goColSizing);
    grid->SetRowCount(4);
    grid->SetScrollBarAlways(saBoth);
    QCoreApplication::processEvents();
    const struct {
        const char* name;
        std::function<void()> size;
    } cases[] = {
        {"a column's border dragged",
         [this] {
             const QPoint border(grid->CellRect(2, 0).right, 5);
             move(border);
             press(border);
             move(border + QPoint(30, 0));
             release(border + QPoint(30, 0));
         }},
        {"a row's height set by the program", [this] { grid->setRowHeights(2, 40); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.size();
        QCoreApplication::processEvents();
        for (TScrollBarKind bar : {TScrollBarKind::sbVertical, TScrollBarKind::sbHorizontal}) {
            SCOPED_TRACE(bar == TScrollBarKind::sbVertical ? "vertical" : "horizontal");
            EXPECT_TRUE(grid->scrollBarVisible(bar));
            EXPECT_FALSE(grid->scrollBarEnabled(bar));
        }
        EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
        EXPECT_TRUE(grid->horizontalScrollBar()->isVisible());
    }
}

TEST_F(MouseStepsTest, ADragNearTheEdgesScrollsStepByStep)
{
    grid->SetTopRow(10);
    grid->DragScrollOver(QPoint(100, 5));
    EXPECT_FALSE(grid->DragScrollTimerActive()) << "off unless DragScrollOptions.Active";
    grid->DragScrollOptions.Active = true;
    grid->DragScrollOver(QPoint(100, 5));
    EXPECT_EQ(grid->DragScrollDirection(), unsigned(TExtStringGrid::dsdUp));
    EXPECT_TRUE(grid->DragScrollTimerActive());
    grid->DragScrollStep();
    EXPECT_EQ(grid->TopRow(), 9);
    bool allow = false;
    grid->OnDragScroll = [&](TExtStringGrid*, int, int, unsigned&, bool& canScroll) { canScroll = allow; };
    grid->DragScrollStep();
    EXPECT_EQ(grid->TopRow(), 9);
    allow = true;
    grid->DragScrollOver(QPoint(100, vp()->height() - 5));
    EXPECT_EQ(grid->DragScrollDirection(), unsigned(TExtStringGrid::dsdDown));
    grid->DragScrollStep();
    EXPECT_EQ(grid->TopRow(), 10);
    grid->DragScrollOver(QPoint(300, 150));
    EXPECT_FALSE(grid->DragScrollTimerActive());
}

TEST_F(MouseStepsTest, TheMiddleButtonPansUntilAnyPressOrKey)
{
    grid->MouseActions.WheelIncrement = 1;
    grid->FocusCell(2, 5);
    const QPoint at = centre(2, 5);
    QTest::mousePress(vp(), Qt::MiddleButton, Qt::NoModifier, at);
    QTest::mouseRelease(vp(), Qt::MiddleButton, Qt::NoModifier, at);
    ASSERT_TRUE(grid->Panning());
    QCursor::setPos(vp()->mapToGlobal(at + QPoint(0, 40)));
    // The pan steps on a 10 ms timer: its first steps come as soon as the machine lets them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->Row() > 5; }, 5000))
        << "the pointer below the press moves the current row down";
    EXPECT_EQ(grid->Col(), 2);
    QTest::keyClick(grid, Qt::Key_Shift);
    EXPECT_FALSE(grid->Panning());
    // No step comes after: the pan's timer is stopped, and a tick already on its way steps nothing.
    EXPECT_FALSE(grid->windowTimerActive(kPanTimerId));
    const int row = grid->Row();
    grid->wmTimer(kPanTimerId);
    EXPECT_EQ(grid->Row(), row);
}

TEST_F(MouseStepsTest, InCellSelectorModeThePressGoesToTheSelectorAlone)
{
    int clicks = 0;
    grid->OnClickCell = [&](TExtStringGridInput*, int, int) { ++clicks; };
    bool allow = true;
    grid->OnCanClickCell = [&](TExtStringGridInput*, int, int, bool& a) { a = allow; };
    const platform::Rect last = grid->CellRect(5, 2);
    const struct {
        const char* name;
        bool mode, allow;
        QPoint at;
        QPoint selector; // (-2, -2): the selector hears nothing
    } cases[] = {
        {"data cell, mode off", false, true, centre(3, 4), {-2, -2}},
        {"data cell", true, true, centre(3, 4), {3, 4}},
        {"header", true, true, centre(2, 0), {2, 0}},
        {"beside the cells", true, true, QPoint(last.right + 30, last.top + 3), {-1, -1}},
        {"refused by OnCanClickCell first", true, false, centre(3, 4), {-2, -2}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        grid->FocusCell(1, 1);
        grid->selectorClicks.clear();
        clicks = 0;
        allow = t.allow;
        grid->SetCellSelectorMode(t.mode);
        click(t.at);
        if (t.selector == QPoint(-2, -2)) {
            EXPECT_TRUE(grid->selectorClicks.empty());
        } else {
            ASSERT_EQ(grid->selectorClicks.size(), 1u);
            EXPECT_EQ(grid->selectorClicks[0], t.selector);
        }
        const bool plainPress = !t.mode && t.allow;
        EXPECT_EQ(clicks, plainPress ? 1 : 0);
        EXPECT_EQ(grid->Selection(), plainPress ? (TGridRect{3, 4, 3, 4}) : (TGridRect{1, 1, 1, 1}));
    }
    grid->SetCellSelectorMode(false);
    grid->OnClickCell = nullptr;
    grid->OnCanClickCell = nullptr;
}

TEST_F(MouseStepsTest, TheListViewLookRepaintsItsHotHeaderCellOnThePress)
{
    for (const TGridLook look : {glListView, glXP}) {
        SCOPED_TRACE(look == glListView ? "list view" : "xp");
        grid->SetLook(look);
        move(centre(2, 0));
        QCoreApplication::processEvents();
        if (look == glListView) {
            EXPECT_EQ(grid->HotFixedCell(), (TGridCoord{2, 0}));
        }
        // The hot cell moves with the mouse: the old and the new one repaint.
        grid->painted.clear();
        move(centre(3, 0));
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->wasPainted(2, 0), look == glListView);
        EXPECT_EQ(grid->wasPainted(3, 0), look == glListView);
        // The press draws it pressed.
        grid->painted.clear();
        press(centre(3, 0));
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->wasPainted(3, 0), look == glListView);
        release(centre(3, 0));
        move(centre(3, 4));
        QCoreApplication::processEvents();
    }
}

TEST_F(MouseStepsTest, APressInAMergedCellMakesItsBaseCellCurrentInBothDirections)
{
    grid->MergeCells(2, 3, 3, 2); // columns 2..4, rows 3..4
    for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        grid->setLayoutDirection(dir);
        const platform::Rect area = grid->CellRect(2, 3);
        const platform::Rect third = grid->cellRect(4, 4);
        for (const QPoint at : {QPoint(area.left + 3, area.top + 3), QPoint(third.left + 5, third.top + 5),
                                QPoint(third.right - 3, third.bottom - 3)}) {
            SCOPED_TRACE(testing::Message() << (dir == Qt::RightToLeft ? "right to left " : "left to right ") << at.x()
                                            << "," << at.y());
            grid->FocusCell(1, 1);
            click(at);
            EXPECT_EQ(grid->col(), 2);
            EXPECT_EQ(grid->row(), 3);
        }
    }
    grid->setLayoutDirection(Qt::LeftToRight);
}

TEST_F(MouseStepsTest, APressNotesWhichBorderItMaySizeAndHowFarFromIt)
{
    grid->setOptions(grid->options() | platform::goColSizing | platform::goRowSizing);
    const platform::Rect c2 = grid->cellRect(2, 0), r3 = grid->cellRect(0, 3), d = grid->cellRect(3, 4);
    const struct {
        const char* name;
        QPoint at;
        int col, row, dx, dy;
    } cases[] = {
        // A column header looks 5 pixels left only, a row header 4 pixels up only.
        {"header, right of a border", {c2.right + 2, 8}, 2, 0, 2, 8 - c2.bottom},
        {"header, left of a border", {c2.right - 2, 8}, 2, 0, -2, 8 - c2.bottom},
        {"row header, below a border", {10, r3.bottom + 2}, 0, 3, 10 - r3.right, 2},
        {"row header, above a border", {10, r3.bottom - 1}, 0, 3, 10 - r3.right, -1},
        // A data cell looks both ways.
        {"data cell, middle", {(d.left + d.right) / 2, (d.top + d.bottom) / 2}, 3, 4,
         (d.left + d.right) / 2 - d.right, (d.top + d.bottom) / 2 - d.bottom},
        {"data cell, top-left corner", {d.left + 2, d.top + 2}, 2, 3, d.left + 2 - grid->cellRect(2, 3).right,
         d.top + 2 - grid->cellRect(2, 3).bottom},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        move(t.at);
        press(t.at);
        EXPECT_EQ(grid->ColClicked(), t.col);
        EXPECT_EQ(grid->RowClicked(), t.row);
        EXPECT_EQ(grid->ColClickedSize(), grid->colWidths(t.col));
        EXPECT_EQ(grid->RowClickedSize(), grid->rowHeights(t.row));
        EXPECT_EQ(grid->ClickPosDx(), t.dx);
        EXPECT_EQ(grid->ClickPosDy(), t.dy);
        release(t.at);
    }
}

TEST_F(MouseStepsTest, TheLiveSizeComesFromThePressOffsetOfTheSizedColumnOrRow)
{
    grid->setOptions(grid->options() | platform::goColSizing | platform::goRowSizing);
    std::vector<QPoint> sizes; // (column or row, size)
    grid->OnColumnSizing = [&](TExtStringGridInput*, int col, int size) { sizes.emplace_back(col, size); };
    grid->OnRowSizing = [&](TExtStringGridInput*, int row, int size) { sizes.emplace_back(row, size); };
    const struct {
        const char* name;
        bool column;
        int index;
        int beyond; // the press, right of (below) the column's (row's) far border
    } cases[] = {
        {"a column border", true, 2, 3},
        {"the last column's border, beside the cells", true, 5, 2},
        {"a row border", false, 3, 2},
        // 4 pixels above the press lies the next row, but the border sized is this row's.
        {"a row border at the far end of its zone", false, 3, 4},
        {"a row border left of it", false, 6, -3},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // A press elsewhere first: its offsets must not carry over.
        click(centre(2, 6));
        sizes.clear();
        const int before = t.column ? grid->colWidths(t.index) : grid->rowHeights(t.index);
        const QPoint at = t.column ? QPoint(grid->cellRect(t.index, 0).right + t.beyond, 6)
                                   : QPoint(10, grid->cellRect(0, t.index).bottom + t.beyond);
        const QPoint to = at + (t.column ? QPoint(12, 0) : QPoint(0, 12));
        move(at);
        press(at);
        move(to);
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.back(), QPoint(t.index, before + 12));
        release(to);
        EXPECT_EQ(t.column ? grid->colWidths(t.index) : grid->rowHeights(t.index), before + 12);
    }
}

// A column of radio buttons keeps one checked: a press on a button unchecks the others, those of
// rows hidden at the time (by a hide or a contracted node) too, so no second checked button
// comes back when they show again.
TEST_F(MouseStepsTest, ARadioButtonPressUnchecksTheButtonsOfHiddenRowsToo)
{
    grid->ControlLook.CheckAlwaysActive = true;
    grid->AddRadioButtonColumn(2);
    click(centre(2, 5));
    ASSERT_TRUE(grid->IsRadioButtonChecked(2, 5));
    grid->HideRow(5);
    click(centre(2, 3));
    grid->UnHideRow(5);
    EXPECT_EQ(grid->GetRadioButtonColumnIndex(2), 3);
    EXPECT_FALSE(grid->IsRadioButtonChecked(2, 5));

    grid->AddNode(8, 3);
    click(centre(2, 9));
    grid->ContractNode(8);
    click(centre(2, 4));
    grid->ExpandNode(8);
    EXPECT_EQ(grid->GetRadioButtonColumnIndex(2), 4);
    EXPECT_FALSE(grid->IsRadioButtonChecked(2, 9));

    // The program choosing the column's button leaves none checked in a hidden row either.
    grid->HideRow(4);
    grid->SetRadioButtonColumnIndex(2, 2);
    grid->UnHideRow(4);
    EXPECT_EQ(grid->GetRadioButtonColumnIndex(2), 2);
    EXPECT_FALSE(grid->IsRadioButtonChecked(2, 4));
}

TEST_F(MouseStepsTest, TheRowCheckBoxOfColumnZeroSelectsItsRow)
{
    grid->MouseActions.SetHotmailRowSelect(true);
    int boxClicks = 0;
    grid->OnCheckBoxClick = [&](TExtStringGridEdit*, int col, int, bool) { boxClicks += col == 0; };
    const struct {
        int row;
        bool flagAfter;
        TGridRect selection; // a row unchecked parks the selection outside the cells
    } presses[] = {
        {3, true, {1, 3, 5, 3}},
        {5, true, {1, 5, 5, 5}},
        {5, false, {6, 40, 6, 40}},
        {3, false, {6, 40, 6, 40}},
        {3, true, {1, 3, 5, 3}},
    };
    int n = 0;
    for (const auto& p : presses) {
        SCOPED_TRACE(testing::Message() << "press " << n << " on row " << p.row);
        ++n;
        click(centre(0, p.row));
        EXPECT_EQ(grid->RowSelect(p.row), p.flagAfter);
        EXPECT_EQ(grid->Selection(), p.selection);
        EXPECT_FALSE(grid->SelectionHidden());
        EXPECT_EQ(boxClicks, n);
    }
    EXPECT_TRUE(grid->RowSelect(3));
    EXPECT_FALSE(grid->RowSelect(5));
    // A plain press on a data cell starts afresh; the next box press selects again.
    click(centre(2, 7));
    EXPECT_FALSE(grid->RowSelect(3));
    click(centre(0, 8));
    EXPECT_TRUE(grid->RowSelect(8));
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 8, 5, 8}));
    grid->OnCheckBoxClick = nullptr;
}

// The header's row check box stands for every data row: a press selects them all, the next
// deselects them all, in a grid whose header takes no edit too. Footer rows are no data rows, and
// hidden rows are not shown ones.
TEST_F(MouseStepsTest, TheHeadersRowCheckBoxSelectsEveryDataRowAndNoFooter)
{
    grid->SetRowCount(10);
    grid->SetFixedFooters(1);
    grid->HideRows(3, 4); // 8 rows shown, 6 of them data rows
    grid->MouseActions.SetHotmailRowSelect(true);
    int headerChanges = 0;
    grid->OnCheckBoxChange = [&](TExtStringGrid*, int col, int row, bool) { headerChanges += col == 0 && row == 0; };
    auto selectedShown = [&] {
        QList<int> rows;
        for (int r = 0; r < grid->RowCount(); ++r)
            if (grid->RowSelect(grid->RowSelectIndex(r)))
                rows << r;
        return rows;
    };
    click(centre(0, 0));
    EXPECT_EQ(selectedShown(), (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(grid->GetCellGraphic(0, 0)->CellBoolean);
    EXPECT_EQ(grid->GetCellGraphic(0, 0)->CellAngle, 0);
    click(centre(0, 0));
    EXPECT_EQ(selectedShown(), QList<int>{});
    EXPECT_FALSE(grid->GetCellGraphic(0, 0)->CellBoolean);
    EXPECT_EQ(headerChanges, 2);
    // A footer's own box does not stand in for a data row left out.
    click(centre(0, 7));
    for (int r = 1; r <= 5; ++r)
        click(centre(0, r));
    EXPECT_FALSE(grid->GetCellGraphic(0, 0)->CellBoolean);
    EXPECT_EQ(grid->GetCellGraphic(0, 0)->CellAngle, 1);
    grid->OnCheckBoxChange = nullptr;
}

TEST_F(MouseStepsTest, AListOpenedOnlyByDoubleClickEndsWithoutReportingAnEdit)
{
    grid->setOptions(grid->options() | platform::goEditing);
    grid->ControlLook.SetDropDownAlwaysVisible(true);
    grid->Columns().Items(2)->SetEditor(edComboList);
    grid->Columns().Items(2)->ComboItems().AddStrings(QStringList{"Alpha", "Beta"});
    int done = 0;
    grid->OnEditingDone = [&](TExtStringGrid*) { ++done; };
    for (const bool dblOnly : {false, true}) {
        SCOPED_TRACE(dblOnly ? "EditOnDblClickOnly" : "default");
        grid->MouseActions.SetEditOnDblClickOnly(dblOnly);
        grid->setOptions(grid->options() | platform::goEditing);
        grid->FocusCell(2, 2);
        grid->ShowInplaceEdit();
        ASSERT_TRUE(grid->editorMode());
        done = 0;
        click(centre(2, 5));
        EXPECT_EQ(done, dblOnly ? 0 : 1);
        EXPECT_EQ(grid->row(), 5);
        grid->HideInplaceEdit();
        QCoreApplication::processEvents();
    }
    grid->MouseActions.SetEditOnDblClickOnly(false);
    grid->OnEditingDone = nullptr;
}

TEST_F(MouseStepsTest, AHeaderDropDownButtonOpensItsMenuInsteadOfThePress)
{
    grid->HoverFixedCells = hfFixedRows;
    grid->ControlLook.FixedDropDownButton = true;
    QMenu menu;
    menu.addAction(QStringLiteral("Filter"));
    grid->FixedDropDownMenu = &menu;
    std::vector<QPoint> asked;
    bool giveMenu = true, keep = false;
    grid->OnFixedDropDownClick = [&](TExtStringGridInput*, int col, int row, QMenu*& m, bool& k) {
        asked.emplace_back(col, row);
        EXPECT_EQ(m, &menu);
        if (!giveMenu)
            m = nullptr;
        k = keep;
    };
    const platform::Rect r = grid->cellRect(2, 0);
    const struct {
        const char* name;
        int fromRight; // the press, left of the header's right edge
        bool colSizing, menuGiven, keep;
        bool onButton;
    } cases[] = {
        {"left of the button", 17, true, true, false, false},
        {"the button's left end", 15, true, true, false, true},
        {"the button next to the sizing border", 3, true, true, true, true},
        {"the sizing border", 2, true, true, false, false},
        {"the last pixel without column sizing", 1, false, true, false, true},
        {"the handler takes the menu away", 8, true, false, false, true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        grid->setOptions(t.colSizing ? grid->options() | platform::goColSizing
                                     : grid->options() & ~platform::TGridOptions(platform::goColSizing));
        giveMenu = t.menuGiven;
        keep = t.keep;
        asked.clear();
        const QPoint at(r.right - t.fromRight, r.top + 5);
        move(at);
        press(at);
        EXPECT_EQ(asked.size(), t.onButton ? 1u : 0u);
        if (t.onButton) {
            EXPECT_EQ(asked[0], QPoint(2, 0));
            EXPECT_EQ(grid->gridState(), platform::TGridState::gsNormal) << "no sizing, no selection";
            EXPECT_EQ(menu.isVisible(), t.menuGiven);
            EXPECT_EQ(menu.property("tag").toInt(), 2);
        } else {
            EXPECT_FALSE(menu.isVisible());
        }
        release(at);
        menu.hide();
        QCoreApplication::processEvents();
        // After the menu closed the header lights again under the mouse; a handler that kept it
        // lit keeps it so when the mouse leaves.
        move(centre(3, 0));
        move(at);
        QCoreApplication::processEvents();
        grid->painted.clear();
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(vp(), &leave);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->wasPainted(2, 0), !(t.onButton && t.keep));
        grid->ResetFixedCellHighlight();
    }
    grid->OnFixedDropDownClick = nullptr;
    grid->FixedDropDownMenu = nullptr;
}

TEST_F(MouseStepsTest, APressedHeaderShowsThePressedColoursOfTheLookOrStyle)
{
    grid->HoverFixedCells = hfFixedRows;
    const struct {
        const char* name;
        std::function<void()> apply;
        platform::Color top; // the pressed gradient's first colour, at the header's top
    } cases[] = {
        {"glXP", [&] { grid->SetLook(glStandard); grid->SetLook(glXP); }, 0x868788},
        {"Office 2007", [&] { grid->SetComponentStyle(tsOffice2007Luna); }, 0xE4C19D},
        {"Office 2010", [&] { grid->SetComponentStyle(tsOffice2010Blue); }, 0x5BD5FF},
        {"set directly", [&] { grid->ControlLook.SetFixedGradientDownFrom(0x0000FF); grid->ControlLook.SetFixedGradientDownTo(0x0000FF); }, 0x0000FF},
    };
    const platform::Rect h = grid->cellRect(2, 0);
    const QPoint at((h.left + h.right) / 2, (h.top + h.bottom) / 2);
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        t.apply();
        move(at);
        press(at);
        QCoreApplication::processEvents();
        const QColor pixel = vp()->grab().toImage().pixelColor(at.x(), h.top + 2);
        release(at);
        const QColor want = platform::toQColor(t.top);
        EXPECT_LE(std::abs(pixel.red() - want.red()) + std::abs(pixel.green() - want.green())
                      + std::abs(pixel.blue() - want.blue()),
                  12)
            << pixel.name().toStdString() << " for " << want.name().toStdString();
    }
}

TEST_F(MouseStepsTest, AHeaderPressDragsItsColumnOnlyWhereItNeitherSizesNorSelects)
{
    std::vector<int> drags; // the column each drag carried
    const platform::DragRunner previous = platform::setDragRunner([&](const platform::DragRequest& d) {
        drags.push_back(d.data.column());
        return platform::DropEffect::None;
    });
    grid->DragDropSettings.OleDropSource = true;
    grid->DragDropSettings.OleColumnDragDrop = true;
    grid->EnhRowColMove = false; // the grid's own column moving would take the header press
    grid->setOptions(grid->options() | platform::goColSizing);
    const platform::Rect h = grid->cellRect(2, 0);
    const struct {
        const char* name;
        QPoint at;
        bool colSelect;
        bool drag;
        platform::TGridState state; // right after the press
    } cases[] = {
        {"the middle of a header", {(h.left + h.right) / 2, h.top + 5}, false, true, platform::TGridState::gsNormal},
        {"4 pixels inside the border", {h.right - 4, h.top + 5}, false, true, platform::TGridState::gsNormal},
        {"near the right border", {h.right - 2, h.top + 5}, false, false, platform::TGridState::gsColSizing},
        {"near the left border", {h.left + 1, h.top + 5}, false, false, platform::TGridState::gsColSizing},
        {"a header that selects its column", {(h.left + h.right) / 2, h.top + 5}, true, false,
         platform::TGridState::gsNormal},
    };
    int downs = 0;
    grid->onMouseDown = [&](platform::TStringGrid*, platform::TMouseButton, platform::TShiftState, int, int) { ++downs; };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        grid->MouseActions.ColSelect = t.colSelect;
        drags.clear();
        downs = 0;
        move(t.at);
        press(t.at);
        EXPECT_EQ(grid->gridState(), t.state);
        EXPECT_EQ(downs, 1) << "a press kept for a drag is reported as any other";
        QTest::mouseMove(vp(), t.at + QPoint(12, 0));
        EXPECT_EQ(drags, t.drag ? std::vector<int>{2} : std::vector<int>{});
        release(t.at + QPoint(12, 0));
        grid->setColWidths(2, h.right - h.left);
    }
    grid->MouseActions.ColSelect = false;
    grid->onMouseDown = nullptr;
    platform::setDragRunner(previous);
}

TEST_F(MouseStepsTest, APressIsKeptForADragOnlyWhereEveryConditionHolds)
{
    int drags = 0;
    const platform::DragRunner previous = platform::setDragRunner([&](const platform::DragRequest&) {
        ++drags;
        return platform::DropEffect::None;
    });
    grid->AddButton(3, 4, 20, 14, QStringLiteral("..."), haRight, vaCenter);
    grid->AddCheckBox(3, 5, false, false);
    const TGridRect range{2, 3, 3, 5};
    // Every case starts from a grid where a press on (2, 4) may start a drag.
    const auto dragSource = [&]() {
        grid->DragDropSettings.OleDropSource = true;
        grid->setOptions((grid->options() | platform::goColSizing | platform::goRangeSelect)
                         & ~platform::TGridOptions(platform::goEditing));
        grid->EnhRowColMove = true;
        grid->MouseActions.ColSelect = false;
        grid->MouseActions.AllSelect = false;
        grid->SetSelection(range);
    };
    const struct {
        const char* name;
        QPoint cell;
        int dx; // press offset from the cell's left edge; -1: the middle
        std::function<void()> change;
        bool kept;
    } cases[] = {
        {"a cell of the selected range", {2, 4}, -1, [] {}, true},
        {"the one selected cell", {2, 4}, -1, [&] { grid->SetSelection(TGridRect{2, 4, 2, 4}); }, true},
        {"a cell outside the selection", {4, 4}, -1, [] {}, false},
        {"a header while the grid moves its columns itself", {2, 0}, -1, [] {}, false},
        {"a header of a grid that does not move its columns", {2, 0}, -1, [&] { grid->EnhRowColMove = false; }, true},
        {"an editing grid", {2, 4}, -1, [&] { grid->setOptions(grid->options() | platform::goEditing); }, false},
        {"a selected cell with a button", {3, 4}, -1, [] {}, false},
        {"a selected cell with a check box", {3, 5}, -1, [] {}, false},
        {"without OleDropSource", {2, 4}, -1, [&] { grid->DragDropSettings.OleDropSource = false; }, false},
        {"a header that selects its column",
         {2, 0},
         -1,
         [&] {
             grid->EnhRowColMove = false;
             grid->MouseActions.ColSelect = true;
         },
         false},
        {"a header while the corner selects everything",
         {2, 0},
         -1,
         [&] {
             grid->EnhRowColMove = false;
             grid->MouseActions.AllSelect = true;
         },
         false},
        {"the header of a fixed column", {0, 0}, -1, [&] { grid->EnhRowColMove = false; }, false},
        {"3 pixels inside a sizable column", {2, 4}, 3, [] {}, false},
        {"4 pixels inside a sizable column", {2, 4}, 4, [] {}, true},
        {"3 pixels inside a column that is not sized",
         {2, 4},
         3,
         [&] { grid->setOptions(grid->options() & ~platform::TGridOptions(platform::goColSizing)); },
         true},
    };
    int downs = 0;
    std::vector<QPoint> clicks; // (col, row) of every OnClickCell
    grid->onMouseDown = [&](platform::TStringGrid*, platform::TMouseButton, platform::TShiftState, int, int) { ++downs; };
    grid->OnClickCell = [&](TExtStringGridInput*, int row, int col) { clicks.emplace_back(col, row); };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        dragSource();
        t.change();
        const TGridRect before = grid->Selection();
        const platform::Rect rc = grid->cellRect(t.cell.x(), t.cell.y());
        const QPoint at(t.dx < 0 ? (rc.left + rc.right) / 2 : rc.left + t.dx, (rc.top + rc.bottom) / 2);
        drags = downs = 0;
        clicks.clear();
        move(at);
        press(at);
        if (t.kept) {
            // The press selects nothing; it is reported, and as a click on its cell.
            EXPECT_EQ(grid->Selection(), before);
            EXPECT_EQ(grid->gridState(), platform::TGridState::gsNormal);
            EXPECT_EQ(downs, 1);
            EXPECT_EQ(clicks, std::vector<QPoint>{t.cell});
            EXPECT_TRUE(grid->hasFocus());
        }
        QTest::mouseMove(vp(), at + QPoint(12, 0));
        EXPECT_EQ(drags, t.kept ? 1 : 0);
        release(at + QPoint(12, 0));
    }
    grid->onMouseDown = nullptr;
    grid->OnClickCell = nullptr;
    platform::setDragRunner(previous);
}

TEST_F(MouseStepsTest, AFlaggedDisjunctRowKeptForADragIsClickedByTheRelease)
{
    int drags = 0;
    const platform::DragRunner previous = platform::setDragRunner([&](const platform::DragRequest&) {
        ++drags;
        return platform::DropEffect::None;
    });
    grid->MouseActions.SetDisjunctRowSelect(true);
    grid->DragDropSettings.OleDropSource = true;
    grid->setOptions(grid->options() & ~platform::TGridOptions(platform::goEditing));
    const struct {
        const char* name;
        Qt::KeyboardModifiers keys;
        bool noCtrl; // DisjunctRowSelectNoCtrl
        std::vector<int> flagged; // after a press and release on flagged row 6
    } cases[] = {
        {"Ctrl drops the row, the others stay", Qt::ControlModifier, false, {3}},
        {"a plain click starts afresh from the row", Qt::NoModifier, false, {6}},
        {"rows that toggle without Ctrl drop it", Qt::NoModifier, true, {3}},
    };
    int ups = 0;
    grid->onMouseUp = [&](platform::TStringGrid*, platform::TMouseButton, platform::TShiftState, int, int) { ++ups; };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        grid->MouseActions.DisjunctRowSelectNoCtrl = t.noCtrl;
        grid->ClearRowSelect();
        grid->SetRowSelect(3, true);
        grid->SetRowSelect(6, true);
        ups = 0;
        move(centre(2, 6));
        press(centre(2, 6), t.keys);
        release(centre(2, 6), t.keys);
        std::vector<int> flagged;
        for (int r = 1; r < grid->RowCount(); ++r)
            if (grid->RowSelect(r))
                flagged.push_back(r);
        EXPECT_EQ(flagged, t.flagged);
        EXPECT_EQ(ups, 1) << "the release is reported as any other";
    }
    EXPECT_EQ(drags, 0);
    grid->onMouseUp = nullptr;
    platform::setDragRunner(previous);
}

TEST_F(MouseStepsTest, APressKeptForADragMovesTheRowIndicatorWhenReleased)
{
    int drags = 0;
    const platform::DragRunner previous = platform::setDragRunner([&](const platform::DragRequest&) {
        ++drags;
        return platform::DropEffect::None;
    });
    grid->DragDropSettings.OleDropSource = true;
    grid->setOptions(grid->options() & ~platform::TGridOptions(platform::goEditing));
    grid->RowIndicator = platform::Bitmap(8, 8, platform::clRed);
    grid->FocusCell(2, 3);
    grid->SetSelection(TGridRect{2, 3, 3, 6});
    const int oldRow = grid->row();
    ASSERT_NE(oldRow, 5);
    move(centre(2, 5));
    press(centre(2, 5));
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->row(), oldRow) << "the press was kept for a drag";
    grid->painted.clear();
    release(centre(2, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(QPoint(grid->col(), grid->row()), QPoint(2, 5));
    EXPECT_TRUE(grid->wasPainted(0, oldRow)) << "the indicator left the old row";
    EXPECT_TRUE(grid->wasPainted(0, 5)) << "and shows at the new one";
    EXPECT_EQ(drags, 0);
    platform::setDragRunner(previous);
}

TEST_F(MouseStepsTest, PressesOnCellTextReportTheCellAsTheUserSeesIt)
{
    grid->EnableHTML = true;
    grid->SetURLShow(true);
    grid->UrlOpener = [](const QUrl&) { return true; };
    grid->setColWidths(2, 160);
    grid->setColWidths(3, 160);
    std::vector<QPoint> anchors, clicks; // (col, row) of OnAnchorClick and OnClickCell
    grid->OnAnchorClick = [&](TExtStringGridInput*, int row, int col, const QString&, bool&) {
        anchors.emplace_back(col, row);
    };
    grid->OnClickCell = [&](TExtStringGridInput*, int row, int col) { clicks.emplace_back(col, row); };
    const QString control = QStringLiteral("<CONTROL TYPE=\"CHECK\" ID=\"k\" VALUE=\"FALSE\" WIDTH=\"20\">");
    const struct {
        const char* name;
        bool hideColumn1; // real column c then shows at display column c - 1
        QPoint merge; // top-left of a 2 by 2 merge (real column), (-1, -1) for none
        QPoint textCell; // real column
        QString text;
        QPoint pressed; // display column
        int dx; // press offset from the cell's left edge; -1: the middle
        std::vector<QPoint> anchors;
        std::vector<QPoint> clicks;
        QPoint current; // afterwards, display column
    } cases[] = {
        {"an anchor right of a hidden column", true, {-1, -1}, {3, 2}, QStringLiteral("<a href=\"x\">link</a>"),
         {2, 2}, 6, {{2, 2}}, {}, {1, 1}},
        {"a URL right of a hidden column", true, {-1, -1}, {3, 5}, QStringLiteral("http://example.invalid/"),
         {2, 5}, -1, {{2, 5}}, {}, {1, 1}},
        {"an anchor of a merged cell", false, {2, 3}, {2, 3}, QStringLiteral("<a href=\"x\">link</a>"), {2, 3}, 6,
         {{2, 3}}, {}, {1, 1}},
        {"beside the control of a merged cell's lower right part", false, {2, 3}, {2, 3}, control, {3, 4}, -1, {},
         {{3, 4}}, {2, 3}},
        {"beside a control right of a hidden column", true, {-1, -1}, {3, 6}, control, {2, 6}, -1, {}, {{2, 6}},
         {2, 6}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        grid->UnHideColumnsAll();
        grid->SplitAllCells();
        if (t.merge.x() >= 0)
            grid->MergeCells(t.merge.x(), t.merge.y(), 2, 2);
        if (t.hideColumn1)
            grid->HideColumn(1);
        grid->SetCells(t.textCell.x(), t.textCell.y(), t.text);
        grid->FocusCell(1, 1);
        anchors.clear();
        clicks.clear();
        const platform::Rect rc = grid->cellRect(t.pressed.x(), t.pressed.y());
        const QPoint at = t.dx < 0 ? QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2)
                                   : QPoint(rc.left + t.dx, rc.top + 8); // on the text's first line
        click(at);
        EXPECT_EQ(anchors, t.anchors);
        EXPECT_EQ(clicks, t.clicks);
        EXPECT_EQ(QPoint(grid->col(), grid->row()), t.current);
        grid->SetCells(t.textCell.x(), t.textCell.y(), QString());
    }
    grid->UnHideColumnsAll();
    grid->SplitAllCells();
    grid->OnAnchorClick = nullptr;
    grid->OnClickCell = nullptr;
    grid->UrlOpener = nullptr;
}

namespace {
// Room for a radio group in cell (3, 4), 400 by 120 pixels, whose clicks count without editing;
// its three items Alpha, Beta and Gamma; and the items a click picks, gathered in picked.
void radioGroupCell(ExposedGrid& grid, platform::TStringList& items, std::vector<int>& picked)
{
    grid.ControlLook.RadioAlwaysActive = true;
    grid.setColWidths(3, 400);
    grid.setRowHeights(4, 120);
    items.Add(QStringLiteral("Alpha"));
    items.Add(QStringLiteral("Beta"));
    items.Add(QStringLiteral("Gamma"));
    grid.OnRadioClick = [&picked](TExtStringGridInput*, int, int, int index) { picked.push_back(index); };
}
} // namespace

TEST_F(MouseStepsTest, ARadioGroupPicksItsItemInTheCellsOwnFont)
{
    platform::TStringList items;
    std::vector<int> picked;
    radioGroupCell(*grid, items, picked);
    // The items of a group are 16 pixels of button plus their text wide (horizontal) or the larger
    // of 16 and a text line high (vertical). The press lies just inside the second item as the
    // grid's font measures it.
    // The cell's own font size picks the font: 8 points, then 24.
    QFont smallFont = grid->Columns().Items(3)->Font().font;
    smallFont.setPointSize(8);
    QFont bigFont = smallFont;
    bigFont.setPointSize(24);
    const QFontMetrics small(smallFont), big(bigFont);
    const struct {
        const char* name;
        bool horizontal;
        int offset;
        int bigSpan; // the first item's span in the larger font
    } cases[] = {
        {"horizontal", true, small.horizontalAdvance(QStringLiteral("Alpha")) + 16 + 2,
         big.horizontalAdvance(QStringLiteral("Alpha")) + 16},
        {"vertical", false, std::max(16, small.height()) + 2, std::max(16, big.height())},
    };
    for (const auto& t : cases) {
        ASSERT_GT(t.bigSpan, t.offset) << t.name << ": the larger font must make the first item cover the press";
        for (const int size : {8, 24}) {
            SCOPED_TRACE(testing::Message() << t.name << ", cell font size " << size);
            grid->SetCells(3, 4, QString());
            grid->AddRadio(3, 4, t.horizontal ? 1 : 0, -1, &items);
            grid->SetFontSizes(3, 4, size);
            picked.clear();
            const platform::Rect rc = grid->CellRect(3, 4);
            const QPoint at =
                t.horizontal ? QPoint(rc.left + t.offset, rc.top + 4) : QPoint(rc.left + 4, rc.top + t.offset);
            click(at);
            const int expected = size == 8 ? 1 : 0;
            EXPECT_EQ(picked, std::vector<int>{expected});
            int index = -9;
            grid->GetRadioIdx(3, 4, index);
            EXPECT_EQ(index, expected);
            grid->RemoveRadio(3, 4);
        }
    }
    // A group driven by its text (an index below -1) keeps the chosen item as the cell's text.
    grid->SetCells(3, 4, QStringLiteral("Gamma"));
    grid->AddRadio(3, 4, 1, -2, &items);
    picked.clear();
    const platform::Rect rc = grid->CellRect(3, 4);
    click(QPoint(rc.left + 4, rc.top + 4));
    EXPECT_EQ(picked, std::vector<int>{0});
    EXPECT_EQ(grid->Cells(3, 4), QStringLiteral("Alpha"));
    int index = 0;
    grid->GetRadioIdx(3, 4, index);
    EXPECT_EQ(index, -2) << "the group stays driven by its text";
    grid->RemoveRadio(3, 4);
    grid->OnRadioClick = nullptr;
}

TEST_F(MouseStepsTest, ChangesOfAnEditorWhileThePressOpensItAreNoTypedText)
{
    // OnMouseDown runs inside the press, after the press opened the spin editor of the current
    // cell: a step of the editor then (here the handler's) is not live text for the cell; a step
    // after the press is.
    grid->Columns().Items(2)->SetEditor(edSpinEdit);
    grid->setOptions(grid->options() | platform::goEditing);
    grid->ShowEditProcess = true;
    grid->SetCells(2, 4, QStringLiteral("20"));
    grid->FocusCell(2, 4);
    bool opened = false;
    grid->onMouseDown = [&](platform::TStringGrid*, platform::TMouseButton, platform::TShiftState, int, int) {
        if (!grid->EditMode() || !grid->SpinEdit()->isVisible())
            return;
        opened = true;
        grid->SpinEdit()->IncreaseValue(false);
    };
    click(centre(2, 4));
    grid->onMouseDown = nullptr;
    ASSERT_TRUE(opened) << "the press opened the editor";
    EXPECT_EQ(grid->Cells(2, 4), QStringLiteral("20"));
    grid->SpinEdit()->IncreaseValue(false);
    EXPECT_EQ(grid->Cells(2, 4), grid->SpinEdit()->text()) << "a later step is live";
    EXPECT_NE(grid->Cells(2, 4), QStringLiteral("20"));
    grid->HideInplaceEdit();
}

TEST_F(MouseStepsTest, APressKnowsOneModifierAltBeforeShiftBeforeCtrl)
{
    grid->MouseActions.SetDisjunctRowSelect(true);
    const struct {
        const char* name;
        Qt::KeyboardModifiers keys;
        bool deselect; // a Ctrl press on a selected row deselects it at the release
        bool othersKept; // row 3, selected before
    } cases[] = {
        {"none: a fresh start", Qt::NoModifier, false, false},
        {"Ctrl", Qt::ControlModifier, true, true},
        {"Ctrl+Shift is a Shift press", Qt::ControlModifier | Qt::ShiftModifier, false, true},
        {"Ctrl+Alt is an Alt press", Qt::ControlModifier | Qt::AltModifier, false, true},
        {"Alt+Shift+Ctrl is an Alt press", Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, false, true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        click(centre(2, 3));
        click(centre(2, 6), Qt::ControlModifier);
        ASSERT_TRUE(grid->RowSelect(3));
        ASSERT_TRUE(grid->RowSelect(6));
        move(centre(2, 6));
        press(centre(2, 6), t.keys);
        EXPECT_EQ(grid->DeselectState(), t.deselect);
        release(centre(2, 6), t.keys);
        EXPECT_EQ(grid->RowSelect(6), !t.deselect);
        EXPECT_EQ(grid->RowSelect(3), t.othersKept);
    }
}

TEST_F(MouseStepsTest, ARightPressSelectsAsTheSettingsSay)
{
    int rightClicks = 0;
    grid->SetCells(4, 9, QStringLiteral("http://example.invalid/"));
    QMenu menu;
    menu.addAction(QStringLiteral("Delete rows"));
    const struct {
        const char* name;
        bool selectOnRight, handler, disjunctRows, urlEdit;
        Qt::KeyboardModifiers keys;
        QPoint at;
        QPoint current; // afterwards
        std::vector<int> rowFlags;
        bool editor;
        bool withMenu; // the grid's PopupMenu assigned
        std::vector<int> flaggedBefore; // with disjunct rows
    } cases[] = {
        {"off: nothing moves", false, true, false, false, Qt::NoModifier, {3, 4}, {1, 1}, {}, false, false, {}},
        {"with a handler", true, true, false, false, Qt::NoModifier, {3, 4}, {3, 4}, {}, false, false, {}},
        {"through the left press", true, false, false, false, Qt::NoModifier, {3, 4}, {3, 4}, {}, false, false, {}},
        {"a header is no cell to select", true, true, false, false, Qt::NoModifier, {3, 0}, {1, 1}, {}, false, false, {}},
        {"disjunct rows start afresh", true, true, true, false, Qt::NoModifier, {3, 5}, {3, 5}, {5}, false, false, {2}},
        {"disjunct rows, Ctrl adds", true, true, true, false, Qt::ControlModifier, {3, 5}, {3, 5}, {2, 5}, false, false, {2}},
        {"a link that may be edited", false, true, false, true, Qt::NoModifier, {4, 9}, {4, 9}, {}, true, false, {}},
        // A menu opened on one of several selected rows works on all of them.
        {"a menu keeps the selected rows", true, true, true, false, Qt::NoModifier, {3, 5}, {3, 5}, {2, 5}, false, true, {2, 5}},
        {"a menu on another row takes it alone", true, true, true, false, Qt::NoModifier, {3, 7}, {3, 7}, {7}, false, true, {2, 5}},
        {"without a menu the rows start afresh", true, true, true, false, Qt::NoModifier, {3, 5}, {3, 5}, {5}, false, false, {2, 5}},
        {"a menu and Ctrl still toggle", true, true, true, false, Qt::ControlModifier, {3, 5}, {3, 5}, {2}, false, true, {2, 5}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        grid->MouseActions.SelectOnRightClick = t.selectOnRight;
        grid->MouseActions.SetDisjunctRowSelect(t.disjunctRows);
        grid->SetURLShow(t.urlEdit);
        grid->URLEdit = t.urlEdit;
        grid->PopupMenu = t.withMenu ? &menu : nullptr;
        grid->HideInplaceEdit();
        grid->FocusCell(1, 1);
        grid->ClearRowSelect();
        for (const int flagged : t.flaggedBefore)
            grid->SetRowSelect(flagged, true);
        rightClicks = 0;
        if (t.handler)
            grid->OnRightClickCell = [&](TExtStringGridInput*, int, int) { ++rightClicks; };
        else
            grid->OnRightClickCell = nullptr;
        const QPoint p = centre(t.at.x(), t.at.y());
        move(p);
        QTest::mousePress(vp(), Qt::RightButton, t.keys, p);
        QTest::mouseRelease(vp(), Qt::RightButton, t.keys, p);
        EXPECT_EQ(QPoint(grid->col(), grid->row()), t.current);
        EXPECT_EQ(rightClicks, t.handler ? 1 : 0);
        std::vector<int> flags;
        for (int r = 1; r < grid->RowCount(); ++r)
            if (grid->RowSelect(r))
                flags.push_back(r);
        if (t.disjunctRows) {
            EXPECT_EQ(flags, t.rowFlags);
        }
        EXPECT_EQ(grid->editorMode(), t.editor);
    }
    grid->HideInplaceEdit();
    grid->OnRightClickCell = nullptr;
    grid->MouseActions.SelectOnRightClick = false;
    grid->MouseActions.SetDisjunctRowSelect(false);

    // The assigned menu opens where the right button asked for it; without one nothing opens.
    for (QMenu* assigned : {static_cast<QMenu*>(nullptr), &menu}) {
        SCOPED_TRACE(assigned ? "with a menu" : "without a menu");
        grid->PopupMenu = assigned;
        const QPoint p = centre(3, 4);
        QContextMenuEvent ev(QContextMenuEvent::Mouse, p, vp()->mapToGlobal(p));
        QApplication::sendEvent(vp(), &ev);
        EXPECT_EQ(menu.isVisible(), assigned != nullptr);
        menu.hide();
    }
    grid->PopupMenu = nullptr;
}

TEST_F(MouseStepsTest, AHeaderEditorOpensAfterThePressWasHandledAsAnyOther)
{
    grid->ControlLook.CheckAlwaysActive = true;
    grid->AddCheckBox(4, 0, false, false);
    std::vector<QPoint> clicks, rightClicks;
    grid->OnClickCell = [&](TExtStringGridInput*, int row, int col) { clicks.emplace_back(col, row); };
    grid->OnRightClickCell = [&](TExtStringGridInput*, int row, int col) { rightClicks.emplace_back(col, row); };
    const struct {
        const char* name;
        TGridFixedCellEdit edit;
        Qt::MouseButton button;
        int col;
        bool editor;
        std::vector<QPoint> clicks, rightClicks;
    } cases[] = {
        {"left press", fceLeftClick, Qt::LeftButton, 2, true, {{2, 0}}, {}},
        {"right press", fceRightClick, Qt::RightButton, 2, true, {}, {{2, 0}}},
        {"left press where a right one edits", fceRightClick, Qt::LeftButton, 2, false, {{2, 0}}, {}},
        {"a header check box toggles instead", fceLeftClick, Qt::LeftButton, 4, false, {}, {}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        grid->MouseActions.FixedRowsEdit = t.edit;
        clicks.clear();
        rightClicks.clear();
        bool before = false;
        grid->GetCheckBoxState(4, 0, before);
        const QPoint p = centre(t.col, 0);
        move(p);
        QTest::mousePress(vp(), t.button, Qt::NoModifier, p);
        QTest::mouseRelease(vp(), t.button, Qt::NoModifier, p);
        EXPECT_EQ(grid->EditTrans()->isVisible(), t.editor);
        EXPECT_EQ(clicks, t.clicks);
        EXPECT_EQ(rightClicks, t.rightClicks);
        bool after = false;
        grid->GetCheckBoxState(4, 0, after);
        EXPECT_EQ(after != before, t.col == 4);
        grid->EditTrans()->hide();
        grid->setFocus();
        QCoreApplication::processEvents();
    }
    grid->MouseActions.FixedRowsEdit = fceNone;
    grid->OnClickCell = nullptr;
    grid->OnRightClickCell = nullptr;
}

TEST_F(MouseStepsTest, ACheckBoxTogglesAnywhereInItsCellUnlessThePressMustBePrecise)
{
    grid->ControlLook.CheckAlwaysActive = true;
    grid->AddCheckBox(3, 5, false, false);
    const platform::Rect c = grid->CellRect(3, 5);
    const int k = grid->ControlLook.CheckSize();
    const struct {
        const char* name;
        QPoint at;
        bool toggles, preciseToggles;
    } presses[] = {
        {"on the box", {c.left + 2 + k / 2, c.top + 2 + k / 2}, true, true},
        {"the box's first pixel", {c.left + 2, c.top + 2}, true, true},
        {"right of the box", {c.left + 2 + k + 2, c.top + 2 + k / 2}, true, false},
        {"the cell's far corner", {c.right - 2, c.bottom - 2}, true, false},
    };
    for (const bool precise : {false, true}) {
        grid->MouseActions.PreciseCheckBoxCheck = precise;
        for (const auto& p : presses) {
            SCOPED_TRACE(testing::Message() << (precise ? "precise, " : "") << p.name);
            bool before = false, after = false;
            grid->GetCheckBoxState(3, 5, before);
            click(p.at);
            grid->GetCheckBoxState(3, 5, after);
            EXPECT_EQ(after != before, precise ? p.preciseToggles : p.toggles);
        }
    }
    grid->MouseActions.PreciseCheckBoxCheck = false;
}

TEST_F(MouseStepsTest, DirectEditStartsOnlyFourPixelsInsideTheCell)
{
    grid->setOptions(grid->options() | platform::goEditing);
    grid->MouseActions.DirectEdit = true;
    const platform::Rect c = grid->CellRect(3, 4);
    const struct {
        int x;
        bool editor;
    } presses[] = {{c.left + 3, false}, {c.left + 4, true}, {(c.left + c.right) / 2, true}, {c.right - 4, true},
                   {c.right - 3, false}};
    for (const auto& p : presses) {
        SCOPED_TRACE(testing::Message() << "x " << p.x - c.left << " in a cell " << c.right - c.left << " wide");
        grid->HideInplaceEdit();
        grid->FocusCell(1, 1);
        click(QPoint(p.x, c.top + 6));
        EXPECT_EQ(QPoint(grid->col(), grid->row()), QPoint(3, 4));
        EXPECT_EQ(grid->editorMode(), p.editor);
    }
    grid->HideInplaceEdit();
    grid->MouseActions.DirectEdit = false;
}

TEST_F(MouseStepsTest, RightToLeftAColumnIsSizedAtItsOwnLeftBorder)
{
    grid->setOptions(grid->options() | platform::goColSizing);
    grid->setLayoutDirection(Qt::RightToLeft);
    std::vector<std::pair<int, int>> sizes;
    grid->OnColumnSizing = [&](TExtStringGridInput*, int col, int size) { sizes.emplace_back(col, size); };
    // Column 2's line runs down its left side: dragged 16 pixels left, the column grows by 16.
    const int before = grid->colWidths(2);
    const QPoint border(grid->CellRect(2, 0).left - 1, 5);
    move(border);
    press(border);
    move(border - QPoint(16, 0));
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), std::make_pair(2, before + 16));
    release(border - QPoint(16, 0));
    EXPECT_EQ(grid->colWidths(2), before + 16);

    // A double click at a header's left border fits that column, at its right border the column
    // right of it.
    grid->SetCells(3, 4, QStringLiteral("a rather long text that needs room"));
    grid->SetCells(2, 4, QStringLiteral("another text that is long enough"));
    const struct {
        const char* name;
        int col; // the header clicked
        bool leftBorder;
        int fitted;
    } cases[] = {{"left border", 3, true, 3}, {"right border", 3, false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setColWidths(2, 40);
        grid->setColWidths(3, 40);
        const platform::Rect h = grid->CellRect(c.col, 0);
        QTest::mouseDClick(vp(), Qt::LeftButton, Qt::NoModifier, QPoint(c.leftBorder ? h.left + 1 : h.right - 2, 5));
        QCoreApplication::processEvents();
        EXPECT_GT(grid->colWidths(c.fitted), 40);
        EXPECT_EQ(grid->colWidths(5 - c.fitted), 40) << "the other column keeps its width";
    }
    grid->OnColumnSizing = nullptr;
    grid->setLayoutDirection(Qt::LeftToRight);
}

TEST_F(MouseStepsTest, RightToLeftTheButtonsAtACellsEndAreFoundAtItsLeft)
{
    grid->setLayoutDirection(Qt::RightToLeft);
    // The spin buttons shown in every cell: their halves at the cell's left end.
    grid->ControlLook.SetSpinButtonsAlwaysVisible(true);
    grid->OnGetEditorType = [](TExtStringGrid*, int col, int, TEditorType& editor) {
        if (col == 2)
            editor = edSpinEdit;
    };
    const platform::Rect spin = grid->CellRect(2, 3);
    click(QPoint(spin.left + 5, spin.bottom - 2));
    EXPECT_TRUE(grid->SpinDownClick());
    click(QPoint(spin.right - 5, spin.top + 2));
    EXPECT_FALSE(grid->SpinUpClick() || grid->SpinDownClick()) << "the cell's right end holds no button";
    grid->OnGetEditorType = nullptr;
    grid->ControlLook.SetSpinButtonsAlwaysVisible(false);

    // A header's drop-down button is its left 16 pixels.
    grid->HoverFixedCells = hfFixedRows;
    grid->ControlLook.FixedDropDownButton = true;
    std::vector<int> asked;
    grid->OnFixedDropDownClick = [&](TExtStringGridInput*, int col, int, QMenu*& m, bool&) {
        asked.push_back(col);
        m = nullptr;
    };
    const platform::Rect header = grid->cellRect(3, 0);
    click(QPoint(header.right - 8, 5));
    EXPECT_TRUE(asked.empty());
    click(QPoint(header.left + 8, 5));
    EXPECT_EQ(asked, std::vector<int>{3});
    grid->OnFixedDropDownClick = nullptr;
    grid->ControlLook.FixedDropDownButton = false;
    grid->HoverFixedCells = hfNone;

    // The expand button stands in the cell's top-left corner.
    grid->AddExpand(4, 5, 60);
    const platform::Rect cell = grid->CellRect(4, 5);
    EXPECT_EQ(grid->GetExpandRect(4, 5), (platform::Rect{cell.left + 2, cell.top + 2, cell.left + 13, cell.top + 13}));

    // A rating counts its half stars from the cell's right end.
    grid->setOptions(grid->options() | platform::goEditing);
    grid->AddRating(1, 6, 5, platform::clYellow, platform::clSilver);
    std::vector<double> rates;
    grid->OnRatingChange = [&](TExtStringGrid*, int, int, double& rate, bool&) { rates.push_back(rate); };
    const platform::Rect stars = grid->CellRect(1, 6);
    for (int dx : {8, 17, 45})
        click(QPoint(stars.right - 1 - dx, (stars.top + stars.bottom) / 2));
    EXPECT_EQ(rates, (std::vector<double>{0, 0.5, 2.5}));
    grid->OnRatingChange = nullptr;
    grid->setLayoutDirection(Qt::LeftToRight);
}

TEST_F(MouseStepsTest, RightToLeftARadioGroupRunsFromTheRightAndAClickPicksTheItemShown)
{
    platform::TStringList items;
    std::vector<int> picked;
    radioGroupCell(*grid, items, picked);
    grid->ControlLook.SetControlStyle(csGlyph);
    // The selected item's button red, the others blue (the white corner is transparent).
    auto glyph = [](platform::Color c) {
        platform::Bitmap b(12, 12, c);
        b.setPixel(0, 11, platform::clWhite);
        return b;
    };
    grid->ControlLook.SetRadioOnGlyph(glyph(platform::rgb(255, 0, 0)));
    grid->ControlLook.SetRadioOffGlyph(glyph(platform::rgb(0, 0, 255)));
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    for (const bool horizontal : {true, false}) {
        for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
            const bool rtl = d == Qt::RightToLeft;
            SCOPED_TRACE(testing::Message() << (horizontal ? "horizontal, " : "vertical, ")
                                            << (rtl ? "right to left" : "left to right"));
            grid->setLayoutDirection(d);
            grid->SetCells(3, 4, QString());
            grid->AddRadio(3, 4, horizontal ? 1 : 0, 0, &items);
            QCoreApplication::processEvents();
            const QImage img = vp()->grab().toImage();
            const platform::Rect rc = grid->CellRect(3, 4);
            // The buttons painted: the first (selected) red, the others blue, by their centres.
            std::vector<QPoint> buttons;
            for (int y = rc.top; y < rc.bottom; ++y)
                for (int x = rc.left; x < rc.right; ++x) {
                    const QRgb p = img.pixel(x, y);
                    if ((p == red || p == blue) && (x == rc.left || img.pixel(x - 1, y) != p)
                        && (y == rc.top || img.pixel(x, y - 1) != p))
                        buttons.emplace_back(x + 5, y + 5); // a glyph's top-left corner
                }
            ASSERT_EQ(buttons.size(), 3u);
            std::sort(buttons.begin(), buttons.end(), [&](QPoint a, QPoint b) {
                return horizontal ? (rtl ? a.x() > b.x() : a.x() < b.x()) : a.y() < b.y();
            });
            EXPECT_EQ(img.pixel(buttons[0] - QPoint(5, 5)), red) << "the first item comes first in the reading order";
            // The first button stands at the cell's start: its right end right to left.
            if (rtl)
                EXPECT_GT(buttons[0].x(), rc.right - 24);
            else
                EXPECT_LT(buttons[0].x(), rc.left + 24);
            // A click on a button picks its item.
            for (int i : {2, 1}) {
                picked.clear();
                click(buttons[size_t(i)]);
                EXPECT_EQ(picked, std::vector<int>{i});
            }
            grid->RemoveRadio(3, 4);
        }
    }
    grid->setLayoutDirection(Qt::LeftToRight);
    grid->OnRadioClick = nullptr;
    grid->ControlLook.RadioAlwaysActive = false;
}

TEST_F(MouseStepsTest, RightToLeftTheCursorWrapsAtTheColumnsWhereTheKeysPoint)
{
    grid->Navigation.CursorAdvance = caLoop;
    grid->setLayoutDirection(Qt::RightToLeft);
    const struct {
        const char* name;
        int from;
        Qt::Key key;
        int to;
    } cases[] = {{"Left at the last column", 5, Qt::Key_Left, 1},
                 {"Right at the first column", 1, Qt::Key_Right, 5},
                 {"Left inside", 2, Qt::Key_Left, 3},
                 {"Right inside", 3, Qt::Key_Right, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->FocusCell(c.from, 3);
        QTest::keyClick(grid, c.key);
        EXPECT_EQ(grid->col(), c.to);
        EXPECT_EQ(grid->row(), 3);
    }
    grid->Navigation.CursorAdvance = caDefault;
    grid->setLayoutDirection(Qt::LeftToRight);
}

// The hovered row and the lit fixed cells are kept by place across the program's changes of the
// rows and columns (a live table's hover row must not flicker): where the change left no row or
// column at that place, nothing is painted or read there, and the next move or the mouse leaving
// goes on from the place the mouse is over.
TEST_F(MouseStepsTest, AHoverLeftPastTheLastRowOrColumnPaintsNothingThere)
{
    const struct {
        const char* name;
        QPoint hover; // the fixed cell the mouse rests on
        std::function<void(TExtStringGrid&)> change;
    } cases[] = {
        {"its row and those below removed", {0, 10}, [](TExtStringGrid& g) { g.RemoveRows(6, g.RowCount() - 6); }},
        {"the row count lowered past it", {0, 10}, [](TExtStringGrid& g) { g.SetRowCount(5); }},
        {"its row and those below hidden", {0, 10}, [](TExtStringGrid& g) { g.HideRows(4, g.RowCount() - 1); }},
        {"the column count lowered past its column", {4, 0}, [](TExtStringGrid& g) { g.SetColCount(3); }},
        {"its column hidden, the last", {5, 0}, [](TExtStringGrid& g) { g.HideColumn(5); }},
    };
    grid->HoverRow = true;
    grid->HoverFixedCells = hfAll;
    grid->SetLook(glListView);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        grid->SetColCount(6);
        grid->SetRowCount(40);
        move(centre(2, 2));
        move(centre(k.hover.x(), k.hover.y()));
        ASSERT_EQ(grid->HoverRowIdx, k.hover.y());
        ASSERT_EQ(grid->HotFixedCell().X, k.hover.x());
        k.change(*grid);
        ASSERT_TRUE(k.hover.x() >= grid->ColCount() || k.hover.y() >= grid->RowCount());
        grid->painted.clear();
        vp()->repaint();
        move(centre(1, 2));
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->HoverRowIdx, 2);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(vp(), &leave);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->HoverRowIdx, -1);
        for (const QPoint& p : grid->painted)
            EXPECT_TRUE(p.x() < grid->ColCount() && p.y() < grid->RowCount()) << p.x() << "," << p.y();
        grid->UnHideColumnsAll();
        grid->UnHideRowsAll();
    }
}

} // namespace
} // namespace gridtest





