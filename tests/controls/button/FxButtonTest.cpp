/*
 * Tests TFxButton by sending it synthetic pointer and key events and reading its state accessors
 * and its rendered face, pixel by pixel, through renderFace and Bitmap. The fixture places one 80
 * by 25 button with distinct face and hot-track colours in a shown, active Window that counts the
 * keys reaching it, so a test can tell whether a key was used by the button or passed on. Clicks
 * are counted through onClick, which also records the sender. Hot-track fades are stepped by hand
 * with hotTrackTick or by firing the fade timer's timeout. The last test checks the window look
 * that addButton gives.
 */
#include "controls/button/FxButton.h"
#include "controls/button/FxButtonFace.h"
#include "controls/button/FormButton.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace controls;
using namespace platform;

namespace {

// Face and hot-track colours are far apart, so a single pixel probe tells plain, lit and blended
// faces apart.
constexpr Color kFace = rgb(248, 247, 237);
constexpr Color kHot = rgb(255, 255, 0);

// A window that counts the keys (not the modifier keys themselves) that reach it.
class Window : public QWidget {
public:
    // Counts only keys that the button or another control did not take, which is how the tests see
    // a key pass on to the window.
    int keysSeen = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const int k = e->key();
        // Modifier keys are left out, so a keyClick with Alt or Shift counts as one key, not two.
        if (k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Meta)
            ++keysSeen;
        QWidget::keyPressEvent(e);
    }
};

void enter(QWidget* w)
{
    // The event goes straight to the widget at local (5, 5); the real pointer position never
    // matters.
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
}

void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

void keyRelease(QWidget* w, Qt::Key key, bool autoRepeat)
{
    // Built by hand so the release can carry the auto-repeat flag of a held key.
    QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
}

class FxButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window owns the button as a Qt child, so destroying the window in teardown also
        // deletes the button.
        window = std::make_unique<Window>();
        window->resize(300, 200);
        button = new TFxButton(window.get());
        button->setGeometry(10, 10, 80, 25);
        button->setCaption(QStringLiteral("Go"));
        button->setColor(kFace);
        button->setHotTrackColor(kHot);
        button->onClick = [this](TFxButton* sender) {
            ++clicks;
            lastSender = sender;
        };
        // The window is shown and made active, because focus, default and cancel keys and
        // accelerators all depend on an active window.
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
    }

    // Renders the face into an image and reads one pixel; (3, 3) is used as a probe inside the
    // edge and away from the caption.
    Color faceAt(int x, int y) const { return Bitmap(button->renderFace()).pixel(x, y); }

    std::unique_ptr<Window> window;
    TFxButton* button = nullptr;
    int clicks = 0;
    TFxButton* lastSender = nullptr;
};

} // namespace

TEST(FxButtonDefaults, ConstructorValues)
{
    // No fixture: a bare button shows the values its constructor sets.
    Window w;
    TFxButton b(&w);
    EXPECT_EQ(b.size(), QSize(100, 23));
    EXPECT_TRUE(b.tabStop());
    EXPECT_EQ(b.focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(b.alignment(), Alignment::taCenter);
    EXPECT_EQ(b.shadowColor(), rgb(128, 128, 128));
    EXPECT_EQ(b.lightColor(), clWhite);
    EXPECT_EQ(b.colorWhenDown(), clNone);
    EXPECT_EQ(b.hotTrackColor(), clNone);
    EXPECT_EQ(b.color(), clBtnFace);
    EXPECT_EQ(b.style(), TFxButtonStyle::bsNormal);
    EXPECT_EQ(b.kind(), TFxButtonKind::bkCustom);
    EXPECT_EQ(b.layout(), TFxButtonLayout::blGlyphLeft);
    EXPECT_EQ(b.colorStyle(), TFxColorStyle::lcsCustom);
    EXPECT_EQ(b.modalResult(), 0);
    EXPECT_EQ(b.numGlyphs(), 0);
    EXPECT_FALSE(b.flat() || b.wordWrap() || b.isDefault() || b.cancel() || b.slowDecease() || b.useHotTrackFont());
    EXPECT_FALSE(b.isDown());
    EXPECT_EQ(b.hotTrackStep(), 0);
    EXPECT_FALSE(b.isFadeRunning());
    EXPECT_EQ(b.fadeIntervalMs(), 30);
    EXPECT_EQ(b.hotTrackFont().font, b.font());
}

TEST_F(FxButtonTest, PointerEnterAndLeaveLightTheFace)
{
    int entered = 0, exited = 0;
    button->onMouseEnter = [&](TFxButton* s) { entered += s == button; };
    button->onMouseExit = [&](TFxButton* s) { exited += s == button; };
    EXPECT_EQ(faceAt(3, 3), kFace);
    enter(button);
    EXPECT_TRUE(button->isCursorOnButton());
    // Step 8 is full highlight and 0 is none; the probe then shows kHot exactly.
    EXPECT_EQ(button->hotTrackStep(), 8);
    EXPECT_EQ(faceAt(3, 3), kHot);
    EXPECT_EQ(entered, 1);
    leave(button);
    EXPECT_FALSE(button->isCursorOnButton());
    EXPECT_EQ(button->hotTrackStep(), 0);
    EXPECT_FALSE(button->isFadeRunning()); // no slow fade: the highlight goes at once
    EXPECT_EQ(faceAt(3, 3), kFace);
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(FxButtonTest, ADialogClosedUnderThePointerOpensAgainWithoutTheHighlight)
{
    // Run once without and once with the slow fade: hiding must clear the highlight at once in
    // both cases.
    for (bool slow : {false, true}) {
        QDialog dialog(window.get());
        auto* ok = new TFxButton(&dialog);
        ok->setGeometry(10, 10, 80, 25);
        ok->setColor(kFace);
        ok->setHotTrackColor(kHot);
        ok->setSlowDecease(slow);
        int exits = 0;
        ok->onMouseExit = [&](TFxButton*) { ++exits; };
        dialog.show();
        enter(ok);
        EXPECT_EQ(ok->hotTrackStep(), 8);
        // No Leave event arrives here, so the button itself must reset its hover state when hidden
        // and still call onMouseExit once.
        dialog.hide(); // closed by a click on it: no leave comes
        EXPECT_FALSE(ok->isCursorOnButton());
        EXPECT_EQ(ok->hotTrackStep(), 0);
        EXPECT_FALSE(ok->isFadeRunning());
        EXPECT_EQ(exits, 1);
        dialog.show();
        // The reopened dialog shows the plain face, not the highlight left from before it closed.
        EXPECT_EQ(Bitmap(ok->renderFace()).pixel(3, 3), kFace) << slow;
    }
}

TEST_F(FxButtonTest, DisabledButtonIgnoresPointerKeysAndClicks)
{
    int entered = 0;
    button->onMouseEnter = [&](TFxButton*) { ++entered; };
    button->setEnabled(false);
    enter(button);
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(button->hotTrackStep(), 0);
    EXPECT_EQ(faceAt(3, 3), kFace);
    // Mouse, Space and a programmatic click() are all refused while disabled.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(button, Qt::Key_Space);
    button->click();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isDown()); // a refused click leaves no pressed look behind
    // A button on a disabled panel is disabled too.
    button->setEnabled(true);
    // The button is enabled again but its parent window is not, which disables it through Qt's
    // enabled propagation.
    window->setEnabled(false);
    button->click();
    EXPECT_EQ(clicks, 0);
}

TEST_F(FxButtonTest, LeftPressTakesFocusReleaseClicksOnce)
{
    auto* edit = new QLineEdit(window.get());
    edit->setGeometry(100, 10, 80, 20);
    edit->show();
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    QStringList order;
    // Records the edit losing focus, so the order shows focus moving on the press, before the
    // click on the release; returning false lets the event through.
    struct FocusProbe : QObject {
        QStringList* order;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::FocusOut)
                *order << QStringLiteral("edit left");
            return false;
        }
    } probe;
    probe.order = &order;
    edit->installEventFilter(&probe);
    button->onClick = [&](TFxButton*) { order << QStringLiteral("click"); };
    // The clicked signal must fire once, alongside onClick.
    QSignalSpy spy(button, &TFxButton::clicked);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button->isDown());
    EXPECT_TRUE(button->hasFocus());
    EXPECT_TRUE(order == QStringList{QStringLiteral("edit left")});
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button->isDown());
    EXPECT_TRUE(order == (QStringList{QStringLiteral("edit left"), QStringLiteral("click")}));
    EXPECT_EQ(spy.count(), 1);
    edit->removeEventFilter(&probe);
}

TEST_F(FxButtonTest, ReleaseAnywhereClicksOnlyAfterLeftPress)
{
    // Press, drag away, release outside: still a click.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // The pointer leaves while the button is held; the release at (-40, 90), outside the button,
    // still counts because the press was on it.
    leave(button);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-40, 90));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lastSender, button);
    // Right and middle presses do not press the button.
    for (const auto b : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(button, b, {}, QPoint(5, 5));
        EXPECT_FALSE(button->isDown());
        QTest::mouseRelease(button, b, {}, QPoint(5, 5));
    }
    EXPECT_EQ(clicks, 1);
    // A second press of a double click is a press like the first.
    QTest::mouseDClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button->isDown());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 2);
}

TEST_F(FxButtonTest, SpaceAndEnterPressOnKeyDownClickOnKeyUp)
{
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    for (const auto key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        // Each of Space, Return and Enter adds exactly one click, on the real release.
        const int before = clicks;
        QTest::keyPress(button, key);
        EXPECT_TRUE(button->isDown());
        EXPECT_EQ(clicks, before);
        // An auto-repeated release means the key is still held, so no click yet.
        keyRelease(button, key, true); // auto-repeat: still held
        EXPECT_EQ(clicks, before);
        QTest::keyRelease(button, key);
        EXPECT_EQ(clicks, before + 1);
        EXPECT_FALSE(button->isDown());
    }
    // A letter key neither presses nor clicks, leaving the total at 3.
    QTest::keyClick(button, Qt::Key_A);
    EXPECT_EQ(clicks, 3);
}

// A dialog opened by the button closes on Enter going down; the focus comes back to the
// button before the key comes up. That release is not a press of the button.
TEST_F(FxButtonTest, KeyReleaseWithoutItsPressDoesNothing)
{
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // A release with no matching press on this button must do nothing.
        QTest::keyRelease(button, key);
        EXPECT_EQ(clicks, 0) << key;
    }
    // Pressed by one key, released by another: no click, and the first key's release later
    // still clicks once.
    QTest::keyPress(button, Qt::Key_Space);
    QTest::keyRelease(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
    // The whole road: a modal dialog shown from onClick closes on Enter going down.
    button->onClick = [this](TFxButton*) {
        ++clicks;
        QDialog dialog(window.get());
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QTimer::singleShot(0, &dialog, [&dialog] {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &down); // QDialog accepts on Enter going down
        });
        dialog.exec();
    };
    button->setFocus();
    QTest::keyPress(button, Qt::Key_Return);
    QTest::keyRelease(button, Qt::Key_Return);
    // The press and release of Return ran onClick once, which in turn ran the dialog once.
    EXPECT_EQ(clicks, 1); // the dialog ran once
    button->setFocus();
    // The stray release that reaches the button after the dialog closes must not click a second
    // time.
    QTest::keyRelease(button, Qt::Key_Return); // the release after the dialog closed
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isDown());
}

TEST_F(FxButtonTest, PropertyWritesNeverClick)
{
    // None of these setters may emit clicked or call onClick, including kind and modal result
    // presets, enable and visibility toggles.
    QSignalSpy spy(button, &TFxButton::clicked);
    button->setCaption(QStringLiteral("&Other"));
    button->setModalResult(mrOk);
    button->setKind(TFxButtonKind::bkYes);
    button->setColorStyle(TFxColorStyle::lcsGold);
    button->setEnabled(false);
    button->setEnabled(true);
    button->setDefault(true);
    button->setCancel(true);
    button->setStyle(TFxButtonStyle::bsEncarta);
    button->setGlyph(QImage(20, 10, QImage::Format_RGB32));
    button->setSlowDecease(true);
    button->setVisible(false);
    button->setVisible(true);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(FxButtonTest, EnabledChangeReleasesThePress)
{
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(button->isDown());
    // Disabling drops the press, so the release after re-enabling is not a click.
    button->setEnabled(false);
    EXPECT_FALSE(button->isDown());
    button->setEnabled(true);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 0);
}

TEST_F(FxButtonTest, DefaultButtonTakesEnterFromOtherControls)
{
    auto* edit = new QLineEdit(window.get());
    edit->setGeometry(100, 10, 80, 20);
    edit->show();
    button->setDefault(true);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // The default button takes Return from the focused edit.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(edit, Qt::Key_Enter, Qt::ShiftModifier); // Shift does not matter for Enter
    EXPECT_EQ(clicks, 2);
    // Escape passes through to the window, since this is no cancel button.
    QTest::keyClick(edit, Qt::Key_Escape); // not a cancel button
    EXPECT_EQ(clicks, 2);
    // Return, Enter and the letter keys were taken; only Escape reached the window.
    EXPECT_EQ(window->keysSeen, 1); // only Escape went on to the window

    auto* radio = new QRadioButton(QStringLiteral("r"), window.get());
    radio->setGeometry(100, 40, 80, 20);
    radio->show();
    radio->setFocus();
    // Return on a radio button also goes to the default button.
    QTest::keyClick(radio, Qt::Key_Return);
    EXPECT_EQ(clicks, 3);
}

// A focused button keeps Enter from the default button, but not Escape from the cancel button:
// it has no use for Escape, and left to the window Escape would close it past the cancel
// button's handler and the question it may ask.
TEST_F(FxButtonTest, FocusedButtonKeepsEnterFromTheDefaultButtonButNotEscape)
{
    button->setDefault(true);
    auto* other = new TFxButton(window.get());
    other->setGeometry(10, 50, 80, 25);
    other->show();
    int otherClicks = 0;
    other->onClick = [&](TFxButton*) { ++otherClicks; };
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    // The focused button takes Return itself: it goes down on the press and clicks on the release,
    // while the default button gets nothing.
    QTest::keyPress(other, Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(otherClicks, 0);
    QTest::keyRelease(other, Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(otherClicks, 1);

    button->setDefault(false);
    button->setCancel(true);
    const int seen = window->keysSeen;
    // Escape from the focused button still reaches the cancel button and stops there.
    QTest::keyClick(other, Qt::Key_Escape);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(otherClicks, 1);
    EXPECT_EQ(window->keysSeen, seen) << "Escape went on to the window";
}

TEST_F(FxButtonTest, CancelButtonTakesPlainEscapeOnly)
{
    auto* edit = new QLineEdit(window.get());
    edit->show();
    edit->setFocus();
    button->setCancel(true);
    // Escape with Ctrl, Alt or Shift is not a cancel.
    QTest::keyClick(edit, Qt::Key_Escape, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Escape, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(clicks, 0);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(edit, Qt::Key_Return); // not a default button
    EXPECT_EQ(clicks, 1);
    button->setEnabled(false); // a disabled cancel button lets Escape through
    const int seen = window->keysSeen;
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(window->keysSeen, seen + 1);
}

// A disabled default button still takes Enter: no click, nothing reaches the window and no pressed
// look is left.
TEST_F(FxButtonTest, DisabledDefaultButtonSwallowsEnterWithoutClicking)
{
    auto* edit = new QLineEdit(window.get());
    edit->show();
    edit->setFocus();
    button->setDefault(true);
    button->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(window->keysSeen, 0);
    EXPECT_FALSE(button->isDown());
}

TEST_F(FxButtonTest, AcceleratorClicksAtOnce)
{
    // The & in the caption makes S the accelerator; Alt+S clicks at once, with no separate press
    // and release.
    button->setCaption(QStringLiteral("&Save"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(window.get(), Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    // Removing the & removes the accelerator too.
    button->setCaption(QStringLiteral("Save")); // no accelerator any more
    QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FxButtonTest, HintShowsOnlyWithShowHint)
{
    button->setHint(QStringLiteral("Saves the project"));
    // The hint is only copied to the tooltip while showHint is on; the hint itself is kept.
    EXPECT_TRUE(button->toolTip().isEmpty());
    button->setShowHint(true);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Saves the project"));
    button->setShowHint(false);
    EXPECT_TRUE(button->toolTip().isEmpty());
    EXPECT_EQ(button->hint(), QStringLiteral("Saves the project"));
}

TEST_F(FxButtonTest, SlowFadeTakesEightTicksThroughSevenMixes)
{
    button->setSlowDecease(true);
    enter(button);
    leave(button);
    // Leave starts the fade at step 8; each tick lowers the step by one.
    EXPECT_EQ(button->hotTrackStep(), 8); // the fade has started, nothing ticked yet
    ASSERT_TRUE(button->isFadeRunning());
    // The fade timer is found as the button's QTimer child.
    auto* timer = button->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), TFxButton::kFadeIntervalMs);
    EXPECT_EQ(TFxButton::kFadeIntervalMs, 30);
    // Steps 7 to 1 show the face blended from kFace toward kHot by the step; the eighth tick
    // reaches 0 and stops the timer.
    for (int step = 7; step >= 1; --step) {
        button->hotTrackTick();
        EXPECT_EQ(button->hotTrackStep(), step);
        EXPECT_TRUE(button->isFadeRunning());
        EXPECT_EQ(faceAt(3, 3), BlendHotTrackColor(kFace, kHot, step));
    }
    button->hotTrackTick();
    EXPECT_EQ(button->hotTrackStep(), 0);
    EXPECT_FALSE(button->isFadeRunning());
    EXPECT_EQ(faceAt(3, 3), kFace);
    // A tick with the fade already over leaves step 0.
    button->hotTrackTick(); // a stray tick keeps the plain face
    EXPECT_EQ(button->hotTrackStep(), 0);
}

TEST_F(FxButtonTest, FadeTimerDrivesTheTicks)
{
    button->setSlowDecease(true);
    enter(button);
    leave(button);
    auto* timer = button->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    int ticks = 0;
    while (timer->isActive() && ticks < 20) {
        // Emitting timeout directly runs a tick without waiting 30 ms; the cap of 20 stops the
        // loop even if the timer never goes inactive.
        ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
        ++ticks;
    }
    // Eight ticks: from step 8 down to 0.
    EXPECT_EQ(ticks, 8);
    EXPECT_EQ(button->hotTrackStep(), 0);
}

TEST_F(FxButtonTest, PointerBackDuringFadeKeepsTheHighlight)
{
    button->setSlowDecease(true);
    enter(button);
    leave(button);
    button->hotTrackTick();
    button->hotTrackTick();
    // Two ticks took the step from 8 to 6.
    EXPECT_EQ(button->hotTrackStep(), 6);
    enter(button);
    // Pointer back: full highlight at once and the fade stops.
    EXPECT_EQ(button->hotTrackStep(), 8);
    EXPECT_FALSE(button->isFadeRunning());
    EXPECT_EQ(faceAt(3, 3), kHot);
    leave(button); // a new leave fades from full highlight
    EXPECT_TRUE(button->isFadeRunning());
    button->hotTrackTick();
    EXPECT_EQ(button->hotTrackStep(), 7);
}

TEST_F(FxButtonTest, SwitchingSlowFadeOffEndsItAndDestroyingMidFadeIsSafe)
{
    button->setSlowDecease(true);
    enter(button);
    leave(button);
    button->hotTrackTick();
    // Turning the slow fade off mid-fade stops it and drops the highlight to 0.
    button->setSlowDecease(false);
    EXPECT_FALSE(button->isFadeRunning());
    EXPECT_EQ(button->hotTrackStep(), 0);
    // With the slow fade off, leave clears the highlight at once and starts no timer.
    enter(button);
    leave(button);
    EXPECT_FALSE(button->isFadeRunning());
    EXPECT_EQ(button->hotTrackStep(), 0);

    // Switched on again, the fade works as before.
    button->setSlowDecease(true);
    enter(button);
    leave(button);
    EXPECT_TRUE(button->isFadeRunning());
    // QPointer turns null when the button is destroyed, confirming the delete.
    QPointer<TFxButton> guard(button);
    delete button;
    button = nullptr;
    EXPECT_TRUE(guard.isNull());
    // A fade tick still pending would come before this timer of two fade intervals: that it
    // fired shows the tick did not reach the deleted button.
    QObject context;
    bool later = false;
    QTimer::singleShot(2 * TFxButton::kFadeIntervalMs, Qt::PreciseTimer, &context, [&later] { later = true; });
    // qWaitFor processes events for up to 5 s, which gives any pending fade tick its chance to run
    // first.
    EXPECT_TRUE(QTest::qWaitFor([&later] { return later; }, 5000));
}

TEST_F(FxButtonTest, ModalResultClosesAModalDialogAfterOnClick)
{
    QDialog dialog(window.get());
    auto* cancel = new TFxButton(&dialog);
    cancel->setModalResult(mrCancel);
    bool wasOpenInHandler = false;
    // onClick runs while the dialog is still open; only afterwards does the modal result close it.
    cancel->onClick = [&](TFxButton*) { wasOpenInHandler = dialog.isVisible(); };
    // The click is posted with a zero timer so it happens once exec has started its loop.
    QTimer::singleShot(0, &dialog, [&] {
        QApplication::setActiveWindow(&dialog);
        QTest::mouseClick(cancel, Qt::LeftButton, {}, QPoint(5, 5));
    });
    // If the click does not close the dialog, 99 ends exec, so the test fails instead of waiting
    // forever.
    QTimer::singleShot(2000, &dialog, [&] { dialog.done(99); }); // safety net
    EXPECT_EQ(dialog.exec(), mrCancel);
    EXPECT_TRUE(wasOpenInHandler);
}

TEST_F(FxButtonTest, ModalResultOnAModelessDialogOnlySetsTheResult)
{
    QDialog dialog(window.get());
    auto* ok = new TFxButton(&dialog);
    ok->setModalResult(mrOk);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(5, 5));
    // A modeless dialog only gets its result set and stays visible.
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_TRUE(dialog.isVisible());
    // A plain window has no modal result; the click just happens.
    button->setModalResult(mrOk);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FxButtonTest, KindAndColourPresets)
{
    button->setKind(TFxButtonKind::bkCancel);
    EXPECT_EQ(button->kind(), TFxButtonKind::bkCancel);
    // bkCancel presets the modal result, the caption and a strip of two 18-pixel glyphs, 36 by 18
    // in all.
    EXPECT_EQ(button->modalResult(), mrCancel);
    EXPECT_EQ(button->caption(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(button->numGlyphs(), 2);
    EXPECT_EQ(button->glyph().width(), 36);
    EXPECT_EQ(button->glyph().height(), 18);
    // Setting the modal result by hand turns the kind back to bkCustom.
    button->setModalResult(mrOk);
    EXPECT_EQ(button->kind(), TFxButtonKind::bkCustom);
    EXPECT_EQ(button->caption(), QStringLiteral("Abbrechen")); // the preset's values stay

    button->setKind(TFxButtonKind::bkClose);
    EXPECT_EQ(button->caption(), QStringLiteral("Schließen"));
    EXPECT_EQ(button->modalResult(), mrNone);
    button->setKind(TFxButtonKind::bkAll);
    EXPECT_EQ(button->modalResult(), mrAll);
    EXPECT_EQ(button->glyph().height(), 19);
    // A hand-set glyph also turns the kind to bkCustom; numGlyphs is 2 for this 40 by 16 image and
    // 0 for an empty one.
    button->setGlyph(QImage(40, 16, QImage::Format_RGB32));
    EXPECT_EQ(button->kind(), TFxButtonKind::bkCustom);
    EXPECT_EQ(button->numGlyphs(), 2);
    button->setGlyph(QImage());
    EXPECT_EQ(button->numGlyphs(), 0);
    EXPECT_TRUE(button->glyph().isEmpty());
    button->setKind(TFxButtonKind::bkCustom);
    // Choosing bkCustom keeps bkAll's modal result and caption.
    EXPECT_EQ(button->modalResult(), mrAll); // bkCustom changes nothing else
    EXPECT_EQ(button->caption(), QStringLiteral("Alle"));

    button->setColorStyle(TFxColorStyle::lcsQuicken);
    // A colour preset writes its colours and style, then reports lcsCustom again.
    EXPECT_EQ(button->colorStyle(), TFxColorStyle::lcsCustom);
    EXPECT_EQ(button->color(), rgb(0, 48, 96));
    EXPECT_EQ(button->fontColor(), clWhite);
    EXPECT_EQ(button->lightColor(), rgb(192, 192, 192));
    EXPECT_EQ(button->colorWhenDown(), rgb(41, 101, 173));
    EXPECT_EQ(button->hotTrackColor(), rgb(156, 174, 206));
    EXPECT_EQ(button->style(), TFxButtonStyle::bsQuicken);
    button->setColorStyle(TFxColorStyle::lcsUltraFlatXP);
    EXPECT_EQ(button->shadowColor(), rgb(133, 146, 181));
    EXPECT_TRUE(button->flat());
    EXPECT_EQ(button->fontColor(), clBlack);
    // lcsCustom writes nothing, so flat stays set from lcsUltraFlatXP.
    button->setColorStyle(TFxColorStyle::lcsCustom); // nothing at all
    EXPECT_TRUE(button->flat());
    EXPECT_EQ(button->style(), TFxButtonStyle::bsNormal);
}

TEST_F(FxButtonTest, FaceShowsPressAndFocus)
{
    button->setColorWhenDown(rgb(255, 128, 0));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // While pressed, the face takes colorWhenDown, and the top-left edge shows the shadow grey.
    EXPECT_EQ(faceAt(10, 3), rgb(255, 128, 0));
    EXPECT_EQ(faceAt(0, 0), rgb(128, 128, 128)); // edge inverted
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(button->hasFocus());
    // Focused: a dotted focus rectangle from (4, 4) inverts every other pixel.
    EXPECT_NE(faceAt(4, 4), kFace);
    EXPECT_EQ(faceAt(5, 4), kFace);
    EXPECT_EQ(faceAt(3, 3), kFace);
    button->clearFocus();
    EXPECT_EQ(faceAt(4, 4), kFace);

    button->setStyle(TFxButtonStyle::bsOld);
    button->setFocus();
    // The classic style's focus frame reaches both corners of the 80 by 25 face, (0, 0) and (79,
    // 24).
    EXPECT_EQ(faceAt(0, 0), clBlack); // the focused classic button wears a black frame
    EXPECT_EQ(faceAt(79, 24), clBlack);
}

TEST_F(FxButtonTest, HotTrackFontIsUsedWhileHot)
{
    button->clearFocus(); // hot by focus would count as hot too
    button->setCaption(QStringLiteral("Apply"));
    QFont big = button->font();
    big.setBold(true);
    button->setHotTrackFont(Font{big, rgb(0, 0, 255)});
    button->setUseHotTrackFont(true);
    // Counts the pixels in the hot-track font colour; there are none unless the face is hot.
    auto blue = [&] {
        const Bitmap b(button->renderFace());
        int n = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                n += b.pixel(x, y) == rgb(0, 0, 255);
        return n;
    };
    EXPECT_EQ(blue(), 0);
    enter(button);
    EXPECT_GT(blue(), 0);
    leave(button);
    EXPECT_EQ(blue(), 0);
}

TEST_F(FxButtonTest, PopupMenuOpensBelowAfterTheClick)
{
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    button->setPopupMenu(&menu);
    // The drop-down arrow is drawn at x 80 - 11 = 69 and y 25 / 2 - 1 = 11.
    EXPECT_EQ(faceAt(80 - 11, 25 / 2 - 1), clBlack); // drop-down arrow
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    // The click is counted first; the menu then opens at the button's bottom-left corner, (0, 25)
    // in global coordinates.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, 25)));
    menu.close();
}

TEST_F(FxButtonTest, LinkedActionFollowsAndRunsAfterOnClick)
{
    QAction action(QStringLiteral("&Run"));
    QStringList order;
    QObject::connect(&action, &QAction::triggered, [&] { order << QStringLiteral("action"); });
    button->onClick = [&](TFxButton*) { order << QStringLiteral("click"); };
    QPixmap icon(16, 16);
    icon.fill(Qt::blue);
    action.setIcon(QIcon(icon));
    // The action hands the button its text and icon, so the icon becomes the single glyph.
    button->setAction(&action);
    EXPECT_EQ(button->caption(), QStringLiteral("&Run"));
    EXPECT_EQ(button->numGlyphs(), 1);
    EXPECT_EQ(button->glyph().pixel(8, 8), rgb(0, 0, 255));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    // onClick runs before the action is triggered.
    EXPECT_TRUE(order == (QStringList{QStringLiteral("click"), QStringLiteral("action")}));

    // The button follows the action's enabled state, visibility and text.
    action.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    action.setVisible(false);
    EXPECT_TRUE(button->isHidden());
    action.setVisible(true);
    EXPECT_FALSE(button->isHidden());
    action.setText(QStringLiteral("Stop"));
    EXPECT_EQ(button->caption(), QStringLiteral("Stop"));
}

TEST_F(FxButtonTest, SmallPictureButtonAndEmptyButton)
{
    // The fold buttons: 11 by 11, a picture and no caption.
    auto* fold = new TFxButton(window.get());
    fold->setGeometry(10, 60, 11, 11);
    // The magenta background of the picture does not show: at (5, 4) the face colour shows
    // through.
    QImage picture(7, 7, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    for (int i = 0; i < 7; ++i)
        picture.setPixel(i, 3, qRgb(0, 0, 0));
    fold->setGlyph(picture);
    EXPECT_EQ(fold->numGlyphs(), 1);
    fold->show();
    const Bitmap face(fold->renderFace());
    // The black row at y 3 lands at y (11 - 7) / 2 + 3 = 5, and it starts at x 2.
    EXPECT_EQ(face.pixel(5, 5), clBlack); // centred: (11 - 7) div 2 + 3
    EXPECT_EQ(face.pixel(2, 5), clBlack);
    EXPECT_EQ(face.pixel(5, 4), colorToRgb(clBtnFace));
    int folds = 0;
    fold->onClick = [&](TFxButton*) { ++folds; };
    QTest::mouseClick(fold, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(folds, 1);

    // A zero-size button renders a null image, and repaint must still work.
    button->resize(0, 0);
    EXPECT_TRUE(button->renderFace().isNull());
    button->repaint();
}

// The windows' buttons: face in the window colour, yellow under the pointer, orange while
// pressed, probed on the painted face away from the caption.
TEST(FormButton, WindowLookByPixel)
{
    Window w;
    w.resize(200, 100);
    // addButton gives the name, the geometry and the Encarta style in one call.
    TFxButton* b = addButton(&w, QStringLiteral("Btn_OK"), 10, 10, 110, 28);
    b->setCaption(QStringLiteral("OK"));
    w.show();
    EXPECT_EQ(b->objectName(), QStringLiteral("Btn_OK"));
    EXPECT_EQ(b->geometry(), QRect(10, 10, 110, 28));
    EXPECT_EQ(b->style(), TFxButtonStyle::bsEncarta);
    // (6, 6) lies inside the edge and away from the caption.
    const auto probe = [b] { return Bitmap(b->renderFace()).pixel(6, 6); };
    EXPECT_EQ(probe(), rgb(248, 247, 237));
    EXPECT_EQ(Bitmap(b->renderFace()).pixel(0, 0), clGray); // the flat grey edge
    enter(b);
    EXPECT_EQ(probe(), clYellow);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(probe(), rgb(255, 128, 0));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
    leave(b);
    // Focus also counts as hot, so it is cleared before checking that the plain face is back.
    b->clearFocus();
    EXPECT_EQ(probe(), rgb(248, 247, 237));
}
