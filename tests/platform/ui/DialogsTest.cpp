/*
 * Exercises the message box service that messageBoxes() returns: each kind's buttons, icon and
 * answer; Escape and Enter; a minimised box; long lines cut with an ellipsis; and the cursor shown
 * over a box. The fake services are checked as well: while they are in scope they record requests
 * and give queued answers in place of the real ones. show() blocks in the box's own modal loop, so
 * each test first queues its actions with onNextBox and then calls show(). The action runs inside
 * that loop, and the test checks what it saw after show() returns.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/ui/BusyCursor.h"
#include "platform/ui/Dialogs.h"
#include "support/FakeDialogs.h"

using namespace platform;

namespace {

// Runs `act` on the message box once it is on screen.
void onNextBox(std::function<void(QMessageBox&)> act)
{
    // A zero-delay timer fires once an event loop runs. Here that loop is the one show() starts
    // for the box, so this call must come before show() and the callback finds the box as the
    // active modal widget.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(*box);
        // If the action left the box open, done(NoButton) ends its modal loop so that show()
        // returns and the test does not hang.
        if (box->isVisible())
            box->done(QMessageBox::NoButton);
    });
}

} // namespace

TEST(QtMessageBoxesTest, EachKindHasItsButtonsIconAndAnswer)
{
    // For each kind, the table gives the standard buttons and icon the box must have, the button
    // to click, and the answer show() must turn that click into. For example, ConfirmCancel
    // clicked on No must give No, not Cancel.
    struct Case {
        MsgKind kind;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton click;
        MsgAnswer answer;
    } cases[] = {
        {MsgKind::Error, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok, MsgAnswer::Ok},
        {MsgKind::Information, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, MsgAnswer::Ok},
        {MsgKind::Confirm, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::Yes,
         MsgAnswer::Yes},
        {MsgKind::ConfirmCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question,
         QMessageBox::No, MsgAnswer::No},
        {MsgKind::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QMessageBox::Yes,
         MsgAnswer::Yes},
    };
    for (const Case& c : cases) {
        // These are filled inside the callback, while the box still exists, and compared only
        // after show() has returned.
        QMessageBox::StandardButtons seenButtons;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QString seenText;
        onNextBox([&](QMessageBox& box) {
            seenButtons = box.standardButtons();
            seenIcon = box.icon();
            seenText = box.text();
            // Clicking a standard button ends the box's loop, and show() maps that button to its
            // MsgAnswer.
            box.button(c.click)->click();
        });
        EXPECT_EQ(messageBoxes().show(c.kind, QStringLiteral("Error! Project not Valid")), c.answer);
        EXPECT_EQ(seenButtons, c.buttons);
        EXPECT_EQ(seenIcon, c.icon);
        EXPECT_EQ(seenText, QStringLiteral("Error! Project not Valid"));
    }
}

// A box closed with Escape gives Cancel where Cancel is offered (ConfirmCancel) and No where it is
// not (Warning, which has only Yes and No).
TEST(QtMessageBoxesTest, ABoxClosedWithoutAButtonGivesTheCarefulAnswer)
{
    onNextBox([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(messageBoxes().show(MsgKind::ConfirmCancel, QStringLiteral("Overwrite?")), MsgAnswer::Cancel);
    onNextBox([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(messageBoxes().show(MsgKind::Warning, QStringLiteral("Replace?")), MsgAnswer::No);
}

TEST(QtMessageBoxesTest, EnterOnAQuestionGivesTheAnswerThatChangesNothing)
{
    // A reflex Enter must not discard, replace or overwrite: No where the question has two
    // answers; Cancel where it has three, since No may act too ("No" replaces a file where
    // "Yes" appends to it).
    struct Case {
        MsgKind kind;
        QMessageBox::StandardButton button;
        MsgAnswer answer;
    } cases[] = {
        {MsgKind::Confirm, QMessageBox::No, MsgAnswer::No},
        {MsgKind::ConfirmCancel, QMessageBox::Cancel, MsgAnswer::Cancel},
        {MsgKind::Warning, QMessageBox::No, MsgAnswer::No},
    };
    for (const Case& c : cases) {
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        onNextBox([&](QMessageBox& box) {
            // defaultButton() returns the push button itself; standardButton() maps it back to the
            // enum so it can be compared with the table.
            defaultButton = box.standardButton(box.defaultButton());
            QTest::keyClick(&box, Qt::Key_Return);
        });
        EXPECT_EQ(messageBoxes().show(c.kind, QStringLiteral("File XML already exists. Do you want to add to this file?")),
                  c.answer);
        EXPECT_EQ(defaultButton, c.button);
        // defaultAnswer() must agree with the answer Enter produces on a real box of the same
        // kind.
        EXPECT_EQ(defaultAnswer(c.kind), c.answer);
    }
    // A question whose Yes loses nothing keeps Yes as its default.
    onNextBox([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(messageBoxes().show(MsgKind::Question, QStringLiteral("Change the language?")), MsgAnswer::Yes);
    // An error box still closes with Enter as OK.
    onNextBox([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(messageBoxes().show(MsgKind::Error, QStringLiteral("Error!")), MsgAnswer::Ok);
}

TEST(FakeDialogsTest, RecordAnswerAndRestoreTheRealServices)
{
    // The addresses of the real services are taken before the fakes exist, so the test can check
    // that they come back once the fakes leave scope.
    MessageBoxes* realBoxes = &messageBoxes();
    FileDialogs* realFiles = &fileDialogs();
    {
        testing_support::FakeMessageBoxes boxes;
        testing_support::FakeFileDialogs files;
        boxes.answer(MsgAnswer::Yes);
        EXPECT_TRUE(askYesNo(QStringLiteral("first")));
        // With no answer left in the queue, the fake answers No, so askYesNo returns false; the
        // text is still recorded.
        EXPECT_FALSE(askYesNo(QStringLiteral("second"))); // nothing queued: No
        showError(QStringLiteral("third"));
        EXPECT_EQ(boxes.texts(), (QStringList{"first", "second", "third"}));
        EXPECT_EQ(boxes.shown()[2].kind, MsgKind::Error);

        files.choose(QStringLiteral("/tmp/a.csv"));
        EXPECT_EQ(fileDialogs().saveFile({QStringLiteral("Save"), QStringLiteral("/p"), {}, {}, {}}),
                  QStringLiteral("/tmp/a.csv"));
        // Nothing is queued for this second request, so it returns an empty path, but it is
        // recorded all the same: that gives the two requests checked below.
        EXPECT_TRUE(fileDialogs().saveFile({}).isEmpty());
        ASSERT_EQ(files.requests().size(), 2u);
        EXPECT_EQ(files.requests()[0].initialFolder, QStringLiteral("/p"));
    }
    EXPECT_EQ(&messageBoxes(), realBoxes);
    EXPECT_EQ(&fileDialogs(), realFiles);
}

TEST(QtMessageBoxesTest, AMinimisedBoxComesBackAndStillAnswers)
{
    bool restored = false;
    // The box is minimised from inside its own loop. The two nested zero-delay timers allow two
    // further turns of that loop, so the box can be restored before it is checked.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->setWindowState(Qt::WindowMinimized);
        QTimer::singleShot(0, box, [&restored, box] {
            QTimer::singleShot(0, box, [&restored, box] {
                // The check passes only if the box is visible and not minimised after those turns;
                // clicking Yes then ends the loop.
                restored = box->isVisible() && !box->isMinimized();
                box->button(QMessageBox::Yes)->click();
            });
        });
    });
    EXPECT_EQ(messageBoxes().show(MsgKind::Confirm, QStringLiteral("Go on?")), MsgAnswer::Yes);
    EXPECT_TRUE(restored);
}

// A message quoting a value of a megabyte shows the start of that line with "..." (a box laying
// out the whole value took most of a minute); short lines and the lines around stay as they are.
TEST(QtMessageBoxesTest, AVeryLongLineIsCutWithAnEllipsis)
{
    // 1 << 20 gives a name of 1,048,576 characters, all on one line.
    const QString name(1 << 20, QLatin1Char('t'));
    const QString text = QStringLiteral("These devices are gone:\ndevice 1: ") + name + QStringLiteral("\nOK removes them.");
    QString seenText;
    onNextBox([&](QMessageBox& box) {
        seenText = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(messageBoxes().show(MsgKind::Information, text), MsgAnswer::Ok);
    // The line is cut to 500 characters, counting its "device 1: " prefix (10) and the "..." (3):
    // that leaves 500 - 3 - 10 = 487 characters of the name. The lines before and after stay
    // whole.
    const QString cut = QStringLiteral("device 1: ") + name.left(500 - 3 - 10) + QStringLiteral("...");
    EXPECT_EQ(seenText, QStringLiteral("These devices are gone:\n") + cut + QStringLiteral("\nOK removes them."));

    // With a limit of 8, a line of 8 stays as it is, a line of 9 becomes 5 characters plus "..."
    // (8 in all), and the empty lines that follow are kept. In the last case, 4 letters, a
    // surrogate pair and 3 letters make 9 units; keeping 5 units would end on the pair's high
    // half, so the cut falls after the 4 letters.
    struct Case {
        QString text, shown;
    } cases[] = {
        {QStringLiteral("short\nlines"), QStringLiteral("short\nlines")},
        {QString(8, QLatin1Char('x')), QString(8, QLatin1Char('x'))},
        {QString(9, QLatin1Char('x')) + QStringLiteral("\n\n"), QStringLiteral("xxxxx...\n\n")},
        // A surrogate pair is not cut in half.
        {QStringLiteral("abcd") + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("xyz"), QStringLiteral("abcd...")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boundedMessageText(c.text, 8), c.shown) << c.text.toStdString();
}

TEST(QtMessageBoxesTest, ABoxAskedUnderTheBusyCursorShowsTheOrdinaryOne)
{
    // The lambda returns -1 when there is no override cursor, a value no Qt shape has. inBox
    // starts at -2 so that a callback that never ran cannot pass as "no cursor".
    const auto shape = [] {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? int(c->shape()) : -1;
    };
    int inBox = -2;
    {
        const BusyCursor busy;
        onNextBox([&](QMessageBox& box) {
            inBox = shape();
            QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
        });
        EXPECT_EQ(messageBoxes().show(MsgKind::Confirm, QStringLiteral("Replace it?")), MsgAnswer::Yes);
        // Inside the box the override is the arrow cursor; once show() returns, the busy cursor's
        // wait shape is back.
        EXPECT_EQ(inBox, int(Qt::ArrowCursor));
        // Back to work: the busy cursor again.
        EXPECT_EQ(shape(), int(Qt::WaitCursor));
    }
    EXPECT_EQ(shape(), -1);
    // Without work going on, a box sets no cursor of its own.
    onNextBox([&](QMessageBox& box) {
        inBox = shape();
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
    messageBoxes().show(MsgKind::Information, QStringLiteral("Done."));
    EXPECT_EQ(inBox, -1);
}
