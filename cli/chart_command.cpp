#include "cli/chart_command.h"

#include "cli/change_gear_options.h"
#include "cli/interrupt.h"
#include "geometry/mesh_check.h"
#include "report/output_sink.h"
#include "report/thread_chart.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <memory>

namespace tervane::cli {

namespace {

constexpr const char* kWho = "tervane-cli chart";

struct ChartOptions : ChangeGearOptions {
    std::string threads;
    bool fewestChanges = false;
    static constexpr double kPressureAngle = 20.0;
};

int Refused(const Streams& streams, const std::string& message) {
    streams.err << kWho << ": " << message << '\n';
    return kExitRefused;
}

int RunChart(ChartOptions options, const Streams& streams) {
    if (const int refused = LoadGearSet(options, streams, kWho))
        return refused;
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
    report::OutputSink sink(streams.out);
    report::WriteThreadChart(chart, format, sink);
    if (!sink.Flush()) {
        streams.err << report::LostOutputMessage(kWho, sink.reason()) << '\n';
        return kExitOutputLost;
    }
    streams.err << report::ThreadChartSummary(chart) << '\n';
    if (Interrupted() && chart.stopped)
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
    chart->footer(
        "The lists:" + NamedListsText() +
        "\nEach row is the best train of the thread, in the order of `gears`; with "
        "--fewest-changes, of the trains within the accuracy (the best --max arrangements of "
        "each row), those that change the fewest gears (A to F on the banjo) from each row to "
        "the next over the whole chart, the better trains first among equals.\n" +
        kChangeGearOrderText +
        "\nExit status: 0 a row has a train, 1 none has, 2 input refused, 3 output could not be "
        "written, 130 stopped by Ctrl-C.");
    chart->callback([options, &runner] {
        runner = [options](const Streams& streams) {
            return RunChart(*options, streams);
        };
    });
}

}  // namespace tervane::cli
