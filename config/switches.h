// The two build-time switches as a value. Code that decides something from
// them takes a BuildSwitches rather than reading the constants, so every
// combination can be exercised by one build.
#pragma once

#include "tervane/build_switches.h"

namespace tervane {

struct BuildSwitches {
    bool contactRatioEnabled = false;
    bool tripleModesEnabled = false;

    friend bool operator==(const BuildSwitches&, const BuildSwitches&) = default;
};

// What this program was built with.
inline constexpr BuildSwitches kBuildSwitches{ContactRatioEnabled, TripleModesEnabled};

}  // namespace tervane
