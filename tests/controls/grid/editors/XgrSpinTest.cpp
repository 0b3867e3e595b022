/*
 * Tests the grid's spin editor by sending real key and mouse events to it inside a shown parent
 * window. The fixture builds the editor, gives it focus and swaps the message-beep handler for a
 * counter, so each rejected key or click shows up in beeps. TearDown puts back the old handler and
 * resets the format settings, so a test may change either one. The tests cover clamping, stepping
 * of integer, float, date and time values, filtering of typed characters, a disabled or read-only
 * editor, clamping on focus loss, arrow-button repeat, glyphs, horizontal layout and Return as
 * Tab.
 */
#include "controls/grid/editors/XgrSpin.h"

#include "platform/core/DateTime.h"
#include "support/FakeProcess.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace controls::grid;
using platform::EncodeDate;
using platform::EncodeTime;

namespace {

class SpinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler that is replaced is kept so TearDown can restore it; until then, every beep
        // the editor makes only increments beeps.
        previousBeep = SetMessageBeepHandler([this] { ++beeps; });
        parent.resize(300, 120);
        spin = new TXgrSpinEdit(&parent);
        spin->setGeometry(10, 10, 120, 24);
        parent.show();
        // Key clicks only reach the editor if its window is active and it has focus; processEvents
        // delivers the pending show and focus events before the test body runs.
        QApplication::setActiveWindow(&parent);
        spin->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        SetMessageBeepHandler(previousBeep);
        // One test switches to a comma decimal separator, and later tests would read their texts
        // with it unless it is reset here.
        platform::ResetFormatSettings();
    }

    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(spin, k, m); }
    void type(const QString& s)
    {
        // Each character is sent as its own key click, as a user would type it, so the editor
        // filters it one keystroke at a time.
        for (QChar ch : s)
            QTest::keyClick(spin, ch.toLatin1());
    }
    void setText(const QString& s, int caret)
    {
        // The caret is set after the text so that changing the text cannot move it away from the
        // position the test needs.
        spin->setText(s);
        spin->setCursorPosition(caret);
    }
    void press(TExtTimerSpeedButton* b)
    {
        // The press lands in the middle of the button, so it always starts inside it.
        QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->width() / 2, b->height() / 2));
    }
    // The release point is chosen by the test; a point outside the button checks a release
    // elsewhere.
    void release(TExtTimerSpeedButton* b, QPoint at)
    {
        QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, at);
    }

    // The editor is created as a child of this widget and is destroyed with it, so the fixture
    // never deletes it.
    QWidget parent;
    TXgrSpinEdit* spin = nullptr;
    int beeps = 0;
    std::function<void()> previousBeep;
};

// With limits 5..100, "12a" is not an integer and reads as the minimum 5, and 150 is written as
// 100. With both limits at 0 nothing is clamped, so 150 and -7 stay as set.
TEST_F(SpinTest, IntegerValuesReadAndClamp)
{
    EXPECT_EQ(spin->text(), "0");
    EXPECT_EQ(spin->SpinType(), sptNormal);
    spin->setText("");
    EXPECT_EQ(spin->Value(), 0);
    spin->MinValue = 5;
    spin->MaxValue = 100;
    spin->setText("12a");
    EXPECT_EQ(spin->Value(), 5);
    spin->SetValue(150);
    EXPECT_EQ(spin->text(), "100");
    spin->MinValue = spin->MaxValue = 0;
    spin->SetValue(150);
    EXPECT_EQ(spin->text(), "150");
    spin->SetValue(-7);
    EXPECT_EQ(spin->text(), "-7");
}

// From 10, Up, Up, Down gives 11, and PageUp with Increment 5 gives 16. From 98, PageUp stops at
// the maximum of 100 rather than reaching 103.
TEST_F(SpinTest, ArrowsAndPagesStepEachKindOfValue)
{
    spin->SetValue(10);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Down);
    EXPECT_EQ(spin->Value(), 11);
    spin->Increment = 5;
    key(Qt::Key_PageUp); // integers step by Increment, page or not
    EXPECT_EQ(spin->Value(), 16);
    spin->SetValue(98);
    key(Qt::Key_PageUp);
    EXPECT_EQ(spin->Value(), 100) << "the maximum holds";

    // For floats, Up adds 0.1 (1.5 to 1.6) and PageDown subtracts 1 (1.6 to 0.6); the next
    // PageDown stops at the minimum, 0.
    spin->SetSpinType(sptFloat);
    spin->SetFloatValue(1.5);
    key(Qt::Key_Up);
    EXPECT_EQ(spin->text(), "1.6");
    key(Qt::Key_PageDown);
    EXPECT_EQ(spin->text(), "0.6");
    key(Qt::Key_PageDown);
    EXPECT_EQ(spin->text(), "0") << "the float minimum holds";
    spin->SetPrecision(2);
    EXPECT_EQ(spin->text(), "0.00");
    spin->setText("abc");
    spin->MinFloatValue = -1;
    EXPECT_DOUBLE_EQ(spin->FloatValue(), -1.0) << "a text that is no number reads as the float minimum";

    spin->SetSpinType(sptDate);
    spin->SetDateValue(EncodeDate(2024, 1, 31));
    EXPECT_EQ(spin->text(), "31/01/2024");
    // Caret position 4 in "31/01/2024" lies in the month, so Up moves 31 January to February, and
    // the day is cut to the leap-year end, 29.
    spin->setCursorPosition(4); // the month
    key(Qt::Key_Up);
    EXPECT_EQ(spin->text(), "29/02/2024");
    EXPECT_EQ(spin->cursorPosition(), 4) << "the caret stays in its field";
    // Stepping the year from 29/02/2024 gives 2025, which has no 29 February, so the day becomes
    // 28.
    spin->setCursorPosition(8); // the year
    key(Qt::Key_Up);
    EXPECT_EQ(spin->text(), "28/02/2025");
    spin->setCursorPosition(0); // the day
    key(Qt::Key_Down);
    EXPECT_EQ(spin->text(), "27/02/2025");

    spin->SetSpinType(sptTime);
    // Down on the hour wraps from 0 to 23.
    spin->SetTimeValue(0);
    EXPECT_EQ(spin->text(), "00:00:00");
    spin->setCursorPosition(0);
    key(Qt::Key_Down);
    EXPECT_EQ(spin->text(), "23:00:00");
    spin->ShowSeconds = false;
    spin->SetTimeValue(EncodeTime(9, 5, 0, 0));
    EXPECT_EQ(spin->text(), "9:05");
    // Caret position 3 in "9:05" lies in the minutes, so Up changes only the minutes.
    spin->setCursorPosition(3);
    key(Qt::Key_Up);
    EXPECT_EQ(spin->text(), "9:06");
}

// The fake clock holds Now still, which makes the exact equality checks possible. "0" and "" both
// read as today, while the impossible date 31/02 reads as MinDateValue.
TEST_F(SpinTest, ANewDateEditorReadsToday)
{
    testing_support::FakeClock clock;
    spin->setText("0");
    EXPECT_DOUBLE_EQ(spin->DateValue(), platform::Now());
    spin->setText("");
    EXPECT_DOUBLE_EQ(spin->DateValue(), platform::Now());
    spin->MinDateValue = EncodeDate(2000, 1, 1);
    spin->setText("31/02/2024");
    EXPECT_DOUBLE_EQ(spin->DateValue(), EncodeDate(2000, 1, 1));
    spin->MinDateValue = 0;
    spin->setText("0");
    // Changing the type rewrites the current text "0" as today's date.
    spin->SetSpinType(sptDate);
    EXPECT_EQ(spin->text(), platform::DateToStr(platform::Now())) << "the type setter rewrites the value";
}

// "-12" typed from the start is accepted. A second "-", a "." and an "a" are each refused with one
// beep, which makes 3 beeps.
TEST_F(SpinTest, TypedCharactersAreFilteredWithABeep)
{
    setText("", 0);
    type("-12");
    EXPECT_EQ(spin->text(), "-12");
    EXPECT_EQ(beeps, 0);
    type("-.a");
    EXPECT_EQ(spin->text(), "-12");
    EXPECT_EQ(beeps, 3);

    spin->SetSpinType(sptFloat);
    spin->SetPrecision(2);
    // With the caret after "1.25" at precision 2, "7" would be a third decimal and "." a second
    // separator, so both beep, bringing the total to 5.
    setText("1.25", 4);
    type("7.");
    EXPECT_EQ(spin->text(), "1.25") << "no third decimal, no second separator";
    EXPECT_EQ(beeps, 5);
    // When the separator itself is selected, typing "." replaces it, so there is no beep.
    spin->setSelection(1, 1); // the separator selected: it may be typed again
    type(".");
    EXPECT_EQ(spin->text(), "1.25");
    EXPECT_EQ(beeps, 5);

    // The keypad's decimal key types the locale's separator.
    platform::TFormatSettings fs;
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u'.';
    platform::SetFormatSettings(fs);
    spin->SetPrecision(0);
    spin->ExcelStyleDecimalSeparator = true;
    setText("3", 1);
    // With ExcelStyleDecimalSeparator set, the keypad's period key types the locale's separator,
    // here a comma.
    QTest::keyClick(spin, Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(spin->text(), "3,");
}

// With the editor disabled, typing, Backspace, Delete and both paste shortcuts leave the text
// unchanged. Only the typed "5" and Backspace beep, giving 2 beeps, while the arrow keys still
// step the value.
TEST_F(SpinTest, WithoutTheEditorOnlyTheArrowsChangeTheValue)
{
    spin->SetEditorEnabled(false);
    spin->SetValue(40);
    EXPECT_EQ(spin->selectedText(), "40") << "the value is selected";
    spin->setCursorPosition(2);
    type("5");
    key(Qt::Key_Backspace);
    EXPECT_EQ(spin->text(), "40");
    EXPECT_EQ(beeps, 2);
    spin->setCursorPosition(0);
    key(Qt::Key_Delete);
    EXPECT_EQ(spin->text(), "40");
    QApplication::clipboard()->setText("77");
    key(Qt::Key_Insert, Qt::ShiftModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spin->text(), "40");
    key(Qt::Key_Up);
    EXPECT_EQ(spin->text(), "41");
}

// In read-only mode, both the Up key and a click on the up button beep once each, and neither
// changes the value.
TEST_F(SpinTest, AReadOnlyEditorBeepsInsteadOfStepping)
{
    spin->SetValue(3);
    spin->setReadOnly(true);
    key(Qt::Key_Up);
    spin->Button()->UpButton()->Click();
    EXPECT_EQ(spin->text(), "3");
    EXPECT_EQ(beeps, 2);
}

TEST_F(SpinTest, LeavingWritesAValueOutsideTheLimitsBackClamped)
{
    // The window must be active for mouse clicks to move focus between the two edits.
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    auto* other = new QLineEdit(&parent);
    other->setGeometry(150, 10, 80, 24);
    other->show();
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(10, 12));
    ASSERT_TRUE(spin->hasFocus());
    setText("", 0);
    type("500");
    EXPECT_EQ(spin->text(), "500");
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(other->hasFocus());
    // The value 500 was typed past the maximum of 100 that the test relies on, and losing focus
    // writes it back as 100.
    EXPECT_EQ(spin->text(), "100");
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(10, 12));
    ASSERT_TRUE(spin->hasFocus());
    spin->setText("12a"); // no integer: reads as the minimum, which lies inside
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(spin->text(), "12a");
}

// The button strip is 15 wide, and the down button starts one pixel above the end of the up
// button.
TEST_F(SpinTest, ArrowButtonsStepOnReleaseAndRepeatWhileHeld)
{
    TExtTimerSpeedButton* up = spin->Button()->UpButton();
    TExtTimerSpeedButton* down = spin->Button()->DownButton();
    // Layout: up above down, overlapping by one pixel, at the right edge.
    EXPECT_EQ(spin->Button()->width(), 15);
    EXPECT_EQ(up->geometry(), QRect(0, 0, 15, spin->Button()->height() / 2));
    EXPECT_EQ(down->y(), up->height() - 1);

    spin->SetValue(10);
    press(up);
    EXPECT_EQ(spin->Value(), 10) << "a press alone does not step";
    ASSERT_NE(up->RepeatTimer(), nullptr);
    EXPECT_TRUE(up->RepeatTimer()->isActive());
    // A press starts the repeat timer at 400 ms, and the first expiry shortens it to 100 ms.
    // TimerExpired is called by hand, so there is no real waiting: three ticks take 10 to 13.
    EXPECT_EQ(up->RepeatTimer()->interval(), 400);
    up->TimerExpired();
    EXPECT_EQ(up->RepeatTimer()->interval(), 100);
    up->TimerExpired();
    up->TimerExpired();
    EXPECT_EQ(spin->Value(), 13);
    release(up, QPoint(2, 2));
    EXPECT_EQ(spin->Value(), 14) << "released over itself it steps once more";
    EXPECT_FALSE(up->RepeatTimer()->isActive());

    // Released elsewhere: no step.
    press(down);
    // The release point is left of the button, so the press ends without a final step.
    release(down, QPoint(-30, 5));
    EXPECT_EQ(spin->Value(), 14);
    QTest::mouseClick(down, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(spin->Value(), 13);
    EXPECT_TRUE(spin->hasFocus()) << "the edit keeps the focus";
}

// An arrow held while the editor is hidden (the grid closed it under the pointer) loses its
// press: no tick steps any more, not while hidden, not once the editor is shown again (for
// another cell), and the release that comes later steps nothing. The same for a press that
// another widget took the mouse from.
TEST_F(SpinTest, AHeldArrowStopsWhenItsEditorIsHiddenOrLosesTheMouse)
{
    TExtTimerSpeedButton* up = spin->Button()->UpButton();
    // Each case holds one way to take the held press away from the arrow and the matching way to
    // undo it.
    struct Case {
        const char* what;
        std::function<void()> lose, restore;
    };
    QWidget grabber(&parent);
    grabber.setGeometry(200, 10, 20, 20);
    grabber.show();
    const Case cases[] = {
        {"hidden", [&] { spin->hide(); }, [&] { spin->show(); }},
        {"disabled", [&] { spin->setEnabled(false); }, [&] { spin->setEnabled(true); }},
        {"the mouse taken", [&] { grabber.grabMouse(); }, [&] { grabber.releaseMouse(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same editor is reused, so each case starts again from 14.
        spin->SetValue(14);
        press(up);
        up->TimerExpired();
        EXPECT_EQ(spin->Value(), 15) << "held and shown, it repeats";
        c.lose();
        up->TimerExpired();
        up->TimerExpired();
        EXPECT_EQ(spin->Value(), 15);
        EXPECT_FALSE(up->RepeatTimer()->isActive());
        c.restore();
        spin->setFocus();
        up->TimerExpired();
        EXPECT_EQ(spin->Value(), 15) << "shown again, it does not step by itself";
        release(up, QPoint(2, 2));
        EXPECT_EQ(spin->Value(), 15) << "the press ended when the arrow lost the mouse";
    }
}

TEST_F(SpinTest, AnArrowGlyphOfItsOwnOrTheBuiltInOne)
{
    TExtTimerSpeedButton* up = spin->Button()->UpButton();
    up->resize(15, 12);
    const QImage builtIn = up->grab().toImage();
    // The pixel at (7, 4) checks that the built-in arrow is drawn in black.
    EXPECT_EQ(platform::fromQColor(builtIn.pixelColor(7, 4)), platform::clBlack) << "the tip of the built-in arrow";
    platform::Bitmap glyph(5, 4, platform::clRed);
    glyph.setPixel(0, 3, platform::clOlive); // the transparent colour, as in the built-in glyphs
    spin->Button()->SetUpGlyph(glyph);
    const QImage own = up->grab().toImage();
    EXPECT_EQ(platform::fromQColor(own.pixelColor(7, 5)), platform::clRed);
    // Setting an empty bitmap brings back exactly the image of the built-in arrow.
    spin->Button()->SetUpGlyph(platform::Bitmap());
    EXPECT_EQ(up->grab().toImage(), builtIn);
}

TEST_F(SpinTest, HorizontalArrowsAndTheLeastHeight)
{
    // In horizontal mode the strip is 20 wide, with a 10-wide down button at the left and the up
    // button starting at x 11, pointing right.
    spin->SetDirection(spHorizontal);
    TXgrSpinButton* b = spin->Button();
    EXPECT_EQ(b->width(), 20);
    EXPECT_EQ(b->DownButton()->geometry(), QRect(0, 0, 10, b->height()));
    EXPECT_EQ(b->UpButton()->geometry(), QRect(11, 0, 10, b->height()));
    EXPECT_EQ(b->UpButton()->ButtonDirection, bdRight);
    spin->SetBorderStyle(bsNone);
    // A height of 4 is below the least height, so the editor keeps MinHeight instead.
    spin->resize(120, 4);
    EXPECT_EQ(spin->height(), spin->MinHeight());
    EXPECT_EQ(b->x(), spin->width() - 20 - 1) << "one pixel from the right edge without a border";
}

TEST_F(SpinTest, ReturnActsAsTabWhenAsked)
{
    QWidget next(&parent);
    next.setFocusPolicy(Qt::StrongFocus);
    next.show();
    QWidget::setTabOrder(spin, &next);
    spin->ReturnIsTab = true;
    key(Qt::Key_Return);
    // Processing events lets the focus move to the next widget in tab order, which the Return key
    // triggered.
    QCoreApplication::processEvents();
    EXPECT_TRUE(next.hasFocus());
}

} // namespace
