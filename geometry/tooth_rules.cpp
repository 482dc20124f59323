#include "geometry/tooth_rules.h"

#include <cmath>

namespace tervane {

ToothSizeFault CheckToothSize(double value) {
    if (!(value > 0.0))
        return ToothSizeFault::NotPositive;
    if (value < kMinToothSize)
        return ToothSizeFault::TooSmall;
    if (!(value <= kMaxToothSize))
        return ToothSizeFault::TooLarge;
    return ToothSizeFault::None;
}

bool UsablePressureAngle(double degrees) {
    return rules::kPressureAngle.Holds(degrees);
}

std::string ToothSizeRangeText() {
    return "a tooth size from " + rules::RangeText(rules::kModule);
}

std::string PressureAngleRangeText() {
    return "a pressure angle " + rules::BoundsPhrase(rules::kPressureAngle);
}

std::string ToothSizeFaultText(ToothSizeFault fault) {
    switch (fault) {
    case ToothSizeFault::None:
        return {};
    case ToothSizeFault::NotPositive:
        return "not above 0";
    case ToothSizeFault::TooSmall:
        return rules::TooSmallText(rules::kModule);
    case ToothSizeFault::TooLarge:
        return rules::TooLargeText(rules::kModule);
    }
    return {};
}

}  // namespace tervane
