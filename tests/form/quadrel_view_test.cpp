// The main form's start-up: the defaults it shows, the controls it binds,
// the build switches, the main frame it fits, the tooltips and accessible
// names, the spins, a repeated start-up and the Instructions command.
#include "form/configurations.h"
#include "form/gear_rows.h"
#include "framework/controls.h"
#include "framework/frame_window.h"
#include "res/resource_ids.h"
#include "tests/form/view_shell.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_modal_runner.h"
#include "widgets/coloured_edits.h"
#include "widgets/tint_button.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <ostream>
#include <set>
#include <typeinfo>

namespace tervane {

// Readable parameters in the switch cases' output (found by
// argument-dependent lookup, so beside the type's namespace).
void PrintTo(const BuildSwitches& switches, std::ostream* out) {
    *out << "contact ratio " << (switches.contactRatioEnabled ? "on" : "off") << ", triple modes "
         << (switches.tripleModesEnabled ? "on" : "off");
}

namespace {

QString Blanks(int count) {
    return QString(count, QLatin1Char(' '));
}

TEST(QuadrelViewStart, ShowsEveryDefault) {
    ViewShell shell;
    struct Expected {
        int id;
        QString text;
    };
    const Expected expected[] = {
        {IDC_TARGET, "2.086"},
        {IDC_RANGE, "0.001"},
        {IDC_MAX_SOLUTIONS, "500"},
        {IDC_SOLUTIONS_FOUND, "0"},
        {IDC_MIN_N1, "20"},
        {IDC_MIN_N2, "20"},
        {IDC_MIN_N3, "20"},
        {IDC_MIN_N4, "20"},
        {IDC_MIN_N5, "20"},
        {IDC_MIN_N6, "20"},
        {IDC_MAX_N1, "40"},
        {IDC_MAX_N2, "50"},
        {IDC_MAX_N3, "40"},
        {IDC_MAX_N4, "50"},
        {IDC_MAX_N5, "40"},
        {IDC_MAX_N6, "50"},
        {IDC_PROFILE_N1, "20"},
        {IDC_PROFILE_N2, "20"},
        {IDC_PROFILE_N3, "20"},
        {IDC_PROFILE_N4, "20"},
        {IDC_PROFILE_N5, "20"},
        {IDC_PROFILE_N6, "20"},
        {IDC_REDUCTION, Blanks(9) + "1.000"},
        {IDC_DIFFERENCE, Blanks(5) + "1.086"},
        {IDC_MIN_LEGEND, "Cells to Input Minimum No. of Teeth"},
        {IDC_MAX_LEGEND, "Cells to Input Maximum No. of Teeth"},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(shell.Text(e.id), e.text) << e.id;

    const CQuadrelView& view = *shell.view;
    EXPECT_DOUBLE_EQ(view.m_reduction, 1.0);
    EXPECT_DOUBLE_EQ(view.m_difference, 2.086 - 1.0);
    EXPECT_EQ(view.m_config, GearTrainConfig::SingleReduction);
    EXPECT_TRUE(view.m_noSolution);
    EXPECT_TRUE(view.m_viewReady);

    EXPECT_EQ(view.m_configCombo->currentText(), QStringLiteral("Single Reduction Only"));
    EXPECT_EQ(view.m_solutionList->count(), 0);
    EXPECT_EQ(view.m_progressBar->minimum(), 0);
    EXPECT_EQ(view.m_progressBar->maximum(), 100);
    EXPECT_EQ(view.m_progressBar->value(), 0);
}

TEST(QuadrelViewStart, OnlyTheGearsOfASingleReductionAreShown) {
    ViewShell shell;
    shell.frame.show();
    for (int gear = 0; gear < kGearSlots; ++gear) {
        SCOPED_TRACE(kGearRows[gear].name);
        const GearRow& row = kGearRows[gear];
        for (int id : {row.minimumId, row.maximumId, row.profileId, row.spinId})
            EXPECT_EQ(shell.view->GetDlgItem(id)->isVisible(), gear < 2) << id;
    }
    EXPECT_TRUE(shell.view->GetDlgItem(IDC_LABEL_N2_OUTPUT)->isVisible());
    EXPECT_FALSE(shell.view->GetDlgItem(IDC_LABEL_FIRST_COMPOUND)->isVisible());
}

TEST(QuadrelViewStart, BindsEachGearFieldToItsColouredEditClass) {
    ViewShell shell;
    const CQuadrelView& view = *shell.view;
    // One row per gear: minimum, maximum and profile class, as the form's
    // colour code assigns them.
    const std::type_info* expected[kGearSlots][3] = {
        {&typeid(COuterMinEdit), &typeid(COuterMaxEdit), &typeid(CPinionEdit)},
        {&typeid(CFirstCompoundMinEdit), &typeid(CFirstCompoundMaxEdit),
         &typeid(CFirstCompoundEdit)},
        {&typeid(CFirstCompoundMinEdit), &typeid(CFirstCompoundMaxEdit),
         &typeid(CFirstCompoundEdit)},
        {&typeid(CSecondCompoundMinEdit), &typeid(CSecondCompoundMaxEdit),
         &typeid(CSecondCompoundEdit)},
        {&typeid(CSecondCompoundMinEdit), &typeid(CSecondCompoundMaxEdit),
         &typeid(CSecondCompoundEdit)},
        {&typeid(COuterMinEdit), &typeid(COuterMaxEdit), &typeid(COutputGearEdit)},
    };
    for (int gear = 0; gear < kGearSlots; ++gear) {
        SCOPED_TRACE(kGearRows[gear].name);
        const GearRow& row = kGearRows[gear];
        EXPECT_EQ(view.GetDlgItem(row.minimumId), view.m_minimumEdits[gear]);
        EXPECT_EQ(view.GetDlgItem(row.maximumId), view.m_maximumEdits[gear]);
        EXPECT_EQ(view.GetDlgItem(row.profileId), view.m_profileEdits[gear]);
        EXPECT_EQ(view.GetDlgItem(row.spinId), view.m_toothSpins[gear]);
        EXPECT_TRUE(typeid(*view.m_minimumEdits[gear]) == *expected[gear][0]);
        EXPECT_TRUE(typeid(*view.m_maximumEdits[gear]) == *expected[gear][1]);
        EXPECT_TRUE(typeid(*view.m_profileEdits[gear]) == *expected[gear][2]);
        EXPECT_EQ(view.m_toothSpins[gear]->Buddy(), view.m_profileEdits[gear]);
    }
    EXPECT_TRUE(typeid(*view.m_minLegendEdit) == typeid(COuterMinEdit));
    EXPECT_TRUE(typeid(*view.m_maxLegendEdit) == typeid(COuterMaxEdit));
    EXPECT_EQ(view.GetDlgItem(IDC_SOLVE), view.m_solveButton);
    EXPECT_EQ(view.GetDlgItem(IDC_CONFIG_COMBO), view.m_configCombo);
    for (std::size_t i = 0; i < kLabelLayouts.size(); ++i)
        EXPECT_EQ(view.GetDlgItem(kLabelLayouts[i].id), view.m_layoutLabels[i]);
}

TEST(QuadrelViewStart, SpinRangesAreTheGearRanges) {
    ViewShell shell;
    for (int gear = 0; gear < kGearSlots; ++gear) {
        SCOPED_TRACE(kGearRows[gear].name);
        EXPECT_EQ(shell.view->m_toothSpins[gear]->Lower(), 20);
        EXPECT_EQ(shell.view->m_toothSpins[gear]->Upper(), gear % 2 == 0 ? 40 : 50);
    }
}

TEST(QuadrelViewStart, SolveButtonIsBlackOnSilver) {
    ViewShell shell;
    shell.frame.show();
    CTintButton* solve = shell.view->m_solveButton;
    const QImage image = solve->grab().toImage();
    EXPECT_EQ(image.pixelColor(6, solve->height() / 2), QColor(192, 192, 192));
    bool dark = false;
    for (int x = 0; x < image.width() && !dark; ++x)
        dark = image.pixelColor(x, solve->height() / 2) == QColor(0, 0, 0);
    EXPECT_TRUE(dark) << "the caption is drawn in black";
    solve->setEnabled(false);
    EXPECT_EQ(solve->grab().toImage().pixelColor(6, solve->height() / 2), QColor(255, 255, 255));
}

// The build switches: the selector's items and the contact ratio button.
class QuadrelViewSwitches : public ::testing::TestWithParam<BuildSwitches> {};

TEST_P(QuadrelViewSwitches, DecideSelectorItemsAndContactRatioButton) {
    const BuildSwitches switches = GetParam();
    ViewShell shell(switches);
    shell.frame.show();
    const CQuadrelView& view = *shell.view;
    QStringList items;
    for (int i = 0; i < view.m_configCombo->count(); ++i)
        items << view.m_configCombo->itemText(i);
    QStringList expected = {"Single Reduction Only", "Double Reduction Only",
                            "Double Reduction with N1 = N3", "Double Reduction with N2 = N4",
                            "Double with N1 = N3; N2 = N4"};
    if (switches.tripleModesEnabled)
        expected << "Triple Reduction Only"
                 << "Triple With Equal Compounds";
    EXPECT_EQ(items, expected);

    const bool button = switches.contactRatioEnabled && switches.tripleModesEnabled;
    EXPECT_EQ(view.m_contactRatioButton->isVisible(), button);
    EXPECT_EQ(view.m_contactRatioButton->isEnabled(), button);

    // A repeated start-up appends nothing and keeps the button's state.
    shell.view->OnInitialUpdate();
    EXPECT_EQ(view.m_configCombo->count(), expected.size());
    EXPECT_EQ(view.m_contactRatioButton->isVisible(), button);
}

INSTANTIATE_TEST_SUITE_P(All, QuadrelViewSwitches,
                         ::testing::Values(BuildSwitches{false, false}, BuildSwitches{true, false},
                                           BuildSwitches{false, true}, BuildSwitches{true, true}),
                         [](const ::testing::TestParamInfo<BuildSwitches>& info) {
                             return std::string(info.param.contactRatioEnabled ? "Ratio"
                                                                               : "NoRatio") +
                                    (info.param.tripleModesEnabled ? "Triple" : "NoTriple");
                         });

TEST(QuadrelViewStart, ContactRatioButtonOpensTheCalculator) {
    ViewShell shell(BuildSwitches{true, true});
    ASSERT_TRUE(shell.ShowActive());
    QTest::mouseClick(shell.view->m_contactRatioButton, Qt::LeftButton);
    ASSERT_EQ(shell.runner.Requests().size(), 1u);
    EXPECT_EQ(shell.runner.Requests()[0].templateId, IDD_CONTACT_RATIO);
}

TEST(QuadrelViewFrame, CaptionIsTheDocumentTitleAndTheClientAreaFitsTheForm) {
    ViewShell shell;
    const QSize form = shell.view->Controls().Units().ToPixels(QSize(331, 224));
    EXPECT_EQ(shell.frame.windowTitle(), QStringLiteral("Velmora"));
    EXPECT_EQ(shell.view->size(), form);
    const int bars =
        shell.frame.menuBar()->sizeHint().height() + shell.frame.statusBar()->sizeHint().height();
    EXPECT_EQ(shell.frame.size(), QSize(form.width(), form.height() + bars));
    // The status bar sits right below the form.
    EXPECT_EQ(shell.frame.statusBar()->geometry().top(), shell.view->geometry().bottom() + 1);

    // A later start-up refits a frame the user resized, and re-centres it.
    shell.frame.resize(300, 200);
    shell.frame.move(5, 5);
    shell.document.SetTitle(QStringLiteral("gears.vel"));
    shell.view->OnInitialUpdate();
    EXPECT_EQ(shell.frame.windowTitle(), QStringLiteral("gears.vel"));
    EXPECT_EQ(shell.view->size(), form);
    shell.view->OnInitialUpdate();  // centred at its fitted size
    const QPoint screenCentre = shell.frame.screen()->availableGeometry().center();
    EXPECT_LE((shell.frame.frameGeometry().center() - screenCentre).manhattanLength(), 2);
}

TEST(QuadrelViewFrame, FitsTheProgramsFrameWindow) {
    ScriptedModalRunner runner;
    ScopedModalRunner scope(runner);
    Document document;
    document.SetTitle(QStringLiteral("Velmora"));
    FrameWindow frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    auto view = new CQuadrelView(BuildSwitches{});
    view->SetDocument(&document);
    ASSERT_TRUE(view->Create());
    frame.SetView(view);
    frame.resize(700, 500);  // as the user may have left it
    view->OnInitialUpdate();
    const QSize form = view->Controls().Units().ToPixels(QSize(331, 224));
    EXPECT_EQ(view->size(), form);
    EXPECT_EQ(frame.ClientSize(), QSize(form.width(), form.height() + frame.statusBar()->height()));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Velmora"));
    // The frame's commands reach the view.
    EXPECT_TRUE(frame.OnCommand(ID_INSTRUCTIONS));
    ASSERT_EQ(runner.Requests().size(), 1u);
    EXPECT_EQ(runner.Requests()[0].templateId, IDD_INSTRUCTIONS);
}

TEST(QuadrelViewStart, TooltipsHaveTheirExactTexts) {
    ViewShell shell;
    struct Tip {
        std::vector<int> ids;
        QString text;
    };
    const Tip tips[] = {
        {{IDC_SOLUTION_LIST}, "Double-Click to have solution shown above."},
        {{IDC_PROFILE_N1, IDC_PROFILE_N2, IDC_PROFILE_N3, IDC_PROFILE_N4, IDC_PROFILE_N5,
          IDC_PROFILE_N6},
         "Number of teeth on this gear; Manipulate value with spin control."},
        {{IDC_MIN_N1, IDC_MIN_N2, IDC_MIN_N5, IDC_MIN_N6},
         "Input MINIMUM number of teeth for gear shown below."},
        {{IDC_MIN_N3, IDC_MIN_N4}, "Input MINIMUM number of teeth for gear shown above."},
        {{IDC_MAX_N1, IDC_MAX_N2, IDC_MAX_N5, IDC_MAX_N6},
         "Input MAXIMUM number of teeth for gear shown below."},
        {{IDC_MAX_N3, IDC_MAX_N4}, "Input MAXIMUM number of teeth for gear shown above."},
        {{IDC_MAX_SOLUTIONS}, "Input the maximum number of solutions to be found (>0, <500)"},
        {{IDC_SOLUTIONS_FOUND}, "The actual number of solutions found. "},
        {{IDC_REDUCTION}, "Shows the reduction of the solution shown above."},
        {{IDC_TARGET}, "Input the desired gear train reduction."},
        {{IDC_DIFFERENCE}, "Absolute value of target reduction less calculated reduction."},
        {{IDC_RANGE}, "Input the desired accuracy of Target +/- Convergence Range."},
        {{IDC_SOLVE}, "Press to find solution."},
        {{IDC_MAX_LEGEND}, "Color code for maximum number of teeth to input for each gear below."},
        {{IDC_MIN_LEGEND}, "Color code for minimum number of teeth to input for each gear below."},
        {{IDC_CONFIG_COMBO},
         "Choose gear train configuration.  Each is mutually exclusive of the other."},
    };
    std::set<int> tipped;
    for (const Tip& tip : tips) {
        for (int id : tip.ids) {
            EXPECT_EQ(shell.view->GetDlgItem(id)->toolTip(), tip.text) << id;
            tipped.insert(id);
        }
    }
    for (const BuiltControl& built : shell.view->Controls().Controls()) {
        if (!tipped.count(built.control->id)) {
            EXPECT_TRUE(built.widget->toolTip().isEmpty()) << built.control->id;
        }
    }
}

QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

TEST(QuadrelViewStart, EveryControlHasAnAccessibleName) {
    ViewShell shell;
    for (const BuiltControl& built : shell.view->Controls().Controls())
        EXPECT_FALSE(AccessibleName(built.widget).trimmed().isEmpty())
            << "control " << built.control->id << " " << built.control->text.toStdString();

    struct Named {
        int id;
        QString name;
    };
    const Named named[] = {
        {IDC_MIN_N1, "N1 minimum"},       {IDC_MAX_N6, "N6 maximum"},
        {IDC_PROFILE_N4, "N4 teeth"},     {IDC_TARGET, "Target Reduction"},
        {IDC_RANGE, "Convergence Range"}, {IDC_SOLUTION_LIST, "Solutions"},
        {IDC_SOLVE, "Push To SOLVE"},     {IDC_SOLUTIONS_FOUND, "# of Solutions Found"},
    };
    for (const Named& n : named)
        EXPECT_EQ(AccessibleName(shell.view->GetDlgItem(n.id)), n.name);

    // The selector speaks its current item as its name; its label is
    // related to it, and its own name is set for platforms that use it.
    QWidget* selector = shell.view->GetDlgItem(IDC_CONFIG_COMBO);
    EXPECT_EQ(selector->accessibleName(), QStringLiteral("Choose Number of Gears"));
    QStringList labels;
    for (const auto& [other, relation] :
         QAccessible::queryAccessibleInterface(selector)->relations(QAccessible::Label))
        labels << other->text(QAccessible::Name);
    EXPECT_EQ(labels, QStringList{QStringLiteral("Choose Number of Gears")});
}

TEST(QuadrelViewSpins, StepWithinTheRangeAndWrapAtBothEnds) {
    ViewShell shell;
    ASSERT_TRUE(shell.ShowActive());
    UpDown* spin = shell.view->m_toothSpins[0];
    const QPoint up(spin->width() / 2, 2);
    const QPoint down(spin->width() / 2, spin->height() - 3);
    QTest::mouseClick(spin, Qt::LeftButton, {}, up);
    EXPECT_EQ(shell.Text(IDC_PROFILE_N1), QStringLiteral("21"));
    QTest::mouseClick(spin, Qt::LeftButton, {}, down);
    QTest::mouseClick(spin, Qt::LeftButton, {}, down);
    EXPECT_EQ(shell.Text(IDC_PROFILE_N1), QStringLiteral("40")) << "down from 20 wraps to 40";
    QTest::mouseClick(spin, Qt::LeftButton, {}, up);
    EXPECT_EQ(shell.Text(IDC_PROFILE_N1), QStringLiteral("20")) << "up from 40 wraps to 20";
}

TEST(QuadrelViewSpins, FollowTheArrowKeysInTheirField) {
    ViewShell shell;
    ASSERT_TRUE(shell.ShowActive());
    QLineEdit* n2 = shell.Edit(IDC_PROFILE_N2);
    QTest::mouseClick(n2, Qt::LeftButton);
    ASSERT_TRUE(n2->hasFocus());
    QTest::keyClick(n2, Qt::Key_Up);
    QTest::keyClick(n2, Qt::Key_Up);
    EXPECT_EQ(n2->text(), QStringLiteral("22"));
    QTest::keyClick(n2, Qt::Key_Down);
    EXPECT_EQ(n2->text(), QStringLiteral("21"));
    QTest::keyClicks(n2, QStringLiteral("7x"));
    EXPECT_EQ(n2->text(), QStringLiteral("21")) << "the profile fields are read-only";
}

TEST(QuadrelViewSpins, WritePlainDigitsAndTakeTheRangesOfARepeatedStartUp) {
    ViewShell shell;
    CQuadrelView& view = *shell.view;
    view.m_minTeeth[0] = 299;
    view.m_maxTeeth[0] = 450;
    view.m_profileTeeth[0] = 299;
    view.OnInitialUpdate();
    EXPECT_EQ(view.m_toothSpins[0]->Lower(), 299);
    EXPECT_EQ(view.m_toothSpins[0]->Upper(), 450);
    view.m_toothSpins[0]->Step(+1);
    EXPECT_EQ(shell.Text(IDC_PROFILE_N1), QStringLiteral("300"));
    // The form's counts end at 500; the spin itself writes larger ones
    // without a thousands separator too.
    QLineEdit buddy;
    UpDown spin;
    spin.SetBuddy(&buddy);
    spin.SetBuddyInt(true);
    spin.SetRange(999, 1500);
    spin.SetPos(999);
    spin.Step(+1);
    EXPECT_EQ(buddy.text(), QStringLiteral("1000"));

    // A bound beyond 16 bits (a refused maximum keeps what was typed) is
    // held at the largest 16-bit value.
    view.m_maxTeeth[0] = 99999;
    view.OnInitialUpdate();
    EXPECT_EQ(view.m_toothSpins[0]->Upper(), 32767);
}

TEST(QuadrelViewRestart, KeepsTheCurrentValuesAndShowsTheCurrentConfiguration) {
    ViewShell shell(BuildSwitches{false, true});
    CQuadrelView& view = *shell.view;
    view.m_targetReduction = 3.25;
    view.m_maxTeeth[1] = 66;
    view.m_config = GearTrainConfig::TripleReduction;
    const QString tip = view.m_solveButton->toolTip();
    view.OnInitialUpdate();
    EXPECT_EQ(shell.Text(IDC_TARGET), QStringLiteral("3.25"));
    EXPECT_EQ(shell.Text(IDC_MAX_N2), QStringLiteral("66"));
    EXPECT_EQ(view.m_toothSpins[1]->Upper(), 66);
    EXPECT_EQ(view.m_configCombo->currentText(), QStringLiteral("Triple Reduction Only"));
    EXPECT_EQ(view.m_solveButton->toolTip(), tip);
}

TEST(QuadrelViewInstructions, ShowsTheDialogThenWritesTheForm) {
    ViewShell shell;
    ASSERT_TRUE(shell.ShowActive());
    CQuadrelView& view = *shell.view;
    AddString(view.m_solutionList, QStringLiteral("   0.001     2.087     23     48"));
    AddString(view.m_solutionList, QStringLiteral("   0.002     2.088     24     50"));
    // A single click selects a line; no handler reads it into the field.
    QTest::mouseClick(view.m_solutionList->viewport(), Qt::LeftButton, {},
                      view.m_solutionList->visualItemRect(view.m_solutionList->item(1)).center());
    ASSERT_EQ(view.m_solutionList->currentRow(), 1);
    shell.Edit(IDC_TARGET)->setText(QStringLiteral("7"));

    EXPECT_TRUE(view.OnCmdMsg(ID_INSTRUCTIONS));
    ASSERT_EQ(shell.runner.Requests().size(), 1u);
    EXPECT_EQ(shell.runner.Requests()[0].className, QStringLiteral("tervane::CInstructionsDlg"));
    EXPECT_EQ(shell.runner.Requests()[0].templateId, IDD_INSTRUCTIONS);
    // The write after it: the field's value over the unread text, and the
    // first line that begins with the (empty) selected line.
    EXPECT_EQ(shell.Text(IDC_TARGET), QStringLiteral("2.086"));
    EXPECT_EQ(view.m_solutionList->currentRow(), 0);
}

TEST(QuadrelViewPicture, IsLeftInTheScreenshotsFolder) {
    ViewShell shell(BuildSwitches{true, true});
    shell.frame.show();
    const QString folder = QStringLiteral(TERVANE_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(shell.view->grab().save(folder + QStringLiteral("/quadrel_view.png")));
    EXPECT_TRUE(shell.frame.grab().save(folder + QStringLiteral("/quadrel_view_frame.png")));
}

}  // namespace
}  // namespace tervane
