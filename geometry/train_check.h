// The check of a whole train: each mesh of a configuration (N1-N2; N3-N4;
// N5-N6) checked on its own, and the shafts placed so that the train can be
// laid out, by default on one straight line.
#pragma once

#include "geometry/gear_outline.h"
#include "geometry/mesh_check.h"
#include "solver/gear_train.h"

#include <array>
#include <string>
#include <vector>

namespace tervane {

inline constexpr int kMaxMeshes = 3;

// The direction of each mesh, from the driving gear's shaft to the driven
// gear's, in radians from +x towards +y. All zero: the shafts stand on one
// straight line along +x.
struct TrainLayout {
    std::array<double, kMaxMeshes> directions{};
};

struct TrainCheck {
    GearTrainConfig config = GearTrainConfig::SingleReduction;
    ToothCounts teeth{};
    double toothSize = 0.0;
    ToothSizeUnit unit = ToothSizeUnit::Module;
    double pressureAngle = 0.0;  // degrees
    TrainLayout layout;
    std::vector<MeshCheck> meshes;  // one per mesh, N1-N2 first
    // Shaft 0 carries N1, shaft 1 N2 and N3 (the first compound), shaft 2 N4
    // and N5, shaft 3 N6; one more shaft than meshes. Shaft 0 is at the
    // origin. A shaft beyond a mesh without a finite centre distance cannot
    // be placed: placedShafts counts those that are.
    std::vector<Point2> shafts;
    int placedShafts = 0;

    MeshSeverity Severity() const;  // the worst mesh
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

TrainCheck CheckTrain(GearTrainConfig config, const ToothCounts& teeth, double toothSize,
                      ToothSizeUnit unit, double pressureAngleDegrees,
                      const TrainLayout& layout = {});

}  // namespace tervane
