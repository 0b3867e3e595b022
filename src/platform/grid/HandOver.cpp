#include "platform/grid/HandOver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::TouchBegin: return true;
    default: return false;
    }
}

class HandOvers final : public QObject {
public:
    static HandOvers& instance()
    {
        // Owned by the application object, so that it goes with it; a new application (a test
        // binary makes one) gets a new queue.
        static QPointer<HandOvers> queue;
        if (!queue) {
            queue = new HandOvers;
            queue->setParent(QCoreApplication::instance());
            if (QCoreApplication* app = QCoreApplication::instance())
                app->installEventFilter(queue);
        }
        return *queue;
    }

    void post(QObject* receiver, QEvent* event)
    {
        m_waiting.push_back({receiver, std::unique_ptr<QEvent>(event)});
        if (!m_turnPosted) {
            m_turnPosted = true;
            QCoreApplication::postEvent(this, new QEvent(turnType()));
        }
    }

    void deliver()
    {
        if (m_delivering)
            return;
        m_delivering = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{m_delivering};
        while (!m_waiting.empty()) {
            Waiting next = std::move(m_waiting.front());
            m_waiting.pop_front();
            if (next.receiver)
                QCoreApplication::sendEvent(next.receiver, next.event.get());
        }
    }

    bool waiting() const { return !m_waiting.empty(); }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == turnType()) {
            m_turnPosted = false;
            deliver();
            return true;
        }
        return QObject::event(e);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Only input from the window system: input that the program sends itself (a key passed
        // on inside a handler) is left alone.
        if (!e->spontaneous() || !isUserInput(e->type()))
            return false;
        // It waits for the hand-overs queued before it.
        if (!m_waiting.empty() && !m_delivering)
            deliver();
        if (auto* window = qobject_cast<QWindow*>(watched))
            return toOwnerOfClosedPopup(window, e);
        return false;
    }

private:
    // Input addressed to a popup window that has closed goes to the window it belonged to. A
    // key or button let go there goes with it only when its press did: the release of the key or
    // click that closed the list belongs to the list (the table never saw the press). The second
    // press of a double click arrives as a press: the first one was the list's.
    bool toOwnerOfClosedPopup(QWindow* popup, QEvent* e)
    {
        if (popup->type() != Qt::Popup || popup->isVisible() || QApplication::activePopupWidget())
            return false;
        QWindow* owner = popup->transientParent();
        if (!owner || !owner->isVisible())
            owner = QGuiApplication::focusWindow();
        if (!owner || owner == popup || !owner->isVisible())
            return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (k->type() == QEvent::KeyRelease) {
                const auto pressed = std::find(m_keysPassedOn.begin(), m_keysPassedOn.end(), k->key());
                if (pressed == m_keysPassedOn.end())
                    return false;
                m_keysPassedOn.erase(pressed);
            } else if (!k->isAutoRepeat()) {
                m_keysPassedOn.push_back(k->key());
            }
            QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                           k->nativeModifiers(), k->text(), k->isAutoRepeat(), ushort(k->count()));
            QCoreApplication::sendEvent(owner, &copy);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const auto* m = static_cast<QMouseEvent*>(e);
            QEvent::Type type = m->type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : m->type();
            if (type == QEvent::MouseButtonRelease) {
                if (!(m_buttonsPassedOn & m->button()))
                    return false;
                m_buttonsPassedOn &= ~m->button();
            } else {
                m_buttonsPassedOn |= m->button();
            }
            const QPointF global = m->globalPosition();
            const QPointF local = owner->mapFromGlobal(global.toPoint()) + (global - global.toPoint());
            QMouseEvent copy(type, local, global, m->button(), m->buttons(), m->modifiers(), m->pointingDevice());
            QCoreApplication::sendEvent(owner, &copy);
            return true;
        }
        default: return false;
        }
    }

    static QEvent::Type turnType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    struct Waiting {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::deque<Waiting> m_waiting;
    // The keys and buttons whose press went to the owner of a closed popup, for their release.
    std::vector<int> m_keysPassedOn;
    Qt::MouseButtons m_buttonsPassedOn;
    bool m_turnPosted = false;
    bool m_delivering = false;
};

} // namespace

void postHandOver(QObject* receiver, QEvent* event) { HandOvers::instance().post(receiver, event); }

void deliverHandOvers() { HandOvers::instance().deliver(); }

bool handOversWaiting() { return HandOvers::instance().waiting(); }

void watchWindowSystemInput()
{
    if (QCoreApplication::instance())
        HandOvers::instance();
}

} // namespace platform
