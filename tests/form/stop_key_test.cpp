// The stop key through a click on SOLVE, the Solve command's hooks and the
// program's own stop poll (KeyboardStopPoll): key events put into the
// window's queue while the search runs, each press together with its
// release, as a tap that begins and ends between two polls leaves them.
// Nothing is held when a poll asks the keyboard's state, so only the
// key-downs waiting in the queue can stop the search.
#include "form/gear_rows.h"
#include "framework/held_input.h"
#include "framework/key_state.h"
#include "res/resource_ids.h"
#include "tests/form/view_shell.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recording_beeper.h"
#include "widgets/tint_button.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QWindow>

#include <string>
#include <vector>

namespace tervane {
namespace {

struct Tap {
    int key;
    Qt::KeyboardModifiers modifiers;
};

// Delegates to the program's poll; puts taps into the window's queue at the
// search's first check (`others`), and `stroke` once those have been taken
// out of the queue (at once when there are no others).
class TappingPoll final : public StopKeyPoll {
public:
    explicit TappingPoll(QWindow& window) : m_window(window) {}

    std::vector<Tap> others;
    std::vector<Tap> stroke;
    bool strokeQueued = false;
    bool stoppedBeforeStroke = false;

protected:
    bool Check() override {
        if (++m_checks == 1)
            Queue(others.empty() ? stroke : others);
        strokeQueued = strokeQueued || others.empty();
        if (!strokeQueued && HasHeldInput()) {
            Queue(stroke);
            strokeQueued = true;
        }
        const bool down = m_keyboard.StopKeyDown();
        stoppedBeforeStroke = stoppedBeforeStroke || (down && !strokeQueued);
        return down;
    }
    void OnRestart() override {
        m_checks = 0;
        strokeQueued = false;
        stoppedBeforeStroke = false;
        m_keyboard.SetHeartbeat([this] { Heartbeat(); });
        m_keyboard.Restart();
    }

private:
    void Queue(const std::vector<Tap>& taps) {
        for (const Tap& tap : taps) {
            QCoreApplication::postEvent(&m_window,
                                        new QKeyEvent(QEvent::KeyPress, tap.key, tap.modifiers));
            QCoreApplication::postEvent(&m_window,
                                        new QKeyEvent(QEvent::KeyRelease, tap.key, tap.modifiers));
        }
    }

    QWindow& m_window;
    KeyboardStopPoll m_keyboard;
    int m_checks = 0;
};

struct StrokeCase {
    const char* name;
    std::vector<Tap> others;
    std::vector<Tap> stroke;
};

// One search after another in the same window, each stopped by its stroke:
// ALT, F10 and a key pressed with ALT, some after keys that do not stop
// (CTRL, SHIFT, a letter, SHIFT with F9), which the search passes by.
TEST(StopKeyTest, EveryTapOfTheStopKeyStopsItsSearchSearchAfterSearch) {
    ViewShell shell{BuildSwitches{false, true}};
    ASSERT_TRUE(shell.ShowActive());
    // A triple search of about 2e10 combinations of N1 to N4, no solution:
    // far longer than any stroke takes to be seen.
    QComboBox* combo = shell.view->m_configCombo;
    combo->setFocus();
    while (combo->currentIndex() < 5)
        QTest::keyClick(combo, Qt::Key_Down);
    for (const GearRow& row : kGearRows) {
        shell.Edit(row.maximumId)->setText(QStringLiteral("400"));
        shell.Edit(row.minimumId)->setText(QStringLiteral("12"));
    }
    shell.Edit(IDC_TARGET)->setText(QStringLiteral("3.14159"));
    shell.Edit(IDC_RANGE)->setText(QStringLiteral("0"));

    TappingPoll poll(*shell.frame.windowHandle());
    ScopedStopKeyPoll pollScope(poll);
    RecordingBeeper beeper;
    ScopedBeeper beeperScope(beeper);
    const Tap alt{Qt::Key_Alt, Qt::AltModifier};
    const std::vector<StrokeCase> cases = {
        {"ALT", {}, {alt}},
        {"F10 after CTRL and a letter",
         {{Qt::Key_Control, Qt::ControlModifier}, {Qt::Key_X, Qt::NoModifier}},
         {{Qt::Key_F10, Qt::NoModifier}}},
        {"ALT again", {}, {alt}},
        {"ALT with a letter after SHIFT and SHIFT+F9",
         {{Qt::Key_Shift, Qt::ShiftModifier}, {Qt::Key_F9, Qt::ShiftModifier}},
         {{Qt::Key_X, Qt::AltModifier}}},
        {"ALT after a letter", {{Qt::Key_Q, Qt::NoModifier}}, {alt}},
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.name);
        poll.others = c.others;
        poll.stroke = c.stroke;
        shell.runner.Clear();
        beeper.requests.clear();
        QTest::mouseClick(shell.view->m_solveButton, Qt::LeftButton);
        EXPECT_TRUE(poll.strokeQueued);
        EXPECT_FALSE(poll.stoppedBeforeStroke) << "a key that is not the stop key stopped it";
        QStringList dialogs;
        for (const ModalRequest& request : shell.runner.Requests())
            dialogs << request.className;
        EXPECT_EQ(dialogs, (QStringList{QStringLiteral("tervane::CCalcStoppedDlg"),
                                        QStringLiteral("tervane::CNoConvergenceDlg")}));
        EXPECT_EQ(beeper.requests.size(), 1u);
        EXPECT_EQ(shell.view->m_solutionList->count(), 0);
        // The event loop runs between two clicks (the kept keys go to the
        // form).
        QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace tervane
