// The DXF drawing's outlines against their forms: every point of an
// outline drawn with many more points (on the form) lies within the stated
// tolerance of the DXF's polyline, for fine and coarse teeth of both forms;
// a train whose outlines need more points than a DXF holds is refused, not
// drawn with circles. (The file itself is read back by ezdxf:
// tests/cli/dxf_read_back_test.py.)
#include "drawing/dxf_output.h"

#include "geometry/cycloidal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tervane {
namespace {

double SegmentDistance(Point2 p, Point2 a, Point2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t =
        length2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

struct ToleranceCase {
    const char* name;
    ToothFormKind form;
    int teeth1;
    int teeth2;
    double toothSize;
    ToothSizeUnit unit;
};

void PrintTo(const ToleranceCase& c, std::ostream* os) {
    *os << c.name;
}

class DxfOutlines : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(DxfOutlines, FollowTheirFormsWithinTheTolerance) {
    const ToleranceCase& c = GetParam();
    TrainOptions options;
    options.form = c.form;
    const TrainCheck train =
        CheckTrain(GearTrainConfig::SingleReduction, {c.teeth1, c.teeth2, 20, 20, 20, 20},
                   c.toothSize, c.unit, 20.0, options);
    const TrainDrawing drawing = BuildDxfDrawing(train);
    ASSERT_EQ(drawing.gears.size(), 2u);
    const double tolerance =
        c.unit == ToothSizeUnit::Module ? kDxfTolerance : kDxfTolerance / kMillimetresPerInch;
    for (const DrawnGear& gear : drawing.gears) {
        SCOPED_TRACE(gear.label);
        EXPECT_FALSE(gear.asCircle);
        const int other = gear.gear == 0 ? c.teeth2 : c.teeth1;
        const ToothForm form = c.form == ToothFormKind::Cycloidal
                                   ? CycloidalToothForm(gear.teeth, other, c.toothSize, c.unit)
                                   : FullDepthToothForm(gear.teeth, c.toothSize, c.unit, 20.0);
        // 64 times the full outline's points in every part of a tooth.
        const std::vector<Point2> reference =
            GearOutline(form, gear.centre, gear.rotation, {640, 256, 384, 256});
        ASSERT_FALSE(reference.empty());
        const std::size_t referenceTooth = (reference.size() - 1) / gear.teeth;
        const std::size_t drawnTooth = (gear.outline.size() - 1) / gear.teeth;
        ASSERT_GT(drawnTooth, 20u);
        double worst = 0.0;
        for (std::size_t i = 0; i <= referenceTooth; ++i) {
            double nearest = std::numeric_limits<double>::infinity();
            for (std::size_t j = 0; j <= drawnTooth; ++j)
                nearest = std::min(
                    nearest, SegmentDistance(reference[i], gear.outline[j], gear.outline[j + 1]));
            worst = std::max(worst, nearest);
        }
        EXPECT_LE(worst, tolerance);
        // Not far more points than the tolerance needs: the worst deviation
        // is more than a 64th of it.
        EXPECT_GT(worst, tolerance / 64.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DxfOutlines,
    ::testing::Values(
        ToleranceCase{"FineInvolute", ToothFormKind::Involute, 30, 45, 0.3, ToothSizeUnit::Module},
        ToleranceCase{"Involute", ToothFormKind::Involute, 20, 40, 1.0, ToothSizeUnit::Module},
        ToleranceCase{"CoarseInvolute", ToothFormKind::Involute, 12, 30, 10.0,
                      ToothSizeUnit::Module},
        ToleranceCase{"InvoluteInPitch", ToothFormKind::Involute, 25, 50, 4.0,
                      ToothSizeUnit::DiametralPitch},
        ToleranceCase{"ClockPair", ToothFormKind::Cycloidal, 48, 8, 1.0, ToothSizeUnit::Module},
        ToleranceCase{"CoarseClockPair", ToothFormKind::Cycloidal, 64, 8, 5.0,
                      ToothSizeUnit::Module},
        ToleranceCase{"ClockPairInPitch", ToothFormKind::Cycloidal, 64, 8, 24.0,
                      ToothSizeUnit::DiametralPitch}),
    [](const ::testing::TestParamInfo<ToleranceCase>& info) {
        return std::string(info.param.name);
    });

TEST(DxfDrawing, BoresAreTheShaftRadiusOfTheOptions) {
    TrainOptions options;
    options.shaftRadius = 2.5;  // modules
    const TrainCheck train = CheckTrain(GearTrainConfig::DoubleReduction, {20, 40, 18, 36, 20, 20},
                                        2.0, ToothSizeUnit::Module, 20.0, options);
    const TrainDrawing drawing = BuildDxfDrawing(train);
    ASSERT_EQ(drawing.shafts.size(), 3u);
    for (const DrawnShaft& shaft : drawing.shafts)
        EXPECT_DOUBLE_EQ(shaft.radius, 5.0);
    const DxfFile file = RenderTrainDrawingDxf(drawing);
    ASSERT_EQ(file.error, "");
    EXPECT_NE(file.bytes.find("\nCIRCLE\n"), std::string::npos);
    EXPECT_TRUE(file.bytes.ends_with("EOF\n"));
}

// A wheel of 32767 teeth at one module needs more outline points than the
// file holds: refused with the gear and the limit named, no bytes.
TEST(DxfDrawing, TooManyOutlinePointsAreRefusedNotDrawnAsCircles) {
    const TrainCheck train =
        CheckTrain(GearTrainConfig::SingleReduction, {32767, 32767, 20, 20, 20, 20}, 1.0,
                   ToothSizeUnit::Module, 20.0);
    const DxfFile file = RenderTrainDrawingDxf(BuildDxfDrawing(train));
    EXPECT_EQ(file.bytes, "");
    EXPECT_NE(file.error.find("N1: its 32767 teeth need more outline points"), std::string::npos)
        << file.error;
    EXPECT_NE(file.error.find("2000000"), std::string::npos) << file.error;
}

}  // namespace
}  // namespace tervane
