#include "DropDownFixture.h"
#include "controls/grid/dropdown/DropDownBars.h"
#include "platform/draw/Theme.h"
#include "platform/grid/TextEntry.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <utility>

using namespace dropdown_test;
using namespace platform;

namespace {

// The base with a plain panel as its popup content.
class PanelDropDown : public TExtCustomDropDown {
public:
    explicit PanelDropDown(QWidget* parent) : TExtCustomDropDown(parent)
    {
        CreateDropDownForm();
        SetDropDownHeader(THeaderAppearance());
        DropDownHeader().SetVisible(false);
        DropDownFooter().SetVisible(false);
    }
    void CreateDropDownForm() override
    {
        TExtCustomDropDown::CreateDropDownForm();
        if (!panel) {
            panel = new QWidget(DropDownForm());
            panel->resize(180, 120);
            SetControl(panel);
        }
    }
    QWidget* panel = nullptr;
};

class ExtDropDownTest : public DropDownWindowTest {
protected:
    void SetUp() override
    {
        DropDownWindowTest::SetUp();
        dd = new PanelDropDown(&window);
        Put(dd, 100, 100);
    }
    PanelDropDown* dd = nullptr;
};

TEST_F(ExtDropDownTest, ButtonAndEditRectangle)
{
    PanelDropDown* e = new PanelDropDown(&window);
    e->setGeometry(10, 10, 200, 21);
    e->show();
    // A control 200 x 21 with a single border: the button stands at client 179, 0, 17 x 17,
    // which is 181, 2 in the control (the border is two pixels).
    EXPECT_EQ(e->Button()->geometry(), QRect(181, 2, 17, 17));
    EXPECT_EQ(e->EditRect().right, 196 - 17 - 3);
    e->SetDropDownButtonWidth(24);
    EXPECT_EQ(e->Button()->geometry(), QRect(174, 2, 24, 17));
    e->Button()->setGeometry(150, 2, 40, 17); // the button keeps its width
    EXPECT_EQ(e->Button()->width(), 24);
    EXPECT_EQ(e->Button()->SpeedButton()->geometry(), QRect(0, 0, 24, 17));
    e->resize(200, 8); // below the minimum height of its font: raised
    EXPECT_GT(e->height(), 8);
    EXPECT_EQ(e->Version(), QStringLiteral("1.2.1.4"));
}

TEST_F(ExtDropDownTest, F4OpensBelowAndKeysClose)
{
    dd->SetText(QStringLiteral("abc"));
    dd->end(false);
    Key(dd, Qt::Key_F4);
    ASSERT_TRUE(dd->DroppedDown());
    TDropDownForm* form = dd->DropDownForm();
    EXPECT_TRUE(form->isVisible());
    const QPoint at = dd->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(form->geometry().topLeft(), QPoint(at.x(), at.y() + dd->height() - 1));
    EXPECT_EQ(form->size(), QSize(180, 120 + 2)); // the panel and the popup's border
    // Typing in the popup reaches the edit; Escape puts back the value last written.
    Type(form, QStringLiteral("xy"));
    EXPECT_EQ(dd->GetText(), QStringLiteral("abcxy"));
    Key(form, Qt::Key_Escape);
    EXPECT_FALSE(dd->DroppedDown());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(dd->GetText(), QStringLiteral("abc"));
    // Return keeps what was typed; F4 closes keeping it too.
    Key(dd, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(dd->DroppedDown());
    dd->end(false);
    Type(form, QStringLiteral("d"));
    Key(form, Qt::Key_Return);
    EXPECT_FALSE(dd->DroppedDown());
    EXPECT_EQ(dd->GetText(), QStringLiteral("abcd"));
    Key(dd, Qt::Key_F4);
    dd->end(false);
    Type(form, QStringLiteral("e"));
    Key(form, Qt::Key_F4);
    EXPECT_FALSE(dd->DroppedDown());
    EXPECT_EQ(dd->GetText(), QStringLiteral("abcde"));
}

// Escape in the edit selects the value and leaves it unmodified; in the open popup it puts the
// value back, also unmodified. The character the key types after it marks nothing modified.
TEST_F(ExtDropDownTest, EscapeLeavesTheValueUnmodified)
{
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "popup open" : "popup closed");
        dd->SetText(QStringLiteral("abc"));
        dd->end(false);
        UserType(window, QStringLiteral("x"));
        ASSERT_TRUE(dd->GetIsModified());
        if (open) {
            UserKey(window, Qt::Key_F4);
            ASSERT_TRUE(dd->DroppedDown());
        }
        UserKey(window, Qt::Key_Escape);
        EXPECT_FALSE(dd->DroppedDown());
        EXPECT_EQ(dd->GetText(), open ? QStringLiteral("abc") : QStringLiteral("abcx"));
        EXPECT_FALSE(dd->GetIsModified());
        EXPECT_FALSE(dd->isModified());
    }
}

// MaxLength limits what the user types; the texts the control is given (a value with its prefix
// and suffix, a cell's text of any length) are written whole.
TEST_F(ExtDropDownTest, MaxLengthLimitsTypingNotTheTextsWritten)
{
    const QString longText(40000, u'x');
    const struct {
        const char* name;
        int maxLength;
        const char* prefix;
        const char* suffix;
        QString value;
        bool asEditText;
    } rows[] = {
        {"value longer than the limit", 4, "", "", QStringLiteral("123456"), false},
        {"value with prefix and suffix", 4, "$", " kg", QStringLiteral("12"), false},
        {"edit text longer than the limit", 4, "", "", QStringLiteral("abcdefgh"), true},
        {"a long cell text, no limit", 0, "", "", longText, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        dd->Prefix = QString::fromLatin1(r.prefix);
        dd->Suffix = QString::fromLatin1(r.suffix);
        dd->SetMaxLength(r.maxLength);
        if (r.asEditText) {
            dd->SetEditText(r.value);
            EXPECT_EQ(dd->text(), r.value);
        } else {
            dd->SetText(r.value);
            EXPECT_EQ(dd->text(), dd->Prefix + r.value + dd->Suffix);
            EXPECT_EQ(dd->GetText(), r.value);
        }
    }
    // Typing stops at the limit.
    dd->Prefix.clear();
    dd->Suffix.clear();
    dd->SetMaxLength(4);
    dd->SetText(QStringLiteral("12"));
    dd->end(false);
    UserType(window, QStringLiteral("345"));
    EXPECT_EQ(dd->GetText(), QStringLiteral("1234"));
}

// A read-only edit keeps its value whatever is typed into it, also the keys an edit type answers
// by writing the value itself (a sign, re-cased words, a money separator), and its value can
// still be selected and copied with the keyboard.
TEST_F(ExtDropDownTest, AReadOnlyEditKeepsItsValueAndCopies)
{
    const struct {
        const char* name;
        TDropDownEditType type;
        int precision;
        const char* value;
        const char* typed;
    } rows[] = {
        {"numeric sign", etNumeric, 0, "12", "-"},
        {"float sign", etFloat, 2, "1.50", "-"},
        {"money sign", etMoney, 2, "1,234.50", "-"},
        {"money separator over the whole value", etMoney, 2, "1,234.50", "."},
        {"mixed case", etMixedCase, 0, "two words", "x"},
        {"float separator into an empty value", etFloat, 2, "", "."},
        {"money digit", etMoney, 2, "1234", "5"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        dd->SetReadOnly(false);
        dd->Signed = true;
        dd->SetEditType(r.type);
        dd->SetPrecision(r.precision);
        dd->SetEditText(QString::fromLatin1(r.value));
        dd->SetReadOnly(true);
        int changes = 0;
        dd->OnChange = [&](QObject*) { ++changes; };
        dd->selectAll();
        UserType(window, QString::fromLatin1(r.typed));
        dd->end(false);
        UserType(window, QString::fromLatin1(r.typed));
        dd->home(false);
        UserKey(window, Qt::Key_Delete);
        EXPECT_EQ(dd->text(), QString::fromLatin1(r.value));
        EXPECT_EQ(changes, 0);
        dd->OnChange = nullptr;
    }
    dd->SetEditType(etString);
    dd->SetEditText(QStringLiteral("copy me"));
    QGuiApplication::clipboard()->clear();
    UserKey(window, Qt::Key_A, Qt::ControlModifier);
    UserKey(window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copy me"));
    dd->SetReadOnly(false);
}

// Typing over the whole value (as the edit selects it when tabbed into) changes the value, and
// the program hears of it once per key, whatever the edit type does with the key.
TEST_F(ExtDropDownTest, TypingOverTheWholeValueIsReportedOnce)
{
    const struct {
        const char* name;
        TDropDownEditType type;
        int precision;
        const char* value;
        const char* typed;
        const char* after;
    } rows[] = {
        {"text", etString, 0, "abc", "x", "x"},
        {"password", etPassword, 0, "abc", "x", "x"},
        {"numeric", etNumeric, 0, "123", "7", "7"},
        {"numeric sign", etNumeric, 0, "123", "-", "-"},
        {"float", etFloat, 2, "12.50", "7", "7"},
        {"money", etMoney, 2, "1,234.50", "7", "7"},
        {"upper case", etUppercase, 0, "abc", "x", "X"},
        {"mixed case", etMixedCase, 0, "two words", "x", "X"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        dd->Signed = true;
        dd->SetEditType(r.type);
        dd->SetPrecision(r.precision);
        dd->SetText(QString::fromLatin1(r.value));
        int changes = 0;
        dd->OnChange = [&](QObject*) { ++changes; };
        UserKey(window, Qt::Key_Home);
        UserKey(window, Qt::Key_End, Qt::ShiftModifier);
        ASSERT_EQ(dd->selectedText(), dd->GetText());
        UserType(window, QString::fromLatin1(r.typed));
        EXPECT_EQ(dd->GetText(), QString::fromLatin1(r.after));
        EXPECT_EQ(changes, 1);
        // The next key, with nothing selected, is reported too.
        UserType(window, QStringLiteral("1"));
        EXPECT_EQ(changes, 2);
        dd->OnChange = nullptr;
    }
    dd->SetEditType(etString);
}

// A password is not copied, so a cut of it (Ctrl+X, Shift+Delete) deletes nothing either; nor do
// the clipboard events hand it to the program.
TEST_F(ExtDropDownTest, APasswordIsNeitherCopiedNorCut)
{
    QStringList handedOut;
    dd->OnClipboardCopy = [&](QObject*, const QString& v, bool&) { handedOut << "copy " + v; };
    dd->OnClipboardCut = [&](QObject*, const QString& v, bool&) { handedOut << "cut " + v; };
    dd->SetEditType(etPassword);
    dd->SetText(QStringLiteral("secret"));
    for (const auto& k : {std::pair{Qt::Key_X, Qt::KeyboardModifiers(Qt::ControlModifier)},
                          std::pair{Qt::Key_Delete, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                          std::pair{Qt::Key_C, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        dd->selectAll();
        UserKey(window, k.first, k.second);
        EXPECT_EQ(dd->text(), QStringLiteral("secret"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
    EXPECT_EQ(handedOut, QStringList());
    dd->SetEditType(etString);
    dd->selectAll();
    UserKey(window, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("secret")) << "a plain value is cut";
    EXPECT_EQ(dd->text(), QString());
    EXPECT_EQ(handedOut, QStringList{"cut secret"});
    dd->OnClipboardCopy = nullptr;
    dd->OnClipboardCut = nullptr;
}

// Ctrl+A selects the value between the prefix and the suffix, and a cut takes only the value's
// part of a selection: a word selection that runs on into the suffix leaves the suffix whole.
TEST_F(ExtDropDownTest, SelectingAndCuttingLeaveThePrefixAndTheSuffix)
{
    dd->Prefix = QStringLiteral("$ ");
    dd->Suffix = QStringLiteral(" kg");
    for (const auto& k : {std::pair{Qt::Key_X, Qt::KeyboardModifiers(Qt::ControlModifier)},
                          std::pair{Qt::Key_Delete, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        dd->SetText(QStringLiteral("12"));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        UserKey(window, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(dd->selectedText(), QStringLiteral("12"));
        UserKey(window, k.first, k.second);
        EXPECT_EQ(dd->text(), QStringLiteral("$  kg"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
    }
    dd->SetText(QStringLiteral("12"));
    dd->setCursorPosition(2);
    UserKey(window, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(dd->selectedText().startsWith(QStringLiteral("12 "))) << qPrintable(dd->selectedText());
    UserKey(window, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(dd->text(), QStringLiteral("$  kg"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
    dd->Prefix.clear();
    dd->Suffix.clear();
}

// The editing keys take the same road in every edit type: Ctrl+A selects the value and changes
// nothing, Ctrl+X cuts it, Ctrl+V pastes it back where the type takes a paste, and Ctrl+Z takes
// back a key typed. A type's filter of typed characters has no say in them.
TEST_F(ExtDropDownTest, EditingKeysWorkInEveryEditType)
{
    const struct {
        const char* name;
        TDropDownEditType type;
        int precision;
        const char* value;
        const char* typed; // typed in front of the value, then taken back
        bool copies;       // a password is neither copied nor cut
        bool pastes;       // a range and a hex edit ignore a paste
    } rows[] = {
        {"text", etString, 0, "abc", "x", true, true},
        {"password", etPassword, 0, "abc", "", false, true},
        {"upper case", etUppercase, 0, "ABC", "X", true, true},
        {"lower case", etLowerCase, 0, "abc", "x", true, true},
        {"mixed case", etMixedCase, 0, "Two Words", "", true, true},
        {"numeric", etNumeric, 0, "123", "4", true, true},
        {"float", etFloat, 2, "12.50", "7", true, true},
        {"money", etMoney, 2, "1,234.50", "", true, true},
        {"hex", etHex, 0, "1F", "A", true, false},
        {"alphanumeric", etAlphaNumeric, 0, "ab1", "Z", true, true},
        {"valid chars", etValidChars, 0, "abc", "x", true, true},
        {"range", etRange, 0, "1-3", "5", true, false},
    };
    dd->ValidChars = QStringLiteral("abcx");
    for (const bool framed : {false, true}) {
        dd->Prefix = framed ? QStringLiteral("$ ") : QString();
        dd->Suffix = framed ? QStringLiteral(" kg") : QString();
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (framed ? " with a prefix and a suffix" : ""));
            const QString value = QString::fromLatin1(r.value);
            dd->SetEditType(r.type);
            dd->SetPrecision(r.precision);
            dd->SetText(value);
            dd->SetIsModified(false);
            ASSERT_EQ(dd->GetText(), value);
            int changes = 0;
            dd->OnChange = [&](QObject*) { ++changes; };
            dd->setCursorPosition(dd->Prefix.length() + 1);

            UserKey(window, Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(dd->selectedText(), value) << "Ctrl+A selects the value";
            EXPECT_EQ(dd->GetText(), value);
            EXPECT_FALSE(dd->GetIsModified()) << "Ctrl+A modifies nothing";
            EXPECT_EQ(changes, 0);

            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            UserKey(window, Qt::Key_X, Qt::ControlModifier);
            EXPECT_EQ(dd->GetText(), r.copies ? QString() : value);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), r.copies ? value : QStringLiteral("before"));

            QGuiApplication::clipboard()->setText(value);
            UserKey(window, Qt::Key_A, Qt::ControlModifier);
            UserKey(window, Qt::Key_V, Qt::ControlModifier);
            const QString pasted = r.pastes || !r.copies ? value : QString();
            EXPECT_EQ(dd->GetText(), pasted) << "Ctrl+V";

            // A key typed is taken back by Ctrl+Z.
            if (*r.typed && !pasted.isEmpty()) {
                dd->SetText(value);
                dd->setCursorPosition(dd->Prefix.length());
                UserType(window, QString::fromLatin1(r.typed));
                ASSERT_EQ(dd->GetText(), QString::fromLatin1(r.typed) + value);
                UserKey(window, Qt::Key_Z, Qt::ControlModifier);
                EXPECT_EQ(dd->GetText(), value) << "Ctrl+Z";
            }
            dd->OnChange = nullptr;
        }
    }
    dd->Prefix.clear();
    dd->Suffix.clear();
    dd->SetEditType(etString);
}

// Ctrl+Z in a password edit takes nothing back: neither the value nor the prefix and the suffix
// around it are lost.
TEST_F(ExtDropDownTest, UndoInAPasswordLosesNothing)
{
    dd->SetEditType(etPassword);
    for (const bool framed : {false, true}) {
        SCOPED_TRACE(framed);
        dd->Prefix = framed ? QStringLiteral("$ ") : QString();
        dd->Suffix = framed ? QStringLiteral(" kg") : QString();
        dd->SetText(QStringLiteral("abc"));
        dd->setCursorPosition(dd->Prefix.length() + 3);
        UserType(window, QStringLiteral("d"));
        ASSERT_EQ(dd->GetText(), QStringLiteral("abcd"));
        UserKey(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(dd->text(), dd->Prefix + QStringLiteral("abcd") + dd->Suffix);
    }
    dd->Prefix.clear();
    dd->Suffix.clear();
    dd->SetEditType(etString);
}

// A read-only edit of any type still selects all and copies.
TEST_F(ExtDropDownTest, ReadOnlyEditOfEveryTypeSelectsAllAndCopies)
{
    for (const TDropDownEditType type : {etString, etNumeric, etFloat, etMoney, etHex, etAlphaNumeric, etValidChars,
                                         etRange, etUppercase, etLowerCase, etMixedCase}) {
        SCOPED_TRACE(int(type));
        dd->SetReadOnly(false);
        dd->SetEditType(type);
        dd->SetText(QStringLiteral("12"));
        dd->SetReadOnly(true);
        dd->setCursorPosition(1);
        QGuiApplication::clipboard()->clear();
        UserKey(window, Qt::Key_A, Qt::ControlModifier);
        UserKey(window, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(dd->selectedText(), QStringLiteral("12"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
    }
    dd->SetReadOnly(false);
    dd->SetEditType(etString);
}

TEST_F(ExtDropDownTest, ButtonOpensButNotRightAfterAClickClosedThePopup)
{
    const QPoint button = dd->Button()->SpeedButton()->mapToGlobal(QPoint(5, 5));
    ScreenClick(button);
    ASSERT_TRUE(dd->DroppedDown());
    int dropUps = 0;
    bool lastCancelled = false;
    dd->OnDropUp = [&](QObject*, bool cancelled) {
        ++dropUps;
        lastCancelled = cancelled;
    };
    // The second click on the button closes the popup and does not open it again.
    ScreenClick(button);
    EXPECT_FALSE(dd->DroppedDown());
    EXPECT_FALSE(dd->DropDownForm()->isVisible());
    EXPECT_EQ(dropUps, 1);
    EXPECT_TRUE(lastCancelled);
    clock.advance(251);
    ScreenClick(button);
    EXPECT_TRUE(dd->DroppedDown());
    // With CancelOnDeActivate off, losing the popup keeps the value.
    dd->DropDownForm()->CancelOnDeActivate = false;
    ScreenClick(window.mapToGlobal(QPoint(700, 600)));
    EXPECT_FALSE(dd->DroppedDown());
    EXPECT_FALSE(lastCancelled);
}

// A program that hides, disables or destroys the edit while its popup is open takes the popup
// with it, cancelled: the value typed since the opening goes, as with Escape.
TEST_F(ExtDropDownTest, ThePopupGoesCancelledWithItsEdit)
{
    enum Action { hideIt, disableIt, hideItsWindow, destroyIt };
    for (Action action : {hideIt, disableIt, hideItsWindow, destroyIt}) {
        SCOPED_TRACE(int(action));
        auto* holder = new QWidget(&window);
        holder->setGeometry(0, 0, 400, 200);
        holder->show();
        QPointer<PanelDropDown> e = new PanelDropDown(holder);
        Put(e.data(), 20, 20);
        e->SetText(QStringLiteral("abc"));
        int dropUps = 0;
        bool cancelled = false;
        e->OnDropUp = [&](QObject*, bool c) {
            ++dropUps;
            cancelled = c;
        };
        Key(e, Qt::Key_F4);
        ASSERT_TRUE(e->DroppedDown());
        QPointer<TDropDownForm> form = e->DropDownForm();
        Key(form, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        ASSERT_NE(e->text(), QStringLiteral("abc"));
        switch (action) {
        case hideIt:
            e->hide();
            break;
        case disableIt:
            e->setEnabled(false);
            break;
        case hideItsWindow:
            holder->hide();
            break;
        case destroyIt:
            e->OnDropUp = nullptr;
            delete e.data();
            break;
        }
        EXPECT_TRUE(!form || !form->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (e) {
            EXPECT_FALSE(e->DroppedDown());
            EXPECT_EQ(dropUps, 1);
            EXPECT_TRUE(cancelled);
            EXPECT_EQ(e->text(), QStringLiteral("abc"));
        }
        delete holder;
    }
}

// A click outside the open popup closes it, cancelled (the value last written comes back), and
// goes on to what it landed on, as a click outside any popup does; one on the popup itself
// keeps it open.
TEST_F(ExtDropDownTest, AClickOutsideThePopupClosesItAndGoesOnToWhatItLandsOn)
{
    auto* other = new QPushButton(QStringLiteral("other"), &window);
    other->setGeometry(600, 100, 80, 24);
    other->show();
    auto* otherEdit = new QLineEdit(&window);
    otherEdit->setGeometry(600, 300, 80, 24);
    otherEdit->show();
    int otherClicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
    struct Case {
        const char* where;
        std::function<QPoint()> at;     // global, once the popup is open
        std::function<bool()> wentOn;   // the click reached what it landed on
    };
    const Case cases[] = {
        {"another control", [&] { return other->mapToGlobal(QPoint(40, 12)); }, [&] { return otherClicks == 1; }},
        {"another edit", [&] { return otherEdit->mapToGlobal(QPoint(10, 12)); }, [&] { return otherEdit->hasFocus(); }},
        {"the window", [&] { return window.mapToGlobal(QPoint(900, 700)); }, [&] { return dd->hasFocus(); }},
        {"the drop-down's own edit", [&] { return dd->mapToGlobal(QPoint(10, 10)); }, [&] { return dd->hasFocus(); }},
        {"the popup", [&] { return dd->DropDownForm()->mapToGlobal(QPoint(5, 5)); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        otherClicks = 0;
        dd->SetText(QStringLiteral("abc"));
        UserClick(dd, QPoint(10, 10));
        UserKey(window, Qt::Key_End);
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(dd->DroppedDown());
        UserType(window, QStringLiteral("x"));
        ASSERT_EQ(dd->GetText(), QStringLiteral("abcx"));
        ScreenClick(c.at());
        if (!c.wentOn) {
            EXPECT_TRUE(dd->DroppedDown());
            EXPECT_EQ(dd->GetText(), QStringLiteral("abcx"));
            UserKey(window, Qt::Key_Escape);
            EXPECT_FALSE(dd->DroppedDown());
            continue;
        }
        EXPECT_FALSE(dd->DroppedDown());
        EXPECT_FALSE(dd->DropDownForm()->isVisible());
        EXPECT_EQ(dd->GetText(), QStringLiteral("abc")) << "cancelled";
        EXPECT_TRUE(c.wentOn());
    }
}

// A click on another program or the desktop, where no window of this program lies, closes the
// popup as well.
TEST_F(ExtDropDownTest, AClickOutsideEveryWindowClosesThePopup)
{
    window.setGeometry(300, 300, 600, 400);
    dd->SetText(QStringLiteral("abc"));
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(dd->DroppedDown());
    UserType(window, QStringLiteral("x"));
    const QPoint desktop(50, 50);
    ASSERT_EQ(QGuiApplication::topLevelAt(desktop), nullptr);
    ScreenClick(desktop);
    EXPECT_FALSE(dd->DroppedDown());
    EXPECT_FALSE(dd->DropDownForm()->isVisible());
    EXPECT_EQ(dd->GetText(), QStringLiteral("abc"));
}

TEST_F(ExtDropDownTest, RefusedDropDownStaysHidden)
{
    int dropUps = 0;
    dd->OnDropDown = [](QObject*, bool& accept) { accept = false; };
    dd->OnDropUp = [&](QObject*, bool) { ++dropUps; };
    dd->ShowDropDown();
    EXPECT_FALSE(dd->DroppedDown());
    EXPECT_FALSE(dd->DropDownForm()->isVisible());
    dd->HideDropDown(false);
    EXPECT_EQ(dropUps, 0);
}

// The footer's grip sizes the popup while the left button drags it, and only then: a drag the
// popup's closing cut short leaves nothing behind, so the mouse passing over the footer of the
// popup opened again moves nothing.
TEST_F(ExtDropDownTest, TheGripSizesThePopupOnlyWhileDragged)
{
    dd->DropDownFooter().SetVisible(true);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(dd->DroppedDown());
    TDropDownForm* form = dd->DropDownForm();
    QWindow* popup = form->windowHandle();
    TExtFooter* footer = form->Footer();
    ASSERT_TRUE(popup && footer && footer->isVisible());
    const auto grip = [&] { return footer->mapTo(form, QPoint(footer->width() - 4, footer->height() - 4)); };
    const QSize opened = form->size();
    const QPoint from = grip(), to = from - QPoint(30, 20);
    QTest::mousePress(popup, Qt::LeftButton, Qt::NoModifier, from);
    // Inside the popup's window: the test platform hands on no move outside it.
    QTest::mouseMove(popup, to);
    QTest::mouseRelease(popup, Qt::LeftButton, Qt::NoModifier, to);
    const QSize dragged = form->size();
    EXPECT_EQ(dragged, opened - QSize(30, 20));
    QTest::mouseMove(popup, to - QPoint(10, 10));
    EXPECT_EQ(form->size(), dragged) << "a move without the button";

    // A drag cut short by Escape; the button comes up after the popup has gone.
    QTest::mousePress(popup, Qt::LeftButton, Qt::NoModifier, grip());
    UserKey(window, Qt::Key_Escape);
    ASSERT_FALSE(dd->DroppedDown());
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 600));
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(dd->DroppedDown());
    const QSize reopened = form->size();
    const QPoint over = grip();
    QTest::mouseMove(popup, over - QPoint(6, 6));
    QTest::mouseMove(popup, over - QPoint(20, 20));
    EXPECT_EQ(form->size(), reopened);
    UserKey(window, Qt::Key_Escape);
}

TEST_F(ExtDropDownTest, UserSizeSurvivesUntilTheSizeIsSet)
{
    dd->ShowDropDown();
    dd->DropDownForm()->SizeFromGrip(QSize(300, 200));
    dd->HideDropDown(false);
    dd->ShowDropDown();
    EXPECT_EQ(dd->DropDownForm()->size(), QSize(300, 200));
    dd->HideDropDown(false);
    dd->SetDropDownWidth(250);
    dd->ShowDropDown();
    EXPECT_EQ(dd->DropDownForm()->width(), 250); // the height follows the panel, which filled the popup
    dd->HideDropDown(false);
    dd->DropDownForm()->SizeFromGrip(QSize(10, 10)); // never below 80 x 50
    EXPECT_GE(dd->DropDownForm()->width(), 80);
}

TEST_F(ExtDropDownTest, ReadOnlyOrDisabledNeverOpens)
{
    dd->SetReadOnly(true);
    dd->ShowDropDown();
    EXPECT_FALSE(dd->DroppedDown());
    dd->SetReadOnly(false);
    dd->setEnabled(false);
    dd->ShowDropDown();
    EXPECT_FALSE(dd->DroppedDown());
}

TEST_F(ExtDropDownTest, EditorOffSwallowsKeysButPopupKeysAndClickOpen)
{
    dd->SetText(QStringLiteral("12"));
    dd->SetEditorEnabled(false);
    Type(dd, QStringLiteral("3"));
    EXPECT_EQ(dd->GetText(), QStringLiteral("12"));
    Click(dd, QPoint(10, 10));
    EXPECT_TRUE(dd->DroppedDown());
    Key(dd->DropDownForm(), Qt::Key_Return);
    EXPECT_FALSE(dd->DroppedDown());
    Key(dd, Qt::Key_F4);
    EXPECT_TRUE(dd->DroppedDown());
}

// The caret blinks in the focused edit only while typing is on: with the editor off the edit
// only shows its value, and no caret stands in it, also when it takes the focus again or the
// editor is switched off while it has it; switched on again, the caret is back.
TEST_F(ExtDropDownTest, TheCaretShowsOnlyWhileTypingIsOn)
{
    dd->FocusDraw = false; // the focused value is not painted over the edit's own drawing
    dd->SetEditText(QString());
    auto* before = new QLineEdit(&window);
    before->setGeometry(100, 60, 80, 21);
    before->show();
    QWidget::setTabOrder(before, dd);
    // Columns of the value's area holding a dark pixel: the caret, in an empty edit.
    const auto caretColumns = [this] {
        const QImage shot = dd->grab().toImage();
        int n = 0;
        for (int x = 3; x < dd->EditRect().right - 2; ++x)
            for (int y = 4; y < shot.height() - 4; ++y)
                if (qGray(shot.pixel(x, y)) < 100) {
                    ++n;
                    break;
                }
        return n;
    };
    const auto tabIn = [&] {
        UserClick(before, QPoint(5, 5));
        ASSERT_TRUE(before->hasFocus());
        UserKey(window, Qt::Key_Tab);
        ASSERT_TRUE(dd->hasFocus());
    };
    tabIn();
    ASSERT_GT(caretColumns(), 0) << "typing on: the caret shows";
    dd->SetEditorEnabled(false);
    EXPECT_EQ(caretColumns(), 0) << "switched off while focused";
    tabIn();
    EXPECT_EQ(caretColumns(), 0) << "focused again with the editor off";
    dd->SetEditorEnabled(true);
    EXPECT_GT(caretColumns(), 0) << "switched on again";
    dd->SetEditorEnabled(false);
    dd->SetReadOnly(true);
    dd->SetReadOnly(false);
    tabIn();
    EXPECT_EQ(caretColumns(), 0) << "after a read-only spell";
}

// A focused edit that takes no typing paints its value as selected where the edit shows it: the
// edit aligns a value by its own reading order, so a Hebrew value stands at the right edge, in
// either direction of the window.
TEST_F(ExtDropDownTest, TheValuePaintedAsSelectedStandsWhereTheEditShowsIt)
{
    auto* before = new QLineEdit(&window);
    before->setGeometry(100, 60, 80, 21);
    before->show();
    QWidget::setTabOrder(before, dd);
    dd->SetEditorEnabled(false);
    // The first and last columns of the value's area that hold text: dark on the plain edit,
    // light on the selection colour.
    const auto textSpan = [this](bool onHighlight) {
        const QImage shot = dd->grab().toImage();
        int first = -1, last = -1;
        for (int x = 4; x < dd->EditRect().right - 1; ++x)
            for (int y = 5; y < shot.height() - 5; ++y) {
                const int g = qGray(shot.pixel(x, y));
                if (onHighlight ? g > 200 : g < 100) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
            }
        return std::make_pair(first, last);
    };
    const struct {
        QString value;
        bool atRight;
    } values[] = {{QStringLiteral("WWW"), false}, {QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD"), true}};
    for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        window.setLayoutDirection(dir);
        for (const auto& v : values) {
            SCOPED_TRACE((dir == Qt::LeftToRight ? "left to right, " : "right to left, ") + v.value.toStdString());
            dd->SetText(v.value);
            UserClick(before, QPoint(5, 5));
            ASSERT_FALSE(dd->hasFocus());
            const auto shown = textSpan(false);
            ASSERT_GE(shown.first, 0);
            ASSERT_EQ(shown.second > dd->EditRect().width() / 2, v.atRight);
            UserKey(window, Qt::Key_Tab);
            ASSERT_TRUE(dd->hasFocus());
            const auto selected = textSpan(true);
            ASSERT_GE(selected.first, 0);
            EXPECT_LE(std::abs(selected.first - shown.first), 4) << "the value stays where it stood";
            EXPECT_LE(std::abs(selected.second - shown.second), 4);
        }
    }
    window.setLayoutDirection(Qt::LeftToRight);
}

TEST_F(ExtDropDownTest, PopupInsideTheScreenAtEveryCorner)
{
    ASSERT_EQ(ScreenRect(), QRect(0, 0, 1280, 1024));
    const QPoint corners[] = {{0, 0}, {1280 - 150, 0}, {0, 1024 - 21}, {1280 - 150, 1024 - 21}};
    for (const QPoint& at : corners) {
        dd->move(at);
        dd->ShowDropDown();
        ASSERT_TRUE(dd->DroppedDown());
        const QRect popup = dd->DropDownForm()->geometry();
        EXPECT_TRUE(ScreenRect().contains(popup)) << at.x() << "," << at.y();
        const QRect edit(dd->mapToGlobal(QPoint(0, 0)), dd->size());
        EXPECT_TRUE(popup.top() >= edit.bottom() || popup.bottom() <= edit.top()) << at.y();
        dd->HideDropDown(false);
    }
}

// The base with its steps written down as they happen, with what the popup shows at each.
class RecordingDropDown : public PanelDropDown {
public:
    using PanelDropDown::PanelDropDown;
    void BeforeDropDown() override
    {
        log.push_back("before");
        PanelDropDown::BeforeDropDown();
    }
    void SizeDropDownForm() override
    {
        log.push_back("size at " + where());
        PanelDropDown::SizeDropDownForm();
    }
    void PlaceDropDownControl() override
    {
        log.push_back("place");
        PanelDropDown::PlaceDropDownControl();
    }
    void AdjustDropDownHeight(int& height) override
    {
        log.push_back("adjust " + std::to_string(height) + (DropDownForm()->isVisible() ? " shown" : " hidden") +
                      (DroppedDown() ? " dropped" : ""));
        height += adjustBy;
    }
    std::string where() const
    {
        const QPoint p = DropDownForm()->pos();
        return std::to_string(p.x()) + "," + std::to_string(p.y());
    }
    std::vector<std::string> log;
    int adjustBy = 0;
};

// Writes the popup's show and hide into the edit's log, with the size it shows at.
class PopupWatcher : public QObject {
public:
    explicit PopupWatcher(RecordingDropDown* dd) : m_dd(dd) { dd->DropDownForm()->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        const QSize s = m_dd->DropDownForm()->size();
        const std::string size = std::to_string(s.width()) + "x" + std::to_string(s.height());
        if (e->type() == QEvent::Show)
            m_dd->log.push_back("show " + size);
        else if (e->type() == QEvent::Hide)
            m_dd->log.push_back("hide");
        return false;
    }

private:
    RecordingDropDown* m_dd;
};

class DropDownShowSequenceTest : public DropDownWindowTest {
protected:
    void SetUp() override
    {
        DropDownWindowTest::SetUp();
        // A panel inside the window, so that the edit's place in its parent is not its place on
        // the screen.
        panel = new QWidget(&window);
        panel->setGeometry(40, 30, 1240, 994);
        panel->show();
        dd = new RecordingDropDown(panel);
        Put(dd, 100, 100);
        watcher = std::make_unique<PopupWatcher>(dd);
    }
    QPoint Anchor() const { return dd->mapToGlobal(QPoint(0, 0)); }
    QWidget* panel = nullptr;
    RecordingDropDown* dd = nullptr;
    std::unique_ptr<PopupWatcher> watcher;
};

TEST_F(DropDownShowSequenceTest, StepsInOrder)
{
    const QPoint anchor = Anchor();
    ASSERT_EQ(anchor, QPoint(140, 130));
    struct Case {
        bool shadow, force;
        std::vector<std::string> shown; // the popup's show and hide as it opens
    };
    const Case cases[] = {
        {true, false, {"show 80x50"}},
        {false, true, {"show 80x50"}},
        {true, true, {"show 80x50", "hide", "show 80x50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shadow " << c.shadow << ", force " << c.force);
        dd->DropDownShadow = c.shadow;
        dd->ForceShadow = c.force;
        dd->log.clear();
        int dropUps = 0;
        bool formShadowAtOnDropDown = !c.shadow;
        dd->OnDropUp = [&](QObject*, bool) { ++dropUps; };
        dd->OnDropDown = [&](QObject*, bool&) {
            TDropDownForm* f = dd->DropDownForm();
            dd->log.push_back(std::string("ondropdown at ") + dd->where() + (f->isVisible() ? " shown" : " hidden") +
                              (dd->DroppedDown() ? " dropped" : ""));
            formShadowAtOnDropDown = f->Shadow;
            EXPECT_EQ(f->minimumSize(), QSize(80, 50));
        };
        const quint64 deactivated = dd->DropDownForm()->DeActivateTime();
        clock.advance(1000);
        dd->ShowDropDown();
        ASSERT_TRUE(dd->DroppedDown());
        // Sized at the edit's own place in its parent, placed below the edit on the screen
        // before OnDropDown, shown without its size, adjusted, then given place and size.
        std::vector<std::string> expected = {"before", "size at 100,100", "place", "ondropdown at 140,150 hidden"};
        expected.insert(expected.end(), c.shown.begin(), c.shown.end());
        expected.push_back("adjust 122 shown");
        EXPECT_EQ(dd->log, expected);
        EXPECT_EQ(formShadowAtOnDropDown, c.shadow);
        EXPECT_EQ(dd->DropDownForm()->geometry(), QRect(140, 150, 180, 122));
        EXPECT_EQ(dropUps, 0) << "showing twice is no drop-up";
        EXPECT_EQ(dd->DropDownForm()->DeActivateTime(), deactivated) << "nor a deactivation";
        dd->HideDropDown(false);
        EXPECT_EQ(dropUps, 1);
        dd->OnDropUp = nullptr;
        dd->OnDropDown = nullptr;
    }
}

TEST_F(DropDownShowSequenceTest, TheRightEdgeIsCorrectedAfterOnDropDown)
{
    dd->move(1240 - 150, 100); // the edit ends at the screen's right edge; the popup is wider
    const QPoint anchor = Anchor();
    QPoint atOnDropDown;
    dd->OnDropDown = [&](QObject*, bool&) { atOnDropDown = dd->DropDownForm()->pos(); };
    dd->ShowDropDown();
    ASSERT_TRUE(dd->DroppedDown());
    EXPECT_EQ(atOnDropDown, QPoint(anchor.x(), anchor.y() + 20));
    EXPECT_EQ(dd->DropDownForm()->geometry(), QRect(1280 - 180, anchor.y() + 20, 180, 122));
    dd->OnDropDown = nullptr;
}

TEST_F(DropDownShowSequenceTest, NothingIsMovedVertically)
{
    // An edit on the screen's bottom row: with dpDown the popup hangs below the screen, with
    // dpUp above an edit at the top it starts above the screen.
    struct Case {
        const char* what;
        QPoint at; // in the panel
        TDropPosition position;
        int top; // of the popup, relative to the edit's top on the screen
    };
    const Case cases[] = {
        {"down at the bottom", {100, 994 - 21}, dpDown, 20},
        {"up at the top", {100, 0}, dpUp, -122},
        {"auto at the top: below", {100, 0}, dpAuto, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dd->move(c.at);
        dd->DropPosition = c.position;
        dd->ShowDropDown();
        ASSERT_TRUE(dd->DroppedDown());
        EXPECT_EQ(dd->DropDownForm()->geometry(), QRect(Anchor() + QPoint(0, c.top), QSize(180, 122)));
        dd->HideDropDown(false);
    }
}

TEST_F(DropDownShowSequenceTest, AboveTheEditThePopupEndsOnItsTopEdgeWhateverItsFinalHeight)
{
    dd->move(100, 994 - 21); // too low: the popup opens above
    // With the height it was placed with, with a remembered taller size, and with a kind that
    // shrinks it as it shows.
    struct Case {
        const char* what;
        QSize userSize; // -1 x -1: none
        int adjustBy;
        QSize expected;
    };
    const Case cases[] = {
        {"as sized", {-1, -1}, 0, {180, 122}},
        {"remembered taller", {260, 300}, 0, {260, 300}},
        {"adjusted shorter", {-1, -1}, -40, {180, 82}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.userSize.width() > 0) {
            dd->ShowDropDown();
            dd->DropDownForm()->SizeFromGrip(c.userSize);
            dd->HideDropDown(false);
        } else {
            dd->SetDropDownWidth(1); // forgets the remembered size
            dd->SetDropDownWidth(0);
            dd->panel->resize(180, 120); // which the panel took over when it filled the popup
        }
        dd->adjustBy = c.adjustBy;
        dd->log.clear();
        dd->ShowDropDown();
        ASSERT_TRUE(dd->DroppedDown());
        const QRect g = dd->DropDownForm()->geometry();
        EXPECT_EQ(g.size(), c.expected);
        EXPECT_EQ(g.bottom() + 1, Anchor().y()) << "bottom on the edit's top edge";
        EXPECT_EQ(g.left(), Anchor().x());
        dd->HideDropDown(false);
    }
}

TEST_F(ExtDropDownTest, LabelPositions)
{
    dd->SetLabelCaption(QStringLiteral("Name"));
    QLabel* label = dd->Label();
    ASSERT_NE(label, nullptr);
    const int w = QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("Name"));
    EXPECT_EQ(label->pos(), QPoint(100 - w - 4, 100));
    dd->SetLabelPosition(lpTopLeft);
    EXPECT_EQ(label->pos(), QPoint(100, 100 - label->height() - 4));
    dd->SetLabelPosition(lpBottomRight);
    EXPECT_EQ(label->pos(), QPoint(100 + 150 - label->width(), 100 + 21 + 4));
    dd->SetLabelPosition(lpRightCenter);
    dd->SetLabelMargin(6);
    EXPECT_EQ(label->pos(), QPoint(100 + 150 + 6, 100 + (21 - label->height()) / 2));
    // The label takes the edit's font while ParentFont is on, its own LabelFont after.
    QFont big = dd->font();
    big.setPointSize(big.pointSize() + 6);
    dd->setFont(big);
    EXPECT_EQ(label->font().pointSize(), big.pointSize());
    QFont bold = dd->font();
    bold.setBold(true);
    dd->SetLabelFont(bold);
    EXPECT_FALSE(label->font().bold()) << "LabelFont is not taken while ParentFont is on";
    dd->SetParentFont(false);
    dd->SetLabelFont(bold);
    EXPECT_TRUE(label->font().bold());
    dd->SetLabelPosition(lpLeftTop);
    const int wb = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Name"));
    EXPECT_EQ(label->x(), 100 - wb - 6) << "placed by the width in its font";
    // An accelerator's mark takes no room beside the edit ("&&" shows one "&").
    const struct {
        const char* caption;
        const char* shown;
    } marks[] = {{"&Name", "Name"}, {"N&ame", "Name"}, {"R&&D", "R&D"}, {"&R&&D", "R&D"}};
    for (const auto& m : marks) {
        SCOPED_TRACE(m.caption);
        dd->SetLabelCaption(QString::fromLatin1(m.caption));
        EXPECT_EQ(label->x(), 100 - QFontMetrics(bold).horizontalAdvance(QString::fromLatin1(m.shown)) - 6);
    }
    dd->SetLabelCaption(QStringLiteral("Name"));
    // The label shows and hides with the edit.
    dd->hide();
    EXPECT_FALSE(label->isVisible());
    dd->show();
    EXPECT_TRUE(label->isVisible());
    // An edit labelled before its window opens shows its label when the window does.
    QWidget dialog;
    auto* e = new PanelDropDown(&dialog);
    e->setGeometry(120, 10, 100, 21);
    e->SetLabelCaption(QStringLiteral("Port"));
    dialog.show();
    ASSERT_NE(e->Label(), nullptr);
    EXPECT_TRUE(e->Label()->isVisible());
    // An edit labelled before it has a parent shows no label window of its own; given a parent,
    // it takes its label along, and again when it moves to another.
    auto* loose = new PanelDropDown(nullptr);
    loose->SetLabelCaption(QStringLiteral("Loose"));
    ASSERT_NE(loose->Label(), nullptr);
    EXPECT_FALSE(loose->Label()->isVisible());
    for (QWidget* parent : {static_cast<QWidget*>(&dialog), &window}) {
        loose->setParent(parent);
        loose->setGeometry(120, 40, 100, 21);
        loose->show();
        EXPECT_EQ(loose->Label()->parentWidget(), parent);
        EXPECT_FALSE(loose->Label()->isWindow());
        EXPECT_TRUE(loose->Label()->isVisible());
        EXPECT_EQ(loose->Label()->pos(),
                  QPoint(120 - QFontMetrics(loose->Label()->font()).horizontalAdvance(QStringLiteral("Loose")) - 4, 40));
    }
}

TEST_F(ExtDropDownTest, HeaderAndFooterBars)
{
    dd->DropDownHeader().SetVisible(true);
    dd->DropDownHeader().Caption = QStringLiteral("<b>Pick</b>");
    for (const char* caption : {"A", "B", "C"})
        dd->DropDownHeader().Buttons().Add()->SetCaption(QString::fromLatin1(caption));
    dd->DropDownHeader().Buttons()[0]->Height = 40;
    dd->DropDownFooter().SetVisible(true);
    TFooterButton* cancel = dd->DropDownFooter().Buttons().Add();
    cancel->SetCaption(QStringLiteral("Cancel"));
    cancel->ModalResult = mrCancel;
    TFooterButton* retry = dd->DropDownFooter().Buttons().Add();
    retry->SetCaption(QStringLiteral("Retry"));
    retry->ModalResult = mrRetry;
    QList<int> footerClicks;
    dd->OnDropDownFooterButtonClick = [&](QObject*, int index) { footerClicks << index; };
    dd->DropDownBorderWidth = 3;
    dd->SetText(QStringLiteral("kept"));
    dd->ShowDropDown();
    TDropDownForm* form = dd->DropDownForm();
    TExtHeader* header = form->Header();
    TExtFooter* footer = form->Footer();
    ASSERT_TRUE(header && footer);
    EXPECT_TRUE(header->isVisible() && footer->isVisible());
    // A three-pixel frame on every side.
    EXPECT_EQ(header->geometry().topLeft(), QPoint(3, 3));
    EXPECT_EQ(footer->geometry().bottom(), form->height() - 4);
    EXPECT_EQ(dd->panel->geometry().left(), 3);
    EXPECT_EQ(dd->panel->geometry().top(), 3 + header->height());
    // Buttons right to left in collection order; a tall one cut to the button area (22 - 5).
    const auto& hb = header->ButtonControls();
    ASSERT_EQ(hb.size(), 3u);
    EXPECT_LT(hb[1]->x(), hb[0]->x());
    EXPECT_LT(hb[2]->x(), hb[1]->x());
    EXPECT_EQ(hb[0]->x() + hb[0]->width(), header->width() - 2);
    EXPECT_EQ(hb[0]->height(), 17);
    // The footer's buttons stop before the grip; without a sizeable popup they may go to right - 2.
    const auto& fb = footer->ButtonControls();
    EXPECT_EQ(fb[0]->x() + fb[0]->width(), footer->width() - 14);
    dd->SetEditText(QStringLiteral("changed"));
    Click(fb[1], QPoint(3, 3)); // retry: the popup stays open
    EXPECT_TRUE(dd->DroppedDown());
    Click(fb[0], QPoint(3, 3)); // cancel: closes and restores
    EXPECT_FALSE(dd->DroppedDown());
    EXPECT_EQ(dd->GetText(), QStringLiteral("kept"));
    EXPECT_EQ(footerClicks, (QList<int>{1, 0}));
    dd->DropDownSizeable = false;
    dd->ShowDropDown();
    EXPECT_EQ(footer->ButtonControls()[0]->x() + footer->ButtonControls()[0]->width(), footer->width() - 2);
}

// The caption of a bar stands beside its buttons, whichever side they stand on: it is never
// painted under them.
TEST_F(ExtDropDownTest, BarCaptionStandsBesideTheButtonsOnEitherSide)
{
    THeaderAppearance& a = dd->DropDownHeader();
    a.SetVisible(true);
    a.Color = 0xFFFFFF;
    a.ColorTo = clNone;
    a.BorderColor = clNone;
    a.Caption = QStringLiteral("Caption");
    for (const char* caption : {"A", "B"})
        a.Buttons().Add()->SetCaption(QString::fromLatin1(caption));
    for (const TButtonAlignment side : {baRight, baLeft}) {
        SCOPED_TRACE(side == baRight ? "buttons at the right" : "buttons at the left");
        a.ButtonAlignment = side;
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(dd->DroppedDown());
        TExtHeader* header = dd->DropDownForm()->Header();
        ASSERT_NE(header, nullptr);
        // The bar's own painting, without its buttons.
        QImage own(header->size(), QImage::Format_RGB32);
        header->render(&own, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        int outside = 0, under = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x) {
                if (qGray(own.pixel(x, y)) > 100)
                    continue;
                bool onButton = false;
                for (const TExtButton* b : header->ButtonControls())
                    onButton = onButton || b->geometry().contains(x, y);
                ++(onButton ? under : outside);
            }
        EXPECT_GT(outside, 20) << "the caption shows";
        EXPECT_EQ(under, 0) << "nothing of it under the buttons";
        UserKey(window, Qt::Key_Escape);
        ASSERT_FALSE(dd->DroppedDown());
    }
}

// The bars as painted: the header's border line along its bottom under the popup's own frame,
// the footer's grip dots (white, the border colour one pixel up and left), and a background
// handler that takes the place of everything but the buttons.
TEST_F(ExtDropDownTest, BarsPaintTheirBorderGripAndBackgroundHandler)
{
    const Color face = 0xC0C0C0, border = 0x0000FF; // red
    for (TBarAppearance* a : {static_cast<TBarAppearance*>(&dd->DropDownHeader()),
                              static_cast<TBarAppearance*>(&dd->DropDownFooter())}) {
        a->SetVisible(true);
        a->Color = face;
        a->ColorTo = clNone;
        a->BorderColor = border;
        a->BorderWidth = 1;
    }
    dd->DropDownBorderWidth = 1;
    dd->DropDownBorderColor = 0x000000;
    dd->ShowDropDown();
    TExtHeader* header = dd->DropDownForm()->Header();
    TExtFooter* footer = dd->DropDownForm()->Footer();
    ASSERT_TRUE(header && footer);
    auto pixel = [](QWidget* w, int x, int y) { return fromQColor(w->grab().toImage().pixelColor(x, y)); };
    const int hw = header->width(), hh = header->height();
    EXPECT_EQ(pixel(header, hw / 2, hh - 1), border) << "the bottom line";
    EXPECT_EQ(pixel(header, hw / 2, hh / 2), face);
    EXPECT_NE(pixel(header, hw / 2, 0), border) << "no top line under the popup's frame";
    // The grip in the rectangle right - 17 .. right - 2 of the footer: the dot of row 2, column 13.
    const int fw = footer->width(), fh = footer->height();
    const int gx = fw - 1 - 16 + 13, gy = fh - 2;
    EXPECT_EQ(pixel(footer, gx + 1, gy + 1), clWhite);
    EXPECT_EQ(pixel(footer, gx - 1, gy - 1), border);
    dd->HideDropDown(true);

    // A background handler paints the bar alone: no border, no grip.
    dd->OnDrawFooter = [](QObject*, Canvas& c, const Rect& r) {
        c.brush() = Brush{clGreen, BrushStyle::Solid};
        c.fillRect(r);
    };
    dd->ShowDropDown();
    EXPECT_EQ(pixel(footer, gx + 1, gy + 1), clGreen);
    EXPECT_EQ(pixel(footer, fw / 2, 0), clGreen);
    dd->HideDropDown(true);
}

// Each bar asks its own text event for the caption it paints, and its own background event
// paints it in place of the appearance: the header OnGetHeaderText and OnDrawHeader, the footer
// OnGetFooterText and OnDrawFooter.
TEST_F(ExtDropDownTest, EachBarPaintsThroughItsOwnTextAndBackgroundEvents)
{
    using Getter = TExtCustomDropDown::GetTextEvent TExtCustomDropDown::*;
    using Drawer = TExtCustomDropDown::DrawBackGroundEvent TExtCustomDropDown::*;
    const struct {
        const char* name;
        bool footer;
        Getter text;
        Drawer draw;
    } bars[] = {
        {"header", false, &TExtCustomDropDown::OnGetHeaderText, &TExtCustomDropDown::OnDrawHeader},
        {"footer", true, &TExtCustomDropDown::OnGetFooterText, &TExtCustomDropDown::OnDrawFooter},
    };
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.name);
        dd->DropDownHeader().SetVisible(!bar.footer);
        dd->DropDownFooter().SetVisible(bar.footer);
        TBarAppearance& a = bar.footer ? static_cast<TBarAppearance&>(dd->DropDownFooter())
                                       : static_cast<TBarAppearance&>(dd->DropDownHeader());
        a.Caption = QStringLiteral("caption");
        QStringList asked;
        (dd->*bar.text) = [&](QObject*, QString& text) {
            asked << text;
            text = QStringLiteral("changed");
        };
        dd->ShowDropDown();
        QWidget* shown = bar.footer ? static_cast<QWidget*>(dd->DropDownForm()->Footer())
                                    : static_cast<QWidget*>(dd->DropDownForm()->Header());
        ASSERT_TRUE(shown && shown->isVisible());
        shown->grab();
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.last(), QStringLiteral("caption"));
        dd->HideDropDown(true);

        (dd->*bar.draw) = [](QObject*, Canvas& c, const Rect& r) {
            c.brush() = Brush{clGreen, BrushStyle::Solid};
            c.fillRect(r);
        };
        dd->ShowDropDown();
        const QImage image = shown->grab().toImage();
        EXPECT_EQ(fromQColor(image.pixelColor(image.width() / 2, image.height() / 2)), clGreen);
        dd->HideDropDown(true);
        (dd->*bar.text) = nullptr;
        (dd->*bar.draw) = nullptr;
    }
}

// Bar buttons: Return on a focused footer button closes by its modal result without the button
// event; the hot face is plain ColorHot; pressing one button of a group releases the other.
TEST_F(ExtDropDownTest, BarButtonsKeysHotFaceAndGroups)
{
    dd->DropDownFooter().SetVisible(true);
    TFooterButton* ok = dd->DropDownFooter().Buttons().Add();
    ok->SetCaption(QStringLiteral("OK"));
    ok->ModalResult = mrOk;
    int events = 0;
    dd->OnDropDownFooterButtonClick = [&](QObject*, int) { ++events; };
    dd->SetText(QStringLiteral("old"));
    dd->ShowDropDown();
    dd->SetEditText(QStringLiteral("new"));
    TExtButton* button = dd->DropDownForm()->Footer()->ButtonControls().at(0);
    Key(button, Qt::Key_Return);
    EXPECT_FALSE(dd->DroppedDown());
    EXPECT_EQ(dd->GetText(), QStringLiteral("new")) << "OK keeps the value";
    EXPECT_EQ(events, 0) << "no button event for a key";

    QWidget bar;
    bar.resize(100, 30);
    TExtButtonAppearance look;
    look.SetColor(clWhite);
    look.SetColorHot(0x00FF00);
    look.SetColorHotTo(0x0000FF);
    TExtButton a(&bar), b(&bar);
    for (TExtButton* x : {&a, &b}) {
        x->SetAppearance(&look);
        x->SetGroupIndex(1);
        x->resize(30, 20);
    }
    b.move(40, 0);
    bar.show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&a, &enter);
    ASSERT_TRUE(a.Hot());
    EXPECT_EQ(fromQColor(a.grab().toImage().pixelColor(15, 3)), Color(0x00FF00)) << "plain, not towards ColorHotTo";
    EXPECT_EQ(fromQColor(a.grab().toImage().pixelColor(15, 16)), Color(0x00FF00));
    Click(&a, QPoint(5, 5));
    EXPECT_TRUE(a.Down());
    Click(&b, QPoint(5, 5));
    EXPECT_TRUE(b.Down());
    EXPECT_FALSE(a.Down()) << "the group's other button went up";
}

// "&" in a bar button's caption marks its accelerator: Alt and that letter in the popup or its
// control clicks the button (with the button event); without Alt the letter is typed.
TEST_F(ExtDropDownTest, BarButtonAcceleratorsClick)
{
    EXPECT_EQ(CaptionAccelerator(QStringLiteral("&OK")), QChar(u'O'));
    EXPECT_EQ(CaptionAccelerator(QStringLiteral("Salt && &pepper")), QChar(u'p'));
    EXPECT_TRUE(CaptionAccelerator(QStringLiteral("A && B")).isNull());
    EXPECT_TRUE(CaptionAccelerator(QStringLiteral("End&")).isNull());

    dd->DropDownHeader().SetVisible(true);
    dd->DropDownHeader().Buttons().Add()->SetCaption(QStringLiteral("&Reset"));
    THeaderButton* off = dd->DropDownHeader().Buttons().Add();
    off->SetCaption(QStringLiteral("&Xtra"));
    off->SetEnabled(false);
    dd->DropDownFooter().SetVisible(true);
    TFooterButton* cancel = dd->DropDownFooter().Buttons().Add();
    cancel->SetCaption(QStringLiteral("&Cancel"));
    cancel->ModalResult = mrCancel;
    QList<int> headerClicks, footerClicks;
    dd->OnDropDownHeaderButtonClick = [&](QObject*, int i) { headerClicks << i; };
    dd->OnDropDownFooterButtonClick = [&](QObject*, int i) { footerClicks << i; };
    dd->SetText(QStringLiteral("v"));
    dd->end(false);
    dd->ShowDropDown();
    TDropDownForm* form = dd->DropDownForm();
    Key(form, Qt::Key_R, Qt::AltModifier, QStringLiteral("r"));
    EXPECT_EQ(headerClicks, QList<int>{0});
    EXPECT_EQ(dd->GetText(), QStringLiteral("v")) << "the letter is not typed";
    Key(form, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
    EXPECT_EQ(headerClicks, QList<int>{0});
    EXPECT_EQ(dd->GetText(), QStringLiteral("vr")) << "without Alt the letter is typed";
    Key(form, Qt::Key_X, Qt::AltModifier, QStringLiteral("x"));
    EXPECT_EQ(headerClicks, QList<int>{0}) << "a disabled button does not click";
    dd->SetEditText(QStringLiteral("w"));
    // From the popup's control: Cancel closes, restoring the value, and raises its event.
    Key(dd->panel, Qt::Key_C, Qt::AltModifier, QStringLiteral("c"));
    EXPECT_FALSE(dd->DroppedDown());
    EXPECT_EQ(dd->GetText(), QStringLiteral("v")) << "the value last written is back";
    EXPECT_EQ(footerClicks, QList<int>{0});
    // A letter typed on a focused bar button is its accelerator without Alt. The popup's control
    // takes the focus as the popup opens; Tab there, which the control leaves, goes on to the
    // first button of the bars.
    dd->panel->setFocusPolicy(Qt::StrongFocus);
    dd->FocusControl = dd->panel;
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(dd->DroppedDown());
    ASSERT_EQ(QApplication::focusWidget(), dd->panel);
    UserKey(window, Qt::Key_Tab);
    TExtButton* reset = form->Header()->ButtonControls().at(0);
    ASSERT_EQ(QApplication::focusWidget(), reset);
    EXPECT_TRUE(dd->DroppedDown());
    UserKey(window, Qt::Key_C);
    EXPECT_FALSE(dd->DroppedDown());
    EXPECT_EQ(footerClicks, (QList<int>{0, 0}));
    EXPECT_EQ(headerClicks, QList<int>{0}) << "the focused button itself does not click";
}

// The drop-down button as a push button without visual styles: flat, its glyph stands on the
// face colour (the glyph's top-left colour left out) in the face shrunk by 3 and moves with a
// press; not flat, a raised push button.
TEST_F(ExtDropDownTest, PushButtonFacesWithoutVisualStyles)
{
    SetThemeActive(false);
    TExtDropDownSpeedButton* b = dd->Button()->SpeedButton();
    b->SetButtonStyle(bsButton);
    b->Flat = true;
    Bitmap glyph(11, 11, clRed);
    glyph.setPixel(0, 0, clFuchsia); // the top-left pixel gives the transparent colour
    dd->SetDropDownButtonGlyph(glyph);
    auto pixel = [b](int x, int y) { return fromQColor(b->grab().toImage().pixelColor(x, y)); };
    const Color face = colorToRgb(clBtnFace);
    EXPECT_EQ(pixel(3, 3), face) << "the glyph's transparent pixel shows the face";
    EXPECT_EQ(pixel(3, 13), clRed);
    EXPECT_EQ(pixel(8, 8), clRed);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &press);
    EXPECT_EQ(pixel(4, 4), face) << "pressed, the glyph moves one pixel right and down";
    EXPECT_EQ(pixel(4, 14), clRed);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(50, 50), b->mapToGlobal(QPointF(50, 50)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &release);
    dd->HideDropDown(false);
    b->Flat = false;
    dd->SetDropDownButtonGlyph(Bitmap());
    EXPECT_EQ(pixel(b->width() - 1, b->height() - 1), colorToRgb(cl3DDkShadow)) << "the raised push button's dark outer edge";
    SetThemeActive(true);
}

TEST_F(ExtDropDownTest, StylesColourPopupBarsAndButtons)
{
    dd->SetComponentStyle(tsOffice2003Blue);
    EXPECT_EQ(dd->DropDownHeader().BorderColor, 0x000000u);
    EXPECT_EQ(dd->DropDownFooter().BorderColor, 0x962D00u);
    EXPECT_EQ(dd->ButtonAppearance().ColorHot(), 0xEBFDFFu);
    const Color border = dd->DropDownBorderColor;
    dd->SetComponentStyle(tsCustom);
    EXPECT_EQ(dd->GetComponentStyle(), tsCustom);
    EXPECT_EQ(dd->DropDownBorderColor, border);
    dd->SetComponentStyle(tsWindowsVista);
    EXPECT_EQ(dd->DropDownBorderColor, 0x979797u);
    TColorTones tones;
    tones.Background.BrushColor = 0x102030;
    tones.Background.BorderColor = 0x405060;
    dd->SetColorTones(tones);
    EXPECT_EQ(dd->Button()->ButtonColor, 0x102030u);
    EXPECT_EQ(dd->BorderColor(), 0x405060u);
    EXPECT_EQ(dd->Button()->ButtonTextColor, clNone);
    dd->SetSelectionColorStyle(scWindows7);
    EXPECT_EQ(dd->SelectionColor, 0xFCEBDCu);
}

} // namespace

namespace {

// How dark a pixel is (0 white .. 765 black).
int darkness(const QImage& image, QPoint p)
{
    const QColor c = image.pixelColor(p);
    return 765 - c.red() - c.green() - c.blue();
}

} // namespace

TEST_F(ExtDropDownTest, ThePopupCastsAShadowOnlyWhenAskedTo)
{
    window.setStyleSheet(QStringLiteral("background: white"));
    QApplication::processEvents();
    for (const auto& [wanted, force] : {std::pair{true, false}, std::pair{false, false}, std::pair{true, true},
                                         std::pair{false, true}}) {
        SCOPED_TRACE(wanted ? "DropDownShadow on" : "DropDownShadow off");
        SCOPED_TRACE(force ? "ForceShadow on" : "ForceShadow off");
        dd->DropDownShadow = wanted;
        dd->ForceShadow = force;
        dd->ShowDropDown();
        ASSERT_TRUE(dd->DroppedDown());
        TDropDownForm* form = dd->DropDownForm();
        DropShadow* shadow = form->ShadowWindow();
        ASSERT_NE(shadow, nullptr);
        QApplication::processEvents();
        if (DropShadow::NativePopupShadows()) {
            EXPECT_EQ(form->windowFlags().testFlag(Qt::NoDropShadowWindowHint), !wanted);
        } else {
            EXPECT_EQ(shadow->isVisible(), wanted);
            // The screen as a person sees it: the rows right of the popup and the columns below it
            // are darker than the window beyond the shadow, fading outwards.
            const QRect g = form->geometry();
            const QRect area = g.adjusted(-10, -10, 10, 10);
            // Composed as a compositing window system shows the windows: the edit's window, the
            // shadow over it, the popup on top.
            QImage screen(area.size(), QImage::Format_ARGB32_Premultiplied);
            {
                QPainter p(&screen);
                p.translate(-area.topLeft());
                p.drawPixmap(window.geometry().topLeft(), window.grab());
                if (shadow->isVisible())
                    p.drawPixmap(shadow->geometry().topLeft(), shadow->grab());
                p.drawPixmap(g.topLeft(), form->grab());
            }
            auto at = [&](int x, int y) { return QPoint(x - area.x(), y - area.y()); };
            const int midY = g.top() + g.height() / 2, midX = g.left() + g.width() / 2;
            const int right = g.right() + 1, bottom = g.bottom() + 1; // first pixels outside the popup
            const int beyond = darkness(screen, at(right + DropShadow::Depth + 2, midY));
            EXPECT_EQ(beyond, 0) << "the window's white beyond the shadow";
            if (wanted) {
                EXPECT_GT(darkness(screen, at(right, midY)), darkness(screen, at(right + DropShadow::Depth - 1, midY)));
                EXPECT_GT(darkness(screen, at(right + DropShadow::Depth - 1, midY)), beyond);
                EXPECT_GT(darkness(screen, at(midX, bottom)), 0);
                EXPECT_EQ(darkness(screen, at(g.left() - 1, midY)), 0) << "no shadow on the left";
                EXPECT_EQ(darkness(screen, at(g.right() - 5, g.top() - 1)), 0) << "nor above (beside the edit)";
                EXPECT_EQ(shadow->geometry(), g.translated(DropShadow::Depth, DropShadow::Depth));
                // It follows the popup when the grip sizes it.
                form->SizeFromGrip(g.size() + QSize(30, 20));
                EXPECT_EQ(shadow->geometry(), form->geometry().translated(DropShadow::Depth, DropShadow::Depth));
            } else {
                EXPECT_EQ(darkness(screen, at(right, midY)), 0);
                EXPECT_EQ(darkness(screen, at(midX, bottom)), 0);
            }
        }
        dd->HideDropDown(false);
        EXPECT_FALSE(shadow->isVisible()) << "the shadow goes with the popup";
    }
}

namespace {

// A key the edit type rewrites the text for (the money value regrouped, the sign toggled, a word
// re-cased) is taken back by Ctrl+Z, where the rewrite left nothing to take back. A text the
// program writes afterwards is not taken back to the user's.
TEST_F(ExtDropDownTest, CtrlZTakesBackAKeyTheEditTypeRewroteTheTextFor)
{
    const struct {
        const char* name;
        TDropDownEditType type;
        int precision;
        const char* value;
        const char* typed; // typed at the end of the value
        const char* rewritten;
        const char* byUser; // the value as the user types it, or null: written by the program
        const char* back;   // the value typed with its last key taken back
    } rows[] = {
        {"money regrouped", etMoney, 0, "1,234", "5", "12,345", nullptr, nullptr},
        {"money typed and regrouped", etMoney, 0, "1,234", "5", "12,345", "1234", "123"},
        {"sign toggled", etNumeric, 0, "123", "-", "-123", nullptr, nullptr},
        {"sign toggled on a typed value", etNumeric, 0, "123", "-", "-123", "123", "12"},
        {"sign toggled in a float", etFloat, 2, "1.50", "-", "-1.50", nullptr, nullptr},
        {"a word re-cased", etMixedCase, 0, "Two ", "w", "Two W", nullptr, nullptr},
        {"a typed word re-cased", etMixedCase, 0, "Two ", "w", "Two W", "two ", "Two"},
    };
    dd->Signed = true;
    for (const bool framed : {false, true}) {
        dd->Prefix = framed ? QStringLiteral("$ ") : QString();
        dd->Suffix = framed ? QStringLiteral(" kg") : QString();
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (framed ? " with a prefix and a suffix" : ""));
            dd->SetEditType(r.type);
            dd->SetPrecision(r.precision);
            const QString value = QString::fromLatin1(r.value);
            dd->SetText(value);
            ASSERT_EQ(dd->GetText(), value);
            dd->setCursorPosition(int(dd->Prefix.length() + value.length()));
            UserType(window, QString::fromLatin1(r.typed));
            ASSERT_EQ(dd->GetText(), QString::fromLatin1(r.rewritten));
            if (r.byUser) {
                // The value typed key by key before (rewritten on its way, too).
                dd->SetText(QString()); // a number type writes "0", typed over
                UserKey(window, Qt::Key_A, Qt::ControlModifier);
                UserType(window, QString::fromLatin1(r.byUser));
                ASSERT_EQ(dd->GetText(), value);
                UserType(window, QString::fromLatin1(r.typed));
                ASSERT_EQ(dd->GetText(), QString::fromLatin1(r.rewritten));
            }
            int changes = 0;
            dd->OnChange = [&](QObject*) { ++changes; };
            UserKey(window, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(dd->GetText(), value) << "Ctrl+Z";
            EXPECT_EQ(dd->text(), dd->Prefix + value + dd->Suffix);
            EXPECT_EQ(changes, 1);
            EXPECT_TRUE(dd->GetIsModified());
            // A second Ctrl+Z takes back the key typed before, if any.
            UserKey(window, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(dd->GetText(), QString::fromLatin1(r.byUser ? r.back : r.value));
            dd->OnChange = nullptr;

            // Written by the program after the key: Ctrl+Z keeps the program's text.
            UserType(window, QString::fromLatin1(r.typed));
            dd->SetText(QStringLiteral("7"));
            const QString written = dd->GetText();
            UserKey(window, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(dd->GetText(), written);
        }
    }
    dd->Signed = false;
    dd->Prefix.clear();
    dd->Suffix.clear();
    dd->SetEditType(etString);
}

} // namespace

// A paste is the user's edit whichever key brings it: Ctrl+Z takes it back, and the keys typed
// before it stay to be taken back in turn.
TEST_F(ExtDropDownTest, CtrlZTakesBackAPasteOfEitherKey)
{
    const struct {
        const char* name;
        TDropDownEditType type;
        const char* pasted;
        const char* after;
    } rows[] = {
        {"text", etString, "xy", "12xy"},
        {"money regrouped", etMoney, "234", "12,234"},
        {"a word re-cased", etMixedCase, " ab", "12 Ab"},
    };
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Ctrl+V", Qt::Key_V, Qt::ControlModifier}, {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}};
    for (const auto& k : keys)
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.name) + " pasted with " + k.name);
            dd->SetEditType(r.type);
            dd->SetText(QStringLiteral("1"));
            UserKey(window, Qt::Key_End);
            UserType(window, QStringLiteral("2"));
            ASSERT_EQ(dd->GetText(), QStringLiteral("12"));
            QGuiApplication::clipboard()->setText(QString::fromLatin1(r.pasted));
            int changes = 0;
            dd->OnChange = [&](QObject*) { ++changes; };
            UserKey(window, k.key, k.modifiers);
            ASSERT_EQ(dd->GetText(), QString::fromLatin1(r.after));
            changes = 0;
            UserKey(window, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(dd->GetText(), QStringLiteral("12"));
            EXPECT_EQ(changes, 1);
            UserKey(window, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(dd->GetText(), QStringLiteral("1")) << "the key typed before the paste";
            dd->OnChange = nullptr;
        }
    QGuiApplication::clipboard()->clear();
    dd->SetEditType(etString);
}

namespace {

// A text the program writes from OnChange or OnKeyPress while the user types is the program's,
// not a part of the user's key: Ctrl+Z takes back at most the key's own edit made after it,
// and never goes past the program's text to one the edit showed before it or never showed.
TEST_F(ExtDropDownTest, CtrlZStopsAtATextTheProgramWritesDuringAKey)
{
    const struct {
        const char* name;
        TDropDownEditType type;
        const char* value;
        const char* typedBefore; // typed at the end first, one step of the box's history
        const char* key;
        const char* program; // what the handler writes, once
        bool onKeyPress;     // else OnChange
        const char* after;   // the text after the key
    } rows[] = {
        {"text, OnChange", etString, "xy", "bc", "a", "HELLO", false, "HELLO"},
        {"text, OnKeyPress", etString, "xy", "bc", "a", "HELLO", true, "aHELLO"},
        {"mixed case, OnChange", etMixedCase, "xy", "bc", "a", "HELLO", false, "Hello"},
        {"mixed case, OnKeyPress", etMixedCase, "xy", "bc", "a", "HELLO", true, "Ahello"},
        {"money, OnChange", etMoney, "1", "23", "4", "777", false, "777"},
        {"money, OnKeyPress", etMoney, "1", "23", "4", "777", true, "4,777"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        dd->SetEditType(r.type);
        dd->SetText(QString::fromLatin1(r.value));
        UserKey(window, Qt::Key_End);
        UserType(window, QString::fromLatin1(r.typedBefore));
        const QString program = QString::fromLatin1(r.program);
        bool once = true;
        const auto write = [&] {
            if (std::exchange(once, false))
                dd->SetText(program);
        };
        if (r.onKeyPress)
            dd->OnKeyPress = [&](QObject*, QChar&) { write(); };
        else
            dd->OnChange = [&](QObject*) { write(); };
        UserType(window, QString::fromLatin1(r.key));
        ASSERT_EQ(dd->GetText(), QString::fromLatin1(r.after));
        dd->OnKeyPress = nullptr;
        dd->OnChange = nullptr;
        for (int i = 0; i < 2; ++i) {
            UserKey(window, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(dd->GetText(), program) << "Ctrl+Z number " << i + 1;
        }
    }
    dd->SetEditType(etString);
}

} // namespace

namespace {

// Ctrl+Z after a key whose text the edit type wrote anew leaves the caret and the selection as
// the key found them, as it does after a plain key, not the whole text selected.
TEST_F(ExtDropDownTest, CtrlZAfterARewrittenKeyPutsTheCaretBackWhereTheKeyFoundIt)
{
    const struct {
        const char* name;
        TDropDownEditType type;
        const char* value;
        int anchor; // in the value
        int caret;
        const char* key;
        const char* rewritten;
    } rows[] = {
        {"plain text", etString, "Two ", 4, 4, "w", "Two w"},
        {"a word re-cased", etMixedCase, "Two ", 4, 4, "w", "Two W"},
        {"the sign toggled, caret inside", etNumeric, "123", 1, 1, "-", "-123"},
        {"money regrouped", etMoney, "1,234", 5, 5, "5", "12,345"},
        {"money typed over a selection", etMoney, "1,234", 5, 3, "9", "129"},
        {"the sign toggled, selection backwards", etNumeric, "123", 3, 1, "-", "-123"},
    };
    dd->Signed = true;
    for (const bool framed : {false, true}) {
        dd->Prefix = framed ? QStringLiteral("$ ") : QString();
        dd->Suffix = framed ? QStringLiteral(" kg") : QString();
        const int pl = int(dd->Prefix.length());
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (framed ? " with a prefix and a suffix" : ""));
            dd->SetEditType(r.type);
            dd->SetText(QString::fromLatin1(r.value));
            dd->setSelection(pl + r.anchor, r.caret - r.anchor);
            UserType(window, QString::fromLatin1(r.key));
            ASSERT_EQ(dd->GetText(), QString::fromLatin1(r.rewritten));
            UserKey(window, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(dd->GetText(), QString::fromLatin1(r.value));
            EXPECT_EQ(dd->cursorPosition(), pl + r.caret);
            EXPECT_EQ(dd->selectedText().length(), std::abs(r.caret - r.anchor));
            if (r.anchor != r.caret) {
                EXPECT_EQ(dd->selectionStart(), pl + std::min(r.anchor, r.caret));
            }
        }
        // Two regrouped keys, the caret moved between them: each Ctrl+Z puts it back where its
        // own key found it.
        SCOPED_TRACE(framed ? "two keys with a prefix and a suffix" : "two keys");
        dd->SetEditType(etMoney);
        dd->SetText(QStringLiteral("1,234"));
        dd->setCursorPosition(pl + 5);
        UserType(window, QStringLiteral("5"));
        ASSERT_EQ(dd->GetText(), QStringLiteral("12,345"));
        dd->setCursorPosition(pl + 1);
        UserType(window, QStringLiteral("6"));
        ASSERT_EQ(dd->GetText(), QStringLiteral("162,345"));
        UserKey(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(dd->GetText(), QStringLiteral("12,345"));
        EXPECT_EQ(dd->cursorPosition(), pl + 1);
        UserKey(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(dd->GetText(), QStringLiteral("1,234"));
        EXPECT_EQ(dd->cursorPosition(), pl + 5);
        EXPECT_FALSE(dd->hasSelectedText());
    }
    dd->Signed = false;
    dd->Prefix.clear();
    dd->Suffix.clear();
    dd->SetEditType(etString);
}

} // namespace

namespace {

// Control keys that type nothing (Ctrl+Y, Ctrl+B) leave every type's value, caret and selection
// as they are, modify nothing and report no change; Escape leaves the value selected. A mixed-case
// edit re-cased the value and moved the caret on such a key, and the text types marked the value
// modified.
TEST_F(ExtDropDownTest, ControlKeysThatTypeNothingChangeNothingInEveryType)
{
    const TDropDownEditType types[] = {etString,   etNumeric, etFloat, etUppercase, etMixedCase,    etLowerCase,
                                       etPassword, etMoney,   etRange, etHex,       etAlphaNumeric, etValidChars};
    dd->ValidChars = QStringLiteral("12ab ");
    for (const bool framed : {false, true}) {
        dd->Prefix = framed ? QStringLiteral("$ ") : QString();
        dd->Suffix = framed ? QStringLiteral(" kg") : QString();
        const int pl = int(dd->Prefix.length());
        for (const TDropDownEditType type : types) {
            SCOPED_TRACE(std::to_string(int(type)) + (framed ? " with a prefix and a suffix" : ""));
            dd->SetEditType(type);
            dd->CanUndo = type != etPassword; // a password takes nothing back on Escape
            const bool letters = type == etString || type == etMixedCase || type == etLowerCase ||
                                 type == etPassword || type == etValidChars;
            dd->SetText(letters ? QStringLiteral("ab ab") : QStringLiteral("12"));
            const QString before = dd->text();
            int changes = 0;
            dd->OnChange = [&](QObject*) { ++changes; };
            for (const Qt::Key key : {Qt::Key_Y, Qt::Key_B}) {
                dd->setSelection(pl + 2, -1);
                UserKey(window, key, Qt::ControlModifier);
                EXPECT_EQ(dd->text(), before);
                EXPECT_EQ(dd->cursorPosition(), pl + 1);
                EXPECT_EQ(dd->selectedText().length(), 1);
                EXPECT_FALSE(dd->GetIsModified());
            }
            dd->setCursorPosition(pl + 1);
            UserKey(window, Qt::Key_Escape);
            EXPECT_EQ(dd->text(), before);
            if (dd->CanUndo) {
                EXPECT_EQ(dd->selectedText(), dd->GetText()) << "Escape selects the value";
            }
            EXPECT_EQ(changes, 0);
            dd->OnChange = nullptr;
        }
    }
    dd->Prefix.clear();
    dd->Suffix.clear();
    dd->SetEditType(etString);
    dd->CanUndo = true;
}

} // namespace

namespace {

// Text dropped on the edit or pasted with the middle button is the user's edit, as a paste by a
// key is: Ctrl+Z takes it back, and the key typed before it stays to be taken back in turn.
TEST_F(ExtDropDownTest, CtrlZTakesBackADropAndAMiddleButtonPaste)
{
    const struct {
        const char* name;
        TDropDownEditType type;
        const char* brought;
        const char* after;
    } rows[] = {
        {"text", etString, "xy", "12xy"},
        {"money regrouped", etMoney, "234", "12,234"},
    };
    const QPoint at(dd->width() - 30, dd->height() / 2); // behind the text
    for (const bool drop : {true, false})
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (drop ? ", dropped" : ", the middle button"));
            dd->SetEditType(r.type);
            dd->SetText(QStringLiteral("1"));
            UserKey(window, Qt::Key_End);
            UserType(window, QStringLiteral("2"));
            ASSERT_EQ(dd->GetText(), QStringLiteral("12"));
            const QString brought = QString::fromLatin1(r.brought);
            if (drop) {
                QMimeData mime;
                mime.setText(brought);
                QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(dd, &enter);
                QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(dd, &move);
                QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(dd, &dropped);
            } else {
                platform::setSelectionTextSource([brought]() -> std::optional<QString> { return brought; });
                QTest::mouseClick(dd, Qt::MiddleButton, Qt::NoModifier, at);
                platform::setSelectionTextSource({});
            }
            ASSERT_EQ(dd->GetText(), QString::fromLatin1(r.after));
            UserKey(window, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(dd->GetText(), QStringLiteral("12"));
            UserKey(window, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(dd->GetText(), QStringLiteral("1")) << "the key typed before";
        }
    dd->SetEditType(etString);
}

} // namespace

namespace {

// A key typed after the edit type was changed to one that rewrites nothing is a step of its own:
// Ctrl+Z takes it back to the text the last rewritten key left, then that key, where the two
// went back at once.
TEST_F(ExtDropDownTest, CtrlZTakesBackAKeyTypedAfterAChangeOfTypeAloneThenTheRewrittenKey)
{
    const struct {
        const char* name;
        TDropDownEditType from;
        const char* typed; // after "1", each key rewritten
        TDropDownEditType to;
        const char* steps[3]; // the text, then after each Ctrl+Z
    } rows[] = {
        {"mixed case to text", etMixedCase, " ab", etString, {"1 Abx", "1 Ab", "1 A"}},
        {"mixed case to upper case", etMixedCase, " ab", etUppercase, {"1 AbX", "1 Ab", "1 A"}},
        {"money to upper case", etMoney, "234", etUppercase, {"1,234X", "1,234", "123"}},
        {"the sign to text", etNumeric, "-", etString, {"-1x", "-1", "1"}},
    };
    dd->Signed = true;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        dd->SetEditType(r.from);
        dd->SetText(QStringLiteral("1"));
        UserKey(window, Qt::Key_End);
        UserType(window, QString::fromLatin1(r.typed));
        dd->SetEditType(r.to);
        UserKey(window, Qt::Key_End);
        UserType(window, QStringLiteral("x"));
        ASSERT_EQ(dd->GetText(), QString::fromLatin1(r.steps[0]));
        for (int i = 1; i < 3; ++i) {
            UserKey(window, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(dd->GetText(), QString::fromLatin1(r.steps[i])) << "Ctrl+Z number " << i;
            EXPECT_FALSE(dd->hasSelectedText());
        }
    }
    dd->Signed = false;
    dd->SetEditType(etString);
}

} // namespace

namespace {

// A text the program writes from OnClipboardCopy, OnClipboardCut or OnClipboardPaste while the
// user's key copies, cuts or pastes ends the edit's history as every write of the program's
// does: Ctrl+Z takes back at most the key's own edit made after it, and never goes past the
// program's text to the one the edit showed before it.
TEST_F(ExtDropDownTest, CtrlZStopsAtATextTheProgramWritesFromAClipboardEvent)
{
    enum Event { copy, cut, paste };
    const struct {
        const char* name;
        Event event;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } rows[] = {
        {"Ctrl+C", copy, Qt::Key_C, Qt::ControlModifier},
        {"Ctrl+X", cut, Qt::Key_X, Qt::ControlModifier},
        {"Shift+Delete", cut, Qt::Key_Delete, Qt::ShiftModifier},
        {"Ctrl+V", paste, Qt::Key_V, Qt::ControlModifier},
        {"Shift+Insert", paste, Qt::Key_Insert, Qt::ShiftModifier},
    };
    const QString program = QStringLiteral("PROG");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        dd->SetText(QStringLiteral("ab"));
        UserKey(window, Qt::Key_End);
        UserType(window, QStringLiteral("c"));
        UserKey(window, Qt::Key_Left, Qt::ShiftModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("xy"));
        bool once = true;
        const TClipboardEvent write = [&](QObject*, const QString&, bool&) {
            if (std::exchange(once, false))
                dd->SetText(program);
        };
        (r.event == copy ? dd->OnClipboardCopy : r.event == cut ? dd->OnClipboardCut : dd->OnClipboardPaste) = write;
        UserKey(window, r.key, r.mods);
        dd->OnClipboardCopy = dd->OnClipboardCut = dd->OnClipboardPaste = nullptr;
        ASSERT_FALSE(once) << "the event was raised";
        for (int i = 0; i < 2; ++i) {
            UserKey(window, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(dd->GetText(), program) << "Ctrl+Z number " << i + 1;
        }
    }
    QGuiApplication::clipboard()->clear();
}

} // namespace

namespace {

// The program's write of the text the edit shows ends the edit's history as every write of the
// program's does, and leaves the caret, the selection and the change notices alone; the value
// written anew as the focus leaves the edit is no write of that kind: the user's history goes on.
TEST_F(ExtDropDownTest, TheProgramsWriteOfTheShownTextEndsTheHistoryButLeavingTheEditDoesNot)
{
    for (const bool editText : {false, true}) {
        SCOPED_TRACE(editText ? "SetEditText" : "SetText");
        dd->SetText(QStringLiteral("ab"));
        UserKey(window, Qt::Key_End);
        UserType(window, QStringLiteral("cd"));
        UserKey(window, Qt::Key_Left, Qt::ShiftModifier);
        int changes = 0;
        dd->OnChange = [&](QObject*) { ++changes; };
        if (editText)
            dd->SetEditText(QStringLiteral("abcd"));
        else
            dd->SetText(QStringLiteral("abcd"));
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(dd->cursorPosition(), 3);
        EXPECT_EQ(dd->selectedText(), QStringLiteral("d"));
        UserKey(window, Qt::Key_Z, Qt::ControlModifier);
        dd->OnChange = nullptr;
        EXPECT_EQ(dd->GetText(), QStringLiteral("abcd"));
    }

    auto* other = new QLineEdit(&window);
    other->setGeometry(400, 100, 100, 21);
    other->show();
    dd->SetEditType(etFloat);
    dd->SetPrecision(2);
    dd->SetText(QStringLiteral("12.50"));
    UserKey(window, Qt::Key_Home);
    UserType(window, QStringLiteral("3"));
    ASSERT_EQ(dd->GetText(), QStringLiteral("312.50"));
    UserClick(other, QPoint(50, 10));
    ASSERT_TRUE(other->hasFocus());
    UserClick(dd, QPoint(20, 10));
    ASSERT_TRUE(dd->hasFocus());
    EXPECT_EQ(dd->GetText(), QStringLiteral("312.50")) << "written anew as it was";
    UserKey(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dd->GetText(), QStringLiteral("12.50"));
    dd->SetPrecision(0);
    dd->SetEditType(etString);
}

} // namespace

namespace {

// The drop-down with the focus loss a test runs itself: an exception thrown into Qt's focus
// dispatch does not come back out cleanly, so the step is run here as the focus change runs it.
class LeavingDropDown : public PanelDropDown {
public:
    using PanelDropDown::PanelDropDown;
    void Leave()
    {
        QFocusEvent e(QEvent::FocusOut, Qt::OtherFocusReason);
        focusOutEvent(&e);
    }
};

// A change handler that throws while the value is written anew as the edit is left leaves the
// edit as any other afterwards: the program's write of the text it shows still ends its history.
TEST_F(ExtDropDownTest, AHandlerThrowingAsTheEditIsLeftLeavesLaterWritesEndingTheHistory)
{
    auto* e = new LeavingDropDown(&window);
    Put(e, 100, 150);
    e->SetEditType(etFloat);
    e->SetPrecision(2);
    e->SetText(QStringLiteral("12.50"));
    UserClick(e, QPoint(20, 10));
    ASSERT_TRUE(e->hasFocus());
    UserKey(window, Qt::Key_End);
    UserKey(window, Qt::Key_Backspace);
    ASSERT_EQ(e->GetText(), QStringLiteral("12.5"));
    e->OnChange = [](QObject*) { throw std::runtime_error("change failed"); };
    EXPECT_THROW(e->Leave(), std::runtime_error);
    e->OnChange = nullptr;
    ASSERT_EQ(e->GetText(), QStringLiteral("12.50"));

    UserKey(window, Qt::Key_Home);
    UserType(window, QStringLiteral("3"));
    ASSERT_EQ(e->GetText(), QStringLiteral("312.50"));
    e->SetText(QStringLiteral("312.50"));
    UserKey(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e->GetText(), QStringLiteral("312.50"));
}

} // namespace

namespace {

// A write of the program's that finds the text the edit shows never moves a character of a
// masked text: a blank the user left between the digits stays where it is, whether the mask has
// literal blanks, optional digits or required ones. It ends the edit's history wherever a text
// the mask takes shows it so; a blank where a digit is required, with a digit after it, is
// shown by none, and there the history stays rather than the digits moving.
TEST_F(ExtDropDownTest, AWriteOfTheShownTextKeepsAMaskedTextInPlace)
{
    const struct {
        const char* mask;
        const char* loaded;
        int caret; // where the user deletes one character
        const char* shown;
        bool historyEnds;
    } cases[] = {
        {"!90:00:00;1; ", "12:34:56", 3, "12: 4:56", false}, // a required digit before a digit
        {"!90:00:00;1; ", "12:34:56", 0, " 2:34:56", true},  // an optional digit
        {"!90:00:00;1; ", "12:34:56", 1, "1 :34:56", true},  // a required digit before a literal
        {"000 000;1;_", "123 456", 1, "1_3 456", false},     // a literal blank behind
        {"000 000;1;_", "123 456", 2, "12_ 456", true},      // a required digit before a literal blank
        {"999;1;_", "123", 1, "1_3", true},                  // optional digits
        {"0 0_0;1;_", "1 2 3", 2, "1 _ 3", true},            // literal blanks on both sides
        {"99 99;1; ", "12 34", 1, "1  34", true},            // the blank is a literal's character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask + std::string(" / ") + c.shown);
        dd->SetEditMask(QString::fromLatin1(c.mask));
        dd->SetEditText(QString::fromLatin1(c.loaded));
        ASSERT_EQ(dd->displayText(), QString::fromLatin1(c.loaded));
        ASSERT_TRUE(dd->hasFocus());
        dd->InputSetCaret(c.caret);
        UserKey(window, Qt::Key_Delete);
        ASSERT_EQ(dd->displayText(), QString::fromLatin1(c.shown));
        const QString value = dd->GetText();
        dd->SetText(value);
        EXPECT_EQ(dd->displayText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(dd->GetText(), value);
        UserKey(window, Qt::Key_Z, Qt::ControlModifier);
        if (c.historyEnds)
            EXPECT_EQ(dd->displayText(), QString::fromLatin1(c.shown)) << "the deleted digit came back";
        else
            EXPECT_EQ(dd->displayText(), QString::fromLatin1(c.loaded));
        dd->SetEditMask(QString());
    }
}

} // namespace

namespace {

// A text pasted into a masked edit goes in where the caret stands in what the edit shows: a
// blank the user left before the caret is no character of the text, where the paste was put in
// one place further on for each such blank, behind the character after the caret.
TEST_F(ExtDropDownTest, APasteIntoAMaskedTextGoesInWhereTheCaretStands)
{
    const struct {
        const char* mask;
        const char* loaded;
        int deleted; // where the user deletes one character
        int caret;
        const char* pasted;
        const char* shown;
        int selected = 0; // the characters selected from the caret on
    } cases[] = {
        {"!90:00:00;1; ", "12:34:56", 3, 4, "3", "12:34:56"}, // before the digit after the blank
        {"!90:00:00;1; ", "12:34:56", 0, 1, "1", "12:34:56"}, // behind an optional blank
        {"000 000;1;_", "123 456", 1, 2, "9", "193 456"},
        {"!90:00:00;1; ", "12:34:56", 3, 3, "3", "12:34:56"}, // on the blank itself
        // The mask's blank is also the character of the literal after it: the blank left is
        // still none of the text's characters, also where a selection ends on it.
        {"999 999;1; ", "123 456", 2, 2, "3", "123 456"},
        {"999 999;1; ", "123 456", 2, 1, "9", "19  456", 2}, // "2" and the blank selected
        {"999 999;1; ", "123 456", 2, 0, "78", "78  456", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask + std::string(" / caret ") + std::to_string(c.caret));
        dd->SetEditMask(QString::fromLatin1(c.mask));
        dd->SetEditText(QString::fromLatin1(c.loaded));
        ASSERT_TRUE(dd->hasFocus());
        dd->InputSetCaret(c.deleted);
        UserKey(window, Qt::Key_Delete);
        if (c.selected > 0)
            dd->setSelection(c.caret, c.selected);
        else
            dd->InputSetCaret(c.caret);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        UserKey(window, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(dd->displayText(), QString::fromLatin1(c.shown));
        dd->SetEditMask(QString());
    }
}

} // namespace

namespace {

// A paste into a masked edit never pushes a character the user had out of the edit: where the
// mask has no place left for the characters after the caret the paste is refused, as a paste
// longer than the edit's maximum length is; one that fits, also into a blank the user left, is
// taken.
TEST_F(ExtDropDownTest, APasteIntoAMaskedTextNeverPushesACharacterOut)
{
    const struct {
        const char* loaded;
        int deleted; // where the user deletes one character, -1 for none
        int caret;
        int selected; // the characters selected from the caret on
        const char* pasted;
        const char* shown;
    } cases[] = {
        {"123 456", 2, 4, 0, "3", "12  456"},   // behind the blank: the 6 would go
        {"123 456", 2, 2, 0, "39", "12  456"},  // two characters into one blank
        {"123 456", 2, 2, 1, "34", "12  456"},  // the blank selected, two characters
        {"123 456", 2, 2, 1, "3", "123 456"},   // the blank selected, one character fills it
        {"123 456", 2, 2, 0, "3", "123 456"},   // the caret on the blank
        {"123 45", -1, 6, 0, "6", "123 456"},   // no blank left, a place at the end
        {"123 456", -1, 7, 0, "7", "123 456"},  // no place left at all
        {"123 456", -1, 0, 7, "654 321", "654 321"},
        {"", -1, 0, 0, "123456", "123 456"},
    };
    dd->SetEditMask(QStringLiteral("999 999;1; "));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.loaded) + " / caret " + std::to_string(c.caret) + " / " + c.pasted);
        dd->SetEditText(QString::fromLatin1(c.loaded));
        ASSERT_TRUE(dd->hasFocus());
        if (c.deleted >= 0) {
            dd->InputSetCaret(c.deleted);
            UserKey(window, Qt::Key_Delete);
        }
        if (c.selected > 0)
            dd->setSelection(c.caret, c.selected);
        else
            dd->InputSetCaret(c.caret);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        UserKey(window, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(dd->displayText(), QString::fromLatin1(c.shown));
    }
    dd->SetEditMask(QString());
}

} // namespace

namespace {

// The clipboard events of a masked edit are handed the characters the user selected, where a
// blank the user left before the selection moved the part handed on one place further on.
TEST_F(ExtDropDownTest, TheClipboardEventsOfAMaskedEditHandOnTheSelectedCharacters)
{
    dd->SetEditMask(QStringLiteral("!90:00:00;1; "));
    dd->SetEditText(QStringLiteral("12:34:56"));
    ASSERT_TRUE(dd->hasFocus());
    dd->InputSetCaret(3);
    UserKey(window, Qt::Key_Delete);
    ASSERT_EQ(dd->displayText(), QStringLiteral("12: 4:56"));
    QString handed;
    dd->OnClipboardCopy = [&](QObject*, const QString& value, bool&) { handed = value; };
    dd->OnClipboardCut = dd->OnClipboardCopy;
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_X}) {
        SCOPED_TRACE(key == Qt::Key_C ? "copy" : "cut");
        handed.clear();
        dd->setSelection(4, 4);
        ASSERT_EQ(dd->selectedText(), QStringLiteral("4:56"));
        UserKey(window, key, Qt::ControlModifier);
        EXPECT_EQ(handed, QStringLiteral("4:56"));
    }
}

// The same where the mask's blank is also the character of the literal after the blank left:
// the literal is handed on, the blank is not.
TEST_F(ExtDropDownTest, TheClipboardEventsHandOnALiteralThatLooksLikeTheBlank)
{
    dd->SetEditMask(QStringLiteral("999 999;1; "));
    dd->SetEditText(QStringLiteral("123 456"));
    ASSERT_TRUE(dd->hasFocus());
    dd->InputSetCaret(2);
    UserKey(window, Qt::Key_Delete);
    ASSERT_EQ(dd->displayText(), QStringLiteral("12  456"));
    ASSERT_EQ(dd->GetText(), QStringLiteral("12 456"));
    QString handed;
    dd->OnClipboardCopy = [&](QObject*, const QString& value, bool&) { handed = value; };
    const struct {
        int start, length;
        const char* part;
    } cases[] = {
        {3, 4, " 456"}, // from the literal on
        {2, 2, " "},    // the blank and the literal
        {0, 3, "12"},   // up to the literal
        {1, 5, "2 45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        handed.clear();
        dd->setSelection(c.start, c.length);
        UserKey(window, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(handed, QString::fromLatin1(c.part));
    }
}

} // namespace

namespace {

// Ctrl+Z takes a paste into a masked edit back as one step, to the text and the selection it
// found, and the next Ctrl+Z the key before it, where the paste ended the edit's history and
// nothing was taken back. The caret stands behind the pasted characters in the places the edit
// shows, past the literals the pasted text left out.
TEST_F(ExtDropDownTest, CtrlZTakesAPasteIntoAMaskedEditBackAsOneStep)
{
    const struct {
        const char* loaded;
        int caret;
        int selected; // from the caret on; negative: selected backwards
        const char* pasted;
        const char* shown;
        int anchorAfter, caretAfter;
    } cases[] = {
        {"", 0, 0, "123456", "123 456", 7, 7},
        {"12", 1, 0, "9", "192    ", 2, 2},
        {"12", 2, 0, "34", "123 4  ", 5, 5},
        {"123 456", 0, 7, "654 321", "654 321", 0, 7},
        {"123 45", 5, -3, "9", "129 5  ", 2, 4},
    };
    dd->SetEditMask(QStringLiteral("999 999;1; "));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.loaded) + " / " + c.pasted);
        dd->SetEditText(QString::fromLatin1(c.loaded));
        ASSERT_TRUE(dd->hasFocus());
        const QString loaded = dd->displayText();
        // A key the user typed before: a step of its own.
        dd->InputSetCaret(int(QString::fromLatin1(c.loaded).size()));
        UserKey(window, Qt::Key_Delete);
        const QString typed = dd->displayText();
        if (c.selected != 0)
            dd->setSelection(c.caret, c.selected);
        else
            dd->InputSetCaret(c.caret);
        const int caret = dd->cursorPosition();
        const QString selected = dd->selectedText();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        UserKey(window, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(dd->displayText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(dd->cursorPosition(), c.caretAfter);
        EXPECT_EQ(dd->hasSelectedText() ? dd->selectionStart() : dd->cursorPosition(), qMin(c.anchorAfter, c.caretAfter));
        UserKey(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(dd->displayText(), typed);
        EXPECT_EQ(dd->cursorPosition(), caret);
        EXPECT_EQ(dd->selectedText(), selected);
        UserKey(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(dd->displayText(), loaded) << "the paste took the key before with it";
    }
    dd->SetEditMask(QString());
}

} // namespace

namespace {

// A key in a masked edit whose type rewrites the text (a word re-cased) is a step Ctrl+Z takes back
// like any other key, to the text and the caret the key found, and the keys before it stay to be
// taken back in turn. Before, the rewrite wrote the text anew, which ended the edit's history.
TEST_F(ExtDropDownTest, CtrlZTakesBackAKeyTheTypeRewroteInAMaskedEdit)
{
    dd->SetEditType(etMixedCase);
    for (const char* mask : {"aaaaaaaa;_", "aaa-aa;_", "aaa-aa;0;_"}) {
        SCOPED_TRACE(mask);
        dd->SetEditMask(QString::fromLatin1(mask));
        dd->SetEditText(QString());
        dd->InputSetCaret(0);
        const QString empty = dd->displayText();
        UserType(window, QStringLiteral("a"));
        const QString a = dd->displayText();
        ASSERT_TRUE(a.startsWith(u'A'));
        UserType(window, QStringLiteral("b"));
        const QString ab = dd->displayText();
        ASSERT_TRUE(ab.startsWith(QStringLiteral("Ab")));
        // Typed over the first place: the word re-cased.
        UserKey(window, Qt::Key_Home);
        UserType(window, QStringLiteral("d"));
        ASSERT_TRUE(dd->displayText().startsWith(QStringLiteral("Db")));
        UserKey(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(dd->displayText(), ab);
        EXPECT_EQ(dd->cursorPosition(), 0);
        UserKey(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(dd->displayText(), a);
        UserKey(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(dd->displayText(), empty);
    }
    dd->SetEditMask(QString());
    dd->SetEditType(etString);
}

TEST_F(ExtDropDownTest, MixedCaseTypingInAMaskWithALiteralGoesOnPastTheLiteral)
{
    // The re-cased text is written back whole; the caret must stay where the key left it, which
    // in a mask is past any literal the key stepped over.
    dd->SetEditType(etMixedCase);
    const struct {
        const char* mask;
        const char* typed;
        const char* shown;
        int caret;
    } cases[] = {
        {"aa-aa;_", "abcd", "Ab-Cd", 5},
        {"aa-aa;0;_", "abcd", "Ab-Cd", 5},
        {"aa-aa;_", "abc", "Ab-C_", 4},
        {"a--aa;_", "abc", "A--Bc", 5},
        {"aaa;_", "xyz", "Xyz", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        dd->SetEditMask(QString::fromLatin1(c.mask));
        dd->SetEditText(QString());
        dd->InputSetCaret(0);
        UserType(window, QString::fromLatin1(c.typed));
        EXPECT_EQ(dd->displayText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(dd->cursorPosition(), c.caret);
    }
    // Typed over a place in the middle: the caret goes on to the next place.
    dd->SetEditMask(QStringLiteral("aa-aa;_"));
    dd->SetEditText(QString());
    dd->InputSetCaret(0);
    UserType(window, QStringLiteral("abcd"));
    UserKey(window, Qt::Key_Home);
    UserKey(window, Qt::Key_Right);
    UserType(window, QStringLiteral("xy"));
    EXPECT_EQ(dd->displayText(), QStringLiteral("Ax-Yd"));
    EXPECT_EQ(dd->cursorPosition(), 4);
    dd->SetEditMask(QString());
    dd->SetEditType(etString);
}

} // namespace
