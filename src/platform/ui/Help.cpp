/*
 * Keeps a widget's help context as a dynamic property and one process-wide handler in a
 * function-local static; showHelpContext calls a copy of that handler for non-zero contexts.
 */
#include "platform/ui/Help.h"

#include <QVariant>
#include <QWidget>
#include <utility>

namespace platform {

namespace {

constexpr const char* kHelpContextProperty = "vnHelpContext";

HelpHandler& registeredHandler()
{
    static HelpHandler handler;
    return handler;
}

} // namespace

void setHelpContext(QWidget* widget, int context)
{
    if (widget)
        widget->setProperty(kHelpContextProperty, context);
}

int helpContext(const QWidget* widget)
{
    // An unset property gives an invalid QVariant, whose toInt() is 0, the no-context value.
    return widget ? widget->property(kHelpContextProperty).toInt() : 0;
}

HelpHandler setHelpHandler(HelpHandler handler)
{
    return std::exchange(registeredHandler(), std::move(handler));
}

bool showHelpContext(int context)
{
    if (context == 0)
        return false;
    // A copy: the handler may register another one while it runs.
    const HelpHandler handler = registeredHandler();
    if (!handler)
        return false;
    handler(context);
    return true;
}

} // namespace platform
