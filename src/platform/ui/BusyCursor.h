#pragma once
// The busy cursor while a window reads or writes a file the user may wait for (a project file
// of many MiB takes seconds on a loaded machine, and the window cannot repaint meanwhile).
//
// A guard: the wait cursor is the application's from the guard's making to its end, whichever
// way its scope is left (a return, an exception). Guards nest: an inner one leaves the outer
// one's cursor in place. Qt puts an override cursor on every window at once, so the cursor
// changes before the work that follows begins; the work itself stays synchronous, on the
// caller's thread. Where there is no GUI application (the command line, tests of the logic),
// or on another thread, a guard does nothing.
//
// Keep questions and error boxes out of a guard's scope where the code allows it: the error of
// a failed read is shown after the guard has ended, with the normal cursor. What opens within
// one anyway (a question in the middle of a save) waits for the user with the ordinary cursor:
// the message boxes, the file dialogs and the modal windows take one (OrdinaryCursor) while
// they are open, and the busy cursor comes back when they close.
namespace platform {

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool set_ = false;
};

// The ordinary arrow while a window or box waits for the user under a busy cursor; nothing
// where no override cursor is set.
class OrdinaryCursor {
public:
    OrdinaryCursor();
    ~OrdinaryCursor();
    OrdinaryCursor(const OrdinaryCursor&) = delete;
    OrdinaryCursor& operator=(const OrdinaryCursor&) = delete;

private:
    bool set_ = false;
};

} // namespace platform
