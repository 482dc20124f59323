// The train drawing as a DXF file to cut the gears from (`tervane-cli draw
// --output NAME.dxf` and the Gear Train window's Export DXF...). Plain C++,
// no Qt; written with dxflib, linked statically (so that no shared library
// is loaded for it at the program's start).
//
// What the file holds, in millimetres at true size (a diametral pitch's
// inches times 25.4), y up, the gears where the train's layout puts them
// (the same picture as the SVG, which has y down):
// - one layer a gear, named by the gear and its tooth count ("N1_48"), in a
//   colour of its own;
// - on it the gear's outline as one closed polyline (LWPOLYLINE, flag 1:
//   closed, its last point not repeated) of lines and arcs (bulges) where
//   the form is made of them (root and outer circles, fillets, a cycloidal
//   tooth's tip arcs and radial flanks: runs of the outline's points on one
//   line or circle, to rounding), and elsewhere (involute flanks) of the
//   outline's points, on the form, the segments between them within
//   kDxfTolerance of it (drawing/train_drawing.h,
//   DrawingResolution::tolerance);
// - its centre as a POINT and a small cross (two LINEs, each arm half the
//   bore's radius), and the bore as a CIRCLE of the shaft radius of the
//   train's options.
// An outline is never stood in for by a circle: a train whose outlines need
// more than kMaxDxfPoints points is refused with a reason, not drawn.
//
// dxflib's writer writes to a file it opens by name; the writer here keeps
// its text in memory instead, so that the caller writes the file whole,
// through one atomic writer.
#pragma once

#include "drawing/train_drawing.h"

#include <string>

namespace tervane {

// How closely the polylines follow the tooth forms, in millimetres.
inline constexpr double kDxfTolerance = 0.005;

// The most outline points a DXF file holds in all (about 100 MB of text).
inline constexpr double kMaxDxfPoints = 2'000'000;

// The drawing a DXF is made from: every outline to kDxfTolerance, the
// shafts' radius the shaft radius of the train's options.
TrainDrawing BuildDxfDrawing(const TrainCheck& train);

// A DXF file's bytes, or why none could be made.
struct DxfFile {
    std::string bytes;
    std::string error;  // empty when bytes holds the file
};

// The DXF text (AutoCAD 2000, ASCII) of a drawing made by BuildDxfDrawing.
DxfFile RenderTrainDrawingDxf(const TrainDrawing& drawing);

// The layer name of a gear: "N1_48".
std::string DxfLayerName(const DrawnGear& gear);

}  // namespace tervane
