#include "geometry/drawing_png.h"

#include "geometry/raster.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tervane {

namespace {

// The drawing's coordinates to the picture's pixels.
struct View {
    double scale = 1.0;
    double x0 = 0.0;
    double y0 = 0.0;

    Point2 Map(Point2 p) const { return {(p.x - x0) * scale, (p.y - y0) * scale}; }
    std::vector<Point2> Map(const std::vector<Point2>& points) const {
        std::vector<Point2> mapped;
        mapped.reserve(points.size());
        for (const Point2& p : points)
            mapped.push_back(Map(p));
        return mapped;
    }
};

// The pitch circle as dashes of the drawing's dash length.
void AddDashedCircle(std::vector<Ring>& rings, Point2 centre, double radius, double dash,
                     double width) {
    const double circumference = 2.0 * std::numbers::pi * radius;
    if (!(dash > 0.0) || !(circumference > 0.0))
        return;
    const int dashes = std::max(2, static_cast<int>(circumference / (2.0 * dash)));
    const double step = 2.0 * std::numbers::pi / dashes;
    for (int i = 0; i < dashes; ++i) {
        std::vector<Point2> line;
        constexpr int kPieces = 4;
        for (int k = 0; k <= kPieces; ++k) {
            const double a = step * i + step * 0.5 * k / kPieces;
            line.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
        }
        AddStroke(rings, line, width, false);
    }
}

void PutUint32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4],
              const std::vector<std::uint8_t>& data) {
    PutUint32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    PutUint32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

RgbImage PaintTrainDrawing(const TrainDrawing& drawing, const PngOptions& options) {
    const DrawingBox& box = drawing.extent;
    View view;
    int width = std::max(1, options.width);
    int height = width;
    if (!box.Empty()) {
        view.scale = width / box.Width();
        height = static_cast<int>(std::ceil(box.Height() * view.scale));
        if (height > options.maxHeight) {
            view.scale = options.maxHeight / box.Height();
            width = std::max(1, static_cast<int>(std::ceil(box.Width() * view.scale)));
            height = options.maxHeight;
        }
        height = std::max(1, height);
        view.x0 = box.minX;
        view.y0 = box.minY;
    }
    Canvas canvas(width, height, drawing.background);
    // Hairlines stay visible when a large train is shrunk to fit.
    const double line = std::max(1.0, drawing.lineWidth * view.scale);

    for (const DrawnGear& gear : drawing.gears) {
        const std::vector<Point2> outline = view.Map(gear.outline);
        canvas.Fill({outline}, gear.fill);
        std::vector<Ring> edge;
        AddStroke(edge, outline, line, true);
        canvas.Fill(edge, gear.edge);
        std::vector<Ring> pitch;
        AddDashedCircle(pitch, view.Map(gear.centre), gear.pitchRadius * view.scale,
                        drawing.pitchDash * view.scale, line);
        canvas.Fill(pitch, drawing.pitchColour);
    }
    for (const DrawnShaft& shaft : drawing.shafts) {
        const Point2 c = view.Map(shaft.centre);
        const double r = shaft.radius * view.scale;
        canvas.Fill({CircleRing(c, r, 48)}, drawing.background);
        std::vector<Ring> ring;
        AddStroke(ring, CircleRing(c, r, 48), line, true);
        canvas.Fill(ring, drawing.shaftColour);
    }
    std::vector<Ring> text;
    for (const DrawnGear& gear : drawing.gears)
        AddText(text, gear.label, view.Map(gear.labelAt), drawing.labelHeight * view.scale);
    canvas.Fill(text, drawing.labelColour);

    return {canvas.Width(), canvas.Height(), canvas.Pixels()};
}

std::vector<std::uint8_t> EncodePng(const RgbImage& image) {
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<std::uint8_t> header;
    PutUint32(header, static_cast<std::uint32_t>(image.width));
    PutUint32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    PutChunk(out, "IHDR", header);

    // Each row starts with its filter type: 1, each byte less its left
    // neighbour's, which suits the flat areas of a drawing.
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.pixels.data() + stride * y;
        raw.push_back(1);
        for (std::size_t i = 0; i < stride; ++i)
            raw.push_back(static_cast<std::uint8_t>(row[i] - (i >= 3 ? row[i - 3] : 0)));
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
    packed.resize(size);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace tervane
