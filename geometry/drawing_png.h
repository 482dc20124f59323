// The drawing of a gear train as a PNG picture (8-bit RGB), painted by a
// small anti-aliasing rasteriser of our own: filled polygons with the
// non-zero rule, strokes and dashes as polygons, labels in a built-in
// 5 x 7 font.
#pragma once

#include "geometry/train_drawing.h"

#include <cstdint>
#include <vector>

namespace tervane {

struct PngOptions {
    int width = 1200;      // pixels; the height follows the drawing's proportions
    int maxHeight = 4000;  // a tall drawing is made narrower to fit
};

// RGB pixels, row after row, three bytes each.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The drawing painted to fit the picture; an empty drawing gives a picture
// of the background colour.
RgbImage PaintTrainDrawing(const TrainDrawing& drawing, const PngOptions& options = {});

// The bytes of a PNG file: signature, IHDR, one IDAT, IEND.
std::vector<std::uint8_t> EncodePng(const RgbImage& image);

inline std::vector<std::uint8_t> TrainDrawingPng(const TrainDrawing& drawing,
                                                 const PngOptions& options = {}) {
    return EncodePng(PaintTrainDrawing(drawing, options));
}

}  // namespace tervane
