#include "geometry/gear_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

namespace tervane {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct OutlineCase {
    const char* name;
    int teeth;
    double toothSize;
    ToothSizeUnit unit;
    double angle;
};

void PrintTo(const OutlineCase& c, std::ostream* os) {
    *os << c.name;
}

// Root circle inside and outside the base circle, both units, the three
// usual pressure angles, small and large gears.
const OutlineCase kCases[] = {
    {"12T_M2_14_5", 12, 2.0, ToothSizeUnit::Module, 14.5},
    {"23T_P10_20", 23, 10.0, ToothSizeUnit::DiametralPitch, 20.0},
    {"48T_M1_5_20", 48, 1.5, ToothSizeUnit::Module, 20.0},
    {"100T_P48_25", 100, 48.0, ToothSizeUnit::DiametralPitch, 25.0},
    {"17T_M3_20", 17, 3.0, ToothSizeUnit::Module, 20.0},
};

double Radius(Point2 p) {
    return std::hypot(p.x, p.y);
}

// The angle of p relative to the centre line of the nearest tooth.
double FromToothCentre(Point2 p, int teeth, double rotation) {
    const double pitch = kTwoPi / teeth;
    double a = std::atan2(p.y, p.x) - rotation;
    a -= pitch * std::round(a / pitch);
    return a;
}

class GearOutlineTest : public ::testing::TestWithParam<OutlineCase> {
protected:
    void SetUp() override {
        const OutlineCase& c = GetParam();
        form = FullDepthToothForm(c.teeth, c.toothSize, c.unit, c.angle);
        geometry = ComputeGearPair(c.teeth, c.teeth, c.toothSize, c.unit, c.angle);
        module = c.unit == ToothSizeUnit::Module ? c.toothSize : 1.0 / c.toothSize;
    }

    ToothForm form;
    GearPairGeometry geometry;
    double module = 0.0;
    const double rotation = 0.3;
};

TEST_P(GearOutlineTest, HasTheFullDepthProportionsOfTheGearPairComputation) {
    EXPECT_EQ(form.pitchRadius, geometry.pitchRadius1);
    EXPECT_EQ(form.baseRadius, geometry.baseRadius1);
    EXPECT_EQ(form.tipRadius, geometry.outerRadius1);
    EXPECT_NEAR(form.tipRadius - form.pitchRadius, module, 1e-12 * form.tipRadius);
    EXPECT_NEAR(form.pitchRadius - form.rootRadius, 1.25 * module, 1e-12 * form.tipRadius);
}

TEST_P(GearOutlineTest, FlankPointsLieOnTheInvoluteOfTheBaseCircle) {
    const int teeth = GetParam().teeth;
    const std::vector<Point2> outline = GearOutline(form, {0.0, 0.0}, rotation);
    const double rb = form.baseRadius;
    // The textbook half thickness at the base circle: s / (2 R) + inv(phi).
    const double phi = std::acos(rb / form.pitchRadius);
    const double halfAtBase = geometry.circularPitch / 4.0 / form.pitchRadius + std::tan(phi) - phi;
    // Above the fillet and below the tip land every point is a flank point.
    const double above = std::max(rb, form.rootRadius + 2.0 * form.filletRadius);
    int flankPoints = 0;
    for (const Point2& p : outline) {
        const double r = Radius(p);
        if (r <= above || r >= form.tipRadius * (1 - 1e-12))
            continue;
        ++flankPoints;
        // The involute that leaves the base circle at angle `start` (the
        // foot of this flank), unwound by the roll angle t that reaches
        // radius r: rb (e(u) + t e'(u)) with u = start - side * t, where
        // side is -1 for a leading and +1 for a trailing flank.
        const double a = FromToothCentre(p, teeth, rotation);
        const double side = a < 0 ? -1.0 : 1.0;
        const double start = std::atan2(p.y, p.x) - a + side * halfAtBase;
        const double t = std::sqrt(r * r / (rb * rb) - 1.0);
        const double u = start - side * t;
        const Point2 on{rb * (std::cos(u) - side * t * std::sin(u)),
                        rb * (std::sin(u) + side * t * std::cos(u))};
        EXPECT_NEAR(std::hypot(p.x - on.x, p.y - on.y), 0.0, 1e-9 * form.pitchRadius)
            << "at radius " << r;
    }
    EXPECT_GE(flankPoints, 2 * teeth * 5) << "too few points on the flanks to judge";
}

// Where the outline crosses the pitch circle, by interpolation along a
// finely stepped outline: the teeth and the gaps are each half the circular
// pitch wide.
TEST_P(GearOutlineTest, ToothAndGapAtThePitchCircleAreEachHalfTheCircularPitch) {
    const int teeth = GetParam().teeth;
    OutlineSteps fine;
    fine.flank = 4000;
    const std::vector<Point2> outline = GearOutline(form, {0.0, 0.0}, rotation, fine);
    const double rp = form.pitchRadius;
    std::vector<double> crossings;
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        const double r0 = Radius(outline[i]) - rp;
        const double r1 = Radius(outline[i + 1]) - rp;
        if ((r0 < 0) == (r1 < 0))
            continue;
        const double a0 = std::atan2(outline[i].y, outline[i].x);
        double a1 = std::atan2(outline[i + 1].y, outline[i + 1].x);
        a1 = a0 + std::remainder(a1 - a0, kTwoPi);
        crossings.push_back(a0 + (a1 - a0) * r0 / (r0 - r1));
    }
    ASSERT_EQ(crossings.size(), static_cast<std::size_t>(2 * teeth));
    const double half = geometry.circularPitch / 2.0;
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        const double next = crossings[(i + 1) % crossings.size()];
        const double arc =
            std::remainder(next - crossings[i] - kTwoPi / 4 / teeth, kTwoPi) + kTwoPi / 4 / teeth;
        EXPECT_NEAR(arc * rp, half, 1e-7 * half) << (i % 2 == 0 ? "tooth " : "gap ") << i / 2;
    }
}

TEST_P(GearOutlineTest, IsClosedAndGoesOnceRoundBetweenRootAndOuterCircle) {
    const int teeth = GetParam().teeth;
    const Point2 centre{5.0, -2.0};
    std::vector<Point2> outline = GearOutline(form, centre, rotation);
    ASSERT_GT(outline.size(), static_cast<std::size_t>(20 * teeth));
    for (Point2& p : outline)
        p = {p.x - centre.x, p.y - centre.y};
    EXPECT_NEAR(outline.front().x, outline.back().x, 1e-12 * form.tipRadius);
    EXPECT_NEAR(outline.front().y, outline.back().y, 1e-12 * form.tipRadius);

    double turned = 0.0;
    double smallest = Radius(outline.front());
    double largest = smallest;
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        const double step = std::remainder(
            std::atan2(outline[i + 1].y, outline[i + 1].x) - std::atan2(outline[i].y, outline[i].x),
            kTwoPi);
        EXPECT_GE(step, -1e-12) << "the outline turns back at point " << i;
        turned += step;
        smallest = std::min(smallest, Radius(outline[i + 1]));
        largest = std::max(largest, Radius(outline[i + 1]));
    }
    EXPECT_NEAR(turned, kTwoPi, 1e-9);
    EXPECT_NEAR(smallest, form.rootRadius, 1e-9 * form.tipRadius);
    EXPECT_NEAR(largest, form.tipRadius, 1e-9 * form.tipRadius);
}

// The largest change of direction between two segments below the pitch
// circle: the fillet rounds the corner where flank meets root.
double SharpestRootCorner(const std::vector<Point2>& outline, double below) {
    double sharpest = 0.0;
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        if (Radius(outline[i]) >= below)
            continue;
        const double in =
            std::atan2(outline[i].y - outline[i - 1].y, outline[i].x - outline[i - 1].x);
        const double out =
            std::atan2(outline[i + 1].y - outline[i].y, outline[i + 1].x - outline[i].x);
        sharpest = std::max(sharpest, std::abs(std::remainder(out - in, kTwoPi)));
    }
    return sharpest * 180.0 / std::numbers::pi;
}

TEST_P(GearOutlineTest, TheRootFilletRoundsTheCornerAtTheFootOfTheFlank) {
    const double below = form.pitchRadius;
    EXPECT_LT(SharpestRootCorner(GearOutline(form, {0, 0}, rotation), below), 30.0);
    ToothForm sharp = form;
    sharp.filletRadius = 0.0;
    EXPECT_GT(SharpestRootCorner(GearOutline(sharp, {0, 0}, rotation), below), 60.0);
}

INSTANTIATE_TEST_SUITE_P(Gears, GearOutlineTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OutlineCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(GearOutline, NothingToDrawWithoutTeethOrWithSizesThatAreNotFinite) {
    EXPECT_TRUE(
        GearOutline(FullDepthToothForm(0, 2.0, ToothSizeUnit::Module, 20.0), {}, 0).empty());
    EXPECT_TRUE(GearOutline(FullDepthToothForm(20, 0.0, ToothSizeUnit::DiametralPitch, 20.0), {}, 0)
                    .empty());
    EXPECT_TRUE(
        GearOutline(FullDepthToothForm(20, 1e308, ToothSizeUnit::Module, 20.0), {}, 0).empty());
    EXPECT_FALSE(
        GearOutline(FullDepthToothForm(20, 2.0, ToothSizeUnit::Module, 20.0), {}, 0).empty());
}

// Few teeth at a large angle come to a point before the outer circle: the
// outline stops where the flanks meet instead of crossing over.
TEST(GearOutline, APointedToothEndsWhereItsFlanksMeet) {
    const ToothForm form = FullDepthToothForm(5, 1.0, ToothSizeUnit::Module, 35.0);
    ASSERT_LT(HalfToothAngle(form, form.tipRadius), 0.0);
    const std::vector<Point2> outline = GearOutline(form, {0, 0}, 0.0);
    ASSERT_FALSE(outline.empty());
    double largest = 0.0;
    for (const Point2& p : outline)
        largest = std::max(largest, Radius(p));
    EXPECT_LT(largest, form.tipRadius);
    EXPECT_NEAR(HalfToothAngle(form, largest), 0.0, 1e-9);
}

}  // namespace
}  // namespace tervane
