// The grid's cursor under the mouse and what it keeps of the mouse over a header when someone else
// changes the cursor; the value the grid remembers when the focus enters it; the thumbs a grid
// that is no tab stop shows after its first paint.
#include "ColumnGridFixture.h"

#include <QLineEdit>
#include <QScrollBar>
#include <stdexcept>

namespace gridtest {
namespace {

class SelectorGrid : public TExtColumnGrid {
public:
    using TExtColumnGrid::TExtColumnGrid;
    using TExtColumnGrid::SetCellSelectorMode;
    using TExtColumnGrid::doEnter;
    QStringList steps; // the cell selections and remembered cells, in order
    bool selectCell(int col, int row) override
    {
        steps << QStringLiteral("select %1,%2").arg(col).arg(row);
        return TExtColumnGrid::selectCell(col, row);
    }
    void RememberCellValue(int col, int row) override
    {
        steps << QStringLiteral("remember %1,%2").arg(col).arg(row);
        TExtColumnGrid::RememberCellValue(col, row);
    }
};

class FocusAndCursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(640, 400);
        other = new QLineEdit(&window);
        other->setGeometry(0, 0, 200, 24);
        grid = new SelectorGrid(&window);
        grid->setGeometry(0, 30, 620, 360);
        grid->SetColCount(5);
        grid->SetRowCount(30);
        for (int r = 1; r < 30; ++r)
            grid->SetCells(0, r, QString::number(r));
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        grid->onEnter = nullptr;
        grid->OnCellValidate = nullptr;
    }
    QWidget* vp() const { return grid->viewport(); }
    QPoint centre(int c, int r) const
    {
        const platform::Rect rc = grid->CellRect(c, r);
        return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    void move(QPoint p) { QTest::mouseMove(vp(), p); }
    QWidget window;
    QLineEdit* other = nullptr;
    SelectorGrid* grid = nullptr;
};

// The split cursor of a fixed column's (row's) sizing edge shows over that edge whatever the mouse
// would select there, and the cell selector's cursor shows over the selector, but not over such
// an edge.
TEST_F(FocusAndCursorTest, SizingEdgesOfFixedCellsShowTheSplitCursorInEveryCase)
{
    grid->MouseActions.RowSelect = true;
    grid->MouseActions.ColSelect = true;
    grid->MouseActions.SizeFixedCol = true;
    grid->MouseActions.SizeFixedRow = true;
    // Just inside the fixed column's right edge (the header row's bottom edge), where the
    // header would also select a row (a column).
    const int colEdge = grid->colWidths(0) - 1;
    const int rowEdge = grid->rowHeights(0) - 1;
    const struct {
        const char* name;
        bool selector;
        QPoint at;
        Qt::CursorShape shape;
    } cases[] = {
        {"fixed column's edge beside a data row", false, QPoint(colEdge, centre(0, 4).y()), Qt::SplitHCursor},
        {"header row's edge below a data column", false, QPoint(centre(2, 0).x(), rowEdge), Qt::SplitVCursor},
        {"the cell selector over a data cell", true, centre(2, 4), Qt::UpArrowCursor},
        {"the cell selector over the fixed column's edge", true, QPoint(colEdge, centre(0, 4).y()), Qt::SplitHCursor},
        {"no selector over a data cell", false, centre(3, 5), Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetCellSelectorMode(c.selector);
        move(centre(3, 6));
        move(c.at);
        EXPECT_EQ(vp()->cursor().shape(), c.shape);
    }
    grid->SetCellSelectorMode(false);
}

// Whoever else changes the cursor (the program, over the grid or its cells) ends what the mouse
// over a header would select; the grid's own cursor does not.
TEST_F(FocusAndCursorTest, ACursorChangedByTheProgramEndsTheHeadersSelectMode)
{
    grid->MouseActions.RowSelect = true;
    const struct {
        const char* name;
        QWidget* (*target)(SelectorGrid*);
    } cases[] = {
        {"the cells' cursor", [](SelectorGrid* g) -> QWidget* { return g->viewport(); }},
        {"the grid's cursor", [](SelectorGrid* g) -> QWidget* { return g; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        move(centre(2, 5));
        move(centre(0, 3));
        ASSERT_EQ(grid->MouseSelectMode(), msRowSelect);
        EXPECT_NE(vp()->cursor().shape(), Qt::ArrowCursor);
        c.target(grid)->setCursor(Qt::WaitCursor);
        EXPECT_EQ(grid->MouseSelectMode(), msNormalSelect);
        // A press on the header now selects no row.
        QTest::mousePress(vp(), Qt::LeftButton, Qt::NoModifier, centre(0, 3));
        QTest::mouseRelease(vp(), Qt::LeftButton, Qt::NoModifier, centre(0, 3));
        EXPECT_NE(grid->Selection(), (TGridRect{1, 3, 4, 3}));
        c.target(grid)->unsetCursor();
    }
    // The grid's own cursor over the header keeps the mode it chose.
    move(centre(2, 5));
    move(centre(0, 7));
    EXPECT_EQ(grid->MouseSelectMode(), msRowSelect);
    move(centre(0, 8));
    EXPECT_EQ(grid->MouseSelectMode(), msRowSelect);
}

// Entering the grid remembers the current cell's value last, also when an OnEnter handler throws:
// the next check compares with the cell the grid was entered in, not one it left long ago. An
// exception thrown into Qt's focus dispatch does not come back out cleanly (Qt's own frames are
// left without their clean-up), so the entry step is run here as the focus change runs it.
TEST_F(FocusAndCursorTest, EnteringRemembersTheCellsValueLastAlsoWhenOnEnterThrows)
{
    grid->setOptions(grid->options() | platform::goEditing);
    grid->MoveToCell(2, 3);
    const struct {
        const char* name;
        bool throws;
        QStringList steps;
    } cases[] = {
        {"a handler that returns", false, {"select 2,3", "remember 2,3"}},
        {"a handler that throws", true, {"remember 2,3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int entered = 0;
        grid->onEnter = [&](platform::TStringGrid*) {
            ++entered;
            if (c.throws)
                throw std::runtime_error("enter failed");
        };
        grid->steps.clear();
        if (c.throws)
            EXPECT_THROW(grid->doEnter(), std::runtime_error);
        else
            grid->doEnter();
        EXPECT_EQ(entered, 1);
        EXPECT_EQ(grid->steps, c.steps);
    }
}

// A grid that is no tab stop, loaded while shown, gets its proportional thumbs on its first paint.
TEST_F(FocusAndCursorTest, AGridThatIsNoTabStopShowsProportionalThumbsAfterItsFirstPaint)
{
    auto* loaded = new TExtColumnGrid(&window);
    loaded->setFocusPolicy(Qt::ClickFocus);
    loaded->BeginLoading();
    loaded->SetScrollProportional(true);
    loaded->setGeometry(0, 30, 300, 150);
    loaded->SetColCount(3);
    loaded->SetRowCount(40);
    loaded->show();
    loaded->Loaded();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded->PaintCount() > 0; }, 2000));
    using platform::TScrollBarKind;
    const platform::TScrollInfo info = loaded->getScrollInfo(TScrollBarKind::sbVertical);
    EXPECT_GT(info.nPage, 0);
    EXPECT_EQ(loaded->verticalScrollBar()->pageStep(), info.nPage);
    delete loaded;
}

} // namespace
} // namespace gridtest
