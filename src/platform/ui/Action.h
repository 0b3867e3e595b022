#pragma once
// An action that a menu item or a tool button runs on the control holding the focus. It names
// the standard edit step it stands for (select all, copy, cut, paste, delete), and a control
// that knows these steps does them its own way. An action class may also do its work on a
// target by itself: a control first offers every action to that default handling
// (executeActionDefault) and does its own step only when the action did nothing.
class QWidget;

namespace platform {

enum class EditActionKind { None, SelectAll, Copy, Cut, Paste, Delete };

class Action {
public:
    explicit Action(EditActionKind kind = EditActionKind::None) : kind_(kind) {}
    virtual ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    EditActionKind kind() const { return kind_; }

    // Whether the action does its work on `target` itself. A plain edit action does not: it
    // leaves the step to the control.
    virtual bool handlesTarget(QWidget* target) const;
    virtual void executeTarget(QWidget* target);

private:
    EditActionKind kind_;
};

// The default handling of an action on `target`: the action runs on it when it handles it.
// True when it ran.
bool executeActionDefault(Action& action, QWidget* target);

} // namespace platform
