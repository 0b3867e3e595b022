/*
 * The application object's notify turns any exception thrown during event delivery into an error
 * box. escapedErrorText chooses the box's text from the exception's type.
 */
#include "platform/ui/Application.h"

#include "platform/text/UserError.h"
#include "platform/ui/Dialogs.h"

#include <QCursor>

namespace platform {

QPoint cursorPos() { return QCursor::pos(); }

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const QString text = escapedErrorText(std::current_exception());
        // A box that fails to show must not end the program either.
        try {
            showError(text);
        } catch (...) {
        }
        // Returning true marks the event as handled, so its delivery ends here and the event loop
        // goes on.
        return true;
    }
}

QString escapedErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const UserError& e) {
        return e.message();
    } catch (const std::exception& e) {
        // The message is read in the local 8-bit encoding. An empty message falls back to a plain
        // "Error!".
        const QString what = QString::fromLocal8Bit(e.what());
        return what.isEmpty() ? QStringLiteral("Error!") : what;
    } catch (...) {
    }
    return QStringLiteral("Error! An unexpected error ended the operation.");
}

} // namespace platform
