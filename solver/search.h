// The exhaustive gear train search.
//
// SearchGearTrains visits every combination of tooth counts inside the
// ranges, N1 outermost and N6 innermost, and hands each combination whose
// reduction is within target +/- range and which meets the configuration's
// rules to AcceptSolution, in ascending (N1, ..., N6) order. Its observable
// behaviour (hook calls and their order, outcome, count, and the end state
// it returns) is that of the six plain nested loops; how it gets there is
// its own business.
#pragma once

#include "solver/exact_ratio.h"
#include "solver/gear_train.h"

#include <cstdint>
#include <optional>

namespace tervane {

struct GearSearchInput {
    GearTrainConfig config = GearTrainConfig::SingleReduction;
    double target = 0.0;
    double range = 0.0;
    int maxSolutions = 0;
    ToothRanges ranges{};
    // The loop variables' values before the search: the loops leave those
    // of loops they never enter as they were (see SearchEndState).
    ToothCounts teeth{};
    // When set, a combination is within range when its reduction
    // (N2 N4 N6) / (N1 N3 N5) lies in this window, decided in integers,
    // instead of by fabs(target - reduction) <= range: the command line's
    // fraction targets, which no double holds. target and range are then
    // the window's nearest doubles (they narrow the loops, with a margin
    // far wider than the two tests' difference). The form never sets it.
    std::optional<ExactWindow> exact;
};

// The state the six nested loops leave in their input, which uses the teeth
// as its loop variables: the form shows it afterwards (ApplyEndState).
struct SearchEndState {
    // The loop variables where the loops left them.
    ToothCounts teeth{};
    // The input's ranges with the minimums the search sets (a single
    // reduction sets those of N3 to N6 to 20).
    ToothRanges ranges{};

    friend bool operator==(const SearchEndState&, const SearchEndState&) = default;
};

enum class SearchOutcome {
    Finished,      // every combination was visited
    LimitReached,  // one more solution than maxSolutions was met; not handed over
    Stopped,       // ShouldStop answered yes
};

struct SearchResult {
    int count = 0;
    SearchOutcome outcome = SearchOutcome::Finished;
    SearchEndState end{};

    friend bool operator==(const SearchResult&, const SearchResult&) = default;
};

// What the caller supplies. All calls come on the caller's thread.
class SearchHooks {
public:
    virtual ~SearchHooks() = default;
    // Once per combination of N1 to N4, before its N5 loop; true stops.
    virtual bool ShouldStop() = 0;
    // After all combinations of one N1 value: 0 first, 100 last.
    virtual void ReportProgress(int percent) = 0;
    // Each solution handed over, in search order; teeth holds all six.
    virtual void AcceptSolution(double difference, double reduction, const ToothCounts& teeth) = 0;
    // How often ShouldStop must be asked. With k, the search asks it only
    // at the loops' polls number 0, k, 2k, ... (counted from 0 in the loops'
    // order), and a yes stops the search at that poll exactly as the loops
    // stop there. A hook whose answer changes only from outside (a key
    // press, a signal) can so be asked far less often than once per
    // combination, without a call for each. 1, the default, asks at every
    // poll, as the loops do; values below 1 count as 1.
    virtual std::int64_t StopPollInterval() const { return 1; }
};

// The loop bounds of one search, after the configuration's adjustments.
struct SearchBounds {
    ToothCounts lower{};
    ToothCounts upper{};
};

// Applies the configuration's adjustments: a single reduction holds N3 to
// N6 at 20 teeth; the double configurations hold N5 and N6 at their
// minimums.
SearchBounds PrepareSearchBounds(const GearSearchInput& input);

// The input's ranges as the search leaves them (SearchEndState::ranges).
ToothRanges RangesLeft(const GearSearchInput& input);

// Writes the end state into the input, as the loops would have left it.
void ApplyEndState(GearSearchInput& input, const SearchEndState& end);

// 100 * (n1 - lower) / (upper - lower) in integer arithmetic, rounded down;
// 0 when the bounds are equal.
int ProgressPercent(int n1, int lower, int upper);

// Preconditions: every maximum is at most kMaxToothCount, so products of
// three counts stay exact in a double and no loop variable overflows.
// The input is only read; the end state comes back in the result.
SearchResult SearchGearTrains(const GearSearchInput& input, SearchHooks& hooks);

// The same search on up to `threads` threads (1 or less: the one above).
// Every hook call still comes on the caller's thread, in the same order
// with the same arguments, and the result is the same; the caller's thread
// waits for the workers between calls, so a stop is seen at the poll where
// the sequential search would see it, once the work before that poll is
// done. Searches too small to gain from threads run on the caller's
// thread alone. A worker's exception (its memory running out) is caught on
// the worker and thrown again on the caller's thread, after the hook calls
// before the work it stopped, once every worker has ended; a table whose
// memory cannot be had is not built, and the search goes on without it.
SearchResult SearchGearTrains(const GearSearchInput& input, SearchHooks& hooks, int threads);

// The number of threads the machine runs at once (at least 1).
int AvailableThreads();

}  // namespace tervane
