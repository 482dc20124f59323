#include "cli/chart_command.h"

#include "cli/change_gear_options.h"
#include "cli/interrupt.h"
#include "cli/option_values.h"
#include "common/atomic_file.h"
#include "drawing/cairo_output.h"
#include "geometry/mesh_check.h"
#include "report/output_sink.h"
#include "report/thread_chart.h"
#include "report/thread_chart_table.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace tervane::cli {

namespace {

constexpr const char* kWho = "tervane-cli chart";

struct ChartOptions : ChangeGearOptions {
    std::string threads;
    bool fewestChanges = false;
    std::string output;  // a PDF of the chart instead of the lines on stdout
    static constexpr double kPressureAngle = 20.0;
};

int Refused(const Streams& streams, const std::string& message) {
    streams.err << kWho << ": " << message << '\n';
    return kExitRefused;
}

bool EndsWithPdf(const std::string& name) {
    constexpr std::string_view kPdf = ".pdf";
    if (name.size() < kPdf.size())
        return false;
    for (std::size_t k = 0; k < kPdf.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - kPdf.size() + k])) !=
            kPdf[k])
            return false;
    return true;
}

// The chart's date: now, or SOURCE_DATE_EPOCH (seconds since 1970, UTC)
// for a file that is the same whenever it is made. Empty error when read.
struct ChartDate {
    std::string day;      // "2027-01-02", as the chart shows it
    std::string created;  // "2027-01-02T21:51:49Z", the file's creation time
    std::string error;
};

ChartDate ReadChartDate() {
    ChartDate date;
    std::time_t when = std::time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
        char* end = nullptr;
        errno = 0;
        const long long seconds = std::strtoll(epoch, &end, 10);
        if (errno != 0 || *end != '\0' || seconds < 0 || *epoch < '0' || *epoch > '9' ||
            seconds > 253402300799LL) {  // 9999-12-31T23:59:59Z
            date.error = "SOURCE_DATE_EPOCH: expected the seconds since 1970-01-01 UTC, got " +
                         QuoteUserText(epoch);
            return date;
        }
        when = static_cast<std::time_t>(seconds);
    }
    std::tm utc{};
    gmtime_r(&when, &utc);
    char day[16];
    char created[32];
    std::strftime(day, sizeof day, "%Y-%m-%d", &utc);
    std::strftime(created, sizeof created, "%Y-%m-%dT%H:%M:%SZ", &utc);
    date.day = day;
    date.created = created;
    return date;
}

// The chart as a PDF at options.output, written whole or not at all.
int WriteChartPdf(const report::ThreadChart& chart, const ChartOptions& options,
                  const ChartDate& date, const Streams& streams) {
    report::ChartTableOptions table;
    table.date = date.day;
    TableDocument document = report::ThreadChartTable(chart, table);
    document.created = date.created;
    const RenderedFile file = RenderTablePdf(document);
    std::string failure = file.error;
    if (failure.empty())
        failure = WriteFileAtomically(options.output, file.bytes);
    if (!failure.empty()) {
        streams.err << kWho << ": --output: cannot write " << QuoteUserText(options.output) << ": "
                    << failure << '\n';
        return kExitOutputLost;
    }
    streams.err << "Wrote " << EscapeForMessage(options.output, 4096) << '\n';
    return 0;
}

int RunChart(ChartOptions options, const Streams& streams) {
    if (const int refused = LoadGearSet(options, streams, kWho))
        return refused;
    if (!options.output.empty() && !EndsWithPdf(options.output))
        return Refused(streams, "--output: expected a file name ending in .pdf, got " +
                                    QuoteUserText(options.output));
    ChartDate date;
    if (!options.output.empty()) {
        date = ReadChartDate();
        if (!date.error.empty())
            return Refused(streams, date.error);
    }
    report::OutputFormat format = report::OutputFormat::Lines;
    if (const int refused = ReadFormat(options, streams, kWho, format))
        return refused;
    if (options.threads.empty())
        return Refused(streams,
                       "--thread: the threads to chart are required (for example "
                       "1mm,1.25mm or iso-coarse)");
    std::string error;
    const std::vector<report::ChartThread> threads = report::ReadThreadList(options.threads, error);
    if (!error.empty())
        return Refused(streams, "--thread: " + error);
    if (options.request.leadscrew.empty())
        return Refused(streams,
                       "--leadscrew: a chart needs the leadscrew's pitch (for example "
                       "8tpi or 3mm)");

    ChangeGearHooks hooks;
    hooks.stop = [] {
        return Interrupted();
    };
    report::PreparedChangeGears refused;
    report::ThreadChart chart;
    {
        InterruptGuard interrupt;
        chart = report::BuildThreadChart(options.request, threads, options.fewestChanges,
                                         MinimumTeethWithoutUndercut(ChartOptions::kPressureAngle),
                                         hooks, refused);
    }
    if (!refused.error.empty()) {
        const char* option = report::OptionName(refused.field);
        if (refused.field == report::ChangeGearField::Set && options.request.setIsFile)
            option = "--set-file";
        return Refused(streams, std::string(option) + ": " + refused.error);
    }
    const bool interrupted = Interrupted() && chart.stopped;
    if (options.output.empty()) {
        report::OutputSink sink(streams.out);
        report::WriteThreadChart(chart, format, sink);
        if (!sink.Flush()) {
            streams.err << report::LostOutputMessage(kWho, sink.reason()) << '\n';
            return kExitOutputLost;
        }
    } else if (interrupted) {
        // Half a chart is not put in the place of a whole one.
        streams.err << kWho << ": stopped: " << EscapeForMessage(options.output, 4096)
                    << " not written\n";
    } else if (const int lost = WriteChartPdf(chart, options, date, streams)) {
        return lost;
    }
    streams.err << report::ThreadChartSummary(chart) << '\n';
    if (interrupted)
        return kExitInterrupted;
    for (const report::ChartRow& row : chart.rows)
        if (row.charted)
            return kExitSolutions;
    return kExitNone;
}

std::string NamedListsText() {
    std::string text;
    for (const report::NamedThreadList& list : report::NamedThreadLists())
        text += "\n  " + std::string(list.name) + ": " + list.holds;
    return text;
}

}  // namespace

void AddChartCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<ChartOptions>();
    CLI::App* chart = app.add_subcommand(
        "chart", "Chart a train of the gears you own for each thread of a list, as for a lathe.");
    chart
        ->add_option("--thread", options->threads,
                     "The threads: pitches and lists, separated by commas (1mm,1.25mm,tpi)")
        ->type_name("LIST");
    AddChangeGearOptions(*chart, *options, ChangeGearCommand::Chart);
    chart->add_flag("--fewest-changes", options->fewestChanges,
                    "Choose the trains so that the fewest gears change from row to row");
    chart
        ->add_option("--output", options->output,
                     "Write the chart as a PDF to print (A4) to FILE.pdf instead of stdout")
        ->type_name("FILE");
    chart->footer(
        "The lists:" + NamedListsText() +
        "\nEach row is the best train of the thread, in the order of `gears`; with "
        "--fewest-changes, of the trains within the accuracy (the best --max arrangements of "
        "each row), those that change the fewest gears (A to F on the banjo) from each row to "
        "the next over the whole chart, the better trains first among equals.\n" +
        kChangeGearOrderText +
        "\nWith --output FILE.pdf the chart is printed on A4 pages, titled with the set and the "
        "leadscrew and dated today (or SOURCE_DATE_EPOCH), and nothing goes to stdout; the file "
        "is replaced whole or not at all.\nExit status: 0 a row has a train, 1 none has, 2 input "
        "refused, 3 output could not be written (the old file, if any, is left as it was), 130 "
        "stopped by Ctrl-C.");
    chart->callback([options, &runner] {
        runner = [options](const Streams& streams) {
            return RunChart(*options, streams);
        };
    });
}

}  // namespace tervane::cli
