// The text editor of the grid's text kinds: the character filter of the kind, validation when
// the user leaves it, lookup completion, the paste check and the keys it hands to the grid.
#include "controls/grid/edit/GridEdit.h"
#include "platform/grid/HandOver.h"

#include "controls/grid/util/ExtUtil.h"
#include "platform/core/FormatSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QWidget>

namespace controls::grid {

using namespace platform;

TExtInplaceEdit::TExtInplaceEdit(TExtStringGridEdit* grid) : TInplaceEdit(grid), m_grid(grid)
{
    // The wrap mode and length limit are copied at creation; updateContents and wmSetFocus read
    // them again, as the grid's values can change between edits.
    setWordWrap(grid->WordWrap());
    m_lengthLimit = grid->getEditLimit();
}

void TExtInplaceEdit::SetLengthLimit(int limit)
{
    m_lengthLimit = limit;
    // A zero or negative limit is stored as given and handed on as 0; wmChar treats any limit <= 0
    // as no limit.
    setMaxLength(limit > 0 ? limit : 0);
}

void TExtInplaceEdit::SetVAlign(bool on)
{
    m_vAlign = on;
    setAlignment(on ? Alignment::taRightJustify : Alignment::taLeftJustify);
}

void TExtInplaceEdit::updateContents()
{
    // The base refresh runs under m_noEditChange, which change() reads. It is cleared right after,
    // before the cell format is read.
    m_grid->m_noEditChange = true;
    // The grid's word wrap may have changed since the last edit.
    if (wordWrap() != m_grid->WordWrap())
        setWordWrap(m_grid->WordWrap());
    // Only edPassword masks; any other kind clears the mask character, so a reused editor does not
    // keep it.
    if (m_grid->m_editControl == edPassword)
        setPasswordChar(m_grid->PasswordChar);
    else
        setPasswordChar(QChar());
    TInplaceEdit::updateContents();
    m_grid->m_noEditChange = false;
    m_lengthLimit = m_grid->getEditLimit();
    // The cell's format is worked out as a draw would do it, starting from the grid's font and
    // colour, so the editor's colours, font and alignment match the cell.
    TCellFormat f;
    f.font = m_grid->GridFont();
    f.brush = Brush{m_grid->color(), BrushStyle::Solid};
    TGridDrawState state;
    m_grid->GetVisualProperties(m_grid->col(), m_grid->row(), state, false, false, true, f);
    QPalette p = editWidget()->palette();
    // clNone from the cell leaves that palette entry as it was.
    if (colorToRgb(f.brush.color) != clNone)
        p.setColor(QPalette::Base, toQColor(colorToRgb(f.brush.color)));
    if (colorToRgb(f.font.color) != clNone)
        p.setColor(QPalette::Text, toQColor(colorToRgb(f.font.color)));
    editWidget()->setPalette(p);
    editWidget()->setFont(f.font.font);
    // The edited cell is remembered; wmKillFocus selects and reports this cell even if the grid's
    // current cell has moved since.
    m_colE = m_grid->col();
    m_rowE = m_grid->row();
    // The text stands as the cell shows it: left, right (VAlign) or centred.
    m_vAlign = f.alignment == Alignment::taRightJustify;
    setAlignment(f.alignment);
    m_grid->GetEditorProp(m_grid->RealColIndex(m_grid->col()), m_grid->row());
}

void TExtInplaceEdit::boundsChanged()
{
    // The editor covers the cell less one pixel at the right and bottom, and is at least 1 by 1.
    // Right-to-left layouts start it one pixel further right. An empty cell rect leaves the
    // geometry alone.
    Rect r = m_grid->CellRect(m_grid->col(), m_grid->row());
    if (!r.isEmpty()) {
        if (m_grid->layoutDirection() == Qt::RightToLeft)
            r.left += 1;
        setGeometry(r.left, r.top, std::max(1, r.width() - 1), std::max(1, r.height() - 1));
    }
    TInplaceEdit::boundsChanged();
    setTextMargins(3, 3, 2, 0);
}

// --- focus -------------------------------------------------------------------------------------

void TExtInplaceEdit::wmSetFocus()
{
    TInplaceEdit::wmSetFocus();
    // m_gotFocus marks that this editor had the focus; wmKillFocus sends EditingDone only while it
    // is set.
    m_gotFocus = true;
    m_grid->m_noEditChange = false;
    m_lengthLimit = m_grid->getEditLimit();
    setMaxLength(m_lengthLimit > 0 ? m_lengthLimit : 0);
    // With an edit mask and a focus not from a click, ImproveMaskSel selects the first mask
    // position and skips the click placement below.
    if (!editMask().isEmpty() && !m_grid->m_lButFlg && m_grid->Navigation.ImproveMaskSel) {
        setSel(0, 1);
        return;
    }
    if (!m_grid->Navigation.EditSelectAll)
        deselect();
    // After a click, the caret goes to the character under the mouse. The flag is cleared, so a
    // later focus is not taken for a click.
    if (m_grid->m_lButFlg) {
        const QPoint p = mapFromGlobal(QCursor::pos());
        if (rect().contains(p)) {
            const int index = charFromPos(p);
            if (index >= 0)
                setSel(index, 0);
        }
        m_grid->m_lButFlg = false;
    }
}

void TExtInplaceEdit::wmKillFocus(QWidget* next)
{
    m_grid->m_startEditChar = QChar();
    // With LookupHistory, a non-empty text not yet in the lookup list is added, so later
    // completions in DoChange can offer it.
    if (m_grid->LookupHistory && !text().isEmpty() && m_grid->LookupItems().IndexOf(text()) < 0)
        m_grid->LookupItems().Add(text());
    m_grid->SetFormulaEditing(false);
    TInplaceEdit::wmKillFocus(next);
    // An editor hidden without ever having had the focus stops here and leaves the grid's edit
    // state alone.
    if (isHidden() && !m_gotFocus)
        return;
    // Leaving for another window keeps what was typed once it is valid; leaving for the grid
    // itself (a key or a click on it) has been validated by that path already.
    const bool toGrid = next == m_grid || next == m_grid->viewport();
    if (!toGrid && next && !isAncestorOf(next)) {
        m_grid->ValidateCell(text());
    }
    m_grid->HideInplaceEdit();
    m_grid->m_editing = false;
    m_grid->m_editMode = false;
    // The selection returns to the edited cell; a negative remembered column or row falls back to
    // the grid's current one.
    m_grid->selectCell(m_colE < 0 ? m_grid->col() : m_colE, m_rowE < 0 ? m_grid->row() : m_rowE);
    if (m_gotFocus) {
        // EditingDone fires once per focus, because the flag is cleared before the call.
        m_gotFocus = false;
        m_grid->EditingDone(m_grid->RealColIndex(m_colE < 0 ? m_grid->col() : m_colE), m_rowE < 0 ? m_grid->row() : m_rowE);
    }
}

// --- keys --------------------------------------------------------------------------------------

void TExtInplaceEdit::SelectOrEnd()
{
    if (m_grid->Navigation.EditSelectAll)
        selectAll();
    else
        deselect();
}

bool TExtInplaceEdit::CommitForLeaving(const QString& text, const QString& oldText)
{
    // The text goes into the cell and is checked; a valid one is shown as the check left it,
    // an invalid one is restored and the editor stays.
    m_grid->m_validating = true;
    m_grid->SetCurrentCell(text);
    m_grid->m_validating = false;
    if (!m_grid->ValidateCell(text)) {
        Restore(oldText);
        return false;
    }
    setText(m_grid->m_newCellText);
    return true;
}

void TExtInplaceEdit::Restore(const QString& oldText)
{
    setText(m_grid->m_newCellText);
    SelectOrEnd();
    update();
    // m_oldCellText is set back to the value read before the key was handled.
    m_grid->m_oldCellText = oldText;
}

void TExtInplaceEdit::wmKeyDown(TWMKey& msg)
{
    // The text and the old cell text are read before EditorWMKeyDown, so the commit and restore
    // paths below work from the values the key arrived with.
    const QString t = text();
    const QString o = m_grid->m_oldCellText;
    m_grid->EditorWMKeyDown(msg);
    m_oldSelStart = selStart();
    const TShiftState shift = m_grid->keyState();
    const bool ctrl = shift.testFlag(ssCtrl);
    const bool wraps = m_grid->WordWrap() || m_grid->Multilinecells;
    quint16& key = msg.CharCode;

    // Escape puts back the cell cache and hides the editor, but does not return: the key still
    // reaches the base handler at the end.
    if (key == VK_ESCAPE) {
        setText(m_grid->m_cellCache);
        m_grid->HideInplaceEdit();
    }
    if (key == 'A' && ctrl && !shift.testFlag(ssAlt)) {
        selectAll();
        key = 0;
        return;
    }
    // Ctrl+Enter is swallowed unless AllowCtrlEnter is on and the cell wraps.
    if (key == VK_RETURN && ctrl && !(m_grid->Navigation.AllowCtrlEnter && wraps)) {
        key = 0;
        return;
    }
    // A valid text is written back and the editor hides. With goTabs the grid advances itself
    // (Shift walks back); otherwise a plain Tab is posted to the grid. An invalid text is restored
    // and the editor stays. The key is consumed either way.
    if (key == VK_TAB && m_grid->HandlesTabKey()) {
        if (m_grid->ValidateCell(t)) {
            setText(m_grid->m_newCellText);
            m_grid->HideInplaceEdit();
            if (m_grid->options().testFlag(goTabs)) {
                key = 0;
                m_grid->TabAdvance(shift.testFlag(ssShift));
            } else {
                platform::postHandOver(m_grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
            }
        } else {
            setText(m_grid->m_newCellText);
            SelectOrEnd();
            m_grid->m_oldCellText = o;
        }
        key = 0;
        return;
    }
    const bool atStart = selStart() == 0 && selLength() == 0;
    const bool atEnd = selLength() == 0 && selStart() == t.size();
    // With CursorWalkEditor, Shift+Left at the start or Shift+Right at the end commits and hands
    // the focus to the grid without moving the cell.
    if (((key == VK_LEFT && atStart) || (key == VK_RIGHT && atEnd)) && shift.testFlag(ssShift)
        && m_grid->Navigation.CursorWalkEditor) {
        if (CommitForLeaving(t, o)) {
            m_grid->HideInplaceEdit();
            m_grid->setFocus(Qt::OtherFocusReason);
        }
        key = 0;
        return;
    }
    // Left at the start or Right at the end of the text, nothing selected, no shift state: the
    // key belongs to the grid. The text is committed and validated as for Up and Down; a
    // valid one stays in its cell and the grid moves on ("1", Right, "2" fills two cells).
    if (((key == VK_LEFT && atStart) || (key == VK_RIGHT && atEnd)) && !(shift & (ssShift | ssCtrl | ssAlt))
        && !m_grid->Navigation.CursorWalkEditor) {
        if (CommitForLeaving(t, o))
            sendKeyToGrid(key, shift);
        else
            key = 0;
        return;
    }
    bool verticalMove = false;
    // Up on the first line or Down on the last commits first, and a refused text swallows the key.
    // Otherwise the key goes on to the base handler, and a disjunct row selection is reset to the
    // new row afterwards.
    if ((key == VK_UP && caretLine() == 0) || (key == VK_DOWN && caretLine() >= lineCount() - 1)) {
        if (!CommitForLeaving(t, o)) {
            key = 0;
            return;
        }
        verticalMove = true;
    }
    // Enter that does not insert a line feed validates the text. The checked text is written back,
    // but the key still passes on to the base handler.
    if (key == VK_RETURN && !m_grid->Navigation.LineFeedOnEnter && !ctrl) {
        if (!m_grid->ValidateCell(t)) {
            setText(m_grid->m_newCellText);
            SelectOrEnd();
            m_grid->m_oldCellText = o;
            key = 0;
            return;
        }
        setText(m_grid->m_newCellText);
    }
    // Home without modifiers puts the caret at 0, and End drops any selection, before the base
    // handler moves the caret.
    if (key == VK_HOME && !ctrl && !shift.testFlag(ssShift))
        setSel(0, 0);
    if (key == VK_END && !ctrl && !shift.testFlag(ssShift))
        deselect();
    TInplaceEdit::wmKeyDown(msg);
    if (verticalMove && m_grid->MouseActions.DisjunctRowSelect()) {
        m_grid->ClearRowSelect();
        m_grid->SetRowSelect(m_grid->RowSelectIndex(m_grid->row()), true);
    }
}

void TExtInplaceEdit::keyDown(quint16& key, TShiftState shift)
{
    // The caret at key-down is kept for keyUp, which decides on leaving by it.
    m_selKeyDown = selStart();
    // Backspace and Delete switch lookup completion off for this key, so DoChange does not
    // complete a tail the user is deleting.
    if (key == VK_BACK || key == VK_DELETE)
        m_workMode = false;
    else
        m_workMode = true;
    // An arrow inside a multi-line text moves the caret, not the grid.
    if (key == VK_UP && caretLine() > 0)
        return;
    if (key == VK_DOWN && caretLine() < lineCount() - 1)
        return;
    const bool wraps = m_grid->WordWrap() || m_grid->Multilinecells;
    if (key == VK_RETURN && !m_grid->Navigation.AllowCtrlEnter && wraps)
        m_grid->m_editing = false;
    // Ctrl+Enter or Shift+Enter starts a new line in a multi-line cell: the row grows for it.
    if (key == VK_RETURN && (shift & (ssCtrl | ssShift)) && m_grid->SizeWhileTyping.Height && m_grid->Multilinecells) {
        const int r = m_grid->row();
        // The line count includes the line Enter is about to add ("a" counts 2). Below the row's
        // line maximum the row auto-sizes; otherwise its height is set for that count. The
        // rollback restores SynchWithGrid when the block ends.
        const int lines = CountLines(text() + QStringLiteral("\r\n "), true);
        {
            const QScopedValueRollback<bool> noSynch(m_grid->ColumnSize.SynchWithGrid, false);
            if (lines < m_grid->MaxLinesInRow(r))
                m_grid->AutoSizeRow(r);
            else
                m_grid->SetRowHeightForLines(r, lines, m_grid->TotalYOffset());
        }
        if (m_grid->OnEndRowSize)
            m_grid->OnEndRowSize(m_grid, r);
    }
    // The grid sees the key before the base edit control does.
    m_grid->EditorKeyDown(key, shift);
    TInplaceEdit::keyDown(key, shift);
}

void TExtInplaceEdit::wmChar(TWMKey& msg)
{
    QChar ch(char16_t(msg.CharCode));
    const TShiftState shift = m_grid->keyState();
    const bool ctrl = shift.testFlag(ssCtrl);
    const TEditorType kind = m_grid->m_editControl;
    // The keypad '.' becomes the locale's decimal separator before any filter sees it.
    if (ch == u'.' && m_grid->ExcelStyleDecimalSeparator && (msg.KeyData & kKeyDataKeypad))
        ch = FormatSettings().DecimalSeparator;
    // Ctrl+A's character (1) is dropped; wmKeyDown has already selected all.
    if (ch.unicode() == 1 && ctrl)
        return;
    if (ch.unicode() == 10 && ctrl && !(m_grid->Navigation.AllowCtrlEnter && (m_grid->WordWrap() || m_grid->Multilinecells)))
        return;
    const char16_t c = ch.unicode();
    // At the limit with nothing selected, only Backspace, Escape and Enter get through: at limit
    // 3, "abc" refuses "d", but takes "d" over a selected "b".
    if (m_lengthLimit > 0 && text().size() >= m_lengthLimit && selLength() == 0 && c != 8 && c != 27 && c != 13)
        return;
    // With LineFeedOnEnter, Enter in the plain and case kinds goes straight to the base handler,
    // skipping the filter.
    if (c == 13 && m_grid->Navigation.LineFeedOnEnter
        && (kind == edNormal || kind == edCapital || kind == edMixedCase || kind == edLowerCase || kind == edUpperCase
            || kind == edValidChars)) {
        msg.CharCode = ch.unicode();
        TInplaceEdit::wmChar(msg);
        return;
    }
    TCharContext ctx;
    ctx.text = text();
    ctx.selStart = selStart();
    ctx.selLength = selLength();
    ctx.ctrl = ctrl;
    ctx.decimalSeparator = FormatSettings().DecimalSeparator;
    ctx.thousandSeparator = FormatSettings().ThousandSeparator;
    ctx.validChars = m_grid->ValidChars;
    ctx.validCharSet = m_grid->ValidCharSet;
    // Refuse beeps and Drop is silent; only Pass goes on, with ch possibly case-converted.
    switch (FilterEditorChar(kind, ch, ctx)) {
    case TCharAction::Refuse:
        QApplication::beep();
        return;
    case TCharAction::Drop:
        return;
    case TCharAction::Pass:
        break;
    }
    msg.CharCode = ch.unicode();
    const int caret = selStart();
    TInplaceEdit::wmChar(msg);
    // The whole text is reformatted after each printable character, and the caret is put just
    // after the typed one.
    if (kind == edMixedCase && ch.unicode() >= 32) {
        setText(ProperCase(text()));
        setSel(caret + 1, 0);
    }
    // The editor's limit: the grid's MaxEditLength, or the column's edit length.
    const int limit = m_lengthLimit;
    // A printable character that fills the limit with the caret at the end feeds Enter to the grid
    // to move on: at limit 2, typing "4" after "1" sends Enter.
    if (m_grid->Navigation.AdvanceAuto() && m_grid->Navigation.AdvanceOnEnter && limit > 0 && text().size() == limit
        && selLength() == 0 && selStart() == text().size() && ch.unicode() >= 32) {
        QChar enter(u'\r');
        m_grid->keyPress(enter);
    }
}

void TExtInplaceEdit::keyPress(QChar& key)
{
    // A refused text shows the cell's current content and clears the key, so the base handler gets
    // a null key.
    if (key.unicode() == 13 && !m_grid->Navigation.LineFeedOnEnter) {
        if (!m_grid->ValidateCell(text())) {
            setText(m_grid->CurrentCell());
            key = QChar();
            return;
        }
    }
    TInplaceEdit::keyPress(key);
    // With an edit mask and auto advance, once the text holds no space and the caret stands at the
    // end, Enter is fed to the grid.
    if (m_grid->Navigation.AdvanceAuto() && !editMask().isEmpty() && !text().contains(u' ')
        && selStart() == text().size() && !key.isNull()) {
        QChar enter(u'\r');
        m_grid->keyPress(enter);
    }
}

void TExtInplaceEdit::wmKeyUp(TWMKey& msg)
{
    TInplaceEdit::wmKeyUp(msg);
    // The caret index and the position of the character before it go to the grid. A text starting
    // with '=' turns formula editing on; any other text turns it off.
    if (selStart() > 0)
        m_grid->EditorCaretMoved(text(), posFromChar(selStart() - 1), selStart());
    m_grid->SetFormulaEditing(text().startsWith(u'='));
}

void TExtInplaceEdit::keyUp(quint16& key, TShiftState shift)
{
    const bool noShift = !(shift & (ssShift | ssCtrl | ssAlt));
    // Left counts only when the caret already stood at 0 at key-down, so the press that reached 0
    // does not leave. Right counts when the key-down caret stood at the end. A valid text leaves
    // sideways, with the advance direction set to left-right for this one call and restored after
    // it.
    if (m_grid->Navigation.CursorWalkEditor && noShift && selLength() == 0) {
        const bool left = key == VK_LEFT && selStart() == 0 && m_selKeyDown == 0;
        const bool right = key == VK_RIGHT && text().size() == m_selKeyDown;
        if (left || right) {
            key = 0;
            const TAdvanceDirection keep = m_grid->Navigation.AdvanceDirection();
            if (m_grid->ValidateCell(text())) {
                m_grid->HideInplaceEdit();
                m_grid->Navigation.SetAdvanceDirection(adLeftRight);
                m_grid->AdvanceEdit(m_grid->col(), m_grid->row(), true, false, right, true, true);
                m_grid->Navigation.SetAdvanceDirection(keep);
                // Without CursorWalkAlwaysEdit, the editor is hidden again after the advance.
                if (!m_grid->Navigation.CursorWalkAlwaysEdit)
                    m_grid->HideInplaceEdit();
            }
            return;
        }
    }
    // Any other Left or Right key-up ends here, before completion and auto-sizing.
    if (key == VK_LEFT || key == VK_RIGHT)
        return;
    TInplaceEdit::keyUp(key, shift);
    // Completion runs on key-up, once the character is in the text.
    DoChange();
    if (m_grid->SizeWhileTyping.Width)
        m_grid->AutoSizeCol(m_grid->col());
    if (m_grid->SizeWhileTyping.Height && m_grid->WordWrap()) {
        {
            const QScopedValueRollback<bool> noSynch(m_grid->ColumnSize.SynchWithGrid, false);
            m_grid->AutoSizeRow(m_grid->row());
        }
        if (m_grid->OnEndRowSize)
            m_grid->OnEndRowSize(m_grid, m_grid->row());
    }
}

void TExtInplaceEdit::DoChange()
{
    // Completion needs a key other than Backspace or Delete, no selection, Lookup on and a
    // non-empty list.
    if (!m_workMode || selLength() != 0 || !m_grid->Lookup)
        return;
    const platform::TStringList& items = m_grid->LookupItems();
    if (items.Count() == 0)
        return;
    const bool cs = m_grid->LookupCaseSensitive;
    // Only the text before the caret is matched, and the first item in list order that starts with
    // it wins. With "ap" typed and "Apple" listed (case-insensitive), the text becomes "apple"
    // with "ple" selected, so further typing overwrites the suggestion. The added tail is at most
    // 255 characters.
    const QString typed = text().left(selStart());
    if (typed.isEmpty())
        return;
    const QString prefix = cs ? typed : typed.toUpper();
    for (int i = 0; i < items.Count(); ++i) {
        const QString item = cs ? items.Strings(i) : items.Strings(i).toUpper();
        if (item.startsWith(prefix)) {
            const QString completed = typed + items.Strings(i).mid(typed.size(), 255);
            setText(completed);
            setSel(int(typed.size()), int(completed.size() - typed.size()));
            m_gotKey = false;
            return;
        }
    }
}

void TExtInplaceEdit::change()
{
    TInplaceEdit::change();
    // Loading text in updateContents does not reach OnEditChange; only edits do.
    if (!m_grid->m_noEditChange && m_grid->OnEditChange)
        m_grid->OnEditChange(m_grid, m_grid->col(), m_grid->row(), text());
}

void TExtInplaceEdit::dblClick()
{
    // The grid hears the double click first (OnDblClick), as one beside the editor.
    TInplaceEdit::dblClick();
    // OnDblClickCell receives the row before the column.
    if (m_grid->OnDblClickCell)
        m_grid->OnDblClickCell(m_grid, m_grid->row(), m_grid->col());
}

int TExtInplaceEdit::wmGetDlgCode()
{
    int code = TInplaceEdit::wmGetDlgCode();
    // Tab is claimed as a wanted key whenever the grid handles Tab, so it reaches wmKeyDown
    // instead of moving the dialog focus.
    if (m_grid->HandlesTabKey())
        code |= DLGC_WANTTAB;
    return code;
}

// --- clipboard ---------------------------------------------------------------------------------

void TExtInplaceEdit::wmCopy()
{
    bool allow = true;
    // The handler may clear allow to block the copy.
    if (m_grid->OnClipboardCopy)
        m_grid->OnClipboardCopy(this, allow);
    if (allow)
        TInplaceEdit::wmCopy();
}

bool TExtInplaceEdit::mayCut()
{
    bool allow = true;
    if (m_grid->OnClipboardCut)
        m_grid->OnClipboardCut(this, allow);
    // A cut needs both the handler's consent and the base handler's.
    return allow && TInplaceEdit::mayCut();
}

void TExtInplaceEdit::wmPaste()
{
    const QString clip = clipboardText();
    // An empty clipboard blocks the paste before any handler runs. OnClipboardBeforePasteCell may
    // still change s or refuse it.
    bool allow = !clip.isEmpty();
    QString s = clip;
    if (m_grid->OnClipboardPaste)
        m_grid->OnClipboardPaste(this, allow);
    if (allow && m_grid->OnClipboardBeforePasteCell)
        m_grid->OnClipboardBeforePasteCell(this, m_grid->col(), m_grid->row(), s, allow);
    if (!allow)
        return;
    // The paste goes into the text as read, where the caret and the selection stand in it.
    const int start = textIndex(selStart());
    const int length = textIndex(selStart() + selLength()) - start;
    const QString before = text();
    const std::optional<QString> pasted =
        PastedEditorText(m_grid->m_editControl, before, start, length, s, m_lengthLimit, m_grid->ValidChars);
    if (!pasted)
        return;
    // The pasted text stays selected where it replaced a selection.
    const int count = int(pasted->size() - before.size()) + length;
    if (!writePasted(*pasted, start, count, selLength() > 0))
        return;
    // The cell follows the editor only when writePasted succeeds; OnClipboardAfterPasteCell then
    // sees the final text.
    m_grid->SetCurrentCellText(text());
    if (m_grid->OnClipboardAfterPasteCell)
        m_grid->OnClipboardAfterPasteCell(this, m_grid->col(), m_grid->row(), text());
}

} // namespace controls::grid
