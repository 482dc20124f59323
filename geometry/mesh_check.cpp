#include "geometry/mesh_check.h"

#include "common/number_text.h"
#include "geometry/cycloidal.h"
#include "geometry/tooth_rules.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

namespace tervane {

namespace {

double Radians(double degrees) {
    return (degrees * kGearPi) * kPerHalfTurnDegree;
}

// The quantities of a pair as a reason names them.
struct QuantityName {
    double GearPairGeometry::*member;
    const char* what;
    int gear;  // 1 or 2: "of" which gear; 0 for the pair
};

constexpr QuantityName kQuantityNames[] = {
    {&GearPairGeometry::pitchDiameter1, "pitch diameter", 1},
    {&GearPairGeometry::pitchDiameter2, "pitch diameter", 2},
    {&GearPairGeometry::pitchRadius1, "pitch radius", 1},
    {&GearPairGeometry::pitchRadius2, "pitch radius", 2},
    {&GearPairGeometry::outerRadius1, "outer radius", 1},
    {&GearPairGeometry::outerRadius2, "outer radius", 2},
    {&GearPairGeometry::baseRadius1, "base radius", 1},
    {&GearPairGeometry::baseRadius2, "base radius", 2},
    {&GearPairGeometry::circularPitch, "circular pitch", 0},
    {&GearPairGeometry::centerDistance, "centre distance", 0},
    {&GearPairGeometry::contactRatio, "contact ratio", 0},
};
static_assert(std::size(kQuantityNames) == kGearPairFields.size());

// Why the pair has no usable geometry, or empty. An overflow names the
// first quantity that left the finite range, in the order they are computed.
std::string DegenerateReason(int teeth1, int teeth2, double toothSize, double angle,
                             const GearPairGeometry& g, std::string_view name1,
                             std::string_view name2) {
    if (teeth1 < 1)
        return std::string(name1) + " has " + std::to_string(teeth1) + " teeth";
    if (teeth2 < 1)
        return std::string(name2) + " has " + std::to_string(teeth2) + " teeth";
    if (const ToothSizeFault fault = CheckToothSize(toothSize); fault != ToothSizeFault::None)
        return "the tooth size " + FormatGeneral(toothSize) + " is " + ToothSizeFaultText(fault);
    if (!UsablePressureAngle(angle))
        return "the pressure angle " + FormatGeneral(angle) + " is not " +
               PressureAngleRangeText().substr(std::string("a pressure angle ").size());
    for (const QuantityName& quantity : kQuantityNames) {
        const double value = g.*quantity.member;
        if (std::isfinite(value))
            continue;
        std::string reason = std::string("the ") + quantity.what;
        if (quantity.gear != 0)
            reason += " of " + std::string(quantity.gear == 1 ? name1 : name2);
        return reason + " is not finite (" + FormatGeneral(value) + ")";
    }
    return {};
}

}  // namespace

MeshSeverity MeshCheck::Severity() const {
    if (degenerate || contact == MeshSeverity::Error)
        return MeshSeverity::Error;
    if (contact == MeshSeverity::Warning || Undercut() || Interference() || fewLeaves ||
        pinionDrives)
        return MeshSeverity::Warning;
    return MeshSeverity::Ok;
}

double InterferenceLimit(double ownBaseRadius, double otherBaseRadius, double centerDistance) {
    // The line of action runs between the two base tangent points; its
    // length between them follows from the centre distance.
    const double sum = ownBaseRadius + otherBaseRadius;
    const double tangent = std::sqrt(std::max(0.0, centerDistance * centerDistance - sum * sum));
    return std::sqrt(ownBaseRadius * ownBaseRadius + tangent * tangent);
}

int MinimumTeethWithoutUndercut(double pressureAngleDegrees) {
    const double s = std::sin(Radians(pressureAngleDegrees));
    const double limit = 2.0 / (s * s);
    if (!std::isfinite(limit) || limit > 1e9)
        return 1'000'000'000;
    return static_cast<int>(std::lround(limit));
}

MeshCheck CheckMesh(int teeth1, int teeth2, double toothSize, ToothSizeUnit unit,
                    double pressureAngleDegrees, std::string_view name1, std::string_view name2,
                    ToothFormKind form, MeshDriver driver, PinionForm pinionForm) {
    MeshCheck check;
    check.teeth1 = teeth1;
    check.teeth2 = teeth2;
    check.geometry = ComputeGearPair(teeth1, teeth2, toothSize, unit, pressureAngleDegrees);
    const GearPairGeometry& g = check.geometry;
    check.centerDistance = g.centerDistance;
    check.contactRatio = g.contactRatio;
    check.hunting = std::gcd(teeth1, teeth2) == 1;

    check.reason =
        DegenerateReason(teeth1, teeth2, toothSize, pressureAngleDegrees, g, name1, name2);
    if (!check.reason.empty()) {
        check.degenerate = true;
        check.contact = MeshSeverity::Error;
        return check;
    }

    check.form = form;
    check.driver = driver;
    if (form == ToothFormKind::Cycloidal) {
        const bool firstDrives = driver == MeshDriver::First;
        const int driving = firstDrives ? teeth1 : teeth2;
        const int driven = firstDrives ? teeth2 : teeth1;
        const CycloidalDrive drive =
            driving >= driven ? CycloidalDrive::WheelDrives : CycloidalDrive::PinionDrives;
        const CycloidalProportions form1 =
            CycloidalProportionsOf(teeth1, teeth2, drive, pinionForm);
        const CycloidalProportions form2 =
            CycloidalProportionsOf(teeth2, teeth1, drive, pinionForm);
        const double module = unit == ToothSizeUnit::Module ? toothSize : 1.0 / toothSize;
        check.geometry.outerRadius1 = g.pitchRadius1 + form1.addendum * module;
        check.geometry.outerRadius2 = g.pitchRadius2 + form2.addendum * module;
        check.geometry.baseRadius1 = 0.0;
        check.geometry.baseRadius2 = 0.0;
        const CycloidalContact contact = CycloidalContactOf(driving, driven, pinionForm);
        check.arcOfApproach = contact.approach;
        check.arcOfRecess = contact.recess;
        check.geometry.contactRatio = contact.Ratio();
        check.contactRatio = check.geometry.contactRatio;
        check.minimumTeeth = kMinPinionLeaves;
        check.fewLeaves = std::min(teeth1, teeth2) < kMinPinionLeaves;
        check.pinionDrives = drive == CycloidalDrive::PinionDrives;
        check.engagementDepth = (form1.addendum + form2.addendum) * module;
        if (check.contactRatio < kContactRatioError)
            check.contact = MeshSeverity::Warning;
        return check;
    }

    check.minimumTeeth = MinimumTeethWithoutUndercut(pressureAngleDegrees);
    check.undercut1 = teeth1 < check.minimumTeeth;
    check.undercut2 = teeth2 < check.minimumTeeth;
    check.interference1 =
        g.outerRadius1 > InterferenceLimit(g.baseRadius1, g.baseRadius2, g.centerDistance);
    check.interference2 =
        g.outerRadius2 > InterferenceLimit(g.baseRadius2, g.baseRadius1, g.centerDistance);
    if (g.contactRatio < kContactRatioError)
        check.contact = MeshSeverity::Error;
    else if (g.contactRatio < kContactRatioWarning)
        check.contact = MeshSeverity::Warning;
    return check;
}

}  // namespace tervane
