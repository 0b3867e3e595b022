#include "controls/grid/core/ExtStringGrid.h"

#include "GridFixture.h"
#include "support/QtPrinters.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using namespace controls::grid;

namespace {
void label(TExtStringGrid& g)
{
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.TotalColCount(); ++c)
            g.SetCells(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
}
} // namespace

TEST(HiddenTest, HiddenColumnsAndRowsMapBothWays)
{
    TExtStringGrid g;
    g.SetColCount(6);
    g.SetRowCount(10);
    label(g);
    g.HideRows(3, 4);
    g.HideColumn(2);
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.NumHiddenColumns(), 1);
    EXPECT_TRUE(g.IsHiddenColumn(2));
    EXPECT_EQ(g.RealColIndex(2), 3);
    EXPECT_EQ(g.DisplColIndex(3), 2);
    EXPECT_EQ(g.DisplColIndex(2), 2);
    EXPECT_EQ(g.RealRowIndex(3), 5);
    EXPECT_EQ(g.DisplRowIndex(5), 3);
    EXPECT_EQ(g.DisplRowIndex(4), 3);
    EXPECT_EQ(g.NumHiddenRows(), 2);
    EXPECT_EQ(g.TotalRowCount(), g.RowCount() + 2);
    EXPECT_EQ(g.RowCount(), 8);
    // Cells by real column and display row; the hidden column keeps its texts.
    EXPECT_EQ(g.Cells(2, 3), QStringLiteral("2/5"));
    EXPECT_EQ(g.AllCells(2, 3), QStringLiteral("2/3"));
    EXPECT_EQ(g.AllCells(1, 5), QStringLiteral("1/5"));

    g.UnHideColumn(2);
    g.UnHideRows(3, 4);
    EXPECT_EQ(g.ColCount(), 6);
    EXPECT_EQ(g.RowCount(), 10);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 6; ++c)
            ASSERT_EQ(g.Cells(c, r), QStringLiteral("%1/%2").arg(c).arg(r));
}

// Clearing the selection (plain, or selected columns) empties the cells shown there, never a
// hidden column's, whichever column kind SaveHiddenCells gives ClearRect.
TEST(HiddenTest, ClearingTheSelectionEmptiesTheShownCells)
{
    for (const bool saveHidden : {false, true})
        for (const bool disjunct : {false, true}) {
            SCOPED_TRACE(std::string(saveHidden ? "SaveHiddenCells" : "") + (disjunct ? " selected columns" : " selection"));
            TExtStringGrid g;
            g.SetColCount(6);
            g.SetRowCount(4);
            label(g);
            g.HideColumn(2);
            g.SaveHiddenCells = saveHidden;
            if (disjunct) {
                g.MouseActions.SetDisjunctColSelect(true);
                g.SetColSelect(2, true); // shown at 2: real column 3
                g.SetColSelect(3, true);
            } else {
                g.SetSelection(TGridRect{2, 1, 3, 1});
            }
            g.ClearSelection();
            EXPECT_EQ(g.SaveHiddenCells, saveHidden);
            QStringList row;
            for (int c = 0; c < 6; ++c)
                row << g.Cells(c, 1);
            EXPECT_EQ(row, (QStringList{"0/1", "1/1", "2/1", "", "", "5/1"}));
            EXPECT_EQ(g.Cells(3, 0), disjunct ? QString() : QStringLiteral("3/0"));
        }
}

// The selection counts of a merged block right of a hidden column count its shown columns.
TEST(HiddenTest, TheSelectionCountsOfAMergedBlockRightOfAHiddenColumn)
{
    TExtStringGrid g;
    g.SetColCount(6);
    g.SetRowCount(6);
    g.MergeCells(3, 2, 2, 3); // real columns 3-4, rows 2-4
    g.HideColumn(1);          // shown at 2-3
    for (const int c : {2, 3}) {
        g.SetSelection(TGridRect{c, 2, c, 2});
        EXPECT_EQ(g.SelectedRowCount(), 3) << c;
        EXPECT_EQ(g.SelectedColCount(), 2) << c;
    }
}

// With a hidden column the store holds one column more than the grid shows: the merges, splits
// and span queries that walk a row reach its last store column too, and a run of equal cells is
// merged as it shows.
TEST(HiddenTest, RowWalksReachTheLastStoreColumn)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> act;
        std::function<void(TExtStringGrid&)> check;
    } cases[] = {
        {"SplitRowCells", [](TExtStringGrid& g) { g.MergeCells(5, 2, 2, 1); g.SplitRowCells(2); },
         [](TExtStringGrid& g) { EXPECT_FALSE(g.IsMergedCell(5, 2)); }},
        {"SplitAllCells", [](TExtStringGrid& g) { g.MergeCells(6, 2, 1, 2); g.SplitAllCells(); },
         [](TExtStringGrid& g) { EXPECT_FALSE(g.IsMergedCell(6, 2)); }},
        {"MergeRowCells",
         [](TExtStringGrid& g) {
             g.SetCells(1, 2, "h");
             for (int c = 2; c < 7; ++c)
                 g.SetCells(c, 2, "a");
             g.MergeRowCells(2, true);
         },
         [](TExtStringGrid& g) { EXPECT_EQ(g.CellSpan(2, 2), QPoint(4, 0)); }},
        {"row spans",
         [](TExtStringGrid& g) {
             g.MergeCells(6, 2, 1, 2);
             g.SetCells(2, 2, "x");
             g.SetCells(2, 3, "x");
             g.MergeColumnCells(2, false);
         },
         [](TExtStringGrid& g) {
             EXPECT_EQ(g.MaxRowSpan(2), 1);
             EXPECT_EQ(g.MinRowSpan(2), 1);
             EXPECT_TRUE(g.RowSpanIdentical(3, 2));
             EXPECT_EQ(g.CellSpan(2, 2), QPoint(0, 1));
         }},
        {"UsedCells", [](TExtStringGrid& g) { g.SetCells(6, 4, "v"); },
         [](TExtStringGrid& g) { EXPECT_EQ(g.UsedCells(), (TGridRect{6, 4, 6, 4})); }},
        {"SplitAllColumnCells", [](TExtStringGrid& g) { g.MergeCells(6, 2, 1, 2); g.SplitAllColumnCells(); },
         [](TExtStringGrid& g) { EXPECT_FALSE(g.IsMergedCell(6, 2)); }},
        {"RemoveAllComments", [](TExtStringGrid& g) { g.AddComment(6, 2, "c"); g.RemoveAllComments(); },
         [](TExtStringGrid& g) { EXPECT_NE(g.GetCellType(6, 2), ctComment); }},
        {"RemoveAllMarkers",
         [](TExtStringGrid& g) {
             g.AddMarker(6, 2, 0, 1);
             g.RemoveAllMarkers();
         },
         [](TExtStringGrid& g) {
             int from = -1, length = -1;
             g.GetMarker(6, 2, from, length);
             EXPECT_EQ(length, 0);
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(7);
        g.SetRowCount(6);
        g.HideColumn(1); // shown: real columns 0, 2 .. 6
        k.act(g);
        k.check(g);
    }
}

// Writes that walk the shown columns of a row put each value into the store column shown there:
// the last shown column gets its value and the hidden column keeps its text.
TEST(HiddenTest, WritesAlongTheShownColumnsLandInTheColumnsShown)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> act;
        QString firstShown, lastShown; // texts of real columns 2 and 6 in row 2
    } cases[] = {
        {"TextFill", [](TExtStringGrid& g) { g.TextFill(false, "t"); }, "t", "t"},
        {"AutoNumberRow", [](TExtStringGrid& g) { g.AutoNumberRow(2); }, "1", "5"},
        {"AutoNumberRow descending",
         [](TExtStringGrid& g) {
             g.AutoNumberDirection = sdDescending;
             g.AutoNumberRow(2);
         },
         "5", "1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(7);
        g.SetRowCount(6);
        g.SetCells(1, 2, "hidden");
        g.HideColumn(1); // shown: real columns 0, 2 .. 6
        k.act(g);
        EXPECT_EQ(g.Cells(1, 2), QStringLiteral("hidden"));
        EXPECT_EQ(g.Cells(2, 2), k.firstShown);
        EXPECT_EQ(g.Cells(6, 2), k.lastShown);
    }
}

// Swapping two store columns beside a hidden column swaps the widths of the columns that show
// them; the shown columns of the same indexes keep theirs.
TEST(HiddenTest, SwappedColumnsTakeTheirWidthsAlong)
{
    TExtStringGrid g;
    g.SetColCount(7);
    g.SetRowCount(4);
    g.HideColumn(1); // shown: real columns 0, 2 .. 6
    for (int c = 0; c < g.ColCount(); ++c)
        g.setColWidths(c, 40 + 10 * c);
    g.SwapColumns(2, 4); // shown in columns 1 and 3
    EXPECT_EQ(g.colWidths(1), 70);
    EXPECT_EQ(g.colWidths(3), 50);
    EXPECT_EQ(g.colWidths(2), 60);
    EXPECT_EQ(g.colWidths(4), 80);
}

// Columns inserted or removed left of a hidden column move it: it keeps its texts and comes
// back with its own width, not with the width kept for the real index it had before.
TEST(HiddenTest, AHiddenColumnMovedByInsertsAndRemovesComesBackWithItsWidth)
{
    struct Case {
        const char* what;
        std::function<void(TExtStringGrid&)> change;
        int hiddenAfter;
    };
    const std::vector<Case> cases = {
        {"one inserted before it", [](TExtStringGrid& g) { g.InsertCols(1, 1); }, 4},
        {"two inserted before it", [](TExtStringGrid& g) { g.InsertCols(1, 2); }, 5},
        {"one inserted at its place", [](TExtStringGrid& g) { g.InsertCols(3, 1); }, 4},
        {"one removed before it", [](TExtStringGrid& g) { g.RemoveCols(1, 1); }, 2},
        {"one inserted after it", [](TExtStringGrid& g) { g.InsertCols(4, 1); }, 3},
        {"one removed after it", [](TExtStringGrid& g) { g.RemoveCols(4, 1); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TExtStringGrid g;
        g.SetColCount(6);
        g.setColWidths(3, 99);
        g.setColWidths(4, 77);
        g.SetCells(3, 1, QStringLiteral("kept"));
        g.HideColumn(3);
        c.change(g);
        ASSERT_TRUE(g.IsHiddenColumn(c.hiddenAfter));
        EXPECT_EQ(g.NumHiddenColumns(), 1);
        EXPECT_EQ(g.AllColWidths(c.hiddenAfter), 99);
        EXPECT_EQ(g.Cells(c.hiddenAfter, 1), QStringLiteral("kept"));
        g.UnHideColumn(c.hiddenAfter);
        EXPECT_EQ(g.colWidths(g.DisplColIndex(c.hiddenAfter)), 99);
    }
}

// The row header column gives way while no data column is shown, and is a header again when
// one comes back; a program that asked for no fixed column keeps none.
TEST(HiddenTest, TheFixedColumnGivenUpWhileNoDataColumnShowsComesBackWithTheColumns)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> narrow, widen;
    } cases[] = {
        {"hidden and shown", [](TExtStringGrid& g) { g.HideColumn(1); }, [](TExtStringGrid& g) { g.UnHideColumn(1); }},
        {"removed and added", [](TExtStringGrid& g) { g.RemoveCols(1, 1); }, [](TExtStringGrid& g) { g.AddColumn(); }},
        {"counted away and back", [](TExtStringGrid& g) { g.SetColCount(1); }, [](TExtStringGrid& g) { g.SetColCount(2); }},
    };
    for (const bool askedNone : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (askedNone ? ", no fixed column asked for" : ""));
            TExtStringGrid g;
            g.SetColCount(2);
            g.SetCells(0, 1, QStringLiteral("title"));
            c.narrow(g);
            ASSERT_EQ(g.ColCount(), 1);
            if (askedNone)
                g.SetFixedCols(0);
            c.widen(g);
            EXPECT_EQ(g.ColCount(), 2);
            EXPECT_EQ(g.FixedCols(), askedNone ? 0 : 1);
            EXPECT_EQ(g.Cells(0, 1), QStringLiteral("title"));
        }
    }
}

// A new column is empty in every row, also in the rows beyond the row count where a column cut
// off by a lower column count kept its texts; raising the column count brings those back.
TEST(HiddenTest, ANewColumnIsEmptyAlsoInTheRowsBeyondTheRowCount)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> widen;
        int col;
        const char* expected;
    } cases[] = {
        {"AddColumn", [](TExtStringGrid& g) { g.AddColumn(); }, 4, ""},
        {"InsertCols before it", [](TExtStringGrid& g) { g.InsertCols(1, 1); }, 1, ""},
        {"SetColCount", [](TExtStringGrid& g) { g.SetColCount(5); }, 4, "cut off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(5);
        g.SetRowCount(10);
        g.SetCells(4, 8, QStringLiteral("cut off"));
        g.SetRowCount(5);
        g.SetColCount(4);
        c.widen(g);
        g.SetRowCount(10);
        EXPECT_EQ(g.Cells(c.col, 8), QString::fromLatin1(c.expected));
    }
}

TEST(HiddenTest, HiddenColumnsBeyondFiveHundredTwelve)
{
    TExtStringGrid g;
    g.SetColCount(700);
    g.SetCells(600, 1, QStringLiteral("far"));
    g.setColWidths(600, 77);
    g.HideColumn(2);
    EXPECT_EQ(g.DisplColIndex(600), 599);
    EXPECT_EQ(g.RealColIndex(599), 600);
    EXPECT_EQ(g.colWidths(599), 77);
    EXPECT_EQ(g.Cells(600, 1), QStringLiteral("far"));
    g.HideColumn(600);
    EXPECT_TRUE(g.IsHiddenColumn(600));
    EXPECT_EQ(g.AllColWidths(600), 77);
    EXPECT_EQ(g.RealColIndex(599), 601);
    g.UnHideColumnsAll();
    EXPECT_EQ(g.colWidths(600), 77);
    EXPECT_EQ(g.NumHiddenColumns(), 0);
}

TEST(HiddenTest, WritesToHiddenRowsExtendTheirItems)
{
    TExtStringGrid g;
    g.SetColCount(5);
    label(g);
    const int props = g.CellPropsAlive();
    int app = 1;
    g.SetObjects(2, 3, &app);
    g.HideRow(3);
    EXPECT_EQ(g.AllObjects(2, 3), &app);
    EXPECT_EQ(g.CellPropsAlive(), props + 1); // travelled into the item, not freed
    g.SetAllCells(7, 3, QStringLiteral("seven"));
    EXPECT_EQ(g.HiddenRowItem(0).Text(7), QStringLiteral("seven"));
    EXPECT_EQ(g.AllCells(7, 3), QStringLiteral("seven"));
    EXPECT_EQ(g.Cells(1, 3), QStringLiteral("1/4"));
    EXPECT_EQ(g.HiddenRowItem(0).Origin, THiddenOrigin::Range);
    g.UnHideRow(3);
    EXPECT_EQ(g.Cells(7, 3), QStringLiteral("seven"));
    EXPECT_EQ(g.Objects(2, 3), &app);
}

TEST(HiddenTest, RowsComeBackWithTheirHeightsAndMixedRangesLoseNothing)
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(10);
    label(g);
    g.setRowHeights(3, 40);
    g.setRowHeights(4, 50);
    g.HideRow(3);
    g.HideRows(3, 4); // 3 is hidden already: only 4 goes
    EXPECT_EQ(g.NumHiddenRows(), 2);
    g.HideRowsEx(6, 6);
    EXPECT_EQ(g.NumHiddenRows(), 3);
    g.UnHideRows(2, 7); // a range that starts at a shown row shows nothing
    EXPECT_EQ(g.NumHiddenRows(), 3);
    g.UnHideRows(3, 7); // shown rows inside the range stay where they are
    EXPECT_EQ(g.NumHiddenRows(), 0);
    EXPECT_EQ(g.RowCount(), 10);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(g.Cells(1, r), QStringLiteral("1/%1").arg(r));
    EXPECT_EQ(g.rowHeights(3), 40);
    EXPECT_EQ(g.rowHeights(4), 50);
}

TEST(HiddenTest, FilterLevelsComeBackLastFirstAndKeepRangeHiddenRows)
{
    TExtStringGrid g;
    g.SetColCount(2);
    g.SetRowCount(10);
    label(g);
    g.HideRow(9);                 // hidden by range
    g.HideRowList({2, 4});        // level 0
    g.HideRowList({1, 3});        // level 1 (display rows of the grid after level 0)
    EXPECT_EQ(g.FilterLevel(), 2);
    EXPECT_EQ(g.RowCount(), 5);
    g.UnHideRowList();
    EXPECT_EQ(g.NumHiddenRows(), 3);
    EXPECT_EQ(g.RowCount(), 7);
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("1/1"));
    EXPECT_EQ(g.Cells(1, 2), QStringLiteral("1/3"));
    g.UnHideRowList(); // the caller counts the levels down; this one shows level 0
    EXPECT_EQ(g.NumHiddenRows(), 3);
}

TEST(RowsTest, RemoveRowsFreesTheRightObjectsAndMovesTheRest)
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(10);
    label(g);
    int tags[10] = {};
    for (int r = 1; r < 10; ++r)
        g.SetObjects(1, r, &tags[r]);
    g.setRowHeights(5, 33);
    const int alive = g.CellPropsAlive();
    g.RemoveRows(2, 3);
    EXPECT_EQ(g.RowCount(), 7);
    EXPECT_EQ(g.CellPropsAlive(), alive - 3);
    EXPECT_EQ(g.Objects(1, 2), &tags[5]);
    EXPECT_EQ(g.Objects(1, 6), &tags[9]);
    EXPECT_EQ(g.Cells(0, 2), QStringLiteral("0/5"));
    EXPECT_EQ(g.rowHeights(2), 33);
    EXPECT_EQ(g.cells(0, 7), QString()); // nothing beyond the new last row
    EXPECT_EQ(g.cells(0, 9), QString());

    // A start at or past the last row removes nothing; a count past the end is cut.
    g.RemoveRows(7, 1);
    g.RemoveRows(50, 2);
    EXPECT_EQ(g.RowCount(), 7);
    g.RemoveRows(5, 100);
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.CellPropsAlive(), alive - 5);
}

TEST(RowsTest, SwapRowsAndColumnsKeepEachObjectOnce)
{
    auto g = std::make_unique<TExtStringGrid>();
    g->SetColCount(4);
    g->SetRowCount(6);
    label(*g);
    g->SetColors(1, 1, platform::clRed);
    g->SetColors(1, 2, platform::clBlue);
    const int alive = g->CellPropsAlive();
    g->SwapRows(1, 2);
    EXPECT_EQ(g->Colors(1, 1), platform::clBlue);
    EXPECT_EQ(g->Colors(1, 2), platform::clRed);
    EXPECT_EQ(g->Cells(0, 1), QStringLiteral("0/2"));
    g->SwapColumns(1, 3);
    EXPECT_EQ(g->Colors(3, 1), platform::clBlue);
    EXPECT_EQ(g->CellPropsAlive(), alive);
    g.reset(); // each object freed once (AddressSanitizer watches)
}

TEST(RowsTest, InsertAndRemoveColumnsAndRows)
{
    TExtStringGrid g;
    g.SetColCount(4);
    g.SetRowCount(5);
    label(g);
    g.InsertRows(2, 2);
    EXPECT_EQ(g.RowCount(), 7);
    EXPECT_EQ(g.Cells(1, 2), QString());
    EXPECT_EQ(g.Cells(1, 4), QStringLiteral("1/2"));
    g.InsertCols(1, 1);
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.Cells(2, 4), QStringLiteral("1/2"));
    EXPECT_EQ(g.Cells(1, 4), QString());
    g.RemoveCols(1, 1);
    EXPECT_EQ(g.ColCount(), 4);
    EXPECT_EQ(g.Cells(1, 4), QStringLiteral("1/2"));
}

TEST(RowsTest, ColumnOrderFollowsMovesAndResets)
{
    TExtStringGrid g;
    g.SetColCount(5);
    label(g);
    g.MoveColumn(1, 3);
    EXPECT_EQ(g.ColumnPosition(1), 3);
    EXPECT_EQ(g.Cells(3, 0), QStringLiteral("1/0"));
    g.ResetColumnOrder();
    EXPECT_EQ(g.Cells(1, 0), QStringLiteral("1/0"));
    EXPECT_EQ(g.ColumnPosition(1), 1);
}

// The order list covers the hidden columns too, so a move made while a column is hidden is
// recorded and undone like any other.
TEST(RowsTest, AMoveBesideAHiddenColumnIsRecordedInTheColumnOrder)
{
    TExtStringGrid g;
    g.SetColCount(6);
    label(g);
    g.HideColumn(1);
    g.MoveColumn(4, 2); // display indexes: the column designed 5 goes before 3
    EXPECT_EQ(g.Cells(g.RealColIndex(2), 0), QStringLiteral("5/0"));
    EXPECT_EQ(g.ColumnPosition(5), 3);
    EXPECT_EQ(g.ColumnAtPosition(3), 5);
    g.ResetColumnOrder();
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(g.Cells(c, 0), QStringLiteral("%1/0").arg(c)) << c;
}

// A column moved past hidden columns leaves them at their real indexes, as a row move leaves
// the hidden rows: the shown columns between shift one place, and the move back puts every
// column, its cells, those of a hidden row, the sort column and the hidden flags where they were.
TEST(RowsTest, AColumnMovedPastHiddenColumnsAndBackLeavesThemWhereTheyWere)
{
    struct Case {
        const char* name;
        std::vector<int> hidden; // real
        int from, to;            // shown
        QStringList after;       // the first row's texts by real column after the move
    };
    const Case cases[] = {
        {"right past one", {2}, 1, 3, {"0", "3", "2", "4", "1", "5", "6"}},
        {"left past one", {2}, 3, 1, {"0", "4", "2", "1", "3", "5", "6"}},
        {"right past two together", {2, 3}, 1, 3, {"0", "4", "2", "3", "5", "1", "6"}},
        {"left past two apart", {2, 4}, 4, 1, {"0", "6", "2", "1", "4", "3", "5"}},
        {"to the last shown, a hidden one before it", {5}, 1, 5, {"0", "2", "3", "4", "6", "5", "1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(7);
        g.SetRowCount(4);
        label(g);
        g.HideRow(2);
        for (int h : k.hidden)
            g.HideColumn(h);
        const int movedReal = g.RealColIndex(k.from);
        g.SortSettings.Column = movedReal;
        g.MoveColumn(k.from, k.to);
        QStringList first, hiddenRow;
        for (int c = 0; c < 7; ++c) {
            first << g.Cells(c, 0).section(u'/', 0, 0);
            hiddenRow << g.AllCells(c, 2).section(u'/', 0, 0);
        }
        EXPECT_EQ(first, k.after);
        EXPECT_EQ(hiddenRow, k.after);
        for (int h : k.hidden)
            EXPECT_TRUE(g.IsHiddenColumn(h)) << h;
        EXPECT_EQ(g.NumHiddenColumns(), int(k.hidden.size()));
        EXPECT_EQ(g.Cells(g.SortSettings.Column, 0).section(u'/', 0, 0), QString::number(movedReal));
        g.MoveColumn(k.to, k.from);
        g.UnHideColumnsAll();
        g.UnHideRowsAll();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 7; ++c)
                EXPECT_EQ(g.Cells(c, r), QStringLiteral("%1/%2").arg(c).arg(r));
    }
}

TEST(RowsTest, RemoveDuplicatesKeepsTheFirstOfEachGroup)
{
    for (bool doCase : {false, true}) {
        TExtStringGrid g;
        g.SetColCount(2);
        g.SetRowCount(5);
        const char* texts[] = {"a", "A", "b", "a"};
        for (int i = 0; i < 4; ++i)
            g.SetCells(1, i + 1, QString::fromLatin1(texts[i]));
        g.RemoveDuplicates(1, doCase);
        QStringList left;
        for (int r = 1; r < g.RowCount(); ++r)
            left << g.Cells(1, r);
        EXPECT_EQ(left, doCase ? QStringList({"a", "A", "b"}) : QStringList({"a", "b"}));
    }
}

TEST(RangesTest, ClearRectWithAndWithoutClearTextOnly)
{
    TExtStringGrid g;
    g.SetColCount(4);
    g.SetRowCount(4);
    g.SetCells(1, 1, QStringLiteral("x"));
    g.SetColors(1, 1, platform::clRed);
    g.AddCheckBox(2, 1, true, false);
    g.ClearTextOnly = true;
    g.ClearRect(1, 1, 2, 1);
    EXPECT_EQ(g.Cells(1, 1), QString());
    EXPECT_EQ(g.Colors(1, 1), platform::clRed);
    EXPECT_EQ(g.GetCellType(2, 1), ctCheckBox);
    g.ClearTextOnly = false;
    g.ClearRect(1, 1, 2, 1);
    EXPECT_EQ(g.Colors(1, 1), platform::clNone);
    EXPECT_EQ(g.GetCellType(2, 1), ctEmpty);
    EXPECT_EQ(g.CellPropsAlive(), 0);
}

// A clear over part of a merged block leaves the block whole, its text the base's: the cells
// cleared lose their colour, as cells of a block just merged, but stay in it. A clear over the
// whole block takes it with its cells.
TEST(RangesTest, ClearRectOverAMergedBlock)
{
    TExtStringGrid merged;
    merged.MergeCells(1, 1, 2, 2);
    const platform::Color mergedColour = merged.Colors(2, 2);
    const struct {
        const char* name;
        int c1, r1, c2, r2;
        bool blockStays;
        bool baseCleared;
    } cases[] = {
        {"a member cell", 2, 2, 3, 3, true, false},
        {"the base cell", 0, 0, 1, 1, true, true},
        {"a column through the block", 2, 0, 2, 4, true, false},
        {"a row through the block", 0, 1, 4, 1, true, true},
        {"the whole block", 1, 1, 2, 2, false, true},
        {"more than the block", 0, 0, 3, 3, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(5);
        g.SetRowCount(5);
        g.MergeCells(1, 1, 2, 2);
        g.SetCells(1, 1, QStringLiteral("m"));
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c)
                g.SetColors(c, r, platform::clRed);
        g.ClearRect(k.c1, k.r1, k.c2, k.r2);
        for (int r = 1; r <= 2; ++r) {
            for (int c = 1; c <= 2; ++c) {
                SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
                const bool cleared = c >= k.c1 && c <= k.c2 && r >= k.r1 && r <= k.r2;
                EXPECT_EQ(g.Colors(c, r), !cleared ? platform::clRed : k.blockStays ? mergedColour : platform::clNone);
                if (k.blockStays) {
                    EXPECT_EQ(g.BaseCell(c, r), QPoint(1, 1));
                    EXPECT_EQ(g.GetCellEx(c, r), k.baseCleared ? QString() : QStringLiteral("m"));
                    EXPECT_EQ(g.Geometry().extent(ShownCell{ShownCol(c), ShownRow(r)}),
                              (ShownRect{ShownCol(1), ShownRow(1), ShownCol(2), ShownRow(2)}));
                } else {
                    EXPECT_FALSE(g.IsMergedCell(c, r));
                }
            }
        }
        EXPECT_EQ(g.IsMergedNonBaseCell(2, 2), k.blockStays);
        // A block the clear took is counted no more.
        EXPECT_EQ(g.MergeCount(), k.blockStays ? 1 : 0);
        if (!k.blockStays) {
            EXPECT_EQ(g.CellPropsAlive(), 0);
        }
    }
}

// Every way of clearing that takes a block whole takes it out of the merge count, and only that
// block: another one beside it, or one the clear reaches in part, is still counted. A block
// merged afterwards counts again.
TEST(RangesTest, AClearThatTakesABlockWholeLowersTheMergeCount)
{
    // Blocks: A columns 1-2 rows 1-2, B columns 3-4 rows 4-5. Column 2 hidden where asked.
    const struct {
        const char* name;
        bool hideCol2;
        bool saveHidden;
        std::function<void(TExtStringGrid&)> clear;
        int left; // blocks still counted
    } cases[] = {
        {"ClearRect over A", false, false, [](TExtStringGrid& g) { g.ClearRect(1, 1, 2, 2); }, 1},
        {"ClearRect over A and part of B", false, false, [](TExtStringGrid& g) { g.ClearRect(0, 0, 3, 4); }, 1},
        {"ClearRect over both", false, false, [](TExtStringGrid& g) { g.ClearRect(0, 0, 5, 6); }, 0},
        {"ClearRows of A's rows", false, false, [](TExtStringGrid& g) { g.ClearRows(1, 2); }, 1},
        {"ClearRows of one of A's rows", false, false, [](TExtStringGrid& g) { g.ClearRows(1, 1); }, 2},
        {"ClearCols of B's columns", false, false, [](TExtStringGrid& g) { g.ClearCols(3, 2); }, 1},
        {"ClearNormalCells", false, false, [](TExtStringGrid& g) { g.ClearNormalCells(); }, 0},
        {"Clear", false, false, [](TExtStringGrid& g) { g.Clear(); }, 0},
        {"ClearSelection over B", false, false,
         [](TExtStringGrid& g) {
             g.SetSelection(TGridRect{3, 4, 4, 5});
             g.ClearSelection();
         },
         1},
        // Column 2 hidden: shown columns 1-1 reach A's store columns 1-2 only as store columns.
        {"store columns over A, a column of it hidden", true, false, [](TExtStringGrid& g) { g.ClearRect(1, 1, 2, 2); }, 1},
        {"shown columns over A, a column of it hidden", true, true, [](TExtStringGrid& g) { g.ClearRect(1, 1, 1, 2); }, 2},
        {"shown columns over both, a column of A hidden", true, true, [](TExtStringGrid& g) { g.ClearRect(0, 0, 4, 6); }, 1},
        // A's base cell freed takes the block with it.
        {"A's base cell freed", false, false, [](TExtStringGrid& g) { g.SetCellProperties(1, 1, nullptr); }, 1},
        {"B's base cell freed, a column of A hidden", true, false, [](TExtStringGrid& g) { g.SetCellProperties(3, 4, nullptr); }, 1},
        {"A's cell beside the base freed", false, false, [](TExtStringGrid& g) { g.SetCellProperties(2, 1, nullptr); }, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(6);
        g.SetRowCount(7);
        g.MergeCells(1, 1, 2, 2);
        g.MergeCells(3, 4, 2, 2);
        if (k.hideCol2)
            g.HideColumn(2);
        g.SaveHiddenCells = k.saveHidden;
        ASSERT_EQ(g.MergeCount(), 2);
        k.clear(g);
        int blocks = 0;
        for (const QPoint base : {QPoint(1, 1), QPoint(3, 4)})
            blocks += g.CellSpan(base.x(), base.y()) != QPoint(0, 0) ? 1 : 0;
        EXPECT_EQ(blocks, k.left);
        EXPECT_EQ(g.MergeCount(), k.left);
        // A block that went leaves none of its cells merged.
        for (const QRect block : {QRect(1, 1, 2, 2), QRect(3, 4, 2, 2)})
            for (int r = block.top(); r <= block.bottom(); ++r)
                for (int c = block.left(); c <= block.right(); ++c)
                    if (g.CellSpan(block.left(), block.top()) == QPoint(0, 0)) {
                        EXPECT_FALSE(g.IsMergedCell(c, r)) << c << "," << r;
                    }
        g.UnHideColumnsAll();
        g.MergeCells(0, 6, 2, 1);
        EXPECT_EQ(g.MergeCount(), k.left + 1);
    }
}

// A removed column takes its cells' places in a merged block with it: what is left of the block
// holds together, and a column added afterwards in the store places the removed one went to is
// a plain column whose cells each keep the text written to them.
TEST(RangesTest, RemovingAColumnOfAMergedBlockLeavesNothingOfItBehind)
{
    const struct {
        const char* name;
        int col, count;
        bool blockStays; // as the base column's cells (1,1)-(1,2)
        int propsLeft; // the cells left of the block, split or not, keep a property object each
    } cases[] = {
        {"the base column", 1, 1, false, 2},
        {"a member column", 2, 1, true, 2},
        {"every column of the block", 1, 2, false, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(5);
        g.SetRowCount(5);
        g.MergeCells(1, 1, 2, 2);
        g.SetCells(1, 1, QStringLiteral("m"));
        g.RemoveCols(k.col, k.count);
        ASSERT_EQ(g.ColCount(), 5 - k.count);
        EXPECT_EQ(g.CellPropsAlive(), k.propsLeft);
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.ColCount(); ++c) {
                SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
                const bool inBlock = k.blockStays && c == 1 && (r == 1 || r == 2);
                EXPECT_EQ(g.IsMergedCell(c, r), inBlock);
                if (inBlock) {
                    EXPECT_EQ(g.Geometry().extent(ShownCell{ShownCol(c), ShownRow(r)}),
                              (ShownRect{ShownCol(1), ShownRow(1), ShownCol(1), ShownRow(2)}));
                }
            }
        g.SetColCount(5);
        EXPECT_EQ(g.CellPropsAlive(), k.propsLeft);
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.ColCount(); ++c)
                if (!(k.blockStays && c == 1 && (r == 1 || r == 2))) {
                    EXPECT_FALSE(g.IsMergedCell(c, r)) << "cell " << c << "," << r;
                    g.SetCells(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
                }
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.ColCount(); ++c)
                if (!(k.blockStays && c == 1 && (r == 1 || r == 2))) {
                    EXPECT_EQ(g.Cells(c, r), QStringLiteral("%1/%2").arg(c).arg(r)) << "cell " << c << "," << r;
                }
    }
}

TEST(RangesTest, MergeColumnCellsMergesRunsOfEqualTexts)
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(7);
    const char* texts[] = {"x", "x", "y", "y", "y", "z"};
    for (int i = 0; i < 6; ++i)
        g.SetCells(1, i + 1, QString::fromLatin1(texts[i]));
    g.MergeColumnCells(1, true);
    EXPECT_EQ(g.CellSpan(1, 1), QPoint(0, 1));
    EXPECT_EQ(g.CellSpan(1, 3), QPoint(0, 2));
    EXPECT_EQ(g.BaseCell(1, 5), QPoint(1, 3));
    EXPECT_FALSE(g.IsMergedCell(1, 6));
    EXPECT_EQ(g.MergeCount(), 2);
    g.SplitColumnCells(1);
    EXPECT_FALSE(g.IsMergedCell(1, 4));
    g.SetCells(1, 1, QStringLiteral("a"));
    g.SetCells(2, 1, QStringLiteral("b"));
    const int merges = g.MergeCount();
    g.MergeRowCells(1, true);
    EXPECT_EQ(g.MergeCount(), merges); // all different: nothing merged
}

TEST(RangesTest, FindingUsedCellsAndTheSaveRange)
{
    TExtStringGrid g;
    g.SetColCount(5);
    g.SetRowCount(6);
    EXPECT_EQ(g.UsedCells(), (TGridRect{0, 0, 0, 0}));
    g.SetCells(2, 3, QStringLiteral("v"));
    EXPECT_EQ(g.UsedCells(), (TGridRect{2, 3, 2, 3}));
    g.SetCells(3, 0, QStringLiteral("v"));
    int c = -1, r = -1;
    EXPECT_TRUE(g.IsCell(QStringLiteral("v"), c, r));
    EXPECT_EQ(QPoint(c, r), QPoint(3, 0));
    EXPECT_FALSE(g.IsCell(QStringLiteral("w"), c, r));
    g.SetFixedFooters(2);
    g.SaveFixedCells = false;
    g.SaveFixedRows = false;
    EXPECT_EQ(g.SaveEndRow(), g.RowCount() - 3);
    EXPECT_EQ(g.SaveRowCount(), g.RowCount() - 1 - 2);
}

TEST(HiddenTest, RangeAndFilterHiddenRowsCountOnceEachInOneIndexSpace)
{
    TExtStringGrid g;
    g.SetColCount(2);
    g.SetRowCount(10);
    label(g);
    g.HideRow(3);          // by range: the row of real index 3
    g.HideRowList({3});    // by filter: display row 3, which is the row of real index 4
    EXPECT_EQ(g.NumHiddenRows(), 2);
    EXPECT_TRUE(g.IsHiddenRow(4));
    EXPECT_EQ(g.RealRowIndex(3), 5);
    EXPECT_EQ(g.Cells(1, 3), QStringLiteral("1/5"));
    EXPECT_EQ(g.DisplRowIndex(5), 3);
    EXPECT_EQ(g.AllCells(1, 4), QStringLiteral("1/4"));
    g.UnHideRowList();
    EXPECT_EQ(g.Cells(1, 3), QStringLiteral("1/4"));
    EXPECT_EQ(g.RealRowIndex(3), 4);
    g.UnHideRowsAll();
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(g.Cells(1, r), QStringLiteral("1/%1").arg(r));
}

TEST(RowsTest, InsertingAboveAHiddenRowKeepsItInItsPlace)
{
    TExtStringGrid g;
    g.SetColCount(2);
    g.SetRowCount(8);
    label(g);
    g.HideRow(5);
    g.InsertRows(2, 2);
    EXPECT_TRUE(g.IsHiddenRow(7)) << "the hidden row moved down with the rows around it";
    EXPECT_EQ(g.RealRowIndex(7), 8);
    g.RemoveRows(1, 1);
    g.UnHideRow(6);
    const QStringList expected = {"1/0", "", "", "1/2", "1/3", "1/4", "1/5", "1/6", "1/7"};
    QStringList got;
    for (int r = 0; r < g.RowCount(); ++r)
        got << g.Cells(1, r);
    EXPECT_EQ(got, expected);
}

// A footer row is no data row: removing or hiding rows by their check box or their selection
// leaves it in its place, shown, whatever its own box or flag says.
TEST(RowsTest, RemovingAndHidingByConditionKeepTheFooterRow)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> act;
        bool footerOn; // the footer row's box checked and its row flag set
        int rowsLeft;
    } cases[] = {
        {"RemoveCheckedRows unchecked", [](TExtStringGrid& g) { g.RemoveCheckedRows(1, false); }, false, 3},
        {"RemoveCheckedRows checked", [](TExtStringGrid& g) { g.RemoveCheckedRows(1, true); }, true, 7},
        {"HideUnSelectedRows", [](TExtStringGrid& g) { g.HideUnSelectedRows(); }, false, 3},
        {"HideSelectedRows", [](TExtStringGrid& g) { g.HideSelectedRows(); }, true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(3);
        g.SetRowCount(8);
        g.SetFixedFooters(1);
        label(g);
        g.MouseActions.SetDisjunctRowSelect(true);
        for (int r = 1; r < 7; ++r)
            g.AddCheckBox(1, r, r == 2, false);
        g.AddCheckBox(1, 7, c.footerOn, false);
        g.SetRowSelect(2, true);
        g.SetRowSelect(7, c.footerOn);
        c.act(g);
        EXPECT_EQ(g.RowCount(), c.rowsLeft);
        EXPECT_EQ(g.Cells(0, g.RowCount() - 1), QStringLiteral("0/7"));
        EXPECT_FALSE(g.IsHiddenRow(7));
    }
}

// The last data row leaving while it is current, by removal or hiding: the row above it becomes
// current, never the footer row that moves up into its place.
TEST(RowsTest, TheCurrentLastDataRowLeavingMakesTheRowAboveCurrentNotTheFooterRow)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&, int real)> act; // real: the last data row's real index
    } cases[] = {
        {"RemoveRows", [](TExtStringGrid& g, int) { g.RemoveRows(8, 1); }},
        {"RemoveRowsEx", [](TExtStringGrid& g, int) { g.RemoveRowsEx(8, 1); }},
        {"FreeAndDeleteRows", [](TExtStringGrid& g, int) { g.FreeAndDeleteRows(8, 1); }},
        {"HideRow", [](TExtStringGrid& g, int real) { g.HideRow(real); }},
        {"HideRows", [](TExtStringGrid& g, int real) { g.HideRows(real - 1, real); }},
        {"HideRowList", [](TExtStringGrid& g, int) { g.HideRowList({8}); }},
        {"HideRowList of two", [](TExtStringGrid& g, int) { g.HideRowList({7, 8}); }},
        {"RemoveDuplicates", [](TExtStringGrid& g, int) {
             g.SetCells(2, 8, g.Cells(2, 1));
             g.RemoveDuplicates(2, true);
         }},
    };
    for (const bool hiddenAbove : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (hiddenAbove ? ", a row hidden above" : ""));
            TExtStringGrid g;
            g.SetColCount(3);
            g.SetRowCount(hiddenAbove ? 11 : 10);
            label(g);
            g.SetFixedFooters(1);
            if (hiddenAbove)
                g.HideRow(3);
            g.SetRow(8);
            ASSERT_EQ(g.FirstFooterRow(), 9);
            const int rowsBefore = g.RowCount();
            c.act(g, g.RealRowIndex(8));
            ASSERT_LT(g.RowCount(), rowsBefore);
            EXPECT_EQ(g.Row(), g.FirstFooterRow() - 1);
            EXPECT_EQ(g.Cells(0, g.RowCount() - 1), hiddenAbove ? QStringLiteral("0/10") : QStringLiteral("0/9"));
        }
    }
}

// While a floating footer shows the last row, a block of rows moved by the program neither lands
// on that row nor takes it along, as a single row moved there does not.
TEST(RowsTest, ABlockOfRowsMovedLeavesTheFloatingFootersRowLast)
{
    const struct {
        const char* name;
        int from, to;
        const char* order; // column 1 of rows 1 .. 9 afterwards
    } cases[] = {
        {"to the end", 1, 10, "123456789"},
        {"onto the footer's row", 6, 8, "123456789"},
        {"with the footer's row", 8, 2, "123456789"},
        {"down to just above it", 1, 9, "345678129"},
        {"up", 6, 2, "167234589"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(3);
        g.SetRowCount(10);
        for (int r = 0; r < 10; ++r)
            g.SetCells(1, r, QString::number(r));
        g.FloatingFooter.SetVisible(true);
        g.FloatingFooter.SetFooterStyle(fsFixedLastRow);
        g.MoveRows(c.from, c.to, 2);
        QString order;
        for (int r = 1; r < 10; ++r)
            order += g.Cells(1, r);
        EXPECT_EQ(order, QString::fromLatin1(c.order));
    }
}

TEST(RowsTest, CheckedRowsAndSelectedColumnsGoInOnePass)
{
    TExtStringGrid g;
    g.SetColCount(5);
    g.SetRowCount(8);
    label(g);
    for (int r = 1; r < 8; ++r)
        g.AddCheckBox(1, r, r % 3 == 0, false);
    const int alive = g.CellPropsAlive();
    g.RemoveCheckedRows(1, true); // rows 3 and 6
    EXPECT_EQ(g.RowCount(), 6);
    EXPECT_EQ(g.CellPropsAlive(), alive - 2);
    QStringList left;
    for (int r = 0; r < g.RowCount(); ++r)
        left << g.Cells(0, r);
    EXPECT_EQ(left, QStringList({"0/0", "0/1", "0/2", "0/4", "0/5", "0/7"}));
    g.RemoveCheckedRows(1, false); // every unchecked data row
    EXPECT_EQ(g.RowCount(), 1);

    TExtStringGrid h;
    h.SetColCount(6);
    h.SetRowCount(3);
    label(h);
    h.SetSelection(TGridRect{2, 1, 3, 1});
    h.RemoveSelectedCols();
    EXPECT_EQ(h.ColCount(), 4);
    EXPECT_EQ(h.Cells(2, 0), QStringLiteral("4/0"));
    h.SetSelection(TGridRect{2, 1, 2, 1});
    h.RemoveUnSelectedCols(); // right of the selection, then between the fixed column and it
    EXPECT_EQ(h.ColCount(), 2);
    EXPECT_EQ(h.Cells(0, 0), QStringLiteral("0/0"));
    EXPECT_EQ(h.Cells(1, 0), QStringLiteral("4/0"));

    TExtStringGrid d;
    d.MouseActions.SetDisjunctColSelect(true);
    d.SetColCount(6);
    label(d);
    d.SetColSelect(1, true);
    d.SetColSelect(4, true);
    d.RemoveUnSelectedCols();
    EXPECT_EQ(d.ColCount(), 3);
    EXPECT_EQ(d.Cells(1, 0), QStringLiteral("1/0"));
    EXPECT_EQ(d.Cells(2, 0), QStringLiteral("4/0"));
}

// A width for a column the grid does not have is refused, however far off the index; the
// widths the grid's columns keep are untouched by it.
TEST(HiddenTest, AWidthForAColumnBeyondTheGridIsRefused)
{
    TExtStringGrid g;
    g.SetColCount(5);
    g.HideColumn(4);
    g.SetAllColWidths(4, 33);
    for (int c : {5, 6000, INT_MAX - 1, INT_MAX}) {
        SCOPED_TRACE(c);
        EXPECT_THROW(g.SetAllColWidths(c, 50), platform::EInvalidGridOperation);
    }
    EXPECT_EQ(g.AllColWidths(4), 33);
    g.UnHideColumnsAll();
    EXPECT_EQ(g.colWidths(4), 33);
    EXPECT_EQ(g.TotalColCount(), 5);
}

// A selected column stays selected wherever its cells go: columns inserted, removed, moved,
// swapped, hidden or shown before, at or after it. A column that went, or went out of view,
// leaves no flag on the column that took its place (clearing the selection would empty it).
TEST(SelectionFlagsTest, TheFlagFollowsItsColumnThroughEveryStructureChange)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> act;
    } ops[] = {
        {"InsertCols", [](TExtStringGrid& g) { g.InsertCols(g.RealColIndex(3), 1); }},
        {"RemoveCols", [](TExtStringGrid& g) { g.RemoveCols(g.RealColIndex(3), 1); }},
        {"MoveColumn right", [](TExtStringGrid& g) { g.MoveColumn(3, 6); }},
        {"MoveColumn left", [](TExtStringGrid& g) { g.MoveColumn(6, 3); }},
        {"SwapColumns", [](TExtStringGrid& g) { g.SwapColumns(g.RealColIndex(3), g.RealColIndex(5)); }},
        {"HideColumn", [](TExtStringGrid& g) { g.HideColumn(g.RealColIndex(3)); }},
        {"UnHideColumn", [](TExtStringGrid& g) { g.UnHideColumnsAll(); }},
        {"SetColCount", [](TExtStringGrid& g) { g.SetColCount(4); }},
    };
    // The text of the column shown at d identifies it.
    auto shown = [](const TExtStringGrid& g, int d) { return g.Cells(g.RealColIndex(d), 1); };
    for (const auto& op : ops)
        for (const bool hiddenBefore : {false, true})
            for (const int flagged : {2, 3, 5, 6}) {
                SCOPED_TRACE(testing::Message() << op.name << ", column " << flagged << " selected"
                                                << (hiddenBefore ? ", column 1 hidden" : ""));
                TExtStringGrid g;
                g.SetColCount(9);
                g.SetRowCount(3);
                label(g);
                g.MouseActions.SetDisjunctColSelect(true);
                if (hiddenBefore)
                    g.HideColumn(1);
                g.SetColSelect(flagged, true);
                const QString id = shown(g, flagged);
                op.act(g);
                QStringList selected, expected;
                for (int d = 0; d < g.ColCount(); ++d) {
                    if (g.ColSelect(d))
                        selected << shown(g, d);
                    if (shown(g, d) == id)
                        expected << id;
                }
                EXPECT_EQ(selected, expected);
                EXPECT_EQ(g.ColSelectCount(), expected.size());
            }
}

// The probe that lost data: the column right of a removed one selected, then the selection
// cleared, empties that column, and no other.
TEST(SelectionFlagsTest, ClearingAfterARemovalEmptiesTheSelectedColumn)
{
    TExtStringGrid g;
    g.SetColCount(6);
    g.SetRowCount(3);
    label(g);
    g.MouseActions.SetDisjunctColSelect(true);
    g.SetColSelect(4, true);
    g.RemoveCols(2, 1);
    g.ClearSelection();
    QStringList row;
    for (int c = 0; c < g.ColCount(); ++c)
        row << g.Cells(c, 1);
    EXPECT_EQ(row, (QStringList{"0/1", "1/1", "3/1", "", "5/1"}));
}

// The selected rows follow their rows the same way, kept by display row or, persistent, by
// real row: rows inserted, removed, moved, swapped, sorted, hidden or shown before, at or after.
TEST(SelectionFlagsTest, TheSelectedRowsFollowTheirRowsLikewise)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> act;
    } ops[] = {
        {"InsertRows", [](TExtStringGrid& g) { g.InsertRows(3, 1); }},
        {"RemoveRows", [](TExtStringGrid& g) { g.RemoveRows(3, 1); }},
        {"MoveRow down", [](TExtStringGrid& g) { g.MoveRow(3, 6); }},
        {"MoveRow up", [](TExtStringGrid& g) { g.MoveRow(6, 3); }},
        {"SwapRows", [](TExtStringGrid& g) { g.SwapRows(3, 5); }},
        {"SortByColumn", [](TExtStringGrid& g) { g.SortByColumn(1); }},
        {"HideRow", [](TExtStringGrid& g) { g.HideRow(g.RealRowIndex(3)); }},
        {"UnHideRowsAll", [](TExtStringGrid& g) { g.UnHideRowsAll(); }},
    };
    auto shown = [](const TExtStringGrid& g, int d) { return g.Cells(0, d); };
    for (const auto& op : ops)
        for (const bool persistent : {false, true})
            for (const bool hiddenBefore : {false, true})
                for (const int flagged : {2, 3, 5, 6}) {
                    SCOPED_TRACE(testing::Message() << op.name << ", row " << flagged << " selected"
                                                    << (persistent ? ", persistent" : "")
                                                    << (hiddenBefore ? ", row 1 hidden" : ""));
                    TExtStringGrid g;
                    g.SetColCount(3);
                    g.SetRowCount(10);
                    label(g);
                    for (int r = 1; r < 10; ++r)
                        g.SetCells(1, r, QString::number(100 - r)); // sorting turns the rows round
                    g.MouseActions.SetDisjunctRowSelect(true);
                    g.MouseActions.RowSelectPersistent = persistent;
                    if (hiddenBefore)
                        g.HideRow(1);
                    g.SetRowSelect(g.RowSelectIndex(flagged), true);
                    const QString id = shown(g, flagged);
                    op.act(g);
                    QStringList selected, expected;
                    for (int d = 0; d < g.RowCount(); ++d) {
                        if (g.RowSelect(g.RowSelectIndex(d)))
                            selected << shown(g, d);
                        if (shown(g, d) == id)
                            expected << id;
                    }
                    EXPECT_EQ(selected, expected);
                }
}
