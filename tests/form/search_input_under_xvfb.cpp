// Under a real X server: a key typed during a search waits in the queue and
// reaches the dialog that follows the search (Return closes No Convergence);
// a tap of the stop key, however short, stops the search, every search of
// the window. Run under Xvfb with the xcb platform; elsewhere it skips.
#include "form/gear_rows.h"
#include "form/quadrel_view.h"
#include "framework/document.h"
#include "framework/key_state.h"
#include "res/resource_ids.h"
#include "tests/support/recording_beeper.h"
#include "widgets/tint_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace tervane {
namespace {

// Types Return with xdotool at the search's first stop poll, then lets the
// search run on (and its heartbeat process the window's other events).
class TypingPoll final : public StopKeyPoll {
protected:
    bool Check() override {
        if (++m_checks == 1)
            typed = QProcess::execute(QStringLiteral("xdotool"), {"key", "Return"}) == 0;
        Heartbeat();
        return false;
    }
    void OnRestart() override { m_checks = 0; }

public:
    bool typed = false;

private:
    int m_checks = 0;
};

// The main window with the form, shown and active, set for a long triple
// search without a solution: every gear from minimum to maximum, range 0.
class FormUnderX : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform";
        document.SetTitle(QStringLiteral("Velmora"));
        view = new CQuadrelView(BuildSwitches{false, true});
        view->SetDocument(&document);
        view->Create();
        frame.setCentralWidget(view);
        view->OnInitialUpdate();
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    void SetLongSearch(const char* minimum, const char* maximum, const char* target) {
        QComboBox* combo = view->m_configCombo;
        combo->setFocus();
        while (combo->currentIndex() < 5)
            QTest::keyClick(combo, Qt::Key_Down);
        for (const GearRow& row : kGearRows) {
            Edit(row.maximumId)->setText(QString::fromLatin1(maximum));
            Edit(row.minimumId)->setText(QString::fromLatin1(minimum));
        }
        Edit(IDC_TARGET)->setText(QString::fromLatin1(target));
        Edit(IDC_RANGE)->setText(QStringLiteral("0"));
    }
    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(view->GetDlgItem(id)); }

    Document document;
    QMainWindow frame;
    CQuadrelView* view = nullptr;  // owned by frame
};

TEST_F(FormUnderX, AReturnTypedDuringTheSearchClosesTheNextDialog) {
    SetLongSearch("10", "100", "2.086");

    TypingPoll poll;
    ScopedStopKeyPoll pollScope(poll);
    RecordingBeeper beeper;
    ScopedBeeper beeperScope(beeper);
    // A dialog still open 3 s after it appeared was not closed by the key
    // (timed from the dialog, not the search, whose length varies).
    bool leftOpen = false;
    int ticksOpen = 0;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, &frame, [&leftOpen, &ticksOpen] {
        QWidget* modal = QApplication::activeModalWidget();
        ticksOpen = modal ? ticksOpen + 1 : 0;
        if (modal && ticksOpen >= 30) {
            leftOpen = true;
            modal->close();
        }
    });
    watchdog.start(100);
    QTest::mouseClick(view->m_solveButton, Qt::LeftButton);
    EXPECT_TRUE(poll.typed);
    EXPECT_FALSE(beeper.requests.empty()) << "the search ran to its end";
    EXPECT_FALSE(leftOpen) << "the Return typed during the search did not close No Convergence";
}

// The program's own stop poll, which xdotool's keys reach through the X
// server, with a stroke of xdotool at the search's first stop poll: a tap
// is sent, press and release, before the poll goes on; a held stroke goes
// on while the search runs, and WaitForStroke waits for its end.
class StrokePoll final : public StopKeyPoll {
public:
    struct Stroke {
        QString command;  // for sh -c
        bool held = false;
    };
    Stroke stroke;
    bool sent = false;

    bool WaitForStroke() {
        if (m_held.state() == QProcess::NotRunning)
            return true;
        return m_held.waitForFinished(10'000) && m_held.exitCode() == 0;
    }

protected:
    bool Check() override {
        if (++m_checks == 1) {
            if (stroke.held) {
                m_held.start(QStringLiteral("sh"), {QStringLiteral("-c"), stroke.command});
                sent = m_held.waitForStarted();
            } else {
                sent = QProcess::execute(QStringLiteral("sh"), {"-c", stroke.command}) == 0;
            }
        }
        return m_keyboard.StopKeyDown();
    }
    void OnRestart() override {
        m_checks = 0;
        m_keyboard.SetHeartbeat([this] { Heartbeat(); });
        m_keyboard.Restart();
    }

private:
    KeyboardStopPoll m_keyboard;
    QProcess m_held;
    int m_checks = 0;
};

// Which dialogs the searches showed, each closed with Escape once it is up.
struct DialogLog {
    std::vector<std::string> shown;
    QTimer timer;
    DialogLog() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_last)
                return;
            m_last = modal;
            shown.emplace_back(modal->metaObject()->className());
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        timer.start(20);
    }

private:
    QPointer<QWidget> m_last;
};

// One search after another in the same window, each stopped by one stroke
// made while it runs: taps with no time between press and release, a key
// pressed with ALT, and ALT held for 150 ms. Each shows Calculation Stopped
// (then No Convergence, as nothing was found before the stop).
TEST_F(FormUnderX, EveryStrokeOfTheStopKeyStopsItsSearch) {
    // About 2e10 combinations of N1 to N4: far longer than any stroke.
    SetLongSearch("12", "400", "3.14159");
    StrokePoll poll;
    ScopedStopKeyPoll pollScope(poll);
    RecordingBeeper beeper;
    ScopedBeeper beeperScope(beeper);
    const QString hold = QStringLiteral("xdotool keydown alt && sleep 0.15 && xdotool keyup alt");
    const std::vector<StrokePoll::Stroke> strokes = {
        {"xdotool key alt"},   {"xdotool key F10"}, {"xdotool key alt"}, {hold, true},
        {"xdotool key alt+x"}, {"xdotool key alt"}, {hold, true},
    };
    for (const StrokePoll::Stroke& stroke : strokes) {
        SCOPED_TRACE(stroke.command.toStdString());
        DialogLog dialogs;
        poll.stroke = stroke;
        QTest::mouseClick(view->m_solveButton, Qt::LeftButton);
        EXPECT_TRUE(poll.sent);
        EXPECT_TRUE(poll.WaitForStroke());
        EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"tervane::CCalcStoppedDlg",
                                                           "tervane::CNoConvergenceDlg"}));
        QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace tervane
