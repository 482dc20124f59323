#include "geometry/train_drawing.h"
#include "geometry/drawing_png.h"
#include "geometry/drawing_svg.h"

#include <expat.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tervane {
namespace {

using ::testing::ElementsAre;

// Crossing number: is p inside the closed polygon?
bool Inside(const std::vector<Point2>& polygon, Point2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point2 a = polygon[i];
        const Point2 b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

double Distance(Point2 a, Point2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TrainDrawing DoubleTrain() {
    return BuildTrainDrawing(CheckTrain(GearTrainConfig::DoubleReduction, {23, 48, 19, 40, 20, 20},
                                        2.0, ToothSizeUnit::Module, 20.0));
}

TEST(TrainDrawing, EveryGearOfTheConfigurationAtItsShaftWithItsLabel) {
    const TrainDrawing drawing = DoubleTrain();
    ASSERT_EQ(drawing.gears.size(), 4u);
    std::vector<std::string> labels;
    for (const DrawnGear& gear : drawing.gears)
        labels.push_back(gear.label);
    EXPECT_THAT(labels, ElementsAre("N1 23", "N2 48", "N3 19", "N4 40"));
    // To scale: centre distances of 71 and 59 mm on one line.
    EXPECT_DOUBLE_EQ(drawing.gears[0].centre.x, 0.0);
    EXPECT_DOUBLE_EQ(drawing.gears[1].centre.x, 71.0);
    EXPECT_EQ(drawing.gears[2].centre, drawing.gears[1].centre) << "N3 on the shaft of N2";
    EXPECT_DOUBLE_EQ(drawing.gears[3].centre.x, 71.0 + 59.0);
    EXPECT_DOUBLE_EQ(drawing.gears[1].pitchRadius, 48.0);
    ASSERT_EQ(drawing.shafts.size(), 3u);
    EXPECT_TRUE(drawing.notes.empty());
    // The two gears of the compound keep their labels apart.
    EXPECT_GT(std::abs(drawing.gears[1].labelAt.y - drawing.gears[2].labelAt.y),
              drawing.labelHeight);
    EXPECT_NE(drawing.gears[0].fill, drawing.gears[2].fill) << "each mesh its own colour";
}

TEST(TrainDrawing, MeshingGearsInterleaveWithoutOverlapping) {
    const TrainDrawing drawing = DoubleTrain();
    for (int mesh = 0; mesh < 2; ++mesh) {
        const DrawnGear& driver = drawing.gears[2 * mesh];
        const DrawnGear& driven = drawing.gears[2 * mesh + 1];
        int engaged = 0;
        for (const Point2& p : driven.outline) {
            EXPECT_FALSE(Inside(driver.outline, p))
                << "N" << driven.gear + 1 << " cuts into N" << driver.gear + 1;
            if (Distance(p, driver.centre) < driver.tipRadius)
                ++engaged;
        }
        for (const Point2& p : driver.outline)
            EXPECT_FALSE(Inside(driven.outline, p));
        EXPECT_GT(engaged, 5) << "the driven teeth reach inside the driver's tip circle";
    }
}

TEST(TrainDrawing, TheExtentHoldsEveryOutlineAndLabel) {
    const TrainDrawing drawing =
        BuildTrainDrawing(CheckTrain(GearTrainConfig::TripleReduction, {12, 100, 30, 31, 100, 12},
                                     10.0, ToothSizeUnit::DiametralPitch, 14.5));
    ASSERT_EQ(drawing.gears.size(), 6u);
    EXPECT_EQ(drawing.unit, ToothSizeUnit::DiametralPitch);
    const DrawingBox& box = drawing.extent;
    for (const DrawnGear& gear : drawing.gears) {
        for (const Point2& p : gear.outline) {
            EXPECT_GT(p.x, box.minX);
            EXPECT_LT(p.x, box.maxX);
            EXPECT_GT(p.y, box.minY);
            EXPECT_LT(p.y, box.maxY);
        }
        const DrawingBox label = LabelBox(gear, drawing.labelHeight);
        EXPECT_GE(label.minX, box.minX);
        EXPECT_LE(label.maxX, box.maxX);
        EXPECT_GE(label.minY, box.minY);
        EXPECT_LE(label.maxY, box.maxY);
    }
}

TEST(TrainDrawing, ADegenerateMeshIsDrawnAsFarAsItCanBeAndNoted) {
    const TrainDrawing drawing =
        BuildTrainDrawing(CheckTrain(GearTrainConfig::TripleReduction, {20, 40, 0, 30, 20, 60}, 2.0,
                                     ToothSizeUnit::Module, 20.0));
    std::vector<std::string> labels;
    for (const DrawnGear& gear : drawing.gears)
        labels.push_back(gear.label);
    EXPECT_THAT(labels, ElementsAre("N1 20", "N2 40", "N4 30", "N5 20", "N6 60"));
    EXPECT_THAT(drawing.notes, ElementsAre("N3-N4: N3 has 0 teeth"));

    const TrainDrawing nothing =
        BuildTrainDrawing(CheckTrain(GearTrainConfig::SingleReduction, {20, 40, 20, 20, 20, 20},
                                     1e307, ToothSizeUnit::Module, 20.0));
    EXPECT_TRUE(nothing.gears.empty());
    EXPECT_TRUE(nothing.extent.Empty());
    EXPECT_THAT(nothing.notes, ElementsAre("N1-N2: the contact ratio is not finite (nan)"));
}

// ---- SVG ----------------------------------------------------------------------

struct SvgElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
};

struct ParsedSvg {
    bool wellFormed = false;
    std::string error;
    std::vector<SvgElement> elements;
};

ParsedSvg ParseSvg(const std::string& text) {
    ParsedSvg parsed;
    struct State {
        ParsedSvg* out;
        std::vector<std::size_t> open;
    } state{&parsed, {}};
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto* s = static_cast<State*>(data);
            SvgElement element{name, {}, {}};
            for (int i = 0; attributes[i]; i += 2)
                element.attributes[attributes[i]] = attributes[i + 1];
            s->open.push_back(s->out->elements.size());
            s->out->elements.push_back(std::move(element));
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->open.pop_back(); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* chars, int length) {
        auto* s = static_cast<State*>(data);
        if (!s->open.empty())
            s->out->elements[s->open.back()].text.append(chars, static_cast<std::size_t>(length));
    });
    parsed.wellFormed =
        XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    if (!parsed.wellFormed)
        parsed.error = XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    return parsed;
}

std::vector<const SvgElement*> WithClass(const ParsedSvg& svg, const std::string& name,
                                         const std::string& cls) {
    std::vector<const SvgElement*> found;
    for (const SvgElement& e : svg.elements)
        if (e.name == name && e.attributes.count("class") && e.attributes.at("class") == cls)
            found.push_back(&e);
    return found;
}

TEST(TrainDrawingSvg, ParsesBackWithOneOutlinePitchCircleAndLabelPerGear) {
    const TrainDrawing drawing = DoubleTrain();
    const ParsedSvg svg = ParseSvg(TrainDrawingSvg(drawing));
    ASSERT_TRUE(svg.wellFormed) << svg.error;
    ASSERT_FALSE(svg.elements.empty());
    const SvgElement& root = svg.elements.front();
    EXPECT_EQ(root.name, "svg");
    EXPECT_EQ(root.attributes.at("xmlns"), "http://www.w3.org/2000/svg");
    // Drawn to scale in millimetres.
    EXPECT_THAT(root.attributes.at("width"), ::testing::EndsWith("mm"));
    EXPECT_NEAR(std::stod(root.attributes.at("width")), drawing.extent.Width(), 1e-6);
    std::istringstream viewBox(root.attributes.at("viewBox"));
    double x, y, w, h;
    viewBox >> x >> y >> w >> h;
    EXPECT_NEAR(x, drawing.extent.minX, 1e-6);
    EXPECT_NEAR(y, drawing.extent.minY, 1e-6);
    EXPECT_NEAR(w, drawing.extent.Width(), 1e-6);
    EXPECT_NEAR(h, drawing.extent.Height(), 1e-6);

    const auto outlines = WithClass(svg, "path", "outline");
    const auto pitch = WithClass(svg, "circle", "pitch");
    const auto labels = WithClass(svg, "text", "label");
    ASSERT_EQ(outlines.size(), 4u);
    ASSERT_EQ(pitch.size(), 4u);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(WithClass(svg, "circle", "shaft").size(), 3u);
    for (std::size_t g = 0; g < 4; ++g) {
        const DrawnGear& gear = drawing.gears[g];
        EXPECT_EQ(labels[g]->text, gear.label);
        EXPECT_NEAR(std::stod(pitch[g]->attributes.at("r")), gear.pitchRadius, 1e-6);
        EXPECT_NEAR(std::stod(pitch[g]->attributes.at("cx")), gear.centre.x, 1e-6);
        EXPECT_TRUE(pitch[g]->attributes.count("stroke-dasharray")) << "pitch circles dashed";
        // The path has every outline point.
        const std::string& d = outlines[g]->attributes.at("d");
        std::istringstream in(d);
        std::string word;
        std::vector<double> numbers;
        while (in >> word)
            if (word != "M" && word != "L" && word != "Z")
                numbers.push_back(std::stod(word));
        ASSERT_EQ(numbers.size(), 2 * gear.outline.size());
        EXPECT_NEAR(numbers[2], gear.outline[1].x, 1e-6);
        EXPECT_NEAR(numbers[3], gear.outline[1].y, 1e-6);
        EXPECT_EQ(d.back(), 'Z');
    }
}

TEST(TrainDrawingSvg, NotesGoIntoDescriptionsEscaped) {
    TrainDrawing drawing = DoubleTrain();
    drawing.notes.push_back("N1-N2: <odd> & \"quoted\"");
    const ParsedSvg svg = ParseSvg(TrainDrawingSvg(drawing));
    ASSERT_TRUE(svg.wellFormed) << svg.error;
    std::vector<std::string> descriptions;
    for (const SvgElement& e : svg.elements)
        if (e.name == "desc")
            descriptions.push_back(e.text);
    EXPECT_THAT(descriptions, ElementsAre("N1-N2: <odd> & \"quoted\""));
}

// ---- PNG ----------------------------------------------------------------------

std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

struct DecodedPng {
    std::string error;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Enough of a PNG reader for 8-bit RGB without interlace: checks the
// signature, every chunk's CRC, the chunk order, and undoes the filters.
DecodedPng Failed(std::string error) {
    DecodedPng png;
    png.error = std::move(error);
    return png;
}

DecodedPng DecodePng(const std::vector<std::uint8_t>& file) {
    DecodedPng png;
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0)
        return Failed("no PNG signature");
    std::vector<std::uint8_t> packed;
    std::vector<std::string> order;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = Read32(file, at);
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        if (at + 12 + length > file.size())
            return Failed("chunk " + type + " runs past the end");
        const uLong crc = crc32(0L, &file[at + 4], length + 4);
        if (crc != Read32(file, at + 8 + length))
            return Failed("bad CRC in " + type);
        order.push_back(type);
        if (type == "IHDR") {
            png.width = static_cast<int>(Read32(file, at + 8));
            png.height = static_cast<int>(Read32(file, at + 12));
            if (file[at + 16] != 8 || file[at + 17] != 2 || file[at + 20] != 0)
                return Failed("not 8-bit RGB without interlace");
        } else if (type == "IDAT") {
            packed.insert(packed.end(), &file[at + 8], &file[at + 8 + length]);
        }
        at += 12 + length;
    }
    if (order.empty() || order.front() != "IHDR" || order.back() != "IEND")
        return Failed("chunks out of order");
    const std::size_t stride = static_cast<std::size_t>(png.width) * 3;
    std::vector<std::uint8_t> raw((stride + 1) * png.height);
    uLongf size = raw.size();
    if (uncompress(raw.data(), &size, packed.data(), packed.size()) != Z_OK || size != raw.size())
        return Failed("IDAT does not inflate to the picture's size");
    png.pixels.resize(stride * png.height);
    for (int y = 0; y < png.height; ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        const std::uint8_t* in = &raw[y * (stride + 1) + 1];
        std::uint8_t* out = &png.pixels[y * stride];
        for (std::size_t i = 0; i < stride; ++i) {
            const std::uint8_t left = i >= 3 ? out[i - 3] : 0;
            const std::uint8_t up = y > 0 ? png.pixels[(y - 1) * stride + i] : 0;
            switch (filter) {
            case 0:
                out[i] = in[i];
                break;
            case 1:
                out[i] = static_cast<std::uint8_t>(in[i] + left);
                break;
            case 2:
                out[i] = static_cast<std::uint8_t>(in[i] + up);
                break;
            default:
                return Failed("filter type not read here");
            }
        }
    }
    return png;
}

TEST(TrainDrawingPng, DecodesToThePaintedPictureOfTheAskedWidth) {
    const TrainDrawing drawing = DoubleTrain();
    PngOptions options;
    options.width = 640;
    const std::vector<std::uint8_t> file = TrainDrawingPng(drawing, options);
    const DecodedPng png = DecodePng(file);
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height,
              static_cast<int>(std::ceil(drawing.extent.Height() * 640 / drawing.extent.Width())));
    const RgbImage painted = PaintTrainDrawing(drawing, options);
    EXPECT_EQ(png.pixels, painted.pixels);
}

TEST(TrainDrawingPng, PaintsTheGearsWhereTheModelPutsThem) {
    const TrainDrawing drawing = DoubleTrain();
    PngOptions options;
    options.width = 800;
    const RgbImage image = PaintTrainDrawing(drawing, options);
    const double scale = options.width / drawing.extent.Width();
    const auto pixel = [&](Point2 p) {
        const int x = static_cast<int>((p.x - drawing.extent.minX) * scale);
        const int y = static_cast<int>((p.y - drawing.extent.minY) * scale);
        const std::uint8_t* q = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
        return Rgba{q[0], q[1], q[2], 255};
    };
    const Rgba white{255, 255, 255, 255};
    EXPECT_EQ(pixel({drawing.extent.minX + 0.1, drawing.extent.minY + 0.1}), white);
    // Inside N1's body, off its label and shaft mark: its fill colour over white.
    const DrawnGear& n1 = drawing.gears[0];
    const Point2 body{n1.centre.x - 0.7 * n1.rootRadius, n1.centre.y};
    const Rgba seen = pixel(body);
    const double a = n1.fill.alpha / 255.0;
    EXPECT_NEAR(seen.red, n1.fill.red * a + 255 * (1 - a), 1.0);
    EXPECT_NEAR(seen.blue, n1.fill.blue * a + 255 * (1 - a), 1.0);
    // Beyond N1's tip circle on the far side from N2: background.
    EXPECT_EQ(pixel({n1.centre.x - n1.tipRadius - 1.0, n1.centre.y}), white);
    // Labels are painted in the label colour somewhere in their box.
    const DrawingBox box = LabelBox(n1, drawing.labelHeight);
    int ink = 0;
    for (double y = box.minY; y < box.maxY; y += 0.05)
        for (double x = box.minX; x < box.maxX; x += 0.05)
            ink += pixel({x, y}).red < 80;
    EXPECT_GT(ink, 20);
}

TEST(TrainDrawingPng, AnEmptyDrawingIsABlankPicture) {
    const TrainDrawing nothing =
        BuildTrainDrawing(CheckTrain(GearTrainConfig::SingleReduction, {0, 0, 20, 20, 20, 20}, 2.0,
                                     ToothSizeUnit::Module, 20.0));
    const DecodedPng png = DecodePng(TrainDrawingPng(nothing));
    ASSERT_EQ(png.error, "");
    EXPECT_GT(png.width, 0);
    for (const std::uint8_t v : png.pixels)
        ASSERT_EQ(v, 255);
}

}  // namespace
}  // namespace tervane
