// The fixed-cell editors and the form controls of HTML cells: what a press, a double click or a
// key starts, and what the editor boxes write back.
#include "controls/grid/auxwin/GridAux.h"

#include "controls/grid/html/HTMLDraw.h"
#include "controls/grid/html/HTMLUtil.h"
#include "controls/grid/util/ExtUtil.h"

#include "platform/draw/Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScopedValueRollback>

namespace controls::grid {

using platform::TGridState;
using platform::TWMKey;
using platform::TWMMouse;

namespace {

// The three control types that StartControlEdit opens in the one-line edit box and whose value
// EndControlEdit reads from it; StartControlEdit ignores every other type but COMBO.
bool isTextControl(const QString& type)
{
    return type == QLatin1String("EDIT") || type == QLatin1String("PASSWORD") || type == QLatin1String("MASK");
}

} // namespace

// --- ending them (before rows or columns move) --------------------------------------------------------------

void TExtStringGridAux::EndOpenEdits()
{
    // A change made by an editor's own validation or done handler is that handler's business.
    const bool stopping = (m_editTrans && m_editTrans->Stopping()) || (m_comboTrans && m_comboTrans->Stopping());
    // The flag is raised for the whole block, so a second call that an editor's EndEdit or
    // EndControlEdit may set off while this one runs skips the block. The block is also skipped
    // while an editor is stopping itself or the grid is being destroyed. The base class's
    // EndOpenEdits runs in every case.
    if (!m_endingForStructure && !stopping && !Destroying()) {
        const QScopedValueRollback<bool> ending(m_endingForStructure, true);
        if (m_editTrans && m_editTrans->isVisible())
            m_editTrans->EndEdit();
        if (m_comboTrans && m_comboTrans->isVisible())
            m_comboTrans->EndEdit();
        if (m_ctrlEditing) {
            // The box goes: the keys typed next go to the grid, not to a hidden box.
            QWidget* focused = QApplication::focusWidget();
            // Read before EndControlEdit, because hiding the box can move the focus and the check
            // would then find nothing.
            const bool hadKeys = focused && ((m_ctrlEdit && (focused == m_ctrlEdit || m_ctrlEdit->isAncestorOf(focused)))
                                             || (m_ctrlCombo && (focused == m_ctrlCombo || m_ctrlCombo->isAncestorOf(focused))));
            EndControlEdit();
            if (hadKeys)
                setFocus(Qt::OtherFocusReason);
        }
        // Both lists are hidden directly rather than through closeFilterDropDown, so the check
        // list's OnCancel does not run and its ticks are not applied as a filter.
        if (m_dropList && m_dropList->isVisible()) {
            m_dropList->hide();
            SetFilterColumn(-1);
        }
        if (m_dropCheckList && m_dropCheckList->isVisible()) {
            m_dropCheckList->hide();
            SetFilterColumn(-1);
        }
        // A header drag under way is cancelled as well: the move it aimed at may no longer fit the
        // new rows or columns.
        const TGridState st = gridState();
        if (st == TGridState::gsColMoving || st == TGridState::gsRowMoving)
            cancelMode();
    }
    TExtStringGridInput::EndOpenEdits();
}

// --- fixed cells -----------------------------------------------------------------------------------------

void TExtStringGridAux::StartFixedCellEdit(int col, int row)
{
    // If an open editor does not stop (StopEdit returns false), it stays open and no new edit
    // starts.
    if (m_editTrans->isVisible() && !m_editTrans->StopEdit())
        return;
    if (m_comboTrans->isVisible() && !m_comboTrans->StopEdit())
        return;
    // The can-edit event takes the row first, as it does for every other cell the user edits.
    bool canEdit = true;
    // The display column goes to the event, while the cell's text is read and written through its
    // real column.
    if (OnCanEditCell)
        OnCanEditCell(this, row, col, canEdit);
    if (!canEdit)
        return;
    // These are what the constructor's change handler reports to OnEditChange, so they must be set
    // before the editor shows.
    m_fixedColEdit = col;
    m_fixedRowEdit = row;
    // Only column 0 takes the fixed-columns editor. Every other column takes the fixed-rows
    // editor, including a fixed column past the first.
    TGridFixedCellEditor editor = col == 0 ? MouseActions.FixedColsEditor : MouseActions.FixedRowsEditor;
    platform::TStringList values;
    values.Assign(&MouseActions.FixedComboValues);
    FixedEdit(col, row, editor, values);

    // The editor sits one pixel inside the cell on every side, so the cell's border stays visible
    // around it.
    const Rect r = CellRect(col, row).inflated(-1, -1);
    const int rc = RealColIndex(col);
    const QString text = Cells(rc, row);
    if (editor == fceComboEdit || editor == fceComboList) {
        TGridTransCombo* combo = m_comboTrans;
        {
            // Filling the list and loading the cell's text are no changes of the user's: the
            // change event would report the items passed on the way.
            const QSignalBlocker quiet(combo);
            combo->clear();
            for (int i = 0; i < values.Count(); ++i)
                combo->addItem(values.Strings(i));
            combo->SetEditable(editor == fceComboEdit);
            // findText gives -1 for a text that is not among the values. The list then shows no
            // choice, and only the editable kind puts the cell's text back into its edit part.
            const int index = combo->findText(text);
            combo->setCurrentIndex(index);
            if (editor == fceComboEdit)
                combo->setEditText(text);
        }
        // A worked example: inflated edges 11..49 put the combo at x 10 with a width of 39, one
        // pixel further left than the plain edit.
        combo->setGeometry(r.left - 1, r.top - 1, r.right - r.left + 1, r.bottom - r.top);
        // The real column, so the written-back value reaches the data column whatever the display
        // order.
        combo->Col = rc;
        combo->Row = row;
        combo->show();
        combo->setFocus();
        return;
    }
    TGridTransEdit* edit = m_editTrans;
    edit->setGeometry(r.left, r.top, r.width(), r.height());
    edit->setText(text);
    edit->Col = rc;
    edit->Row = row;
    edit->show();
    edit->setFocus();
}

// Returns true once it hands the cell to StartFixedCellEdit, even if that declines, so the press
// counts as taken.
bool TExtStringGridAux::FixedCellEditByPress(int col, int row, int x, int y, bool right)
{
    if (col < 0 || row < 0)
        return false;
    const bool fixedRow = row < FixedRows();
    const bool fixedCol = col < FixedCols();
    if (!fixedRow && !fixedCol)
        return false;
    const TGridFixedCellEdit wanted = right ? fceRightClick : fceLeftClick;
    // A corner cell is both a fixed row and a fixed column: either setting matching the button
    // starts the edit.
    if (!((fixedRow && MouseActions.FixedRowsEdit == wanted) || (fixedCol && MouseActions.FixedColsEdit == wanted)))
        return false;
    if (!right) {
        // Where the mouse sizes rows or columns, the press must keep off the borders.
        const bool sizes = fixedRow ? options().testFlag(platform::goColSizing) : options().testFlag(platform::goRowSizing);
        // A header row's borders size columns and a header column's size rows. With sizing on, a
        // press within 4 pixels of an edge is left to sizing: for a cell spanning x 0..100, a
        // press at x 98 returns false.
        if (sizes && !CellRect(col, row).inflated(-4, -4).contains(x, y))
            return false;
    }
    StartFixedCellEdit(col, row);
    return true;
}

// --- form controls ------------------------------------------------------------------------------------------

void TExtStringGridAux::StartControlEdit(const QString& cellText, const QString& ctrlType, int row, int realCol, int col,
                                         const Rect& ctrlRect, const QString& ctrlValue, const QString& ctrlID)
{
    // BUTTON, CHECK and RADIO also arrive here from PressOnCellText; they return at once with no
    // state set.
    if (!isTextControl(ctrlType) && ctrlType != QLatin1String("COMBO"))
        return;
    // Keeps the real column, so EndControlEdit writes into the data cell. The Tab handler turns it
    // back into a display column.
    m_ctrlXY = TGridCoord{realCol, row};
    m_ctrlID = ctrlID;
    m_ctrlType = ctrlType;
    m_ctrlEditing = true;
    if (isTextControl(ctrlType)) {
        TControlEdit* edit = m_ctrlEdit;
        edit->ControlID = ctrlID;
        edit->SetPasswordChar(ctrlType == QLatin1String("PASSWORD") ? QChar(u'*') : QChar());
        edit->SetEditMask(ctrlType == QLatin1String("MASK") ? GetControlProp(cellText, ctrlID) : QString());
        const int maxLength = GetControlMaxLen(cellText, ctrlID);
        // A length of 0 or less from the cell counts as no limit.
        edit->setMaxLength(maxLength > 0 ? maxLength : 32767);
        edit->setText(ctrlValue);
        // The box stands 8 pixels below the control's top, 4 pixels narrower than it (never below
        // 0) and 14 high.
        edit->setGeometry(ctrlRect.left + 1, ctrlRect.top + 8, std::max(0, ctrlRect.width() - 4), 14);
        edit->show();
        edit->raise();
        edit->setFocus();
        return;
    }
    TControlCombo* combo = m_ctrlCombo;
    combo->ControlID = ctrlID;
    combo->IsWinXP = IsWinXPOrLater() && platform::IsThemeActive();
    combo->SetFlat(false);
    bool editable = true;
    int dropCount = 8;
    QStringList items;
    // The event fills the items and may change the defaults: an editable list with 8 rows.
    if (OnControlComboList)
        OnControlComboList(this, row, col, ctrlID, ctrlType, ctrlValue, items, editable, dropCount);
    {
        // Signals are blocked while the list is filled and set, so no selection is reported for
        // these changes.
        const QSignalBlocker quiet(combo);
        combo->ClearItems();
        combo->SetStyle(editable ? csDropDown : csDropDownList);
        for (const QString& item : items)
            combo->AddItem(item);
        const int index = combo->IndexOfItem(ctrlValue);
        combo->SetItemIndex(index);
        if (editable)
            combo->SetText(ctrlValue);
    }
    combo->SetDropDownCount(dropCount);
    // Unlike the edit box, the combo takes the cell's length as given, even when it is 0 or less.
    combo->SetMaxLength(GetControlMaxLen(cellText, ctrlID));
    combo->setGeometry(ctrlRect.left - 1, ctrlRect.top + 4, ctrlRect.width(), combo->sizeHint().height());
    combo->show();
    combo->raise();
    combo->setFocus();
    combo->SetDroppedDown(true);
}

void TExtStringGridAux::EndControlEdit()
{
    // The flag is cleared before anything else. A call that arrives while this one runs (hiding
    // the box can end its edit and call back here) returns at this check.
    if (!m_ctrlEditing)
        return;
    m_ctrlEditing = false;
    QString value;
    QWidget* box = nullptr;
    if (isTextControl(m_ctrlType)) {
        value = m_ctrlEdit->Text();
        box = m_ctrlEdit;
    } else if (m_ctrlType == QLatin1String("COMBO")) {
        value = m_ctrlCombo->Text();
        box = m_ctrlCombo;
    }
    if (box) {
        // The cell's whole text. SetControlValue rewrites the control's value inside it, and the
        // cell is written only when that returns true.
        QString text = Cells(m_ctrlXY.X, m_ctrlXY.Y);
        // A value that is none of a list's items shows no choice; leaving the list without
        // choosing keeps it rather than blanking it.
        if (box == m_ctrlCombo && m_ctrlCombo->Style() == csDropDownList && m_ctrlCombo->ItemIndex() < 0)
            GetControlValue(text, m_ctrlID, value);
        if (SetControlValue(text, m_ctrlID, value))
            SetCells(m_ctrlXY.X, m_ctrlXY.Y, text);
        box->hide();
    }
    // The event fires for every ended control, with the real column and the value that was
    // written. That is the kept value when a drop-down list had no choice.
    if (OnControlEditDone)
        OnControlEditDone(this, m_ctrlXY.Y, m_ctrlXY.X, m_ctrlID, m_ctrlType, value);
    m_ctrlType.clear();
}

// Reports the combo's current index and its item text with the cell's row and real column.
void TExtStringGridAux::ControlComboSelect(QObject*)
{
    if (OnControlComboSelect)
        OnControlComboSelect(this, m_ctrlXY.Y, m_ctrlXY.X, m_ctrlCombo->ItemIndex(), m_ctrlID,
                             m_ctrlCombo->Item(m_ctrlCombo->ItemIndex()));
}

// Opens the control that follows currentID in the cell's text (the first one for an empty ID).
// When none is left, the focus goes back to the grid, which ends a Tab chain. The hit test gets no
// point, only the wanted ID, and the box opens only if the result names that ID and a type.
void TExtStringGridAux::EditCellControl(int col, int row, const QString& currentID)
{
    const int rc = RealColIndex(col);
    const QString text = Cells(rc, row);
    const QString next = GetNextControlID(text, currentID);
    if (next.isEmpty()) {
        setFocus();
        return;
    }
    THTMLDrawResult res;
    HitTestCellText(col, row, -1, -1, res, next);
    if (res.ControlID == next && !res.ControlType.isEmpty())
        StartControlEdit(text, res.ControlType, row, rc, col, res.ControlRect, res.ControlValue, res.ControlID);
}

bool TExtStringGridAux::PressOnCellText(int c, int r, int x, int y)
{
    // A press anywhere on a merged block works on its base cell.
    const QPoint base = BaseCell(RealColIndex(c), r);
    const int rc = base.x();
    const int dc = DisplColIndex(rc);
    const int row = base.y();
    const QString text = Cells(rc, row);
    // Only text of kind 1 is handled here; every other cell goes to the base class.
    if (!EnableHTML || GetTextKind(text, EnableHTML) != 1)
        return TExtStringGridInput::PressOnCellText(c, r, x, y);
    THTMLDrawResult res;
    if (HitTestCellText(dc, row, x, y, res)) {
        if (res.AnchorVal == QLatin1String("ctrl") && !res.ControlID.isEmpty()) {
            // A refused control still takes the press (returns true), so nothing else reacts to
            // it.
            bool editable = (options().testFlag(platform::goEditing) || m_editDisable) && !ReadOnly(rc, row);
            CanEditCell(rc, row, editable);
            if (!editable)
                return true;
            // An open box is finished first, so its value is in the cell before this cell's text
            // is read.
            if (m_ctrlEditing)
                EndControlEdit();
            QString current = Cells(rc, row);
            // BUTTON shows pressed until ReleaseControlButton. CHECK flips, and any value but TRUE
            // (case ignored) counts as off. RADIO clears every radio in the cell, then sets this
            // one.
            if (res.ControlType == QLatin1String("BUTTON")) {
                m_ctrlXY = TGridCoord{rc, row};
                m_ctrlDown = true;
                RepaintCell(dc, row);
            } else if (res.ControlType == QLatin1String("CHECK")) {
                const bool on = res.ControlValue.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
                SetControlValue(current, res.ControlID, on ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
                SetCells(rc, row, current);
            } else if (res.ControlType == QLatin1String("RADIO")) {
                current = ClearRadioControls(current);
                SetControlValue(current, res.ControlID, QStringLiteral("TRUE"));
                SetCells(rc, row, current);
            }
            if (OnControlClick)
                OnControlClick(this, row, dc, res.ControlID, res.ControlType, res.ControlValue);
            // Gets the text as changed above. For BUTTON, CHECK and RADIO it returns at once, so
            // only text and combo controls open a box.
            StartControlEdit(current, res.ControlType, row, rc, dc, res.ControlRect, res.ControlValue, res.ControlID);
            return true;
        }
        if (res.AnchorVal != QLatin1String("ctrl")) {
            FollowAnchor(dc, row, res.AnchorVal);
            return true;
        }
    }
    // A press on an HTML cell that holds controls but hits none selects the cell. OnClickCell gets
    // the pressed cell, not the base cell.
    if (HasControlTag(text)) {
        if (OnClickCell)
            OnClickCell(this, r, c);
        HideInplaceEdit();
        FocusCell(dc, row);
        return true;
    }
    return false;
}

bool TExtStringGridAux::LinkInCellTextAt(int c, int r, int x, int y)
{
    const QPoint base = BaseCell(RealColIndex(c), r);
    const QString text = Cells(base.x(), base.y());
    if (!EnableHTML || GetTextKind(text, EnableHTML) != 1)
        return TExtStringGridInput::LinkInCellTextAt(c, r, x, y);
    // What PressOnCellText takes: an anchor, or a form control that has an ID.
    THTMLDrawResult res;
    // A hit on a control without an ID is no link.
    return HitTestCellText(DisplColIndex(base.x()), base.y(), x, y, res)
           && (res.AnchorVal != QLatin1String("ctrl") || !res.ControlID.isEmpty());
}

// --- the messages that start them ------------------------------------------------------------------------

void TExtStringGridAux::wmKeyDown(TWMKey& msg)
{
    const quint16 key = msg.CharCode;
    if ((key == platform::VK_RETURN || key == platform::VK_F2) && EnableHTML) {
        const QString text = Cells(RealColIndex(col()), row());
        // Return or F2 on such a cell opens its first control instead of the grid's own editor.
        // Setting the result and skipping the base class marks the key as handled.
        if (GetTextKind(text, EnableHTML) == 1 && HasControlTag(text)) {
            EditCellControl(col(), row(), QString());
            msg.Result = 1;
            return;
        }
    }
    TExtStringGridInput::wmKeyDown(msg);
}

void TExtStringGridAux::wmLButtonDown(TWMMouse& msg)
{
    // Every left press starts with no pressed header, no target and a move that is allowed,
    // whatever an earlier drag left behind.
    m_moveCell = -1;
    m_moveColInd = -1;
    m_moveRowInd = -1;
    m_moveAllow = true;
    m_moveDragging = false;
    TExtStringGridInput::wmLButtonDown(msg);
}

// Always returns false: it only records a press that MoveFeedback may turn into a move. A header
// row over data columns gives the column, and a header column beside data rows gives the row. The
// corner leaves m_moveCell as it was. The offsets keep the floating copy where it was grabbed: a
// press 30 pixels into the cell places the copy 30 pixels left of the mouse.
bool TExtStringGridAux::CellPressAllowed(int c, int r, int x, int y)
{
    if (m_designing)
        return false;
    // A press in a header that a move may take.
    const Rect cell = CellRect(c, r);
    if (r < FixedRows() && c >= FixedCols())
        m_moveCell = c;
    else if (c < FixedCols() && r >= FixedRows())
        m_moveCell = r;
    m_moveOfsX = x - cell.left;
    m_moveOfsY = y - cell.top;
    m_movePress = QPoint(x, y);
    return false;
}

bool TExtStringGridAux::FixedCellPressEdit(platform::TMouseButton button, int c, int r, int x, int y)
{
    // Only the left and right buttons can start a fixed-cell edit; the right one is matched
    // against fceRightClick.
    if (m_designing || (button != platform::TMouseButton::mbLeft && button != platform::TMouseButton::mbRight))
        return false;
    return FixedCellEditByPress(c, r, x, y, button == platform::TMouseButton::mbRight);
}

void TExtStringGridAux::wmRButtonDown(TWMMouse& msg) { TExtStringGridInput::wmRButtonDown(msg); }

void TExtStringGridAux::wmLButtonDblClk(TWMMouse& msg)
{
    TExtStringGridInput::wmLButtonDblClk(msg);
    int c = -1, r = -1;
    mouseToCell(msg.XPos, msg.YPos, c, r);
    if (c < 0 || r < 0)
        return;
    // The base class handles the double click first. A corner cell opens if either header setting
    // asks for a double click.
    if ((r < FixedRows() && MouseActions.FixedRowsEdit == fceDblClick)
        || (c < FixedCols() && MouseActions.FixedColsEdit == fceDblClick))
        StartFixedCellEdit(c, r);
}

// Repaints the held form button as released. The row is checked against RowCount because rows may
// have gone while it was held.
void TExtStringGridAux::ReleaseControlButton()
{
    if (!m_ctrlDown)
        return;
    m_ctrlDown = false;
    const int dc = DisplColIndex(m_ctrlXY.X);
    if (m_ctrlXY.Y >= 0 && m_ctrlXY.Y < RowCount())
        RepaintCell(dc, m_ctrlXY.Y);
}

void TExtStringGridAux::wmKillFocus(QWidget* next)
{
    // While m_blockKill is set, a held button stays down through the focus change.
    TExtStringGridInput::wmKillFocus(next);
    // A form button held down when the focus leaves is let go: its release will not come here.
    if (!m_blockKill)
        ReleaseControlButton();
}

void TExtStringGridAux::wmLButtonUp(TWMMouse& msg)
{
    // The form button is let go on every release. A release that ends a header drag goes no
    // further.
    ReleaseControlButton();
    if (MoveDrop(msg.XPos, msg.YPos))
        return;
    // The release on a filter button ends its press as any release does (the plain grid's move
    // or selection state, OnMouseUp; a header click there sorts nothing); the list it opens takes
    // the focus after that.
    TExtStringGridInput::wmLButtonUp(msg);
    FilterDropDownRelease(msg.XPos, msg.YPos);
}

void TExtStringGridAux::wmRButtonUp(TWMMouse& msg)
{
    // A move under way goes on: the right button does not end it.
    if (m_moveDragging)
        return;
    TExtStringGridInput::wmRButtonUp(msg);
}

} // namespace controls::grid
