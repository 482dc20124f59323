#include "drawing/painter.h"

#include <algorithm>
#include <cmath>

namespace tervane {

namespace {

bool Drawable(const TrainDrawing& drawing) {
    return !drawing.gears.empty() && !drawing.extent.Empty();
}

std::vector<Point2> Mapped(const std::vector<Point2>& outline, const DeviceTransform& t,
                           double tolerance) {
    std::vector<Point2> mapped;
    mapped.reserve(outline.size());
    const double tolerance2 = tolerance * tolerance;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const Point2 p = t.Map(outline[k]);
        if (!mapped.empty() && k + 1 < outline.size()) {
            const double dx = p.x - mapped.back().x;
            const double dy = p.y - mapped.back().y;
            if (dx * dx + dy * dy < tolerance2)
                continue;
        }
        mapped.push_back(p);
    }
    return mapped;
}

}  // namespace

DeviceTransform FitTransform(const DrawingBox& extent, const DrawingBox& target, double zoom,
                             Point2 centre) {
    if (extent.Empty() || target.Empty())
        return {};
    const double scale =
        std::min(target.Width() / extent.Width(), target.Height() / extent.Height()) * zoom;
    const double cx = (target.minX + target.maxX) / 2;
    const double cy = (target.minY + target.maxY) / 2;
    return {scale, cx - centre.x * scale, cy - centre.y * scale};
}

DeviceTransform FitTransform(const DrawingBox& extent, const DrawingBox& target) {
    return FitTransform(extent, target, 1.0,
                        {(extent.minX + extent.maxX) / 2, (extent.minY + extent.maxY) / 2});
}

void PaintTrainDrawing(const TrainDrawing& drawing, Painter& painter,
                       const DeviceTransform& transform, const PaintOptions& options) {
    if (!Drawable(drawing))
        return;
    const double scale = transform.scale;
    const double width = std::max(drawing.lineWidth * scale, options.minLineWidth);
    const Stroke pitch{drawing.pitchColour, width, drawing.pitchDash * scale};

    std::vector<std::vector<Point2>> outlines;
    outlines.reserve(drawing.gears.size());
    for (const DrawnGear& gear : drawing.gears) {
        outlines.push_back(Mapped(gear.outline, transform, options.tolerance));
        const Stroke edge{gear.edge, width, 0.0};
        painter.Polygon(outlines.back(), &gear.fill, &edge);
        painter.Circle(transform.Map(gear.centre), gear.pitchRadius * scale, nullptr, &pitch);
    }
    for (std::size_t i = 0; i < drawing.gears.size(); ++i) {
        if (!drawing.gears[i].overlapped)
            continue;
        const Stroke edge{drawing.gears[i].edge, width, 0.0};
        painter.Polygon(outlines[i], nullptr, &edge);
    }
    const Stroke shaftEdge{drawing.shaftColour, width, 0.0};
    for (const DrawnShaft& shaft : drawing.shafts)
        painter.Circle(transform.Map(shaft.centre), shaft.radius * scale, &drawing.background,
                       &shaftEdge);
    const Stroke turnEdge{drawing.turnColour, width, 0.0};
    for (const DrawnShaft& shaft : drawing.shafts)
        if (!shaft.arrow.empty())
            painter.Polygon(Mapped(shaft.arrow, transform, options.tolerance), &drawing.turnColour,
                            &turnEdge);
    const double toScale = drawing.labelHeight * scale;
    const double capitals = std::max(toScale, options.readableCapHeight);
    const double grown = toScale > 0.0 ? capitals / toScale : 1.0;
    if (capitals >= options.minCapHeight)
        for (const DrawnGear& gear : drawing.gears) {
            const Point2 centre = transform.Map(gear.centre);
            const Point2 at = transform.Map(gear.labelAt);
            painter.Text(
                {centre.x + (at.x - centre.x) * grown, centre.y + (at.y - centre.y) * grown},
                capitals, gear.label, drawing.labelFont, drawing.labelColour);
        }
    if (capitals >= options.minCapHeight)
        for (const DrawnShaft& shaft : drawing.shafts) {
            const Point2 centre = transform.Map(shaft.centre);
            const Point2 at = transform.Map(shaft.captionAt);
            painter.Text(
                {centre.x + (at.x - centre.x) * grown, centre.y + (at.y - centre.y) * grown},
                capitals, shaft.caption, drawing.labelFont, drawing.turnColour);
        }
}

void RenderTrainDrawing(const TrainDrawing& drawing, Painter& painter, const DrawingBox& target,
                        const PaintOptions& options) {
    painter.FillRect(target, Drawable(drawing) ? drawing.background : Rgba{255, 255, 255, 255});
    if (Drawable(drawing))
        PaintTrainDrawing(drawing, painter, FitTransform(drawing.extent, target), options);
}

}  // namespace tervane
