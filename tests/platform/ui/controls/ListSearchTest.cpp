#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/ListSearch.h"

#include "support/FakeProcess.h"
#include "support/QtPrinters.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

using platform::ListSearch;
using platform::ctl::ComboBox;

namespace {

const QStringList kTypes{"Coil Status", "Input Status", "Holding Register", "Input Register"};
const QStringList kOperations{"None", ": 10", ": 100", ": 1000", ": 10000", "x 10", "x 100", "x 1000", "x 10000"};
const QStringList kFormats{"None", "Swap16", "Int to Float", "Float to Int", "Float16 to Float32", "Float16 to Int",
                           "Float16 to Int * 10", "Float16 to Int * 100"};
const QStringList kObjects{"Analog Input", "Analog Value", "Binary Input", "Binary Value", "Access Door", "Accumulator"};

uint64_t interval() { return uint64_t(QGuiApplication::styleHints()->keyboardInputInterval()); }

// Keys typed one after the other: each character's text, its stamp `gap` ms after the one
// before; answers the item chosen after the last key (-1: none, the choice stays).
int typeAll(ListSearch& search, const QStringList& items, int current, const QString& keys, uint64_t gap,
            uint64_t& stamp)
{
    for (const QChar ch : keys) {
        stamp += gap;
        const int found = search.Type(QString(ch), stamp, current, int(items.size()),
                                      [&items](int i) { return items.at(i); });
        if (found >= 0)
            current = found;
    }
    return current;
}

} // namespace

// Keys typed at full speed choose the item named by the whole text, blanks, signs and digits
// included, whatever item a shorter part of it named first; case does not matter.
TEST(ListSearchTest, TheWholeTypedTextChoosesTheItem)
{
    struct Case {
        const QStringList* items;
        int current;
        QString keys;
        QString chosen;
    };
    const Case cases[] = {
        {&kTypes, -1, "Input Register", "Input Register"},
        {&kTypes, 3, "Input Status", "Input Status"},
        {&kTypes, 1, "Input Register", "Input Register"},
        {&kTypes, -1, "input register", "Input Register"},
        {&kOperations, -1, "x 1000", "x 1000"},
        {&kOperations, 7, "x 10", "x 10"},
        {&kOperations, -1, ": 10000", ": 10000"},
        {&kFormats, -1, "Float16 to Int * 100", "Float16 to Int * 100"},
        {&kFormats, 7, "Float16 to Int * 10", "Float16 to Int * 10"},
        {&kObjects, -1, "Analog Value", "Analog Value"},
        {&kObjects, -1, "Binary Value", "Binary Value"},
        {&kObjects, 3, "Binary Input", "Binary Input"},
        {&kObjects, 0, "Accu", "Accumulator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        ListSearch search;
        uint64_t stamp = 5000;
        const int chosen = typeAll(search, *c.items, c.current, c.keys, 1, stamp);
        ASSERT_GE(chosen, 0);
        EXPECT_EQ(c.items->at(chosen), c.chosen);
    }
}

// A pause longer than the search interval starts a new text; a letter typed again steps to the
// next item with that letter; a text no item begins with leaves the choice where it was.
TEST(ListSearchTest, PausesRepeatedLettersAndTextsThatNameNothing)
{
    ListSearch search;
    uint64_t stamp = 1000;
    const auto items = [](int i) { return kTypes.at(i); };
    int current = typeAll(search, kTypes, -1, "Input", 1, stamp);
    EXPECT_EQ(current, 1);
    stamp += interval(); // still within the interval: the text goes on
    EXPECT_EQ(search.Type(" ", stamp, current, 4, items), 1);
    EXPECT_EQ(search.Text(), QStringLiteral("Input "));
    stamp += interval() + 1; // a pause: a new text
    EXPECT_EQ(search.Type("H", stamp, current, 4, items), 2);
    EXPECT_EQ(search.Text(), QStringLiteral("H"));

    // One letter again and again: the items that begin with it in turn, round the end.
    stamp += 1000;
    current = 0;
    std::vector<int> steps;
    for (int k = 0; k < 3; ++k) {
        stamp += 10;
        current = search.Type("i", stamp, current, 4, items);
        steps.push_back(current);
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 3, 1}));

    // Nothing begins with the text: nothing is chosen, and the text goes on from there.
    stamp += 1000;
    EXPECT_EQ(search.Type("Z", stamp, 2, 4, items), -1);
    stamp += 1000;
    EXPECT_EQ(search.Type("C", stamp, 2, 0, items), -1) << "an empty list";
}

// Keys that carry no stamp (sent by the program itself) are timed by the clock service; a key
// with a stamp after one without goes on with the same text while the clock says so.
TEST(ListSearchTest, KeysWithoutAStampAreTimedByTheClock)
{
    testing_support::FakeClock clock;
    ListSearch search;
    const auto items = [](int i) { return kTypes.at(i); };
    EXPECT_EQ(search.Type("I", 0, -1, 4, items), 1);
    clock.advance(interval());
    EXPECT_TRUE(search.Searching(0));
    EXPECT_EQ(search.Type("n", 77000, 1, 4, items), 1);
    EXPECT_EQ(search.Text(), QStringLiteral("In"));
    clock.advance(interval() + 1);
    EXPECT_FALSE(search.Searching(0));
    EXPECT_TRUE(search.Searching(77000 + interval())) << "two stamps: their own distance";
    EXPECT_FALSE(search.Searching(77000 + interval() + 1));
    search.Reset();
    EXPECT_FALSE(search.Searching(77001));
    EXPECT_EQ(search.Type("H", 77001, 1, 4, items), 2);
}

namespace {

struct ComboFixture : ::testing::Test {
    QWidget window;
    QStringList log;
    ComboBox* combo = new ComboBox(&window);

    ComboFixture()
    {
        window.resize(300, 200);
        combo->setGeometry(10, 10, 200, 22);
        combo->setItems({"Energy (Wh)", "Volume (m³)", "Mass (Kg)", "Volume Flow (m³/h)", "Volume Flow Ext. (m³/min)",
                         "Volume Flow Ext. (m³/s)"});
        combo->onChange = [this](ComboBox& c) { log << c.text(); };
        window.show();
        QApplication::setActiveWindow(&window);
        combo->setFocus();
    }
    ~ComboFixture() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    // One key as the window system hands it over, stamped `stamp` ms.
    static void key(QWidget* to, Qt::Key k, const QString& text, uint64_t stamp)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        press.setTimestamp(stamp);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        release.setTimestamp(stamp);
        QApplication::sendEvent(to, &release);
    }
    static void typeAt(QWidget* to, const QString& text, uint64_t& stamp)
    {
        for (const QChar ch : text) {
            const QChar upper = ch.toUpper();
            const bool named = upper.isLetterOrNumber() || ch == u' ';
            key(to, named && upper.unicode() < 0x80 ? Qt::Key(upper.unicode()) : Qt::Key_unknown, QString(ch), ++stamp);
        }
    }
};

} // namespace

// At the closed list, an item typed whole at full speed is picked (one event per change of the
// choice); the blanks inside it do not open the list. A Space that begins nothing opens it.
TEST_F(ComboFixture, TypingAtTheClosedListPicksTheItemNamedWhole)
{
    uint64_t stamp = 10000;
    typeAt(combo, "Volume Flow Ext. (m³/s)", stamp);
    EXPECT_EQ(combo->text(), QStringLiteral("Volume Flow Ext. (m³/s)"));
    EXPECT_FALSE(combo->view()->isVisible()) << "a blank inside the name opened the list";
    EXPECT_EQ(log, (QStringList{"Volume (m³)", "Volume Flow (m³/h)", "Volume Flow Ext. (m³/min)",
                                "Volume Flow Ext. (m³/s)"}));
    stamp += interval() + 1;
    key(combo, Qt::Key_Space, " ", stamp);
    EXPECT_TRUE(combo->view()->isVisible()) << "Space with no search under way opens the list";
}

// At the open list the typed keys move its cursor to the item named whole, also when a longer
// item begins with the name; Return takes it.
TEST_F(ComboFixture, TypingAtTheOpenListMovesToTheItemNamedWhole)
{
    combo->setItems({"None", ": 10", ": 100", "x 10", "x 100", "x 1000", "x 10000"});
    combo->setItemIndex(5);
    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
    uint64_t stamp = 20000;
    typeAt(combo->view(), "x 10", stamp);
    EXPECT_EQ(combo->view()->currentIndex().row(), 3);
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_TRUE(log.isEmpty()) << "moving in the open list picks nothing yet";
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(combo->text(), QStringLiteral("x 10"));
    EXPECT_EQ(log, QStringList{"x 10"});
}
