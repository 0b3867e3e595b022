// Clears, trims, the cell search, splits and the selection's counts on a grid with hidden
// columns or rows: each acts on the cells it names, whichever of them are hidden and whatever
// SaveHiddenCells says of column indexes.
#include "controls/grid/core/ExtStringGrid.h"

#include "support/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace controls::grid;

namespace {

QString cellLabel(int c, int r) { return QStringLiteral("%1/%2").arg(c).arg(r); }

void labelCells(TExtStringGrid& g)
{
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.TotalColCount(); ++c)
            g.SetCells(c, r, cellLabel(c, r));
}

// One fixed column, data columns 1-4, the fixed right column 5; the data column 4 beside the
// fixed right one is hidden. One fixed row, data rows 1-5.
struct HiddenFrameGrid {
    TExtStringGrid g;
    explicit HiddenFrameGrid(bool saveHidden)
    {
        g.SetColCount(6);
        g.SetRowCount(6);
        g.SetFixedCols(1);
        g.SetFixedRows(1);
        g.SetFixedRightCols(1);
        labelCells(g);
        g.HideColumn(4);
        g.SaveHiddenCells = saveHidden;
    }
};

} // namespace

// The data cells are every store column between the fixed ones, the hidden one among them;
// the fixed right column keeps its texts.
TEST(RangesUnderHidden, ClearingDataCellsStopsAtTheFixedRightColumn)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> clear;
        int firstRow, lastRow;
    };
    const Case cases[] = {
        {"ClearNormalRows", [](TExtStringGrid& g) { g.ClearNormalRows(2, 2); }, 2, 3},
        {"ClearNormalCells", [](TExtStringGrid& g) { g.ClearNormalCells(); }, 1, 5},
    };
    for (const Case& k : cases)
        for (const bool saveHidden : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (saveHidden ? " SaveHiddenCells" : ""));
            HiddenFrameGrid f(saveHidden);
            k.clear(f.g);
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 6; ++c) {
                    const bool cleared = r >= k.firstRow && r <= k.lastRow && c >= 1 && c <= 4;
                    EXPECT_EQ(f.g.Cells(c, r), cleared ? QString() : cellLabel(c, r)) << c << "," << r;
                }
            EXPECT_EQ(f.g.SaveHiddenCells, saveHidden);
        }
}

// Whole rows are cleared in every store column, a hidden one's too.
TEST(RangesUnderHidden, ClearRowsEmptiesTheHiddenColumnsCells)
{
    for (const bool saveHidden : {false, true}) {
        SCOPED_TRACE(saveHidden ? "SaveHiddenCells" : "");
        HiddenFrameGrid f(saveHidden);
        f.g.ClearRows(3, 1);
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(f.g.Cells(c, 3), QString()) << c;
            EXPECT_EQ(f.g.Cells(c, 2), cellLabel(c, 2)) << c;
        }
    }
}

// RemoveCols takes a store column, and MergeCols removes its second column so: with a hidden
// column left of it and SaveHiddenCells on, the column removed is the one named, the columns
// after it move left with their own texts, and a column added afterwards starts empty instead
// of bringing the removed column's texts back.
TEST(RangesUnderHidden, RemovedColumnsTakeTheirOwnTextsAlong)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> op;
        // Texts of store columns 0-3 in row r afterwards.
        std::function<QString(int c, int r)> expected;
    };
    const Case cases[] = {
        {"RemoveCols", [](TExtStringGrid& g) { g.RemoveCols(3, 1); },
         [](int c, int r) { return cellLabel(c < 3 ? c : c + 1, r); }},
        {"MergeCols", [](TExtStringGrid& g) { g.MergeCols(2, 3, QStringLiteral("+")); },
         [](int c, int r) {
             if (c == 2 && r >= 1)
                 return cellLabel(2, r) + u'+' + cellLabel(3, r);
             return cellLabel(c < 3 ? c : c + 1, r);
         }},
    };
    for (const Case& k : cases)
        for (const bool saveHidden : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (saveHidden ? " SaveHiddenCells" : ""));
            TExtStringGrid g;
            g.SetColCount(5);
            g.SetRowCount(4);
            labelCells(g);
            g.HideColumn(1);
            g.SaveHiddenCells = saveHidden;
            k.op(g);
            ASSERT_EQ(g.TotalColCount(), 4);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(g.Cells(c, r), k.expected(c, r)) << c << "," << r;
            g.SetColCount(g.ColCount() + 1);
            for (int r = 0; r < 4; ++r)
                EXPECT_EQ(g.Cells(4, r), QString()) << r;
        }
}

// The search and the trims of whole rows cover every shown column, the last one too, whichever
// column before it is hidden.
TEST(RangesUnderHidden, SearchAndTrimsReachTheLastShownColumn)
{
    for (const bool saveHidden : {false, true}) {
        SCOPED_TRACE(saveHidden ? "SaveHiddenCells" : "");
        TExtStringGrid g;
        g.SetColCount(4);
        g.SetRowCount(4);
        g.HideColumn(1);
        g.SaveHiddenCells = saveHidden;
        // Store column 3 is shown column 2, the last one; the cell is answered as Cells takes it.
        g.SetCells(3, 2, QStringLiteral("v"));
        int c = -1, r = -1;
        ASSERT_TRUE(g.IsCell(QStringLiteral("v"), c, r));
        EXPECT_EQ(QPoint(c, r), QPoint(3, 2));
        // A hidden cell is not one of the shown cells searched.
        g.SetCells(1, 1, QStringLiteral("w"));
        EXPECT_FALSE(g.IsCell(QStringLiteral("w"), c, r));

        g.SetCells(3, 1, QStringLiteral("  row  "));
        g.SetCells(3, 3, QStringLiteral(" all "));
        g.TrimRow(1);
        EXPECT_EQ(g.Cells(3, 1), "row");
        EXPECT_EQ(g.Cells(3, 3), " all ");
        g.TrimAll();
        EXPECT_EQ(g.Cells(3, 3), "all");
        EXPECT_EQ(g.SaveHiddenCells, saveHidden);
    }
}

// A block whose span counts hidden rows ends at its last shown row: the walk of the split
// goes on right after it and splits the next block too.
TEST(RangesUnderHidden, SplitColumnCellsGoesOnAfterABlockWithHiddenRows)
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(10);
    g.MergeCells(1, 1, 1, 4); // real rows 1-4
    g.MergeCells(1, 5, 1, 2); // real rows 5-6
    g.HideRows(2, 3);
    ASSERT_TRUE(g.IsBaseCell(1, 3) && g.IsYMergedCell(1, 3)); // the second block, shown at rows 3-4
    g.SplitColumnCells(1);
    for (int r = 0; r < g.RowCount(); ++r)
        EXPECT_FALSE(g.IsMergedCell(1, r)) << r;
}

// A selection parked outside the cells selects nothing: no row, no column, no cell; brought
// back, it counts as before.
TEST(RangesUnderHidden, AParkedSelectionCountsNothing)
{
    TExtStringGrid g;
    g.SetColCount(5);
    g.SetRowCount(6);
    for (const TGridRect s : {TGridRect{1, 1, 1, 1}, TGridRect{1, 2, 3, 4}, TGridRect{4, 5, 4, 5}}) {
        SCOPED_TRACE(testing::Message() << s.Left << "," << s.Top << " - " << s.Right << "," << s.Bottom);
        g.SetSelection(s);
        const int rows = g.SelectedRowCount(), cols = g.SelectedColCount(), cells = g.SelectedCellsCount();
        EXPECT_EQ(rows, s.Bottom - s.Top + 1);
        EXPECT_EQ(cols, s.Right - s.Left + 1);
        g.HideSelection();
        EXPECT_EQ(g.SelectedRowCount(), 0);
        EXPECT_EQ(g.SelectedColCount(), 0);
        EXPECT_EQ(g.SelectedCellsCount(), 0);
        g.UnHideSelection();
        EXPECT_EQ(g.SelectedRowCount(), rows);
        EXPECT_EQ(g.SelectedColCount(), cols);
        EXPECT_EQ(g.SelectedCellsCount(), cells);
    }
}

// The selection's row count counts shown rows: a block's hidden row is not selected.
TEST(RangesUnderHidden, SelectedRowCountLeavesABlocksHiddenRowOut)
{
    struct Case {
        const char* name;
        TGridRect selection;
        int rows;
    };
    // Block in column 1 over real rows 2-4, row 3 hidden: it shows on rows 2-3.
    const Case cases[] = {
        {"the block alone", TGridRect{1, 2, 1, 2}, 2},
        {"rows down to the block's base", TGridRect{1, 1, 1, 2}, 3},
        {"the block down to its last shown row", TGridRect{1, 2, 1, 3}, 2},
        {"rows past the block", TGridRect{1, 2, 1, 4}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(4);
        g.SetRowCount(8);
        g.MergeCells(1, 2, 1, 3);
        g.HideRow(3);
        g.SetSelection(k.selection);
        EXPECT_EQ(g.SelectedRowCount(), k.rows);
    }
}

// The count of the saved columns is the range's: with the fixed right column hidden it is no
// shown column to take off.
TEST(RangesUnderHidden, SaveColCountIsTheSavedRangesWidth)
{
    for (const bool hideRight : {false, true}) {
        SCOPED_TRACE(hideRight ? "fixed right column hidden" : "fixed right column shown");
        TExtStringGrid g;
        g.SetColCount(6);
        g.SetRowCount(3);
        g.SetFixedCols(1);
        g.SetFixedRightCols(1);
        g.SaveFixedCells = false;
        if (hideRight)
            g.HideColumn(5);
        EXPECT_EQ(g.SaveStartCol(), 1);
        EXPECT_EQ(g.SaveEndCol(), 4);
        EXPECT_EQ(g.SaveColCount(), 4);
    }
}

// The footer rows are the last real rows: with the footer row hidden, the last shown row is a
// data row that the clears, merges, splits and the selection's row count take as one.
TEST(RangesUnderHidden, AHiddenFooterRowLeavesTheLastShownRowData)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> op;
        std::function<void(TExtStringGrid&)> check;
    };
    const Case cases[] = {
        {"ClearNormalCells", [](TExtStringGrid& g) { g.ClearNormalCells(); },
         [](TExtStringGrid& g) { EXPECT_EQ(g.Cells(1, 4), QString()); }},
        {"ClearNormalCols", [](TExtStringGrid& g) { g.ClearNormalCols(1, 1); },
         [](TExtStringGrid& g) { EXPECT_EQ(g.Cells(1, 4), QString()); }},
        {"MergeColumnCells",
         [](TExtStringGrid& g) {
             g.SetCells(1, 3, QStringLiteral("same"));
             g.SetCells(1, 4, QStringLiteral("same"));
             g.MergeColumnCells(1, true);
         },
         [](TExtStringGrid& g) {
             EXPECT_TRUE(g.IsYMergedCell(1, 3));
             EXPECT_EQ(g.CellSpan(1, 3).y(), 1);
         }},
        {"SplitColumnCells",
         [](TExtStringGrid& g) {
             g.MergeCells(1, 3, 1, 2);
             g.SplitColumnCells(1);
         },
         [](TExtStringGrid& g) { EXPECT_FALSE(g.IsMergedCell(1, 3)); }},
        {"SelectedRowCount", [](TExtStringGrid& g) { g.SetSelection(TGridRect{1, 1, 2, 4}); },
         [](TExtStringGrid& g) { EXPECT_EQ(g.SelectedRowCount(), 4); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(3);
        g.SetRowCount(6);
        labelCells(g);
        g.SetFixedFooters(1);
        g.HideRow(5);
        ASSERT_EQ(g.RowCount(), 5);
        k.op(g);
        k.check(g);
        EXPECT_EQ(g.AllCells(1, 5), cellLabel(1, 5)) << "the hidden footer row keeps its text";
    }
}

// The trims and the joining of two columns work on the stored texts: a display-text hook's
// additions are no part of any cell's text, and never reach the store.
TEST(RangesUnderHidden, TrimsAndJoinsKeepTheDisplayHookOutOfTheStore)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> op;
        QString stored; // of store cell (1, 2) afterwards
    };
    const Case cases[] = {
        {"TrimAll", [](TExtStringGrid& g) { g.TrimAll(); }, QStringLiteral("a")},
        {"TrimRow", [](TExtStringGrid& g) { g.TrimRow(2); }, QStringLiteral("a")},
        {"TrimRect", [](TExtStringGrid& g) { g.TrimRect(1, 2, 1, 2); }, QStringLiteral("a")},
        {"MergeCols", [](TExtStringGrid& g) { g.MergeCols(1, 2, QStringLiteral("+")); }, QStringLiteral("a +b")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(4);
        g.SetRowCount(4);
        g.OnGetDisplText = [](TBaseGrid*, int, int, QString& value) {
            if (!value.isEmpty())
                value += QStringLiteral(" kg");
        };
        g.SetCells(1, 2, QStringLiteral(" a "));
        g.SetCells(2, 2, QStringLiteral("b"));
        k.op(g);
        EXPECT_EQ(g.GetGridCell(1, 2), k.stored);
        EXPECT_EQ(g.Cells(1, 2), k.stored + QStringLiteral(" kg"));
    }
}

// A block whose base row is hidden is split through the cells it shows.
TEST(RangesUnderHidden, SplitAllCellsSplitsABlockWhoseBaseRowIsHidden)
{
    TExtStringGrid g;
    g.SetColCount(4);
    g.SetRowCount(6);
    g.MergeCells(1, 1, 2, 3);
    g.MergeCells(1, 4, 2, 1);
    g.HideRow(1);
    ASSERT_TRUE(g.IsMergedCell(1, 1));
    g.SplitAllCells();
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.TotalColCount(); ++c)
            EXPECT_FALSE(g.IsMergedCell(c, r)) << c << "," << r;
    g.UnHideRow(1);
    EXPECT_FALSE(g.IsMergedCell(1, 1));
    EXPECT_FALSE(g.IsMergedCell(2, 2));
}

// Clearing the disjunct selected rows clears data rows only: a footer row flagged with them
// (rows selected up to the grid's end) keeps its texts, and the selected data rows lose theirs
// in every store column, the hidden one included.
TEST(RangesUnderHidden, ClearingSelectedRowsLeavesAFlaggedFooterRow)
{
    for (bool saveHidden : {false, true}) {
        for (bool persistent : {false, true}) {
            SCOPED_TRACE(std::string("SaveHiddenCells ") + (saveHidden ? "on" : "off") + ", persistent " +
                         (persistent ? "on" : "off"));
            HiddenFrameGrid f(saveHidden);
            TExtStringGrid& g = f.g;
            g.SetFixedFooters(1);
            g.MouseActions.SetDisjunctRowSelect(true);
            g.MouseActions.RowSelectPersistent = persistent;
            g.SelectRows(2, 4);
            g.ClearSelection();
            for (int c = 0; c < g.TotalColCount(); ++c) {
                EXPECT_EQ(g.Cells(c, 1), cellLabel(c, 1)) << c;
                EXPECT_EQ(g.Cells(c, 2), QString()) << c;
                EXPECT_EQ(g.Cells(c, 4), QString()) << c;
                EXPECT_EQ(g.Cells(c, 5), cellLabel(c, 5)) << c;
            }
        }
    }
}

// The fixed right column and the footer row are fixed cells: no selection mode takes them in,
// even where a selected row, column or rectangle runs through them. The data cells beside them
// stay selected.
TEST(RangesUnderHidden, NoSelectionModeSelectsAFixedRightOrFooterCell)
{
    struct Mode {
        const char* name;
        std::function<void(TExtStringGrid&)> select;
    };
    const std::vector<Mode> modes = {
        {"rectangle", [](TExtStringGrid& g) { g.SelectCells(1, 1, 4, 5); }},
        {"disjunct rows",
         [](TExtStringGrid& g) {
             g.MouseActions.SetDisjunctRowSelect(true);
             g.SelectRows(1, 5);
         }},
        {"disjunct columns",
         [](TExtStringGrid& g) {
             g.MouseActions.SetDisjunctColSelect(true);
             g.SelectCols(1, 4);
         }},
        {"disjunct cells",
         [](TExtStringGrid& g) {
             g.MouseActions.SetDisjunctCellSelect(true);
             for (int c = 1; c < 5; ++c)
                 for (int r = 1; r < 6; ++r)
                     g.SetSelectedCells(c, r, true);
         }},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        HiddenFrameGrid f(true);
        TExtStringGrid& g = f.g;
        g.SetFixedFooters(1);
        m.select(g);
        // Shown: fixed column 0, data columns 1-3, the fixed right column 4; rows 1-4 data,
        // row 5 the footer.
        EXPECT_TRUE(g.IsSelected(1, 1));
        EXPECT_TRUE(g.IsSelected(3, 4));
        EXPECT_FALSE(g.IsSelected(4, 2)) << "fixed right";
        EXPECT_FALSE(g.IsSelected(2, 5)) << "footer";
        EXPECT_FALSE(g.IsSelected(4, 5)) << "corner";
        EXPECT_FALSE(g.IsSelected(0, 2)) << "fixed";
    }
}

// A clear tells which cells changed by their store columns, as every change of cells names
// them: shown columns are mapped when SaveHiddenCells makes the indexes shown ones, store
// columns are named as given.
TEST(RangesUnderHidden, AClearNamesTheCellsItEmptiedByTheirStoreColumns)
{
    struct Case {
        const char* name;
        bool saveHidden;
        std::function<void(TExtStringGrid&)> clear;
        QRect told;
    };
    // Store columns 0-5, column 2 hidden: shown 0, 1, 2 (= store 3), 3 (= 4), 4 (= 5).
    const Case cases[] = {
        {"ClearRect, shown columns", true, [](TExtStringGrid& g) { g.ClearRect(2, 1, 3, 2); }, QRect(QPoint(3, 1), QPoint(4, 2))},
        {"ClearRect, store columns", false, [](TExtStringGrid& g) { g.ClearRect(2, 1, 3, 2); }, QRect(QPoint(2, 1), QPoint(3, 2))},
        {"ClearCols, store column", false, [](TExtStringGrid& g) { g.ClearCols(3, 1); }, QRect(QPoint(3, 0), QPoint(3, 5))},
        {"ClearRows", true, [](TExtStringGrid& g) { g.ClearRows(1, 2); }, QRect(QPoint(0, 1), QPoint(5, 2))},
        {"Clear", false, [](TExtStringGrid& g) { g.Clear(); }, QRect(QPoint(0, 0), QPoint(5, 5))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(6);
        g.SetRowCount(6);
        labelCells(g);
        g.HideColumn(2);
        g.SaveHiddenCells = k.saveHidden;
        std::vector<QRect> told;
        g.OnCellsChanged = [&](TExtStringGrid*, const QRect& r) { told.push_back(r); };
        k.clear(g);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told.front(), k.told);
        for (int r = k.told.top(); r <= k.told.bottom(); ++r)
            for (int c = k.told.left(); c <= k.told.right(); ++c)
                EXPECT_EQ(g.AllGridCells(c, r), QString()) << c << "," << r;
    }
}
