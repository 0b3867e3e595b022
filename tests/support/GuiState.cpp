#include "support/GuiState.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFont>
#include <QLocale>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace testing_support {

namespace {

constexpr std::array kEffects = {Qt::UI_General,       Qt::UI_AnimateMenu,    Qt::UI_FadeMenu,
                                 Qt::UI_AnimateCombo,  Qt::UI_AnimateTooltip, Qt::UI_FadeTooltip,
                                 Qt::UI_AnimateToolBox};

struct Snapshot {
    QFont font;
    QPalette palette;
    QString style;
    QLocale locale;
    int keyboardInputInterval = 0;
    std::array<bool, kEffects.size()> effects{};
};

std::optional<Snapshot>& snapshot()
{
    static std::optional<Snapshot> s;
    return s;
}

// Closes what a test left open that takes the input: popups (menus, drop-down lists) and modal
// windows shown without an event loop of their own. Bounded: a widget that refuses to close
// does not hang the run.
void closeInputGrabbers()
{
    for (int i = 0; i < 32; ++i) {
        QWidget* w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (!w)
            break;
        w->close();
        if (w->isVisible())
            w->hide();
    }
    QToolTip::hideText();
}

// QTest keeps the buttons it pressed in a global of its own; the application keeps those that
// came through the window system (QTest's QWindow overloads). Both are let go.
void releaseMouseButtons()
{
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
    Qt::MouseButtons held = QGuiApplication::mouseButtons();
    if (held == Qt::NoButton)
        return;
    QWindow sink;
    sink.setGeometry(0, 0, 1, 1);
    sink.create();
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
        if (!held.testFlag(b))
            continue;
        held.setFlag(b, false);
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
        qt_handleMouseEvent(&sink, QPointF(0, 0), QPointF(sink.mapToGlobal(QPoint(0, 0))), held, b,
                            QEvent::MouseButtonRelease, Qt::NoModifier, QTest::lastMouseTimestamp);
    }
}

// Where the pointer rests between tests: the last pixel of the primary screen. On the screen, so
// that whatever places itself by the pointer's screen finds one; away from where windows are
// shown by default (the screen's top left), so that a window is not shown under the pointer and a
// test's first move to any point of its window is a move.
QPoint restingPoint()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().bottomRight() : QPoint(0, 0);
}

// The pointer's place is kept twice, and a move to the place kept is dropped at each: the
// platform's cursor (QCursor::setPos, which QTest's moves over a widget without a button go
// through, does nothing when asked for the place the cursor holds) and the application's last
// pointer position (a window system's move to it, as QTest's moves over a window and
// qt_handleMouseEvent hand over, is no move). Both are set to the resting point.
void putPointerAside()
{
    const QPoint p = restingPoint();
    if (QCursor::pos() != p)
        QCursor::setPos(p);
    QWindow sink;
    sink.setGeometry(QRect(p, QSize(1, 1)));
    sink.create();
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    qt_handleMouseEvent(&sink, QPointF(0, 0), QPointF(p), QGuiApplication::mouseButtons(), Qt::NoButton,
                        QEvent::MouseMove, Qt::NoModifier, QTest::lastMouseTimestamp);
}

std::string describe(const QObject& o, const QString& title)
{
    return std::string(o.metaObject()->className()) + " \"" + title.toStdString() + "\"";
}

class GuiStateListener final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { restoreGuiState(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        failOnWindowsLeftShown();
        restoreGuiState();
    }
};

} // namespace

void installGuiStateReset()
{
    Snapshot s;
    s.font = QApplication::font();
    s.palette = QApplication::palette();
    s.style = QApplication::style()->name();
    s.locale = QLocale();
    s.keyboardInputInterval = QApplication::keyboardInputInterval();
    for (size_t i = 0; i < kEffects.size(); ++i)
        s.effects[i] = QApplication::isEffectEnabled(kEffects[i]);
    snapshot() = s;
    ::testing::UnitTest::GetInstance()->listeners().Append(new GuiStateListener);
}

void restoreGuiState()
{
    const std::optional<Snapshot>& s = snapshot();
    closeInputGrabbers();
    releaseMouseButtons();
    putPointerAside();
    if (QWidget* f = QApplication::focusWidget())
        f->clearFocus();
    QApplication::setActiveWindow(nullptr);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (const QMimeData* m = QGuiApplication::clipboard()->mimeData(); m && !m->formats().isEmpty())
        QGuiApplication::clipboard()->clear();
    if (s) {
        if (QApplication::style()->name() != s->style)
            QApplication::setStyle(QStyleFactory::create(s->style));
        if (QApplication::font() != s->font)
            QApplication::setFont(s->font);
        if (QApplication::palette() != s->palette)
            QApplication::setPalette(s->palette);
        if (QLocale() != s->locale)
            QLocale::setDefault(s->locale);
        QApplication::setKeyboardInputInterval(s->keyboardInputInterval);
        for (size_t i = 0; i < kEffects.size(); ++i)
            QApplication::setEffectEnabled(kEffects[i], s->effects[i]);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void failOnWindowsLeftShown()
{
    // A window its owner handed over for deletion is gone by the next event loop: not left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QWindow*> widgetWindows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (QWindow* handle = w->windowHandle())
            widgetWindows.append(handle);
        if (!w->isVisible())
            continue;
        ADD_FAILURE() << "The test left a window shown: " << describe(*w, w->windowTitle());
        w->close();
        if (w->isVisible())
            w->hide();
    }
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (!w->isVisible() || widgetWindows.contains(w))
            continue;
        ADD_FAILURE() << "The test left a window shown: " << describe(*w, w->title());
        w->close();
        if (w->isVisible())
            w->hide();
    }
}

} // namespace testing_support
