// The stop key poll: the rate limit and its latency under a simulated clock,
// the key-downs taken out of the queue, and the production poll on the test
// platform.
#include "framework/key_state.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tervane {
namespace {

using namespace std::chrono_literals;
using Clock = ThrottledStopKeyPoll::Clock;

// A key that goes down at a given simulated time, and how often it was asked.
class FakeKey final : public KeyStateSource {
public:
    explicit FakeKey(const Clock::time_point& now) : m_now(now) {}
    bool StopKeyHeld() override {
        ++asks;
        return downAt && m_now >= *downAt;
    }
    std::optional<Clock::time_point> downAt;
    long asks = 0;

private:
    const Clock::time_point& m_now;
};

// A computation that polls; each poll costs the time its row gives, which
// is what the simulated clock advances by.
struct PollingRun {
    Clock::time_point now{};
    long clockReads = 0;
    FakeKey key{now};
    ThrottledStopKeyPoll poll{&key, [this] {
                                  ++clockReads;
                                  return now;
                              }};

    // Polls until the key is seen or the time is up; returns the time the
    // poll first answered yes, if it did.
    std::optional<Clock::time_point> Run(Clock::duration length,
                                         const std::function<Clock::duration(long)>& pollCost,
                                         long* polls = nullptr) {
        const Clock::time_point end = now + length;
        long n = 0;
        while (now < end) {
            ++n;
            if (poll.StopKeyDown()) {
                if (polls)
                    *polls = n;
                return now;
            }
            now += pollCost(n);
        }
        if (polls)
            *polls = n;
        return std::nullopt;
    }
};

struct CostRow {
    std::string name;
    std::function<Clock::duration(long)> cost;
};

std::vector<CostRow> CostRows() {
    return {
        {"1 ns",
         [](long) {
             return 1ns;
         }},
        {"5 ns",
         [](long) {
             return 5ns;
         }},
        {"3 us",
         [](long) {
             return 3us;
         }},
        {"400 us",
         [](long) {
             return 400us;
         }},
        {"7 ms",
         [](long) {
             return 7ms;
         }},
        // A bare poll loop with a slow block now and then (as the search
        // collects a plane's candidates ahead of its polls).
        {"bursts",
         [](long n) {
             return n % 5000 == 0 ? Clock::duration(2ms) : 2ns;
         }},
        // Cheap polls, then suddenly slow ones.
        {"slowdown",
         [](long n) {
             return n < 3'000'000 ? Clock::duration(1ns) : 20us;
         }},
    };
}

TEST(ThrottledStopKeyPoll, AsksAtMostOnceInTenMillisecondsAndSeesTheKeyWithinFifty) {
    for (const CostRow& row : CostRows()) {
        SCOPED_TRACE(row.name);
        PollingRun run;
        run.poll.Restart();
        // 200 ms of polling with no key: the source is asked at the start,
        // then at most once per 10 ms.
        long polls = 0;
        EXPECT_FALSE(run.Run(200ms, row.cost, &polls));
        EXPECT_GE(run.key.asks, 1);
        EXPECT_LE(run.key.asks, 200 / 10 + 1);
        // Cheap polls do not each read the clock.
        if (polls > 100'000) {
            EXPECT_LT(run.clockReads, polls / 100);
        }
        // The key goes down: seen within 50 ms of the computation's time.
        const Clock::time_point down = run.now + 3ms;
        run.key.downAt = down;
        const auto seen = run.Run(1s, row.cost);
        ASSERT_TRUE(seen);
        EXPECT_LE(*seen - down, 50ms)
            << std::chrono::duration<double, std::milli>(*seen - down).count();
    }
}

TEST(ThrottledStopKeyPoll, AKeyHeldAtTheStartIsSeenAtTheFirstPollOfEveryRun) {
    PollingRun run;
    run.key.downAt = run.now;
    run.poll.Restart();
    EXPECT_TRUE(run.poll.StopKeyDown());
    EXPECT_EQ(run.key.asks, 1);

    // Released, then a fast stretch of polls that only count down.
    run.key.downAt.reset();
    run.Run(50ms, [](long) { return 1ns; });
    // Held again and a new run begins at once: its first poll asks.
    run.key.downAt = run.now;
    run.poll.Restart();
    const long asksBefore = run.key.asks;
    EXPECT_TRUE(run.poll.StopKeyDown());
    EXPECT_EQ(run.key.asks, asksBefore + 1);
}

TEST(ThrottledStopKeyPoll, ChecksBetweenAsksAnswerWhatTheLastAskSaw) {
    PollingRun run;
    int heartbeats = 0;
    run.poll.SetHeartbeat([&heartbeats] { ++heartbeats; });
    run.key.downAt = run.now;
    run.poll.Restart();
    ASSERT_TRUE(run.poll.StopKeyDown());
    // Released, but not asked again within 10 ms: the polls that check
    // still see it held.
    run.key.downAt.reset();
    int yes = 0;
    for (int i = 0; i < 900; ++i) {
        run.now += 10us;
        yes += run.poll.StopKeyDown();
    }
    EXPECT_GT(yes, 0);
    EXPECT_EQ(run.key.asks, 1);
    // Once the interval is over the release is seen; one heartbeat per ask.
    yes = 0;
    for (int i = 0; i < 3000; ++i) {
        run.now += 10us;
        yes += i >= 2000 && run.poll.StopKeyDown();
    }
    EXPECT_EQ(yes, 0);
    EXPECT_LE(run.key.asks, 1 + 39 / 10);
    EXPECT_EQ(heartbeats, run.key.asks);
}

struct KeyCase {
    const char* name;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    bool stops;
};

TEST(StopKeyPress, IsAKeyDownOfAltOfAKeyWithAltOrOfF10) {
    const KeyCase cases[] = {
        {"ALT", QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, false, true},
        {"ALT without its modifier yet", QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, false,
         true},
        {"ALT+X", QEvent::KeyPress, Qt::Key_X, Qt::AltModifier, false, true},
        {"ALT+Return", QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier, false, true},
        {"F10", QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier, false, true},
        {"SHIFT+F10", QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier, false, true},
        {"F10 repeated", QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier, true, true},
        {"ALT released", QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier, false, false},
        {"F10 released", QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier, false, false},
        {"CTRL", QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, false, false},
        {"X", QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, false, false},
        {"F9", QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier, false, false},
        {"AltGr", QEvent::KeyPress, Qt::Key_AltGr, Qt::GroupSwitchModifier, false, false},
        {"META", QEvent::KeyPress, Qt::Key_Meta, Qt::MetaModifier, false, false},
        {"ALT as a shortcut override", QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier,
         false, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QKeyEvent event(c.type, c.key, c.modifiers, QString(), c.autoRepeat);
        EXPECT_EQ(IsStopKeyPress(event), c.stops);
        const std::uint64_t before = StopKeyPressCount();
        NoteKeyEvent(event);
        EXPECT_EQ(StopKeyPressCount(), before + (c.stops ? 1 : 0));
    }
}

// A key-down noted (as HoldQueuedInput notes what it takes out of the
// queue) stops the run at the next check whatever the key's state, once:
// a tap that began and ended between two checks, asked or not.
TEST(ThrottledStopKeyPoll, AKeyDownNotedBetweenTwoChecksAnswersYesAtTheNextOnce) {
    const QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    const QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    PollingRun run;
    // Noted before the run: not its stop.
    NoteKeyEvent(altDown);
    run.poll.Restart();
    ASSERT_FALSE(run.poll.CheckNow());
    for (const Clock::duration between : {Clock::duration(10us), Clock::duration(20ms)}) {
        SCOPED_TRACE(between.count());
        run.now += between;
        ASSERT_FALSE(run.poll.CheckNow());
        NoteKeyEvent(altDown);
        NoteKeyEvent(altUp);
        run.now += between;
        const long asks = run.key.asks;
        EXPECT_TRUE(run.poll.CheckNow());
        EXPECT_EQ(run.key.asks, asks + (between >= ThrottledStopKeyPoll::kAskInterval ? 1 : 0));
        EXPECT_FALSE(run.poll.CheckNow()) << "one key-down, one yes";
    }
    // Every run sees its own, however the run before ended.
    for (int runs = 0; runs < 3; ++runs) {
        run.poll.Restart();
        EXPECT_FALSE(run.poll.CheckNow());
        run.now += 1ms;
        NoteKeyEvent(altDown);
        EXPECT_TRUE(run.poll.CheckNow());
    }
}

// The heartbeat at an ask takes the waiting events out of the queue: a
// key-down among them is the answer of that very check.
TEST(ThrottledStopKeyPoll, AKeyDownTakenOutByTheHeartbeatIsSeenAtOnce) {
    PollingRun run;
    bool tap = false;
    run.poll.SetHeartbeat([&tap] {
        if (tap)
            NoteKeyEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier));
    });
    run.poll.Restart();
    ASSERT_FALSE(run.Run(50ms, [](long) { return 3us; }));
    tap = true;
    const Clock::time_point from = run.now;
    const auto seen = run.Run(50ms, [](long) { return 3us; });
    ASSERT_TRUE(seen);
    EXPECT_LE(*seen - from, ThrottledStopKeyPoll::kAskInterval + 1ms);
}

TEST(ScriptedStopKeyPoll, HoldsFromThePlannedCheckOfEachRun) {
    ScriptedStopKeyPoll poll;
    poll.HoldFromCheck(3);
    for (int runs = 1; runs <= 2; ++runs) {
        poll.Restart();
        EXPECT_FALSE(poll.StopKeyDown());
        EXPECT_FALSE(poll.StopKeyDown());
        EXPECT_TRUE(poll.StopKeyDown());
        EXPECT_EQ(poll.Checks(), 3);
        EXPECT_EQ(poll.Restarts(), runs);
    }
}

TEST(StopKeyPoll, CurrentIsTheKeyboardUnlessATestInstallsOne) {
    StopKeyPoll& production = CurrentStopKeyPoll();
    EXPECT_NE(dynamic_cast<KeyboardStopPoll*>(&production), nullptr);
    ScriptedStopKeyPoll scripted;
    {
        ScopedStopKeyPoll scope(scripted);
        EXPECT_EQ(&CurrentStopKeyPoll(), &scripted);
    }
    EXPECT_EQ(&CurrentStopKeyPoll(), &production);
}

// The real keyboard on the test platform (offscreen unless a run chose xcb
// under Xvfb): nobody holds a key, so the poll answers no, from its first
// poll through a long stretch of polls.
TEST(KeyboardStopPoll, AnswersNoWithNoKeyHeld) {
    KeyboardStopPoll poll;
    poll.Restart();
    bool any = false;
    const auto end = Clock::now() + 30ms;
    long polls = 0;
    while (Clock::now() < end) {
        any = any || poll.StopKeyDown();
        ++polls;
    }
    EXPECT_FALSE(any) << polls << " polls";
    EXPECT_FALSE(MakeSystemKeyStateSource()->StopKeyHeld());
}

}  // namespace
}  // namespace tervane
