// The drawing of a gear train as an SVG document, drawn to scale: the
// document's width and height are the drawing's real size in millimetres or
// inches, and its user units are the drawing's own.
#pragma once

#include "geometry/train_drawing.h"

#include <string>

namespace tervane {

std::string TrainDrawingSvg(const TrainDrawing& drawing);

}  // namespace tervane
