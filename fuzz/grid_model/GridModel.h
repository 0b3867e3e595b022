#pragma once
// The plain model the grid harness holds beside each grid: the cells of every real row and
// column, which rows are hidden and why, the node rows, the merged blocks, the filter levels,
// the frame (fixed rows and columns, fixed right columns, footer rows) and the changes kept for
// undo. Nothing here asks a grid: the harness keeps the model by its own rules of each step and
// compares the grid with it.
#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

namespace gridmodel {

enum class Hidden { No, Range, Filter, Node };

struct MRow {
    std::vector<QString> cells; // by real column
    Hidden hidden = Hidden::No;
    int level = -1; // the filter level that hid it
    int node = -1;  // the id of the node row whose contraction hid it
    int id = 0;
    // A node row: the real rows it heads (its own included) and whether it is contracted.
    bool isNode = false;
    int span = 0;
    bool contracted = false;
};

// A merged block: its cells by the identities of their columns and rows, the base first. The
// cells follow their rows and columns wherever they go; after a step that moved them the block
// is made to fit the places its cells went to (repair below).
struct MBlock {
    std::vector<std::pair<int, int>> cells; // (column id, row id), the base first
};

// A recorded change: its cell by the identities of its column and row, so that it follows the
// cell wherever rows and columns go (and is dropped with it).
struct MUndo {
    int colId = -1, rowId = -1;
    QString value, orig;
    bool start = false, stop = false;
    bool marker() const { return start || stop; }
};

struct Model {
    std::vector<MRow> rows;
    std::vector<bool> colHidden;
    std::vector<int> colIds; // each column's identity, as rows have theirs
    int filterLevel = 0;
    int filterFixedRows = 0; // the fixed rows when the last filter level was applied
    int nextId = 0;
    std::vector<MBlock> blocks;
    std::vector<MUndo> undo;
    int undoLevel = 0;
    // The frame as the program asked for it: fixed rows and columns (the grid gives up those
    // it has no rows or columns after them for, and takes them back when they come), fixed
    // right columns (the last real columns) and footer rows (the last rows).
    int fixedRowsAsked = 1, fixedColsAsked = 1, fixedRight = 0, footers = 0;

    int cols() const { return int(colHidden.size()); }
    int total() const { return int(rows.size()); }
    int shownRows() const
    {
        return int(std::count_if(rows.begin(), rows.end(), [](const MRow& r) { return r.hidden == Hidden::No; }));
    }
    int shownCols() const { return int(std::count(colHidden.begin(), colHidden.end(), false)); }
    int fixedRows() const { return std::max(0, std::min(fixedRowsAsked, shownRows() - 1)); }
    int fixedCols() const { return std::max(0, std::min(fixedColsAsked, shownCols() - 1)); }
    // Display rows of the data: from the fixed rows to the footer rows.
    int firstData() const { return fixedRows(); }
    int endData() const { return shownRows() - footers; }
    bool hasData() const { return endData() > firstData(); }
    int firstDataCol() const { return fixedCols(); }
    // The real index where the fixed right columns begin; the data columns are the shown ones
    // from the fixed columns to it.
    int fixedRightReal() const { return std::max(0, cols() - fixedRight); }
    int endDataCol() const { return displCol(fixedRightReal()); }
    bool hasDataCols() const { return endDataCol() > firstDataCol(); }

    int realRow(int d) const
    {
        for (int r = 0; r < total(); ++r)
            if (rows[size_t(r)].hidden == Hidden::No && d-- == 0)
                return r;
        return total();
    }
    int displRow(int real) const
    {
        int d = 0;
        for (int r = 0; r < real && r < total(); ++r)
            d += rows[size_t(r)].hidden == Hidden::No ? 1 : 0;
        return d;
    }
    int realCol(int d) const
    {
        for (int c = 0; c < cols(); ++c)
            if (!colHidden[size_t(c)] && d-- == 0)
                return c;
        return cols();
    }
    int displCol(int real) const
    {
        int d = 0;
        for (int c = 0; c < real && c < cols(); ++c)
            d += colHidden[size_t(c)] ? 0 : 1;
        return d;
    }
    std::vector<int> shownReals() const
    {
        std::vector<int> out;
        for (int r = 0; r < total(); ++r)
            if (rows[size_t(r)].hidden == Hidden::No)
                out.push_back(r);
        return out;
    }
    int rowById(int id) const
    {
        for (int r = 0; r < total(); ++r)
            if (rows[size_t(r)].id == id)
                return r;
        return -1;
    }
    int colById(int id) const
    {
        const auto it = std::find(colIds.begin(), colIds.end(), id);
        return it == colIds.end() ? -1 : int(it - colIds.begin());
    }
    const MRow& shown(int d) const { return rows[size_t(realRow(d))]; }
    MRow emptyRow()
    {
        MRow r;
        r.cells.assign(size_t(cols()), QString());
        r.id = ++nextId;
        return r;
    }

    // --- nodes -----------------------------------------------------------------------------------

    bool isNode(int d) const { return d >= 0 && d < shownRows() && shown(d).isNode; }
    bool contracted(int d) const { return isNode(d) && shown(d).contracted; }
    // The real row after the last row a node at real row r holds: its span, ending above the
    // footer rows (which belong to no node).
    int nodeEnd(int r) const
    {
        const int footer = endData();
        const int limit = footers > 0 && footer < shownRows() && displRow(r) < footer ? realRow(footer) : total();
        return std::min(r + rows[size_t(r)].span, limit);
    }

    // No node reaches past the last row: a span longer than the rows left after rows went, or
    // after its node row moved towards the end, is cut to them, so that rows added later stand
    // outside it.
    void fitNodeSpans()
    {
        for (int r = 0; r < total(); ++r)
            if (rows[size_t(r)].isNode && rows[size_t(r)].span > total() - r)
                rows[size_t(r)].span = total() - r;
    }

    // --- merged blocks ---------------------------------------------------------------------------

    // The block a real cell lies in, or -1.
    int blockAt(int col, int row) const
    {
        if (blocks.empty() || col < 0 || col >= cols() || row < 0 || row >= total())
            return -1;
        const std::pair<int, int> at{colIds[size_t(col)], rows[size_t(row)].id};
        for (size_t i = 0; i < blocks.size(); ++i)
            if (std::find(blocks[i].cells.begin(), blocks[i].cells.end(), at) != blocks[i].cells.end())
                return int(i);
        return -1;
    }
    // The base of a block: real column and row.
    std::pair<int, int> base(const MBlock& b) const
    {
        return {colById(b.cells.front().first), rowById(b.cells.front().second)};
    }
    // What Cells gives for a cell (real column, real row): a merged block's base text.
    QString read(int col, int row) const
    {
        if (const int b = blockAt(col, row); b >= 0) {
            const auto [bc, br] = base(blocks[size_t(b)]);
            return rows[size_t(br)].cells[size_t(bc)];
        }
        return rows[size_t(row)].cells[size_t(col)];
    }
    // Where a write into a cell lands: a merged block's cells write its base.
    std::pair<int, int> target(int col, int row) const
    {
        if (const int b = blockAt(col, row); b >= 0)
            return base(blocks[size_t(b)]);
        return {col, row};
    }
    void write(int col, int row, const QString& text)
    {
        const auto [c, r] = target(col, row);
        rows[size_t(r)].cells[size_t(c)] = text;
    }
    // The shown extent of a block from its base: (first shown column, first shown row, last
    // shown column, last shown row) in display indexes, or an empty extent (-1) when none shows.
    struct Extent {
        int left = -1, top = -1, right = -1, bottom = -1;
        bool empty() const { return left < 0; }
    };
    Extent shownExtent(const MBlock& b) const
    {
        Extent e;
        for (const auto& [cid, rid] : b.cells) {
            const int c = colById(cid), r = rowById(rid);
            if (c < 0 || r < 0 || colHidden[size_t(c)] || rows[size_t(r)].hidden != Hidden::No)
                continue;
            const int dc = displCol(c), dr = displRow(r);
            if (e.empty()) {
                e = Extent{dc, dr, dc, dr};
                continue;
            }
            e.left = std::min(e.left, dc);
            e.top = std::min(e.top, dr);
            e.right = std::max(e.right, dc);
            e.bottom = std::max(e.bottom, dr);
        }
        return e;
    }

    // After rows or columns moved, came or went: each block is made to fit the places its cells
    // went to. A block whose cells still form its rectangle stays; one whose rows and columns
    // stay together keeps its base and takes in the empty rows and columns that came in between;
    // one that lost its base, whose base is no longer at its top left, or that rows or columns
    // with something of their own (texts, other blocks, hidden rows) came into, is split.
    // hasObject(col, row) says whether a real cell holds something besides its text.
    template <typename HasObject>
    void repairBlocks(HasObject hasObject)
    {
        std::vector<MBlock> kept;
        for (const MBlock& b : blocks) {
            std::vector<std::pair<int, int>> at;
            std::vector<std::pair<int, int>> ids;
            for (const auto& [cid, rid] : b.cells) {
                const int c = colById(cid), r = rowById(rid);
                if (c >= 0 && r >= 0) {
                    at.emplace_back(c, r);
                    ids.emplace_back(cid, rid);
                }
            }
            if (ids.empty() || ids.front() != b.cells.front() || ids.size() < 2)
                continue; // its base went (or it is one cell): split
            std::vector<int> rs, cs;
            for (const auto& [c, r] : at) {
                cs.push_back(c);
                rs.push_back(r);
            }
            for (std::vector<int>* v : {&rs, &cs}) {
                std::sort(v->begin(), v->end());
                v->erase(std::unique(v->begin(), v->end()), v->end());
            }
            if (at.size() != rs.size() * cs.size() || at.front() != std::make_pair(cs.front(), rs.front()))
                continue;
            MBlock nb;
            nb.cells = ids;
            bool split = false;
            for (int r = rs.front(); r <= rs.back() && !split; ++r)
                for (int c = cs.front(); c <= cs.back() && !split; ++c) {
                    if (std::binary_search(rs.begin(), rs.end(), r) && std::binary_search(cs.begin(), cs.end(), c))
                        continue;
                    if (rows[size_t(r)].hidden != Hidden::No || !rows[size_t(r)].cells[size_t(c)].isEmpty()
                        || hasObject(c, r)) {
                        split = true;
                        break;
                    }
                    // Another block's cell in between splits it too.
                    bool other = false;
                    for (const MBlock& o : blocks)
                        if (&o != &b)
                            for (const auto& [ocid, orid] : o.cells)
                                other = other || (colById(ocid) == c && rowById(orid) == r);
                    if (other) {
                        split = true;
                        break;
                    }
                    nb.cells.emplace_back(colIds[size_t(c)], rows[size_t(r)].id);
                }
            if (!split)
                kept.push_back(nb);
        }
        blocks = kept;
    }
};

} // namespace gridmodel
