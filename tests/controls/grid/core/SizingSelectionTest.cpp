#include "controls/grid/core/ExtStringGrid.h"

#include "GridFixture.h"
#include "platform/core/Errors.h"
#include "platform/core/FormatSettings.h"
#include "platform/grid/GridCellStore.h"

#include <algorithm>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace controls::grid;

TEST(SizingTest, AutoFitColumnsSpreadsTheWidthInProportion)
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.setFixedCols(0);
    g.setBorderStyle(platform::TBorderStyle::bsNone);
    g.SetScrollBars(platform::TScrollStyle::ssNone);
    g.setOptions(platform::goFixedHorzLine | platform::goHorzLine);
    g.resize(400, 250);
    g.SetRowCount(3);
    g.setColWidths(0, 50);
    g.setColWidths(1, 50);
    g.setColWidths(2, 100);
    g.AutoFitColumns(true);
    EXPECT_EQ(g.colWidths(0), 100);
    EXPECT_EQ(g.colWidths(1), 100);
    EXPECT_EQ(g.colWidths(2), 200);

    // Columns without width give no proportion: they stay.
    for (int c = 0; c < 3; ++c)
        g.setColWidths(c, 0);
    g.AutoFitColumns(true);
    EXPECT_EQ(g.colWidths(0), 0);
    EXPECT_EQ(g.colWidths(2), 0);
}

TEST(SizingTest, AutoSizeColumnFollowsItsTextAndLimits)
{
    TExtStringGrid g;
    g.SetCells(1, 1, QStringLiteral("a rather long cell text"));
    g.AutoSizeCol(1);
    const int fitted = g.colWidths(1);
    EXPECT_GT(fitted, 64);
    g.SetCells(1, 1, QStringLiteral("x"));
    g.SizeGrowOnly = true;
    g.AutoSizeCol(1);
    EXPECT_EQ(g.colWidths(1), fitted); // never narrower
    g.SizeGrowOnly = false;
    g.MinColWidth = g.MaxColWidth = 50; // equal limits: no clamping
    g.AutoSizeCol(1);
    EXPECT_LT(g.colWidths(1), 50);
    g.MaxColWidth = 40;
    g.MinColWidth = 0;
    g.SetCells(1, 1, QStringLiteral("a rather long cell text"));
    g.AutoSizeCol(1);
    EXPECT_EQ(g.colWidths(1), 40);
}

// Growing only, sizing a column again for the same text leaves it as it is, with padding too,
// one column or all; a column wider than the padded text keeps its width.
TEST(SizingTest, AutoSizingAgainWithPaddingGrowingOnlyLeavesTheWidth)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> size;
    } cases[] = {
        {"AutoSizeCol", [](TExtStringGrid& g) { g.AutoSizeCol(1, 12); }},
        {"AutoSizeColumns", [](TExtStringGrid& g) { g.AutoSizeColumns(false, 12); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(2);
        g.SetCells(1, 1, QStringLiteral("a rather long cell text"));
        g.AutoSizeCol(1);
        const int fitted = g.colWidths(1);
        g.setColWidths(1, 30);
        g.SizeGrowOnly = true;
        k.size(g);
        EXPECT_EQ(g.colWidths(1), fitted + 12);
        k.size(g);
        k.size(g);
        EXPECT_EQ(g.colWidths(1), fitted + 12) << "the same text sized again";
        g.setColWidths(1, fitted + 40);
        k.size(g);
        EXPECT_EQ(g.colWidths(1), fitted + 40);
    }
}

// Rows the same way: growing only and word-wrapped, sizing the rows again with padding for the
// same text leaves their heights; a row higher than its padded text keeps its height.
TEST(SizingTest, AutoSizingRowsAgainWithPaddingGrowingOnlyLeavesTheHeight)
{
    TExtStringGrid g;
    g.SetColCount(2);
    g.SetRowCount(3);
    g.SetWordWrap(true);
    g.SetCells(1, 1, QStringLiteral("one\ntwo\nthree"));
    g.AutoSizeRow(1);
    const int fitted = g.rowHeights(1);
    ASSERT_GT(fitted, g.defaultRowHeight());
    g.setRowHeights(1, 10);
    g.SizeGrowOnly = true;
    g.AutoSizeRows(false, 6);
    EXPECT_EQ(g.rowHeights(1), fitted + 6);
    const int other = g.rowHeights(2);
    g.AutoSizeRows(false, 6);
    g.AutoSizeRows(false, 6);
    EXPECT_EQ(g.rowHeights(1), fitted + 6) << "the same text sized again";
    EXPECT_EQ(g.rowHeights(2), other);
    g.setRowHeights(1, fitted + 30);
    g.AutoSizeRows(false, 6);
    EXPECT_EQ(g.rowHeights(1), fitted + 30);
}

// The sorted column is sized with room for its sort glyph, also right of a hidden column; the
// column that shows next to it gets none.
TEST(SizingTest, AutoSizedSortColumnKeepsRoomForItsGlyphBesideAHiddenColumn)
{
    TExtStringGrid g;
    g.SetColCount(5);
    g.SortSettings.SetShow(true);
    for (int c = 3; c <= 4; ++c) {
        g.SetCells(c, 0, QStringLiteral("Header"));
        for (int r = 1; r < g.RowCount(); ++r)
            g.SetCells(c, r, QStringLiteral("x"));
    }
    g.HideColumn(1);
    g.SortSettings.Column = 3; // shown as column 2
    g.AutoSizeCol(2);
    g.AutoSizeCol(3);
    EXPECT_EQ(g.colWidths(2), g.colWidths(3) + 10);
}

TEST(SizingTest, StretchGivesTheColumnTheRestOfTheClientArea)
{
    ShownGrid s(4, 5, 500, 300);
    TExtStringGrid& g = *s.grid;
    EXPECT_THROW(
        {
            g.ColumnSize.SetStretch(true);
            g.StretchColumn(9);
        },
        platform::Exception);
    g.StretchColumn(-1);
    const int others = g.colWidths(0) + g.colWidths(1) + g.colWidths(2);
    EXPECT_EQ(g.colWidths(3), g.clientWidth() - others - 1);
}

// The stretch column set as the last of five: hiding or removing a column leaves it beyond the
// shown columns. The grid gets narrower as asked and stretches nothing until the column is
// back; only the program asking for that column by itself is refused.
TEST(SizingTest, HidingOrRemovingAColumnUnderTheStretchColumnNeitherFailsNorStretches)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> act;
        int colsAfter;
        int hiddenAfter;
    } cases[] = {
        {"HideColumn", [](TExtStringGrid& g) { g.HideColumn(1); }, 4, 1},
        {"HideColumns", [](TExtStringGrid& g) { g.HideColumns(1, 2); }, 3, 2},
        {"RemoveCols", [](TExtStringGrid& g) { g.RemoveCols(1, 1); }, 4, 0},
        {"SetColCount", [](TExtStringGrid& g) { g.SetColCount(4); }, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShownGrid s(5, 5, 500, 300);
        TExtStringGrid& g = *s.grid;
        g.ColumnSize.StretchColumn = 4;
        g.ColumnSize.SetStretch(true);
        ASSERT_EQ(g.colWidths(4), g.clientWidth() - 4 * g.colWidths(0) - 1);
        EXPECT_NO_THROW(c.act(g));
        EXPECT_EQ(g.ColCount(), c.colsAfter);
        EXPECT_EQ(g.NumHiddenColumns(), c.hiddenAfter);
        EXPECT_NO_THROW(g.setColWidths(1, 40));
        EXPECT_EQ(g.colWidths(1), 40);
        EXPECT_THROW(g.StretchColumn(4), platform::Exception);
        if (c.hiddenAfter > 0) {
            g.UnHideColumnsAll();
            int others = 0;
            for (int i = 0; i < 4; ++i)
                others += g.colWidths(i);
            EXPECT_EQ(g.colWidths(4), g.clientWidth() - others - 1);
        }
    }
}

// Switching Stretch on stretches the column of a grid in a window at once; a grid not yet placed
// in one only takes the setting.
TEST(SizingTest, SwitchingStretchOnStretchesOnlyAPlacedGrid)
{
    TExtStringGrid loose;
    loose.SetColCount(4);
    const int before = loose.colWidths(3);
    loose.ColumnSize.SetStretch(true);
    EXPECT_TRUE(loose.ColumnSize.Stretch());
    EXPECT_EQ(loose.colWidths(3), before);

    ShownGrid s(4, 5, 500, 300);
    TExtStringGrid& g = *s.grid;
    g.ColumnSize.SetStretch(true);
    const int others = g.colWidths(0) + g.colWidths(1) + g.colWidths(2);
    EXPECT_EQ(g.colWidths(3), g.clientWidth() - others - 1);
}

TEST(SelectionTest, SelectRowsAndTheSelectedText)
{
    TExtStringGrid g;
    g.SelectRows(2, 3);
    EXPECT_EQ(g.Selection(), (TGridRect{1, 2, 4, 4}));
    g.SelectRows(8, 5);
    EXPECT_EQ(g.Selection(), (TGridRect{1, 8, 4, 9}));
    EXPECT_EQ(g.SelectedRowCount(), 2);

    g.SetCells(1, 1, QStringLiteral("a"));
    g.SetCells(2, 1, QStringLiteral("b"));
    g.SetCells(1, 2, QStringLiteral("c"));
    g.SetCells(2, 2, QStringLiteral("d"));
    g.SelectCells(1, 1, 2, 2);
    EXPECT_EQ(g.SelectedText(), QStringLiteral("a\tb\r\nc\td"));
    EXPECT_EQ(g.SelectedCellsCount(), 4);
    EXPECT_EQ(g.SelectedCell(0), (TGridCoord{1, 1}));
    EXPECT_FALSE(g.IsSelected(0, 1));
    EXPECT_TRUE(g.IsSelected(2, 2));

    g.HideSelection();
    EXPECT_EQ(g.Selection(), (TGridRect{g.ColCount(), g.RowCount(), g.ColCount(), g.RowCount()}));
    g.UnHideSelection();
    EXPECT_EQ(g.Selection(), (TGridRect{1, 1, 2, 2}));
}

TEST(SelectionTest, SelectedRichTextIsItsPlainText)
{
    TExtStringGrid g;
    g.SetCells(1, 1, QStringLiteral("{\\rtf1 {\\b bold}er\\par}"));
    g.SetCells(2, 1, QStringLiteral("{ not rich }"));
    g.SelectCells(1, 1, 2, 1);
    EXPECT_EQ(g.SelectedText(), QStringLiteral("bolder\t{ not rich }"));
}

TEST(SelectionTest, DisjunctRowsAndColumnsWithTheirErrors)
{
    TExtStringGrid g;
    g.MouseActions.SetDisjunctRowSelect(true);
    int asked = 0;
    g.OnRowDisjunctSelect = [&](TExtStringGrid*, int, bool, bool&) { ++asked; };
    g.SelectRows(2, 2);
    EXPECT_EQ(g.RowSelectCount(), 2);
    EXPECT_EQ(g.SelectedRowCount(), 2);
    g.SetRowSelect(3, true);
    EXPECT_EQ(asked, 2);
    g.ClearRowSelect();
    EXPECT_EQ(g.RowSelectCount(), 0);
    EXPECT_EQ(g.SelectedRowCount(), 0);
    try {
        (void)g.RowSelect(15);
        FAIL();
    } catch (const platform::EExtGridError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid row 15 accessed"));
    }
    EXPECT_THROW(g.SetRowSelect(-1, true), platform::EExtGridError);
    EXPECT_THROW(g.SetColSelect(9, true), platform::EExtGridError);
    g.MouseActions.SetDisjunctColSelect(true);
    g.SetColSelect(2, true);
    g.SetColSelect(4, true);
    EXPECT_EQ(g.SelectedColCount(), 2);

    EXPECT_FALSE(g.RowModified(50));
    g.SetRowModified(5, true);
    EXPECT_EQ(g.ModifiedRowCount(), 1);
    g.SetRow(5);
    g.SetRowEnabled(5, false);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_FALSE(g.RowEnabled(5));
    g.RepaintRect(TGridRect{-1, 0, 1, 1}); // ignored
}

TEST(TypedTest, IntegersFloatsDatesAndFills)
{
    platform::ResetFormatSettings();
    TExtStringGrid g;
    g.SetCells(1, 1, QStringLiteral(" 42 "));
    EXPECT_EQ(g.Ints(1, 1), 42);
    EXPECT_EQ(g.Ints(1, 2), 0);
    g.SetCells(1, 2, QStringLiteral("-"));
    EXPECT_EQ(g.Ints(1, 2), 0);
    g.SetCells(1, 3, QStringLiteral("4x"));
    EXPECT_THROW(g.Ints(1, 3), platform::EExtGridError);
    g.SetCells(1, 4, QStringLiteral("<b>7</b>"));
    EXPECT_EQ(g.Ints(1, 4), 7);
    g.SetCells(2, 1, QStringLiteral("(1,234.50)"));
    EXPECT_DOUBLE_EQ(g.Floats(2, 1), -1234.5);
    g.SetCells(2, 2, QStringLiteral("abc")); // no number in it at all: no value, not a 0
    EXPECT_THROW(g.Floats(2, 2), platform::EExtGridError);
    g.SetCells(2, 2, QStringLiteral(" $ - "));
    EXPECT_DOUBLE_EQ(g.Floats(2, 2), 0);
    g.SetCells(2, 2, QStringLiteral("1.2.3"));
    EXPECT_THROW(g.Floats(2, 2), platform::EExtGridError);

    g.SetFloats(3, 1, 3.14159);
    EXPECT_EQ(g.Cells(3, 1), QStringLiteral("3.14"));
    platform::TFormatSettings comma = platform::DefaultFormatSettings();
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    platform::SetFormatSettings(comma);
    g.SetFloats(3, 2, 3.14159);
    EXPECT_EQ(g.Cells(3, 2), QStringLiteral("3,14"));
    EXPECT_DOUBLE_EQ(g.Floats(3, 2), 3.14);
    platform::ResetFormatSettings();

    g.ShowNullDates = false;
    g.SetDates(4, 1, 0);
    EXPECT_EQ(g.Cells(4, 1), QString());
    g.SetDates(4, 1, platform::EncodeDate(2024, 3, 5));
    EXPECT_EQ(g.Dates(4, 1), platform::EncodeDate(2024, 3, 5));
    g.SetTimes(4, 2, platform::EncodeTime(13, 45, 0, 0));
    EXPECT_DOUBLE_EQ(g.Times(4, 2), platform::EncodeTime(13, 45, 0, 0));
    g.SetCells(4, 3, QStringLiteral("later"));
    EXPECT_THROW(g.Times(4, 3), platform::EConvertError);

    EXPECT_THROW(g.PrintColWidth(512), platform::EExtGridError);
    EXPECT_EQ(g.PrintColWidth(511), 0);

    g.LinearFill(false);
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("1:1"));
    EXPECT_EQ(g.Cells(0, 0), QString());
    g.FormatFill(true, QStringLiteral("%d-%d"));
    EXPECT_EQ(g.Cells(2, 1), QStringLiteral("2-1"));
    g.RandomFill(false, 3);
    EXPECT_LT(g.Ints(1, 1), 3);

    g.SetColumnHeaders({QStringLiteral("A"), QStringLiteral("B\\nC"), QStringLiteral("D")});
    EXPECT_EQ(g.Cells(0, 0), QStringLiteral("A"));
    EXPECT_EQ(g.Cells(1, 0), QStringLiteral("B\rC"));
    EXPECT_EQ(g.Cells(3, 0), QString());
    EXPECT_EQ(g.Cells(4, 0), QString());
}

TEST(ScrollTest, ScrollInViewCentresTheCell)
{
    ShownGrid s(60, 300, 560, 11 * 24 + 4);
    TExtStringGrid& g = *s.grid;
    g.SetDefaultRowHeight(24);
    for (int i = 0; i < 5 && g.visibleRowCount() != 10; ++i) {
        g.resize(g.width(), g.height() + 24 * (10 - g.visibleRowCount()));
        QApplication::processEvents();
    }
    ASSERT_EQ(g.visibleRowCount(), 10);
    g.ScrollInView(50, 200);
    EXPECT_EQ(g.TopRow(), 195);
    EXPECT_EQ(g.Row(), 200);
    EXPECT_EQ(g.Col(), 50);
    g.ScrollInView(70, 10); // beyond the columns: nothing
    EXPECT_EQ(g.Row(), 200);

    int nMax = 0, nPage = 0;
    EXPECT_TRUE(TExtStringGrid::ProportionalThumb(0.5, nMax, nPage));
    EXPECT_EQ(nMax, 255);
    EXPECT_EQ(nPage, 129);
    EXPECT_FALSE(TExtStringGrid::ProportionalThumb(1.0, nMax, nPage));
}

// A 4 x 10 grid of 233 x 128: half of the scrolling extent fits beside the fixed part both ways.
static void halfOfTheExtentFits(TExtStringGrid& g)
{
    g.setColWidths(0, 64);
    for (int c = 1; c < 4; ++c)
        g.setColWidths(c, 110);
    for (int r = 0; r < 10; ++r)
        g.setRowHeights(r, 22);
}

TEST(ScrollTest, ProportionalThumbsShowTheVisibleShareAndGoBackToStandardOnes)
{
    // Half of the scrolling extent fits beside the fixed part both ways: each bar spans 0..255
    // with a thumb of 129 (positions 0..127 as before).
    ShownGrid s(4, 10, 233, 128);
    TExtStringGrid& g = *s.grid;
    halfOfTheExtentFits(g);
    QApplication::processEvents();
    ASSERT_EQ(g.GridLineWidth(), 1);
    ASSERT_EQ(g.height(), 128);
    using platform::TScrollBarKind;
    g.SetScrollProportional(true);
    for (TScrollBarKind bar : {TScrollBarKind::sbHorizontal, TScrollBarKind::sbVertical}) {
        SCOPED_TRACE(int(bar));
        EXPECT_EQ(g.getScrollInfo(bar).nMax, 255);
        EXPECT_EQ(g.getScrollInfo(bar).nPage, 129);
    }
    g.SetScrollProportional(false);
    for (TScrollBarKind bar : {TScrollBarKind::sbHorizontal, TScrollBarKind::sbVertical}) {
        SCOPED_TRACE(int(bar));
        EXPECT_EQ(g.getScrollInfo(bar).nMax, 127);
        EXPECT_EQ(g.getScrollInfo(bar).nPage, 0);
    }
}

// A merged block holds one text: a fill leaves it the text of the block's first cell in the
// range, not that of whichever cell of it was written last.
TEST(TypedTest, AFillGivesAMergedBlockTheTextOfItsFirstCell)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> setup;
        bool doFixed;
        QPoint block; // where the block shows (shown column, row)
        const char* text;
    };
    const std::vector<Case> cases = {
        {"block in the data", {}, false, {1, 1}, "1:1"},
        {"the whole grid", {}, true, {1, 1}, "1:1"},
        {"base column hidden", [](TExtStringGrid& g) { g.HideColumn(1); }, false, {1, 1}, "1:1"},
        {"block reaching into the fixed row", [](TExtStringGrid& g) { g.MergeCells(4, 0, 1, 3); }, false, {4, 1},
         "4:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(6);
        g.SetRowCount(5);
        g.MergeCells(1, 1, 3, 2);
        if (c.setup)
            c.setup(g);
        g.LinearFill(c.doFixed);
        EXPECT_EQ(g.Cells(g.RealColIndex(c.block.x()), c.block.y()), QString::fromUtf8(c.text));
        EXPECT_EQ(g.Cells(g.RealColIndex(1), 4), QStringLiteral("1:4"))
            << "a cell of no block";
    }
    TExtStringGrid g;
    g.SetColCount(6);
    g.SetRowCount(5);
    g.MergeCells(2, 1, 2, 3);
    g.FormatFill(false, QStringLiteral("%d-%d"));
    EXPECT_EQ(g.Cells(3, 3), QStringLiteral("2-1"));
    EXPECT_EQ(g.Cells(1, 3), QStringLiteral("1-3"));
}

// SwapCells exchanges two cells of the grid; a cell outside it is refused with the grid's index
// error, and neither cell loses its text.
TEST(TypedTest, SwapCellsExchangesTwoCellsAndRefusesOneOutsideTheGrid)
{
    TExtStringGrid g;
    g.SetColCount(4);
    g.SetRowCount(3);
    g.SetCells(1, 1, QStringLiteral("a"));
    g.SetCells(2, 2, QStringLiteral("b"));
    g.SwapCells({1, 1}, {2, 2});
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("b"));
    EXPECT_EQ(g.Cells(2, 2), QStringLiteral("a"));
    g.HideColumn(3);
    g.SwapCells({3, 0}, {1, 1}); // a hidden column is a column of the grid
    EXPECT_EQ(g.AllCells(3, 0), QStringLiteral("b"));
    g.SwapCells({3, 0}, {1, 1});
    for (auto [a, b] : std::vector<std::pair<TGridCoord, TGridCoord>>{
             {{4, 1}, {1, 1}}, {{1, 1}, {1, 3}}, {{-1, 0}, {1, 1}}, {{1, 1}, {1, -3}}, {{99, 99}, {2, 2}}}) {
        SCOPED_TRACE(QStringLiteral("(%1,%2) (%3,%4)").arg(a.X).arg(a.Y).arg(b.X).arg(b.Y).toStdString());
        EXPECT_THROW(g.SwapCells(a, b), platform::EInvalidGridOperation);
        EXPECT_EQ(g.Cells(1, 1), QStringLiteral("b"));
        EXPECT_EQ(g.Cells(2, 2), QStringLiteral("a"));
    }
}

// Disabling (or enabling) the current row hands the current cell to the first other enabled
// data row; a footer row never takes it, and with no such data row nothing moves.
TEST(SelectionTest, TheCurrentRowDisabledGoesToAnEnabledDataRowNeverToAFooter)
{
    struct Case {
        const char* name;
        int footers;
        std::vector<int> disabled; // real rows disabled first
        std::function<void(TExtStringGrid&)> setup;
        int expected;
    };
    const std::vector<Case> cases = {
        {"no other enabled data row", 1, {2, 3, 4}, {}, 1},
        {"the next enabled data row", 1, {2}, {}, 3},
        {"two footer rows", 2, {2, 3}, {}, 1},
        {"a hidden footer row", 2, {2, 3}, [](TExtStringGrid& g) { g.HideRow(5); }, 1},
        {"a hidden data row", 1, {3, 4}, [](TExtStringGrid& g) { g.HideRow(2); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(3);
        g.SetRowCount(6);
        g.SetFixedFooters(c.footers);
        for (int r : c.disabled)
            g.SetRowEnabled(r, false);
        if (c.setup)
            c.setup(g);
        g.SetRow(1);
        g.SetRowEnabled(1, false);
        EXPECT_EQ(g.Row(), c.expected);
    }
}

// Clearing the row flags repaints each row where it shows: a flag kept by real row (persistent
// selection) past a hidden row shows one row higher.
TEST(SelectionTest, ClearingTheRowFlagsRepaintsTheRowsWhereTheyShow)
{
    for (bool persistent : {false, true}) {
        SCOPED_TRACE(persistent);
        ShownGrid s(4, 8);
        TExtStringGrid& g = *s.grid;
        g.MouseActions.SetDisjunctRowSelect(true);
        g.MouseActions.RowSelectPersistent = persistent;
        g.HideRow(2);
        g.SelectRows(3, 1);
        QApplication::processEvents();
        QRegion painted;
        ViewportPaints spy(painted);
        g.viewport()->installEventFilter(&spy);
        g.ClearRowSelect();
        QApplication::processEvents();
        g.viewport()->removeEventFilter(&spy);
        EXPECT_TRUE(painted.contains(g.CellRect(1, 3).toQRect().center()));
    }
}

// SelectCols selects the columns of the grid in its range: a range past the last column ends
// there, one that does not start on a column of the grid leaves the selection as it was (the
// current cell's); with disjunct column selection each column of the grid in it is flagged.
TEST(SelectionTest, SelectColsKeepsTheSelectionInsideTheGrid)
{
    struct Case {
        int index, count;
        int left, right;          // the selection's columns after
        std::vector<int> flagged; // with disjunct column selection
    };
    const std::vector<Case> cases = {
        {1, 2, 1, 2, {1, 2}}, {3, 10, 3, 4, {3, 4}}, {-5, 2, 1, 1, {}},  {2, 0, 1, 1, {}},
        {2, -3, 1, 1, {}},    {5, 1, 1, 1, {}},      {-1, 3, 1, 1, {0, 1}},
    };
    for (bool disjunct : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 from %2, disjunct %3").arg(c.count).arg(c.index).arg(disjunct).toStdString());
            TExtStringGrid g;
            g.SetColCount(5);
            g.SetRowCount(5);
            g.MouseActions.SetDisjunctColSelect(disjunct);
            ASSERT_NO_THROW(g.SelectCols(c.index, c.count));
            if (!disjunct) {
                EXPECT_EQ(g.Selection().Left, c.left);
                EXPECT_EQ(g.Selection().Right, c.right);
                continue;
            }
            for (int col = 0; col < 5; ++col)
                EXPECT_EQ(g.ColSelect(col), std::find(c.flagged.begin(), c.flagged.end(), col) != c.flagged.end()) << col;
        }
    }
}

// A column flag belongs to its column: once the column count drops below it, the column is
// gone, and a column added again later must not come in selected (clearing or removing the
// selected columns would take it).
TEST(SelectionTest, FlagsOfColumnsTheGridDroppedAreNeitherCountedNorRevived)
{
    TExtStringGrid g;
    g.SetColCount(6);
    g.SetRowCount(3);
    g.MouseActions.SetDisjunctColSelect(true);
    g.SetColSelect(2, true);
    g.SetColSelect(5, true);
    g.SetColCount(4);
    EXPECT_EQ(g.SelectedColCount(), 1);
    EXPECT_EQ(g.ColSelectCount(), 1);
    g.SetColCount(6);
    EXPECT_FALSE(g.ColSelect(5));
    EXPECT_FALSE(g.IsSelected(5, 1));
    EXPECT_EQ(g.SelectedColCount(), 1);
    g.SetCells(5, 1, QStringLiteral("new"));
    g.SetCells(2, 1, QStringLiteral("old"));
    g.ClearSelection();
    EXPECT_EQ(g.Cells(5, 1), QStringLiteral("new"));
    EXPECT_EQ(g.Cells(2, 1), QString());
}

// Parking the selection twice (two operations, one inside the other) keeps the selection saved
// the first time, so that unparking brings the user's selection back.
TEST(SelectionTest, HidingAHiddenSelectionAgainKeepsTheSavedOne)
{
    TExtStringGrid g;
    g.SetColCount(5);
    g.SetRowCount(6);
    g.SelectCells(1, 2, 3, 4);
    g.HideSelection();
    g.HideSelection();
    EXPECT_EQ(g.Selection(), (TGridRect{5, 6, 5, 6}));
    g.UnHideSelection();
    EXPECT_EQ(g.Selection(), (TGridRect{1, 2, 3, 4}));

    // A selection made after parking, without unparking, is the one a new parking saves.
    g.HideSelection();
    g.SelectCells(2, 1, 2, 3);
    g.HideSelection();
    g.UnHideSelection();
    EXPECT_EQ(g.Selection(), (TGridRect{2, 1, 2, 3}));
}

// The thumbs and the bars that stay visible are the grid's own: a change of the options, by the
// user's key or by the program, gives the bars their plain range and must not take them away.
TEST(ScrollTest, ProportionalThumbsAndBarsThatStayVisibleOutliveAnOptionsChange)
{
    using platform::TScrollBarKind;
    ShownGrid s(4, 10, 233, 128);
    TExtStringGrid& g = *s.grid;
    halfOfTheExtentFits(g);
    g.SetScrollProportional(true);
    QApplication::processEvents();
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"Down pressed on a cell", [&] {
             const auto r = g.CellRect(1, 1);
             QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left + 5, r.top + 5));
             QTest::keyClick(g.viewport(), Qt::Key_Down);
         }},
        {"options set by the program", [&] { g.setOptions(g.options() | platform::goRowSelect); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        for (TScrollBarKind bar : {TScrollBarKind::sbHorizontal, TScrollBarKind::sbVertical}) {
            SCOPED_TRACE(int(bar));
            EXPECT_GT(g.getScrollInfo(bar).nPage, 0);
            EXPECT_EQ(g.getScrollInfo(bar).nMax, g.getScrollInfo(bar).nPage + 126);
        }
    }

    // A grid with nothing to scroll keeps its bars shown and disabled.
    ShownGrid small(3, 3);
    small.grid->SetScrollBarAlways(saBoth);
    small.grid->setOptions(small.grid->options() | platform::goRowSelect);
    QApplication::processEvents();
    for (TScrollBarKind bar : {TScrollBarKind::sbHorizontal, TScrollBarKind::sbVertical}) {
        SCOPED_TRACE(int(bar));
        EXPECT_TRUE(small.grid->scrollBarVisible(bar));
        EXPECT_FALSE(small.grid->scrollBarEnabled(bar));
    }
    EXPECT_TRUE(small.grid->verticalScrollBar()->isVisible());
}
