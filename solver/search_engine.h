// The engine behind SearchGearTrains (private to the solver; callers use
// search.h).
//
// It makes the hook calls of the six nested loops (search.h), in their
// order and with their arguments, but evaluates only the combinations that
// can be accepted. Every candidate is still decided by the exact
// `fabs(target - reduction) <= range`, the rules and the limit, in that
// order; what is skipped is skipped only where a widened window proves it
// cannot be accepted (kMargin in search_engine.cpp).
//
// Map (the call tree, from the entry point to one combination):
//
//   Run                          N1 loop; ReportProgress after each N1
//    `- SearchN2Loop             N2 narrowed to ReachableN2 and by the rules
//        |                       (N2 = N4); the rest polls
//        `- SearchFrom(2)        N3 loop narrowed by the rules (N3 = N1,
//            |                   N5 = N3), or a whole plane:
//            |- SearchSmallSubtree              a few combinations: the loops
//            |- CollectPlane + SearchPlane      candidates of the N3 x N4
//            |   |                              plane, then its polls
//            |   |- CollectTriplePlane          N4 N6 / N5 lookups per N3
//            |   `- CollectSinglePairPlane      the doubles: a plan per N3,
//            |                                  one N4 / N3 lookup, or one
//            |                                  N3 window where N4 = N2
//            `- SearchN4Loop     N4 narrowed by PlanN4Loop; the rest polls
//                |- SearchN4LoopByCandidates    one N4 N6 / N5 lookup
//                |- SearchN4LoopByTable         one N6 / N5 probe per N4
//                `- SearchBlock  the N5 x N6 block of one N1..N4:
//                    |- SearchQuotientTable     pairs from the table
//                    |- SearchN6Run(s)          one run of N6 per N5
//                    `- EvaluateBlockPairByPair
//                        `- Evaluate            one combination, exactly
//                            `- Accept          rules, limit, hand-over
//   RunParallel                  the same on threads (parallel_search.cpp):
//    |- SearchSlice              a worker's N1 values, finds buffered, up
//    |                           to the slice's share of the limit
//    `- CommitPolls              the caller's thread: polls, finds, progress
//   Polls                        every stop poll goes through here
//   InterleavePolls              polls up to each candidate's, then it
//
// Glossary:
// - prefix: the counts fixed by the outer loops (N1, or N1 and N2, ...).
// - block: the N5 x N6 pairs under one N1..N4, behind one stop poll.
// - plane: the N3 x N4 combinations under one N1 and N2, with their blocks.
// - run: consecutive values of one gear (an N6 run: the N6 of one N5 whose
//   reduction can be accepted; a poll run: polls with nothing between).
// - window: [m_low, m_high], target -/+ range widened by kMargin; the
//   window of a gear or of a quotient is what it maps to there.
// - poll index: the number of stop polls the loops have made before, the
//   same in every path; StopPollInterval picks the indexes that call.
//
// Worked example: double reduction, target 2.086 +/- 0.001, all gears
// 20..40 / 20..50 (N5 = N6 = 20). For N1 = 20 the reduction is
// N2 N4 / (20 N3) with N4 / N3 between 20/40 and 50/20, so N2 can reach the
// window only from 16.7 to 83.5: all of 20..50 (ReachableN2). Each block
// is one pair, so the plane is collected: for N2 = 24 and N3 = 23 the N4
// window is 39.96 .. 40.00 (PlanN4Loop), so N4 = 40 is the one candidate;
// its reduction 2.08696 is accepted and handed over right after the poll
// of (20, 24, 23, 40), and the plane's other polls run in calls of Polls.
#pragma once

#include "solver/compact_ratio_table.h"
#include "solver/ratio_table.h"
#include "solver/search.h"
#include "solver/search_parts.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tervane {

// What a worker of the parallel search finds: every combination it would
// hand over, with the number of stop polls the loops make before it. The
// commit computes its reduction and difference again, by the same
// expressions, so that a find is small: a million take 32 MB.
struct SliceFind {
    ToothCounts teeth{};
    std::int64_t pollsBefore = 0;
};

// Where a worker hands its finds over as it goes (parallel_search.cpp):
// `finds` (copied out, then cleared) are the next finds of the slice in search order, every
// find before poll number `pollsMade` among them or handed over before;
// `done` ends the slice (its last find may be the combination that meets
// the limit, which the commit then does not hand over). It answers the
// slice's limit as it now stands (SearchEngine::m_limit): the finds the
// slice may still hand over before the one that meets the search's limit,
// counted from its start; below the slice's finds, the slice is not needed
// further.
class SliceOutlet {
public:
    virtual std::int64_t Publish(std::vector<SliceFind>& finds, std::int64_t pollsMade,
                                 bool done) = 0;

protected:
    ~SliceOutlet() = default;
};

class SearchEngine {
public:
    SearchEngine(const GearSearchInput& input, SearchHooks& hooks);
    SearchEngine& operator=(const SearchEngine&) = delete;

    // The sequential search, on the caller's thread.
    SearchResult Run();

    // The parallel search (parallel_search.cpp): the same hook calls, on the
    // caller's thread, with the N1 values searched by `threads` workers.
    // It searches on the caller's thread alone for `alone` (the whole search,
    // when that is enough), then the rest on the workers. A worker hands its
    // finds and polls over about every `handOverEvery` (at every poll run
    // when zero, for tests).
    SearchResult RunParallel(int threads,
                             std::chrono::nanoseconds handOverEvery = std::chrono::milliseconds(1),
                             std::chrono::nanoseconds alone = std::chrono::milliseconds(2));
    // Whether the search has work for more than one thread at all.
    bool WorthThreads() const;
    // For tests: a function each worker calls as it begins a slice (with
    // the slice's first N1), where a test makes a worker throw.
    void SetSliceProbe(std::function<void(int)> probe) { m_sliceProbe = std::move(probe); }

private:
    // A worker's copy: the tables shared, the rest its own.
    SearchEngine(const SearchEngine&) = default;
    // The search under N1 values `first` to `last` into `outlet`, free of
    // hook calls, with `limit` as the slice's limit (SliceOutlet); it ends
    // early, incomplete, once `cancel` is set or the slice is not needed.
    void SearchSlice(int first, int last, std::int64_t limit, SliceOutlet& outlet,
                     const std::atomic<bool>& cancel);
    // A worker hands its finds over now and then, so that the committing
    // thread can make the polls before them, and whenever they fill their
    // buffer.
    void PublishNowAndThen();
    void Publish();
    // The polls of the loops up to (not including) poll number `end`, made
    // from the committing thread; false when one says stop, with the end
    // state of that poll.
    bool CommitPolls(std::int64_t end);
    void BuildTripleTable(int threads = 1);
    void BuildN4PerN3Table(int threads = 1);
    void BuildPairTable();
    void BuildTablesThatPay();
    bool TableDue(double work, double buildWork) const;

    // What the target window can accept, decided once per search.
    enum class Window {
        Empty,      // nothing (negative or NaN range, non-finite target)
        Unbounded,  // an infinite range: every block is evaluated pair by pair
        Finite,     // the fast paths apply
    };
    // How a combination's block is searched when its counts are positive
    // and the window finite; otherwise it is evaluated pair by pair.
    enum class BlockMethod {
        PairByPair,     // small blocks, and whatever the shortcuts cannot take
        N6RunAtN3,      // equal compounds: N5 = N3, one run of N6
        QuotientTable,  // the sorted N6 / N5 table
        N6Runs,         // one run of N6 per N5, when a table would not pay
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

    // Set-up, by what it decides.
    void SetUpWindow();
    void SetUpBlockMethod();
    void SetUpN4PerN3Table();

    bool SearchN2Loop();
    bool SearchFrom(int gear);
    bool SearchSmallSubtree(int gear);
    bool CollectPlane();
    bool CollectEqualCompoundPlane();
    bool CollectSinglePairPlane();
    bool CollectPlaneAtN4EqualN2();
    bool CollectPlaneByN4PerN3();
    bool CollectTriplePlane();
    bool SearchPlane();
    bool SearchN4Loop();
    bool SearchN4LoopByTable(const N4Plan& plan);
    bool SearchN4LoopByCandidates();
    N4Plan PlanN4Loop() const;
    bool SearchBlock(const N4Plan& plan);

    bool MayHoldSolutions(int fixedGears, bool testReduction) const;

    bool EvaluateBlockPairByPair();
    bool SearchN6Runs();
    bool SearchN6Run(int n5);
    std::pair<int, int> CandidateN6Run(int n5) const;
    std::pair<int, int> N6Run(double n6PerReduction) const;
    double QuotientScale(const N4Plan& plan, int n4) const;
    bool SearchQuotientTable(double low, double high);
    bool Evaluate(int n5, int n6);
    bool Accept(double reduction);
    // The combination in m_n within m_exact, in integers.
    bool ExactlyWithin() const;

    // Polls of the loops under the counts fixed before `gear` (N2 to N4):
    // number `first` up to `end` of that subtree, `gear` slowest. On a yes
    // the counts of the stopping poll are decoded into m_n.
    bool Polls(int gear, std::int64_t first, std::int64_t end);
    bool Poll(int gear, std::int64_t at);
    // The polls of the subtree from `first` to `end`, each candidate
    // evaluated right after the poll `pollOf` gives it, in the given
    // (search) order.
    template <typename Candidates, typename PollOf, typename Search>
    bool InterleavePolls(int gear, std::int64_t first, std::int64_t end,
                         const Candidates& candidates, PollOf pollOf, Search search);
    std::int64_t PollsBelow(int gear) const { return m_pollsBelow[static_cast<std::size_t>(gear)]; }

    const GearTrainConfig m_config;
    const double m_target;
    const double m_range;
    const std::optional<ExactWindow> m_exact;
    // The range of the doubles' test: the range itself, or with m_exact set
    // the range widened by the margin, so that it lets through every
    // combination the exact window holds (ExactlyWithin decides those).
    const double m_acceptRange;
    const int m_maxSolutions;
    SearchHooks& m_hooks;
    const SearchBounds m_bounds;
    const ToothRanges m_rangesLeft;
    const ToothCounts m_initialTeeth;
    // The loop variables. Only what the caller can observe follows the
    // loops exactly: every count handed to AcceptSolution, and N1 to N4 at
    // the poll that stops the search; between those the counts may hold
    // anything, and TeethLeft turns where the search ended into the loops'
    // end state.
    ToothCounts m_n;

    // The poll index of the next poll, and of the next one that asks.
    std::int64_t m_pollIndex = 0;
    std::int64_t m_nextAsk = 0;
    std::int64_t m_pollInterval = 1;
    // Polls in the subtree under a prefix of g fixed gears (g = 1..4): the
    // product of the counts of gears g to N4.
    std::array<std::int64_t, 5> m_pollsBelow{};

    Window m_window = Window::Empty;
    // The acceptance window widened by a margin far above rounding error.
    double m_low = 0.0;
    double m_high = 0.0;
    // The ends of PlanN4Loop's N4 window per unit of N1 N3 / N2.
    bool m_narrowN4 = false;
    double m_n4LowPerScale = 0.0;
    double m_n4HighPerScale = 0.0;
    // Whether ReachableN2 applies: a finite window and positive bounds.
    bool m_narrowN2 = false;
    // The N3 values the rules allow under the current N1 and N2.
    int m_n3First = 0;
    int m_n3Last = -1;

    bool m_blockEmpty = true;
    // Combinations under a prefix of g fixed gears, index g.
    std::array<double, kGearSlots + 1> m_combinationsBelow{};

    BlockMethod m_blockMethod = BlockMethod::PairByPair;
    bool m_singlePairBlock = false;  // N5 and N6 each take one value
    bool m_prefixPositive = false;   // every N1 to N4 count is at least 1
    // Tables that pay but wait until the work without them has cost about
    // their building (BuildTablesThatPay), and that work so far.
    bool m_pairTablePending = false;
    double m_pairTableBuildWork = 0.0;  // in N5 values of N6 runs
    double m_workWithoutPairTable = 0.0;
    bool m_tripleTableWanted = false;
    int m_tableBuildThreads = 1;  // the threads a table built on the way gets
    // When set, the three-gear table that is wanted is built once the clock
    // passes this, whatever the work without it (read every so many N4 loops).
    std::optional<std::chrono::steady_clock::time_point> m_buildTripleTableBy;
    int m_n4LoopsSinceClock = 0;
    double m_tripleTableBuildWork = 0.0;  // in N4 values of N4 loops
    double m_workWithoutTripleTable = 0.0;
    bool m_n4PerN3TableWanted = false;
    double m_n4PerN3TableBuildWork = 0.0;  // in N3 values of single-pair planes
    double m_workWithoutN4PerN3Table = 0.0;
    // Built once and only read; a parallel search's workers share them.
    std::shared_ptr<const RatioTable> m_table;
    std::shared_ptr<const CompactRatioTable> m_tripleTable;  // N4 N6 / N5
    // N4 / N3 of the double configurations, as the N6 / N5 of a table whose
    // N4 is 1.
    std::shared_ptr<const CompactRatioTable> m_n4PerN3Table;
    std::vector<double> m_n4Reciprocals;  // 1 / N4 over the N4 loop, for the table
    std::vector<std::uint32_t> m_candidates;
    std::vector<PlaneCandidate> m_plane;
    int m_planesLeftToLoops = 0;  // planes searched by the nested loops without collecting
    std::vector<int> m_probedN4;  // N4 values whose table window may hold a pair

    int m_count = 0;
    // The count at which the next solution meets the limit: maxSolutions,
    // or in a worker the slice's limit, which falls as the earlier slices
    // find solutions.
    std::int64_t m_limit = 0;
    SearchEnd m_end;

    // Set in a worker: where its finds go instead of the hooks, and the flag
    // that ends its slice early.
    SliceOutlet* m_outlet = nullptr;
    const std::atomic<bool>* m_cancel = nullptr;
    std::vector<SliceFind> m_finds;
    bool m_sliceNotNeeded = false;
    std::function<void(int)> m_sliceProbe;
    int m_pollCallsUnpublished = 0;
    std::chrono::steady_clock::time_point m_published{};
    std::chrono::nanoseconds m_handOverEvery{};
};

}  // namespace tervane
