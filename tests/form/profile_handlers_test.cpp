// The profile row and the range handlers through the real widgets: spin
// steps with the live reduction, minimum and maximum edits, leaving the
// target field, double-clicks in the list, and writes that reach no handler.
#include "form/gear_rows.h"
#include "framework/controls.h"
#include "framework/data_exchange.h"
#include "res/resource_ids.h"
#include "tests/form/view_shell.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_modal_runner.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>

namespace tervane {
namespace {

// A real double-click on a row: a click, then the double-click.
void DoubleClickRow(QListWidget* list, int row) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

void ChooseByKeyboard(ViewShell& shell, int steps) {
    QComboBox* combo = shell.view->m_configCombo;
    combo->setFocus();
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shell.ShowActive()); }

    // The list holds the single-reduction line of the defaults, loaded
    // into the profile by a double-click (N1 = 23, N2 = 48).
    void LoadDefaultSolution() {
        AddString(list(), QStringLiteral("   0.001     2.087     23     48"));
        shell.view->m_solutionsFound = 1;
        shell.view->UpdateData(false);
        DoubleClickRow(list(), 0);
        ASSERT_EQ(Text(IDC_PROFILE_N1), QStringLiteral("23"));
    }

    QListWidget* list() const { return shell.view->m_solutionList; }
    QString Text(int id) const { return shell.Text(id); }
    UpDown* Spin(int gear) const { return shell.view->m_toothSpins[gear]; }
    void ClickSpin(int gear, bool up) {
        UpDown* spin = Spin(gear);
        QTest::mouseClick(spin, Qt::LeftButton, {},
                          QPoint(spin->width() / 2, up ? 2 : spin->height() - 3));
    }

    ViewShell shell;
};

TEST_F(ProfileTest, ASpinStepRecalculatesTheReductionAndDifference) {
    LoadDefaultSolution();
    EXPECT_EQ(Text(IDC_REDUCTION), QStringLiteral("         2.087"));
    EXPECT_EQ(Text(IDC_DIFFERENCE), QStringLiteral("     0.001"));
    ClickSpin(0, true);
    EXPECT_EQ(Text(IDC_PROFILE_N1), QStringLiteral("24"));
    EXPECT_EQ(Text(IDC_REDUCTION), QStringLiteral("         2.000"));
    EXPECT_EQ(Text(IDC_DIFFERENCE), QStringLiteral("     0.086"));
    EXPECT_EQ(shell.view->m_profileTeeth[0], 24);
    // The arrow keys in the field step the same way.
    QTest::mouseClick(shell.Edit(IDC_PROFILE_N2), Qt::LeftButton);
    QTest::keyClick(shell.Edit(IDC_PROFILE_N2), Qt::Key_Down);
    EXPECT_EQ(Text(IDC_PROFILE_N2), QStringLiteral("47"));
    EXPECT_EQ(Text(IDC_REDUCTION), QStringLiteral("         1.958"));
    EXPECT_EQ(list()->count(), 1) << "a step keeps the list";
}

TEST(ProfileBeforeStartUp, ChangesAreIgnoredUntilTheViewIsReady) {
    ScriptedModalRunner runner;
    ScopedModalRunner scope(runner);
    CQuadrelView view;
    ASSERT_TRUE(view.Create());
    view.UpdateData(false);
    view.m_toothSpins[0]->SetRange(20, 40);
    view.m_toothSpins[0]->Step(+1);
    EXPECT_EQ(ControlText(view.GetDlgItem(IDC_PROFILE_N1)), QStringLiteral("21"));
    EXPECT_EQ(view.m_profileTeeth[0], 20) << "not read";
    EXPECT_EQ(ControlText(view.GetDlgItem(IDC_REDUCTION)).trimmed(), QStringLiteral("1.000"));
}

TEST_F(ProfileTest, AMinimumTypedAboveTheMaximumIsLoweredAtOnce) {
    LoadDefaultSolution();
    QLineEdit* minimum = shell.Edit(IDC_MIN_N1);
    QTest::mouseClick(minimum, Qt::LeftButton);
    minimum->selectAll();
    QTest::keyClick(minimum, Qt::Key_4);
    EXPECT_EQ(minimum->text(), QStringLiteral("4"));
    EXPECT_EQ(shell.view->m_minTeeth[0], 4);
    EXPECT_EQ(Text(IDC_PROFILE_N1), QStringLiteral("23"));
    EXPECT_EQ(list()->count(), 0) << "every minimum edit discards the list";
    EXPECT_EQ(Text(IDC_SOLUTIONS_FOUND), QStringLiteral("0"));
    EXPECT_EQ(Spin(0)->Lower(), 4);

    QTest::keyClick(minimum, Qt::Key_5);
    EXPECT_EQ(minimum->text(), QStringLiteral("40"));
    EXPECT_EQ(Text(IDC_PROFILE_N1), QStringLiteral("40"));
    EXPECT_EQ(Spin(0)->Lower(), 40);
    EXPECT_EQ(Spin(0)->Upper(), 40);
    EXPECT_EQ(Text(IDC_REDUCTION), QStringLiteral("         1.200"));
}

TEST_F(ProfileTest, AMaximumLeftBelowTheMinimumIsRaisedToIt) {
    LoadDefaultSolution();
    QLineEdit* maximum = shell.Edit(IDC_MAX_N1);
    QTest::mouseClick(maximum, Qt::LeftButton);
    maximum->selectAll();
    QTest::keyClicks(maximum, QStringLiteral("15"));
    EXPECT_EQ(maximum->text(), QStringLiteral("15")) << "nothing happens while typing";
    EXPECT_EQ(list()->count(), 1);
    QTest::mouseClick(shell.Edit(IDC_MAX_SOLUTIONS), Qt::LeftButton);
    EXPECT_EQ(maximum->text(), QStringLiteral("20"));
    EXPECT_EQ(Text(IDC_PROFILE_N1), QStringLiteral("20"));
    EXPECT_EQ(Spin(0)->Lower(), 20);
    EXPECT_EQ(Spin(0)->Upper(), 20);
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(Text(IDC_SOLUTIONS_FOUND), QStringLiteral("0"));
}

TEST_F(ProfileTest, AMaximumBelowTheProfileTakesTheProfileDown) {
    LoadDefaultSolution();
    QLineEdit* maximum = shell.Edit(IDC_MAX_N2);
    QTest::mouseClick(maximum, Qt::LeftButton);
    maximum->selectAll();
    QTest::keyClicks(maximum, QStringLiteral("30"));
    QTest::keyClick(maximum, Qt::Key_Tab);
    EXPECT_EQ(maximum->text(), QStringLiteral("30"));
    EXPECT_EQ(Text(IDC_PROFILE_N2), QStringLiteral("30"));
    EXPECT_EQ(Spin(1)->Upper(), 30);
    EXPECT_EQ(Text(IDC_REDUCTION), QStringLiteral("         1.304"));  // 30 / 23
}

TEST_F(ProfileTest, LeavingTheTargetFieldDiscardsTheListAndResetsTheProfile) {
    LoadDefaultSolution();
    for (int id : {IDC_TARGET, IDC_RANGE}) {
        SCOPED_TRACE(id);
        DoubleClickRow(list(), 0);
        ASSERT_EQ(Text(IDC_PROFILE_N2), QStringLiteral("48"));
        QTest::mouseClick(shell.Edit(id), Qt::LeftButton);
        QTest::mouseClick(shell.Edit(IDC_MAX_SOLUTIONS), Qt::LeftButton);
        EXPECT_EQ(list()->count(), 0);
        EXPECT_EQ(Text(IDC_SOLUTIONS_FOUND), QStringLiteral("0"));
        EXPECT_EQ(Text(IDC_PROFILE_N1), QStringLiteral("20"));
        EXPECT_EQ(Text(IDC_PROFILE_N2), QStringLiteral("20"));
        EXPECT_EQ(Text(IDC_REDUCTION), QStringLiteral("         1.000"));
        AddString(list(), QStringLiteral("   0.001     2.087     23     48"));
    }
}

TEST_F(ProfileTest, ANewTargetGivesANewDifference) {
    QLineEdit* target = shell.Edit(IDC_TARGET);
    QTest::mouseClick(target, Qt::LeftButton);
    target->selectAll();
    QTest::keyClicks(target, QStringLiteral("3.5"));
    QTest::keyClick(target, Qt::Key_Tab);
    EXPECT_EQ(Text(IDC_DIFFERENCE), QStringLiteral("     2.500"));
}

TEST_F(ProfileTest, ALetterInTheTargetIsRefusedWhenItIsLeftAndItsValueShownAgain) {
    QLineEdit* target = shell.Edit(IDC_TARGET);
    QTest::mouseClick(target, Qt::LeftButton);
    target->selectAll();
    QTest::keyClicks(target, QStringLiteral("2.5x"));
    QTest::mouseClick(shell.Edit(IDC_MAX_SOLUTIONS), Qt::LeftButton);
    EXPECT_EQ(shell.runner.MessageTexts(), std::vector<QString>{NumberRequiredMessage()});
    EXPECT_EQ(QApplication::focusWidget(), target);
    EXPECT_EQ(target->text(), QStringLiteral("2.086"));
    EXPECT_DOUBLE_EQ(shell.view->m_targetReduction, 2.086);
}

TEST_F(ProfileTest, ADoubleClickUnderDoubleSetsTheFirstFourGearsOnly) {
    ChooseByKeyboard(shell, 1);
    ASSERT_EQ(shell.view->m_config, GearTrainConfig::DoubleReduction);
    shell.view->m_profileTeeth[4] = shell.view->m_profileTeeth[5] = 33;
    shell.view->UpdateData(false);
    for (const char* line : {"   0.000     2.086     20     27     22     34",
                             "   0.000     2.086     21     20     21     46",
                             "   0.001     2.087     20     24     23     40"})
        AddString(list(), QString::fromLatin1(line));
    DoubleClickRow(list(), 1);
    EXPECT_EQ(Text(IDC_PROFILE_N1), QStringLiteral("21"));
    EXPECT_EQ(Text(IDC_PROFILE_N2), QStringLiteral("20"));
    EXPECT_EQ(Text(IDC_PROFILE_N3), QStringLiteral("21"));
    EXPECT_EQ(Text(IDC_PROFILE_N4), QStringLiteral("46"));
    EXPECT_EQ(Text(IDC_PROFILE_N5), QStringLiteral("33"));
    EXPECT_EQ(Text(IDC_PROFILE_N6), QStringLiteral("33"));
    EXPECT_EQ(Text(IDC_REDUCTION), QStringLiteral("         2.086"));
    EXPECT_EQ(Text(IDC_DIFFERENCE), QStringLiteral("     0.000"));
    EXPECT_EQ(list()->currentRow(), 1);
    EXPECT_EQ(shell.view->m_selectedLine, list()->item(1)->text());
}

TEST_F(ProfileTest, ADoubleClickWhileAMaximumHasTheFocusFindsAnEmptiedList) {
    AddString(list(), QStringLiteral("   0.001     2.087     23     48"));
    QTest::mouseClick(shell.Edit(IDC_MAX_N1), Qt::LeftButton);
    ASSERT_TRUE(shell.Edit(IDC_MAX_N1)->hasFocus());
    const QPoint at = list()->visualItemRect(list()->item(0)).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(Text(IDC_PROFILE_N1), QStringLiteral("20"));
    EXPECT_EQ(Text(IDC_REDUCTION), QStringLiteral("         1.000"));
}

TEST_F(ProfileTest, WritingTheFormReachesNoHandler) {
    AddString(list(), QStringLiteral("   0.001     2.087     23     48"));
    CQuadrelView& view = *shell.view;
    QTest::mouseClick(shell.Edit(IDC_MAX_N1), Qt::LeftButton);
    view.m_minTeeth[0] = 25;  // a minimum handler would empty the list
    view.m_profileTeeth[1] = 30;
    view.UpdateData(false);
    EXPECT_EQ(Text(IDC_MIN_N1), QStringLiteral("25"));
    EXPECT_EQ(list()->count(), 1);
    EXPECT_EQ(Text(IDC_REDUCTION).trimmed(), QStringLiteral("1.000")) << "no recalculation";
}

}  // namespace
}  // namespace tervane
