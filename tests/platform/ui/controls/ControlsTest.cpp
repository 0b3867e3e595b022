/*
 * Tests the platform::ctl controls. Events run when the user acts and when code changes a value,
 * but not for a list choice made in code; handlers run at once and can nest. The edit can look at
 * each typed key first, and its length limit and lower case apply only to typing. Other tests
 * cover focusability through the containing controls, geometry setters, and how shownLine cuts a
 * very long text that the edit shows until the user reaches it. The fixture holds one Edit,
 * CheckBox and ComboBox in a window; each handler appends a line to `log`, and the tests compare
 * that list.
 */
#include "platform/ui/controls/Controls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

#include "support/QtPrinters.h"

using namespace platform::ctl;

namespace {

// A window with one control of each kind; every event is written to `log`.
struct Fixture : ::testing::Test {
    // window is declared first, so it is built before the controls that the member initialisers
    // below create with it as their parent.
    QWidget window;
    QStringList log;
    Edit* edit = new Edit(&window);
    CheckBox* check = new CheckBox(&window);
    ComboBox* combo = new ComboBox(&window);

    Fixture()
    {
        edit->setObjectName(QStringLiteral("E"));
        edit->setGeometry(10, 10, 100, 21);
        check->setGeometry(10, 40, 100, 17);
        check->setCaption(QStringLiteral("tick"));
        combo->setGeometry(10, 70, 100, 22);
        edit->onChange = [this](Edit& e) { log << QStringLiteral("change:") + e.text(); };
        check->onClick = [this](CheckBox& c) { log << QStringLiteral("click:%1").arg(c.checked()); };
        combo->onChange = [this](ComboBox& c) { log << QStringLiteral("select:%1").arg(c.itemIndex()); };
        // The items are filled after the handlers are set, yet the log still starts empty: filling
        // a list raises no event, as the tests below expect.
        combo->setItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    }
};

// Setting the same text or state twice raises one event. setItemIndex from code raises none, and
// new items clear the choice. So the log holds exactly three lines: change:12, click:1, click:0.
TEST_F(Fixture, CodeChangesRaiseEventsExceptAListChoice)
{
    edit->setText(QStringLiteral("12"));
    edit->setText(QStringLiteral("12")); // same text: nothing
    check->setChecked(true);
    check->setChecked(true); // same state: nothing
    check->setChecked(false);
    combo->setItemIndex(2);
    combo->setItems({QStringLiteral("X"), QStringLiteral("Y")});
    EXPECT_EQ(log, (QStringList{"change:12", "click:1", "click:0"}));
    EXPECT_EQ(combo->itemIndex(), -1); // new items: nothing chosen
    EXPECT_EQ(combo->text(), QString());
}

// The edit's handler sets the check box, and the check box's handler runs and logs before the
// edit's handler goes on and before setText returns.
TEST_F(Fixture, EventsRunBeforeTheCallReturnsAndNest)
{
    // A handler that changes another control sees that control's handler run inside it.
    edit->onChange = [this](Edit& e) {
        log << QStringLiteral("change-begin");
        check->setChecked(e.text() == QStringLiteral("on"));
        log << QStringLiteral("change-end");
    };
    edit->setText(QStringLiteral("on"));
    log << QStringLiteral("after");
    EXPECT_EQ(log, (QStringList{"change-begin", "click:1", "change-end", "after"}));
}

TEST_F(Fixture, ListPositionOutsideTheItemsChoosesNothing)
{
    // Index 1 is chosen first each time, so every out-of-range value (negative, 3 past the last of
    // three items, or 100) must actually clear a choice and give -1.
    for (int index : {-5, -1, 3, 100}) {
        combo->setItemIndex(1);
        combo->setItemIndex(index);
        EXPECT_EQ(combo->itemIndex(), -1) << index;
    }
    combo->setItemIndex(2);
    EXPECT_EQ(combo->text(), QStringLiteral("C"));
    EXPECT_EQ(combo->items(), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(Fixture, UserActionsRaiseEvents)
{
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    // Choosing index 0 from code logs nothing; the Down key then moves the choice to 1, which the
    // user did, so it logs select:1.
    combo->setItemIndex(0);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(log, (QStringList{"change:a", "change:ab", "click:1", "select:1"}));
}

TEST_F(Fixture, KeyPressSeesEachCharacterFirstAndCanDropOrReplaceIt)
{
    // The handler gets the character by reference: setting it to a null QChar drops the key, and
    // any other value replaces it. Typing "1.," gives: 1 kept (change:1), '.' dropped (no change),
    // ',' turned into ';' (change:1;).
    edit->onKeyPress = [this](Edit&, QChar& key) {
        log << QStringLiteral("key:") + key;
        if (key == QLatin1Char('.'))
            key = QChar();
        else if (key == QLatin1Char(','))
            key = QLatin1Char(';');
    };
    QTest::keyClicks(edit, QStringLiteral("1.,"));
    EXPECT_EQ(edit->text(), QStringLiteral("1;"));
    EXPECT_EQ(log, (QStringList{"key:1", "change:1", "key:.", "key:,", "change:1;"}));
}

TEST_F(Fixture, LengthLimitAppliesToTypingOnly)
{

    // With a limit of 3, typing "abcd" keeps "abc". A text set from code may be longer; Backspace
    // still shortens it to 5 characters, but typing is refused while the text exceeds the limit.
    edit->setMaxLength(3);
    QTest::keyClicks(edit, QStringLiteral("abcd"));
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));

    // A longer text from a file stays whole, and the user can still shorten it.
    edit->setText(QStringLiteral("abcdef"));
    EXPECT_EQ(edit->text(), QStringLiteral("abcdef"));
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("abcde"));
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("abcde"));

    // Without a limit of its own, a text longer than a Qt line edit holds by default stays
    // whole, and so does one typed to its end.
    edit->setMaxLength(0);
    const QString longer(40000, u'd');
    edit->setText(longer);
    EXPECT_EQ(edit->text().size(), longer.size());
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("e"));
    EXPECT_EQ(edit->text().size(), longer.size() + 1);
}

TEST_F(Fixture, LowerCaseAppliesToTypingOnly)
{
    // The text set from code keeps its capitals; only the typed "AbC" becomes lower case.
    edit->setLowerCase(true);
    edit->setText(QStringLiteral("Dev"));
    EXPECT_EQ(edit->text(), QStringLiteral("Dev"));
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("AbC"));
    EXPECT_EQ(edit->text(), QStringLiteral("Devabc"));
}

// canFocus is true only while the control and every container up to the window are shown and
// enabled. visible() reports the control's own flag, which stays set while its group box is
// hidden.
TEST_F(Fixture, CanFocusNeedsEveryContainerVisibleAndEnabled)
{
    auto* box = new GroupBox(&window);
    auto* inner = new Edit(box);
    window.show();
    EXPECT_TRUE(inner->canFocus());
    box->setVisible(false);
    EXPECT_FALSE(inner->canFocus());
    EXPECT_FALSE(inner->visible() == false); // its own flag stays set
    box->setVisible(true);
    box->setEnabled(false);
    EXPECT_FALSE(inner->canFocus());
    box->setEnabled(true);
    inner->setVisible(false);
    EXPECT_FALSE(inner->canFocus());
    inner->setVisible(true);
    window.hide();
    EXPECT_FALSE(inner->canFocus());

    inner->focus();
    EXPECT_TRUE(inner->focused());
    EXPECT_FALSE(edit->focused());
}

TEST(Geometry, BoundsAndBottomInWindowTerms)
{
    QWidget w;
    Label l(&w);
    // setTop, setLeft and setHeight each change one edge of 16, 24, 60, 13. Bottom is top plus
    // height: 30 + 15 = 45.
    l.setBounds(16, 24, 60, 13);
    l.setTop(30);
    l.setLeft(20);
    l.setHeight(15);
    EXPECT_EQ(l.left(), 20);
    EXPECT_EQ(l.top(), 30);
    EXPECT_EQ(l.bottom(), 45);
    l.setCaption(QStringLiteral("a longer caption than before"));
    EXPECT_GT(l.width(), 60); // fits its text
    GroupBox g(&w);
    g.setCaption(QStringLiteral(" BACnet "));
    EXPECT_EQ(g.caption(), QStringLiteral(" BACnet "));
}

TEST(ButtonTest, ClickInCodeOrByUserRaisesOnClick)
{
    QWidget w;
    Button b(&w);
    b.setGeometry(0, 0, 11, 11);
    int clicks = 0;
    b.onClick = [&](Button&) { ++clicks; };
    // click() from code and a real mouse click each raise onClick once, so the count is 2.
    b.click();
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 2);
}

} // namespace

TEST(ShownLine, ALongTextIsCutToWhatTheWidestScreenShowsAndStillElides)
{
    const QFont font = QApplication::font();
    const QFontMetrics fm(font);
    // The widest screen counts as at least 1920 pixels; otherwise it is the widest virtual desktop
    // width of any screen.
    int widest = 1920;
    for (const QScreen* s : QGuiApplication::screens())
        widest = std::max(widest, s->virtualGeometry().width());
    QString huge;
    // 10 << 20 is 10,485,760 characters, cycling through a to z.
    for (int i = 0; huge.size() < (10 << 20); ++i)
        huge += QLatin1Char(char('a' + i % 26));
    struct Case {
        const char* what;
        QString text;
        bool whole;
    } cases[] = {
        {"short", QStringLiteral("NODE - Heat meter"), true},
        {"blank", QString(), true},
        {"a few hundred characters", QString(500, u'W'), true},
        {"wider than any screen", huge.left(20000), false},
        {"ten megabytes", huge, false},
        {"one word of capitals", QString(1 << 20, u'M'), false},
        {"letters beyond Latin-1", QString(1 << 20, QChar(0x4E2D)), false},
        {"pairs of surrogates", QString::fromUcs4(std::u32string(1 << 19, U'\U0001F600').c_str(), 1 << 19), false},
    };
    // Short texts come back unchanged. Any other text comes back as a prefix of fewer than 3 ×
    // widest + 4 characters (5764 for 1920), still wider in pixels than the widest screen so the
    // control elides it as before, and never ending on a high surrogate.
    for (const Case& c : cases) {
        const QString shown = shownLine(c.text, font);
        if (c.whole) {
            EXPECT_EQ(shown, c.text) << c.what;
            continue;
        }
        EXPECT_TRUE(c.text.startsWith(shown)) << c.what;
        EXPECT_LT(shown.size(), 3 * widest + 4) << c.what;
        // Still wider than the screen: the control elides it as it did the whole text.
        EXPECT_GT(fm.horizontalAdvance(shown), widest) << c.what;
        EXPECT_FALSE(shown.back().isHighSurrogate()) << c.what;
    }
}

TEST_F(Fixture, ALongTextShowsItsStartUntilTheUserComesToItAndStaysWhole)
{
    QString huge;
    for (int i = 0; huge.size() < (1 << 20); ++i)
        huge += QLatin1Char(char('a' + i % 26));
    const QString shown = shownLine(huge, edit->font());
    ASSERT_LT(shown.size(), huge.size());
    // showing() reads the base QLineEdit's text, which is what is on screen; edit->text() returns
    // the whole text the control keeps.
    const auto showing = [this] { return edit->QLineEdit::text(); };

    // A long text shows only shownLine's prefix while text() keeps all of it, and one change is
    // logged.
    edit->setText(huge);
    EXPECT_EQ(showing(), shown);
    EXPECT_TRUE(edit->text() == huge);
    EXPECT_EQ(log.size(), 1);
    // Another long text with the same start is a change, the same text is none.
    const QString other = huge.left(huge.size() - 1) + u'!';
    edit->setText(other);
    edit->setText(other);
    EXPECT_EQ(log.size(), 2);
    EXPECT_TRUE(edit->text() == other);

    // The focus brings the whole text back without a change; a typed letter goes to its end.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    // Focus brings the whole text back onto the screen without logging a change, so a typed letter
    // lands at the real end.
    QApplication::sendEvent(edit, &in);
    EXPECT_EQ(showing().size(), other.size());
    EXPECT_EQ(log.size(), 2);
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("Z"));
    EXPECT_TRUE(edit->text() == other + u'Z');
    EXPECT_EQ(log.size(), 3);
    // Leaving, only the start shows again; the text stays whole.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // Losing the focus shows the prefix again; the whole text, with its Z, is kept and nothing is
    // logged.
    QApplication::sendEvent(edit, &out);
    EXPECT_EQ(showing(), shown);
    EXPECT_TRUE(edit->text() == other + u'Z');
    EXPECT_EQ(log.size(), 3);

    // A key that reaches the edit without the focus finds the whole text first.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("Y"));
    EXPECT_TRUE(edit->text() == other + QStringLiteral("ZY"));
    // A short text is shown whole, with no cut left over from the long one.
    edit->setText(QStringLiteral("short"));
    EXPECT_EQ(showing(), QStringLiteral("short"));
    EXPECT_EQ(edit->text(), QStringLiteral("short"));
}
