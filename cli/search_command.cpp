#include "cli/search_command.h"

#include "cli/interrupt.h"
#include "cli/mesh_options.h"
#include "cli/option_values.h"
#include "report/clock_train.h"
#include "report/mesh_columns.h"
#include "report/output_sink.h"

#include <CLI/CLI.hpp>

#include <array>
#include <atomic>
#include <csignal>
#include <map>

namespace tervane::cli {

using report::AppendMeshesJson;
using report::FoundSolution;
using report::LostOutputMessage;
using report::MeshCheckJson;
using report::MeshCsvColumns;
using report::MeshCsvHeader;
using report::OutputFormat;
using report::OutputSink;
using report::PutInListOrder;
using report::ReportExtras;
using report::SearchReport;
using report::WriteSolutions;

namespace {

class CliSearchHooks final : public SearchHooks {
public:
    explicit CliSearchHooks(std::ostream* progress) : m_progress(progress) {}

    bool ShouldStop() override { return Interrupted(); }
    // The loops poll once per combination of N1 to N4, and where the search
    // skips most of them, millions of polls pass in a millisecond: Ctrl-C is
    // still noticed within about a millisecond at one poll in 2^20, and the
    // calls no longer cost a search over 1..2000 most of its time.
    std::int64_t StopPollInterval() const override { return std::int64_t{1} << 20; }

    void ReportProgress(int percent) override {
        if (!m_progress || percent == m_lastPercent)
            return;
        m_lastPercent = percent;
        constexpr int kWidth = 40;
        const int filled = percent * kWidth / 100;
        *m_progress << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, ' ')
                    << "] " << percent << "%" << std::flush;
    }

    void AcceptSolution(double difference, double reduction, const ToothCounts& teeth) override {
        solutions.push_back({difference, reduction, teeth});
    }

    void ClearProgress() {
        if (m_progress && m_lastPercent >= 0)
            *m_progress << "\r" << std::string(50, ' ') << "\r" << std::flush;
    }

    std::vector<FoundSolution> solutions;

private:
    std::ostream* m_progress;
    int m_lastPercent = -1;
};

const std::map<std::string, OutputFormat> kFormats{
    {"lines", OutputFormat::Lines}, {"csv", OutputFormat::Csv}, {"json", OutputFormat::Json}};

struct SearchOptions {
    std::string config = "single";
    std::string target = "2.086";
    std::string range = "0.001";
    std::string max = "500";
    std::array<std::string, kGearSlots> gears{"20-40", "20-50", "20-40", "20-50", "20-40", "20-50"};
    std::array<CLI::Option*, kGearSlots> gearOptions{};
    std::string format = "lines";
    std::string threads;  // empty: every core
    std::string rank = "default";
    MeshOptionTexts mesh;
};

template <typename T>
bool Take(Checked<T> checked, T& value, std::string& error) {
    if (auto* refusal = std::get_if<std::string>(&checked)) {
        if (error.empty())
            error = *refusal;
        return false;
    }
    value = std::get<T>(checked);
    return true;
}

struct PreparedSearch {
    GearSearchInput input;
    int threads = 1;
    std::string error;
};

PreparedSearch Prepare(const SearchOptions& options) {
    PreparedSearch prepared;
    GearSearchInput& in = prepared.input;
    std::string& error = prepared.error;
    Take(ReadConfig("--config", options.config), in.config, error);
    Take(rules::ReadCommandLineTarget(options.target), in.target, error);
    Take(ReadOption(rules::kConvergenceRange, options.range), in.range, error);
    // A fraction target is decided as `gears` decides it: in integers, the
    // range the rational its digits spell. A decimal target keeps the
    // doubles' test of the search.
    if (error.empty() && options.target.find('/') != std::string::npos) {
        const RationalRead target = ReadRational(options.target);
        const RationalRead range = ReadRational(options.range);
        if (target.value && range.value)
            in.exact = AbsoluteWindow(*target.value, *range.value);
    }
    Take(ReadOption(rules::kSearchMaxSolutions, options.max), in.maxSolutions, error);
    for (int g = 0; g < kGearSlots; ++g) {
        const std::string name = "--n" + std::to_string(g + 1);
        Take(ReadToothRange(name, options.gears[g]), in.ranges[g], error);
    }
    prepared.threads = AvailableThreads();
    if (!options.threads.empty())
        Take(ReadOption(rules::kSearchThreads, options.threads), prepared.threads, error);
    if (std::string refusal = CheckFormat("--format", options.format, {"lines", "csv", "json"});
        error.empty())
        error = std::move(refusal);
    if (std::string refusal = CheckFormat("--rank", options.rank, {"default", "clock"});
        error.empty())
        error = std::move(refusal);
    if (!error.empty())
        return prepared;

    // Gears a configuration does not vary are held at 20 teeth, as the form
    // does when the configuration is chosen; asking for them is a mistake.
    const int varied = GearCount(in.config);
    for (int g = varied; g < kGearSlots; ++g) {
        if (options.gearOptions[g] && options.gearOptions[g]->count() > 0) {
            error = "--n" + std::to_string(g + 1) + ": the " + std::string(ConfigName(in.config)) +
                    " configuration holds N" + std::to_string(g + 1) +
                    " at 20 teeth; leave the option out";
            return prepared;
        }
        in.ranges[g].minimum = 20;
    }
    for (int g = 0; g < kGearSlots; ++g)
        in.teeth[g] = in.ranges[g].minimum;
    return prepared;
}

// After the search, in list order (the search and its order stay as they
// are): each solution's meshes are checked, the filters drop what fails
// them, and the checks of the rest go into the csv columns or the json.
void CheckMeshes(const MeshOptions& mesh, OutputFormat format, SearchReport& report,
                 MeshTally& tally) {
    std::vector<FoundSolution> kept;
    kept.reserve(report.solutions.size());
    ReportExtras& extras = report.extras;
    if (format == OutputFormat::Csv)
        extras.csvHeader = MeshCsvHeader(report.config);
    for (const FoundSolution& solution : report.solutions) {
        const TrainCheck train = CheckSolution(report.config, solution.teeth, mesh);
        const bool keep = KeepSolution(train, mesh);
        tally.Add(train, keep);
        if (!keep)
            continue;
        kept.push_back(solution);
        if (format == OutputFormat::Csv) {
            extras.csvColumns.push_back(MeshCsvColumns(train));
        } else if (format == OutputFormat::Json) {
            std::string& json = extras.jsonFields.emplace_back(",\"meshes\":");
            AppendMeshesJson(json, train);
        }
    }
    report.solutions = std::move(kept);
    if (format == OutputFormat::Json) {
        nlohmann::ordered_json check =
            MeshCheckJson(mesh.toothSize.value, mesh.toothSize.unit, mesh.angle, mesh.train);
        check["dropped"] = tally.dropped;
        extras.jsonMembers = ",\"meshCheck\":" + check.dump();
    }
}

int RunSearch(const SearchOptions& options, const Streams& streams) {
    PreparedSearch prepared = Prepare(options);
    if (!prepared.error.empty()) {
        streams.err << "tervane-cli search: " << prepared.error << '\n';
        return kExitRefused;
    }
    GearSearchInput& input = prepared.input;
    const Checked<MeshOptions> readMesh = ReadMeshOptions(options.mesh);
    if (const auto* refusal = std::get_if<std::string>(&readMesh)) {
        streams.err << "tervane-cli search: " << *refusal << '\n';
        return kExitRefused;
    }
    const MeshOptions& mesh = std::get<MeshOptions>(readMesh);

    SearchReport report;
    report.config = input.config;
    CliSearchHooks hooks(streams.errIsTerminal ? &streams.err : nullptr);
    // Address space only: pages are taken as solutions arrive, and the list
    // never moves while it grows.
    hooks.solutions.reserve(static_cast<std::size_t>(input.maxSolutions) + 1);
    {
        InterruptGuard interrupt;
        report.result = SearchGearTrains(input, hooks, prepared.threads);
    }
    hooks.ClearProgress();
    report.solutions = std::move(hooks.solutions);
    PutInListOrder(report.config, report.solutions);
    // The clock order re-sorts the list the search gave, which stays as it is.
    const bool clock = options.rank == "clock";
    if (clock)
        report::RankForClock(report.config, report.solutions);
    MeshTally tally;
    if (mesh.check)
        CheckMeshes(mesh, kFormats.at(options.format), report, tally);
    if (clock)
        report::AddClockTags(report, kFormats.at(options.format));

    OutputSink sink(streams.out);
    WriteSolutions(report, kFormats.at(options.format), sink);
    if (!sink.Flush()) {
        streams.err << LostOutputMessage("tervane-cli search", sink.reason()) << '\n';
        return kExitOutputLost;
    }
    streams.err << SummaryLine(report, input.maxSolutions) << '\n';
    if (mesh.check)
        streams.err << MeshSummaryLine(tally) << '\n';

    if (report.result.outcome == SearchOutcome::Stopped && Interrupted())
        return kExitInterrupted;
    return report.solutions.empty() ? kExitNone : kExitSolutions;
}

}  // namespace

std::string SummaryLine(const SearchReport& report, int maxSolutions) {
    const int count = report.result.count;
    std::string found =
        std::to_string(count) + (count == 1 ? " solution found" : " solutions found");
    switch (report.result.outcome) {
    case SearchOutcome::Finished:
        if (count == 0)
            return "No solution found: the search did not converge.";
        return found + "; the search finished.";
    case SearchOutcome::LimitReached:
        return found + "; the maximum of " + std::to_string(maxSolutions) +
               " was reached: other solutions may exist.";
    case SearchOutcome::Stopped:
        return found + "; the search was stopped: other solutions may exist.";
    }
    return found;
}

void AddSearchCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<SearchOptions>();
    CLI::App* search = app.add_subcommand(
        "search", "Find every gear train whose reduction is within target +/- range.");
    search
        ->add_option("--config", options->config,
                     "single, double, double-n1-n3, double-n2-n4, double-both, triple, "
                     "triple-equal, or 0 to 6")
        ->type_name("NAME|N")
        ->capture_default_str();
    search
        ->add_option("--target", options->target,
                     std::string("Target reduction (N2/N1 x N4/N3 ...), ") +
                         rules::kCommandLineTargetRange +
                         ", a decimal or a fraction p/q; below 1 a step-up (a going train)")
        ->type_name("X")
        ->capture_default_str();
    search
        ->add_option("--range", options->range,
                     "Convergence range (+/-), " + rules::RangeText(rules::kConvergenceRange))
        ->type_name("X")
        ->capture_default_str();
    search
        ->add_option("--max", options->max,
                     "Maximum number of solutions, " + rules::RangeText(rules::kSearchMaxSolutions))
        ->type_name("N")
        ->capture_default_str();
    for (int g = 0; g < kGearSlots; ++g) {
        const std::string name = "--n" + std::to_string(g + 1);
        options->gearOptions[g] = search
                                      ->add_option(name, options->gears[g],
                                                   "Teeth of N" + std::to_string(g + 1) +
                                                       ": MIN-MAX, or N for a fixed gear (" +
                                                       rules::RangeText(rules::kToothCount) + ")")
                                      ->type_name("MIN-MAX")
                                      ->capture_default_str();
    }
    search->add_option("--format", options->format, "lines, csv or json")
        ->type_name("FORMAT")
        ->capture_default_str();
    search
        ->add_option("--threads", options->threads,
                     "Threads to search on, " + rules::RangeText(rules::kSearchThreads) +
                         " [every core]; 1 searches on one thread")
        ->type_name("N");
    search
        ->add_option("--rank", options->rank,
                     "The order of the lines: default (the program's list) or clock")
        ->type_name("default|clock")
        ->capture_default_str();
    AddMeshOptions(*search, options->mesh);
    search->footer(
        "Lines are sorted as the program's list sorts them: by the printed difference, then "
        "the printed reduction, then the tooth counts.\nWith --rank clock the same lines are "
        "sorted again: by the difference at full precision, then pinions (the smaller gear of "
        "each mesh) of at least 8 leaves, hunting meshes, the ratio shared evenly between the "
        "meshes (the largest mesh ratio over the smallest), the fewest wheel teeth; each line "
        "ends in the preferences it meets (exact, 8-leaf, hunting, even: the mesh ratios within "
        "5/4 of each other).\nExit status: 0 solutions listed, 1 none, "
        "2 input refused, 3 output could not be written, 130 stopped by Ctrl-C.");
    search->callback([options, &runner] {
        runner = [options](const Streams& streams) {
            return RunSearch(*options, streams);
        };
    });
}

}  // namespace tervane::cli
