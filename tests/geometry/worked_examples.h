// The documented worked examples of the gear pair computation, shared by the
// computation's tests and the command line's, and the check that a value
// shows as the documented 15-digit text.
#pragma once

#include "geometry/gear_pair.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

namespace tervane::geometry_examples {

struct WorkedExample {
    const char* name;
    int teeth1;
    int teeth2;
    double toothSize;
    ToothSizeUnit unit;
    double angle;
    // Expected texts, by field, in the order of kGearPairFields.
    std::array<const char*, 11> shown;
};

inline void PrintTo(const WorkedExample& example, std::ostream* os) {
    *os << example.name;
}

// The circular pitch uses the ten-decimal pi: 0.31415926535 at P = 10.
inline constexpr std::array<WorkedExample, 5> kWorkedExamples{{
    {"P48_20deg",
     20,
     20,
     48.0,
     ToothSizeUnit::DiametralPitch,
     20.0,
     {"0.416666666666667", "0.416666666666667", "0.208333333333333", "0.208333333333333",
      "0.229166666666667", "0.229166666666667", "0.195769295997775", "0.195769295997775",
      "0.0654498469479167", "0.416666666666667", "1.55683830343953"}},
    {"P10_20deg",
     20,
     40,
     10.0,
     ToothSizeUnit::DiametralPitch,
     20.0,
     {"2", "4", "1", "2", "1.1", "2.1", "0.939692620789321", "1.87938524157864", "0.31415926535",
      "3", "1.63518596364217"}},
    {"M2_20deg",
     18,
     36,
     2.0,
     ToothSizeUnit::Module,
     20.0,
     {"36", "72", "18", "36", "20", "38", "16.9144671742078", "33.8289343484155", "6.283185307",
      "54", "1.61110606685468"}},
    {"P48_14_5deg",
     20,
     20,
     48.0,
     ToothSizeUnit::DiametralPitch,
     14.5,
     {"0.416666666666667", "0.416666666666667", "0.208333333333333", "0.208333333333333",
      "0.229166666666667", "0.229166666666667", "0.20169742507915", "0.20169742507915",
      "0.0654498469479167", "0.416666666666667", "1.78737554944491"}},
    {"P48_25deg",
     20,
     20,
     48.0,
     ToothSizeUnit::DiametralPitch,
     25.0,
     {"0.416666666666667", "0.416666666666667", "0.208333333333333", "0.208333333333333",
      "0.229166666666667", "0.229166666666667", "0.1888141223004", "0.1888141223004",
      "0.0654498469479167", "0.416666666666667", "1.41023521189367"}},
}};

// Base radii and the contact ratio go through sine or cosine, which another
// maths library may round differently in the last digit.
inline bool DependsOnTrig(std::string_view field) {
    return field.starts_with("baseRadius") || field == "contactRatio";
}

// Shown text equal to the expected one; for trigonometric fields a relative
// difference up to 1e-13 is accepted as well.
inline ::testing::AssertionResult ShowsAs(std::string_view field, const std::string& shown,
                                          const char* expected) {
    if (shown == expected)
        return ::testing::AssertionSuccess();
    const double actual = std::strtod(shown.c_str(), nullptr);
    const double wanted = std::strtod(expected, nullptr);
    if (DependsOnTrig(field) && std::abs(actual - wanted) <= 1e-13 * std::abs(wanted))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << field << " shows as " << shown << ", expected " << expected;
}

}  // namespace tervane::geometry_examples
