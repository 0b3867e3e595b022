// Inserting, removing, moving and swapping rows and columns with everything that hangs on them:
// texts and properties (a property object stays with its cell and is freed only when its row is
// removed or its cell cleared), heights and widths, hidden rows and columns, the per-row lists,
// cell controls and the column order.
#include "controls/grid/core/ExtStringGrid.h"

#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/core/RowLists.h"

#include <QWidget>
#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>
#include <set>

namespace controls::grid {


namespace {

using rowlists::movedIndex;

template <typename List>
void moveEntry(List& list, int from, int to)
{
    if (from < 0 || to < 0 || from >= int(list.size()) || to >= int(list.size()) || from == to)
        return;
    auto entry = std::move(list[size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(entry));
}

// Entry i goes to to(i) (dropped when negative); entries holding `none` need no place.
template <typename T>
void remapEntries(std::vector<T>& v, const std::function<int(int)>& to, T none)
{
    if (v.empty())
        return;
    std::vector<T> out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == none)
            continue;
        const int j = to(int(i));
        if (j < 0)
            continue;
        if (out.size() <= size_t(j))
            out.resize(size_t(j) + 1, none);
        out[size_t(j)] = v[i];
    }
    v.swap(out);
}

// A list of row indexes follows its rows; rows that left drop out.
void remapValues(TIntList& list, const std::function<int(int)>& to)
{
    std::vector<int>& v = list.RawValues();
    size_t write = 0;
    for (int r : v) {
        const int j = to(r);
        if (j >= 0)
            v[write++] = j;
    }
    v.resize(write);
}

std::function<int(int)> removalMap(const std::vector<int>& gone)
{
    return [&gone](int i) {
        const auto it = std::lower_bound(gone.begin(), gone.end(), i);
        if (it != gone.end() && *it == i)
            return -1;
        return i - int(it - gone.begin());
    };
}

std::function<int(int)> insertionMap(const std::vector<int>& at)
{
    return [&at](int i) { return i + int(std::upper_bound(at.begin(), at.end(), i) - at.begin()); };
}

// The sort column and the columns of the sort index name store columns: they go where their
// columns go. A column taken out leaves the sort, so that no other column that comes into its
// place is taken for the sorted one.
void sortColumnsFollow(TSortSettings& settings, TSortIndexList& index, const std::function<int(int)>& to)
{
    if (settings.Column >= 0)
        settings.Column = std::max(to(settings.Column), -1);
    for (int i = index.Count() - 1; i >= 0; --i) {
        const int c = to(index.GetSortColumns(i));
        if (c < 0)
            index.Delete(i);
        else
            index.SetSortColumns(i, c);
    }
}

// How many of the shown rows at .. at + count - 1 are footer rows: those a removal takes from
// the footer count. The floating footer's row is the footer whatever moves (footerRowFloating);
// a grid whose header rows a lower count cut holds header rows only.
int footerRowsAmong(const TExtStringGrid& g, bool footerRowFloating, int at, int count)
{
    if (g.FixedFooters() <= 0 || footerRowFloating || g.FloatingFooter.Visible || g.HeaderRowsCut())
        return 0;
    const int first = g.Geometry().shownRows(GridZone::Trail).first.value();
    return std::max(0, std::min(at + count, g.RowCount()) - std::max(at, first));
}

} // namespace

bool TExtStringGrid::hasRowFlags() const
{
    return !m_modifiedRows.Values().empty() || !m_enabledRows.Values().empty() || !m_rowSelect.empty()
           || m_selectedRows.Count() > 0;
}

bool TExtStringGrid::CellsFollowHeard() const
{
    const std::vector<int>* heldCols = heldColFlags();
    return hasRowFlags() || (heldCols && !heldCols->empty()) || m_filterRun || !m_groupHiddenTexts.empty()
           || !m_groupCoveredTexts.empty() || !m_groupBlocks.empty() || SearchCell.x() >= 0
           || TBaseGrid::CellsFollowHeard();
}

const std::vector<int>* TExtStringGrid::heldColFlags() const
{
    // Held from the outermost change's start to its end: a change refused before it began left
    // the flags where they were.
    return StructureChanging() && m_colSelectHeld ? &*m_colSelectHeld : nullptr;
}

std::vector<int>* TExtStringGrid::heldColFlags()
{
    return StructureChanging() && m_colSelectHeld ? &*m_colSelectHeld : nullptr;
}

int TExtStringGrid::shownColOfStore(int storeCol) const
{
    if (storeCol < 0 || storeCol >= TotalColCount() || IsHiddenColumn(storeCol))
        return -1;
    const int d = DisplColIndex(storeCol);
    return d >= 0 && d < colCount() ? d : -1;
}

void TExtStringGrid::structureAboutToChange(const TStructureChange& change)
{
    TBaseGrid::structureAboutToChange(change);
    m_rowsBeforeChange = TotalRowCount();
    searchCellAboutToMove();
    // The selected columns are kept by display column, which a column inserted, removed, moved,
    // hidden or shown before them changes: they are held by store column until it is done.
    std::vector<int> held;
    for (int d = 0; d < std::min(int(m_colSelect.size()), colCount()); ++d)
        if (m_colSelect[size_t(d)])
            held.push_back(RealColIndex(d));
    m_colSelectHeld = std::move(held);
}

void TExtStringGrid::structureChanged(const TStructureChange& change)
{
    TBaseGrid::structureChanged(change);
    // A node row moved towards the end (a move, a swap, a sort, a drag) or rows gone leave its
    // span past the last row, where it would take in rows added later: every change fits it.
    fitNodeSpans();
    searchCellSettles();
    if (!m_colSelectHeld)
        return;
    const std::vector<int> held = std::move(*m_colSelectHeld);
    m_colSelectHeld.reset();
    std::vector<char> flags;
    for (const int c : held)
        if (const int d = shownColOfStore(c); d >= 0) {
            if (int(flags.size()) <= d)
                flags.resize(size_t(d) + 1, 0);
            flags[size_t(d)] = 1;
        }
    const auto isSet = [](const std::vector<char>& f, size_t i) { return i < f.size() && f[i] != 0; };
    for (size_t i = 0; i < std::max(flags.size(), m_colSelect.size()); ++i)
        if (isSet(flags, i) != isSet(m_colSelect, i)) {
            invalidate();
            break;
        }
    m_colSelect = std::move(flags);
}

void TExtStringGrid::rowsFollow(const std::function<int(int)>& realTo, const std::function<int(int)>& displTo)
{
    if (realTo || displTo)
        AnnounceCellsFollow(TCellsFollow{realTo, displTo, {}, {}});
}

void TExtStringGrid::cellRowsFollow(const std::function<int(int)>& realTo)
{
    if (CellsFollowHeard())
        cellsMoved([&realTo](int&, int& row) {
            row = realTo(row);
            return row >= 0;
        });
}

void TExtStringGrid::colsFollow(const std::function<int(int)>& to)
{
    if (CellsFollowHeard() || Filter.Count() > 0 || m_groupColumn != -1)
        AnnounceCellsFollow(TCellsFollow{{}, {}, to, {}});
}

void TExtStringGrid::cellsMoved(const std::function<bool(int& col, int& row)>& to)
{
    if (CellsFollowHeard())
        AnnounceCellsFollow(TCellsFollow{{}, {}, {}, to});
}

void TExtStringGrid::cellsFollow(const TCellsFollow& moved)
{
    TBaseGrid::cellsFollow(moved);
    if (hasRowFlags())
        rowFlagsFollow(moved.RealRows, moved.DisplayRows);
    // The texts of the grouped column that rows hidden when grouping had wait for UnGroup by
    // real row: rows put in, taken out or moved meanwhile take them along.
    if (moved.RealRows && !m_groupHiddenTexts.empty()) {
        for (auto& entry : m_groupHiddenTexts)
            entry.first = moved.RealRows(entry.first);
        m_groupHiddenTexts.erase(std::remove_if(m_groupHiddenTexts.begin(), m_groupHiddenTexts.end(),
                                                [](const auto& entry) { return entry.first < 0; }),
                                 m_groupHiddenTexts.end());
    }
    // So do the texts of covered cells, and a second level's column its columns.
    if ((moved.RealRows || moved.Cols) && !m_groupCoveredTexts.empty()) {
        for (TGroupCoveredText& t : m_groupCoveredTexts) {
            if (moved.RealRows)
                t.real = moved.RealRows(t.real);
            if (moved.Cols && t.col >= 0)
                t.col = moved.Cols(t.col);
        }
        m_groupCoveredTexts.erase(std::remove_if(m_groupCoveredTexts.begin(), m_groupCoveredTexts.end(),
                                                 [](const TGroupCoveredText& t) { return t.real < 0 || t.col == -1; }),
                                  m_groupCoveredTexts.end());
    }
    if (moved.Cols)
        groupColumnsFollow(moved.Cols);
    groupBlocksFollow(moved);
    searchCellFollows(moved);
    if (std::vector<int>* held = heldColFlags(); held && moved.Cols) {
        for (int& c : *held)
            c = moved.Cols(c);
        held->erase(std::remove(held->begin(), held->end(), -1), held->end());
    }
    if (m_filterRun && moved.DisplayRows)
        filterRunFollows(moved.DisplayRows);
    // The filter's items test their columns wherever the columns go; the items of a removed
    // column go with it, or they would test whichever column took its place.
    if (moved.Cols)
        for (int i = Filter.Count() - 1; i >= 0; --i) {
            TFilterData& item = *Filter.Items(i);
            if (item.Column < 0)
                continue;
            const int to = moved.Cols(item.Column);
            if (to < 0)
                Filter.Delete(i);
            else
                item.Column = short(to);
        }
}

void TExtStringGrid::rowFlagsFollow(const std::function<int(int)>& realTo, const std::function<int(int)>& displTo)
{
    const bool persistent = MouseActions.RowSelectPersistent;
    if (realTo) {
        remapEntries(m_modifiedRows.RawValues(), realTo, 0);
        remapEntries(m_enabledRows.RawValues(), realTo, 0);
        if (persistent) {
            remapEntries(m_rowSelect, realTo, char(0));
            remapValues(m_selectedRows, realTo);
        }
    }
    if (displTo && !persistent) {
        remapEntries(m_rowSelect, displTo, char(0));
        remapValues(m_selectedRows, displTo);
    }
}

void TExtStringGrid::rowFlagsForRemoval(const std::vector<int>& displayRows, const std::vector<int>& realRows)
{
    if (CellsFollowHeard())
        rowsFollow(realRows.empty() ? std::function<int(int)>() : removalMap(realRows),
                   displayRows.empty() ? std::function<int(int)>() : removalMap(displayRows));
}

void TExtStringGrid::rowFlagsForInsertion(const std::vector<int>& displayAt, const std::vector<int>& realAt)
{
    if (CellsFollowHeard())
        rowsFollow(realAt.empty() ? std::function<int(int)>() : insertionMap(realAt),
                   displayAt.empty() ? std::function<int(int)>() : insertionMap(displayAt));
}

void TExtStringGrid::rowFlagsForPermutation(int first, const std::vector<int>& order)
{
    if (!CellsFollowHeard() || order.empty())
        return;
    const int n = int(order.size());
    const std::vector<int> reals = realIndexesOf(rowlists::range(first, n));
    std::vector<int> placeOf(order.size()); // old offset -> new offset
    for (int i = 0; i < n; ++i)
        placeOf[size_t(order[size_t(i)])] = i;
    auto displTo = [&](int d) { return d >= first && d < first + n ? first + placeOf[size_t(d - first)] : d; };
    auto realTo = [&](int r) {
        const auto it = std::lower_bound(reals.begin(), reals.end(), r);
        if (it == reals.end() || *it != r)
            return r;
        return reals[size_t(placeOf[size_t(it - reals.begin())])];
    };
    rowsFollow(realTo, displTo);
}

void TExtStringGrid::columnMoved(int fromIndex, int toIndex)
{
    StructureChanged();
    // The hidden columns between keep their real indexes: the move is made of moves of single
    // real columns, the last of which carries the column itself.
    const std::vector<RealColMove> moves = Geometry().columnMoves(ShownCol(fromIndex), ShownCol(toIndex));
    const int realFrom = moves.empty() ? RealColIndex(fromIndex) : moves.back().from.value();
    const int realTo = moves.empty() ? realFrom : moves.back().to.value();
    const auto movedTo = [&moves](int c) { return afterMoves(moves, grid::RealCol(c)).value(); };
    for (const RealColMove& m : moves) {
        const int f = m.from.value(), t = m.to.value();
        if (f < m_columnOrder.Count() && t < m_columnOrder.Count()) {
            const int entry = m_columnOrder[f];
            m_columnOrder.Delete(f);
            m_columnOrder.Insert(t, entry);
        }
    }
    if (EnhRowColMove) {
        const int w = colWidths(fromIndex);
        const int step = fromIndex < toIndex ? 1 : -1;
        for (int i = fromIndex; i != toIndex; i += step)
            if (colWidths(i) != colWidths(i + step))
                setColWidths(i, colWidths(i + step));
        setColWidths(toIndex, w);
        m_colMoveFlg = true;
    }
    // The hidden columns' flags and kept widths go where their columns go.
    if (!m_hiddenCols.empty()) {
        for (int& h : m_hiddenCols)
            h = movedTo(h);
        std::sort(m_hiddenCols.begin(), m_hiddenCols.end());
        if (!m_allColWidths.empty()) {
            if (int(m_allColWidths.size()) <= std::max(realFrom, realTo))
                m_allColWidths.resize(size_t(std::max(realFrom, realTo) + 1), 0);
            for (const RealColMove& m : moves)
                moveEntry(m_allColWidths, m.from.value(), m.to.value());
        }
    }
    // The cells: the hidden columns' steps first, then the column itself, which the base grid
    // moves and reports.
    for (size_t i = 0; i + 1 < moves.size(); ++i)
        cellStoreForWrite().moveColumn(moves[i].from.value(), moves[i].to.value());
    TBaseGrid::columnMoved(realFrom, realTo);
    colsFollow(movedTo);
    // The stored cells of hidden rows.
    for (platform::GridRowPtr& cells : m_hidden.Cells) {
        if (!cells)
            continue;
        for (const RealColMove& m : moves) {
            const int f = m.from.value(), t = m.to.value();
            if (f < t)
                cells->rotateColumns(f, f + 1, t + 1);
            else if (t < f)
                cells->rotateColumns(t, f, f + 1);
        }
    }
    // The sort column and the columns of the sort index.
    if (SortSettings.Column >= 0)
        SortSettings.Column = movedTo(SortSettings.Column);
    if (SortSettings.IndexShow)
        for (int i = 0; i < SortIndexes.Count(); ++i)
            SortIndexes.SetSortColumns(i, movedTo(SortIndexes.GetSortColumns(i)));
    if (FloatingFooter.Visible)
        invalidate();
    // A synchronised partner follows once, without coming back.
    if (!m_syncedMove && SyncGrid.MoveColumn) {
        if (auto* partner = dynamic_cast<TExtStringGrid*>(SyncGrid.Grid()); partner && !partner->m_syncedMove
                                                                              && fromIndex < partner->ColCount()
                                                                              && toIndex < partner->ColCount()) {
            partner->m_syncedMove = true;
            partner->MoveColumn(fromIndex, toIndex);
            partner->m_syncedMove = false;
        }
    }
}

void TExtStringGrid::mouseMoveDropped(bool column, int fromIndex, int toIndex)
{
    if (!column)
        return MoveRow(fromIndex, toIndex);
    // The column order the program keeps is left as the user's moves leave it (columnMoved).
    const TStructureScope structure(*this, TStructureKind::Move, TStructureAxis::Cols);
    // The controls sit on store columns: they follow the store columns that move, as MoveColumn
    // has them; a hidden column between keeps its place and its controls.
    const std::vector<RealColMove> moves = fromIndex >= 0 && toIndex >= 0
                                               ? Geometry().columnMoves(ShownCol(fromIndex), ShownCol(toIndex))
                                               : std::vector<RealColMove>();
    TBaseGrid::mouseMoveDropped(column, fromIndex, toIndex);
    for (int i = 0; i < m_controlList.Count(); ++i) {
        TControlItem& item = m_controlList.GetControl(i);
        item.X = afterMoves(moves, grid::RealCol(item.X)).value();
    }
    LayoutCellControls();
}

void TExtStringGrid::rowMoved(int fromIndex, int toIndex)
{
    StructureChanged();
    if (EnhRowColMove && fromIndex < rowCount() && toIndex < rowCount()) {
        // The height travels with its row: the heights in between shift by one, in one pass.
        if (fromIndex < toIndex)
            rotateRowHeights(fromIndex, fromIndex + 1, toIndex + 1);
        else if (fromIndex > toIndex)
            rotateRowHeights(toIndex, fromIndex, fromIndex + 1);
        m_colMoveFlg = true;
    }
    TBaseGrid::rowMoved(fromIndex, toIndex);
    if (!m_syncedMove && SyncGrid.MoveRow) {
        if (auto* partner = dynamic_cast<TExtStringGrid*>(SyncGrid.Grid()); partner && !partner->m_syncedMove
                                                                              && fromIndex < partner->RowCount()
                                                                              && toIndex < partner->RowCount()) {
            partner->m_syncedMove = true;
            partner->MoveRow(fromIndex, toIndex);
            partner->m_syncedMove = false;
        }
    }
}

void TExtStringGrid::MoveRowCells(int from, int to)
{
    if (from == to)
        return;
    // Changes kept for undo go with the cells; those of the cells written over go.
    const int realFrom = RealRowIndex(from), realTo = RealRowIndex(to);
    cellRowsFollow([realFrom, realTo](int r) { return r == realTo ? -1 : r == realFrom ? realTo : r; });
    const int total = TotalColCount();
    for (int c = 0; c < total; ++c) {
        setCells(c, to, cells(c, from));
        setObjects(c, to, objects(c, from));
        setObjects(c, from, nullptr);
        setCells(c, from, QString());
    }
}

void TExtStringGrid::ClearRowCells(int r, bool dropObjects)
{
    const int total = TotalColCount();
    for (int c = 0; c < total; ++c) {
        if (dropObjects)
            setObjects(c, r, nullptr);
        else
            FreeCellProps(c, r);
        if (!cells(c, r).isEmpty())
            setCells(c, r, QString());
    }
}

// --- the row cores ------------------------------------------------------------------------------

platform::TTakenRows TExtStringGrid::takeDisplayRows(const std::vector<int>& rows)
{
    if (rows.empty())
        return {};
    const TStructureScope structure(*this, TStructureKind::Hide);
    platform::TTakenRows taken = takeRowBlock(rows);
    rowFlagsForRemoval(rows, {});
    TBaseGrid::SetNormalRowCount(rowCount());
    return taken;
}

void TExtStringGrid::putDisplayRows(const std::vector<int>& positions, platform::TTakenRows rows)
{
    if (positions.empty())
        return;
    const TStructureScope structure(*this, TStructureKind::Show);
    putRowBlock(positions, std::move(rows));
    if (CellsFollowHeard()) {
        std::vector<int> at(positions.size());
        for (size_t j = 0; j < positions.size(); ++j)
            at[j] = positions[j] - int(j);
        rowFlagsForInsertion(at, {});
    }
    TBaseGrid::SetNormalRowCount(rowCount());
    m_maxRowCount = std::max(m_maxRowCount, rowCount());
    LayoutCellControls();
}

void TExtStringGrid::shiftHiddenForRemoval(int displayRow, int count)
{
    // A hidden row moves up by the removed rows that stood before it: its display place (Idx - i)
    // minus the first removed row, at most count.
    std::vector<int>& idx = m_hidden.Idx;
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] -= std::clamp(idx[i] - int(i) - displayRow, 0, count);
}

int TExtStringGrid::shiftHiddenForInsertion(int displayRow, int count, int firstFooter)
{
    // Rows inserted before display row d stand after the hidden rows in front of d, except
    // hidden footer rows (real index firstFooter on): the footer rows are the last rows, so rows
    // inserted among or after them go in before them. Answers how many hidden footer rows in
    // front of d moved.
    const int footers = firstFooter;
    std::vector<int>& idx = m_hidden.Idx;
    int moved = 0;
    for (size_t i = 0; i < idx.size(); ++i) {
        const bool inFront = idx[i] - int(i) <= displayRow;
        if (!inFront || idx[i] >= footers) {
            moved += inFront ? 1 : 0;
            idx[i] += count;
        }
    }
    return moved;
}

void TExtStringGrid::keepRowAndTop(int current, int top)
{
    // After rows left: the current row and the top row stay where they were when they still
    // can; a current row past the data rows goes to the last one, never onto a footer row.
    if (current < FirstFooterRow() && current >= fixedRows())
        setRow(current);
    else if (current >= FirstFooterRow() && FirstFooterRow() - 1 >= fixedRows())
        setRow(FirstFooterRow() - 1);
    if (top < rowCount())
        setTopRow(top);
}

void TExtStringGrid::deleteRowsCore(int index, int count)
{
    const int old = rowCount();
    if (index < 0 || index >= old || count <= 0)
        return;
    const TStructureScope structure(*this, TStructureKind::Remove);
    count = std::min({count, old - index, old - 1}); // a grid keeps one row
    if (count <= 0)
        return;
    const int top = topRow();
    const int current = row();
    deleteRowBlock(index, count);
    TBaseGrid::SetNormalRowCount(rowCount());
    keepRowAndTop(current, top);
    CellsChanged(QRect(QPoint(0, index), QPoint(ColCount() - 1, index + count)));
}

void TExtStringGrid::insertRowsCore(int rowIndex, int count)
{
    if (count <= 0)
        return;
    const TStructureScope structure(*this, TStructureKind::Insert);
    rowIndex = std::clamp(rowIndex, 0, rowCount());
    // Empty rows in; what the store kept beyond the old count is not a row of this grid.
    insertRowBlock(rowIndex, count);
    TBaseGrid::SetNormalRowCount(rowCount());
    m_maxRowCount = std::max(m_maxRowCount, rowCount());
}

void TExtStringGrid::InsertRows(int rowIndex, int count, bool updateCellControls)
{
    if (count <= 0 || rowIndex < 0)
        return;
    const TStructureScope structure(*this, TStructureKind::Insert);
    if (m_selHidden || col() >= colCount() || row() >= rowCount())
        UnHideSelection();
    int realIndex = RealRowIndex(rowIndex);
    const bool footer = FloatingFooter.Visible;
    if (footer && rowIndex >= rowCount())
        rowIndex = rowCount() - 1;
    rowIndex = std::min(rowIndex, rowCount());
    int realAt = RealRowIndex(rowIndex);
    // A grid whose header rows a lower count cut keeps its header and footer rows past its last
    // row (up to keptEnd): they stand after the new rows as the grid's own rows do.
    const int keptEnd = HeaderRowsCut() ? std::max(rowCount(), HeaderBackRowCount()) : rowCount();
    if (!m_hidden.Idx.empty()) {
        // Hidden footer rows in front of the place stay after the new rows.
        int footers = Geometry().realRows(GridZone::Trail).first.value();
        if (HeaderRowsCut() && m_fixedFooters > 0 && !FloatingFooter.Visible) {
            // A grid whose header rows a lower count cut holds header rows only: its footer rows
            // are the last FixedFooters of the hidden rows after them and the rows it kept past
            // its last row.
            std::vector<int> after;
            int keptEnd = rowCount();
            cellStore().forEachRow(rowCount(), m_fixedRowsMin + m_fixedFooters, [&keptEnd](int r, const platform::GridRow&) {
                keptEnd = r + 1;
                return true;
            });
            for (int r = rowCount(); r < keptEnd; ++r)
                after.push_back(RealRowIndex(r));
            const int lastHeader = RealRowIndex(rowCount() - 1);
            for (const int h : m_hidden.Idx)
                if (h > lastHeader)
                    after.push_back(h);
            std::sort(after.begin(), after.end());
            footers = after.empty() ? INT_MAX : after[after.size() - std::min(after.size(), size_t(m_fixedFooters))];
        }
        // A hidden data row a lower count kept past the last row keeps its place, as the rows the
        // store kept there do: the new rows take the places up to it, and moving it on with them
        // would leave it past the grid's rows for good.
        std::vector<bool> kept(m_hidden.Idx.size());
        for (size_t i = 0; i < kept.size(); ++i)
            kept[i] = m_hidden.Idx[i] < footers && m_hidden.Idx[i] - int(i) > std::max(rowIndex, keptEnd);
        const int moved = shiftHiddenForInsertion(rowIndex, count, footers);
        for (size_t i = 0; i < kept.size(); ++i)
            if (kept[i])
                m_hidden.Idx[i] = std::max(m_hidden.Idx[i] - count, i > 0 ? m_hidden.Idx[i - 1] + 1 : 0);
        realAt -= moved;
        realIndex -= moved;
    }
    // The kept rows move down first, so that the new rows take no place of theirs.
    if (keptEnd > rowCount())
        cellStoreForWrite().insertRows(rowCount(), count, keptEnd);
    insertRowsCore(rowIndex, count);
    rowFlagsForInsertion(std::vector<int>(size_t(count), rowIndex), std::vector<int>(size_t(count), realAt));
    if (updateCellControls) {
        for (int i = 0; i < m_controlList.Count(); ++i) {
            TControlItem& item = m_controlList.GetControl(i);
            if (item.Y >= realIndex)
                item.Y += count;
        }
    }
    if (!Destroying())
        CellsChanged(QRect(QPoint(0, rowIndex), QPoint(ColCount() - 1, rowIndex + count)));
    if (updateCellControls)
        LayoutCellControls();
}

void TExtStringGrid::RemoveRows(int rowIndex, int count)
{
    // A start at or past the last row removes nothing; a count past the end is cut there.
    if (rowIndex < 0 || rowIndex >= rowCount() || count <= 0)
        return;
    const TStructureScope structure(*this, TStructureKind::Remove);
    count = std::min({count, rowCount() - rowIndex, rowCount() - 1});
    if (count <= 0 || removeOpeningNodes(rowIndex, count, [this](int at, int n) { TExtStringGrid::RemoveRows(at, n); }))
        return;
    const int realEnd = RealRowIndex(rowIndex + count - 1);
    nodesGone(nodeRowsIn(rowIndex, rowIndex + count));
    // The controls of the removed rows go with their cells' properties (left in the list they
    // would stand on the rows that move up into their place); those below move up.
    const int realStart = RealRowIndex(rowIndex);
    dropCellControlsWhere([realStart, realEnd](const TControlItem& item) { return item.Y >= realStart && item.Y <= realEnd; });
    for (int i = m_controlList.Count() - 1; i >= 0; --i) {
        TControlItem& item = m_controlList.GetControl(i);
        if (item.Y > realEnd)
            item.Y -= count;
    }
    // The removed rows' cell properties are freed; their texts go with the rows.
    if (CellPropsAlive() > 0)
        cellStore().forEachRow(rowIndex, rowIndex + count, [](int, const platform::GridRow& cells) {
            for (const auto& o : cells.objects())
                delete static_cast<TCellProperties*>(o.object);
            return true;
        });
    const int top = topRow();
    const int current = row();
    if (CellsFollowHeard()) {
        const std::vector<int> gone = rowlists::range(rowIndex, count);
        rowFlagsForRemoval(gone, realIndexesOf(gone));
    }
    const int old = rowCount();
    const bool cut = HeaderRowsCut();
    const int footersGone = footerRowsAmong(*this, m_footerRowFloating, rowIndex, count);
    if (!m_hidden.Idx.empty()) {
        // A hidden row past the last row of a grid whose header rows a lower count cut is kept
        // with the rows there and, like them, keeps its place.
        const std::vector<int> before = m_hidden.Idx;
        shiftHiddenForRemoval(rowIndex, count);
        for (size_t i = 0; cut && i < before.size(); ++i)
            if (before[i] - int(i) >= old)
                m_hidden.Idx[i] = before[i];
    }
    deleteRowBlock(rowIndex, count);
    // A footer row removed is one less: the rows left keep their frames.
    m_fixedFooters -= footersGone;
    // What the store kept just beyond the old count is no row of this grid either, unless a lower
    // count cut the grid's header rows: then it holds the header and footer rows that a higher
    // count gives back, and stays for them.
    cellStoreForWrite().clearRows(old - count, cut ? old : old + 1);
    TBaseGrid::SetNormalRowCount(rowCount());
    m_maxRowCount = std::max(rowCount(), m_maxRowCount - count);
    if (current < FirstFooterRow()) {
        if (!MouseActions.DisjunctRowSelect() && current >= fixedRows())
            setRow(current);
        if (top < rowCount())
            setTopRow(top);
    } else if (FirstFooterRow() - 1 >= fixedRows()) {
        setRow(FirstFooterRow() - 1);
    } else {
        HideSelection();
    }
    m_selHidden = false;
    CellsChanged(QRect(QPoint(0, rowIndex), QPoint(ColCount() - 1, rowIndex + count)));
    const int visible = visibleRowCount();
    if (topRow() >= rowCount() + fixedRows() - visible - 2 && rowCount() - visible - 1 > 0)
        setTopRow(rowCount() + fixedRows() - visible - 2);
    LayoutCellControls();
}

void TExtStringGrid::RemoveRowsEx(int rowIndex, int count)
{
    if (rowIndex < 0 || rowIndex >= rowCount() || count <= 0)
        return;
    const TStructureScope structure(*this, TStructureKind::Remove);
    count = std::min({count, rowCount() - rowIndex, rowCount() - 1});
    if (count <= 0
        || removeOpeningNodes(rowIndex, count, [this](int at, int n) { TExtStringGrid::RemoveRowsEx(at, n); }))
        return;
    const int current = row();
    const int top = topRow();
    const bool onData = current < FirstFooterRow();
    nodesGone(nodeRowsIn(rowIndex, rowIndex + count));
    if (CellsFollowHeard()) {
        const std::vector<int> gone = rowlists::range(rowIndex, count);
        rowFlagsForRemoval(gone, realIndexesOf(gone));
    }
    const int footersGone = footerRowsAmong(*this, m_footerRowFloating, rowIndex, count);
    if (!m_hidden.Idx.empty())
        shiftHiddenForRemoval(rowIndex, count);
    // No object is freed here: the rows' texts and references are dropped.
    deleteRowBlock(rowIndex, count);
    // A footer row removed is one less: the rows left keep their frames.
    m_fixedFooters -= footersGone;
    TBaseGrid::SetNormalRowCount(rowCount());
    m_maxRowCount = std::max(rowCount(), m_maxRowCount - count);
    if (onData && current < rowCount() && current >= FirstFooterRow()) {
        // The last data rows went: a footer row moved up under the current row, which goes to
        // the last data row left instead.
        if (FirstFooterRow() - 1 >= fixedRows())
            setRow(FirstFooterRow() - 1);
        if (top < rowCount())
            setTopRow(top);
    } else if (current < rowCount()) {
        setRow(current);
        setTopRow(top);
    } else if (rowCount() > fixedRows()) {
        setRow(fixedRows());
        setTopRow(fixedRows());
    }
    CellsChanged(QRect(QPoint(0, rowIndex), QPoint(ColCount() - 1, rowIndex + count)));
    LayoutCellControls();
}

void TExtStringGrid::FreeAndDeleteRows(int r, int count)
{
    if (r < 0 || r >= rowCount() || count <= 0)
        return;
    const TStructureScope structure(*this, TStructureKind::Remove);
    count = std::min(count, rowCount() - r);
    // The rows named are taken as the grid keeps one: a node opened never makes up the row kept.
    if (removeOpeningNodes(r, std::min(count, rowCount() - 1),
                           [this](int at, int n) { TExtStringGrid::FreeAndDeleteRows(at, n); }))
        return;
    const int total = TotalColCount();
    nodesGone(nodeRowsIn(r, r + count));
    for (int i = r; i < r + count; ++i)
        for (int c = 0; c < total; ++c)
            FreeCellProps(c, i);
    const int realStart = RealRowIndex(r);
    dropCellControlsWhere([realStart, count](const TControlItem& item) { return item.Y >= realStart && item.Y < realStart + count; });
    for (int i = 0; i < m_controlList.Count(); ++i) {
        TControlItem& item = m_controlList.GetControl(i);
        if (item.Y >= realStart + count)
            item.Y -= count;
    }
    if (CellsFollowHeard()) {
        const std::vector<int> gone = rowlists::range(r, std::min(count, rowCount() - 1));
        rowFlagsForRemoval(gone, realIndexesOf(gone));
    }
    // Counted before the hidden rows move up: the footer rows are found by real row.
    const int footersGone = footerRowsAmong(*this, m_footerRowFloating, r, std::min(count, rowCount() - 1));
    if (!m_hidden.Idx.empty())
        shiftHiddenForRemoval(r, std::min(count, rowCount() - 1));
    // The footer rows are the last rows: a footer row removed is one less, where a data row or a
    // header row would take its place.
    m_fixedFooters -= footersGone;
    deleteRowsCore(r, count);
    LayoutCellControls();
}

void TExtStringGrid::InsertCols(int colIndex, int count)
{
    if (count <= 0 || colIndex < 0)
        return;
    const TStructureScope structure(*this, TStructureKind::Insert, TStructureAxis::Cols);
    const int oldTotal = TotalColCount();
    colIndex = std::min(colIndex, oldTotal);
    setColCount(colCount() + count);
    const int total = TotalColCount();
    // The new columns come in empty in every stored row, also in the rows beyond the row count:
    // a column cut off by a lower column count keeps its texts there, and they must not turn up
    // in the column inserted once the rows come back.
    std::vector<int> held;
    cellStore().forEachRow(0, std::numeric_limits<int>::max(), [&](int r, const platform::GridRow& cells) {
        for (int c = oldTotal; c < total; ++c)
            if (cells.findText(c) || cells.object(c)) {
                held.push_back(r);
                break;
            }
        return true;
    });
    for (const int r : held)
        for (int c = oldTotal; c < total; ++c) {
            cellStoreForWrite().setObject(c, r, nullptr);
            cellStoreForWrite().setText(c, r, QString());
        }
    cellStoreForWrite().rotateColumns(colIndex, total - count, total);
    colsFollow([colIndex, count](int c) { return c >= colIndex ? c + count : c; });
    sortColumnsFollow(SortSettings, SortIndexes, [colIndex, count](int c) { return c >= colIndex ? c + count : c; });
    shiftHiddenColumns(colIndex, count, true);
    for (int& h : m_hiddenCols)
        if (h >= colIndex)
            h += count;
    // A hidden column keeps the width it comes back with when it moves right.
    if (int(m_allColWidths.size()) > colIndex)
        m_allColWidths.insert(m_allColWidths.begin() + colIndex, size_t(count), defaultColWidth());
    // The widths the columns had when the grid was loaded move with their columns; the new ones
    // count with the width they come in with.
    if (m_origColSizes.Count() > 0 && m_origColSizes.Count() >= colIndex)
        for (int i = 0; i < count; ++i)
            m_origColSizes.Insert(colIndex, defaultColWidth());
    const int d = DisplColIndex(colIndex);
    for (int i = colCount() - 1; i >= d + count; --i)
        if (colWidths(i) != colWidths(i - count))
            setColWidths(i, colWidths(i - count));
    for (int i = d; i < d + count && i < colCount(); ++i)
        setColWidths(i, defaultColWidth());
    // The controls move right with their cells.
    for (int i = 0; i < m_controlList.Count(); ++i) {
        TControlItem& item = m_controlList.GetControl(i);
        if (item.X >= colIndex)
            item.X += count;
    }
    CellsChanged(QRect(QPoint(colIndex, 0), QPoint(colIndex + count, RowCount() - 1)));
    LayoutCellControls();
}

void TExtStringGrid::RemoveCols(int colIndex, int count)
{
    const int total = TotalColCount();
    if (colIndex < 0 || colIndex >= total || count <= 0)
        return;
    const TStructureScope structure(*this, TStructureKind::Remove, TStructureAxis::Cols);
    count = std::min(count, total - colIndex);
    // The controls of the removed columns go with them; those to the right move left.
    dropCellControlsWhere([colIndex, count](const TControlItem& item) { return item.X >= colIndex && item.X < colIndex + count; });
    for (int i = 0; i < m_controlList.Count(); ++i) {
        TControlItem& item = m_controlList.GetControl(i);
        if (item.X >= colIndex + count)
            item.X -= count;
    }
    // The removed store columns themselves, whatever SaveHiddenCells says of column indexes:
    // their texts must not stay behind at the end of the store for a column added later.
    withSaveHiddenCells(false, [&] { ClearCols(colIndex, count); });
    // The clear keeps the place in a merged block of a cell it covers in part; a removed cell
    // has none. Kept, it would wait at the end of the store, still spanning or pointing into the
    // block, for a column added later. What is left of the block is fitted to the cells left
    // once the columns are gone.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = colIndex; c < colIndex + count; ++c) {
            TCellProperties* p = GetGridObject(c, r);
            if (!p || !p->IsMerged())
                continue;
            if (p->GraphicObject || p->NodeLevel > 0) {
                p->IsBaseCell = true;
                p->CellSpanX = -1;
                p->CellSpanY = -1;
                p->BlockId = 0;
            } else {
                FreeCellProps(c, r);
            }
        }
    int shownRemoved = 0;
    for (int c = colIndex; c < colIndex + count; ++c)
        if (!IsHiddenColumn(c))
            ++shownRemoved;
    const int d = DisplColIndex(colIndex);
    shiftHiddenColumns(colIndex, count, false);
    cellStoreForWrite().rotateColumns(colIndex, colIndex + count, total);
    const auto removedTo = [colIndex, count](int c) { return c < colIndex ? c : c < colIndex + count ? -1 : c - count; };
    colsFollow(removedTo);
    sortColumnsFollow(SortSettings, SortIndexes, removedTo);
    std::vector<int> hidden;
    for (int h : m_hiddenCols) {
        if (h < colIndex)
            hidden.push_back(h);
        else if (h >= colIndex + count)
            hidden.push_back(h - count);
    }
    m_hiddenCols = hidden;
    if (int(m_allColWidths.size()) > colIndex)
        m_allColWidths.erase(m_allColWidths.begin() + colIndex,
                             m_allColWidths.begin() + std::min(colIndex + count, int(m_allColWidths.size())));
    for (int i = std::min(colIndex + count, m_origColSizes.Count()) - 1; i >= colIndex; --i)
        m_origColSizes.Delete(i);
    for (int i = d; i < colCount() - shownRemoved; ++i)
        if (colWidths(i) != colWidths(i + shownRemoved))
            setColWidths(i, colWidths(i + shownRemoved));
    if (shownRemoved > 0)
        setColCount(std::max(1, colCount() - shownRemoved));
    CellsChanged(QRect(QPoint(colIndex, 0), QPoint(colIndex + count, RowCount() - 1)));
    LayoutCellControls();
}

void TExtStringGrid::AddRow()
{
    const TStructureScope structure(*this, TStructureKind::Insert);
    // A grid whose header rows a lower count cut takes back the header and footer rows it kept
    // first, as a higher count gives them: the new row is a data row after them, where it would
    // take a kept row's place and that row's text would be lost.
    if (HeaderRowsCut())
        SetRowCount(HeaderBackRowCount());
    if (FloatingFooter.Visible) {
        InsertRows(rowCount() - 1, 1);
        if (FloatingFooter.FooterStyle == fsFixedLastRow)
            ClearRowCells(rowCount() - 2, false);
    } else if (m_fixedFooters > 0) {
        // The new row is a data row: it goes in above the footer rows, which stay last.
        const int at = Geometry().newDataRow().value();
        InsertRows(at, 1);
        ClearRowCells(at, false);
    } else {
        SetRowCount(rowCount() + 1);
        ClearRowCells(rowCount() - 1, false);
    }
}

void TExtStringGrid::MoveRow(int fromIndex, int toIndex)
{
    // The last row stays where it is while a floating footer shows it.
    if (FloatingFooter.Visible && FloatingFooter.FooterStyle == fsFixedLastRow && toIndex == rowCount() - 1)
        return;
    const TStructureScope structure(*this, TStructureKind::Move);
    const int first = std::min(fromIndex, toIndex);
    const int n = std::abs(toIndex - fromIndex) + 1;
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = fromIndex < toIndex ? (i == n - 1 ? 0 : i + 1) : (i == 0 ? n - 1 : i - 1);
    // The rows of a contracted node go with its node row, as PermuteRows moves them.
    int realFirst = 0;
    const std::vector<int> realTo = fromIndex != toIndex && first >= 0 && first + n <= rowCount()
                                        ? carriedRealRows(first, order, realFirst)
                                        : std::vector<int>();
    moveRow(fromIndex, toIndex);
    if (!realTo.empty()) {
        hiddenRowsFollow(realFirst, realTo, first, order);
        LayoutCellControls();
        return;
    }
    if (fromIndex == toIndex || (!CellsFollowHeard() && m_controlList.Count() == 0))
        return;
    // The rows between shift by one: the flags and the cell controls (which sit on real rows)
    // follow them; other hidden rows stay where they are.
    rowFlagsForPermutation(first, order);
    moveControlsWith(first, order);
    LayoutCellControls();
}

void TExtStringGrid::moveControlsWith(int first, const std::vector<int>& order)
{
    if (m_controlList.Count() == 0 || order.empty())
        return;
    const int n = int(order.size());
    const std::vector<int> reals = realIndexesOf(rowlists::range(first, n));
    std::vector<int> placeOf(order.size());
    for (int i = 0; i < n; ++i)
        placeOf[size_t(order[size_t(i)])] = i;
    for (int i = 0; i < m_controlList.Count(); ++i) {
        TControlItem& item = m_controlList.GetControl(i);
        const auto it = std::lower_bound(reals.begin(), reals.end(), item.Y);
        if (it != reals.end() && *it == item.Y)
            item.Y = reals[size_t(placeOf[size_t(it - reals.begin())])];
    }
}

void TExtStringGrid::MoveRows(int fromIndex, int toIndex, int count)
{
    if (fromIndex == toIndex || count <= 0 || fromIndex < 0 || toIndex < 0 || fromIndex + count > rowCount())
        return;
    const TStructureScope structure(*this, TStructureKind::Move);
    // The block goes to ToIndex as counted before it left (less the block when it moves down),
    // in one rotation of the rows between; heights, flags and properties travel with the rows.
    if (fromIndex + count < toIndex)
        toIndex -= count;
    toIndex = std::min(toIndex, rowCount() - count);
    if (toIndex == fromIndex)
        return;
    // The last row stays where it is while a floating footer shows it, as with MoveRow: a block
    // neither takes it along nor lands on it (the footer's totals would be written over a data
    // row).
    if (FloatingFooter.Visible && FloatingFooter.FooterStyle == fsFixedLastRow
        && std::max(fromIndex, toIndex) + count > rowCount() - 1)
        return;
    const int current = row();
    const int top = topRow();
    const int first = std::min(fromIndex, toIndex);
    const int middle = fromIndex < toIndex ? fromIndex + count : fromIndex;
    const int last = fromIndex < toIndex ? toIndex + count : fromIndex + count;
    {
        // The rows of a contracted node among the rows that move go with their node row, as
        // PermuteRows moves them (rows middle .. last - 1 come first).
        std::vector<int> order(static_cast<size_t>(last - first));
        for (int i = 0; i < last - first; ++i)
            order[size_t(i)] = i < last - middle ? middle - first + i : i - (last - middle);
        int realFirst = 0;
        const std::vector<int> realTo = carriedRealRows(first, order, realFirst);
        if (!realTo.empty()) {
            rotateRowBlock(first, middle, last);
            hiddenRowsFollow(realFirst, realTo, first, order);
            if (current < rowCount())
                setRow(current);
            if (top < rowCount())
                setTopRow(top);
            CellsChanged(QRect(QPoint(0, first), QPoint(ColCount() - 1, last - 1)));
            LayoutCellControls();
            return;
        }
    }
    // Where the hidden rows stand once the block moved: they shift as by the block's removal and
    // insertion, the block landing after those standing at its place, except that hidden footer
    // rows stay after it (the footer rows are the last rows, as for inserted rows) and a hidden
    // row a lower count kept past the last row of a grid it cut below its header rows keeps its
    // place there, as the rows kept with it do. realTo: the real index the block lands at.
    std::vector<int> hiddenAfter = m_hidden.Idx;
    int realTo = toIndex;
    if (!hiddenAfter.empty()) {
        const bool cut = HeaderRowsCut();
        const int firstFooter = cut ? INT_MAX : Geometry().realRows(GridZone::Trail).first.value();
        for (size_t i = 0; i < hiddenAfter.size(); ++i) {
            const int before = hiddenAfter[i];
            if (cut && before - int(i) >= rowCount())
                continue;
            int idx = before - std::clamp(before - int(i) - fromIndex, 0, count);
            if (idx - int(i) > toIndex || before >= firstFooter)
                idx += count;
            else
                ++realTo;
            hiddenAfter[i] = idx;
        }
    }
    // The block leaves and comes back elsewhere: what follows rows (the flags, the changes kept
    // for undo) takes the block's rows to where it lands and the others as by the block's
    // removal and insertion, as the hidden rows move.
    if (CellsFollowHeard()) {
        const std::vector<int> blockReals = realIndexesOf(rowlists::range(fromIndex, count));
        const std::function<int(int)> out = removalMap(blockReals);
        rowsFollow(
            [&](int r) {
                const auto it = std::lower_bound(blockReals.begin(), blockReals.end(), r);
                if (it != blockReals.end() && *it == r)
                    return realTo + int(it - blockReals.begin());
                const int left = out(r);
                return left >= realTo ? left + count : left;
            },
            [&](int d) {
                if (d >= fromIndex && d < fromIndex + count)
                    return toIndex + (d - fromIndex);
                const int left = d >= fromIndex + count ? d - count : d;
                return left >= toIndex ? left + count : left;
            });
    }
    m_hidden.Idx = std::move(hiddenAfter);
    rotateRowBlock(first, middle, last);
    const int realFirst = RealRowIndex(first);
    const int realMiddle = RealRowIndex(middle);
    const int realLast = last < rowCount() ? RealRowIndex(last) : TotalRowCount();
    for (int i = 0; i < m_controlList.Count(); ++i) {
        TControlItem& item = m_controlList.GetControl(i);
        if (item.Y >= realFirst && item.Y < realMiddle)
            item.Y += realLast - realMiddle;
        else if (item.Y >= realMiddle && item.Y < realLast)
            item.Y -= realMiddle - realFirst;
    }
    if (current < rowCount())
        setRow(current);
    if (top < rowCount())
        setTopRow(top);
    CellsChanged(QRect(QPoint(0, first), QPoint(ColCount() - 1, last - 1)));
    LayoutCellControls();
}

void TExtStringGrid::PermuteRows(int first, const std::vector<int>& order)
{
    if (order.empty())
        return;
    const TStructureScope structure(*this, TStructureKind::Move);
    if (first < 0 || first + int(order.size()) > rowCount())
        throw platform::EInvalidGridOperation(QStringLiteral("Grid index out of range"));
    // The rows of a contracted node go with its node row, so that expanding the node shows them
    // under it again; other hidden rows keep their places.
    int realFirst = 0;
    const std::vector<int> realTo = carriedRealRows(first, order, realFirst);
    permuteRowBlock(first, order); // checks the order before it changes anything
    if (realTo.empty()) {
        rowFlagsForPermutation(first, order);
        moveControlsWith(first, order);
    } else {
        hiddenRowsFollow(realFirst, realTo, first, order);
    }
    CellsChanged(QRect(QPoint(0, first), QPoint(ColCount() - 1, first + int(order.size()) - 1)));
    LayoutCellControls();
}

std::vector<int> TExtStringGrid::carriedRealRows(int first, const std::vector<int>& order, int& realFirst)
{
    const int n = int(order.size());
    if (m_hidden.Idx.empty() || m_numNodes == 0 || n == 0)
        return {};
    const std::vector<int> reals = realIndexesOf(rowlists::range(first, n));
    const int realEnd = first + n < rowCount() ? RealRowIndex(first + n) : TotalRowCount();
    realFirst = reals.front();
    // The hidden rows after each block row, down to the next one: those in the span of a
    // contracted node lead them and go with it, however they were hidden (by the node, a nested
    // one, a range or a filter), so that it shows them under it when expanded; the others stay
    // after the place.
    std::vector<int> carried(size_t(n), 0);
    bool any = false;
    for (int j = 0; j < n; ++j) {
        if (!IsNode(first + j) || !GetNodeState(first + j))
            continue;
        const int gapEnd = j + 1 < n ? reals[size_t(j) + 1] : realEnd;
        carried[size_t(j)] = std::max(0, std::min(gapEnd, nodeEndReal(first + j)) - reals[size_t(j)] - 1);
        any = any || carried[size_t(j)] > 0;
    }
    if (!any)
        return {};
    std::vector<int> realTo(size_t(realEnd - realFirst));
    int next = realFirst;
    for (int i = 0; i < n; ++i) {
        const int j = order[size_t(i)];
        for (int r = reals[size_t(j)]; r <= reals[size_t(j)] + carried[size_t(j)]; ++r)
            realTo[size_t(r - realFirst)] = next++;
        const int gapEnd = i + 1 < n ? reals[size_t(i) + 1] : realEnd;
        for (int r = reals[size_t(i)] + 1 + carried[size_t(i)]; r < gapEnd; ++r)
            realTo[size_t(r - realFirst)] = next++;
    }
    return realTo;
}

void TExtStringGrid::hiddenRowsFollow(int realFirst, const std::vector<int>& realTo, int first,
                                      const std::vector<int>& order)
{
    const int realEnd = realFirst + int(realTo.size());
    auto mapReal = [&](int r) { return r >= realFirst && r < realEnd ? realTo[size_t(r - realFirst)] : r; };
    // The hidden rows of the block keep their ascending order by their new indexes.
    THiddenRows& h = m_hidden;
    const size_t lo = size_t(std::lower_bound(h.Idx.begin(), h.Idx.end(), realFirst) - h.Idx.begin());
    const size_t hi = size_t(std::lower_bound(h.Idx.begin(), h.Idx.end(), realEnd) - h.Idx.begin());
    std::vector<size_t> byNew(hi - lo);
    std::iota(byNew.begin(), byNew.end(), lo);
    std::sort(byNew.begin(), byNew.end(), [&](size_t a, size_t b) { return mapReal(h.Idx[a]) < mapReal(h.Idx[b]); });
    auto reorder = [&](auto& list) {
        if (list.size() < hi)
            return;
        std::remove_reference_t<decltype(list)> moved;
        moved.reserve(byNew.size());
        for (size_t k : byNew)
            moved.push_back(std::move(list[k]));
        std::move(moved.begin(), moved.end(), list.begin() + std::ptrdiff_t(lo));
    };
    reorder(h.Cells);
    reorder(h.Heights);
    reorder(h.Levels);
    reorder(h.Idx);
    for (size_t k = lo; k < hi; ++k)
        h.Idx[k] = mapReal(h.Idx[k]);
    for (int i = 0; i < m_controlList.Count(); ++i) {
        TControlItem& item = m_controlList.GetControl(i);
        item.Y = mapReal(item.Y);
    }
    if (CellsFollowHeard()) {
        const int n = int(order.size());
        std::vector<int> placeOf(order.size());
        for (int i = 0; i < n; ++i)
            placeOf[size_t(order[size_t(i)])] = i;
        rowsFollow(mapReal, [&](int d) { return d >= first && d < first + n ? first + placeOf[size_t(d - first)] : d; });
    }
}

void TExtStringGrid::MoveColumn(int fromIndex, int toIndex)
{
    const TStructureScope structure(*this, TStructureKind::Move, TStructureAxis::Cols);
    if (m_columnOrder.Count() == 0)
        SetColumnOrder();
    // The controls list holds store columns: they follow the store columns that move, which
    // differ from the shown from/to beside a hidden column.
    const std::vector<RealColMove> moves = fromIndex >= 0 && toIndex >= 0
                                               ? Geometry().columnMoves(ShownCol(fromIndex), ShownCol(toIndex))
                                               : std::vector<RealColMove>();
    moveColumn(fromIndex, toIndex);
    for (int i = 0; i < m_controlList.Count(); ++i) {
        TControlItem& item = m_controlList.GetControl(i);
        item.X = afterMoves(moves, grid::RealCol(item.X)).value();
    }
    LayoutCellControls();
}

void TExtStringGrid::SwapRows(int row1, int row2)
{
    if (row1 == row2 || row1 < 0 || row2 < 0)
        return;
    const TStructureScope structure(*this, TStructureKind::Move);
    const bool shown = row1 < rowCount() && row2 < rowCount();
    const int first = std::min(row1, row2);
    std::vector<int> order(static_cast<size_t>(shown ? std::abs(row2 - row1) + 1 : 0));
    std::iota(order.begin(), order.end(), 0);
    if (shown)
        std::swap(order.front(), order.back());
    // The rows of a contracted node go with its node row, as PermuteRows moves them.
    int realFirst = 0;
    const std::vector<int> realTo = shown ? carriedRealRows(first, order, realFirst) : std::vector<int>();
    // The two store rows change places whole: each property object stays exactly once.
    cellStoreForWrite().swapRows(row1, row2);
    invalidateRow(row1);
    invalidateRow(row2);
    if (row1 < rowCount() && row2 < rowCount()) {
        const int h1 = rowHeights(row1);
        const int h2 = rowHeights(row2);
        if (h1 != h2) {
            setRowHeights(row1, h2);
            setRowHeights(row2, h1);
        }
    }
    if (!realTo.empty()) {
        hiddenRowsFollow(realFirst, realTo, first, order);
    } else if (shown && (CellsFollowHeard() || m_controlList.Count() > 0)) {
        // The two rows' flags and cell controls change places with them.
        rowFlagsForPermutation(first, order);
        moveControlsWith(first, order);
    }
    LayoutCellControls();
}

void TExtStringGrid::SwapColumns(int col1, int col2)
{
    if (col1 == col2 || col1 < 0 || col2 < 0)
        return;
    const TStructureScope structure(*this, TStructureKind::Move, TStructureAxis::Cols);
    for (int r = 0; r < rowCount(); ++r) {
        const QString t = cells(col1, r);
        void* o = objects(col1, r);
        setCells(col1, r, cells(col2, r));
        setObjects(col1, r, objects(col2, r));
        setCells(col2, r, t);
        setObjects(col2, r, o);
    }
    // Hidden rows keep their cells apart from the grid's: they change columns as well, or they
    // would show their values under the other header when shown again.
    for (platform::GridRowPtr& cells : m_hidden.Cells) {
        if (!cells)
            continue;
        const QString t = cells->text(col1);
        void* o = cells->object(col1);
        cells->setText(col1, cells->text(col2));
        cells->setObject(col1, cells->object(col2));
        cells->setText(col2, t);
        cells->setObject(col2, o);
    }
    // The widths of the columns that show the two store columns.
    const int d1 = DisplColIndex(col1), d2 = DisplColIndex(col2);
    if (!IsHiddenColumn(col1) && !IsHiddenColumn(col2) && d1 < colCount() && d2 < colCount()) {
        const int w1 = colWidths(d1), w2 = colWidths(d2);
        if (w1 != w2) {
            setColWidths(d1, w2);
            setColWidths(d2, w1);
        }
    }
    if (SortSettings.Column == col1)
        SortSettings.Column = col2;
    else if (SortSettings.Column == col2)
        SortSettings.Column = col1;
    colsFollow([col1, col2](int c) { return c == col1 ? col2 : c == col2 ? col1 : c; });
    for (int i = 0; i < m_controlList.Count(); ++i) {
        TControlItem& item = m_controlList.GetControl(i);
        if (item.X == col1)
            item.X = col2;
        else if (item.X == col2)
            item.X = col1;
    }
    LayoutCellControls();
}

int TExtStringGrid::ColumnByHeader(const QString& value)
{
    for (int c = 0; c < TotalColCount(); ++c)
        if (cells(c, 0) == value)
            return c;
    return -1;
}

int TExtStringGrid::ColumnPosition(int c) const
{
    if (m_columnOrder.Count() == 0)
        return c;
    int result = c;
    for (int i = 0; i < m_columnOrder.Count(); ++i) {
        if (m_columnOrder[i] == c) {
            result = i;
            break;
        }
    }
    if (m_groupColumn != -1 && m_groupColumn <= c)
        --result;
    return result;
}

int TExtStringGrid::ColumnAtPosition(int pos)
{
    if (m_columnOrder.Count() == 0)
        SetColumnOrder();
    if (m_columnOrder.Count() == 0 || pos < 0 || pos >= m_columnOrder.Count())
        return pos;
    int result = m_columnOrder[pos];
    if (m_groupColumn != -1 && m_groupColumn <= result)
        ++result;
    return result;
}

void TExtStringGrid::SetColumnOrder()
{
    // Every real column, hidden ones too: moves keep the list in step by real index.
    m_columnOrder.Clear();
    for (int c = 0; c < TotalColCount(); ++c)
        m_columnOrder.Insert(c, c);
}

void TExtStringGrid::ResetColumnOrder()
{
    const TStructureScope structure(*this, TStructureKind::Move, TStructureAxis::Cols);
    UnHideColumnsAll();
    if (m_columnOrder.Count() == 0) {
        SetColumnOrder();
        return;
    }
    bool moved = true;
    for (int guard = 0; moved && guard < colCount() * colCount() + 1; ++guard) {
        moved = false;
        for (int i = 0; i < colCount() && i < m_columnOrder.Count(); ++i) {
            const int entry = m_columnOrder[i];
            if (entry < i && entry >= 0) {
                MoveColumn(i, entry);
                moved = true;
            }
        }
    }
}

// --- lists of rows -----------------------------------------------------------------------------

std::vector<int> TExtStringGrid::cleanRowList(const std::vector<int>& rows, int keep) const
{
    // Ascending, inside the grid, and never all rows: `keep` rows stay.
    std::vector<int> out;
    out.reserve(rows.size());
    for (int r : rows)
        if (r >= 0 && r < rowCount() && (out.empty() || r > out.back()))
            out.push_back(r);
    if (int(out.size()) > rowCount() - keep)
        out.resize(size_t(std::max(0, rowCount() - keep)));
    return out;
}

void TExtStringGrid::deleteDisplayRows(const std::vector<int>& listed)
{
    const TStructureScope structure(*this, TStructureKind::Remove);
    const std::vector<int> rows = openNodesAmong(cleanRowList(listed, 1));
    if (rows.empty())
        return;
    nodesGone(nodeRowsIn(rows));
    if (CellPropsAlive() > 0)
        for (int r : rows)
            if (const platform::GridRow* cells = cellStore().row(r))
                for (const auto& o : cells->objects())
                    delete static_cast<TCellProperties*>(o.object);
    const std::vector<int> reals = realIndexesOf(rows);
    rowFlagsForRemoval({}, reals); // the display flags go with the rows below
    if (m_controlList.Count() > 0) {
        // Controls in the rows go; those below move up past the rows removed above them.
        for (int i = m_controlList.Count() - 1; i >= 0; --i) {
            TControlItem& item = m_controlList.GetControl(i);
            if (std::binary_search(reals.begin(), reals.end(), item.Y)) {
                if (item.Object)
                    item.Object->hide();
                m_controlList.RemoveControl(i);
                m_numCellControls = std::max(0, m_numCellControls - 1);
            } else {
                item.Y -= int(std::lower_bound(reals.begin(), reals.end(), item.Y) - reals.begin());
            }
        }
    }
    // A hidden row moves up by the removed rows before its display place.
    std::vector<int>& idx = m_hidden.Idx;
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] -= int(std::lower_bound(rows.begin(), rows.end(), idx[i] - int(i)) - rows.begin());
    const int top = topRow();
    const int current = row();
    takeDisplayRows(rows); // the rows' texts go with them; their properties were freed above
    keepRowAndTop(current, top);
    CellsChanged(QRect(QPoint(0, rows.front()), QPoint(ColCount() - 1, rows.back() + 1)));
    LayoutCellControls();
}

void TExtStringGrid::hideDisplayRows(const std::vector<int>& listed, int keep, int level)
{
    const TStructureScope structure(*this, TStructureKind::Hide);
    const std::vector<int> rows = cleanRowList(listed, keep);
    if (rows.empty())
        return;
    std::vector<int> reals = realIndexesOf(rows);
    const int top = topRow();
    const int current = row();
    mergeItems(std::move(reals), takeDisplayRows(rows), level);
    keepRowAndTop(current, top);
    CellsChanged(QRect(QPoint(0, rows.front()), QPoint(ColCount() - 1, rows.back() + 1)));
    LayoutCellControls();
}

void TExtStringGrid::RemoveDuplicates(int c, bool doCase)
{
    // One walk finds the later rows of each group of equal texts; they go in one pass. The
    // texts are those an open edit leaves: it ends before the walk.
    const TStructureScope structure(*this, TStructureKind::Remove);
    const int real = RealColIndex(c);
    std::set<QString> seen;
    std::vector<int> rows;
    for (int r = fixedRows(); r < FirstFooterRow(); ++r) {
        QString t = Cells(real, r);
        if (!doCase)
            t = t.toUpper();
        if (!seen.insert(t).second)
            rows.push_back(r);
    }
    deleteDisplayRows(rows);
}

void TExtStringGrid::RemoveCheckedRows(int checkBoxCol, bool removeChecked)
{
    const TStructureScope structure(*this, TStructureKind::Remove);
    // Check box states are asked by real row: with rows hidden, display row r is another row.
    // The footer rows are no data rows, whatever their boxes say.
    const std::vector<int> shown = rowlists::range(fixedRows(), FirstFooterRow() - fixedRows());
    const std::vector<int> reals = realIndexesOf(shown);
    std::vector<int> rows;
    for (size_t i = 0; i < shown.size(); ++i) {
        bool state = false;
        if (GetCheckBoxState(checkBoxCol, reals[i], state) && state == removeChecked)
            rows.push_back(shown[i]);
    }
    deleteDisplayRows(rows);
}

void TExtStringGrid::RemoveSelectedRows()
{
    const TStructureScope structure(*this, TStructureKind::Remove);
    std::vector<int> rows;
    if (MouseActions.DisjunctRowSelect()) {
        for (int r = fixedRows(); r < FirstFooterRow(); ++r)
            if (RowSelect(MouseActions.RowSelectPersistent ? RealRowIndex(r) : r))
                rows.push_back(r);
        deleteDisplayRows(rows);
        ClearRowSelect();
        return;
    }
    const TGridRect s = Selection();
    rows = rowlists::range(std::min(s.Top, s.Bottom), std::abs(s.Bottom - s.Top) + 1);
    deleteDisplayRows(rows);
}

void TExtStringGrid::RemoveUnSelectedRows()
{
    const TStructureScope structure(*this, TStructureKind::Remove);
    std::vector<int> rows;
    for (int r = fixedRows(); r < FirstFooterRow(); ++r)
        if (!RowSelect(MouseActions.RowSelectPersistent ? RealRowIndex(r) : r))
            rows.push_back(r);
    deleteDisplayRows(rows);
    if (MouseActions.RowSelectPersistent) {
        for (int r = fixedRows(); r < FirstFooterRow(); ++r)
            SetRowSelect(RealRowIndex(r), true);
    } else {
        ClearRowSelect();
    }
}

void TExtStringGrid::RemoveSelectedCols()
{
    const TStructureScope structure(*this, TStructureKind::Remove, TStructureAxis::Cols);
    if (MouseActions.DisjunctColSelect()) {
        for (int c = colCount() - 1; c >= fixedCols(); --c) {
            if (!ColSelect(c))
                continue;
            // Its flag goes with it; those right of it follow their columns.
            RemoveCols(RealColIndex(c), 1);
        }
        return;
    }
    // The selection is in display columns; a hidden column between them stays.
    const TGridRect s = Selection();
    for (int c = std::max(s.Left, s.Right); c >= std::min(s.Left, s.Right); --c)
        RemoveCols(RealColIndex(c), 1);
}

void TExtStringGrid::RemoveUnSelectedCols()
{
    const TStructureScope structure(*this, TStructureKind::Remove, TStructureAxis::Cols);
    if (MouseActions.DisjunctColSelect()) {
        for (int c = colCount() - 1; c >= fixedCols(); --c) {
            if (ColSelect(c))
                continue;
            // Its flag goes with it; those right of it follow their columns.
            RemoveCols(RealColIndex(c), 1);
        }
    } else {
        const TGridRect s = Selection();
        const int left = std::min(s.Left, s.Right);
        const int right = std::max(s.Left, s.Right);
        for (int c = colCount() - 1; c > right; --c)
            RemoveCols(RealColIndex(c), 1);
        for (int c = left - 1; c >= fixedCols(); --c)
            RemoveCols(RealColIndex(c), 1);
    }
    ClearColSelect();
}

void TExtStringGrid::HideSelectedRows()
{
    const TStructureScope structure(*this, TStructureKind::Hide);
    // The footer rows stay in view, whatever their flags say.
    std::vector<int> rows;
    for (int r = fixedRows(); r < FirstFooterRow(); ++r)
        if (RowSelect(MouseActions.RowSelectPersistent ? RealRowIndex(r) : r))
            rows.push_back(r);
    hideDisplayRows(rows, 1);
}

void TExtStringGrid::HideUnSelectedRows()
{
    const TStructureScope structure(*this, TStructureKind::Hide);
    std::vector<int> rows;
    for (int r = fixedRows(); r < FirstFooterRow(); ++r)
        if (!RowSelect(MouseActions.RowSelectPersistent ? RealRowIndex(r) : r))
            rows.push_back(r);
    hideDisplayRows(rows, fixedRows() + 1);
}

} // namespace controls::grid
