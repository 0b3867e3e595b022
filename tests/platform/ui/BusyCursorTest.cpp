// The busy cursor guard: the wait cursor for its scope, nested guards, a cursor set before it, a
// scope left by an exception, and a guard on another thread.
#include "platform/ui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <thread>

using platform::BusyCursor;

namespace {

// The shape of the application's override cursor; none without one.
std::optional<Qt::CursorShape> overrideShape()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? std::optional<Qt::CursorShape>(c->shape()) : std::nullopt;
}

} // namespace

TEST(BusyCursorTest, WaitCursorForItsScopeAndNestedGuardsKeepIt)
{
    ASSERT_EQ(overrideShape(), std::nullopt);
    {
        const BusyCursor outer;
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        {
            const BusyCursor inner;
            EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        }
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(overrideShape(), std::nullopt);

    // A cursor set before the guard (a drag, say) is the one that comes back.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        const BusyCursor busy;
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(overrideShape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(overrideShape(), std::nullopt);
}

TEST(BusyCursorTest, AScopeLeftByAnExceptionRestoresTheCursor)
{
    const auto failingWork = [] {
        const BusyCursor busy;
        throw std::runtime_error("the file cannot be read");
    };
    EXPECT_THROW(failingWork(), std::runtime_error);
    EXPECT_EQ(overrideShape(), std::nullopt);

    // Inside an outer guard, the outer one's cursor stays until its own end.
    {
        const BusyCursor outer;
        EXPECT_THROW(failingWork(), std::runtime_error);
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(overrideShape(), std::nullopt);
}

TEST(BusyCursorTest, AGuardOnAnotherThreadLeavesTheCursorAlone)
{
    std::thread worker([] { const BusyCursor busy; });
    worker.join();
    EXPECT_EQ(overrideShape(), std::nullopt);
}
