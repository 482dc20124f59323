// The Solve command from a click on SOLVE: the list, the profile and the
// count it leaves, its dialogs in their order, the stop key, the beep, the
// progress bar, the wait cursor and the focus; a refused field stops it.
#include "form/gear_rows.h"
#include "form/solve_hooks.h"
#include "framework/controls.h"
#include "framework/data_exchange.h"
#include "framework/key_state.h"
#include "res/resource_ids.h"
#include "tests/form/view_shell.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recording_beeper.h"
#include "widgets/tint_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

namespace tervane {
namespace {

class SolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shell.ShowActive());
        // What had happened when the beep sounded.
        beeper.onBeep = [this] {
            dialogsAtBeep = shell.runner.Requests().size();
            cursorAtBeep = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                          : Qt::ArrowCursor;
        };
    }

    // Chooses a configuration from the selector with the keyboard.
    void Choose(int index) {
        QComboBox* combo = shell.view->m_configCombo;
        combo->setFocus();
        while (combo->currentIndex() < index)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(shell.view->m_config, static_cast<GearTrainConfig>(index));
    }

    void Type(int id, const QString& text) {
        QLineEdit* edit = shell.Edit(id);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void ClickSolve() { QTest::mouseClick(shell.view->m_solveButton, Qt::LeftButton); }

    QStringList Lines() const {
        QStringList lines;
        for (int i = 0; i < list()->count(); ++i)
            lines << list()->item(i)->text();
        return lines;
    }
    QListWidget* list() const { return shell.view->m_solutionList; }
    QString Text(int id) const { return shell.Text(id); }
    QStringList Dialogs() const {
        QStringList names;
        for (const ModalRequest& request : shell.runner.Requests())
            names << request.className;
        return names;
    }
    QStringList Profile() const {
        QStringList teeth;
        for (const GearRow& row : kGearRows)
            teeth << Text(row.profileId);
        return teeth;
    }

    ViewShell shell{BuildSwitches{false, true}};
    ScriptedStopKeyPoll poll;
    ScopedStopKeyPoll pollScope{poll};
    RecordingBeeper beeper;
    ScopedBeeper beeperScope{beeper};
    std::size_t dialogsAtBeep = 99;
    Qt::CursorShape cursorAtBeep = Qt::ArrowCursor;
};

const QString kNoConvergence = QStringLiteral("tervane::CNoConvergenceDlg");
const QString kMaxSolutions = QStringLiteral("tervane::CMaxSolutionsDlg");
const QString kCalcStopped = QStringLiteral("tervane::CCalcStoppedDlg");

TEST_F(SolveTest, DefaultsUnderSingleFindOneSolutionAndShowIt) {
    ClickSolve();
    EXPECT_EQ(Lines(), QStringList{"   0.001     2.087     23     48"});
    EXPECT_EQ(Text(IDC_PROFILE_N1), QStringLiteral("23"));
    EXPECT_EQ(Text(IDC_PROFILE_N2), QStringLiteral("48"));
    EXPECT_EQ(Text(IDC_REDUCTION), QStringLiteral("         2.087"));
    EXPECT_EQ(Text(IDC_DIFFERENCE), QStringLiteral("     0.001"));
    EXPECT_EQ(Text(IDC_SOLUTIONS_FOUND), QStringLiteral("1"));
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_TRUE(Dialogs().isEmpty());
    EXPECT_EQ(beeper.requests, (std::vector<RecordingBeeper::Request>{{400, 50}}));
    EXPECT_EQ(cursorAtBeep, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone";
    // The single reduction holds N3 to N6 at 20 and its minimums say so.
    for (int id : {IDC_MIN_N3, IDC_MIN_N4, IDC_MIN_N5, IDC_MIN_N6})
        EXPECT_EQ(Text(id), QStringLiteral("20")) << id;
}

TEST_F(SolveTest, DoubleWithMaximumFiveShowsTheBestSortedLineThenTheLimit) {
    Choose(1);
    Type(IDC_MAX_SOLUTIONS, QStringLiteral("5"));
    ClickSolve();
    EXPECT_EQ(Lines(), (QStringList{"   0.000     2.086     20     27     22     34",
                                    "   0.001     2.087     20     24     23     40",
                                    "   0.001     2.087     20     30     23     32",
                                    "   0.001     2.087     20     31     26     35",
                                    "   0.001     2.087     20     32     23     30"}));
    EXPECT_EQ(Profile().mid(0, 4), (QStringList{"20", "27", "22", "34"}));
    EXPECT_EQ(Text(IDC_SOLUTIONS_FOUND), QStringLiteral("5"));
    EXPECT_EQ(Dialogs(), QStringList{kMaxSolutions});
    EXPECT_EQ(dialogsAtBeep, 0u);
}

TEST_F(SolveTest, DoubleWithExactlyAsManyAsTheMaximumStillReportsTheLimit) {
    Choose(1);
    Type(IDC_MAX_SOLUTIONS, QStringLiteral("173"));
    ClickSolve();
    EXPECT_EQ(list()->count(), 173);
    EXPECT_EQ(Text(IDC_SOLUTIONS_FOUND), QStringLiteral("173"));
    EXPECT_EQ(Dialogs(), QStringList{kMaxSolutions});
    // The list is in line order.
    const QStringList lines = Lines();
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_LE(lines[i - 1], lines[i]);
    EXPECT_EQ(lines.first(), QStringLiteral("   0.000     2.086     20     27     22     34"));
}

TEST_F(SolveTest, MaximumZeroListsNothingAndReportsBoth) {
    Type(IDC_MAX_SOLUTIONS, QStringLiteral("0"));
    ClickSolve();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(Dialogs(), (QStringList{kNoConvergence, kMaxSolutions}));
    EXPECT_EQ(dialogsAtBeep, 0u) << "No Convergence comes after the beep";
}

TEST_F(SolveTest, ATargetOutOfReachPutsTheProfileOnTheMinimums) {
    Choose(1);
    Type(IDC_TARGET, QStringLiteral("90"));
    ClickSolve();
    EXPECT_EQ(Dialogs(), QStringList{kNoConvergence});
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(Profile(), (QStringList{"20", "20", "20", "20", "20", "20"}));
    EXPECT_EQ(Text(IDC_REDUCTION), QStringLiteral("         1.000"));
    EXPECT_EQ(Text(IDC_DIFFERENCE), QStringLiteral("    89.000"));
    EXPECT_EQ(Text(IDC_SOLUTIONS_FOUND), QStringLiteral("0"));
}

TEST_F(SolveTest, AStopKeyHeldAtTheClickStopsBeforeAnythingIsEvaluated) {
    Choose(1);
    poll.HoldFromCheck(1);
    ClickSolve();
    EXPECT_EQ(poll.Checks(), 1);
    EXPECT_EQ(Dialogs(), (QStringList{kCalcStopped, kNoConvergence}));
    EXPECT_EQ(dialogsAtBeep, 1u) << "stopped inside the search, before the beep";
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(Profile().mid(0, 4), (QStringList{"20", "20", "20", "20"}));
}

TEST_F(SolveTest, AStopInTheMiddleKeepsWhatWasFound) {
    Choose(1);
    // Each N1 has 31 x 21 x 31 combinations of N2 to N4, and the hooks are
    // asked at every kStopPollInterval-th of them: stop in N1 = 22.
    poll.HoldFromCheck(2 * 31 * 21 * 31 / CSolveHooks::kStopPollInterval + 10);
    QList<int> progress;
    QObject::connect(shell.view->m_progressBar, &QProgressBar::valueChanged, shell.view,
                     [&progress](int value) { progress << value; });
    ClickSolve();
    EXPECT_EQ(Dialogs(), QStringList{kCalcStopped});
    EXPECT_GT(list()->count(), 0);
    EXPECT_LT(list()->count(), 173);
    EXPECT_EQ(Text(IDC_SOLUTIONS_FOUND), QString::number(list()->count()));
    EXPECT_EQ(Profile().mid(0, 4), Lines().first().split(' ', Qt::SkipEmptyParts).mid(2, 4));
    EXPECT_EQ(progress, (QList<int>{5, 0})) << "one report per finished N1, then back to 0";
}

TEST_F(SolveTest, TheProgressBarMovesDuringTheSearchAndEndsAtZero) {
    QList<int> progress;
    QObject::connect(shell.view->m_progressBar, &QProgressBar::valueChanged, shell.view,
                     [&progress](int value) { progress << value; });
    ClickSolve();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.back(), 0);
    EXPECT_EQ(progress[progress.size() - 2], 100);
    EXPECT_EQ(shell.view->m_progressBar->value(), 0);
}

TEST_F(SolveTest, TheLimitOfFiveHundredHoldsForALargeTripleSearch) {
    Choose(5);
    for (int id : {IDC_MAX_N1, IDC_MAX_N3, IDC_MAX_N5})
        Type(id, QStringLiteral("24"));
    for (int id : {IDC_MAX_N2, IDC_MAX_N4, IDC_MAX_N6})
        Type(id, QStringLiteral("30"));
    Type(IDC_TARGET, QStringLiteral("2.0"));
    Type(IDC_RANGE, QStringLiteral("0.05"));
    ClickSolve();
    EXPECT_EQ(list()->count(), 500);
    EXPECT_EQ(Dialogs(), QStringList{kMaxSolutions});
    EXPECT_EQ(Lines().first().size(), 60);
}

TEST_F(SolveTest, TheFocusEndsOnTheLabelOfN2) {
    Choose(1);
    ClickSolve();
    EXPECT_EQ(QApplication::focusWidget(), shell.view->GetDlgItem(IDC_LABEL_N2));
}

TEST_F(SolveTest, UnderSingleNoControlKeepsTheFocus) {
    ClickSolve();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused == nullptr || !shell.view->isAncestorOf(focused))
        << focused->objectName().toStdString();
}

TEST_F(SolveTest, LeavingAMaximumForSolveRaisesItFirst) {
    Type(IDC_TARGET, QStringLiteral("2.1"));
    Type(IDC_MAX_N1, QStringLiteral("15"));  // below the minimum 20
    ClickSolve();
    EXPECT_EQ(Text(IDC_MAX_N1), QStringLiteral("20"));
    EXPECT_EQ(Lines(), QStringList{"   0.000     2.100     20     42"});
}

TEST_F(SolveTest, ARefusedFieldStopsTheCommand) {
    ClickSolve();
    ASSERT_EQ(list()->count(), 1);
    beeper.requests.clear();
    Type(IDC_MAX_SOLUTIONS, QStringLiteral("501"));  // refused at its last keystroke
    shell.runner.Clear();
    ClickSolve();
    EXPECT_EQ(shell.runner.MessageTexts(), std::vector<QString>{IntegerRangeMessage(0, 500)});
    EXPECT_EQ(Dialogs(), QStringList{QStringLiteral("QMessageBox")}) << "no outcome dialog";
    EXPECT_TRUE(beeper.requests.empty()) << "no search";
    EXPECT_EQ(Lines(), QStringList{"   0.001     2.087     23     48"});
    EXPECT_EQ(Text(IDC_SOLUTIONS_FOUND), QStringLiteral("1"));
    EXPECT_EQ(Profile().mid(0, 2), (QStringList{"23", "48"}));
    EXPECT_EQ(QApplication::focusWidget(), shell.Edit(IDC_MAX_SOLUTIONS));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SolveTest, ADoubleClickAfterASolveLoadsAnyLine) {
    Choose(1);
    ClickSolve();
    const int row = list()->count() - 1;
    const QString line = list()->item(row)->text();
    list()->scrollToItem(list()->item(row));
    const QPoint at = list()->visualItemRect(list()->item(row)).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Profile().mid(0, 4), line.split(' ', Qt::SkipEmptyParts).mid(2, 4));
    EXPECT_EQ(list()->currentRow(), row);
}

// Whatever is typed into a field, the handlers report it and crash nothing;
// the range handlers never leave an accepted minimum above its maximum, and
// a refused value never reaches the profile or the search.
TEST_F(SolveTest, AnyTypedTextIsReportedAndNothingBreaks) {
    Choose(1);
    const QString texts[] = {"", "abc", "0", "-5", "99999999999", "1e999", "40000", "7"};
    const int fields[] = {IDC_TARGET, IDC_RANGE,  IDC_MIN_N1,       IDC_MAX_N1,
                          IDC_MIN_N3, IDC_MAX_N4, IDC_MAX_SOLUTIONS};
    for (int id : fields) {
        for (const QString& text : texts) {
            SCOPED_TRACE(id);
            SCOPED_TRACE(text.toStdString());
            Type(id, text);
            QTest::keyClick(shell.Edit(id), Qt::Key_Tab);
            beeper.requests.clear();
            shell.runner.Clear();
            ClickSolve();
            const bool refused = !shell.runner.MessageTexts().empty();
            EXPECT_EQ(beeper.requests.empty(), refused)
                << "a search runs exactly when nothing is refused";
            // A refused value may stand in its field, to be corrected, but
            // never reaches the profile: an accepted range holds it.
            for (int gear = 0; gear < kGearSlots; ++gear) {
                if (!refused) {
                    EXPECT_LE(shell.view->m_minTeeth[gear], shell.view->m_maxTeeth[gear]) << gear;
                }
                EXPECT_GE(shell.view->m_profileTeeth[gear], 1) << gear;
                EXPECT_LE(shell.view->m_profileTeeth[gear], 500) << gear;
            }
            // Put the form back in order for the next text.
            for (int reset : {IDC_TARGET, IDC_RANGE, IDC_MIN_N1, IDC_MAX_N1, IDC_MIN_N3, IDC_MAX_N4,
                              IDC_MAX_SOLUTIONS}) {
                const QString good = reset == IDC_TARGET                          ? "2.086"
                                     : reset == IDC_RANGE                         ? "0.001"
                                     : reset == IDC_MAX_SOLUTIONS                 ? "500"
                                     : reset == IDC_MAX_N1 || reset == IDC_MAX_N4 ? "40"
                                                                                  : "20";
                shell.Edit(reset)->setText(good);
            }
            shell.runner.Clear();
            ASSERT_TRUE(shell.view->UpdateData(true));
        }
    }
}

TEST_F(SolveTest, PictureAfterADoubleSolve) {
    Choose(1);
    ClickSolve();
    ASSERT_EQ(list()->count(), 173);
    const QString folder = QStringLiteral(TERVANE_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(shell.frame.grab().save(folder + QStringLiteral("/quadrel_view_solved.png")));
}

}  // namespace
}  // namespace tervane
