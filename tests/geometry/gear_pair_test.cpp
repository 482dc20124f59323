#include "geometry/gear_pair.h"
#include "tests/geometry/worked_examples.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace tervane {
namespace {

std::string G15(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

using geometry_examples::kWorkedExamples;
using geometry_examples::ShowsAs;
using geometry_examples::WorkedExample;

class WorkedExampleTest : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(WorkedExampleTest, ShowsTheDocumentedValuesTo15Digits) {
    const WorkedExample& e = GetParam();
    const GearPairGeometry g = ComputeGearPair(e.teeth1, e.teeth2, e.toothSize, e.unit, e.angle);
    for (std::size_t i = 0; i < kGearPairFields.size(); ++i) {
        const GearPairField& field = kGearPairFields[i];
        EXPECT_TRUE(ShowsAs(field.name, G15(g.*field.member), e.shown[i]));
    }
}

INSTANTIATE_TEST_SUITE_P(GearPair, WorkedExampleTest, ::testing::ValuesIn(kWorkedExamples),
                         [](const ::testing::TestParamInfo<WorkedExample>& info) {
                             return std::string(info.param.name);
                         });

constexpr auto P = ToothSizeUnit::DiametralPitch;
constexpr auto M = ToothSizeUnit::Module;

TEST(GearPairUnits, ModuleEquivalentToAPitchGivesMillimetresAndTheSameRatio) {
    const GearPairGeometry inches = ComputeGearPair(20, 20, 48.0, P, 20.0);
    const double module = ConvertToothSize(48.0);
    EXPECT_EQ(G15(module), "0.529166666666667");
    const GearPairGeometry millimetres = ComputeGearPair(20, 20, module, M, 20.0);

    EXPECT_EQ(G15(millimetres.pitchDiameter1), "10.5833333333333");
    EXPECT_EQ(G15(millimetres.pitchDiameter2), "10.5833333333333");
    EXPECT_EQ(G15(millimetres.centerDistance), "10.5833333333333");
    EXPECT_EQ(G15(millimetres.contactRatio), G15(inches.contactRatio));
    // Every length is the inch length times 25.4.
    const double lengths[][2] = {
        {millimetres.pitchRadius1, inches.pitchRadius1},
        {millimetres.outerRadius2, inches.outerRadius2},
        {millimetres.baseRadius1, inches.baseRadius1},
        {millimetres.circularPitch, inches.circularPitch},
    };
    for (const auto& pair : lengths)
        EXPECT_NEAR(pair[0], pair[1] * 25.4, 1e-12 * pair[0]);
}

TEST(GearPairUnits, ModuleRatioIsFormedFromInchLengths) {
    // The six lengths are converted before the ratio, not the ratio afterwards;
    // this decides the last bits.
    const GearPairGeometry g = ComputeGearPair(18, 36, 2.0, M, 20.0);
    const double k = kInchesPerMillimetre;
    EXPECT_EQ(g.contactRatio,
              ContactRatio(g.outerRadius1 * k, g.baseRadius1 * k, g.outerRadius2 * k,
                           g.baseRadius2 * k, g.circularPitch * k, g.centerDistance * k, 20.0));
    // Stored lengths stay in millimetres.
    EXPECT_EQ(g.centerDistance, 54.0);
    EXPECT_EQ(g.outerRadius2, 38.0);
}

// The shown digits depend on the order of the operations, so the order is
// pinned bit for bit: degrees times pi then times the stored 1/180 (not a
// division by 180), the outer radius as (2/N + 1) * D * 0.5 (not R + D/N).
// The cases are ones where the other orders give different bits.
TEST(GearPairOrder, AngleAndOuterRadiusFollowTheDocumentedOrder) {
    const struct {
        int teeth;
        double pitch;
        double angle;
    } cases[] = {{7, 10.0, 25.0}, {9, 48.0, 12.5}, {13, 3.0, 40.0}, {11, 10.0, 20.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        const GearPairGeometry g = ComputeGearPair(c.teeth, 20, c.pitch, P, c.angle);
        const double phi = (c.angle * kGearPi) * kPerHalfTurnDegree;
        ASSERT_NE(std::cos(phi), std::cos(c.angle * kGearPi / 180.0));
        EXPECT_EQ(g.baseRadius1, std::cos(phi) * g.pitchRadius1);
        const double d = c.teeth / c.pitch;
        ASSERT_NE((2.0 / c.teeth + 1.0) * d * 0.5, d * 0.5 + d / c.teeth);
        EXPECT_EQ(g.outerRadius1, (2.0 / c.teeth + 1.0) * d * 0.5);
        EXPECT_EQ(g.contactRatio,
                  ContactRatio(g.outerRadius1, g.baseRadius1, g.outerRadius2, g.baseRadius2,
                               g.circularPitch, g.centerDistance, c.angle));
    }
}

TEST(GearPairConvert, EveryWholePitchFrom1To64SurvivesTheRoundTrip) {
    for (int pitch = 1; pitch <= 64; ++pitch) {
        SCOPED_TRACE(pitch);
        const double back = ConvertToothSize(ConvertToothSize(pitch));
        EXPECT_EQ(G15(back), std::to_string(pitch));
        EXPECT_NEAR(back, pitch, 4 * std::numeric_limits<double>::epsilon() * pitch);
    }
    EXPECT_EQ(ConvertToothSize(48.0), 25.4 / 48.0);
    EXPECT_EQ(ConvertToothSize(25.4), 1.0);
}

TEST(GearPairCenterDistance, SumsTheTeethExactlyBeforeDividing) {
    EXPECT_EQ(CenterDistance(20, 40, 10.0), 3.0);
    // An int sum would overflow here; the exact sum is 2^32 - 2.
    EXPECT_EQ(CenterDistance(INT_MAX, INT_MAX, 0.5), 4294967294.0);
    EXPECT_EQ(CenterDistance(INT_MIN, INT_MIN, 0.5), -4294967296.0);
    EXPECT_EQ(CenterDistance(-20, 20, 48.0), 0.0);
    // For a module the pitch is 1/M, added to itself.
    EXPECT_EQ(ComputeGearPair(18, 36, 2.0, M, 20.0).centerDistance,
              CenterDistance(18, 36, 1.0 / 2.0));
}

TEST(GearPairAngle, ZeroDegreesMakesBaseRadiiThePitchRadii) {
    const GearPairGeometry g = ComputeGearPair(20, 40, 10.0, P, 0.0);
    EXPECT_EQ(g.baseRadius1, 1.0);
    EXPECT_EQ(g.baseRadius2, 2.0);
    const double expected =
        (std::sqrt(1.1 * 1.1 - 1.0 * 1.0) + std::sqrt(2.1 * 2.1 - 2.0 * 2.0)) / (kGearPi / 10.0);
    EXPECT_NEAR(g.contactRatio, expected, 1e-13 * expected);
    EXPECT_EQ(G15(g.contactRatio), G15(expected));
}

TEST(GearPairAngle, PastNinetyDegreesBaseRadiiTurnNegativeAndTheRatioFlipsSign) {
    const GearPairGeometry acute = ComputeGearPair(20, 40, 10.0, P, 20.0);
    const GearPairGeometry obtuse = ComputeGearPair(20, 40, 10.0, P, 160.0);
    EXPECT_LT(obtuse.baseRadius1, 0.0);
    EXPECT_NEAR(obtuse.baseRadius1, -acute.baseRadius1, 1e-9);
    EXPECT_NEAR(obtuse.baseRadius2, -acute.baseRadius2, 1e-9);
    // Same roots and the same sine; the cosine in the base pitch changes sign.
    EXPECT_NEAR(obtuse.contactRatio, -acute.contactRatio, 1e-8);
}

// Nothing is checked: degenerate input gives what IEEE arithmetic gives.
TEST(GearPairDegenerate, NoToothOnTheFirstGear) {
    const GearPairGeometry g = ComputeGearPair(0, 20, 48.0, P, 20.0);
    EXPECT_EQ(g.pitchDiameter1, 0.0);
    EXPECT_EQ(g.pitchRadius1, 0.0);
    EXPECT_EQ(g.baseRadius1, 0.0);
    EXPECT_TRUE(std::isnan(g.outerRadius1));  // (inf + 1) * 0
    EXPECT_TRUE(std::isnan(g.contactRatio));
    for (double finite : {g.pitchDiameter2, g.pitchRadius2, g.outerRadius2, g.baseRadius2,
                          g.circularPitch, g.centerDistance})
        EXPECT_TRUE(std::isfinite(finite)) << finite;
    EXPECT_EQ(G15(g.centerDistance), "0.208333333333333");
}

TEST(GearPairDegenerate, ZeroDiametralPitchMakesEveryLengthInfinite) {
    const GearPairGeometry g = ComputeGearPair(20, 40, 0.0, P, 20.0);
    for (double length :
         {g.pitchDiameter1, g.pitchDiameter2, g.pitchRadius1, g.pitchRadius2, g.outerRadius1,
          g.outerRadius2, g.baseRadius1, g.baseRadius2, g.circularPitch, g.centerDistance})
        EXPECT_EQ(length, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(g.contactRatio));
}

TEST(GearPairDegenerate, ZeroModuleMakesEveryLengthZero) {
    const GearPairGeometry g = ComputeGearPair(20, 40, 0.0, M, 20.0);
    for (double length :
         {g.pitchDiameter1, g.pitchDiameter2, g.pitchRadius1, g.pitchRadius2, g.outerRadius1,
          g.outerRadius2, g.baseRadius1, g.baseRadius2, g.circularPitch, g.centerDistance})
        EXPECT_EQ(length, 0.0);
    EXPECT_TRUE(std::isnan(g.contactRatio));  // 0 / 0
}

TEST(GearPairDegenerate, ConvertingZeroAndInfinity) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ConvertToothSize(0.0), inf);
    EXPECT_EQ(ConvertToothSize(inf), 0.0);
    EXPECT_TRUE(std::isnan(ConvertToothSize(std::nan(""))));
}

TEST(GearPairDegenerate, NegativeToothCountPutsANegativeUnderTheRoot) {
    // |1 + 2/N| = 0.9 < cos 20 degrees: the first root has no real value.
    const GearPairGeometry g = ComputeGearPair(-20, 40, 10.0, P, 20.0);
    EXPECT_EQ(g.pitchDiameter1, -2.0);
    EXPECT_TRUE(std::isfinite(g.outerRadius1));
    EXPECT_TRUE(std::isnan(g.contactRatio));
    // A negative count with a large enough addendum still has a real root.
    EXPECT_FALSE(std::isnan(ComputeGearPair(-1, 40, 10.0, P, 20.0).contactRatio));
}

}  // namespace
}  // namespace tervane
