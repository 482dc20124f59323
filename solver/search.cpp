#include "solver/search.h"

#include <cstdint>

namespace tervane {

SearchBounds PrepareSearchBounds(GearSearchInput& input) {
    constexpr int kFixedSingleTeeth = 20;
    SearchBounds bounds;
    for (int g = 0; g < kGearSlots; ++g) {
        bounds.lower[g] = input.ranges[g].minimum;
        bounds.upper[g] = input.ranges[g].maximum;
    }
    if (input.config == GearTrainConfig::SingleReduction) {
        for (int g = 2; g < kGearSlots; ++g) {
            input.ranges[g].minimum = kFixedSingleTeeth;
            bounds.lower[g] = kFixedSingleTeeth;
            bounds.upper[g] = kFixedSingleTeeth;
        }
    } else if (IsDoubleConfig(input.config)) {
        bounds.upper[4] = bounds.lower[4];
        bounds.upper[5] = bounds.lower[5];
    }
    return bounds;
}

int ProgressPercent(int n1, int lower, int upper) {
    if (upper == lower)
        return 0;
    const std::int64_t done = std::int64_t{100} * (std::int64_t{n1} - lower);
    return static_cast<int>(done / (std::int64_t{upper} - lower));
}

SearchResult SearchGearTrains(GearSearchInput& input, SearchHooks& hooks) {
    const SearchBounds b = PrepareSearchBounds(input);
    ToothCounts& n = input.teeth;
    SearchResult result;
    for (n[0] = b.lower[0]; n[0] <= b.upper[0]; ++n[0]) {
        for (n[1] = b.lower[1]; n[1] <= b.upper[1]; ++n[1])
            for (n[2] = b.lower[2]; n[2] <= b.upper[2]; ++n[2])
                for (n[3] = b.lower[3]; n[3] <= b.upper[3]; ++n[3]) {
                    if (hooks.ShouldStop()) {
                        result.outcome = SearchOutcome::Stopped;
                        return result;
                    }
                    for (n[4] = b.lower[4]; n[4] <= b.upper[4]; ++n[4])
                        for (n[5] = b.lower[5]; n[5] <= b.upper[5]; ++n[5]) {
                            const double reduction = ComputeReduction(n);
                            if (!IsWithinRange(input.target, reduction, input.range))
                                continue;
                            if (!MeetsConfigRules(input.config, n))
                                continue;
                            if (result.count >= input.maxSolutions) {
                                result.outcome = SearchOutcome::LimitReached;
                                return result;
                            }
                            ++result.count;
                            hooks.AcceptSolution(ReductionDifference(reduction, input.target),
                                                 reduction, n);
                        }
                }
        hooks.ReportProgress(ProgressPercent(n[0], b.lower[0], b.upper[0]));
    }
    return result;
}

}  // namespace tervane
