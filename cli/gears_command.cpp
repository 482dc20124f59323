#include "cli/gears_command.h"

#include "cli/change_gear_options.h"
#include "cli/interrupt.h"
#include "cli/option_values.h"
#include "geometry/mesh_check.h"
#include "report/change_gears_output.h"
#include "report/output_sink.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>

namespace tervane::cli {

namespace {

struct GearsOptions : ChangeGearOptions {
    // The undercut limit is that of full-depth teeth at 20 degrees.
    static constexpr double kPressureAngle = 20.0;
};

int Refused(const Streams& streams, const std::string& message) {
    streams.err << "tervane-cli gears: " << message << '\n';
    return kExitRefused;
}

int RunGears(GearsOptions options, const Streams& streams) {
    report::ChangeGearRequest& request = options.request;
    if (const int refused = LoadGearSet(options, streams, "tervane-cli gears"))
        return refused;
    report::OutputFormat format = report::OutputFormat::Lines;
    if (const int refused = ReadFormat(options, streams, "tervane-cli gears", format))
        return refused;

    report::ChangeGearReport result;
    result.prepared = report::PrepareChangeGears(
        request, MinimumTeethWithoutUndercut(GearsOptions::kPressureAngle));
    if (!result.prepared.error.empty()) {
        const char* option = report::OptionName(result.prepared.field);
        if (result.prepared.field == report::ChangeGearField::Set && request.setIsFile)
            option = "--set-file";
        return Refused(streams, std::string(option) + ": " + result.prepared.error);
    }
    if (const int refused =
            ReadRank(options, streams, "tervane-cli gears", result.prepared.problem))
        return refused;

    int lastPercent = -1;
    ChangeGearHooks hooks;
    hooks.stop = [] {
        return Interrupted();
    };
    if (streams.errIsTerminal) {
        hooks.progress = [&](int percent, std::int64_t) {
            if (percent == lastPercent)
                return;
            lastPercent = percent;
            constexpr int kWidth = 40;
            const int filled = percent * kWidth / 100;
            streams.err << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, ' ')
                        << "] " << percent << "%" << std::flush;
        };
    }
    {
        InterruptGuard interrupt;
        if (result.prepared.buy) {
            result.buy = WhichGearToBuy(result.prepared.problem, result.prepared.buy->first,
                                        result.prepared.buy->second, hooks);
            result.result.decidedExactly = result.buy->decidedExactly;
            result.result.stopped = result.buy->stopped;
        } else {
            result.result = SearchChangeGears(result.prepared.problem, hooks);
        }
    }
    if (lastPercent >= 0)
        streams.err << "\r" << std::string(50, ' ') << "\r" << std::flush;

    report::OutputSink sink(streams.out);
    report::WriteChangeGears(result, format, sink);
    if (!sink.Flush()) {
        streams.err << report::LostOutputMessage("tervane-cli gears", sink.reason()) << '\n';
        return kExitOutputLost;
    }
    streams.err << report::ChangeGearSummary(result) << '\n';
    if (Interrupted() && result.result.stopped)
        return kExitInterrupted;
    const bool any = result.buy ? !result.buy->options.empty() : result.result.found > 0;
    return any ? kExitSolutions : kExitNone;
}

}  // namespace

void AddGearsCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<GearsOptions>();
    report::ChangeGearRequest& r = options->request;
    CLI::App* gears = app.add_subcommand(
        "gears",
        "Find the trains the gears you own make for a ratio or a thread, or the gear to buy.");
    AddChangeGearOptions(*gears, *options, ChangeGearCommand::Gears);
    gears->add_option("--target", r.target, "The reduction N2/N1 x N4/N3 ...: a decimal or P/Q")
        ->type_name("X|P/Q");
    gears->add_option("--thread", r.thread, "The pitch to cut: 1.25mm, 8tpi, 1.5mod or 16dp")
        ->type_name("PITCH");
    gears->add_flag("--arrangements", r.arrangements,
                    "List every arrangement of each set of gears");
    gears->add_option("--buy", r.buy, "Which one gear to add: try every tooth count A to B")
        ->type_name("A-B");
    gears->footer(std::string(kChangeGearOrderText) + "\n" + kClockRankText +
                  "\nExit status: 0 trains listed, 1 none (the nearest may be listed), 2 input "
                  "refused, 3 output could not be written, 130 stopped by Ctrl-C.");
    gears->callback([options, &runner] {
        runner = [options](const Streams& streams) {
            return RunGears(*options, streams);
        };
    });
}

}  // namespace tervane::cli
