#include "drawing/cairo_output.h"

#include "drawing/cairo_library.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <memory>
#include <numbers>
#include <string_view>

namespace tervane {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kMillimetresPerInchHere = 25.4;

void SetColour(const CairoApi& api, cairo_t* cr, Rgba c) {
    api.cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

void SetStroke(const CairoApi& api, cairo_t* cr, const Stroke& stroke) {
    SetColour(api, cr, stroke.colour);
    api.cairo_set_line_width(cr, stroke.width);
    api.cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (stroke.dash > 0.0) {
        const double dashes[2] = {stroke.dash, stroke.dash};
        api.cairo_set_dash(cr, dashes, 2, 0.0);
        api.cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    } else {
        api.cairo_set_dash(cr, nullptr, 0, 0.0);
    }
}

// Labels are painted as the glyphs' outlines (the same shapes at any size),
// or, for a document to read and search, as text in an embedded font.
enum class GlyphsAs { Outlines, Text };

class CairoPainter final : public Painter {
public:
    CairoPainter(const CairoApi& api, cairo_t* cr, GlyphsAs glyphs = GlyphsAs::Outlines)
        : m_api(api), m_cr(cr), m_glyphs(glyphs) {
        cairo_font_options_t* font = m_api.cairo_font_options_create();
        // Outlines as drawn, not fitted to the pixel grid: the same glyphs
        // at any scale, as the window draws them.
        m_api.cairo_font_options_set_hint_style(font, CAIRO_HINT_STYLE_NONE);
        m_api.cairo_font_options_set_hint_metrics(font, CAIRO_HINT_METRICS_OFF);
        m_api.cairo_font_options_set_antialias(font, CAIRO_ANTIALIAS_GRAY);
        m_api.cairo_set_font_options(m_cr, font);
        m_api.cairo_font_options_destroy(font);
    }

    void FillRect(const DrawingBox& box, Rgba colour) override {
        m_api.cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
        SetColour(m_api, m_cr, colour);
        m_api.cairo_rectangle(m_cr, box.minX, box.minY, box.Width(), box.Height());
        m_api.cairo_fill(m_cr);
        m_api.cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_DEFAULT);
    }

    void Polygon(const std::vector<Point2>& points, const Rgba* fill, const Stroke* edge) override {
        if (points.size() < 2)
            return;
        const auto path = [&] {
            m_api.cairo_new_path(m_cr);
            m_api.cairo_move_to(m_cr, points[0].x, points[0].y);
            for (std::size_t k = 1; k < points.size(); ++k)
                m_api.cairo_line_to(m_cr, points[k].x, points[k].y);
            m_api.cairo_close_path(m_cr);
        };
        if (fill) {
            path();
            m_api.cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
            m_api.cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
            SetColour(m_api, m_cr, *fill);
            m_api.cairo_fill(m_cr);
            m_api.cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_DEFAULT);
        }
        if (edge) {
            path();
            SetStroke(m_api, m_cr, *edge);
            m_api.cairo_stroke(m_cr);
        }
    }

    void Circle(Point2 centre, double radius, const Rgba* fill, const Stroke* edge) override {
        // Started at 3 o'clock and run counter-clockwise on the page, as
        // QPainter's ellipses run, so that dashes fall in the same places.
        const auto path = [&] {
            m_api.cairo_new_path(m_cr);
            m_api.cairo_arc_negative(m_cr, centre.x, centre.y, radius, 0.0,
                                     -2.0 * std::numbers::pi);
            m_api.cairo_close_path(m_cr);
        };
        if (fill) {
            path();
            SetColour(m_api, m_cr, *fill);
            m_api.cairo_fill(m_cr);
        }
        if (edge) {
            path();
            SetStroke(m_api, m_cr, *edge);
            m_api.cairo_stroke(m_cr);
        }
    }

    void Text(Point2 at, double capHeight, const std::string& text, const std::string& family,
              Rgba colour) override {
        if (m_glyphs == GlyphsAs::Text) {
            ShowText(at, capHeight, text, family, colour);
            return;
        }
        // The glyphs' outlines are taken at a modest size from a scratch
        // context and scaled to the label's height here: FreeType refuses
        // font sizes far from the usual (a label of a train of kilometre-
        // long teeth, in millimetres), whatever the transformation.
        constexpr double kLayoutCap = 64.0;
        cairo_t* scratch = Scratch();
        m_api.cairo_select_font_face(scratch, family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                     CAIRO_FONT_WEIGHT_NORMAL);
        // The font's own cap height (of an "H" at size 1) sets the size.
        m_api.cairo_set_font_size(scratch, 1.0);
        cairo_text_extents_t capital;
        m_api.cairo_text_extents(scratch, "H", &capital);
        if (!(capital.height > 0.0))
            return;
        m_api.cairo_set_font_size(scratch, kLayoutCap / capital.height);
        cairo_text_extents_t extents;
        m_api.cairo_text_extents(scratch, text.c_str(), &extents);
        m_api.cairo_new_path(scratch);
        m_api.cairo_move_to(scratch, -extents.x_advance / 2, kLayoutCap / 2);
        m_api.cairo_text_path(scratch, text.c_str());
        cairo_path_t* glyphs = m_api.cairo_copy_path(scratch);
        m_api.cairo_new_path(scratch);
        m_api.cairo_save(m_cr);
        m_api.cairo_new_path(m_cr);
        m_api.cairo_translate(m_cr, at.x, at.y);
        m_api.cairo_scale(m_cr, capHeight / kLayoutCap, capHeight / kLayoutCap);
        m_api.cairo_append_path(m_cr, glyphs);
        SetColour(m_api, m_cr, colour);
        m_api.cairo_fill(m_cr);
        m_api.cairo_restore(m_cr);
        m_api.cairo_path_destroy(glyphs);
    }

    ~CairoPainter() override {
        if (m_scratch) {
            cairo_surface_t* surface = m_api.cairo_get_target(m_scratch);
            m_api.cairo_destroy(m_scratch);
            m_api.cairo_surface_destroy(surface);
        }
    }
    CairoPainter(const CairoPainter&) = delete;
    CairoPainter& operator=(const CairoPainter&) = delete;

private:
    // The text in the font at the size of the cap height, centred as the
    // outlines are: a document's sizes are the usual ones.
    void ShowText(Point2 at, double capHeight, const std::string& text, const std::string& family,
                  Rgba colour) {
        m_api.cairo_select_font_face(m_cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                     CAIRO_FONT_WEIGHT_NORMAL);
        m_api.cairo_set_font_size(m_cr, 1.0);
        cairo_text_extents_t capital;
        m_api.cairo_text_extents(m_cr, "H", &capital);
        if (!(capital.height > 0.0) || !(capHeight > 0.0))
            return;
        m_api.cairo_set_font_size(m_cr, capHeight / capital.height);
        cairo_text_extents_t extents;
        m_api.cairo_text_extents(m_cr, text.c_str(), &extents);
        m_api.cairo_new_path(m_cr);
        m_api.cairo_move_to(m_cr, at.x - extents.x_advance / 2, at.y + capHeight / 2);
        SetColour(m_api, m_cr, colour);
        m_api.cairo_show_text(m_cr, text.c_str());
        m_api.cairo_new_path(m_cr);
    }

    // A context on a one-pixel picture with the same font options, where
    // the glyphs' outlines are laid out.
    cairo_t* Scratch() {
        if (!m_scratch) {
            cairo_surface_t* surface = m_api.cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
            m_scratch = m_api.cairo_create(surface);
            cairo_font_options_t* font = m_api.cairo_font_options_create();
            m_api.cairo_get_font_options(m_cr, font);
            m_api.cairo_set_font_options(m_scratch, font);
            m_api.cairo_font_options_destroy(font);
        }
        return m_scratch;
    }

    const CairoApi& m_api;
    cairo_t* m_cr;
    GlyphsAs m_glyphs;
    cairo_t* m_scratch = nullptr;
};

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
    decltype(&::cairo_surface_destroy) destroy;
    void operator()(cairo_surface_t* s) const { destroy(s); }
};
struct ContextDeleter {
    decltype(&::cairo_destroy) destroy;
    void operator()(cairo_t* c) const { destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

Surface OwnedSurface(const CairoApi& api, cairo_surface_t* surface) {
    return Surface(surface, {api.cairo_surface_destroy});
}
Context OwnedContext(const CairoApi& api, cairo_t* cr) {
    return Context(cr, {api.cairo_destroy});
}

DrawingBox ExtentOrUnit(const TrainDrawing& drawing) {
    return drawing.extent.Empty() ? DrawingBox{0, 0, 1, 1} : drawing.extent;
}

// Paints a vector surface whose user space is the drawing's length unit,
// moved so that the extent starts at the origin.
std::string PaintVector(const CairoApi& api, cairo_surface_t* surface, const TrainDrawing& drawing,
                        double unitScale) {
    const DrawingBox box = ExtentOrUnit(drawing);
    Context cr = OwnedContext(api, api.cairo_create(surface));
    api.cairo_scale(cr.get(), unitScale, unitScale);
    CairoPainter painter(api, cr.get());
    const DrawingBox target{0, 0, box.Width(), box.Height()};
    RenderTrainDrawing(drawing, painter, target, kVectorPaintOptions);
    if (api.cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return api.cairo_status_to_string(api.cairo_status(cr.get()));
    cr.reset();
    api.cairo_surface_finish(surface);
    if (api.cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return api.cairo_status_to_string(api.cairo_surface_status(surface));
    return {};
}

// cairo names the SVG's one group after its surface, and numbers surfaces
// within the process: a program's seventh drawing would say "surface7"
// where its first says "surface1". The group is named as a process's first
// drawing names it, so that the same drawing is the same file wherever and
// whenever it is made (the command line's and the window's alike).
void NameGroupAsFirst(std::string& svg) {
    constexpr std::string_view kGroup = "<g id=\"surface";
    const std::size_t at = svg.find(kGroup);
    if (at == std::string::npos)
        return;
    const std::size_t digits = at + kGroup.size();
    std::size_t end = digits;
    while (end < svg.size() && svg[end] >= '0' && svg[end] <= '9')
        ++end;
    svg.replace(digits, end - digits, "1");
}

// Rows painted at a time: the PNG is painted and encoded in strips of this
// many rows, so that a picture of the largest size (10000 x 4000 pixels)
// needs a strip's pixels in memory (16 MB at that width), not the whole
// picture's (160 MB).
constexpr int kStripRows = 400;

// The bytes of the PNG being encoded on this thread. libpng's write
// callback is given only the png_struct; the io pointer kept in it is read
// through libpng (png_get_io_ptr), and the callback has no table to call it
// with.
thread_local std::string* tPngBytes = nullptr;

void AppendPng(png_structp, png_bytep data, png_size_t length) {
    tPngBytes->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// The PNG of the drawing fitted into `pixels`, painted strip by strip. On
// failure `bytes` is cleared and the reason returned.
std::string EncodePngInStrips(const CairoApi& api, const TrainDrawing& drawing, PixelSize pixels,
                              std::string& bytes) {
    png_structp png = api.png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return "out of memory";
    png_infop info = api.png_create_info_struct(png);
    // Everything a longjmp could skip lives outside this frame or is plain.
    std::vector<png_byte> row(static_cast<std::size_t>(pixels.width) * 3);
    cairo_surface_t* volatile strip = nullptr;
    // png_jmpbuf(png), through the table.
    if (!info || setjmp(*api.png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
        if (strip)
            api.cairo_surface_destroy(strip);
        api.png_destroy_write_struct(&png, info ? &info : nullptr);
        tPngBytes = nullptr;
        bytes.clear();
        return "the PNG could not be encoded";
    }
    tPngBytes = &bytes;
    api.png_set_write_fn(png, nullptr, AppendPng, NoFlush);
    api.png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width),
                     static_cast<png_uint_32>(pixels.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Quick filters and compression: drawings are flat colour.
    api.png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    api.png_set_compression_level(png, 3);
    api.png_write_info(png, info);
    const DrawingBox target{0, 0, static_cast<double>(pixels.width),
                            static_cast<double>(pixels.height)};
    for (int top = 0; top < pixels.height; top += kStripRows) {
        const int rows = std::min(kStripRows, pixels.height - top);
        strip = api.cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, rows);
        if (api.cairo_surface_status(strip) != CAIRO_STATUS_SUCCESS)
            api.png_error(png, "no memory for a strip");
        cairo_t* cr = api.cairo_create(strip);
        api.cairo_translate(cr, 0, -top);
        {
            CairoPainter painter(api, cr);
            RenderTrainDrawing(drawing, painter, target);
        }
        api.cairo_destroy(cr);
        api.cairo_surface_flush(strip);
        const unsigned char* data = api.cairo_image_surface_get_data(strip);
        const int stride = api.cairo_image_surface_get_stride(strip);
        for (int y = 0; y < rows; ++y) {
            const auto* pixel = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < pixels.width; ++x) {
                row[3 * x] = static_cast<png_byte>(pixel[x] >> 16);
                row[3 * x + 1] = static_cast<png_byte>(pixel[x] >> 8);
                row[3 * x + 2] = static_cast<png_byte>(pixel[x]);
            }
            api.png_write_row(png, row.data());
        }
        api.cairo_surface_destroy(strip);
        strip = nullptr;
    }
    api.png_write_end(png, info);
    api.png_destroy_write_struct(&png, &info);
    tPngBytes = nullptr;
    return {};
}

}  // namespace

PixelSize PngSizeFor(const DrawingBox& extent, const RasterSize& size) {
    if (extent.Empty())
        return {size.width, std::max(1, size.width / 2)};
    double width = size.width;
    double height = width * extent.Height() / extent.Width();
    if (height > size.maxHeight) {
        width *= size.maxHeight / height;
        height = size.maxHeight;
    }
    return {std::max(1, static_cast<int>(std::lround(width))),
            std::max(1, static_cast<int>(std::lround(height)))};
}

ArgbImage RenderTrainDrawingImage(const CairoLibrary& library, const TrainDrawing& drawing,
                                  int width, int height, const PaintOptions& options) {
    ArgbImage image;
    if (!library.error.empty())
        return image;
    const CairoApi& api = library.api;
    Surface surface =
        OwnedSurface(api, api.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (api.cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return image;
    {
        Context cr = OwnedContext(api, api.cairo_create(surface.get()));
        CairoPainter painter(api, cr.get());
        RenderTrainDrawing(drawing, painter,
                           {0, 0, static_cast<double>(width), static_cast<double>(height)},
                           options);
    }
    api.cairo_surface_flush(surface.get());
    const unsigned char* data = api.cairo_image_surface_get_data(surface.get());
    const int stride = api.cairo_image_surface_get_stride(surface.get());
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        std::copy(row, row + width, image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return image;
}

RenderedFile RenderTrainDrawingFile(const CairoLibrary& library, const TrainDrawing& drawing,
                                    DrawingFormat format, const RasterSize& size) {
    RenderedFile file;
    if (!library.error.empty()) {
        file.error = library.error;
        return file;
    }
    const CairoApi& api = library.api;
    const DrawingBox box = ExtentOrUnit(drawing);
    const bool inches = drawing.unit == ToothSizeUnit::DiametralPitch;
    switch (format) {
    case DrawingFormat::Png:
        file.error = EncodePngInStrips(api, drawing, PngSizeFor(drawing.extent, size), file.bytes);
        break;
    case DrawingFormat::Svg: {
        // User units of the drawing's length unit, the document sized in it.
        Surface surface =
            OwnedSurface(api, api.cairo_svg_surface_create_for_stream(AppendBytes, &file.bytes,
                                                                      box.Width(), box.Height()));
        api.cairo_svg_surface_set_document_unit(surface.get(),
                                                inches ? CAIRO_SVG_UNIT_IN : CAIRO_SVG_UNIT_MM);
        api.cairo_svg_surface_restrict_to_version(surface.get(), CAIRO_SVG_VERSION_1_1);
        file.error = PaintVector(api, surface.get(), drawing, 1.0);
        NameGroupAsFirst(file.bytes);
        break;
    }
    case DrawingFormat::Pdf: {
        // PDF pages are measured in points: 72 to the inch.
        const double pointsPerUnit =
            inches ? kPointsPerInch : kPointsPerInch / kMillimetresPerInchHere;
        Surface surface =
            OwnedSurface(api, api.cairo_pdf_surface_create_for_stream(
                                  AppendBytes, &file.bytes, box.Width() * pointsPerUnit,
                                  box.Height() * pointsPerUnit));
        api.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, "Gear train");
        file.error = PaintVector(api, surface.get(), drawing, pointsPerUnit);
        break;
    }
    }
    if (!file.error.empty())
        file.bytes.clear();
    return file;
}

RenderedFile RenderTablePdf(const CairoLibrary& library, const TableDocument& document,
                            const TableStyle& style) {
    RenderedFile file;
    if (!library.error.empty()) {
        file.error = library.error;
        return file;
    }
    const CairoApi& api = library.api;
    const TableLayout layout = LayOutTable(document, style);
    // The page in points, 72 to the inch; the layout in millimetres.
    const double pointsPerMillimetre = kPointsPerInch / kMillimetresPerInchHere;
    Surface surface =
        OwnedSurface(api, api.cairo_pdf_surface_create_for_stream(
                              AppendBytes, &file.bytes, style.page.width * pointsPerMillimetre,
                              style.page.height * pointsPerMillimetre));
    api.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                       document.title.c_str());
    if (!document.created.empty())
        api.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE,
                                           document.created.c_str());
    {
        Context cr = OwnedContext(api, api.cairo_create(surface.get()));
        {
            CairoPainter painter(api, cr.get(), GlyphsAs::Text);
            const DeviceTransform toPoints{pointsPerMillimetre, 0.0, 0.0};
            for (std::size_t page = 0; page < layout.pages.size(); ++page) {
                PaintTablePage(document, layout, page, painter, toPoints);
                api.cairo_show_page(cr.get());
            }
        }
        if (api.cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
            file.error = api.cairo_status_to_string(api.cairo_status(cr.get()));
    }
    api.cairo_surface_finish(surface.get());
    if (file.error.empty() && api.cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        file.error = api.cairo_status_to_string(api.cairo_surface_status(surface.get()));
    if (!file.error.empty())
        file.bytes.clear();
    return file;
}

TrainDrawing BuildFileDrawing(const TrainCheck& train, DrawingFormat format,
                              const RasterSize& size) {
    return BuildTrainDrawing(train,
                             format == DrawingFormat::Png
                                 ? ResolutionForPixels(train, std::max(size.width, size.maxHeight))
                                 : ResolutionForPrint(train.unit));
}

ArgbImage RenderTrainDrawingImage(const TrainDrawing& drawing, int width, int height,
                                  const PaintOptions& options) {
    return RenderTrainDrawingImage(TheCairoLibrary(), drawing, width, height, options);
}

RenderedFile RenderTrainDrawingFile(const TrainDrawing& drawing, DrawingFormat format,
                                    const RasterSize& size) {
    return RenderTrainDrawingFile(TheCairoLibrary(), drawing, format, size);
}

RenderedFile RenderTablePdf(const TableDocument& document, const TableStyle& style) {
    return RenderTablePdf(TheCairoLibrary(), document, style);
}

}  // namespace tervane
