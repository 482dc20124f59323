// The drawing of a gear train, to scale: every gear of a checked train at its
// shaft with its involute outline, its pitch circle (drawn dashed), its label
// ("N1 23"), and the shafts. It is a model only: drawing/painter.h paints it
// through one painter interface, onto cairo (every SVG, PNG and PDF, the
// command line's and the window's) or QPainter (the window's view and its
// prints), so that every output shows the same things in the same order
// with the same colours, line widths and font.
//
// Coordinates are in the tooth size's length unit (millimetres for a module,
// inches for a diametral pitch), x to the right and y downwards, as SVG and
// screen painters draw. Shaft 0 (N1) is at the origin.
#pragma once

#include "geometry/gear_outline.h"
#include "geometry/train_check.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tervane {

struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct DrawingBox {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;

    double Width() const { return maxX - minX; }
    double Height() const { return maxY - minY; }
    bool Empty() const { return !(maxX > minX && maxY > minY); }
};

struct DrawnGear {
    int gear = 0;  // 0 for N1 ... 5 for N6
    int teeth = 0;
    int mesh = 0;       // the mesh whose plane the gear turns in: 0 for N1, N2; 1 for N3, N4; ...
    std::string label;  // "N1 23"
    Point2 labelAt;     // the centre of the label's text
    Point2 centre;      // its shaft
    double rotation = 0.0;  // radians; a tooth is centred at this angle
    double pitchRadius = 0.0;
    double tipRadius = 0.0;
    double rootRadius = 0.0;
    std::vector<Point2> outline;  // closed (the last point repeats the first)
    Rgba fill;
    Rgba edge;
    // Drawn as its outer circle: its teeth were finer than the output shows,
    // or more outline points than its budget holds.
    bool asCircle = false;
    // A gear of a later plane covers part of this one: its edge is drawn
    // again on top of everything, so that both stay visible.
    bool overlapped = false;
};

struct DrawnShaft {
    Point2 centre;
    double radius = 0.0;  // of the bore mark drawn on top of its gears
    // Which way it turns as drawn (y downwards: clockwise on the page), the
    // driving shaft clockwise; each mesh reverses it.
    bool clockwise = true;
    bool driving = false;  // it carries the gear that drives the train
    // A curved arrow about the shaft, closed, pointing the way it turns;
    // empty when the shaft's gears leave no room for it.
    std::vector<Point2> arrow;
    // "drives, cw", "ccw": below the shaft's labels.
    std::string caption;
    Point2 captionAt;
};

struct TrainDrawing {
    ToothSizeUnit unit = ToothSizeUnit::Module;
    // In painting order: N1, N2, N3, ... so that a later mesh's plane lies
    // on top. Gears that could not be placed or have no finite size are left
    // out; notes say why.
    std::vector<DrawnGear> gears;
    std::vector<DrawnShaft> shafts;  // the placed shafts
    double lineWidth = 0.0;          // outlines, pitch circles and shaft marks
    double pitchDash = 0.0;          // dash and gap length of the pitch circles
    double labelHeight = 0.0;        // height of a label's capitals and digits
    Rgba pitchColour;
    Rgba shaftColour;
    Rgba labelColour;
    Rgba turnColour;  // the shafts' arrows and captions: a grey lighter than the labels
    Rgba background;
    std::string labelFont;  // the font family every back end asks fontconfig for
    DrawingBox extent;      // every outline and label, with a margin; empty when nothing is drawn
    // One line per mesh with degenerate geometry: "N3-N4: the contact ratio
    // is not finite (nan)".
    std::vector<std::string> notes;
};

// How fine the output can show the drawing: the length (in the drawing's
// unit) of the smallest detail it can show, for example one pixel at the
// largest zoom. The outlines get as many points as that shows and no more:
// a tooth smaller than a pixel costs no more than a few points, and a gear
// whose teeth are all below it is drawn as its outer circle.
struct DrawingResolution {
    double finest = 0.0;  // 0: every outline at its full number of points
    // At most about this many outline points in all (0: no limit): beyond
    // it the gears with the most teeth are drawn as their outer circles,
    // with a note. It keeps any accepted train within about 100 MB and a
    // second in every output.
    double maxPoints = 0.0;
    // Above 0: every outline follows its form to within about this length
    // (in the drawing's unit), with as many points as that takes, and no
    // gear is drawn as a circle for its small teeth (`finest` is not used).
    // The distance is measured from the points of an outline with twice the
    // points in every part of a tooth, which lie on the form.
    double tolerance = 0.0;
};

// The point budget of the files and the window.
inline constexpr double kMaxFilePoints = 150'000;

// The drawing of a checked train: gears on the train's shaft positions,
// each mesh's gears turned so that a tooth of the driving gear stands in a
// gap of the driven one on the line of centres (the driving gear being the
// one the train's drive end makes it), each shaft with an arrow and a
// caption saying which way it turns, the driving shaft's saying it drives.
TrainDrawing BuildTrainDrawing(const TrainCheck& train, const DrawingResolution& resolution = {});

// The finest detail of an output `pixels` wide and high at most, showing
// the drawing of `train` fitted and zoomed in up to `zoom` times: the
// outlines are laid out before the extent is known, so this takes the
// train's own span.
DrawingResolution ResolutionForPixels(const TrainCheck& train, double pixels, double zoom = 1.0);

// The finest detail of a vector output at true size: 0.01 mm.
DrawingResolution ResolutionForPrint(ToothSizeUnit unit);

// The box a label's text takes: capitals and digits of labelHeight, each
// character cell 0.75 of the height wide, centred on labelAt.
DrawingBox LabelBox(const DrawnGear& gear, double labelHeight);
// The same for a text centred at `at`.
DrawingBox TextBox(const std::string& text, Point2 at, double labelHeight);

// "cw" (clockwise) or "ccw" (counter-clockwise), after "drives, " for the
// driving shaft.
std::string TurnCaption(bool clockwise, bool driving);

}  // namespace tervane
