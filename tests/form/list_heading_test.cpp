// The solution list's headings stand over their columns in every
// configuration, measured on the drawn form: the dark columns of pixels of
// each heading ("N1" ... "N6") centre over the drawn digits of its tooth
// count in a listed line.
#include "form/configurations.h"
#include "res/resource_ids.h"
#include "solver/gear_train.h"
#include "solver/solution_line.h"
#include "tests/form/view_shell.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>

#include <ostream>
#include <utility>
#include <vector>

namespace tervane {

// The configuration by name in the cases' output (found by
// argument-dependent lookup).
void PrintTo(GearTrainConfig config, std::ostream* out) {
    *out << ConfigName(config);
}

namespace {

using Span = std::pair<int, int>;  // first and last x of a run of ink

// Runs of columns holding dark pixels in rows [top, bottom), split where at
// least minGap columns hold none.
std::vector<Span> InkRuns(const QImage& image, int top, int bottom, int minGap) {
    std::vector<Span> runs;
    int gap = minGap;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()) && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 96;
        if (ink) {
            if (gap >= minGap || runs.empty())
                runs.push_back({x, x});
            else
                runs.back().second = x;
            gap = 0;
        } else {
            ++gap;
        }
    }
    return runs;
}

class ListHeadingTest : public ::testing::TestWithParam<GearTrainConfig> {};

TEST_P(ListHeadingTest, EveryHeadingStandsOverItsColumn) {
    const GearTrainConfig config = GetParam();
    ViewShell shell{BuildSwitches{false, true}};
    ASSERT_TRUE(shell.ShowActive());
    QComboBox* combo = shell.view->m_configCombo;
    combo->setFocus();
    while (combo->currentIndex() < static_cast<int>(config))
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(shell.view->m_config, config);

    ToothCounts teeth;
    teeth.fill(88);
    const QString line = QString::fromStdString(FormatSolutionLine(config, 0.001, 2.087, teeth));
    AddString(shell.view->m_solutionList, line);
    const QImage form = shell.view->grab().toImage();

    QListWidget* list = shell.view->m_solutionList;
    const QRect item = list->visualItemRect(list->item(0))
                           .translated(list->viewport()->mapTo(shell.view, QPoint(0, 0)));
    const QWidget* frame = list->parentWidget();
    int frameTop = list->y();
    for (QGroupBox* box : frame->findChildren<QGroupBox*>())
        if (box->title().startsWith(QStringLiteral("Difference")))
            frameTop = box->y();
    ASSERT_LT(frameTop, list->y());

    const int gears = GearCount(config);
    const std::vector<Span> headings = InkRuns(form, frameTop, list->y(), 4);
    std::vector<Span> values = InkRuns(form.copy(item), 0, item.height(), 4);
    for (Span& value : values) {
        value.first += item.x();
        value.second += item.x();
    }
    // "Difference", "Reduction", then one heading per gear; the line's two
    // numbers, then one count per gear.
    ASSERT_EQ(headings.size(), std::size_t(2 + gears)) << line.toStdString();
    ASSERT_EQ(values.size(), std::size_t(2 + gears));
    for (int gear = 0; gear < gears; ++gear) {
        SCOPED_TRACE(gear);
        const Span heading = headings[std::size_t(2 + gear)];
        const Span value = values[std::size_t(2 + gear)];
        const int centre = (heading.first + heading.second) / 2;
        EXPECT_GE(centre, value.first) << "heading " << heading.first << ".." << heading.second
                                       << ", count " << value.first << ".." << value.second;
        EXPECT_LE(centre, value.second) << "heading " << heading.first << ".." << heading.second
                                        << ", count " << value.first << ".." << value.second;
    }
    // The widest line fits the list without scrolling.
    EXPECT_LE(item.x() + values.back().second - item.x(),
              list->viewport()->mapTo(shell.view, QPoint(list->viewport()->width(), 0)).x());
}

INSTANTIATE_TEST_SUITE_P(Configurations, ListHeadingTest, ::testing::ValuesIn(kAllGearTrainConfigs),
                         [](const auto& info) {
                             std::string name(ConfigName(info.param));
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

}  // namespace
}  // namespace tervane
