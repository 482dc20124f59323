#include "drawing/train_drawing.h"
#include "drawing/cairo_output.h"
#include "drawing/painter.h"

#include <cairo.h>

#include <expat.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    EXPECT_THAT(nothing.notes,
                ElementsAre("N1-N2: the tooth size 1e+307 is too large: above 1e+06"));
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

// ---- cairo's files --------------------------------------------------------------

double Number(const std::string& text) {
    return std::stod(text);
}

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* in = static_cast<std::pair<const std::string*, std::size_t>*>(closure);
    if (in->second + length > in->first->size())
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, in->first->data() + in->second, length);
    in->second += length;
    return CAIRO_STATUS_SUCCESS;
}

// A PNG read back by cairo (libpng): its size and its pixels.
ArgbImage DecodePng(const std::string& bytes) {
    std::pair<const std::string*, std::size_t> in{&bytes, 0};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadBytes, &in);
    ArgbImage image;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        image.width = cairo_image_surface_get_width(surface);
        image.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.pixels.push_back(
                    reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] | 0xff000000u);
    }
    cairo_surface_destroy(surface);
    return image;
}

Rgba PixelAt(const ArgbImage& image, int x, int y) {
    const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p), 255};
}

TEST(CairoFiles, ThePngHasTheAskedWidthAndTheGearsWhereTheModelPutsThem) {
    const TrainDrawing drawing = DoubleTrain();
    RasterSize size;
    size.width = 800;
    const RenderedFile file = RenderTrainDrawingFile(drawing, DrawingFormat::Png, size);
    ASSERT_EQ(file.error, "");
    const ArgbImage png = DecodePng(file.bytes);
    ASSERT_EQ(png.width, 800);
    EXPECT_EQ(png.height, PngSizeFor(drawing.extent, size).height);
    const DeviceTransform t =
        FitTransform(drawing.extent, {0, 0, double(png.width), double(png.height)});
    const auto pixel = [&](Point2 p) {
        const Point2 d = t.Map(p);
        return PixelAt(png, static_cast<int>(d.x), static_cast<int>(d.y));
    };
    const Rgba white{255, 255, 255, 255};
    EXPECT_EQ(pixel({drawing.extent.minX + 0.1, drawing.extent.minY + 0.1}), white);
    // Inside N1's body, off its label and shaft mark: its fill colour over white.
    const DrawnGear& n1 = drawing.gears[0];
    const Rgba seen = pixel({n1.centre.x - 0.7 * n1.rootRadius, n1.centre.y});
    const double a = n1.fill.alpha / 255.0;
    EXPECT_NEAR(seen.red, n1.fill.red * a + 255 * (1 - a), 1.5);
    EXPECT_NEAR(seen.blue, n1.fill.blue * a + 255 * (1 - a), 1.5);
    EXPECT_EQ(pixel({n1.centre.x - n1.tipRadius - 1.0, n1.centre.y}), white);
    // The label is ink in the label colour within its box.
    const DrawingBox box = LabelBox(n1, drawing.labelHeight);
    int ink = 0;
    for (double y = box.minY; y < box.maxY; y += 0.05)
        for (double x = box.minX; x < box.maxX; x += 0.05)
            ink += pixel({x, y}).red < 80;
    EXPECT_GT(ink, 20);
}

TEST(CairoFiles, TheSvgIsTrueSizeInTheDrawingsUnit) {
    const struct {
        TrainDrawing drawing;
        const char* unit;
    } cases[] = {
        {DoubleTrain(), "mm"},
        {BuildTrainDrawing(CheckTrain(GearTrainConfig::SingleReduction, {12, 40, 20, 20, 20, 20},
                                      10.0, ToothSizeUnit::DiametralPitch, 14.5)),
         "in"},
    };
    for (const auto& c : cases) {
        const RenderedFile file = RenderTrainDrawingFile(c.drawing, DrawingFormat::Svg);
        ASSERT_EQ(file.error, "");
        const ParsedSvg svg = ParseSvg(file.bytes);
        ASSERT_TRUE(svg.wellFormed) << svg.error;
        const SvgElement& root = svg.elements.front();
        ASSERT_EQ(root.name, "svg");
        const std::string width = root.attributes.at("width");
        const std::string height = root.attributes.at("height");
        EXPECT_EQ(width.substr(width.size() - 2), c.unit);
        EXPECT_NEAR(Number(width), c.drawing.extent.Width(), 1e-3 * c.drawing.extent.Width());
        EXPECT_NEAR(Number(height), c.drawing.extent.Height(), 1e-3 * c.drawing.extent.Height());
        std::istringstream box(root.attributes.at("viewBox"));
        double x = -1, y = -1, w = 0, h = 0;
        box >> x >> y >> w >> h;
        EXPECT_EQ(x, 0.0);
        EXPECT_NEAR(w, c.drawing.extent.Width(), 1e-3 * c.drawing.extent.Width());
        EXPECT_EQ(file.bytes.find("nan"), std::string::npos);
        EXPECT_EQ(file.bytes.find("inf"), std::string::npos);
    }
}

// cairo numbers its surfaces within a process; the files do not show it:
// the same drawing made again, after other drawings, is the same bytes.
TEST(CairoFiles, TheSameDrawingIsTheSameFileEveryTime) {
    const TrainDrawing drawing = DoubleTrain();
    for (const DrawingFormat format : {DrawingFormat::Svg, DrawingFormat::Png}) {
        const RenderedFile first = RenderTrainDrawingFile(drawing, format);
        ASSERT_EQ(first.error, "");
        for (const DrawingFormat other :
             {DrawingFormat::Svg, DrawingFormat::Png, DrawingFormat::Pdf})
            ASSERT_EQ(RenderTrainDrawingFile(drawing, other).error, "");
        ASSERT_EQ(RenderTrainDrawingImage(drawing, 64, 48).width, 64);
        EXPECT_EQ(RenderTrainDrawingFile(drawing, format).bytes, first.bytes)
            << (format == DrawingFormat::Svg ? "svg" : "png");
    }
    EXPECT_NE(RenderTrainDrawingFile(drawing, DrawingFormat::Svg).bytes.find("<g id=\"surface1\">"),
              std::string::npos);
}

// The page size of a one-page PDF, in points, from its MediaBox.
std::pair<double, double> PdfPageSize(const std::string& pdf) {
    const std::size_t at = pdf.find("/MediaBox");
    if (at == std::string::npos)
        return {0, 0};
    std::istringstream in(pdf.substr(pdf.find('[', at) + 1));
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    in >> x0 >> y0 >> x1 >> y1;
    return {x1 - x0, y1 - y0};
}

TEST(CairoFiles, ThePdfPageIsTheDrawingAtTrueSize) {
    const TrainDrawing drawing = DoubleTrain();
    const RenderedFile file = RenderTrainDrawingFile(drawing, DrawingFormat::Pdf);
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.bytes.substr(0, 5), "%PDF-");
    const auto [width, height] = PdfPageSize(file.bytes);
    EXPECT_NEAR(width, drawing.extent.Width() / 25.4 * 72.0, 0.01);
    EXPECT_NEAR(height, drawing.extent.Height() / 25.4 * 72.0, 0.01);
}

TEST(CairoFiles, AnEmptyDrawingIsABlankPicture) {
    const TrainDrawing nothing =
        BuildTrainDrawing(CheckTrain(GearTrainConfig::SingleReduction, {0, 0, 20, 20, 20, 20}, 2.0,
                                     ToothSizeUnit::Module, 20.0));
    const RenderedFile file = RenderTrainDrawingFile(nothing, DrawingFormat::Png);
    ASSERT_EQ(file.error, "");
    const ArgbImage png = DecodePng(file.bytes);
    ASSERT_GT(png.width, 0);
    for (const std::uint32_t v : png.pixels)
        ASSERT_EQ(v, 0xffffffffu);
}

// The outline's points follow what the output shows: a 32767-tooth gear in
// a picture 16 pixels wide is its outer circle, not a million points.
TEST(TrainDrawing, OutlinesHaveThePointsTheOutputCanShow) {
    const TrainCheck train =
        CheckTrain(GearTrainConfig::SingleReduction, {20, 32767, 20, 20, 20, 20}, 1.0,
                   ToothSizeUnit::Module, 20.0);
    const TrainDrawing full = BuildTrainDrawing(train);
    const TrainDrawing coarse = BuildTrainDrawing(train, ResolutionForPixels(train, 16));
    ASSERT_EQ(full.gears.size(), coarse.gears.size());
    std::size_t fullPoints = 0, coarsePoints = 0;
    for (std::size_t g = 0; g < full.gears.size(); ++g) {
        fullPoints += full.gears[g].outline.size();
        coarsePoints += coarse.gears[g].outline.size();
    }
    EXPECT_GT(fullPoints, 500'000u);
    EXPECT_LT(coarsePoints, 2'000u);
    // A 20-tooth pair in a 760-pixel view zoomed 64 times keeps every point.
    const TrainCheck small = CheckTrain(GearTrainConfig::SingleReduction, {20, 40, 20, 20, 20, 20},
                                        1.0, ToothSizeUnit::Module, 20.0);
    const TrainDrawing zoomed = BuildTrainDrawing(small, ResolutionForPixels(small, 760, 64));
    const TrainDrawing every = BuildTrainDrawing(small);
    EXPECT_EQ(zoomed.gears[1].outline.size(), every.gears[1].outline.size());
}

}  // namespace
}  // namespace tervane
