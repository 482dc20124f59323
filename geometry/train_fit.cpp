#include "geometry/train_fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tervane {

namespace {

// Turns at the first stud tried for three meshes folded to reach: every
// 1.875 degrees from straight on to straight back.
constexpr int kTurnSteps = 96;

using Shafts = std::array<Point2, kMaxMeshes + 1>;
using OuterRadii = std::array<double, 2 * kMaxMeshes>;

// The least room any gear has from a shaft it does not sit on (negative
// when it reaches one), and whether any gear reaches one.
struct Room {
    double least = INFINITY;
    bool clash = false;
};

Room RoomOf(const Shafts& shafts, int meshes, const OuterRadii& outer, double shaftRadius) {
    Room room;
    for (int g = 0; g < 2 * meshes; ++g) {
        const int own = ShaftOfGear(g);
        for (int s = 0; s <= meshes; ++s) {
            if (s == own)
                continue;
            const double d = ShaftDistance(shafts[own], shafts[s]);
            room.least = std::min(room.least, d - outer[g] - shaftRadius);
            room.clash = room.clash || ReachesShaft(outer[g], shaftRadius, d);
        }
    }
    return room;
}

}  // namespace

TrainFitter::TrainFitter(double toothSize, ToothSizeUnit unit, ToothFormKind form,
                         double shaftRadiusInModules)
    : m_toothSize(toothSize), m_unit(unit), m_form(form) {
    const double moduleLength = unit == ToothSizeUnit::Module ? toothSize : 1.0 / toothSize;
    m_shaftRadius = shaftRadiusInModules * moduleLength;
    if (!(std::isfinite(m_shaftRadius) && m_shaftRadius >= 0.0))
        m_shaftRadius = 0.0;
}

const TrainFitter::Mesh& TrainFitter::MeshOf(int teeth1, int teeth2) const {
    const std::uint64_t key =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(teeth1)) << 32) |
        static_cast<std::uint32_t>(teeth2);
    const auto found = m_meshes.find(key);
    if (found != m_meshes.end())
        return found->second;
    // The pressure angle does not change a full-depth gear's outer radius,
    // nor a cycloidal one's.
    const MeshCheck check =
        CheckMesh(teeth1, teeth2, m_toothSize, m_unit, 20.0, "N1", "N2", m_form);
    Mesh mesh;
    mesh.centerDistance = check.centerDistance;
    mesh.outer1 = check.geometry.outerRadius1;
    mesh.outer2 = check.geometry.outerRadius2;
    mesh.sound = !check.degenerate && std::isfinite(mesh.centerDistance) &&
                 mesh.centerDistance > 0.0 && std::isfinite(mesh.outer1) &&
                 std::isfinite(mesh.outer2);
    return m_meshes.emplace(key, mesh).first->second;
}

std::optional<TrainFit> TrainFitter::Fit(const ToothCounts& teeth, int meshes,
                                         const ReachLimits& reach) const {
    if (meshes < 1 || meshes > kMaxMeshes)
        return std::nullopt;
    OuterRadii outer{};
    std::array<double, kMaxMeshes> c{};
    double sum = 0.0;
    for (int m = 0; m < meshes; ++m) {
        const Mesh& mesh = MeshOf(teeth[2 * m], teeth[2 * m + 1]);
        if (!mesh.sound)
            return std::nullopt;
        c[m] = mesh.centerDistance;
        outer[2 * m] = mesh.outer1;
        outer[2 * m + 1] = mesh.outer2;
        sum += c[m];
    }
    // Distances computed in different ways agree to rounding only.
    const double tolerance = 1e-9 * sum;
    if (reach.min && reach.max && *reach.min > *reach.max + tolerance)
        return std::nullopt;
    const auto longEnough = [&](double d) {
        return !reach.min || d >= *reach.min - tolerance;
    };

    TrainFit fit;
    Shafts shafts{};
    for (int m = 0; m < meshes; ++m)
        shafts[m + 1] = {shafts[m].x + c[m], 0.0};
    // A straight line keeps every shaft as far from every other as it can be.
    if (!reach.max || *reach.max >= sum - tolerance) {
        if (!longEnough(sum) || RoomOf(shafts, meshes, outer, m_shaftRadius).clash)
            return std::nullopt;
        fit.reach = sum;
        return fit;
    }
    const double most = *reach.max;
    if (!longEnough(most))
        return std::nullopt;
    if (meshes == 1)
        return std::nullopt;  // the one centre distance is more than allowed
    if (meshes == 2) {
        if (most < std::fabs(c[0] - c[1]) - tolerance)
            return std::nullopt;
        // The stud where the two centre distances meet at that distance.
        const double cosine =
            std::clamp((c[0] * c[0] + c[1] * c[1] - most * most) / (2.0 * c[0] * c[1]), -1.0, 1.0);
        fit.directions[1] = std::numbers::pi - std::acos(cosine);
        shafts[2] = StepFrom(shafts[1], c[1], fit.directions[1]);
        if (RoomOf(shafts, meshes, outer, m_shaftRadius).clash)
            return std::nullopt;
        fit.reach = ShaftDistance(shafts[0], shafts[2]);
        return fit;
    }
    bool found = false;
    double bestRoom = 0.0;
    for (int k = 0; k <= kTurnSteps; ++k) {
        const double turn = k * std::numbers::pi / kTurnSteps;
        Shafts at = shafts;
        at[2] = StepFrom(at[1], c[1], turn);
        const double r = ShaftDistance(at[0], at[2]);
        if (!(r > 0.0))
            continue;
        const double cosine = (most * most - r * r - c[2] * c[2]) / (2.0 * r * c[2]);
        if (cosine < -1.0 - 1e-12 || cosine > 1.0 + 1e-12)
            continue;
        const double alpha = std::acos(std::clamp(cosine, -1.0, 1.0));
        const double base = std::atan2(at[2].y, at[2].x);
        for (const double direction : {base + alpha, base - alpha}) {
            at[3] = StepFrom(at[2], c[2], direction);
            const Room room = RoomOf(at, meshes, outer, m_shaftRadius);
            if (room.clash || (found && room.least <= bestRoom))
                continue;
            found = true;
            bestRoom = room.least;
            fit.directions = {0.0, turn, direction};
            fit.reach = ShaftDistance(at[0], at[3]);
        }
    }
    if (!found)
        return std::nullopt;
    return fit;
}

}  // namespace tervane
