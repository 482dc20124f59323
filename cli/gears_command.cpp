#include "cli/gears_command.h"

#include "cli/option_values.h"
#include "common/regular_file.h"
#include "geometry/mesh_check.h"
#include "report/change_gears_output.h"
#include "report/output_sink.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>

namespace tervane::cli {

namespace {

volatile std::sig_atomic_t g_gearsInterrupted = 0;

extern "C" void OnGearsInterrupt(int) {
    g_gearsInterrupted = 1;
}

// Ctrl-C asks the running search to stop; what was found so far is written.
class GearsInterruptGuard {
public:
    GearsInterruptGuard() {
        g_gearsInterrupted = 0;
        struct sigaction action {};
        action.sa_handler = OnGearsInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previous);
    }
    ~GearsInterruptGuard() { sigaction(SIGINT, &m_previous, nullptr); }
    GearsInterruptGuard(const GearsInterruptGuard&) = delete;
    GearsInterruptGuard& operator=(const GearsInterruptGuard&) = delete;

private:
    struct sigaction m_previous {};
};

// A gear set is a few hundred bytes; a larger file is no gear set.
constexpr std::size_t kSetFileMaxBytes = 1024 * 1024;

struct GearsOptions {
    report::ChangeGearRequest request;
    std::string setText;
    std::string setFile;
    std::string format = "lines";
    // The undercut limit is that of full-depth teeth at 20 degrees.
    static constexpr double kPressureAngle = 20.0;
};

int Refused(const Streams& streams, const std::string& message) {
    streams.err << "tervane-cli gears: " << message << '\n';
    return kExitRefused;
}

int RunGears(GearsOptions options, const Streams& streams) {
    report::ChangeGearRequest& request = options.request;
    if (!options.setText.empty() && !options.setFile.empty())
        return Refused(streams, "--set-file: give either --set or --set-file, not both");
    if (options.setText.empty() && options.setFile.empty())
        return Refused(streams, "--set: the gear set is required (for example 20-80/5,127)");
    if (!options.setFile.empty()) {
        // Only a regular file of a gear set's size is read: a FIFO would
        // block, a device (/dev/zero) never ends.
        RegularFileRead file = ReadRegularFile(options.setFile, kSetFileMaxBytes);
        if (file.outcome != RegularFileRead::Outcome::Read)
            return Refused(streams, "--set-file: cannot read " + QuoteArgument(options.setFile) +
                                        ": " + file.reason);
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        request.set = std::string(WithoutByteOrderMark(file.bytes));
        request.setIsFile = true;
    } else {
        request.set = options.setText;
    }
    if (std::string refusal = CheckFormat("--format", options.format, {"lines", "csv", "json"});
        !refusal.empty())
        return Refused(streams, refusal);
    const report::OutputFormat format = options.format == "csv"    ? report::OutputFormat::Csv
                                        : options.format == "json" ? report::OutputFormat::Json
                                                                   : report::OutputFormat::Lines;

    report::ChangeGearReport result;
    result.prepared = report::PrepareChangeGears(
        request, MinimumTeethWithoutUndercut(GearsOptions::kPressureAngle));
    if (!result.prepared.error.empty()) {
        const char* option = report::OptionName(result.prepared.field);
        if (result.prepared.field == report::ChangeGearField::Set && request.setIsFile)
            option = "--set-file";
        return Refused(streams, std::string(option) + ": " + result.prepared.error);
    }

    int lastPercent = -1;
    ChangeGearHooks hooks;
    hooks.stop = [] {
        return g_gearsInterrupted != 0;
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
        GearsInterruptGuard interrupt;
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
    if (g_gearsInterrupted && result.result.stopped)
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
    gears
        ->add_option("--set", options->setText,
                     "The gears owned: 20-80/5,127,40x2 (N, NxK, A-B, A-B/S, x* for any number)")
        ->type_name("ITEMS");
    gears
        ->add_option("--set-file", options->setFile,
                     "A file of gear items, one a line, # comments (a regular file of at most " +
                         SizeText(kSetFileMaxBytes) + ")")
        ->type_name("PATH");
    gears->add_option("--shape", r.shape, "simple, compound or double-compound")
        ->type_name("SHAPE")
        ->capture_default_str();
    gears->add_option("--target", r.target, "The reduction N2/N1 x N4/N3 ...: a decimal or P/Q")
        ->type_name("X|P/Q");
    gears->add_option("--thread", r.thread, "The pitch to cut: 1.25mm, 8tpi, 1.5mod or 16dp")
        ->type_name("PITCH");
    gears->add_option("--leadscrew", r.leadscrew, "The leadscrew's pitch, in the same forms")
        ->type_name("PITCH");
    gears->add_option("--fixed", r.fixed, "Fixed gearing from the spindle to N1, P/Q [1/1]")
        ->type_name("P/Q");
    gears->add_option("--range", r.range, "Absolute accuracy, 0 for exact [0.001]")->type_name("R");
    gears->add_option("--ppm", r.ppm, "Relative accuracy in parts per million")->type_name("R");
    gears
        ->add_option("--max", r.max,
                     "Keep the N best trains, " + rules::RangeText(rules::kListedTrains))
        ->type_name("N")
        ->capture_default_str();
    gears->add_flag("--arrangements", r.arrangements,
                    "List every arrangement of each set of gears");
    gears->add_option("--buy", r.buy, "Which one gear to add: try every tooth count A to B")
        ->type_name("A-B");
    gears->add_option("--module", r.module, "Module (mm) for the distance checks")->type_name("M");
    gears->add_option("--pitch", r.pitch, "Diametral pitch (per inch) for the distance checks")
        ->type_name("P");
    gears
        ->add_option("--min-distance", r.minDistance,
                     "Least distance from the first shaft to the last")
        ->type_name("D");
    gears
        ->add_option("--max-distance", r.maxDistance,
                     "Greatest distance from the first shaft to the last")
        ->type_name("D");
    gears->add_flag("--coaxial", r.coaxial, "The last shaft on the first's axis");
    gears->add_flag("--no-undercut", r.noUndercut,
                    "Leave out gears cut with undercut (below 17 teeth)");
    gears->add_option("--format", options->format, "lines, csv or json")
        ->type_name("FORMAT")
        ->capture_default_str();
    gears->footer(
        "Trains are sorted by the absolute error (exact first), then by N1..N6. Acceptance is "
        "decided in integers for rational targets, in double precision for module and "
        "diametral pitch threads.\nExit status: 0 trains listed, 1 none, 2 input refused, 3 "
        "output could not be written, 130 stopped by Ctrl-C.");
    gears->callback([options, &runner] {
        runner = [options](const Streams& streams) {
            return RunGears(*options, streams);
        };
    });
}

}  // namespace tervane::cli
