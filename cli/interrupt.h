// Ctrl-C during a command: while an InterruptGuard lives, SIGINT only
// notes that it came, and the running search's stop poll asks Interrupted()
// and ends there; what was found so far is written. Outside a guard the
// signal acts as usual.
#pragma once

#include <csignal>

namespace tervane::cli {

class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction m_previous {};
};

// Whether SIGINT came since the last guard was made (set by the signal
// handler on whichever thread takes it, read by the stop polls).
bool Interrupted();

}  // namespace tervane::cli
