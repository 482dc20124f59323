// The production search against two baselines on the same inputs: the
// literal six loops of the tests' oracle (loop variables in the input, read
// through a reference) and the same six loops over local variables ("plain
// loops", what a straightforward search costs).
//
// Each input runs the baselines first (when it is small enough for them),
// then the production search; the production run reports how many times
// faster it was than each ("speedup/literal", "speedup/plain"). All report
// the combinations the loops visit per second of their own run
// ("combinations/s"; for the production search this is the rate it appears
// to visit them at). The hooks answer the stop poll with a member read and
// count solutions without formatting them, so the figures are the search's
// own cost.
#include "literal_search.h"
#include "plain_loops.h"
#include "solver/search.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using tervane::GearSearchInput;
using tervane::GearTrainConfig;
using tervane::SearchOutcome;
using tervane::SearchResult;
using tervane::ToothCounts;
using tervane::ToothRanges;

class CountingHooks final : public tervane::SearchHooks {
public:
    bool ShouldStop() override {
        ++polls;
        return stop;
    }
    void ReportProgress(int percent) override { lastPercent = percent; }
    void AcceptSolution(double difference, double, const ToothCounts&) override {
        ++solutions;
        differenceSum += difference;
    }

    bool stop = false;
    std::int64_t polls = 0;
    std::int64_t solutions = 0;
    double differenceSum = 0.0;
    int lastPercent = -1;
};

struct BenchCase {
    std::string name;
    GearTrainConfig config;
    double target;
    double range;
    int maxSolutions;
    ToothRanges ranges;
    bool withBaselines;
};

ToothRanges FormDefaultRanges() {
    return {{{20, 40}, {20, 50}, {20, 40}, {20, 50}, {20, 40}, {20, 50}}};
}

ToothRanges AllGears(int minimum, int maximum) {
    ToothRanges ranges;
    ranges.fill({minimum, maximum});
    return ranges;
}

// N5 x N6 pairs behind each stop poll, to turn polls into combinations.
std::int64_t PairsPerPoll(GearSearchInput input) {
    const tervane::SearchBounds b = tervane::PrepareSearchBounds(input);
    std::int64_t pairs = 1;
    for (int g = 4; g < tervane::kGearSlots; ++g)
        pairs *= std::max(0, b.upper[g] - b.lower[g] + 1);
    return pairs;
}

enum class Engine { Literal, Plain, Fast };

struct BaselineFigures {
    double secondsPerRun = 0.0;
    SearchResult result;
    ToothCounts teethAfter{};
};

// The baselines' figures by engine and case name.
std::map<std::pair<Engine, std::string>, BaselineFigures>& BaselineRuns() {
    static std::map<std::pair<Engine, std::string>, BaselineFigures> runs;
    return runs;
}

SearchResult Search(Engine engine, GearSearchInput& input, tervane::SearchHooks& hooks) {
    switch (engine) {
    case Engine::Literal:
        return tervane::testing::LiteralSearchGearTrains(input, hooks);
    case Engine::Plain:
        return tervane::bench::PlainLoopsSearch(input, hooks);
    case Engine::Fast:
        break;
    }
    return tervane::SearchGearTrains(input, hooks);
}

template <Engine kEngine>
void RunSearch(benchmark::State& state, const BenchCase& bench) {
    GearSearchInput prototype;
    prototype.config = bench.config;
    prototype.target = bench.target;
    prototype.range = bench.range;
    prototype.maxSolutions = bench.maxSolutions;
    prototype.ranges = bench.ranges;
    prototype.teeth.fill(20);

    SearchResult result;
    ToothCounts teethAfter{};
    CountingHooks hooks;
    double seconds = 0.0;
    for (auto _ : state) {
        GearSearchInput input = prototype;
        hooks = CountingHooks{};
        const auto start = std::chrono::steady_clock::now();
        result = Search(kEngine, input, hooks);
        teethAfter = input.teeth;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(hooks.differenceSum);
    }
    const double perRun = seconds / static_cast<double>(state.iterations());
    const double combinations = static_cast<double>(hooks.polls * PairsPerPoll(prototype));
    state.counters["combinations/s"] = combinations / perRun;
    state.counters["solutions"] = static_cast<double>(result.count);
    state.counters["limit"] = result.outcome == SearchOutcome::LimitReached ? 1 : 0;
    if constexpr (kEngine != Engine::Fast) {
        BaselineRuns()[{kEngine, bench.name}] = {perRun, result, teethAfter};
    } else {
        for (const auto& [engine, label] : {std::pair{Engine::Literal, "speedup/literal"},
                                            std::pair{Engine::Plain, "speedup/plain"}}) {
            const auto baseline = BaselineRuns().find({engine, bench.name});
            if (baseline == BaselineRuns().end())
                continue;
            if (!(baseline->second.result == result) || baseline->second.teethAfter != teethAfter)
                state.SkipWithError("the searches disagree on count, outcome or end state");
            state.counters[label] = baseline->second.secondsPerRun / perRun;
        }
    }
}

std::vector<BenchCase> Cases() {
    std::vector<BenchCase> cases;
    for (GearTrainConfig config : tervane::kAllGearTrainConfigs)
        cases.push_back({"defaults/" + std::string(tervane::ConfigName(config)), config, 2.086,
                         0.001, 500, FormDefaultRanges(), true});
    cases.push_back({"triple-equal/12..60/7.3+-0.0005", GearTrainConfig::TripleEqualCompounds, 7.3,
                     0.0005, 500, AllGears(12, 60), true});
    cases.push_back({"triple/12..60/3.14159+-0", GearTrainConfig::TripleReduction, 3.14159, 0.0,
                     500, AllGears(12, 60), true});
    cases.push_back({"triple/12..100/13.36838+-0.00001", GearTrainConfig::TripleReduction, 13.36838,
                     0.00001, 500, AllGears(12, 100), false});
    return cases;
}

// Baseline runs of the full 12..60 enumerations take most of a minute: one each.
bool IsLongBaseline(const BenchCase& bench) {
    return bench.name.find("12..") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    static const std::vector<BenchCase> cases = Cases();
    for (const BenchCase& bench : cases) {
        if (bench.withBaselines) {
            const auto baseline = [&bench](const char* prefix, auto run) {
                auto* b = benchmark::RegisterBenchmark((prefix + bench.name).c_str(), run);
                b->UseRealTime();
                if (IsLongBaseline(bench))
                    b->Iterations(1)->Unit(benchmark::kSecond);
                else
                    b->Unit(benchmark::kMillisecond)->MinTime(0.5);
            };
            baseline("literal/", [&bench](benchmark::State& state) {
                RunSearch<Engine::Literal>(state, bench);
            });
            baseline("plain/",
                     [&bench](benchmark::State& state) { RunSearch<Engine::Plain>(state, bench); });
        }
        benchmark::RegisterBenchmark(
            ("fast/" + bench.name).c_str(),
            [&bench](benchmark::State& state) { RunSearch<Engine::Fast>(state, bench); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
