// The Gear Train window's "Driven from" choice, through its real menu
// clicked: the checks and the drawing follow the end that drives.
#include "dialogs/gear_train_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tervane {
namespace {

class GearTrainDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Clock teeth, chosen from the keyboard as a user would.
        Choose(window.FormCombo(), 1);
    }

    // Moves the combo box to `index` with the arrow keys, as a user does.
    static void Choose(QComboBox* combo, int index) {
        combo->setFocus();
        while (combo->currentIndex() < index)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > index)
            QTest::keyClick(combo, Qt::Key_Up);
        ASSERT_EQ(combo->currentIndex(), index);
    }

    // A click on "Driven from" in the menu bar opens it; a click on the
    // item picks it.
    void DriveFrom(QAction* item) {
        QMenuBar* bar = window.MenuBar();
        QMenu* menu = window.DriveMenu();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    }
    void DriveFromFirst() { DriveFrom(window.DriveFirstAction()); }
    void DriveFromLast() { DriveFrom(window.DriveLastAction()); }

    QString Cell(int row, int column) const {
        const QTableWidgetItem* item = window.MeshTable()->item(row, column);
        return item ? item->text() : QStringLiteral("<no item>");
    }

    CGearTrainWindow window;
};

TEST_F(GearTrainDriveTest, DrivenFromIsAMenuOfFirstOrLastOneChecked) {
    QMenu* menu = window.DriveMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("Dri&ven from"));
    EXPECT_EQ(menu->actions(),
              (QList<QAction*>{window.DriveFirstAction(), window.DriveLastAction()}));
    EXPECT_TRUE(window.DriveFirstAction()->isChecked());
    EXPECT_FALSE(window.DriveLastAction()->isChecked());
    DriveFromLast();
    EXPECT_FALSE(window.DriveFirstAction()->isChecked());
    EXPECT_TRUE(window.DriveLastAction()->isChecked());
    DriveFromFirst();
    EXPECT_TRUE(window.DriveFirstAction()->isChecked());
    EXPECT_FALSE(window.DriveLastAction()->isChecked());
}

TEST_F(GearTrainDriveTest, TheChecksFollowTheEndThatDrives) {
    window.SetTrain(GearTrainConfig::SingleReduction, {80, 13, 20, 20, 20, 20});
    const QString wheelDriving = Cell(0, CGearTrainWindow::kContactRatioColumn);
    EXPECT_FALSE(Cell(0, CGearTrainWindow::kCheckColumn).contains(QStringLiteral("drives")));

    // The same pair driven from N2, the pinion: warned, another ratio.
    DriveFromLast();
    EXPECT_TRUE(
        Cell(0, CGearTrainWindow::kCheckColumn).contains(QStringLiteral("N2, the pinion, drives")))
        << Cell(0, CGearTrainWindow::kCheckColumn).toStdString();
    EXPECT_NE(Cell(0, CGearTrainWindow::kContactRatioColumn), wheelDriving);

    // Stated from the other end and driven from it: as the first.
    window.SetTrain(GearTrainConfig::SingleReduction, {13, 80, 20, 20, 20, 20});
    EXPECT_EQ(Cell(0, CGearTrainWindow::kContactRatioColumn), wheelDriving);
    EXPECT_FALSE(Cell(0, CGearTrainWindow::kCheckColumn).contains(QStringLiteral("drives")));

    // Back to First: the 13 drives the 80 and is warned.
    DriveFromFirst();
    EXPECT_TRUE(
        Cell(0, CGearTrainWindow::kCheckColumn).contains(QStringLiteral("N1, the pinion, drives")));
}

TEST_F(GearTrainDriveTest, TheDrawingMarksTheDrivingShaftAndEachShaftsTurning) {
    window.SetTrain(GearTrainConfig::DoubleReduction, {60, 8, 64, 8, 20, 20});
    const auto captions = [&] {
        std::vector<std::string> found;
        for (const DrawnShaft& shaft : window.Drawing().shafts)
            found.push_back(shaft.caption);
        return found;
    };
    EXPECT_EQ(captions(), (std::vector<std::string>{"drives, cw", "ccw", "cw"}));
    DriveFromLast();
    EXPECT_EQ(captions(), (std::vector<std::string>{"cw", "ccw", "drives, cw"}));
    // Every shaft with room for it carries its arrow.
    for (const DrawnShaft& shaft : window.Drawing().shafts)
        EXPECT_FALSE(shaft.arrow.empty());
}

}  // namespace
}  // namespace tervane
