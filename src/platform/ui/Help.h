#pragma once
// Help contexts: a number on a control or window that names the help topic for it, and the
// application's help, the one place a context is shown.
//
// The program ships no help file of its own. The application may register a handler that shows
// a context (a viewer, a web page); while none is registered, showing a context does nothing.
#include <functional>

class QWidget;

namespace platform {

// A widget's own help context; 0 when none was set.
void setHelpContext(QWidget* widget, int context);
int helpContext(const QWidget* widget);

using HelpHandler = std::function<void(int context)>;

// Registers the application's help handler (an empty one removes it); returns the one it replaces.
HelpHandler setHelpHandler(HelpHandler handler);

// Hands a non-zero context to the registered handler; true when a handler took it.
bool showHelpContext(int context);

} // namespace platform
