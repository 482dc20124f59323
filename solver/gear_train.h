// The gear train model: configurations, tooth ranges, the overall reduction,
// its acceptance against the target and the configurations' tooth rules.
//
// N1 drives N2; N3 shares N2's shaft and drives N4; N5 shares N4's shaft and
// drives N6. Tooth counts are always held as six, N1 first, also when a
// configuration uses fewer gears: the unused ones are held at values that
// cancel in pairs.
#pragma once

#include "common/field_rules.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace tervane {

inline constexpr int kGearSlots = 6;

// A set of six tooth counts, N1 to N6, index 0 being N1.
using ToothCounts = std::array<int, kGearSlots>;

// Values are the selector's list indexes.
enum class GearTrainConfig : int {
    SingleReduction = 0,
    DoubleReduction = 1,
    DoubleN1EqualsN3 = 2,
    DoubleN2EqualsN4 = 3,
    DoubleBothEqual = 4,
    TripleReduction = 5,
    TripleEqualCompounds = 6,
};

inline constexpr int kGearTrainConfigCount = 7;

inline constexpr std::array<GearTrainConfig, kGearTrainConfigCount> kAllGearTrainConfigs{
    GearTrainConfig::SingleReduction,      GearTrainConfig::DoubleReduction,
    GearTrainConfig::DoubleN1EqualsN3,     GearTrainConfig::DoubleN2EqualsN4,
    GearTrainConfig::DoubleBothEqual,      GearTrainConfig::TripleReduction,
    GearTrainConfig::TripleEqualCompounds,
};

// An inclusive range of tooth counts of one gear.
struct ToothRange {
    int minimum = 0;
    int maximum = 0;

    friend bool operator==(const ToothRange&, const ToothRange&) = default;
};

using ToothRanges = std::array<ToothRange, kGearSlots>;

// The bounds of the fields' rules (common/field_rules.h), which the form and
// the command line enforce: every accepted solution keeps the fixed-width
// line format, and the products of three tooth counts stay exact in a
// double (32767^3 < 2^53).
inline constexpr int kMinToothCount = rules::kToothCount.minimum;
inline constexpr int kMaxToothCount = rules::kToothCount.maximum;
inline constexpr double kMinTargetReduction = rules::kTargetReduction.minimum;
inline constexpr double kMaxTargetReduction = rules::kTargetReduction.maximum;
inline constexpr double kMinConvergenceRange = rules::kConvergenceRange.minimum;
inline constexpr double kMaxConvergenceRange = rules::kConvergenceRange.maximum;

// Number of tooth counts a solution line carries: 2, 4 or 6.
constexpr int GearCount(GearTrainConfig config) {
    switch (config) {
    case GearTrainConfig::SingleReduction:
        return 2;
    case GearTrainConfig::TripleReduction:
    case GearTrainConfig::TripleEqualCompounds:
        return 6;
    default:
        return 4;
    }
}

constexpr bool IsDoubleConfig(GearTrainConfig config) {
    return GearCount(config) == 4;
}

constexpr bool IsTripleConfig(GearTrainConfig config) {
    return GearCount(config) == 6;
}

// Short name used on the command line ("single", "double-n1-n3", ...).
std::string_view ConfigName(GearTrainConfig config);

// Inverse of ConfigName; also accepts the numeric value "0" to "6".
std::optional<GearTrainConfig> ParseConfigName(std::string_view name);

// Search form: (N4 * N2 * N6) / (N3 * N5 * N1), each product formed in
// double precision and divided once.
inline double ComputeReduction(const ToothCounts& n) {
    const double numerator = static_cast<double>(n[3]) * n[1] * n[5];
    const double denominator = static_cast<double>(n[2]) * n[4] * n[0];
    return numerator / denominator;
}

// Profile form: (N2 / N3) * (N4 / N5) * (N6 / N1), each quotient in double.
inline double ComputeProfileReduction(const ToothCounts& n) {
    const double q23 = static_cast<double>(n[1]) / n[2];
    const double q45 = static_cast<double>(n[3]) / n[4];
    const double q61 = static_cast<double>(n[5]) / n[0];
    return q23 * q45 * q61;
}

inline double ReductionDifference(double reduction, double target) {
    return std::fabs(reduction - target);
}

// Acceptance exactly as the search states it; rewrites of this expression
// accept different boundary cases, so it is kept literally.
inline bool IsWithinRange(double target, double reduction, double range) {
    return std::fabs(target - reduction) <= range;
}

// The configuration's rules on equal and unequal tooth counts. Only the
// gears that the configuration varies take part.
inline bool MeetsConfigRules(GearTrainConfig config, const ToothCounts& n) {
    const auto doubleRules = [&n] {
        return n[0] != n[1] && n[0] != n[3] && n[2] != n[1] && n[2] != n[3];
    };
    switch (config) {
    case GearTrainConfig::SingleReduction:
        return true;
    case GearTrainConfig::DoubleReduction:
        return doubleRules();
    case GearTrainConfig::DoubleN1EqualsN3:
        return doubleRules() && n[0] == n[2];
    case GearTrainConfig::DoubleN2EqualsN4:
        return doubleRules() && n[1] == n[3];
    case GearTrainConfig::DoubleBothEqual:
        return doubleRules() && n[0] == n[2] && n[1] == n[3];
    case GearTrainConfig::TripleReduction:
        for (int driving : {n[0], n[2], n[4]})
            for (int driven : {n[1], n[3], n[5]})
                if (driving == driven)
                    return false;
        return true;
    case GearTrainConfig::TripleEqualCompounds:
        return n[1] == n[3] && n[2] == n[4];
    }
    return false;
}

}  // namespace tervane
