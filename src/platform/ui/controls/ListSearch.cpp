/*
 * Type-ahead search over a list. ListSearch keeps the text typed so far, with the window-system
 * stamp and the clock tick of the last key, and Type either adds a key to that text or starts a
 * new text, as Continues decides. It then looks for an item through a caller-supplied function
 * that gives each item's text. ComboListSearch feeds a QComboBox's keys into it: listSearchText
 * reduces each key to one printable character, Find hands over the combo's items, and ClosedKey or
 * ListKey applies the found row to the closed box or to the open list's cursor. Reset makes the
 * next key start a new text.
 */
#include "platform/ui/controls/ListSearch.h"

#include "platform/process/Clock.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>

#include <algorithm>

namespace platform {

namespace {

// Clamped at zero, so a negative hint gives an interval of 0 instead of a huge unsigned value.
uint64_t searchInterval() { return uint64_t(std::max(0, QGuiApplication::styleHints()->keyboardInputInterval())); }

// The first item from `start` on (wrapping round) that begins with `prefix`; -1 for none. With
// `whole`, an item that is the prefix itself comes before one that only begins with it.
int firstBeginningWith(const QString& prefix, int start, int count, const std::function<QString(int)>& item,
                       bool whole = false)
{
    int first = -1;
    for (int k = 0; k < count; ++k) {
        // The search wraps round: start 3 with count 5 visits items 3, 4, 0, 1, 2.
        const int i = (start + k) % count;
        const QString text = item(i);
        if (!text.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // With `whole`, only an exact-length match returns at once; a longer match is only
        // remembered. For prefix "x 10", start 2, "x 10000" at 2 and "x 10" at 4, the result is 4.
        if (!whole || text.size() == prefix.size())
            return i;
        if (first < 0)
            first = i;
    }
    // Stays -1 when nothing matches, and also when count is 0, since the loop never runs.
    return first;
}

// Compares one UTF-16 unit at a time after case folding: "bB" and "bbb" give true, while "b" and
// "ba" give false.
bool oneLetterRepeated(const QString& text)
{
    if (text.size() < 2)
        return false;
    const QString first = text.left(1).toCaseFolded();
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text.mid(i, 1).toCaseFolded() != first)
            return false;
    return true;
}

} // namespace

// Empty typed text never continues, so the first key after Reset always starts a new text.
bool ListSearch::Continues(uint64_t stamp, uint64_t tick) const
{
    if (m_typed.isEmpty())
        return false;
    const uint64_t interval = searchInterval();
    // Both keys stamped by the window system: their own distance (a stamp that went back is a
    // clock that wrapped round, which the ticks judge instead).
    if (stamp != 0 && m_lastStamp != 0 && stamp >= m_lastStamp)
        return stamp - m_lastStamp <= interval;
    // Used when either key lacks a stamp, or when the stamps went back.
    return tick - m_lastTick <= interval;
}

// Uses the current clock tick, so it tells whether a key with this stamp would add to the text
// rather than start a new one.
bool ListSearch::Searching(uint64_t stamp) const { return Continues(stamp, clock().tickMs()); }

int ListSearch::Type(const QString& text, uint64_t stamp, int current, int count,
                     const std::function<QString(int)>& item)
{
    // The typed text and both times are updated before the count check, so keys typed at an empty
    // list still build up the text.
    const uint64_t tick = clock().tickMs();
    const bool continued = Continues(stamp, tick);
    m_typed = continued ? m_typed + text : text;
    m_lastStamp = stamp;
    m_lastTick = tick;
    if (count <= 0 || m_typed.isEmpty())
        return -1;
    // A current row outside 0..count-1 counts as none, and both searches then start at 0. For
    // current 4 with count 5, `from` is 4 and `after` is 0.
    const int from = current < 0 || current >= count ? 0 : current;
    const int after = current < 0 || current >= count ? 0 : (current + 1) % count;
    // A continued text looks from the current item itself and prefers an exact match. A new text
    // looks from the next item and takes the first item that begins with it.
    const int found = firstBeginningWith(m_typed, continued ? from : after, count, item, continued);
    if (found >= 0)
        return found;
    // For "bbb" with no item that begins with it, this searches for "b" from the item after the
    // current one, so each repeated key steps on to the next "b" item.
    if (oneLetterRepeated(m_typed))
        return firstBeginningWith(m_typed.left(1), after, count, item);
    return -1;
}

void ListSearch::Reset()
{
    m_typed.clear();
    m_lastStamp = 0;
    m_lastTick = 0;
}

QString listSearchText(const QKeyEvent& e)
{
    // A key with Ctrl, Alt or Meta held types nothing here, so shortcuts pass through.
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QString();
    const QString text = e.text();
    // Composed text of several units, and control characters such as Return or Tab, give an empty
    // result.
    if (text.size() != 1 || !text.at(0).isPrint())
        return QString();
    return text;
}

// The lambda reads each item's text from the combo box only when the search asks for it.
int ComboListSearch::Find(const QKeyEvent& e, const QString& text, int current)
{
    const QComboBox* combo = m_combo;
    return m_search.Type(text, e.timestamp(), current, combo->count(),
                         [combo](int i) { return combo->itemText(i); });
}

bool ComboListSearch::ClosedKey(QKeyEvent& e)
{
    // Returning false leaves the key to the line edit of an editable box.
    if (m_combo->isEditable())
        return false;
    const QString text = listSearchText(e);
    if (text.isEmpty())
        return false;
    // Space opens the list, unless it is a blank inside a text being typed.
    if (text == QLatin1String(" ") && !m_search.Searching(e.timestamp()))
        return false;
    const int found = Find(e, text, m_combo->currentIndex());
    // The index is set and activated is emitted only for a different item. Without a match the
    // choice stays, yet the key is still taken.
    if (found >= 0 && found != m_combo->currentIndex()) {
        m_combo->setCurrentIndex(found);
        Q_EMIT m_combo->activated(found);
    }
    e.accept();
    return true;
}

bool ComboListSearch::ListKey(QKeyEvent& e)
{
    QAbstractItemView* view = m_combo->view();
    const QString text = listSearchText(e);
    if (text.isEmpty() || !view || !view->model())
        return false;
    const QModelIndex current = view->currentIndex();
    // Without a valid cursor, -1 makes the search start at row 0.
    const int found = Find(e, text, current.isValid() ? current.row() : -1);
    if (found >= 0 && found != current.row())
        view->setCurrentIndex(view->model()->index(found, m_combo->modelColumn(), m_combo->rootModelIndex()));
    e.accept();
    return true;
}

} // namespace platform
