// The wait cursor of a command that blocks the user-interface thread.
//
// WaitCursor shows the hourglass over every window of the application for
// its lifetime and takes it away on every path out of its scope (Qt's
// override cursor stack, so scopes nest). A modal dialog or message box run
// while it is up shows the normal arrow instead: the dialog waits for the
// user, not the user for the program. ExecModalRunner does that with an
// ArrowCursorScope around exec(), so every modal run gets it; the hourglass
// comes back when the dialog closes and the command goes on.
#pragma once

namespace tervane {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The arrow for its lifetime, but only while an override cursor is up (with
// none, the windows' own cursors already apply and nothing is changed).
class ArrowCursorScope {
public:
    ArrowCursorScope();
    ~ArrowCursorScope();
    ArrowCursorScope(const ArrowCursorScope&) = delete;
    ArrowCursorScope& operator=(const ArrowCursorScope&) = delete;

private:
    bool m_pushed;
};

}  // namespace tervane
