/*
 * Scope guards that push a Qt override cursor when made and pop it when destroyed. Each guard
 * records in set_ whether it pushed, so only a pushed cursor is restored. Nested guards unwind in
 * reverse order on Qt's cursor stack.
 */
#include "platform/ui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace platform {

BusyCursor::BusyCursor()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a QGuiApplication, or on another thread, nothing is pushed, so the destructor
    // restores nothing.
    if (!app || QThread::currentThread() != app->thread())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    set_ = true;
}

BusyCursor::~BusyCursor()
{
    if (set_ && QCoreApplication::instance())
        QGuiApplication::restoreOverrideCursor();
}

OrdinaryCursor::OrdinaryCursor()
{
    // The arrow is pushed only over an existing override, so outside any busy guard this guard
    // changes nothing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QGuiApplication::overrideCursor())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    set_ = true;
}

OrdinaryCursor::~OrdinaryCursor()
{
    if (set_ && QCoreApplication::instance())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
