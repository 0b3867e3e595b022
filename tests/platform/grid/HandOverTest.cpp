// The hand-overs of the keyboard that wait until the key asking for them has been handled: they
// run at the next turn of the event loop, or before the next input from the window system if
// that comes first, in the order queued.
#include "platform/grid/HandOver.h"

#include "support/WindowEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Writes down the keys it receives, and each key press from the window system too.
class Recorder : public QWidget {
public:
    std::vector<QString>* log = nullptr;
    QString name;
    // A hand-over this one queues when it gets its key (to `also`, with `alsoKey`).
    Recorder* also = nullptr;
    int alsoKey = 0;

protected:
    void keyReleaseEvent(QKeyEvent* e) override { log->push_back(name + ":up " + e->text()); }
    void mousePressEvent(QMouseEvent* e) override
    {
        log->push_back(name + ":press " + QString::number(e->position().x()) + "," + QString::number(e->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent*) override { log->push_back(name + ":release"); }
    void keyPressEvent(QKeyEvent* e) override
    {
        log->push_back(name + ":" + (e->spontaneous() ? QStringLiteral("typed ") : QString()) + e->text());
        if (also && !e->spontaneous()) {
            platform::postHandOver(also, new QKeyEvent(QEvent::KeyPress, alsoKey, Qt::NoModifier, QStringLiteral("2")));
            also = nullptr;
        }
    }
};

QKeyEvent* keyEvent(const char* text) { return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString::fromLatin1(text)); }

class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A grid starts the watch when it is made; these tests make none, so they start it
        // themselves and pass alone as well as after a grid test.
        platform::watchWindowSystemInput();
        window.resize(200, 100);
        for (Recorder* r : {&a, &b}) {
            r->setParent(&window);
            r->log = &log;
            r->setFocusPolicy(Qt::StrongFocus);
        }
        a.name = "a";
        b.name = "b";
        window.show();
        a.setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override { platform::deliverHandOvers(); }

    QWidget window;
    Recorder a;
    Recorder b;
    std::vector<QString> log;
};

TEST_F(HandOverTest, RunsAtTheNextTurnInTheOrderQueued)
{
    platform::postHandOver(&b, keyEvent("1"));
    platform::postHandOver(&a, keyEvent("2"));
    platform::postHandOver(&b, keyEvent("3"));
    EXPECT_TRUE(log.empty()) << "nothing runs inside the handler that queues it";
    EXPECT_TRUE(platform::handOversWaiting());
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (std::vector<QString>{"b:1", "a:2", "b:3"}));
    EXPECT_FALSE(platform::handOversWaiting());
}

// A key from the window system that arrives before the event loop turns waits for the queued
// hand-over; a key the program sends itself meanwhile does not.
TEST_F(HandOverTest, InputFromTheWindowSystemWaitsForTheHandOvers)
{
    platform::postHandOver(&b, keyEvent("1"));
    QKeyEvent own(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&a, &own);
    EXPECT_TRUE(platform::handOversWaiting());
    // A hand-over that moves the focus, as a Tab does: the typed key follows it.
    struct FocusMover : QObject {
        QWidget* to = nullptr;
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::User)
                to->setFocus();
            return true;
        }
    };
    FocusMover mover;
    mover.to = &b;
    platform::postHandOver(&mover, new QEvent(QEvent::User));
    ASSERT_NE(window.windowHandle(), nullptr);
    testing_support::WindowEvents(window).type(QStringLiteral("y"));
    EXPECT_EQ(log, (std::vector<QString>{"a:x", "b:1", "b:typed y", "b:up y"}));
    EXPECT_FALSE(platform::handOversWaiting());
}

// A hand-over that queues another runs it too before the input goes on; a receiver gone
// meanwhile drops its hand-over.
TEST_F(HandOverTest, ChainedHandOversRunAndAGoneReceiverIsSkipped)
{
    auto gone = std::make_unique<Recorder>();
    gone->log = &log;
    gone->name = "gone";
    a.also = &b;
    a.alsoKey = Qt::Key_B;
    platform::postHandOver(gone.get(), keyEvent("0"));
    platform::postHandOver(&a, keyEvent("1"));
    gone.reset();
    platform::deliverHandOvers();
    EXPECT_EQ(log, (std::vector<QString>{"a:1", "b:2"}));
    EXPECT_FALSE(platform::handOversWaiting());
    QCoreApplication::processEvents();
    EXPECT_EQ(log.size(), 2u) << "nothing runs twice";
}

// Keys and clicks the display addressed to a popup window (it held the keyboard and the mouse)
// that has closed by the time they are read go to the window it belonged to: keys to its focus,
// clicks to the place under the mouse. The release of a key or button whose press was the
// popup's stays with the popup.
TEST_F(HandOverTest, InputForAClosedPopupGoesToTheWindowItBelongedTo)
{
    a.setGeometry(0, 0, 100, 100);
    b.setGeometry(100, 0, 100, 100);
    QWidget popup(&window, Qt::Popup);
    popup.resize(50, 50);
    popup.move(window.mapToGlobal(QPoint(20, 20)));
    popup.show();
    QCoreApplication::processEvents();
    QWindow* grab = popup.windowHandle();
    ASSERT_NE(grab, nullptr);
    ASSERT_EQ(grab->transientParent(), window.windowHandle());
    testing_support::WindowEvents input(window);
    input.grabbedBy(grab);
    popup.hide();
    QCoreApplication::processEvents();
    a.setFocus();
    log.clear();
    // The key that closed the popup went down while it was open; it comes up once it is gone.
    qt_handleKeyEvent(grab, QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false, 1);
    input.type(QStringLiteral("k"));
    input.click(&b, QPoint(10, 20));
    EXPECT_EQ(log, (std::vector<QString>{"a:k", "a:up k", "b:press 10,20", "b:release"}));
}

} // namespace
