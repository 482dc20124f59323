// The production stop poll against a real X server: keys held and released
// with xdotool (XTEST) are seen in the server's key map. Run under Xvfb with
// the xcb platform; elsewhere it skips.
#include "framework/key_state.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>

#include <chrono>

namespace tervane {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

bool Xdotool(const char* action, const char* key) {
    return QProcess::execute("xdotool", {action, key}) == 0;
}

class StopKeyUnderX : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs the xcb platform";
    }
    // Polls as a search would, for at most `length`; the time from the
    // start to the first yes, if one came.
    std::optional<Clock::duration> PollFor(Clock::duration length) {
        const auto start = Clock::now();
        while (Clock::now() - start < length)
            if (poll.StopKeyDown())
                return Clock::now() - start;
        return std::nullopt;
    }
    KeyboardStopPoll poll;
};

TEST_F(StopKeyUnderX, AKeyHeldAtTheStartStopsAtTheFirstPoll) {
    for (const char* key : {"Alt_L", "Alt_R", "F10"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(Xdotool("keydown", key));
        poll.Restart();
        EXPECT_TRUE(poll.StopKeyDown());
        ASSERT_TRUE(Xdotool("keyup", key));
        // Released: no again once the next ask comes.
        poll.Restart();
        EXPECT_FALSE(PollFor(60ms));
    }
    // Another key alone does not stop.
    ASSERT_TRUE(Xdotool("keydown", "Control_L"));
    poll.Restart();
    EXPECT_FALSE(PollFor(30ms));
    ASSERT_TRUE(Xdotool("keyup", "Control_L"));
}

TEST_F(StopKeyUnderX, AKeyPressedDuringTheSearchIsSeenWithinFiftyMilliseconds) {
    for (const char* key : {"Alt_L", "F10"}) {
        SCOPED_TRACE(key);
        poll.Restart();
        EXPECT_FALSE(PollFor(25ms));
        ASSERT_TRUE(Xdotool("keydown", key));  // returns once the server has it
        const auto seen = PollFor(500ms);
        ASSERT_TRUE(Xdotool("keyup", key));
        ASSERT_TRUE(seen);
        EXPECT_LE(*seen, 50ms) << std::chrono::duration<double, std::milli>(*seen).count();
    }
}

}  // namespace
}  // namespace tervane
