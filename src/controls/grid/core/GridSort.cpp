// Sorting the rows of the string grid: the comparison of two cells by the column's sort style,
// ties broken by further columns or by the sort index list, and the sorts themselves.
//
// A sort never exchanges rows one pair at a time. It reads each row's cell of the sort column
// once (text, number, date ... as the comparison asks for them), orders the row numbers with a
// stable merge sort, then applies the order to the grid in one permutation of whole rows
// (PermuteRows: cell-store references, heights, flags, controls). Until that last step nothing
// in the grid has changed, so a comparison event that raises leaves the grid exactly as it was.
#include "controls/grid/core/ExtStringGrid.h"
#include "controls/grid/core/RowLists.h"

#include "controls/grid/util/ExtUtil.h"
#include "controls/grid/util/FilterExpression.h"
#include "platform/core/Conversions.h"
#include "platform/core/DateTime.h"
#include "platform/core/Errors.h"
#include "platform/core/FormatSettings.h"
#include "platform/text/Text.h"

#include <QElapsedTimer>
#include <algorithm>
#include <numeric>
#include <memory>

namespace controls::grid {

namespace {

// A NaN on either side fails both tests and gives 0, so such a pair counts as equal.
int signOf(double a, double b) { return a > b ? 1 : (a < b ? -1 : 0); }
// Reduces a QString::compare result of any size to -1, 0 or 1, so callers can multiply it by a
// direction of 1 or -1.
int signOf(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The kinds 0, 1 and 5 from DetectNumberType are the ones the sort treats as numbers; the Entry
// default of 2 is not one of them.
bool isNumberKind(int kind) { return kind == 0 || kind == 1 || kind == 5; }

// A stable merge sort of the positions 0 .. n - 1 by before(a, b) (a strictly before b). Every
// loop is bounded by its indexes, so a comparison that contradicts itself cannot run it off its
// ends.
template <typename Before>
std::vector<int> stableOrder(int n, Before before)
{
    // The order starts as the identity, so the merge sort moves positions and never values; a
    // count of 0 gives an empty order.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // Runs of 16 positions are first put in order by insertion; for n = 40 these are [0,16),
    // [16,32) and [32,40).
    constexpr int kRun = 16;
    for (int lo = 0; lo < n; lo += kRun) {
        const int hi = std::min(n, lo + kRun);
        for (int i = lo + 1; i < hi; ++i) {
            const int x = order[size_t(i)];
            int j = i;
            // The test is strict, so an element never passes one equal to it, and rows that
            // compare equal keep their first order.
            while (j > lo && before(x, order[size_t(j - 1)])) {
                order[size_t(j)] = order[size_t(j - 1)];
                --j;
            }
            order[size_t(j)] = x;
        }
    }
    // Each pass writes every position of buffer from 0 to n - 1 before the swap, so values left
    // from an earlier pass are never read.
    std::vector<int> buffer(static_cast<size_t>(n));
    // The width doubles each pass; for n = 40, width 16 merges [0,16) with [16,32) and copies
    // [32,40) alone, width 32 merges [0,32) with [32,40), and width 64 ends the loop.
    for (int width = kRun; width < n; width *= 2) {
        for (int lo = 0; lo < n; lo += 2 * width) {
            const int mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
            int i = lo, j = mid, k = lo;
            // A pair is copied as it stands when there is no right half, or when the last of the
            // left half is not after the first of the right, since it is then already in order.
            if (mid >= hi || !before(order[size_t(mid)], order[size_t(mid - 1)])) {
                std::copy(order.begin() + lo, order.begin() + hi, buffer.begin() + lo);
                continue;
            }
            // The right element is taken only when it is strictly before the left one, so on ties
            // the left half goes first and the sort stays stable.
            while (i < mid && j < hi)
                buffer[size_t(k++)] = before(order[size_t(j)], order[size_t(i)]) ? order[size_t(j++)] : order[size_t(i++)];
            while (i < mid)
                buffer[size_t(k++)] = order[size_t(i++)];
            while (j < hi)
                buffer[size_t(k++)] = order[size_t(j++)];
        }
        // After the swap, order holds the merged pass and buffer holds the old one, to be written
        // over in full by the next pass.
        order.swap(buffer);
    }
    return order;
}

// One column's cells as a sort reads them: each value is worked out the first time a
// comparison asks for it and kept for the rest of the sort. Rows first .. last are kept in a
// table; a single comparison keeps its two rows.
class SortColumn {
public:
    // The starting style comes from the settings: automatic, or alphabetic with or without case.
    // GetColFormat receives it, together with the prefix and suffix that number() later removes,
    // before the style is kept.
    SortColumn(TExtStringGrid& grid, int col, int first, int last, bool prefetch) : m_grid(grid), m_col(col)
    {
        const TSortSettings& s = grid.SortSettings;
        int style = s.AutoFormat ? ssAutomatic : (s.IgnoreCase ? ssAlphaNoCase : ssAlphabetic);
        grid.GetColFormat(col, style, m_prefix, m_suffix);
        m_style = style;
        m_virtual = s.SortOnVirtualCells;
        m_ignoreCase = s.IgnoreCase;
        m_first = first;
        // A frame made for one comparison passes last = -1, so the table stays empty and every row
        // goes through the spare entries.
        if (last >= first) {
            m_entries.resize(size_t(last - first + 1));
            if (prefetch)
                readTexts(first, last);
        }
    }

    // When one kind of key decides every comparison of rows first .. last (a number column, a
    // text column without numbers, dates or times), the keys of the rows: numbers, or texts with
    // their first eight units packed in two numbers for quick comparison; and which are blank. Such
    // a comparison gives exactly what compare() gives, without its questions per pair.
    struct Keys {
        // None tells the caller to fall back to compare() pair by pair; Number fills numbers and
        // Text fills texts and prefixes, and blanks is filled in both cases.
        enum Kind { None, Number, Text } kind = None;
        std::vector<double> numbers;
        std::vector<const QString*> texts;
        std::vector<std::pair<quint64, quint64>> prefixes;
        std::vector<char> blanks;
    };
    // Returns None when there is no table, when a check box cell is found in an automatic column,
    // when number and non-number cells are mixed, or when the style is neither numeric nor plain
    // alphabetic.
    Keys uniformKeys(int first, int last)
    {
        Keys k;
        const int n = last - first + 1;
        if (m_entries.empty() || n <= 0)
            return k;
        int style = m_style;
        bool upperKeys = false;
        // The mixed styles are read cell by cell to find one style that compare() would pick for
        // every pair in the range.
        if (style == ssAutomatic || style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
            bool allNumbers = true, noNumbers = true, noDates = true;
            for (int r = first; r <= last; ++r) {
                Entry& e = entry(r);
                if (style == ssAutomatic) {
                    const TCellType t = m_grid.GetCellType(m_col, r);
                    // compare() would use the check box style for this row, which keys cannot
                    // stand for.
                    if (t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox)
                        return k;
                }
                if (!(e.flags & HaveKind))
                    kindOf(r, e);
                const bool number = isNumberKind(e.kind);
                allNumbers = allNumbers && number;
                noNumbers = noNumbers && !number;
                noDates = noDates && e.autoKind == akNone;
            }
            // All numbers gives numeric. No numbers gives the alphabetic style that compare()
            // falls back to; for an automatic column this also needs no date-like cells, since a
            // date in a pair could change the style. For example, an automatic column holding "12"
            // and "abc" returns None.
            if (allNumbers)
                style = ssNumeric;
            else if (noNumbers && (noDates || style != ssAutomatic))
                style = style == ssAlphaNumeric ? ssAlphabetic
                        : style == ssAlphaNumericNoCase ? ssAlphaNoCase
                        : (m_ignoreCase ? ssAlphaNoCase : ssAlphabetic);
            else
                return k;
        }
        // Blank marks are filled for both kinds, since keyOrder applies the IgnoreBlanks rule
        // before it looks at the key.
        k.blanks.resize(size_t(n));
        if (style == ssNumeric || style == ssFinancial) {
            k.kind = Keys::Number;
            k.numbers.resize(size_t(n));
            for (int i = 0; i < n; ++i) {
                Entry& e = entry(first + i);
                // A cell that does not parse holds 0, so two such cells compare equal here, as in
                // compare(), where both carry NumFailed.
                number(first + i, e, style == ssFinancial);
                k.numbers[size_t(i)] = e.number;
                k.blanks[size_t(i)] = (e.flags & NumBlank) ? 1 : 0;
            }
            return k;
        }
        // The case-free style compares the upper-cased texts, as compare() does for ssAlphaNoCase.
        if (style == ssAlphaNoCase)
            upperKeys = true;
        else if (style != ssAlphabetic && style != ssAlphaCase)
            return k;
        k.kind = Keys::Text;
        k.texts.resize(size_t(n));
        k.prefixes.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            Entry& e = entry(first + i);
            // The pointer refers to storage of this SortColumn, so the Keys must not outlive the
            // column they came from.
            const QString& t = upperKeys ? upper(first + i, e) : text(first + i, e);
            k.texts[size_t(i)] = &t;
            quint64 p = 0, q = 0;
            // The first four UTF-16 units go into p and the next four into q, 16 bits each, with 0
            // for units past the end. When two pairs differ they order as the texts would; equal
            // pairs fall through to the full comparison.
            for (qsizetype j = 0; j < 4; ++j)
                p = (p << 16) | (j < t.size() ? t[j].unicode() : 0u);
            for (qsizetype j = 4; j < 8; ++j)
                q = (q << 16) | (j < t.size() ? t[j].unicode() : 0u);
            k.prefixes[size_t(i)] = {p, q};
            // Blank is judged on the text as read, not on the upper-cased form.
            k.blanks[size_t(i)] = text(first + i, e).isEmpty() ? 1 : 0;
        }
        return k;
    }

    // Picks the style for this pair, compares by it, then applies the blank rule. The sign is not
    // yet turned by direction, except in the blank rule; custom and raw handlers pass their result
    // through as they set it.
    int compare(int row1, TSortDirection direction, int row2)
    {
        Entry& a = entry(row1);
        Entry& b = entry(row2);
        int style = m_style;
        // In an automatic column the style is chosen again for each pair, from the two cells.
        if (style == ssAutomatic)
            style = automaticStyle(row1, a, row2, b);
        if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
            // Numeric only when both cells are numbers: "10" against "9" compares 10 with 9, while
            // "10" against "x" compares the texts.
            if (isNumberKind(numberKind(row1, a)) && isNumberKind(numberKind(row2, b)))
                style = ssNumeric;
            else
                style = style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
        }
        bool blank1 = false, blank2 = false;
        int r = 1;
        switch (style) {
        case ssAlphabetic:
        case ssAlphaCase:
            r = signOf(text(row1, a).compare(text(row2, b)));
            blank1 = text(row1, a).isEmpty();
            blank2 = text(row2, b).isEmpty();
            break;
        case ssAlphaNoCase:
            r = signOf(upper(row1, a).compare(upper(row2, b)));
            blank1 = text(row1, a).isEmpty();
            blank2 = text(row2, b).isEmpty();
            break;
        case ssAnsiAlphaCase:
            r = signOf(platform::AnsiCompareStr(text(row1, a), text(row2, b)));
            blank1 = text(row1, a).isEmpty();
            blank2 = text(row2, b).isEmpty();
            break;
        case ssAnsiAlphaNoCase:
            r = signOf(platform::AnsiCompareText(text(row1, a), text(row2, b)));
            blank1 = text(row1, a).isEmpty();
            blank2 = text(row2, b).isEmpty();
            break;
        case ssNumeric:
        case ssFinancial: {
            number(row1, a, style == ssFinancial);
            number(row2, b, style == ssFinancial);
            // Two unparsable cells are equal; one unparsable cell compares as its stored 0.
            r = (a.flags & NumFailed) && (b.flags & NumFailed) ? 0 : signOf(a.number, b.number);
            blank1 = a.flags & NumBlank;
            blank2 = b.flags & NumBlank;
            break;
        }
        case ssDate:
        case ssDateTime:
        case ssShortDateEU:
        case ssShortDateUS:
        case ssTime:
            r = signOf(dateValue(row1, a, style), dateValue(row2, b, style));
            blank1 = text(row1, a).isEmpty();
            blank2 = text(row2, b).isEmpty();
            break;
        case ssCustom: {
            int res = 0;
            if (m_grid.OnCustomCompare)
                m_grid.OnCustomCompare(&m_grid, text(row1, a), text(row2, b), res);
            // Without a handler, res stays 0 and the rows count as equal.
            r = res;
            blank1 = text(row1, a).isEmpty();
            blank2 = text(row2, b).isEmpty();
            break;
        }
        case ssRaw: {
            int res = 0;
            if (m_grid.OnRawCompare)
                m_grid.OnRawCompare(&m_grid, m_col, row1, row2, res);
            r = res;
            blank1 = text(row1, a).isEmpty();
            blank2 = text(row2, b).isEmpty();
            break;
        }
        case ssHTML:
            r = signOf(stripped(row1, a).compare(stripped(row2, b)));
            blank1 = stripped(row1, a).isEmpty();
            blank2 = stripped(row2, b).isEmpty();
            break;
        case ssImages: {
            const int k1 = graphicKey(row1, a), k2 = graphicKey(row2, b);
            r = k1 > k2 ? 1 : (k1 == k2 ? 0 : -1);
            blank1 = text(row1, a).isEmpty();
            blank2 = text(row2, b).isEmpty();
            break;
        }
        case ssCheckBox: {
            const bool c1 = checked(row1, a), c2 = checked(row2, b);
            // Ascending, an unchecked cell comes before a checked one.
            r = c1 == c2 ? 0 : (c1 ? 1 : -1);
            blank1 = text(row1, a).isEmpty();
            blank2 = text(row2, b).isEmpty();
            break;
        }
        default:
            // An unknown style gives 1 at once, without the blank rule.
            return 1;
        }
        const TSortSettings& s = m_grid.SortSettings;
        // The direction is folded in here because the caller multiplies by it afterwards.
        // Ascending with blFirst: a blank row1 gives -1, which stays -1. Descending with blFirst:
        // it gives 1, which the caller turns to -1. Either way blanks keep their end.
        if (s.IgnoreBlanks && blank1 != blank2) {
            const bool first = s.BlankPos == blFirst;
            const int emptyFirst = direction == sdAscending ? (first ? -1 : 1) : (first ? 1 : -1);
            r = blank1 ? emptyFirst : -emptyFirst;
        }
        return r;
    }

private:
    // Each Have flag marks a value already worked out in an Entry; NumFailed, NumBlank, Checked
    // and CheckType hold results. HaveKey is shared by the graphic key and the check state.
    enum Flags : unsigned {
        HaveText = 1, HaveNumber = 2, NumFailed = 4, NumBlank = 8, HaveDate = 16, HaveKind = 32, HaveKey = 64,
        Checked = 128, HaveUpper = 256, HaveStripped = 512, CheckType = 1024, HaveType = 2048
    };
    enum AutoKind : signed char { akNone, akDate, akDateTime, akTime };
    struct Entry {
        QString text;
        double number = 0;
        double date = 0;
        int key = 0;
        unsigned flags = 0;
        signed char kind = 2; // DetectNumberType
        signed char autoKind = akNone;
        // Records which parse gave date (see dateValue), so a value read one way is not reused for
        // another.
        signed char dateConversion = 0;
        bool hasDateSep = false, hasTimeSep = false;
    };

    // Rows inside the table use their own entry. Other rows use two spare entries, found by row
    // number. A new row takes the slot after the one last taken and clears it, so values kept for
    // the row before are lost.
    Entry& entry(int row)
    {
        if (!m_entries.empty() && row >= m_first && row < m_first + int(m_entries.size()))
            return m_entries[size_t(row - m_first)];
        for (int i = 0; i < 2; ++i)
            if (m_spareRow[i] == row)
                return m_spare[i];
        const int i = m_spareNext;
        m_spareNext = 1 - m_spareNext;
        m_spareRow[i] = row;
        m_spare[i] = Entry();
        return m_spare[i];
    }

    // The texts of rows first .. last in one pass over the stored rows, then the display hooks
    // (the same text GetCellEx gives, without a search per row).
    void readTexts(int first, int last)
    {
        // Direct means no merged cells and no wide-text hook, so the stored text plus
        // DisplayTextOf is what GetCellEx would give.
        const bool direct = m_grid.MergeCount() == 0 && !m_grid.OnGetDisplWideText;
        // Without virtual cells the stored text is used even when cells are merged, so the
        // prefetch goes on in that case.
        if (!direct && m_virtual)
            return; // merged cells or wide-text hooks: GetCellEx row by row, on demand
        // Rows with no stored text in this column keep an empty text. The range end is exclusive,
        // hence last + 1, and the callback returns true for every row.
        m_grid.cellStore().forEachRow(first, last + 1, [&](int r, const platform::GridRow& row) {
            if (const QString* t = row.findText(m_col))
                m_entries[size_t(r - first)].text = *t;
            return true;
        });
        for (int r = first; r <= last; ++r) {
            Entry& e = m_entries[size_t(r - first)];
            // Rows at or past NormalRowCount keep the stored text; only rows below it go through
            // the display hook.
            if (m_virtual && r < m_grid.NormalRowCount())
                m_grid.DisplayTextOf(m_col, r, e.text);
            e.flags |= HaveText;
        }
    }

    const QString& text(int row, Entry& e)
    {
        if (!(e.flags & HaveText)) {
            // With virtual cells the shown text is compared; otherwise the stored one.
            e.text = m_virtual ? m_grid.GetCellEx(m_col, row) : m_grid.GridCells(m_col, row);
            e.flags |= HaveText;
        }
        return e.text;
    }

    int numberKind(int row, Entry& e)
    {
        if (!(e.flags & HaveKind))
            kindOf(row, e);
        return e.kind;
    }

    // Works out the number kind, whether each separator appears anywhere, and a date or time guess
    // from where the first separator stands. With '/' as date separator, "12/05/2020" has it at
    // index 2, so p = 3; the characters '2' and '0' around it are digits, which gives a date.
    void kindOf(int row, Entry& e)
    {
        const QString& t = text(row, e);
        e.kind = static_cast<signed char>(DetectNumberType(t));
        e.hasDateSep = t.contains(GetDateSeparator());
        e.hasTimeSep = t.contains(GetTimeSeparator());
        e.autoKind = akNone;
        // A separator at the second or third place with a digit on each side.
        auto placed = [&](QChar sep, int& p) {
            p = int(t.indexOf(sep)) + 1;
            // p is the one-based position of the first separator; 0 means not found. It must be 2
            // or 3 and not the last character, so "/5" and "123/4" do not count.
            return p > 1 && p < t.size() && p < 4;
        };
        auto digitsAround = [&](int p) { return IsDigitChar(t[p - 2]) && IsDigitChar(t[p]); };
        int p = 0;
        // Once the date separator is well placed, the time separator is not tried, even when the
        // digits test fails.
        if (placed(GetDateSeparator(), p)) {
            if (digitsAround(p))
                e.autoKind = e.hasTimeSep ? akDateTime : akDate;
        } else if (placed(GetTimeSeparator(), p) && digitsAround(p)) {
            e.autoKind = akTime;
        }
        e.flags |= HaveKind;
    }

    // The cell of row1 decides first: a check box type, then a number. Row2 is read only for dates
    // and times. "10:30" against "11:15" gives ssTime, and "10:30" against "abc" gives the
    // alphabetic base.
    int automaticStyle(int row1, Entry& a, int row2, Entry& b)
    {
        if (!(a.flags & HaveType)) {
            const TCellType t = m_grid.GetCellType(m_col, row1);
            if (t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox)
                a.flags |= CheckType;
            a.flags |= HaveType;
        }
        if (a.flags & CheckType)
            return ssCheckBox;
        if (!(a.flags & HaveKind))
            kindOf(row1, a);
        if (isNumberKind(a.kind))
            return ssNumeric;
        const int base = m_ignoreCase ? ssAlphaNoCase : ssAlphabetic;
        if (a.autoKind == akNone)
            return base;
        if (!(b.flags & HaveKind))
            kindOf(row2, b);
        if (a.autoKind == akTime)
            return b.hasTimeSep ? ssTime : base;
        // A date in row1 is compared as a date only when row2 has a date separator somewhere in
        // its text.
        if (!b.hasDateSep)
            return base;
        return a.autoKind == akDateTime ? ssDateTime : ssDate;
    }

    // Removes the first suffix, then the first prefix, then every thousand separator for the
    // financial style, and turns the first decimal separator into '.'. With prefix "$" and ',' as
    // thousand separator, "$1,234.50" becomes "1234.50", which gives 1234.5.
    void number(int row, Entry& e, bool financial)
    {
        if (e.flags & HaveNumber)
            return;
        QString t = text(row, e);
        if (!m_suffix.isEmpty())
            if (const qsizetype p = t.indexOf(m_suffix); p >= 0)
                t.remove(p, m_suffix.size());
        if (!m_prefix.isEmpty())
            if (const qsizetype p = t.indexOf(m_prefix); p >= 0)
                t.remove(p, m_prefix.size());
        if (financial)
            t.remove(GetThousandSeparator());
        if (const QChar dec = GetDecimalSeparator(); dec != u'.')
            if (const qsizetype p = t.indexOf(dec); p >= 0)
                t[p] = u'.';
        double v = 0;
        if (TryDecimalLiteral(t, v)) {
            e.number = v;
        } else {
            e.number = 0;
            // NumFailed is set only when the shown text is not empty; with virtual cells that text
            // is the one already read.
            const QString shown = m_virtual ? text(row, e) : m_grid.GetCellEx(m_col, row);
            if (!shown.isEmpty())
                e.flags |= NumFailed;
        }
        // Blank is tested after the prefix and suffix are removed, so a cell holding only "$" with
        // prefix "$" counts as blank.
        if (t.isEmpty())
            e.flags |= NumBlank;
        e.flags |= HaveNumber;
    }

    double dateValue(int row, Entry& e, int style)
    {
        // Kept per conversion: in an automatic column one cell may be read as a time in one pair
        // and as a date in another.
        const signed char conversion = style == ssTime ? 1 : style == ssShortDateEU ? 2 : style == ssShortDateUS ? 3 : 0;
        // The codes are 1 for time, 2 for day-month-year, 3 for month-day-year and 0 for the
        // general date and time parse.
        if ((e.flags & HaveDate) && e.dateConversion == conversion)
            return e.date;
        const QString& t = text(row, e);
        const platform::TFormatSettings& fs = platform::FormatSettings();
        double v = 0;
        switch (style) {
        case ssShortDateEU:
        case ssShortDateUS:
            // A text that does not parse as a short date gives 0 instead of an error.
            try {
                v = style == ssShortDateEU ? ParseDMYDate(t) : ParseMDYDate(t);
            } catch (const platform::EConvertError&) {
                v = 0;
            }
            break;
        case ssTime:
            if (!platform::TryStrToTime(t, v, fs))
                v = 0;
            break;
        default:
            // An empty text gives 0 without a parse.
            if (t.isEmpty() || !platform::TryStrToDateTime(t, v, fs))
                v = 0;
            break;
        }
        e.date = v;
        e.dateConversion = conversion;
        e.flags |= HaveDate;
        return v;
    }

    const QString& upper(int row, Entry& e)
    {
        // Kept in its own table: only case-free columns pay for it.
        std::vector<QString>& table = m_upper;
        // The upper-cased text lives in its own table, placed beside the entry by slotFor.
        QString& slot = slotFor(table, row, e);
        if (!(e.flags & HaveUpper)) {
            slot = platform::upperAscii(text(row, e));
            e.flags |= HaveUpper;
        }
        return slot;
    }

    const QString& stripped(int row, Entry& e)
    {
        QString& slot = slotFor(m_stripped, row, e);
        if (!(e.flags & HaveStripped)) {
            slot = m_grid.StrippedCells(m_col, row);
            e.flags |= HaveStripped;
        }
        return slot;
    }

    // A table entry finds its slot at the same offset, row - m_first. The two spares use the two
    // slots just past the table: with a table of 10 rows, they are 10 and 11.
    QString& slotFor(std::vector<QString>& table, int row, Entry& e)
    {
        if (!m_entries.empty() && &e >= m_entries.data() && &e < m_entries.data() + m_entries.size()) {
            if (table.empty())
                table.resize(m_entries.size());
            return table[size_t(row - m_first)];
        }
        // The table grows here if it was sized for table entries only, so the spare slots always
        // exist.
        if (table.size() < m_entries.size() + 2)
            table.resize(m_entries.size() + 2);
        return table[m_entries.size() + size_t(&e == &m_spare[0] ? 0 : 1)];
    }

    int graphicKey(int row, Entry& e)
    {
        if (!(e.flags & HaveKey)) {
            e.key = m_grid.GetCellGraphicKey(m_col, row);
            e.flags |= HaveKey;
        }
        return e.key;
    }

    // The check state is asked for with the real index of the row; a failed call counts as
    // unchecked.
    bool checked(int row, Entry& e)
    {
        if (!(e.flags & HaveKey)) {
            bool state = false;
            if (m_grid.GetCheckBoxState(m_col, m_grid.RealRowIndex(row), state) && state)
                e.flags |= Checked;
            e.flags |= HaveKey;
        }
        return e.flags & Checked;
    }

    // The grid whose cells are read, for the column m_col.
    TExtStringGrid& m_grid;
    int m_col;
    // The style as given by GetColFormat; compare() may resolve it again for each pair.
    int m_style = ssAutomatic;
    QString m_prefix, m_suffix;
    // True when the shown text is read (GetCellEx or the display hook) rather than the stored
    // text.
    bool m_virtual = true;
    bool m_ignoreCase = false;
    // m_first is the grid row held in m_entries[0]; the table covers the rows first .. last given
    // to the constructor.
    int m_first = 0;
    std::vector<Entry> m_entries;
    std::vector<QString> m_upper, m_stripped;
    Entry m_spare[2];
    // -1 marks a spare that holds no row yet; m_spareNext is the spare a new row will take.
    int m_spareRow[2] = {-1, -1};
    int m_spareNext = 0;
};

} // namespace

// The columns of one sort (or of one comparison), made as the comparisons reach them.
struct TExtStringGrid::TSortFrame {
    // first .. last is the range whose rows each column keeps in a table; first 0 and last -1 mean
    // no table.
    TExtStringGrid& grid;
    int first, last;
    std::vector<std::unique_ptr<SortColumn>> columns;

    TSortFrame(TExtStringGrid& g, int f, int l) : grid(g), first(f), last(l) {}

    // Columns are made on first use and kept for the whole frame, so values read for one
    // comparison serve every later one. The caller must pass a column of at least 0.
    SortColumn& column(int c)
    {
        if (int(columns.size()) <= c)
            columns.resize(size_t(c) + 1);
        if (!columns[size_t(c)])
            columns[size_t(c)] = std::make_unique<SortColumn>(grid, c, first, last, last >= first);
        return *columns[size_t(c)];
    }

    // A column outside the grid has nothing to compare: its cells are equal.
    bool inGrid(int c) const { return c >= 0 && c < grid.TotalColCount(); }

    int cells(int c, int row1, TSortDirection direction, int row2)
    {
        // The result is not multiplied by direction; only the blank rule inside compare() uses it.
        return inGrid(c) ? column(c).compare(row1, direction, row2) : 0;
    }

    // Ignored columns count as equal and pass the tie on. With 5 columns and col 2, the loop tries
    // 2, 3 and 4, stopping early at the first difference, or after the first column when Full is
    // off.
    int rows(int col, int row1, int row2)
    {
        // Ties go to the next column while there is one (hidden columns included).
        const int total = grid.TotalColCount();
        if (!inGrid(col))
            return 0;
        // The loop always returns: c reaches total - 1 at the latest, since col was checked to be
        // inside the grid.
        for (int c = col;; ++c) {
            const int r = grid.IsIgnoredColumn(c) ? 0 : cells(c, row1, grid.SortSettings.Direction, row2);
            if (r != 0 || !grid.SortSettings.Full || c > total - 2)
                return r;
        }
    }

    // Each index entry carries its own column and direction. The result comes back already turned
    // for a descending entry, so the caller must not multiply it again. An empty list, or a start
    // past its end, gives 0.
    int indexed(int index, int row1, int row2)
    {
        const TSortIndexList& list = grid.SortIndexes;
        for (int i = std::max(0, index); i < list.Count(); ++i) {
            const int c = list.GetSortColumns(i);
            const bool descending = !list.GetSortDirections(i);
            const int r = grid.IsIgnoredColumn(c) ? 0 : cells(c, row1, descending ? sdDescending : sdAscending, row2);
            // Without Full, the first entry decides, even when it finds the rows equal.
            if (r != 0 || !grid.SortSettings.Full)
                return descending ? -r : r;
        }
        return 0;
    }
};

// --- comparisons ------------------------------------------------------------------------------------------

int TExtStringGrid::CompareCells(int col, int row1, TSortDirection direction, int row2)
{
    // Each call makes a frame with no table, so nothing read for one comparison is kept for the
    // next.
    TSortFrame frame(*this, 0, -1);
    return frame.cells(col, row1, direction, row2);
}

int TExtStringGrid::CompareRows(int col, int row1, int row2)
{
    TSortFrame frame(*this, 0, -1);
    return frame.rows(col, row1, row2);
}

int TExtStringGrid::CompareRowsIndexed(int index, int row1, int row2)
{
    TSortFrame frame(*this, 0, -1);
    return frame.indexed(index, row1, row2);
}

void TExtStringGrid::DisplayTextOf(int col, int row, QString& text) const { GetDisplText(col, row, text); }

// --- sorting -------------------------------------------------------------------------------------------------

void TExtStringGrid::InitSortXRef()
{
    // One entry for every row, fixed and footer rows included, each holding its own index.
    std::vector<int>& x = m_sortRowXRef.RawValues();
    x.resize(size_t(RowCount()));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = int(i);
}

// order[i] is the offset from first of the row that goes to first + i. With first = 3 and order
// {2, 0, 1}, row 5 goes to 3, row 3 to 4 and row 4 to 5.
void TExtStringGrid::applyRowOrder(int first, const std::vector<int>& order)
{
    const TStructureScope structure(*this, TStructureKind::Sort);
    const int n = int(order.size());
    // Column 0 of fixed columns stays where it is (row numbers) with NormalCellsOnly.
    const bool keepFirstColumn = SortSettings.NormalCellsOnly && FixedCols() > 0;
    std::vector<QString> texts;
    std::vector<void*> objects;
    if (keepFirstColumn) {
        texts.reserve(size_t(n));
        objects.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            // The first column's cells are read before the permutation, at their old places, to be
            // put back there afterwards.
            texts.push_back(cells(0, first + i));
            objects.push_back(this->objects(0, first + i));
        }
    }
    // The followed row is taken as a display row before anything moves; it is -1 when there is
    // none or when it is hidden.
    const int sortRow = SortRow >= 0 && !IsHiddenRow(SortRow) ? DisplRowIndex(SortRow) : -1;
    // The cross-reference goes with the moved cells, so that QUnSort can bring them back.
    auto moveXRef = [&] {
        std::vector<int>& x = m_sortRowXRef.RawValues();
        // A cross-reference not sized to the rows is left alone.
        if (int(x.size()) != RowCount())
            return;
        std::vector<int> moved(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            moved[size_t(i)] = x[size_t(first + order[size_t(i)])];
        std::copy(moved.begin(), moved.end(), x.begin() + first);
    };
    // Only the SingleColumn path takes the column's cells out and puts them back in the new order;
    // PermuteRows is not called.
    if (SortSettings.SingleColumn && SortSettings.Column >= 0) {
        // Only the sort column's cells change places; the rest of each row stays.
        const int c = SortSettings.Column;
        std::vector<QString> columnTexts(static_cast<size_t>(n));
        std::vector<void*> columnObjects(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            columnTexts[size_t(i)] = cells(c, first + order[size_t(i)]);
            columnObjects[size_t(i)] = this->objects(c, first + order[size_t(i)]);
        }
        for (int i = 0; i < n; ++i) {
            setObjects(c, first + i, columnObjects[size_t(i)]);
            setCells(c, first + i, columnTexts[size_t(i)]);
        }
        // Changes kept for undo in that column go with its cells.
        if (CellsFollowHeard()) {
            const std::vector<int> reals = realIndexesOf(rowlists::range(first, n));
            // placeOf is the inverse of order: for order {2, 0, 1} it is {1, 2, 0}, so the row
            // once at offset 2 is now at offset 0.
            std::vector<int> placeOf(size_t(n), 0);
            for (int i = 0; i < n; ++i)
                placeOf[size_t(order[size_t(i)])] = i;
            // A change kept for the sort column at the real row of offset k moves to the real row
            // of placeOf[k]; changes in other columns stay.
            cellsMoved([&](int& col, int& row) {
                const auto it = std::lower_bound(reals.begin(), reals.end(), row);
                if (col == c && it != reals.end() && *it == row)
                    row = reals[size_t(placeOf[size_t(it - reals.begin())])];
                return true;
            });
        }
        moveXRef();
        // The whole block of rows is reported changed across all columns, though only one column
        // moved.
        CellsChanged(QRect(QPoint(0, first), QPoint(ColCount() - 1, first + n - 1)));
        return;
    }
    // From here on the grid changes; everything before it only read cells.
    PermuteRows(first, order);
    if (keepFirstColumn) {
        // texts[i] and objects[i] came from first + i before the move, so each first-column cell
        // returns to the place it had.
        for (int i = 0; i < n; ++i) {
            setObjects(0, first + i, objects[size_t(i)]);
            setCells(0, first + i, texts[size_t(i)]);
        }
        // The changes kept for undo in the first column went with their rows: they come back
        // with the cells, which stayed.
        if (CellsFollowHeard()) {
            const std::vector<int> reals = realIndexesOf(rowlists::range(first, n));
            // The change that left with the row from offset order[k] now sits at offset k, and is
            // sent back to the real row of order[k], where its cell stayed.
            cellsMoved([&](int& col, int& row) {
                const auto it = std::lower_bound(reals.begin(), reals.end(), row);
                if (col == 0 && it != reals.end() && *it == row)
                    row = reals[size_t(order[size_t(it - reals.begin())])];
                return true;
            });
        }
    }
    // The cross-reference and the followed row go with their rows.
    moveXRef();
    // SortRow becomes the real index of the place where the followed row ended.
    if (sortRow >= first && sortRow < first + n)
        for (int i = 0; i < n; ++i)
            if (first + order[size_t(i)] == sortRow) {
                SortRow = RealRowIndex(first + i);
                break;
            }
}

void TExtStringGrid::sortRows(int first, int last, bool indexed)
{
    // The rows are compared with what an open edit typed, in the cell it was opened on.
    const TStructureScope structure(*this, TStructureKind::Sort);
    // m_sortDir is set even when the range is refused, and SortLine reads it later.
    m_sortDir = SortSettings.Direction == sdDescending ? -1 : 1;
    const int column = SortSettings.Column;
    // Fewer than two rows, a range outside the grid, or a missing sort column for a plain sort
    // leaves the rows as they are.
    if (last <= first || first < 0 || last >= RowCount() || (!indexed && (column < 0 || column >= TotalColCount())))
        return;
    TSortFrame frame(*this, first, last);
    const int dir = m_sortDir;
    std::vector<int> order;
    // An indexed sort compares through the index list, which applies each entry's own direction,
    // so dir is not used. A plain sort takes the quick key path when the column is not ignored and
    // no custom or raw handler is set.
    if (indexed)
        order = stableOrder(last - first + 1,
                            [&](int a, int b) { return frame.indexed(0, first + a, first + b) < 0; });
    else if (column >= 0 && !IsIgnoredColumn(column) && !OnCustomCompare && !OnRawCompare)
        order = keyOrder(frame, first, last);
    // An empty order here means the column had no uniform keys, so every pair goes through rows()
    // and is multiplied by the direction.
    if (!indexed && order.empty())
        order = stableOrder(last - first + 1,
                            [&](int a, int b) { return dir * frame.rows(column, first + a, first + b) < 0; });
    // An order equal to the identity moves nothing, so the grid is not touched at all.
    bool moves = false;
    for (size_t i = 0; i < order.size() && !moves; ++i)
        moves = order[i] != int(i);
    if (moves)
        applyRowOrder(first, order);
}

// Gives the order from uniform keys, or an empty order when the column has none.
std::vector<int> TExtStringGrid::keyOrder(TSortFrame& frame, int first, int last)
{
    const int column = SortSettings.Column;
    const SortColumn::Keys keys = frame.column(column).uniformKeys(first, last);
    if (keys.kind == SortColumn::Keys::None)
        return {};
    const int dir = m_sortDir;
    const bool blanks = SortSettings.IgnoreBlanks;
    const bool first_ = SortSettings.BlankPos == blFirst;
    const int emptyFirst = SortSettings.Direction == sdAscending ? (first_ ? -1 : 1) : (first_ ? 1 : -1);
    // Ties go to the next columns only where rows() would take them, since rows() stops after the
    // column before the last; with 5 columns and column 4, there are no ties.
    const bool ties = SortSettings.Full && column <= TotalColCount() - 2;
    auto compare = [&](int a, int b) {
        int r = 0;
        // Same blank rule as compare(): with one blank side, the direction is folded in before dir
        // is applied.
        if (blanks && keys.blanks[size_t(a)] != keys.blanks[size_t(b)]) {
            r = keys.blanks[size_t(a)] ? emptyFirst : -emptyFirst;
        } else if (keys.kind == SortColumn::Keys::Number) {
            r = signOf(keys.numbers[size_t(a)], keys.numbers[size_t(b)]);
        } else {
            const auto& pa = keys.prefixes[size_t(a)];
            const auto& pb = keys.prefixes[size_t(b)];
            r = pa < pb ? -1 : pa > pb ? 1 : signOf(keys.texts[size_t(a)]->compare(*keys.texts[size_t(b)]));
        }
        // rows() gives an unturned result, so the single multiplication by dir in the comparator
        // covers both the key and its ties.
        if (r == 0 && ties)
            r = frame.rows(column + 1, first + a, first + b);
        return r;
    };
    return stableOrder(last - first + 1, [&](int a, int b) { return dir * compare(a, b) < 0; });
}

// Finds the deepest node level among the rows between the fixed rows and the footer, then sorts
// the rows under each node of that level whose GetNodeState is not set.
void TExtStringGrid::sortGroups(bool indexed)
{
    // Merged blocks follow their cells once, after every group is sorted.
    const TStructureScope structure(*this, TStructureKind::Sort);
    const int last = FirstFooterRow() - 1;
    int deepest = -1;
    for (int r = FixedRows(); r <= last; ++r)
        if (IsNode(r))
            deepest = std::max(deepest, GetNodeLevel(r));
    if (deepest < 0)
        return;
    for (int r = FixedRows(); r <= last; ++r) {
        if (!IsNode(r) || GetNodeState(r) || GetNodeLevel(r) != deepest)
            continue;
        int end = 0;
        if (const int span = GetNodeSpan(r); span > 0) {
            // The span counts real rows: its last shown row is the one before the display row
            // of the first real row after it.
            end = std::min(last, DisplRowIndex(RealRowIndex(r) + span) - 1);
        } else {
            // Up to the next node row.
            end = r;
            while (end + 1 <= last && !IsNode(end + 1))
                ++end;
        }
        // A group needs at least two rows below its node to have anything to sort.
        if (end - (r + 1) >= 1)
            sortRows(r + 1, end, indexed);
    }
}

namespace {
// Restores what a sort changes around the rows: the current row and the top row. The rows are
// repainted, and so is a floating footer, whose preview of the current row may now show another.
struct SortRestore {
    TExtStringGrid& grid;
    int top;
    bool keepTop;
    // Runs when the sort returns and also when it raises, because SortRestore is an object on the
    // stack.
    ~SortRestore()
    {
        // The saved top row is set back only when asked, and only when it is still a row of the
        // grid.
        if (keepTop && top < grid.RowCount())
            grid.SetTopRow(top);
        grid.invalidate();
        if (grid.FloatingFooter.Visible)
            grid.UpdateFooter();
    }
};

// The framing every sort shares: the cross-reference made to match the rows, the current row
// followed (MoveRowOnSort) or kept at its place, the top row kept when asked, a repaint; the
// top row and the repaint also when the sort raises. Gives the real row that was current.
template <typename Sort>
int framedSort(TExtStringGrid& g, bool keepTop, bool placeCurrent, Sort sort)
{
    // restore is declared after structure, so its destructor, with the top row and the repaint,
    // runs before the structure scope ends.
    const TBaseGrid::TStructureScope structure(g, TStructureKind::Sort);
    // The cross-reference is made new only when its size no longer matches the rows; otherwise it
    // keeps its record of earlier sorts.
    if (g.RowCount() != g.SortRowXRef().Count())
        g.InitSortXRef();
    const int realRow = g.RealRow();
    // applyRowOrder follows SortRow as its row moves, which gives MoveRowOnSort its target.
    g.SortRow = realRow;
    SortRestore restore{g, g.TopRow(), keepTop};
    sort();
    // With MoveRowOnSort the current row follows its moved content; otherwise it returns to the
    // same real index, which now holds another row. A hidden target, or one outside the grid,
    // leaves the current row as it is.
    if (placeCurrent) {
        const int target = g.Navigation.MoveRowOnSort ? g.SortRow : realRow;
        if (!g.IsHiddenRow(target) && g.DisplRowIndex(target) < g.RowCount())
            g.SetRow(g.DisplRowIndex(target));
    }
    return realRow;
}

} // namespace

// A plain sort by SortSettings.Column; a column below 0 does nothing. The index list is cleared,
// so a later indexed sort needs new indexes.
void TExtStringGrid::QSort()
{
    if (SortSettings.Column < 0)
        return;
    SortIndexes.Clear();
    // The event names shown rows, as every report of the current row does.
    const int shownRow = Row();
    // Rows between the fixed rows and the footer are sorted; with disjunct row selection the
    // current row is not placed.
    framedSort(*this, Navigation.KeepScrollOnSort, !MouseActions.DisjunctRowSelect(),
               [&] { sortRows(FixedRows(), FirstFooterRow() - 1, false); });
    // The event fires with the shown rows before and after, even when they are equal, and only
    // when the current row did not follow its content.
    if (OnRowChanged && !Navigation.MoveRowOnSort)
        OnRowChanged(this, shownRow, Row());
}

void TExtStringGrid::QSortIndexed()
{
    // An indexed sort with no index entries raises before anything is framed.
    if (SortIndexes.Count() == 0)
        throw platform::EExtGridError(QStringLiteral("No indexes specified for indexed sort"));
    framedSort(*this, Navigation.KeepScrollOnSort, true,
               [&] { sortRows(FixedRows(), FirstFooterRow() - 1, true); });
}

void TExtStringGrid::QSortGroup()
{
    // Group sorts always keep the top row and place the current row.
    framedSort(*this, true, true, [&] { sortGroups(false); });
}

void TExtStringGrid::QSortGroupIndexed()
{
    framedSort(*this, true, true, [&] { sortGroups(true); });
}

// Sorting the positions by their recorded indexes gives the order back: with a record of {0, 2,
// 1}, order is {0, 2, 1}, and the row holding index 1 returns to place 1. The rows run from 0,
// fixed rows included, as the record does.
void TExtStringGrid::QUnSort()
{
    // The rows go back to the ascending order of the indexes they had when the recording
    // began; a recording of another row count (rows came or went since) is no order to return to.
    const std::vector<int> keys = m_sortRowXRef.Values();
    if (int(keys.size()) != RowCount())
        return;
    const TStructureScope structure(*this, TStructureKind::Sort);
    SortRestore restore{*this, TopRow(), false};
    // keys is a local copy, so applyRowOrder's moving of the cross-reference does not change it
    // while the order is in use.
    const std::vector<int> order =
        stableOrder(int(keys.size()), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    bool moves = false;
    for (size_t i = 0; i < order.size() && !moves; ++i)
        moves = order[i] != int(i);
    // SortRow is set to -1 for the move, so applyRowOrder follows no row, and then set back
    // unchanged.
    const int saved = SortRow;
    SortRow = -1;
    if (moves)
        applyRowOrder(0, order);
    SortRow = saved;
    // After the return, every row is again at its recorded index, and the record starts over as
    // the identity.
    InitSortXRef();
}

// Sets the column and direction, then sorts with everything QSort does.
void TExtStringGrid::Sort(int column, TSortDirection direction)
{
    SortSettings.Column = column;
    SortSettings.Direction = direction;
    QSort();
}

void TExtStringGrid::SortByColumn(int col)
{
    // With one row or none, the column setting is left as it was and nothing is sorted.
    if (RowCount() > 1) {
        SortSettings.Column = col;
        QSort();
    }
}

// Sorts a range of rows by a column without the framing of QSort: the cross-reference is not
// rebuilt, the current and top rows are not placed, and the index list is kept.
void TExtStringGrid::QuickSort(int col, int left, int right)
{
    const int keep = SortSettings.Column;
    SortSettings.Column = col;
    // The column setting is set back both on return and when the sort raises.
    try {
        // The range is clamped to the grid; sortRows still refuses a range of fewer than two rows.
        sortRows(std::max(0, left), std::min(right, RowCount() - 1), false);
    } catch (...) {
        SortSettings.Column = keep;
        throw;
    }
    SortSettings.Column = keep;
    invalidate();
}

void TExtStringGrid::QuickSortIndexed(int left, int right)
{
    sortRows(std::max(0, left), std::min(right, RowCount() - 1), true);
    invalidate();
}

// Exchanges two rows when the first column that tells them apart finds them out of order for the
// current direction. Ascending, with "b" in row1 and "a" in row2, the result is 1, the rows are
// exchanged and the method returns true.
bool TExtStringGrid::SortLine(int col, int row1, int row2)
{
    const int total = TotalColCount();
    if (col < 0 || row1 < 0 || row2 < 0 || row1 >= RowCount() || row2 >= RowCount())
        return false;
    // Each CompareCells uses a fresh frame and ignores IsIgnoredColumn and Full; every column from
    // col to the end may be read.
    for (int c = col; c < total; ++c) {
        const int r = CompareCells(c, row1, SortSettings.Direction, row2);
        if (r == 0)
            continue;
        // The result is tested against m_sortDir exactly, so only 1 or -1 can lead to an exchange,
        // and a result in the sort's own direction returns false.
        if (r != m_sortDir)
            return false;
        // The exchange of a sort: only the sort column's cells with SingleColumn, the
        // cross-reference and the followed row go along.
        const int first = std::min(row1, row2);
        // For rows 3 and 7 the order is {4, 1, 2, 3, 0}: offsets 0 and 4 change places, and the
        // rows between stay.
        std::vector<int> order(size_t(std::abs(row2 - row1) + 1));
        std::iota(order.begin(), order.end(), 0);
        std::swap(order.front(), order.back());
        applyRowOrder(first, order);
        return true;
    }
    return false;
}

// --- sort settings -----------------------------------------------------------------------------------------

void TSortSettings::SetShow(bool on)
{
    Show = on;
    if (m_grid)
        m_grid->invalidate();
}

// Only a row above the first normal row is accepted; a negative row is stored as given.
void TSortSettings::SetRow(int row)
{
    if (m_grid && row >= m_grid->FixedRows())
        throw platform::Exception(QStringLiteral("Sort row should be smaller than number of fixed rows"));
    Row = row;
}

// The header is taken to be the last fixed row; with no fixed rows nothing is repainted.
void TSortSettings::repaintHeader()
{
    if (m_grid && m_grid->FixedRows() > 0)
        m_grid->RepaintRow(m_grid->FixedRows() - 1);
}

// The header is repainted only when the colour really changes.
void TSortSettings::setHeaderColour(Color& field, Color c)
{
    if (c != field) {
        field = c;
        repaintHeader();
    }
}

void TSortSettings::SetHeaderColor(Color c) { setHeaderColour(HeaderColor, c); }
void TSortSettings::SetHeaderColorTo(Color c) { setHeaderColour(HeaderColorTo, c); }
void TSortSettings::SetHeaderMirrorColor(Color c) { setHeaderColour(HeaderMirrorColor, c); }
void TSortSettings::SetHeaderMirrorColorTo(Color c) { setHeaderColour(HeaderMirrorColorTo, c); }

// Either "i;" followed by the index list, or "d" or "u" followed by the column; descending on
// column 3 gives "d3".
QString TSortSettings::SaveToString() const
{
    if (IndexShow)
        return QStringLiteral("i;") + (m_grid ? m_grid->SortIndexes.SaveToString() : QString());
    return (Direction == sdDescending ? QStringLiteral("d") : QStringLiteral("u")) + QString::number(Column);
}

// An empty value changes nothing, not even Show; any other value turns Show on before it is
// checked.
void TSortSettings::LoadFromString(const QString& value)
{
    if (value.isEmpty())
        return;
    SetShow(true);
    if (value.size() < 2)
        throw platform::Exception(QStringLiteral("Invalid sort settings specifier"));
    // "i;" anywhere in the value selects the index form; the index list is then read from the
    // third character on.
    if (!value.contains(QStringLiteral("i;"))) {
        IndexShow = false;
        // Any 'u' in the value means ascending, and everything else means descending: "u3" sorts
        // column 3 ascending, and "x5" sorts column 5 descending.
        Direction = value.contains(u'u') ? sdAscending : sdDescending;
        int column = 0;
        // A column that does not parse leaves Column as it was, and no sort happens.
        if (platform::TryStrToInt(value.mid(1), column)) {
            Column = column;
            if (m_grid)
                m_grid->QSort();
        }
        return;
    }
    IndexShow = true;
    const QString rest = value.mid(2);
    // An index form with nothing after "i;" only sets IndexShow.
    if (!rest.isEmpty() && m_grid) {
        m_grid->SortIndexes.LoadFromString(rest);
        m_grid->QSortIndexed();
    }
}

// Only the settings are cleared: the column becomes -1 and the index list is emptied, and the rows
// keep their present order.
void TSortSettings::Remove()
{
    Column = -1;
    if (m_grid) {
        m_grid->SortIndexes.Clear();
        repaintHeader();
    }
}

// A source of any other type is ignored. The fields are copied without repaints or sorts, and the
// grid link is not copied.
void TSortSettings::Assign(const platform::TPersistent* source)
{
    const auto* s = dynamic_cast<const TSortSettings*>(source);
    if (!s)
        return;
    AutoSortForGrouping = s->AutoSortForGrouping;
    AutoColumnMerge = s->AutoColumnMerge;
    Column = s->Column;
    Show = s->Show;
    IndexShow = s->IndexShow;
    IndexColor = s->IndexColor;
    Full = s->Full;
    SingleColumn = s->SingleColumn;
    IgnoreBlanks = s->IgnoreBlanks;
    BlankPos = s->BlankPos;
    AutoFormat = s->AutoFormat;
    Direction = s->Direction;
    UpGlyph = s->UpGlyph;
    DownGlyph = s->DownGlyph;
    IndexUpGlyph = s->IndexUpGlyph;
    IndexDownGlyph = s->IndexDownGlyph;
    IndexSortKey = s->IndexSortKey;
    InitSortDirection = s->InitSortDirection;
    FixedCols = s->FixedCols;
    NormalCellsOnly = s->NormalCellsOnly;
    Row = s->Row;
    UndoSort = s->UndoSort;
    HeaderColor = s->HeaderColor;
    HeaderColorTo = s->HeaderColorTo;
    HeaderMirrorColor = s->HeaderMirrorColor;
    HeaderMirrorColorTo = s->HeaderMirrorColorTo;
}

} // namespace controls::grid
