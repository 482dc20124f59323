// The table of cairo and libpng functions opened at run time: all of it
// found in the real libraries; a library that is missing, or that lacks a
// function, is a clean "cannot draw" from every entry point.
#include "drawing/cairo_library.h"
#include "drawing/train_drawing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace tervane {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TrainDrawing PairDrawing() {
    return BuildTrainDrawing(CheckTrain(GearTrainConfig::SingleReduction, {20, 40, 20, 20, 20, 20},
                                        2.0, ToothSizeUnit::Module, 20.0));
}

TEST(CairoLibrary, TheRealLibrariesHaveEveryFunctionAndDrawAsTheEntryPointsDo) {
    const CairoLibrary library = LoadCairoLibrary(kCairoSoname, kPngSoname);
    ASSERT_EQ(library.error, "");
#define TERVANE_EXPECT_FOUND(name) EXPECT_NE(library.api.name, nullptr) << #name;
    TERVANE_CAIRO_FUNCTIONS(TERVANE_EXPECT_FOUND)
    TERVANE_PNG_FUNCTIONS(TERVANE_EXPECT_FOUND)
#undef TERVANE_EXPECT_FOUND
    const TrainDrawing drawing = PairDrawing();
    const RenderedFile png = RenderTrainDrawingFile(library, drawing, DrawingFormat::Png);
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.bytes, RenderTrainDrawingFile(drawing, DrawingFormat::Png).bytes);
    const ArgbImage image = RenderTrainDrawingImage(library, drawing, 64, 32);
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.pixels.size(), 64u * 32u);
}

TEST(CairoLibrary, WhatCannotBeLoadedIsACleanErrorFromEveryEntryPoint) {
    const struct {
        const char* cairo;
        const char* png;
        const char* named;  // the library the error names
        const char* why;
    } cases[] = {
        {"libtervane-absent.so.0", kPngSoname, "libtervane-absent.so.0",
         "cannot open shared object file"},
        {kCairoSoname, "libtervane-absent.so.0", "libtervane-absent.so.0",
         "cannot open shared object file"},
        // Libraries that open but lack the functions.
        {"libm.so.6", kPngSoname, "libm.so.6", "undefined symbol: cairo_"},
        {kCairoSoname, "libm.so.6", "libm.so.6", "undefined symbol: png_"},
    };
    const TrainDrawing drawing = PairDrawing();
    for (const auto& c : cases) {
        const CairoLibrary library = LoadCairoLibrary(c.cairo, c.png);
        EXPECT_THAT(library.error,
                    StartsWith(std::string("cannot draw: ") + c.named + " could not be loaded: "))
            << c.cairo << ", " << c.png;
        EXPECT_THAT(library.error, HasSubstr(c.why)) << c.cairo << ", " << c.png;
        // No half-filled table.
        EXPECT_EQ(library.api.cairo_create, nullptr);
        EXPECT_EQ(library.api.png_write_row, nullptr);
        for (const DrawingFormat format :
             {DrawingFormat::Png, DrawingFormat::Svg, DrawingFormat::Pdf}) {
            const RenderedFile file = RenderTrainDrawingFile(library, drawing, format);
            EXPECT_EQ(file.error, library.error);
            EXPECT_EQ(file.bytes, "");
        }
        const ArgbImage image = RenderTrainDrawingImage(library, drawing, 64, 32);
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.pixels.empty());
    }
}

}  // namespace
}  // namespace tervane
