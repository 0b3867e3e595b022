#pragma once
// Clicks and keys as the window system hands them to a window: each one goes through the
// window's platform window as a spontaneous event, to the widget under the mouse or to where the
// focus (or an open list) is at that moment, and nothing else runs in between (no posted event,
// no timer). A burst of them is what a busy program receives from a fast typist; the test lets
// the event loop run only when it says so.
#include <QGuiApplication>
#include <QPoint>
#include <QString>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QWindow>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace testing_support {

class WindowEvents {
public:
    // `window`: the top-level window that has the keyboard focus of the display (it keeps it
    // while one of its lists is open; the platform passes the keys on to the list). Shown.
    explicit WindowEvents(QWidget& window) : m_window(window) {}

    // The window that holds the keyboard and the mouse of the display from now on (a list's
    // popup window while it is open: the display addresses every key and click to it, also those
    // the program reads only after the list has closed); nullptr gives them back to the window.
    void grabbedBy(QWindow* grab) { m_grab = grab; }

    // A left click at `p` of `on`. Two clicks are two clicks, never a double click.
    void click(QWidget* on, QPoint p)
    {
        QTest::lastMouseTimestamp += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50;
        const QPointF global = on->mapToGlobal(p);
        const QPointF local = handle()->mapFromGlobal(global.toPoint());
        qt_handleMouseEvent(handle(), local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                            Qt::NoModifier, int(QTest::lastMouseTimestamp));
        ++QTest::lastMouseTimestamp;
        qt_handleMouseEvent(handle(), local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                            Qt::NoModifier, int(QTest::lastMouseTimestamp));
    }

    // A left double click at `p` of `on`: press, release, press and release as the display sends
    // them, the second press close enough in time to make a double click.
    void doubleClick(QWidget* on, QPoint p)
    {
        QTest::lastMouseTimestamp += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50;
        const QPointF global = on->mapToGlobal(p);
        const QPointF local = handle()->mapFromGlobal(global.toPoint());
        for (int i = 0; i < 2; ++i) {
            qt_handleMouseEvent(handle(), local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                                Qt::NoModifier, int(QTest::lastMouseTimestamp));
            ++QTest::lastMouseTimestamp;
            qt_handleMouseEvent(handle(), local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                                Qt::NoModifier, int(QTest::lastMouseTimestamp));
            ++QTest::lastMouseTimestamp;
        }
    }

    // A click in the middle of a grid's cell, or `fromRight` pixels left of its right edge (a
    // drop button). The grid answers CellRect in its viewport's pixels.
    template <class Grid>
    void clickCell(Grid* grid, int col, int row, int fromRight = -1)
    {
        const auto r = grid->CellRect(col, row);
        const int x = fromRight < 0 ? (r.left + r.right) / 2 : r.right - fromRight;
        click(grid->viewport(), QPoint(x, (r.top + r.bottom) / 2));
    }

    // A key pressed and released, with the text it types.
    void key(Qt::Key k, const QString& text = QString())
    {
        qt_handleKeyEvent(handle(), QEvent::KeyPress, k, Qt::NoModifier, text, false, 1);
        qt_handleKeyEvent(handle(), QEvent::KeyRelease, k, Qt::NoModifier, text, false, 1);
    }

    // The keys that type `text`, one per character.
    void type(const QString& text)
    {
        for (const QChar ch : text) {
            const QChar upper = ch.toUpper();
            const bool named = upper.isLetterOrNumber() || ch == u' ' || ch == u'.';
            key(named && upper.unicode() < 0x80 ? Qt::Key(upper.unicode()) : Qt::Key_unknown, QString(ch));
        }
    }

private:
    QWindow* handle() const { return m_grab ? m_grab : m_window.windowHandle(); }

    QWidget& m_window;
    QWindow* m_grab = nullptr;
};

} // namespace testing_support
