// What a refusal leaves, through the real widgets: the refused text stands
// selected whatever set the read off (Tab, a click elsewhere, SOLVE, a
// keystroke), so that the correction replaces it; the tooth ranges end where
// the profile's check does, so SOLVE can always search again; and a refused
// value never reaches the profile or a computation.
#include "form/gear_rows.h"
#include "framework/controls.h"
#include "framework/data_exchange.h"
#include "framework/key_state.h"
#include "framework/modal_runner.h"
#include "res/resource_ids.h"
#include "tests/form/view_shell.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recording_beeper.h"
#include "widgets/tint_button.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QWheelEvent>

namespace tervane {
namespace {

class RefusalTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shell.ShowActive()); }

    QLineEdit* Edit(int id) const { return shell.Edit(id); }
    void Type(int id, const QString& text) {
        QLineEdit* edit = Edit(id);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void ClickSolve() { QTest::mouseClick(shell.view->m_solveButton, Qt::LeftButton); }

    ViewShell shell{BuildSwitches{false, true}};
    ScriptedStopKeyPoll poll;
    ScopedStopKeyPoll pollScope{poll};
    RecordingBeeper beeper;
    ScopedBeeper beeperScope{beeper};
};

enum class Leave { Tab, ClickElsewhere, ClickSolve, Keystroke };

struct LeaveCase {
    const char* name;
    int id;
    const char* bad;
    Leave leave;
    const char* correction;  // typed after the refusal
};

void PrintTo(const LeaveCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedTextTest : public RefusalTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(RefusedTextTest, StaysSelectedSoThatTheCorrectionReplacesIt) {
    const LeaveCase& c = GetParam();
    Type(c.id, QString::fromLatin1(c.bad));
    switch (c.leave) {
    case Leave::Tab:
        QTest::keyClick(Edit(c.id), Qt::Key_Tab);
        break;
    case Leave::ClickElsewhere:
        QTest::mouseClick(Edit(IDC_MAX_SOLUTIONS), Qt::LeftButton);
        break;
    case Leave::ClickSolve:
        ClickSolve();
        break;
    case Leave::Keystroke:
        break;
    }
    ASSERT_FALSE(shell.runner.MessageTexts().empty()) << "the value was refused";
    QLineEdit* edit = Edit(c.id);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.bad));
    EXPECT_EQ(edit->selectedText(), edit->text()) << "the whole text is selected";
    EXPECT_TRUE(beeper.requests.empty()) << "nothing was searched";
    shell.runner.Clear();
    QTest::keyClicks(edit, QString::fromLatin1(c.correction));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.correction));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedTextTest,
    ::testing::Values(LeaveCase{"TargetByTab", IDC_TARGET, "0.5", Leave::Tab, "9"},
                      LeaveCase{"TargetByClick", IDC_TARGET, "0.5", Leave::ClickElsewhere, "9"},
                      LeaveCase{"TargetBySolve", IDC_TARGET, "0.5", Leave::ClickSolve, "9"},
                      LeaveCase{"RangeByTab", IDC_RANGE, "600", Leave::Tab, "0.5"},
                      LeaveCase{"RangeByClick", IDC_RANGE, "-1", Leave::ClickElsewhere, "0.5"},
                      LeaveCase{"MaxN1ByTab", IDC_MAX_N1, "0", Leave::Tab, "45"},
                      LeaveCase{"MaxN2ByClick", IDC_MAX_N2, "501", Leave::ClickElsewhere, "45"},
                      LeaveCase{"MaxN1BySolve", IDC_MAX_N1, "0", Leave::ClickSolve, "45"},
                      LeaveCase{"MinN1Typed", IDC_MIN_N1, "0", Leave::Keystroke, "25"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DiscardCase {
    const char* name;
    int id;
    const char* bad;
    Leave leave;  // then SOLVE
    const char* correction;
};

void PrintTo(const DiscardCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedAfterSolveTest : public RefusalTest,
                              public ::testing::WithParamInterface<DiscardCase> {};

// A value refused after a solve discards the list and the count, as an edit
// of its field does, and SOLVE then searches nothing; the profile keeps the
// solution it showed. Once corrected, SOLVE lists again.
TEST_P(RefusedAfterSolveTest, EmptiesTheListAndTheCountAndSearchesNothing) {
    const DiscardCase& c = GetParam();
    ClickSolve();
    ASSERT_EQ(shell.view->m_solutionList->count(), 1);
    ASSERT_EQ(shell.Text(IDC_SOLUTIONS_FOUND), QStringLiteral("1"));
    const QStringList shown{shell.Text(IDC_PROFILE_N1), shell.Text(IDC_PROFILE_N2),
                            shell.Text(IDC_REDUCTION), shell.Text(IDC_DIFFERENCE)};
    ASSERT_EQ(shown.mid(0, 2), (QStringList{"23", "48"}));
    beeper.requests.clear();

    Type(c.id, QString::fromLatin1(c.bad));
    if (c.leave == Leave::Tab)
        QTest::keyClick(Edit(c.id), Qt::Key_Tab);
    ClickSolve();
    ClickSolve();

    ASSERT_FALSE(shell.runner.MessageTexts().empty()) << "the value was refused";
    for (const ModalRequest& request : shell.runner.Requests())
        EXPECT_EQ(request.kind, ModalRequest::Kind::MessageBox) << "no outcome dialog";
    EXPECT_TRUE(beeper.requests.empty()) << "nothing was searched";
    EXPECT_EQ(shell.view->m_solutionList->count(), 0);
    EXPECT_EQ(shell.view->m_solutionsFound, 0);
    EXPECT_EQ(shell.Text(IDC_SOLUTIONS_FOUND), QStringLiteral("0"));
    EXPECT_EQ((QStringList{shell.Text(IDC_PROFILE_N1), shell.Text(IDC_PROFILE_N2),
                           shell.Text(IDC_REDUCTION), shell.Text(IDC_DIFFERENCE)}),
              shown)
        << "the profile keeps its accepted values";
    QLineEdit* edit = Edit(c.id);
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.bad));
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), edit->text());

    shell.runner.Clear();
    QTest::keyClicks(edit, QString::fromLatin1(c.correction));
    ClickSolve();
    EXPECT_TRUE(shell.runner.MessageTexts().empty());
    EXPECT_EQ(beeper.requests.size(), 1u);
    EXPECT_EQ(shell.view->m_solutionList->count(), 1);
    EXPECT_EQ(shell.Text(IDC_SOLUTIONS_FOUND), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedAfterSolveTest,
    ::testing::Values(DiscardCase{"MinN1Typed", IDC_MIN_N1, "0", Leave::Keystroke, "20"},
                      DiscardCase{"MaxN2BySolve", IDC_MAX_N2, "501", Leave::ClickSolve, "50"},
                      DiscardCase{"TargetBySolve", IDC_TARGET, "0.999", Leave::ClickSolve, "2.086"},
                      DiscardCase{"RangeByTab", IDC_RANGE, "600", Leave::Tab, "0.001"}),
    [](const auto& info) { return std::string(info.param.name); });

// Tooth counts above what the profile can show are refused where they are
// typed; before, they were taken, the profile came to hold 550 and every
// later read refused the read-only profile field, so SOLVE never searched.
TEST_F(RefusalTest, RangesAboveTheProfilesBoundAreRefusedAndSolveStillSearches) {
    Type(IDC_MAX_N1, QStringLiteral("600"));
    QTest::keyClick(Edit(IDC_MAX_N1), Qt::Key_Tab);
    Type(IDC_MAX_N1, QStringLiteral("500"));
    QTest::keyClick(Edit(IDC_MAX_N1), Qt::Key_Tab);
    Type(IDC_MIN_N1, QStringLiteral("550"));
    const QString range = IntegerRangeMessage(1, kFormMaxToothCount);
    for (const QString& message : shell.runner.MessageTexts())
        EXPECT_EQ(message, range);
    EXPECT_EQ(shell.runner.MessageTexts().size(), 2u);
    EXPECT_LE(shell.view->m_profileTeeth[0], kFormMaxToothCount);
    EXPECT_EQ(Edit(IDC_PROFILE_N1)->text(), QStringLiteral("55")) << "the last accepted minimum";

    Type(IDC_MIN_N1, QStringLiteral("20"));
    Type(IDC_MAX_N1, QStringLiteral("40"));
    shell.runner.Clear();
    ClickSolve();
    EXPECT_TRUE(shell.runner.MessageTexts().empty());
    EXPECT_FALSE(beeper.requests.empty()) << "SOLVE searched";
    EXPECT_NE(QApplication::focusWidget(), Edit(IDC_PROFILE_N1));
    EXPECT_EQ(shell.view->m_solutionList->count(), 1);
}

// A refused minimum of 0 never reaches the profile, whatever handler reads
// the form next: leaving the target field, or choosing a configuration.
TEST_F(RefusalTest, ARefusedMinimumNeverReachesTheProfile) {
    Type(IDC_MIN_N1, QStringLiteral("0"));
    ASSERT_EQ(shell.runner.MessageTexts(), std::vector<QString>{IntegerRangeMessage(1, 500)});

    QTest::mouseClick(Edit(IDC_TARGET), Qt::LeftButton);
    QTest::mouseClick(Edit(IDC_RANGE), Qt::LeftButton);
    QComboBox* combo = shell.view->m_configCombo;
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);

    EXPECT_EQ(shell.view->m_profileTeeth[0], 20);
    EXPECT_EQ(Edit(IDC_PROFILE_N1)->text(), QStringLiteral("20"));
    EXPECT_FALSE(Edit(IDC_REDUCTION)->text().contains(QStringLiteral("inf")));
    EXPECT_FALSE(Edit(IDC_DIFFERENCE)->text().contains(QStringLiteral("inf")));
    EXPECT_EQ(shell.view->m_config, GearTrainConfig::SingleReduction);
    EXPECT_EQ(combo->currentIndex(), 0) << "the selector shows the configuration in force";
    EXPECT_EQ(QApplication::focusWidget(), Edit(IDC_MIN_N1));
}

TEST_F(RefusalTest, ARangeTypedAsMinusZeroIsShownAsZero) {
    Type(IDC_RANGE, QStringLiteral("-0"));
    QTest::keyClick(Edit(IDC_RANGE), Qt::Key_Tab);
    EXPECT_TRUE(shell.runner.MessageTexts().empty());
    EXPECT_EQ(Edit(IDC_RANGE)->text(), QStringLiteral("0"));
}

// One notch of the wheel over the closed selector, which the user is not
// working in, changes nothing; with the focus in it, the wheel chooses.
TEST_F(RefusalTest, TheWheelChangesTheSelectorOnlyWithTheFocus) {
    AddString(shell.view->m_solutionList, QStringLiteral("   0.001     2.087     23     48"));
    QComboBox* combo = shell.view->m_configCombo;
    Edit(IDC_TARGET)->setFocus();
    const auto turn = [combo] {
        const QPointF at = QPointF(combo->rect().center());
        QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(combo, &wheel);
    };
    turn();
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(shell.view->m_config, GearTrainConfig::SingleReduction);
    EXPECT_EQ(shell.view->m_solutionList->count(), 1) << "the results stay";

    combo->setFocus();
    turn();
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(shell.view->m_config, GearTrainConfig::DoubleReduction);
}

// Every tip reaches assistive tools as the control's description, the
// list's included.
TEST_F(RefusalTest, TipsAreTheControlsAccessibleDescriptions) {
    for (int id : {IDC_SOLUTION_LIST, IDC_TARGET, IDC_MIN_N1, IDC_PROFILE_N2, IDC_CONFIG_COMBO}) {
        SCOPED_TRACE(id);
        QWidget* control = shell.view->GetDlgItem(id);
        ASSERT_FALSE(control->toolTip().isEmpty());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Description), control->toolTip());
    }
}

}  // namespace
}  // namespace tervane
