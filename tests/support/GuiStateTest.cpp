#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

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
