// The wait cursor around a command, dialogs shown during it, and the beep seam.
#include "framework/wait_cursor.h"
#include "framework/modal_runner.h"
#include "tests/support/recording_beeper.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QTimer>

#include <optional>

namespace tervane {
namespace {

std::optional<Qt::CursorShape> OverrideShape() {
    if (const QCursor* cursor = QGuiApplication::overrideCursor())
        return cursor->shape();
    return std::nullopt;
}

TEST(WaitCursor, UpForItsScopeAndGoneOnEveryWayOut) {
    ASSERT_EQ(OverrideShape(), std::nullopt);
    const auto command = [](bool leaveEarly) {
        WaitCursor wait;
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
        if (leaveEarly)
            return 1;
        {
            WaitCursor nested;
            EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
        }
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
        return 2;
    };
    EXPECT_EQ(command(true), 1);
    EXPECT_EQ(OverrideShape(), std::nullopt);
    EXPECT_EQ(command(false), 2);
    EXPECT_EQ(OverrideShape(), std::nullopt);
}

// A real exec(), answered by a timer that notes the cursor while it is open.
std::optional<Qt::CursorShape> ShapeWhileDialogOpen() {
    QDialog dialog;
    std::optional<Qt::CursorShape> seen;
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&] {
        ran = true;
        seen = OverrideShape();
        dialog.accept();
    });
    ExecModalRunner runner;
    EXPECT_EQ(runner.Run(dialog, {}), QDialog::Accepted);
    EXPECT_TRUE(ran);
    return seen;
}

TEST(WaitCursor, ADialogShowsTheArrowAndTheHourglassComesBack) {
    {
        WaitCursor wait;
        EXPECT_EQ(ShapeWhileDialogOpen(), Qt::ArrowCursor);
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(OverrideShape(), std::nullopt);
    // With no wait cursor a dialog leaves the cursors alone.
    EXPECT_EQ(ShapeWhileDialogOpen(), std::nullopt);
}

TEST(Beeper, TestsSeeTheRequestAsItComesAndTheSystemBellIsTheDefault) {
    EXPECT_NE(dynamic_cast<SystemBeeper*>(&CurrentBeeper()), nullptr);
    RecordingBeeper recording;
    int stepAtBeep = 0;
    int step = 0;
    recording.onBeep = [&] {
        stepAtBeep = step;
    };
    {
        ScopedBeeper scope(recording);
        step = 8;
        CurrentBeeper().Beep(400, 50);
        step = 9;
    }
    EXPECT_EQ(recording.requests, (std::vector<RecordingBeeper::Request>{{400, 50}}));
    EXPECT_EQ(stepAtBeep, 8);
    EXPECT_NE(dynamic_cast<SystemBeeper*>(&CurrentBeeper()), nullptr);
}

}  // namespace
}  // namespace tervane
