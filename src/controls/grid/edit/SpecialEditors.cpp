// The grid's editor controls besides the combo: made with the grid or on their first use,
// placed over the cell and filled from it, read back into it when the edit ends; the editor
// link of edCustom cells; the steps of the editors' key protocol.
#include "controls/grid/edit/EditLink.h"
#include "platform/grid/HandOver.h"
#include "controls/grid/edit/ExtRichEdit.h"
#include "controls/grid/edit/GridDropDownEditors.h"
#include "controls/grid/edit/GridEditors.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/core/Conversions.h"
#include "platform/core/Format.h"
#include "platform/text/Text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopeGuard>

namespace controls::grid {

using namespace platform;

namespace {

// Hides and disables an editor control, and does nothing for a null one. If the control or any
// child of it holds the focus, the focus goes to the grid first, so hiding it never strands the
// keyboard focus on a hidden widget.
void putAway(QWidget* control, QWidget* grid)
{
    if (!control)
        return;
    if (control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()))
        grid->setFocus(Qt::OtherFocusReason);
    control->hide();
    control->setEnabled(false);
}

// Parses with the grid's FormatSettings; an empty or unreadable text gives fallback.
TDateTime dateTimeOr(const QString& text, TDateTime fallback)
{
    TDateTime v = 0;
    return !text.isEmpty() && TryStrToDateTime(text, v, FormatSettings()) ? v : fallback;
}

} // namespace

// --- the controls ---------------------------------------------------------------------------------

void TExtStringGridEdit::CreateEditorControls()
{
    // These four controls are made with the grid and parented to it. The spin, date and rich
    // editors are made later, on their first use.
    m_editCheck = new TGridCheckBox(this);
    m_editBtn = new TGridEditBtn(this);
    m_unitEditBtn = new TGridUnitEditBtn(this);
    m_gridButton = new TGridButton(this);
    // Both button edits lose their border and show "..." on their button.
    for (TExtMaskEdit* e : {static_cast<TExtMaskEdit*>(m_editBtn), static_cast<TExtMaskEdit*>(m_unitEditBtn)}) {
        e->SetBorderStyle(bsNone);
        static_cast<TXgrEditBtn*>(e)->SetButtonCaption(QStringLiteral("..."));
    }
    // Each control rests hidden and disabled. ShowOtherEditControl shows and enables the one a
    // cell needs, and putAway returns it to this state.
    for (QWidget* w : std::initializer_list<QWidget*>{m_editCheck, m_editBtn, m_unitEditBtn, m_gridButton}) {
        w->hide();
        w->setEnabled(false);
    }
    // The controls with a button take the grid's colour tones (the check box and the push
    // button have no part the tones colour).
    RegisterEditor(nullptr, m_editBtn);
    RegisterEditor(nullptr, m_unitEditBtn);
}

// Made on first use and then shared by all four spin kinds; ShowOtherEditControl sets the spin
// type on every opening.
TGridSpin* TExtStringGridEdit::SpinEdit()
{
    if (!m_editSpin) {
        m_editSpin = new TGridSpin(this);
        m_editSpin->SetBorderStyle(bsNone);
        m_editSpin->SetIsWinXP(true);
        m_editSpin->hide();
        m_editSpin->setEnabled(false);
        RegisterEditor(nullptr, m_editSpin);
    }
    return m_editSpin;
}

// Made on first use and shared by the date, up-down date and time editors. With
// MouseActions.DirectDateClose, its close-up ends a running edit through HideInplaceEdit, which
// stores the value, and gives the focus back to the grid.
TGridDatePicker* TExtStringGridEdit::GetDateEditor()
{
    if (!m_editDate) {
        m_editDate = new TGridDatePicker(this);
        m_editDate->hide();
        m_editDate->setEnabled(false);
        RegisterEditor(nullptr, m_editDate);
        m_editDate->OnCloseUp = [this](QObject*) {
            if (OnDatePickerCloseUp)
                OnDatePickerCloseUp(this, row(), col());
            if (MouseActions.DirectDateClose && m_editMode) {
                HideInplaceEdit();
                setFocus(Qt::OtherFocusReason);
            }
        };
        m_editDate->OnDropDown = [this](QObject*) {
            if (OnDatePickerDropDown)
                OnDatePickerDropDown(this, row(), col());
        };
        // OnEditChange hears of changes only while an edit runs; OnDateTimeChange hears of every
        // change, with 0 for an unchecked picker.
        m_editDate->OnChange = [this](QObject*) {
            if (OnEditChange && m_editMode)
                OnEditChange(this, col(), row(), m_editDate->Text());
            if (OnDateTimeChange)
                OnDateTimeChange(this, col(), row(), m_editDate->Checked() ? m_editDate->DateTime() : 0.0);
        };
    }
    return m_editDate;
}

// Made on first use for edDateTimeEdit. Unlike the spin and date editors, it is not passed to
// RegisterEditor.
TGridDateTimePicker* TExtStringGridEdit::DateAndTimePicker()
{
    if (!m_editDateTime) {
        m_editDateTime = new TGridDateTimePicker(this);
        m_editDateTime->hide();
        m_editDateTime->setEnabled(false);
        m_editDateTime->SetAutoTab(true);
        m_editDateTime->OnCloseUp = [this](QObject*) {
            if (OnDatePickerCloseUp)
                OnDatePickerCloseUp(this, row(), col());
            if (MouseActions.DirectDateClose && m_editMode) {
                HideInplaceEdit();
                setFocus(Qt::OtherFocusReason);
            }
        };
        // Its date and its time part both report through the picker's change; a picker
        // cleared to no date reports the date-time 0.
        m_editDateTime->OnChange = [this](QObject*) {
            if (OnDateTimeChange)
                OnDateTimeChange(this, col(), row(), m_editDateTime->Checked() ? m_editDateTime->DateTime() : 0.0);
        };
    }
    return m_editDateTime;
}

// Made once, marked InPlace, and passes its selection changes on with itself as the sender.
TExtRichEdit* TExtStringGridEdit::InplaceRichEdit()
{
    if (!m_inplaceRichEdit) {
        m_inplaceRichEdit = new TExtRichEdit(this);
        m_inplaceRichEdit->InPlace = true;
        m_inplaceRichEdit->OnSelectionChange = [this](QObject* sender) {
            if (OnRichEditSelectionChange)
                OnRichEditSelectionChange(sender);
        };
    }
    return m_inplaceRichEdit;
}

platform::TRichEdit* TExtStringGridEdit::NewRichEdit() const
{
    // The grid becomes the parent, hence the const_cast in this const method; the zero geometry
    // keeps the edit out of sight until it is placed.
    auto* edit = new TExtRichEdit(const_cast<TExtStringGridEdit*>(this));
    edit->SetBorderless(true);
    edit->setGeometry(0, 0, 0, 0);
    return edit;
}

TExtRichEdit* TExtStringGridEdit::RichEdit() const
{
    // If the base holds a rich edit of another kind, DropRichEdit discards it, and the static_cast
    // relies on the base then making one of this kind.
    if (auto* edit = dynamic_cast<TExtRichEdit*>(TExtStringGridPaint::RichEdit()))
        return edit;
    // Made before this grid was complete (by a base's constructor): made again of this kind.
    DropRichEdit();
    return static_cast<TExtRichEdit*>(TExtStringGridPaint::RichEdit());
}

void TExtStringGridEdit::CancelRichEdit()
{
    // Raised before hiding, so HideOtherEditControl stores the cached cell text, or for the rich
    // edit stores nothing.
    m_escapeRestore = true;
    HideInplaceEdit();
    setFocus(Qt::OtherFocusReason);
}

TEditLink* TExtStringGridEdit::EditLink() const { return m_editLink; }
void TExtStringGridEdit::SetEditLink(TEditLink* link) { m_editLink = link; }

void TExtStringGridEdit::EllipsClick(const QString& in, QString& out)
{
    // out starts as in, so without a handler the text comes back unchanged; the handler gets the
    // real column.
    out = in;
    if (OnEllipsClick)
        OnEllipsClick(this, RealColIndex(col()), row(), out);
}

void TExtStringGridEdit::UnitChanged(QObject*, const QString& newUnit)
{
    if (OnUnitChanged)
        OnUnitChanged(this, col(), row(), newUnit);
}

// --- placing and filling ----------------------------------------------------------------------------

bool TExtStringGridEdit::ShowOtherEditControl(int col, int row, const Rect& r, int w, int h, const TCellFormat& format)
{
    // Opens the control for m_editControl over r, w by h, filled from the cell's edit text and
    // coloured with the cell's brush. It returns false when nothing opens: the date kinds without
    // ComCtl32Above469, edCustom without a link, and kinds that are neither handled here nor
    // accepted by ShowDropDownEditor.
    const int realCol = RealColIndex(col);
    const Color color = format.brush.color;
    const QString editText = getEditText(col, row);
    // Cleared so that an Escape from an earlier edit cannot make this edit's close restore the
    // cache.
    m_escapeRestore = false;
    const bool editStart = m_editStart; // raised already when a press opens the editor
    // m_editStart stays raised while the control is filled, so EditorTextChanged ignores the
    // changes that filling causes. The guard restores the earlier value on every return, including
    // the early false ones.
    m_editStart = true;
    const auto opened = qScopeGuard([this, editStart] { m_editStart = editStart; });
    const TEditorType kind = m_editControl;
    switch (kind) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: {
        TGridSpin* spin = SpinEdit();
        spin->ReCreate();
        spin->setGeometry(r.left, r.top, w, h);
        spin->show();
        spin->setEnabled(true);
        spin->SetColor(color);
        spin->ExcelStyleDecimalSeparator = ExcelStyleDecimalSeparator;
        // The cell's editor properties are fetched before the value is set, so they apply to that
        // value.
        GetEditorProp(realCol, row);
        if (kind == edSpinEdit) {
            // A text that is no whole number opens on 0.
            spin->SetValue(SpinTextToInt(editText, 0));
            spin->SetSpinType(sptNormal);
        } else if (kind == edFloatSpinEdit) {
            // The cleaned text is parsed with '.' as the decimal separator; a failed parse leaves
            // v at 0.
            TFormatSettings fs = FormatSettings();
            fs.DecimalSeparator = u'.';
            double v = 0;
            TryStrToFloat(CleanFloatText(editText), v, fs);
            spin->SetFloatValue(v);
            spin->SetSpinType(sptFloat);
        } else if (kind == edTimeSpinEdit) {
            spin->setText(editText);
            spin->SetSpinType(sptTime);
        } else {
            TDateTime d = 0;
            // An empty or unreadable text opens the date spin on today.
            spin->SetDateValue(!editText.isEmpty() && TryStrToDate(editText, d, FormatSettings()) ? d : Now());
            spin->SetSpinType(sptDate);
        }
        spin->raise();
        spin->setFocus(Qt::OtherFocusReason);
        m_startCharTarget = spin;
        // A pending up or down click is carried out once on the fresh control; both flags are then
        // cleared so the next opening does not repeat it.
        if (m_spinUpClick)
            spin->IncreaseValue(false);
        else if (m_spinDnClick)
            spin->DecreaseValue(false);
        m_spinUpClick = m_spinDnClick = false;
        m_editCtrl = spin;
        return true;
    }
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
    case edMaskEditBtn: {
        TGridEditBtn* eb = m_editBtn;
        eb->ReCreate();
        eb->setGeometry(r.left, r.top, w, eb->height());
        // Only edMaskEditBtn takes the cell's mask; the other kinds clear it so a mask from an
        // earlier edit does not carry over.
        eb->SetEditMask(kind == edMaskEditBtn ? GetEditMask(realCol, row) : QString());
        eb->setText(editText);
        eb->SetMaxLength(getEditLimit());
        eb->show();
        eb->setEnabled(true);
        eb->SetColor(color);
        eb->raise();
        eb->setFocus(Qt::OtherFocusReason);
        // The final size is w by h, set after the control is shown and focused.
        eb->resize(w, h);
        m_startCharTarget = eb;
        m_editCtrl = eb;
        return true;
    }
    case edUnitEditBtn:
    case edNumericUnitEditBtn:
    case edFloatUnitEditBtn: {
        TGridUnitEditBtn* ub = m_unitEditBtn;
        ub->ReCreate();
        ub->setGeometry(r.left, r.top, w, ub->height());
        ub->SetMaxLength(getEditLimit());
        // The application gives the cell's units before the text is split by them; a text that
        // ends with none of them is the value as a whole.
        GetEditorProp(realCol, row);
        // The unit id is cleared before the text is set and split, so the previous cell's unit
        // plays no part.
        ub->SetUnitID(QString());
        ub->setText(editText);
        ub->SetTextAndUnit(editText);
        ub->show();
        ub->setEnabled(true);
        ub->SetColor(color);
        ub->raise();
        ub->setFocus(Qt::OtherFocusReason);
        ub->resize(w, h);
        m_startCharTarget = ub;
        m_editCtrl = ub;
        return true;
    }
    case edCheckBox: {
        // Takes the cell text as its caption and always opens unchecked. It is not kept as
        // m_editCtrl, and closing it writes nothing back.
        TGridCheckBox* cb = m_editCheck;
        cb->ReCreate();
        cb->setGeometry(r.left, r.top, w, h);
        cb->setText(editText);
        cb->setEnabled(true);
        cb->setChecked(false);
        cb->show();
        cb->raise();
        cb->setFocus(Qt::OtherFocusReason);
        return true;
    }
    case edDateEdit:
    case edDateEditUpDown: {
        // Without ComCtl32Above469 no date picker opens, and the method returns false.
        if (!GridUnitState().ComCtl32Above469)
            return false;
        TGridDatePicker* dp = GetDateEditor();
        dp->ReCreate();
        TDateTime value = Now();
        bool read = true;
        if (!editText.isEmpty()) {
            // A custom handler parses the text; if it throws, the picker opens on today and read
            // is false.
            if (OnCustomStrToDate) {
                TDateTime d = Now();
                try {
                    OnCustomStrToDate(this, editText, d);
                    value = d;
                } catch (...) {
                    // A handler that cannot read the text leaves the picker on today.
                    value = Now();
                    read = false;
                }
            } else {
                TDateTime d = 0;
                read = TryStrToDateTime(editText, d, FormatSettings());
                value = read ? d : Now();
                // The parsed value is kept inside the picker's range, and a bound of 0 counts as
                // none. With MaxDate 45000 and a value of 45010, the picker opens on 44999; a
                // value at or below MinDate becomes MinDate + 1.
                if (dp->MaxDate() != 0 && value > dp->MaxDate())
                    value = dp->MaxDate() - 1;
                if (dp->MinDate() != 0 && value <= dp->MinDate())
                    value = dp->MinDate() + 1;
            }
        }
        dp->SetKind(dtkDate);
        dp->SetDateMode(kind == edDateEditUpDown ? dmUpDown : dmComboBox);
        dp->SetDateTime(value);
        GetEditorProp(realCol, row);
        dp->setGeometry(r.left, r.top, w, dp->height() != h ? h : dp->height());
        dp->setEnabled(true);
        dp->show();
        dp->SetColor(color);
        dp->raise();
        dp->setFocus(Qt::OtherFocusReason);
        // With MouseActions.DirectDateDrop, the calendar drops at once.
        if (MouseActions.DirectDateDrop)
            dp->SetDroppedDown(true);
        // The unreadable text stays in the picker until the user changes the date.
        if (!read)
            dp->StandsInFor(editText);
        m_startCharTarget = dp;
        m_editCtrl = dp;
        return true;
    }
    case edTimeEdit: {
        if (!GridUnitState().ComCtl32Above469)
            return false;
        TGridDatePicker* dp = GetDateEditor();
        dp->ReCreate();
        TDateTime t = 0;
        // An empty or unreadable text opens on the current date and time; this kind sets no
        // m_startCharTarget.
        const bool ok = !editText.isEmpty() && TryStrToTime(editText, t, FormatSettings());
        dp->SetKind(dtkTime);
        if (ok)
            dp->SetTime(t);
        else
            dp->SetDateTime(Now());
        dp->setGeometry(r.left, r.top, w, h);
        dp->setEnabled(true);
        dp->show();
        dp->SetColor(color);
        GetEditorProp(realCol, row);
        dp->raise();
        dp->setFocus(Qt::OtherFocusReason);
        // A text that is no time stands until the user changes the time shown in its place.
        if (!ok && !editText.isEmpty())
            dp->StandsInFor(editText);
        m_editCtrl = dp;
        return true;
    }
    case edButton: {
        TGridButton* gb = m_gridButton;
        gb->ReCreate();
        // The push button is one pixel larger on every side, so it covers the cell's border.
        gb->setGeometry(r.left - 1, r.top - 1, w + 2, h + 2);
        gb->setText(editText);
        gb->show();
        gb->setEnabled(true);
        gb->raise();
        gb->setFocus(Qt::OtherFocusReason);
        m_editCtrl = gb;
        return true;
    }
    case edDateTimeEdit: {
        if (!GridUnitState().ComCtl32Above469)
            return false;
        TGridDateTimePicker* dtp = DateAndTimePicker();
        const TDateTime value = dateTimeOr(editText, Now());
        // The opening value is kept in m_originalDateTime; this picker is not recorded as
        // m_editCtrl.
        m_originalDateTime = value;
        dtp->SetDateTime(value);
        dtp->SetExtKind(dkDateTime);
        dtp->SetBorderStyle(pbsNone);
        // The picker is at least h tall; a taller picker keeps its own height.
        dtp->setGeometry(r.left, r.top, w, dtp->height() < h ? h : dtp->height());
        GetEditorProp(realCol, row);
        dtp->setEnabled(true);
        dtp->show();
        dtp->SetColor(color);
        dtp->raise();
        dtp->setFocus(Qt::OtherFocusReason);
        return true;
    }
    case edRichEdit: {
        TExtRichEdit* re = InplaceRichEdit();
        re->ReCreate();
        // Moved onto the viewport if it lies elsewhere, since InplaceRichEdit parents it to the
        // grid itself.
        if (re->parentWidget() != viewport())
            re->setParent(viewport());
        re->SetBorderless(true);
        re->SetHideSelection(false);
        re->setGeometry(r.left, r.top, w, h);
        GetEditorProp(realCol, row);
        re->Lock();
        // Runs without a font of their own, and plain text, show in the cell's font.
        re->setFont(format.font.font);
        // Filled from the cell in the real column, after the font is set.
        CellToRich(realCol, row, re);
        if (Navigation.EditSelectAll)
            re->selectAll();
        re->show();
        re->setEnabled(true);
        // The text sits 2 pixels in from each edge: a 100 by 20 cell gives a 96 by 16 area at (2,
        // 2).
        re->SetFormattingRect(QRect(2, 2, r.width() - 4, r.height() - 4));
        re->SetColor(color);
        re->raise();
        re->setFocus(Qt::OtherFocusReason);
        m_startCharTarget = re;
        re->Unlock();
        m_editCtrl = re;
        return true;
    }
    case edCustom:
        if (!m_editLink)
            return false;
        // Edit mode is raised here because the link does its own showing in Open.
        m_editMode = true;
        m_editLink->Open(this, col, row, r, color, format.font);
        return true;
    // Any other kind opens a drop-down editor if IsDropDownKind accepts it, and otherwise yields
    // false.
    default: return IsDropDownKind(kind) && ShowDropDownEditor(col, row, r, w, h, color);
    }
}

// --- reading back ---------------------------------------------------------------------------------------

void TExtStringGridEdit::HideOtherEditControl(int realCol, int row)
{
    // Writes the open control's value back to the cell and puts the control away. The exchange
    // clears the Escape flag, so it applies to this one close only.
    const bool escaped = std::exchange(m_escapeRestore, false);
    // A value the user put back with Escape: the cell keeps its text as it was.
    auto store = [&](const QString& text) { StoreEditText(realCol, row, escaped ? m_cellCache : text); };
    switch (m_editControl) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: {
        if (!m_editSpin)
            return;
        m_editMode = false;
        TGridSpin* spin = m_editSpin;
        // With AllowEmptyValue, a blank spin stores an empty text; otherwise the value is
        // formatted by kind.
        if (spin->AllowEmptyValue && trim(spin->text()).isEmpty()) {
            store(QString());
        } else if (m_editControl == edSpinEdit) {
            store(QString::number(spin->Value()));
        } else if (m_editControl == edFloatSpinEdit) {
            QString fmt;
            // A float value is stored through the column's float format.
            GetColFloatFormat(realCol, fmt);
            store(Format(fmt, {spin->FloatValue()}));
        } else if (m_editControl == edTimeSpinEdit) {
            store(spin->text());
        } else {
            const TDateTime d = spin->DateValue();
            // A date of 0 or less stores an empty text unless ShowNullDates is set.
            store(d > 0 || ShowNullDates ? DateToStr(d) : QString());
        }
        putAway(spin, this);
        return;
    }
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
    case edMaskEditBtn:
        // The button edit writes only while an edit runs, and writes its text as it stands,
        // without the Escape restore that store applies.
        if (m_editMode) {
            StoreEditText(realCol, row, m_editBtn->text());
            m_editMode = false;
        }
        putAway(m_editBtn, this);
        return;
    case edUnitEditBtn:
    case edNumericUnitEditBtn:
    case edFloatUnitEditBtn:
        // Always writes the text joined with its unit, whatever m_editMode or Escape say.
        StoreEditText(realCol, row, m_unitEditBtn->TextAndUnit());
        m_editMode = false;
        putAway(m_unitEditBtn, this);
        return;
    case edCheckBox:
        // The check box and the push button write nothing back.
        m_editMode = false;
        putAway(m_editCheck, this);
        return;
    case edButton:
        m_editMode = false;
        putAway(m_gridButton, this);
        return;
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit:
        if (!GridUnitState().ComCtl32Above469 || !m_editDate)
            return;
        store(m_editDate->CellValue());
        m_editMode = false;
        // A calendar left dropped down is closed before the picker hides.
        if (m_editDate->DroppedDown())
            m_editDate->SetDroppedDown(false);
        putAway(m_editDate, this);
        return;
    case edDateTimeEdit:
        if (!GridUnitState().ComCtl32Above469 || !m_editDateTime)
            return;
        store(m_editDateTime->CellText());
        m_editMode = false;
        putAway(m_editDateTime, this);
        return;
    case edRichEdit:
        if (!m_inplaceRichEdit)
            return;
        // Content the user left as it was (or put back with Escape) leaves the cell's text as it
        // is: rich text this editor cannot show whole is never rewritten by merely opening it.
        if (!escaped && m_inplaceRichEdit->Modified())
            StoreEditText(realCol, row, RichToString(m_inplaceRichEdit));
        m_editMode = false;
        putAway(m_inplaceRichEdit, this);
        return;
    case edCustom:
        if (ControlLook.DropDownAlwaysVisible())
            QueryCellEditor(realCol, row, m_editControl);
        if (!m_editLink)
            return;
        // The link's value is written first; an in-place editor is then hidden and the link's
        // RestoreWinProc is called.
        StoreEditText(realCol, row, m_editLink->GetEditorValue());
        if (m_editLink->EditStyle == esInplace)
            m_editLink->SetVisible(false);
        m_editLink->RestoreWinProc();
        m_editMode = false;
        // A pop-up goes with the edit (the program may end it, or move its cell away): left
        // open, what is typed into it would be written into whatever cell is current by then.
        // Its control stays until the link's own exit, which reads its value once more.
        if (m_editLink->EditStyle == esPopup && m_editLink->PopupForm())
            m_editLink->PopupForm()->hide();
        return;
    default:
        // Drop-down kinds pass the Escape flag on, so their editor can restore as well.
        if (IsDropDownKind(m_editControl))
            HideDropDownEditor(realCol, row, escaped);
        return;
    }
}

// --- the key protocol ------------------------------------------------------------------------------------

bool TExtStringGridEdit::EditorClaims(TGridEditorControl control, quint16 key) const
{
    // Decision left to EditorClaimsKey, given whether the grid handles Tab and whether goTabs is
    // set.
    return EditorClaimsKey(control, key, HandlesTabKey(), options().testFlag(goTabs));
}

bool TExtStringGridEdit::EditorCommit(const QString& text)
{
    // The text goes into the current cell before validation, so it stays there even when
    // ValidateCell returns false.
    SetCurrentCell(text);
    return ValidateCell(text);
}

bool TExtStringGridEdit::EditorTabHandOver(TShiftState shift)
{
    // With goTabs, the edit ends and TabAdvance moves backwards if Shift is in shift or currently
    // held, and the method returns true. Without goTabs, a plain Tab press is posted through
    // postHandOver, and the method returns false.
    if (options().testFlag(goTabs)) {
        HideInplaceEdit();
        setFocus(Qt::OtherFocusReason);
        TabAdvance(shift.testFlag(ssShift) || QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
        return true;
    }
    platform::postHandOver(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    return false;
}

void TExtStringGridEdit::EditorDone(quint16& key, TShiftState shift)
{
    // With both AdvanceOnEnter and AdvanceAutoEdit set, the editor reopens on the cell the grid
    // moved to. The key is zeroed so nothing else acts on it.
    DoneInplaceEdit(key, shift);
    if (Navigation.AdvanceOnEnter && Navigation.AdvanceAutoEdit)
        ShowInplaceEdit();
    key = 0;
}

void TExtStringGridEdit::EditorTextChanged(const QString& text)
{
    // The store takes the real column: behind a hidden column the display column names the
    // shown neighbour.
    if (ShowEditProcess && m_editMode && m_specialEditor && !m_editStart)
        writeEditText(RealColIndex(col()), row(), text);
}

void TExtStringGridEdit::EditorExit()
{
    // Ignored while m_blockKill is set or no edit runs.
    if (m_blockKill || !m_editMode)
        return;
    HideInplaceEdit();
}

void TExtStringGridEdit::EditorCursorWalk(bool right, const QString& text)
{
    const int c = col(), r = row();
    // Right steps past all the block shows (a hidden column inside it is no step); a cell in the
    // fixed right columns is no cell to walk to.
    const int target = right ? Geometry().extent(ShownCell{ShownCol(c), ShownRow(r)}).right.value() + 1 : c - 1;
    const bool inRange = right ? target < FirstFixedRightCol() : c > FixedCols();
    // A target with a control graphic is taken only if the text validates; otherwise the edit
    // stays open on this cell.
    if (inRange && HasControlGraphic(RealColIndex(target), r)) {
        if (ValidateCell(text)) {
            HideInplaceEdit();
            SetCol(target);
        }
        return;
    }
    setFocus(Qt::OtherFocusReason);
    // The advance direction is set to left-right for AdvanceEdit and then restored, so the user's
    // setting survives the walk.
    const TAdvanceDirection keep = Navigation.AdvanceDirection();
    Navigation.SetAdvanceDirection(adLeftRight);
    AdvanceEdit(c, r, true, false, right, true, true);
    Navigation.SetAdvanceDirection(keep);
    if (Navigation.CursorWalkAlwaysEdit)
        ShowInplaceEdit();
}

} // namespace controls::grid
