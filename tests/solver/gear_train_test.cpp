#include "solver/gear_train.h"

#include <gtest/gtest.h>

#include <limits>

namespace tervane {
namespace {

using C = GearTrainConfig;

ToothCounts Single(int n1, int n2) {
    return {n1, n2, 20, 20, 20, 20};
}

TEST(GearTrain, ConfigurationTable) {
    struct Row {
        C config;
        int value;
        int gears;
        const char* name;
    };
    const Row rows[] = {
        {C::SingleReduction, 0, 2, "single"},
        {C::DoubleReduction, 1, 4, "double"},
        {C::DoubleN1EqualsN3, 2, 4, "double-n1-n3"},
        {C::DoubleN2EqualsN4, 3, 4, "double-n2-n4"},
        {C::DoubleBothEqual, 4, 4, "double-both"},
        {C::TripleReduction, 5, 6, "triple"},
        {C::TripleEqualCompounds, 6, 6, "triple-equal"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(static_cast<int>(row.config), row.value);
        EXPECT_EQ(GearCount(row.config), row.gears);
        EXPECT_EQ(ConfigName(row.config), row.name);
        EXPECT_EQ(ParseConfigName(row.name), row.config);
        EXPECT_EQ(ParseConfigName(std::to_string(row.value)), row.config);
    }
    for (const char* bad : {"", "7", "-1", "Single", "1x", " 1"})
        EXPECT_FALSE(ParseConfigName(bad).has_value()) << bad;
}

TEST(GearTrain, ReductionInBothFormsAndFixedGearsCancel) {
    EXPECT_EQ(ComputeReduction(Single(20, 60)), 3.0);
    EXPECT_EQ(ComputeProfileReduction(Single(20, 60)), 3.0);
    EXPECT_EQ(ComputeReduction(Single(23, 48)), 48.0 / 23.0);
    // Double with N5 = N6: N2 * N4 / (N1 * N3).
    const ToothCounts doubleTrain{20, 27, 22, 34, 20, 20};
    EXPECT_EQ(ComputeReduction(doubleTrain), (27.0 * 34.0) / (20.0 * 22.0));
    EXPECT_DOUBLE_EQ(ComputeProfileReduction(doubleTrain), (27.0 * 34.0) / (20.0 * 22.0));
    // The search form is exactly (N4 * N2 * N6) / (N3 * N5 * N1).
    const ToothCounts triple{17, 53, 19, 61, 23, 59};
    EXPECT_EQ(ComputeReduction(triple), (61.0 * 53.0 * 59.0) / (19.0 * 23.0 * 17.0));
    // The profile form is the product of three quotients; within an ulp or so.
    EXPECT_NEAR(ComputeProfileReduction(triple), ComputeReduction(triple),
                4 * std::numeric_limits<double>::epsilon() * ComputeReduction(triple));
    // Products of three counts at the bound stay exact.
    const double big = static_cast<double>(kMaxToothCount);
    EXPECT_EQ(big * big * big, 35181150961663.0);  // 32767^3, exactly
}

TEST(GearTrain, AcceptanceIsInclusiveAndRejectsNonFinite) {
    EXPECT_TRUE(IsWithinRange(3.0, ComputeReduction(Single(20, 60)), 0.0));
    EXPECT_TRUE(IsWithinRange(3.0, ComputeReduction(Single(4, 14)), 0.5));  // 3.5 exactly
    EXPECT_FALSE(IsWithinRange(3.0, ComputeReduction(Single(4, 14)), 0.4999999));
    EXPECT_TRUE(IsWithinRange(1.0, ComputeReduction(Single(30, 30)), 0.0));
    const ToothCounts zeroPinion{0, 20, 20, 20, 20, 20};
    const ToothCounts zeroBoth{0, 0, 20, 20, 20, 20};
    EXPECT_FALSE(IsWithinRange(2.0, ComputeReduction(zeroPinion), 500.0));  // infinite
    EXPECT_FALSE(IsWithinRange(2.0, ComputeReduction(zeroBoth), 500.0));    // not a number
    EXPECT_EQ(ReductionDifference(2.0869565, 2.086), std::fabs(2.0869565 - 2.086));
    EXPECT_GE(ReductionDifference(2.085, 2.086), 0.0);
}

TEST(GearTrain, ConfigurationRules) {
    struct Row {
        C config;
        ToothCounts teeth;
        bool meets;
    };
    const Row rows[] = {
        {C::SingleReduction, Single(30, 30), true},
        {C::DoubleReduction, {20, 40, 40, 60, 20, 20}, false},  // N3 = N2
        {C::DoubleReduction, {20, 40, 30, 20, 20, 20}, false},  // N1 = N4
        {C::DoubleReduction, {20, 20, 30, 40, 20, 20}, false},  // N1 = N2
        {C::DoubleReduction, {20, 40, 30, 30, 20, 20}, false},  // N3 = N4
        {C::DoubleReduction, {20, 40, 20, 50, 20, 20}, true},   // driving gears may be equal
        {C::DoubleReduction, {20, 27, 22, 34, 27, 34}, true},   // fixed gears play no part
        {C::DoubleN1EqualsN3, {20, 40, 20, 50, 20, 20}, true},
        {C::DoubleN1EqualsN3, {20, 40, 20, 20, 20, 20}, false},  // N4 = N1
        {C::DoubleN1EqualsN3, {20, 40, 21, 50, 20, 20}, false},  // N1 != N3
        {C::DoubleN2EqualsN4, {20, 40, 21, 40, 20, 20}, true},
        {C::DoubleN2EqualsN4, {20, 40, 21, 41, 20, 20}, false},
        {C::DoubleBothEqual, {27, 39, 27, 39, 20, 20}, true},
        {C::DoubleBothEqual, {27, 39, 27, 40, 20, 20}, false},
        {C::DoubleBothEqual, {27, 39, 28, 39, 20, 20}, false},
        {C::TripleReduction, {20, 30, 20, 30, 20, 30}, true},
        {C::TripleReduction, {20, 30, 21, 31, 30, 32}, false},       // N5 = N2
        {C::TripleReduction, {20, 30, 21, 31, 22, 20}, false},       // N6 = N1
        {C::TripleEqualCompounds, {20, 40, 25, 41, 25, 30}, false},  // N2 != N4
        {C::TripleEqualCompounds, {20, 40, 25, 40, 26, 30}, false},  // N3 != N5
        {C::TripleEqualCompounds, {20, 20, 25, 20, 25, 25}, true},   // N1 = N2, N5 = N6 allowed
    };
    for (const Row& row : rows)
        EXPECT_EQ(MeetsConfigRules(row.config, row.teeth), row.meets)
            << ConfigName(row.config) << " " << row.teeth[0] << " " << row.teeth[1] << " "
            << row.teeth[2] << " " << row.teeth[3] << " " << row.teeth[4] << " " << row.teeth[5];
}

TEST(GearTrain, BoundsKeepEveryAcceptedLineInFormat) {
    // Largest accepted reduction stays below 100,000, so "%10.3f" keeps its
    // leading blank; counts stay below 1,000,000 and fit 16 bits.
    EXPECT_LT(kMaxTargetReduction + kMaxConvergenceRange, 100000.0);
    EXPECT_LE(kMaxToothCount, 32767);
    const double cube = static_cast<double>(kMaxToothCount) * kMaxToothCount * kMaxToothCount;
    EXPECT_LT(cube, 9007199254740992.0);  // 2^53
}

}  // namespace
}  // namespace tervane
