// The geometry of one pair of external spur gears in mesh, full-depth teeth
// (addendum one module, or 1/P inch): pitch, outer and base circles, the
// nominal centre distance and the contact ratio.
//
// The calculator shows every value to 15 significant digits, so the constants
// and the order of every operation below are fixed: a more precise pi or a
// reordered product would change the last digits shown. Nothing is checked:
// zero or negative tooth counts and zero tooth sizes come out as the IEEE
// infinities and not-a-numbers the arithmetic gives.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tervane {

// How a tooth size is read, and so the length unit of the results.
enum class ToothSizeUnit {
    DiametralPitch,  // P, teeth per inch of pitch diameter; lengths in inches
    Module,          // M, millimetres of pitch diameter per tooth; lengths in millimetres
};

// Lengths in the unit's own length unit; the contact ratio has none.
struct GearPairGeometry {
    double pitchDiameter1 = 0.0;
    double pitchDiameter2 = 0.0;
    double pitchRadius1 = 0.0;
    double pitchRadius2 = 0.0;
    double outerRadius1 = 0.0;
    double outerRadius2 = 0.0;
    double baseRadius1 = 0.0;
    double baseRadius2 = 0.0;
    double circularPitch = 0.0;
    double centerDistance = 0.0;
    double contactRatio = 0.0;
};

// The fields by name, in declaration order, for code that lists them all.
struct GearPairField {
    std::string_view name;
    double GearPairGeometry::*member;
    bool isLength;  // false only for the contact ratio
};

inline constexpr std::array<GearPairField, 11> kGearPairFields{{
    {"pitchDiameter1", &GearPairGeometry::pitchDiameter1, true},
    {"pitchDiameter2", &GearPairGeometry::pitchDiameter2, true},
    {"pitchRadius1", &GearPairGeometry::pitchRadius1, true},
    {"pitchRadius2", &GearPairGeometry::pitchRadius2, true},
    {"outerRadius1", &GearPairGeometry::outerRadius1, true},
    {"outerRadius2", &GearPairGeometry::outerRadius2, true},
    {"baseRadius1", &GearPairGeometry::baseRadius1, true},
    {"baseRadius2", &GearPairGeometry::baseRadius2, true},
    {"circularPitch", &GearPairGeometry::circularPitch, true},
    {"centerDistance", &GearPairGeometry::centerDistance, true},
    {"contactRatio", &GearPairGeometry::contactRatio, false},
}};

// Deliberately the ten-decimal value, not the closest double to pi: at P = 10
// the circular pitch must read 0.31415926535.
inline constexpr double kGearPi = 3.1415926535;
// Nearest double to 1/180; degrees become radians by multiplying by it.
inline constexpr double kPerHalfTurnDegree = 0.005555555555555556;
// Nearest double to 1/25.4: millimetres to inches.
inline constexpr double kInchesPerMillimetre = 0.03937007874015748;
inline constexpr double kMillimetresPerInch = 25.4;

GearPairGeometry ComputeGearPair(int teeth1, int teeth2, double toothSize, ToothSizeUnit unit,
                                 double pressureAngleDegrees);

// (teeth1 + teeth2) / (diametralPitch + diametralPitch), the tooth sum formed
// exactly before the division.
double CenterDistance(int teeth1, int teeth2, double diametralPitch);

// Path of contact over base pitch. Lengths in any one unit, angle in degrees.
double ContactRatio(double outerRadius1, double baseRadius1, double outerRadius2,
                    double baseRadius2, double circularPitch, double centerDistance,
                    double pressureAngleDegrees);

// 25.4 / value: a diametral pitch to the equivalent module and back.
double ConvertToothSize(double value);

}  // namespace tervane
