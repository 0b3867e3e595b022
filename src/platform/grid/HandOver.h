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

} // namespace platform
