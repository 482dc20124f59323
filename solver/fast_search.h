// The engine behind SearchGearTrains.
//
// It makes the stop polls, progress reports and solutions of the nested
// loops, in their order, but evaluates only the combinations that can be
// accepted: whole subtrees are skipped when the configuration's rules or
// the extreme reductions of the remaining gears rule them out, and the
// candidates of an N4 loop, or of the whole N3 x N4 plane of one N1 and N2,
// come from a widened target window: a sorted table of N6 / N5 or of
// N4 N6 / N5 quotients, a run of N6, or the few N4 of a single-pair block.
// Every candidate is decided by the exact acceptance expression. Polls with
// nothing between them run as bare loops of calls, and the loop variables
// live in the engine: only the counts handed to AcceptSolution and the
// input's teeth at the end must match the loops, and TeethLeft() derives
// the latter from the bounds and the combination where the search ended.
#pragma once

#include "solver/ratio_table.h"
#include "solver/search.h"

#include <array>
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
    // How a combination's N5 x N6 block is searched when its counts are
    // positive and the window finite; otherwise it is evaluated pair by pair.
    enum class BlockMethod {
        PairByPair,     // small blocks, and whatever the shortcuts cannot take
        N6RunAtN3,      // equal compounds: N5 = N3, one run of N6
        QuotientTable,  // the sorted N6 / N5 table
        N6Runs,         // one run of N6 per N5, when the table would be too big
    };
    // A combination under the current N1 and N2 that can be accepted.
    struct PlaneCandidate {
        int n3, n4, n5, n6;
    };
    // The N4 values worth a block under the current N1 to N3, and what the
    // table lookup needs from them.
    struct N4Plan {
        int first = 0;
        int last = -1;
        bool distinctFromN1AndN3 = false;
        double quotientScale = 0.0;  // N1 N3 / N2
        bool positive = false;       // N1 to N3 and every N4 of the plan are at least 1
    };

    bool SearchFrom(int gear);
    bool CollectPlaneCandidates();
    bool SearchPlane();
    std::int64_t PlanePolls() const;
    bool PollPlane(std::int64_t first, std::int64_t end);
    bool SearchN4Loop();
    bool SearchN4LoopByTable(const N4Plan& plan);
    bool SearchN4LoopByCandidates();
    N4Plan PlanN4Loop() const;
    bool PollOnlyFrom(int gear);
    bool PollN4Run(int first, int last);
    bool SearchBlock(const N4Plan& plan);

    bool MayHoldSolutions(int fixedGears, bool testReduction) const;
    bool PrefixMeetsRules(int fixedGears) const;
    bool ReductionReachable(int fixedGears) const;

    bool EvaluateBlockPairByPair();
    bool SearchN6Runs();
    bool SearchN6Run(int n5);
    std::pair<int, int> CandidateN6Run(int n5) const;
    std::pair<int, int> N6Run(double n6PerReduction) const;
    double QuotientScale(const N4Plan& plan, int n4) const;
    bool SearchQuotientTable(double low, double high);
    bool Evaluate(int n5, int n6);

    bool StopAt(int n4);
    ToothCounts TeethLeft() const;
    void LeaveBlock(ToothCounts& n) const;

    const GearTrainConfig m_config;
    const double m_target;
    const double m_range;
    const int m_maxSolutions;
    SearchHooks& m_hooks;
    const SearchBounds m_bounds;
    ToothCounts& m_inputTeeth;  // written once, when the search ends
    const ToothCounts m_initialTeeth;
    // The loop variables. Only what the caller can observe follows the
    // loops exactly: every count handed to AcceptSolution, and N1 to N4 at
    // the poll that stops the search. Poll loops count in registers and
    // write N3 and N4 only when a poll stops them or a candidate is
    // evaluated, N5 and N6 are written only for a candidate, and between
    // those the counts may hold anything (planes use N3 as scratch while
    // collecting); TeethLeft() turns this into the loops' end state.
    ToothCounts m_n;

    Window m_window = Window::Empty;
    // The acceptance window widened by a margin far above rounding error.
    double m_low = 0.0;
    double m_high = 0.0;
    // The ends of PlanN4Loop's N4 window per unit of N1 N3 / N2: m_low over
    // the largest N6 / N5 and m_high over the smallest, when N5 and N6 are
    // positive.
    bool m_narrowN4 = false;
    double m_n4LowPerScale = 0.0;
    double m_n4HighPerScale = 0.0;

    // Where a finished N5 loop leaves N5 and N6 (see LeaveBlock).
    bool m_blockEmpty = true;
    bool m_blockTouchesN6 = false;
    int m_n5AfterBlock = 0;
    int m_n6AfterBlock = 0;

    // Combinations under a prefix of g fixed gears, index g.
    std::array<double, kGearSlots + 1> m_combinationsBelow{};

    BlockMethod m_blockMethod = BlockMethod::PairByPair;
    bool m_singlePairBlock = false;  // N5 and N6 each take one value
    bool m_prefixPositive = false;   // every N1 to N4 count is at least 1
    RatioTable m_table;
    RatioTable m_tripleTable;             // N4 N6 / N5, from the second N1 value on
    std::vector<double> m_n4Reciprocals;  // 1 / N4 over the N4 loop, for the table
    std::vector<std::uint32_t> m_candidates;
    std::vector<PlaneCandidate> m_plane;
    std::vector<int> m_probedN4;  // N4 values whose table window may hold a pair

    int m_count = 0;
    SearchOutcome m_outcome = SearchOutcome::Finished;
};

}  // namespace tervane
