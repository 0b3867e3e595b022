/*
 * Implements GridGeometry's answers over a GridShape. Real and shown indexes are converted by
 * binary searches over the ascending hidden lists, and the frames, save ranges and walks are all
 * built on that mapping. A frame's edges come from leadEnd and trailStart, and where the two
 * frames meet the trailing frame wins. Walks run through scanLine, which asks block() about each
 * cell and jumps past a block's shown extent. Each member that reads the shape also calls
 * checked(), which in a debug build asserts that the grid's structure version has not moved since
 * the shape was taken.
 */
#include "controls/grid/base/GridGeometry.h"

#include "controls/grid/base/GridIndexMap.h"

#include <QtGlobal>
#include <algorithm>

namespace controls::grid {

namespace geometry_detail {

// Hidden index i (ascending) stands before shown index hidden[i] - i, a non-decreasing list:
// the real index of shown index s is s plus the hidden ones standing at or before it.
int realOfShown(std::span<const int> hidden, int s)
{
    // Binary search for the number of hidden entries i with hidden[i] - i <= s. Example with
    // hidden {1, 3}: s = 1 gives lo = 1 and real 2, and s = 2 gives lo = 2 and real 4 (real 0, 1h,
    // 2, 3h, 4).
    size_t lo = 0, hi = hidden.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (hidden[mid] - int(mid) <= s)
            lo = mid + 1;
        else
            hi = mid;
    }
    return s + int(lo);
}

int shownOfReal(std::span<const int> hidden, int r)
{
    // Subtracts the hidden indexes strictly below r. With hidden {1, 3}, r = 3 (hidden) gives 3 -
    // 1 = 2, which is the shown place of real 4, the shown column after it.
    return r - int(std::lower_bound(hidden.begin(), hidden.end(), r) - hidden.begin());
}

// One past the last real index: the shown and hidden ones together, and past a hidden index the
// count was lowered under.
int realEnd(int shownCount, std::span<const int> hidden)
{
    const int total = shownCount + int(hidden.size());
    // Example: 2 shown and hidden {5} give a total of 3, but the end is 6.
    return hidden.empty() ? total : std::max(total, hidden.back() + 1);
}

// The first of the last n real indexes, taken from the shown and the hidden ones alike.
int trailStart(int shownCount, std::span<const int> hidden, int n)
{
    // Takes the larger of the remaining shown and hidden real indexes n times, like merging two
    // descending lists. n = 0 returns the end, so the trailing span is empty. Example with 4 shown
    // and hidden {2} (real 0, 1, 2h, 3, 4): n = 2 takes 4, then 3. n = 3 then takes hidden 2,
    // because realOfShown(1) = 1 is below it.
    int start = realEnd(shownCount, hidden);
    int s = shownCount - 1;
    size_t h = hidden.size();
    for (int k = 0; k < n; ++k) {
        const int rs = s >= 0 ? realOfShown(hidden, s) : -1;
        const int rh = h > 0 ? hidden[h - 1] : -1;
        // Fewer real indexes than n: the whole axis is the trailing frame.
        if (rs < 0 && rh < 0)
            return 0;
        if (rs > rh) {
            start = rs;
            --s;
        } else {
            start = rh;
            --h;
        }
    }
    return start;
}

// One past the last real index of the first n shown ones, with the hidden ones among them.
int leadEnd(std::span<const int> hidden, int n) { return n > 0 ? realOfShown(hidden, n - 1) + 1 : 0; }

} // namespace geometry_detail

namespace gd = geometry_detail;

// Q_ASSERT_X is compiled out without debug, so a release build returns the shape unchecked.
const GridShape& GridGeometry::checked() const
{
    Q_ASSERT_X(current(), "GridGeometry", "a geometry was kept across a structural change of its grid");
    return m_s;
}

// A plain count, unlike realEnd, which also reaches past a hidden index beyond the count.
// saveRealCols uses this count.
int GridGeometry::realColCount() const { return checked().shownCols + int(m_s.hiddenCols.size()); }
int GridGeometry::realRowCount() const { return checked().shownRows + int(m_s.hiddenRows.size()); }

RealCol GridGeometry::real(ShownCol c) const { return RealCol(gd::realOfShown(checked().hiddenCols, c.value())); }
RealRow GridGeometry::real(ShownRow r) const { return RealRow(gd::realOfShown(checked().hiddenRows, r.value())); }
ShownCol GridGeometry::shown(RealCol c) const { return ShownCol(gd::shownOfReal(checked().hiddenCols, c.value())); }
ShownRow GridGeometry::shown(RealRow r) const { return ShownRow(gd::shownOfReal(checked().hiddenRows, r.value())); }

// binary_search relies on the hidden lists being ascending, as GridShape requires.
bool GridGeometry::isHidden(RealCol c) const
{
    return std::binary_search(checked().hiddenCols.begin(), m_s.hiddenCols.end(), c.value());
}

bool GridGeometry::isHidden(RealRow r) const
{
    return std::binary_search(checked().hiddenRows.begin(), m_s.hiddenRows.end(), r.value());
}

std::optional<ShownCell> GridGeometry::shownCell(RealCell c) const
{
    if (isHidden(c.col) || isHidden(c.row))
        return std::nullopt;
    return ShownCell{shown(c.col), shown(c.row)};
}

// The column stays real because the store keeps hidden columns; only a hidden row gives none.
std::optional<StoreCell> GridGeometry::store(RealCell c) const
{
    if (isHidden(c.row))
        return std::nullopt;
    return StoreCell{c.col, shown(c.row)};
}

// --- the frame ------------------------------------------------------------------------------------

RealCol GridGeometry::leadEndRealCol() const { return RealCol(gd::leadEnd(checked().hiddenCols, m_s.fixedCols)); }
RealRow GridGeometry::leadEndRealRow() const { return RealRow(gd::leadEnd(checked().hiddenRows, m_s.fixedRows)); }

RealRow GridGeometry::firstFooterRealRow() const
{
    // A floating footer counts its footers in shown rows, so hidden rows after the first footer
    // belong to it. Example: 10 shown rows and 2 footers make shown row 8 the first footer, mapped
    // to its real row. If no shown row is left before the footers, the frame starts at real row 0.
    if (checked().footersShown && m_s.fixedFooters > 0) {
        const int first = m_s.shownRows - m_s.fixedFooters;
        return RealRow(first <= 0 ? 0 : gd::realOfShown(m_s.hiddenRows, first));
    }
    return RealRow(gd::trailStart(m_s.shownRows, m_s.hiddenRows, m_s.fixedFooters));
}

// Where the frames meet (fewer columns or rows than both ask for), the trailing one keeps its
// count and the leading one ends where it begins.
RealColSpan GridGeometry::realCols(GridZone z) const
{
    // The leading end is clamped to the trailing start so the frames never overlap. Example: 3
    // columns, fixedCols 2 and fixedRightCols 2 give Lead [0,1), Data [1,1) (empty) and Trail
    // [1,3).
    const RealCol end(gd::realEnd(checked().shownCols, m_s.hiddenCols));
    const RealCol trail(gd::trailStart(m_s.shownCols, m_s.hiddenCols, m_s.fixedRightCols));
    const RealCol lead = std::min(leadEndRealCol(), trail);
    // Trail, and any other value, falls through to the final return.
    switch (z) {
    case GridZone::Lead:
        return RealColSpan{RealCol(0), lead};
    case GridZone::Data:
        return RealColSpan{lead, trail};
    case GridZone::Trail:
        break;
    }
    return RealColSpan{trail, end};
}

RealRowSpan GridGeometry::realRows(GridZone z) const
{
    const RealRow end(gd::realEnd(checked().shownRows, m_s.hiddenRows));
    const RealRow trail = firstFooterRealRow();
    const RealRow lead = std::min(leadEndRealRow(), trail);
    switch (z) {
    case GridZone::Lead:
        return RealRowSpan{RealRow(0), lead};
    case GridZone::Data:
        return RealRowSpan{lead, trail};
    case GridZone::Trail:
        break;
    }
    return RealRowSpan{trail, end};
}

GridZone GridGeometry::zone(RealCol c) const
{
    // The trailing frame is tested first, so a column claimed by both frames is Trail, as in
    // realCols.
    if (c >= realCols(GridZone::Trail).first)
        return GridZone::Trail;
    return c < leadEndRealCol() ? GridZone::Lead : GridZone::Data;
}

GridZone GridGeometry::zone(RealRow r) const
{
    if (r >= firstFooterRealRow())
        return GridZone::Trail;
    return r < leadEndRealRow() ? GridZone::Lead : GridZone::Data;
}

ShownColSpan GridGeometry::shownCols(GridZone z) const
{
    const int n = checked().shownCols;
    // A hidden first trailing column maps to the shown column after it. Clamping keeps the span
    // inside [0, n].
    const ShownCol trail(std::clamp(shown(realCols(GridZone::Trail).first).value(), 0, n));
    const ShownCol lead(std::clamp(m_s.fixedCols, 0, trail.value()));
    switch (z) {
    case GridZone::Lead:
        return ShownColSpan{ShownCol(0), lead};
    case GridZone::Data:
        return ShownColSpan{lead, trail};
    case GridZone::Trail:
        break;
    }
    return ShownColSpan{trail, ShownCol(n)};
}

ShownRowSpan GridGeometry::shownRows(GridZone z) const
{
    const int n = checked().shownRows;
    const ShownRow trail(std::clamp(shown(firstFooterRealRow()).value(), 0, n));
    const ShownRow lead(std::clamp(m_s.fixedRows, 0, trail.value()));
    switch (z) {
    case GridZone::Lead:
        return ShownRowSpan{ShownRow(0), lead};
    case GridZone::Data:
        return ShownRowSpan{lead, trail};
    case GridZone::Trail:
        break;
    }
    return ShownRowSpan{trail, ShownRow(n)};
}

ShownRect GridGeometry::dataArea() const
{
    const ShownColSpan cols = shownCols(GridZone::Data);
    const ShownRowSpan rows = shownRows(GridZone::Data);
    // An empty data span gives right < left (or bottom < top), so the rectangle is empty.
    return ShownRect{cols.first, rows.first, cols.end - 1, rows.end - 1};
}

ShownRect GridGeometry::allArea() const
{
    // With no shown columns or rows, the right or bottom is -1 and the area is empty.
    return ShownRect{ShownCol(0), ShownRow(0), ShownCol(checked().shownCols - 1), ShownRow(m_s.shownRows - 1)};
}

// --- saving ---------------------------------------------------------------------------------------

ShownColSpan GridGeometry::saveCols(bool withFixed) const
{
    return withFixed ? ShownColSpan{ShownCol(0), ShownCol(checked().shownCols)} : shownCols(GridZone::Data);
}

ShownRowSpan GridGeometry::saveRows(bool withFixed) const
{
    return withFixed ? ShownRowSpan{ShownRow(0), ShownRow(checked().shownRows)} : shownRows(GridZone::Data);
}

RealColSpan GridGeometry::saveRealCols(bool withFixed) const
{
    return withFixed ? RealColSpan{RealCol(0), RealCol(realColCount())} : realCols(GridZone::Data);
}

RealCol GridGeometry::fileColumn(int field, bool hiddenWritten) const
{
    // With hidden columns written, a field already counts real columns.
    return hiddenWritten ? RealCol(field) : real(ShownCol(field));
}

int GridGeometry::shownColsForFields(int fields, bool hiddenWritten) const
{
    // shown(RealCol(fields)) counts the shown columns below real index fields. Example: with
    // hidden {1}, 3 fields need 2 shown columns.
    return hiddenWritten ? shown(RealCol(fields)).value() : fields;
}

// --- merged blocks --------------------------------------------------------------------------------

std::optional<GridBlock> GridGeometry::block(StoreCell c) const
{
    RealCell base, last;
    // Without a blockAt function, no cell belongs to a block.
    if (!checked().blockAt || !m_s.blockAt(m_s.blockContext, c, base, last))
        return std::nullopt;
    GridBlock b{base, last, {}};
    b.shown.left = shown(base.col);
    // A block's right edge is the shown place of the column after it, minus one, which cuts off
    // hidden trailing columns. Example: real columns 2..4 with hidden {4} give shown(5) - 1 = 3.
    // The max keeps at least one cell when everything after the block's first column is hidden.
    b.shown.right = std::max(b.shown.left, shown(last.col + 1) - 1);
    b.shown.top = shown(base.row);
    b.shown.bottom = std::max(b.shown.top, shown(last.row + 1) - 1);
    return b;
}

ShownRect GridGeometry::extent(ShownCell c) const
{
    const std::optional<GridBlock> b = block(c);
    return b ? b->shown : ShownRect{c.col, c.row, c.col, c.row};
}

bool GridGeometry::startsBlock(ShownCell c) const
{
    const std::optional<GridBlock> b = block(c);
    // A cell of no block also counts as starting one.
    return !b || (c.col == b->shown.left && c.row == b->shown.top);
}

// --- walks ----------------------------------------------------------------------------------------

namespace geometry_detail {

// The walk's axis: `along` is the index the step changes, `across` the line's.
struct Axis {
    bool horizontal;
    int along(ShownCell c) const { return horizontal ? c.col.value() : c.row.value(); }
    int across(ShownCell c) const { return horizontal ? c.row.value() : c.col.value(); }
    ShownCell at(ShownCell line, int p) const
    {
        return horizontal ? ShownCell{ShownCol(p), line.row} : ShownCell{line.col, ShownRow(p)};
    }
    int lo(const ShownRect& r) const { return horizontal ? r.left.value() : r.top.value(); }
    int hi(const ShownRect& r) const { return horizontal ? r.right.value() : r.bottom.value(); }
};

std::optional<ShownCell> scanLine(const GridGeometry& g, ShownCell line, bool horizontal, bool forward, int p,
                                         const ShownRect& area)
{
    // The walk's own axis, and the crossing axis used to test whether the line lies inside the
    // area.
    const Axis ax{horizontal};
    const Axis across{!horizontal};
    if (ax.across(line) < across.lo(area) || ax.across(line) > across.hi(area))
        return std::nullopt;
    const int lo = ax.lo(area), hi = ax.hi(area);
    // Clamps the starting position into the area, so a scan that starts before the area begins at
    // its edge.
    if (forward)
        p = std::max(p, lo);
    else
        p = std::min(p, hi);
    while (p >= lo && p <= hi) {
        const ShownCell c = ax.at(line, p);
        const std::optional<GridBlock> b = g.block(c);
        if (!b)
            return c;
        // The block's first cell inside the area is where a walk meets it.
        const ShownCell first{std::max(b->shown.left, area.left), std::max(b->shown.top, area.top)};
        // Going forward, a block cell is accepted only as the block's first cell inside the area;
        // any other cell jumps past the block's shown extent.
        if (forward) {
            if (first == c)
                return c;
            p = ax.hi(b->shown) + 1;
        } else {
            // Going back, a block that starts in this line lands on its first cell in the area. A
            // block from an earlier line is skipped to the cell before its start.
            if (ax.across(first) == ax.across(c))
                return first;
            p = ax.lo(b->shown) - 1;
        }
    }
    return std::nullopt;
}

} // namespace geometry_detail

std::optional<ShownCell> GridGeometry::stepInLine(ShownCell from, GridStep dir, const ShownRect& area) const
{
    const bool horizontal = dir == GridStep::Right || dir == GridStep::Left;
    const bool forward = dir == GridStep::Right || dir == GridStep::Down;
    const gd::Axis ax{horizontal};
    const ShownRect e = extent(from);
    // The scan starts just past from's shown extent, so a step leaves the whole block.
    return gd::scanLine(*this, from, horizontal, forward, forward ? ax.hi(e) + 1 : ax.lo(e) - 1, area);
}

std::optional<ShownCell> GridGeometry::firstInLine(ShownCell line, GridStep dir, const ShownRect& area) const
{
    const bool horizontal = dir == GridStep::Right || dir == GridStep::Left;
    const bool forward = dir == GridStep::Right || dir == GridStep::Down;
    const gd::Axis ax{horizontal};
    return gd::scanLine(*this, line, horizontal, forward, forward ? ax.lo(area) : ax.hi(area), area);
}

RealCol afterMoves(std::span<const RealColMove> moves, RealCol c)
{
    // Each move takes a column out and puts it in elsewhere, so the columns between slide one
    // place toward from. Example with move {1, 3}: column 1 goes to 3, 2 to 1 and 3 to 2.
    for (const RealColMove& m : moves) {
        if (c == m.from)
            c = m.to;
        else if (m.from < m.to && c > m.from && c <= m.to)
            c = c - 1;
        else if (m.to < m.from && c >= m.to && c < m.from)
            c = c + 1;
    }
    return c;
}

std::vector<RealColMove> GridGeometry::columnMoves(ShownCol from, ShownCol to) const
{
    std::vector<RealColMove> moves;
    if (from == to)
        return moves;
    const RealCol rf = real(from), rt = real(to);
    const std::span<const int> hidden = checked().hiddenCols;
    // The hidden columns strictly between the two real ends.
    const auto first = std::upper_bound(hidden.begin(), hidden.end(), std::min(rf, rt).value());
    const auto last = std::lower_bound(hidden.begin(), hidden.end(), std::max(rf, rt).value());
    // Each hidden column between first steps one place toward `to`, past the shown column
    // beside it; the move of `from` then shifts it back to its own index.
    if (rf < rt) {
        // The highest hidden column steps first, so a column already stepped is not caught by the
        // next step; going the other way, the lowest steps first. Example with hidden {2}, moving
        // shown 1 (real 1) to shown 2 (real 3): the moves {2,3} and {1,3} leave hidden column 2 at
        // 2, and the shown order becomes old 0, old 3, old 1.
        for (auto it = last; it != first;) {
            --it;
            moves.push_back({RealCol(*it), RealCol(*it + 1)});
        }
    } else {
        for (auto it = first; it != last; ++it)
            moves.push_back({RealCol(*it), RealCol(*it - 1)});
    }
    moves.push_back({rf, rt});
    return moves;
}

std::optional<ShownCell> GridGeometry::nextCell(ShownCell from, GridStep dir, const ShownRect& area) const
{
    if (std::optional<ShownCell> n = stepInLine(from, dir, area))
        return n;
    const bool horizontal = dir == GridStep::Right || dir == GridStep::Left;
    const bool forward = dir == GridStep::Right || dir == GridStep::Down;
    // The following lines, across the walk.
    const gd::Axis across{!horizontal};
    const int lo = across.lo(area), hi = across.hi(area);
    // Walks the following lines in the walk's direction and asks each one for its first stop from
    // the starting edge.
    for (int line = across.along(from) + (forward ? 1 : -1); line >= lo && line <= hi; line += forward ? 1 : -1) {
        // A cell on that line; only its crossing index is used.
        const ShownCell start = across.at(from, line);
        if (std::optional<ShownCell> n = firstInLine(start, dir, area))
            return n;
    }
    return std::nullopt;
}

std::optional<ShownCell> GridGeometry::firstCell(GridStep dir, const ShownRect& area) const
{
    // An empty area returns before the shape is read.
    if (area.empty())
        return std::nullopt;
    const bool horizontal = dir == GridStep::Right || dir == GridStep::Left;
    const bool forward = dir == GridStep::Right || dir == GridStep::Down;
    // Forward walks start at the top left corner, backward walks at the bottom right.
    const ShownCell corner = forward ? ShownCell{area.left, area.top} : ShownCell{area.right, area.bottom};
    if (std::optional<ShownCell> c = firstInLine(corner, dir, area))
        return c;
    // The corner's line holds no cell to stop on: the lines after it.
    const gd::Axis across{!horizontal};
    const int lo = across.lo(area), hi = across.hi(area);
    for (int line = across.along(corner) + (forward ? 1 : -1); line >= lo && line <= hi; line += forward ? 1 : -1)
        if (std::optional<ShownCell> c = firstInLine(across.at(corner, line), dir, area))
            return c;
    return std::nullopt;
}

} // namespace controls::grid
