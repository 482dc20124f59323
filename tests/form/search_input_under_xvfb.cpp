// Under a real X server: a key typed during a search waits in the queue and
// reaches the dialog that follows the search (Return closes No Convergence).
// Run under Xvfb with the xcb platform; elsewhere it skips.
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
#include <QProcess>
#include <QTest>
#include <QTimer>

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

TEST(SearchInputUnderX, AReturnTypedDuringTheSearchClosesTheNextDialog) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform";
    Document document;
    document.SetTitle(QStringLiteral("Velmora"));
    QMainWindow frame;
    auto* view = new CQuadrelView(BuildSwitches{false, true});
    view->SetDocument(&document);
    view->Create();
    frame.setCentralWidget(view);
    view->OnInitialUpdate();
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    // A long triple search without a solution.
    QComboBox* combo = view->m_configCombo;
    combo->setFocus();
    while (combo->currentIndex() < 5)
        QTest::keyClick(combo, Qt::Key_Down);
    for (const GearRow& row : kGearRows) {
        qobject_cast<QLineEdit*>(view->GetDlgItem(row.maximumId))->setText(QStringLiteral("100"));
        qobject_cast<QLineEdit*>(view->GetDlgItem(row.minimumId))->setText(QStringLiteral("10"));
    }
    qobject_cast<QLineEdit*>(view->GetDlgItem(IDC_RANGE))->setText(QStringLiteral("0"));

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

}  // namespace
}  // namespace tervane
