// View, Change Gears... opens the change-gear window beside the form with
// the form's target, and a train chosen there is shown in the Gear Train
// window.
#include "dialogs/change_gears_window.h"
#include "dialogs/gear_train_window.h"
#include "res/resource_ids.h"
#include "view_shell.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>

namespace tervane {
namespace {

TEST(ChangeGearsCommand, OpensWithTheFormsTargetAndShowsATrainInTheGearTrainWindow) {
    ViewShell shell;
    ASSERT_TRUE(shell.ShowActive());
    ASSERT_TRUE(shell.view->OnCmdMsg(ID_VIEW_CHANGE_GEARS));
    auto* window = shell.frame.findChild<CChangeGearsWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->FormTargetLabel()->text(), QStringLiteral("2.086"));
    // Asked again, the same window comes back.
    ASSERT_TRUE(shell.view->OnCmdMsg(ID_VIEW_CHANGE_GEARS));
    EXPECT_EQ(shell.frame.findChildren<CChangeGearsWindow*>().size(), 1);

    // The default problem: 1.25 mm on an 8 TPI leadscrew from 20-80/5 and 127.
    QSignalSpy finished(window, &CChangeGearsWindow::searchFinished);
    QTest::mouseClick(window->SolveButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(20000));
    QTableWidget* table = window->Table();
    ASSERT_GT(table->rowCount(), 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(0, 0)).center());
    QTest::mouseClick(window->ShowTrainButton(), Qt::LeftButton);
    auto* train = shell.frame.findChild<CGearTrainWindow*>();
    ASSERT_NE(train, nullptr);
    EXPECT_TRUE(train->isVisible());
    std::vector<std::string> labels;
    for (const DrawnGear& gear : train->Drawing().gears)
        labels.push_back(gear.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"N1 20", "N2 30", "N3 75", "N4 127"}));
    EXPECT_EQ(train->Check().meshes.size(), 2u);
}

// With a tooth size and a fixed distance, the train reaches the Gear Train
// window with the layout it was fitted in: the first shaft that far from
// the last.
TEST(ChangeGearsCommand, ATrainFoundWithAToothSizeIsShownAsFitted) {
    ViewShell shell;
    ASSERT_TRUE(shell.ShowActive());
    ASSERT_TRUE(shell.view->OnCmdMsg(ID_VIEW_CHANGE_GEARS));
    auto* window = shell.frame.findChild<CChangeGearsWindow*>();
    ASSERT_NE(window, nullptr);
    for (QLineEdit* edit :
         {window->ToothSizeEdit(), window->MinDistanceEdit(), window->MaxDistanceEdit()}) {
        edit->setFocus();
        QTest::keyClicks(
            edit, edit == window->ToothSizeEdit() ? QStringLiteral("1") : QStringLiteral("150"));
    }
    QSignalSpy finished(window, &CChangeGearsWindow::searchFinished);
    QTest::mouseClick(window->SolveButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(20000));
    QTableWidget* table = window->Table();
    ASSERT_GT(table->rowCount(), 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(0, 0)).center());
    QTest::mouseClick(window->ShowTrainButton(), Qt::LeftButton);
    auto* train = shell.frame.findChild<CGearTrainWindow*>();
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->LayoutCombo()->currentText(), QStringLiteral("As fitted"));
    const TrainCheck& check = train->Check();
    ASSERT_EQ(check.placedShafts, 3);
    const Point2 first = check.shafts.front(), last = check.shafts.back();
    EXPECT_NEAR(std::hypot(last.x - first.x, last.y - first.y), 150.0, 1e-9);
    EXPECT_TRUE(check.clashes.empty());
}

}  // namespace
}  // namespace tervane
