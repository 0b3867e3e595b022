// Mouse button presses on the string grid: left, right and middle button.
#include "controls/grid/input/GridInput.h"

#include "controls/grid/io/Clipboard.h"
#include "controls/grid/util/ExtUtil.h"
#include "controls/grid/util/GridGlyphs.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QMouseEvent>
#include <memory>

namespace controls::grid {

using namespace platform;

bool TExtStringGridInput::FollowAnchor(int col, int row, const QString& anchor)
{
    bool autoHandle = true;
    if (OnAnchorClick)
        OnAnchorClick(this, row, col, anchor, autoHandle);
    if (!autoHandle)
        return true;
    if (anchor.toUpper().contains(QStringLiteral("CELL://"))) {
        // A link to another cell of the grid.
        const QString ref = anchor.mid(anchor.toUpper().indexOf(QStringLiteral("CELL://")) + 7);
        TGridCoord cell;
        if (ParseRCReference(ref, cell) && cell.X >= 0 && cell.Y >= 0 && cell.X < ColCount() && cell.Y < RowCount()) {
            FocusCell(cell.X, cell.Y);
            ScrollInView(cell.X, cell.Y);
        }
        return true;
    }
    // Only web and mail links are opened: never local files or programs.
    QString target = anchor.trimmed();
    if (target.toUpper().startsWith(QStringLiteral("WWW.")))
        target.prepend(QStringLiteral("http://"));
    const QUrl url(target, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https") || scheme == QStringLiteral("mailto")) && UrlOpener)
        UrlOpener(url);
    return true;
}

void TExtStringGridInput::wmLButtonDown(TWMMouse& msg)
{
    if (m_panning)
        StopPanning();
    m_doOnClick = true;
    m_mouseDownMove = true;
    m_mouseDownFlag = true;
    m_spinUpClick = m_spinDnClick = false;
    m_pressSpinUp = m_pressSpinDn = false;
    m_colSized = m_rowSized = false;
    m_pressSelection = Selection();
    const int x = msg.XPos, y = msg.YPos;
    m_pressX = x;
    m_pressY = y;
    m_pressLeftCol = leftCol();
    int c = -1, r = -1;
    mouseToCell(x, y, c, r);

    // The selection's handle: a drag of it enlarges the selection, which is then filled.
    if (SelectionResizer() && SelectionRectangle() && InSelectionHandle(x, y)) {
        StartSelectionResize(msg);
        return;
    }

    if (MouseActions.RangeSelectAndEdit && options().testFlag(goEditing) && !Selection().contains(c, r)) {
        SetEditChangeFlag();
        setOptions(options() & ~TGridOptions(goEditing));
    }
    // Asked once per press on a cell: a refusal leaves selection, current cell and events alone.
    if (c >= 0 && r >= 0 && OnCanClickCell) {
        bool allow = true;
        OnCanClickCell(this, r, c, allow);
        if (!allow)
            return;
    }
    // Over the cell selector the press is the selector's alone.
    if (m_cellSelectorMode) {
        CellSelectorClick(c, r);
        return;
    }
    if (c >= 0 && r >= 0 && CellPressAllowed(c, r, x, y))
        return;
    const int c0 = c, r0 = r;
    // The press knows one modifier only: Alt before Shift before Ctrl.
    const TShiftState pressShift = msg.Keys.testFlag(ssAlt)     ? TShiftState(ssAlt)
                                   : msg.Keys.testFlag(ssShift) ? TShiftState(ssShift)
                                   : msg.Keys.testFlag(ssCtrl)  ? TShiftState(ssCtrl)
                                                                : TShiftState{};
    const bool ctrl = pressShift.testFlag(ssCtrl), shiftKey = pressShift.testFlag(ssShift),
               alt = pressShift.testFlag(ssAlt);
    if (MouseActions.DisjunctCellSelect() && !ctrl && c >= FixedCols() && r >= FixedRows()) {
        DropSelectedCells();
        invalidate();
    }
    SearchInc.clear();
    m_oleSelectionClick = false;
    m_releaseEnded = false;
    m_pushedCellButton = TGridCoord{-1, -1};
    m_deselectState = false;
    m_disjunctPress = false;
    NoteSizingCandidates(x, y, c, r);
    // The list-view look draws its hot fixed cell pressed while the button is down.
    if (Look() == glListView && IsFixedPlace(m_hotFixedCell))
        RepaintCell(m_hotFixedCell.X, m_hotFixedCell.Y);

    if (c < 0 || r < 0) {
        HideInplaceEdit();
        NoteSizingOffsets();
        // The border of the last column (row) lies beside the cells: sizing it is no press on
        // the empty area, which a grid that keeps its header ignores.
        if (!FixedRowAlways() || InSizingZoneOutside(x, y))
            TExtStringGridEdit::wmLButtonDown(msg);
        return;
    }
    const QPoint base = BaseCell(RealColIndex(c), r);
    const int rc = base.x();
    const int dc = DisplColIndex(base.x());
    r = base.y();
    const Rect cell = CellRect(dc, r);
    if (MouseActions.CaretPositioning)
        m_lButFlg = true;
    // A fixed column's (row's) border sizes it (MouseActions.SizeFixedCol / SizeFixedRow). The
    // border noted at the last move may have gone from under the mouse since (a Ctrl+wheel zoom
    // sizes every column and row): then the press is a press on the cell under it.
    if (m_sizeFixed && FixedColBorderAt(x) < 0)
        m_sizeFixed = false;
    if (m_sizeFixedR && FixedRowBorderAt(y) < 0)
        m_sizeFixedR = false;
    if (m_sizeFixed) {
        m_sizingFixed = true;
        m_sizeFixedX = x;
        m_sizingFixedCol = FixedColBorderAt(x);
        viewport()->update();
        return;
    }
    if (m_sizeFixedR) {
        m_sizingFixedR = true;
        m_sizeFixedY = y;
        m_sizingFixedRow = FixedRowBorderAt(y);
        viewport()->update();
        return;
    }
    bool fixed = false;
    IsFixedCell(dc, r, fixed);
    const bool stdFixed = dc < FixedCols() || r < FixedRows();
    const bool extraFixed = fixed && !stdFixed;
    if (fixed || stdFixed)
        HideInplaceEdit();
    // A fixed cell drawn as a button is held down until the release.
    if ((fixed || stdFixed) && FixedAsButtons && options().testFlag(goFixedVertLine)
        && options().testFlag(goFixedHorzLine) && borderStyle() == platform::TBorderStyle::bsSingle
        && !(dc == 0 && IsNode(r) && IsInNodeGlyph(r, x - cell.left))) {
        m_pushedFixed = TGridCoord{dc, r};
        m_pushedCellButton = TGridCoord{dc, r};
        m_fixedCellPushed = true;
        RepaintCell(dc, r);
    }

    // Which half of an always-shown spin button was pressed, for the spin editor that opens.
    // The buttons stand at the cell's end: its right, or its left right to left.
    if (ControlLook.SpinButtonsAlwaysVisible() && HasSpinEdit(rc, r) && mirroredIn(x, cell) > cell.right - 18) {
        // Remembered for the spin editor that opens: it steps once by the half pressed. The
        // middle pixel row belongs to the upper half.
        m_spinDnClick = y > cell.top + (cell.bottom - cell.top) / 2;
        m_spinUpClick = !m_spinDnClick;
        m_pressSpinUp = m_spinUpClick;
        m_pressSpinDn = m_spinDnClick;
    }
    // Column 0 of a grid with nodes and no fixed column is never current: a press on a block that
    // begins there, off the node's button, is a press on the block, which is current at its cell
    // in the next column, as the keys make it.
    const bool blockPastNodeColumn = dc == 0 && FirstNavigableCol() == 1 && !options().testFlag(goRowSelect)
                                     && ColCount() > 1 && IsMergedCell(rc, r) && !(IsNode(r) && IsInNodeGlyph(r, x - cell.left))
                                     && Geometry().extent(ShownCell{ShownCol(0), ShownRow(r)}).right.value() >= 1;
    if (!blockPastNodeColumn && NodePress(dc, r, x, y, cell, pressShift))
        return;
    if (IsRadio(rc, r)) {
        bool editable = IsEditable(rc, r);
        if (editable || ControlLook.RadioAlwaysActive) {
            HideInplaceEdit();
            // The items run from the cell's right end right to left, as they are painted.
            RadioGroupClick(rc, r, mirroredIn(x, cell) - cell.left, y - cell.top);
            setFocus(Qt::MouseFocusReason);
            return;
        }
    }
    // A press kept for a drag (which starts when the mouse moves away) selects nothing: the grid
    // takes the focus and the press is reported as a click on the cell.
    if (OleNotePress(x, y, dc, r, rc)) {
        setFocus(Qt::MouseFocusReason);
        if (onMouseDown)
            onMouseDown(this, TMouseButton::mbLeft, pressShift, x, y);
        if (OnClickCell)
            OnClickCell(this, r, dc);
        return;
    }
    if (HasRating(rc, r) && IsEditable(rc, r)) {
        HideInplaceEdit();
        // Half a star per 9 pixels from the cell's start, its right edge right to left.
        double rate = int((mirroredIn(x, cell) - cell.left) / 9) / 2.0;
        if (RatingChange(rc, r, rate)) {
            SetFloats(rc, r, rate);
            RepaintCell(dc, r);
        }
        return;
    }
    if (HasButton(dc, r)) {
        HideInplaceEdit();
        if (!fixed && !stdFixed) {
            m_forceSel = true;
            selectCell(dc, r);
            m_forceSel = false;
        }
        const Rect b = GetCellButtonRect(dc, r);
        if (b.contains(x, y)) {
            PushButton(dc, r, true);
            m_pushedCellButton = TGridCoord{dc, r};
            if (OnClickCell)
                OnClickCell(this, r, dc);
            return;
        }
    }
    // The expand button is handled as the cell's button: the editor goes, a data cell is
    // offered to the selection check, and only a press on the button itself pushes it.
    if (HasExpand(rc, r)) {
        HideInplaceEdit();
        if (!fixed && !stdFixed) {
            m_forceSel = true;
            selectCell(dc, r);
            m_forceSel = false;
        }
        if (GetExpandRect(rc, r).contains(x, y)) {
            PushButton(dc, r, true);
            m_pushedCellButton = TGridCoord{dc, r};
            if (OnClickCell)
                OnClickCell(this, r, dc);
            return;
        }
    }
    // A merged cell: the press goes on at its base cell, which the grid's own handling then
    // selects: the block's top-left corner, its top-right one right to left.
    if (IsMergedCell(rc, r) && !fixed && !onMouseDown) {
        msg.XPos = rightToLeft() ? cell.right - 3 : cell.left + 2;
        msg.YPos = cell.top + 2;
        if (blockPastNodeColumn) {
            const Rect next = cellRect(1, r);
            msg.XPos = rightToLeft() ? next.right - 3 : next.left + 2;
        }
    }
    if (dc >= ColCount() || r >= RowCount()) {
        TExtStringGridEdit::wmLButtonDown(msg);
        return;
    }
    NoteSizingOffsets();
    // Disjunct rows and columns: Shift extends, Ctrl on a selected one deselects it at the
    // release, a plain press starts afresh.
    if (MouseActions.DisjunctRowSelect() && r >= FixedRows() && (dc != 0 || !MouseActions.HotmailRowSelect())) {
        if (shiftKey) {
            TExtStringGridEdit::wmLButtonDown(msg);
            SetSelection(TGridRect{std::min(dc, m_pressSelection.Left), std::min(r, m_pressSelection.Top),
                                   std::max(dc, m_pressSelection.Left), std::max(r, m_pressSelection.Top)});
            return;
        }
        if (ctrl || MouseActions.DisjunctRowSelectNoCtrl) {
            if (RowSelect(MouseActions.RowSelectPersistent ? RealRowIndex(r) : r))
                m_deselectState = true;
        } else {
            m_disjunctPress = true;
            if (!alt)
                ClearRowSelect();
        }
    }
    if (MouseActions.DisjunctColSelect() && dc >= FixedCols()) {
        if (ctrl) {
            if (ColSelect(dc))
                m_deselectState = true;
        } else {
            m_disjunctPress = true;
            ClearColSelect();
        }
    }
    // Links and form controls in the cell text (the pressed cell, which of a merged cell shows
    // its base cell's text).
    if (PressOnCellText(c0, r0, x, y))
        return;

    // Whole rows, columns or everything by their headers (the mode the mouse move chose).
    m_moveCell = -1;
    const TGridRect s0 = m_pressSelection;
    const TGridCoord oldCurrent{col(), row()};
    if (dc < FixedCols() && r < FixedRows() && MouseActions.AllSelect && options().testFlag(goRangeSelect)
        && m_mouseSelectMode == msAllSelect) {
        setFocus(Qt::MouseFocusReason);
        // The export hook hears of a whole-grid selection as of an export that starts, reaches the
        // last row and does not go on.
        ExportNotification(esExportStart, -1);
        ExportNotification(esExportNewRow, RowCount() - 1);
        ExportNotification(esExportFail, -1);
        // Every data cell, as Ctrl+A selects: the fixed footer rows below them and the fixed right
        // columns beside them are not selectable cells.
        TGridRect all{FirstNavigableCol(), FixedRows(), FirstFixedRightCol() - 1, FirstFooterRow() - 1};
        CornerSelectAll(all);
        SetSelection(all);
        HeaderSelectionDone(oldCurrent);
    } else if (dc < FixedCols() && r >= FixedRows() && r < FirstFooterRow() && MouseActions.RowSelect
               && m_mouseSelectMode == msRowSelect) {
        if (m_editing)
            setFocus(Qt::MouseFocusReason);
        if (MouseActions.DisjunctCellSelect())
            ClearSelectedCells();
        const int from = shiftKey ? std::min(r, s0.Top) : r;
        const int to = shiftKey ? std::max(r, s0.Top) : r;
        SetSelection(TGridRect{FirstNavigableCol(), from, ColCount() - 1, to});
        HeaderSelectionDone(oldCurrent);
        m_mouseSelectStart = r;
        RepaintCol(0);
    } else if (r < FixedRows() && dc >= FixedCols() && dc < FirstFixedRightCol() && MouseActions.ColSelect
               && options().testFlag(goRangeSelect) && m_mouseSelectMode == msColumnSelect) {
        setFocus(Qt::MouseFocusReason);
        if (MouseActions.DisjunctCellSelect())
            ClearSelectedCells();
        int from = dc, to = dc;
        if (shiftKey) {
            from = dc < s0.Left ? dc : s0.Left;
            to = dc < s0.Left ? s0.Right : dc;
        }
        SetSelection(TGridRect{from, FixedRows(), to, FirstFooterRow() - 1});
        HeaderSelectionDone(oldCurrent);
        m_mouseSelectStart = dc;
    }
    if (r < FixedRows() && dc >= FixedCols())
        m_moveCell = dc;
    else if (dc < FixedCols() && r >= FixedRows())
        m_moveCell = r;
    m_moveOfsX = x - cell.left;
    m_moveOfsY = y - cell.top;

    bool canEdit = options().testFlag(goEditing) || MouseActions.RangeSelectAndEdit;
    CheckCanEdit(rc, r, canEdit);

    // A check box or radio button of the cell.
    const bool hotmail = dc == 0 && MouseActions.HotmailRowSelect();
    if ((canEdit || ControlLook.CheckAlwaysActive || hotmail) && (HasCheckBox(rc, r) || HasRadioButton(rc, r))
        && IsInCheckBox(rc, r, x, y)) {
        HideInplaceEdit();
        setFocus(Qt::MouseFocusReason);
        bool state = false;
        if (HasRadioButton(rc, r)) {
            CheckRadioButton(rc, r, true);
            if (OnRadioButtonClick)
                OnRadioButtonClick(this, rc, r);
        } else {
            const bool rowWasSelected = hotmail && r < RowCount() && RowSelect(RowSelectIndex(r));
            // The header's row box stands for every data row: it selects them all unless all are
            // selected already, whether or not the header cell takes an edit.
            const bool headerRowBox = hotmail && r < FixedRows();
            const bool selectAll = headerRowBox && !GetCellGraphic(rc, r)->CellBoolean;
            if (headerRowBox)
                CheckBoxChange(rc, r, selectAll);
            else
                ToggleCellCheck(rc, r, true);
            if (ShowModified.Enabled) {
                SetRowModified(RealRowIndex(r), true);
                RepaintCell(0, r);
            }
            if (hotmail)
                HotmailRowPress(r, !rowWasSelected);
            GetCheckBoxState(rc, RealRowIndex(r), state);
            if (headerRowBox)
                state = selectAll;
            if (!Navigation.AlwaysEdit && dc >= FixedCols() && r >= FixedRows() && (dc != col() || r != row()))
                moveCurrent(dc, r, true, true);
            CheckBoxClick(rc, r, state);
            // The header's check box checks or clears the whole column (with HotmailRowSelect:
            // selects or deselects every row), the footer rows left alone.
            if (r < FixedRows() && MouseActions.CheckAllCheck) {
                for (int dr = FixedRows(); dr < FirstFooterRow(); ++dr) {
                    if (MouseActions.HotmailRowSelect())
                        SetRowSelect(RowSelectIndex(dr), state);
                    else if (HasCheckBox(rc, dr))
                        SetCellCheckState(rc, dr, state);
                }
                invalidate();
            }
        }
        if (HideFocusRect)
            RepaintCell(dc, r);
        if (onMouseDown)
            onMouseDown(this, TMouseButton::mbLeft, msg.Keys, x, y);
        click();
        return;
    }

    // A list cell whose drop button always shows, or direct editing: the editor of the old cell
    // goes before the press moves on.
    const bool dataCell = !fixed && !stdFixed;
    const bool editOnDbl = MouseActions.EditOnDblClickOnly();
    const bool hasCombo = dataCell && ControlLook.DropDownAlwaysVisible() && HasComboBox(rc, r);
    const bool directEdit = (canEdit || (editOnDbl && hasCombo)) && (MouseActions.DirectEdit || hasCombo);
    if (directEdit) {
        // A list that opens only by a double click ends here without reporting an edit done:
        // the report would take the editing option away before the next cell's list opens.
        if (editOnDbl && hasCombo)
            m_editActive = false;
        HideInplaceEdit();
        setFocus(Qt::MouseFocusReason);
    }
    const TGridRect sel = Selection();
    const bool alreadyCurrent = cell.contains(x, y) && sel.Left == dc && sel.Right == dc && sel.Top == r && sel.Bottom == r;
    // Range selection with editing: a press on a cell that may not be edited starts a range.
    bool restoreSelecting = false;
    if (!alreadyCurrent && MouseActions.RangeSelectAndEdit && !fixed && !canEdit) {
        SetEditChangeFlag();
        setOptions(options() & ~TGridOptions(goEditing));
        restoreSelecting = true;
    }

    if (extraFixed) {
        if (!(FloatingFooter.Visible && FloatingFooter.FooterStyle == fsFixedLastRow && r == RowCount() - 1) && OnClickCell)
            OnClickCell(this, r, dc);
        return;
    }

    // A press on the cell just past the visible ones (or on the left column of a grid scrolled
    // right) would scroll a range selection along; NoAutoRangeScroll keeps it a plain press.
    const bool edgeCell = r == TopRow() + visibleRowCount() || dc == leftCol() + visibleColCount()
                          || (dc == leftCol() && leftCol() > FixedCols());
    const int oldTop = TopRow();
    const bool keepLeft = options().testFlag(goRowSelect) && Navigation.KeepHorizScroll;
    if (!SelectionHidden()) {
        const int oldLeft = leftCol();
        const bool alwaysEdit = Navigation.AlwaysEdit;
        // The lock and the switched-off AlwaysEdit are put back also when the press fails.
        struct Restore {
            TExtStringGridInput& g;
            bool alwaysEdit, keepLeft;
            int oldLeft;
            ~Restore()
            {
                g.Navigation.AlwaysEdit = alwaysEdit;
                if (keepLeft) {
                    if (g.leftCol() != oldLeft)
                        g.setLeftCol(oldLeft);
                    g.EndUpdate();
                }
            }
        } restore{*this, alwaysEdit, keepLeft, oldLeft};
        if (keepLeft)
            BeginUpdate();
        Navigation.AlwaysEdit = false;
        TExtStringGridEdit::wmLButtonDown(msg);
    }
    if (edgeCell && MouseActions.NoAutoRangeScroll && gridState() == TGridState::gsSelecting)
        setGridState(TGridState::gsNormal);
    // The range the press started survives what the click events below do to the options.
    restoreSelecting = restoreSelecting && gridState() == TGridState::gsSelecting;
    if (MouseActions.NoScrollOnPartialRow && TopRow() != oldTop) {
        setTopRow(oldTop);
        // The press scrolled a partly shown row into view: end it here, as if released.
        QCoreApplication::postEvent(viewport(), new QMouseEvent(QEvent::MouseButtonRelease, QPointF(x, y),
                                                                viewport()->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                                                                Qt::NoButton, Qt::NoModifier));
    }

    if (!(r < FixedRows() && InHeaderSizingBorder(x, y, c0, r0)) && OnClickCell)
        OnClickCell(this, r, dc);
    if (OnCellValidate) {
        m_entered = false;
        RememberCellValue(col(), row());
    }
    // A merged data cell opens its editor at once when it already was current or with direct
    // editing.
    if (dataCell && canEdit && IsMergedCell(rc, r) && (alreadyCurrent || MouseActions.DirectEdit))
        ShowInplaceEdit();
    if (x - cell.left >= 4 && cell.right - x >= 4 && dataCell && directEdit && !HasControlGraphic(rc, r)) {
        if (editOnDbl && hasCombo) {
            SetEditChangeFlag();
            setOptions(options() | goEditing);
            setFocus(Qt::MouseFocusReason);
        }
        bool allow = true;
        CellChanging(dc, r, allow);
        if (allow) {
            FocusCell(dc, r);
            RememberCellValue(dc, r);
            ShowInplaceEdit();
        }
    }
    if (restoreSelecting && gridState() != TGridState::gsSelecting)
        setGridState(TGridState::gsSelecting);
}

void TExtStringGridInput::mouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    int c = -1, r = -1;
    mouseToCell(x, y, c, r);
    if (MouseActions.RangeSelectAndEdit && button == TMouseButton::mbLeft && !MouseActions.EditOnDblClickOnly()) {
        if (c == col() && r == row() && !options().testFlag(goEditing) && IsEditable(RealColIndex(c), r)) {
            SetEditChangeFlag();
            setOptions(options() | goEditing);
            TExtStringGridEdit::mouseDown(button, shift, x, y);
            ShowInplaceEdit();
            return;
        }
        if ((c != col() || r != row()) && options().testFlag(goEditing) && shift.testFlag(ssShift)) {
            SetEditChangeFlag();
            setOptions(options() & ~TGridOptions(goEditing));
            TExtStringGridEdit::mouseDown(button, shift, x, y);
            return;
        }
    }
    if (FixedDropDownPress(c, r, x))
        return;
    if (IsHoverFixedCell(c, r) && r == FixedRows() - 1 && ControlLook.FixedGradientDownTo() != clNone)
        RepaintCell(c, r);
    TGridCombo* combo = EditCombo();
    const bool comboWasShown = combo && combo->isVisible();
    {
        // An editor that the press opens is being opened: its text changes on the way are not
        // the user's, so the cell does not take them as typed text (ShowEditProcess).
        const bool editStart = m_editStart;
        m_editStart = true;
        const auto opened = qScopeGuard([this, editStart] { m_editStart = editStart; });
        TExtStringGridEdit::mouseDown(button, shift, x, y);
    }
    // Shift extended the selection: its frame is drawn anew.
    if (shift.testFlag(ssShift) && SelectionRectangle())
        RepaintRect(Selection());
    // A press on the right end of a list cell, where its editor's drop button shows, that opens
    // the editor drops its list too (on the release, which an open list would take for a click
    // beside it).
    m_dropOnRelease = combo && !comboWasShown && combo->isVisible() && button == TMouseButton::mbLeft && c == col()
                      && r == row() && x >= cellRect(c, r).right - combo->ButtonWidth() - 4;
    // The sizing candidate of the press is the cell left of (above) the press; at the far end of
    // a border's zone that point lies in the next cell while the base grid sizes this one: the
    // live size and its events follow the one that is sized.
    if (gridState() == TGridState::gsColSizing && sizingIndex() >= 0 && sizingIndex() < ColCount()
        && sizingIndex() != SizedCol()) {
        m_colClicked = sizingIndex();
        m_colClickedSize = colWidths(m_colClicked);
        NoteSizingOffsets();
    } else if (gridState() == TGridState::gsRowSizing && sizingIndex() >= 0 && sizingIndex() < RowCount()
               && sizingIndex() != SizedRow()) {
        m_rowClicked = sizingIndex();
        m_rowClickedSize = rowHeights(m_rowClicked);
        NoteSizingOffsets();
    }
    if (c >= 0 && r >= 0 && FixedCellPressEdit(button, c, r, x, y))
        return;
    SyncLinkedCol();
    SyncLinkedRow();
}

void TExtStringGridInput::wmRButtonDown(TWMMouse& msg)
{
    if (m_panning)
        StopPanning();
    TExtStringGridEdit::wmRButtonDown(msg);
    const int x = msg.XPos, y = msg.YPos;
    int c = -1, r = -1;
    mouseToCell(x, y, c, r);
    if (c < 0 || r < 0)
        return;
    bool fixed = false;
    IsFixedCell(c, r, fixed);
    const bool dataCell = !fixed && c >= FixedCols() && r >= FixedRows();
    // A right press selects the cell as a left one would (SelectOnRightClick); a cell already among
    // disjunct selected cells keeps that selection for what the right button opens.
    if (MouseActions.SelectOnRightClick && dataCell && !(MouseActions.DisjunctCellSelect() && SelectedCells(c, r))) {
        if (!HasControlGraphic(RealColIndex(c), r)) {
            if (OnRightClickCell) {
                FocusCell(c, r);
            } else {
                mouseDown(TMouseButton::mbLeft, TShiftState{}, x, y);
                mouseUp(TMouseButton::mbLeft, TShiftState{}, x, y);
            }
        }
        const bool selected = IsSelected(c, r);
        if (selected) {
            bool canSelect = true;
            if (onSelectCell)
                onSelectCell(this, c, r, canSelect);
        } else {
            const QPoint base = BaseCell(RealColIndex(c), r);
            const int oldLeft = leftCol();
            const bool keepLeft = Navigation.KeepHorizScroll;
            if (keepLeft)
                BeginUpdate();
            FocusCell(DisplColIndex(base.x()), base.y());
            if (keepLeft) {
                if (leftCol() != oldLeft)
                    setLeftCol(oldLeft);
                EndUpdate();
            }
        }
        if (MouseActions.DisjunctRowSelect() && r < FirstFooterRow()) {
            const int flag = MouseActions.RowSelectPersistent ? RealRowIndex(r) : r;
            if (msg.Keys.testFlag(ssCtrl) || MouseActions.DisjunctRowSelectNoCtrl) {
                SetRowSelect(flag, !RowSelect(flag));
            } else if (PopupMenu && RowSelectCount() > 1) {
                // The menu the right button opens works on the rows: on one of several selected
                // rows it keeps them all, elsewhere it takes that row alone.
                if (!selected) {
                    ClearRowSelect();
                    SetRowSelect(flag, true);
                }
            } else {
                ClearRowSelect();
                SetRowSelect(flag, true);
            }
        }
    }
    if (OnRightClickCell)
        OnRightClickCell(this, r, c);
    // A link that may be edited opens its editor on a right press (a left one follows it).
    if (URLShow() && URLEdit && IsURL(Cells(RealColIndex(c), r))) {
        FocusCell(c, r);
        ShowInplaceEdit();
    }
}

void TExtStringGridInput::StartSelectionResize(TWMMouse& msg)
{
    // The selection goes to the clipboard, to be pasted into the enlarged selection at the
    // release; until then the drag grows the selection from its top-left.
    m_dropSelection = Selection();
    io::CopySelectionToClipboard(*this);
    m_mouseResize = true;
    setFocus(Qt::MouseFocusReason);
    // The press on the handle is reported as the grid's press (OnMouseDown) with the selection
    // and the current cell left as they are; a grid that edits leaves it out, as there the press
    // would open an editor.
    if (!options().testFlag(goEditing) && !MouseActions.RangeSelectAndEdit && onMouseDown)
        onMouseDown(this, TMouseButton::mbLeft, msg.Keys, msg.XPos, msg.YPos);
    msg.Result = 1;
}

void TExtStringGridInput::RadioGroupClick(int col, int row, int xOffset, int yOffset)
{
    const QPoint b = BaseCell(col, row);
    if (!IsFixed(DisplColIndex(b.x()), b.y()))
        FocusCell(DisplColIndex(b.x()), b.y());
    const platform::TStringList* items = GetRadioStrings(col, row);
    if (!items || items->Count() == 0)
        return;
    const int pitch = ControlLook.ControlStyle() >= csWinXP ? 16 : ControlLook.RadioSize();
    TCellGraphic* g = GetCellGraphic(col, row);
    // The items are measured in the font the cell is painted with (its properties, its column's
    // font, OnGetCellColor), not the grid's: a larger font makes wider and taller items.
    platform::Font cellFont;
    platform::Brush cellBrush{color(), platform::BrushStyle::Solid};
    GetFontProperties(DisplColIndex(col), col, row, TGridDrawState{}, cellFont, cellBrush);
    const QFontMetrics fm(cellFont.font);
    int chosen = -1;
    int sum = 0;
    for (int i = 0; i < items->Count(); ++i) {
        const int span = g && g->CellBoolean ? fm.horizontalAdvance(items->Strings(i)) + pitch
                                             : std::max(pitch, fm.height());
        const int offset = g && g->CellBoolean ? xOffset : yOffset;
        if (offset >= sum && offset < sum + span) {
            chosen = i;
            break;
        }
        sum += span;
    }
    if (chosen < 0)
        return;
    // A group that keeps its own index stores the item there; a text-driven one (an index below
    // -1) holds the chosen item as the cell's text, which is what is saved and exported.
    if (g && g->CellIndex < -1)
        SetCells(col, row, items->Strings(chosen));
    else
        SetRadioIdx(col, row, chosen);
    SetCells(col, row, Cells(col, row));
    if (g)
        g->CellVar = chosen;
    if (OnRadioClick)
        OnRadioClick(this, col, row, chosen);
}

void TExtStringGridInput::CornerSelectAll(TGridRect&) {}

void TExtStringGridInput::CellSelectorClick(int, int) {}

bool TExtStringGridInput::FixedDropDownPress(int c, int r, int x)
{
    if (c < 0 || r < 0 || !ControlLook.FixedDropDownButton || !IsHoverFixedCell(c, r))
        return false;
    const Rect cell = cellRect(c, r);
    // The button is the right 16 pixels; where columns are sized its last 2 pixels are the border's.
    // Counted as left to right: right to left the button is the left 16 pixels.
    x = mirroredIn(x, cell);
    const int end = options().testFlag(goColSizing) ? cell.right - 2 : cell.right;
    if (x <= cell.right - 16 || x >= end)
        return false;
    m_dropDownDown = true;
    RepaintCell(c, r);
    QMenu* menu = FixedDropDownMenu;
    if (!menu && !OnFixedDropDownClick)
        return true;
    m_noMouseLeave = true;
    if (menu)
        menu->setProperty("tag", c);
    bool keep = false;
    if (OnFixedDropDownClick)
        OnFixedDropDownClick(this, c, r, menu, keep);
    if (!menu) {
        m_noMouseLeave = keep;
        return true;
    }
    // The menu takes the mouse until it closes, the release included: the header stays lit and
    // its button down until then.
    m_mouseDownMove = false;
    const TGridCoord old = m_hoverFixed;
    m_hoverFixed = TGridCoord{c, r};
    if (old.X >= 0 && (old.X != c || old.Y != r))
        RepaintCell(old.X, old.Y);
    RepaintCell(c, r);
    QPointer<TExtStringGridInput> self(this);
    auto closed = std::make_shared<QMetaObject::Connection>();
    *closed = QObject::connect(menu, &QMenu::aboutToHide, this, [self, closed, keep, c, r] {
        QObject::disconnect(*closed);
        if (!self)
            return;
        self->m_dropDownDown = false;
        self->m_hoverFixed = TGridCoord{-1, -1};
        self->m_noMouseLeave = keep;
        if (c < self->ColCount() && r < self->RowCount())
            self->RepaintCell(c, r);
    });
    menu->popup(viewport()->mapToGlobal(QPoint(cell.left, cell.bottom - 16)));
    return true;
}

void TExtStringGridInput::HotmailRowPress(int r, bool on)
{
    // Only a data row becomes the selection (the header's box is the whole column's).
    if (r < FixedRows() || r >= RowCount())
        return;
    // The press inverts the row's flag once, whether or not the box's own toggle did (it is
    // refused where column 0 may not be edited); selecting the row must leave the flag so.
    const int flag = RowSelectIndex(r);
    SetSelection(TGridRect{FirstNavigableCol(), r, ColCount() - 1, r});
    SetRowSelect(flag, on);
    // The flag belongs to another row number than the one shown: its box repaints by hand.
    if (RealRowIndex(r) != r)
        RepaintCell(0, r);
    // A row just unchecked shows no selection; the selection is parked outside the cells, not
    // hidden, so that the next press or key selects as usual.
    if (!on && r == row())
        setSelection(TGridRect{ColCount(), RowCount(), ColCount(), RowCount()});
}

bool TExtStringGridInput::CellPressAllowed(int, int, int, int) { return false; }

bool TExtStringGridInput::FixedCellPressEdit(TMouseButton, int, int, int, int) { return false; }

bool TExtStringGridInput::PressOnCellText(int col, int row, int, int)
{
    const QPoint base = BaseCell(RealColIndex(col), row);
    const QString text = Cells(base.x(), base.y());
    if (URLShow() && GetTextKind(text, EnableHTML) != 1 && IsURL(text)) {
        FollowAnchor(DisplColIndex(base.x()), base.y(), text);
        return true;
    }
    return false;
}

bool TExtStringGridInput::LinkInCellTextAt(int col, int row, int, int)
{
    const QPoint base = BaseCell(RealColIndex(col), row);
    const QString text = Cells(base.x(), base.y());
    return URLShow() && GetTextKind(text, EnableHTML) != 1 && IsURL(text);
}

void TExtStringGridInput::wmMButtonDown(TWMMouse& msg)
{
    if (m_panning) {
        StopPanning();
    } else if (IntelliPan != ipNone && FixedRows() < RowCount()) {
        m_panning = true;
        m_panPos = QPoint(msg.XPos, msg.YPos);
        m_panDirection = QPoint(0, 0);
        m_panOldCursor.reset();
        if (viewport()->testAttribute(Qt::WA_SetCursor))
            m_panOldCursor = viewport()->cursor();
        SetGridCursor(GridPanCursor(0, 0));
        setWindowTimer(kPanTimerId, kPanTimerMs);
        viewport()->grabMouse();
        viewport()->update();
        return;
    }
    TExtStringGridEdit::wmMButtonDown(msg);
}

} // namespace controls::grid
