// The gear train drawing and the mesh checks.
//
// model/triple_100: what the window redoes after a spin step: check a triple
// train of six 100-tooth gears and build its drawing model (all outlines).
// Its budget is one frame, 16 ms, for the model and the painting together;
// "budget_share" is the model's part of it.
//
// writers/*: the SVG, PNG and PDF that cairo makes of the same drawing, for
// reference; the command line's draw is one of these plus the model.
//
// extreme/*: the largest inputs the command line accepts, drawn whole.
//
// search/*: tervane-cli search in-process, listing 500 solutions as json,
// and the mesh columns that --check-mesh adds to those 500 solutions (the
// train check, the json "meshes" value, the filter decision);
// "added_share" of mesh_columns_500 is its time over the plain search's.
#include "cli/cli_app.h"
#include "cli/mesh_options.h"
#include "drawing/cairo_output.h"
#include "drawing/train_drawing.h"
#include "report/mesh_columns.h"
#include "solver/search.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tervane;

TrainCheck Triple100() {
    return CheckTrain(GearTrainConfig::TripleReduction, {100, 100, 100, 100, 100, 100}, 2.0,
                      ToothSizeUnit::Module, 20.0);
}

void Model(benchmark::State& state) {
    const ToothCounts teeth{100, 100, 100, 100, 100, 100};
    std::size_t points = 0;
    for (auto _ : state) {
        const TrainCheck train =
            CheckTrain(GearTrainConfig::TripleReduction, teeth, 2.0, ToothSizeUnit::Module, 20.0);
        const TrainDrawing drawing = BuildTrainDrawing(train);
        benchmark::DoNotOptimize(drawing.gears.data());
        points = 0;
        for (const DrawnGear& gear : drawing.gears)
            points += gear.outline.size();
    }
    state.counters["outline_points"] = static_cast<double>(points);
    state.counters["budget_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 0.016,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Model)->Name("model/triple_100")->Unit(benchmark::kMillisecond)->UseRealTime();

void File(benchmark::State& state, DrawingFormat format) {
    const TrainDrawing drawing = BuildTrainDrawing(Triple100());
    std::size_t bytes = 0;
    for (auto _ : state) {
        const RenderedFile file = RenderTrainDrawingFile(drawing, format);
        if (!file.error.empty()) {
            state.SkipWithError(file.error.c_str());
            break;
        }
        bytes = file.bytes.size();
        benchmark::DoNotOptimize(file.bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(File, svg, DrawingFormat::Svg)
    ->Name("writers/svg_triple_100")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(File, png, DrawingFormat::Png)
    ->Name("writers/png_triple_100_1200px")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(File, pdf, DrawingFormat::Pdf)
    ->Name("writers/pdf_triple_100")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The largest accepted inputs, the whole draw command in process writing
// its file: a 32767-tooth gear in a 16-pixel PNG, two of them in a
// 10000-pixel PNG and at true size as SVG and PDF. "peak_rss_mb" is the
// process's peak resident size so far (these run last, after the others).
void Extreme(benchmark::State& state, std::vector<std::string> args) {
    const std::string path = "/tmp/tervane-bench-draw-" + std::to_string(::getpid()) + args.back();
    args.back() = path;
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = cli::RunCli(args, cli::Streams{out, err, false});
        if (status != 0)
            state.SkipWithError(err.str().c_str());
    }
    std::remove(path.c_str());
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK_CAPTURE(Extreme, png16,
                  std::vector<std::string>{"draw", "--teeth", "1", "32767", "--module", "1",
                                           "--width", "16", "--output", ".png"})
    ->Name("extreme/draw_1_32767_png_16px")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Extreme, png10000,
                  std::vector<std::string>{"draw", "--teeth", "32767", "32767", "--module", "1",
                                           "--width", "10000", "--output", ".png"})
    ->Name("extreme/draw_32767_32767_png_10000px")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Extreme, svg,
                  std::vector<std::string>{"draw", "--teeth", "32767", "32767", "--module", "1",
                                           "--output", ".svg"})
    ->Name("extreme/draw_32767_32767_svg")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Extreme, triple_pdf,
                  std::vector<std::string>{"draw", "--teeth", "32767", "32767", "32767", "32767",
                                           "32767", "32767", "--module", "1", "--layout", "fold",
                                           "--output", ".pdf"})
    ->Name("extreme/draw_triple_32767_fold_pdf")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Just within the point budget: every tooth drawn whole.
BENCHMARK_CAPTURE(Extreme, budget_pdf,
                  std::vector<std::string>{"draw", "--teeth", "4500", "4500", "--module", "1",
                                           "--output", ".pdf"})
    ->Name("extreme/draw_4500_4500_pdf")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Extreme, budget_svg,
                  std::vector<std::string>{"draw", "--teeth", "4500", "4500", "--module", "1",
                                           "--output", ".svg"})
    ->Name("extreme/draw_4500_4500_svg")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Extreme, pdf,
                  std::vector<std::string>{"draw", "--teeth", "32767", "32767", "--module", "1",
                                           "--output", ".pdf"})
    ->Name("extreme/draw_32767_32767_pdf")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A double reduction search that lists 500 solutions (the limit is reached).
std::vector<std::string> Search500(const std::string& format) {
    return {"search", "--config", "double", "--range", "0.003", "--max", "500", "--format", format};
}

void RunSearch500(benchmark::State& state, const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::RunCli(args, cli::Streams{out, err, false});
    benchmark::DoNotOptimize(status);
    if (status != 0 || err.str().find("500 solutions found") == std::string::npos)
        state.SkipWithError("the search did not list 500 solutions");
}

void Search(benchmark::State& state, std::string format) {
    const std::vector<std::string> args = Search500(format);
    for (auto _ : state)
        RunSearch500(state, args);
}

// The whole search with --check-mesh, end to end, beside the plain search's
// best time ("plain_search_ms").
void SearchCheckMesh(benchmark::State& state, std::string format);

// The solutions of Search500, found once.
std::vector<ToothCounts> Solutions500() {
    class Collect final : public SearchHooks {
    public:
        bool ShouldStop() override { return false; }
        void ReportProgress(int) override {}
        void AcceptSolution(double, double, const ToothCounts& teeth) override {
            found.push_back(teeth);
        }
        std::vector<ToothCounts> found;
    } hooks;
    GearSearchInput input;
    input.config = GearTrainConfig::DoubleReduction;
    input.target = 2.086;
    input.range = 0.003;
    input.maxSolutions = 500;
    input.ranges = {{{20, 40}, {20, 50}, {20, 40}, {20, 50}, {20, 20}, {20, 20}}};
    for (int g = 0; g < kGearSlots; ++g)
        input.teeth[g] = input.ranges[g].minimum;
    SearchGearTrains(input, hooks);
    return hooks.found;
}

// Seconds per run of the plain search, the best of a few runs.
double SearchSeconds(const std::vector<std::string>& args) {
    double best = 1e9;
    for (int i = 0; i < 30; ++i) {
        std::ostringstream out;
        std::ostringstream err;
        const auto start = std::chrono::steady_clock::now();
        cli::RunCli(args, cli::Streams{out, err, false});
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// What --check-mesh adds to each listed solution in one output format: the
// check and the filter decision always (lines get only the summary), the
// columns for csv, the "meshes" text for json.
void MeshColumns(benchmark::State& state, std::string format) {
    const std::vector<ToothCounts> solutions = Solutions500();
    const double search = SearchSeconds(Search500(format));
    cli::MeshOptions options;
    options.check = true;
    options.toothSize = {2.0, ToothSizeUnit::Module};
    options.angle = 20.0;
    options.noUndercut = true;
    std::string text;
    for (auto _ : state) {
        text.clear();
        cli::MeshTally tally;
        for (const ToothCounts& teeth : solutions) {
            const TrainCheck train =
                cli::CheckSolution(GearTrainConfig::DoubleReduction, teeth, options);
            const bool kept = cli::KeepSolution(train, options);
            tally.Add(train, kept);
            if (format == "csv")
                text += report::MeshCsvColumns(train);
            else if (format == "json")
                report::AppendMeshesJson(text, train);
        }
        text += cli::MeshSummaryLine(tally);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["solutions"] = static_cast<double>(solutions.size());
    // Time per iteration over the plain search's time per run.
    state.counters["added_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * search,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SearchCheckMesh(benchmark::State& state, std::string format) {
    const double search = SearchSeconds(Search500(format));
    std::vector<std::string> args = Search500(format);
    args.insert(args.end(), {"--check-mesh", "--module", "2"});
    for (auto _ : state)
        RunSearch500(state, args);
    state.counters["plain_search_ms"] = search * 1000.0;
}

const bool kRegistered = [] {
    for (const char* format : {"lines", "csv", "json"}) {
        benchmark::RegisterBenchmark((std::string("search/") + format + "_500").c_str(), Search,
                                     std::string(format))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(
            (std::string("search/") + format + "_500_mesh_columns").c_str(), MeshColumns,
            std::string(format))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("search/") + format + "_500_check_mesh").c_str(),
                                     SearchCheckMesh, std::string(format))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

}  // namespace
