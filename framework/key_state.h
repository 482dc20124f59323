// The stop key of a long computation that runs on the user-interface thread
// without handing events to their handlers: ALT (alone or with another key)
// or F10.
//
// The poll answers yes for either of two things:
// - a key-down of the stop key taken out of the event queue since the
//   computation started, however soon the key was released: whatever takes
//   key events out of the queue during the computation without handing them
//   on (HoldQueuedInput, which the computation's heartbeat may call) notes
//   each with NoteKeyEvent. A tap between two polls, or during a stretch
//   in which the computation does not poll at all, is seen by the first
//   check after the heartbeat took it out of the queue. The event itself
//   goes on as its taker decides (HoldQueuedInput keeps it for what
//   follows);
// - the stop key held: on X11 the server's key map (Alt_L, Alt_R, F10),
//   elsewhere Qt's modifier query (ALT only). This sees a key already held
//   when the computation starts, whose key-down came before it. Reading the
//   state consumes nothing.
//
// Asking the window system costs a round trip (tens of microseconds under
// X), far more than one poll of a search is allowed to cost, so the
// production poll asks at most once per kAskInterval of its caller's time,
// and looks at the clock only every so many polls (the number adapts to how
// fast the polls come). The inline StopKeyDown only counts down; Check runs
// when the count is out and answers what the last ask saw, or yes for a
// key-down noted since the last check.
//
// Tests drive the seam directly: ScriptedStopKeyPoll answers from a plan,
// ThrottledStopKeyPoll takes a fake clock and a fake KeyStateSource.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QEvent;

namespace tervane {

// Whether event is a key-down of the stop key: of ALT, of any key pressed
// with ALT, or of F10 (auto-repeats included, as they are key-downs too).
bool IsStopKeyPress(const QEvent& event);

// Counts event when it is a stop-key key-down (IsStopKeyPress).
void NoteKeyEvent(const QEvent& event);
// The stop-key key-downs noted so far (on the user-interface thread).
std::uint64_t StopKeyPressCount();

class StopKeyPoll {
public:
    virtual ~StopKeyPoll() = default;

    // A new computation starts: the next StopKeyDown asks the keyboard.
    void Restart() {
        m_countdown = 1;
        OnRestart();
    }

    // Once per poll point of the computation: is the stop key down? Only
    // the polls that end a countdown look (the others answer no: a yes ends
    // the computation, so nothing is lost); they answer what Check says.
    bool StopKeyDown() { return SkipPoll() ? false : CheckNow(); }

    // StopKeyDown in two halves, for callers whose poll must stay a few
    // instructions: SkipPoll counts down and says whether this poll may
    // answer no without looking; when it says no, the caller calls CheckNow
    // (out of line, ideally as a tail call).
    bool SkipPoll() { return --m_countdown > 0; }
    bool CheckNow();

    // Called about every kAskInterval of polling (by a scripted poll, at
    // every check): lets the computation's owner do small periodic work,
    // such as painting, without a poll of its own.
    void SetHeartbeat(std::function<void()> heartbeat) { m_heartbeat = std::move(heartbeat); }

protected:
    // Called when the countdown has run out; a subclass that wants to be
    // called less often sets the next countdown with SkipPolls.
    virtual bool Check() = 0;
    virtual void OnRestart() {}
    // The next `polls` calls of StopKeyDown (at least 1) end with a Check.
    void SkipPolls(int polls) { m_countdown = polls < 1 ? 1 : polls; }
    void Heartbeat() {
        if (m_heartbeat)
            m_heartbeat();
    }

private:
    int m_countdown = 1;
    std::function<void()> m_heartbeat;
};

// Where the key state comes from.
class KeyStateSource {
public:
    virtual ~KeyStateSource() = default;
    virtual bool StopKeyHeld() = 0;
};

// The window system's key state: X11's key map when the application runs
// on xcb (and the build has xcb), else QGuiApplication::queryKeyboardModifiers.
// Needs a QGuiApplication.
std::unique_ptr<KeyStateSource> MakeSystemKeyStateSource();

// The rate-limited poll over any source and clock.
class ThrottledStopKeyPoll : public StopKeyPoll {
public:
    using Clock = std::chrono::steady_clock;
    using ClockFunction = std::function<Clock::time_point()>;

    // The longest time between two asks of the source while polls come.
    static constexpr std::chrono::microseconds kAskInterval{10'000};
    // The clock is read about this often (polls permitting), so a key that
    // goes down is seen within kAskInterval plus about this.
    static constexpr std::chrono::microseconds kClockInterval{500};
    // The most polls between two clock reads.
    static constexpr int kMaxPollsPerClockRead = 1024;

    // source is not owned and must outlive the poll (or be replaced).
    ThrottledStopKeyPoll(KeyStateSource* source, ClockFunction clock);

protected:
    bool Check() override;
    void OnRestart() override;
    void SetSource(KeyStateSource* source) { m_source = source; }

private:
    bool Ask(Clock::time_point now);
    // Whether a stop-key key-down was noted since the last look (or the
    // Restart); each one answers yes once.
    bool TakeNotedPress();

    KeyStateSource* m_source;
    std::uint64_t m_pressesSeen = 0;
    ClockFunction m_clock;
    bool m_started = false;
    bool m_lastAsked = false;
    int m_pollsPerClockRead = 1;
    Clock::time_point m_lastClockRead{};
    Clock::time_point m_lastAsk{};
};

// Production: the system's key state and steady_clock. The source is made
// (and X11's keyboard mapping read) at each Restart, so a mapping changed
// between two computations is followed. Without a Restart it never asks.
class KeyboardStopPoll final : public ThrottledStopKeyPoll {
public:
    KeyboardStopPoll();
    ~KeyboardStopPoll() override;

protected:
    void OnRestart() override;

private:
    std::unique_ptr<KeyStateSource> m_system;
};

// Test poll: no key, or the key held from a given check on (1: already held
// when the computation starts). Every call is a check.
class ScriptedStopKeyPoll final : public StopKeyPoll {
public:
    // 0: never; n: held from the nth check after the last Restart.
    void HoldFromCheck(long check) { m_holdFrom = check; }
    long Checks() const { return m_checks; }
    int Restarts() const { return m_restarts; }

protected:
    bool Check() override {
        ++m_checks;
        Heartbeat();
        return m_holdFrom > 0 && m_checks >= m_holdFrom;
    }
    void OnRestart() override {
        ++m_restarts;
        m_checks = 0;
    }

private:
    long m_holdFrom = 0;
    long m_checks = 0;
    int m_restarts = 0;
};

// The poll the program uses: a KeyboardStopPoll unless a test installed
// another with ScopedStopKeyPoll.
StopKeyPoll& CurrentStopKeyPoll();

class ScopedStopKeyPoll {
public:
    explicit ScopedStopKeyPoll(StopKeyPoll& poll);
    ~ScopedStopKeyPoll();
    ScopedStopKeyPoll(const ScopedStopKeyPoll&) = delete;
    ScopedStopKeyPoll& operator=(const ScopedStopKeyPoll&) = delete;

private:
    StopKeyPoll* m_previous;
};

}  // namespace tervane
