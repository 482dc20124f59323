#include "literal_search.h"

namespace tervane::testing {

SearchResult LiteralSearchGearTrains(GearSearchInput& input, SearchHooks& hooks) {
    // A single reduction holds N3 to N6 at 20 teeth, and says so in the
    // minimums it leaves.
    if (input.config == GearTrainConfig::SingleReduction)
        for (int g = 2; g < kGearSlots; ++g)
            input.ranges[g].minimum = 20;
    const SearchBounds b = PrepareSearchBounds(input);
    ToothCounts& n = input.teeth;
    int count = 0;
    const auto leave = [&](SearchOutcome outcome) {
        return SearchResult{count, outcome, {input.teeth, input.ranges}};
    };
    for (n[0] = b.lower[0]; n[0] <= b.upper[0]; ++n[0]) {
        for (n[1] = b.lower[1]; n[1] <= b.upper[1]; ++n[1]) {
            for (n[2] = b.lower[2]; n[2] <= b.upper[2]; ++n[2]) {
                for (n[3] = b.lower[3]; n[3] <= b.upper[3]; ++n[3]) {
                    if (hooks.ShouldStop())
                        return leave(SearchOutcome::Stopped);
                    for (n[4] = b.lower[4]; n[4] <= b.upper[4]; ++n[4]) {
                        for (n[5] = b.lower[5]; n[5] <= b.upper[5]; ++n[5]) {
                            const double reduction = (static_cast<double>(n[3]) * n[1] * n[5]) /
                                                     (static_cast<double>(n[2]) * n[4] * n[0]);
                            if (input.exact) {
                                // Cross-multiplied in 128 bits: the tests keep
                                // the window's terms small enough.
                                using U = UInt128;
                                const U driven = U(n[3]) * U(n[1]) * U(n[5]);
                                const U drivers = U(n[2]) * U(n[4]) * U(n[0]);
                                const ExactWindow& w = *input.exact;
                                if (w.hasLower && driven * w.den < w.lowNum * drivers)
                                    continue;
                                if (driven * w.den > w.highNum * drivers)
                                    continue;
                            } else if (!(std::fabs(input.target - reduction) <= input.range)) {
                                continue;
                            }
                            if (!MeetsConfigRules(input.config, n))
                                continue;
                            if (count >= input.maxSolutions)
                                return leave(SearchOutcome::LimitReached);
                            ++count;
                            hooks.AcceptSolution(std::fabs(reduction - input.target), reduction, n);
                        }
                    }
                }
            }
        }
        hooks.ReportProgress(ProgressPercent(n[0], b.lower[0], b.upper[0]));
    }
    return leave(SearchOutcome::Finished);
}

}  // namespace tervane::testing
