/*
 * Exercises the string list through its public calls: reading and writing comma and delimited
 * text, sorted insertion under each duplicate policy, index checks, line text, name=value pairs,
 * change events, copying and file round trips. Each test builds a list with `of` and compares the
 * whole contents through `items`, so a failure prints both lists. Errors are checked as EListError
 * or Exception, with the exact message where the wording matters.
 */
#include "platform/core/Errors.h"
#include "platform/core/StringList.h"

#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

QStringList items(const TStringList& l) { return l.ToStringList(); }

// Builds an unsorted list with one AddStrings call, so Sorted or Duplicates settings made
// afterwards act on items already present.
TStringList of(const QStringList& lines)
{
    TStringList l;
    l.AddStrings(lines);
    return l;
}

} // namespace

TEST(StringList, ReadsCommaText)
{
    struct Case {
        QString text;
        QStringList items;
    };
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a b", {"a", "b"}},                       // blanks separate too
        {"  a ,  b  ", {"a", "b"}},                // blanks around items are skipped
        {"\"a b\",c", {"a b", "c"}},               // quotes group
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}}, // doubled quotes are one
        {"\"a,b\"", {"a,b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},                         // a delimiter at the end adds an empty item
        {",", {"", ""}},
        {"\"\"", {""}},
        {"", {}},
        {"   ", {}},
        {"\"open", {"open"}},                      // unclosed quote: the rest
        {"\"a b\"c", {"a b", "c"}},                // text right after the closing quote
        {"a\tb\r\nc", {"a", "b", "c"}},            // control characters are blanks
        {QString::fromUtf16(u"a,b\0c,d", 7), {"a", "b"}}, // NUL ends the text
        {"x=1,\"y=two words\"", {"x=1", "y=two words"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TStringList l;
        // The stale "old" item must vanish in every case, which shows that SetCommaText replaces
        // the contents rather than appending to them.
        l.Add(QStringLiteral("old"));
        l.SetCommaText(c.text);
        EXPECT_EQ(items(l), c.items);
        // Written back and read again, the same items.
        TStringList again;
        // Round trip: writing the items back and reading them again must give the same list,
        // including empty items and embedded quotes.
        again.SetCommaText(l.CommaText());
        EXPECT_EQ(items(again), c.items);
    }
}

TEST(StringList, WritesCommaText)
{
    struct Case {
        QStringList items;
        QString text;
    };
    // One empty item is written as a quoted empty string, because an empty text reads back as no
    // items at all.
    const Case cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"x,y"}, "\"x,y\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{""}, "\"\""}, // one empty item needs the quotes
        {{}, ""},
        {{"tab\there"}, "\"tab\there\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(of(c.items).CommaText(), c.text);
    }
    // The delimiter and quote characters change only DelimitedText, so "c;d" is quoted there but
    // not in CommaText.
    TStringList semi = of({"a b", "c;d"});
    semi.SetDelimiter(QLatin1Char(';'));
    semi.SetQuoteChar(QLatin1Char('\''));
    EXPECT_EQ(semi.DelimitedText(), QStringLiteral("'a b';'c;d'"));
    EXPECT_EQ(semi.CommaText(), QStringLiteral("\"a b\",c;d")); // comma text is always "," and '"'
    EXPECT_EQ(semi.Delimiter(), QLatin1Char(';'));
}

TEST(StringList, SortedListsAndDuplicates)
{
    TStringList l;
    l.SetSorted(true);
    // Add on a sorted list returns the insertion index: "pear" goes to 0, then "Apple" goes before
    // it at 0, then "banana" falls between them at 1.
    EXPECT_EQ(l.Add(QStringLiteral("pear")), 0);
    EXPECT_EQ(l.Add(QStringLiteral("Apple")), 0);
    EXPECT_EQ(l.Add(QStringLiteral("banana")), 1);
    EXPECT_EQ(items(l), QStringList({"Apple", "banana", "pear"})); // collation, not code order
    // Matching ignores case here, so "BANANA" equals "banana"; the existing index 1 comes back and
    // Count stays at 3.
    EXPECT_EQ(l.Add(QStringLiteral("BANANA")), 1);                 // dupIgnore: the existing one
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.IndexOf(QStringLiteral("PEAR")), 2);
    EXPECT_EQ(l.IndexOf(QStringLiteral("fig")), -1);
    int at = -1;
    // On a miss, Find returns false and sets `at` to where the text would go: "cherry" sorts after
    // "banana" and before "pear", so 2.
    EXPECT_FALSE(l.Find(QStringLiteral("cherry"), at));
    EXPECT_EQ(at, 2);

    l.SetDuplicates(dupError);
    try {
        l.Add(QStringLiteral("apple"));
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("String list does not allow duplicates"));
    }
    l.SetDuplicates(dupAccept);
    TObject marker;
    // Under dupAccept an equal text goes before its match, so the new "banana" and its object take
    // index 1.
    EXPECT_EQ(l.AddObject(QStringLiteral("banana"), &marker), 1); // before the equal one
    EXPECT_EQ(l.Objects(1), &marker);
    EXPECT_EQ(l.Count(), 4);

    // Insert, SetStrings and Move all throw on a sorted list, because each one names a position
    // that the sort order decides.
    EXPECT_THROW(l.Insert(0, QStringLiteral("x")), EListError);
    EXPECT_THROW(l.SetStrings(0, QStringLiteral("x")), EListError);
    EXPECT_THROW(l.Move(0, 1), EListError);

    // Once case matters, "APPLE" no longer matches "Apple" and is added as a separate item
    // directly after it.
    l.SetCaseSensitive(true);
    l.SetDuplicates(dupIgnore);
    const int n = l.Count();
    l.Add(QStringLiteral("APPLE")); // differs now
    EXPECT_EQ(l.Count(), n + 1);
    EXPECT_EQ(l.IndexOf(QStringLiteral("APPLE")), l.IndexOf(QStringLiteral("Apple")) + 1); // lower first

    TStringList unsorted = of({"c", "a", "b"});
    unsorted.SetSorted(true);
    EXPECT_EQ(items(unsorted), QStringList({"a", "b", "c"}));
    unsorted.SetSorted(false);
    unsorted.Insert(0, QStringLiteral("z"));
    EXPECT_EQ(items(unsorted), QStringList({"z", "a", "b", "c"}));
    // The comparator receives the list and two indexes and returns a signed result; swapping the
    // arguments reverses the order.
    unsorted.CustomSort([](const TStringList& list, int a, int b) {
        return QString::compare(list[b], list[a]); // reverse
    });
    EXPECT_EQ(items(unsorted), QStringList({"z", "c", "b", "a"}));
}

TEST(StringList, IndexesAreChecked)
{
    // Reads, deletes, object writes and exchanges accept indexes 0 to Count-1 only, while Insert
    // also accepts Count to append.
    TStringList l = of({"a", "b"});
    try {
        (void)l.Strings(2);
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("List index out of bounds (2)"));
    }
    EXPECT_THROW((void)l.Strings(-1), EListError);
    EXPECT_THROW(l.Delete(5), EListError);
    EXPECT_THROW(l.SetObjects(2, nullptr), EListError);
    EXPECT_THROW(l.Insert(3, QStringLiteral("x")), EListError);
    EXPECT_THROW(l.Exchange(0, 2), EListError);
    l.Insert(2, QStringLiteral("c")); // at the end is fine
    // Trace: {a,b,c} exchange 0,2 gives {c,b,a}; moving 0 to 2 gives {b,a,c}; deleting 1 gives
    // {b,c}.
    l.Exchange(0, 2);
    EXPECT_EQ(items(l), QStringList({"c", "b", "a"}));
    l.Move(0, 2);
    EXPECT_EQ(items(l), QStringList({"b", "a", "c"}));
    l.Delete(1);
    EXPECT_EQ(items(l), QStringList({"b", "c"}));
}

TEST(StringList, TextNamesValuesAndChangeEvents)
{
    TStringList l;
    int changing = 0, changed = 0;
    l.OnChanging = [&](TObject* sender) {
        EXPECT_EQ(sender, &l);
        ++changing;
    };
    l.OnChange = [&](TObject*) { ++changed; };
    // CRLF, LF and CR each end a line, and the trailing break adds no empty item; Text then writes
    // CRLF after every item.
    l.SetText(QStringLiteral("one\r\ntwo\nthree\rfour\r\n"));
    EXPECT_EQ(items(l), QStringList({"one", "two", "three", "four"}));
    EXPECT_EQ(changing, 1); // one update for the whole text
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(l.Text(), QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\n"));
    l.Add(QStringLiteral("five"));
    EXPECT_EQ(changed, 2);
    // Between BeginUpdate and EndUpdate the events are held: two deletes produce a single
    // OnChange, fired at EndUpdate.
    l.BeginUpdate();
    l.Delete(0);
    l.Delete(0);
    EXPECT_EQ(changed, 2);
    l.EndUpdate();
    EXPECT_EQ(changed, 3);

    // A name ends at the first '=', so "Name=a=b" has the value "a=b", and "=x" has an empty name,
    // which reads as none.
    TStringList kv = of({"Width=100", "Name=a=b", "plain", "=x"});
    EXPECT_EQ(kv.Names(0), QStringLiteral("Width"));
    EXPECT_EQ(kv.ValueFromIndex(1), QStringLiteral("a=b"));
    EXPECT_EQ(kv.Names(2), QString());
    EXPECT_EQ(kv.Names(3), QString()); // an empty name is no name
    EXPECT_EQ(kv.Values(QStringLiteral("width")), QStringLiteral("100"));
    EXPECT_EQ(kv.Values(QStringLiteral("missing")), QString());
    // SetValues replaces an existing entry in place, appends a missing one, and removes the entry
    // when given an empty value.
    kv.SetValues(QStringLiteral("Width"), QStringLiteral("120"));
    kv.SetValues(QStringLiteral("Height"), QStringLiteral("20"));
    kv.SetValues(QStringLiteral("Name"), QString());
    EXPECT_EQ(items(kv), QStringList({"Width=120", "plain", "=x", "Height=20"}));
}

TEST(StringList, ManyTextsGoIntoASortedListAsIfAddedOneByOne)
{
    // An empty text sorts before every other, also before one of characters the collation
    // ignores (whose key is an empty text's), and texts equal to the collation are one entry.
    struct Case {
        QStringList held;
        QStringList added;
        bool caseSensitive;
    };
    const QString ignorable = QStringLiteral("\x01");
    const Case cases[] = {
        {{}, {ignorable, ""}, false},
        {{}, {ignorable, ""}, true},
        {{ignorable}, {"", "a", ignorable + "a"}, false},
        {{"B", ""}, {"b", ignorable, "a", "A", "", ignorable + "b", "c"}, false},
        {{"B", ""}, {"b", ignorable, "a", "A", "", ignorable + "b", "c"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.held) + " + " + testing::PrintToString(c.added)
                     + (c.caseSensitive ? " case-sensitive" : ""));
        TStringList many, one;
        for (TStringList* l : {&many, &one}) {
            l->SetSorted(true);
            l->SetCaseSensitive(c.caseSensitive);
            for (const QString& h : c.held)
                l->Add(h);
        }
        // Adding the same texts in bulk must give exactly the list built by adding them one at a
        // time, in both case modes.
        many.AddStrings(c.added);
        for (const QString& a : c.added)
            one.Add(a);
        EXPECT_EQ(items(many), items(one));
        // IndexOf must find each item at its own position, which holds only if equal texts were
        // merged into one entry.
        for (int i = 0; i < many.Count(); ++i)
            EXPECT_EQ(many.IndexOf(many[i]), i) << many[i].toStdString();
    }
}

TEST(StringList, AssignCopyAndFiles)
{
    TObject o;
    TStringList a;
    a.SetSorted(true);
    a.SetDuplicates(dupError);
    a.AddObject(QStringLiteral("b"), &o);
    a.Add(QStringLiteral("a"));
    TStringList b = of({"x"});
    // Assign replaces "x" and copies the items with their objects as well as the Sorted and
    // Duplicates settings.
    b.Assign(&a);
    EXPECT_EQ(items(b), QStringList({"a", "b"}));
    EXPECT_EQ(b.Objects(1), &o);
    EXPECT_TRUE(b.Sorted());
    EXPECT_EQ(b.Duplicates(), dupError);
    EXPECT_TRUE(b.Equals(a));
    TStringList c(a);
    EXPECT_TRUE(c.Equals(a));
    // Adding a list to itself under dupError throws on the first duplicate and leaves both items
    // in place.
    EXPECT_THROW(a.AddStrings(a), EListError); // into itself: no endless loop; dupError refuses
    EXPECT_EQ(a.Count(), 2);
    a.SetDuplicates(dupAccept);
    // Under dupAccept each item is doubled, and the sort puts every copy beside its original.
    a.AddStrings(a);
    EXPECT_EQ(items(a), QStringList({"a", "a", "b", "b"}));

    testing_support::TempDir dir;
    TStringList lines = of({"Ünïcode €", "second"});
    // The default save writes single-byte text with CRLF after every line, including the last.
    lines.SaveToFile(dir.file(QStringLiteral("ansi.txt")));
    EXPECT_EQ(dir.read(QStringLiteral("ansi.txt")), QByteArray("\xDCn\xEF" "code \x80\r\nsecond\r\n"));
    lines.SaveToFile(dir.file(QStringLiteral("utf8.txt")), LinesEncoding::Utf8Bom);
    TStringList back;
    // Loading both the BOM-marked UTF-8 file and the single-byte file must give back the original
    // lines.
    back.LoadFromFile(dir.file(QStringLiteral("utf8.txt")));
    EXPECT_TRUE(back.Equals(lines));
    back.LoadFromFile(dir.file(QStringLiteral("ansi.txt")));
    EXPECT_TRUE(back.Equals(lines));

    try {
        // A missing file throws before the list changes, so the contents from the previous load
        // remain.
        back.LoadFromFile(dir.file(QStringLiteral("missing.txt")));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open file \"") + dir.file(QStringLiteral("missing.txt")) + QStringLiteral("\".")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(back.Equals(lines)); // untouched
    // A folder in the way: the save fails with a message and leaves nothing behind.
    dir.write(QStringLiteral("sub/keep.txt"), "keep");
    // Saving onto a path that names a folder throws, and the folder's existing file keeps its
    // content.
    EXPECT_THROW(lines.SaveToFile(dir.file(QStringLiteral("sub"))), Exception);
    EXPECT_EQ(dir.read(QStringLiteral("sub/keep.txt")), QByteArray("keep"));
}
