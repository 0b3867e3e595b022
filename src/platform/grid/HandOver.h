#pragma once
// Hand-overs of the keyboard that must wait until the key asking for them has been handled: a
// Tab out of an editor sent on to the grid or the window, Enter taken as Tab, F2 that opens the
// next cell's editor after a Tab. Posted as plain events they ran at the next turn of the event
// loop, and a fast typist's next keys, handed over by the window system with no turn in
// between, reached the old focus first. A hand-over queued here runs at the next turn as
// before, but never later than the next key, click or wheel step from the window system: that
// input is held until every waiting hand-over has run, and then goes where they put the focus.
// Hand-overs run in the order they were queued; one that queues another runs it too before
// the input goes on. A receiver deleted meanwhile drops its hand-overs.
//
// Input from the window system for a list that has closed meanwhile: while a list (any popup
// window) is open it holds the keyboard and the mouse of the display, so the keys and clicks a
// person sends right after the one that closes it are addressed to the list's window when the
// program is slower than the typist. They arrive once the list is gone; handed to its hidden
// window they would be lost ("Speed" typed into the next cell vanished). They go to the window
// the list belonged to instead, as if the list had closed before they were sent: keys to where
// its focus is now, clicks to the place under the mouse.
//
// The user-interface thread only.
class QEvent;
class QObject;

namespace platform {

// Queues `event` (taken over) for `receiver`.
void postHandOver(QObject* receiver, QEvent* event);

// Runs the waiting hand-overs now.
void deliverHandOvers();

// Whether a hand-over is waiting.
bool handOversWaiting();

// Starts the application-wide watch over the input from the window system (for the hand-overs
// and the input of closed lists); once, any later call does nothing. The grid does this when it
// is made; posting a hand-over does it too.
void watchWindowSystemInput();

} // namespace platform
