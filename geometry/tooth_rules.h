// The tooth sizes and pressure angles that the mesh checks and the drawing
// accept: one rule, asked by the window and the command line alike.
#pragma once

#include "common/field_rules.h"
#include "geometry/gear_pair.h"

#include <string>

namespace tervane {

// The bounds are the fields' rules (common/field_rules.h): a tooth size from
// 1e-6 to 1e6, a pressure angle above 0 and at most 45 degrees.
inline constexpr double kMinToothSize = rules::kModule.minimum;
inline constexpr double kMaxToothSize = rules::kModule.maximum;
inline constexpr double kMaxPressureAngle = rules::kPressureAngle.maximum;

enum class ToothSizeFault {
    None,
    NotPositive,  // zero, negative or not a number
    TooSmall,     // below kMinToothSize
    TooLarge,     // above kMaxToothSize
};

ToothSizeFault CheckToothSize(double value);

// True for a finite angle in (0, kMaxPressureAngle] degrees.
bool UsablePressureAngle(double degrees);

// What a message says after "expected" or "must be": "a tooth size from
// MIN to MAX" and "a pressure angle above 0 and at most MAX degrees".
std::string ToothSizeRangeText();
std::string PressureAngleRangeText();

// Why a tooth size is refused, as a phrase: "too small: below MIN", "too
// large: above MAX", "not above 0"; empty when it is usable.
std::string ToothSizeFaultText(ToothSizeFault fault);

}  // namespace tervane
