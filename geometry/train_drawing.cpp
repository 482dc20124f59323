#include "geometry/train_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tervane {

namespace {

constexpr double kPi = std::numbers::pi;

struct GearColours {
    Rgba fill;
    Rgba edge;
};

// Steel, brass and copper, one per mesh; the driving gear of a mesh a shade
// lighter than the driven one. Slightly translucent, so that where the gears
// of two meshes overlap in the drawing both show.
constexpr GearColours kColours[kMaxMeshes][2] = {
    {{{168, 192, 222, 220}, {40, 70, 118, 255}}, {{128, 160, 204, 220}, {40, 70, 118, 255}}},
    {{{246, 212, 110, 220}, {132, 94, 16, 255}}, {{222, 178, 70, 220}, {132, 94, 16, 255}}},
    {{{238, 146, 118, 220}, {120, 40, 26, 255}}, {{214, 110, 84, 220}, {120, 40, 26, 255}}},
};

void Include(DrawingBox& box, bool& any, double minX, double minY, double maxX, double maxY) {
    if (!any) {
        box = {minX, minY, maxX, maxY};
        any = true;
        return;
    }
    box.minX = std::min(box.minX, minX);
    box.minY = std::min(box.minY, minY);
    box.maxX = std::max(box.maxX, maxX);
    box.maxY = std::max(box.maxY, maxY);
}

}  // namespace

DrawingBox LabelBox(const DrawnGear& gear, double labelHeight) {
    const double width = 0.75 * labelHeight * static_cast<double>(gear.label.size());
    return {gear.labelAt.x - width / 2, gear.labelAt.y - labelHeight / 2,
            gear.labelAt.x + width / 2, gear.labelAt.y + labelHeight / 2};
}

TrainDrawing BuildTrainDrawing(const TrainCheck& train, const OutlineSteps& steps) {
    TrainDrawing drawing;
    drawing.unit = train.unit;
    drawing.pitchColour = {70, 70, 80, 255};
    drawing.shaftColour = {24, 26, 34, 255};
    drawing.labelColour = {24, 26, 34, 255};
    drawing.background = {255, 255, 255, 255};

    // One module (1/P inch): the scale of the marks.
    const double module =
        train.unit == ToothSizeUnit::Module ? train.toothSize : 1.0 / train.toothSize;
    const bool sized = std::isfinite(module) && module > 0.0;
    drawing.lineWidth = sized ? 0.08 * module : 0.0;
    drawing.pitchDash = sized ? 0.6 * module : 0.0;

    for (std::size_t m = 0; m < train.meshes.size(); ++m) {
        if (train.meshes[m].degenerate)
            drawing.notes.push_back(GearName(2 * static_cast<int>(m)) + "-" +
                                    GearName(2 * static_cast<int>(m) + 1) + ": " +
                                    train.meshes[m].reason);
    }

    const int meshes = static_cast<int>(train.meshes.size());
    for (int g = 0; g < 2 * meshes; ++g) {
        const int shaft = ShaftOfGear(g);
        if (shaft >= train.placedShafts)
            continue;
        const int mesh = g / 2;
        const bool driving = g % 2 == 0;
        const ToothForm form =
            FullDepthToothForm(train.teeth[g], train.toothSize, train.unit, train.pressureAngle);
        const double direction = train.layout.directions[mesh];
        DrawnGear gear;
        gear.gear = g;
        gear.teeth = train.teeth[g];
        gear.mesh = mesh;
        gear.centre = train.shafts[shaft];
        // A tooth of the driving gear on the line of centres, a gap of the
        // driven gear facing it.
        gear.rotation = driving ? direction : direction + kPi - kPi / gear.teeth;
        gear.pitchRadius = form.pitchRadius;
        gear.tipRadius = form.tipRadius;
        gear.rootRadius = form.rootRadius;
        gear.outline = GearOutline(form, gear.centre, gear.rotation, steps);
        if (gear.outline.empty()) {
            if (!train.meshes[mesh].degenerate)  // else its mesh's note says why
                drawing.notes.push_back(GearName(g) + ": no outline can be drawn for " +
                                        std::to_string(gear.teeth) + " teeth of this size");
            continue;
        }
        gear.label = GearName(g) + " " + std::to_string(gear.teeth);
        gear.fill = kColours[mesh][driving ? 0 : 1].fill;
        gear.edge = kColours[mesh][driving ? 0 : 1].edge;
        drawing.gears.push_back(std::move(gear));
    }

    DrawingBox extent;
    bool any = false;
    double smallest = 0.0;
    for (const DrawnGear& gear : drawing.gears) {
        const double r = gear.tipRadius;
        Include(extent, any, gear.centre.x - r, gear.centre.y - r, gear.centre.x + r,
                gear.centre.y + r);
        smallest = smallest == 0.0 ? gear.rootRadius : std::min(smallest, gear.rootRadius);
    }
    if (!any)
        return drawing;

    // Labels readable at any size of train, but never larger than the
    // smallest gear can carry.
    const double span = std::max(extent.Width(), extent.Height());
    drawing.labelHeight = std::min(std::max(2.5 * module, span / 60.0), 0.4 * smallest);
    // Driving gears are labelled below their shaft, driven gears above, so
    // that the two gears of a compound keep their labels apart.
    for (DrawnGear& gear : drawing.gears) {
        const double offset = 1.5 * drawing.labelHeight * (gear.gear % 2 == 0 ? 1.0 : -1.0);
        gear.labelAt = {gear.centre.x, gear.centre.y + offset};
        const DrawingBox box = LabelBox(gear, drawing.labelHeight);
        Include(extent, any, box.minX, box.minY, box.maxX, box.maxY);
    }
    for (int s = 0; s < train.placedShafts; ++s) {
        double radius = 1.2 * module;
        for (const DrawnGear& gear : drawing.gears)
            if (ShaftOfGear(gear.gear) == s)
                radius = std::min(radius, 0.25 * gear.rootRadius);
        drawing.shafts.push_back({train.shafts[s], radius});
    }
    const double margin = 0.04 * span;
    drawing.extent = {extent.minX - margin, extent.minY - margin, extent.maxX + margin,
                      extent.maxY + margin};
    return drawing;
}

}  // namespace tervane
