// The two build-time switches as a value, and what the form decides from
// them. The form takes a BuildSwitches rather than reading the constants, so
// every combination can be exercised by one build.
#pragma once

#include "solver/gear_train.h"
#include "tervane/build_switches.h"

#include <span>

namespace tervane {

struct BuildSwitches {
    bool contactRatioEnabled = false;
    bool tripleModesEnabled = false;

    friend bool operator==(const BuildSwitches&, const BuildSwitches&) = default;
};

// What this program was built with.
inline constexpr BuildSwitches kBuildSwitches{ContactRatioEnabled, TripleModesEnabled};

// The "Calculate Contact Ratio" button is shown and enabled only with both
// switches on: start-up shows it for the first and hides it again without the
// second.
constexpr bool ContactRatioButtonAvailable(BuildSwitches switches) {
    return switches.contactRatioEnabled && switches.tripleModesEnabled;
}

// The selector's items: the five single and double configurations, and the
// two triple ones after them when the build offers them. Item index equals
// the configuration's value.
constexpr std::span<const GearTrainConfig> OfferedConfigs(BuildSwitches switches) {
    const std::span<const GearTrainConfig> all(kAllGearTrainConfigs);
    return switches.tripleModesEnabled ? all : all.first(5);
}

constexpr int OfferedConfigCount(BuildSwitches switches) {
    return static_cast<int>(OfferedConfigs(switches).size());
}

constexpr bool IsConfigOffered(BuildSwitches switches, GearTrainConfig config) {
    return !IsTripleConfig(config) || switches.tripleModesEnabled;
}

}  // namespace tervane
