// The change-gear search on the sets people have and on the worst a user
// can type: the search alone, and the whole command in process (reading
// the options, searching, writing the lines); a lathe's thread chart in
// process, as lines, with the fewest changes, and printed as a PDF.
#include "cli/cli_app.h"
#include "solver/change_gears.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace tervane {
namespace {

ChangeGearProblem Problem(const char* set, TrainShape shape) {
    ChangeGearProblem problem;
    problem.set = *ReadGearSet(set).value;
    problem.shape = shape;
    problem.target = *ThreadReduction(*ReadPitch("1.25mm").value, *ReadPitch("8tpi").value, {1, 1});
    return problem;
}

void Search(benchmark::State& state, const char* set, TrainShape shape, Rational range) {
    ChangeGearProblem problem = Problem(set, shape);
    problem.accuracy = {AccuracyKind::Absolute, range};
    std::int64_t found = 0;
    for (auto _ : state) {
        const ChangeGearResult result = SearchChangeGears(problem);
        found = result.found;
        benchmark::DoNotOptimize(result.trains.data());
    }
    state.counters["found"] = static_cast<double>(found);
}

void Buy(benchmark::State& state, const char* set, TrainShape shape, int first, int last) {
    const ChangeGearProblem problem = Problem(set, shape);
    for (auto _ : state) {
        const BuyAnswer answer = WhichGearToBuy(problem, first, last);
        benchmark::DoNotOptimize(answer.options.data());
    }
}

void Command(benchmark::State& state, std::vector<std::string> args) {
    for (auto _ : state) {
        std::ostringstream out, err;
        const int status = cli::RunCli(args, cli::Streams{out, err, false});
        benchmark::DoNotOptimize(status);
    }
}

// A mini lathe's chart of 60 threads (ISO metric coarse, 4 to 80 TPI and
// five more metric pitches): its 16 gears as compounds on a 1.5 mm
// leadscrew, module 1 with its banjo (A-B at least 34 mm, C-D at least
// 44 mm, a reach of at least 82 mm), so that every train is fit checked.
std::vector<std::string> MiniLatheChart(std::vector<std::string> tail) {
    std::vector<std::string> args = {"chart",
                                     "--set",
                                     "20x2,21,30,35,40x2,45,50,55,57,60,65,80x2",
                                     "--shape",
                                     "compound",
                                     "--leadscrew",
                                     "1.5mm",
                                     "--thread",
                                     "iso-coarse,tpi,0.9mm,1.1mm,1.4mm,2.25mm,2.75mm",
                                     "--module",
                                     "1",
                                     "--min-distance",
                                     "82",
                                     "--first-mesh-min",
                                     "34",
                                     "--last-mesh-min",
                                     "44"};
    args.insert(args.end(), tail.begin(), tail.end());
    return args;
}

// The chart printed: the whole command, the file written each time.
void ChartPdf(benchmark::State& state, std::vector<std::string> tail) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "tervane-bench-chart.pdf";
    tail.push_back("--output");
    tail.push_back(file.string());
    Command(state, MiniLatheChart(tail));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}

BENCHMARK_CAPTURE(Search, compound_14_exact, "20-80/5,127", TrainShape::Compound, Rational{0, 1});
BENCHMARK_CAPTURE(Search, compound_20_127_exact, "20-127", TrainShape::Compound, Rational{0, 1});
BENCHMARK_CAPTURE(Search, double_14_exact, "20-80/5,127", TrainShape::DoubleCompound,
                  Rational{0, 1});
BENCHMARK_CAPTURE(Search, double_20_127_exact, "20-127", TrainShape::DoubleCompound, Rational{0, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, double_20_127_range_0_001, "20-127", TrainShape::DoubleCompound,
                  Rational{1, 1000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Buy, compound_14_buy_10_150, "20-80/5,127", TrainShape::Compound, 10, 150)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Command, gears_thread_example,
                  std::vector<std::string>{"gears", "--set", "20-80/5,127", "--shape", "compound",
                                           "--thread", "1.25mm", "--leadscrew", "8tpi", "--range",
                                           "0"});
BENCHMARK_CAPTURE(Command, gears_double_20_127_json,
                  std::vector<std::string>{"gears", "--set", "20-127", "--shape", "double-compound",
                                           "--thread", "1.25mm", "--leadscrew", "8tpi", "--range",
                                           "0", "--format", "json"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Command, chart_mini_lathe_60, MiniLatheChart({}))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Command, chart_mini_lathe_60_fewest_changes, MiniLatheChart({"--fewest-changes"}))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ChartPdf, chart_mini_lathe_60_pdf, std::vector<std::string>{})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ChartPdf, chart_mini_lathe_60_fewest_changes_pdf,
                  std::vector<std::string>{"--fewest-changes"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tervane
