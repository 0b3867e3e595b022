// Moving on from a cell: the advance after an edit (Enter), the Tab walk, appending a row, and
// the simulated click that opens the next cell's editor. A walk that finds no cell it may stop
// on ends after one pass where it began.
#include "controls/grid/edit/GridEdit.h"
#include "platform/grid/HandOver.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

namespace controls::grid {

using platform::goEditing;

int TExtStringGridEdit::FirstNavigableCol() const { return FixedCols() > 0 || !HasNodes() ? FixedCols() : 1; }

int TExtStringGridEdit::VisibleFixedRightCols() const { return Geometry().shownCols(GridZone::Trail).count(); }

bool TExtStringGridEdit::CanTabToCell(int col, int row)
{
    // An editing grid (also while it has taken goEditing out for a read-only current cell) stops
    // only on cells that may be edited.
    const bool editing = options().testFlag(goEditing) || m_editDisable;
    bool can = editing ? IsEditable(RealColIndex(col), row) : !IsFixed(col, row);
    if (onSelectCell)
        onSelectCell(this, col, row, can);
    return can;
}

// The node column of a grid without fixed columns is no place for the current cell: the search
// starts, or ends, at the first column the keys reach.
int TExtStringGridEdit::FirstTabCol(int row)
{
    for (int c = FirstNavigableCol(); c < ColCount(); ++c)
        if (CanTabToCell(c, row))
            return c;
    return -1;
}

int TExtStringGridEdit::LastTabCol(int row)
{
    for (int c = ColCount() - 1; c >= FirstNavigableCol(); --c)
        if (CanTabToCell(c, row))
            return c;
    return -1;
}

bool TExtStringGridEdit::IsLastDataRow() const
{
    return row() == Geometry().lastDataRow().value() || (FloatingFooter.Visible && row() + 2 == RowCount());
}

void TExtStringGridEdit::GotoFirstRow() { SetRow(FixedRows()); }

void TExtStringGridEdit::AddDataRow()
{
    // The new row goes in above the footer rows: a floating footer and fixed footers keep their
    // texts, their calculations and their place at the end, with an empty data row above them.
    // A grid whose header rows a lower count cut takes back the header and footer rows it kept
    // first (AddRow does), where the new row would take a kept row's place.
    if (FixedFooters() > 0 && !FloatingFooter.Visible && !HeaderRowsCut())
        InsertRows(Geometry().newDataRow().value(), 1);
    else
        AddRow();
}

void TExtStringGridEdit::AppendRowByKey()
{
    bool allow = true;
    CanAddRow(allow);
    if (!allow)
        return;
    const bool cut = HeaderRowsCut();
    AddDataRow();
    // The new row is current above footer rows; the rows a cut grid takes back move the cursor,
    // so there it goes to the new row, the last data row, by place.
    if (cut)
        SetRow(Geometry().lastDataRow().value());
    else if (FixedFooters() > 0 || FloatingFooter.Visible)
        SetRow(row() + 1);
    if (FloatingFooter.Visible)
        CalcFooter(-1);
    if (OnAutoAddRow)
        OnAutoAddRow(this, Geometry().lastDataRow().value());
}

void TExtStringGridEdit::ClickCell(int col, int row)
{
    const Rect r = cellRect(col, row);
    const auto keepDown = onMouseDown;
    const auto keepUp = onMouseUp;
    onMouseDown = nullptr;
    onMouseUp = nullptr;
    m_forceSel = true;
    try {
        TStringGrid::mouseDown(platform::TMouseButton::mbLeft, platform::TShiftState(), r.left + 2, r.top + 2);
        TStringGrid::mouseUp(platform::TMouseButton::mbLeft, platform::TShiftState(), r.left + 2, r.top + 2);
    } catch (...) {
        m_forceSel = false;
        onMouseDown = keepDown;
        onMouseUp = keepUp;
        throw;
    }
    m_forceSel = false;
    onMouseDown = keepDown;
    onMouseUp = keepUp;
}

// --- the advance after an edit -----------------------------------------------------------------

void TExtStringGridEdit::AdvanceEdit(int col, int row, bool showEditor, bool continuing, bool forward, bool autoEdit,
                                     bool force)
{
    if (!Navigation.AdvanceOnEnter && !force)
        return;
    if (MouseActions.RangeSelectAndEdit && !options().testFlag(goEditing)) {
        SetEditChangeFlag();
        setOptions(options() | goEditing);
    }
    if (!continuing) {
        m_aeCol = col;
        m_aeRow = row;
    }
    m_startEditChar = QChar();
    // Walk on over cells that cannot be edited; a walk that comes back to where it started, or
    // cannot move, ends there.
    const int start[2] = {col, row};
    int c = col, r = row;
    const long long limit = (long long)(ColCount()) * RowCount() + 1;
    for (long long steps = 0;; ++steps) {
        const GridGeometry geo = Geometry();
        TAdvanceStep step = AdvanceStep(TAdvanceGrid{geo, FirstNavigableCol()}, c, r, Navigation.AdvanceDirection(),
                                        forward, Navigation.AdvanceInsert(), Navigation.AdvanceOnEnterLoop);
        if (step.Action == TAdvanceAction::AddRow) {
            bool canAdd = true;
            CanAddRow(canAdd);
            if (canAdd) {
                AddDataRow();
                if (OnAutoAddRow)
                    OnAutoAddRow(this, Geometry().lastDataRow().value());
                bool any = false;
                for (int cc = FixedCols(); cc < ColCount() && !any; ++cc)
                    any = IsEditable(RealColIndex(cc), step.Row);
                if (!any)
                    return;
            } else {
                step.Row = r;
            }
        } else if (step.Action == TAdvanceAction::AddColumn) {
            // A new data column, before the fixed right columns.
            const int at = geo.newDataCol().value();
            InsertCols(at, 1);
            step.Col = DisplColIndex(at);
            if (OnAutoInsertCol)
                OnAutoInsertCol(this, step.Col);
        }
        if (step.Repaint)
            invalidate();
        if (step.Action == TAdvanceAction::Stay || (step.Col == c && step.Row == r)) {
            c = start[0];
            r = start[1];
            break;
        }
        c = step.Col;
        r = step.Row;
        bool canEdit = true;
        CheckCanEdit(RealColIndex(c), r, canEdit);
        if (canEdit || !Navigation.AdvanceSkipReadOnlyCells)
            break;
        if ((c == m_aeCol && r == m_aeRow) || steps >= limit) {
            // No cell of the walk can be edited: the current cell stays.
            c = start[0];
            r = start[1];
            break;
        }
    }

    if (c != this->col() || r != this->row()) {
        bool canEdit = true;
        CheckCanEdit(RealColIndex(c), r, canEdit);
        bool allow = true;
        int nr = r, nc = c;
        if (canEdit && OnAutoAdvance)
            OnAutoAdvance(this, m_aeRow, m_aeCol, nr, nc, allow);
        if (allow && OnCellChanging)
            OnCellChanging(this, m_aeRow, m_aeCol, nr, nc, allow);
        m_disableChange = true;
        try {
            if (allow && nc >= 0 && nr >= 0 && nc < ColCount() && nr < RowCount())
                focusCell(nc, nr, true);
            else
                selectCell(start[0], start[1]);
        } catch (...) {
            m_disableChange = false;
            throw;
        }
        m_disableChange = false;
    }

    if (!showEditor)
        return;
    const int rc = RealColIndex(this->col());
    const bool control = HasControlGraphic(rc, this->row());
    if ((autoEdit && Navigation.AdvanceAutoEdit) || control) {
        if (!IsEditable(rc, this->row()))
            return;
        if (!control)
            this->showEditor();
    }
    if (MouseActions.DisjunctRowSelect()) {
        ClearRowSelect();
        SetRowSelect(RowSelectIndex(this->row()), true);
    }
}

// --- the Tab walk --------------------------------------------------------------------------------

bool TExtStringGridEdit::TabWalk(bool backward, int fromCol, int fromRow)
{
    // Taken before the walk changes anything (a row added at the end): not used after that.
    const GridGeometry geo = Geometry();
    const int lastDataRow = geo.lastDataRow().value();
    const int lastDataCol = geo.lastDataCol().value();
    const int fnc = FirstNavigableCol();
    const int col = fromCol >= 0 ? fromCol : this->col();
    const int row = fromRow >= 0 ? fromRow : this->row();
    const ShownCell from{ShownCol(col), ShownRow(row)};
    // The data cells a walk down the columns goes through; a walk along a row looks at the
    // row's data columns, whichever row it is in.
    const ShownRect area{ShownCol(fnc), ShownRow(FixedRows()), ShownCol(lastDataCol), ShownRow(lastDataRow)};
    const ShownRect rowArea{ShownCol(fnc), ShownRow(0), ShownCol(lastDataCol), ShownRow(RowCount() - 1)};
    // A Tab stops on a cell of no block, or on a block's first shown cell in the columns it may
    // stop in: a block that begins in the node column (column 0 of a grid with nodes and no fixed
    // column) is met at its cell in the next column, as the Enter walk meets it.
    auto stopsOn = [&](int c, int r) {
        const std::optional<GridBlock> b = geo.block(ShownCell{ShownCol(c), ShownRow(r)});
        return !b || (c == std::max(b->shown.left.value(), fnc) && r == b->shown.top.value());
    };
    auto moveTo = [&](int c, int r) {
        if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount())
            return;
        focusCell(c, r, true);
    };
    auto moveToCell = [&](std::optional<ShownCell> c) {
        if (c)
            moveTo(c->col.value(), c->row.value());
    };
    auto endOfGrid = [&]() -> bool {
        if (parentWidget() && Navigation.TabToNextAtEnd) {
            // The Tab goes on to the next control of the window.
            if (QWidget* w = window())
                platform::postHandOver(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
            return false;
        }
        return true;
    };

    if (Navigation.TabAdvanceDirection != adLeftRight) {
        // Down (up) the column past the block the walk is in, then on at the top (bottom) of the
        // next (previous) column.
        if (backward) {
            const std::optional<ShownCell> n = geo.nextCell(from, GridStep::Up, area);
            moveToCell(n ? n : geo.firstCell(GridStep::Up, area));
        } else if (const std::optional<ShownCell> n = geo.nextCell(from, GridStep::Down, area)) {
            moveToCell(n);
        } else {
            moveToCell(geo.firstCell(GridStep::Down, area));
            return endOfGrid();
        }
        return true;
    }
    if (backward) {
        // Back to the last cell a Tab stops on in the rows above: a cell of no block or a block's
        // first shown cell, so the rows a block covers under its first one are passed over as
        // the Tab passes them. Above the first data row the walk goes on in the last one.
        auto lastStopIn = [&](int r) -> int {
            for (int c = lastDataCol; c >= fnc; --c)
                if (stopsOn(c, r) && CanTabToCell(c, r))
                    return c;
            return -1;
        };
        auto backToRowAbove = [&]() {
            for (int r = row - 1; r >= FixedRows(); --r)
                if (const int c = lastStopIn(r); c >= 0) {
                    moveTo(c, r);
                    return;
                }
            for (int r = lastDataRow; r >= row; --r)
                if (const int c = lastStopIn(r); c >= 0) {
                    moveTo(c, r);
                    ScrollInView(c, r);
                    return;
                }
        };
        if (col > fnc) {
            // Left along the row, into a block at its first shown cell.
            std::optional<ShownCell> target;
            for (std::optional<ShownCell> n = geo.stepInLine(from, GridStep::Left, rowArea); n && !target;
                 n = geo.stepInLine(*n, GridStep::Left, rowArea))
                if (CanTabToCell(n->col.value(), n->row.value()))
                    target = n;
            if (target)
                moveToCell(target);
            else
                backToRowAbove();
        } else {
            backToRowAbove();
        }
        if (IsMergedCell(RealColIndex(this->col()), this->row()))
            MoveToBaseCell();
        return true;
    }
    // A cell that a merged area from a row above covers is no place to stop: the walk goes on
    // from it, past the area.
    auto land = [&](int c, int r) -> bool {
        if (c >= 0 && r >= 0 && c < ColCount() && r < RowCount() && !stopsOn(c, r))
            return TabWalk(backward, c, r);
        moveTo(c, r);
        return true;
    };
    // On from the column after the block's last shown one.
    const int next = geo.extent(from).right.value() + 1;
    if (next <= lastDataCol) {
        for (int c = next; c <= lastDataCol; ++c)
            if (CanTabToCell(c, row))
                return land(c, row);
        // Nothing to stop on in the rest of the row.
        if (row < lastDataRow) {
            const int v = FirstTabCol(row + 1);
            return land(v < 0 ? FixedCols() : v, row + 1);
        }
        const int v = FirstTabCol(FixedRows());
        if (v >= 0)
            moveTo(v, FixedRows());
        return endOfGrid();
    }
    if (row < lastDataRow) {
        // On to the first cell below that starts a block or is in none: the rows the current
        // block covers, however many, hold no stop in its columns.
        for (int r = row + 1; r < RowCount(); ++r)
            for (int c = fnc; c < ColCount(); ++c)
                if (stopsOn(c, r) && CanTabToCell(c, r)) {
                    moveTo(c, r);
                    return true;
                }
        // No cell to stop on below: the walk goes on as from the grid's last cell.
        return TabWalk(backward, ColCount() - 1, RowCount() - 1);
    }
    // The last data row.
    if (Navigation.TabToNextAtEnd || !Navigation.AdvanceInsert()) {
        GotoFirstRow();
    } else {
        bool allow = true;
        CanAddRow(allow);
        if (allow) {
            // The new row goes in above the footer rows (fixed ones, or the floating footer's
            // last row), which keep their texts and their place at the end.
            if (HeaderRowsCut()) {
                // A grid whose header rows a lower count cut takes back the header and footer
                // rows it kept first, with their texts; the new data row goes in after them.
                AddRow();
                SetRow(Geometry().lastDataRow().value());
            } else if (FixedFooters() > 0) {
                InsertRows(geo.newDataRow().value(), 1);
                SetRow(Geometry().lastDataRow().value());
            } else {
                SetRowCount(RowCount() + 1);
                SetRow(RowCount() - 1);
            }
            if (OnAutoAddRow)
                OnAutoAddRow(this, Geometry().lastDataRow().value());
        } else {
            GotoFirstRow();
        }
    }
    const int v = FirstTabCol(this->row());
    if (v >= 0)
        moveTo(v, this->row());
    return endOfGrid();
}

bool TExtStringGridEdit::TabAdvance(bool backward)
{
    if (onKeyDown) {
        quint16 key = platform::VK_TAB;
        onKeyDown(this, key, backward ? platform::TShiftState(platform::ssShift) : platform::TShiftState());
        if (key != platform::VK_TAB)
            return true;
    }
    if (col() == m_lastTabCol && row() == m_lastTabRow)
        return true;
    m_lastTabCol = col();
    m_lastTabRow = row();
    const int startCol = col(), startRow = row();
    const bool toNextControl = !TabWalk(backward);
    // In an editing grid the walk goes on over cells that cannot be edited; when it comes back
    // to where it began (or cannot move), the current cell stays.
    const long long limit = (long long)(ColCount()) * RowCount() + 1;
    long long steps = 0;
    while ((options().testFlag(goEditing) || m_editDisable) && !IsEditable(RealColIndex(col()), row())) {
        const int c = col(), r = row();
        TabWalk(backward);
        ++steps;
        if ((col() == c && row() == r) || (col() == startCol && row() == startRow) || steps > limit) {
            focusCell(startCol, startRow, true);
            break;
        }
    }
    if (Navigation.AdvanceAutoEdit && !HasControlGraphic(RealColIndex(col()), row()) && (col() != startCol || row() != startRow))
        ClickCell(col(), row());
    m_lastTabCol = -1;
    m_lastTabRow = -1;
    if (Navigation.AlwaysEdit)
        setFocus(Qt::OtherFocusReason);
    return !toNextControl;
}

} // namespace controls::grid
