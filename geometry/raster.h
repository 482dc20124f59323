// A small anti-aliasing rasteriser for the PNG writer: polygons filled with
// the non-zero winding rule onto an RGB canvas. Horizontal coverage is exact,
// vertical coverage is sampled on four sub-scanlines per pixel row.
#pragma once

#include "geometry/gear_outline.h"
#include "geometry/train_drawing.h"

#include <cstdint>
#include <vector>

namespace tervane {

using Ring = std::vector<Point2>;  // a closed polygon; the last point joins the first

class Canvas {
public:
    Canvas(int width, int height, Rgba background);

    // The rings together, non-zero rule: overlapping rings of one turning
    // sense make one shape, so a stroke built of pieces has no seams.
    void Fill(const std::vector<Ring>& rings, Rgba colour);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<std::uint8_t>& Pixels() const { return m_pixels; }

private:
    void Blend(int x, int y, double coverage, Rgba colour);

    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;  // RGB
    std::vector<float> m_cover;          // per row: coverage at span ends
    std::vector<float> m_run;            // per row: coverage steps of span interiors
};

// Pieces of a stroke along a polyline (closed or open) of the given width:
// a rectangle per segment and an octagon at each vertex, all turning the
// same way.
void AddStroke(std::vector<Ring>& rings, const std::vector<Point2>& line, double width,
               bool closed);

// A circle of `segments` straight pieces, turning the same way as strokes.
Ring CircleRing(Point2 centre, double radius, int segments);

// The rectangles of text in the 5 x 7 font, capitals and digits `height`
// tall, centred on `centre`; a character cell is 0.75 of the height wide.
// Characters outside the font are left blank.
void AddText(std::vector<Ring>& rings, const std::string& text, Point2 centre, double height);

}  // namespace tervane
