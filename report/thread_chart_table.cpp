#include "report/thread_chart_table.h"

#include "report/change_gears_output.h"
#include "report/thread_chart_cells.h"

namespace tervane::report {

namespace {

// "an 8tpi", "an 11mm", "an 18tpi", else "a": the article as the leadscrew's
// pitch is read aloud.
const char* Article(const std::string& pitch) {
    if (!pitch.empty() && pitch[0] == '8')
        return "an";
    const bool eleven = pitch.rfind("11", 0) == 0 || pitch.rfind("18", 0) == 0;
    if (eleven && (pitch.size() == 2 || pitch[2] < '0' || pitch[2] > '9'))
        return "an";
    return "a";
}

std::string AccuracyText(const ChangeGearRequest& request) {
    if (!request.ppm.empty())
        return "within " + request.ppm + " ppm";
    return "within " + request.range + " of the reduction";
}

std::string ToothSizeText(const ChangeGearRequest& request, bool fitChecked) {
    std::string size;
    if (!request.module.empty())
        size = "module " + request.module;
    else if (!request.pitch.empty())
        size = "diametral pitch " + request.pitch;
    if (size.empty())
        return "fit not checked (no tooth size given)";
    return size + (fitChecked ? ", fit checked" : "");
}

}  // namespace

TableDocument ThreadChartTable(const ThreadChart& chart, const ChartTableOptions& options) {
    TableDocument document;
    const ChangeGearRequest canonical =
        chart.rows.empty() ? ChangeGearRequest{} : chart.rows.front().prepared.canonical;
    const std::string set = options.setName.empty() ? canonical.set : options.setName;
    document.title = "Thread chart: " + set + " on " + Article(canonical.leadscrew) + " " +
                     canonical.leadscrew + " leadscrew";
    if (!canonical.fixed.empty() && canonical.fixed != "1" && canonical.fixed != "1/1")
        document.title += ", fixed gearing " + canonical.fixed;

    const bool fitChecked = !chart.rows.empty() && chart_cells::FitChecked(chart.rows.front());
    std::string subtitle = options.date;
    const auto add = [&subtitle](const std::string& part) {
        subtitle += (subtitle.empty() ? "" : "; ") + part;
    };
    add(canonical.shape.empty() || canonical.shape == "any" ? std::string("every shape")
                                                            : canonical.shape);
    add(AccuracyText(canonical));
    add(ToothSizeText(canonical, fitChecked));
    add(std::to_string(chart.changes) + (chart.changes == 1 ? " gear change" : " gear changes") +
        " from row to row" + (chart.fewestChanges ? ", the fewest there are" : ""));
    document.subtitle = subtitle;

    const std::vector<int> places = chart_cells::PlaceColumns(chart);
    document.headings.push_back("Thread");
    for (std::size_t c = 0; c < places.size(); ++c)
        document.headings.emplace_back(1, chart_cells::ColumnName(c));
    for (const char* heading : {"Cuts", "Error ppm", "Error over length", "Fit"})
        document.headings.emplace_back(heading);

    bool anyMarked = false;
    for (const ChartRow& row : chart.rows) {
        TableRow cells;
        cells.cells.push_back(row.thread.label);
        const ChangeGearTrain* train = chart_cells::Shown(row);
        const auto teeth = train ? BanjoPlaces(train->teeth) : std::array<int, kMaxChangeGears>{};
        for (const int place : places) {
            const int n = teeth[static_cast<std::size_t>(place)];
            cells.cells.push_back(n > 0 ? std::to_string(n) : "-");
        }
        if (train) {
            cells.cells.push_back(chart_cells::CutText(row, *train));
            cells.cells.push_back(PpmText(*train, row.prepared.problem.target));
            const std::string perLength = chart_cells::PerLengthText(row, *train);
            cells.cells.push_back(perLength.empty() ? "exact" : perLength);
        } else {
            cells.cells.insert(cells.cells.end(), {"no train", "", ""});
        }
        cells.cells.push_back(chart_cells::FitChecked(row) ? "fits" : "not checked");
        cells.marked = !row.charted;
        anyMarked = anyMarked || cells.marked;
        document.rows.push_back(std::move(cells));
    }
    if (anyMarked)
        document.markLegend = "* no train within the accuracy: the nearest train is shown";
    return document;
}

}  // namespace tervane::report
