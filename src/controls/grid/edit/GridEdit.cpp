// The editing flow of the grid: choosing the editor, starting and ending an edit, the moves of
// the current cell with their validation, and the combo item list.
#include "controls/grid/edit/GridEdit.h"

#include "controls/grid/html/HTMLUtil.h"
#include "controls/grid/util/BalloonTip.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/core/Errors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <optional>
#include <utility>

namespace controls::grid {

using platform::goEditing;
using platform::goRangeSelect;
using platform::goRowSelect;
using platform::goTabs;

namespace {

// The event that ends an edit, handled once the current message has been processed.
class GridEditDoneEvent : public QEvent {
public:
    GridEditDoneEvent(int col, int row) : QEvent(editDoneType()), Col(col), Row(row) {}
    static QEvent::Type editDoneType()
    {
        static const int type = GridUnitState().GridEditDoneMsg > QEvent::User ? GridUnitState().GridEditDoneMsg
                                                                                 : QEvent::registerEventType();
        return QEvent::Type(type);
    }
    int Col;
    int Row;
};

// With rows selected whole and range select, every change of the options makes the current row
// current anew with the anchor on it: a range of rows the user grew or the program selected would
// shrink to that row. The anchor to put back once the options are set, if any.
std::optional<platform::TGridCoord> anchorToKeep(const platform::TStringGrid& g, platform::TGridOptions next)
{
    const platform::TGridOptions keep = goRowSelect | goRangeSelect;
    if ((g.options() & keep) != keep || (next & keep) != keep)
        return std::nullopt;
    return g.anchor();
}

void putAnchorBack(platform::TStringGrid& g, const std::optional<platform::TGridCoord>& anchor)
{
    if (anchor && !(g.anchor() == *anchor))
        g.setSelection(platform::TGridRect{anchor->X, anchor->Y, g.col(), g.row()});
}

} // namespace

TExtStringGridEdit::TExtStringGridEdit(QWidget* parent) : TExtStringGridPaint(parent)
{
    for (int c = 0; c < 256; ++c)
        if (QChar(c).isPrint())
            ValidCharSet += QChar(c);
    m_editCombo = new TGridCombo(this);
    // The system's look as the grid found it when it was made: the combo leaves its painting
    // to the style where the system draws its own combo boxes.
    m_editCombo->IsWinXP = IsWinXPOrLater();
    m_editCombo->IsVista = IsVistaOrLater() && IsComCtl32Version6();
    m_editCombo->hide();
    m_editCombo->setEnabled(false);
    RegisterEditor(nullptr, m_editCombo);
    CreateEditorControls();
    CreateCellScrollBar();
}

TExtStringGridEdit::~TExtStringGridEdit()
{
    SetDestroying();
}

TExtInplaceEdit* TExtStringGridEdit::NormalEdit() const { return static_cast<TExtInplaceEdit*>(inplaceEditor()); }

void TExtStringGridEdit::SetMaxEditLength(int n)
{
    TExtStringGridPaint::SetMaxEditLength(n);
    if (TExtInplaceEdit* editor = NormalEdit())
        editor->SetLengthLimit(getEditLimit());
}

platform::TInplaceEdit* TExtStringGridEdit::createEditor() { return new TExtInplaceEdit(this); }

// --- editability -----------------------------------------------------------------------------

bool TExtStringGridEdit::IsEditable(int col, int row)
{
    if (!options().testFlag(goEditing) && !MouseActions.RangeSelectAndEdit && !m_editDisable)
        return false;
    const QPoint b = BaseCell(col, row);
    bool canEdit = true;
    CheckCanEdit(b.x(), b.y(), canEdit);
    // Fixed right columns and footer rows are fixed too, as everything that edits sees them.
    return canEdit && !IsFixed(DisplColIndex(b.x()), b.y());
}

bool TExtStringGridEdit::HandlesTabKey() const
{
    return options().testFlag(goTabs) || bool(OnCellValidate) || bool(OnCellValidateWide);
}

bool TExtStringGridEdit::QueryPasswordCell(int col, int row)
{
    bool password = false;
    IsPasswordCell(col, row, password);
    return password;
}

// --- starting an edit ----------------------------------------------------------------------------

bool TExtStringGridEdit::canEditShow()
{
    // While the combo (or another control) edits the cell, the text editor stays away: the
    // control, not the grid, is the focused control then.
    if (m_validating || m_specialEditor)
        return false;
    bool result = TExtStringGridPaint::canEditShow();
    const QPoint b = BaseCell(RealColIndex(col()), row());
    if (result && !m_editMode && HasControlGraphic(b.x(), b.y()))
        return false;
    if (result && !m_editMode) {
        // The edit checks, writes and records the cell it opens on. The current cell gets here
        // by many roads (a key, a click, the program's moves, rows that come and go), not all
        // of which pass where a cell is remembered; a value refused and opened again keeps the
        // cell it was refused for.
        if (!m_editing)
            RememberCellValue(col(), row());
        m_noEditChange = true;
        m_editorTyped = false;
        m_cellCache = CurrentCell();
        TEditorType kind = DefaultEditor;
        GetCellEditor(b.x(), b.y(), kind);
        m_editControl = kind;
        if (m_editControl == edExtGridDropDown && !ExtGridDropDown())
            m_editControl = edNormal;
        if (m_editControl == edNone)
            return false;
        m_editMode = true;
        if (IsTextEditorKind(m_editControl)) {
            m_showEditProcess = true;
        } else {
            ShowEditControl(DisplColIndex(b.x()), b.y());
            m_entered = true;
            if (FocusHelper.Enabled)
                ShowFocusWindow(CellRect(col(), row()));
            result = false;
        }
    }
    if (result) {
        m_entered = true;
        m_editing = true;
        if (FocusHelper.Enabled)
            ShowFocusWindow(CellRect(col(), row()));
    }
    return result;
}

void TExtStringGridEdit::ShowCellEdit()
{
    // The whole way of an F2 key-down, so the program opens what F2 opens (a range-select grid
    // switches editing on, a cell that may not be edited reports the key and opens nothing).
    platform::TWMKey msg{platform::VK_F2, 0, 0};
    wmKeyDown(msg);
}

void TExtStringGridEdit::HideCellEdit()
{
    // With no edit open there is nothing to write back.
    if (!m_editMode && !m_editing)
        return;
    HideEditControl(col(), row());
}

void TExtStringGridEdit::ShowInplaceEdit()
{
    const int c = RealColIndex(col());
    if (HasControlGraphic(c, row()))
        return;
    if (row() < topRow())
        setTopRow(row());
    if (col() < leftCol())
        setLeftCol(col());
    m_editText = Cells(c, row());
    showEditor();
}

void TExtStringGridEdit::EditCell(int col, int row)
{
    setFocus();
    GotoCell(col, row);
    // A hidden row after the last shown one left the current cell where it was: the editor
    // would open on another row than the one asked for.
    if (DisplRowIndex(row) >= RowCount())
        return;
    ShowInplaceEdit();
}

void TExtStringGridEdit::HideInplaceEdit()
{
    if (!m_editMode)
        return;
    hideEditor();
    HideEditControl(col(), row());
    m_editMode = false;
    selectCell(col(), row());
}

void TExtStringGridEdit::structureAboutToChange(const TStructureChange& change)
{
    EndOpenEdits();
    // The hot button is kept by its place on screen, which the change may give to another
    // cell's button: it is let go, and the mouse finds the button under it when it next moves.
    if (m_hoverButton.X >= 0) {
        const TGridCoord old = std::exchange(m_hoverButton, TGridCoord{-1, -1});
        RepaintCell(old.X, old.Y);
    }
    TExtStringGridPaint::structureAboutToChange(change);
}

void TExtStringGridEdit::EndOpenEdits()
{
    // Rows moved by the validation's own handler are its business; a grid going away keeps nothing.
    if (!m_editMode || m_validating || m_endingForStructure || Destroying())
        return;
    m_endingForStructure = true;
    const auto done = qScopeGuard([this] { m_endingForStructure = false; });
    HideInplaceEdit();
    if (m_editMode) {
        // Refused: the editor came back with the cell's text. It closes without a second check.
        m_editing = false;
        HideInplaceEdit();
    }
    // Nor does the text editor keep its cell (it holds that cell's own text by now): closed
    // while its cell is still there, it names no cell the rows then move away.
    if (editorMode())
        hideEditor();
    // No edit is open any more: the frame around its cell goes too (a refused value reopened
    // the editor, and with it the frame).
    HideFocusWindow();
}

void TExtStringGridEdit::MergeCells(int col, int row, int spanX, int spanY)
{
    if (m_editMode) {
        const int c = RealColIndex(this->col());
        const int r = this->row();
        const bool inBlock = c >= col && c < col + spanX && r >= row && r < row + spanY;
        // Only the cell editor: a header editor or an open filter list has nothing under the block.
        if (inBlock && (c != col || r != row))
            TExtStringGridEdit::EndOpenEdits();
    }
    TExtStringGridPaint::MergeCells(col, row, spanX, spanY);
}

void TExtStringGridEdit::EditingDone(int col, int row)
{
    if (OnEditingDone)
        OnEditingDone(this);
    m_editMode = false;
    PostEditDone(col, row);
}

void TExtStringGridEdit::PostEditDone(int col, int row)
{
    QCoreApplication::postEvent(this, new GridEditDoneEvent(col, row));
}

bool TExtStringGridEdit::event(QEvent* e)
{
    if (e->type() == GridEditDoneEvent::editDoneType()) {
        auto* done = static_cast<GridEditDoneEvent*>(e);
        if (OnEditCellDone)
            OnEditCellDone(this, done->Col, done->Row);
        if (MouseActions.EditOnDblClickOnly()) {
            HideInplaceEdit();
            m_editMode = false;
            SetEditChangeFlag();
            setOptions(options() & ~platform::TGridOptions(goEditing));
        }
        return true;
    }
    return TExtStringGridPaint::event(e);
}

void TExtStringGridEdit::DoneInplaceEdit(quint16 key, platform::TShiftState shift)
{
    // A handler that throws on the way (a new row, a move, the advance) must not leave the
    // grid's enter and exit logic switched off for good.
    m_blockFocus = true;
    const auto unblock = qScopeGuard([this] { m_blockFocus = false; });
    m_editing = false;
    HideInplaceEdit();
    if (Navigation.AppendOnArrowDown && key == platform::VK_DOWN && IsLastDataRow())
        AppendRowByKey();
    if (key == platform::VK_TAB || key == platform::VK_LEFT || key == platform::VK_UP || key == platform::VK_RIGHT
        || key == platform::VK_DOWN) {
        quint16 k = key;
        keyDown(k, shift);
    }
    {
        const QScopedValueRollback<bool> alwaysEdit(Navigation.AlwaysEdit, false);
        setFocus(Qt::OtherFocusReason);
    }
    if (key == platform::VK_RETURN)
        AdvanceEdit(col(), row(), true, false, true, true, false);
}

// --- special editors ------------------------------------------------------------------------------

void TExtStringGridEdit::ShowEditControl(int col, int row)
{
    m_editing = true;
    m_specialEditor = true;
    m_editActive = true;
    // The whole block of a merged cell, as the text editor covers it.
    Rect r = CellRect(col, row);
    if (layoutDirection() == Qt::RightToLeft)
        r.left += 1;
    const int w = r.width() - 1;
    const int h = r.height() - 1;
    const int realCol = RealColIndex(col);
    const QString editText = getEditText(col, row);
    TCellFormat format;
    format.font = GridFont();
    format.brush = platform::Brush{color(), platform::BrushStyle::Solid};
    TGridDrawState state;
    GetVisualProperties(col, row, state, false, false, true, format);
    setGridState(platform::TGridState::gsNormal);
    m_editCtrl = nullptr;
    // An editor link's control opened again by a refused value keeps the refusal: the link's
    // key handling reads it after the reopening (no advance after Enter).
    if (m_editControl != edCustom)
        m_lastValidation = true;

    if (m_editControl == edComboEdit || m_editControl == edComboList) {
        TGridCombo* combo = m_editCombo;
        const bool list = m_editControl == edComboList;
        combo->SetDropDownCount(ControlLook.DropDownCount);
        GetEditorProp(realCol, row);
        combo->SetEnabled(true);
        combo->SetDroppedDown(false);
        combo->SetStyle(list ? csDropDownList : csDropDown);
        combo->setGeometry(r.left, r.top, w, h);
        combo->setFont(format.font.font);
        combo->ItemChange = false;
        // The one list of every list cell keeps what was typed into it for a while: the search
        // of a new cell starts afresh, not where the last cell's left off.
        combo->ResetSearch();
        {
            const QSignalBlocker block(combo);
            if (!list) {
                combo->SetText(editText);
                if (m_comboIdx != -1 && combo->IndexOfItem(editText) < 0 && m_comboIdx < combo->ItemCount())
                    combo->SetItemIndex(m_comboIdx);
                combo->SetMaxLength(MaxComboLength);
            } else {
                // A cell whose text is no item shows no item: the list holds a value only once
                // the user chose one (closing the list unchosen writes nothing).
                int index = combo->IndexOfItem(Cells(realCol, row));
                if (index < 0 && m_comboIdx == -1)
                    index = combo->IndexOfItem(editText);
                else if (index < 0)
                    index = m_comboIdx < combo->ItemCount() ? m_comboIdx : -1;
                combo->SetItemIndex(index);
            }
        }
        {
            // The closed cell shows its text across the cell less its margins; the editor's
            // frame and drop button leave less room, and would cut a text the cell shows whole.
            const QFontMetrics metrics(format.font.font);
            int need = metrics.horizontalAdvance(combo->Text());
            for (int i = 0; i < combo->ItemCount(); ++i)
                need = std::max(need, metrics.horizontalAdvance(combo->Item(i)));
            combo->WidenForText(std::min(need, w - 2 * XYOffset.x()));
        }
        combo->SetColor(format.brush.color);
        combo->SetVisible(true);
        const TGridLook look = Look();
        const bool flat = look != glStandard && look != glClassic && look != glCustom;
        combo->SetFlat(flat);
        combo->SetEtched(flat);
        if (Navigation.AutoComboDropSize)
            combo->SizeDropDownWidth();
        else if (combo->DropWidth() > 0)
            combo->SetDropWidth(combo->DropWidth());
        combo->raise();
        combo->setFocus(Qt::OtherFocusReason);
        m_editCtrl = combo;
        m_startCharTarget = combo;
        if (MouseActions.DirectComboDrop || ControlLook.DropDownAlwaysVisible()) {
            // The key that opened the editor chooses or types first: the list opens on what it
            // chose, and what the list takes with Enter is what the user saw chosen.
            DeliverStartChar();
            combo->SetDroppedDown(true);
        }
        if (MouseActions.DirectEdit && MouseActions.DirectComboDrop) {
            const TGridRect s = Selection();
            SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
        }
    } else if (!ShowOtherEditControl(col, row, r, w, h, format)) {
        // No control for the cell (edCustom without a link): nothing is edited.
        m_editMode = false;
        m_editing = false;
        m_specialEditor = false;
        m_editActive = false;
    }
    // The control is set up and filled: the character that opened it goes in now, before any
    // key that is already on its way.
    DeliverStartChar();
}

void TExtStringGridEdit::DeliverStartChar()
{
    const QChar start = std::exchange(m_startEditChar, QChar());
    const QPointer<QWidget> target = std::exchange(m_startCharTarget, nullptr);
    if (!start.isNull() && target && m_editMode)
        DeliverStartChar(target, start);
}

void TExtStringGridEdit::DeliverStartChar(QWidget* target, QChar ch)
{
    if (target == m_editCombo && !m_editCombo->lineEdit()) {
        // A pick list: the character searches its items as one typed into the open list does
        // (a letter that starts no item chooses none).
        const QChar upper = ch.toUpper();
        const int code = upper.unicode() < 0x80 ? int(upper.unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(target, &press);
        return;
    }
    if (target == m_editCombo) {
        QChar k = ch;
        m_editCombo->KeyPress(k);
        if (!k.isNull())
            m_editCombo->lineEdit()->insert(QString(k));
        return;
    }
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(target, &press);
}

void TExtStringGridEdit::HideEditControl(int col, int row)
{
    if (Destroying())
        return;
    m_specialEditor = false;
    // The focus moves made while the editor is put away are no leaving of the grid. A write-back
    // or handler that throws must not leave that state behind: every later kill of an editor
    // would be ignored.
    m_blockKill = true;
    const auto unblock = qScopeGuard([this] { m_blockKill = false; });
    const int realCol = RealColIndex(col);
    m_startEditChar = QChar();
    if ((m_editControl == edComboEdit || m_editControl == edComboList) && m_editMode) {
        // A pick list with no item chosen leaves the cell as it was.
        if (!(m_editControl == edComboList && m_editCombo->ItemIndex() < 0))
            StoreEditText(realCol, row, m_editCombo->Text());
        m_editMode = false;
    }
    if (m_editControl == edComboEdit || m_editControl == edComboList) {
        if (m_editCombo->hasFocus())
            setFocus(Qt::OtherFocusReason);
        m_editCombo->SetVisible(false);
        m_editCombo->SetEnabled(false);
    }
    HideOtherEditControl(realCol, row);
    if (m_editControl != edNormal && m_editActive)
        EditingDone(realCol, row);
    m_editActive = false;
}

// --- values -----------------------------------------------------------------------------------

// The base grid's cell store is indexed by real column: the writes below go to the real column
// (a display column would name the hidden column's neighbour).
void TExtStringGridEdit::StoreEditText(int realCol, int row, const QString& text)
{
    writeEditText(realCol, row, text);
    SetCellEx(realCol, row, text);
}

void TExtStringGridEdit::writeEditText(int realCol, int row, const QString& value)
{
    const QPoint b = BaseCell(realCol, row);
    if (!IsMergedNonBaseCell(b.x(), b.y())) {
        TExtStringGridPaint::setEditText(b.x(), b.y(), value);
        return;
    }
    // The base's row is hidden: b is the block's cell on the row it shows on, whose own stored
    // text is not the block's. The text goes where the base's row is kept.
    if (value != StoredCellEx(b.x(), b.y()))
        SetCellEx(b.x(), b.y(), value);
    if (onSetEditText)
        onSetEditText(this, b.x(), b.y(), value);
}

void TExtStringGridEdit::RestoreCellCache()
{
    // The text of the current cell as it was when the edit began, in the cell of the real
    // column.
    const QPoint b = BaseCell(RealColIndex(col()), row());
    SetCellEx(b.x(), b.y(), m_cellCache);
    if (NormalEdit() && m_editing)
        NormalEdit()->setText(m_cellCache);
}

void TExtStringGridEdit::RememberCellValue(int col, int row)
{
    TExtStringGridPaint::RememberCellValue(col, row);
    m_oldCol = col;
    m_oldRow = row;
    // The block's text where the cell is in one: a cell whose block's base is hidden keeps a
    // text of its own that no edit shows.
    m_oldCellText = StoredCellEx(RealColIndex(col), row);
    m_oldModifiedValue = m_modified;
}

bool TExtStringGridEdit::ValidateCell(const QString& typed)
{
    if (!m_editing || m_validating)
        return true;
    // An HTML cell is edited without its tags: its text unchanged leaves the cell as it is.
    const QString newValue = !EditWithTags && GetTextKind(m_oldCellText, EnableHTML) == 1
                                     && StripHTMLTags(m_oldCellText) == typed
                                 ? m_oldCellText
                                 : typed;
    m_editing = false;
    m_validating = true;
    bool valid = true;
    const int c = RealColIndex(m_oldCol < 0 ? col() : m_oldCol);
    const int r = m_oldRow < 0 ? row() : m_oldRow;
    m_newCellText = newValue;
    // Off while the value is checked, so nothing the handler does moves the current cell on;
    // back as it was however the check ends.
    const bool advanceOnEnter = Navigation.AdvanceOnEnter;
    try {
        // The text the cell had when the edit began, kept here: a handler that moves the current
        // cell (an undo, say) has the text of the cell it lands on remembered instead.
        const QString oldText = m_oldCellText;
        const bool changed = newValue != oldText;
        if (changed || AlwaysValidate) {
            Navigation.AdvanceOnEnter = false;
            QString w = newValue;
            if (CellChecker && CellChecker->AutoCorrect)
                w = CellChecker->Correct(c, r, w);
            if (OnCellValidate)
                OnCellValidate(this, c, r, w, valid);
            // A refused value leaves the row as it was. The mark goes to the edited row, which
            // a handler that moved the current cell has left.
            if (valid && w != oldText) {
                m_gridModified = true;
                if (FixedCols() > 0) {
                    SetRowModified(RealRowIndex(r), true);
                    if (ShowModified.Enabled)
                        RepaintCell(0, r);
                }
            }
            if (valid)
                ColumnValueChanged(c);
            if (CellChecker && CellChecker->AutoMarkError)
                w = CellChecker->MarkError(c, r, w);
            // Only a change is one: an edit checked although it left the text as it was would
            // be an undo step that undoes nothing, in place of the last real change.
            if (valid && UndoRedo() && w != oldText) {
                const QPoint b = BaseCell(c, r);
                UndoRedo()->RegisterChange(b.x(), b.y(), oldText, w);
            }
            // A value the handler corrected changes the cell even where the typed one did not.
            if (valid && (changed || w != oldText))
                CellsChanged(QRect(QPoint(c, r), QPoint(c, r)));
            Navigation.AdvanceOnEnter = advanceOnEnter;
            m_newCellText = w;
            if (valid) {
                m_lastValidation = true;
                SetCells(c, r, w);
                if (IsMergedNonBaseCell(c, r)) {
                    const QPoint b = BaseCell(c, r);
                    SetCells(b.x(), b.y(), w);
                }
            } else {
                m_lastValidation = false;
                const int displayCol = m_oldCol < 0 ? col() : m_oldCol;
                hideEditor();
                SetCells(c, r, w != newValue ? w : oldText);
                if (m_editMode && w == newValue)
                    m_validating = false;
                focusCell(displayCol, r, true);
                m_validating = false;
                m_editing = true;
                ShowInplaceEdit();
                m_modified = m_oldModifiedValue;
                if (NormalEdit() && NormalEdit()->isVisible())
                    NormalEdit()->setText(w != newValue ? w : oldText);
                // The grid's texts for a refused value show in a balloon at the editor.
                if (!InvalidEntryTitle.isEmpty() || !InvalidEntryText.isEmpty()) {
                    QWidget* target = NormalEdit();
                    if (m_specialEditor || !m_editMode) {
                        target = m_editCtrl;
                        if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->isEditable())
                            target = combo->lineEdit();
                    }
                    if (target)
                        GridBalloonTip()->ShowAtWindow(target, InvalidEntryTitle, InvalidEntryText, int(InvalidEntryIcon));
                }
            }
            m_oldCellText = StoredCellEx(c, r);
        }
    } catch (...) {
        Navigation.AdvanceOnEnter = advanceOnEnter;
        RememberCellValue(col(), row());
        m_validating = false;
        throw;
    }
    RememberCellValue(col(), row());
    m_validating = false;
    if (valid)
        HideFocusWindow();
    return valid;
}

bool TExtStringGridEdit::ValidateCellWide(const QString& newValue)
{
    if (!m_editing || m_validating)
        return true;
    m_editing = false;
    m_validating = true;
    bool valid = true;
    const int c = RealColIndex(m_oldCol < 0 ? col() : m_oldCol);
    const int r = m_oldRow < 0 ? row() : m_oldRow;
    m_newCellText = newValue;
    // A handler that throws leaves the grid out of the check, ready for the next one.
    try {
        const bool changed = newValue != m_oldCellText;
        if (changed || AlwaysValidate) {
            ColumnValueChanged(c);
            QString w = newValue;
            if (OnCellValidateWide)
                OnCellValidateWide(this, c, r, w, valid);
            if (changed) {
                m_gridModified = true;
                if (ShowModified.Enabled && FixedCols() > 0) {
                    SetRowModified(RealRowIndex(r), true);
                    RepaintCell(0, r);
                }
            }
            if (valid) {
                SetWideCells(c, r, w);
                if (changed || w != m_oldCellText)
                    CellsChanged(QRect(QPoint(c, r), QPoint(c, r)));
            } else {
                hideEditor();
                SetWideCells(c, r, w != newValue ? w : m_oldCellText);
                focusCell(m_oldCol < 0 ? col() : m_oldCol, r, true);
                m_validating = false;
                m_editing = true;
                ShowInplaceEdit();
                m_modified = m_oldModifiedValue;
            }
            m_oldCellText = StoredCellEx(c, r);
        }
    } catch (...) {
        RememberCellValue(col(), row());
        m_validating = false;
        throw;
    }
    RememberCellValue(col(), row());
    m_validating = false;
    return valid;
}

// --- the editor's text --------------------------------------------------------------------------

QString TExtStringGridEdit::getEditText(int col, int row)
{
    m_noEditChange = true;
    const int realCol = RealColIndex(col);
    if (auto* edit = NormalEdit()) {
        platform::Alignment ha = platform::Alignment::taLeftJustify;
        TVAlignment va = vtaTop;
        ResolveCellAlignment(realCol, row, ha, va);
        edit->SetVAlign(ha == platform::Alignment::taRightJustify);
    }
    return editorTextOf(StoredCellEx(realCol, row));
}

QString TExtStringGridEdit::editorTextOf(const QString& cellText) const
{
    // A cell edited without its tags keeps its tags as long as the text is not changed: the
    // stripped text goes back only when the user changed it (see setEditText).
    if (!EditWithTags && GetTextKind(cellText, EnableHTML) == 1)
        return StripHTMLTags(cellText);
    return cellText;
}

void TExtStringGridEdit::editedCellWritten()
{
    // The program wrote the cell under the open text editor. The written value is the cell's
    // from now on: Escape gives it back, and a value the user enters is checked and recorded as a
    // change of it. What the user typed stays in the editor; one nobody typed in shows the value.
    if (m_editing && m_editMode && !m_validating && NormalEdit() && NormalEdit()->isVisible()) {
        const QString untouched = editorTextOf(m_cellCache);
        m_cellCache = CurrentCell();
        m_oldCellText = StoredCellEx(RealColIndex(m_oldCol < 0 ? col() : m_oldCol), m_oldRow < 0 ? row() : m_oldRow);
        // Typing that ended where it began is typing all the same; an editor that reads as the
        // written value has nothing of the user's to keep.
        const QString shown = NormalEdit()->text();
        if ((m_editorTyped || shown != untouched) && shown != editorTextOf(m_cellCache))
            return;
    }
    TExtStringGridPaint::editedCellWritten();
}

void TExtStringGridEdit::setEditText(int col, int row, const QString& value)
{
    const int realCol = RealColIndex(col);
    const QString stored = StoredCellEx(realCol, row);
    // The editor shows an HTML cell without its tags: an unchanged text leaves the cell as it is,
    // so opening and closing the editor never changes a cell.
    if (!EditWithTags && GetTextKind(stored, EnableHTML) == 1 && StripHTMLTags(stored) == value)
        return;
    writeEditText(realCol, row, value);
}

void TExtStringGridEdit::editorChanged()
{
    TExtStringGridPaint::editorChanged();
    if (m_editMode)
        m_editorTyped = true;
    if (ShowEditProcess && !m_noEditChange && m_editMode && NormalEdit())
        writeEditText(RealCol(), row(), NormalEdit()->text());
}

int TExtStringGridEdit::getEditLimit() { return MaxEditLength(); }

// --- moving the current cell ----------------------------------------------------------------------

void TExtStringGridEdit::CellChanging(int newCol, int newRow, bool& allow)
{
    if (newRow != row() && OnRowChanging)
        OnRowChanging(this, row(), newRow, allow);
    if (newCol != col() && OnColChanging)
        OnColChanging(this, col(), newCol, allow);
    if ((newRow != row() || newCol != col()) && !m_disableChange && OnCellChanging)
        OnCellChanging(this, row(), col(), newRow, newCol, allow);
}

bool TExtStringGridEdit::selectCell(int col, int row)
{
    const TGridRect sel = Selection();
    auto repaintIndicators = [&]() {
        if (!RowIndicator.isEmpty() && FixedCols() > 0) {
            RepaintCell(0, this->row());
            RepaintCell(0, row);
        }
    };
    if (m_forceSel) {
        repaintIndicators();
        return true;
    }
    if (!parentWidget())
        return true;
    // A preview in the floating footer shows the current row: it paints the row moved to.
    if (FloatingFooter.Visible && FloatingFooter.FooterStyle != fsFixedLastRow)
        UpdateFooter();
    bool answer = false;
    if (col < 0 || row < 0)
        return false;
    const int c = RealColIndex(col);
    m_editText = Cells(c, row);

    if (FloatingFooter.Visible && FloatingFooter.FooterStyle == fsFixedLastRow && row == RowCount() - 1)
        return false;
    // Nor is a fixed footer row ever current, in row select mode neither.
    if (FixedFooters() > 0 && row >= FirstFooterRow() && row >= FixedRows())
        return false;
    if (IsMergedNonBaseCell(c, row) && !options().testFlag(goRangeSelect)) {
        const QPoint b = BaseCell(c, row);
        int bc = DisplColIndex(b.x());
        // A block that begins in the node column (never current) is current at its cell in the
        // next column: that cell is taken as the block's.
        if (bc == 0 && FirstNavigableCol() == 1 && !options().testFlag(goRowSelect)
            && Geometry().extent(ShownCell{ShownCol(col), ShownRow(row)}).right.value() >= 1)
            bc = 1;
        if (bc != col || b.y() != row) {
            focusCell(bc, b.y(), true);
            RepaintCell(bc, b.y());
            if (MouseActions.DirectEdit || (ControlLook.DropDownAlwaysVisible() && HasComboBox(b.x(), b.y())))
                ShowInplaceEdit();
            return false;
        }
    }
    if (col == 0 && HasNodes() && !options().testFlag(goRowSelect))
        return false;
    if (Navigation.SkipDisabledRows && !RowEnabled(RealRowIndex(row)))
        return false;

    // Editing on or off for the target. It is decided before the move is asked for; a move that
    // is then refused keeps the current cell, which keeps the editing state it had (below).
    // While rows are selected whole, every change of the options makes the current row current
    // anew (its cell decided again, the selection collapsed to it), so there the options change
    // only once the move is allowed, and a refused move never touches them.
    const platform::TGridOptions optionsBefore = options();
    const bool editDisableBefore = m_editDisable;
    const bool rowsWhole = optionsBefore.testFlag(goRowSelect);
    std::optional<bool> editingOnceMoved;
    bool rowSelectGivesWay = false;
    QString text = Cells(c, row);
    const bool textEditorFocused = NormalEdit() && NormalEdit()->isVisible() && NormalEdit()->editWidget()->hasFocus();
    auto applyOptions = [&](platform::TGridOptions o) {
        SetEditChangeFlag();
        // A range of rows grown with Shift so far stays: the step asked for grows it.
        const std::optional<platform::TGridCoord> anchorBefore = anchorToKeep(*this, o);
        const bool forceSel = m_forceSel;
        m_forceSel = true; // the current cell, made current again under row select, stays as it is
        setOptions(o);
        m_forceSel = forceSel;
        // The hold on editing just decided is the target's: the row set back here, still current
        // until the move, does not end it.
        const QScopedValueRollback<bool> hold(m_editDisable, false);
        putAnchorBack(*this, anchorBefore);
    };
    auto setEditing = [&](bool on) {
        if (rowsWhole) {
            editingOnceMoved = on;
            return;
        }
        platform::TGridOptions o = options();
        o.setFlag(goEditing, on);
        applyOptions(o);
    };
    if (HasControlGraphic(c, row)) {
        bool canEdit = true;
        CheckCanEdit(c, row, canEdit);
        if (!m_editDisable)
            m_editDisable = !canEdit && (options().testFlag(goEditing) || MouseActions.RangeSelectAndEdit);
        if (!options().testFlag(goEditing) && !options().testFlag(goRowSelect) && canEdit) {
            m_editChange = true;
            setEditing(true);
        }
    } else {
        bool canEdit = options().testFlag(goEditing) || m_editDisable;
        CheckCanEdit(c, row, canEdit);
        if (MouseActions.DirectEdit && canEdit) {
            m_editControl = DefaultEditor;
            if (IsEditorNone(c, row))
                canEdit = false;
        }
        if (MouseActions.EditOnDblClickOnly())
            canEdit = false;
        if (canEdit) {
            m_editDisable = false;
            if (!options().testFlag(goEditing)) {
                m_editChange = true;
                if (!m_editing)
                    RememberCellValue(col, row);
                rowSelectGivesWay = rowsWhole && MouseActions.RangeSelectAndEdit;
                setEditing(true);
            }
            if (m_editing) {
                HideInplaceEdit();
                text = Cells(c, row);
            }
        } else {
            if (m_editing) {
                HideInplaceEdit();
                text = Cells(c, row);
            }
            if (options().testFlag(goEditing)) {
                m_editMode = false;
                m_editDisable = true;
                m_editChange = true;
                setEditing(false);
                setEditorMode(false);
            }
        }
    }

    // The move itself. What the decision left is noted: a handler asked about the move may change
    // the options or take editing away, and what it changes stays as it left it.
    const platform::TGridOptions optionsDecided = options();
    const bool editDisableDecided = m_editDisable;
    if (!m_editing || textEditorFocused) {
        bool allow = true;
        CellChanging(col, row, allow);
        const bool rowSelect = options().testFlag(goRowSelect) && !rowSelectGivesWay;
        if (IsFixed(col, row) || !allow)
            answer = (allow && rowSelect) || (FixedRowAlways() && RowCount() == FixedRows());
        else
            answer = TExtStringGridPaint::selectCell(col, row);
    } else {
        const bool valid = IsWideCell(RealColIndex(this->col()), this->row()) ? ValidateCellWide(CurrentCell())
                                                                                 : ValidateCell(CurrentCell());
        bool allow = true;
        CellChanging(col, row, allow);
        answer = allow && valid && TExtStringGridPaint::selectCell(col, row);
    }
    const platform::TGridOptions byHandler = options() ^ optionsDecided;
    if (answer && editingOnceMoved) {
        platform::TGridOptions o = options();
        if (!byHandler.testFlag(goEditing))
            o.setFlag(goEditing, *editingOnceMoved);
        if (rowSelectGivesWay && !byHandler.testFlag(goRowSelect))
            o &= ~platform::TGridOptions(goRowSelect);
        if (o != options())
            applyOptions(o);
    }
    // A refused move keeps the current cell as editable as it was. An edit the step ended stays
    // ended; the next key opens the editor again.
    const bool targetIsCurrent = col == this->col() && row == this->row();
    if (!answer && !targetIsCurrent && !byHandler.testFlag(goEditing) && m_editDisable == editDisableDecided
        && ((optionsDecided ^ optionsBefore) & ~platform::TGridOptions(goEditing)) == platform::TGridOptions()) {
        m_editDisable = editDisableBefore;
        platform::TGridOptions o = options();
        o.setFlag(goEditing, optionsBefore.testFlag(goEditing));
        if (o != options())
            applyOptions(o);
    }

    repaintIndicators();
    if (m_selListener)
        m_selListener(this->col(), row);
    if (ActiveCellShow()) {
        RepaintCell(this->col(), this->row());
        RepaintCell(col, row);
        RepaintActiveHeaders(this->col(), this->row(), col, row);
        if (sel.Left != this->col() && sel.Top != this->row())
            RepaintCell(sel.Left, sel.Top);
    }
    if (ActiveRowShow()) {
        RepaintRow(row);
        RepaintRow(sel.Top);
    }
    if (SelectionRectangle())
        RepaintRect(Selection());
    // Only a move that happens changes the row: a refused one leaves the last reported row as
    // it is, so the row that stayed is not reported as a change either.
    if (!IsLoading() && answer)
        ReportRowChange(row);
    if (HasCellBorderEvent())
        for (int r = sel.Top; r <= sel.Bottom; ++r)
            RepaintRow(r);
    if (answer)
        m_cellCache = text;
    return answer;
}

// --- the combo list -----------------------------------------------------------------------------

void TExtStringGridEdit::AddComboString(const QString& s) { m_editCombo->AddItem(s); }
void TExtStringGridEdit::AddComboStringObject(const QString& s, platform::TObject* object) { m_editCombo->AddItem(s, object); }

bool TExtStringGridEdit::RemoveComboString(const QString& s)
{
    const int i = m_editCombo->IndexOfItem(s);
    if (i < 0)
        return false;
    m_editCombo->removeItem(i);
    return true;
}

void TExtStringGridEdit::ClearComboString() { m_editCombo->ClearItems(); }
int TExtStringGridEdit::GetComboCount() const { return m_editCombo->ItemCount(); }

bool TExtStringGridEdit::SetComboSelectionString(const QString& s)
{
    const int i = m_editCombo->IndexOfItem(s);
    if (i < 0)
        return false;
    m_comboIdx = i;
    return true;
}

void TExtStringGridEdit::SetComboIndex(int col, int row, int index)
{
    GetEditorProp(col, row);
    if (index < 0 || index >= m_editCombo->ItemCount())
        throw platform::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    SetCells(col, row, m_editCombo->Item(index));
}

int TExtStringGridEdit::GetComboIndex(int col, int row)
{
    GetEditorProp(col, row);
    return m_editCombo->IndexOfItem(Cells(col, row));
}

// --- virtual steps -------------------------------------------------------------------------------

void TExtStringGridEdit::ClickSort(int col)
{
    if (OnClickSort)
        OnClickSort(this, col);
}

void TExtStringGridEdit::KeyboardSelectAll(TGridRect&) {}

void TExtStringGridEdit::F2KeyDown() {}

void TExtStringGridEdit::GetEditorProp(int col, int row)
{
    if (OnGetEditorProp)
        OnGetEditorProp(this, col, row);
}

void TExtStringGridEdit::CheckBoxClick(int col, int row, bool state)
{
    if (OnCheckBoxClick)
        OnCheckBoxClick(this, col, row, state);
}

void TExtStringGridEdit::ComboCloseUp(int col, int row)
{
    if (OnComboCloseUp)
        OnComboCloseUp(this, col, row);
}

void TExtStringGridEdit::ComboDropDown(int col, int row)
{
    if (OnComboDropDown)
        OnComboDropDown(this, col, row);
}

void TExtStringGridEdit::EditorKeyDown(quint16&, platform::TShiftState) {}
void TExtStringGridEdit::EditorWMKeyDown(platform::TWMKey&) {}
void TExtStringGridEdit::SetFormulaEditing(bool) {}

void TExtStringGridEdit::PasteRangeModified(QPoint, const TGridRect& toRect, int)
{
    if (!ShowModified.Enabled)
        return;
    for (int r = std::max(0, toRect.Top); r <= toRect.Bottom && r < RowCount(); ++r)
        SetRowModified(RealRowIndex(r), true);
}

void TExtStringGridEdit::DisableEditing()
{
    // Editing is off: the grid no longer holds it back for the cells the current cell goes to.
    m_editDisable = false;
    SetEditChangeFlag();
    setOptions(options() & ~platform::TGridOptions(goEditing));
}

void TExtStringGridEdit::optionsRequested(platform::TGridOptions value)
{
    TExtStringGridPaint::optionsRequested(value);
    // Editing taken away, or rows selected whole, while an edit is open: no editor may stay open
    // on the current cell, and the selection is free to move while the editor still holds the
    // typed text, which an end of the edit afterwards would write for the cell it then finds
    // current. The edit ends first in its own cell, validated there, as before rows move.
    const platform::TGridOptions now = options();
    const bool editingGoes = now.testFlag(goEditing) && !value.testFlag(goEditing);
    const bool rowsSelected = !now.testFlag(goRowSelect) && value.testFlag(goRowSelect);
    if (m_editMode && (editingGoes || rowsSelected))
        EndOpenEdits();
    if (EditChangeFlag()) {
        // The grid's own change; one that changes nothing has no repaint to take the flag.
        if (value == options())
            ClearEditChangeFlag();
        return;
    }
    // The program takes editing away while the grid holds it back for the current cell (so the
    // option is out of the options already and the call changes nothing): it stays away, and
    // the next cell that may be edited does not switch it on again.
    if (m_editDisable && value == options() && !value.testFlag(goEditing))
        m_editDisable = false;
}

void TExtStringGridEdit::currentCellLeaving()
{
    // The program sets the selection elsewhere while an edit is open: the edit ends in its own
    // cell first, validated there, instead of writing its text for whichever cell is current
    // when it ends.
    if (m_editMode)
        EndOpenEdits();
}

void TExtStringGridEdit::currentCellLanded()
{
    // The grid holds editing back while the current cell may not be edited, and a key or a
    // click onto one that may gives it back (selectCell). A cell made current any other way
    // (the program's selection, an undo, columns removed or hidden, rows gone) gives it back
    // as well: the hold is the grid's own, never a reason to refuse a paste or an edit there.
    // A program that took editing away has ended the hold, so its choice stays.
    if (!m_editDisable || m_editMode || options().testFlag(goEditing))
        return;
    const int col = this->col();
    const int row = this->row();
    if (col < fixedCols() || row < fixedRows() || col >= colCount() || row >= rowCount())
        return;
    const int c = RealColIndex(col);
    bool canEdit = IsEditable(c, row) && !MouseActions.EditOnDblClickOnly();
    if (HasControlGraphic(c, row))
        canEdit = canEdit && !options().testFlag(goRowSelect);
    else if (MouseActions.DirectEdit && IsEditorNone(c, row))
        canEdit = false;
    if (!canEdit)
        return;
    m_editDisable = false;
    SetEditChangeFlag();
    const platform::TGridOptions o = options() | goEditing;
    const std::optional<platform::TGridCoord> anchorBefore = anchorToKeep(*this, o);
    setOptions(o);
    putAnchorBack(*this, anchorBefore);
}

// --- the grid's key press -------------------------------------------------------------------------

void TExtStringGridEdit::keyPress(QChar& key)
{
    const int rc = RealColIndex(col());
    if (key.unicode() == 27) {
        if (options().testFlag(goEditing) && m_editing)
            RestoreCellCache();
        if (OnKeyPress)
            OnKeyPress(this, key);
        key = QChar();
        return;
    }
    if (key.unicode() == 13) {
        if (!Navigation.AdvanceOnEnter && !IsEditable(rc, row())) {
            if (OnKeyPress)
                OnKeyPress(this, key);
            key = QChar();
            return;
        }
        const bool editorHasFocus = !hasFocus();
        if (editorHasFocus || HasControlGraphic(rc, row())) {
            const int before = col();
            AdvanceEdit(col(), row(), m_editMode, false, true, false, false);
            if (!Navigation.AdvanceAutoEdit) {
                if (OnKeyPress)
                    OnKeyPress(this, key);
                key = QChar();
                return;
            }
            if (HasControlGraphic(RealColIndex(before), row())) {
                if (OnKeyPress)
                    OnKeyPress(this, key);
                if (Navigation.AdvanceOnEnter)
                    ShowInplaceEdit();
                key = QChar();
                return;
            }
        }
    }
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (!key.isNull())
        TExtStringGridPaint::keyPress(key);
}

} // namespace controls::grid
