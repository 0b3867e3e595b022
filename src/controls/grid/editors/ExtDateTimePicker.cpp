/*
 * Two date pickers. The base picker, with AutoTab on, saves the value's parts before each typed
 * digit. After the key it compares them with the new value and may send itself a Right key to step
 * to the next field. That comparison runs either right after the outermost keyPressEvent returns
 * or from a posted registered event. The extended picker can host a second base picker as a time
 * field; reading DateTime folds that field's time back into its own value. UpdateTimePicker pushes
 * colour, enabled state, value, format and font into the field and lays it out at the right edge,
 * or frees it when the kind is not dkDateTime and no loading is under way.
 */
#include "controls/grid/editors/ExtDateTimePicker.h"

#include "controls/grid/style/ExtStyle.h"
#include "platform/core/Messages.h"
#include "platform/draw/Theme.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <utility>

namespace controls::grid {

using namespace platform;

namespace {

// The type is registered by name on every use, both when PostShiftFocus posts the event and when
// event() matches it.
QEvent::Type shiftFocusMessage() { return RegisterWindowMessage(QStringLiteral("DTPShiftFocus")); }

// Only ASCII 0 to 9 count, so other Unicode digits never start an auto-tab.
bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// The value without its milliseconds.
TDateTime withoutMilliseconds(TDateTime value)
{
    // The time is decoded and encoded again with zero milliseconds, and ComposeDateTime keeps the
    // date of value: 10:15:30.750 becomes 10:15:30.000 on the same day.
    int h = 0, n = 0, s = 0, ms = 0;
    DecodeTime(value, h, n, s, ms);
    TDateTime t = 0;
    TryEncodeTime(h, n, s, 0, t);
    return ComposeDateTime(value, t);
}

} // namespace

// --- TCustomDateTimePicker ------------------------------------------------------------------------------

TCustomDateTimePicker::TCustomDateTimePicker(QWidget* parent) : TFlatDateTimePicker(parent)
{
    // With Ctl3D off, FlatEdgeWanted answers true and PaintOutline draws the flat edge.
    Ctl3D = false;
    m_borderColor = clBlack;
    SetBorderStyle(pbsSingle);
    m_borderStyle = pbsNone;
}

// MetroActive is true only where a picker paints itself; this class suppresses its own painting,
// so plain time fields are never Metro.
bool TCustomDateTimePicker::MetroActive() const { return MetroStyle() && !SuppressOwnPainting(); }

void TCustomDateTimePicker::KeyPress(QChar& key)
{
    // The parts are saved before the base handler changes the value, so ShiftFocus can compare
    // before and after; date parts are saved by the extended picker's override.
    const bool digit = isDigit(key) && m_autoTab;
    if (digit && Kind() == dtkTime)
        m_savedTime = TimePartsOf(DateTime());
    TFlatDateTimePicker::KeyPress(key);
    // A handler that cleared the key to null cancels the shift.
    if (digit && !key.isNull())
        PostShiftFocus();
}

void TCustomDateTimePicker::PostShiftFocus()
{
    // Inside keyPressEvent the shift only sets a flag and runs once the base handler returns;
    // reached any other way, it goes through the event queue.
    if (m_inKey > 0) {
        m_shiftAfterKey = true;
        return;
    }
    QCoreApplication::postEvent(this, new QEvent(shiftFocusMessage()));
}

void TCustomDateTimePicker::PostNextField()
{
    // sendEvent is synchronous, so the control has moved to its next field before this returns;
    // nothing is queued.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &right);
}

void TCustomDateTimePicker::keyPressEvent(QKeyEvent* e)
{
    // A counter rather than a bool, so a key handled inside another key's handling runs the shift
    // only at the outermost level; std::exchange clears the flag so one key shifts at most once.
    ++m_inKey;
    TFlatDateTimePicker::keyPressEvent(e);
    --m_inKey;
    if (m_inKey == 0 && std::exchange(m_shiftAfterKey, false))
        ShiftFocus();
}

void TCustomDateTimePicker::ShiftFocus()
{
    // The base version acts only for the time kind; TimePickerShift weighs the saved parts against
    // the current ones.
    if (Kind() == dtkTime && TimePickerShift(m_savedTime, TimePartsOf(DateTime())) == TShiftAction::NextField)
        PostNextField();
}

bool TCustomDateTimePicker::event(QEvent* e)
{
    // The registered event is consumed here; every other event goes to the base class.
    if (e->type() == shiftFocusMessage()) {
        ShiftFocus();
        return true;
    }
    return TFlatDateTimePicker::event(e);
}

void TCustomDateTimePicker::PaintOutline(Canvas& canvas)
{
    // With Ctl3D the native border stays and nothing is drawn. For width 100 and height 20 the
    // outline runs (0,20), (0,0), (99,0), (99,19), (0,19); without visual styles a second one lies
    // a pixel inside.
    if (Ctl3D)
        return;
    const int w = width(), h = height();
    canvas.pen() = Pen{FlatEdgeColor(), 1, PenStyle::Solid};
    canvas.polyline({QPoint(0, h), QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1)});
    if (!DoVisualStyles())
        canvas.polyline({QPoint(1, h), QPoint(1, 1), QPoint(w - 2, 1), QPoint(w - 2, h - 2), QPoint(0, h - 2)});
}

// --- TExtDateTimePicker ------------------------------------------------------------------------------------

TExtDateTimePicker::TExtDateTimePicker(QWidget* parent) : TCustomDateTimePicker(parent)
{
    SetBorderStyle(pbsSingle);
    // Ctl3D on turns the flat outline off for the extended picker.
    Ctl3D = true;
    SetMetroStyle(false);
    m_focusTimer = new QTimer(this);
    // A 20 ms single shot, restarted by each check-box change and exposed through FocusTimer.
    m_focusTimer->setInterval(20);
    m_focusTimer->setSingleShot(true);
    m_label.OnClick = [this]() {
        if (OnLabelClick)
            OnLabelClick(this);
    };
    m_label.OnDblClick = [this]() {
        if (OnLabelDblClick)
            OnLabelDblClick(this);
    };
    // The stored kind is applied through its setter once the window exists.
    m_kind = dkDate;
    SetExtKind(dkDateTime);
}

TExtDateTimePicker::~TExtDateTimePicker()
{
    // The time field goes first, while this picker is still whole (it filters its events).
    FreeTimePicker();
}

void TExtDateTimePicker::SetExtKind(TExtDateTimeKind kind)
{
    if (kind == m_kind)
        return;
    // The time typed into the time field is the picker's, whatever kind comes next.
    if (m_timePicker)
        DateTime();
    m_kind = kind;
    // Only dkTime uses the native time kind; dkDateTime shows a date and keeps its time in the
    // separate field.
    SetKind(kind == dkTime ? dtkTime : dtkDate);
    if (kind == dkDateTime)
        CreateTimePicker();
    UpdateTimePicker();
}

TDateTime TExtDateTimePicker::DateTime()
{
    // Not const: each read writes back the base date combined with the time field's time, and this
    // is where the two controls merge.
    if (m_timePicker)
        StoreValue(ComposeDateTime(TDateTimePicker::DateTime(), m_timePicker->Time()));
    return TDateTimePicker::DateTime();
}

void TExtDateTimePicker::SetDateTime(TDateTime value)
{
    // Both controls get the same value without milliseconds. CreateTimePicker does nothing unless
    // the kind is dkDateTime and no field exists yet.
    const TDateTime v = withoutMilliseconds(value);
    TDateTimePicker::SetDateTime(v);
    CreateTimePicker();
    if (m_timePicker)
        m_timePicker->TDateTimePicker::SetDateTime(v);
}

void TExtDateTimePicker::SetDate(TDateTime value)
{
    // The date comes from value; the current time, merged from the time field, is kept without
    // milliseconds.
    SetDateTime(ComposeDateTime(value, withoutMilliseconds(DateTime())));
}

TDateTime TExtDateTimePicker::Time() const
{
    // With a field, its time is the current one; the base control holds it only after DateTime is
    // next read.
    if (m_kind == dkDateTime && m_timePicker)
        return m_timePicker->Time();
    return TDateTimePicker::Time();
}

void TExtDateTimePicker::SetTime(TDateTime value)
{
    TDateTimePicker::SetTime(value);
    // The time field shows the picker's time: it takes the new one (it would otherwise hand
    // its old time back to the picker).
    if (m_timePicker)
        m_timePicker->TDateTimePicker::SetDateTime(TDateTimePicker::DateTime());
    // UpdateTimePicker pushes Time and DateTime into the field again and lays it out.
    UpdateTimePicker();
}

void TExtDateTimePicker::SetTimeFormat(const QString& format)
{
    // The format goes to whichever control shows the time: the field for dkDateTime, the picker
    // itself for dkTime. m_timeFormat keeps it so a field created later gets it in
    // UpdateTimePicker.
    if (m_timePicker)
        m_timePicker->SetFormat(format);
    if (m_kind == dkTime)
        SetFormat(format);
    m_timeFormat = format;
    UpdateTimePicker();
}

void TExtDateTimePicker::SetAutoTab(bool on)
{
    TCustomDateTimePicker::SetAutoTab(on);
    // Auto-tab is forwarded so digits typed into the time field advance it too.
    if (m_timePicker)
        m_timePicker->SetAutoTab(on);
}

void TExtDateTimePicker::SetBorderStyle(TPickerBorderStyle style)
{
    TCustomDateTimePicker::SetBorderStyle(style);
    UpdateTimePicker();
}

void TExtDateTimePicker::SetColor(Color c)
{
    TCustomDateTimePicker::SetColor(c);
    UpdateTimePicker();
}

// --- the time field -----------------------------------------------------------------------------------------

void TExtDateTimePicker::CreateTimePicker()
{
    if (m_timePicker || m_kind != dkDateTime)
        return;
    auto* tp = new TCustomDateTimePicker(this);
    m_timePicker = tp;
    // A new time field starts from the picker's value, not from the clock.
    tp->TDateTimePicker::SetDateTime(TDateTimePicker::DateTime());
    // The size is provisional and the field starts hidden; UpdateTimePicker sets the geometry and
    // visibility.
    tp->resize(90, 17);
    tp->hide();
    tp->setEnabled(isEnabled());
    tp->SetKind(dtkTime);
    tp->SetAutoTab(AutoTab());
    // Changes, clicks and key downs in the field are reported as the picker's own. The event
    // filter lets eventFilter take Tab.
    tp->OnChange = [this](QObject*) { TimeChanged(); };
    tp->OnClick = [this](QObject*) { DoClick(); };
    tp->OnKeyPress = [this](QObject*, QChar& key) { TimePickerKeyPress(key); };
    tp->OnKeyDown = [this](QObject*, quint16& key, TShiftState shift) { KeyDown(key, shift); };
    tp->installEventFilter(this);
}

void TExtDateTimePicker::UpdateTimePicker()
{
    // m_updating stops re-entry while the setters below call back into the picker.
    if (!m_timePicker || m_updating)
        return;
    m_updating = true;
    TCustomDateTimePicker* tp = m_timePicker;
    tp->SetColor(GetColor());
    // The field is enabled only while the picker is enabled and either no check box is shown or it
    // is checked.
    tp->setEnabled(isEnabled() && (Checked() || !ShowCheckbox()));
    const bool visible = m_kind == dkDateTime;
    tp->setVisible(visible);
    tp->TDateTimePicker::SetTime(Time());
    // DateTime first folds the field's time into the value, so handing it back leaves the field's
    // time as it was.
    tp->TDateTimePicker::SetDateTime(DateTime());
    tp->SetFormat(m_timeFormat);
    tp->setFont(font());
    // During loading the field is kept even when hidden; Loaded runs this again. m_updating is
    // reset here because the reset at the end is skipped.
    if (!visible && !m_loading) {
        FreeTimePicker();
        m_updating = false;
        return;
    }
    // The width is the pixel width of at most 255 characters of the field's text plus 31. With
    // text 49 px wide, a is 80; in a 200-wide themed, non-Metro picker, x is 200 - 80 - 34 = 86.
    const int a = QFontMetrics(font()).horizontalAdvance(tp->Text().left(255)) + 31;
    const int w = width(), h = height(), b = 0;
    if (!IsComCtl32Version6())
        tp->setGeometry(w - a - b - 23, -2, a, h - b);
    else if (!IsThemeActive())
        tp->setGeometry(w - a - b - 21, 2, a, h - b - 4);
    else if (MetroActive())
        tp->setGeometry(w - a - b - 21, 1, a, h - b - 2);
    else
        tp->setGeometry(w - a - b - 34, 1, a, h - b - 2);
    m_updating = false;
}

void TExtDateTimePicker::FreeTimePicker()
{
    TCustomDateTimePicker* tp = m_timePicker;
    // The pointer is cleared before deleting, so code reached during the deletion finds no field.
    // The filter is removed so the dying field's events stop reaching eventFilter.
    m_timePicker = nullptr;
    if (!tp)
        return;
    tp->removeEventFilter(this);
    delete tp;
}

void TExtDateTimePicker::TimeChanged()
{
    // OnChange fires before OnTimeChange.
    DoChange();
    if (OnTimeChange)
        OnTimeChange(this);
}

void TExtDateTimePicker::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TExtDateTimePicker::DoClick()
{
    if (OnClick)
        OnClick(this);
}

// A virtual hook; by default the time field's key presses go nowhere.
void TExtDateTimePicker::TimePickerKeyPress(QChar&) {}

void TExtDateTimePicker::Change() { DoChange(); }

// --- field advance ---------------------------------------------------------------------------------------------

void TExtDateTimePicker::KeyPress(QChar& key)
{
    // The date parts are saved before the key for ShiftFocus; the base KeyPress then schedules the
    // shift.
    if (isDigit(key) && AutoTab())
        m_savedDate = DatePartsOf(DateTime());
    TCustomDateTimePicker::KeyPress(key);
}

void TExtDateTimePicker::ShiftFocus()
{
    if (m_kind == dkTime) {
        TCustomDateTimePicker::ShiftFocus();
        return;
    }
    // DateTimePickerShift chooses from the Format and the two date parts: focus the time field
    // (only if it exists), move to the next field, or nothing.
    switch (DateTimePickerShift(Format(), m_savedDate, DatePartsOf(DateTime()))) {
    case TShiftAction::TimeField:
        if (m_timePicker)
            m_timePicker->setFocus(Qt::TabFocusReason);
        break;
    case TShiftAction::NextField: PostNextField(); break;
    case TShiftAction::None: break;
    }
}

// --- the check box ------------------------------------------------------------------------------------------------

void TExtDateTimePicker::WMNotify(TDTNotify& msg)
{
    TCustomDateTimePicker::WMNotify(msg);
    // Every notification is handled as usual first; a change of the check box couples the time
    // field to it.
    if (!ShowCheckbox() || msg.Code != DTN_DATETIMECHANGE)
        return;
    // Right after SetSystemTime has enabled the field for a valid value, one notification is
    // skipped; the flag is cleared either way. A GDT_NONE notification disables the field whatever
    // Checked() answers.
    if (!m_ignoreTimePickerCheck && m_timePicker) {
        m_timePicker->setEnabled(isEnabled() && Checked());
        if (msg.Flags == GDT_NONE)
            m_timePicker->setEnabled(false);
    }
    m_ignoreTimePickerCheck = false;
    m_focusTimer->start();
}

void TExtDateTimePicker::SetSystemTime(int flag, TDateTime value)
{
    TCustomDateTimePicker::SetSystemTime(flag, value);
    if (!ShowCheckbox() || !m_timePicker)
        return;
    // Setting the value from code also brings the field's enabled state in line with the check
    // box.
    m_timePicker->setEnabled(isEnabled() && Checked());
    if (flag == GDT_VALID)
        m_ignoreTimePickerCheck = m_timePicker->isEnabled();
}

// --- loading --------------------------------------------------------------------------------------------------------

void TExtDateTimePicker::Loaded()
{
    // Loading ends first, so UpdateTimePicker may free an unused field and focus changes may make
    // the label bold.
    m_loading = false;
    CreateTimePicker();
    UpdateTimePicker();
    if (ShowCheckbox() && !Checked()) {
        // An unchecked box is applied again, and the field is disabled explicitly.
        SetChecked(false);
        if (m_timePicker)
            m_timePicker->setEnabled(false);
    }
    m_label.FollowEnabled(isEnabled());
    UpdateLabel();
    // The label is placed once with m_parentFnt false and once with it true.
    m_parentFnt = true;
    UpdateLabel();
}

// --- label -------------------------------------------------------------------------------------------------------------

QString TExtDateTimePicker::LabelCaption() const { return m_label.Caption(); }

void TExtDateTimePicker::SetLabelCaption(const QString& caption)
{
    m_label.SetCaption(caption);
    UpdateLabel();
}

void TExtDateTimePicker::SetLabelPosition(TLabelPosition position)
{
    m_label.Position = position;
    UpdateLabel();
}

void TExtDateTimePicker::SetLabelMargin(int margin)
{
    m_label.Margin = margin;
    UpdateLabel();
}

void TExtDateTimePicker::SetLabelTransparent(bool on)
{
    m_label.Transparent = on;
    UpdateLabel();
}

void TExtDateTimePicker::SetLabelAlwaysEnabled(bool on)
{
    m_label.AlwaysEnabled = on;
    // Turning the option on enables the label; turning it off does not disable it here.
    if (on && m_label.Label())
        m_label.Label()->setEnabled(true);
    update();
}

void TExtDateTimePicker::SetLabelFont(const QFont& f)
{
    m_label.Font = f;
    UpdateLabel();
}

void TExtDateTimePicker::UpdateLabel() { m_label.Place(m_parentFnt, isVisible()); }

// --- Qt events --------------------------------------------------------------------------------------------------------

void TExtDateTimePicker::paintEvent(QPaintEvent* e)
{
    // On the first paint the field is laid out with the widget's real size and font.
    if (m_firstRun) {
        m_firstRun = false;
        UpdateTimePicker();
    }
    TCustomDateTimePicker::paintEvent(e);
}

void TExtDateTimePicker::resizeEvent(QResizeEvent* e)
{
    TCustomDateTimePicker::resizeEvent(e);
    UpdateTimePicker();
    UpdateLabel();
}

void TExtDateTimePicker::moveEvent(QMoveEvent* e)
{
    TCustomDateTimePicker::moveEvent(e);
    UpdateLabel();
}

void TExtDateTimePicker::changeEvent(QEvent* e)
{
    TCustomDateTimePicker::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        if (m_timePicker)
            m_timePicker->setEnabled(isEnabled() && (Checked() || !ShowCheckbox()));
        m_label.FollowEnabled(isEnabled());
    }
    if (e->type() == QEvent::ParentChange)
        UpdateLabel();
}

void TExtDateTimePicker::focusInEvent(QFocusEvent* e)
{
    TCustomDateTimePicker::focusInEvent(e);
    // While loading, focus changes leave the label's weight alone.
    if (!m_loading)
        m_label.SetBold(true);
}

void TExtDateTimePicker::focusOutEvent(QFocusEvent* e)
{
    TCustomDateTimePicker::focusOutEvent(e);
    if (!m_loading)
        m_label.SetBold(false);
}

bool TExtDateTimePicker::eventFilter(QObject* watched, QEvent* e)
{
    // Tab in the time field is the picker's when the picker takes Tab.
    if (watched == m_timePicker && e->type() == QEvent::KeyPress && isFocusTab(*static_cast<QKeyEvent*>(e))
        && WantSpecialKey(VK_TAB)) {
        // Tab goes to the picker's KeyDown with the event's modifiers; returning true keeps the
        // field from moving the focus.
        quint16 key = VK_TAB;
        KeyDown(key, shiftStateOf(static_cast<QKeyEvent*>(e)->modifiers()));
        return true;
    }
    return TCustomDateTimePicker::eventFilter(watched, e);
}

void TExtDateTimePicker::showEvent(QShowEvent* e)
{
    TCustomDateTimePicker::showEvent(e);
    // The label is shown and hidden along with the picker.
    if (QLabel* label = m_label.Label())
        label->setVisible(true);
}

void TExtDateTimePicker::hideEvent(QHideEvent* e)
{
    TCustomDateTimePicker::hideEvent(e);
    if (QLabel* label = m_label.Label())
        label->setVisible(false);
}

} // namespace controls::grid
