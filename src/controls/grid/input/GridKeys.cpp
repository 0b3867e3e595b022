// Key down, key up and characters typed into the string grid.
#include "controls/grid/input/GridInput.h"

#include "controls/grid/util/ExtUtil.h"
#include "platform/core/FormatSettings.h"

namespace controls::grid {

using namespace platform;

// Operates the check box, radio group, radio button or button of the current cell by key. It
// answers false only when the cell shows no control graphic; wmKeyDown calls it for Enter and
// Space and lets the key go on either way. The edit right starts as goEditing or
// RangeSelectAndEdit, and CheckCanEdit may change it.
bool TExtStringGridInput::ToggleControlByKey(quint16 key)
{
    const int rc = RealColIndex(col());
    if (!HasControlGraphic(rc, row()))
        return false;
    bool canEdit = options().testFlag(goEditing) || MouseActions.RangeSelectAndEdit;
    CheckCanEdit(rc, row(), canEdit);
    // Only Space reaches the check box, radio and radio button branches, which also act through
    // ControlLook's AlwaysActive flags; a button takes Enter or Space but only when the cell may
    // be edited. The branches are tried in this order, so a cell answering to several takes the
    // first.
    if (key == VK_SPACE && HasCheckBox(rc, row()) && (canEdit || ControlLook.CheckAlwaysActive)) {
        ToggleCellCheck(rc, row(), true);
        // With ShowModified the row is marked modified by its real index, and its cell in column 0
        // repaints.
        if (ShowModified.Enabled) {
            SetRowModified(RealRowIndex(row()), true);
            RepaintCell(0, row());
        }
        bool state = false;
        // The state is read back after the toggle, by real row, and that state goes to
        // CheckBoxClick.
        GetCheckBoxState(rc, RealRowIndex(row()), state);
        CheckBoxClick(rc, row(), state);
    } else if (key == VK_SPACE && IsRadio(rc, row()) && (canEdit || ControlLook.RadioAlwaysActive)) {
        // SelectNextRadio moves the group's choice on; its new index is read back for
        // OnRadioClick.
        SelectNextRadio(rc, row(), true);
        int index = -1;
        GetRadioIdx(rc, row(), index);
        if (OnRadioClick)
            OnRadioClick(this, rc, row(), index);
    } else if (key == VK_SPACE && HasRadioButton(rc, row()) && (canEdit || ControlLook.RadioAlwaysActive)) {
        CheckRadioButton(rc, row(), true);
        if (OnRadioButtonClick)
            OnRadioButtonClick(this, rc, row());
    } else if ((key == VK_RETURN || key == VK_SPACE) && HasButton(col(), row()) && canEdit) {
        ButtonClick(rc, row());
    }
    // The current cell repaints whenever it holds a control graphic, even when no branch matched
    // the key.
    RepaintCell(col(), row());
    return true;
}

// True means the key was handled here and onKeyDown has fired. False leaves the key to the grid
// below: Ctrl in most modes, and any Home or End while the grid's only row is its fixed row.
bool TExtStringGridInput::HandleHomeEnd(quint16 key, TShiftState shift, int leftCol0)
{
    const bool ctrl = shift.testFlag(ssCtrl);
    const bool rowSelect = options().testFlag(goRowSelect);
    const bool onlyFixedRow = FixedRowAlways() && RowCount() == 1;
    const int lastDataRow = FirstFooterRow() - 1;
    // onKeyDown gets a copy of the key, so a handler cannot change or cancel it here.
    auto done = [&]() {
        if (onKeyDown) {
            quint16 copy = key;
            onKeyDown(this, copy, shift);
        }
        return true;
    };
    switch (Navigation.HomeEndKey) {
    case heFirstLastCell:
        if (ctrl)
            return false;
        // Home goes to the first data cell. End goes to the last column before the fixed right
        // columns, on the last row before the footer rows.
        if (key == VK_HOME)
            focusCell(FixedCols(), FixedRows(), true);
        else
            focusCell(FirstFixedRightCol() - 1, lastDataRow, true);
        MoveToBaseCell();
        return done();
    case heFirstLastRow: {
        if (ctrl)
            return false;
        if (onlyFixedRow)
            return false;
        const int r0 = row();
        // With a floating footer and more than 2 rows, End aims at the row before the last; e.g.
        // 12 rows give row 10. Otherwise it aims at the last data row.
        const int target = key == VK_HOME ? FixedRows()
                                          : (FloatingFooter.Visible && RowCount() > 2 ? RowCount() - 2 : lastDataRow);
        if (shift.testFlag(ssShift)) {
            // Shift selects whole rows between the current row and the target and leaves the
            // current cell; e.g. row 5 with Home and 1 fixed row selects rows 1 to 5.
            SetSelection(TGridRect{FixedCols(), std::min(r0, target), ColCount() - 1, std::max(r0, target)});
        } else {
            SetRow(target);
            MoveToBaseCell();
        }
        // End shows the footer rows under the last data row.
        if (key == VK_END && (FixedFooters() > 0 || FloatingFooter.Visible))
            setTopRow(std::max(FixedRows(), RowCount() - visibleRowCount()));
        // A plain Home or End clears the row flags first. The selection then joins the flags, so
        // with Shift they add up.
        if (MouseActions.DisjunctRowSelect()) {
            if (!shift.testFlag(ssShift))
                ClearRowSelect();
            SelectionToRowSelect(true);
        }
        // With row select and KeepHorizScroll the left column goes back to where it was before the
        // key. StartUpdate and ResetUpdate hold the count around this without a repaint.
        if (Navigation.KeepHorizScroll && rowSelect) {
            StartUpdate();
            setLeftCol(leftCol0);
            ResetUpdate();
        }
        return done();
    }
    case heFirstLastColumn:
        // Ctrl+Home goes to the first data row and its first tab column; a negative FirstTabCol
        // keeps the column. It then scrolls fully left. Ctrl+End, and any key with row select,
        // fall to the grid below.
        if (key == VK_HOME && ctrl) {
            SetRow(FixedRows());
            const int c = FirstTabCol(row());
            if (c >= 0)
                SetCol(c);
            MoveToBaseCell();
            setLeftCol(FirstNavigableCol());
            return done();
        }
        if (ctrl || rowSelect)
            return false;
        if (onlyFixedRow)
            return false;
        if (key == VK_HOME) {
            if (shift.testFlag(ssShift)) {
                // Shift+Home selects the current row from the first data column up to the current
                // one. Shift+End selects from the current column to the last data column.
                SetSelection(TGridRect{FixedCols(), row(), col(), row()});
                RepaintRow(row());
            } else {
                const int c = FirstTabCol(row());
                if (c >= 0)
                    SetCol(c);
                MoveToBaseCell();
                setLeftCol(FirstNavigableCol());
            }
        } else {
            if (shift.testFlag(ssShift)) {
                SetSelection(TGridRect{col(), row(), FirstFixedRightCol() - 1, row()});
                RepaintRow(row());
            } else {
                SetCol(FirstFixedRightCol() - 1);
                MoveToBaseCell();
                // The left column is chosen so that the last page of columns shows, but never left
                // of the first scrollable column.
                setLeftCol(std::max(FixedCols(), ColCount() - visibleColCount()));
            }
        }
        return done();
    }
    return false;
}

// Returns true only when the neighbour in the key's direction is a data cell that IsFixed reports
// fixed. The key is then consumed even when no data cell lies beyond the run, and the current cell
// stays.
bool TExtStringGridInput::SkipFixed(quint16 key, TShiftState shift)
{
    if (!Navigation.SkipFixedCells)
        return false;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int dc = 0, dr = 0;
    // Right to left, Left and Right step the other way.
    if (key == VK_LEFT)
        dc = rtl ? 1 : -1;
    else if (key == VK_RIGHT)
        dc = rtl ? -1 : 1;
    else if (key == VK_UP)
        dr = -1;
    else if (key == VK_DOWN)
        dr = 1;
    else
        return false;
    // With goRowSelect, Up and Down belong to the grid below.
    if (options().testFlag(goRowSelect) && dr != 0)
        return false;
    const int lastDataRow = FirstFooterRow() - 1;
    int c = col() + dc, r = row() + dr;
    const bool inData = c >= FixedCols() && c < FirstFixedRightCol() && r >= FixedRows() && r <= lastDataRow;
    if (!inData || !IsFixed(c, r))
        return false;
    // Walks on while the cells stay fixed. E.g. from column 2, Right with columns 3 and 4 fixed
    // stops at column 5.
    while (c >= FixedCols() && c < FirstFixedRightCol() && r >= FixedRows() && r <= lastDataRow && IsFixed(c, r)) {
        c += dc;
        r += dr;
    }
    if (c >= FixedCols() && c < FirstFixedRightCol() && r >= FixedRows() && r <= lastDataRow)
        focusCell(c, r, true);
    if (onKeyDown) {
        quint16 copy = key;
        onKeyDown(this, copy, shift);
    }
    return true;
}

// The filter is off while the row goes in, so the real index is used, and is switched back on
// afterwards. CanInsertRow may refuse before anything changes.
void TExtStringGridInput::InsertRowByKey()
{
    bool allow = true;
    CanInsertRow(row(), allow);
    if (!allow)
        return;
    // d is the display row made current afterwards; index is the real row to insert at.
    int d = row();
    const int rr = RealRowIndex(row());
    const bool filter = FilterActive();
    SetFilterActive(false);
    int index = rr;
    if (FirstFooterRow() - FixedRows() <= 0) {
        // No data row to insert at: the current cell stands on a header or footer row, which
        // keep their texts; the new row becomes the first data row, between them.
        index = FixedRows();
        d = FixedRows();
    } else if (Navigation.InsertPosition == pInsertAfter) {
        index = rr + 1;
        if (d + 1 < RowCount() + 1)
            d = d + 1;
    }
    InsertRowAt(index);
    if (OnAutoInsertRow)
        OnAutoInsertRow(this, index);
    m_gridModified = true;
    SetFilterActive(filter);
    // Set only when d is still below RowCount once the filter is back on.
    if (d < RowCount())
        SetRow(d);
    // Footer values are recalculated after every insert.
    CalcFooter(-1);
}

// Does nothing while the grid has no data rows. OnCanDeleteRow is asked with the real row, taken
// before the filter goes off, and the filter is restored before the row is deleted.
void TExtStringGridInput::DeleteRowByKey()
{
    if (FirstFooterRow() - FixedRows() <= 0)
        return;
    const int rr = RealRowIndex(row());
    const bool filter = FilterActive();
    SetFilterActive(false);
    bool allow = true;
    if (OnCanDeleteRow)
        OnCanDeleteRow(this, rr, allow);
    SetFilterActive(filter);
    if (!allow)
        return;
    AutoDeleteRow(rr);
    // When a floating footer shows and the current cell is now on the last row, it moves to the
    // row above.
    if (FloatingFooter.Visible && row() == RowCount() - 1)
        SetRow(RowCount() - 2);
    // After the last data row the current cell goes to the row above, not into a footer row.
    const int lastDataRow = FirstFooterRow() - 1;
    if (row() > lastDataRow && lastDataRow >= FixedRows())
        SetRow(lastDataRow);
    // The value of the cell now current is remembered.
    RememberCellValue(col(), row());
    m_gridModified = true;
    CalcFooter(-1);
}

// Does nothing without goRowSelect or goRangeSelect. It selects from the first navigable column to
// the last data column, and from the first data row to the last row before the footers.
void TExtStringGridInput::SelectAllByKey()
{
    if (!(options() & (goRowSelect | goRangeSelect)))
        return;
    TGridRect r{FirstNavigableCol(), FixedRows(), FirstFixedRightCol() - 1, FirstFooterRow() - 1};
    // With disjunct row selection each data row's flag is set, addressed by RowSelectIndex.
    if (MouseActions.DisjunctRowSelect())
        for (int i = r.Top; i <= r.Bottom; ++i)
            SetRowSelect(RowSelectIndex(i), true);
    KeyboardSelectAll(r);
    SetSelection(r);
    FocusCell(r.Right, r.Bottom);
    // A left press and release in that cell, as a click there would give them (OnMouseDown,
    // OnMouseUp and the release's selection steps), then the whole selection again.
    const Rect cell = CellRect(r.Right, r.Bottom);
    // The point lies 2 pixels inside the cell's top-left corner, so both calls hit that cell.
    mouseDown(TMouseButton::mbLeft, TShiftState(), cell.left + 2, cell.top + 2);
    mouseUp(TMouseButton::mbLeft, TShiftState(), cell.left + 2, cell.top + 2);
    FocusCell(r.Right, r.Bottom);
    SetSelection(r);
}

// Steps that may end the key run before the grid below: scroll-only keys, edit starts, cell
// controls, Home and End, row-select scrolling, Tab, fixed-cell skipping and row append. After the
// base call come row insert and delete, Ctrl+A and disjunct selection. Last, SelectionChanged
// fires when the selection moved.
void TExtStringGridInput::wmKeyDown(TWMKey& msg)
{
    // Any key ends middle-button panning.
    if (m_panning)
        StopPanning();
    quint16 key = msg.CharCode;
    const TShiftState shift = keyState();
    // The selection before the key; it is compared at the end to fire SelectionChanged.
    m_moveSelection = Selection();
    const int leftCol0 = leftCol();
    // PageUp, PageDown, Up and Down in row select with a scrolled left column: with
    // KeepHorizScroll the left column is put back after the base call, under an update lock.
    const bool keepH = (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN)
                       && options().testFlag(goRowSelect) && leftCol() != FixedCols() && Navigation.KeepHorizScroll;
    // swallow fires onKeyDown with a copy and clears CharCode, so the grid below does nothing with
    // the key.
    auto swallow = [&]() {
        if (onKeyDown) {
            quint16 copy = key;
            onKeyDown(this, copy, shift);
        }
        msg.CharCode = 0;
        msg.Result = 1;
    };

    // MoveScrollOnly only scrolls: the current cell stays and onKeyDown does not fire.
    if (Navigation.MoveScrollOnly
        && (key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_UP || key == VK_DOWN)) {
        const int vr = visibleRowCount();
        switch (key) {
        // PageUp scrolls one page up, stopping at the first data row. E.g. with 1 fixed row and 10
        // visible rows, top row 15 goes to 5, and top row 8 goes to 1.
        case VK_PRIOR: setTopRow(topRow() > vr + FixedRows() ? topRow() - vr : FixedRows()); break;
        case VK_NEXT:
            if (topRow() + vr < RowCount())
                setTopRow(topRow() + vr);
            break;
        case VK_END: setTopRow(RowCount() - vr); break;
        case VK_HOME: setTopRow(FixedRows()); break;
        case VK_UP:
            if (topRow() > FixedRows())
                setTopRow(topRow() - 1);
            break;
        default:
            if (topRow() + vr < RowCount())
                setTopRow(topRow() + 1);
            break;
        }
        msg.Result = 1;
        return;
    }
    const int rc = RealColIndex(col());
    // Double-click-only editing: RangeSelectAndEdit is forced on just while IsEditable is asked,
    // then put back. Enter or F2 then switches goEditing on for an editable cell.
    if (MouseActions.EditOnDblClickOnly() && (key == VK_RETURN || key == VK_F2) && !options().testFlag(goEditing)) {
        const bool keep = MouseActions.RangeSelectAndEdit;
        MouseActions.RangeSelectAndEdit = true;
        if (IsEditable(rc, row())) {
            SetEditChangeFlag();
            setOptions(options() | goEditing);
        }
        MouseActions.RangeSelectAndEdit = keep;
    }
    // Range-select editing opens the editor on Enter or F2. A cell that may not be edited swallows
    // the key.
    if (MouseActions.RangeSelectAndEdit && !options().testFlag(goEditing) && (key == VK_RETURN || key == VK_F2)) {
        if (!IsEditable(rc, row())) {
            swallow();
            return;
        }
        SetEditChangeFlag();
        setOptions(options() | goEditing);
        ShowInplaceEdit();
    }
    // Ctrl+F with the search bar shown: its edit takes the focus; the steps go on.
    if (key == 'F' && shift.testFlag(ssCtrl))
        FocusSearchFooter();
    // While editing, Enter or F2 on a cell that may not be edited is swallowed.
    if (key == VK_RETURN || key == VK_F2) {
        if (options().testFlag(goEditing) && !IsEditable(rc, row())) {
            swallow();
            return;
        }
        const QString text = Cells(rc, row());
        // A text that GetTextKind classes as 1 and that holds "<CONTROL" ends the key here,
        // without onKeyDown.
        if (GetTextKind(text, EnableHTML) == 1 && text.toUpper().contains(QStringLiteral("<CONTROL"))) {
            msg.Result = 1;
            return;
        }
    }
    // Enter on any cell that may not be edited is swallowed, whether or not editing is on.
    if (key == VK_RETURN && !IsEditable(rc, row())) {
        swallow();
        return;
    }
    if (key == VK_RETURN || key == VK_SPACE)
        ToggleControlByKey(key); // the key goes on through the steps below
    // A Home or End handled here clears CharCode, so the grid below does not move again.
    if ((key == VK_HOME || key == VK_END) && HandleHomeEnd(key, shift, leftCol0)) {
        msg.CharCode = 0;
        msg.Result = 0;
        return;
    }
    // Right on a node row whose current cell is merged opens the node, Left closes it.
    if ((key == VK_RIGHT || key == VK_LEFT) && IsNode(row()) && IsMergedCell(rc, row())) {
        // The key is not ended here: after the node opens or closes it goes on through the steps
        // below.
        if (key == VK_RIGHT)
            ExpandNode(RealRowIndex(row()));
        else
            ContractNode(RealRowIndex(row()));
    }
    // The keys towards the first and the last column: Left and Right, swapped right to left.
    const quint16 towardsFirst = rightToLeft() ? VK_RIGHT : VK_LEFT;
    const quint16 towardsLast = rightToLeft() ? VK_LEFT : VK_RIGHT;
    // Row-select scrolling (not on node rows, whose Right and Left open and close the node).
    if (options().testFlag(goRowSelect) && !IsNode(row()) && visibleColCount() < ColCount()
        && (key == VK_LEFT || key == VK_RIGHT)) {
        // With LeftRightRowSelect only Ctrl+Left and Ctrl+Right scroll, and the key goes on.
        // Without it, Left and Right always scroll one column, and the key is swallowed.
        const bool scroll = Navigation.LeftRightRowSelect ? shift.testFlag(ssCtrl) : true;
        if (scroll) {
            if (key == towardsFirst && leftCol() > FixedCols())
                setLeftCol(leftCol() - 1);
            else if (key == towardsLast && leftCol() + visibleColCount() < ColCount())
                setLeftCol(leftCol() + 1);
            if (!Navigation.LeftRightRowSelect) {
                swallow();
                msg.Result = 0;
                return;
            }
        }
    }
    // The selection change is reported here, because this path returns before the final check.
    if (key == VK_TAB && options().testFlag(goTabs)) {
        TabAdvance(shift.testFlag(ssShift));
        if (Selection() != m_moveSelection) {
            const TGridRect s = Selection();
            SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
        }
        // onKeyDown does not fire for Tab here.
        msg.CharCode = 0;
        return;
    }
    if (SkipFixed(key, shift)) {
        msg.CharCode = 0;
        return;
    }
    // Appends a row only when Down is pressed on the last data row.
    if (Navigation.AppendOnArrowDown && key == VK_DOWN && IsLastDataRow()) {
        AppendRowByKey();
        // Above footer rows the new row is current already; otherwise Down goes on into it.
        if (FixedFooters() > 0 || FloatingFooter.Visible) {
            msg.CharCode = 0;
            return;
        }
    }
    // With SelectionRectangle the selection repaints before the base call moves it.
    if (SelectionRectangle() && Selection() != m_moveSelection) {
        InvalidateCellRange(Selection());
        m_moveSelection = Selection();
    }
    if (keepH)
        BeginUpdate();
    // A clipboard key ends the handler once its command ran: Shift+Delete cuts and deletes no
    // row.
    const bool clipboardKey = ClipboardShortCutOf(key, shift) != 0;
    TExtStringGridEdit::wmKeyDown(msg);
    // The base call may set CharCode to 0 when it consumed the key; the local key then keeps the
    // pressed key.
    key = msg.CharCode == 0 ? key : msg.CharCode;
    if (keepH) {
        setLeftCol(leftCol0);
        EndUpdate();
    }
    // A clipboard key is computed before the base call, which consumes it. If the base call
    // consumed it, nothing below runs, so Shift+Delete deletes no row.
    if (clipboardKey && msg.CharCode == 0)
        return;
    // With RowSelectPersistent, row flags are indexed by real row, so they stay with their rows.
    const int rs = MouseActions.DisjunctRowSelect() && MouseActions.RowSelectPersistent ? RealRowIndex(row()) : row();
    const bool noAlt = !shift.testFlag(ssAlt);
    // Insert inserts a row only with no Ctrl, Shift or Alt held.
    if (key == VK_INSERT && Navigation.AllowInsertRow && !(shift & (ssCtrl | ssShift | ssAlt))) {
        InsertRowByKey();
    } else if (key == 'A' && shift.testFlag(ssCtrl) && !shift.testFlag(ssAlt)) {
        // Returns at once, so no SelectionChanged fires from the end of this handler.
        SelectAllByKey();
        return;
    } else if (key >= VK_PRIOR && key <= VK_DOWN && (MouseActions.DisjunctRowSelect() || MouseActions.DisjunctColSelect())) {
        if (MouseActions.DisjunctRowSelect()) {
            if (!(shift & (ssShift | ssCtrl)))
                ClearRowSelect();
            if (shift.testFlag(ssShift))
                SelectionToRowSelect(true);
            else
                SetRowSelect(rs, true);
        }
        if (MouseActions.DisjunctColSelect()) {
            if (!(shift & (ssShift | ssCtrl)))
                ClearColSelect();
            if (shift.testFlag(ssShift))
                SelectionToColSelect(true);
            else
                SetColSelect(col(), true);
        }
    } else if (key == VK_SPACE && (MouseActions.DisjunctRowSelect() || MouseActions.DisjunctColSelect())) {
        // Space flips the current row's and column's flags.
        if (MouseActions.DisjunctRowSelect())
            SetRowSelect(rs, !RowSelect(rs));
        if (MouseActions.DisjunctColSelect())
            SetColSelect(col(), !ColSelect(col()));
    } else if (key == VK_DELETE && Navigation.AllowDeleteRow && noAlt) {
        // Delete deletes a row with any modifier except Alt.
        DeleteRowByKey();
    }
    // Enter and F2 remember the cell's value as the key leaves it.
    if (key == VK_RETURN || key == VK_F2)
        RememberCellValue(col(), row());
    if (key == VK_F2)
        F2KeyDown();
    if (Selection() != m_moveSelection) {
        const TGridRect s = Selection();
        SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
        m_moveSelection = s;
    }
}

// Key down on the grid's own level, after the message step.
void TExtStringGridInput::keyDown(quint16& key, TShiftState shift)
{
    // The cell before the key, from which CursorAdvance wrapping measures.
    m_lastKeyCell = TGridCoord{col(), row()};
    const int rowBefore = row();
    if (ClipboardShortCut(key, shift))
        return;
    // The fixed footer rows and fixed right columns are no place for the current cell: a page down
    // or a jump to the end that would go into them ends on the last data row (with the footer rows
    // shown below it) or the last data column.
    const int lastDataRow = FirstFooterRow() - 1;
    const int lastDataCol = FirstFixedRightCol() - 1;
    {
        const bool ctrl = shift.testFlag(ssCtrl);
        const bool rowSelect = options().testFlag(goRowSelect);
        // Only when footer rows exist, the current row lies in the data rows, and at least one
        // data row exists.
        const bool footers = FixedFooters() > 0 && rowBefore <= lastDataRow && lastDataRow >= FixedRows();
        // E.g. last data row 20, current row 15 and 10 visible rows: 15+10 > 20, so PageDown stops
        // on row 20. The max keeps at least one row when nothing shows.
        const bool pageIntoFooter =
            footers && key == VK_NEXT && !ctrl && rowBefore + std::max(1, visibleRowCount()) > lastDataRow;
        // End with Ctrl, or with row select, would reach the footer rows.
        const bool endIntoFooter = footers && key == VK_END && (ctrl || rowSelect);
        const bool endIntoRightCols = FixedRightCols() > 0 && key == VK_END && ctrl && !rowSelect
                                      && lastDataCol >= FixedCols() && lastDataRow >= FixedRows();
        if (pageIntoFooter || endIntoFooter || endIntoRightCols) {
            if (onKeyDown) {
                quint16 copy = key;
                onKeyDown(this, copy, shift);
            }
            // Ctrl+End without row select goes to the last data column; the other cases keep the
            // column.
            const int c = key == VK_END && ctrl && !rowSelect ? lastDataCol : col();
            if (c != col() || lastDataRow != rowBefore)
                focusCell(c, lastDataRow, !shift.testFlag(ssShift));
            if (FixedFooters() > 0)
                setTopRow(std::max(FixedRows(), RowCount() - visibleRowCount()));
            MoveToBaseCell();
            // key set to 0 leaves nothing for the grid below.
            key = 0;
            SyncLinkedCol();
            SyncLinkedRow();
            return;
        }
    }
    TExtStringGridEdit::keyDown(key, shift);
    // Ctrl+Up and Ctrl+Down move the rows of the selection, read after the base call has run.
    if (Navigation.CursorMoveRows && shift.testFlag(ssCtrl) && (key == VK_UP || key == VK_DOWN)) {
        const TGridRect s = Selection();
        // Data rows change places with data rows only: the footer rows (fixed ones, or the last
        // row a floating footer shows) stay at the end.
        const int lastMovable = FloatingFooter.Visible && FloatingFooter.FooterStyle == fsFixedLastRow
                                    ? std::min(lastDataRow, RowCount() - 2)
                                    : lastDataRow;
        // E.g. 12 rows, no fixed footers and a floating footer of style fsFixedLastRow: the last
        // data row is 11, but rows move only up to row 10.
        if (key == VK_DOWN && s.Bottom < lastMovable) {
            if (s.Top == s.Bottom) {
                MoveRow(s.Top, s.Top + 1);
                SetRow(s.Top + 1);
            } else {
                MoveRows(s.Top, s.Top + 1, s.Bottom - s.Top + 1);
                // A block moves as a whole and is selected again across every column, one row
                // lower. Up selects it one row higher.
                SetSelection(TGridRect{FixedCols(), s.Top + 1, ColCount() - 1, s.Bottom + 1});
            }
        } else if (key == VK_UP && s.Top > FixedRows()) {
            if (s.Top == s.Bottom) {
                MoveRow(s.Top, s.Top - 1);
                SetRow(s.Top - 1);
            } else {
                MoveRows(s.Top, s.Top - 1, s.Bottom - s.Top + 1);
                SetSelection(TGridRect{FixedCols(), s.Top - 1, ColCount() - 1, s.Bottom - 1});
            }
        }
    }
    // Runs only when CursorAdvance is not caDefault and Ctrl is not held.
    if (Navigation.CursorAdvance != caDefault && !shift.testFlag(ssCtrl)) {
        // Left and Right wrap at the first and the last column, swapped right to left.
        const quint16 towardsFirst = rightToLeft() ? VK_RIGHT : VK_LEFT;
        const quint16 towardsLast = rightToLeft() ? VK_LEFT : VK_RIGHT;
        const bool snake = Navigation.CursorAdvance == caSnake;
        // The cell before the move, as far as its merged block reaches: a block at the edge
        // goes round as its edge cell would.
        const GridGeometry geo = Geometry();
        // The extent of the merged block around the cell before the key: a block touching an edge
        // wraps as its edge cell would.
        const ShownRect wasBlock = geo.extent(ShownCell{ShownCol(m_lastKeyCell.X), ShownRow(m_lastKeyCell.Y)});
        const TGridCoord was{wasBlock.left.value(), wasBlock.top.value()};
        const TGridCoord wasEnd{wasBlock.right.value(), wasBlock.bottom.value()};
        int c = col(), r = row();
        bool wrap = false;
        // E.g. caSnake at the first data column of row 4: Left goes to the last data column of row
        // 3. Without caSnake it stays on row 4. Up and Down wrap the same way through the columns.
        if (key == towardsFirst && was.X == FixedCols()) {
            c = FirstFixedRightCol() - 1;
            if (snake && r > FixedRows())
                --r;
            wrap = true;
        } else if (key == VK_UP && was.Y == FixedRows()) {
            r = lastDataRow;
            if (snake && c > FixedCols())
                --c;
            wrap = true;
        } else if (key == towardsLast && wasEnd.X == lastDataCol) {
            c = FixedCols();
            if (snake && r < lastDataRow)
                ++r;
            wrap = true;
        } else if (key == VK_DOWN && wasEnd.Y == lastDataRow) {
            r = FixedRows();
            if (snake && c < FirstFixedRightCol() - 1)
                ++c;
            wrap = true;
        }
        if (wrap)
            focusCell(c, r, true);
    }
    // When Down or Up left the row unchanged, the walk goes on over rows that RowEnabled refuses.
    // E.g. from row 3, Down with rows 4 and 5 disabled lands on 6; with no enabled row the cell
    // stays.
    if (UsesEnabledRows() && Navigation.SkipDisabledRows && row() == rowBefore && (key == VK_UP || key == VK_DOWN)) {
        int r = rowBefore + (key == VK_UP ? -1 : 1);
        while (r >= FixedRows() && r < RowCount() && !RowEnabled(RealRowIndex(r)))
            r += key == VK_UP ? -1 : 1;
        if (r >= FixedRows() && r < RowCount() && r != rowBefore && RowEnabled(RealRowIndex(r)))
            SetRow(r);
    }
    // Linked column and row follow the new current cell.
    SyncLinkedCol();
    SyncLinkedRow();
}

void TExtStringGridInput::keyUp(quint16& key, TShiftState shift)
{
    // Navigation keys forget the incremental search text.
    if (key == VK_PRIOR || key == VK_NEXT || key == VK_END || (key >= VK_LEFT && key <= VK_DOWN) || key == VK_INSERT
        || key == VK_DELETE)
        SearchInc.clear();
    // The selection before the base call; with Shift its cells leave the disjunct list below.
    const TGridRect s0 = Selection();
    TExtStringGridEdit::keyUp(key, shift);
    // AlwaysEdit opens the editor after arrows and Tab, except on cells with a control graphic.
    if (Navigation.AlwaysEdit
        && ((key >= VK_LEFT && key <= VK_DOWN) || (key == VK_TAB && options().testFlag(goTabs)))
        && !HasControlGraphic(RealColIndex(col()), row()))
        ShowInplaceEdit();
    if (Selection() != m_moveSelection && (key == VK_TAB || (key >= VK_LEFT && key <= VK_DOWN))) {
        const TGridRect s = Selection();
        SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
        m_moveSelection = s;
    }
    // Disjunct cells are not picked while editing.
    if (!MouseActions.DisjunctCellSelect() || options().testFlag(goEditing))
        return;
    // Disjunct cells by keys: a range made with Shift joins the selected cells; Space selects the
    // current cell alone, Ctrl+Space adds or drops it.
    if (shift.testFlag(ssShift)) {
        // The old range leaves the list and the new one joins it, so a Shift range that shrinks
        // drops its cells.
        for (int r = s0.Top; r <= s0.Bottom; ++r)
            for (int c = s0.Left; c <= s0.Right; ++c)
                SetSelectedCells(c, r, false);
        AddSelectionToSelectedCells(TGridCoord{col(), row()});
    }
    // Only the Ctrl bit is passed on, so Shift+Space picks the cell alone, as plain Space does.
    if (key == VK_SPACE && PickDisjunctCell(col(), row(), shift & ssCtrl))
        RepaintCell(col(), row());
}

// Walks from the last entry down, so cells leaving the list while it runs do not shift the entries
// still to visit.
void TExtStringGridInput::DropSelectedCells()
{
    // The list only: the selection stays as it is. Each cell leaving it is repainted.
    for (int i = SelectedCellsCount() - 1; i >= 0; --i) {
        const TGridCoord p = SelectedCell(i);
        SetSelectedCells(p.X, p.Y, false);
    }
}

bool TExtStringGridInput::PickDisjunctCell(int col, int row, TShiftState shift)
{
    // Works on the base cell of a merged block, turned back into a display column.
    const QPoint b = BaseCell(RealColIndex(col), row);
    const TGridCoord base{DisplColIndex(b.x()), b.y()};
    if (IsFixed(base.X, base.Y))
        return false;
    bool allow = true;
    if (onSelectCell)
        onSelectCell(this, base.X, base.Y, allow);
    // A refusal from onSelectCell still counts as handled; nothing is picked.
    if (!allow)
        return true;
    if (shift.testFlag(ssShift)) {
        SetSelectedCells(base.X, base.Y, true);
    } else if (shift.testFlag(ssCtrl)) {
        SetSelectedCells(base.X, base.Y, !SelectedCells(base.X, base.Y));
    } else {
        DropSelectedCells();
        SetSelectedCells(base.X, base.Y, true);
    }
    // The base cell is left out, so a Ctrl toggle that dropped it is not undone by the range.
    AddSelectionToSelectedCells(base);
    RepaintCell(base.X, base.Y);
    return true;
}

void TExtStringGridInput::AddSelectionToSelectedCells(TGridCoord except)
{
    const TGridRect s = Selection();
    // A selection of one cell adds nothing; that cell is left to the caller.
    if (s.Left == s.Right && s.Top == s.Bottom)
        return;
    for (int r = s.Top; r <= s.Bottom; ++r)
        for (int c = s.Left; c <= s.Right; ++c)
            if (c != except.X || r != except.Y)
                SetSelectedCells(c, r, true);
}

// Characters typed into the grid. A character may start editing, go to OnKeyPress, be swapped for
// the decimal separator, or open the current cell's editor with it.
void TExtStringGridInput::wmChar(TWMKey& msg)
{
    QChar c(char16_t(msg.CharCode));
    const int rc = RealColIndex(col());
    const QString text = Cells(rc, row());
    // A text of that kind holding "<CONTROL" takes no typing.
    if (GetTextKind(text, EnableHTML) == 1 && text.toUpper().contains(QStringLiteral("<CONTROL"))) {
        msg.Result = 1;
        return;
    }
    // Typing switches editing on when CheckCanEdit allows it, starting from true.
    if (MouseActions.EditOnDblClickOnly()) {
        bool canEdit = true;
        CheckCanEdit(rc, row(), canEdit);
        if (canEdit) {
            SetEditChangeFlag();
            setOptions(options() | goEditing);
        }
    }
    const bool ctrl = keyState().testFlag(ssCtrl);
    // Ctrl+C, Ctrl+V and Ctrl+X arrive as control characters 3, 22 and 24. With clipboard
    // shortcuts on they are dropped here.
    if (Navigation.AllowClipboardShortCuts && ctrl && (c.unicode() == 3 || c.unicode() == 22 || c.unicode() == 24))
        return;
    // Range-select editing: a character other than Tab (9) or Escape (27) without Ctrl opens the
    // editable cell's editor. A simulated press on the cell does it, and the base call then passes
    // the character into the editor.
    if (MouseActions.RangeSelectAndEdit && !HasControlGraphic(rc, row()) && IsEditable(rc, row()) && c.unicode() != 9
        && c.unicode() != 27 && !ctrl) {
        // OnKeyPress sees a copy: a change made by the handler does not reach the editor.
        QChar copy = c;
        if (OnKeyPress)
            OnKeyPress(this, copy);
        m_startEditChar = c;
        SetEditChangeFlag();
        setOptions(options() | goEditing);
        ScrollInView(col(), row());
        // The typed character opens the cell as a press on it would (the press steps and
        // OnMouseDown run), then goes into its editor.
        const Rect cell = CellRect(col(), row());
        mouseDown(TMouseButton::mbLeft, TShiftState(), cell.left + 2, cell.top + 2);
        TExtStringGridEdit::wmChar(msg);
        return;
    }
    // With ExcelStyleDecimalSeparator, the keypad's '.' becomes the locale's decimal separator.
    if (c == u'.' && (msg.KeyData & kKeyDataKeypad) && ExcelStyleDecimalSeparator)
        c = platform::FormatSettings().DecimalSeparator;
    // Enter (13) on a control cell with AdvanceOnEnter goes to the grid below, which moves on.
    if (c.unicode() == 13 && HasControlGraphic(rc, row()) && Navigation.AdvanceOnEnter) {
        msg.CharCode = c.unicode();
        TExtStringGridEdit::wmChar(msg);
        return;
    }
    // Backspace and every character from 32 up open the editor while editing is on. OnKeyPress may
    // replace the character, or clear it to drop it.
    if (options().testFlag(goEditing) && c.unicode() != 9 && (c.unicode() == 8 || (c.unicode() >= 32 && c.unicode() <= 255) || c.unicode() > 255)) {
        if (OnKeyPress)
            OnKeyPress(this, c);
        if (c.isNull())
            return;
        // A cell made current without a move's checks (FocusCell keeps goEditing as it was)
        // takes no typing when it may not be edited, as F2 and Enter open nothing there.
        if (!IsEditable(rc, row()))
            return;
        m_startEditChar = c;
        if (!HasControlGraphic(rc, row()))
            showEditorChar(c);
        return;
    }
    // Any other character goes on with the swap of the decimal separator applied.
    msg.CharCode = c.unicode();
    TExtStringGridEdit::wmChar(msg);
}

void TExtStringGridInput::keyPress(QChar& key)
{
    const char16_t k = key.unicode();
    // Search by typing in a sorted grid, not while editing, and not for Enter, Escape or a null
    // character.
    if (k != 13 && k != 27 && k != 0 && !options().testFlag(goEditing) && Navigation.AutoGotoWhenSorted) {
        if (Navigation.AutoGotoIncremental) {
            // Backspace removes the last typed character. The tick count restarts, so the grid
            // timer keeps the text for now.
            if (k == 8)
                SearchInc.chop(1);
            else
                SearchInc += key;
            m_searchTics = 0;
        } else {
            SearchInc = key;
        }
        // Typing 'a' then 'b' searches "AB". A miss, or empty text, clears the search text, and
        // the current row stays.
        const int r = SearchInc.isEmpty() ? -1 : Search(SearchInc.toUpper());
        if (r < 0)
            SearchInc.clear();
        else
            SetRow(r);
    }
    // The grid below gets the key after the search as well.
    TExtStringGridEdit::keyPress(key);
}

} // namespace controls::grid
