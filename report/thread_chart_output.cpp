// The thread chart written as lines, csv and json.
#include "report/change_gears_output.h"
#include "report/output_sink.h"
#include "report/thread_chart.h"
#include "report/thread_chart_cells.h"
#include "report/value_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tervane::report {

namespace {

std::string Full(double value) {
    char text[kMaxCsvNumberChars];
    return std::string(text, WriteCsvNumber(text, value));
}

}  // namespace

namespace chart_cells {

// The train a row shows: the one charted, or the nearest outside the accuracy.
const ChangeGearTrain* Shown(const ChartRow& row) {
    if (row.charted)
        return &*row.charted;
    if (!row.result.nearest.empty())
        return &row.result.nearest.front();
    return nullptr;
}

// Six places when a row uses a double compound, else A B C and the leadscrew gear as D.
std::vector<int> PlaceColumns(const ThreadChart& chart) {
    bool six = false;
    for (const ChartRow& row : chart.rows)
        if (const ChangeGearTrain* train = Shown(row))
            six = six || GearsUsed(train->teeth) > 4;
    return six ? std::vector<int>{0, 1, 2, 3, 4, 5} : std::vector<int>{0, 1, 2, 5};
}

// Three significant digits without an exponent, as a chart to read at the
// machine gives them: 0.0000518, 0.0606, 1.25.
std::string Plain(double value) {
    if (value == 0.0 || !std::isfinite(value))
        return FormatG(value, 3);
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::clamp(2 - magnitude, 0, 12);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A lathe chart's names for the columns: A B C D, or A to F.
char ColumnName(std::size_t column) {
    return static_cast<char>('A' + column);
}

const char* Sense(const ChangeGearTrain& train, const CutThread& cut) {
    if (train.exact)
        return "exact";
    return cut.errorPerLength < 0 ? "finer" : "coarser";
}

bool FitChecked(const ChartRow& row) {
    return static_cast<bool>(row.prepared.problem.constraints.mounts);
}

std::string CutText(const ChartRow& row, const ChangeGearTrain& train) {
    const ThreadStatement& thread = *row.prepared.thread;
    return FormatG(ThreadCut(thread, train).pitch, 10) + UnitSuffix(thread.thread.unit);
}

std::string PerLengthText(const ChartRow& row, const ChangeGearTrain& train) {
    if (train.exact)
        return {};
    const CutThread cut = ThreadCut(*row.prepared.thread, train);
    return Plain(std::fabs(cut.errorPerLength)) + " " + cut.perLength + " " + Sense(train, cut);
}

}  // namespace chart_cells

namespace {

using chart_cells::ColumnName;
using chart_cells::CutText;
using chart_cells::FitChecked;
using chart_cells::PerLengthText;
using chart_cells::PlaceColumns;
using chart_cells::Sense;
using chart_cells::Shown;

std::string LineOf(const ThreadChart& chart, const ChartRow& row) {
    char label[32];
    std::snprintf(label, sizeof label, "%-9s", row.thread.label.c_str());
    std::string line = label;
    const ChangeGearTrain* train = Shown(row);
    if (!train)
        return line + "  no train: " +
               (row.result.reason.empty() ? std::string("nothing near") : row.result.reason);
    if (!row.charted)
        line += "  no train within the accuracy; nearest";
    const auto places = BanjoPlaces(train->teeth);
    const std::vector<int> columns = PlaceColumns(chart);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        char cell[16];
        const int teeth = places[static_cast<std::size_t>(columns[c])];
        if (teeth > 0)
            std::snprintf(cell, sizeof cell, "  %c%4d", ColumnName(c), teeth);
        else
            std::snprintf(cell, sizeof cell, "  %c%4s", ColumnName(c), "-");
        line += cell;
    }
    line += "  cuts " + CutText(row, *train);
    line += "  " + PpmText(*train, row.prepared.problem.target) + " ppm";
    if (!train->exact)
        line += " (" + PerLengthText(row, *train) + ")";
    line += FitChecked(row) ? "  fits" : "  fit not checked";
    return line;
}

std::string CsvHeader(const ThreadChart& chart) {
    std::string header = "thread";
    for (std::size_t c = 0; c < PlaceColumns(chart).size(); ++c)
        header += std::string(",") + ColumnName(c);
    return header + ",pitch,errorPpm,pitchError,pitchErrorUnit,sense,withinAccuracy,fit";
}

std::string CsvRow(const ThreadChart& chart, const ChartRow& row) {
    std::string csv = row.thread.label;
    const ChangeGearTrain* train = Shown(row);
    const auto places = train ? BanjoPlaces(train->teeth) : std::array<int, kMaxChangeGears>{};
    for (const int place : PlaceColumns(chart)) {
        const int teeth = places[static_cast<std::size_t>(place)];
        csv += "," + (teeth > 0 ? std::to_string(teeth) : "");
    }
    if (!train)
        return csv + ",,,,,,false," + (FitChecked(row) ? "checked" : "not checked");
    const CutThread cut = ThreadCut(*row.prepared.thread, *train);
    csv += "," + Full(cut.pitch) + "," + Full(ErrorPpm(*train, row.prepared.problem.target)) + "," +
           Full(cut.errorPerLength) + "," + cut.perLength + "," + Sense(*train, cut) + "," +
           (row.charted ? "true" : "false") + "," + (FitChecked(row) ? "checked" : "not checked");
    return csv;
}

nlohmann::ordered_json RowJson(const ChartRow& row) {
    nlohmann::ordered_json j;
    j["thread"] = row.thread.label;
    j["pitch"] = row.thread.pitch;
    j["withinAccuracy"] = row.charted.has_value();
    j["found"] = row.result.found;
    j["unmountable"] = row.result.unmountable;
    const ChangeGearTrain* train = Shown(row);
    if (!train) {
        j["reason"] = row.result.reason;
        return j;
    }
    const auto places = BanjoPlaces(train->teeth);
    // The places by their names in a chart of six (a compound's leadscrew
    // gear is its D in a chart of four, and "F" here).
    nlohmann::ordered_json gears;
    for (int place = 0; place < kMaxChangeGears; ++place)
        if (places[static_cast<std::size_t>(place)] > 0)
            gears[std::string(1, ColumnName(static_cast<std::size_t>(place)))] =
                places[static_cast<std::size_t>(place)];
    j["gears"] = std::move(gears);
    j["teeth"] = nlohmann::ordered_json::array();
    for (int g = 0; g < GearsUsed(train->teeth); ++g)
        j["teeth"].push_back(train->teeth[static_cast<std::size_t>(g)]);
    const CutThread cut = ThreadCut(*row.prepared.thread, *train);
    j["exact"] = train->exact;
    j["reduction"] = train->Reduction();
    j["errorPpm"] = ErrorPpm(*train, row.prepared.problem.target);
    j["pitchCut"] = cut.pitch;
    j["pitchError"] = cut.errorPerLength;
    j["pitchErrorUnit"] = cut.perLength;
    j["sense"] = Sense(*train, cut);
    return j;
}

}  // namespace

void WriteThreadChart(const ThreadChart& chart, OutputFormat format, OutputSink& out) {
    const auto line = [&out](const std::string& text) {
        out.Append(text);
        out.Append("\n");
    };
    if (format == OutputFormat::Json) {
        nlohmann::ordered_json j;
        if (!chart.rows.empty()) {
            // The request of the rows, a thread list instead of a thread.
            nlohmann::ordered_json problem =
                ChangeGearRequestJson(chart.rows.front().prepared.canonical);
            for (const char* own : {"target", "arrangements", "buy"})
                problem.erase(own);
            std::string threads;
            for (const ChartRow& row : chart.rows)
                threads += (threads.empty() ? "" : ",") + row.thread.label;
            problem["thread"] = threads;
            problem["fewestChanges"] = chart.fewestChanges;
            j["problem"] = std::move(problem);
        }
        j["fewestChanges"] = chart.fewestChanges;
        j["changes"] = chart.changes;
        j["stopped"] = chart.stopped;
        j["rows"] = nlohmann::ordered_json::array();
        for (const ChartRow& row : chart.rows)
            j["rows"].push_back(RowJson(row));
        line(j.dump());
        return;
    }
    if (format == OutputFormat::Csv)
        line(CsvHeader(chart));
    for (const ChartRow& row : chart.rows)
        line(format == OutputFormat::Csv ? CsvRow(chart, row) : LineOf(chart, row));
}

std::string ThreadChartSummary(const ThreadChart& chart) {
    int missing = 0;
    for (const ChartRow& row : chart.rows)
        missing += !row.charted;
    std::string text = std::to_string(chart.rows.size()) +
                       (chart.rows.size() == 1 ? " thread" : " threads") + " charted";
    if (missing > 0)
        text += ", " + std::to_string(missing) + " without a train within the accuracy";
    text += "; " + std::to_string(chart.changes) +
            (chart.changes == 1 ? " gear change" : " gear changes") + " from row to row";
    if (chart.fewestChanges)
        text += ", the fewest there are";
    if (chart.stopped)
        text += "; stopped";
    return text + ".";
}

}  // namespace tervane::report
