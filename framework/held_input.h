// Keys typed while the user-interface thread was busy with a computation
// (which processes only non-input events meanwhile) reach what comes next,
// as on a platform whose queue routes a key when it is taken out: the
// dialog that follows the computation, or else the window.
//
// Without this, a window system that names the window a key was typed in
// (X11) would deliver it to the busy window, which the next modal dialog
// blocks, and the key would be lost.
//
//   ... computation ...
//   HoldQueuedInput();         // keys kept, clicks dropped (they aimed at
//                              // a window that was not listening)
//   dialog.DoModal();          // the modal runner replays the keys into it
//   ReplayHeldInput(window()); // what is left goes to the window
#pragma once

class QWidget;

namespace tervane {

// Processes every waiting event now; keys are kept (and shown to the stop
// key poll, NoteKeyEvent), clicks and wheel turns dropped. A computation
// may call it now and then to take the user's keys out of the queue as
// they come; they stay kept for what follows it.
void HoldQueuedInput();
bool HasHeldInput();
// Posts the kept keys, in order, to target's focused widget (or target);
// forgets them.
void ReplayHeldInput(QWidget& target);

}  // namespace tervane
