// cairo and libpng, opened at the first drawing rather than at start-up.
//
// The program does not link them: their own dependencies (X11, xcb,
// fontconfig, FreeType, ...) would be loaded at every start of
// tervane-cli, for the commands that never draw too. The drawing code
// calls them through one table of function pointers, filled by dlopen and
// dlsym once, on first use. Their headers still give the types.
#pragma once

#include "drawing/cairo_output.h"

#include <png.h>

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <string>

namespace tervane {

// Every function the drawing calls, one line each, by library.
#define TERVANE_CAIRO_FUNCTIONS(X)           \
    X(cairo_append_path)                     \
    X(cairo_arc_negative)                    \
    X(cairo_close_path)                      \
    X(cairo_copy_path)                       \
    X(cairo_create)                          \
    X(cairo_destroy)                         \
    X(cairo_fill)                            \
    X(cairo_font_options_create)             \
    X(cairo_font_options_destroy)            \
    X(cairo_font_options_set_antialias)      \
    X(cairo_font_options_set_hint_metrics)   \
    X(cairo_font_options_set_hint_style)     \
    X(cairo_get_font_options)                \
    X(cairo_get_target)                      \
    X(cairo_image_surface_create)            \
    X(cairo_image_surface_get_data)          \
    X(cairo_image_surface_get_stride)        \
    X(cairo_line_to)                         \
    X(cairo_move_to)                         \
    X(cairo_new_path)                        \
    X(cairo_path_destroy)                    \
    X(cairo_pdf_surface_create_for_stream)   \
    X(cairo_pdf_surface_set_metadata)        \
    X(cairo_rectangle)                       \
    X(cairo_restore)                         \
    X(cairo_save)                            \
    X(cairo_scale)                           \
    X(cairo_select_font_face)                \
    X(cairo_set_antialias)                   \
    X(cairo_set_dash)                        \
    X(cairo_set_fill_rule)                   \
    X(cairo_set_font_options)                \
    X(cairo_set_font_size)                   \
    X(cairo_set_line_cap)                    \
    X(cairo_set_line_join)                   \
    X(cairo_set_line_width)                  \
    X(cairo_set_source_rgba)                 \
    X(cairo_show_page)                       \
    X(cairo_show_text)                       \
    X(cairo_status)                          \
    X(cairo_status_to_string)                \
    X(cairo_stroke)                          \
    X(cairo_surface_destroy)                 \
    X(cairo_surface_finish)                  \
    X(cairo_surface_flush)                   \
    X(cairo_surface_status)                  \
    X(cairo_svg_surface_create_for_stream)   \
    X(cairo_svg_surface_restrict_to_version) \
    X(cairo_svg_surface_set_document_unit)   \
    X(cairo_text_extents)                    \
    X(cairo_text_path)                       \
    X(cairo_translate)

// png_jmpbuf is a macro over png_set_longjmp_fn: call that one instead.
#define TERVANE_PNG_FUNCTIONS(X) \
    X(png_create_info_struct)    \
    X(png_create_write_struct)   \
    X(png_destroy_write_struct)  \
    X(png_error)                 \
    X(png_set_compression_level) \
    X(png_set_filter)            \
    X(png_set_IHDR)              \
    X(png_set_longjmp_fn)        \
    X(png_set_write_fn)          \
    X(png_write_end)             \
    X(png_write_info)            \
    X(png_write_row)

struct CairoApi {
    // A name, not an expression: it cannot be parenthesized.
    // NOLINTNEXTLINE(bugprone-macro-parentheses)
#define TERVANE_POINTER(name) decltype(&::name) name = nullptr;
    TERVANE_CAIRO_FUNCTIONS(TERVANE_POINTER)
    TERVANE_PNG_FUNCTIONS(TERVANE_POINTER)
#undef TERVANE_POINTER
};

// The table, or why it could not be filled ("cannot draw: libcairo.so.2
// could not be loaded: ..."); every pointer is set when error is empty.
struct CairoLibrary {
    CairoApi api;
    std::string error;
};

inline constexpr const char* kCairoSoname = "libcairo.so.2";
inline constexpr const char* kPngSoname = "libpng16.so.16";

// Opens the two libraries by these names (the loader's usual search) and
// looks every function up. A library that opened is kept open for the
// life of the process if everything was found, and closed otherwise.
CairoLibrary LoadCairoLibrary(const char* cairoSoname, const char* pngSoname);

// LoadCairoLibrary(kCairoSoname, kPngSoname), once per process, on the
// first call (from any thread).
const CairoLibrary& TheCairoLibrary();

// The entry points of cairo_output.h, drawn with the given library: with
// one that did not load, an empty image and a file with the load's error.
ArgbImage RenderTrainDrawingImage(const CairoLibrary& library, const TrainDrawing& drawing,
                                  int width, int height, const PaintOptions& options = {});
RenderedFile RenderTrainDrawingFile(const CairoLibrary& library, const TrainDrawing& drawing,
                                    DrawingFormat format,
                                    const RasterSize& size = kDefaultRasterSize);
RenderedFile RenderTablePdf(const CairoLibrary& library, const TableDocument& document,
                            const TableStyle& style = {});

}  // namespace tervane
