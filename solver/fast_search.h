// The engine behind SearchGearTrains.
//
// It walks N1 to N4 exactly as the nested loops do, polling once per
// combination, but evaluates only the combinations that can be accepted:
// whole subtrees are skipped when the configuration's rules or the extreme
// reductions of the remaining gears rule them out, and the N5 x N6 block of
// a combination is reduced to the few pairs near the target, found in a
// sorted table of N6 / N5 quotients or as contiguous runs of N6. Every pair
// that is not skipped is decided by the exact acceptance expression, and
// skipped parts still make their stop polls and leave the loop variables
// where the loops would, so the hooks see the same calls in the same order.
#pragma once

#include "solver/ratio_table.h"
#include "solver/search.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace tervane {

class FastSearch {
public:
    FastSearch(GearSearchInput& input, SearchHooks& hooks);
    FastSearch(const FastSearch&) = delete;
    FastSearch& operator=(const FastSearch&) = delete;

    SearchResult Run();

private:
    // What the target window can accept, decided once per search.
    enum class Window {
        Empty,      // nothing (negative or NaN range, non-finite target)
        Unbounded,  // an infinite range: every block is evaluated pair by pair
        Finite,     // the fast paths apply
    };

    bool SearchFrom(int gear);
    bool SearchN4Loop();
    bool PollOnlyFrom(int gear);
    bool SearchBlock();

    bool MayHoldSolutions(int fixedGears) const;
    bool PrefixMeetsRules(int fixedGears) const;
    bool ReductionReachable(int fixedGears) const;
    bool FastBlockApplies() const;

    bool EvaluateBlockPairByPair();
    bool SearchN6Runs();
    bool SearchN6Run(int n5);
    std::pair<int, int> CandidateN6Run(int n5) const;
    bool SearchRatioTable();
    bool Evaluate(int n5, int n6);

    void LeaveBlock();
    bool Stop();

    const GearTrainConfig m_config;
    const double m_target;
    const double m_range;
    const int m_maxSolutions;
    SearchHooks& m_hooks;
    const SearchBounds m_bounds;
    ToothCounts& m_n;  // the input's teeth: the loop variables

    Window m_window = Window::Empty;
    // The acceptance window widened by a margin far above rounding error.
    double m_low = 0.0;
    double m_high = 0.0;

    // Where a finished N5 loop leaves N5 and N6.
    bool m_blockEmpty = true;
    bool m_blockTouchesN6 = false;
    int m_n5AfterBlock = 0;
    int m_n6AfterBlock = 0;
    std::int64_t m_blockPairs = 0;

    RatioTable m_table;
    std::vector<std::uint32_t> m_candidates;

    int m_count = 0;
    SearchOutcome m_outcome = SearchOutcome::Finished;
};

}  // namespace tervane
