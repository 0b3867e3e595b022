// The grid's editor controls besides the combo and their key protocol.
#include "controls/grid/edit/GridEditors.h"

#include "controls/grid/edit/EditRules.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/core/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace controls::grid {

using namespace platform;

namespace {

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

TCharContext charContext(const TExtMaskEdit* edit, bool ctrl)
{
    TCharContext ctx;
    ctx.text = edit->text();
    // The context is a snapshot of the edit before the character goes in: its text, its selection
    // and the decimal and thousand separators. EditBtnCharAction judges the new character against
    // it, so a separator or digit can be refused by where it would land.
    ctx.selStart = edit->SelStart();
    ctx.selLength = edit->SelLength();
    ctx.ctrl = ctrl;
    ctx.decimalSeparator = GetDecimalSeparator();
    ctx.thousandSeparator = GetThousandSeparator();
    return ctx;
}

// What an edit with a button does with a typed character of its kind: true when it passes.
bool filterEditBtnChar(TEditorType kind, const TExtMaskEdit* edit, TWMKey& msg, bool ctrl)
{
    // Only Pass lets the character through. Every other action clears CharCode, and only Refuse
    // also beeps, so any other outcome drops the character silently. The caller calls the base
    // WMChar only on true, so a cleared character never reaches the text.
    const TCharAction action = EditBtnCharAction(kind, QChar(char16_t(msg.CharCode)), charContext(edit, ctrl));
    if (action == TCharAction::Pass)
        return true;
    if (action == TCharAction::Refuse)
        MessageBeep();
    msg.CharCode = 0;
    return false;
}

// A line break that ends the pasted text (a copied cell) is not pasted; one inside it is.
QString withoutCellEnd(QString paste)
{
    // Only the first CRLF is examined, and it is chopped only when it is the last two characters.
    // For example, "12\r\n" becomes "12". In "a\r\nb\r\n" the first CRLF is at 1, not at 6 - 2 =
    // 4, so nothing is removed.
    const qsizetype crlf = paste.indexOf(QStringLiteral("\r\n"));
    if (crlf >= 0 && crlf == paste.size() - 2)
        paste.chop(2);
    return paste;
}

// Whether a paste into an edit with a button of a number kind leaves a number in it, as the
// grid's text editor of that kind asks of a paste; the typed characters meet the same kind's
// filter one by one, which a paste would otherwise pass by.
bool pasteKeepsNumber(TEditorType kind, const TExtMaskEdit& edit, const QString& paste)
{
    // Each number kind of button edit maps to the plain text editor kind whose paste rule applies.
    // Every other kind keeps edNormal and so accepts any paste.
    TEditorType rule = edNormal;
    if (kind == edNumericEditBtn || kind == edNumericUnitEditBtn)
        rule = edNumeric;
    else if (kind == edFloatEditBtn || kind == edFloatUnitEditBtn)
        rule = edFloat;
    if (rule == edNormal)
        return true;
    // The paste is tried against the current text and selection. An empty optional means the
    // result would not be a number of that kind, and the whole paste is then dropped.
    return PastedEditorText(rule, edit.text(), edit.SelStart(), edit.SelLength(), paste, 0, QString()).has_value();
}

// A key press to an editor control that is no edit: its KeyDown first; what that leaves goes to
// the control's own handling (false). The key never goes on to the grid below.
bool keyDownFirst(QKeyEvent* e, const std::function<void(quint16&, TShiftState)>& keyDown)
{
    // KeyDown claims a key by setting it to 0, and the return value reports that. The event is
    // accepted in either case.
    quint16 key = virtualKeyOf(*e);
    keyDown(key, shiftStateOf(e->modifiers()));
    e->accept();
    return key == 0;
}

} // namespace

// --- TGridCheckBox -----------------------------------------------------------------------------------

TGridCheckBox::TGridCheckBox(TExtStringGridEdit* grid) : QCheckBox(grid->viewport()), m_grid(grid)
{
    // Strong focus lets the box take focus both from Tab and from a click.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

void TGridCheckBox::KeyDown(quint16& key, TShiftState shift)
{
    // Keys that EditorKeyLeaves does not release stay with the check box and its own handling.
    if (!EditorKeyLeaves(TGridEditorControl::CheckBox, key))
        return;
    // Escape puts the cell's stored text back as the caption before the editor hides.
    if (key == VK_ESCAPE)
        setText(m_grid->CurrentCell());
    m_grid->HideInplaceEdit();
    m_grid->setFocus(Qt::OtherFocusReason);
    if (key == VK_RETURN && m_grid->Navigation.AdvanceOnEnter)
        m_grid->AdvanceEdit(m_grid->col(), m_grid->row(), true, false, true, true, false);
    // Up and Down are replayed on the grid after it has focus, so the grid cursor moves a row from
    // the closed editor.
    if (key == VK_UP || key == VK_DOWN)
        m_grid->keyDown(key, shift);
    // Zeroing the key makes keyDownFirst report it consumed, so QCheckBox never sees a key that
    // has left the editor.
    key = 0;
}

void TGridCheckBox::keyPressEvent(QKeyEvent* e)
{
    if (virtualKeyOf(*e) == VK_SPACE) {
        // Toggled as the key goes down.
        if (!e->isAutoRepeat())
            Toggle();
        e->accept();
        return;
    }
    if (!keyDownFirst(e, [this](quint16& k, TShiftState shift) { KeyDown(k, shift); }))
        QCheckBox::keyPressEvent(e);
    e->accept();
}

void TGridCheckBox::keyReleaseEvent(QKeyEvent* e)
{
    // The Space release is swallowed because the press never reached QCheckBox, so the base class
    // cannot act on it a second time.
    if (e->key() == Qt::Key_Space) {
        e->accept();
        return;
    }
    QCheckBox::keyReleaseEvent(e);
    e->accept();
}

void TGridCheckBox::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QCheckBox::mousePressEvent(e);
        return;
    }
    // Toggled as the button goes down.
    Toggle();
    setFocus(Qt::MouseFocusReason);
    e->accept();
}

void TGridCheckBox::mouseReleaseEvent(QMouseEvent* e)
{
    // The left release is swallowed because the press already toggled the box, so a click changes
    // the state once.
    if (e->button() == Qt::LeftButton) {
        e->accept();
        return;
    }
    QCheckBox::mouseReleaseEvent(e);
}

void TGridCheckBox::focusOutEvent(QFocusEvent* e)
{
    QCheckBox::focusOutEvent(e);
    // Focus lost to a popup or to another window does not end the edit. Any other loss, such as a
    // click elsewhere in the grid, calls EditorExit.
    if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        m_grid->EditorExit();
}

// --- TGridSpin -----------------------------------------------------------------------------------------

TGridSpin::TGridSpin(TExtStringGridEdit* grid) : TXgrSpinEdit(grid->viewport()), m_grid(grid)
{
    // By default the spin runs from 0 to 100 in steps of 1.
    MaxValue = 100;
    MinValue = 0;
    Increment = 1;
}

void TGridSpin::SetColorTones(const TColorTones& tones)
{
    SetButtonTones(*Button(), tones);
    Button()->update();
}

bool TGridSpin::WantSpecialKey(quint16 key)
{
    // The grid decides, key by key, whether the spin keeps a special key. Every editor kind here
    // asks EditorClaims with its own control tag.
    return m_grid->EditorClaims(TGridEditorControl::Spin, key);
}

void TGridSpin::WMChar(TWMKey& msg)
{
    // Tab and carriage-return characters are dropped here so they never enter the text; those keys
    // are dealt with in KeyDown.
    if (msg.CharCode == 9 || msg.CharCode == 13) {
        msg.CharCode = 0;
        msg.Result = 0;
        return;
    }
    TXgrSpinEdit::WMChar(msg);
}

void TGridSpin::KeyPress(QChar& key)
{
    if (key.unicode() == 27 || key.unicode() == 13) {
        key = QChar();
        return;
    }
    TXgrSpinEdit::KeyPress(key);
}

void TGridSpin::UpClick(QObject* sender)
{
    // The base click runs first, so the value has already moved when the grid's spin handler reads
    // it.
    TXgrSpinEdit::UpClick(sender);
    FireSpinClick(true);
}

void TGridSpin::DownClick(QObject* sender)
{
    TXgrSpinEdit::DownClick(sender);
    FireSpinClick(false);
}

void TGridSpin::FireSpinClick(bool up)
{
    const int c = m_grid->col(), r = m_grid->row();
    // Only the handler for the spin's own type fires, and it gets the value read in that type. No
    // handler fires when that one is unset.
    switch (SpinType()) {
    case sptNormal:
        if (m_grid->OnSpinClick)
            m_grid->OnSpinClick(m_grid, c, r, Value(), up);
        break;
    case sptFloat:
        if (m_grid->OnFloatSpinClick)
            m_grid->OnFloatSpinClick(m_grid, c, r, FloatValue(), up);
        break;
    case sptDate:
        if (m_grid->OnDateSpinClick)
            m_grid->OnDateSpinClick(m_grid, c, r, DateValue(), up);
        break;
    case sptTime:
        if (m_grid->OnTimeSpinClick)
            m_grid->OnTimeSpinClick(m_grid, c, r, TimeValue(), up);
        break;
    }
}

void TGridSpin::Change()
{
    // The grid hears of the new text before the user's OnEditChange handler runs.
    TXgrSpinEdit::Change();
    m_grid->EditorTextChanged(text());
    if (m_grid->OnEditChange)
        m_grid->OnEditChange(m_grid, m_grid->col(), m_grid->row(), text());
}

void TGridSpin::KeyDown(quint16& key, TShiftState shift)
{
    const bool number = SpinType() == sptNormal || SpinType() == sptFloat;
    if (number) {
        const bool isInt = SpinType() == sptNormal;
        switch (key) {
        case VK_PRIOR:
            // PageUp steps only when the whole step stays in range; it does not clamp. With Max
            // 100, Value 95 and Increment 10, the sum is 105 > 100, so the value stays 95.
            if (isInt ? qint64(Value()) + Increment <= MaxValue : FloatValue() + IncrementFloat <= MaxFloatValue)
                isInt ? SetValue(Value() + Increment) : SetFloatValue(FloatValue() + IncrementFloat);
            break;
        case VK_NEXT:
            if (isInt ? qint64(Value()) - Increment >= MinValue : FloatValue() - IncrementFloat >= MinFloatValue)
                isInt ? SetValue(Value() - Increment) : SetFloatValue(FloatValue() - IncrementFloat);
            break;
        // End sets the minimum and Home sets the maximum.
        case VK_END: isInt ? SetValue(MinValue) : SetFloatValue(MinFloatValue); break;
        case VK_HOME: isInt ? SetValue(MaxValue) : SetFloatValue(MaxFloatValue); break;
        default: break;
        }
    }
    // This fires for PageUp, PageDown, Home and End whatever the spin type, and even when the step
    // was refused. It passes the integer Value(), with up true for PageUp and Home.
    if (m_grid->OnSpinClick && (key == VK_PRIOR || key == VK_HOME || key == VK_NEXT || key == VK_END))
        m_grid->OnSpinClick(m_grid, m_grid->col(), m_grid->row(), Value(), key == VK_PRIOR || key == VK_HOME);
    if (!EditorKeyLeaves(TGridEditorControl::Spin, key)) {
        TXgrSpinEdit::KeyDown(key, shift);
        return;
    }
    if (key == VK_ESCAPE) {
        // The cached text goes back first. For number spins the value is then set again from that
        // text, so the number and the text agree before the edit closes.
        setText(m_grid->m_cellCache);
        if (SpinType() == sptNormal)
            SetValue(Value());
        else if (SpinType() == sptFloat)
            SetFloatValue(FloatValue());
        m_grid->m_escapeRestore = true;
        // Escape ends the edit where it is: an advance that opens the editor again would give
        // the user no key to leave it.
        m_grid->DoneInplaceEdit(key, shift);
        key = 0;
        return;
    } else {
        // A refused commit leaves the editor open on the stored text with the caret at the end.
        // The key is swallowed, and m_noAutoAdvance keeps the grid from moving on.
        if (!m_grid->EditorCommit(text())) {
            setText(m_grid->CurrentCell());
            end(false);
            key = 0;
            m_grid->m_noAutoAdvance = true;
            update();
            return;
        }
        // After an accepted commit the editor shows the cell as stored, which may differ from what
        // was typed.
        setText(m_grid->CurrentCell());
    }
    // Tab goes to the grid's tab walk only when the grid has goTabs. Otherwise it closes the edit
    // like any other leaving key.
    if (key == VK_TAB && m_grid->options().testFlag(goTabs)) {
        m_grid->EditorTabHandOver(shift);
        key = 0;
        return;
    }
    m_grid->EditorDone(key, shift);
}

void TGridSpin::DoExit()
{
    TXgrSpinEdit::DoExit();
    m_grid->EditorExit();
}

// --- TGridDatePicker -------------------------------------------------------------------------------------

TGridDatePicker::TGridDatePicker(TExtStringGridEdit* grid) : TXgrDateTimePicker(grid->viewport()), m_grid(grid) {}

void TGridDatePicker::SetColorTones(const TColorTones& tones)
{
    SetButtonTones(*this, tones);
    SetBorderColor(tones.Background.BrushColor);
    SetMetroStyle(true);
    update();
}

void TGridDatePicker::ReCreate()
{
    ResetInput();
    m_standIn.reset();
}

// This stores the original text together with the text the picker shows now. CellValue can then
// tell whether the user has since changed the picker.
void TGridDatePicker::StandsInFor(const QString& text) { m_standIn.emplace(text, CellText()); }

QString TGridDatePicker::CellValue() const
{
    const QString shown = CellText();
    return m_standIn && m_standIn->second == shown ? m_standIn->first : shown;
}

bool TGridDatePicker::WantSpecialKey(quint16 key)
{
    return m_grid->EditorClaims(TGridEditorControl::DatePicker, key);
}

void TGridDatePicker::WMNotify(TDTNotify& msg)
{
    // m_oldDropped follows the calendar's drop-down and close-up notifications.
    if (msg.Code == DTN_DROPDOWN)
        m_oldDropped = true;
    else if (msg.Code == DTN_CLOSEUP)
        m_oldDropped = false;
    msg.Result = 0;
    TXgrDateTimePicker::WMNotify(msg);
}

void TGridDatePicker::KeyPress(QChar& key)
{
    if (isDigit(key)) {
        // The date and time parts are taken before the digit is applied, so ShiftAfterDigit can
        // compare the fields before and after it.
        const TDateTime now = DateTime();
        m_date = DatePartsOf(now);
        m_time = TimePartsOf(now);
        TXgrDateTimePicker::KeyPress(key);
        // Inside keyPressEvent, the shift waits until the outermost call returns. A digit arriving
        // any other way posts an event, and event() runs the shift later.
        if (m_inKey > 0)
            m_shiftAfterKey = true;
        else
            QCoreApplication::postEvent(this, new QEvent(RegisterWindowMessage(QStringLiteral("DTPShiftFocus"))));
    }
    // Every character, digit or not, reaches the grid's OnKeyPress after the picker has handled
    // it.
    if (m_grid->OnKeyPress)
        m_grid->OnKeyPress(m_grid, key);
}

bool TGridDatePicker::event(QEvent* e)
{
    if (e->type() == RegisterWindowMessage(QStringLiteral("DTPShiftFocus"))) {
        ShiftAfterDigit();
        return true;
    }
    return TXgrDateTimePicker::event(e);
}

void TGridDatePicker::keyPressEvent(QKeyEvent* e)
{
    // The counter allows nesting, such as the synthetic Right key sent by ShiftAfterDigit. Only
    // the outermost return runs a pending shift, and std::exchange clears the flag so it runs
    // once.
    ++m_inKey;
    TXgrDateTimePicker::keyPressEvent(e);
    --m_inKey;
    if (m_inKey == 0 && std::exchange(m_shiftAfterKey, false))
        ShiftAfterDigit();
}

void TGridDatePicker::ShiftAfterDigit()
{
    const TDateTime now = DateTime();
    // Time pickers compare only time parts. Date pickers compare date parts under the picker's
    // format.
    const TShiftAction action = Kind() == dtkTime ? TimePickerShift(m_time, TimePartsOf(now))
                                                  : GridDatePickerShift(Format(), m_date, DatePartsOf(now));
    if (action == TShiftAction::NextField) {
        // The synthetic Right key is sent at once, so the caret moves to the next field before the
        // next digit arrives.
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &right);
    }
}

void TGridDatePicker::ShowText(const QString& text)
{
    TDateTime v = 0;
    m_standIn.reset();
    const bool read = Kind() == dtkTime ? TryStrToTime(text, v, FormatSettings()) : TryStrToDate(text, v, FormatSettings());
    if (read)
        Kind() == dtkTime ? SetTime(v) : SetDate(v);
    else
        SetDateTime(Now());
    if (!read && !text.isEmpty())
        StandsInFor(text);
}

bool TGridDatePicker::CommitAndValidate(quint16& key, bool enter)
{
    // On failure the picker shows the grid's m_newCellText and the key is swallowed. Only Enter
    // sets m_noAutoAdvance, since Tab has no auto-advance to stop.
    if (!m_grid->EditorCommit(CellValue())) {
        ShowText(m_grid->m_newCellText);
        update();
        key = 0;
        if (enter)
            m_grid->m_noAutoAdvance = true;
        return false;
    }
    ShowText(m_grid->CurrentCell());
    return true;
}

void TGridDatePicker::KeyDown(quint16& key, TShiftState shift)
{
    if (!EditorKeyLeaves(TGridEditorControl::DatePicker, key)) {
        TXgrDateTimePicker::KeyDown(key, shift);
        return;
    }
    if (key == VK_ESCAPE) {
        // Escape shows the stored cell and sets m_escapeRestore, then falls through to close the
        // edit below.
        ShowText(m_grid->CurrentCell());
        m_grid->m_escapeRestore = true;
    }
    if (key == VK_RETURN) {
        // The field being typed is finished first, as a Right key does.
        DefaultKeyDown(VK_RIGHT, TShiftState());
        if (!CommitAndValidate(key, true))
            return;
    }
    // Tab commits first. When the grid does not take the hand-over, the key falls through to close
    // the edit like any other.
    if (key == VK_TAB && m_grid->HandlesTabKey()) {
        if (!CommitAndValidate(key, false))
            return;
        if (m_grid->EditorTabHandOver(shift)) {
            key = 0;
            return;
        }
    }
    // While the calendar is dropped down, the edit is not closed and the key is left unchanged.
    if (!DroppedDown()) {
        m_grid->DoneInplaceEdit(key, shift);
        key = 0;
    }
}

void TGridDatePicker::DoExit()
{
    TXgrDateTimePicker::DoExit();
    m_grid->EditorExit();
}

void TGridDatePicker::paintEvent(QPaintEvent* e)
{
    TXgrDateTimePicker::paintEvent(e);
    // The window colour over the three-dimensional border: the picker lies flat in its cell.
    QPainter painter(this);
    // Two one-pixel frames in the window colour cover the outer rings of the border.
    Canvas canvas(painter);
    canvas.brush() = Brush{clWindow, BrushStyle::Solid};
    canvas.frameRect(Rect{0, 0, width(), height()});
    canvas.frameRect(Rect{1, 1, width() - 1, height() - 1});
}

// --- TGridDateTimePicker ----------------------------------------------------------------------------------

TGridDateTimePicker::TGridDateTimePicker(TExtStringGridEdit* grid) : TExtDateTimePicker(grid->viewport()), m_grid(grid) {}

QString TGridDateTimePicker::CellText()
{
    // An unchecked picker gives an empty cell.
    return Checked() ? FormatDateTime(QStringLiteral("ddddd t"), DateTime()) : QString();
}

bool TGridDateTimePicker::WantSpecialKey(quint16 key)
{
    return m_grid->EditorClaims(TGridEditorControl::DateTimePicker, key);
}

void TGridDateTimePicker::KeyDown(quint16& key, TShiftState shift)
{
    if (key == VK_ESCAPE) {
        // Escape goes back to the date-time saved in m_originalDateTime, not to the cell text.
        SetDateTime(m_grid->m_originalDateTime);
        m_grid->m_escapeRestore = true;
        m_grid->HideInplaceEdit();
        m_grid->setFocus(Qt::OtherFocusReason);
        key = 0;
        return;
    }
    if (key == VK_RETURN) {
        m_grid->HideInplaceEdit();
        m_grid->setFocus(Qt::OtherFocusReason);
        if (m_grid->Navigation.AdvanceOnEnter)
            m_grid->AdvanceEdit(m_grid->col(), m_grid->row(), true, false, true, true, false);
        key = 0;
        return;
    }
    if (key == VK_TAB && m_grid->HandlesTabKey()) {
        // Hiding wrote the date and the time into the cell; the walk goes on from there.
        m_grid->HideInplaceEdit();
        m_grid->setFocus(Qt::OtherFocusReason);
        // Shift counts whether it comes with the key or is held now on the keyboard.
        m_grid->TabAdvance(shift.testFlag(ssShift) || QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
        key = 0;
        return;
    }
    TExtDateTimePicker::KeyDown(key, shift);
}

// --- TGridEditBtn -------------------------------------------------------------------------------------------

TGridEditBtn::TGridEditBtn(TExtStringGridEdit* grid) : TXgrEditBtn(grid->viewport()), m_grid(grid)
{
    // The button runs ButtonClicked instead of any outside handler.
    OnClickBtn = [this](QObject*) { ButtonClicked(); };
}

void TGridEditBtn::SetColorTones(const TColorTones& tones)
{
    SetButtonTones(*Button(), tones);
    Button()->update();
}

void TGridEditBtn::ButtonClicked()
{
    // out starts empty, so whatever EllipsClick leaves in it, even nothing, replaces the text. The
    // text is then selected whole.
    QString out;
    m_grid->EllipsClick(text(), out);
    setText(out);
    selectAll();
    update();
    // With StopEditAfterClick, the edit ends at once and the grid takes focus.
    if (StopEditAfterClick) {
        m_grid->HideInplaceEdit();
        m_grid->setFocus(Qt::OtherFocusReason);
    }
}

bool TGridEditBtn::WantSpecialKey(quint16 key)
{
    return m_grid->EditorClaims(TGridEditorControl::EditBtn, key);
}

void TGridEditBtn::WMChar(TWMKey& msg)
{
    if (msg.CharCode == 9 || msg.CharCode == 13) {
        msg.Result = 1;
        msg.CharCode = 0;
        return;
    }
    // Any other character passes the filter for the grid's current editor kind. Ctrl is taken into
    // account, so shortcut characters are judged apart from typed ones.
    if (filterEditBtnChar(m_grid->EditControl(), this, msg, KeyShift().testFlag(ssCtrl)))
        TXgrEditBtn::WMChar(msg);
}

void TGridEditBtn::WMPaste()
{
    // A disabled or read-only edit ignores a paste entirely.
    if (!EditorEnabled() || isReadOnly())
        return;
    const QString clip = ClipboardText();
    // An empty clipboard starts out refused. OnClipboardPaste may still allow it or refuse any
    // paste.
    bool allow = !clip.isEmpty();
    QString paste = clip;
    if (m_grid->OnClipboardPaste)
        m_grid->OnClipboardPaste(this, allow);
    // The per-cell handler runs only if the paste is still allowed. It may rewrite the pasted text
    // or refuse it.
    if (allow && m_grid->OnClipboardBeforePasteCell)
        m_grid->OnClipboardBeforePasteCell(this, m_grid->col(), m_grid->row(), paste, allow);
    if (!allow)
        return;
    paste = withoutCellEnd(paste);
    if (!pasteKeepsNumber(m_grid->EditControl(), *this, paste))
        return;
    // The pasted text stays selected where it replaced a selection.
    if (PasteText(paste, hasSelectedText()))
        m_grid->SetCurrentCellText(text());
}

void TGridEditBtn::KeyPress(QChar& key)
{
    // The handler sees the key first and may change or null it. A Tab character is dropped only
    // afterwards.
    if (m_grid->OnKeyPress)
        m_grid->OnKeyPress(m_grid, key);
    if (key.unicode() == 9)
        key = QChar();
    if (!key.isNull())
        TXgrEditBtn::KeyPress(key);
}

bool TGridEditBtn::CommitAndValidate(quint16& key, bool selectAll)
{
    const bool valid = m_grid->EditorCommit(text());
    // The edit shows m_newCellText whether the commit passed or not.
    setText(m_grid->m_newCellText);
    if (valid)
        return true;
    if (selectAll)
        this->selectAll();
    else
        end(false);
    update();
    key = 0;
    return false;
}

void TGridEditBtn::KeyDown(quint16& key, TShiftState shift)
{
    const bool leaves = EditorKeyLeaves(TGridEditorControl::EditBtn, key);
    // The grid's onKeyDown sees only keys that stay in the editor.
    if (!leaves && m_grid->onKeyDown)
        m_grid->onKeyDown(m_grid, key, shift);
    // Backspace and Delete turn off completion, so LookupCompletion on key up does not refill text
    // the user is deleting.
    WorkMode = key != VK_BACK && key != VK_DELETE;
    // The caret position before the key moves it is kept for the Left walk in KeyUp.
    m_selKeyDown = SelStart();
    // Ctrl combinations stay with the edit, even for keys that would otherwise leave it.
    if (shift.testFlag(ssCtrl) || !leaves) {
        TXgrEditBtn::KeyDown(key, shift);
        return;
    }
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    const TEditorType kind = m_grid->EditControl();
    if (key == VK_TAB || key == VK_RETURN || key == VK_UP || key == VK_DOWN) {
        if (!CommitAndValidate(key, true)) {
            // A failed commit leaves the editor open, and it keeps the kind it had before the
            // commit.
            m_grid->m_editControl = kind;
            return;
        }
    }
    if (key == VK_TAB && m_grid->HandlesTabKey()) {
        // A Tab that passed the first commit is committed again with the caret-at-end form, before
        // the grid's tab walk takes it.
        if (!CommitAndValidate(key, false))
            return;
        if (m_grid->EditorTabHandOver(shift)) {
            key = 0;
            return;
        }
    }
    // Escape restores m_cellCache before DoneInplaceEdit closes the edit.
    if (key == VK_ESCAPE)
        setText(m_grid->m_cellCache);
    m_grid->DoneInplaceEdit(key, shift);
    key = 0;
}

void TGridEditBtn::KeyUp(quint16& key, TShiftState shift)
{
    if (m_grid->onKeyUp)
        m_grid->onKeyUp(m_grid, key, shift);
    const bool noModifier = !(shift & (ssShift | ssCtrl | ssAlt));
    // The walk needs no modifier and no selection. Right leaves from the end of the text; Left
    // leaves only if the caret was already at 0 before the key. For example, with the caret at 1,
    // a first Left moves it to 0 and stays, and a second Left walks.
    if (m_grid->Navigation.CursorWalkEditor && noModifier && SelLength() == 0) {
        if (key == VK_RIGHT && SelStart() == int(text().size())) {
            key = 0;
            m_grid->EditorCursorWalk(true, text());
            return;
        }
        if (key == VK_LEFT && m_selKeyDown == 0) {
            key = 0;
            m_grid->EditorCursorWalk(false, text());
            return;
        }
    }
    if (key != VK_RETURN)
        TXgrEditBtn::KeyUp(key, shift);
    // Completion runs after every key up, except keys that walked away.
    LookupCompletion();
}

void TGridEditBtn::LookupCompletion()
{
    // A selection blocks completion, and that includes the selected tail of a previous completion.
    // Typing over that tail clears the selection first.
    if (!WorkMode || SelLength() > 0 || !m_grid->Lookup)
        return;
    const platform::TStringList& items = m_grid->LookupItems();
    if (items.Count() == 0)
        return;
    const bool cs = m_grid->LookupCaseSensitive;
    const QString typed = text();
    const int prefixLength = SelStart();
    if (prefixLength <= 0)
        return;
    // Unless LookupCaseSensitive is set, both sides are compared in upper case.
    const QString prefix = cs ? typed.left(prefixLength) : typed.left(prefixLength).toUpper();
    for (int i = 0; i < items.Count(); ++i) {
        const QString entry = items.Strings(i);
        if (!(cs ? entry : entry.toUpper()).startsWith(prefix))
            continue;
        // The first matching item wins. The user's typed case is kept, at most 255 more characters
        // are taken from the item, and any text right of the caret is dropped. For example, "ber"
        // with the caret at 3 and the item "Berlin" gives "berlin", with "lin" selected.
        const QString completed = typed.left(prefixLength) + entry.mid(prefixLength, 255);
        setText(completed);
        setSelection(prefixLength, int(completed.size()) - prefixLength);
        return;
    }
}

void TGridEditBtn::DblClick()
{
    TXgrEditBtn::DblClick();
    // The handler gets the row before the column.
    if (m_grid->OnDblClickCell)
        m_grid->OnDblClickCell(m_grid, m_grid->row(), m_grid->col());
}

void TGridEditBtn::Change()
{
    TXgrEditBtn::Change();
    m_grid->EditorTextChanged(text());
    if (m_grid->OnEditChange)
        m_grid->OnEditChange(m_grid, m_grid->col(), m_grid->row(), text());
}

void TGridEditBtn::DoExit()
{
    TXgrEditBtn::DoExit();
    m_grid->EditorExit();
}

// --- TGridUnitEditBtn ------------------------------------------------------------------------------------

TGridUnitEditBtn::TGridUnitEditBtn(TExtStringGridEdit* grid) : TXgrUnitEditBtn(grid->viewport()), m_grid(grid)
{
    // Unlike TGridEditBtn, the button here never ends the edit.
    OnClickBtn = [this](QObject*) {
        QString out;
        m_grid->EllipsClick(text(), out);
        setText(out);
        selectAll();
        update();
    };
    // Each unit change goes to the grid together with this editor.
    OnUnitChanged = [this](QObject*, const QString& unit) { m_grid->UnitChanged(this, unit); };
}

void TGridUnitEditBtn::SetColorTones(const TColorTones& tones)
{
    SetButtonTones(*Button(), tones);
    Button()->update();
}

bool TGridUnitEditBtn::WantSpecialKey(quint16 key)
{
    return m_grid->EditorClaims(TGridEditorControl::UnitEditBtn, key);
}

void TGridUnitEditBtn::WMChar(TWMKey& msg)
{
    // Only carriage return is dropped; a Tab character goes on to the kind's filter.
    if (msg.CharCode == 13) {
        msg.Result = 0;
        msg.CharCode = 0;
        return;
    }
    if (filterEditBtnChar(m_grid->EditControl(), this, msg, KeyShift().testFlag(ssCtrl)))
        TXgrUnitEditBtn::WMChar(msg);
}

void TGridUnitEditBtn::WMPaste()
{
    if (!EditorEnabled() || isReadOnly())
        return;
    // The number check reads the text as it goes in: the copied cell's line break left out.
    const QString paste = withoutCellEnd(ClipboardText());
    if (pasteKeepsNumber(m_grid->EditControl(), *this, paste))
        PasteText(paste);
}

void TGridUnitEditBtn::ShowStored()
{
    // The unit id is cleared before the stored text goes in, once as plain text and once through
    // SetTextAndUnit.
    const QString stored = m_grid->CurrentCell();
    SetUnitID(QString());
    setText(stored);
    SetTextAndUnit(stored);
}

void TGridUnitEditBtn::KeyDown(quint16& key, TShiftState shift)
{
    if (!EditorKeyLeaves(TGridEditorControl::UnitEditBtn, key)) {
        TXgrUnitEditBtn::KeyDown(key, shift);
        return;
    }
    if (key == VK_TAB || key == VK_RETURN || key == VK_UP || key == VK_DOWN) {
        // The commit takes the text joined with its unit. The stored cell is shown again whether
        // the commit passed or not.
        const bool valid = m_grid->EditorCommit(TextAndUnit());
        ShowStored();
        if (!valid) {
            key = 0;
            return;
        }
    }
    if (key == VK_RETURN && m_grid->Navigation.AdvanceOnEnter) {
        m_grid->HideInplaceEdit();
        m_grid->setFocus(Qt::OtherFocusReason);
        // The key is cleared before AdvanceEdit so nothing else acts on this Enter.
        key = 0;
        m_grid->AdvanceEdit(m_grid->col(), m_grid->row(), true, false, true, true, false);
        return;
    }
    if (key == VK_TAB && m_grid->options().testFlag(goTabs)) {
        m_grid->EditorTabHandOver(shift);
        key = 0;
        return;
    }
    if (key == VK_ESCAPE) {
        // Escape clears the unit and shows the stored cell, not m_cellCache.
        SetUnitID(QString());
        setText(m_grid->CurrentCell());
    }
    m_grid->DoneInplaceEdit(key, shift);
    key = 0;
}

void TGridUnitEditBtn::DoExit()
{
    TXgrUnitEditBtn::DoExit();
    m_grid->EditorExit();
}

// --- TGridButton -------------------------------------------------------------------------------------------

TGridButton::TGridButton(TExtStringGridEdit* grid) : QPushButton(grid->viewport()), m_grid(grid)
{
    setFocusPolicy(Qt::StrongFocus);
    // A click reports the cell under the cursor to the grid.
    connect(this, &QPushButton::clicked, this, [this]() { m_grid->ButtonClick(m_grid->col(), m_grid->row()); });
}

void TGridButton::PassCaption()
{
    // The caption passes through EllipsClick. The result becomes both the caption and the current
    // cell's text.
    QString out;
    m_grid->EllipsClick(text(), out);
    setText(out);
    m_grid->SetCurrentCell(out);
}

void TGridButton::Leave(quint16 key)
{
    TWMKey down{key, 0, 0};
    // The grid receives the key down while the button is still shown and in edit mode. The key up
    // comes only after the button is hidden and the grid has focus.
    m_grid->wmKeyDown(down);
    hide();
    setEnabled(false);
    m_grid->m_editMode = false;
    m_grid->setFocus(Qt::OtherFocusReason);
    TWMKey up{key, 0, 0};
    m_grid->wmKeyUp(up);
}

void TGridButton::KeyDown(quint16& key, TShiftState)
{
    if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) {
        Leave(key);
        key = 0;
    } else if (key == VK_ESCAPE) {
        hide();
        setEnabled(false);
        m_grid->m_editMode = false;
        m_grid->setFocus(Qt::OtherFocusReason);
        // The cell cache is restored before the grid receives Escape.
        m_grid->RestoreCellCache();
        TWMKey down{VK_ESCAPE, 0, 0};
        m_grid->wmKeyDown(down);
        key = 0;
    }
}

void TGridButton::keyPressEvent(QKeyEvent* e)
{
    if (!keyDownFirst(e, [this](quint16& k, TShiftState shift) { KeyDown(k, shift); }))
        QPushButton::keyPressEvent(e);
    e->accept();
}

void TGridButton::keyReleaseEvent(QKeyEvent* e)
{
    // The base release handling comes first, and for Space it clicks the button. A non-repeated
    // Space release then also passes the caption.
    QPushButton::keyReleaseEvent(e);
    e->accept();
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        PassCaption();
        setFocus(Qt::OtherFocusReason);
        update();
    }
}

void TGridButton::mouseReleaseEvent(QMouseEvent* e)
{
    QPushButton::mouseReleaseEvent(e);
    // A left release passes the caption only while the button is placed on the grid's viewport.
    if (e->button() == Qt::LeftButton && parentWidget() == m_grid->viewport())
        PassCaption();
}

void TGridButton::focusOutEvent(QFocusEvent* e)
{
    QPushButton::focusOutEvent(e);
    // As with the check box, losing focus to a popup or to another window keeps the edit open.
    if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        m_grid->EditorExit();
}

} // namespace controls::grid
