#include "drawing/table_drawing.h"

#include <algorithm>
#include <cmath>

namespace tervane {

namespace {

constexpr Rgba kInk{0, 0, 0, 255};
constexpr Rgba kPaper{255, 255, 255, 255};
constexpr Rgba kMarkShade{255, 226, 168, 255};
constexpr Rgba kRowRule{200, 200, 200, 255};

constexpr double kHeadingRule = 0.3;  // mm
constexpr double kRowRuleWidth = 0.1;

// The characters' widths in cap heights, by class (see EstimateTextWidth).
constexpr double kNarrow = 0.6;
constexpr double kWide = 1.4;
constexpr double kCapital = 1.15;
constexpr double kOther = 0.9;

double CharacterWidth(unsigned char c) {
    constexpr std::string_view narrow = " .,:;'!|()[]-/\\iljftrI";
    constexpr std::string_view wide = "mwMW%@";
    constexpr std::string_view capitalLike = "+=<>~#&*^_$?";
    if (c >= 0x80)  // a character beyond ASCII: counted once, as wide, at its first byte
        return (c & 0xC0) == 0x80 ? 0.0 : kWide;
    if (narrow.find(static_cast<char>(c)) != std::string_view::npos)
        return kNarrow;
    if (wide.find(static_cast<char>(c)) != std::string_view::npos)
        return kWide;
    if ((c >= 'A' && c <= 'Z') || capitalLike.find(static_cast<char>(c)) != std::string_view::npos)
        return kCapital;
    return kOther;
}

// The widest cell of each column (the heading counted) at a cap height of 1.
std::vector<double> WidestAtUnitCap(const TableDocument& document) {
    std::vector<double> widest(document.headings.size(), 0.0);
    for (std::size_t c = 0; c < widest.size(); ++c)
        widest[c] = EstimateTextWidth(document.headings[c], 1.0);
    for (const TableRow& row : document.rows)
        for (std::size_t c = 0; c < row.cells.size() && c < widest.size(); ++c)
            widest[c] = std::max(widest[c], EstimateTextWidth(row.cells[c], 1.0));
    return widest;
}

// The cap height at which `text` is at most `width` wide, at most `cap`.
double CapToFit(std::string_view text, double cap, double width) {
    const double unit = EstimateTextWidth(text, 1.0);
    return unit > 0.0 ? std::min(cap, width / unit) : cap;
}

DrawingBox MapBox(const DeviceTransform& t, double left, double top, double right, double bottom) {
    const Point2 a = t.Map({left, top});
    const Point2 b = t.Map({right, bottom});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

double EstimateTextWidth(std::string_view text, double capHeight) {
    double width = 0.0;
    for (const char c : text)
        width += CharacterWidth(static_cast<unsigned char>(c));
    return width * capHeight;
}

std::string PageNumberText(std::size_t page, std::size_t pages) {
    return "page " + std::to_string(page) + " of " + std::to_string(pages);
}

TableLayout LayOutTable(const TableDocument& document, const TableStyle& style) {
    TableLayout layout;
    layout.page = style.page;
    layout.family = style.family;
    const double available = std::max(0.0, style.page.width - 2.0 * style.margin);
    const double markUnit = EstimateTextWidth("*", 1.0) + style.padding;

    // Every width is in proportion to the cap height: the size that fits
    // the columns (and the mark before them) in the page's width.
    const std::vector<double> widest = WidestAtUnitCap(document);
    double unitTotal = markUnit;
    for (const double w : widest)
        unitTotal += w + 2.0 * style.padding;
    double cap = style.cellCap;
    if (unitTotal * cap > available && unitTotal > 0.0)
        cap = std::max(style.smallestCellCap, available / unitTotal);
    layout.cellCap = cap;
    layout.rowHeight = style.rowPitch * cap;

    double total = 0.0;
    for (const double w : widest) {
        layout.columnWidth.push_back((w + 2.0 * style.padding) * cap);
        total += layout.columnWidth.back();
    }
    const double markWidth = markUnit * cap;
    layout.tableLeft =
        style.margin + markWidth + std::max(0.0, (available - markWidth - total) / 2);
    double x = layout.tableLeft;
    for (const double w : layout.columnWidth) {
        layout.columnLeft.push_back(x);
        x += w;
    }
    layout.tableRight = x;
    layout.markCentreX = layout.tableLeft - markWidth / 2;

    // From the top: the title, the subtitle, the headings, the rows; from
    // the bottom: the page number and, above it, the legend.
    const double titleCap = CapToFit(document.title, style.titleCap, available);
    const double subtitleCap = CapToFit(document.subtitle, style.subtitleCap, available);
    layout.titleCap = titleCap;
    layout.subtitleCap = subtitleCap;
    layout.legendCap = CapToFit(document.markLegend, cap, available);
    double y = style.margin;
    layout.titleY = y + titleCap / 2;
    y += 2.0 * titleCap;
    layout.subtitleY = y + subtitleCap / 2;
    y += 2.4 * subtitleCap;
    layout.headingTop = y;
    layout.firstRowTop = y + layout.rowHeight + kHeadingRule;
    layout.footerY = style.page.height - style.margin - cap / 2;
    layout.legendY = layout.footerY - 2.0 * layout.rowHeight;
    const bool anyMarked = std::any_of(document.rows.begin(), document.rows.end(),
                                       [](const TableRow& row) { return row.marked; });
    const double bottom = anyMarked && !document.markLegend.empty()
                              ? layout.legendY - layout.rowHeight
                              : layout.footerY - layout.rowHeight;
    layout.rowsPerPage = static_cast<std::size_t>(
        std::max(1.0, std::floor((bottom - layout.firstRowTop) / layout.rowHeight)));

    for (std::size_t first = 0; first < document.rows.size(); first += layout.rowsPerPage) {
        TablePage page;
        page.firstRow = first;
        page.rowCount = std::min(layout.rowsPerPage, document.rows.size() - first);
        for (std::size_t r = first; r < first + page.rowCount; ++r)
            page.hasMarked = page.hasMarked || document.rows[r].marked;
        layout.pages.push_back(page);
    }
    if (layout.pages.empty())
        layout.pages.push_back({});
    return layout;
}

void PaintTablePage(const TableDocument& document, const TableLayout& layout, std::size_t page,
                    Painter& painter, const DeviceTransform& transform) {
    const double s = transform.scale;
    const double width = layout.page.width;
    const auto text = [&](double x, double y, double cap, const std::string& what) {
        if (!what.empty())
            painter.Text(transform.Map({x, y}), cap * s, what, layout.family, kInk);
    };
    painter.FillRect(MapBox(transform, 0, 0, width, layout.page.height), kPaper);
    text(width / 2, layout.titleY, layout.titleCap, document.title);
    text(width / 2, layout.subtitleY, layout.subtitleCap, document.subtitle);

    const auto cellCentre = [&](std::size_t column) {
        return layout.columnLeft[column] + layout.columnWidth[column] / 2;
    };
    const double rowHeight = layout.rowHeight;
    for (std::size_t c = 0; c < document.headings.size(); ++c)
        text(cellCentre(c), layout.headingTop + rowHeight / 2, layout.cellCap,
             document.headings[c]);
    const double ruleTop = layout.headingTop + rowHeight;
    painter.FillRect(
        MapBox(transform, layout.tableLeft, ruleTop, layout.tableRight, ruleTop + kHeadingRule),
        kInk);

    if (page >= layout.pages.size())
        return;
    const TablePage& at = layout.pages[page];
    for (std::size_t k = 0; k < at.rowCount; ++k) {
        const TableRow& row = document.rows[at.firstRow + k];
        const double top = layout.firstRowTop + static_cast<double>(k) * rowHeight;
        if (row.marked) {
            painter.FillRect(
                MapBox(transform, layout.tableLeft, top, layout.tableRight, top + rowHeight),
                kMarkShade);
            text(layout.markCentreX, top + rowHeight / 2, layout.cellCap, "*");
        }
        for (std::size_t c = 0; c < row.cells.size() && c < layout.columnLeft.size(); ++c)
            text(cellCentre(c), top + rowHeight / 2, layout.cellCap, row.cells[c]);
        painter.FillRect(MapBox(transform, layout.tableLeft, top + rowHeight - kRowRuleWidth,
                                layout.tableRight, top + rowHeight),
                         kRowRule);
    }
    if (at.hasMarked)
        text(width / 2, layout.legendY, layout.legendCap, document.markLegend);
    text(width / 2, layout.footerY, layout.cellCap, PageNumberText(page + 1, layout.pages.size()));
}

}  // namespace tervane
