// The geometry a string grid hands out, and the grid's own index conversions, against the
// test's own record of which real columns and rows it hid and showed, over random sets.
#include "controls/grid/core/ExtStringGrid.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace controls::grid;

namespace {

// Lists the real indices in 0..total-1 that are not in hidden, in ascending order, so element d is
// the real index shown at place d; for example, total 5 with hidden {1, 3} gives {0, 2, 4}.
std::vector<int> shownOf(int total, const std::set<int>& hidden)
{
    std::vector<int> out;
    for (int i = 0; i < total; ++i)
        if (!hidden.count(i))
            out.push_back(i);
    return out;
}

} // namespace

TEST(GridGeometryOfGrid, ConversionsAndGeometryFollowRandomHidingAndShowing)
{
    // A fixed seed makes every run replay the same sequence of hides and shows, so a failure
    // reported by round and step can be reproduced.
    std::mt19937 rng(20240577);
    for (int round = 0; round < 40; ++round) {
        TExtStringGrid g;
        // Gives 2 to 13 columns and 2 to 26 rows, so that every hide rule below still has at least
        // one index to work with.
        const int cols = 2 + int(rng() % 12), rows = 2 + int(rng() % 25);
        g.SetColCount(cols);
        g.SetRowCount(rows);
        g.SetFixedCols(int(rng() % 2));
        g.SetFixedRows(int(rng() % 2));
        std::set<int> hiddenCols, hiddenRows;
        for (int step = 0; step < 30; ++step) {
            const int which = int(rng() % 4);
            // Hides only while fewer than cols-1 columns are hidden, so at least one column stays
            // shown; c may already be hidden, and then the set does not change, so the grid must
            // also treat a second hide as no change.
            if (which == 0 && int(hiddenCols.size()) < cols - 1) {
                const int c = int(rng() % unsigned(cols));
                g.HideColumn(c);
                hiddenCols.insert(c);
            } else if (which == 1 && !hiddenCols.empty()) {
                // Picks a random member of the hidden set by stepping that many places from its
                // start.
                const int c = *std::next(hiddenCols.begin(), long(rng() % hiddenCols.size()));
                g.UnHideColumn(c);
                hiddenCols.erase(c);
            } else if (which == 2 && int(hiddenRows.size()) < rows - 1) {
                const int r = int(rng() % unsigned(rows));
                g.HideRow(r);
                hiddenRows.insert(r);
            } else if (which == 3 && !hiddenRows.empty()) {
                const int r = *std::next(hiddenRows.begin(), long(rng() % hiddenRows.size()));
                g.UnHideRow(r);
                hiddenRows.erase(r);
            }
            // The expected lists are rebuilt after every step, not only at the end, so a wrong
            // conversion fails at the step that caused it.
            const std::vector<int> sc = shownOf(cols, hiddenCols), sr = shownOf(rows, hiddenRows);
            const GridGeometry geo = g.Geometry();
            // ColCount and RowCount count only the shown columns and rows.
            ASSERT_EQ(g.ColCount(), int(sc.size())) << "round " << round << " step " << step;
            ASSERT_EQ(g.RowCount(), int(sr.size())) << "round " << round << " step " << step;
            for (int d = 0; d < int(sc.size()); ++d) {
                ASSERT_EQ(g.RealColIndex(d), sc[size_t(d)]) << "round " << round << " step " << step;
                ASSERT_EQ(geo.real(ShownCol(d)).value(), sc[size_t(d)]);
            }
            for (int d = 0; d < int(sr.size()); ++d) {
                ASSERT_EQ(g.RealRowIndex(d), sr[size_t(d)]) << "round " << round << " step " << step;
                ASSERT_EQ(geo.real(ShownRow(d)).value(), sr[size_t(d)]);
            }
            for (int c = 0; c < cols; ++c) {
                // lower_bound counts the shown columns below c: for a shown column that is its
                // place, and for a hidden one it is the place of the next shown column. With shown
                // {0, 2, 4}, column 3 gives 2, so DisplColIndex of a hidden column must equal that
                // next place.
                const int place = int(std::lower_bound(sc.begin(), sc.end(), c) - sc.begin());
                ASSERT_EQ(g.DisplColIndex(c), place);
                ASSERT_EQ(geo.shown(RealCol(c)).value(), place);
                ASSERT_EQ(g.IsHiddenColumn(c), hiddenCols.count(c) == 1);
            }
            for (int r = 0; r < rows; ++r) {
                const int place = int(std::lower_bound(sr.begin(), sr.end(), r) - sr.begin());
                ASSERT_EQ(g.DisplRowIndex(r), place);
                ASSERT_EQ(geo.shown(RealRow(r)).value(), place);
                ASSERT_EQ(g.IsHiddenRow(r), hiddenRows.count(r) == 1);
            }
        }
    }
}

TEST(GridGeometryOfGrid, FixedRightColumnsAgreeWithTheGridsOwnBounds)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 60; ++round) {
        TExtStringGrid g;
        const int cols = 3 + int(rng() % 8);
        g.SetColCount(cols);
        g.SetRowCount(4);
        // Sets 0 to 2 fixed right columns.
        g.SetFixedRightCols(int(rng() % 3));
        // The loop stops before the last column, so the last column is never hidden here.
        for (int c = 0; c < cols - 1; ++c)
            if (rng() % 3 == 0)
                g.HideColumn(c);
        const GridGeometry geo = g.Geometry();
        // The trailing zone's first column must match the grid's own bound in real units and, on
        // the next line, in shown units.
        ASSERT_EQ(geo.realCols(GridZone::Trail).first.value(), g.FirstFixedRightRealCol()) << "round " << round;
        ASSERT_EQ(geo.shownCols(GridZone::Trail).first.value(), g.FirstFixedRightCol()) << "round " << round;
    }
}

TEST(GridGeometryOfGrid, AFooterRowHiddenLeavesTheDataRowsData)
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(6); // header, data 1-3, footers 4-5
    g.SetFixedRows(1);
    g.SetFixedFooters(2);
    // Hides the last footer row, real 5, which leaves shown rows 0 to 4 with real row 4 as the
    // only footer shown.
    g.HideRow(5);
    const GridGeometry geo = g.Geometry();
    // The data span ends at shown row 4, where the remaining footer stands; this is the same place
    // newDataRow gives, while the last data row is 3.
    EXPECT_EQ(geo.shownRows(GridZone::Data), (ShownRowSpan{ShownRow(1), ShownRow(4)}));
    EXPECT_EQ(geo.lastDataRow().value(), 3);
    EXPECT_EQ(geo.newDataRow().value(), 4);
    EXPECT_EQ(geo.zone(RealRow(3)), GridZone::Data);
    EXPECT_EQ(geo.zone(ShownRow(4)), GridZone::Trail);
    // A floating footer over the last row makes the last row shown its footer.
    g.FloatingFooter.SetVisible(true);
    // The geometry is taken again after the footer change, because a geometry taken before a
    // change is no longer current.
    const GridGeometry floating = g.Geometry();
    EXPECT_EQ(floating.lastDataRow().value(), 3);
    EXPECT_EQ(floating.zone(ShownRow(4)), GridZone::Trail);
    // The hidden real row 5 still counts as part of the trailing zone.
    EXPECT_EQ(floating.zone(RealRow(5)), GridZone::Trail);
}

TEST(GridGeometryOfGrid, BlocksOfTheGridShowOverHiddenColumnsAndRows)
{
    TExtStringGrid g;
    g.SetColCount(6);
    g.SetRowCount(6);
    g.MergeCells(1, 1, 3, 3); // real columns 1-3, rows 1-3
    g.HideColumn(2);
    g.HideRow(2);
    // Hiding column 2 and row 2 shifts the later indices down by one, so real (3, 3) is shown (2,
    // 2).
    const GridGeometry geo = g.Geometry();
    const std::optional<GridBlock> b = geo.block(ShownCell{ShownCol(2), ShownRow(2)}); // real (3, 3)
    ASSERT_TRUE(b);
    EXPECT_EQ(b->base, (RealCell{RealCol(1), RealRow(1)}));
    EXPECT_EQ(b->last, (RealCell{RealCol(3), RealRow(3)}));
    // The block's base and last cells stay in real units, while its shown rectangle narrows to
    // 1..2 on both axes because the hidden column and row take no shown place.
    EXPECT_EQ(b->shown, (ShownRect{ShownCol(1), ShownRow(1), ShownCol(2), ShownRow(2)}));
    // Shown column 3 is real column 4, which lies outside the block, so there is no block at that
    // cell.
    EXPECT_FALSE(geo.block(ShownCell{ShownCol(3), ShownRow(2)}));
}

TEST(GridGeometryOfGrid, ChangesOfStructureCountTheVersionUp)
{
    TExtStringGrid g;
    g.SetColCount(4);
    g.SetRowCount(5);
    // Each change leaves a geometry taken before it behind.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"row count", [&] { g.SetRowCount(6); }},
        {"column count", [&] { g.SetColCount(5); }},
        {"hide a column", [&] { g.HideColumn(1); }},
        {"show it", [&] { g.UnHideColumn(1); }},
        {"hide a row", [&] { g.HideRow(2); }},
        {"show it", [&] { g.UnHideRow(2); }},
        {"footers", [&] { g.SetFixedFooters(1); }},
        {"fixed right columns", [&] { g.SetFixedRightCols(1); }},
        {"fixed rows", [&] { g.SetFixedRows(2); }},
        {"fixed columns", [&] { g.SetFixedCols(0); }},
        {"move a row", [&] { g.MoveRow(1, 3); }},
        {"move a column", [&] { g.MoveColumn(1, 2); }},
        {"insert rows", [&] { g.InsertRows(1, 1); }},
        {"remove a column", [&] { g.RemoveCols(1, 1); }},
    };
    // The changes pile up on one grid, and before is taken fresh each time, so each change is
    // checked on its own against the grid as it stands.
    for (const auto& [name, change] : changes) {
        const GridGeometry before = g.Geometry();
        change();
        // An old geometry must report itself stale, and a geometry taken after the change must
        // report itself current.
        EXPECT_FALSE(before.current()) << name;
        EXPECT_TRUE(g.Geometry().current()) << name;
    }
}

// The grid's conversions of one index against what the grid holds, over random grids whose
// rows and columns hide and show by range, under nodes contracted and expanded, beside footer
// rows and fixed right columns, inside an update bracket or not: the shown row d is the real
// row whose texts the store shows there, every real row that shows is reached by exactly one
// shown index, and each answer is the whole geometry's.
TEST(GridGeometryOfGrid, ConversionsNameTheRowsAndColumnsTheStoreShowsUnderEveryFrame)
{
    std::mt19937 rng(77123);
    // pick(n) returns 0 when n is below 1, so an empty range never takes a remainder by zero.
    auto pick = [&rng](int n) { return n < 1 ? 0 : int(rng() % unsigned(n)); };
    for (int round = 0; round < 60; ++round) {
        TExtStringGrid g;
        const int cols = 3 + pick(6), rows = 5 + pick(12);
        g.SetColCount(cols);
        g.SetRowCount(rows);
        g.SetFixedRows(1);
        g.SetFixedCols(pick(2));
        // Each cell holds R<row>C<col> of its real position, so reading a shown cell proves which
        // real cell a conversion points to.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                g.SetCells(c, r, QStringLiteral("R%1C%2").arg(r).arg(c));
        int updates = 0;
        for (int step = 0; step < 40; ++step) {
            const int shownRows = g.RowCount(), shownCols = g.ColCount();
            // d runs from 1 to shownRows-1, which skips the fixed header row 0.
            const int d = 1 + pick(shownRows - 1);
            switch (pick(10)) {
            case 0:
                // Keeps at least 3 rows shown.
                if (shownRows > 3)
                    g.HideRow(g.RealRowIndex(d));
                break;
            case 1:
                if (g.NumHiddenRows() > 0)
                    g.UnHideRow(g.HiddenRowItem(pick(g.NumHiddenRows())).Idx);
                break;
            case 2:
                if (shownCols > 2)
                    g.HideColumn(g.RealColIndex(pick(shownCols)));
                break;
            case 3:
                if (g.NumHiddenColumns() > 0)
                    g.UnHideColumnsAll();
                break;
            case 4:
                // Adds a node at the real row under shown row d, with a span of 0 to 4.
                if (!g.IsNode(d))
                    g.AddNode(g.RealRowIndex(d), pick(5));
                break;
            case 5:
                if (g.IsNode(d))
                    g.GetNodeState(d) ? g.ExpandNode(g.RealRowIndex(d)) : g.ContractNode(g.RealRowIndex(d));
                break;
            case 6:
                if (shownRows > 4)
                    g.SetFixedFooters(pick(3));
                break;
            case 7:
                if (shownCols > 3)
                    g.SetFixedRightCols(pick(3));
                break;
            case 8:
                if (updates > 0) {
                    g.EndUpdate();
                    --updates;
                } else {
                    g.BeginUpdate();
                    ++updates;
                }
                break;
            default:
                break;
            }
            // The trace is set after the change, so every failing assertion below names this round
            // and step.
            SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step));
            const GridGeometry geo = g.Geometry();
            // Hiding, nodes and footers never add or remove real rows or columns, so the totals
            // stay at their starting counts.
            ASSERT_EQ(g.TotalRowCount(), rows);
            ASSERT_EQ(g.TotalColCount(), cols);
            // Counts how many shown indices reach each real row and column; a shown one must be
            // reached exactly once and a hidden one never.
            std::vector<int> seenRows(size_t(rows), 0), seenCols(size_t(cols), 0);
            for (int dr = 0; dr < g.RowCount(); ++dr) {
                const int r = g.RealRowIndex(dr);
                ASSERT_GE(r, 0);
                ASSERT_LT(r, rows);
                ASSERT_FALSE(g.IsHiddenRow(r)) << "shown row " << dr;
                ASSERT_EQ(g.DisplRowIndex(r), dr);
                ASSERT_EQ(geo.real(ShownRow(dr)).value(), r);
                ++seenRows[size_t(r)];
                for (int dc = 0; dc < g.ColCount(); ++dc) {
                    const int c = g.RealColIndex(dc);
                    // GridCells takes a real column and a shown row, so the text must name the
                    // real row r that the conversion gave.
                    ASSERT_EQ(g.GridCells(c, dr), QStringLiteral("R%1C%2").arg(r).arg(c)) << "shown cell " << dc << "," << dr;
                }
            }
            for (int dc = 0; dc < g.ColCount(); ++dc) {
                const int c = g.RealColIndex(dc);
                ASSERT_GE(c, 0);
                ASSERT_LT(c, cols);
                ASSERT_FALSE(g.IsHiddenColumn(c));
                ASSERT_EQ(g.DisplColIndex(c), dc);
                ASSERT_EQ(geo.real(ShownCol(dc)).value(), c);
                ++seenCols[size_t(c)];
            }
            // place counts the shown rows before r in real order, which is the same expectation
            // that lower_bound gives in the first test.
            for (int r = 0, place = 0; r < rows; ++r) {
                ASSERT_EQ(seenRows[size_t(r)], g.IsHiddenRow(r) ? 0 : 1) << "real row " << r;
                ASSERT_EQ(g.DisplRowIndex(r), place) << "real row " << r;
                ASSERT_EQ(geo.shown(RealRow(r)).value(), place);
                ASSERT_EQ(geo.isHidden(RealRow(r)), g.IsHiddenRow(r));
                place += g.IsHiddenRow(r) ? 0 : 1;
            }
            for (int c = 0, place = 0; c < cols; ++c) {
                ASSERT_EQ(seenCols[size_t(c)], g.IsHiddenColumn(c) ? 0 : 1) << "real column " << c;
                ASSERT_EQ(g.DisplColIndex(c), place) << "real column " << c;
                ASSERT_EQ(geo.shown(RealCol(c)).value(), place);
                ASSERT_EQ(geo.isHidden(RealCol(c)), g.IsHiddenColumn(c));
                place += g.IsHiddenColumn(c) ? 0 : 1;
            }
        }
        while (updates-- > 0)
            g.EndUpdate();
    }
}

// A grid whose header rows a lower count cut keeps the rows it cut as hidden rows past its last
// row: the conversions of one index still agree with which rows are hidden, and a higher count
// brings the kept rows back where the conversions said they stand.
TEST(GridGeometryOfGrid, ConversionsOfAGridWhoseHeaderRowsALowerCountCut)
{
    // Runs 2 × 3 × 2 × 2 = 24 grids, each named by its trace.
    for (const int headers : {1, 2})
        for (const int footers : {0, 1, 2})
            for (const bool hideOne : {false, true})
                for (const int count : {1, 2}) {
                    SCOPED_TRACE(testing::Message() << headers << " header rows, " << footers << " footer rows, "
                                                    << (hideOne ? "a data row hidden, " : "") << "cut to " << count);
                    TExtStringGrid g;
                    g.SetColCount(3);
                    g.SetRowCount(7);
                    // Column 1 holds r<n> for each real row n, so the order in which the rows come
                    // back can be read from the texts.
                    for (int r = 0; r < 7; ++r)
                        g.SetCells(1, r, QStringLiteral("r%1").arg(r));
                    g.SetFixedRows(headers);
                    g.SetFixedFooters(footers);
                    if (hideOne)
                        g.HideRow(3);
                    // Cutting to 1 or 2 rows goes into the header rows when there are 2 of them;
                    // the rows cut are kept as hidden rows past the last row.
                    g.SetRowCount(count);
                    const GridGeometry geo = g.Geometry();
                    for (int d = 0; d < g.RowCount(); ++d) {
                        const int r = g.RealRowIndex(d);
                        ASSERT_FALSE(g.IsHiddenRow(r)) << "shown row " << d;
                        ASSERT_EQ(g.DisplRowIndex(r), d);
                        ASSERT_EQ(geo.real(ShownRow(d)).value(), r);
                    }
                    // Walks TotalRowCount, which includes the kept hidden rows, so their
                    // conversions are checked too.
                    for (int r = 0, place = 0; r < g.TotalRowCount(); ++r) {
                        ASSERT_EQ(g.DisplRowIndex(r), place) << "real row " << r;
                        ASSERT_EQ(geo.shown(RealRow(r)).value(), place);
                        place += g.IsHiddenRow(r) ? 0 : 1;
                    }
                    // The rows kept past the last row come back in their order.
                    g.SetRowCount(7);
                    QStringList shown;
                    for (int d = 0; d < g.RowCount(); ++d)
                        shown << g.GridCells(1, d);
                    for (int d = 1; d < g.RowCount(); ++d) {
                        // Empty cells, which are rows added by the higher count, are skipped;
                        // mid(1) drops the r, so r3 gives 3, and each pair of texts must rise in
                        // order.
                        if (!shown[d - 1].isEmpty() && !shown[d].isEmpty()) {
                            ASSERT_LT(shown[d - 1].mid(1).toInt(), shown[d].mid(1).toInt()) << shown.join(u',').toStdString();
                        }
                    }
                }
}
