// The production search against the literal six loops on the same inputs.
//
// Each input runs the literal loops first (when it is small enough for
// them), then the production search; the production run reports how many
// times faster it was ("speedup"). Both report the combinations the loops
// visit per second of their own run ("combinations/s"; for the production
// search this is the rate it appears to visit them at). The hooks answer
// the stop poll with a member read and count solutions without formatting
// them, so the figures are the search's own cost.
#include "literal_search.h"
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
    bool withLiteral;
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

struct LiteralFigures {
    double secondsPerRun = 0.0;
    SearchResult result;
};

std::map<std::string, LiteralFigures>& LiteralRuns() {
    static std::map<std::string, LiteralFigures> runs;
    return runs;
}

template <bool kLiteral>
void RunSearch(benchmark::State& state, const BenchCase& bench) {
    GearSearchInput prototype;
    prototype.config = bench.config;
    prototype.target = bench.target;
    prototype.range = bench.range;
    prototype.maxSolutions = bench.maxSolutions;
    prototype.ranges = bench.ranges;
    prototype.teeth.fill(20);

    SearchResult result;
    CountingHooks hooks;
    double seconds = 0.0;
    for (auto _ : state) {
        GearSearchInput input = prototype;
        hooks = CountingHooks{};
        const auto start = std::chrono::steady_clock::now();
        result = kLiteral ? tervane::testing::LiteralSearchGearTrains(input, hooks)
                          : tervane::SearchGearTrains(input, hooks);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(hooks.differenceSum);
    }
    const double perRun = seconds / static_cast<double>(state.iterations());
    const double combinations = static_cast<double>(hooks.polls * PairsPerPoll(prototype));
    state.counters["combinations/s"] = combinations / perRun;
    state.counters["solutions"] = static_cast<double>(result.count);
    state.counters["limit"] = result.outcome == SearchOutcome::LimitReached ? 1 : 0;
    if constexpr (kLiteral) {
        LiteralRuns()[bench.name] = {perRun, result};
    } else {
        const auto literal = LiteralRuns().find(bench.name);
        if (literal != LiteralRuns().end()) {
            if (!(literal->second.result == result))
                state.SkipWithError("the searches disagree on count or outcome");
            state.counters["speedup"] = literal->second.secondsPerRun / perRun;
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
    cases.push_back({"triple/12..100/13.36838+-0.00001", GearTrainConfig::TripleReduction,
                     13.36838, 0.00001, 500, AllGears(12, 100), false});
    return cases;
}

// Literal runs of the full 12..60 enumerations take minutes: one each.
bool IsLongLiteral(const BenchCase& bench) {
    return bench.name.find("12..") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    static const std::vector<BenchCase> cases = Cases();
    for (const BenchCase& bench : cases) {
        if (bench.withLiteral) {
            auto* literal = benchmark::RegisterBenchmark(
                ("literal/" + bench.name).c_str(),
                [&bench](benchmark::State& state) { RunSearch<true>(state, bench); });
            literal->UseRealTime();
            if (IsLongLiteral(bench))
                literal->Iterations(1)->Unit(benchmark::kSecond);
            else
                literal->Unit(benchmark::kMillisecond)->MinTime(0.5);
        }
        benchmark::RegisterBenchmark(
            ("fast/" + bench.name).c_str(),
            [&bench](benchmark::State& state) { RunSearch<false>(state, bench); })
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
