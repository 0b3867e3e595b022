/*
 * Keeps one time of day, m_time, in step with a masked edit, a clock in the popup and, when
 * ShowTimePicker is set, a QTimeEdit under it. SetTime is the path that writes the edit and, while
 * the popup shows, the clock and picker, with their change notices muted so no update loops back.
 * Text the code writes itself goes through m_internalCall, so Change only parses what the user
 * typed. BeforeDropDown loads the clock from m_time and records m_openTime. DoHideDropDown puts
 * m_openTime back on a cancel and otherwise takes the clock's time.
 */
#include "controls/grid/dropdown/TimePickerDropDown.h"

#include "controls/grid/dropdown/rules/TimeText.h"
#include "platform/core/FormatSettings.h"
#include "platform/grid/Keys.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"

#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <cmath>

namespace controls::grid::dropdown {

using namespace platform;

namespace {
// Read on each call, so the mask and the written text follow the current separator setting.
QChar Sep() { return FormatSettings().TimeSeparator; }
// Page Up, Page Down, Up and Down: the keys held back from the base handlers below unless Alt is
// down.
bool StepKey(quint16 key) { return key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN; }
// Milliseconds are dropped, so a picker compares equal to any time within the same second.
QTime ToQTime(TDateTime t)
{
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(t, h, m, s, ms);
    return QTime(h, m, s);
}
} // namespace

TExtTimePickerDropDown::TExtTimePickerDropDown(QWidget* parent) : TExtCustomDropDown(parent)
{
    CreateDropDownForm();
    ShowTimePicker = false;
    SetEditorEnabled(false);
    DropDownEnabled = true;
    m_showSeconds = true;
    // Raised around the mask and the first text so Change does not parse the initial zero time.
    m_internalCall = true;
    SetEditMask(TimeEditMask(true, Sep()));
    SetEditText(dropdown::FormatTimeText(0, 0, 0, true, Sep()));
    m_internalCall = false;
    DropDownHeader().SetVisible(false);
    DropDownFooter().SetVisible(false);
    SetComponentStyle(GetComponentStyle());
}

TExtTimePickerDropDown::~TExtTimePickerDropDown() = default;

QString TExtTimePickerDropDown::FormatTimeText(int hour, int minute, int second) const
{
    return dropdown::FormatTimeText(hour, minute, second, m_showSeconds, Sep());
}

void TExtTimePickerDropDown::WriteTimeText(const QString& text)
{
    // Put back also when a change handler of the program's throws: a mark left behind would
    // take every time typed later for one the picker wrote, and read none of them.
    const QScopedValueRollback<bool> internal(m_internalCall, true);
    SetEditText(text);
}

void TExtTimePickerDropDown::SetTime(TDateTime t)
{
    // The early return is what SetShowSeconds gets around by moving m_time off the value first.
    if (t == m_time)
        return;
    m_time = t;
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(t, h, m, s, ms);
    WriteTimeText(FormatTimeText(h, m, s));
    // The clock's OnChange is cleared around its update, or it would call WatchChanged and come
    // back into SetTime.
    if (DroppedDown() && m_watch) {
        auto notice = m_watch->OnChange;
        m_watch->OnChange = nullptr;
        m_watch->SetTime(t);
        m_watch->OnChange = notice;
        if (ShowTimePicker && m_picker) {
            const QSignalBlocker block(m_picker);
            m_picker->setTime(ToQTime(t));
        }
    }
}

void TExtTimePickerDropDown::SetShowSeconds(bool on)
{
    if (on == m_showSeconds)
        return;
    const TDateTime keep = m_time;
    m_internalCall = true;
    // The mask is cleared before the text is cleared and the new mask set.
    SetEditMask(QString());
    SetEditText(QString());
    m_showSeconds = on;
    SetEditMask(TimeEditMask(on, Sep()));
    m_internalCall = false;
    // Forces SetTime past its equality test so the text is rewritten in the new format. For
    // example, keep 0.5 (12:00:00) gives m_time 1.5, and SetTime(0.5) writes "12:00".
    m_time = keep + 1;
    SetTime(keep);
}

void TExtTimePickerDropDown::SetParts(int hour, int minute, int second)
{
    // Truncating keeps the date part. For example, m_time 45000.25 (06:00) with parts 7, 0, 0
    // gives 45000 + 7/24.
    SetTime(std::trunc(m_time) + EncodeTime(hour, minute, second, 0));
    if (OnTimeChange)
        OnTimeChange(this);
}

void TExtTimePickerDropDown::SetTimeHour(int hour)
{
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(m_time, h, m, s, ms);
    // An unchanged or out-of-range hour is ignored, so OnTimeChange fires only on a real change.
    if (hour == h || hour < 0 || hour > 23)
        return;
    SetParts(hour, m, s);
}

void TExtTimePickerDropDown::SetTimeMinute(int minute)
{
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(m_time, h, m, s, ms);
    if (minute == m || minute < 0 || minute > 59)
        return;
    SetParts(h, minute, s);
}

void TExtTimePickerDropDown::SetTimeSecond(int second)
{
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(m_time, h, m, s, ms);
    if (second == s || second < 0 || second > 59)
        return;
    SetParts(h, m, second);
}

void TExtTimePickerDropDown::KeyDown(quint16& key, TShiftState shift)
{
    TExtCustomDropDown::KeyDown(key, shift);
    if (AltDown() || (shift & (ssAlt | ssCtrl)) || (key != VK_UP && key != VK_DOWN))
        return;
    const QString text = GetText();
    const int caret = InputSelStart();
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(m_time, h, m, s, ms);
    const bool up = key == VK_UP;
    switch (TimeFieldAt(text, caret, m_showSeconds, Sep())) {
    case tfHour:
        // Up counts down and Down counts up, each wrapping: Up on hour 0 gives 23, and Down on 23
        // gives 0.
        SetTimeHour(up ? (h == 0 ? 23 : h - 1) : (h == 23 ? 0 : h + 1));
        break;
    case tfSecond:
        SetTimeSecond(up ? (s == 0 ? 59 : s - 1) : (s == 59 ? 0 : s + 1));
        break;
    case tfMinute:
        SetTimeMinute(up ? (m == 0 ? 59 : m - 1) : (m == 59 ? 0 : m + 1));
        break;
    }
    // Rewriting the text moves the caret, so it is put back on the same field.
    InputSetCaret(caret);
}

void TExtTimePickerDropDown::Change()
{
    TExtCustomDropDown::Change();
    // The code's own writes and an empty edit leave the time as it is.
    if (m_internalCall || GetText().isEmpty())
        return;
    auto fields = ParseTimeText(GetText(), m_showSeconds, Sep());
    // The value text leaves the mask's empty places out ("12::56"): a whole time with a field
    // blanked is read from what the edit shows, the blanks as zeros.
    const QString shown = ShownText();
    // The trimmed shown text must be as long as a full time. For example, "12:  :56" has 8
    // characters, like "00:00:00".
    if (!fields && platform::trim(shown).length() == FormatTimeText(0, 0, 0).length())
        fields = ReadShownTimeText(shown, m_showSeconds, Sep());
    if (!fields)
        return;
    TDateTime t = 0;
    // A field out of range (the mask takes up to 99) is no time: the time stays and the user
    // is told.
    if (!TryEncodeTime(fields->hour, fields->minute, fields->second, 0, t)) {
        platform::showError(QStringLiteral("Invalid argument to time encode"));
        return;
    }
    m_time = t;
    const QString formatted = FormatTimeText(fields->hour, fields->minute, fields->second);
    // A time whose minute and second are both zero, and whose edit text differs from its written
    // form, is rewritten in that form under the internal mark.
    if (fields->minute == 0 && fields->second == 0 && formatted != text()) {
        const QScopedValueRollback<bool> internal(m_internalCall, true);
        SetText(formatted);
    }
}

QString TExtTimePickerDropDown::ShownText() const
{
    QString t = displayText();
    // A prefix or suffix is removed only when the text actually carries it.
    if (!Prefix.isEmpty() && t.startsWith(Prefix))
        t.remove(0, Prefix.length());
    if (!Suffix.isEmpty() && t.endsWith(Suffix))
        t.chop(Suffix.length());
    return t;
}

std::optional<QString> TExtTimePickerDropDown::ValueText() const
{
    QString shown = ShownText();
    // All blanks and separators give an empty string, which is kept apart from nullopt (no
    // readable time).
    if (platform::trim(QString(shown).remove(Sep())).isEmpty())
        return QString();
    const auto fields = ReadShownTimeText(shown, m_showSeconds, Sep());
    TDateTime t = 0;
    if (!fields || !TryEncodeTime(fields->hour, fields->minute, fields->second, 0, t))
        return std::nullopt;
    return FormatTimeText(fields->hour, fields->minute, fields->second);
}

// --- the popup -------------------------------------------------------------------------------------------

void TExtTimePickerDropDown::CreateDropDownForm()
{
    TExtCustomDropDown::CreateDropDownForm();
    // The panel and clock are built once; later calls only hand the panel to SetControl again.
    if (!m_panel) {
        m_panel = new QWidget(DropDownForm());
        m_panel->setAutoFillBackground(true);
        m_panel->move(0, 0);
        m_panel->resize(180, 180);
        auto* layout = new QVBoxLayout(m_panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_watch = new TExtWatch(m_panel);
        layout->addWidget(m_watch, 1);
    }
    SetControl(m_panel);
}

void TExtTimePickerDropDown::BeforeDropDown()
{
    TExtCustomDropDown::BeforeDropDown();
    m_panel->resize(170, 170);
    DropDownForm()->CancelOnDeActivate = false;
    QPalette p = m_panel->palette();
    p.setColor(QPalette::Window, toQColor(DropDownColor));
    m_panel->setPalette(p);
    m_watch->SetAppearance(m_watchAppearance);
    m_watch->SetSettings(m_watchSettings);
    m_watch->SetShowAMPM(ShowWatchAMPM);
    m_watch->SetShowNumbers(ShowWatchNumbers);
    m_watch->SetAnimation(Animation);
    m_watch->SetAnimationFactor(AnimationFactor);
    // Notices are off while the clock takes m_time and are hooked again afterwards, so loading it
    // changes nothing.
    m_watch->OnChange = nullptr;
    m_watch->SetTime(m_time);
    m_watch->OnChange = [this](QObject*) { WatchChanged(); };
    // The opening time and text are what a cancel puts back.
    m_openTime = m_time;
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(m_time, h, m, s, ms);
    FOldText = FormatTimeText(h, m, s);
    if (!ShowTimePicker) {
        if (m_picker)
            m_picker->hide();
        return;
    }
    if (!m_picker) {
        m_picker = new QTimeEdit(m_panel);
        static_cast<QVBoxLayout*>(m_panel->layout())->addWidget(m_picker, 0);
        // The picker drives the clock only when the clock's settings are not Auto; the clock's own
        // notice then reaches WatchChanged.
        connect(m_picker, &QTimeEdit::timeChanged, this, [this](QTime t) {
            if (m_watch && !m_watchSettings.Auto())
                m_watch->SetTime(EncodeTime(t.hour(), t.minute(), t.second(), 0));
        });
        HookKeys(m_picker);
    }
    {
        const QSignalBlocker block(m_picker);
        m_picker->setTime(ToQTime(m_time));
    }
    m_picker->setDisplayFormat(m_showSeconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    m_picker->show();
    // The panel grows by the picker's height below the clock.
    m_panel->resize(170, m_picker->sizeHint().height() + 170);
}

void TExtTimePickerDropDown::WatchChanged()
{
    // OnTimeChange is fired here only when the picker shows and differed from the clock; the
    // picker is updated with its signals blocked.
    if (m_picker && ShowTimePicker && m_picker->time() != ToQTime(m_watch->Time())) {
        const QSignalBlocker block(m_picker);
        m_picker->setTime(ToQTime(m_watch->Time()));
        if (OnTimeChange)
            OnTimeChange(this);
    }
    SetTime(m_watch->Time());
}

void TExtTimePickerDropDown::DoHideDropDown(bool cancel)
{
    // Read before the base call, after which the popup no longer counts as dropped down.
    const bool wasDropped = DroppedDown();
    // Raised only for the base call, so a DropUpDone made within it does not take the clock's time
    // on a cancel.
    m_cancelling = cancel;
    TExtCustomDropDown::DoHideDropDown(cancel);
    m_cancelling = false;
    if (!wasDropped || !m_watch)
        return;
    if (cancel) {
        m_watch->SetTime(m_openTime);
        SetTime(m_openTime);
    } else {
        SetTime(m_watch->Time());
    }
}

void TExtTimePickerDropDown::DropUpDone()
{
    TExtCustomDropDown::DropUpDone();
    if (!m_cancelling && m_watch)
        SetTime(m_watch->Time());
}

void TExtTimePickerDropDown::DropDownFormKeyDown(quint16& key, TShiftState shift)
{
    // Kept because the base handler may clear the key; the clock still gets the key as pressed.
    const quint16 pressed = key;
    if (!StepKey(key) || (shift & ssAlt))
        TExtCustomDropDown::DropDownFormKeyDown(key, shift);
    if (DropDownForm() && DropDownForm()->isVisible() && m_watch)
        m_watch->HandleKey(pressed);
}

void TExtTimePickerDropDown::DropDownFormKeyUp(quint16& key, TShiftState shift)
{
    if (!StepKey(key) || (shift & ssAlt))
        TExtCustomDropDown::DropDownFormKeyUp(key, shift);
}

void TExtTimePickerDropDown::ControlKeyDown(quint16& key, TShiftState shift)
{
    // Step keys without Alt skip the base handler.
    if (!StepKey(key) || (shift & ssAlt))
        TExtCustomDropDown::ControlKeyDown(key, shift);
}

void TExtTimePickerDropDown::ControlKeyUp(quint16& key, TShiftState shift)
{
    if (!StepKey(key) || (shift & ssAlt))
        TExtCustomDropDown::ControlKeyUp(key, shift);
}

void TExtTimePickerDropDown::ControlKeyPress(QChar& key) { TExtCustomDropDown::ControlKeyPress(key); }

void TExtTimePickerDropDown::SetComponentStyle(TVekkoStyle style)
{
    TExtCustomDropDown::SetComponentStyle(style);
    // The clock's appearance follows the component style, as the edit's does.
    ApplyWatchComponentStyle(m_watchAppearance, style);
}

} // namespace controls::grid::dropdown
