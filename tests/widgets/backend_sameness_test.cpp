// The window's QPainter and the command line's cairo paint the same train
// the same way: the two pictures agree pixel for pixel within a small
// tolerance (anti-aliasing and glyph rasterising differ a little).
#include "drawing/cairo_output.h"
#include "drawing/train_drawing.h"
#include "widgets/qt_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tervane {
namespace {

struct Difference {
    double meanPerChannel = 0.0;
    double shareOff = 0.0;  // of pixels with a channel more than 64 apart
};

Difference Compare(const TrainDrawing& drawing, int width, int height) {
    const ArgbImage cairo = RenderTrainDrawingImage(drawing, width, height);
    // An empty picture: cairo could not be loaded, or had no memory.
    if (cairo.width != width || cairo.height != height) {
        ADD_FAILURE() << "cairo drew no picture of " << width << " x " << height;
        return {255.0, 1.0};
    }
    QImage qt(width, height, QImage::Format_ARGB32);
    {
        QPainter painter(&qt);
        QtPainter back(painter);
        RenderTrainDrawing(drawing, back,
                           {0, 0, static_cast<double>(width), static_cast<double>(height)});
    }
    double total = 0.0;
    int off = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb a = qt.pixel(x, y);
            const std::uint32_t b = cairo.pixels[static_cast<std::size_t>(y) * width + x];
            const int d[3] = {std::abs(qRed(a) - static_cast<int>((b >> 16) & 0xff)),
                              std::abs(qGreen(a) - static_cast<int>((b >> 8) & 0xff)),
                              std::abs(qBlue(a) - static_cast<int>(b & 0xff))};
            total += d[0] + d[1] + d[2];
            off += d[0] > 64 || d[1] > 64 || d[2] > 64;
        }
    return {total / (3.0 * width * height), static_cast<double>(off) / (width * height)};
}

TEST(BackEnds, TheWindowAndTheCommandLinePaintTheSamePicture) {
    const struct {
        const char* name;
        GearTrainConfig config;
        ToothCounts teeth;
        TrainOptions options;
    } cases[] = {
        {"double, line", GearTrainConfig::DoubleReduction, {23, 48, 19, 40, 20, 20}, {}},
        {"triple, folded",
         GearTrainConfig::TripleReduction,
         {20, 60, 20, 60, 20, 60},
         {ShaftLayout::Fold, {}, kDefaultShaftRadius, ToothFormKind::Involute}},
        {"clock pair",
         GearTrainConfig::SingleReduction,
         {64, 8, 20, 20, 20, 20},
         {ShaftLayout::Line, {}, kDefaultShaftRadius, ToothFormKind::Cycloidal}},
    };
    for (const auto& c : cases) {
        const TrainDrawing drawing = BuildTrainDrawing(
            CheckTrain(c.config, c.teeth, 2.0, ToothSizeUnit::Module, 20.0, c.options));
        const Difference d = Compare(drawing, 640, 400);
        EXPECT_LT(d.meanPerChannel, 2.0) << c.name;
        EXPECT_LT(d.shareOff, 0.01) << c.name;
    }
}

// The comparison does see a different picture: a train drawn with another
// tooth count differs far beyond the tolerance.
TEST(BackEnds, TheComparisonSeesADifferentTrain) {
    const TrainDrawing a =
        BuildTrainDrawing(CheckTrain(GearTrainConfig::SingleReduction, {23, 48, 20, 20, 20, 20},
                                     2.0, ToothSizeUnit::Module, 20.0));
    const TrainDrawing b =
        BuildTrainDrawing(CheckTrain(GearTrainConfig::SingleReduction, {24, 48, 20, 20, 20, 20},
                                     2.0, ToothSizeUnit::Module, 20.0));
    const ArgbImage one = RenderTrainDrawingImage(a, 640, 400);
    const ArgbImage other = RenderTrainDrawingImage(b, 640, 400);
    ASSERT_EQ(one.pixels.size(), 640u * 400u);
    ASSERT_EQ(other.pixels.size(), one.pixels.size());
    int off = 0;
    for (std::size_t i = 0; i < one.pixels.size(); ++i)
        off += one.pixels[i] != other.pixels[i];
    EXPECT_GT(off, 640 * 400 / 100);
}

}  // namespace
}  // namespace tervane
