// The table document's layout and painting, recorded call by call; the
// width estimate against the font's real widths; its PDF through cairo.
#include "drawing/table_drawing.h"
#include "drawing/cairo_library.h"
#include "drawing/cairo_output.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace tervane {
namespace {

struct TextCall {
    Point2 at;
    double cap = 0.0;
    std::string text;
};

class RecordingPainter final : public Painter {
public:
    void FillRect(const DrawingBox& box, Rgba colour) override { rects.push_back({box, colour}); }
    void Polygon(const std::vector<Point2>&, const Rgba*, const Stroke*) override { ++others; }
    void Circle(Point2, double, const Rgba*, const Stroke*) override { ++others; }
    void Text(Point2 at, double capHeight, const std::string& text, const std::string&,
              Rgba) override {
        texts.push_back({at, capHeight, text});
    }

    struct Rect {
        DrawingBox box;
        Rgba colour;
    };
    std::vector<Rect> rects;
    std::vector<TextCall> texts;
    int others = 0;
};

// A chart-like table: `rows` rows, every 7th marked, one long cell.
TableDocument Sample(std::size_t rows, const std::string& longCell = "0.00344 in per inch finer") {
    TableDocument document;
    document.title = "Thread chart: 20x2,21,30 on a 1.5mm leadscrew";
    document.subtitle = "2027-01-01; compound; within 2000 ppm";
    document.headings = {"Thread", "A", "B", "C", "D", "Cuts", "Error ppm", "Over length", "Fit"};
    for (std::size_t r = 0; r < rows; ++r) {
        TableRow row;
        row.cells = {
            std::to_string(r + 1) + "tpi", "20",  "50", "-", "127", "4.515555556tpi", "+3457",
            r == 3 ? longCell : "exact",   "fits"};
        row.marked = r % 7 == 6;
        document.rows.push_back(row);
    }
    document.markLegend = "* no train within the accuracy";
    return document;
}

// The texts painted on each page, by page, through a transform of 2 units a
// millimetre moved by (5, 7), to see that the painting maps what it lays out.
std::vector<RecordingPainter> PaintAll(const TableDocument& document, const TableLayout& layout,
                                       const DeviceTransform& transform) {
    std::vector<RecordingPainter> pages(layout.pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p)
        PaintTablePage(document, layout, p, pages[p], transform);
    return pages;
}

double Unmap(const DeviceTransform& t, double device, double offset) {
    return (device - offset) / t.scale;
}

// Rows fill each page in order, as many as fit above the legend; every page
// has the title, the subtitle, the headings in their columns and its number;
// each cell's text is centred in its column, which holds the longest.
TEST(TableLayout, PagesRowsWithTheHeadingsAndNumbersOnEach) {
    const TableDocument document = Sample(130);
    const TableLayout layout = LayOutTable(document);
    ASSERT_GT(layout.rowsPerPage, 20U);
    const std::size_t expectedPages = (130 + layout.rowsPerPage - 1) / layout.rowsPerPage;
    ASSERT_EQ(layout.pages.size(), expectedPages);
    ASSERT_GE(expectedPages, 3U);
    // The last row of a full page ends above the legend; one more would not.
    const double lastBottom =
        layout.firstRowTop + static_cast<double>(layout.rowsPerPage) * layout.rowHeight;
    EXPECT_LE(lastBottom, layout.legendY - layout.cellCap / 2);
    EXPECT_GT(lastBottom + layout.rowHeight, layout.legendY - layout.rowHeight - 1e-9);
    EXPECT_EQ(layout.tableLeft, layout.columnLeft.front());
    EXPECT_GE(layout.markCentreX, 15.0);
    EXPECT_LE(layout.tableRight, 210.0 - 15.0 + 1e-9);

    const DeviceTransform transform{2.0, 5.0, 7.0};
    const std::vector<RecordingPainter> pages = PaintAll(document, layout, transform);
    std::size_t nextRow = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        std::map<std::string, int> seen;
        for (const TextCall& call : pages[p].texts)
            ++seen[call.text];
        EXPECT_EQ(seen[document.title], 1);
        EXPECT_EQ(seen[document.subtitle], 1);
        EXPECT_EQ(seen[PageNumberText(p + 1, pages.size())], 1);
        EXPECT_EQ(seen["* no train within the accuracy"], layout.pages[p].hasMarked ? 1 : 0);

        // The texts on the row lines, by their line: the headings first.
        std::map<long, std::vector<TextCall>> byLine;
        for (const TextCall& call : pages[p].texts) {
            const double y = Unmap(transform, call.at.y, transform.dy);
            if (y >= layout.headingTop && y < layout.legendY - layout.rowHeight)
                byLine[std::lround(y * 1000)].push_back(call);
        }
        auto line = byLine.begin();
        ASSERT_NE(line, byLine.end());
        std::vector<std::string> headings;
        for (const TextCall& call : line->second)
            headings.push_back(call.text);
        EXPECT_EQ(headings, document.headings);
        ++line;
        const std::size_t count = layout.pages[p].rowCount;
        EXPECT_EQ(count, std::min(layout.rowsPerPage, 130 - nextRow));
        for (std::size_t k = 0; k < count; ++k, ++line, ++nextRow) {
            ASSERT_NE(line, byLine.end());
            const TableRow& row = document.rows[nextRow];
            std::vector<TextCall> cells = line->second;
            if (row.marked) {
                ASSERT_EQ(cells.front().text, "*");
                EXPECT_NEAR(Unmap(transform, cells.front().at.x, transform.dx), layout.markCentreX,
                            1e-9);
                cells.erase(cells.begin());
            }
            ASSERT_EQ(cells.size(), row.cells.size());
            for (std::size_t c = 0; c < cells.size(); ++c) {
                EXPECT_EQ(cells[c].text, row.cells[c]);
                const double centre = Unmap(transform, cells[c].at.x, transform.dx);
                EXPECT_NEAR(centre, layout.columnLeft[c] + layout.columnWidth[c] / 2, 1e-9);
                EXPECT_NEAR(cells[c].cap, layout.cellCap * transform.scale, 1e-12);
                EXPECT_LE(EstimateTextWidth(row.cells[c], layout.cellCap), layout.columnWidth[c]);
            }
        }
        EXPECT_EQ(line, byLine.end()) << "a text beyond the page's rows";
    }
    EXPECT_EQ(nextRow, document.rows.size());
}

// A marked row is shaded across the table's width, on its line.
TEST(TableLayout, AMarkedRowIsShaded) {
    const TableDocument document = Sample(10);
    const TableLayout layout = LayOutTable(document);
    RecordingPainter painter;
    PaintTablePage(document, layout, 0, painter, {1.0, 0.0, 0.0});
    const double top = layout.firstRowTop + 6 * layout.rowHeight;  // row 7 is marked
    int shades = 0;
    for (const auto& rect : painter.rects)
        if (rect.box.minY == top && rect.box.maxY == top + layout.rowHeight &&
            rect.box.minX == layout.tableLeft && rect.box.maxX == layout.tableRight)
            ++shades;
    EXPECT_EQ(shades, 1);
    EXPECT_EQ(painter.rects.front().box.maxX, 210.0) << "the page is painted first";
    EXPECT_EQ(painter.rects.front().box.maxY, 297.0);
}

// Columns too wide for the page at the usual size: the cells are made
// smaller until the table fits between the margins; the longest cell
// still fits its column. An empty table is one page with its headings.
TEST(TableLayout, AWideTableIsMadeSmallerToFitThePage) {
    const TableDocument wide = Sample(5, std::string(60, 'x'));
    const TableStyle style;
    const TableLayout layout = LayOutTable(wide, style);
    EXPECT_LT(layout.cellCap, style.cellCap);
    EXPECT_GE(layout.cellCap, style.smallestCellCap);
    EXPECT_GE(layout.markCentreX - layout.cellCap, style.margin - 1e-9);
    EXPECT_NEAR(layout.tableRight, style.page.width - style.margin, 1e-9);
    EXPECT_LE(EstimateTextWidth(std::string(60, 'x'), layout.cellCap), layout.columnWidth[7]);
    // Never smaller than the smallest size: a table too wide even then
    // runs past the margin rather than becoming unreadable.
    const TableLayout tooWide = LayOutTable(Sample(5, std::string(300, 'x')), style);
    EXPECT_EQ(tooWide.cellCap, style.smallestCellCap);
    EXPECT_LE(EstimateTextWidth(std::string(300, 'x'), tooWide.cellCap), tooWide.columnWidth[7]);

    // A title too long for the line at its size is made smaller to fit.
    TableDocument longTitle = Sample(5);
    longTitle.title = "Thread chart: " + std::string(120, '2') + " on a 1.5mm leadscrew";
    const TableLayout titled = LayOutTable(longTitle, style);
    EXPECT_LT(titled.titleCap, style.titleCap);
    EXPECT_NEAR(EstimateTextWidth(longTitle.title, titled.titleCap),
                style.page.width - 2 * style.margin, 1e-9);
    EXPECT_EQ(titled.subtitleCap, style.subtitleCap);
    RecordingPainter painted;
    PaintTablePage(longTitle, titled, 0, painted, {1.0, 0.0, 0.0});
    ASSERT_GE(painted.texts.size(), 1U);
    EXPECT_EQ(painted.texts.front().text, longTitle.title);
    EXPECT_EQ(painted.texts.front().cap, titled.titleCap);

    TableStyle landscape;
    landscape.page = {297.0, 210.0};
    const TableLayout across = LayOutTable(Sample(130), landscape);
    const TableLayout down = LayOutTable(Sample(130));
    EXPECT_LT(across.rowsPerPage, down.rowsPerPage);
    EXPECT_EQ(across.page.width, 297.0);

    TableDocument empty = Sample(0);
    const TableLayout none = LayOutTable(empty);
    ASSERT_EQ(none.pages.size(), 1U);
    RecordingPainter painter;
    PaintTablePage(empty, none, 0, painter, {1.0, 0.0, 0.0});
    const auto has = [&](const std::string& text) {
        return std::any_of(painter.texts.begin(), painter.texts.end(),
                           [&](const TextCall& call) { return call.text == text; });
    };
    EXPECT_TRUE(has("Thread"));
    EXPECT_TRUE(has("page 1 of 1"));
}

// The estimate is never short of the real width in DejaVu Sans (the font
// painted), for every printable character and for a chart's texts; and not
// more than twice it for those texts.
TEST(TextWidthEstimate, HoldsTheFontsRealWidth) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    // The painters' font options: outlines and advances as designed, not
    // fitted to the pixel grid.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 100.0);
    cairo_text_extents_t capital;
    cairo_text_extents(cr, "H", &capital);
    ASSERT_GT(capital.height, 0.0);
    const double cap = capital.height;
    EXPECT_NEAR(cap / 100.0, 0.729, 0.01) << "DejaVu Sans's capitals";
    std::vector<std::string> texts = {
        "4.515555556tpi",
        "0.00344 in per inch coarser",
        "Error over length",
        "not checked",
        "+3457",
        "-2245",
        "Thread chart: 20x2,21,30,35,40x2,45-55/5 on a 1.5mm leadscrew",
        "mmmmwwwwMMMMWWWW",
        "page 12 of 13",
        "1.25mod",
        "16dp"};
    for (char c = ' '; c <= '~'; ++c)
        texts.emplace_back(1, c);
    for (const std::string& text : texts) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.c_str(), &extents);
        EXPECT_GE(EstimateTextWidth(text, cap), extents.x_advance) << "'" << text << "'";
        if (text.size() > 4) {
            EXPECT_LE(EstimateTextWidth(text, cap), 2.0 * extents.x_advance) << text;
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Through cairo: a PDF of the layout's pages, the same bytes for the same
// document; without cairo, the reason and no bytes.
TEST(TablePdf, IsTheSameFileForTheSameDocument) {
    TableDocument document = Sample(130);
    document.created = "2027-01-01T00:00:00Z";
    const RenderedFile first = RenderTablePdf(document);
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(first.bytes.substr(0, 5), "%PDF-");
    EXPECT_EQ(RenderTablePdf(document).bytes, first.bytes);
    // One page object per laid-out page ("<< /Type /Page % 1" as cairo writes them).
    const std::size_t pages = LayOutTable(document).pages.size();
    std::size_t count = 0;
    for (std::size_t at = 0; (at = first.bytes.find("/Type /Page %", at)) != std::string::npos;
         ++at)
        ++count;
    EXPECT_EQ(count, pages);

    const CairoLibrary missing = LoadCairoLibrary("libcairo-not-here.so.2", kPngSoname);
    const RenderedFile none = RenderTablePdf(missing, document);
    EXPECT_NE(none.error, "");
    EXPECT_EQ(none.bytes, "");
}

}  // namespace
}  // namespace tervane
