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
    if (MaxLevel > 0 && Count() >= MaxLevel)
        m_items.erase(m_items.begin());
    m_items.push_back(std::move(item));
    m_level = Count();
}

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
    if (moved.ColumnAside >= 0 || moved.ColumnBack >= 0)
        for (TUndoRedoItem& item : m_items) {
            if (item.isMarker())
                continue;
            if (item.Aside && moved.ColumnBack >= 0) {
                item.Aside = false;
                item.Col = moved.ColumnBack;
            } else if (!item.Aside && item.Col == moved.ColumnAside) {
                item.Aside = true;
            }
        }
    followItems([&moved](TUndoRedoItem& item) {
        int col = item.Col, row = item.Row;
        if (item.Aside) {
            // Away from the grid with its column, the change still follows its row.
            if (moved.RealRows)
                row = moved.RealRows(row);
        } else if (!moved.Follow(col, row)) {
            return false;
        }
        if (col < 0 || row < 0)
            return false;
        item.Col = col;
        item.Row = row;
        return true;
    });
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
    // A change whose column is set aside has no cell to write.
    if (item.Aside)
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
            const TUndoRedoItem item = m_items[size_t(m_level - 1)];
            if (!item.isMarker())
                writeBack(item, item.OrigValue, OnUndo);
            --m_level;
        }
        if (m_level > 0)
            --m_level; // past the start marker
        m_grid->invalidate();
        return;
    }
    if (!top.isMarker() && !top.Aside) {
        writeBack(top, top.OrigValue, OnUndo);
        if (const int row = shownRow(top.Row); row >= 0)
            m_grid->RepaintCell(m_grid->col(), row);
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
            const TUndoRedoItem next = m_items[size_t(m_level - 1)];
            if (!next.isMarker())
                writeBack(next, next.Value, OnRedo);
            ++m_level;
        }
        if (m_level > Count())
            m_level = Count();
        m_grid->invalidate();
        return;
    }
    if (!item.isMarker())
        writeBack(item, item.Value, OnRedo);
}

bool TExtGridUndoRedo::HasChanges() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const TUndoRedoItem& item) { return !item.isMarker(); });
}

void TExtGridUndoRedo::CellsFollow(const std::function<bool(int& col, int& row)>& to)
{
    followItems([&to](TUndoRedoItem& item) {
        if (item.Aside)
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
