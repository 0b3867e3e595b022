/*
 * Builds and reads the text of a time edit. Formatting writes zero-padded fields joined by the
 * separator, and the two readers turn a whole typed text or the edit's shown text back into
 * numbers. TimeFieldAt tells which field the caret stands in by finding the separators in the text
 * itself.
 */
#include "controls/grid/dropdown/rules/TimeText.h"

#include "platform/text/Text.h"

namespace controls::grid::dropdown {

QString TwoDigits(int value)
{
    QString s = QString::number(value);
    if (s.isEmpty())
        return QStringLiteral("00");
    // Only one-digit numbers are padded; 100 stays "100".
    if (s.length() == 1)
        s.prepend(u'0');
    return s;
}

QString FormatTimeText(int hour, int minute, int second, bool showSeconds, QChar separator)
{
    QString s = TwoDigits(hour) + separator + TwoDigits(minute);
    if (showSeconds)
        s += separator + TwoDigits(second);
    return s;
}

QString TimeEditMask(bool showSeconds, QChar separator)
{
    QString mask = QStringLiteral("!90") + separator + QStringLiteral("00");
    if (showSeconds)
        mask += separator + QStringLiteral("00");
    return mask + QStringLiteral(";1; ");
}

namespace {

// The first and the second character, where there are, are digits; an empty part reads as 0.
bool IsTwoDigitText(const QString& s)
{
    // Only the first two characters are checked here; longer fields are turned away afterwards by
    // ParseTimeText's length test.
    for (int i = 0; i < std::min<int>(2, s.length()); ++i)
        if (!(s.at(i) >= u'0' && s.at(i) <= u'9'))
            return false;
    return true;
}

int FieldValue(const QString& s)
{
    int v = 0;
    for (QChar c : s)
        v = v * 10 + (c.unicode() - u'0');
    return v;
}

} // namespace

std::optional<TTimeFields> ParseTimeText(const QString& text, bool showSeconds, QChar sep)
{
    QString t = platform::trim(text);
    // The mask shows a one-digit hour with a leading blank (" 9:05:00"), which the trimming
    // took away: the hour's place is counted as the mask shows it.
    if (t.indexOf(sep) == 1)
        t.prepend(u' ');
    if (t.length() != (showSeconds ? 8 : 5))
        return std::nullopt;
    const int first = t.indexOf(sep);
    if (first < 0)
        return std::nullopt;
    const QString afterFirst = platform::trim(t.mid(first + 1));
    const int second = afterFirst.indexOf(sep);
    // The number of separators must fit showSeconds: one for hours and minutes, two with seconds.
    if ((second >= 0) != showSeconds)
        return std::nullopt;
    // A separator after the seconds field also rejects the text.
    if (showSeconds && platform::trim(afterFirst.mid(second + 1)).contains(sep))
        return std::nullopt;
    // Example for "9:05" without seconds: it was padded to " 9:05", length 5, and the blank
    // becomes a zero, giving "09:05", so the hour is 9 and the minute 5.
    t.replace(u' ', u'0');
    const int p1 = t.indexOf(sep);
    const QString hour = platform::trim(t.left(p1));
    QString rest = t.mid(p1 + 1);
    QString minute = rest;
    QString secondText;
    if (showSeconds) {
        const int p2 = rest.indexOf(sep);
        minute = rest.left(p2);
        secondText = platform::trim(rest.mid(p2 + 1));
    }
    minute = platform::trim(minute);
    if (!IsTwoDigitText(hour) || !IsTwoDigitText(minute) || (showSeconds && !IsTwoDigitText(secondText)))
        return std::nullopt;
    if (hour.length() > 2 || minute.length() > 2 || secondText.length() > 2)
        return std::nullopt;
    return TTimeFields{FieldValue(hour), FieldValue(minute), showSeconds ? FieldValue(secondText) : 0};
}

std::optional<TTimeFields> ReadShownTimeText(const QString& shown, bool showSeconds, QChar sep)
{
    // Example: "7 :  :  " splits into "7 ", "  " and "  ", which trim to "7", "" and "", giving 7,
    // 0 and 0.
    const QStringList parts = shown.split(sep);
    if (parts.size() != (showSeconds ? 3 : 2))
        return std::nullopt;
    int values[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString field = platform::trim(parts.at(i));
        if (field.length() > 2)
            return std::nullopt;
        for (QChar c : field)
            if (!(c >= u'0' && c <= u'9'))
                return std::nullopt;
        values[i] = FieldValue(field);
    }
    return TTimeFields{values[0], values[1], values[2]};
}

TTimeField TimeFieldAt(const QString& text, int caret, bool showSeconds, QChar sep)
{
    const int p1 = text.indexOf(sep) + 1;
    if (caret < p1)
        return tfHour;
    const QString rest = text.mid(p1);
    const int p2 = rest.indexOf(sep) + 1;
    // Example for "12:34:56": p1 and p2 are both 3, so carets 0 to 2 give the hour, 3 to 5 the
    // minute and 6 on the second; without seconds the minute runs to the end. A text with no
    // separator gives p1 0, so no caret counts as the hour.
    if (caret - p1 >= p2 && p2 > 0 && showSeconds)
        return tfSecond;
    return tfMinute;
}

} // namespace controls::grid::dropdown
