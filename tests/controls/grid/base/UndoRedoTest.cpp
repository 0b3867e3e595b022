#include "controls/grid/base/BaseGrid.h"
#include "controls/grid/base/UndoRedo.h"

#include <gtest/gtest.h>
#include <memory>

using namespace controls::grid;

namespace {

struct Fixture : ::testing::Test {
    TBaseGrid grid;
    TExtGridUndoRedo undo;
    Fixture()
    {
        grid.setColCount(5);
        grid.setRowCount(5);
        grid.SetUndoRedo(&undo);
    }
    // A change as the grid's editing registers it.
    void change(int col, int row, const QString& value)
    {
        undo.RegisterChange(col, row, grid.Cells(col, row), value);
        grid.SetCells(col, row, value);
    }
};

} // namespace

TEST_F(Fixture, SingleStepsBackAndForth)
{
    EXPECT_EQ(undo.Grid(), &grid);
    change(1, 1, QStringLiteral("a"));
    change(2, 1, QStringLiteral("b"));
    change(3, 1, QStringLiteral("c"));
    undo.Undo();
    undo.Undo();
    EXPECT_EQ(undo.Level(), 1);
    EXPECT_TRUE(undo.CanRedo());
    EXPECT_EQ(grid.Cells(2, 1), QString());
    EXPECT_EQ(QPoint(grid.col(), grid.row()), QPoint(2, 1)); // the undone cell is current
    undo.Redo();
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("b"));
    EXPECT_EQ(grid.Cells(3, 1), QString());
    EXPECT_EQ(undo.Level(), 2);
}

TEST_F(Fixture, SequenceUndoesAndRedoesAsOne)
{
    int undone = 0;
    undo.OnUndo = [&](TExtGridUndoRedo*, TBaseGrid* g, int, int, const QString& orig, const QString& now) {
        EXPECT_EQ(g, &grid);
        EXPECT_FALSE(orig.isEmpty());
        EXPECT_TRUE(now.isEmpty());
        ++undone;
    };
    undo.StartSequence();
    change(1, 2, QStringLiteral("x"));
    change(2, 2, QStringLiteral("y"));
    undo.StopSequence();
    EXPECT_EQ(undo.Count(), 4);
    undo.Undo();
    EXPECT_EQ(undone, 2);
    EXPECT_EQ(grid.Cells(1, 2), QString());
    EXPECT_EQ(grid.Cells(2, 2), QString());
    EXPECT_EQ(undo.Level(), 0);
    EXPECT_FALSE(undo.CanUndo());
    undo.Redo();
    EXPECT_EQ(grid.Cells(1, 2), QStringLiteral("x"));
    EXPECT_EQ(grid.Cells(2, 2), QStringLiteral("y"));
    EXPECT_EQ(undo.Level(), 4);
}

// OnUndo and OnRedo hear of every cell before it is written back, single or in a sequence, with
// the cell's current text and the text about to be written; each only for its own direction.
TEST_F(Fixture, UndoAndRedoEventsHearEachCellBeforeItIsWritten)
{
    QStringList heard;
    auto record = [&](const char* which) {
        return [&heard, which, this](TExtGridUndoRedo* sender, TBaseGrid* g, int col, int row, const QString& orig,
                                     const QString& now) {
            EXPECT_EQ(sender, &undo);
            EXPECT_EQ(g, &grid);
            EXPECT_EQ(grid.Cells(col, row), orig) << "fired before the write";
            heard << QStringLiteral("%1 %2,%3 %4>%5").arg(which).arg(col).arg(row).arg(orig, now);
        };
    };
    undo.OnUndo = record("undo");
    undo.OnRedo = record("redo");
    change(1, 1, QStringLiteral("a"));
    undo.StartSequence();
    change(2, 3, QStringLiteral("b"));
    change(3, 4, QStringLiteral("c"));
    undo.StopSequence();
    const struct {
        bool undoStep;
        QStringList expected;
    } steps[] = {
        {true, {"undo 3,4 c>", "undo 2,3 b>"}},
        {true, {"undo 1,1 a>"}},
        {false, {"redo 1,1 >a"}},
        {false, {"redo 2,3 >b", "redo 3,4 >c"}},
    };
    for (const auto& step : steps) {
        heard.clear();
        step.undoStep ? undo.Undo() : undo.Redo();
        EXPECT_EQ(heard, step.expected);
    }
}

TEST_F(Fixture, MaxLevelKeepsTheNewestItems)
{
    undo.MaxLevel = 2;
    change(1, 1, QStringLiteral("1"));
    change(1, 1, QStringLiteral("2"));
    change(1, 1, QStringLiteral("3"));
    EXPECT_EQ(undo.Count(), 2);
    EXPECT_EQ(undo.Level(), 2);
    EXPECT_EQ(undo.Items(0).Value, QStringLiteral("2"));
}

TEST_F(Fixture, ANewChangeAfterAnUndoIsAppended)
{
    change(1, 1, QStringLiteral("a"));
    change(2, 1, QStringLiteral("b"));
    undo.Undo();
    change(3, 3, QStringLiteral("c"));
    EXPECT_EQ(undo.Count(), 3);
    EXPECT_EQ(undo.Level(), 3);
    undo.Undo();
    EXPECT_EQ(grid.Cells(3, 3), QString());
    grid.SetCells(2, 1, QStringLiteral("again"));
    undo.Undo(); // the undone change's text is written once more
    EXPECT_EQ(grid.Cells(2, 1), QString());
}

TEST_F(Fixture, ResetEmptiesTheListAndTheLevel)
{
    change(1, 1, QStringLiteral("a"));
    change(2, 1, QStringLiteral("b"));
    undo.Reset();
    EXPECT_EQ(undo.Count(), 0);
    EXPECT_EQ(undo.Level(), 0);
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    undo.Undo();
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("b"));
}

TEST_F(Fixture, MarkersNeverWriteACell)
{
    // An open sequence, and a sequence whose start fell off the limit.
    change(1, 1, QStringLiteral("a"));
    undo.StartSequence();
    change(2, 1, QStringLiteral("b"));
    undo.Undo(); // b
    undo.Undo(); // the start marker: stepped over
    EXPECT_EQ(undo.Level(), 1);
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("a"));
    undo.Undo();
    EXPECT_EQ(grid.Cells(1, 1), QString());
    EXPECT_EQ(undo.Level(), 0);

    TExtGridUndoRedo limited;
    limited.SetGrid(&grid);
    limited.MaxLevel = 3;
    limited.StartSequence();
    limited.RegisterChange(1, 3, QString(), QStringLiteral("p"));
    limited.RegisterChange(2, 3, QString(), QStringLiteral("q"));
    limited.RegisterChange(3, 3, QString(), QStringLiteral("r")); // the start marker goes
    limited.StopSequence();
    grid.SetCells(1, 3, QStringLiteral("p"));
    grid.SetCells(2, 3, QStringLiteral("q"));
    grid.SetCells(3, 3, QStringLiteral("r"));
    ASSERT_FALSE(limited.Items(0).SequenceStart);
    limited.Undo();
    EXPECT_EQ(limited.Level(), 0);
    EXPECT_EQ(grid.Cells(1, 3), QString());
    EXPECT_EQ(grid.Cells(2, 3), QString());
    limited.Redo();
    EXPECT_EQ(grid.Cells(1, 3), QStringLiteral("p"));
    EXPECT_EQ(grid.Cells(2, 3), QString()); // redo of a change that lost its start runs singly
}

// Changes follow their cells as the grid moves them; those whose cells went are dropped, with a
// sequence they leave empty, and the level stays on the same steps: undo and redo go on from
// where they were, each writing its own cell.
TEST_F(Fixture, ChangesFollowTheirCellsAndGoWithThem)
{
    change(1, 1, QStringLiteral("a"));
    undo.StartSequence();
    change(2, 2, QStringLiteral("b"));
    change(2, 3, QStringLiteral("c"));
    undo.StopSequence();
    undo.StartSequence();
    change(3, 2, QStringLiteral("d"));
    change(3, 4, QStringLiteral("e"));
    undo.StopSequence();
    change(4, 4, QStringLiteral("f"));
    undo.Undo(); // f
    // Rows 2 and 3 went, row 4 moved up to row 2.
    undo.CellsFollow([](int&, int& row) {
        if (row == 2 || row == 3)
            return false;
        row = row == 4 ? 2 : row;
        return true;
    });
    for (int c = 0; c < 5; ++c)
        for (int r = 2; r < 5; ++r)
            grid.SetCells(c, r, r == 2 && c == 3 ? QStringLiteral("e") : QString());
    ASSERT_EQ(undo.Count(), 5); // a, the sequence with e, f
    EXPECT_EQ(undo.Level(), 4);
    EXPECT_EQ(undo.Items(4).Row, 2);
    undo.Undo(); // e
    EXPECT_EQ(grid.Cells(3, 2), QString());
    EXPECT_EQ(undo.Level(), 1);
    undo.Undo(); // a
    EXPECT_EQ(grid.Cells(1, 1), QString());
    EXPECT_FALSE(undo.CanUndo());
    while (undo.CanRedo())
        undo.Redo();
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("a"));
    EXPECT_EQ(grid.Cells(3, 2), QStringLiteral("e"));
    EXPECT_EQ(grid.Cells(4, 2), QStringLiteral("f"));
    EXPECT_EQ(grid.Cells(2, 2), QString());
    EXPECT_EQ(grid.Cells(2, 3), QString());
}

// A change in a column the grid sets aside (grouping) is neither dropped with the column nor
// written into the column that takes its place: it waits, follows its row, and is undone in
// its column once the column is back. Meanwhile its undo and redo write nothing.
TEST_F(Fixture, AChangeWaitsForItsColumnSetAside)
{
    change(1, 1, QStringLiteral("a"));
    change(2, 1, QStringLiteral("b"));
    TCellsFollow aside;
    aside.ColumnAside = 1;
    grid.AnnounceCellsFollow(aside);
    TCellsFollow removed;
    removed.Cols = [](int c) { return c == 1 ? -1 : c > 1 ? c - 1 : c; };
    grid.AnnounceCellsFollow(removed);
    grid.SetCells(1, 1, QStringLiteral("b"));
    grid.SetCells(2, 1, QString());
    ASSERT_EQ(undo.Count(), 2);
    undo.Undo(); // b, in the column now at 1
    EXPECT_EQ(grid.Cells(1, 1), QString());
    grid.SetCells(1, 1, QStringLiteral("x"));
    undo.Undo(); // a: no cell while its column is aside
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("x"));
    EXPECT_FALSE(undo.CanUndo());
    undo.Redo();
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("x"));
    undo.Redo();
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("b"));
    // A row put in above while the column is away, then the column back at 1.
    TCellsFollow inserted;
    inserted.RealRows = [](int r) { return r >= 1 ? r + 1 : r; };
    grid.AnnounceCellsFollow(inserted);
    TCellsFollow putBack;
    putBack.Cols = [](int c) { return c >= 1 ? c + 1 : c; };
    grid.AnnounceCellsFollow(putBack);
    TCellsFollow back;
    back.ColumnBack = 1;
    grid.AnnounceCellsFollow(back);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r)
            grid.SetCells(c, r, QStringLiteral("-"));
    grid.SetCells(1, 2, QStringLiteral("a"));
    grid.SetCells(2, 2, QStringLiteral("b"));
    undo.Undo();
    undo.Undo();
    EXPECT_EQ(grid.Cells(1, 2), QString());
    EXPECT_EQ(grid.Cells(2, 2), QString());
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("-"));
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("-"));
}

TEST(UndoRedoLinkTest, EitherSideGoingAwayClearsTheLink)
{
    auto grid = std::make_unique<TBaseGrid>();
    auto undo = std::make_unique<TExtGridUndoRedo>();
    grid->SetUndoRedo(undo.get());
    undo.reset();
    EXPECT_EQ(grid->UndoRedo(), nullptr);
    undo = std::make_unique<TExtGridUndoRedo>();
    grid->SetUndoRedo(undo.get());
    undo->RegisterChange(1, 1, QString(), QStringLiteral("x"));
    grid.reset();
    EXPECT_EQ(undo->Grid(), nullptr);
    undo->Undo(); // nothing to write to: ignored
    EXPECT_EQ(undo->Level(), 1);
}

// A grid left without data rows parks its selection just outside the cells (ColCount,
// RowCount); undo and redo still write their cell back and make it current, where moving the
// column first from the parked row raised an index error out of the undo.
TEST_F(Fixture, UndoAndRedoFromASelectionParkedOutsideTheGrid)
{
    change(2, 1, QStringLiteral("a"));
    change(3, 2, QStringLiteral("b"));
    const TGridRect parked{grid.colCount(), grid.rowCount(), grid.colCount(), grid.rowCount()};
    grid.setSelection(parked);
    EXPECT_NO_THROW(undo.Undo());
    EXPECT_EQ(grid.Cells(3, 2), QString());
    EXPECT_EQ(grid.col(), 3);
    EXPECT_EQ(grid.row(), 2);
    grid.setSelection(parked);
    EXPECT_NO_THROW(undo.Redo());
    EXPECT_EQ(grid.Cells(3, 2), QStringLiteral("b"));
    EXPECT_EQ(grid.col(), 3);
    EXPECT_EQ(grid.row(), 2);
    // A sequence writes its cells back the same way.
    undo.StartSequence();
    change(1, 3, QStringLiteral("c"));
    undo.StopSequence();
    grid.setSelection(parked);
    EXPECT_NO_THROW(undo.Undo());
    EXPECT_EQ(grid.Cells(1, 3), QString());
    EXPECT_EQ(grid.col(), 1);
    EXPECT_EQ(grid.row(), 3);
}

// A component keeps the changes of one grid. Linked to a second grid, it no longer hears the
// first one, and what it kept of the first one's cells is never written into the second one.
TEST(UndoRedoLinkTest, LinkedToAnotherGridItLeavesTheFirstOne)
{
    TBaseGrid first, second;
    for (TBaseGrid* g : {&first, &second}) {
        g->setColCount(4);
        g->setRowCount(4);
        g->SetCells(2, 2, QStringLiteral("kept"));
    }
    TExtGridUndoRedo undo;
    // As the grids' editing registers a change: into the component the grid is linked to.
    auto edit = [](TBaseGrid& g, const QString& value) {
        if (TExtGridUndoRedo* u = g.UndoRedo())
            u->RegisterChange(2, 2, g.Cells(2, 2), value);
        g.SetCells(2, 2, value);
    };
    first.SetUndoRedo(&undo);
    edit(first, QStringLiteral("typed before"));
    second.SetUndoRedo(&undo);
    EXPECT_EQ(first.UndoRedo(), nullptr);
    EXPECT_EQ(second.UndoRedo(), &undo);
    EXPECT_FALSE(undo.CanUndo());
    edit(first, QStringLiteral("typed after"));
    undo.Undo();
    EXPECT_EQ(second.Cells(2, 2), QStringLiteral("kept"));
    EXPECT_EQ(first.Cells(2, 2), QStringLiteral("typed after"));

    // Linking the same grid again keeps what was kept.
    edit(second, QStringLiteral("x"));
    second.SetUndoRedo(&undo);
    undo.Undo();
    EXPECT_EQ(second.Cells(2, 2), QStringLiteral("kept"));
}
