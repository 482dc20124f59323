#include "drawing/train_drawing.h"

#include "geometry/cycloidal.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// The whole span of a train laid out: its shafts' spread plus the largest
// gear on either side.
double TrainSpan(const TrainCheck& train) {
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0, largest = 0.0;
    for (int s = 0; s < train.placedShafts; ++s) {
        minX = std::min(minX, train.shafts[s].x);
        maxX = std::max(maxX, train.shafts[s].x);
        minY = std::min(minY, train.shafts[s].y);
        maxY = std::max(maxY, train.shafts[s].y);
    }
    for (const MeshCheck& mesh : train.meshes)
        for (const double r : {mesh.geometry.outerRadius1, mesh.geometry.outerRadius2})
            if (std::isfinite(r))
                largest = std::max(largest, r);
    return std::max(maxX - minX, maxY - minY) + 2.0 * largest;
}

// As many points per part of a tooth as the finest detail shows, never
// more than the full outline's.
OutlineSteps StepsFor(double toothHeight, double finest) {
    const OutlineSteps full;
    if (!(finest > 0.0))
        return full;
    const double details = toothHeight / finest;
    // A degenerate gear (no tooth height to speak of) keeps the full count.
    if (!std::isfinite(details))
        return full;
    const auto part = [&](int most) {
        const double wanted = std::ceil(details * most / 10.0);
        return wanted >= most ? most : std::max(1, static_cast<int>(wanted));
    };
    return {part(full.flank), part(full.tip), part(full.root), part(full.fillet)};
}

// A gear whose teeth the output cannot show: its outer circle, one point
// per finest detail along it (at least 64), closed.
std::vector<Point2> CircleOutline(Point2 centre, double radius, double finest, int teeth) {
    const double around = 2.0 * kPi * radius / finest;
    const int points = static_cast<int>(std::clamp(around, 64.0, std::max(64.0, 8.0 * teeth)));
    std::vector<Point2> outline;
    outline.reserve(static_cast<std::size_t>(points) + 1);
    for (int k = 0; k < points; ++k) {
        const double angle = 2.0 * kPi * k / points;
        outline.push_back(
            {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    outline.push_back(outline.front());
    return outline;
}

// The smallest root radius of the gears drawn on shaft `shaft`.
double SmallestRoot(const TrainDrawing& drawing, int shaft) {
    double smallest = INFINITY;
    for (const DrawnGear& gear : drawing.gears)
        if (ShaftOfGear(gear.gear) == shaft)
            smallest = std::min(smallest, gear.rootRadius);
    return smallest;
}

// A curved arrow about the shaft, between its bore mark and its smallest
// gear's root, at most three bore radii out: three quarters of a turn, a band of a few line widths
// with a head at the end it turns towards. Angles grow clockwise as drawn (y downwards).
std::vector<Point2> TurnArrow(const DrawnShaft& shaft, double root, double lineWidth) {
    const double band = 2.5 * lineWidth;
    const double radius = std::min(0.5 * (shaft.radius + root), 3.0 * shaft.radius);
    if (!(std::isfinite(radius) && radius - 2.0 * band > shaft.radius + lineWidth &&
          radius + 2.0 * band < root - lineWidth && band > 0.0))
        return {};
    constexpr int kSteps = 36;
    const double sweep = 1.5 * kPi;
    const double sign = shaft.clockwise ? 1.0 : -1.0;
    const double start = -0.5 * kPi - sign * 0.75 * kPi;  // centred on the top
    const double head = 4.0 * band / radius;              // the head's length as an angle
    const auto at = [&](double r, double angle) {
        return Point2{shaft.centre.x + r * std::cos(angle), shaft.centre.y + r * std::sin(angle)};
    };
    std::vector<Point2> arrow;
    const double body = sweep - head;
    for (int k = 0; k <= kSteps; ++k)
        arrow.push_back(at(radius + band / 2, start + sign * body * k / kSteps));
    arrow.push_back(at(radius + 2.0 * band, start + sign * body));
    arrow.push_back(at(radius, start + sign * sweep));
    arrow.push_back(at(radius - 2.0 * band, start + sign * body));
    for (int k = kSteps; k >= 0; --k)
        arrow.push_back(at(radius - band / 2, start + sign * body * k / kSteps));
    arrow.push_back(arrow.front());
    return arrow;
}

// The distance of `p` from the segment a-b.
double SegmentDistance(Point2 p, Point2 a, Point2 b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// How far the points of the first tooth of `fine` lie from the first tooth
// of the polyline `coarse` (every tooth is the first one turned).
double Deviation(const std::vector<Point2>& coarse, const std::vector<Point2>& fine, int teeth) {
    const std::size_t coarseTooth = (coarse.size() - 1) / static_cast<std::size_t>(teeth);
    const std::size_t fineTooth = (fine.size() - 1) / static_cast<std::size_t>(teeth);
    double worst = 0.0;
    for (std::size_t i = 0; i <= fineTooth && i < fine.size(); ++i) {
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < coarseTooth + 1 && j + 1 < coarse.size(); ++j)
            nearest = std::min(nearest, SegmentDistance(fine[i], coarse[j], coarse[j + 1]));
        worst = std::max(worst, nearest);
    }
    return worst;
}

// About how many points an outline of `teeth` at `steps` has (either form).
double OutlinePoints(const OutlineSteps& steps, int teeth) {
    const double perTooth = 2.0 * (3.0 * steps.flank + steps.tip + steps.fillet + 1.0) + steps.root;
    return perTooth * std::max(1, teeth);
}

// The fewest points (the full outline's, doubled in every part of a tooth
// until it holds) that follow the form to within `tolerance`; not `within`
// when that takes more than about `maxPoints` points in all (or more than
// eight doublings).
struct ToleranceSteps {
    OutlineSteps steps;
    bool within = true;
};

ToleranceSteps StepsWithin(const ToothForm& form, double tolerance, double maxPoints) {
    OutlineSteps steps;
    std::vector<Point2> coarse = GearOutline(form, {}, 0.0, steps);
    if (coarse.empty())
        return {steps, true};
    for (int round = 0; round < 8; ++round) {
        const OutlineSteps finer{2 * steps.flank, 2 * steps.tip, 2 * steps.root, 2 * steps.fillet};
        if (OutlinePoints(finer, form.teeth) > maxPoints)
            return {steps, false};
        std::vector<Point2> fine = GearOutline(form, {}, 0.0, finer);
        if (fine.empty() || Deviation(coarse, fine, form.teeth) <= tolerance)
            return {steps, true};
        steps = finer;
        coarse = std::move(fine);
    }
    return {steps, false};
}

}  // namespace

DrawingResolution ResolutionForPixels(const TrainCheck& train, double pixels, double zoom) {
    const double span = TrainSpan(train);
    if (!(pixels > 0.0 && zoom > 0.0 && std::isfinite(span) && span > 0.0))
        return {};
    return {span / (pixels * zoom), kMaxFilePoints};
}

DrawingResolution ResolutionForPrint(ToothSizeUnit unit) {
    return {unit == ToothSizeUnit::Module ? 0.01 : 0.01 / kMillimetresPerInch, kMaxFilePoints};
}

DrawingBox TextBox(const std::string& text, Point2 at, double labelHeight) {
    const double width = 0.75 * labelHeight * static_cast<double>(text.size());
    return {at.x - width / 2, at.y - labelHeight / 2, at.x + width / 2, at.y + labelHeight / 2};
}

DrawingBox LabelBox(const DrawnGear& gear, double labelHeight) {
    return TextBox(gear.label, gear.labelAt, labelHeight);
}

std::string TurnCaption(bool clockwise, bool driving) {
    return std::string(driving ? "drives, " : "") + (clockwise ? "cw" : "ccw");
}

TrainDrawing BuildTrainDrawing(const TrainCheck& train, const DrawingResolution& resolution) {
    TrainDrawing drawing;
    drawing.unit = train.unit;
    drawing.pitchColour = {70, 70, 80, 255};
    drawing.shaftColour = {24, 26, 34, 255};
    drawing.labelColour = {24, 26, 34, 255};
    drawing.turnColour = {84, 86, 96, 255};
    drawing.background = {255, 255, 255, 255};
    drawing.labelFont = "DejaVu Sans";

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
    // Each gear's teeth, the cycloidal forms by which gear of its mesh truly
    // drives.
    const auto formOf = [&](int g) {
        const bool driving = DrivesItsMesh(g, train.options.drive);
        const int other = train.teeth[g % 2 == 0 ? g + 1 : g - 1];
        const int driverTeeth = driving ? train.teeth[g] : other;
        const int drivenTeeth = driving ? other : train.teeth[g];
        return train.options.form == ToothFormKind::Cycloidal
                   ? CycloidalToothForm(train.teeth[g], other, train.toothSize, train.unit,
                                        driverTeeth >= drivenTeeth ? CycloidalDrive::WheelDrives
                                                                   : CycloidalDrive::PinionDrives,
                                        train.options.pinionForm)
                   : FullDepthToothForm(train.teeth[g], train.toothSize, train.unit,
                                        train.pressureAngle);
    };
    // At a tolerance, each placed gear's own steps.
    const bool toTolerance = resolution.tolerance > 0.0;
    // Within the output's point budget: the gears with the most teeth are
    // drawn as their outer circles until the rest fit.
    std::vector<bool> asCircle(static_cast<std::size_t>(2 * meshes), false);
    std::vector<OutlineSteps> stepsOf(static_cast<std::size_t>(2 * meshes));
    if (toTolerance) {
        const double most = resolution.maxPoints > 0 ? resolution.maxPoints : kMaxFilePoints;
        for (int g = 0; g < 2 * meshes; ++g) {
            if (ShaftOfGear(g) >= train.placedShafts)
                continue;
            const ToleranceSteps steps = StepsWithin(formOf(g), resolution.tolerance, most);
            stepsOf[static_cast<std::size_t>(g)] = steps.steps;
            asCircle[static_cast<std::size_t>(g)] = !steps.within;
        }
    }
    if (resolution.maxPoints > 0) {
        std::vector<std::pair<double, int>> points;  // estimated outline points, gear
        double total = 0.0;
        for (int g = 0; g < 2 * meshes; ++g) {
            double estimate = 0.0;
            if (toTolerance) {
                estimate = OutlinePoints(stepsOf[static_cast<std::size_t>(g)], train.teeth[g]);
            } else {
                const double m = sized ? module : 0.0;
                const OutlineSteps steps = StepsFor(2.25 * m, resolution.finest);
                const double perTooth =
                    2.0 * (steps.flank + 1) + steps.tip + steps.root + 2.0 * steps.fillet;
                estimate = perTooth * std::max(1, train.teeth[g]);
            }
            if (asCircle[static_cast<std::size_t>(g)])
                estimate = 4096.0;  // already a circle
            points.emplace_back(estimate, g);
            total += estimate;
        }
        std::sort(points.rbegin(), points.rend());
        for (const auto& [estimate, g] : points) {
            if (total <= resolution.maxPoints)
                break;
            if (asCircle[static_cast<std::size_t>(g)])
                continue;
            asCircle[static_cast<std::size_t>(g)] = true;
            total -= estimate - 4096.0;
        }
    }
    for (int g = 0; g < 2 * meshes; ++g) {
        const int shaft = ShaftOfGear(g);
        if (shaft >= train.placedShafts)
            continue;
        const int mesh = g / 2;
        const bool driving = DrivesItsMesh(g, train.options.drive);
        const ToothForm form = formOf(g);
        const double direction = train.options.directions[mesh];
        DrawnGear gear;
        gear.gear = g;
        gear.teeth = train.teeth[g];
        gear.mesh = mesh;
        gear.centre = train.shafts[shaft];
        // A tooth of the driving gear on the line of centres, a gap of the
        // driven gear facing it; the line runs from the mesh's first gear
        // towards its second.
        const double towards = g % 2 == 0 ? direction : direction + kPi;
        gear.rotation = driving ? towards : towards - kPi / gear.teeth;
        gear.pitchRadius = form.pitchRadius;
        gear.tipRadius = form.tipRadius;
        gear.rootRadius = form.rootRadius;
        const double finest = resolution.finest;
        const double pitchAtTip = 2.0 * kPi * form.tipRadius / std::max(1, gear.teeth);
        // A form that has no outline (a root below the centre: too few
        // teeth) is not drawn as a circle either.
        const bool tipSized = std::isfinite(form.tipRadius) && form.tipRadius > 0.0 &&
                              std::isfinite(form.rootRadius) && form.rootRadius > 0.0;
        if (tipSized && asCircle[static_cast<std::size_t>(g)]) {
            gear.outline =
                CircleOutline(gear.centre, form.tipRadius,
                              std::max(finest, 2.0 * kPi * form.tipRadius / 4096.0), gear.teeth);
            gear.asCircle = true;
            drawing.notes.push_back(GearName(g) + ": its " + std::to_string(gear.teeth) +
                                    " teeth are drawn as its outer circle (more outline points "
                                    "than the output holds)");
        } else if (toTolerance) {
            gear.outline =
                GearOutline(form, gear.centre, gear.rotation, stepsOf[static_cast<std::size_t>(g)]);
        } else if (finest > 0.0 && pitchAtTip < finest && tipSized) {
            gear.outline = CircleOutline(gear.centre, form.tipRadius, finest, gear.teeth);
            gear.asCircle = true;
        } else {
            gear.outline = GearOutline(form, gear.centre, gear.rotation,
                                       StepsFor(form.tipRadius - form.rootRadius, finest));
        }
        if (gear.outline.empty()) {
            if (!train.meshes[mesh].degenerate)  // else its mesh's note says why
                drawing.notes.push_back(GearName(g) + ": no outline can be drawn for " +
                                        std::to_string(gear.teeth) +
                                        (gear.teeth == 1 ? " tooth" : " teeth") + " of this size");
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
        DrawnShaft shaft;
        shaft.centre = train.shafts[s];
        shaft.radius = radius;
        shaft.driving = s == (train.options.drive == DriveEnd::First ? 0 : meshes);
        shaft.clockwise = TurnsAsDriver(s, meshes, train.options.drive);
        shaft.arrow = TurnArrow(shaft, SmallestRoot(drawing, s), drawing.lineWidth);
        shaft.caption = TurnCaption(shaft.clockwise, shaft.driving);
        // Below the labels of the shaft's gears (the driving gear's stands
        // 1.5 label heights below it).
        shaft.captionAt = {shaft.centre.x, shaft.centre.y + 3.0 * drawing.labelHeight};
        const DrawingBox box = TextBox(shaft.caption, shaft.captionAt, drawing.labelHeight);
        Include(extent, any, box.minX, box.minY, box.maxX, box.maxY);
        drawing.shafts.push_back(std::move(shaft));
    }
    // A gear that a gear of a later plane reaches into keeps its edge on top.
    for (DrawnGear& gear : drawing.gears)
        for (const DrawnGear& later : drawing.gears)
            if (later.mesh > gear.mesh && ShaftOfGear(later.gear) != ShaftOfGear(gear.gear) &&
                std::hypot(later.centre.x - gear.centre.x, later.centre.y - gear.centre.y) <
                    later.tipRadius + gear.tipRadius)
                gear.overlapped = true;
    const double margin = 0.04 * span;
    drawing.extent = {extent.minX - margin, extent.minY - margin, extent.maxX + margin,
                      extent.maxY + margin};
    return drawing;
}

}  // namespace tervane
