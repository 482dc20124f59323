// The thread chart as a printed table: the title and subtitle, the columns,
// and each row's cells with the texts of the chart's lines.
#include "report/thread_chart_table.h"

#include "report/output_sink.h"
#include "report/solution_output.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tervane::report {
namespace {

ThreadChart Chart(ChangeGearRequest base, const char* threads) {
    std::string error;
    const std::vector<ChartThread> list = ReadThreadList(threads, error);
    EXPECT_EQ(error, "");
    PreparedChangeGears refused;
    ThreadChart chart = BuildThreadChart(base, list, false, 17, {}, refused);
    EXPECT_EQ(refused.error, "");
    return chart;
}

std::vector<std::string> LinesOf(const ThreadChart& chart) {
    std::ostringstream out;
    OutputSink sink(out);
    WriteThreadChart(chart, OutputFormat::Lines, sink);
    EXPECT_TRUE(sink.Flush());
    std::istringstream in(out.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The words of a line, one space between them.
std::string Spaced(const std::string& line) {
    std::istringstream in(line);
    std::string spaced;
    for (std::string word; in >> word;)
        spaced += (spaced.empty() ? "" : " ") + word;
    return spaced;
}

// The chart of the lines' own test, cell by cell: a charted row and a row
// with only the nearest train, marked.
TEST(ThreadChartTable, HasTheColumnsAndTextsOfTheLines) {
    ChangeGearRequest base;
    base.set = "20-80/5";
    base.shape = "compound";
    base.leadscrew = "8tpi";
    base.range = "0";
    const ThreadChart chart = Chart(base, "16tpi,1.5mm");
    ChartTableOptions options;
    options.date = "2027-01-01";
    const TableDocument table = ThreadChartTable(chart, options);
    EXPECT_EQ(table.title, "Thread chart: 20-80/5 on an 8tpi leadscrew");
    EXPECT_EQ(table.subtitle,
              "2027-01-01; compound; within 0 of the reduction; fit not checked (no tooth size "
              "given); 0 gear changes from row to row");
    EXPECT_EQ(table.headings, (std::vector<std::string>{"Thread", "A", "B", "C", "D", "Cuts",
                                                        "Error ppm", "Error over length", "Fit"}));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].cells,
              (std::vector<std::string>{"16tpi", "20", "25", "50", "80", "16tpi", "0", "exact",
                                        "not checked"}));
    EXPECT_FALSE(table.rows[0].marked);
    // The lines: "1.5mm  no train within the accuracy; nearest  A 20 B 50 C 65 D 55
    // cuts 1.500909091mm  -605.7 ppm (0.0606 mm per 100 mm coarser)  fit not checked".
    EXPECT_EQ(table.rows[1].cells,
              (std::vector<std::string>{"1.5mm", "20", "50", "65", "55", "1.500909091mm", "-605.7",
                                        "0.0606 mm per 100 mm coarser", "not checked"}));
    EXPECT_TRUE(table.rows[1].marked);
    EXPECT_EQ(table.markLegend, "* no train within the accuracy: the nearest train is shown");
}

// Over a real lathe's chart every row's cells are the words of its line,
// in their order: the thread, the gears, the pitch cut, the error.
TEST(ThreadChartTable, EveryRowIsItsLine) {
    ChangeGearRequest base;
    base.set = "20x2,21,30,35,40x2,45,50,55,57,60,65,80x2";
    base.shape = "compound";
    base.leadscrew = "1.5mm";
    base.module = "1";
    const ThreadChart chart = Chart(base, "iso-coarse,tpi");
    const TableDocument table = ThreadChartTable(chart, {"mini lathe", "2027-01-01"});
    EXPECT_EQ(table.title, "Thread chart: mini lathe on a 1.5mm leadscrew");
    EXPECT_NE(table.subtitle.find("; module 1, fit checked;"), std::string::npos) << table.subtitle;
    const std::vector<std::string> lines = LinesOf(chart);
    ASSERT_EQ(lines.size(), table.rows.size());
    int marked = 0;
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const std::vector<std::string>& cells = table.rows[r].cells;
        ASSERT_EQ(cells.size(), table.headings.size()) << lines[r];
        std::string expected = cells[0];
        if (table.rows[r].marked)
            expected += " no train within the accuracy; nearest";
        for (std::size_t g = 1; g <= 4; ++g)
            expected += " " + table.headings[g] + " " + cells[g];
        expected += " cuts " + cells[5] + " " + cells[6] + " ppm";
        if (cells[7] != "exact")
            expected += " (" + cells[7] + ")";
        expected += cells[8] == "fits" ? " fits" : " fit not checked";
        EXPECT_EQ(Spaced(lines[r]), expected) << "row " << r;
        EXPECT_EQ(table.rows[r].marked, !chart.rows[r].charted.has_value());
        marked += table.rows[r].marked;
    }
    EXPECT_GT(marked, 0) << "4.5tpi has no train within 2000 ppm on this lathe";
}

// A double compound's six places, A to F; a fixed gearing in the title; a
// row without any train says so, marked; no legend where nothing is marked.
TEST(ThreadChartTable, NamesSixPlacesTheFixedGearingAndRowsWithoutATrain) {
    ChangeGearRequest base;
    base.set = "20-80/5";
    base.shape = "double-compound";
    base.leadscrew = "11tpi";
    base.fixed = "2/1";
    base.range = "0.01";
    const TableDocument six = ThreadChartTable(Chart(base, "16tpi"), {"", "2027-01-01"});
    EXPECT_EQ(six.title, "Thread chart: 20-80/5 on an 11tpi leadscrew, fixed gearing 2");
    EXPECT_EQ(six.headings,
              (std::vector<std::string>{"Thread", "A", "B", "C", "D", "E", "F", "Cuts", "Error ppm",
                                        "Error over length", "Fit"}));
    ASSERT_EQ(six.rows.size(), 1u);
    EXPECT_FALSE(six.rows[0].marked);
    EXPECT_EQ(six.markLegend, "");

    base.set = "20,40";
    base.leadscrew = "1.5mm";
    base.fixed.clear();
    const TableDocument none = ThreadChartTable(Chart(base, "1mm"), {"", "2027-01-01"});
    EXPECT_EQ(none.title, "Thread chart: 20,40 on a 1.5mm leadscrew");
    ASSERT_EQ(none.rows.size(), 1u);
    EXPECT_TRUE(none.rows[0].marked);
    EXPECT_EQ(none.rows[0].cells, (std::vector<std::string>{"1mm", "-", "-", "-", "-", "no train",
                                                            "", "", "not checked"}));
    EXPECT_NE(none.markLegend, "");
}

}  // namespace
}  // namespace tervane::report
