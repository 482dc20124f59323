// A plain table as a printed document: a title, a subtitle line, column
// headings and rows of cell texts, laid out on pages of a given size (A4
// portrait unless told) and painted through the Painter interface, so that
// every back end draws the same pages. The thread chart is printed as one
// (report/thread_chart_table.h).
//
// Every page repeats the title, the subtitle and the headings, and ends with
// "page N of M". A row can be marked (a chart's row without a train within
// the accuracy): it is shaded, an asterisk stands before it, and the
// document's legend for the mark is printed under the table on the pages
// that have such a row.
//
// Lengths are in millimetres, x to the right and y downwards from the page's
// top left corner; the painting maps them to device units.
#pragma once

#include "drawing/painter.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tervane {

struct TableRow {
    std::vector<std::string> cells;  // one per heading; missing cells are blank
    bool marked = false;
};

struct TableDocument {
    std::string title;
    std::string subtitle;
    std::vector<std::string> headings;
    std::vector<TableRow> rows;
    std::string markLegend;  // what a marked row means, "* ..."; printed where one is
    // The file's creation time as ISO 8601 ("2027-01-02T00:00:00"); empty:
    // the writer's clock.
    std::string created;
};

struct PageSize {
    double width = 210.0;  // mm
    double height = 297.0;
};
inline constexpr PageSize kA4Portrait{210.0, 297.0};

struct TableStyle {
    PageSize page = kA4Portrait;
    double margin = 15.0;  // on every side
    double titleCap = 4.0;
    double subtitleCap = 2.6;
    // The cells' and headings' capitals; smaller when the columns at this
    // size would not fit the page's width.
    double cellCap = 2.4;
    double smallestCellCap = 1.2;
    double rowPitch = 2.4;  // a row's height in cell cap heights
    double padding = 1.2;   // each side of a cell's text, in cell cap heights
    std::string family = "DejaVu Sans";
};

// An upper bound of the width of `text` in DejaVu Sans (and fonts no wider)
// whose capitals are capHeight high, from the cap height alone: each
// character counts a fixed multiple of it by its class. The space, the
// narrow marks . , : ; ' ! | ( ) [ ] - / and I i j l f r t count 0.6; m w M W
// % @ count 1.4; the other capitals and + = < > ~ # & * ^ _ $ ? count 1.15;
// digits, the other small letters and the other marks 0.9; a character
// beyond ASCII 1.4. DejaVu Sans's widest glyph of each class is within it
// (its digits are 0.87 cap heights wide, its m 1.34).
double EstimateTextWidth(std::string_view text, double capHeight);

struct TablePage {
    std::size_t firstRow = 0;
    std::size_t rowCount = 0;
    bool hasMarked = false;
};

// Where everything goes, in millimetres on every page alike.
struct TableLayout {
    PageSize page;
    // The capitals' heights: the style's, or smaller where a text would
    // not fit the page's width at that size.
    double titleCap = 0.0;
    double subtitleCap = 0.0;
    double legendCap = 0.0;
    double cellCap = 0.0;
    std::string family;  // the style's font
    double rowHeight = 0.0;
    double titleY = 0.0;     // the centre line of the title
    double subtitleY = 0.0;  // of the subtitle
    double headingTop = 0.0;
    double firstRowTop =
        0.0;               // the first row's top; row k of a page at firstRowTop + k * rowHeight
    double legendY = 0.0;  // the centre line of the mark's legend
    double footerY = 0.0;  // of "page N of M"
    double markCentreX = 0.0;  // the asterisk of a marked row
    std::vector<double> columnLeft;
    std::vector<double> columnWidth;
    double tableLeft = 0.0;
    double tableRight = 0.0;
    std::size_t rowsPerPage = 0;
    std::vector<TablePage> pages;  // at least one, an empty table's
};

TableLayout LayOutTable(const TableDocument& document, const TableStyle& style = {});

// "page 2 of 5"
std::string PageNumberText(std::size_t page, std::size_t pages);

// Paints page `page` (from 0) on a white page: the background, the title,
// the subtitle, the headings over a rule, the rows (the marked ones shaded
// and starred), the legend and the page number, all as `layout` places
// them. `transform` maps the page's millimetres to device units.
void PaintTablePage(const TableDocument& document, const TableLayout& layout, std::size_t page,
                    Painter& painter, const DeviceTransform& transform);

}  // namespace tervane
