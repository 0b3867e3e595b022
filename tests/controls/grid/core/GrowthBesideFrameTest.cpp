// New data columns and rows go in before the fixed right columns and the footer rows, which keep
// their texts and stay last, and after hidden data columns and rows at the end of the data.
#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/core/ExtStringGrid.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

using namespace controls::grid;

namespace {

// 5 columns and 5 rows, each cell named by its real column and row ("c2r3").
void growthGrid(TExtStringGrid& g)
{
    g.SetColCount(5);
    g.SetRowCount(5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            g.SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
}

// The texts of row r by real column.
QStringList growthRowTexts(const TExtStringGrid& g, int r)
{
    QStringList out;
    for (int c = 0; c < g.TotalColCount(); ++c)
        out << g.AllCells(c, r);
    return out;
}

QStringList growthColTexts(const TExtStringGrid& g, int c)
{
    QStringList out;
    for (int r = 0; r < g.TotalRowCount(); ++r)
        out << g.AllCells(c, r);
    return out;
}

} // namespace

TEST(GrowthBesideTheFrame, AddColumnGoesBeforeTheFixedRightColumnsAndAfterHiddenOnes)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> shape;
        QStringList row1;    // by real column, after AddColumn
        int firstFixedRight; // real
        int hidden;          // the real column hidden after it, -1 for none
    };
    const Case cases[] = {
        {"a hidden last column", [](TExtStringGrid& g) { g.HideColumn(4); },
         {"c0r1", "c1r1", "c2r1", "c3r1", "c4r1", ""}, 6, 4},
        {"a fixed right column", [](TExtStringGrid& g) { g.SetFixedRightCols(1); },
         {"c0r1", "c1r1", "c2r1", "c3r1", "", "c4r1"}, 5, -1},
        {"a hidden column before the fixed right one", [](TExtStringGrid& g) {
             g.SetFixedRightCols(1);
             g.HideColumn(3);
         },
         {"c0r1", "c1r1", "c2r1", "c3r1", "", "c4r1"}, 5, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        growthGrid(g);
        k.shape(g);
        const int shownBefore = g.ColCount();
        g.AddColumn();
        EXPECT_EQ(growthRowTexts(g, 1), k.row1);
        EXPECT_EQ(g.FirstFixedRightRealCol(), k.firstFixedRight);
        EXPECT_EQ(g.ColCount(), shownBefore + 1);
        EXPECT_EQ(g.NumHiddenColumns(), k.hidden < 0 ? 0 : 1);
        if (k.hidden >= 0) {
            EXPECT_TRUE(g.IsHiddenColumn(k.hidden));
        }
    }
}

TEST(GrowthBesideTheFrame, AddRowGoesBeforeTheFooterRowsAlsoAHiddenOne)
{
    struct Case {
        const char* name;
        bool hideFooter;
    };
    for (const Case& k : {Case{"a footer row", false}, Case{"a hidden footer row", true}}) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        growthGrid(g);
        g.SetFixedFooters(1);
        if (k.hideFooter)
            g.HideRow(4);
        g.AddRow();
        EXPECT_EQ(growthColTexts(g, 0), (QStringList{"c0r0", "c0r1", "c0r2", "c0r3", "", "c0r4"}));
        EXPECT_EQ(g.IsHiddenRow(5), k.hideFooter);
        const GridGeometry geo = g.Geometry();
        EXPECT_EQ(geo.zone(RealRow(4)), GridZone::Data);
        EXPECT_EQ(geo.zone(RealRow(5)), GridZone::Trail);
    }
}

// A grid cut below its header rows holds header rows only: a higher count gives them back as
// header rows, the footer rows the lower count cut off come back last and the new rows go in
// between; nothing the grid kept is written over.
TEST(GrowthBesideTheFrame, AHigherCountAfterTheHeaderWasGivenUpKeepsHeaderFirstAndFootersLast)
{
    struct Case {
        const char* name;
        int footers;
        std::function<void(TExtStringGrid&)> cut;
        int count;
        QStringList col0; // by real row, after the higher count
        QList<int> hidden;
    };
    const Case cases[] = {
        {"cut to one row", 1, [](TExtStringGrid& g) { g.SetRowCount(1); }, 4, {"c0r0", "c0r1", "", "c0r4"}, {}},
        {"cut to one row, two footer rows", 2, [](TExtStringGrid& g) { g.SetRowCount(1); }, 5,
         {"c0r0", "c0r1", "", "c0r3", "c0r4"}, {}},
        {"cut to two rows", 1, [](TExtStringGrid& g) { g.SetRowCount(2); }, 5, {"c0r0", "c0r1", "", "", "c0r4"}, {}},
        {"cut one row at a time", 1,
         [](TExtStringGrid& g) {
             for (int n = 4; n >= 1; --n)
                 g.SetRowCount(n);
         },
         4, {"c0r0", "c0r1", "", "c0r4"}, {}},
        {"its other rows hidden", 1,
         [](TExtStringGrid& g) {
             g.HideRows(2, 4);
         },
         4, {"c0r0", "c0r1", "c0r2", "c0r3", "", "", "c0r4"}, {2, 3, 6}},
        {"a hidden footer row past the kept ones", 2,
         [](TExtStringGrid& g) {
             g.HideRow(4);
             g.SetRowCount(1);
         },
         5, {"c0r0", "c0r1", "", "", "c0r3", "c0r4"}, {5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        growthGrid(g);
        g.SetFixedRows(2);
        g.SetFixedFooters(k.footers);
        k.cut(g);
        ASSERT_LT(g.FixedRows(), 2);
        g.SetRowCount(k.count);
        EXPECT_EQ(growthColTexts(g, 0), k.col0);
        EXPECT_EQ(g.FixedRows(), 2);
        QList<int> hidden;
        for (int r = 0; r < g.TotalRowCount(); ++r)
            if (g.IsHiddenRow(r))
                hidden << r;
        EXPECT_EQ(hidden, k.hidden);
        const GridGeometry geo = g.Geometry();
        EXPECT_EQ(geo.zone(RealRow(1)), GridZone::Lead);
        EXPECT_EQ(geo.zone(RealRow(g.TotalRowCount() - k.footers)), GridZone::Trail);
        EXPECT_EQ(geo.zone(RealRow(g.TotalRowCount() - k.footers - 1)), GridZone::Data);
        EXPECT_EQ(geo.zone(RealRow(2)), GridZone::Data);
    }
}

// A higher count brings back the rows a lower count kept past the last row in their places: the
// footer rows are the last FixedFooters of the rows shown and those coming back, the new rows go
// in before them, and no kept row is written over.
TEST(GrowthBesideTheFrame, AHigherCountKeepsTheRowsALowerCountKeptPastTheLastRow)
{
    struct Case {
        const char* name;
        int footers;
        std::function<void(TExtStringGrid&)> cut;
        int count;
        QStringList col0; // by real row, after the higher count
        int firstFooter;
    };
    const auto cutIntoFooters = [](TExtStringGrid& g) { g.SetRowCount(3); }; // keeps the last footer row
    const Case cases[] = {
        {"footer rows cut, back to as many rows", 2, cutIntoFooters, 4, {"c0r0", "c0r1", "c0r3", "c0r4"}, 2},
        {"footer rows cut, one row more", 2, cutIntoFooters, 5, {"c0r0", "c0r1", "", "c0r3", "c0r4"}, 3},
        {"footer rows cut, two rows more", 2, cutIntoFooters, 6, {"c0r0", "c0r1", "", "", "c0r3", "c0r4"}, 4},
        {"a footer row set after a lower count", 1,
         [](TExtStringGrid& g) {
             g.SetFixedFooters(0);
             g.SetRowCount(3);
             g.SetFixedFooters(1);
         },
         5, {"c0r0", "c0r1", "c0r2", "c0r3", "c0r4"}, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        growthGrid(g);
        g.SetFixedRows(2);
        g.SetFixedFooters(k.footers);
        k.cut(g);
        ASSERT_EQ(g.FixedRows(), 2);
        g.SetRowCount(k.count);
        EXPECT_EQ(growthColTexts(g, 0), k.col0);
        EXPECT_EQ(g.FixedRows(), 2);
        EXPECT_EQ(g.FirstFooterRow(), k.firstFooter);
    }
}

// A lower count that takes a grid below its header rows leaves it header rows only: none of them
// counts as a footer row, so that the footer strip, a paste or a drop never take one for it.
TEST(GrowthBesideTheFrame, AGridCutBelowItsHeaderRowsHoldsNoFooterRow)
{
    for (const int headers : {1, 2})
        for (const int footers : {1, 2})
            for (const int count : {1, 2}) {
                if (count > headers)
                    continue;
                SCOPED_TRACE(testing::Message() << headers << " header rows, " << footers << " footer rows, cut to " << count);
                TExtStringGrid g;
                growthGrid(g);
                g.SetFixedRows(headers);
                g.SetFixedFooters(footers);
                g.SetRowCount(count);
                ASSERT_LT(g.FixedRows(), headers);
                EXPECT_EQ(g.FirstFooterRow(), count);
                EXPECT_NE(g.Geometry().zone(RealRow(count - 1)), GridZone::Trail);
                // Cut once more, the header rows kept past the last row stay kept.
                g.SetRowCount(1);
                g.SetRowCount(5);
                EXPECT_EQ(g.Cells(0, 0), "c0r0");
                if (headers == 2) {
                    EXPECT_EQ(g.Cells(0, 1), "c0r1");
                }
                EXPECT_EQ(g.Cells(0, 4), "c0r4");
                EXPECT_EQ(g.FirstFooterRow(), 5 - footers);
            }
}

// What remembers a cell (an undo record) stays with it when a higher count gives back the header
// rows a lower count cut: a kept header row's cell where it comes back, a footer row's behind
// the new rows.
TEST(GrowthBesideTheFrame, AHigherCountAfterTheHeaderWasCutKeepsWhatRemembersItsCells)
{
    TExtStringGrid g;
    growthGrid(g);
    g.SetFixedRows(2);
    g.SetFixedFooters(1);
    TExtGridUndoRedo undo;
    g.SetUndoRedo(&undo);
    for (const int r : {1, 4}) {
        undo.RegisterChange(1, r, QStringLiteral("c1r%1").arg(r), QStringLiteral("new%1").arg(r));
        g.SetCells(1, r, QStringLiteral("new%1").arg(r));
    }
    g.SetRowCount(1);
    g.SetRowCount(5);
    ASSERT_EQ(growthColTexts(g, 1), (QStringList{"c1r0", "new1", "", "", "new4"}));
    ASSERT_EQ(undo.Count(), 2);
    EXPECT_EQ(undo.Items(0).Row, 1);
    EXPECT_EQ(undo.Items(1).Row, 4);
    undo.Undo();
    undo.Undo();
    EXPECT_EQ(growthColTexts(g, 1), (QStringList{"c1r0", "c1r1", "", "", "c1r4"}));
}

// A hidden row after the header rows keeps its side of the footer rows when a higher count brings
// back the rows a lower count cut: a hidden footer row stays among the footer rows, after the new
// rows, a hidden data row before them, also where it stands first after the header rows.
TEST(GrowthBesideTheFrame, AHigherCountKeepsAHiddenRowOnItsSideOfTheFooterRows)
{
    struct Case {
        const char* name;
        int headers, footers, hidden, cutTo;
        QStringList col0; // by real row, after a count of 5
        QList<int> hiddenAfter;
        int firstFooter;
    };
    const Case cases[] = {
        {"the footer row hidden, cut to one row", 1, 1, 4, 1, {"c0r0", "", "", "", "", "c0r4"}, {5}, 5},
        {"the footer row hidden, two header rows cut to one", 2, 1, 4, 1, {"c0r0", "c0r1", "", "", "", "c0r4"}, {5}, 5},
        {"the footer row hidden, two header rows cut to two", 2, 1, 4, 2, {"c0r0", "c0r1", "", "", "", "c0r4"}, {5}, 5},
        {"the first of two footer rows hidden, cut to one row", 1, 2, 3, 1, {"c0r0", "", "", "", "c0r3", "c0r4"}, {4}, 4},
        {"the last of two footer rows hidden, cut to one row", 1, 2, 4, 1, {"c0r0", "", "", "", "c0r3", "c0r4"}, {5}, 4},
        {"the first of three footer rows hidden, cut into them", 1, 3, 2, 2, {"c0r0", "", "", "c0r2", "c0r3", "c0r4"}, {3}, 3},
        {"a data row hidden, cut to one row", 1, 1, 2, 1, {"c0r0", "c0r2", "", "", "", "c0r4"}, {1}, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        growthGrid(g);
        g.SetFixedRows(k.headers);
        g.SetFixedFooters(k.footers);
        g.HideRow(k.hidden);
        g.SetRowCount(k.cutTo);
        g.SetRowCount(5);
        EXPECT_EQ(growthColTexts(g, 0), k.col0);
        QList<int> hidden;
        for (int r = 0; r < g.TotalRowCount(); ++r)
            if (g.IsHiddenRow(r))
                hidden << r;
        EXPECT_EQ(hidden, k.hiddenAfter);
        EXPECT_EQ(g.FixedRows(), k.headers);
        EXPECT_EQ(g.FirstFooterRow(), k.firstFooter);
        // Shown again, the footer rows are the last rows with their texts.
        g.UnHideRowsAll();
        for (int i = 1; i <= k.footers; ++i)
            EXPECT_EQ(g.Cells(0, g.RowCount() - i), QStringLiteral("c0r%1").arg(5 - i));
    }
}

// A row added to a grid cut below its header rows is a data row: the header and footer rows the
// lower count kept come back first, in their places, and none of them is written over or
// cleared.
TEST(GrowthBesideTheFrame, ARowAddedAfterTheHeaderWasCutKeepsTheKeptRows)
{
    struct Case {
        int headers, footers, cutTo;
        QStringList col0; // by real row, after AddRow
    };
    const Case cases[] = {
        {2, 0, 1, {"c0r0", "c0r1", ""}},
        {2, 1, 1, {"c0r0", "c0r1", "", "c0r4"}},
        {2, 2, 1, {"c0r0", "c0r1", "", "c0r3", "c0r4"}},
        {2, 1, 2, {"c0r0", "c0r1", "", "c0r4"}},
        {1, 1, 1, {"c0r0", "", "c0r4"}},
        {1, 2, 1, {"c0r0", "", "c0r3", "c0r4"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.headers << " header rows, " << k.footers << " footer rows, cut to " << k.cutTo);
        TExtStringGrid g;
        growthGrid(g);
        g.SetFixedRows(k.headers);
        g.SetFixedFooters(k.footers);
        g.SetRowCount(k.cutTo);
        ASSERT_TRUE(g.HeaderRowsCut());
        g.AddRow();
        EXPECT_EQ(growthColTexts(g, 0), k.col0);
        EXPECT_EQ(g.FixedRows(), k.headers);
        EXPECT_EQ(g.FirstFooterRow(), g.RowCount() - k.footers);
    }
}

// A row removed from a grid cut below its header rows leaves the rows the lower count kept past
// the last row (its footer rows, a hidden row among them) where they are: a higher count brings
// them back in their places, the footer rows last, and the removed header row's place comes back
// empty.
TEST(GrowthBesideTheFrame, ARowRemovedAfterTheHeaderWasCutKeepsTheKeptRows)
{
    struct Case {
        const char* name;
        int footers, hidden, removed;
        QStringList all; // by real row after a count of 5, "(h)" marking a hidden row
        int firstFooter;
    };
    const Case cases[] = {
        {"the second header row", 1, -1, 1, {"c0r0", "", "", "", "c0r4"}, 4},
        {"the first header row", 1, -1, 0, {"c0r1", "", "", "", "c0r4"}, 4},
        {"two footer rows", 2, -1, 1, {"c0r0", "", "", "c0r3", "c0r4"}, 3},
        {"a hidden data row", 1, 3, 1, {"c0r0", "", "c0r3(h)", "", "", "c0r4"}, 4},
        {"a hidden footer row", 1, 4, 1, {"c0r0", "", "", "", "", "c0r4(h)"}, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        growthGrid(g);
        g.SetFixedRows(2);
        g.SetFixedFooters(k.footers);
        if (k.hidden >= 0)
            g.HideRow(k.hidden);
        g.SetRowCount(2);
        ASSERT_TRUE(g.HeaderRowsCut());
        g.RemoveRows(k.removed, 1);
        ASSERT_EQ(g.RowCount(), 1);
        g.SetRowCount(5);
        QStringList all;
        for (int r = 0; r < g.TotalRowCount(); ++r)
            all << g.AllCells(0, r) + (g.IsHiddenRow(r) ? "(h)" : "");
        EXPECT_EQ(all, k.all);
        EXPECT_EQ(g.FirstFooterRow(), k.firstFooter);
        EXPECT_EQ(g.FixedRows(), 2);
    }
}

// Rows inserted into a grid cut below its header rows take no place of the header and footer
// rows the lower count kept past the last row: those move down with the rows after the new ones,
// as the grid's own rows do, and a higher count brings them back with their texts, the footer
// rows last, a hidden row among them in its place. What remembers their cells (an undo record)
// follows them.
TEST(GrowthBesideTheFrame, RowsInsertedAfterTheHeaderWasCutKeepTheKeptRows)
{
    struct Case {
        const char* name;
        int footers, hidden, at, count;
        QStringList all; // by real row after the higher count, "(h)" marking a hidden row
    };
    const Case cases[] = {
        {"one row at the end", 1, -1, 1, 5, {"c0r0", "", "c0r1", "", "c0r4"}},
        {"one row at the top", 1, -1, 0, 5, {"", "c0r0", "c0r1", "", "c0r4"}},
        {"two footer rows", 2, -1, 1, 6, {"c0r0", "", "c0r1", "", "c0r3", "c0r4"}},
        {"a hidden data row", 1, 3, 1, 5, {"c0r0", "", "c0r1", "c0r3(h)", "", "c0r4"}},
        {"a hidden footer row", 1, 4, 1, 5, {"c0r0", "", "c0r1", "", "", "c0r4(h)"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        growthGrid(g);
        g.SetFixedRows(2);
        g.SetFixedFooters(k.footers);
        TExtGridUndoRedo undo;
        g.SetUndoRedo(&undo);
        undo.RegisterChange(2, 4, QStringLiteral("c2r4"), QStringLiteral("new"));
        g.SetCells(2, 4, QStringLiteral("new"));
        if (k.hidden >= 0)
            g.HideRow(k.hidden);
        g.SetRowCount(1);
        ASSERT_TRUE(g.HeaderRowsCut());
        g.InsertRows(k.at, 1);
        g.SetRowCount(k.count);
        QStringList all;
        for (int r = 0; r < g.TotalRowCount(); ++r)
            all << g.AllCells(0, r) + (g.IsHiddenRow(r) ? "(h)" : "");
        EXPECT_EQ(all, k.all);
        EXPECT_EQ(g.FixedRows(), 2);
        const int footer = int(k.all.indexOf(QRegularExpression("c0r4.*")));
        EXPECT_EQ(g.AllCells(2, footer), "new");
        undo.Undo();
        EXPECT_EQ(g.AllCells(2, footer), "c2r4");
    }
}

// The footer rows are the last real rows, and a footer row removed is a footer row less: rows
// removed until only the header rows are left, or the header rows and some footer rows, leave no
// header row counted as a footer row, and no data row becomes one; rows hidden down to the header
// rows keep their footer rows hidden and last. A row added afterwards is a data row after the
// header rows, which come back, and before the footer rows left.
TEST(GrowthBesideTheFrame, RowsRemovedOrHiddenDownToTheHeaderRowsLeaveNoOtherRowAFooterRow)
{
    using Op = std::function<void(TExtStringGrid&, int at, int count)>;
    const std::pair<const char*, Op> removals[] = {
        {"RemoveRows", [](TExtStringGrid& g, int at, int n) { g.RemoveRows(at, n); }},
        {"RemoveRowsEx", [](TExtStringGrid& g, int at, int n) { g.RemoveRowsEx(at, n); }},
        {"FreeAndDeleteRows", [](TExtStringGrid& g, int at, int n) { g.FreeAndDeleteRows(at, n); }},
        {"HideRows", [](TExtStringGrid& g, int at, int n) { g.HideRows(at, at + n - 1); }},
    };
    struct Case {
        const char* name;
        int headers, footers, at, count;
        int footersLeft, firstFooter; // after the removal; hidden footer rows stay footer rows
        QStringList afterAdd;         // column 0 by real row after AddRow
        int firstFooterAfterAdd;
        int hidden = -1; // a real row hidden first
    };
    const Case cases[] = {
        {"all rows but the header row", 1, 1, 1, 4, 0, 1, {"c0r0", ""}, 2},
        {"the data and footer rows after two header rows", 2, 1, 2, 3, 0, 2, {"c0r0", "c0r1", ""}, 3},
        {"the data rows and the first of two footer rows", 2, 2, 2, 2, 1, 2, {"c0r0", "c0r1", "", "c0r4"}, 3},
        {"the data rows and the first footer row after one header row", 1, 2, 1, 3, 1, 1, {"c0r0", "", "c0r4"}, 2},
        {"the footer row, data rows left", 1, 1, 4, 1, 0, 4, {"c0r0", "c0r1", "c0r2", "c0r3", ""}, 5},
        {"the second of two footer rows", 1, 2, 4, 1, 1, 3, {"c0r0", "c0r1", "c0r2", "", "c0r3"}, 4},
        {"the shown footer row, the other one hidden", 1, 2, 3, 1, 1, 3, {"c0r0", "c0r1", "c0r2", "", "c0r3"}, 4, 3},
        {"the footer row, a data row hidden", 1, 1, 3, 1, 0, 3, {"c0r0", "c0r1", "c0r2", "c0r3", ""}, 4, 2},
    };
    for (const auto& [opName, op] : removals)
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << opName << ": " << k.name);
            const bool hides = std::string(opName) == "HideRows";
            if (hides && k.hidden >= 0)
                continue;
            TExtStringGrid g;
            growthGrid(g);
            g.SetFixedRows(k.headers);
            g.SetFixedFooters(k.footers);
            if (k.hidden >= 0)
                g.HideRow(k.hidden);
            op(g, k.at, k.count);
            ASSERT_EQ(g.RowCount(), 5 - k.count - (k.hidden >= 0 ? 1 : 0));
            // A hidden row is the grid's row still: a hidden footer row stays a footer row.
            EXPECT_EQ(g.FixedFooters(), hides ? k.footers : k.footersLeft);
            EXPECT_EQ(g.FirstFooterRow(), k.firstFooter);
            for (int r = 0; r < g.RowCount() && r < k.headers; ++r)
                EXPECT_NE(g.Geometry().zone(RealRow(r)), GridZone::Trail) << "header row " << r;
            if (hides)
                continue;
            g.AddRow();
            EXPECT_EQ(growthColTexts(g, 0), k.afterAdd);
            EXPECT_EQ(g.FixedRows(), k.headers);
            EXPECT_EQ(g.FirstFooterRow(), k.firstFooterAfterAdd);
        }
}

// A block of rows moved to the end of the shown rows lands before a hidden footer row, which stays
// last and a footer row, as a single row moved there does; in a grid cut below its header rows, a
// hidden row the lower count kept past the last row keeps its place there, and a higher count
// brings it back after the header rows moved. What remembers a moved row's cell follows it.
TEST(GrowthBesideTheFrame, RowsMovedToTheEndLeaveAHiddenFooterRowOrAKeptRowAfterThem)
{
    struct Case {
        const char* name;
        int rows, headers, footers;
        std::vector<int> hidden; // real rows
        int cutTo;               // 0: no lower count
        int from, to, count;
        QStringList all; // column 0 by real row ("(h)": hidden), after a count giving the header back
        int footersShown;
    };
    const Case cases[] = {
        {"one row before a hidden footer row", 5, 1, 1, {4}, 0, 1, 4, 1, {"r0", "r2", "r3", "r1", "r4(h)"}, 0},
        {"two rows before a hidden footer row", 5, 1, 1, {4}, 0, 1, 4, 2, {"r0", "r3", "r1", "r2", "r4(h)"}, 0},
        {"one row before two hidden footer rows", 5, 1, 2, {3, 4}, 0, 1, 3, 1, {"r0", "r2", "r1", "r3(h)", "r4(h)"}, 0},
        {"the first header row of a cut grid, a hidden data row kept", 7, 2, 1, {3}, 2, 0, 2, 1,
         {"r1", "r0", "r3(h)", "r6"}, 1},
        {"the first header row of a cut grid, a hidden footer row kept", 7, 2, 1, {6}, 2, 0, 2, 1, {"r1", "r0", "r6(h)"}, 0},
        {"the first header row of a cut grid, two footer rows, one hidden", 7, 2, 2, {5}, 2, 0, 2, 1,
         {"r1", "r0", "r5(h)", "r6"}, 1},
        {"the first header row of a cut grid, nothing past it hidden", 7, 2, 1, {}, 2, 0, 2, 1, {"r1", "r0", "r6"}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(3);
        g.SetRowCount(k.rows);
        for (int r = 0; r < k.rows; ++r) {
            g.SetCells(0, r, QStringLiteral("r%1").arg(r));
            g.SetCells(1, r, QStringLiteral("c1r%1").arg(r));
        }
        g.SetFixedRows(k.headers);
        g.SetFixedFooters(k.footers);
        TExtGridUndoRedo undo;
        g.SetUndoRedo(&undo);
        undo.RegisterChange(1, k.from, QStringLiteral("c1r%1").arg(k.from), QStringLiteral("new"));
        g.SetCells(1, k.from, QStringLiteral("new"));
        // The last first: the rows before keep their shown indexes.
        for (auto h = k.hidden.rbegin(); h != k.hidden.rend(); ++h)
            g.HideRow(*h);
        if (k.cutTo > 0) {
            g.SetRowCount(k.cutTo);
            ASSERT_TRUE(g.HeaderRowsCut());
        }
        g.MoveRows(k.from, k.to, k.count);
        if (k.cutTo > 0)
            g.SetRowCount(g.HeaderBackRowCount());
        QStringList all;
        for (int r = 0; r < g.TotalRowCount(); ++r)
            all << g.AllCells(0, r) + (g.IsHiddenRow(r) ? "(h)" : "");
        EXPECT_EQ(all, k.all);
        EXPECT_EQ(g.FixedFooters(), k.footers);
        EXPECT_EQ(g.RowCount() - g.FirstFooterRow(), k.footersShown);
        const int moved = int(k.all.indexOf(QStringLiteral("r%1").arg(k.from)));
        ASSERT_GE(moved, 0);
        EXPECT_EQ(g.AllCells(1, moved), "new");
        undo.Undo();
        EXPECT_EQ(g.AllCells(1, moved), QStringLiteral("c1r%1").arg(k.from));
        // Shown again, the footer rows are the last rows.
        g.UnHideRowsAll();
        for (int i = 1; i <= k.footers; ++i)
            EXPECT_EQ(g.Cells(0, g.RowCount() - i), QStringLiteral("r%1").arg(k.rows - i));
    }
}
