/*
 * Pure functions behind the list drop-downs: prefix completion of the typed text, lookup of an
 * entry ignoring case, index stepping for the arrow and page keys, and sizing of the popup and its
 * columns. None keeps state; each takes the list or the measures it needs and returns an index, a
 * text, a height or a list of widths, with -1 standing for no entry.
 */
#include "controls/grid/dropdown/rules/LookupLogic.h"

#include "controls/grid/dropdown/rules/EditInput.h"
#include "platform/text/Text.h"

namespace controls::grid::dropdown {

TCompletion CompleteText(const QString& text, int caret, const QStringList& entries, bool matchCase)
{
    TCompletion c;
    const QString typed = text.left(caret);
    const QString key = CaseText(typed, matchCase);
    c.keyLength = key.length();
    if (!key.isEmpty()) {
        for (int i = 0; i < entries.size(); ++i) {
            const QString& entry = entries.at(i);
            if (CaseText(entry, matchCase).startsWith(key)) {
                c.matched = true;
                c.index = i;
                // Only the entry's tail is added after the user's own characters. Example: text
                // "ab", caret 2 and entry "Abc" without matchCase give "abc" with keyLength 2, so
                // the caller can select the completed tail from 2 on.
                c.text = text.left(key.length()) + entry.mid(key.length(), 255);
                return c;
            }
        }
    }
    // With no match and a non-empty typed part, everything after the caret is dropped, so a failed
    // completion leaves only what was typed.
    if (!typed.isEmpty()) {
        c.cutBack = true;
        c.text = typed;
    }
    return c;
}

int FindEntryStartingWith(const QStringList& entries, const QString& s, bool caseSensitive)
{
    const QString key = CaseText(s, caseSensitive);
    for (int i = 0; i < entries.size(); ++i)
        if (CaseText(entries.at(i), caseSensitive).startsWith(key))
            return i;
    return -1;
}

int IndexOfIgnoringCase(const QStringList& entries, const QString& s)
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).compare(s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int EntryOfText(const QStringList& entries, const QString& s, int current)
{
    // Checking current first keeps the selection on a later duplicate instead of jumping back to
    // the first equal entry.
    if (current >= 0 && current < entries.size() && entries.at(current).compare(s, Qt::CaseInsensitive) == 0)
        return current;
    return IndexOfIgnoringCase(entries, s);
}

int StepNext(int index, int count)
{
    if (count <= 0)
        return -1;
    if (index < 0)
        return 0;
    // From the last item Down gives -1 rather than wrapping to the top; StepPrevious does the same
    // at item 0.
    return index + 1 < count ? index + 1 : -1;
}

int StepPrevious(int index, int count)
{
    if (count <= 0)
        return -1;
    if (index < 0)
        return 0;
    return index > 0 ? index - 1 : -1;
}

int StepPageDown(int index, int count)
{
    if (count <= 0)
        return -1;
    if (index < 0)
        return 0;
    // Example: index 5 of 12 gives min(15, 11) = 11; the page keys stop at the ends instead of
    // returning -1.
    return std::min(index + 10, count - 1);
}

int StepPageUp(int index, int count)
{
    if (count <= 0)
        return -1;
    if (index < 0)
        return 0;
    return std::max(index - 10, 0);
}

int WholeRowsPopupHeight(int proposed, int barsHeight, int headerHeight, int rowHeight, int extra)
{
    const int rest = proposed - barsHeight;
    const int b = rest - headerHeight - 2;
    // Example: proposed 210, bars 20, header 18, row 16, extra 2 give rest 190, b 170 and 10 rows,
    // so the height is 200 and the leftover pixels are dropped. A zero row height gives no rows
    // instead of a division by zero.
    const int rows = rowHeight > 0 ? std::max(b, 0) / rowHeight : 0;
    return barsHeight + headerHeight + rows * rowHeight + extra;
}

std::vector<int> ScaleColumnWidths(const std::vector<int>& widths, int width)
{
    std::vector<int> out;
    if (widths.empty())
        return out;
    // The sum starts at 1, so a list of zero widths divides by 1, not 0, and the scale stays a
    // little under width divided by the widths' sum.
    long long total = 1;
    for (int w : widths)
        total += w;
    const double k = double(width) / double(total);
    double carry = 0;
    for (int w : widths) {
        const double exact = k * w;
        const int v = int(platform::roundHalfEven(exact));
        // The rounding residues add up from column to column; once they pass one pixel, that
        // column gets one more. Example: widths {50, 50} and width 202 give total 101, k 2 and
        // widths {100, 100}.
        carry += exact - v;
        if (carry > 1) {
            carry -= 1;
            out.push_back(v + 1);
        } else {
            out.push_back(v);
        }
    }
    return out;
}

} // namespace controls::grid::dropdown
