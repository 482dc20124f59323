// One way to paint a train drawing, whatever paints it: PaintTrainDrawing
// turns the model into a short list of calls on a Painter (filled and
// outlined polygons, circles, centred text, all in device units), and each
// back end carries them out: CairoPainter (drawing/cairo_output.h) for every
// file (the command line's and the window's exports), QtPainter
// (widgets/qt_painter.h) for the window's view and its prints. Both get
// exactly the same calls, so the pictures agree in geometry, colours, line
// widths and labels. FitTransform is the one fit of a drawing into a
// target, for both.
#pragma once

#include "drawing/train_drawing.h"

#include <string>
#include <vector>

namespace tervane {

struct Stroke {
    Rgba colour;
    double width = 1.0;  // device units
    double dash = 0.0;   // dash and gap length in device units; 0 for a solid line
};

class Painter {
public:
    virtual ~Painter() = default;

    // An axis-aligned rectangle filled, not anti-aliased.
    virtual void FillRect(const DrawingBox& box, Rgba colour) = 0;
    // A closed polygon (the last point repeats the first). With a fill, the
    // inside (non-zero rule) is filled without anti-aliasing (the edge, at
    // least a device unit wide, covers its stepped border); with an edge,
    // the outline is stroked anti-aliased with round joins.
    virtual void Polygon(const std::vector<Point2>& points, const Rgba* fill,
                         const Stroke* edge) = 0;
    virtual void Circle(Point2 centre, double radius, const Rgba* fill, const Stroke* edge) = 0;
    // Text whose capitals are capHeight high, centred on `at` both ways,
    // in `family` as fontconfig finds it.
    virtual void Text(Point2 at, double capHeight, const std::string& text,
                      const std::string& family, Rgba colour) = 0;
};

// A uniform scale and a shift: device = model * scale + offset.
struct DeviceTransform {
    double scale = 1.0;
    double dx = 0.0;
    double dy = 0.0;

    Point2 Map(Point2 p) const { return {p.x * scale + dx, p.y * scale + dy}; }
};

// The transform that shows `extent` fitted into `target`, centred, times
// `zoom`, with the extent's point `centre` at the target's centre.
DeviceTransform FitTransform(const DrawingBox& extent, const DrawingBox& target, double zoom,
                             Point2 centre);
DeviceTransform FitTransform(const DrawingBox& extent, const DrawingBox& target);

// Outlines are mapped to device units and points closer than `tolerance`
// to the last one kept are skipped (a 100-tooth gear a few hundred pixels
// across has many points per pixel); lines are at least minLineWidth device
// units wide, so that an edge drawn to scale thinner than a pixel still
// shows. A label is drawn only when its capitals are at least minCapHeight;
// on a screen or a picture its capitals are at least readableCapHeight
// (a label of a large train drawn small would otherwise be a few pixels
// high), standing that much further from its shaft.
struct PaintOptions {
    double tolerance = 0.5;
    double minLineWidth = 1.0;
    double minCapHeight = 1.0;
    double readableCapHeight = 9.0;
};

// Paints the drawing through `transform`; no background. Per gear its
// filled outline with its edge and its dashed pitch circle, in plane order;
// then the edges of the gears a later plane covers again on top; then the
// shafts and their turning arrows; then the labels and the shafts'
// captions.
void PaintTrainDrawing(const TrainDrawing& drawing, Painter& painter,
                       const DeviceTransform& transform, const PaintOptions& options = {});

// Fills `target` with the background and paints the drawing fitted into it.
void RenderTrainDrawing(const TrainDrawing& drawing, Painter& painter, const DrawingBox& target,
                        const PaintOptions& options = {});

}  // namespace tervane
