#include "cli/clock_command.h"

#include "cli/interrupt.h"
#include "cli/option_values.h"
#include "report/clock_train.h"
#include "report/output_sink.h"

#include <CLI/CLI.hpp>

namespace tervane::cli {

namespace {

struct ClockOptions {
    report::ClockRequest request;
    std::string format = "lines";
};

int Refused(const Streams& streams, const std::string& message) {
    streams.err << "tervane-cli clock: " << message << '\n';
    return kExitRefused;
}

int RunClock(const ClockOptions& options, const Streams& streams) {
    if (std::string refusal = CheckFormat("--format", options.format, {"lines", "csv", "json"});
        !refusal.empty())
        return Refused(streams, refusal);
    const report::OutputFormat format = options.format == "csv"    ? report::OutputFormat::Csv
                                        : options.format == "json" ? report::OutputFormat::Json
                                                                   : report::OutputFormat::Lines;
    report::ClockReport result;
    result.plan = report::PrepareClock(options.request);
    if (!result.plan.error.empty())
        return Refused(streams, result.plan.option + ": " + result.plan.error);

    ChangeGearHooks hooks;
    hooks.stop = [] {
        return Interrupted();
    };
    {
        InterruptGuard interrupt;
        result.result = SearchChangeGears(result.plan.problem, hooks);
    }
    report::OutputSink sink(streams.out);
    report::WriteClock(result, format, sink);
    if (!sink.Flush()) {
        streams.err << report::LostOutputMessage("tervane-cli clock", sink.reason()) << '\n';
        return kExitOutputLost;
    }
    streams.err << report::ClockSummary(result) << '\n';
    if (Interrupted() && result.result.stopped)
        return kExitInterrupted;
    return result.result.found > 0 ? kExitSolutions : kExitNone;
}

}  // namespace

void AddClockCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<ClockOptions>();
    report::ClockRequest& r = options->request;
    CLI::App* clock = app.add_subcommand(
        "clock",
        "Find a clock's going train from its pendulum and escape wheel, or its motion "
        "work, ranked as a clockmaker would.");
    clock
        ->add_option("--pendulum", r.pendulum,
                     "The pendulum's length with its unit: 0.994m, 994mm, 99.4cm, 39.13in")
        ->type_name("LENGTH");
    clock->add_option("--bph", r.bph, "Beats per hour instead of a pendulum: 3600, or P/Q")
        ->type_name("N");
    clock->add_option("--escape", r.escape, "The escape wheel's teeth")
        ->type_name("E")
        ->capture_default_str();
    clock->add_option("--meshes", r.meshes, "Meshes from the centre arbor to the escape arbor")
        ->type_name("2|3")
        ->capture_default_str();
    clock
        ->add_option("--pinions", r.pinions,
                     "The pinions' leaves, A-B [6-12; motion work 6-16]: the going train's "
                     "driven gears, the motion work's drivers")
        ->type_name("A-B");
    clock
        ->add_option("--wheels", r.wheels,
                     "The wheels' teeth, A-B [48-120; motion work 20-96]: the going train's "
                     "drivers, the motion work's driven gears")
        ->type_name("A-B");
    clock
        ->add_option("--set", r.set,
                     "A stock of wheels and pinions instead of the ranges: 8x4,60,64 (as gears "
                     "reads --set)")
        ->type_name("ITEMS");
    clock
        ->add_option("--ppm", r.ppm,
                     "Relative accuracy in parts per million [exact with --bph and for the "
                     "motion work, 1000 with --pendulum]")
        ->type_name("R");
    clock->add_option("--max", r.max, "Keep the N best trains")
        ->type_name("N")
        ->capture_default_str();
    clock->add_flag("--motion-work", r.motionWork,
                    "The motion work instead: 12:1, the hour wheel on the minute arbor's axis");
    clock
        ->add_option("--module", r.module,
                     "Motion work: one module (mm) for both meshes, or one for each: 0.5,0.4")
        ->type_name("M[,M]");
    clock
        ->add_option("--tolerance", r.tolerance,
                     "Motion work with two modules: the centre distances equal within this many "
                     "mm [0.01]")
        ->type_name("MM");
    clock->add_option("--format", options->format, "lines, csv or json")
        ->type_name("FORMAT")
        ->capture_default_str();
    clock->footer(
        "A pendulum of length L beats once every t = pi sqrt(L/g) s, with g = 9.80665 m/s^2 "
        "(standard gravity); the seconds pendulum is 0.9936 m. An escape wheel of E teeth turns "
        "once every 2E beats, so the train from the centre arbor (once an hour) to the escape "
        "arbor steps up 3600 / (2 E t) = bph / (2 E); each mesh's wheel drives its pinion, so "
        "the reduction N2/N1 x N4/N3 is the step-up's inverse. The motion work is 12:1 with "
        "N1 + N2 = N3 + N4 for one module, or m1 (N1 + N2) = m2 (N3 + N4) within the tolerance "
        "for two.\nTrains are ranked for clocks: the least error first, then pinions of at least "
        "8 leaves, hunting meshes, the ratio shared evenly, the smallest wheels; each line says "
        "which it meets (exact, 8-leaf, hunting, even).\nExit status: 0 trains listed, 1 none "
        "(the nearest may be listed), 2 input refused, 3 output could not be written, 130 "
        "stopped by Ctrl-C.");
    clock->callback([options, &runner] {
        runner = [options](const Streams& streams) {
            return RunClock(*options, streams);
        };
    });
}

}  // namespace tervane::cli
