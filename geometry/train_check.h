// The check of a whole train: each mesh of a configuration (N1-N2; N3-N4;
// N5-N6) checked on its own, the shafts laid out (on one straight line, or
// folded so that gears of other planes keep clear of each other), and the
// clearance of every gear from the shafts it does not sit on.
#pragma once

#include "geometry/gear_outline.h"
#include "geometry/mesh_check.h"
#include "solver/gear_train.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace tervane {

inline constexpr int kMaxMeshes = 3;

enum class ShaftLayout {
    Line,   // every shaft on one straight line along +x
    Fold,   // each next shaft turned about the one before, to keep gears of other planes clear
    Given,  // the directions given in TrainOptions::directions
};

// A shaft's radius in modules (1/P inch for a diametral pitch), unless the
// user gives another: a 3-module shaft is usual for small gears.
inline constexpr double kDefaultShaftRadius = 1.5;

struct TrainOptions {
    ShaftLayout layout = ShaftLayout::Line;
    // The direction of each mesh, from the driving gear's shaft to the
    // driven gear's, in radians from +x towards +y: read with Given, and
    // after CheckTrain the directions the layout used.
    std::array<double, kMaxMeshes> directions{};
    double shaftRadius = kDefaultShaftRadius;  // in modules
    ToothFormKind form = ToothFormKind::Involute;
};

// A gear that reaches a shaft it does not sit on: its outer radius plus the
// shaft's radius is more than the distance between its shaft and that one.
struct ShaftClash {
    int gear = 0;   // 0 for N1 ... 5 for N6
    int shaft = 0;  // the shaft it reaches
    double distance = 0.0;
    double needed = 0.0;  // outer radius plus shaft radius
};

// The distance between two shafts' centres.
inline double ShaftDistance(Point2 a, Point2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The centre `distance` from `from` in `direction` (radians from +x
// towards +y). The straight line needs no trigonometry, and so gets exact
// sums.
inline Point2 StepFrom(Point2 from, double distance, double direction) {
    if (direction == 0.0)
        return {from.x + distance, from.y};
    return {from.x + distance * std::cos(direction), from.y + distance * std::sin(direction)};
}

// The clearance rule every check of a layout asks: a gear reaches a shaft
// it does not sit on when its outer radius plus the shaft's radius is more
// than the distance between the two shafts.
constexpr bool ReachesShaft(double outerRadius, double shaftRadius, double distance) {
    return distance < outerRadius + shaftRadius;
}

struct TrainCheck {
    GearTrainConfig config = GearTrainConfig::SingleReduction;
    ToothCounts teeth{};
    double toothSize = 0.0;
    ToothSizeUnit unit = ToothSizeUnit::Module;
    double pressureAngle = 0.0;  // degrees
    TrainOptions options;
    std::vector<MeshCheck> meshes;  // one per mesh, N1-N2 first
    // Shaft 0 carries N1, shaft 1 N2 and N3 (the first compound), shaft 2 N4
    // and N5, shaft 3 N6; one more shaft than meshes. Shaft 0 is at the
    // origin. A shaft beyond a mesh without a finite centre distance cannot
    // be placed: placedShafts counts those that are.
    std::vector<Point2> shafts;
    int placedShafts = 0;
    double shaftRadius = 0.0;  // in the unit's length unit
    // Every clash of the layout drawn, by gear then shaft; each is an error
    // of the mesh its gear belongs to.
    std::vector<ShaftClash> clashes;

    MeshSeverity Severity() const;  // the worst mesh, clearance included
    // The worst of mesh m's checks and its gears' clearance.
    MeshSeverity MeshSeverityOf(int mesh) const;
    std::vector<ShaftClash> ClashesOfMesh(int mesh) const;
};

// The number of meshes of a configuration: 1, 2 or 3.
constexpr int MeshCount(GearTrainConfig config) {
    return GearCount(config) / 2;
}

// The shaft that carries gear `gear` (0 for N1 ... 5 for N6).
constexpr int ShaftOfGear(int gear) {
    return (gear + 1) / 2;
}

// "N1" ... "N6".
std::string GearName(int gear);
// "shaft 1" ... "shaft 4", shaft 0 being the first.
std::string ShaftName(int shaft);
// "N3 reaches shaft 1 (21.5 mm needed, 20 mm there)".
std::string ClashText(const ShaftClash& clash, ToothSizeUnit unit);

TrainCheck CheckTrain(GearTrainConfig config, const ToothCounts& teeth, double toothSize,
                      ToothSizeUnit unit, double pressureAngleDegrees,
                      const TrainOptions& options = {});

}  // namespace tervane
