#include "drawing/dxf_output.h"

#include <dl_attributes.h>
#include <dl_codes.h>
#include <dl_dxf.h>
#include <dl_entities.h>
#include <dl_writer_ascii.h>

#include <array>
#include <charconv>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

namespace tervane {

namespace {

// dxflib's ASCII writer with its text kept in memory: every group goes
// through these five functions (the rest of DL_Writer is built on them), so
// the file it opens by name, here none, is never written. Numbers are
// written the same under every locale: a group code right-aligned in three
// columns, then its value.
class MemoryWriter final : public DL_WriterA {
public:
    MemoryWriter() : DL_WriterA("", DL_Codes::AC1015) {}

    void dxfReal(int gc, double value) const override { Group(gc, RealText(value)); }
    void dxfInt(int gc, int value) const override { Group(gc, std::to_string(value)); }
    void dxfHex(int gc, int value) const override {
        std::array<char, 16> digits{};
        const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(),
                                             static_cast<unsigned>(value), 16);
        std::string text(digits.data(), end);
        for (char& c : text)
            if (c >= 'a' && c <= 'f')
                c = static_cast<char>(c - 'a' + 'A');
        Group(gc, text);
    }
    void dxfString(int gc, const char* value) const override { Group(gc, value); }
    void dxfString(int gc, const std::string& value) const override { Group(gc, value); }

    std::string Take() { return std::move(m_text); }

private:
    // Fixed point to 1e-10 (of a millimetre, or of a bulge: an arc's radius
    // from its bulge stays well within a millionth of a millimetre), without trailing zeros
    // ("12.5", "0.0"): no exponent, which some cutting programs misread.
    static std::string RealText(double value) {
        if (!std::isfinite(value) || value == 0.0)
            return "0.0";
        std::array<char, 64> digits{};
        const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                             std::chars_format::fixed, 10);
        if (ec != std::errc())
            return "0.0";
        std::string text(digits.data(), end);
        while (text.size() > 1 && text.back() == '0' && text[text.size() - 2] != '.')
            text.pop_back();
        if (text == "-0.0")
            return "0.0";
        return text;
    }

    void Group(int gc, const std::string& value) const {
        const std::string code = std::to_string(gc);
        if (code.size() < 3)
            m_text.append(3 - code.size(), ' ');
        m_text += code;
        m_text += '\n';
        m_text += value;
        m_text += '\n';
    }

    mutable std::string m_text;
};

// AutoCAD colour index of each gear's layer: red, yellow, green, cyan,
// blue, magenta.
constexpr int kLayerColours[6] = {1, 2, 3, 4, 5, 6};

DL_Attributes OnLayer(const std::string& layer) {
    return DL_Attributes(layer, 256, 0, "BYLAYER", 1.0);  // colour and line type by layer
}

void WriteTables(DL_Dxf& dxf, MemoryWriter& dw, const TrainDrawing& drawing) {
    dw.sectionTables();
    dxf.writeVPort(dw);

    dw.tableLinetypes(3);
    dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    dw.tableEnd();

    dw.tableLayers(static_cast<int>(drawing.gears.size()) + 1);
    dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", 7, 0, "CONTINUOUS", 1.0));
    for (const DrawnGear& gear : drawing.gears)
        dxf.writeLayer(dw, DL_LayerData(DxfLayerName(gear), 0),
                       DL_Attributes("", kLayerColours[gear.gear % 6], 0, "CONTINUOUS", 1.0));
    dw.tableEnd();

    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw.tableEnd();

    dxf.writeView(dw);
    dxf.writeUcs(dw);

    dw.tableAppid(1);
    dxf.writeAppid(dw, "ACAD");
    dw.tableEnd();

    dxf.writeDimStyle(dw, 2.5, 1.25, 0.625, 0.625, 2.5);
    dxf.writeBlockRecord(dw);
    dw.tableEnd();
    dw.sectionEnd();
}

void WriteBlocks(DL_Dxf& dxf, MemoryWriter& dw) {
    dw.sectionBlocks();
    for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(dw, name);
    }
    dw.sectionEnd();
}

// A polyline vertex and the bulge of the segment that leaves it: 0 for a
// line, else tan(a / 4) for an arc turning by a (counter-clockwise
// positive).
struct Vertex {
    Point2 at;
    double bulge = 0.0;
};

double Cross(Point2 o, Point2 a, Point2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether a, b and c lie on one line, b between the others, to rounding.
bool Straight(Point2 a, Point2 b, Point2 c) {
    const double ab = std::hypot(b.x - a.x, b.y - a.y);
    const double bc = std::hypot(c.x - b.x, c.y - b.y);
    return std::abs(Cross(a, b, c)) <= 1e-10 * ab * bc &&
           (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) > 0.0;
}

// The circle through three points not on one line.
bool CircleThrough(Point2 a, Point2 b, Point2 c, Point2& centre, double& radius) {
    const double d = 2.0 * Cross(a, b, c);
    if (d == 0.0)
        return false;
    const double a2 = a.x * a.x + a.y * a.y;
    const double b2 = b.x * b.x + b.y * b.y;
    const double c2 = c.x * c.x + c.y * c.y;
    centre = {(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
              (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d};
    radius = std::hypot(a.x - centre.x, a.y - centre.y);
    return std::isfinite(radius) && radius > 0.0;
}

double TurnAbout(Point2 centre, Point2 from, Point2 to) {
    return std::atan2(Cross(centre, from, to), (from.x - centre.x) * (to.x - centre.x) +
                                                   (from.y - centre.y) * (to.y - centre.y));
}

// The closed outline (its last point repeating the first) as polyline
// vertices, where the form is made of lines and arcs written as such: a run
// of points on one line becomes one line, a run of four or more points on
// one circle (to rounding: a thousand millionth of the gear's size,
// far below what separates points of an involute) one arc. Every other
// point stays a vertex of its own.
std::vector<Vertex> LinesAndArcs(const std::vector<Point2>& outline, double size) {
    const std::size_t n = outline.size() - 1;  // the closing point is outline[n] == outline[0]
    const double onCircle = 1e-9 * size;
    std::vector<Vertex> vertices;
    std::size_t i = 0;
    while (i < n) {
        const Point2 a = outline[i];
        std::size_t j = i + 1;
        double bulge = 0.0;
        if (i + 2 <= n) {
            Point2 centre;
            double radius = 0.0;
            if (Straight(a, outline[i + 1], outline[i + 2])) {
                j = i + 2;
                while (j + 1 <= n && Straight(outline[j - 1], outline[j], outline[j + 1]))
                    ++j;
            } else if (CircleThrough(a, outline[i + 1], outline[i + 2], centre, radius)) {
                const double turn = TurnAbout(centre, a, outline[i + 1]);
                double swept = turn + TurnAbout(centre, outline[i + 1], outline[i + 2]);
                std::size_t end = i + 2;
                while (end + 1 <= n && std::abs(std::hypot(outline[end + 1].x - centre.x,
                                                           outline[end + 1].y - centre.y) -
                                                radius) <= onCircle) {
                    const double step = TurnAbout(centre, outline[end], outline[end + 1]);
                    if (step * turn <= 0.0 || std::abs(swept + step) >= 1.9 * std::numbers::pi)
                        break;
                    swept += step;
                    ++end;
                }
                if (end >= i + 3) {
                    j = end;
                    bulge = std::tan(swept / 4.0);
                }
            }
        }
        vertices.push_back({a, bulge});
        i = j;
    }
    return vertices;
}

}  // namespace

std::string DxfLayerName(const DrawnGear& gear) {
    return GearName(gear.gear) + "_" + std::to_string(gear.teeth);
}

TrainDrawing BuildDxfDrawing(const TrainCheck& train) {
    DrawingResolution resolution;
    resolution.tolerance =
        train.unit == ToothSizeUnit::Module ? kDxfTolerance : kDxfTolerance / kMillimetresPerInch;
    resolution.maxPoints = kMaxDxfPoints;
    TrainDrawing drawing = BuildTrainDrawing(train, resolution);
    for (DrawnShaft& shaft : drawing.shafts)
        shaft.radius = train.shaftRadius;
    return drawing;
}

DxfFile RenderTrainDrawingDxf(const TrainDrawing& drawing) {
    for (const DrawnGear& gear : drawing.gears)
        if (gear.asCircle)
            return {{},
                    GearName(gear.gear) + ": its " + std::to_string(gear.teeth) +
                        " teeth need more outline points than a DXF file holds here (" +
                        std::to_string(static_cast<long>(kMaxDxfPoints)) + " in all)"};
    const double scale = drawing.unit == ToothSizeUnit::Module ? 1.0 : kMillimetresPerInch;
    // Millimetres, y up.
    const auto x = [scale](Point2 p) {
        return p.x * scale;
    };
    const auto y = [scale](Point2 p) {
        return p.y == 0.0 ? 0.0 : -p.y * scale;
    };
    try {
        DL_Dxf dxf;
        MemoryWriter dw;
        dxf.writeHeader(dw);
        dw.dxfString(9, "$INSUNITS");
        dw.dxfInt(70, 4);  // millimetres
        dw.dxfString(9, "$MEASUREMENT");
        dw.dxfInt(70, 1);  // metric
        dw.sectionEnd();
        WriteTables(dxf, dw, drawing);
        WriteBlocks(dxf, dw);

        dw.sectionEntities();
        for (const DrawnGear& gear : drawing.gears) {
            const DL_Attributes layer = OnLayer(DxfLayerName(gear));
            // The outline's last point repeats its first: the closed flag
            // stands for that segment. y turned up turns every bulge's
            // sense.
            const std::vector<Vertex> vertices = LinesAndArcs(gear.outline, gear.tipRadius);
            dxf.writePolyline(dw, DL_PolylineData(static_cast<int>(vertices.size()), 0, 0, 1),
                              layer);
            for (const Vertex& v : vertices)
                dxf.writeVertex(dw, DL_VertexData(x(v.at), y(v.at), 0.0, -v.bulge));
            dxf.writePolylineEnd(dw);

            const double cx = x(gear.centre);
            const double cy = y(gear.centre);
            const int shaft = ShaftOfGear(gear.gear);
            const double bore = shaft < static_cast<int>(drawing.shafts.size())
                                    ? drawing.shafts[static_cast<std::size_t>(shaft)].radius * scale
                                    : 0.0;
            dxf.writePoint(dw, DL_PointData(cx, cy), layer);
            if (bore > 0.0) {
                const double arm = 0.5 * bore;
                dxf.writeLine(dw, DL_LineData(cx - arm, cy, 0.0, cx + arm, cy, 0.0), layer);
                dxf.writeLine(dw, DL_LineData(cx, cy - arm, 0.0, cx, cy + arm, 0.0), layer);
                dxf.writeCircle(dw, DL_CircleData(cx, cy, 0.0, bore), layer);
            }
        }
        dw.sectionEnd();
        dxf.writeObjects(dw);
        dxf.writeObjectsEnd(dw);
        dw.dxfEOF();
        return {dw.Take(), {}};
    } catch (const std::bad_alloc&) {
        return {{}, "not enough memory for the DXF text"};
    }
}

}  // namespace tervane
