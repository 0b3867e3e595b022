/*
 * A base Action handles no target and does nothing on one, so executeActionDefault runs only
 * actions whose class overrides handlesTarget.
 */
#include "platform/ui/Action.h"

namespace platform {

Action::~Action() = default;

bool Action::handlesTarget(QWidget*) const { return false; }

void Action::executeTarget(QWidget*) {}

bool executeActionDefault(Action& action, QWidget* target)
{
    if (!target || !action.handlesTarget(target))
        return false;
    action.executeTarget(target);
    return true;
}

} // namespace platform
