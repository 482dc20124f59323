#include "cli/change_gear_options.h"

#include "cli/option_values.h"
#include "common/field_rules.h"
#include "common/regular_file.h"

#include <CLI/CLI.hpp>

namespace tervane::cli {

const char* const kChangeGearOrderText =
    "Trains are sorted by the absolute error (exact first); among equal errors the fewest gears "
    "first (a simple train, through an idler, before a compound), then the most hunting meshes, "
    "then by N1..N6. With every shape a compound whose drivers and driven gears share a tooth "
    "count is left out: the train without that 1:1 mesh is listed instead. With a tooth size "
    "every train listed has an arrangement in which no gear reaches a shaft it does not sit on, "
    "within the distances given, and is listed in the first such arrangement; the others are "
    "counted. When no train is within the accuracy the nearest are listed, marked as outside "
    "it. Acceptance is decided in integers for rational targets, in double precision for module "
    "and diametral pitch threads.";

const char* const kClockRankText =
    "--rank clock: among equal errors, first the trains whose pinions (the smaller gear of each "
    "mesh) all have at least 8 leaves (the fewest below 8), then those whose meshes all hunt "
    "(the fewest that do not), then the ratio shared most evenly between the meshes (the "
    "largest mesh ratio over the smallest, least first), then the fewest wheel teeth in all, "
    "the fewest gears, then by N1..N6. Each line says which it meets: exact, 8-leaf, hunting, "
    "even (the mesh ratios within 5/4 of each other).";

namespace {

// A gear set is a few hundred bytes; a larger file is no gear set.
constexpr std::size_t kSetFileMaxBytes = 1024 * 1024;

int Refused(const Streams& streams, const char* who, const std::string& message) {
    streams.err << who << ": " << message << '\n';
    return kExitRefused;
}

}  // namespace

void AddChangeGearOptions(CLI::App& command, ChangeGearOptions& options, ChangeGearCommand kind) {
    report::ChangeGearRequest& r = options.request;
    command
        .add_option("--set", options.setText,
                    "The gears owned: 20-80/5,127,40x2 (N, NxK, A-B, A-B/S, x* for any number)")
        ->type_name("ITEMS");
    command
        .add_option("--set-file", options.setFile,
                    "A file of gear items, one a line, # comments (a regular file of at most " +
                        SizeText(kSetFileMaxBytes) + ")")
        ->type_name("PATH");
    command
        .add_option("--shape", r.shape,
                    kind == ChangeGearCommand::Chart
                        ? "The train's shape [any]"
                        : "The train's shape [compound for a reduction, any for a thread]")
        ->type_name("simple|compound|double-compound|any");
    command.add_option("--leadscrew", r.leadscrew, "The leadscrew's pitch: 8tpi, 3mm")
        ->type_name("PITCH");
    command.add_option("--fixed", r.fixed, "Fixed gearing from the spindle to N1, P/Q [1/1]")
        ->type_name("P/Q");
    command
        .add_option("--range", r.range,
                    kind == ChangeGearCommand::Chart
                        ? "Absolute accuracy, 0 for exact [--ppm 2000]"
                        : "Absolute accuracy, 0 for exact [0.001; a thread: --ppm 2000]")
        ->type_name("R");
    command.add_option("--ppm", r.ppm, "Relative accuracy in parts per million")->type_name("R");
    command
        .add_option("--max", r.max,
                    kind == ChangeGearCommand::Chart
                        ? "Trains of each row weighed for the fewest changes, " +
                              rules::RangeText(rules::kListedTrains)
                        : "Keep the N best trains, " + rules::RangeText(rules::kListedTrains))
        ->type_name("N")
        ->capture_default_str();
    command.add_option("--module", r.module, "Module (mm) for the distance and clearance checks")
        ->type_name("M");
    command
        .add_option("--pitch", r.pitch,
                    "Diametral pitch (per inch) for the distance and clearance checks")
        ->type_name("P");
    command
        .add_option("--min-distance", r.minDistance,
                    "Least distance from the first shaft to the last")
        ->type_name("D");
    command
        .add_option("--max-distance", r.maxDistance,
                    "Greatest distance from the first shaft to the last")
        ->type_name("D");
    const struct {
        const char* option;
        std::string& into;
        const char* help;
    } meshes[] = {
        {rules::kFirstMeshMinNames.option.data(), r.firstMeshMin,
         "Least centre distance of the first mesh (A-B)"},
        {rules::kFirstMeshMaxNames.option.data(), r.firstMeshMax,
         "Greatest centre distance of the first mesh (A-B)"},
        {rules::kMiddleMeshMinNames.option.data(), r.middleMeshMin,
         "Least centre distance of the middle mesh of three"},
        {rules::kMiddleMeshMaxNames.option.data(), r.middleMeshMax,
         "Greatest centre distance of the middle mesh of three"},
        {rules::kLastMeshMinNames.option.data(), r.lastMeshMin,
         "Least centre distance of the last mesh (C-D)"},
        {rules::kLastMeshMaxNames.option.data(), r.lastMeshMax,
         "Greatest centre distance of the last mesh (C-D)"},
    };
    for (const auto& m : meshes)
        command.add_option(m.option, m.into, m.help)->type_name("D");
    command
        .add_option("--shaft-radius", r.shaftRadius,
                    "Shaft radius in modules for the clearance check [1.5]")
        ->type_name("R");
    command.add_flag("--coaxial", r.coaxial, "The last shaft on the first's axis");
    command.add_flag("--no-undercut", r.noUndercut,
                     "Leave out gears cut with undercut (below 17 teeth)");
    command.add_option("--format", options.format, "lines, csv or json")
        ->type_name("FORMAT")
        ->capture_default_str();
    if (kind == ChangeGearCommand::Gears)
        command.add_option("--rank", options.rank, "The order: default or clock")
            ->type_name("default|clock")
            ->capture_default_str();
}

int LoadGearSet(ChangeGearOptions& options, const Streams& streams, const char* who) {
    report::ChangeGearRequest& request = options.request;
    if (!options.setText.empty() && !options.setFile.empty())
        return Refused(streams, who, "--set-file: give either --set or --set-file, not both");
    if (options.setText.empty() && options.setFile.empty())
        return Refused(streams, who, "--set: the gear set is required (for example 20-80/5,127)");
    if (!options.setFile.empty()) {
        // Only a regular file of a gear set's size is read: a FIFO would
        // block, a device (/dev/zero) never ends.
        RegularFileRead file = ReadRegularFile(options.setFile, kSetFileMaxBytes);
        if (file.outcome != RegularFileRead::Outcome::Read)
            return Refused(
                streams, who,
                "--set-file: cannot read " + QuoteArgument(options.setFile) + ": " + file.reason);
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        request.set = std::string(WithoutByteOrderMark(file.bytes));
        request.setIsFile = true;
    } else {
        request.set = options.setText;
    }
    return 0;
}

int ReadRank(const ChangeGearOptions& options, const Streams& streams, const char* who,
             ChangeGearProblem& problem) {
    if (std::string refusal = CheckFormat("--rank", options.rank, {"default", "clock"});
        !refusal.empty())
        return Refused(streams, who, refusal);
    problem.rank = options.rank == "clock" ? TrainRank::Clock : TrainRank::Default;
    return 0;
}

int ReadFormat(const ChangeGearOptions& options, const Streams& streams, const char* who,
               report::OutputFormat& format) {
    if (std::string refusal = CheckFormat("--format", options.format, {"lines", "csv", "json"});
        !refusal.empty())
        return Refused(streams, who, refusal);
    format = options.format == "csv"    ? report::OutputFormat::Csv
             : options.format == "json" ? report::OutputFormat::Json
                                        : report::OutputFormat::Lines;
    return 0;
}

}  // namespace tervane::cli
