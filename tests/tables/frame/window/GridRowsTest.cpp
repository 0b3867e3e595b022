/*
 * Tests the grid helpers behind the table windows: inserting and deleting rows within a fixed row
 * count, copying and pasting whole rows, moving on with Enter, and fitting a column on a header
 * double click. A fixture builds grids owned by a hidden window, filling column 0 with row numbers
 * and data cell (c, r) with "c:r" so that every move can be traced. `FakeMessageBoxes` records
 * each message text and answers questions, by default not with Yes. `CopyFlags` is tested on its
 * own at the end.
 */
#include "controls/grid/column/ColumnGrid.h"
#include "support/FakeDialogs.h"
#include "tables/frame/window/GridRows.h"
#include "workspace/LangTexts.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QPoint>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace tables;
using controls::grid::edDataCheckBox;
using testing_support::FakeMessageBoxes;

namespace {

class GridRowsTest : public ::testing::Test {
protected:
    void SetUp() override { workspace::Default_Texts(); }

    // A grid of `rows` rows (row 0 the header) and `cols` columns, data cell (c, r) = "c:r".
    TExtColumnGrid* makeGrid(int cols, int rows)
    {
        // The window owns the grid, so grids are released with the fixture; the Enter test deletes
        // its own grids per case.
        auto* g = new TExtColumnGrid(&window);
        g->resize(600, 300);
        g->SetColCount(cols);
        g->SetRowCount(rows);
        for (int r = 1; r < rows; ++r) {
            g->SetCells(0, r, QString::number(r));
            for (int c = 1; c < cols; ++c)
                g->SetCells(c, r, QStringLiteral("%1:%2").arg(c).arg(r));
        }
        return g;
    }
    static QStringList rowOf(TExtColumnGrid* g, int r)
    {
        QStringList l;
        // `fullColCount` includes hidden columns, unlike `ColCount`, so rows are compared whole.
        for (int c = 0; c < fullColCount(g); ++c)
            l << g->Cells(c, r);
        return l;
    }

    workspace::ScopedWorkspace scoped{0};
    QWidget window;
    FakeMessageBoxes boxes;
};

} // namespace

TEST_F(GridRowsTest, InsertAndDeleteShiftTextsInsideTheFixedRows)
{
    TExtColumnGrid* g = makeGrid(3, 5);
    // Rows 2 and 3 move down one place, old row 4 falls off, and row 2 is emptied. The row count
    // and the numbers in column 0 stay unchanged.
    Grid_Insert_Row(2, g);
    EXPECT_EQ(rowOf(g, 1), (QStringList{"1", "1:1", "2:1"}));
    EXPECT_EQ(rowOf(g, 2), (QStringList{"2", "", ""}));
    EXPECT_EQ(rowOf(g, 3), (QStringList{"3", "1:2", "2:2"}));
    EXPECT_EQ(rowOf(g, 4), (QStringList{"4", "1:3", "2:3"})); // old row 4 is gone
    EXPECT_EQ(g->RowCount(), 5);

    Grid_Insert_Row(4, g); // the last row: only it is emptied
    EXPECT_EQ(rowOf(g, 4), (QStringList{"4", "", ""}));
    EXPECT_EQ(rowOf(g, 3), (QStringList{"3", "1:2", "2:2"}));

    // Rows move up one place and the last row is emptied: row 2's empty texts become row 1's, and
    // row 3's "1:2" becomes row 2's.
    Grid_Delete_Row(1, g);
    EXPECT_EQ(rowOf(g, 1), (QStringList{"1", "", ""}));
    EXPECT_EQ(rowOf(g, 2), (QStringList{"2", "1:2", "2:2"}));
    EXPECT_EQ(rowOf(g, 4), (QStringList{"4", "", ""}));
    EXPECT_EQ(g->RowCount(), 5);
}

TEST_F(GridRowsTest, AHiddenColumnMovesAndIsCopiedWithItsRow)
{
    TExtColumnGrid* g = makeGrid(5, 5);
    // The hidden column's texts move with their rows on insert and delete. The copy leaves out
    // column 0 and includes the hidden column.
    g->HideColumn(3);
    ASSERT_EQ(g->ColCount(), 4);
    ASSERT_EQ(fullColCount(g), 5);
    Grid_Insert_Row(2, g);
    EXPECT_EQ(rowOf(g, 3), (QStringList{"3", "1:2", "2:2", "3:2", "4:2"}));
    EXPECT_EQ(rowOf(g, 2), (QStringList{"2", "", "", "", ""}));
    Grid_Delete_Row(2, g);
    EXPECT_EQ(rowOf(g, 2), (QStringList{"2", "1:2", "2:2", "3:2", "4:2"}));
    Grid_Copy_Row(g, 2);
    EXPECT_EQ(workspace::ws().Row_Clipboard, (QStringList{"1:2", "2:2", "3:2", "4:2"}));
    g->UnHideColumn(3);
    EXPECT_EQ(g->Cells(3, 3), QStringLiteral("3:3"));
    EXPECT_EQ(g->Cells(3, 4), QString());
}

TEST_F(GridRowsTest, PasteNeedsACopyHereOfTheSameWidthAndAsksOnlyOverARowInUse)
{
    TExtColumnGrid* six = makeGrid(7, 4);  // columns 1-6
    TExtColumnGrid* eight = makeGrid(9, 4); // columns 1-8
    eight->Columns().Items(8)->SetEditor(edDataCheckBox);
    // Only `six` has been copied from. Pasting into `six` with the flag false is refused with the
    // first message; `eight`, although the flag is true, has 8 data columns against the 6 copied
    // and gets the second message. Neither target changes.
    Grid_Copy_Row(six, 1);

    Grid_Paste_Row(six, 2, false);
    Grid_Paste_Row(eight, 2, true);
    EXPECT_EQ(boxes.texts(), (QStringList{"Error!!! Copy a valid row before Paste it",
                                          "Error in the Copy values!!! Copy a valid row before Paste it"}));
    EXPECT_EQ(six->Cells(1, 2), QStringLiteral("1:2"));
    EXPECT_EQ(eight->Cells(1, 2), QStringLiteral("1:2"));

    // A row whose only text is a check box's is overwritten without a question.
    Grid_Copy_Row(eight, 1);
    // Row 3 holds only blanks and a ticked check box, so it is not in use and is overwritten
    // without a question.
    for (int c = 1; c < 8; ++c)
        eight->SetCells(c, 3, QStringLiteral("  "));
    eight->SetCells(8, 3, QStringLiteral("Y"));
    boxes.clear();
    Grid_Paste_Row(eight, 3, true);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(rowOf(eight, 3), (QStringList{"3", "1:1", "2:1", "3:1", "4:1", "5:1", "6:1", "7:1", "8:1"}));

    // A row in use asks; No keeps it, Yes overwrites it.
    Grid_Paste_Row(eight, 2, true);
    EXPECT_EQ(boxes.texts(), QStringList{"Row Already used. Do you want to overwrite the values?"});
    EXPECT_EQ(eight->Cells(1, 2), QStringLiteral("1:2"));
    boxes.answer(platform::MsgAnswer::Yes);
    Grid_Paste_Row(eight, 2, true);
    EXPECT_EQ(eight->Cells(1, 2), QStringLiteral("1:1"));
}

TEST_F(GridRowsTest, EnterMovesOnAndWrapsOnlyWithTheOption)
{
    TExtColumnGrid* g = makeGrid(4, 4);
    g->MoveToCell(3, 3);
    // Carriage return. With the option off the key passes through unchanged and the cell stays
    // where it is.
    QChar key(13);
    Grid_Enter_Next_Cell(g, key);
    EXPECT_EQ(key, QChar(13)); // option off: the key passes unchanged
    EXPECT_EQ(g->Col(), 3);

    workspace::ws().Opt_Jump_Field_Tables = 1;
    // With the option on the key is consumed. From the last cell (3, 3) the move wraps to row 1,
    // column 1; a following Enter moves to column 2, and other keys are left alone.
    Grid_Enter_Next_Cell(g, key);
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(g->Row(), 1); // after the last row: row 1, column 1
    key = QChar(13);
    Grid_Enter_Next_Cell(g, key);
    EXPECT_EQ(g->Col(), 2);
    EXPECT_EQ(g->Row(), 1);
    key = QChar(u'a');
    Grid_Enter_Next_Cell(g, key);
    EXPECT_EQ(key, QChar(u'a'));
}

// With the option on, Enter goes on to the next cell that takes typed text, so that the value
// typed next lands: a check box, a button or a cell that may not be edited is passed over along
// the row and after its end, where the first such cell of the next row is taken.
TEST_F(GridRowsTest, EnterGoesOnToTheNextCellThatTakesTypedText)
{
    using namespace controls::grid;
    struct Case {
        const char* what;
        std::function<void(TExtColumnGrid*)> setUp;
        QPoint from; // display column, row; columns 1 .. 4 and rows 1 .. 3 hold data
        QPoint to;
    };
    // Returns a set-up that gives one column the editor kind named.
    const auto editor = [](int col, TEditorType kind) {
        return [col, kind](TExtColumnGrid* g) { g->Columns().Items(col)->SetEditor(kind); };
    };
    const Case cases[] = {
        {"a check box first: the row's end goes to column 2", editor(1, edDataCheckBox), {4, 1}, {2, 2}},
        {"the last row's end goes to row 1", editor(1, edDataCheckBox), {4, 3}, {2, 1}},
        {"a check box mid-row is passed over", editor(3, edDataCheckBox), {2, 1}, {4, 1}},
        {"a read-only column and a button",
         [](TExtColumnGrid* g) {
             // Column 1 is read-only and column 2 a button, so past row 1's end the first cell
             // taking text is column 3 of row 2.
             g->Columns().Items(1)->ReadOnly = true;
             g->Columns().Items(2)->SetEditor(edButton);
         },
         {4, 1}, {3, 2}},
        {"a row whose cells may not be edited",
         [](TExtColumnGrid* g) {
             // The event names the row first.
             g->OnCanEditCell = [](TExtStringGrid*, int row, int, bool& can) { can = can && row != 2; };
         },
         {4, 1}, {1, 3}},
        {"an editor kind given by the grid's event",
         [](TExtColumnGrid* g) {
             // The event turns column 1 into `edNone`, which is passed over like a check box.
             g->OnGetEditorType = [](TExtStringGrid*, int col, int, TEditorType& kind) {
                 if (col == 1)
                     kind = edNone;
             };
         },
         {4, 1}, {2, 2}},
        {"a hidden first column: the check box behind it is shown first",
         [](TExtColumnGrid* g) {
             // With column 1 hidden, the check box in column 2 shows first, so after the last
             // displayed column (3) the move lands on display column 2 of row 2.
             g->Columns().Items(2)->SetEditor(edDataCheckBox);
             g->HideColumn(1);
         },
         {3, 1}, {2, 2}},
        {"a list takes typed text", editor(1, edComboList), {4, 1}, {1, 2}},
        {"no cell takes typed text: the plain step",
         [](TExtColumnGrid* g) {
             // No column takes typed text, so the move falls back to the next row's first column.
             for (int c = 1; c <= 4; ++c)
                 g->Columns().Items(c)->SetEditor(edDataCheckBox);
         },
         {4, 1}, {1, 2}},
    };
    workspace::ws().Opt_Jump_Field_Tables = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TExtColumnGrid* g = makeGrid(5, 4);
        c.setUp(g);
        g->MoveToCell(c.from.x(), c.from.y());
        // Makes sure the starting cell was accepted before the move is judged.
        ASSERT_EQ(QPoint(g->Col(), g->Row()), c.from);
        QChar key(13);
        Grid_Enter_Next_Cell(g, key);
        EXPECT_TRUE(key.isNull());
        EXPECT_EQ(QPoint(g->Col(), g->Row()), c.to);
        delete g;
    }
}

TEST_F(GridRowsTest, ADoubleClickOnAHeaderFitsTheColumnOnlyWithTheOption)
{
    TExtColumnGrid* g = makeGrid(3, 4);
    g->SetCells(1, 2, QStringLiteral("a rather long text that needs a wide column"));
    const int before = g->colWidths(1);
    // Arguments are the grid, then a row, then a column. With the option off even a header double
    // click leaves the width alone; with it on, only row 0 widens the column.
    Grid_Auto_Size_Col(g, 0, 1);
    EXPECT_EQ(g->colWidths(1), before);
    workspace::ws().Opt_Double_Click_Auto_Size = 1;
    Grid_Auto_Size_Col(g, 2, 1); // not the header
    EXPECT_EQ(g->colWidths(1), before);
    Grid_Auto_Size_Col(g, 0, 1);
    EXPECT_GT(g->colWidths(1), before);
}

TEST(CopyFlags, ACopySetsOnlyItsGridAndAShowingClearsAll)
{
    // A copy marks only its own grid among the three and clears the others; `clear` unmarks every
    // grid.
    CopyFlags f(3);
    f.copied(1);
    EXPECT_TRUE(f.copiedHere(1));
    f.copied(2);
    EXPECT_FALSE(f.copiedHere(1));
    EXPECT_TRUE(f.copiedHere(2));
    f.clear();
    EXPECT_FALSE(f.copiedHere(2));
}
