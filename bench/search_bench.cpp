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
#include <limits>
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
    explicit CountingHooks(std::int64_t interval = 1) : interval(interval) {}
    std::int64_t StopPollInterval() const override { return interval; }
    bool ShouldStop() override {
        ++polls;
        return stop;
    }
    void ReportProgress(int percent) override { lastPercent = percent; }
    void AcceptSolution(double difference, double, const ToothCounts&) override {
        ++solutions;
        differenceSum += difference;
    }

    std::int64_t interval = 1;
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
    bool withBaselines;       // the plain loops
    bool withLiteral = true;  // the literal loops too, when withBaselines
    // The stop hook asked at every poll too ("fast/"); not where the polls
    // number hundreds of billions.
    bool everyPoll = true;
};

ToothRanges FormDefaultRanges() {
    return {{{20, 40}, {20, 50}, {20, 40}, {20, 50}, {20, 40}, {20, 50}}};
}

ToothRanges AllGears(int minimum, int maximum) {
    ToothRanges ranges;
    ranges.fill({minimum, maximum});
    return ranges;
}

// Combinations the loops visit, stopping aside.
double Combinations(GearSearchInput input) {
    const tervane::SearchBounds b = tervane::PrepareSearchBounds(input);
    double combinations = 1;
    for (int g = 0; g < tervane::kGearSlots; ++g)
        combinations *= std::max(0, b.upper[g] - b.lower[g] + 1);
    return combinations;
}

// Fast: the stop hook asked at every poll, through the virtual call, as
// the loops ask it. FastInterval: the hook asks to be polled every 4096th
// time, as the command line's does. Threads: the same on every core, as
// the command line searches by default.
enum class Engine { Literal, Plain, Fast, FastInterval, Threads };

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
    case Engine::Threads:
        return tervane::SearchGearTrains(input, hooks, tervane::AvailableThreads());
    case Engine::Fast:
    case Engine::FastInterval:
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
    const std::int64_t interval =
        kEngine == Engine::FastInterval || kEngine == Engine::Threads ? 4096 : 1;
    CountingHooks hooks(interval);
    double seconds = 0.0;
    for (auto _ : state) {
        GearSearchInput input = prototype;
        hooks = CountingHooks{interval};
        const auto start = std::chrono::steady_clock::now();
        result = Search(kEngine, input, hooks);
        teethAfter = result.end.teeth;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(hooks.differenceSum);
    }
    const double perRun = seconds / static_cast<double>(state.iterations());
    if (result.outcome != SearchOutcome::LimitReached)
        state.counters["combinations/s"] = Combinations(prototype) / perRun;
    state.counters["solutions"] = static_cast<double>(result.count);
    state.counters["limit"] = result.outcome == SearchOutcome::LimitReached ? 1 : 0;
    if constexpr (kEngine == Engine::Literal || kEngine == Engine::Plain) {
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

ToothRanges SingleWide() {
    return {{{1, 32767}, {1, 32767}, {20, 20}, {20, 20}, {20, 20}, {20, 20}}};
}

ToothRanges DoubleWide() {
    return {{{1, 32767}, {1, 32767}, {20, 20}, {21, 21}, {20, 20}, {20, 20}}};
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
    // Where few combinations lie below N2: every (N1, N2) once.
    cases.push_back({"single/1..32767/3.14159+-0", GearTrainConfig::SingleReduction, 3.14159, 0.0,
                     500, SingleWide(), true, false});
    cases.push_back({"double/1..32767,N3=20,N4=21/3.14159+-0", GearTrainConfig::DoubleReduction,
                     3.14159, 0.0, 500, DoubleWide(), true, false});
    cases.push_back({"double-n2-n4/1..32767,N3=20,N4=21/3.14159+-0",
                     GearTrainConfig::DoubleN2EqualsN4, 3.14159, 0.0, 500, DoubleWide(), true,
                     false});
    // One block only: a table would be used once.
    cases.push_back({"triple/one-block,N5,N6=1..362/2.086+-0.001",
                     GearTrainConfig::TripleReduction,
                     2.086,
                     0.001,
                     500,
                     {{{20, 20}, {41, 41}, {25, 25}, {26, 26}, {1, 362}, {1, 362}}},
                     true});
    cases.push_back({"triple/one-block,N5=1..32767/2.086+-0.001",
                     GearTrainConfig::TripleReduction,
                     2.086,
                     0.001,
                     500,
                     {{{20, 20}, {41, 41}, {25, 25}, {26, 26}, {1, 32767}, {300, 300}}},
                     true});
    // The equal gears narrow their partners' loops.
    cases.push_back({"double-n1-n3/N1..N3=1..1000,N4=20/3.3+-0.01",
                     GearTrainConfig::DoubleN1EqualsN3,
                     3.3,
                     0.01,
                     1000000,
                     {{{1, 1000}, {1, 1000}, {1, 1000}, {20, 20}, {20, 20}, {20, 20}}},
                     true,
                     false});
    cases.push_back({"double-n2-n4/N1,N2=1..32767,N3=20,N4=21/3.3+-2",
                     GearTrainConfig::DoubleN2EqualsN4,
                     3.3,
                     2.0,
                     1000000,
                     {{{1, 32767}, {1, 32767}, {20, 20}, {21, 21}, {20, 20}, {20, 20}}},
                     true,
                     false});
    cases.push_back({"double-n2-n4/N1,N2=1..20000,N3=20..21,N4=22/3.3+-2",
                     GearTrainConfig::DoubleN2EqualsN4,
                     3.3,
                     2.0,
                     1000000,
                     {{{1, 20000}, {1, 20000}, {20, 21}, {22, 22}, {20, 20}, {20, 20}}},
                     true,
                     false});
    // Wide windows: nearly every combination a solution, so that the search
    // can skip next to nothing and must cost no more than the loops.
    constexpr int kNoLimit = std::numeric_limits<int>::max();
    cases.push_back({"wide/single/1..400/2+-5", GearTrainConfig::SingleReduction, 2.0, 5.0,
                     kNoLimit, AllGears(1, 400), true, false});
    cases.push_back({"wide/double/1..60/2+-50",
                     GearTrainConfig::DoubleReduction,
                     2.0,
                     50.0,
                     kNoLimit,
                     {{{1, 60}, {1, 60}, {1, 60}, {1, 60}, {20, 20}, {20, 20}}},
                     true,
                     false});
    cases.push_back({"wide/triple/12..30/2+-0.3", GearTrainConfig::TripleReduction, 2.0, 0.3,
                     kNoLimit, AllGears(12, 30), true, false});
    // A limit met early, a thousandth of the way through N1 or less: the
    // workers must not search past it, nor their buffers outgrow one
    // thread's memory.
    cases.push_back({"early-limit/double/1..2000/3.14159+-0.0001/max1000000",
                     GearTrainConfig::DoubleReduction,
                     3.14159,
                     0.0001,
                     1000000,
                     {{{1, 2000}, {1, 2000}, {1, 2000}, {1, 2000}, {20, 20}, {20, 20}}},
                     false,
                     false,
                     false});
    cases.push_back({"early-limit/triple/12..255/2.086+-0.001/max1000000",
                     GearTrainConfig::TripleReduction, 2.086, 0.001, 1000000, AllGears(12, 255),
                     false, false, false});
    // The double reduction's planes through the table of N4 / N3: every
    // N1..N4 combination polled, none a solution.
    for (int top : {900, 2000}) {
        ToothRanges ranges = AllGears(1, top);
        ranges[4] = ranges[5] = {20, 20};
        cases.push_back({"double/1.." + std::to_string(top) + "/3.14159+-0",
                         GearTrainConfig::DoubleReduction, 3.14159, 0.0, 500, ranges, false, false,
                         false});
    }
    // Scaling: all gears 12..N, range 0, no solution.
    for (int top : {40, 60, 80, 100, 127, 150, 170, 200, 255, 300, 400}) {
        const std::string span = "12.." + std::to_string(top);
        cases.push_back({"scaling/triple/" + span + "/3.14159+-0", GearTrainConfig::TripleReduction,
                         3.14159, 0.0, 500, AllGears(12, top), top <= 40});
        cases.push_back({"scaling/triple-equal/" + span + "/3.14159+-0",
                         GearTrainConfig::TripleEqualCompounds, 3.14159, 0.0, 500,
                         AllGears(12, top), top <= 40});
    }
    return cases;
}

// Baseline runs of the full enumerations take seconds to minutes: one each.
bool IsLongBaseline(const BenchCase& bench) {
    return bench.name.find("12..") != std::string::npos ||
           bench.name.find("32767") != std::string::npos ||
           bench.name.find("..1000") != std::string::npos ||
           bench.name.find("20000") != std::string::npos;
}

const bool kRegistered = [] {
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
            if (bench.withLiteral)
                baseline("literal/", [&bench](benchmark::State& state) {
                    RunSearch<Engine::Literal>(state, bench);
                });
            baseline("plain/",
                     [&bench](benchmark::State& state) { RunSearch<Engine::Plain>(state, bench); });
        }
        if (bench.everyPoll)
            benchmark::RegisterBenchmark(
                ("fast/" + bench.name).c_str(),
                [&bench](benchmark::State& state) { RunSearch<Engine::Fast>(state, bench); })
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
        benchmark::RegisterBenchmark(
            ("fast-interval/" + bench.name).c_str(),
            [&bench](benchmark::State& state) { RunSearch<Engine::FastInterval>(state, bench); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
        benchmark::RegisterBenchmark(
            ("threads/" + bench.name).c_str(),
            [&bench](benchmark::State& state) { RunSearch<Engine::Threads>(state, bench); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    }
    return true;
}();

}  // namespace
