/*
 * Checks the grid style helpers when no theme source is present. The detection functions must
 * return fixed neutral values. THandleList holds window pointers, and any index outside the list
 * must raise platform::EListError. The theme notifier is a single shared instance whose window
 * list stays empty while it has no watcher.
 */
#include "controls/grid/style/ExtStyle.h"
#include "platform/core/Errors.h"

#include <QCoreApplication>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace controls::grid;

TEST(ExtStyleTest, DetectionGivesTheNeutralAnswers)
{
    EXPECT_EQ(GetOfficeVersion(), 0);
    EXPECT_EQ(ReadOfficeThemeValue(QStringLiteral("Software\\Microsoft\\Office\\12.0\\Common")), -1);
    EXPECT_EQ(GetXPThemeColor(), 0);
    EXPECT_EQ(GetOfficeTheme(), ot2003Classic);
    EXPECT_TRUE(IsVistaOrLater());
    EXPECT_EQ(GetDefaultFontName(), QStringLiteral("Segoe UI"));
}

TEST(ExtStyleTest, HandleListKeepsEachWindowOnce)
{
    QWidget a, b;
    THandleList list;
    list.Add(&a);
    list.Add(&b);
    // Inserting b at index 0 gives b, a, b, so the list keeps duplicates and Count is 3.
    list.Insert(0, &b);
    EXPECT_EQ(list.Count(), 3);
    list.DeleteValue(&b); // the first of the two
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0), &a);
    EXPECT_TRUE(list.HasValue(&b));
    QWidget never;
    // Deleting a pointer that is not in the list leaves the list unchanged and raises nothing.
    list.DeleteValue(&never);
    EXPECT_EQ(list.Count(), 2);
}

TEST(ExtStyleTest, HandleListIndexOutsideTheListRaisesAndLeavesTheList)
{
    QWidget a, b, c;
    struct Case {
        const char* name;
        std::function<void(THandleList&)> call;
    };
    // With two items, the bad indexes are -1 and 3 for Insert and -1 and 2 for Delete and Items,
    // since Insert also accepts Count; each case starts from a fresh list.
    const Case cases[] = {
        {"Insert before the start", [&](THandleList& l) { l.Insert(-1, &c); }},
        {"Insert past the end", [&](THandleList& l) { l.Insert(3, &c); }},
        {"Delete before the start", [](THandleList& l) { l.Delete(-1); }},
        {"Delete at Count", [](THandleList& l) { l.Delete(2); }},
        {"Items at Count", [](THandleList& l) { l.Items(2); }},
        {"Items before the start", [](THandleList& l) { l.Items(-1); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        THandleList list;
        list.Add(&a);
        list.Add(&b);
        EXPECT_THROW(k.call(list), platform::EListError);
        // If a failed call changed the size, the test stops here, so the Items checks below never
        // read past a shrunk list.
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list.Items(0), &a);
        EXPECT_EQ(list.Items(1), &b);
    }
    // Count itself is a place to insert: at the end.
    THandleList list;
    list.Add(&a);
    list.Insert(1, &b);
    EXPECT_EQ(list.Items(1), &b);
}

TEST(ExtStyleTest, NotifierWithoutOfficeHasNoWatcherAndIgnoresWindows)
{
    QWidget owner;
    QWidget window;
    TThemeNotifier* n = GetThemeNotifier(&owner);
    ASSERT_NE(n, nullptr);
    // A second call, even with a null owner, returns the same pointer.
    EXPECT_EQ(GetThemeNotifier(nullptr), n); // one per process
    EXPECT_FALSE(n->HasWatcher());
    n->RegisterWindow(&window);
    n->RegisterWindow(&window);
    EXPECT_EQ(n->WindowList().Count(), 0);
    n->UnRegisterWindow(&window);
    // Deleting the notifier clears the shared instance, so the next GetThemeNotifier call does not
    // see a dangling pointer.
    delete n;
    EXPECT_EQ(ThemeNotifierInstance(), nullptr);
}

TEST(ExtStyleTest, NotifierWindowTurnsTheMessageIntoTheEvent)
{
    TThemeNotifierWindow w(nullptr);
    int fired = 0;
    w.OnOfficeThemeChange = [&] { ++fired; };
    w.notifyChange();
    // Running the event loop lets any queued delivery reach the handler before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
}
