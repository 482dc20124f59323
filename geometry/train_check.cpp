#include "geometry/train_check.h"

#include "common/number_text.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace tervane {

namespace {

constexpr std::string_view kGearNames[kGearSlots] = {"N1", "N2", "N3", "N4", "N5", "N6"};

// Directions tried for a folded shaft: every 5 degrees.
constexpr int kFoldSteps = 72;

double ModuleLength(double toothSize, ToothSizeUnit unit) {
    return unit == ToothSizeUnit::Module ? toothSize : 1.0 / toothSize;
}

// The outer radius of gear g, from its mesh's geometry.
double OuterRadius(const TrainCheck& train, int g) {
    const GearPairGeometry& geometry = train.meshes[static_cast<std::size_t>(g / 2)].geometry;
    return g % 2 == 0 ? geometry.outerRadius1 : geometry.outerRadius2;
}

// How far the gears placed on shaft `shaft` (at `at`) keep clear of what
// lies on the shafts before the one they turn about: of the gears there
// (they turn in other planes) and of those shafts, and those gears of the
// new shaft. Negative when something overlaps. Shafts up to `shaft` - 1
// are placed.
double Clearance(const TrainCheck& train, int shaft, Point2 at, int gears) {
    double clearance = INFINITY;
    for (int h = 0; h < gears; ++h) {
        const double rh = OuterRadius(train, h);
        if (ShaftOfGear(h) != shaft || !std::isfinite(rh))
            continue;
        for (int g = 0; g < gears; ++g) {
            const int other = ShaftOfGear(g);
            if (other >= shaft - 1 || !std::isfinite(OuterRadius(train, g)))
                continue;
            const double d = ShaftDistance(at, train.shafts[other]);
            clearance = std::min(clearance, d - rh - OuterRadius(train, g));
        }
        for (int s = 0; s < shaft - 1; ++s)
            clearance =
                std::min(clearance, ShaftDistance(at, train.shafts[s]) - rh - train.shaftRadius);
    }
    for (int g = 0; g < gears; ++g)
        if (ShaftOfGear(g) < shaft - 1 && std::isfinite(OuterRadius(train, g)))
            clearance = std::min(clearance, ShaftDistance(at, train.shafts[ShaftOfGear(g)]) -
                                                OuterRadius(train, g) - train.shaftRadius);
    return clearance;
}

// The folded direction of mesh m: of the directions every 5 degrees that
// keep the new shaft's gears clear (by half a module) of the gears and
// shafts of the planes before, the tightest fold (the new shaft nearest the
// shaft before the one it turns about), the smaller turn on a tie; the
// previous direction (a straight line) when none does.
double FoldDirection(const TrainCheck& train, int m, double distance, int gears) {
    const double previous = train.options.directions[m - 1];
    const Point2 from = train.shafts[m];
    const double margin = 0.5 * ModuleLength(train.toothSize, train.unit);
    bool found = false;
    double best = previous;
    double bestSpread = 0.0;
    for (int k = 0; k < kFoldSteps; ++k) {
        // Alternate sides, nearest turns first, so that ties keep the
        // smaller turn.
        const int step = (k + 1) / 2 * (k % 2 == 1 ? 1 : -1);
        const double direction = previous + step * (2.0 * std::numbers::pi / kFoldSteps);
        const Point2 at = StepFrom(from, distance, step == 0 ? previous : direction);
        if (Clearance(train, m + 1, at, gears) < margin)
            continue;
        const double spread = ShaftDistance(at, train.shafts[m - 1]);
        if (!found || spread < bestSpread - 1e-9 * distance) {
            found = true;
            best = step == 0 ? previous : direction;
            bestSpread = spread;
        }
    }
    return best;
}

// Only the shafts placed through meshes with a geometry take part: past a
// degenerate mesh the layout means nothing.
void FindClashes(TrainCheck& train, int gears) {
    int sound = 1;
    while (sound < train.placedShafts &&
           !train.meshes[static_cast<std::size_t>(sound - 1)].degenerate)
        ++sound;
    for (int g = 0; g < gears; ++g) {
        const int own = ShaftOfGear(g);
        if (own >= sound || train.meshes[static_cast<std::size_t>(g / 2)].degenerate)
            continue;
        const double needed = OuterRadius(train, g) + train.shaftRadius;
        for (int s = 0; s < sound; ++s) {
            if (s == own)
                continue;
            const double distance = ShaftDistance(train.shafts[own], train.shafts[s]);
            if (ReachesShaft(OuterRadius(train, g), train.shaftRadius, distance))
                train.clashes.push_back({g, s, distance, needed});
        }
    }
}

}  // namespace

MeshSeverity TrainCheck::MeshSeverityOf(int mesh) const {
    MeshSeverity worst = meshes[static_cast<std::size_t>(mesh)].Severity();
    for (const ShaftClash& clash : clashes)
        if (clash.gear / 2 == mesh)
            worst = MeshSeverity::Error;
    return worst;
}

std::vector<ShaftClash> TrainCheck::ClashesOfMesh(int mesh) const {
    std::vector<ShaftClash> found;
    for (const ShaftClash& clash : clashes)
        if (clash.gear / 2 == mesh)
            found.push_back(clash);
    return found;
}

MeshSeverity TrainCheck::Severity() const {
    MeshSeverity worst = MeshSeverity::Ok;
    for (int m = 0; m < static_cast<int>(meshes.size()); ++m)
        worst = std::max(worst, MeshSeverityOf(m));
    return worst;
}

std::string GearName(int gear) {
    if (gear >= 0 && gear < kGearSlots)
        return std::string(kGearNames[gear]);
    // Appended, not "N" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on
    // inserting in front of a temporary string.
    std::string name = "N";
    name += std::to_string(gear + 1);
    return name;
}

std::string ShaftName(int shaft) {
    return "shaft " + std::to_string(shaft + 1);
}

std::string ClashText(const ShaftClash& clash, ToothSizeUnit unit) {
    const std::string length = unit == ToothSizeUnit::Module ? " mm" : " in";
    return GearName(clash.gear) + " reaches " + ShaftName(clash.shaft) + " (" +
           FormatGeneral(clash.needed) + length + " needed, " + FormatGeneral(clash.distance) +
           length + " there)";
}

TrainCheck CheckTrain(GearTrainConfig config, const ToothCounts& teeth, double toothSize,
                      ToothSizeUnit unit, double pressureAngleDegrees,
                      const TrainOptions& options) {
    TrainCheck train;
    train.config = config;
    train.teeth = teeth;
    train.toothSize = toothSize;
    train.unit = unit;
    train.pressureAngle = pressureAngleDegrees;
    train.options = options;
    if (options.layout != ShaftLayout::Given)
        train.options.directions.fill(0.0);
    train.shaftRadius = options.shaftRadius * ModuleLength(toothSize, unit);
    if (!(std::isfinite(train.shaftRadius) && train.shaftRadius >= 0.0))
        train.shaftRadius = 0.0;
    const int meshes = MeshCount(config);
    train.meshes.reserve(meshes);
    for (int m = 0; m < meshes; ++m) {
        const int driver = 2 * m;
        train.meshes.push_back(CheckMesh(teeth[driver], teeth[driver + 1], toothSize, unit,
                                         pressureAngleDegrees, kGearNames[driver],
                                         kGearNames[driver + 1], options.form));
    }
    train.shafts.assign(meshes + 1, Point2{});
    train.placedShafts = 1;
    for (int m = 0; m < meshes; ++m) {
        const double distance = train.meshes[m].centerDistance;
        if (!(std::isfinite(distance) && distance > 0.0))
            break;
        if (train.options.layout == ShaftLayout::Fold && m > 0) {
            // Only gears with a finite size take part in the choice.
            const bool sized = !train.meshes[m].degenerate && !train.meshes[m - 1].degenerate;
            train.options.directions[m] =
                sized ? FoldDirection(train, m, distance, std::min(2 * m + 3, 2 * meshes))
                      : train.options.directions[m - 1];
        }
        const double direction = train.options.directions[m];
        if (!std::isfinite(direction))
            break;
        const Point2 next = StepFrom(train.shafts[m], distance, direction);
        if (!std::isfinite(next.x) || !std::isfinite(next.y))
            break;
        train.shafts[m + 1] = next;
        ++train.placedShafts;
    }
    FindClashes(train, 2 * meshes);
    return train;
}

}  // namespace tervane
