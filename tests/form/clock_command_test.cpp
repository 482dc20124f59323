// View, Clock... opens the Clock window beside the form, the same window
// when asked again, and a train chosen there is drawn in the form's Gear
// Train window with clock cycloidal teeth.
#include "dialogs/clock_window.h"
#include "dialogs/gear_train_window.h"
#include "res/resource_ids.h"
#include "view_shell.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

namespace tervane {
namespace {

TEST(ViewClockCommand, OpensOnceAndDrawsATrainInTheGearTrainWindow) {
    ViewShell shell;
    ASSERT_TRUE(shell.ShowActive());
    ASSERT_TRUE(shell.view->OnCmdMsg(ID_VIEW_CLOCK));
    auto* window = shell.frame.findChild<CClockWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    ASSERT_TRUE(shell.view->OnCmdMsg(ID_VIEW_CLOCK));
    EXPECT_EQ(shell.frame.findChildren<CClockWindow*>().size(), 1);

    // The default problem: the seconds pendulum, a 30-tooth escape wheel.
    QSignalSpy finished(window, &CClockWindow::searchFinished);
    QTest::mouseClick(window->SolveButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(60000));
    QTableWidget* table = window->Table();
    ASSERT_GT(table->rowCount(), 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(0, 1)).center());
    ToothCounts expected{20, 20, 20, 20, 20, 20};
    for (int g = 0; g < 4; ++g)
        expected[static_cast<std::size_t>(g)] = table->item(0, 1 + g)->text().toInt();
    QTest::mouseClick(window->ShowTrainButton(), Qt::LeftButton);
    auto* train = shell.frame.findChild<CGearTrainWindow*>();
    ASSERT_NE(train, nullptr);
    EXPECT_TRUE(train->isVisible());
    EXPECT_EQ(train->FormCombo()->currentText(), QStringLiteral("Clock cycloidal"));
    EXPECT_EQ(train->Check().config, GearTrainConfig::DoubleReduction);
    EXPECT_EQ(train->Check().teeth, expected);
    EXPECT_EQ(train->Check().meshes.size(), 2u);
}

}  // namespace
}  // namespace tervane
