#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/GuiState.h"

namespace {

// Counts the moves the pointer makes over it and keeps the last one's place.
class MoveCounter : public QWidget {
public:
    MoveCounter()
    {
        setMouseTracking(true);
        resize(200, 100);
    }
    int moves = 0;
    QPoint last;

protected:
    void mouseMoveEvent(QMouseEvent* e) override
    {
        ++moves;
        last = e->position().toPoint();
    }
};

std::unique_ptr<MoveCounter> shownCounter()
{
    auto w = std::make_unique<MoveCounter>();
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
}

enum class Way { OverWidget, OverWindow };

void hover(MoveCounter& w, Way way, QPoint at)
{
    if (way == Way::OverWidget)
        QTest::mouseMove(&w, at);
    else
        QTest::mouseMove(w.windowHandle(), at);
}

} // namespace

// A test's first move goes where the test before may have left the pointer, or where the pointer
// rests when a window is shown at the default place; either way it is a move the window gets.
TEST(PointerBetweenTests, TheFirstMoveOfATestArrives)
{
    struct Case {
        const char* name;
        Way way;
        QPoint at;
    };
    const Case cases[] = {
        {"over the widget, mid window", Way::OverWidget, {50, 50}},
        {"over the window, mid window", Way::OverWindow, {60, 40}},
        {"over the widget, near the top left corner", Way::OverWidget, {8, 8}},
        {"over the window, near the top left corner", Way::OverWindow, {8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::restoreGuiState(); // the start of the test before
        {
            // The test before: its last move, then its window goes.
            const auto before = shownCounter();
            hover(*before, c.way, c.at);
            EXPECT_GT(before->moves, 0);
        }
        testing_support::restoreGuiState(); // what runs between two tests
        const auto w = shownCounter();
        EXPECT_FALSE(w->frameGeometry().contains(QCursor::pos())) << "shown under the resting pointer";
        const int shownWith = w->moves;
        hover(*w, c.way, c.at);
        EXPECT_GT(w->moves, shownWith);
        EXPECT_EQ(w->last, c.at);
    }
}

// A window shown after its test has ended fails the test, by class and title, and is put away;
// one hidden or handed over for deletion is no leftover.
TEST(WindowsLeftShown, FailTheTestThatLeftThem)
{
    struct Case {
        const char* name;
        std::function<QObject*()> leave; // what the test leaves behind (owned by the case)
        std::vector<std::string> reported;
    };
    const std::vector<Case> cases = {
        {"a shown widget", [] {
             auto* w = new QWidget;
             w->setWindowTitle(QStringLiteral("Left behind"));
             w->show();
             return static_cast<QObject*>(w);
         }, {"QWidget \"Left behind\""}},
        {"a widget that refuses to close", [] {
             struct Stubborn : QWidget {
                 void closeEvent(QCloseEvent* e) override { e->ignore(); }
             };
             auto* w = new Stubborn;
             w->setWindowTitle(QStringLiteral("Stays"));
             w->show();
             return static_cast<QObject*>(w);
         }, {"\"Stays\""}},
        {"a shown window without widget", [] {
             auto* w = new QWindow;
             w->setTitle(QStringLiteral("Bare"));
             w->show();
             return static_cast<QObject*>(w);
         }, {"QWindow \"Bare\""}},
        {"a hidden widget kept for later", [] {
             auto* w = new QWidget;
             w->show();
             w->hide();
             return static_cast<QObject*>(w);
         }, {}},
        {"a shown widget handed over for deletion", [] {
             auto* w = new QWidget;
             w->show();
             w->deleteLater();
             return static_cast<QObject*>(nullptr);
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointer<QObject> left = c.leave();
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter catcher(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            testing_support::failOnWindowsLeftShown();
        }
        ASSERT_EQ(failures.size(), static_cast<int>(c.reported.size()));
        for (int i = 0; i < failures.size(); ++i)
            EXPECT_NE(std::string(failures.GetTestPartResult(i).message()).find(c.reported[i]), std::string::npos)
                << failures.GetTestPartResult(i).message();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
        for (QWindow* w : QGuiApplication::topLevelWindows())
            EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
        delete left.data();
    }
}
