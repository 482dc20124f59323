// Our windows' layouts at the sizes the placement gives them: usable from
// the least usable width up, the Gear Train window's mesh table showing
// every mesh of a triple with the check's words wrapped, the Change Gears
// window's problem whole at its default size.
#include "dialogs/change_gears_window.h"
#include "dialogs/gear_train_window.h"
#include "dialogs/thread_chart_window.h"
#include "framework/window_placement.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

namespace tervane {
namespace {

TEST(WindowLayouts, EveryWindowOfOursWorksAtTheLeastUsableWidth) {
    CGearTrainWindow train;
    CChangeGearsWindow gears;
    CThreadChartWindow chart;
    for (QWidget* window : {static_cast<QWidget*>(&train), static_cast<QWidget*>(&gears),
                            static_cast<QWidget*>(&chart)}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_LE(window->minimumSizeHint().width(), kLeastUsableWindowWidth);
        // Small enough to clear a centred main window's tooth fields and
        // SOLVE on a 1280 x 1024 screen (room of about 420 pixels above or
        // below them).
        EXPECT_LE(window->minimumSizeHint().height(), 420);
    }
}

// A triple train whose every mesh has long findings (undercut and
// interference of both gears at 14.5 degrees).
class MeshTableAtItsSizes : public ::testing::TestWithParam<int> {};

TEST_P(MeshTableAtItsSizes, EveryMeshOfATripleShowsWithTheCheckWrapped) {
    CGearTrainWindow window;
    const int width = GetParam();
    window.resize(width, 600);  // the default height
    window.AngleCombo()->setEditText(QStringLiteral("14.5"));
    window.SetTrain(GearTrainConfig::TripleReduction, {12, 40, 10, 45, 11, 60});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    ASSERT_EQ(window.width(), width);

    QTableWidget* table = window.MeshTable();
    ASSERT_EQ(table->rowCount(), 3);
    const QRect viewport = table->viewport()->rect();
    const int check = CGearTrainWindow::kCheckColumn;
    EXPECT_GE(table->columnWidth(check), CGearTrainWindow::kCheckColumnWidth);
    const QFontMetrics metrics(table->font());
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QModelIndex cell = table->model()->index(row, check);
        const QRect shown = table->visualRect(cell);
        // The whole row is in view, top to bottom.
        EXPECT_GE(shown.top(), viewport.top());
        EXPECT_LE(shown.bottom(), viewport.bottom());
        // Its words are longer than the column: wrapped onto as many lines
        // as they take (the icon and the cell's margins aside), not cut.
        const QString text = table->item(row, check)->text();
        ASSERT_GT(metrics.horizontalAdvance(text), table->columnWidth(check)) << text.toStdString();
        const int wrapped = metrics
                                .boundingRect(QRect(0, 0, table->columnWidth(check) - 40, 100000),
                                              Qt::TextWordWrap, text)
                                .height();
        EXPECT_GE(table->rowHeight(row), wrapped) << text.toStdString();
        EXPECT_GE(table->rowHeight(row), 2 * metrics.lineSpacing());
    }
}

// The default width, the width beside a centred main window on a 1920
// wide screen, and the least usable width.
INSTANTIATE_TEST_SUITE_P(Widths, MeshTableAtItsSizes,
                         ::testing::Values(760, 640, kLeastUsableWindowWidth));

TEST(ChangeGearsLayout, TheProblemShowsWholeAtTheDefaultSizeAndScrollsWhenShorter) {
    CChangeGearsWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    auto* area = window.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(window.Table()->height(), 150);
    // At its least size the boxes scroll, and a field taken by the keys is
    // scrolled into view.
    window.resize(window.minimumSizeHint());
    QCoreApplication::processEvents();
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QRect outOfView(window.MaxDistanceEdit()->mapTo(area->viewport(), QPoint(0, 0)),
                          window.MaxDistanceEdit()->size());
    EXPECT_GT(outOfView.bottom(), area->viewport()->height());
    window.MinDistanceEdit()->setFocus();
    QTest::keyClick(window.MinDistanceEdit(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.MaxDistanceEdit()->hasFocus());
    const QRect field(window.MaxDistanceEdit()->mapTo(area->viewport(), QPoint(0, 0)),
                      window.MaxDistanceEdit()->size());
    EXPECT_GE(field.top(), 0);
    EXPECT_LT(field.bottom(), area->viewport()->height());
}

}  // namespace
}  // namespace tervane
