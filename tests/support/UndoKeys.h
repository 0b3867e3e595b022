#pragma once
// A program's undo keys, as a window wires them: Ctrl+Z undoes and Ctrl+Y redoes wherever the
// focus is, while the object lives.
#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <functional>
#include <utility>

namespace testing_support {

class UndoKeys : public QObject {
public:
    UndoKeys(std::function<void()> undo, std::function<void()> redo) : m_undo(std::move(undo)), m_redo(std::move(redo))
    {
        qApp->installEventFilter(this);
    }
    ~UndoKeys() override { qApp->removeEventFilter(this); }
    UndoKeys(const UndoKeys&) = delete;
    UndoKeys& operator=(const UndoKeys&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            if (k->modifiers() == Qt::ControlModifier && (k->key() == Qt::Key_Z || k->key() == Qt::Key_Y)) {
                k->key() == Qt::Key_Z ? m_undo() : m_redo();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_undo;
    std::function<void()> m_redo;
};

} // namespace testing_support
