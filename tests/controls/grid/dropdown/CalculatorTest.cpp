#include "DropDownFixture.h"
#include "controls/grid/dropdown/CalculatorDropDown.h"
#include <QClipboard>
#include <functional>

using namespace dropdown_test;
using namespace platform;

namespace {

class CalculatorTest : public DropDownWindowTest {
protected:
    void SetUp() override
    {
        DropDownWindowTest::SetUp();
        calc = new TExtCalculatorDropdown(&window);
        Put(calc, 300, 300);
    }
    // Clicks the keypad button with this caption.
    void Press(const QString& caption)
    {
        TCustomButtonPanel* pad = calc->Keypad();
        for (int i = 0; i < pad->Buttons().Count(); ++i) {
            if (pad->Buttons()[i]->Caption == caption) {
                const Rect r = pad->Buttons()[i]->ButtonRect;
                Click(pad, QPoint(r.left + r.width() / 2, r.top + r.height() / 2));
                return;
            }
        }
        FAIL() << caption.toStdString();
    }
    TExtCalculatorDropdown* calc = nullptr;
};

TEST_F(CalculatorTest, TypedIntoTheEdit)
{
    calc->SetEditText(QString());
    Type(calc, QStringLiteral("12*3\r"));
    EXPECT_EQ(calc->GetText(), QStringLiteral("36.00"));
    EXPECT_FALSE(calc->DroppedDown());
    EXPECT_DOUBLE_EQ(calc->Value(), 36);
}

// A new calculator shows 0 in its number format; the first digit typed where the user clicked
// (before the zero) starts the number instead of joining that zero, which made 7 read 70.00.
TEST_F(CalculatorTest, FirstDigitReplacesTheZeroShown)
{
    const struct {
        int precision;
        bool thousands;
        const char* shown;
        const char* after75;
    } cases[] = {
        {2, false, "0.00", "75.00"},
        {3, false, "0.000", "75.000"},
        {2, true, "0.00", "75.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after75);
        auto* fresh = new TExtCalculatorDropdown(&window);
        fresh->SetPrecision(c.precision);
        fresh->SetShowThousandSeparator(c.thousands);
        Put(fresh, 300, 360);
        ASSERT_EQ(fresh->GetText(), QString::fromLatin1(c.shown));
        Click(fresh, QPoint(3, 10));
        Type(fresh, QStringLiteral("75"));
        EXPECT_EQ(fresh->GetText(), QString::fromLatin1(c.after75));
        Type(fresh, QStringLiteral("+5="));
        EXPECT_DOUBLE_EQ(fresh->Value(), 80);
        delete fresh;
    }
}

// The caret at the end of the number shown, where a click in the edit or the last keypad click
// leaves it: a digit that starts a new number replaces the zero, the "Error" or the result of the
// operator before it, where the full decimals of "0.00" made the edit drop it.
TEST_F(CalculatorTest, ADigitAtTheEndStartsTheNewNumber)
{
    const QPoint end(calc->width() - 30, 10);
    Click(calc, end);
    ASSERT_EQ(calc->InputSelStart(), 4);
    Type(calc, QStringLiteral("4"));
    EXPECT_EQ(calc->GetText(), QStringLiteral("4.00"));
    EXPECT_TRUE(calc->GetIsModified());
    Type(calc, QStringLiteral("+"));
    ASSERT_EQ(calc->GetText(), QStringLiteral("4.00"));
    Click(calc, end);
    Type(calc, QStringLiteral("6="));
    EXPECT_EQ(calc->GetText(), QStringLiteral("10.00"));
    Type(calc, QStringLiteral("/0="));
    ASSERT_EQ(calc->GetText(), QStringLiteral("Error"));
    Click(calc, end);
    Type(calc, QStringLiteral("8"));
    EXPECT_EQ(calc->GetText(), QStringLiteral("8.00"));
    // A digit that joins the number shown still keeps to its decimals.
    Click(calc, end);
    Type(calc, QStringLiteral("9"));
    EXPECT_EQ(calc->GetText(), QStringLiteral("8.00"));

    // In the popup: a keypad click, then a digit typed.
    Key(calc, Qt::Key_F4);
    ASSERT_TRUE(calc->DroppedDown());
    Press(QStringLiteral("C"));
    calc->InputSetCaret(4);
    Type(calc->DropDownForm(), QStringLiteral("3"));
    EXPECT_EQ(calc->GetText(), QStringLiteral("3.00"));
}

// A number typed with a whole part of 0, or from its decimal separator after an operator, keeps
// its decimals, in the edit and in the popup, where the zero shown took its first decimal for
// a new number ("0.5" read 5).
TEST_F(CalculatorTest, DecimalsTypedAfterAZeroOrTheSeparatorStayDecimals)
{
    const struct {
        bool popup;
        const char* typed;
        const char* result;
    } cases[] = {
        {false, "0.5+1=", "1.50"}, {false, "0.25*4=", "1.00"}, {false, "12+.5=", "12.50"},
        {true, "0.5+1\r", "1.50"}, {true, "2*.25\r", "0.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* fresh = new TExtCalculatorDropdown(&window);
        Put(fresh, 300, 360);
        if (c.popup) {
            Key(fresh, Qt::Key_F4);
            ASSERT_TRUE(fresh->DroppedDown());
            Type(fresh->DropDownForm(), QString::fromUtf8(c.typed));
            EXPECT_FALSE(fresh->DroppedDown());
        } else {
            Click(fresh, QPoint(3, 10));
            Type(fresh, QString::fromUtf8(c.typed));
        }
        EXPECT_EQ(fresh->GetText(), QString::fromUtf8(c.result));
        delete fresh;
    }
}

// A read-only calculator keeps its value whatever is typed: operators, "=" and Return, "C", a
// digit after an operator, Backspace and Delete calculate nothing, and no popup opens.
TEST_F(CalculatorTest, ReadOnlyKeepsItsValueWhateverIsTyped)
{
    calc->SetText(QStringLiteral("12"));
    calc->SetReadOnly(true);
    const QString shown = calc->GetText();
    ASSERT_EQ(shown, QStringLiteral("12.00"));
    const struct {
        const char* name;
        Qt::Key key;
    } keys[] = {
        {"+", Qt::Key_Plus},        {"5", Qt::Key_5},          {"=", Qt::Key_Equal},
        {"C", Qt::Key_C},           {"*", Qt::Key_Asterisk},   {"7", Qt::Key_7},
        {"Return", Qt::Key_Return}, {"%", Qt::Key_Percent},    {"-", Qt::Key_Minus},
        {"/", Qt::Key_Slash},       {"0", Qt::Key_0},          {"Return", Qt::Key_Return},
        {"Backspace", Qt::Key_Backspace}, {"Delete", Qt::Key_Delete}, {"F4", Qt::Key_F4},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        UserKey(window, k.key);
        EXPECT_EQ(calc->GetText(), shown);
        EXPECT_FALSE(calc->DroppedDown());
    }
    // Writable again, the same keys calculate.
    calc->SetReadOnly(false);
    UserType(window, QStringLiteral("+3="));
    EXPECT_EQ(calc->GetText(), QStringLiteral("15.00"));
}

// The editing keys are no calculator keys: Ctrl+A selects the value and changes nothing, Ctrl+C
// copies, Ctrl+X cuts, Ctrl+V pastes a number (and nothing else) and Ctrl+Z takes back a key.
TEST_F(CalculatorTest, EditingKeysWorkInTheEdit)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    calc->SetText(QStringLiteral("12"));
    calc->SetIsModified(false);
    ASSERT_EQ(calc->GetText(), QStringLiteral("12.00"));
    int changes = 0;
    calc->OnChange = [&](QObject*) { ++changes; };
    calc->InputSetCaret(1);

    UserKey(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(calc->selectedText(), QStringLiteral("12.00"));
    EXPECT_EQ(calc->GetText(), QStringLiteral("12.00"));
    EXPECT_FALSE(calc->GetIsModified()) << "Ctrl+A modifies nothing";
    EXPECT_EQ(changes, 0);

    clipboard->setText(QStringLiteral("before"));
    UserKey(window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("12.00"));
    UserKey(window, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(calc->GetText(), QString());
    UserKey(window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(calc->GetText(), QStringLiteral("12.00"));
    EXPECT_TRUE(calc->GetIsModified());

    // A text that is no number is not pasted over the value, nor into it.
    for (const char* notANumber : {"abc", "1-2", "5+3"}) {
        SCOPED_TRACE(notANumber);
        clipboard->setText(QString::fromLatin1(notANumber));
        UserKey(window, Qt::Key_A, Qt::ControlModifier);
        UserKey(window, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(calc->GetText(), QStringLiteral("12.00"));
        calc->InputSetCaret(1);
        UserKey(window, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(calc->GetText(), QStringLiteral("12.00"));
    }

    // A key typed is taken back.
    calc->InputSetCaret(0);
    UserType(window, QStringLiteral("7"));
    ASSERT_EQ(calc->GetText(), QStringLiteral("712.00"));
    UserKey(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(calc->GetText(), QStringLiteral("12.00"));

    // A number pasted after an operator is the number entered: the digits typed after it join it
    // and "=" calculates with it.
    UserType(window, QStringLiteral("+"));
    clipboard->setText(QStringLiteral("3"));
    UserKey(window, Qt::Key_A, Qt::ControlModifier);
    UserKey(window, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(calc->GetText(), QStringLiteral("3.00"));
    calc->InputSetCaret(1);
    UserType(window, QStringLiteral("1="));
    EXPECT_EQ(calc->GetText(), QStringLiteral("43.00"));
    calc->OnChange = nullptr;
}

// A read-only calculator still selects all and copies; cutting, pasting and taking back change
// nothing.
TEST_F(CalculatorTest, ReadOnlySelectsAllAndCopies)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    calc->SetText(QStringLiteral("12"));
    calc->SetReadOnly(true);
    calc->InputSetCaret(1);
    clipboard->setText(QStringLiteral("5"));
    UserKey(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(calc->selectedText(), QStringLiteral("12.00"));
    UserKey(window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("12.00"));
    clipboard->setText(QStringLiteral("5"));
    for (const Qt::Key key : {Qt::Key_X, Qt::Key_V, Qt::Key_Z}) {
        SCOPED_TRACE(int(key));
        UserKey(window, key, Qt::ControlModifier);
        EXPECT_EQ(calc->GetText(), QStringLiteral("12.00"));
    }
    calc->SetReadOnly(false);
}

TEST_F(CalculatorTest, KeypadByMouse)
{
    Key(calc, Qt::Key_F4);
    ASSERT_TRUE(calc->DroppedDown());
    EXPECT_EQ(calc->DropDownForm()->size(), QSize(230, 152));
    for (const char* b : {"1", "2", "+", "3", "="})
        Press(QString::fromLatin1(b));
    EXPECT_EQ(calc->GetText(), QStringLiteral("15.00"));
    Press(QStringLiteral("/"));
    Press(QStringLiteral("0"));
    Press(QStringLiteral("="));
    EXPECT_EQ(calc->GetText(), QStringLiteral("Error"));
    Press(QStringLiteral("C"));
    EXPECT_EQ(calc->GetText(), QStringLiteral("0.00"));
    EXPECT_TRUE(calc->DroppedDown());
}

TEST_F(CalculatorTest, TypedInThePopupAndEscape)
{
    calc->SetText(QStringLiteral("7"));
    Key(calc, Qt::Key_F4);
    TDropDownForm* form = calc->DropDownForm();
    Type(form, QStringLiteral("12+3"));
    EXPECT_EQ(calc->GetText(), QStringLiteral("3.00"));
    Key(form, Qt::Key_Escape);
    EXPECT_FALSE(calc->DroppedDown());
    EXPECT_EQ(calc->GetText(), QStringLiteral("7.00"));
    Key(calc, Qt::Key_F4);
    Type(form, QStringLiteral("12+3\r"));
    EXPECT_FALSE(calc->DroppedDown());
    EXPECT_EQ(calc->GetText(), QStringLiteral("15.00"));
    // Tab typed in the popup closes it keeping the value.
    Key(calc, Qt::Key_F4);
    Type(form, QStringLiteral("2"));
    Key(form, Qt::Key_Tab);
    EXPECT_FALSE(calc->DroppedDown());
    EXPECT_EQ(calc->GetText(), QStringLiteral("2.00"));
}

// A keypad on its own builds its buttons when it shows, draws a black frame and reports a click
// only where the press was released on the same button.
TEST_F(CalculatorTest, PanelOfItsOwn)
{
    TCustomButtonPanel pad(&window);
    pad.setGeometry(400, 400, 230, 150);
    QList<int> clicks;
    pad.OnButtonClick = [&](QObject*, int index) { clicks << index; };
    pad.show();
    ASSERT_EQ(pad.Buttons().Count(), 28);
    EXPECT_EQ(fromQColor(pad.grab().toImage().pixelColor(0, 0)), clBlack);
    const Rect seven = pad.Buttons()[11]->ButtonRect;
    ASSERT_EQ(pad.Buttons()[11]->Caption, QStringLiteral("7"));
    Click(&pad, QPoint(seven.left + 5, seven.top + 5));
    EXPECT_EQ(clicks, QList<int>{11});
    // Pressed on 7, released on 8: no click.
    const Rect eight = pad.Buttons()[12]->ButtonRect;
    const QPointF on7(seven.left + 5, seven.top + 5);
    QMouseEvent press(QEvent::MouseButtonPress, on7, pad.mapToGlobal(on7), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&pad, &press);
    EXPECT_EQ(pad.ButtonDown(), 11);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(eight.right - 3, eight.top + 5),
                        pad.mapToGlobal(QPointF(eight.right - 3, eight.top + 5)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&pad, &release);
    EXPECT_EQ(clicks, QList<int>{11});
    EXPECT_EQ(pad.ButtonDown(), -1);
    // A calculator's keypad draws no frame of its own.
    calc->ShowDropDown();
    EXPECT_NE(fromQColor(calc->Keypad()->grab().toImage().pixelColor(0, 0)), clBlack);
}

TEST_F(CalculatorTest, ThousandSeparatorsAndStyle)
{
    calc->SetText(QStringLiteral("1234.5"));
    calc->SetShowThousandSeparator(true);
    EXPECT_EQ(calc->EditType(), etMoney);
    EXPECT_EQ(calc->GetText(), QStringLiteral("1,234.50"));
    EXPECT_DOUBLE_EQ(calc->Value(), 1234.5);
    calc->SetComponentStyle(tsOffice2010Blue);
    EXPECT_EQ(calc->CalcButtonAppearance().GlowColorHot, calc->ButtonAppearance().ColorHot());
    calc->SetComponentStyle(tsOffice2007Luna);
    EXPECT_EQ(calc->CalcButtonAppearance().GlowColorDown, 0xD5C244u);
    EXPECT_EQ(calc->CalcButtonAppearance().Color(), calc->ButtonAppearance().Color());
}

} // namespace

namespace {

// A number pasted right after an operator is the next operand whatever the caret stood on in the
// result shown; pasted while a number is being entered it goes in at the caret.
TEST_F(CalculatorTest, ANumberPastedAfterAnOperatorIsTheNextOperand)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const struct {
        const char* name;
        std::function<void()> caret; // where the caret stands when Ctrl+V is pressed
        const char* typed;           // before the paste
        const char* result;
    } cases[] = {
        {"caret left at the end", [] {}, "12+", "15.00"},
        {"caret at the start", [this] { calc->InputSetCaret(0); }, "12+", "15.00"},
        {"caret inside", [this] { calc->InputSetCaret(1); }, "12+", "15.00"},
        {"into a number being entered", [this] { calc->InputSetCaret(1); }, "12+14", "146.00"},
    };
    // Ctrl+V and Shift+Insert paste alike.
    for (const bool shiftInsert : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (shiftInsert ? ", Shift+Insert" : ", Ctrl+V"));
            calc->SetText(QString());
            UserType(window, QString::fromLatin1(c.typed));
            c.caret();
            clipboard->setText(QStringLiteral("3"));
            if (shiftInsert)
                UserKey(window, Qt::Key_Insert, Qt::ShiftModifier);
            else
                UserKey(window, Qt::Key_V, Qt::ControlModifier);
            UserType(window, QStringLiteral("="));
            EXPECT_EQ(calc->GetText(), QString::fromLatin1(c.result));
            UserType(window, QStringLiteral("c"));
        }
    }
}

} // namespace

namespace {

// The program makes the calculator read-only while its keypad shows: neither a keypad button nor
// a key typed in the popup changes the value any more; Return and Escape still close it.
TEST_F(CalculatorTest, MadeReadOnlyWhileOpenKeepsItsValue)
{
    calc->SetText(QStringLiteral("12"));
    Key(calc, Qt::Key_F4);
    ASSERT_TRUE(calc->DroppedDown());
    TDropDownForm* form = calc->DropDownForm();
    Type(form, QStringLiteral("5+"));
    ASSERT_EQ(calc->GetText(), QStringLiteral("5.00"));
    calc->SetReadOnly(true);
    for (const char* caption : {"7", "+", "C", "CE", "Back", "=", "sqrt", "+/-", ".", "%", "1/x", "MR", "M+"}) {
        SCOPED_TRACE(caption);
        Press(QString::fromLatin1(caption));
        EXPECT_EQ(calc->GetText(), QStringLiteral("5.00"));
        ASSERT_TRUE(calc->DroppedDown());
    }
    Type(form, QStringLiteral("9*2="));
    EXPECT_EQ(calc->GetText(), QStringLiteral("5.00"));
    Key(form, Qt::Key_Return);
    EXPECT_FALSE(calc->DroppedDown());
    EXPECT_EQ(calc->GetText(), QStringLiteral("5.00"));
    calc->SetReadOnly(false);
}

} // namespace
