#include "geometry/mesh_check.h"

#include "common/number_text.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tervane {

namespace {

double Radians(double degrees) {
    return (degrees * kGearPi) * kPerHalfTurnDegree;
}

bool Finite(const GearPairGeometry& g) {
    for (const GearPairField& field : kGearPairFields)
        if (!std::isfinite(g.*field.member))
            return false;
    return true;
}

// Why the pair has no usable geometry, or empty.
std::string DegenerateReason(int teeth1, int teeth2, double toothSize, double angle,
                             const GearPairGeometry& g, std::string_view name1,
                             std::string_view name2) {
    if (teeth1 < 1)
        return std::string(name1) + " has " + std::to_string(teeth1) + " teeth";
    if (teeth2 < 1)
        return std::string(name2) + " has " + std::to_string(teeth2) + " teeth";
    if (!(std::isfinite(toothSize) && toothSize > 0.0))
        return "the tooth size " + FormatGeneral(toothSize) + " is not a positive number";
    if (!(angle > 0.0 && angle < 90.0))
        return "the pressure angle " + FormatGeneral(angle) + " is not between 0 and 90 degrees";
    if (!std::isfinite(g.contactRatio))
        return "the contact ratio is not finite (" + FormatGeneral(g.contactRatio) + ")";
    if (!Finite(g))
        return "the gear sizes are not finite";
    return {};
}

}  // namespace

MeshSeverity MeshCheck::Severity() const {
    if (degenerate || contact == MeshSeverity::Error)
        return MeshSeverity::Error;
    if (contact == MeshSeverity::Warning || Undercut() || Interference())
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
                    double pressureAngleDegrees, std::string_view name1, std::string_view name2) {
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
