/*
 * Keeps an ordered vector of items, each a text and an unowned object pointer, with an optional
 * sorted mode in which Find's binary search by CompareStrings places and finds texts. Every
 * mutating method brackets its change with changing() and changed(), which fire OnChanging and
 * OnChange only while no BeginUpdate is open. The bulk methods open one and close it on exceptions
 * too, so a whole load or merge gives one notification pair. Sort and CustomSort reorder through a
 * permutation of indexes, and AddStrings merges many texts into a sorted list in one collation
 * sort. Text, delimited and comma text, name=value access and file loading and saving are built on
 * Add, Delete and the item vector.
 */
#include "platform/core/StringList.h"

#include "platform/core/Conversions.h"
#include "platform/core/Errors.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"

#include <QSet>
#include <algorithm>

namespace platform {

// Copies the texts, objects and settings; the change handlers are not copied, and the new list
// starts with no update in progress.
TStringList::TStringList(const TStringList& other)
    : TPersistent()
    , m_items(other.m_items)
    , m_sorted(other.m_sorted)
    , m_caseSensitive(other.m_caseSensitive)
    , m_duplicates(other.m_duplicates)
    , m_delimiter(other.m_delimiter)
    , m_quoteChar(other.m_quoteChar)
    , m_nameValueSeparator(other.m_nameValueSeparator)
{
}

// Goes through Assign, so this list's own OnChanging and OnChange fire and its handlers stay;
// self-assignment does nothing.
TStringList& TStringList::operator=(const TStringList& other)
{
    if (this != &other)
        Assign(&other);
    return *this;
}

void TStringList::error(const QString& message) { throw EListError(message); }

// Valid indexes are 0..Count-1, so an empty list accepts none.
void TStringList::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        error(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Both notifications are held back while a BeginUpdate is open; EndUpdate then fires OnChange
// once.
void TStringList::changing()
{
    if (m_updateCount == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::changed()
{
    if (m_updateCount == 0 && OnChange)
        OnChange(this);
}

// Only the outermost BeginUpdate fires OnChanging, before the count rises so it is not held back.
// EndUpdate fires OnChange when the count falls back to zero, and an EndUpdate without a matching
// BeginUpdate does nothing. Nested pairs give one notification pair in all, even when nothing
// changed in between.
void TStringList::BeginUpdate()
{
    if (m_updateCount == 0)
        changing();
    ++m_updateCount;
}

void TStringList::EndUpdate()
{
    if (m_updateCount > 0 && --m_updateCount == 0)
        changed();
}

// The reference points into the item vector and is invalidated by any later insertion, deletion or
// sort.
const QString& TStringList::Strings(int index) const
{
    checkIndex(index);
    return m_items[size_t(index)].text;
}

// Refused on a sorted list because a new text could break the order that Find relies on.
void TStringList::SetStrings(int index, const QString& s)
{
    if (m_sorted)
        error(QStringLiteral("Operation not allowed on sorted list"));
    checkIndex(index);
    changing();
    m_items[size_t(index)].text = s;
    changed();
}

TObject* TStringList::Objects(int index) const
{
    checkIndex(index);
    return m_items[size_t(index)].object;
}

// Allowed on a sorted list, because objects take no part in the order.
void TStringList::SetObjects(int index, TObject* object)
{
    checkIndex(index);
    changing();
    m_items[size_t(index)].object = object;
    changed();
}

int TStringList::CompareStrings(const QString& a, const QString& b) const
{
    return m_caseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

// Only meaningful when the items are in CompareStrings order; IndexOf and AddObject call it only
// for sorted lists, and lo ends at the insertion point. Example, items a, b, b, c and s = b: mid 1
// matches and hi becomes 0. With dupAccept the search goes on, mid 0 is smaller, lo becomes 1, so
// index 1 is the first b. Otherwise lo is set to the match and the loop ends there. For a, c and s
// = b the loop ends with index 1 and false.
bool TStringList::Find(const QString& s, int& index) const
{
    bool found = false;
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareStrings(m_items[size_t(mid)].text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // With duplicates accepted the search goes on to the first equal text.
                if (m_duplicates != dupAccept)
                    lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

// index is not checked here; the callers keep it within 0..Count. Every insertion fires one
// notification pair.
void TStringList::insertItem(int index, const QString& s, TObject* object)
{
    changing();
    m_items.insert(m_items.begin() + index, Item{s, object});
    changed();
}

int TStringList::Add(const QString& s) { return AddObject(s, nullptr); }

// An unsorted list appends at Count. A sorted list uses Find's index: the insertion point for a
// new text, and under dupAccept the first equal text, so the new text goes before its equals.
// dupIgnore returns the existing index without any change, and dupError throws before anything is
// inserted.
int TStringList::AddObject(const QString& s, TObject* object)
{
    int index = Count();
    if (m_sorted && Find(s, index)) {
        if (m_duplicates == dupIgnore)
            return index;
        if (m_duplicates == dupError)
            error(QStringLiteral("String list does not allow duplicates"));
    }
    insertItem(index, s, object);
    return index;
}

// Each item goes through AddObject, so a sorted target applies its order and duplicate rule, and
// objects are carried along. Adding a list to itself works on a copy, since inserting into the
// vector being walked would invalidate the loop's iterators.
void TStringList::AddStrings(const TStringList& other)
{
    if (&other == this) {
        const TStringList copy(other);
        AddStrings(copy);
        return;
    }
    BeginUpdate();
    try {
        for (const Item& it : other.m_items)
            AddObject(it.text, it.object);
    } catch (...) {
        // EndUpdate also on failure, so the update count does not stay raised and later changes
        // are still notified.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStringList::AddStrings(const QStringList& lines)
{
    BeginUpdate();
    try {
        // A sorted list that ignores duplicates takes the texts in one sort: one insertion at a
        // time moves every item behind its place, quadratic in a long list.
        if (m_sorted && m_duplicates == dupIgnore)
            addSortedUnique(lines);
        else
            for (const QString& s : lines)
                Add(s);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Runs only inside AddStrings' BeginUpdate and EndUpdate, which supply the change notifications;
// it fires none itself.
void TStringList::addSortedUnique(const QStringList& lines)
{
    // The held texts first, then the new ones in their order: of equal texts the one held, or
    // the first new one, stays, as adding them one by one would keep it. Texts that are the same
    // to the letter are dropped before the costlier collation.
    const int held = Count();
    QStringList all;
    all.reserve(held + lines.size());
    // The views point into the held items and the given lines, both unchanged until the merge.
    // Texts equal only by collation, such as a and A in a list that ignores case, get past this
    // check and are dropped through equal below.
    QSet<QStringView> seen;
    seen.reserve(held + lines.size());
    for (const Item& it : m_items) {
        all << it.text;
        seen.insert(it.text);
    }
    for (const QString& s : lines) {
        const qsizetype before = seen.size();
        seen.insert(s);
        if (seen.size() != before)
            all << s;
    }
    // Every given text was already held to the letter, so the list is left untouched.
    if (all.size() == held)
        return;
    std::vector<Item> merged;
    // With a place to spare: a list sorted in one go is often given one more entry before or
    // after its sorted ones (a filter list its clear entry), and a full list would move into a
    // new block twice its size for it.
    merged.reserve(size_t(all.size()) + 1);
    std::vector<char> equal;
    // The sort is stable and held texts come first in all, so among texts that compare equal a
    // held one comes before any new one.
    const std::vector<int> order = AnsiSortOrder(all, m_caseSensitive, &equal);
    for (size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        // A new text equal to the one before it is dropped; held texts are always kept, with their
        // objects. Example, held b and new B, a, b in a list that ignores case: the second b is
        // dropped as an exact copy, B sorts after the held b and is dropped, a is added, giving a,
        // b.
        if (i >= held && !merged.empty() && equal[k])
            continue;
        // New texts get no object.
        merged.push_back(i < held ? std::move(m_items[size_t(i)]) : Item{std::move(all[i]), nullptr});
    }
    m_items = std::move(merged);
}

void TStringList::Insert(int index, const QString& s) { InsertObject(index, s, nullptr); }

// index may equal Count, which appends, so this checks 0..Count instead of using checkIndex.
void TStringList::InsertObject(int index, const QString& s, TObject* object)
{
    if (m_sorted)
        error(QStringLiteral("Operation not allowed on sorted list"));
    if (index < 0 || index > Count())
        error(QStringLiteral("List index out of bounds (%1)").arg(index));
    insertItem(index, s, object);
}

void TStringList::Delete(int index)
{
    checkIndex(index);
    changing();
    m_items.erase(m_items.begin() + index);
    changed();
}

// An empty list stays silent: no notifications.
void TStringList::Clear()
{
    if (m_items.empty())
        return;
    changing();
    m_items.clear();
    changed();
}

void TStringList::Exchange(int index1, int index2)
{
    checkIndex(index1);
    checkIndex(index2);
    changing();
    std::swap(m_items[size_t(index1)], m_items[size_t(index2)]);
    changed();
}

// The same index returns before any check, even on a sorted list. newIndex is checked against the
// count before removal, so after the erase it is at most the new Count and the insertion is valid.
// Example, a, b, c with Move(0, 2): erasing a gives b, c, and inserting at 2 gives b, c, a.
void TStringList::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    if (m_sorted)
        error(QStringLiteral("Operation not allowed on sorted list"));
    checkIndex(curIndex);
    checkIndex(newIndex);
    changing();
    Item it = std::move(m_items[size_t(curIndex)]);
    m_items.erase(m_items.begin() + curIndex);
    m_items.insert(m_items.begin() + newIndex, std::move(it));
    changed();
}

// A sorted list searches with Find, which gives the first equal text under dupAccept. An unsorted
// one scans for the first text that compares equal, so case is ignored unless CaseSensitive is
// set.
int TStringList::IndexOf(const QString& s) const
{
    if (m_sorted) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(m_items[size_t(i)].text, s) == 0)
            return i;
    return -1;
}

// Compares the pointers themselves; nullptr finds the first item without an object.
int TStringList::IndexOfObject(const TObject* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)].object == object)
            return i;
    return -1;
}

// Sorts before the flag is set. Texts already present stay even when the duplicate rule would
// refuse them, and turning sorting off keeps the current order.
void TStringList::SetSorted(bool on)
{
    if (m_sorted == on)
        return;
    if (on)
        Sort();
    m_sorted = on;
}

// The order can differ between the two comparisons, so a sorted list is sorted again.
void TStringList::SetCaseSensitive(bool on)
{
    if (m_caseSensitive == on)
        return;
    m_caseSensitive = on;
    if (m_sorted)
        Sort();
}

void TStringList::Sort()
{
    CustomSort([](const TStringList& list, int a, int b) {
        return list.CompareStrings(list.m_items[size_t(a)].text, list.m_items[size_t(b)].text);
    });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare)
{
    // Fewer than two items: nothing to order and no notifications.
    if (Count() < 2)
        return;
    changing();
    // Sort an order of indexes so that the comparison always sees the list as it was.
    std::vector<int> order(m_items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // stable_sort keeps items that compare equal in their present order; only a negative result
    // counts as less.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(m_items.size());
    for (int i : order)
        sorted.push_back(std::move(m_items[size_t(i)]));
    m_items = std::move(sorted);
    changed();
}

// Every line, the last included, ends with CR LF: a, b gives "a\r\nb\r\n", and an empty list gives
// an empty text.
QString TStringList::Text() const
{
    QString out;
    for (const Item& it : m_items) {
        out += it.text;
        out += QLatin1String("\r\n");
    }
    return out;
}

// Each line goes through Add, so a sorted list sorts the lines and applies its duplicate rule.
void TStringList::SetText(const QString& text)
{
    BeginUpdate();
    try {
        Clear();
        for (const QString& line : splitLines(text))
            Add(line);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

QString TStringList::DelimitedText() const
{
    // One empty item is written as two quotes, since an empty text reads back as no items at all.
    if (Count() == 1 && m_items[0].text.isEmpty())
        return QString(2, m_quoteChar);
    QString out;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const QString& s = m_items[i].text;
        // An item is quoted when it holds any character up to the blank (control characters and
        // NUL too), the quote or the delimiter. Example, items a b, x"y and c give "a b","x""y",c.
        // Empty items among others are written as nothing: a, empty, b gives a,,b.
        const bool quote = std::any_of(s.begin(), s.end(), [&](QChar c) {
            return c.unicode() <= u' ' || c == m_quoteChar || c == m_delimiter;
        });
        if (quote) {
            QString q = s;
            q.replace(m_quoteChar, QString(2, m_quoteChar));
            out += m_quoteChar + q + m_quoteChar;
        } else {
            out += s;
        }
        if (i + 1 < m_items.size())
            out += m_delimiter;
    }
    return out;
}

void TStringList::SetDelimitedText(const QString& text)
{
    // A NUL ends the text, as it did for the peers that wrote it.
    qsizetype n = text.indexOf(QChar(u'\0'));
    if (n < 0)
        n = text.size();
    auto isBlank = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= u' '; };
    BeginUpdate();
    try {
        Clear();
        // An unquoted item also ends at a blank, so a b,c reads as a, b and c. After each item the
        // blanks are skipped, then at most one delimiter with the blanks after it.
        qsizetype p = 0;
        while (p < n && isBlank(text[p]))
            ++p;
        while (p < n) {
            QString item;
            if (text[p] == m_quoteChar) {
                ++p;
                // An unclosed quote runs the item to the end of the text.
                while (p < n) {
                    if (text[p] == m_quoteChar) {
                        if (p + 1 < n && text[p + 1] == m_quoteChar) {
                            item += m_quoteChar;
                            p += 2;
                            continue;
                        }
                        ++p; // the closing quote
                        break;
                    }
                    item += text[p++];
                }
            } else {
                const qsizetype start = p;
                while (p < n && text[p].unicode() > u' ' && text[p] != m_delimiter)
                    ++p;
                // Two delimiters in a row leave this item empty: a,,b reads as a, an empty item
                // and b.
                item = text.mid(start, p - start);
            }
            Add(item);
            while (p < n && isBlank(text[p]))
                ++p;
            if (p < n && text[p] == m_delimiter) {
                // A delimiter as the last character adds the empty item that no further pass would
                // read, so a, gives a and an empty item. With a blank after that delimiter the
                // loop ends without one.
                if (p + 1 == n)
                    Add(QString());
                do
                    ++p;
                while (p < n && isBlank(text[p]));
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

QString TStringList::CommaText() const
{
    // DelimitedText reads the delimiter and quote from the members, so they are swapped for comma
    // and double quote for the call and then set back. const_cast is needed because the list is
    // const here.
    TStringList* self = const_cast<TStringList*>(this);
    const QChar d = m_delimiter, q = m_quoteChar;
    self->m_delimiter = QLatin1Char(',');
    self->m_quoteChar = QLatin1Char('"');
    const QString t = DelimitedText();
    self->m_delimiter = d;
    self->m_quoteChar = q;
    return t;
}

void TStringList::SetCommaText(const QString& text)
{
    const QChar d = m_delimiter, q = m_quoteChar;
    m_delimiter = QLatin1Char(',');
    m_quoteChar = QLatin1Char('"');
    // The list's own delimiter and quote are restored also when parsing fails.
    try {
        SetDelimitedText(text);
    } catch (...) {
        m_delimiter = d;
        m_quoteChar = q;
        throw;
    }
    m_delimiter = d;
    m_quoteChar = q;
}

QString TStringList::Names(int index) const
{
    const QString& s = Strings(index);
    const qsizetype p = s.indexOf(m_nameValueSeparator);
    // p > 0, so an item that starts with the separator, or has none, has an empty name. For a=b=c
    // the name is a.
    return p > 0 ? s.left(p) : QString();
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString& s = Strings(index);
    const qsizetype p = s.indexOf(m_nameValueSeparator);
    // p >= 0: =x gives the value x, a=b=c gives b=c, and an item without a separator gives an
    // empty value.
    return p >= 0 ? s.mid(p + 1) : QString();
}

// A linear scan even for sorted lists, since their order is by whole text. Names compare through
// CompareStrings, so case is ignored unless CaseSensitive is set.
int TStringList::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& s = m_items[size_t(i)].text;
        const qsizetype p = s.indexOf(m_nameValueSeparator);
        if (p > 0 && CompareStrings(s.left(p), name) == 0)
            return i;
    }
    return -1;
}

// An absent name and an empty value both give an empty text.
QString TStringList::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStringList::SetValues(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    const QString item = name + m_nameValueSeparator + value;
    if (i < 0) {
        Add(item);
    } else if (m_sorted) {
        TObject* o = m_items[size_t(i)].object;
        BeginUpdate();
        Delete(i);
        AddObject(item, o);
        EndUpdate();
    } else {
        SetStrings(i, item);
    }
}

QStringList TStringList::ToStringList() const
{
    QStringList l;
    l.reserve(Count());
    for (const Item& it : m_items)
        l.append(it.text);
    return l;
}

// Texts compare exactly, character by character, whatever CaseSensitive says; objects and settings
// are not compared.
bool TStringList::Equals(const TStringList& other) const
{
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)].text != other.m_items[size_t(i)].text)
            return false;
    return true;
}

// A failed read throws before SetText, so the list keeps its items; otherwise the file's lines
// replace them through SetText.
void TStringList::LoadFromFile(const QString& path)
{
    QString reason;
    const auto bytes = readWholeFile(path, &reason);
    if (!bytes)
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
    SetText(decodeTextFile(*bytes));
}

void TStringList::SaveToFile(const QString& path, LinesEncoding encoding) const
{
    QString reason;
    if (!writeTextLines(path, ToStringList(), encoding, &reason))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

// Copies the items in the source's order together with its Sorted flag, without sorting again;
// object pointers are shared, not owned. Delimiter, quote and separator come along too, while the
// handlers and the update count stay this list's. Self-assignment fires nothing.
void TStringList::Assign(const TPersistent* source)
{
    if (const auto* other = dynamic_cast<const TStringList*>(source)) {
        if (other == this)
            return;
        changing();
        m_items = other->m_items;
        m_sorted = other->m_sorted;
        m_caseSensitive = other->m_caseSensitive;
        m_duplicates = other->m_duplicates;
        m_delimiter = other->m_delimiter;
        m_quoteChar = other->m_quoteChar;
        m_nameValueSeparator = other->m_nameValueSeparator;
        changed();
        return;
    }
    TPersistent::Assign(source);
}

} // namespace platform
