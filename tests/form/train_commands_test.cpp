// The form's View, Gear Train... window follows the profile row through every
// handler, and File, Export Solutions... writes the listed solutions.
#include "dialogs/gear_train_window.h"
#include "form/gear_rows.h"
#include "framework/key_state.h"
#include "tests/support/file_dialog_answer.h"
#include "tests/support/qt_printers.h"
#include "view_shell.h"

#include <gtest/gtest.h>

#include "tests/support/recording_beeper.h"
#include "widgets/tint_button.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

namespace tervane {
namespace {

class TrainCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shell.ShowActive()); }

    CGearTrainWindow* OpenWindow() {
        EXPECT_TRUE(shell.view->OnCmdMsg(ID_VIEW_GEAR_TRAIN));
        return shell.frame.findChild<CGearTrainWindow*>();
    }

    // The labels the window draws, "N1 23" and so on.
    static std::vector<std::string> Labels(const CGearTrainWindow& window) {
        std::vector<std::string> labels;
        for (const DrawnGear& gear : window.Drawing().gears)
            labels.push_back(gear.label);
        return labels;
    }

    void ClickSolve() { QTest::mouseClick(shell.view->m_solveButton, Qt::LeftButton); }

    // Answers the next file dialog with path (empty: cancel).
    void PlanFile(const QString& path) {
        shell.runner.PlanAction([path](QDialog& window) { testing::ChooseFile(window, path); });
    }

    ViewShell shell{BuildSwitches{false, true}};
    ScriptedStopKeyPoll poll;
    ScopedStopKeyPoll pollScope{poll};
    RecordingBeeper beeper;
    ScopedBeeper beeperScope{beeper};
};

TEST_F(TrainCommandsTest, TheWindowOpensBesideTheFrameWithTheProfilesTrain) {
    CGearTrainWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    // Beside the frame where the screen has room, and never over SOLVE.
    for (const QPushButton* button : shell.frame.findChildren<QPushButton*>()) {
        if (button->text().remove(QLatin1Char('&')).contains(QStringLiteral("SOLVE"))) {
            EXPECT_FALSE(window->frameGeometry().intersects(
                QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
        }
    }
    EXPECT_NE(window->frameGeometry().topLeft(), shell.frame.frameGeometry().topLeft());
    EXPECT_EQ(Labels(*window), (std::vector<std::string>{"N1 20", "N2 20"}));
    EXPECT_EQ(window->Check().meshes.size(), 1u);
    // Asked again, the same window comes back.
    EXPECT_EQ(OpenWindow(), window);
    EXPECT_EQ(shell.frame.findChildren<CGearTrainWindow*>().size(), 1);
}

TEST_F(TrainCommandsTest, ItFollowsSolveSpinStepsDoubleClicksAndTheSelector) {
    CGearTrainWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);

    ClickSolve();
    EXPECT_EQ(Labels(*window), (std::vector<std::string>{"N1 23", "N2 48"}));

    // One step up on N1's spin, by its arrow key.
    QLineEdit* n1 = shell.Edit(IDC_PROFILE_N1);
    n1->setFocus();
    QTest::keyClick(n1, Qt::Key_Up);
    EXPECT_EQ(Labels(*window), (std::vector<std::string>{"N1 24", "N2 48"}));

    // Double reduction: two meshes; a solve and a double-click on a later line.
    QComboBox* combo = shell.view->m_configCombo;
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(window->Check().meshes.size(), 2u);
    ClickSolve();
    QListWidget* list = shell.view->m_solutionList;
    ASSERT_GT(list->count(), 3);
    const QPoint where = list->visualItemRect(list->item(2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, where);
    std::vector<std::string> expected;
    for (int gear = 0; gear < 4; ++gear)
        expected.push_back(std::string(kGearRows[gear].name) + " " +
                           shell.Text(kGearRows[gear].profileId).toStdString());
    EXPECT_EQ(Labels(*window), expected);
}

TEST_F(TrainCommandsTest, ExportWritesTheListAsCsvOrJson) {
    QTemporaryDir folder;
    ClickSolve();
    ASSERT_EQ(shell.view->m_solutionList->count(), 1);

    const QString csv = folder.filePath(QStringLiteral("found.csv"));
    PlanFile(csv);
    EXPECT_TRUE(shell.view->OnCmdMsg(ID_FILE_EXPORT_SOLUTIONS));
    QFile csvFile(csv);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = csvFile.readAll().trimmed().split('\n');
    ASSERT_EQ(rows.size(), 2) << "a header and the one solution";
    EXPECT_TRUE(rows[1].contains(",23,48")) << rows[1].toStdString();

    const QString json = folder.filePath(QStringLiteral("found.json"));
    PlanFile(json);
    shell.view->OnCmdMsg(ID_FILE_EXPORT_SOLUTIONS);
    QFile jsonFile(json);
    ASSERT_TRUE(jsonFile.open(QIODevice::ReadOnly));
    const QByteArray text = jsonFile.readAll();
    EXPECT_TRUE(text.startsWith('{')) << text.left(40).toStdString();
    EXPECT_TRUE(text.contains("\"teeth\"")) << text.left(200).toStdString();
}

TEST_F(TrainCommandsTest, AnEmptyListIsSaidAndNothingIsAsked) {
    EXPECT_TRUE(shell.view->OnCmdMsg(ID_FILE_EXPORT_SOLUTIONS));
    EXPECT_EQ(shell.runner.MessageTexts(),
              std::vector<QString>{QStringLiteral("There are no listed solutions to export.")});
}

}  // namespace
}  // namespace tervane
