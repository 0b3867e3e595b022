#include "controls/grid/base/UndoRedo.h"

#include "controls/grid/base/BaseGrid.h"

#include <algorithm>

namespace controls::grid {

TExtGridUndoRedo::TExtGridUndoRedo(QObject* owner) : QObject(owner) {}

void TExtGridUndoRedo::SetGrid(TBaseGrid* grid)
{
    TBaseGrid* old = m_grid.data();
    if (old && grid && grid != old) {
        if (old->m_undoRedo == this)
            old->m_undoRedo = nullptr;
        // Changes of the other grid's cells: no undo of this grid's.
        m_items.clear();
        m_level = 0;
    }
    m_grid = grid;
}

void TExtGridUndoRedo::append(TUndoRedoItem item)
{
    if (MaxLevel > 0 && Count() >= MaxLevel) {
        const TUndoRedoItem gone = m_items.front();
        m_items.erase(m_items.begin());
        ++m_trimmed;
        if (m_level > 0)
            --m_level;
        // Changes waiting for lines only that record could put back wait for nothing now.
        if (gone.isLines())
            unpark(gone.Id, gone.Kind == TUndoKind::RowsAdded ? TStructureAxis::Rows : TStructureAxis::Cols, {});
    }
    m_items.push_back(std::move(item));
    m_level = Count();
}

void TExtGridUndoRedo::RegisterLinesAdded(TStructureAxis axis, std::vector<int> lines, bool byCount)
{
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](int l) { return l < 0; }), lines.end());
    if (lines.empty())
        return;
    std::sort(lines.begin(), lines.end());
    TUndoRedoItem item;
    item.Kind = axis == TStructureAxis::Rows ? TUndoKind::RowsAdded : TUndoKind::ColsAdded;
    item.Lines = std::move(lines);
    item.ByCount = byCount && axis == TStructureAxis::Rows;
    item.Id = m_nextId++;
    append(std::move(item));
}

void TExtGridUndoRedo::RegisterRowsBack(int before, int after)
{
    if (after <= before)
        return;
    TUndoRedoItem item;
    item.Kind = TUndoKind::RowsBack;
    item.Lines = {before, after};
    item.Id = m_nextId++;
    append(std::move(item));
}

TExtGridUndoRedo::TStep::TStep(TExtGridUndoRedo* undo) : m_undo(undo)
{
    if (!undo)
        return;
    m_outer = undo->m_stepDepth++ == 0;
    m_level = undo->m_level;
    if (m_outer)
        undo->StartSequence();
    m_mark = undo->Count() + undo->m_trimmed - (m_outer ? 1 : 0);
}

TExtGridUndoRedo::TStep::~TStep()
{
    TExtGridUndoRedo* undo = m_undo.data();
    if (!undo)
        return;
    --undo->m_stepDepth;
    if (m_discard) {
        const long long from = std::max<long long>(0, m_mark - undo->m_trimmed);
        if (from < undo->Count())
            undo->m_items.erase(undo->m_items.begin() + from, undo->m_items.end());
        undo->m_level = m_outer ? std::min(m_level, undo->Count()) : undo->Count();
        return;
    }
    if (m_outer)
        undo->StopSequence();
}

void TExtGridUndoRedo::TStep::Discard() { m_discard = true; }

void TExtGridUndoRedo::RegisterChange(int col, int row, const QString& oldValue, const QString& newValue)
{
    TUndoRedoItem item;
    item.Col = col;
    item.Row = m_grid && row >= 0 ? m_grid->RealRowIndex(row) : row;
    item.Value = newValue;
    item.OrigValue = oldValue;
    append(std::move(item));
}

void TExtGridUndoRedo::StartSequence()
{
    TUndoRedoItem item;
    item.SequenceStart = true;
    m_items.push_back(item);
    m_level = Count();
}

void TExtGridUndoRedo::StopSequence()
{
    TUndoRedoItem item;
    item.SequenceStop = true;
    m_items.push_back(item);
    m_level = Count();
}

void TExtGridUndoRedo::CellsFollow(TBaseGrid* grid, const TCellsFollow& moved)
{
    if (grid != m_grid || !HasChanges())
        return;
    m_op.heard = true;
    if (moved.ColumnAside >= 0 || moved.ColumnBack >= 0)
        for (TUndoRedoItem& item : m_items) {
            if (!item.isChange())
                continue;
            if (item.Aside && moved.ColumnBack >= 0) {
                item.Aside = false;
                item.Col = moved.ColumnBack;
            } else if (!item.Aside && item.Col == moved.ColumnAside) {
                item.Aside = true;
            }
        }
    followItems([this, &moved](TUndoRedoItem& item) { return followItem(item, moved); });
    // The lines a redo put back so far move with the insertions that follow.
    if (m_op.id != 0 && !m_op.removing) {
        const std::function<int(int)>& to = m_op.axis == TStructureAxis::Rows ? moved.RealRows : moved.Cols;
        if (to)
            for (int& line : m_op.lines)
                if (line >= 0)
                    line = to(line);
    }
}

namespace {

// A place between lines goes with the line after it; with that line gone, with the next one.
int followGap(const std::function<int(int)>& to, int gap)
{
    for (int next = gap; next >= 0 && next < gap + (1 << 20); ++next)
        if (const int at = to(next); at >= 0)
            return at;
    return gap;
}

bool contains(const std::vector<int>& lines, int line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

bool TExtGridUndoRedo::followItem(TUndoRedoItem& item, const TCellsFollow& moved)
{
    if (item.Kind == TUndoKind::RowsBack)
        return true;
    if (item.isLines()) {
        // The lines an undo or redo is taking out or putting back are its own to tell.
        if (item.Id == m_op.id)
            return true;
        const std::function<int(int)>& to = item.Kind == TUndoKind::RowsAdded ? moved.RealRows : moved.Cols;
        if (!to)
            return true;
        if (!item.Applied) {
            for (int& gap : item.Lines)
                gap = followGap(to, gap);
            return true;
        }
        for (int& line : item.Lines)
            line = to(line);
        item.Lines.erase(std::remove(item.Lines.begin(), item.Lines.end(), -1), item.Lines.end());
        std::sort(item.Lines.begin(), item.Lines.end());
        // Every line it added went (a removal took them): there is nothing left to take out.
        return !item.Lines.empty();
    }
    int col = item.Col, row = item.Row;
    bool rowGone = false, colGone = false;
    if (moved.Cells && !item.Aside && !item.parked()) {
        if (!moved.Cells(col, row))
            return false;
    } else {
        // Away from the grid with its column, the change still follows its row; parked with
        // its row (column), it follows its column (row) only.
        if (moved.RealRows && item.RowPark == 0) {
            row = moved.RealRows(row);
            rowGone = row < 0;
        }
        if (moved.Cols && !item.Aside && item.ColPark == 0) {
            col = moved.Cols(col);
            colGone = col < 0;
        }
    }
    // Its line taken out by the undo of the step that added it: the change waits for it.
    if (m_op.removing && rowGone && !colGone && m_op.axis == TStructureAxis::Rows && contains(m_op.lines, item.Row)) {
        item.RowPark = m_op.id;
        item.RowParkIndex = item.Row;
        row = item.Row;
        rowGone = false;
    }
    if (m_op.removing && colGone && !rowGone && m_op.axis == TStructureAxis::Cols && contains(m_op.lines, item.Col)) {
        item.ColPark = m_op.id;
        item.ColParkIndex = item.Col;
        col = item.Col;
        colGone = false;
    }
    if (rowGone || colGone || col < 0 || row < 0)
        return false;
    item.Col = col;
    item.Row = row;
    return true;
}

void TExtGridUndoRedo::unpark(int id, TStructureAxis axis, const std::vector<int>& place)
{
    const bool rows = axis == TStructureAxis::Rows;
    followItems([&](TUndoRedoItem& item) {
        if (!item.isChange() || (rows ? item.RowPark : item.ColPark) != id)
            return true;
        const int index = rows ? item.RowParkIndex : item.ColParkIndex;
        if (index < 0 || index >= int(place.size()) || place[size_t(index)] < 0)
            return false;
        (rows ? item.Row : item.Col) = place[size_t(index)];
        (rows ? item.RowPark : item.ColPark) = 0;
        (rows ? item.RowParkIndex : item.ColParkIndex) = -1;
        return true;
    });
}

int TExtGridUndoRedo::indexOfId(int id) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)].Id == id)
            return i;
    return -1;
}

void TExtGridUndoRedo::undoLines(int index)
{
    const TUndoRedoItem record = m_items[size_t(index)];
    if (!record.Applied)
        return;
    const TStructureAxis axis = record.Kind == TUndoKind::RowsAdded ? TStructureAxis::Rows : TStructureAxis::Cols;
    m_op = LinesOp{record.Id, axis, true, record.Lines};
    std::vector<int> removed = m_grid->undoRemoveLines(axis, record.Lines, record.ByCount);
    const bool heard = m_op.heard;
    m_op = LinesOp{};
    std::sort(removed.begin(), removed.end());
    // Lines a lower count cut off move nothing else: the grid tells of no cells going, and the
    // changes in them park here.
    if (!heard)
        for (TUndoRedoItem& item : m_items) {
            if (!item.isChange() || item.Aside || item.parked())
                continue;
            int& line = axis == TStructureAxis::Rows ? item.Row : item.Col;
            if (std::binary_search(removed.begin(), removed.end(), line)) {
                (axis == TStructureAxis::Rows ? item.RowPark : item.ColPark) = record.Id;
                (axis == TStructureAxis::Rows ? item.RowParkIndex : item.ColParkIndex) = line;
            }
        }
    // Each goes back where it was: counted in the grid without the others, it stood after as
    // many lines as were before it less those taken out with it.
    std::vector<int> gaps;
    for (size_t k = 0; k < removed.size(); ++k)
        gaps.push_back(removed[k] - int(k));
    // The changes parked in the lines name them by their place among those taken out. A line
    // the grid did not take out (hidden, or the grid's last) stays a line of the grid as others:
    // the record leaves it.
    const bool rows = axis == TStructureAxis::Rows;
    followItems([&](TUndoRedoItem& item) {
        if (!item.isChange() || (rows ? item.RowPark : item.ColPark) != record.Id)
            return true;
        int& index = rows ? item.RowParkIndex : item.ColParkIndex;
        const auto it = std::lower_bound(removed.begin(), removed.end(), index);
        if (it == removed.end() || *it != index)
            return false;
        index = int(it - removed.begin());
        return true;
    });
    if (const int at = indexOfId(record.Id); at >= 0) {
        m_items[size_t(at)].Lines = std::move(gaps);
        m_items[size_t(at)].Applied = false;
    }
}

void TExtGridUndoRedo::redoLines(int index)
{
    const TUndoRedoItem record = m_items[size_t(index)];
    if (record.Applied)
        return;
    const TStructureAxis axis = record.Kind == TUndoKind::RowsAdded ? TStructureAxis::Rows : TStructureAxis::Cols;
    const std::vector<int>& gaps = record.Lines;
    std::vector<int> order(gaps.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    std::stable_sort(order.begin(), order.end(), [&gaps](int a, int b) { return gaps[size_t(a)] < gaps[size_t(b)]; });
    // From the first place on: each line put back stands before the places after it.
    m_op = LinesOp{record.Id, axis, false, {}};
    int placed = 0;
    for (const int k : order) {
        const int line = m_grid->undoInsertLine(axis, gaps[size_t(k)] + placed);
        m_op.lines.push_back(line);
        placed += line >= 0 ? 1 : 0;
    }
    std::vector<int> place(gaps.size(), -1);
    for (size_t j = 0; j < order.size(); ++j)
        place[size_t(order[j])] = m_op.lines[j];
    m_op = LinesOp{};
    if (const int at = indexOfId(record.Id); at >= 0) {
        std::vector<int> lines;
        for (const int line : place)
            if (line >= 0)
                lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        m_items[size_t(at)].Lines = std::move(lines);
        m_items[size_t(at)].Applied = true;
    }
    unpark(record.Id, axis, place);
}

void TExtGridUndoRedo::undoItem(int index)
{
    const TUndoRedoItem item = m_items[size_t(index)];
    if (item.isChange()) {
        if (!item.parked())
            writeBack(item, item.OrigValue, OnUndo);
    } else if (item.isLines()) {
        undoLines(index);
    } else if (item.Kind == TUndoKind::RowsBack && item.Applied && item.Lines.size() == 2
               && m_grid->undoRowCount(item.Lines[1], item.Lines[0])) {
        if (const int at = indexOfId(item.Id); at >= 0)
            m_items[size_t(at)].Applied = false;
    }
}

void TExtGridUndoRedo::redoItem(int index)
{
    const TUndoRedoItem item = m_items[size_t(index)];
    if (item.isChange()) {
        if (!item.parked())
            writeBack(item, item.Value, OnRedo);
    } else if (item.isLines()) {
        redoLines(index);
    } else if (item.Kind == TUndoKind::RowsBack && !item.Applied && item.Lines.size() == 2
               && m_grid->undoRowCount(item.Lines[0], item.Lines[1])) {
        if (const int at = indexOfId(item.Id); at >= 0)
            m_items[size_t(at)].Applied = true;
    }
}

void TExtGridUndoRedo::JoinLastSequence()
{
    if (!m_items.empty() && m_items.back().SequenceStop && m_level == Count()) {
        m_items.pop_back();
        m_level = Count();
        return;
    }
    StartSequence();
}

int TExtGridUndoRedo::shownRow(int realRow) const
{
    const platform::GridRow* hidden = nullptr;
    return m_grid->hiddenRowCells(realRow, hidden) ? -1 : m_grid->DisplRowIndex(realRow);
}

bool TExtGridUndoRedo::hiddenBlockBase(int& col, int& realRow) const
{
    const platform::GridRow* cells = nullptr;
    m_grid->hiddenRowCells(realRow, cells);
    const auto* p = cells ? static_cast<const TCellProperties*>(cells->object(col)) : nullptr;
    // Only the base of this very block will do, as for a shown cell.
    TBaseGrid::TBlockBase base;
    if (m_grid->locateBaseOf(p, col, realRow, base))
        return false;
    col = base.col;
    realRow = base.realRow;
    return true;
}

void TExtGridUndoRedo::writeBack(const TUndoRedoItem& item, const QString& text, const UndoRedoEvent& event)
{
    // A change whose column is set aside, or whose line an undo took out, has no cell to write.
    if (item.Aside || item.parked())
        return;
    TBaseGrid* grid = m_grid.data();
    const int row = shownRow(item.Row);
    if (row < 0) {
        // The cell's row is hidden (filtered, in a contracted node): its text goes where the
        // row is kept, and the row stays hidden. A cell merged into a block since holds no text
        // of its own: the block's base takes it, as it would with the row shown, also where the
        // base's row shows.
        int col = item.Col, realRow = item.Row;
        hiddenBlockBase(col, realRow);
        if (const int baseRow = shownRow(realRow); baseRow >= 0) {
            if (event)
                event(this, grid, item.Col, -1, grid->GetCellEx(col, baseRow), text);
            grid->SetCellEx(col, baseRow, text);
            return;
        }
        const platform::GridRow* hidden = nullptr;
        grid->hiddenRowCells(realRow, hidden);
        if (event)
            event(this, grid, item.Col, -1, hidden ? hidden->text(col) : QString(), text);
        grid->setHiddenRowText(realRow, col, text);
        return;
    }
    if (event)
        event(this, grid, item.Col, row, grid->GetCellEx(item.Col, row), text);
    grid->SetCellEx(item.Col, row, text);
    const int col = grid->DisplColIndex(item.Col);
    // A hidden column's cell changes where it is kept; no shown cell becomes current for it.
    if (grid->RealColIndex(col) != item.Col)
        return;
    if (col >= 0 && col < grid->colCount() && row < grid->rowCount()) {
        if (col < grid->fixedCols() || row < grid->fixedRows() || grid->IsFixed(col, row)) {
            // The cell has turned into a header or fixed right or footer cell since its change:
            // it cannot be current, and a move onto it (refused, or taking only its row or its
            // column) would switch editing off for a current cell that may well be edited. A
            // selection parked outside the cells stays parked.
            return;
        } else if (grid->col() >= grid->colCount() || grid->row() >= grid->rowCount()) {
            // A grid left without data rows parks its selection just outside its cells: there is
            // no row to move the column along (nor column for the row), so the cell is taken at
            // once.
            grid->setSelection(TGridRect{col, row, col, row});
        } else {
            grid->setCol(col);
            grid->setRow(row);
        }
        // A cell merged into a block since its change is current as the block: at its base, as
        // wherever else the cursor comes onto a block.
        grid->MoveToBaseCell();
    }
}

void TExtGridUndoRedo::Undo()
{
    // An edit still open ends first, in its own cell: its change is the latest, the one an undo
    // takes back, rather than one recorded while the undo or redo is under way (when writing a
    // cell back moves the current cell away from it).
    if (m_grid)
        m_grid->currentCellLeaving();
    if (!m_grid || m_level <= 0 || m_level > Count())
        return;
    // Items are copied: the handlers told of each write may record changes of their own.
    const TUndoRedoItem top = m_items[size_t(m_level - 1)];
    if (top.SequenceStop) {
        --m_level;
        while (m_level > 0 && m_level <= Count() && !m_items[size_t(m_level - 1)].SequenceStart) {
            if (!m_items[size_t(m_level - 1)].isMarker())
                undoItem(m_level - 1);
            --m_level;
        }
        if (m_level > 0)
            --m_level; // past the start marker
        m_grid->invalidate();
        return;
    }
    if (top.isChange() && !top.Aside && !top.parked()) {
        writeBack(top, top.OrigValue, OnUndo);
        if (const int row = shownRow(top.Row); row >= 0)
            m_grid->RepaintCell(m_grid->col(), row);
    } else if (!top.isMarker()) {
        undoItem(m_level - 1);
    }
    --m_level;
}

void TExtGridUndoRedo::Redo()
{
    // An edit still open ends first, as for an undo: a change made after the one to redo leaves
    // nothing to redo.
    if (m_grid)
        m_grid->currentCellLeaving();
    if (!m_grid || m_level >= Count() || m_level < 0)
        return;
    ++m_level;
    const TUndoRedoItem item = m_items[size_t(m_level - 1)];
    if (item.SequenceStart) {
        ++m_level;
        while (m_level <= Count() && !m_items[size_t(m_level - 1)].SequenceStop) {
            if (!m_items[size_t(m_level - 1)].isMarker())
                redoItem(m_level - 1);
            ++m_level;
        }
        if (m_level > Count())
            m_level = Count();
        m_grid->invalidate();
        return;
    }
    if (!item.isMarker())
        redoItem(m_level - 1);
}

bool TExtGridUndoRedo::HasChanges() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const TUndoRedoItem& item) { return !item.isMarker(); });
}

void TExtGridUndoRedo::CellsFollow(const std::function<bool(int& col, int& row)>& to)
{
    followItems([&to](TUndoRedoItem& item) {
        if (!item.isChange() || item.Aside || item.parked())
            return true;
        int col = item.Col, row = item.Row;
        if (!to(col, row) || col < 0 || row < 0)
            return false;
        item.Col = col;
        item.Row = row;
        return true;
    });
}

void TExtGridUndoRedo::followItems(const std::function<bool(TUndoRedoItem& item)>& to)
{
    const size_t n = m_items.size();
    std::vector<char> gone(n, 0);
    // Kept and dropped changes before each index, to tell what a sequence holds.
    std::vector<int> kept(n + 1, 0), dropped(n + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        TUndoRedoItem& item = m_items[i];
        kept[i + 1] = kept[i];
        dropped[i + 1] = dropped[i];
        if (item.isMarker())
            continue;
        if (to(item)) {
            ++kept[i + 1];
        } else {
            gone[i] = 1;
            ++dropped[i + 1];
        }
    }
    // A sequence that lost every change it had would be an undo step that changes nothing.
    std::vector<size_t> starts;
    for (size_t i = 0; i < n; ++i) {
        if (m_items[i].SequenceStart) {
            starts.push_back(i);
        } else if (m_items[i].SequenceStop && !starts.empty()) {
            const size_t s = starts.back();
            starts.pop_back();
            if (kept[i] == kept[s] && dropped[i] > dropped[s])
                gone[s] = gone[i] = 1;
        }
    }
    size_t write = 0;
    int level = m_level;
    for (size_t i = 0; i < n; ++i) {
        if (gone[i]) {
            if (int(i) < m_level)
                --level;
            continue;
        }
        if (write != i)
            m_items[write] = std::move(m_items[i]);
        ++write;
    }
    m_items.resize(write);
    m_level = level;
}

void TExtGridUndoRedo::Reset()
{
    m_items.clear();
    m_level = 0;
}

} // namespace controls::grid
