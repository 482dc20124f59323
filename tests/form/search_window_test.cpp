// The window during a long search: it paints (the emptied list, the
// progress), handles no input, and a close request ends the search at its
// next poll and then closes the window without the outcome's dialogs.
#include "form/gear_rows.h"
#include "framework/key_state.h"
#include "res/resource_ids.h"
#include "tests/form/view_shell.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recording_beeper.h"
#include "widgets/tint_button.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QListWidget>

namespace tervane {
namespace {

// Counts the paints a widget gets.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class SearchWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shell.ShowActive());
        // A triple search over wide ranges with no solution: long enough for
        // many heartbeats.
        QComboBox* combo = shell.view->m_configCombo;
        combo->setFocus();
        while (combo->currentIndex() < 5)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(shell.view->m_config, GearTrainConfig::TripleReduction);
        for (const GearRow& row : kGearRows) {
            Put(row.maximumId, QStringLiteral("200"));
            Put(row.minimumId, QStringLiteral("10"));
        }
        Put(IDC_TARGET, QStringLiteral("3.14159265358979"));
        Put(IDC_RANGE, QStringLiteral("0"));
        ASSERT_TRUE(shell.view->UpdateData(true));
        AddString(shell.view->m_solutionList, QStringLiteral("   0.001     2.087     23     48"));
        QCoreApplication::processEvents();
        shell.runner.Clear();
    }
    void Put(int id, const QString& text) { shell.Edit(id)->setText(text); }
    void ClickSolve() { QTest::mouseClick(shell.view->m_solveButton, Qt::LeftButton); }

    ViewShell shell{BuildSwitches{false, true}};
    ScriptedStopKeyPoll poll;
    ScopedStopKeyPoll pollScope{poll};
    RecordingBeeper beeper;
    ScopedBeeper beeperScope{beeper};
};

TEST_F(SearchWindowTest, ACloseRequestStopsTheSearchAndThenClosesTheWindow) {
    QCoreApplication::postEvent(&shell.frame, new QCloseEvent);
    ClickSolve();
    EXPECT_FALSE(shell.frame.isVisible()) << "closed once the search had stopped";
    EXPECT_TRUE(shell.runner.Requests().empty()) << "no stop, outcome or limit dialog";
    EXPECT_EQ(shell.view->m_progress, 0);
}

TEST_F(SearchWindowTest, TheWindowPaintsDuringTheSearch) {
    PaintCounter listPaints(*shell.view->m_solutionList->viewport());
    // The search is stopped by a close request once it has run a while.
    QCoreApplication::postEvent(&shell.frame, new QCloseEvent);
    ClickSolve();
    // No event loop ran after the click: every paint came during the search.
    EXPECT_GT(listPaints.paints, 0) << "the emptied list was painted";
}

}  // namespace
}  // namespace tervane
