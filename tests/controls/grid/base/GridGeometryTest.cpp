// The grid's geometry on shapes made by hand: the mapping against a plain list of what is
// shown, the frame with hidden columns and rows inside and beside it, merged blocks over hidden
// columns and rows, and the walks past them. The blocks are given in real cells and found by a
// lookup that maps store rows to real rows from the test's own list, never from the geometry.
#include "controls/grid/base/GridGeometry.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

using namespace controls::grid;

namespace {

// What a shape hides, as plain lists: the real indexes of the shown columns and rows in order.
struct Model {
    int cols = 0, rows = 0; // real counts
    std::vector<int> hiddenCols, hiddenRows;
    std::vector<int> shownCols() const { return shownOf(cols, hiddenCols); }
    std::vector<int> shownRows() const { return shownOf(rows, hiddenRows); }
    static std::vector<int> shownOf(int n, const std::vector<int>& hidden)
    {
        std::vector<int> out;
        for (int i = 0; i < n; ++i)
            if (!std::binary_search(hidden.begin(), hidden.end(), i))
                out.push_back(i);
        return out;
    }
};

struct Block {
    int col, row, lastCol, lastRow; // real
};

// A shape over a model, with blocks found through the model's own list of shown rows.
struct Shaped {
    Model m;
    std::vector<Block> blocks;
    std::vector<int> shownRowList;
    GridShape shape;

    Shaped(Model model, int fixedCols, int fixedRows, int rightCols, int footers, std::vector<Block> b = {})
        : m(std::move(model))
        , blocks(std::move(b))
        , shownRowList(m.shownRows())
    {
        shape.shownCols = m.cols - int(m.hiddenCols.size());
        shape.shownRows = m.rows - int(m.hiddenRows.size());
        shape.fixedCols = fixedCols;
        shape.fixedRows = fixedRows;
        shape.fixedRightCols = rightCols;
        shape.fixedFooters = footers;
        shape.hiddenCols = m.hiddenCols;
        shape.hiddenRows = m.hiddenRows;
        shape.blockAt = &Shaped::blockAt;
        shape.blockContext = this;
    }
    Shaped(const Shaped&) = delete;
    GridGeometry geometry() const { return GridGeometry(shape); }

    static bool blockAt(const void* context, StoreCell cell, RealCell& base, RealCell& last)
    {
        const auto* self = static_cast<const Shaped*>(context);
        const int realRow = self->shownRowList.at(size_t(cell.row.value()));
        for (const Block& b : self->blocks)
            if (cell.col.value() >= b.col && cell.col.value() <= b.lastCol && realRow >= b.row && realRow <= b.lastRow) {
                base = RealCell{RealCol(b.col), RealRow(b.row)};
                last = RealCell{RealCol(b.lastCol), RealRow(b.lastRow)};
                return true;
            }
        return false;
    }
};

std::vector<int> randomSubset(std::mt19937& rng, int n, int most)
{
    std::vector<int> out;
    for (int i = 0; i < n && int(out.size()) < most; ++i)
        if (rng() % 3 == 0)
            out.push_back(i);
    return out;
}

ShownCell at(int c, int r) { return ShownCell{ShownCol(c), ShownRow(r)}; }
ShownRect rect(int l, int t, int r, int b) { return ShownRect{ShownCol(l), ShownRow(t), ShownCol(r), ShownRow(b)}; }

} // namespace

TEST(GridGeometry, IndexKindsAreDistinctTypes)
{
    static_assert(!std::is_convertible_v<int, RealCol>);
    static_assert(!std::is_convertible_v<RealCol, int>);
    static_assert(!std::is_convertible_v<ShownCol, RealCol>);
    static_assert(!std::is_convertible_v<RealRow, ShownRow>);
    static_assert(!std::is_convertible_v<RealCol, RealRow>);
    static_assert(!std::is_convertible_v<StoreCell, ShownCell>);
    static_assert(!std::is_convertible_v<RealCell, StoreCell>);
    SUCCEED();
}

TEST(GridGeometry, MapsBothWaysAsTheListOfShownIndexesOverRandomHiddenSets)
{
    std::mt19937 rng(77);
    for (int round = 0; round < 300; ++round) {
        Model m;
        m.cols = 1 + int(rng() % 20);
        m.rows = 1 + int(rng() % 30);
        m.hiddenCols = randomSubset(rng, m.cols, m.cols - 1);
        m.hiddenRows = randomSubset(rng, m.rows, m.rows - 1);
        const Shaped s(m, 0, 0, 0, 0);
        const GridGeometry g = s.geometry();
        const std::vector<int> cols = m.shownCols(), rows = m.shownRows();
        ASSERT_EQ(g.realColCount(), m.cols);
        ASSERT_EQ(g.realRowCount(), m.rows);
        for (size_t i = 0; i < cols.size(); ++i) {
            ASSERT_EQ(g.real(ShownCol(int(i))).value(), cols[i]) << "round " << round;
            ASSERT_EQ(g.shown(RealCol(cols[i])).value(), int(i));
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(g.real(ShownRow(int(i))).value(), rows[i]) << "round " << round;
            ASSERT_EQ(g.shown(RealRow(rows[i])).value(), int(i));
        }
        // A hidden one answers the place it would show at: the shown one after it.
        for (int h : m.hiddenCols) {
            const auto after = std::lower_bound(cols.begin(), cols.end(), h);
            ASSERT_EQ(g.shown(RealCol(h)).value(), int(after - cols.begin()));
            ASSERT_TRUE(g.isHidden(RealCol(h)));
            ASSERT_FALSE(g.shownCell(RealCell{RealCol(h), RealRow(rows.front())}));
        }
        for (int h : m.hiddenRows) {
            ASSERT_TRUE(g.isHidden(RealRow(h)));
            ASSERT_FALSE(g.store(RealCell{RealCol(0), RealRow(h)}));
        }
    }
}

// A shown column moved to another shown place, as single real moves applied to a list of the
// real columns: the shown ones come in the order of a plain move of the shown list, every hidden
// one stays at its real index, and the inverse move gives the list back.
TEST(GridGeometry, ColumnMovesLeaveHiddenColumnsAtTheirRealIndexes)
{
    auto apply = [](std::vector<int> list, const std::vector<RealColMove>& moves) {
        for (const RealColMove& mv : moves) {
            const int entry = list[size_t(mv.from.value())];
            list.erase(list.begin() + mv.from.value());
            list.insert(list.begin() + mv.to.value(), entry);
        }
        return list;
    };
    // By hand: a b x c d e with x hidden; b to d's place and back.
    {
        Model m;
        m.cols = 6;
        m.hiddenCols = {2};
        const Shaped s(m, 0, 0, 0, 0);
        const std::vector<int> start{0, 1, 2, 3, 4, 5};
        const std::vector<int> there = apply(start, s.geometry().columnMoves(ShownCol(1), ShownCol(3)));
        EXPECT_EQ(there, (std::vector<int>{0, 3, 2, 4, 1, 5}));
        EXPECT_EQ(apply(there, s.geometry().columnMoves(ShownCol(3), ShownCol(1))), start);
        EXPECT_TRUE(s.geometry().columnMoves(ShownCol(2), ShownCol(2)).empty());
    }
    std::mt19937 rng(131);
    for (int round = 0; round < 400; ++round) {
        Model m;
        m.cols = 2 + int(rng() % 14);
        m.hiddenCols = randomSubset(rng, m.cols, m.cols - 2);
        const Shaped s(m, 0, 0, 0, 0);
        const GridGeometry g = s.geometry();
        const std::vector<int> shown = m.shownCols();
        const int from = int(rng() % shown.size()), to = int(rng() % shown.size());
        std::vector<int> start(size_t(m.cols));
        std::iota(start.begin(), start.end(), 0);
        const std::vector<RealColMove> moves = g.columnMoves(ShownCol(from), ShownCol(to));
        const std::vector<int> moved = apply(start, moves);
        for (int h : m.hiddenCols)
            ASSERT_EQ(moved[size_t(h)], h) << "round " << round;
        std::vector<int> expected = shown;
        const int entry = expected[size_t(from)];
        expected.erase(expected.begin() + from);
        expected.insert(expected.begin() + to, entry);
        for (size_t i = 0; i < shown.size(); ++i)
            ASSERT_EQ(moved[size_t(shown[i])], expected[i]) << "round " << round;
        // afterMoves follows each column to its new place.
        for (int c = 0; c < m.cols; ++c)
            ASSERT_EQ(moved[size_t(afterMoves(moves, RealCol(c)).value())], c) << "round " << round;
        // The hidden set is the same, so the inverse move is asked of the same geometry.
        ASSERT_EQ(apply(moved, g.columnMoves(ShownCol(to), ShownCol(from))), start) << "round " << round;
    }
}

// The frame of one axis for a table of shapes: the real spans, the shown spans.
struct FrameCase {
    const char* name;
    int count;                // real columns or rows
    std::vector<int> hidden;  // real
    int lead;                 // leading fixed, counted in shown ones
    int trail;                // trailing fixed, counted in real ones
    int realData[2];          // [first, end)
    int realTrail;            // first real trailing
    int shownData[2];         // [first, end)
    int shownTrailCount;
};

TEST(GridGeometry, FrameIsDecidedOnRealIndexesTheSameOnBothAxes)
{
    const std::vector<FrameCase> cases = {
        {"nothing hidden", 8, {}, 1, 2, {1, 6}, 6, {1, 6}, 2},
        {"a hidden last trailing one is not taken over by data", 8, {7}, 1, 2, {1, 6}, 6, {1, 6}, 1},
        {"both trailing hidden: none shown", 8, {6, 7}, 1, 2, {1, 6}, 6, {1, 6}, 0},
        {"a hidden data one before the trailing ones", 8, {5}, 1, 2, {1, 6}, 6, {1, 5}, 2},
        {"a hidden leading one counts with the lead", 8, {0}, 1, 1, {2, 7}, 7, {1, 6}, 1},
        {"a hidden one after the lead is data", 8, {1}, 1, 1, {1, 7}, 7, {1, 6}, 1},
        {"no frame", 5, {2}, 0, 0, {0, 5}, 5, {0, 4}, 0},
        {"frames meet: the trailing one keeps its count", 3, {}, 2, 2, {1, 1}, 1, {1, 1}, 2},
    };
    for (const FrameCase& fc : cases) {
        for (bool columns : {true, false}) {
            Model m;
            m.cols = columns ? fc.count : 3;
            m.rows = columns ? 3 : fc.count;
            (columns ? m.hiddenCols : m.hiddenRows) = fc.hidden;
            const Shaped s(m, columns ? fc.lead : 0, columns ? 0 : fc.lead, columns ? fc.trail : 0,
                           columns ? 0 : fc.trail);
            const GridGeometry g = s.geometry();
            SCOPED_TRACE(std::string(fc.name) + (columns ? " (columns)" : " (rows)"));
            if (columns) {
                EXPECT_EQ(g.realCols(GridZone::Data), (RealColSpan{RealCol(fc.realData[0]), RealCol(fc.realData[1])}));
                EXPECT_EQ(g.realCols(GridZone::Trail).first.value(), fc.realTrail);
                EXPECT_EQ(g.shownCols(GridZone::Data),
                          (ShownColSpan{ShownCol(fc.shownData[0]), ShownCol(fc.shownData[1])}));
                EXPECT_EQ(g.shownCols(GridZone::Trail).count(), fc.shownTrailCount);
                EXPECT_EQ(g.newDataCol().value(), fc.realTrail);
                for (int c = 0; c < fc.count; ++c)
                    EXPECT_EQ(g.zone(RealCol(c)), c < fc.realData[0] ? GridZone::Lead
                                                  : c < fc.realTrail ? GridZone::Data
                                                                     : GridZone::Trail)
                        << c;
            } else {
                EXPECT_EQ(g.realRows(GridZone::Data), (RealRowSpan{RealRow(fc.realData[0]), RealRow(fc.realData[1])}));
                EXPECT_EQ(g.realRows(GridZone::Trail).first.value(), fc.realTrail);
                EXPECT_EQ(g.shownRows(GridZone::Data),
                          (ShownRowSpan{ShownRow(fc.shownData[0]), ShownRow(fc.shownData[1])}));
                EXPECT_EQ(g.shownRows(GridZone::Trail).count(), fc.shownTrailCount);
                EXPECT_EQ(g.newDataRow().value(), fc.shownData[1]);
                for (int r = 0; r < fc.count; ++r)
                    EXPECT_EQ(g.zone(RealRow(r)), r < fc.realData[0] ? GridZone::Lead
                                                  : r < fc.realTrail ? GridZone::Data
                                                                     : GridZone::Trail)
                        << r;
            }
        }
    }
}

TEST(GridGeometry, ShownZonesAgreeWithRealZonesOverRandomShapes)
{
    std::mt19937 rng(9);
    for (int round = 0; round < 300; ++round) {
        Model m;
        m.cols = 1 + int(rng() % 12);
        m.rows = 1 + int(rng() % 12);
        m.hiddenCols = randomSubset(rng, m.cols, m.cols - 1);
        m.hiddenRows = randomSubset(rng, m.rows, m.rows - 1);
        const Shaped s(m, int(rng() % 3), int(rng() % 3), int(rng() % 3), int(rng() % 3));
        const GridGeometry g = s.geometry();
        for (ShownCol c(0); c < ShownCol(g.shownColCount()); ++c) {
            const GridZone z = g.zone(c);
            ASSERT_TRUE(g.shownCols(z).contains(c)) << "round " << round << " col " << c.value();
            ASSERT_TRUE(g.realCols(z).contains(g.real(c)));
        }
        for (ShownRow r(0); r < ShownRow(g.shownRowCount()); ++r) {
            const GridZone z = g.zone(r);
            ASSERT_TRUE(g.shownRows(z).contains(r)) << "round " << round << " row " << r.value();
            ASSERT_TRUE(g.realRows(z).contains(g.real(r)));
        }
        // The trailing frame holds as many real ones as asked, as far as there are any.
        ASSERT_EQ(g.realRows(GridZone::Trail).count(), std::min(s.shape.fixedFooters, m.rows));
        ASSERT_EQ(g.realCols(GridZone::Trail).count(), std::min(s.shape.fixedRightCols, m.cols));
    }
}

TEST(GridGeometry, HiddenRowsPastTheEndStayLastAndKeepTheFooter)
{
    // The row count was lowered under hidden row 8: shown rows 0-4 are real rows 0-4.
    Model m;
    m.cols = 2;
    m.rows = 6;
    m.hiddenRows = {8};
    Shaped s(m, 0, 1, 0, 1);
    s.shape.shownRows = 5;
    const GridGeometry g = s.geometry();
    EXPECT_EQ(g.realRows(GridZone::Trail), (RealRowSpan{RealRow(8), RealRow(9)}));
    EXPECT_EQ(g.shownRows(GridZone::Data), (ShownRowSpan{ShownRow(1), ShownRow(5)}));
}

TEST(GridGeometry, AFloatingFootersRowIsTheLastShownRow)
{
    Model m;
    m.cols = 2;
    m.rows = 6;
    m.hiddenRows = {5, 2};
    std::sort(m.hiddenRows.begin(), m.hiddenRows.end());
    Shaped s(m, 0, 1, 0, 1);
    s.shape.footersShown = true;
    const GridGeometry g = s.geometry();
    // Shown rows 0, 1, 3, 4: row 4 (shown 3) is the footer, with the hidden row 5 after it; the
    // hidden row 2 stays data.
    EXPECT_EQ(g.realRows(GridZone::Trail), (RealRowSpan{RealRow(4), RealRow(6)}));
    EXPECT_EQ(g.shownRows(GridZone::Data), (ShownRowSpan{ShownRow(1), ShownRow(3)}));
    EXPECT_EQ(g.zone(RealRow(2)), GridZone::Data);
}

TEST(GridGeometry, SaveRangeAndFileColumns)
{
    Model m;
    m.cols = 7; // 0 fixed, 1-4 data (2 hidden), 5-6 fixed right (6 hidden)
    m.rows = 6; // 0 fixed, 1-4 data, 5 footer
    m.hiddenCols = {2, 6};
    const Shaped s(m, 1, 1, 2, 1);
    const GridGeometry g = s.geometry();
    EXPECT_EQ(g.saveCols(true), (ShownColSpan{ShownCol(0), ShownCol(5)}));
    EXPECT_EQ(g.saveCols(false), (ShownColSpan{ShownCol(1), ShownCol(4)}));
    EXPECT_EQ(g.saveRealCols(false), (RealColSpan{RealCol(1), RealCol(5)}));
    EXPECT_EQ(g.saveRealCols(true), (RealColSpan{RealCol(0), RealCol(7)}));
    EXPECT_EQ(g.saveRows(false), (ShownRowSpan{ShownRow(1), ShownRow(5)}));
    EXPECT_EQ(g.fileColumn(2, false).value(), 3);
    EXPECT_EQ(g.fileColumn(2, true).value(), 2);
    EXPECT_EQ(g.shownColsForFields(5, true), 4);
    EXPECT_EQ(g.shownColsForFields(5, false), 5);
}

TEST(GridGeometry, BlockExtentLeavesOutHiddenColumnsAndRows)
{
    Model m;
    m.cols = 6;
    m.rows = 6;
    m.hiddenCols = {2};
    m.hiddenRows = {1};
    // Real block (1,0)-(3,2): columns 1-3 (2 hidden), rows 0-2 (1 hidden).
    const Shaped s(m, 0, 0, 0, 0, {{1, 0, 3, 2}, {4, 1, 4, 3}});
    const GridGeometry g = s.geometry();
    const std::optional<GridBlock> b = g.block(at(2, 1)); // shown (2,1) is real (3,2)
    ASSERT_TRUE(b);
    EXPECT_EQ(b->base, (RealCell{RealCol(1), RealRow(0)}));
    EXPECT_EQ(b->shown, rect(1, 0, 2, 1));
    // A block whose base row is hidden shows from its first shown row.
    EXPECT_EQ(g.extent(at(3, 2)), rect(3, 1, 3, 2));
    EXPECT_TRUE(g.startsBlock(at(3, 1)));
    EXPECT_FALSE(g.startsBlock(at(3, 2)));
    EXPECT_FALSE(g.startsBlock(at(2, 0)));
    EXPECT_EQ(g.extent(at(0, 3)), rect(0, 3, 0, 3));
}

// A walk from a cell, one step, in a table of shapes.
struct WalkCase {
    const char* name;
    std::vector<int> hiddenCols, hiddenRows;
    std::vector<Block> blocks;
    ShownCell from;
    GridStep dir;
    std::optional<ShownCell> inLine; // stepInLine
    std::optional<ShownCell> next;   // nextCell
};

TEST(GridGeometry, WalksStepPastTheShownExtentAndStopOnlyWhereABlockStarts)
{
    const ShownRect area = rect(1, 1, 4, 4); // of a 6 x 6 grid, after the hidden ones left
    const std::vector<WalkCase> cases = {
        {"right of a block with a hidden column inside", {2}, {}, {{1, 1, 3, 1}}, at(1, 1), GridStep::Right, at(3, 1),
         at(3, 1)},
        {"right from a member cell", {}, {}, {{1, 2, 2, 2}}, at(2, 2), GridStep::Right, at(3, 2), at(3, 2)},
        {"right over two rows: the next row skips the member", {}, {}, {{4, 1, 4, 2}}, at(3, 1), GridStep::Right,
         at(4, 1), at(4, 1)},
        {"right at the end of a row with a block over two rows", {}, {}, {{4, 1, 4, 2}}, at(4, 1), GridStep::Right,
         std::nullopt, at(1, 2)},
        {"right into a member covered from above is passed", {}, {}, {{2, 1, 2, 2}}, at(1, 2), GridStep::Right,
         at(3, 2), at(3, 2)},
        {"down past a block over two rows", {}, {}, {{1, 1, 1, 2}}, at(1, 1), GridStep::Down, at(1, 3), at(1, 3)},
        {"down past a block with a hidden row inside", {}, {2}, {{1, 1, 1, 3}}, at(1, 1), GridStep::Down, at(1, 3),
         at(1, 3)},
        {"down at the bottom goes to the next column's top", {}, {}, {}, at(1, 4), GridStep::Down, std::nullopt,
         at(2, 1)},
        {"left into a block of the same row lands on its base", {}, {}, {{1, 2, 2, 2}}, at(3, 2), GridStep::Left,
         at(1, 2), at(1, 2)},
        {"left over a member covered from above", {}, {}, {{2, 1, 2, 2}}, at(3, 2), GridStep::Left, at(1, 2),
         at(1, 2)},
        {"left at the start of a row goes to the end of the row before", {}, {}, {{3, 1, 4, 1}}, at(1, 2),
         GridStep::Left, std::nullopt, at(3, 1)},
        {"up into a block over two rows lands on its top", {}, {}, {{2, 1, 2, 2}}, at(2, 3), GridStep::Up, at(2, 1),
         at(2, 1)},
        {"the last cell has no next", {}, {}, {}, at(4, 4), GridStep::Right, std::nullopt, std::nullopt},
        {"from the header row above the area the walk starts at the area's first row", {}, {}, {}, at(2, 0),
         GridStep::Right, std::nullopt, at(1, 1)},
    };
    for (const WalkCase& wc : cases) {
        SCOPED_TRACE(wc.name);
        Model m;
        m.cols = 6 + int(wc.hiddenCols.size());
        m.rows = 6 + int(wc.hiddenRows.size());
        m.hiddenCols = wc.hiddenCols;
        m.hiddenRows = wc.hiddenRows;
        const Shaped s(m, 1, 1, 1, 1, wc.blocks);
        const GridGeometry g = s.geometry();
        EXPECT_EQ(g.stepInLine(wc.from, wc.dir, area), wc.inLine);
        EXPECT_EQ(g.nextCell(wc.from, wc.dir, area), wc.next);
    }
}

TEST(GridGeometry, NextCellWalkVisitsEveryStartOnceInRowOrder)
{
    Model m;
    m.cols = 5;
    m.rows = 5;
    m.hiddenCols = {2};
    const Shaped s(m, 0, 0, 0, 0, {{1, 0, 2, 1}, {3, 2, 4, 2}});
    const GridGeometry g = s.geometry();
    const ShownRect area = g.allArea(); // 4 x 5 shown
    std::vector<ShownCell> walked{at(0, 0)};
    while (auto n = g.nextCell(walked.back(), GridStep::Right, area))
        walked.push_back(*n);
    std::vector<ShownCell> starts;
    g.forEachBlock(area, [&](ShownCell c, const GridBlock*) { starts.push_back(c); });
    EXPECT_EQ(walked, starts);
    // Shown (1,0) is the block over real columns 1-2 and rows 0-1; shown (2,2) the one over real
    // columns 3-4 of row 2.
    EXPECT_EQ(walked, (std::vector<ShownCell>{at(0, 0), at(1, 0), at(2, 0), at(3, 0), at(0, 1), at(2, 1), at(3, 1),
                                              at(0, 2), at(1, 2), at(2, 2), at(0, 3), at(1, 3), at(2, 3), at(3, 3),
                                              at(0, 4), at(1, 4), at(2, 4), at(3, 4)}));
    EXPECT_EQ(g.firstCell(GridStep::Right, area), at(0, 0));
    EXPECT_EQ(g.firstCell(GridStep::Down, area), at(0, 0));
    EXPECT_EQ(g.firstCell(GridStep::Left, area), at(3, 4));
    EXPECT_EQ(g.firstCell(GridStep::Up, area), at(3, 4));
    // A block that begins above the area is met at its first cell inside it.
    EXPECT_EQ(g.firstCell(GridStep::Right, rect(1, 1, 1, 4)), at(1, 1));
    EXPECT_EQ(g.nextCell(at(1, 1), GridStep::Right, rect(1, 1, 1, 4)), at(1, 2));
    // Going back walks the same cells the other way.
    std::vector<ShownCell> back{walked.back()};
    while (auto n = g.nextCell(back.back(), GridStep::Left, area))
        back.push_back(*n);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, walked);
}

TEST(GridGeometry, ForEachBlockMeetsABlockOnceAtItsFirstCellInTheRect)
{
    Model m;
    m.cols = 4;
    m.rows = 4;
    const Shaped s(m, 0, 0, 0, 0, {{0, 0, 2, 2}});
    const GridGeometry g = s.geometry();
    std::vector<ShownCell> met;
    int blocks = 0;
    g.forEachBlock(rect(1, 1, 3, 2), [&](ShownCell c, const GridBlock* b) {
        met.push_back(c);
        blocks += b ? 1 : 0;
    });
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(met, (std::vector<ShownCell>{at(1, 1), at(3, 1), at(3, 2)}));
}

TEST(GridGeometry, KnowsWhenTheGridChangedUnderIt)
{
    Model m;
    m.cols = 3;
    m.rows = 3;
    Shaped s(m, 0, 0, 0, 0);
    std::uint64_t version = 4;
    s.shape.liveVersion = &version;
    s.shape.version = version;
    const GridGeometry g = s.geometry();
    EXPECT_TRUE(g.current());
    ++version;
    EXPECT_FALSE(g.current());
    EXPECT_DEBUG_DEATH(g.real(ShownCol(1)), "structural change");
}
