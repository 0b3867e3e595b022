/*
 * Drives the calculator behind a drop-down number edit. Keypad buttons, popup keys and keys typed
 * into the closed edit all end in the Do* operations. These fold the shown number into Prevval
 * under Prevop and write the result back through the edit. The edit's text is the only store of
 * the number being typed, and Newval and Decim decide whether the next digit replaces it, extends
 * it or becomes a decimal. PopupOpening must run before PopupClosed, since a cancelled close
 * restores what it captured.
 */
#include "controls/grid/dropdown/rules/CalculatorEngine.h"

#include "platform/core/Conversions.h"
#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"

#include <cmath>

namespace controls::grid::dropdown {

namespace {
// Both separators are read from the current format settings on every call, so a change to those
// settings applies from the next key on.
QChar DS() { return platform::FormatSettings().DecimalSeparator; }
QChar TS() { return platform::FormatSettings().ThousandSeparator; }
const QString kError = QStringLiteral("Error");

// The edit shows 0: "0" as typed, or 0 as the edit writes it in its number format ("0.00" with
// two decimals), which is how a new calculator, "C" and a Backspace down to nothing show it. A
// digit typed then starts the number instead of joining the zero.
bool ShowsZero(const TDropDownInput& edit, const QString& text)
{
    if (text == QLatin1String("0"))
        return true;
    // The zero is compared in the edit's fixed format with at most 18 decimals, the same shape the
    // edit writes, e.g. "0.000" with Precision 3.
    return edit.Precision() > 0 && text == platform::FloatToStrF(0.0, platform::ffFixed, 18, qMin(edit.Precision(), 18));
}
} // namespace

// Index order matters: ArrangeCalculatorButtons gives entry i rectangle i, so index 0 is the blank
// key, 1-3 the Back/CE/C row, 4-7 the memory column, and the digits and operators follow in the
// order the layout places them.
const std::array<TCalcButtonDef, 28> kCalculatorButtons{{
    {"", "BTN_ON", 30, false},       {"Back", "BTN_BACK", 31, true}, {"CE", "BTN_CE", 32, true},
    {"C", "BTN_C", 16, true},        {"MC", "BTN_MC", 33, true},     {"MR", "BTN_MR", 34, true},
    {"MS", "BTN_MS", 35, true},      {"M+", "BTN_M+", 36, true},     {"0", "BTN_0", 0, false},
    {"1", "BTN_1", 1, false},        {"4", "BTN_4", 4, false},       {"7", "BTN_7", 7, false},
    {"8", "BTN_8", 8, false},        {"5", "BTN_5", 5, false},       {"2", "BTN_2", 2, false},
    {"+/-", "BTN_+/-", 14, false},   {".", "BTN_.", 15, false},      {"3", "BTN_3", 3, false},
    {"6", "BTN_6", 6, false},        {"9", "BTN_9", 9, false},       {"/", "BTN_/", 13, true},
    {"*", "BTN_*", 12, true},        {"-", "BTN_-", 11, true},       {"+", "BTN_+", 10, true},
    {"=", "BTN_=", 17, true},        {"1/x", "BTN_1/x", 38, false},  {"%", "BTN_%", 18, false},
    {"sqrt", "BTN_sqrt", 37, true},
}};

std::array<Rect, 28> ArrangeCalculatorButtons(const Rect& client, int offsetX, int offsetY)
{
    const Rect r{client.left + offsetX, client.top + offsetY, client.right - offsetX, client.bottom - offsetY};
    const int g = 4;
    // Six key widths and two gaps fill the width; five key heights and one gap fill the height.
    // Example: a 200 by 150 area gives w 32 and h 29.
    const int w = (r.width() - 2 * g) / 6;
    const int h = (r.height() - g) / 5;
    // Only three steps add the gap: after the top row, after the memory column and before the
    // operator columns. Every other step is one pixel short of a key, so neighbouring keys share a
    // border line. With w 32, x1..x6 are 0, 36, 67, 98, 134 and 165.
    const int y0 = r.top, y1 = y0 + h + g, y2 = y1 + h - 1, y3 = y2 + h - 1, y4 = y3 + h - 1;
    const int x1 = r.left, x2 = x1 + w + g, x3 = x2 + w - 1, x4 = x3 + w - 1, x5 = x4 + w + g, x6 = x5 + w - 1;
    auto at = [&](int x, int y) { return Rect{x, y, x + w, y + h}; };
    std::array<Rect, 28> b{};
    b[0] = at(x1, y0);
    const int l = x1 + w + g;
    // Back, CE and C share the span from the digit columns' left edge to the right edge of the
    // last column, less two gaps. Example: with l 36 and x6 165, bigW is (197 - 36 - 8) / 3 = 51,
    // so the keys span 36-87, 91-142 and 146-197, and the last one takes any remainder.
    const int bigW = (x6 + w - l - 2 * g) / 3;
    b[1] = Rect{l, y0, l + bigW, y0 + h};
    b[2] = Rect{l + bigW + g, y0, l + 2 * bigW + g, y0 + h};
    b[3] = Rect{l + 2 * bigW + 2 * g, y0, x6 + w, y0 + h};
    b[4] = at(x1, y1);
    b[5] = at(x1, y2);
    b[6] = at(x1, y3);
    b[7] = at(x1, y4);
    // Each group of assignments below is one keypad row, left to right: three digit columns, then
    // two operator columns. Row y1 holds 7, 8, 9, "/" and sqrt, and row y4 holds 0, +/-, the
    // separator, "+" and "=".
    b[11] = at(x2, y1);
    b[12] = at(x3, y1);
    b[19] = at(x4, y1);
    b[20] = at(x5, y1);
    b[27] = at(x6, y1);
    b[10] = at(x2, y2);
    b[13] = at(x3, y2);
    b[18] = at(x4, y2);
    b[21] = at(x5, y2);
    b[26] = at(x6, y2);
    b[9] = at(x2, y3);
    b[14] = at(x3, y3);
    b[17] = at(x4, y3);
    b[22] = at(x5, y3);
    b[25] = at(x6, y3);
    b[8] = at(x2, y4);
    b[15] = at(x3, y4);
    b[16] = at(x4, y4);
    b[23] = at(x5, y4);
    b[24] = at(x6, y4);
    return b;
}

TCalculatorEngine::TCalculatorEngine(TDropDownInput& edit) : m_edit(edit) {}

double TCalculatorEngine::TextValue(const QString& text)
{
    // "Error" reads as 0 here without going through the edit's conversion.
    if (text == kError)
        return 0;
    return TDropDownInput::TextToFloat(text);
}

bool TCalculatorEngine::AtMaxLength() const
{
    // With no MaxLength callback, or one returning 0 or less, there is no limit.
    const int max = MaxLength ? MaxLength() : 0;
    return max > 0 && m_edit.GetText().length() >= max;
}

void TCalculatorEngine::WriteNumber(double value)
{
    // An infinite or NaN value is shown as "Error" instead of being passed to the edit's number
    // formatting.
    if (!std::isfinite(value)) {
        m_edit.SetText(kError);
        return;
    }
    m_edit.SetFloatValue(value);
}

void TCalculatorEngine::ApplyOperation()
{
    QString text = m_edit.GetText();
    // A blank or "Error" display counts as 0 and is shown as 0 before it is read, so a chain after
    // an error continues from zero.
    if (text.isEmpty() || text == kError) {
        m_edit.SetText(QStringLiteral("0"));
        text = QStringLiteral("0");
    }
    const double x = TextValue(text);
    // The pending operator combines the left operand with the shown value; with none pending (-1)
    // the shown value becomes the left operand. Example: in "12 + 3 =", "+" stores 12 and sets
    // Prevop 0, and "=" then adds 3 and shows 15.
    switch (Prevop) {
    case 0:
        Prevval += x;
        break;
    case 1:
        Prevval *= x;
        break;
    case 2:
        Prevval -= x;
        break;
    case 3:
        // Dividing by zero resets the left operand and shows "Error" instead of a result.
        if (x == 0) {
            Prevval = 0;
            m_edit.SetText(kError);
            return;
        }
        Prevval /= x;
        break;
    default:
        Prevval = x;
        break;
    }
    // An overflowing result, e.g. 1e308 * 10, becomes 0 rather than infinity.
    if (!std::isfinite(Prevval))
        Prevval = 0;
    m_edit.SetFloatValue(Prevval);
    // The next digit starts a new right operand instead of extending the result shown.
    Newval = true;
}

// Each operator first settles the pending operation, then records itself as the new one, so it
// acts on the next number typed.
void TCalculatorEngine::DoAdd()
{
    ApplyOperation();
    Prevop = 0;
}

void TCalculatorEngine::DoMultiply()
{
    ApplyOperation();
    Prevop = 1;
}

void TCalculatorEngine::DoSubtract()
{
    ApplyOperation();
    Prevop = 2;
}

void TCalculatorEngine::DoDivide()
{
    ApplyOperation();
    Prevop = 3;
}

void TCalculatorEngine::DoEquals()
{
    ApplyOperation();
    if (m_edit.GetText().isEmpty())
        m_edit.SetText(QStringLiteral("0"));
    // With nothing pending, the next operator starts a fresh chain from the shown result.
    Prevop = -1;
    const QString text = m_edit.GetText();
    // The left operand is read back from the text shown rather than kept as computed, so it
    // matches the display; after "Error" it stays at the 0 that ApplyOperation set.
    if (text != kError)
        Prevval = TextValue(text);
}

void TCalculatorEngine::DoPercent()
{
    const QString text = m_edit.GetText();
    if (text.isEmpty() || text == kError)
        m_edit.SetText(QStringLiteral("0"));
    const double x = TextValue(m_edit.GetText());
    // The percent is taken of the left operand, and Prevop is left alone. Example: "200 + 15 %"
    // shows 30, and "=" then gives 230. The result is formatted with %g, not the edit's precision.
    const double result = Prevval * x / 100;
    if (std::isfinite(result))
        m_edit.SetText(platform::Format(QStringLiteral("%g"), {result}));
    else
        m_edit.SetText(kError);
}

void TCalculatorEngine::PopupOpening()
{
    Newval = true;
    Decim = 0;
    // From now on PopupShown depends on the PopupVisible callback.
    CalcClosed = false;
    m_openText = m_edit.GetText();
    m_openPrevval = Prevval;
    m_openPrevop = Prevop;
}

void TCalculatorEngine::PopupClosed(bool cancelled)
{
    // A confirmed close keeps the calculated value and the pending operation.
    if (!cancelled)
        return;
    // What is no number (a cell's text written as it is) comes back as it was; as a number it
    // would read 0.
    if (m_openText.trimmed().isEmpty() || TDropDownInput::TextIsNumber(m_openText))
        m_edit.SetText(m_openText);
    else
        m_edit.SetEditText(m_edit.Prefix + m_openText + m_edit.Suffix);
    Prevval = m_openPrevval;
    Prevop = m_openPrevop;
    Newval = true;
}

void TCalculatorEngine::ButtonClick(int tag)
{
    if (BeforeCalcAction)
        BeforeCalcAction();
    // Operators, +/-, C, "=" and "%" end any decimal entry; the next separator press starts it
    // again.
    if ((tag >= 10 && tag <= 14) || (tag >= 16 && tag <= 18))
        Decim = 0;
    // A full edit blocks only what lengthens the text (digits, the sign and the separator);
    // operators still run.
    if ((tag < 10 || tag == 14 || tag == 15) && AtMaxLength())
        return;
    const QString text = m_edit.GetText();
    switch (tag) {
    case 10:
        DoAdd();
        break;
    case 11:
        DoSubtract();
        break;
    case 12:
        DoMultiply();
        break;
    case 13:
        DoDivide();
        break;
    case 14:
        // A "-" anywhere counts as negative, and the first character is dropped, e.g. "-5" becomes
        // "5"; otherwise "-" is put in front.
        if (text.contains(u'-'))
            m_edit.SetText(text.mid(1));
        else
            m_edit.SetText(u'-' + text);
        break;
    case 15:
        if (!text.contains(DS()))
            m_edit.SetText(text + DS());
        // The next digit lands in the tenths. Example: after an operator, "." shows 0, and a
        // following 5 gives 0.5 with Decim 100.
        Decim = 10;
        if (Newval)
            m_edit.SetText(QStringLiteral("0"));
        Newval = false;
        break;
    case 16:
    case 30:
    case 32:
        // The blank key, C and CE all clear the display and the chain; the memory is kept.
        m_edit.SetText(QStringLiteral("0"));
        Prevval = 0;
        Prevop = -1;
        break;
    case 17:
        DoEquals();
        break;
    case 18:
        DoPercent();
        break;
    case 31:
        // Back works only with no operator pending. It rewrites the value in its shortest form and
        // drops the last character, e.g. 123.45 becomes "123.4".
        if (Prevop == -1) {
            QString shortest = platform::FloatToStr(m_edit.GetFloatValue());
            shortest.chop(1);
            m_edit.SetText(shortest);
        }
        break;
    case 33:
        MVal = 0;
        break;
    case 34:
        WriteNumber(MVal);
        break;
    case 35:
        // MS and M+ read the text shown, with "Error" as 0; an M+ that overflows resets the memory
        // to 0.
        MVal = TextValue(text);
        break;
    case 36:
        MVal += TextValue(text);
        if (!std::isfinite(MVal))
            MVal = 0;
        break;
    case 37: {
        const double v = m_edit.GetFloatValue();
        // A negative root and 1/0 show "Error" instead of a NaN or an infinity.
        if (v >= 0)
            WriteNumber(std::sqrt(v));
        else
            m_edit.SetText(kError);
        break;
    }
    case 38: {
        const double v = m_edit.GetFloatValue();
        if (v != 0)
            WriteNumber(1 / v);
        else
            m_edit.SetText(kError);
        break;
    }
    default:
        if (tag >= 0 && tag <= 9) {
            const double v = m_edit.GetFloatValue();
            // A digit extends the number away from zero, also a negative one (-5, 3 gives -53).
            const double d = v < 0 ? -tag : tag;
            // A new number, or a bare zero before any separator, is replaced by the digit.
            // Otherwise the digit is shifted in as units (12 then 3 gives 123), or after the
            // separator it is added at Decim's place (0.5 with Decim 100 and digit 2 gives 0.52,
            // and Decim then becomes 1000).
            if ((v == 0 && Decim == 0) || Newval) {
                m_edit.SetText(QString::number(tag));
                Newval = false;
            } else if (Decim == 0) {
                WriteNumber(v * 10 + d);
            } else {
                WriteNumber(v + d / Decim);
                Decim *= 10;
            }
        }
        break;
    }
    // Every button that gets past the max-length check marks the edit modified, operators
    // included.
    m_edit.SetIsModified(true);
}

void TCalculatorEngine::PopupKeyPress(QChar key)
{
    if (BeforeCalcAction)
        BeforeCalcAction();
    const QString text = m_edit.GetText();
    // The edit has already had this key; the separator is appended here before the max-length
    // check.
    if (key == DS() && !text.contains(DS()))
        m_edit.SetText(text + DS());
    if (key.isDigit() && AtMaxLength())
        return;
    switch (key.unicode()) {
    // Return (13) computes like "=" and closes the popup keeping the value; Escape (27) closes it
    // cancelled.
    case 13:
        DoEquals();
        if (HidePopup)
            HidePopup(false);
        break;
    case 27:
        if (HidePopup)
            HidePopup(true);
        break;
    case u'%':
        DoPercent();
        break;
    case u'*':
        DoMultiply();
        break;
    case u'+':
        DoAdd();
        break;
    case u'-':
        DoSubtract();
        break;
    case u'/':
        DoDivide();
        break;
    case u'=':
        DoEquals();
        break;
    case u'C':
    case u'c':
        m_edit.SetText(QStringLiteral("0"));
        Prevval = 0;
        Newval = true;
        Prevop = -1;
        break;
    default:
        // The edit has already put the digit in, so only Newval is cleared here, and the next
        // digit extends the number.
        if (key.isDigit() && (ShowsZero(m_edit, m_edit.GetText()) || Newval))
            Newval = false;
        break;
    }
}

void TCalculatorEngine::PopupKeyDown(quint16 key)
{
    // Tab and F4 close the popup keeping the value.
    if (key == platform::VK_TAB || key == platform::VK_F4) {
        if (HidePopup)
            HidePopup(false);
    } else if (key == platform::VK_BACK) {
        QString text = m_edit.GetText();
        // Removing the last character leaves "0", never an empty text, e.g. "7" becomes "0".
        text.chop(1);
        if (text.isEmpty() || text == kError)
            text = QStringLiteral("0");
        m_edit.SetText(text);
    }
}

bool TCalculatorEngine::OperatorKey(QChar key)
{
    // Return and "=" both compute the result, and "C" clears the display and the pending operator.
    // Any other character returns false and is left to the caller.
    switch (key.unicode()) {
    case 13:
    case u'=':
        DoEquals();
        return true;
    case u'%':
        DoPercent();
        return true;
    case u'*':
        DoMultiply();
        return true;
    case u'+':
        DoAdd();
        return true;
    case u'-':
        DoSubtract();
        return true;
    case u'/':
        DoDivide();
        return true;
    case u'C':
    case u'c':
        m_edit.SetText(QStringLiteral("0"));
        Newval = true;
        Prevop = -1;
        return true;
    default:
        return false;
    }
}

// CalcClosed stays true until the first PopupOpening, and without a PopupVisible callback the
// popup never counts as shown.
bool TCalculatorEngine::PopupShown() const { return !CalcClosed && PopupVisible && PopupVisible(); }

bool TCalculatorEngine::ClosedEditKey(QChar key)
{
    // While the popup is open, its own key handlers deal with these characters.
    if (PopupShown())
        return false;
    return OperatorKey(key);
}

bool TCalculatorEngine::CaretInDecimals() const
{
    const int separator = m_edit.GetText().indexOf(DS());
    // The input may have selected the decimal the digit will replace.
    return separator >= 0 && m_edit.InputSelStart() == m_edit.Prefix.length() + separator + 1;
}

bool TCalculatorEngine::StartNumber(QChar digit)
{
    const QString text = m_edit.GetText();
    // A digit after "Error" starts a new number too, as it does on the keypad. A digit typed
    // right after the separator of the zero shown (the user typed "0." or put the caret there)
    // is that zero's first decimal.
    if (!((ShowsZero(m_edit, text) && !CaretInDecimals()) || text == kError || Newval))
        return false;
    m_edit.SetText(QString(digit));
    // The caret goes after the new digit, past the prefix, so the next digit is typed after it.
    m_edit.InputSetCaret(m_edit.Prefix.length() + 1);
    Newval = false;
    return true;
}

bool TCalculatorEngine::SeparatorKey(QChar key)
{
    // This applies only with decimals (Precision above 0) and where a new number starts; otherwise
    // the separator goes on to the edit's own handling.
    if (key != DS() || m_edit.Precision() <= 0 || !(Newval || m_edit.GetText() == kError))
        return false;
    m_edit.SetText(QStringLiteral("0"));
    m_edit.SelectAfterDecimal();
    Newval = false;
    m_edit.SetIsModified(true);
    return true;
}

bool TCalculatorEngine::NewNumberKey(QChar key)
{
    if (!key.isDigit() || !StartNumber(key))
        return false;
    m_edit.SetIsModified(true);
    return true;
}

bool TCalculatorEngine::EditingKey(QChar key)
{
    // Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z as the characters they type.
    const char16_t k = key.unicode();
    return k == 1 || k == 3 || k == 22 || k == 24 || k == 26;
}

void TCalculatorEngine::EditKeyPress(QChar& key, const std::function<void(QChar&)>& baseKeyPress)
{
    // Select all, copy, paste, cut and undo are no calculator keys: the edit's own handling runs
    // them, and its paste takes only a number.
    if (EditingKey(key)) {
        if (baseKeyPress)
            baseKeyPress(key);
        return;
    }
    // With the popup closed, an operator character runs at once. The key still passes through the
    // filter below, which empties it unless it is "-".
    if (!PopupShown())
        OperatorKey(key);
    const QChar ds = DS();
    const bool digit = key.isDigit();
    // Only digits, the separator, Backspace (8) and "-" go on; anything else is emptied so the
    // edit ignores it.
    if (!(digit || key == ds || key == QChar(8) || key == u'-')) {
        key = QChar();
        return;
    }
    const QString text = m_edit.GetText();
    const int prefixLength = m_edit.Prefix.length();
    if (digit && StartNumber(key)) {
        key = QChar();
        return;
    }
    // Backspace on a single character shows "0" with the caret after it, instead of an empty text.
    if (key == QChar(8) && text.length() == 1) {
        m_edit.SetText(QStringLiteral("0"));
        m_edit.InputSetCaret(prefixLength + 1);
        key = QChar();
        return;
    }
    // A thousand separator and a second decimal separator are dropped.
    if (key == TS() || (key == ds && text.contains(ds))) {
        key = QChar();
        return;
    }
    if (baseKeyPress)
        baseKeyPress(key);
}

void TCalculatorEngine::EditKeyDownAfter(quint16 key)
{
    if (key != platform::VK_DELETE)
        return;
    const QString text = m_edit.GetText();
    if (text.isEmpty() || text == kError)
        m_edit.SetText(QStringLiteral("0"));
}

double TCalculatorEngine::Value()
{
    // An empty text is written as "0" first, so the display and the returned value agree.
    if (m_edit.GetText().isEmpty())
        m_edit.SetText(QStringLiteral("0"));
    return TextValue(m_edit.GetText());
}

// The value is written in %g form, not in the edit's fixed precision.
void TCalculatorEngine::SetValue(double value) { m_edit.SetText(platform::Format(QStringLiteral("%g"), {value})); }

} // namespace controls::grid::dropdown
