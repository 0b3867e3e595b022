#pragma once
// GridGeometry: one place that answers the grid's index questions - which column or row an
// index means, which frame it lies in, how far a merged block reaches, where a walk goes next,
// what a save covers and where a new data row or column goes.
//
// A grid numbers its columns and rows three ways:
//   real  - every column and row, hidden ones included (RealCol, RealRow, RealCell);
//   shown - only the shown ones, numbered again (ShownCol, ShownRow, ShownCell): the current
//           cell, the selection, painting and the mouse speak it;
//   store - the cell store's (StoreCell): a real column and a shown row, as a hidden column
//           keeps its cells in the store while a hidden row leaves it.
// Each has a small type of its own that converts to no other and from no int implicitly, so a
// shown index handed where a real one is due does not compile.
//
// The frame is decided on real indexes, the same way on both axes: the fixed right columns are
// the last FixedRightCols real columns and the footer rows the last FixedFooters real rows,
// hidden ones among them. Hiding a footer row leaves one footer row fewer shown; it never makes
// a data row a footer. A floating footer's row is the exception: the floating footer keeps the
// last shown row as its row, so that row is the footer. The leading fixed columns and rows are
// the first FixedCols / FixedRows shown ones (the grid draws that many), with the hidden ones
// between them.
//
// Merged blocks keep their spans in real units. The shown extent of a block - its first to its
// last shown column and row - is the only way to widen a cell into its block: a span is never
// added to a shown index. A walk leaves a block past its shown extent and stops only on a cell
// that starts what it shows: a cell of no block, or a block's first shown cell.
//
// A geometry is made for the moment and not kept: the grid hands one out by value, cheaply, and
// it refers to the grid's own lists. After a structural change it would answer about the grid
// as it was; a debug build catches that through the grid's structure version.
#include "platform/grid/StringGrid.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace controls::grid {

template <class Tag>
class GridIndex {
public:
    constexpr GridIndex() = default;
    constexpr explicit GridIndex(int v) : m_v(v) {}
    constexpr int value() const { return m_v; }
    constexpr auto operator<=>(const GridIndex&) const = default;
    constexpr GridIndex operator+(int n) const { return GridIndex(m_v + n); }
    constexpr GridIndex operator-(int n) const { return GridIndex(m_v - n); }
    constexpr int operator-(GridIndex o) const { return m_v - o.m_v; }
    constexpr GridIndex& operator++()
    {
        ++m_v;
        return *this;
    }
    constexpr GridIndex& operator--()
    {
        --m_v;
        return *this;
    }

private:
    int m_v = 0;
};

using RealCol = GridIndex<struct RealColTag>;
using ShownCol = GridIndex<struct ShownColTag>;
using RealRow = GridIndex<struct RealRowTag>;
using ShownRow = GridIndex<struct ShownRowTag>;

struct RealCell {
    RealCol col;
    RealRow row;
    bool operator==(const RealCell&) const = default;
};
struct ShownCell {
    ShownCol col;
    ShownRow row;
    bool operator==(const ShownCell&) const = default;
};
// A cell as the store keeps it: Cells, Objects and the cell objects take these.
struct StoreCell {
    RealCol col;
    ShownRow row;
    bool operator==(const StoreCell&) const = default;
};

// Shown cells from (left, top) to (right, bottom), both corners included; empty when
// right < left or bottom < top.
struct ShownRect {
    ShownCol left;
    ShownRow top;
    ShownCol right;
    ShownRow bottom;
    bool operator==(const ShownRect&) const = default;
    bool empty() const { return right < left || bottom < top; }
    bool contains(ShownCell c) const { return c.col >= left && c.col <= right && c.row >= top && c.row <= bottom; }
    static ShownRect of(const platform::TGridRect& r)
    {
        return ShownRect{ShownCol(r.Left), ShownRow(r.Top), ShownCol(r.Right), ShownRow(r.Bottom)};
    }
    platform::TGridRect toGridRect() const
    {
        return platform::TGridRect{left.value(), top.value(), right.value(), bottom.value()};
    }
};

// A half-open run of indexes of one kind: [first, end).
template <class I>
struct GridSpan {
    I first;
    I end;
    bool operator==(const GridSpan&) const = default;
    int count() const { return end > first ? end - first : 0; }
    bool empty() const { return count() == 0; }
    bool contains(I i) const { return i >= first && i < end; }
    I last() const { return end - 1; }
};
using RealColSpan = GridSpan<RealCol>;
using ShownColSpan = GridSpan<ShownCol>;
using RealRowSpan = GridSpan<RealRow>;
using ShownRowSpan = GridSpan<ShownRow>;

// The frame a real column or row lies in.
enum class GridZone {
    Lead,  // the leading fixed columns / header rows
    Data,  // the data
    Trail, // the fixed right columns / footer rows
};

// A merged block: its base and last cell in real units, and the shown cells it covers.
struct GridBlock {
    RealCell base;
    RealCell last;
    ShownRect shown;
};

// One real column taken out at `from` and put in at `to`, the columns between shifting one
// place toward `from`.
struct RealColMove {
    RealCol from;
    RealCol to;
    bool operator==(const RealColMove&) const = default;
};
// Where real column c stands after the moves, made in order.
RealCol afterMoves(std::span<const RealColMove> moves, RealCol c);

// The direction of one step of a walk.
enum class GridStep { Right, Left, Down, Up };

// What the grid tells a geometry. Counts of shown columns and rows, the leading fixed ones
// counted in shown ones, the trailing ones in real ones; the hidden columns and rows as
// ascending real indexes. blockAt answers the real extent of the block a store cell belongs to
// (false for a cell of no block).
struct GridShape {
    int shownCols = 0;
    int shownRows = 0;
    int fixedCols = 0;
    int fixedRows = 0;
    int fixedRightCols = 0;
    int fixedFooters = 0;
    std::span<const int> hiddenCols;
    std::span<const int> hiddenRows;
    // The footer rows are the last fixedFooters shown rows, with any hidden after them: a
    // floating footer's row, which is always the last row shown.
    bool footersShown = false;
    using BlockAtFn = bool (*)(const void* context, StoreCell cell, RealCell& base, RealCell& last);
    BlockAtFn blockAt = nullptr;
    const void* blockContext = nullptr;
    // The grid's structure version, counted up by every structural change, and its value when
    // the shape was taken; a debug build checks that they still agree on every answer.
    const std::uint64_t* liveVersion = nullptr;
    std::uint64_t version = 0;
};

class GridGeometry {
public:
    explicit GridGeometry(const GridShape& shape) : m_s(shape) {}

    // --- counts -------------------------------------------------------------------------------------
    int shownColCount() const { return checked().shownCols; }
    int shownRowCount() const { return checked().shownRows; }
    int realColCount() const;
    int realRowCount() const;
    int hiddenColCount() const { return int(checked().hiddenCols.size()); }
    int hiddenRowCount() const { return int(checked().hiddenRows.size()); }

    // --- mapping ------------------------------------------------------------------------------------
    // The real column or row of a shown one; past the last shown one the count goes on.
    RealCol real(ShownCol c) const;
    RealRow real(ShownRow r) const;
    RealCell real(ShownCell c) const { return RealCell{real(c.col), real(c.row)}; }
    RealCell real(StoreCell c) const { return RealCell{c.col, real(c.row)}; }
    // The shown place of a real column or row; a hidden one answers the place it would show at,
    // the shown one after it.
    ShownCol shown(RealCol c) const;
    ShownRow shown(RealRow r) const;
    ShownCell shown(StoreCell c) const { return ShownCell{shown(c.col), c.row}; }
    // The shown cell of a real cell, none when its column or row is hidden.
    std::optional<ShownCell> shownCell(RealCell c) const;
    StoreCell store(ShownCell c) const { return StoreCell{real(c.col), c.row}; }
    // The store cell of a real cell, none when its row is hidden (the row left the store).
    std::optional<StoreCell> store(RealCell c) const;
    bool isHidden(RealCol c) const;
    bool isHidden(RealRow r) const;

    // --- the frame ----------------------------------------------------------------------------------
    GridZone zone(RealCol c) const;
    GridZone zone(RealRow r) const;
    GridZone zone(ShownCol c) const { return zone(real(c)); }
    GridZone zone(ShownRow r) const { return zone(real(r)); }
    bool isData(ShownCell c) const { return zone(c.col) == GridZone::Data && zone(c.row) == GridZone::Data; }
    // The real columns and rows of each frame, hidden ones included.
    RealColSpan realCols(GridZone z) const;
    RealRowSpan realRows(GridZone z) const;
    // The shown columns and rows of each frame.
    ShownColSpan shownCols(GridZone z) const;
    ShownRowSpan shownRows(GridZone z) const;
    // The shown data cells; empty when there are no data columns or rows.
    ShownRect dataArea() const;
    ShownRect allArea() const;
    // The last data row and column shown (one before the first data one when there is none).
    ShownRow lastDataRow() const { return shownRows(GridZone::Data).end - 1; }
    ShownCol lastDataCol() const { return shownCols(GridZone::Data).end - 1; }

    // --- growth -------------------------------------------------------------------------------------
    // Where a new data column goes: before the fixed right columns (a real column, where
    // InsertCols takes it).
    RealCol newDataCol() const { return realCols(GridZone::Trail).first; }
    // Where a new data row goes: before the footer rows (a shown row, where InsertRows takes it).
    ShownRow newDataRow() const { return shownRows(GridZone::Trail).first; }

    // --- moves --------------------------------------------------------------------------------------
    // Shown column `from` moved to shown place `to` as moves of single real columns, in the order
    // they are made; the last one carries `from`'s real column to `to`'s. The shown columns
    // between shift one shown place toward `from`, and every hidden column keeps its real index,
    // as a hidden row keeps its own through a row move: a move and its inverse leave every
    // column where it was. None when from and to are the same.
    std::vector<RealColMove> columnMoves(ShownCol from, ShownCol to) const;

    // --- saving -------------------------------------------------------------------------------------
    // The shown columns and rows a save covers: all of them, or the data ones only.
    ShownColSpan saveCols(bool withFixed) const;
    ShownRowSpan saveRows(bool withFixed) const;
    // The real columns a save covers with hidden columns written too.
    RealColSpan saveRealCols(bool withFixed) const;
    // The real column a file's field stands for: fields count real columns from the save
    // range's first when hidden columns are written, shown ones otherwise. `field` counts from
    // the first column of the grid, as the writers number them.
    RealCol fileColumn(int field, bool hiddenWritten) const;
    // The number of shown columns a file of `fields` such fields needs.
    int shownColsForFields(int fields, bool hiddenWritten) const;

    // --- merged blocks ------------------------------------------------------------------------------
    // The block a cell belongs to; none for a cell of no block.
    std::optional<GridBlock> block(StoreCell c) const;
    std::optional<GridBlock> block(ShownCell c) const { return block(store(c)); }
    // The shown cells the cell covers: its block's shown extent, or the cell itself.
    ShownRect extent(ShownCell c) const;
    // True for a cell a walk may stop on: a cell of no block, or the first shown cell of its
    // block (its base when that is shown).
    bool startsBlock(ShownCell c) const;

    // --- walks --------------------------------------------------------------------------------------
    // One step along the line of `from` (its row for Right and Left, its column for Down and
    // Up): past the shown extent of from's block, over cells of blocks that begin before the
    // line's part looked at, to the next cell a walk stops on inside `area`. Going back
    // (Left, Up) into a block that starts in this line lands on its first shown cell. None at
    // the area's edge, and none for a line outside the area.
    std::optional<ShownCell> stepInLine(ShownCell from, GridStep dir, const ShownRect& area) const;
    // The first cell a walk stops on in a line, from the edge the direction starts at (Right:
    // the area's left edge of row `line.row`; Down: the top of column `line.col` ...).
    std::optional<ShownCell> firstInLine(ShownCell line, GridStep dir, const ShownRect& area) const;
    // stepInLine, going on at the start of the following lines (rows for Right and Left,
    // columns for Down and Up) when the line ends; none past the area's last line.
    std::optional<ShownCell> nextCell(ShownCell from, GridStep dir, const ShownRect& area) const;
    // The first cell a walk in a direction stops on in the area: Right starts at its top left,
    // Left at its bottom right, Down at its top left, Up at its bottom right.
    std::optional<ShownCell> firstCell(GridStep dir, const ShownRect& area) const;

    // --- iteration ----------------------------------------------------------------------------------
    // fn(ShownCell) for each cell of r, row by row.
    template <class F>
    void forEachCell(const ShownRect& r, F&& fn) const
    {
        for (ShownRow y = r.top; y <= r.bottom; ++y)
            for (ShownCol x = r.left; x <= r.right; ++x)
                fn(ShownCell{x, y});
    }
    // fn(ShownCell, const GridBlock*) once for each block met in r, at the first of its cells in
    // r (row by row), and for each cell of no block with nullptr.
    template <class F>
    void forEachBlock(const ShownRect& r, F&& fn) const
    {
        forEachCell(r, [&](ShownCell c) {
            const std::optional<GridBlock> b = block(c);
            if (!b) {
                fn(c, static_cast<const GridBlock*>(nullptr));
                return;
            }
            const ShownCell first{std::max(b->shown.left, r.left), std::max(b->shown.top, r.top)};
            if (c == first)
                fn(c, &*b);
        });
    }

    // --- the structure version ----------------------------------------------------------------------
    // False once the grid changed its structure after this geometry was made.
    bool current() const { return !m_s.liveVersion || *m_s.liveVersion == m_s.version; }

private:
    const GridShape& checked() const;
    RealRow firstFooterRealRow() const;
    RealRow leadEndRealRow() const;
    RealCol leadEndRealCol() const;

    GridShape m_s;
};

} // namespace controls::grid
