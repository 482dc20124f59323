// The train drawing painted by cairo: every PNG, SVG and PDF of a train
// (`tervane-cli draw` and the Gear Train window's exports), with the labels
// in a real font through fontconfig; and a table document's pages as a PDF
// (the printed thread chart). Plain C++, no Qt.
//
// SVG and PDF are vector files at true size: an SVG in millimetres (or
// inches for a diametral pitch), one user unit a millimetre (an inch); a
// PDF page exactly the drawing's size. A PNG is fitted into its pixels.
//
// cairo and libpng are opened at the first drawing (cairo_library.h), not
// linked: where they cannot be, nothing is drawn and a file's error says
// why.
#pragma once

#include "drawing/painter.h"
#include "drawing/table_drawing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tervane {

enum class DrawingFormat { Svg, Png, Pdf };

// The PNG's size for a drawing's extent: `width` pixels wide, the height
// in proportion; a tall drawing is made narrower so that the height stays
// within maxHeight.
struct RasterSize {
    int width = 1200;
    int maxHeight = 4000;
};
inline constexpr RasterSize kDefaultRasterSize{};

struct PixelSize {
    int width = 0;
    int height = 0;
};
PixelSize PngSizeFor(const DrawingBox& extent, const RasterSize& size = kDefaultRasterSize);

// 32-bit pixels 0xAARRGGBB, row after row (cairo's ARGB32; opaque, as the
// background is painted first).
struct ArgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The drawing rendered into a picture of the given size, fitted; an empty
// one (0 x 0) when cairo could not be loaded or had no memory for it.
ArgbImage RenderTrainDrawingImage(const TrainDrawing& drawing, int width, int height,
                                  const PaintOptions& options = {});

// A file's bytes, or why none could be made.
struct RenderedFile {
    std::string bytes;
    std::string error;  // empty when bytes holds the file
};

RenderedFile RenderTrainDrawingFile(const TrainDrawing& drawing, DrawingFormat format,
                                    const RasterSize& size = kDefaultRasterSize);

// A table document as a PDF (`tervane-cli chart --output`): every page of
// its layout at the style's page size, titled with the document's title and
// dated with its creation time, so that the same document is the same file.
RenderedFile RenderTablePdf(const TableDocument& document, const TableStyle& style = {});

// The drawing of `train` that a file of `format` (and, for a PNG, `size`)
// is made from: as many outline points as the file can show, a pixel of
// the PNG at its longest side, a hundredth of a millimetre of a vector file
// at true size. Every file of a train is drawn from it, so that the same
// train and options give the same bytes wherever they are written.
TrainDrawing BuildFileDrawing(const TrainCheck& train, DrawingFormat format,
                              const RasterSize& size = kDefaultRasterSize);

// The options the vector files are painted with: lines as thin as the
// drawing says, outlines all but whole.
inline constexpr PaintOptions kVectorPaintOptions{0.02, 0.0, 0.0, 0.0};

}  // namespace tervane
