#include "solver/search.h"

#include "solver/search_engine.h"

#include <algorithm>
#include <cstdint>
#include <thread>

namespace tervane {

namespace {

constexpr int kFixedSingleTeeth = 20;

}  // namespace

SearchBounds PrepareSearchBounds(const GearSearchInput& input) {
    SearchBounds bounds;
    for (int g = 0; g < kGearSlots; ++g) {
        bounds.lower[g] = input.ranges[g].minimum;
        bounds.upper[g] = input.ranges[g].maximum;
    }
    if (input.config == GearTrainConfig::SingleReduction) {
        for (int g = 2; g < kGearSlots; ++g) {
            bounds.lower[g] = kFixedSingleTeeth;
            bounds.upper[g] = kFixedSingleTeeth;
        }
    } else if (IsDoubleConfig(input.config)) {
        bounds.upper[4] = bounds.lower[4];
        bounds.upper[5] = bounds.lower[5];
    }
    return bounds;
}

ToothRanges RangesLeft(const GearSearchInput& input) {
    ToothRanges ranges = input.ranges;
    if (input.config == GearTrainConfig::SingleReduction)
        for (int g = 2; g < kGearSlots; ++g)
            ranges[g].minimum = kFixedSingleTeeth;
    return ranges;
}

void ApplyEndState(GearSearchInput& input, const SearchEndState& end) {
    input.ranges = end.ranges;
    input.teeth = end.teeth;
}

int ProgressPercent(int n1, int lower, int upper) {
    if (upper == lower)
        return 0;
    const std::int64_t done = std::int64_t{100} * (std::int64_t{n1} - lower);
    return static_cast<int>(done / (std::int64_t{upper} - lower));
}

SearchResult SearchGearTrains(const GearSearchInput& input, SearchHooks& hooks) {
    return SearchEngine(input, hooks).Run();
}

SearchResult SearchGearTrains(const GearSearchInput& input, SearchHooks& hooks, int threads) {
    SearchEngine engine(input, hooks);
    if (threads < 2 || !engine.WorthThreads())
        return engine.Run();
    return engine.RunParallel(threads);
}

int AvailableThreads() {
    // Asked once: the C++ library reads the count from the system each time.
    static const int threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    return threads;
}

}  // namespace tervane
