// The selection in every mode (rectangle, disjunct rows, columns or cells), the parked
// selection, the selected text and cells, per-row and per-column flags, modified and enabled
// rows, and the repaint operations.
#include "controls/grid/base/BlockText.h"
#include "controls/grid/core/ExtStringGrid.h"

#include "controls/grid/util/ExtUtil.h"
#include "platform/core/Errors.h"

#include <QWidget>
#include <algorithm>
#include <optional>

namespace controls::grid {

namespace {
// The key packs the row into the high 16 bits and the column's low 16 bits below it; column 3, row
// 2 gives 0x20003. SelectedCell unpacks it.
int cellKey(int c, int r) { return int((unsigned(r) << 16) | (unsigned(c) & 0xFFFF)); }

// Only the flags of columns the grid has: one left past a removed last column is none.
int selectedColFlags(const std::vector<char>& flags, int colCount)
{
    // Counting stops at colCount, so flags left beyond the last column, for example after removed
    // columns, are not counted.
    const size_t n = std::min(size_t(std::max(0, colCount)), flags.size());
    return int(std::count(flags.begin(), flags.begin() + std::ptrdiff_t(n), 1));
}
} // namespace

TGridRect TExtStringGrid::Selection() const { return selection(); }

void TExtStringGrid::SetSelection(const TGridRect& r)
{
    setSelection(r);
    // With the active cell shown, header row 0 and header column 0 are repainted so their marks
    // follow the new cell.
    if (m_activeCellShow) {
        invalidateRow(0);
        invalidateCol(0);
    }
    // Only the lower of the rectangle's top and bottom rows is repainted here.
    if (ActiveRowShow())
        RepaintRow(std::max(r.Top, r.Bottom));
}

void TExtStringGrid::SelectCells(int fromCol, int fromRow, int toCol, int toRow)
{
    SetSelection(TGridRect{fromCol, fromRow, toCol, toRow});
}

void TExtStringGrid::HideSelection()
{
    // Parked a second time, the selection saved the first time stays: saving the parked cell
    // outside the grid would lose it.
    const TGridRect parked{colCount(), rowCount(), colCount(), rowCount()};
    if (!(m_selHidden && Selection() == parked))
        m_oldSelection = Selection();
    setSelection(parked);
    m_selHidden = true;
}

void TExtStringGrid::UnHideSelection()
{
    m_selHidden = false;
    // The saved selection comes back only if all four of its edges still lie inside the grid.
    if (m_oldSelection.Top < rowCount() && m_oldSelection.Left < colCount() &&
        m_oldSelection.Bottom < rowCount() && m_oldSelection.Right < colCount()) {
        setSelection(m_oldSelection);
        return;
    }
    // Otherwise the first scrollable cell is selected. For example, with 1 fixed row and 1 row,
    // min(1, 0) gives row 0; an all-fixed grid with m_fixedRowAlways set also uses row 0.
    const int t = m_fixedRowAlways && fixedRows() == rowCount() ? 0 : std::min(fixedRows(), rowCount() - 1);
    const int l = m_fixedColAlways && fixedCols() == colCount() ? 0 : std::min(fixedCols(), colCount() - 1);
    setSelection(TGridRect{l, t, l, t});
}

bool TExtStringGrid::IsSelected(int c, int r) const
{
    // Fixed cells on every side: the fixed right columns and the footer rows too, which a
    // selected row, column or rectangle may run through.
    if (c < fixedCols() || r < fixedRows())
        return false;
    const GridGeometry geometry = Geometry();
    // Cells at or past the first trailing column or row are never selected.
    if (c >= geometry.shownCols(GridZone::Trail).first.value() || r >= geometry.shownRows(GridZone::Trail).first.value())
        return false;
    // Disjunct cell selection takes precedence, then disjunct rows, then disjunct columns, then
    // the rectangle.
    if (MouseActions.DisjunctCellSelect())
        return m_selectedCells.HasValue(cellKey(c, r));
    if (MouseActions.DisjunctRowSelect())
        return RowSelect(MouseActions.RowSelectPersistent ? RealRowIndex(r) : r);
    if (MouseActions.DisjunctColSelect())
        return ColSelect(c);
    return Selection().contains(c, r);
}

QString TExtStringGrid::SelectedText()
{
    TGridRect s = Selection();
    // With row select and OleEntireRows, every column is copied, including the fixed ones.
    if (options().testFlag(platform::goRowSelect) && DragDropSettings.OleEntireRows) {
        s.Left = 0;
        s.Right = colCount() - 1;
    }
    std::vector<int> rows;
    // Disjunct rows take every flagged scrollable row in display order, with the rectangle's
    // columns.
    if (MouseActions.DisjunctRowSelect()) {
        for (int r = fixedRows(); r < rowCount(); ++r)
            if (RowSelect(MouseActions.RowSelectPersistent ? RealRowIndex(r) : r))
                rows.push_back(r);
    } else {
        for (int r = s.Top; r <= s.Bottom; ++r)
            rows.push_back(r);
    }
    QString out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = rows[i];
        for (int c = s.Left; c <= s.Right; ++c) {
            // A merged block's text is dragged once, from the block's first selected cell.
            QString text = RepeatsBlockText(*this, RealColIndex(c), r, s) ? QString() : Cells(RealColIndex(c), r);
            if (text.contains(QStringLiteral("{\\")))
                text = RichTextPlain(text);
            // For example, "a\rb" becomes "a\r\nb" and is then quoted, so a spreadsheet reads it
            // as one cell.
            if (Multilinecells && ExcelClipboardFormat && (text.contains(u'\r') || text.contains(u'\n'))) {
                // Every line break, LF alone and CR alone too, so that the cell stays one cell
                // where the text lands.
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                text.replace(u'\r', u'\n');
                text.replace(u'\n', QStringLiteral("\r\n"));
                QuoteMultiLine(text);
            }
            out += text;
            // Cells are separated by tabs and rows by CR LF, so a 2 x 2 block gives
            // "a\tb\r\nc\td".
            if (c < s.Right)
                out += u'\t';
        }
        // Every row but the last ends with a line break, also the rectangle's bottom row when
        // disjunct selected rows lie below it.
        if (i + 1 < rows.size())
            out += QStringLiteral("\r\n");
    }
    return out;
}

namespace {

// The selection parked outside the cells (HideSelection, or a removal of the rows it stood on)
// selects nothing: its cell is no cell of the grid.
bool selectionParked(const TExtStringGrid& g)
{
    const TGridRect s = g.Selection();
    // min of both corners catches a rectangle stored with reversed edges.
    return g.SelectionHidden() || std::min(s.Top, s.Bottom) >= g.RowCount() || std::min(s.Left, s.Right) >= g.ColCount();
}

} // namespace

// In disjunct cell mode, the stored cells are counted. Otherwise the list is rebuilt from the
// rectangle, so SelectedCell(index) only reflects the rectangle after this call.
int TExtStringGrid::SelectedCellsCount()
{
    if (MouseActions.DisjunctCellSelect())
        return m_selectedCells.Count();
    m_selectedCells.Clear();
    if (selectionParked(*this))
        return 0;
    const TGridRect s = Selection();
    // A one-cell rectangle is counted as the current cell, not the rectangle's corner.
    if (s.Left == s.Right && s.Top == s.Bottom) {
        m_selectedCells.Insert(0, cellKey(col(), row()));
    } else {
        // Keys go in column by column: every row of the left column first, then the next column.
        for (int c = s.Left; c <= s.Right; ++c)
            for (int r = s.Top; r <= s.Bottom; ++r)
                m_selectedCells.Insert(m_selectedCells.Count(), cellKey(c, r));
    }
    return m_selectedCells.Count();
}

TGridCoord TExtStringGrid::SelectedCell(int index) const
{
    // The column comes back from the low 16 bits and the row from the high 16 bits.
    const unsigned key = unsigned(m_selectedCells[index]);
    return TGridCoord{int(key & 0xFFFF), int(key >> 16)};
}

bool TExtStringGrid::SelectedCells(int c, int r) const
{
    if (MouseActions.DisjunctCellSelect())
        return m_selectedCells.HasValue(cellKey(c, r));
    const TGridRect s = Selection();
    // The corners are ordered with min and max, so a rectangle dragged up or left still matches.
    return c >= std::min(s.Left, s.Right) && c <= std::max(s.Left, s.Right) && r >= std::min(s.Top, s.Bottom) &&
           r <= std::max(s.Top, s.Bottom);
}

void TExtStringGrid::SetSelectedCells(int c, int r, bool on)
{
    const int key = cellKey(c, r);
    // A cell is stored once, and it is repainted only when its state really changes.
    if (on && !m_selectedCells.HasValue(key)) {
        m_selectedCells.Insert(m_selectedCells.Count(), key);
        RepaintCell(c, r);
    } else if (!on && m_selectedCells.HasValue(key)) {
        m_selectedCells.DeleteValue(key);
        RepaintCell(c, r);
    }
}

void TExtStringGrid::ClearSelectedCells()
{
    // The rectangle falls back to the first scrollable cell, and the whole grid is repainted.
    setSelection(TGridRect{fixedCols(), fixedRows(), fixedCols(), fixedRows()});
    m_selectedCells.Clear();
    invalidate();
}

int TExtStringGrid::SelectedRowCount() const
{
    if (MouseActions.DisjunctRowSelect())
        return m_selectedRows.Count();
    if (selectionParked(*this))
        return 0;
    // Counted in shown rows: a block's hidden rows are not shown, so not selected.
    const GridGeometry geometry = Geometry();
    TGridRect s = Selection();
    // Footer rows below the last data row are not counted.
    s.Bottom = std::min(s.Bottom, geometry.lastDataRow().value());
    const int plain = std::abs(s.Top - s.Bottom) + 1;
    // Returns the height, in shown rows minus one, of the merged block at column s.Left of the
    // given row, or nothing if no block is there.
    auto shownSpan = [&](int row) -> std::optional<int> {
        const std::optional<GridBlock> b = geometry.block(ShownCell{ShownCol(s.Left), ShownRow(row)});
        if (!b)
            return std::nullopt;
        return b->shown.bottom - b->shown.top;
    };
    // A block on the top row that reaches past the bottom counts as the whole block. Top 3, a
    // block over 3..6 and Bottom 4 give 4 rows.
    if (const std::optional<int> span = shownSpan(s.Top))
        return s.Top + *span > s.Bottom ? *span + 1 : plain;
    // A block starting on the bottom row adds its extra rows. Top 2, Bottom 5 and a block over
    // 5..7 give 4 + 2 = 6.
    if (const std::optional<int> span = shownSpan(s.Bottom))
        return plain + *span;
    return plain;
}

int TExtStringGrid::SelectedColCount() const
{
    if (MouseActions.DisjunctColSelect())
        return colSelectFlagCount();
    if (selectionParked(*this))
        return 0;
    // Counted in shown columns: a block's hidden columns are not shown, so not selected.
    const GridGeometry geometry = Geometry();
    const TGridRect s = Selection();
    // Same reckoning as SelectedRowCount, on columns of the top row.
    const int plain = std::abs(s.Left - s.Right) + 1;
    auto shownSpan = [&](int col) -> std::optional<int> {
        const std::optional<GridBlock> b = geometry.block(ShownCell{ShownCol(col), ShownRow(s.Top)});
        if (!b)
            return std::nullopt;
        return b->shown.right - b->shown.left;
    };
    if (const std::optional<int> span = shownSpan(s.Left))
        return s.Left + *span > s.Right ? *span + 1 : plain;
    if (const std::optional<int> span = shownSpan(s.Right))
        return plain + *span;
    return plain;
}

int TExtStringGrid::SelectedRow(int index) const
{
    // Disjunct rows come in the order they were selected, and an index out of range gives -1.
    if (MouseActions.DisjunctRowSelect())
        return index >= 0 && index < m_selectedRows.Count() ? m_selectedRows[index] : -1;
    const TGridRect s = Selection();
    const int top = std::min(s.Top, s.Bottom);
    const int r = top + index;
    // Rows are counted from the upper edge. Rows 4..7 give 6 for index 2 and -1 for index 4.
    return index >= 0 && r <= std::max(s.Top, s.Bottom) ? r : -1;
}

// --- row and column flags ---------------------------------------------------------------------------------

void TExtStringGrid::touchRowSelect(int r)
{
    if (r < 0)
        return;
    // The display row is turned into the index the flags are kept by.
    SetRowSelect(RowSelectIndex(r), true);
}

int TExtStringGrid::RowSelectIndex(int displayRow) const
{
    // Persistent flags are kept by real row so that they follow a row through sorting or hiding;
    // otherwise they are kept by display row.
    return MouseActions.RowSelectPersistent ? RealRowIndex(displayRow) : displayRow;
}

bool TExtStringGrid::realRowSelected(int realRow) const
{
    // A hidden row has no display place, so in non-persistent mode it reads as unselected.
    const int flag = RowSelectIndexOfReal(realRow);
    return flag >= 0 && RowSelect(flag);
}

int TExtStringGrid::RowSelectIndexOfReal(int realRow) const
{
    if (MouseActions.RowSelectPersistent)
        return realRow;
    // A hidden real row has no flag index here, and -1 is returned.
    return IsHiddenRow(realRow) ? -1 : DisplRowIndex(realRow);
}

bool TExtStringGrid::RowSelect(int r) const
{
    // Outside persistent mode, a row outside the grid throws instead of reading false.
    if (!MouseActions.RowSelectPersistent && (r < 0 || r >= TotalRowCount()))
        throw platform::EExtGridError(QStringLiteral("Invalid row %1 accessed").arg(r));
    if (MouseActions.DisjunctRowSelect())
        return r >= 0 && r < int(m_rowSelect.size()) && m_rowSelect[size_t(r)] != 0;
    const TGridRect s = Selection();
    // Outside disjunct mode, a row is selected when it lies within the rectangle's rows, whichever
    // way round its edges are.
    return r >= std::min(s.Top, s.Bottom) && r <= std::max(s.Top, s.Bottom);
}

void TExtStringGrid::SetRowSelect(int r, bool value)
{
    // Rows past the end are allowed only while the grid has no scrollable rows.
    if (r < 0 || (r >= TotalRowCount() && rowCount() > fixedRows()))
        throw platform::EExtGridError(QStringLiteral("Invalid row accessed"));
    bool allow = true;
    const bool current = r < int(m_rowSelect.size()) && m_rowSelect[size_t(r)] != 0;
    // OnRowDisjunctSelect is asked only when the state would change or the row has no flag yet.
    // Clearing allow cancels the change entirely.
    if ((r >= int(m_rowSelect.size()) || current != value) && OnRowDisjunctSelect)
        OnRowDisjunctSelect(this, r, value, allow);
    if (!allow)
        return;
    if (int(m_rowSelect.size()) <= r)
        m_rowSelect.resize(size_t(r) + 1, 0);
    // The row on screen: a flag kept by real row shows on the row's display place.
    const int shown = MouseActions.RowSelectPersistent ? (IsHiddenRow(r) ? -1 : DisplRowIndex(r)) : r;
    if (value) {
        if (!current)
            RepaintRow(shown);
        m_rowSelect[size_t(r)] = 1;
        // Fixed rows take the flag but are kept out of the selected-row list.
        if (r >= fixedRows() && !m_selectedRows.HasValue(r))
            m_selectedRows.Insert(m_selectedRows.Count(), r);
    } else {
        if (current)
            RepaintRow(shown);
        m_rowSelect[size_t(r)] = 0;
        m_selectedRows.DeleteValue(r);
    }
    // OnRowDisjunctSelected fires after every accepted call, even when the flag was already set.
    if (OnRowDisjunctSelected)
        OnRowDisjunctSelected(this, r);
}

bool TExtStringGrid::ColSelect(int c) const
{
    if (c < 0 || c >= colCount())
        throw platform::EExtGridError(QStringLiteral("Invalid column accessed"));
    // When a held list exists, columns are looked up in it by real column, so a flag follows a
    // moved column.
    if (const std::vector<int>* held = heldColFlags())
        return std::find(held->begin(), held->end(), RealColIndex(c)) != held->end();
    return c < int(m_colSelect.size()) && m_colSelect[size_t(c)] != 0;
}

void TExtStringGrid::SetColSelect(int c, bool value)
{
    if (c < 0 || c >= colCount())
        throw platform::EExtGridError(QStringLiteral("Invalid column accessed"));
    const bool current = ColSelect(c);
    // The held list and the display-column flags are both updated, so ColSelect sees the change in
    // either case.
    if (std::vector<int>* held = heldColFlags()) {
        const int storeCol = RealColIndex(c);
        if (value && !current)
            held->push_back(storeCol);
        else if (!value)
            held->erase(std::remove(held->begin(), held->end(), storeCol), held->end());
    }
    if (int(m_colSelect.size()) <= c)
        m_colSelect.resize(size_t(c) + 1, 0);
    // Only a column whose state really changes is repainted.
    if (current != value)
        RepaintCol(c);
    m_colSelect[size_t(c)] = value ? 1 : 0;
}

int TExtStringGrid::colSelectFlagCount() const
{
    if (const std::vector<int>* held = heldColFlags())
        return int(std::count_if(held->begin(), held->end(), [this](int c) { return shownColOfStore(c) >= 0; }));
    return selectedColFlags(m_colSelect, colCount());
}

int TExtStringGrid::RowSelectCount() const
{
    if (MouseActions.DisjunctRowSelect()) {
        // Flags past TotalRowCount, left after rows were removed, are not counted.
        const size_t n = std::min(size_t(TotalRowCount()), m_rowSelect.size());
        return int(std::count(m_rowSelect.begin(), m_rowSelect.begin() + std::ptrdiff_t(n), 1));
    }
    const TGridRect s = Selection();
    return std::abs(s.Bottom - s.Top) + 1;
}

int TExtStringGrid::ColSelectCount() const
{
    if (MouseActions.DisjunctColSelect())
        return colSelectFlagCount();
    const TGridRect s = Selection();
    return s.Right - s.Left + 1;
}

void TExtStringGrid::SelectRows(int rowIndex, int count)
{
    // A range past the end is cut to the last row; row 8 with count 5 in 10 rows selects rows 8
    // and 9.
    if (rowIndex + count > rowCount())
        count = rowCount() - rowIndex;
    if (count <= 0 || rowIndex < 0)
        return;
    if (!MouseActions.DisjunctRowSelect()) {
        // In rectangle mode, the rows span from the first scrollable column to the last column.
        setSelection(TGridRect{fixedCols(), rowIndex, colCount() - 1, rowIndex + count - 1});
    } else {
        for (int r = rowIndex; r < rowIndex + count; ++r) {
            const int target = MouseActions.RowSelectPersistent ? RealRowIndex(r) : r;
            if (r < rowCount())
                SetRowSelect(target, true);
        }
    }
    // A row indicator in column 0 is repainted to show the new marks.
    if (!RowIndicator.isEmpty())
        RepaintCol(0);
}

void TExtStringGrid::UnSelectRows(int rowIndex, int count)
{
    // Outside disjunct row mode, nothing is unselected.
    if (!MouseActions.DisjunctRowSelect())
        return;
    for (int r = rowIndex; r < rowIndex + count; ++r)
        if (r >= 0 && r < rowCount())
            SetRowSelect(MouseActions.RowSelectPersistent ? RealRowIndex(r) : r, false);
}

void TExtStringGrid::SelectCols(int colIndex, int count)
{
    if (!MouseActions.DisjunctColSelect()) {
        // As SelectRows: a range past the last column ends there; one that does not start on a
        // column of the grid selects nothing, where it left the selection outside the cells.
        if (colIndex + count > colCount())
            count = colCount() - colIndex;
        if (count <= 0 || colIndex < 0)
            return;
        setSelection(TGridRect{colIndex, fixedRows(), colIndex + count - 1, rowCount() - 1});
        return;
    }
    for (int c = colIndex; c < colIndex + count; ++c)
        if (c >= 0 && c < colCount())
            SetColSelect(c, true);
}

void TExtStringGrid::UnSelectCols(int colIndex, int count)
{
    if (!MouseActions.DisjunctColSelect())
        return;
    for (int c = colIndex; c < colIndex + count; ++c)
        if (c >= 0 && c < colCount())
            SetColSelect(c, false);
}

void TExtStringGrid::SelectRange(int fromCol, int toCol, int fromRow, int toRow)
{
    // The current cell moves to the range's end corner, with toRow passed through DisplRowIndex.
    // The rectangle uses the indexes as given.
    SetRow(DisplRowIndex(toRow));
    SetCol(toCol);
    setSelection(TGridRect{fromCol, fromRow, toCol, toRow});
}

void TExtStringGrid::ClearRowSelect()
{
    for (size_t r = 0; r < m_rowSelect.size(); ++r) {
        if (m_rowSelect[r]) {
            m_rowSelect[r] = 0;
            // A flag kept by real row shows on the row's display place.
            const int flag = int(r);
            // Each cleared flag is repainted where it shows; a persistent flag for a hidden row
            // needs no repaint.
            if (!MouseActions.RowSelectPersistent)
                RepaintRow(flag);
            else if (!IsHiddenRow(flag))
                RepaintRow(DisplRowIndex(flag));
        }
    }
    m_selectedRows.Clear();
}

void TExtStringGrid::ClearColSelect()
{
    // The held list is emptied as well as the display flags, so neither keeps a column.
    if (std::vector<int>* held = heldColFlags())
        held->clear();
    for (size_t c = 0; c < m_colSelect.size(); ++c) {
        if (m_colSelect[c]) {
            m_colSelect[c] = 0;
            RepaintCol(int(c));
        }
    }
}

void TExtStringGrid::SelectionToRowSelect(bool all)
{
    TGridRect s = Selection();
    // Footer rows never take a row flag.
    s.Bottom = std::min(s.Bottom, FirstFooterRow() - 1);
    for (int r = fixedRows(); r < rowCount(); ++r) {
        const bool inside = r >= s.Top && r <= s.Bottom;
        // With all set, rows outside the rectangle are cleared; otherwise flags are only added.
        if (all || inside)
            SetRowSelect(MouseActions.RowSelectPersistent ? RealRowIndex(r) : r, inside);
    }
    // Hidden rows change display positions, so the whole grid is repainted.
    if (NumHiddenRows() > 0)
        invalidate();
}

void TExtStringGrid::SelectionToColSelect(bool all)
{
    const TGridRect s = Selection();
    for (int c = fixedCols(); c < colCount(); ++c) {
        const bool inside = c >= s.Left && c <= s.Right;
        // With all set, columns outside the rectangle are cleared; otherwise flags are only added.
        if (all || inside)
            SetColSelect(c, inside);
    }
}

bool TExtStringGrid::RowModified(int r) const { return r >= 0 && r < m_modifiedRows.Count() && m_modifiedRows[r] == 1; }

void TExtStringGrid::SetRowModified(int r, bool on)
{
    if (r < 0)
        return;
    // The list grows with zeros up to the row, so unset rows read as unmodified.
    while (m_modifiedRows.Count() <= r)
        m_modifiedRows.Insert(m_modifiedRows.Count(), 0);
    m_modifiedRows.SetInteger(r, on ? 1 : 0);
    // The mark in column 0 of the row's display place is repainted, unless the row is hidden.
    if (!IsHiddenRow(r))
        RepaintCell(0, DisplRowIndex(r));
}

int TExtStringGrid::ModifiedRowCount() const
{
    // Only entries holding 1 are counted, so a row set back to unmodified is not.
    return int(std::count(m_modifiedRows.Values().begin(), m_modifiedRows.Values().end(), 1));
}

void TExtStringGrid::ClearModifiedRows()
{
    m_modifiedRows.Clear();
    invalidate();
}

// The stored value is inverted: 1 means disabled, and rows never set are enabled.
bool TExtStringGrid::RowEnabled(int r) const { return !(r >= 0 && r < m_enabledRows.Count() && m_enabledRows[r] == 1); }

void TExtStringGrid::SetRowEnabled(int r, bool on)
{
    if (r < 0)
        return;
    // The flag is kept by real row; the current row is a display row.
    const int shown = IsHiddenRow(r) ? -1 : DisplRowIndex(r);
    // Whenever the changed row is the current row, the current cell moves to the first other
    // enabled data row, if one exists.
    if (shown == row()) {
        // Only a data row takes the current cell over, never a footer row.
        for (int i = fixedRows(); i < FirstFooterRow(); ++i) {
            if (i != shown && RowEnabled(RealRowIndex(i))) {
                SetRow(i);
                break;
            }
        }
    }
    // This switches on the enabled-row checks the grid keeps in m_useEnabledRows.
    m_useEnabledRows = true;
    while (m_enabledRows.Count() <= r)
        m_enabledRows.Insert(m_enabledRows.Count(), 0);
    m_enabledRows.SetInteger(r, on ? 0 : 1);
    // A hidden row gives -1, which RepaintRow ignores.
    RepaintRow(shown);
}

void TExtStringGrid::RepaintRow(int r)
{
    if (r < 0 || r >= rowCount())
        return;
    // The row from its first to its last shown cell, in either reading order, and every merged
    // block that crosses it whole: a block reaching into other rows stands anywhere in the row.
    QRect area;
    const auto add = [&area](const Rect& cell) {
        if (!cell.isEmpty())
            area |= QRect(QPoint(cell.left, cell.top), QPoint(cell.right, cell.bottom));
    };
    // The first cell and the last visible cell bound the row in either reading direction.
    add(CellRect(0, r));
    add(CellRect(std::min(colCount() - 1, leftCol() + visibleColCount()), r));
    // With merged blocks, every column's cell is added, because a block's rectangle can reach
    // beyond the row's own cells.
    if (MergeCount() > 0)
        for (int c = 1; c < colCount(); ++c)
            add(CellRect(c, r));
    if (!area.isEmpty())
        viewport()->update(area);
}

void TExtStringGrid::RepaintCol(int c)
{
    if (c < 0 || c >= colCount())
        return;
    // The column from the client's top to its last shown cell, and every merged block that
    // crosses it whole: a block reaching into other columns stands anywhere in the column.
    const int last = std::min(rowCount() - 1, topRow() + visibleRowCount());
    const Rect a = CellRect(c, topRow());
    const Rect b = CellRect(c, last);
    // The area starts at the client's top, so the column's fixed header cells are repainted too.
    QRect area(QPoint(std::min(a.left, b.left), 0), QPoint(std::max(a.right, b.right), std::max(a.bottom, b.bottom)));
    if (MergeCount() > 0) {
        const auto add = [&area](const Rect& cell) {
            if (!cell.isEmpty())
                area |= QRect(QPoint(cell.left, cell.top), QPoint(cell.right, cell.bottom));
        };
        // Merged cells in the fixed rows and in the visible rows widen the area to their whole
        // blocks.
        for (int r = 0; r < std::min(fixedRows(), rowCount()); ++r)
            add(CellRect(c, r));
        for (int r = topRow(); r <= last; ++r)
            add(CellRect(c, r));
    }
    viewport()->update(area);
}

void TExtStringGrid::RepaintRect(const TGridRect& r)
{
    if (r.Left < 0 || r.Top < 0 || r.Right < 0 || r.Bottom < 0)
        return;
    const Rect a = CellRect(r.Left, r.Top);
    // The right edge is capped at the last column that can be on screen.
    const Rect b = CellRect(std::min(visibleColCount() + fixedCols(), r.Right), r.Bottom);
    // If either corner is off screen, its rectangle is empty and the whole grid is repainted
    // instead.
    if (a.isEmpty() || b.isEmpty()) {
        invalidate();
        return;
    }
    viewport()->update(QRect(QPoint(a.left, a.top), QPoint(b.right, b.bottom)));
}

} // namespace controls::grid
