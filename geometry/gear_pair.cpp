#include "geometry/gear_pair.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

// This file is compiled with floating-point contraction off (see
// CMakeLists.txt): a fused multiply-add would change last digits that the
// calculator shows.

namespace tervane {

namespace {

double Radians(double degrees) {
    return (degrees * kGearPi) * kPerHalfTurnDegree;
}

// R + D/N written as the calculator has always evaluated it: (2/N + 1) * D * 0.5.
double OuterRadius(int teeth, double pitchDiameter) {
    return (2.0 / teeth + 1.0) * pitchDiameter * 0.5;
}

}  // namespace

double CenterDistance(int teeth1, int teeth2, double diametralPitch) {
    // A 64-bit sum cannot overflow and is exact in a double.
    const std::int64_t teeth = std::int64_t{teeth1} + std::int64_t{teeth2};
    return static_cast<double>(teeth) / (diametralPitch + diametralPitch);
}

double ContactRatio(double outerRadius1, double baseRadius1, double outerRadius2,
                    double baseRadius2, double circularPitch, double centerDistance,
                    double pressureAngleDegrees) {
    const double phi = Radians(pressureAngleDegrees);
    const double a = std::sqrt(outerRadius1 * outerRadius1 - baseRadius1 * baseRadius1);
    const double b = std::sqrt(outerRadius2 * outerRadius2 - baseRadius2 * baseRadius2);
    return (a + b - std::sin(phi) * centerDistance) / (std::cos(phi) * circularPitch);
}

double ConvertToothSize(double value) {
    return kMillimetresPerInch / value;
}

GearPairGeometry ComputeGearPair(int teeth1, int teeth2, double toothSize, ToothSizeUnit unit,
                                 double pressureAngleDegrees) {
    const bool module = unit == ToothSizeUnit::Module;
    const double phi = Radians(pressureAngleDegrees);
    const double n1 = teeth1;
    const double n2 = teeth2;

    GearPairGeometry g;
    g.pitchDiameter1 = module ? toothSize * n1 : n1 / toothSize;
    g.pitchDiameter2 = module ? toothSize * n2 : n2 / toothSize;
    g.pitchRadius1 = g.pitchDiameter1 * 0.5;
    g.pitchRadius2 = g.pitchDiameter2 * 0.5;
    g.baseRadius1 = std::cos(phi) * g.pitchRadius1;
    g.baseRadius2 = std::cos(phi) * g.pitchRadius2;
    g.outerRadius1 = OuterRadius(teeth1, g.pitchDiameter1);
    g.outerRadius2 = OuterRadius(teeth2, g.pitchDiameter2);
    g.circularPitch = module ? toothSize * kGearPi : kGearPi / toothSize;
    g.centerDistance = module ? CenterDistance(teeth1, teeth2, 1.0 / toothSize)
                              : CenterDistance(teeth1, teeth2, toothSize);

    // The ratio is always formed from inch values; the stored lengths stay in
    // the unit's own length unit.
    const auto inches = [module](double length) {
        return module ? length * kInchesPerMillimetre : length;
    };
    g.contactRatio =
        ContactRatio(inches(g.outerRadius1), inches(g.baseRadius1), inches(g.outerRadius2),
                     inches(g.baseRadius2), inches(g.circularPitch), inches(g.centerDistance),
                     pressureAngleDegrees);
    return g;
}

}  // namespace tervane
