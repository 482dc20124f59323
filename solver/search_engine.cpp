#include "solver/search_engine.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace tervane {

namespace {

// How far the window that decides skips is widened, relative to
// |target| + range. The estimates that skip work carry a few roundings of
// about 1e-16 relative each, of values (reductions inside the window, the
// window's ends, quotients scaled to them) no larger than |target| + range;
// 1e-9 is far above that, so a skip never loses an accepted combination,
// and everything not skipped is decided by the exact acceptance expression.
constexpr double kMargin = 1e-9;

// A worker hands its finds over at least every so many, so that its buffer
// stays small and the limits of the slices after its own follow closely.
constexpr std::size_t kFindsPerHandOver = 4096;

// The memory the double reduction's table of N4 / N3 may take: N3 and N4
// over 1..2000 take about 20 MB.
constexpr std::size_t kMaxN4PerN3TableBytes = std::size_t{96} << 20;
// The N3 values a plane needs for a lookup to cost less than their plans.
constexpr std::int64_t kMinN3ForN4PerN3Table = 16;

// Blocks of at most this many (N5, N6) pairs (every double and single
// configuration has one pair) are cheaper to evaluate one by one.
constexpr std::int64_t kSmallBlockPairs = 8;

// Subtrees of at most this many combinations are searched without first
// asking whether they can hold a solution.
constexpr double kSmallSubtree = 8.0;

// With more table hits than this the target window is wide; walking the
// block by N5 runs then costs less than sorting the hits into search order.
constexpr std::size_t kMaxSortedCandidates = 64;

// Planes with more candidates than this are left to the nested loops, so
// that collecting them ahead stays cheap; after one, so are this many more.
constexpr std::size_t kMaxPlaneCandidates = 1024;
constexpr int kPlanesToLoopsAfterTooMany = 15;

// The share of a table's building cost that the search spends without it
// before it asks whether the table will be built anyway (TableDue).
constexpr double kTableSampleShare = 1.0 / 32.0;

// A table is built only when the lookups it saves cost more than this many
// times its building, counted per entry: building sorts each entry (tens
// of nanoseconds), while an N6 run costs a few per N5 and lookup.
constexpr double kTableBuildCost = 8.0;

bool WantsN1EqualN3(GearTrainConfig config) {
    return config == GearTrainConfig::DoubleN1EqualsN3 ||
           config == GearTrainConfig::DoubleBothEqual;
}

bool WantsN2EqualN4(GearTrainConfig config) {
    return config == GearTrainConfig::DoubleN2EqualsN4 ||
           config == GearTrainConfig::DoubleBothEqual ||
           config == GearTrainConfig::TripleEqualCompounds;
}

std::int64_t CountOf(const SearchBounds& b, int gear) {
    return std::max<std::int64_t>(0, std::int64_t{b.upper[gear]} - b.lower[gear] + 1);
}

}  // namespace

// A combination in the window, past the acceptance test: the rules, the
// limit, then the hand-over.
bool SearchEngine::Accept(double reduction) {
    if (!MeetsConfigRules(m_config, m_n))
        return true;
    if (m_count >= m_limit) {
        m_end = {SearchOutcome::LimitReached, m_n};
        if (m_outlet)
            m_finds.push_back({m_n, m_pollIndex});
        return false;
    }
    ++m_count;
    if (!m_outlet) {
        m_hooks.AcceptSolution(ReductionDifference(reduction, m_target), reduction, m_n);
        return true;
    }
    m_finds.push_back({m_n, m_pollIndex});
    if (m_finds.size() < kFindsPerHandOver)
        return true;
    Publish();
    return !m_sliceNotNeeded;
}

// One combination, decided as the nested loops decide it; in line, as the
// search's innermost step.
[[gnu::always_inline]] inline bool SearchEngine::Evaluate(int n5, int n6) {
    m_n[4] = n5;
    m_n[5] = n6;
    const double reduction = ComputeReduction(m_n);
    // A window decided in integers is asked only of what the doubles' test,
    // widened by the margin for it, lets through.
    if (!IsWithinRange(m_target, reduction, m_acceptRange) || (m_exact && !ExactlyWithin()))
        return true;
    return Accept(reduction);
}

bool SearchEngine::ExactlyWithin() const {
    const std::uint64_t driven = static_cast<std::uint64_t>(m_n[3]) *
                                 static_cast<std::uint64_t>(m_n[1]) *
                                 static_cast<std::uint64_t>(m_n[5]);
    const std::uint64_t drivers = static_cast<std::uint64_t>(m_n[2]) *
                                  static_cast<std::uint64_t>(m_n[4]) *
                                  static_cast<std::uint64_t>(m_n[0]);
    return m_exact->Accept(driven, drivers);
}

// One poll of the loops (number `at` of the subtree under the counts fixed
// before `gear`): in line where it asks nothing, which is nearly always.
[[gnu::always_inline]] inline bool SearchEngine::Poll(int gear, std::int64_t at) {
    if (!m_outlet && m_nextAsk > m_pollIndex) {
        ++m_pollIndex;
        return true;
    }
    return Polls(gear, at, at + 1);
}

SearchEngine::SearchEngine(const GearSearchInput& input, SearchHooks& hooks)
    : m_config(input.config),
      m_target(input.target),
      m_range(input.range),
      m_exact(input.exact),
      m_acceptRange(input.exact ? input.range + kMargin * (std::fabs(input.target) + input.range)
                                : input.range),
      m_maxSolutions(input.maxSolutions),
      m_hooks(hooks),
      m_bounds(PrepareSearchBounds(input)),
      m_rangesLeft(RangesLeft(input)),
      m_initialTeeth(input.teeth),
      m_n(input.teeth),
      m_table(std::make_shared<const RatioTable>()),
      m_tripleTable(std::make_shared<const CompactRatioTable>()),
      m_n4PerN3Table(std::make_shared<const CompactRatioTable>()) {
    m_limit = m_maxSolutions;
    m_pollInterval = std::max<std::int64_t>(1, hooks.StopPollInterval());
    m_pollsBelow[4] = 1;
    for (int g = 3; g >= 1; --g)
        m_pollsBelow[static_cast<std::size_t>(g)] =
            m_pollsBelow[static_cast<std::size_t>(g) + 1] * CountOf(m_bounds, g);
    m_combinationsBelow[kGearSlots] = 1.0;
    for (int g = kGearSlots - 1; g >= 0; --g)
        m_combinationsBelow[static_cast<std::size_t>(g)] =
            m_combinationsBelow[static_cast<std::size_t>(g) + 1] *
            static_cast<double>(CountOf(m_bounds, g));
    SetUpWindow();
    SetUpBlockMethod();
}

// The window, and the narrowing of N2 and N4 it allows.
void SearchEngine::SetUpWindow() {
    const ToothCounts& lo = m_bounds.lower;
    const ToothCounts& hi = m_bounds.upper;
    // fabs(target - reduction) <= range accepts nothing when the range is
    // negative or NaN, or when the target is infinite or NaN (the difference
    // is then infinite or NaN) unless the range is infinite too.
    if (std::isnan(m_range) || m_range < 0.0)
        m_window = Window::Empty;
    else if (std::isinf(m_range))
        m_window = Window::Unbounded;
    else if (!std::isfinite(m_target))
        m_window = Window::Empty;
    else
        m_window = Window::Finite;
    m_blockEmpty = lo[4] > hi[4] || lo[5] > hi[5];
    m_prefixPositive = lo[0] >= 1 && lo[1] >= 1 && lo[2] >= 1 && lo[3] >= 1;
    if (m_window != Window::Finite)
        return;
    // An accepted reduction lies within target -/+ range up to the
    // rounding of the difference, which is relative to |target| + range.
    const double slack = kMargin * (std::fabs(m_target) + m_range);
    m_low = (m_target - m_range) - slack;
    m_high = (m_target + m_range) + slack;
    if (lo[4] >= 1 && lo[5] >= 1 && !m_blockEmpty) {
        // The quotient N6 / N5 lies between lo6 / hi5 and hi6 / lo5.
        m_n4LowPerScale = m_low * lo[4] / hi[5];
        m_n4HighPerScale = m_high * hi[4] / lo[5];
        m_narrowN4 = true;
    }
    m_narrowN2 = lo[1] >= 1 && lo[2] >= 1 && lo[3] >= 1 && lo[4] >= 1 && lo[5] >= 1 &&
                 lo[2] <= hi[2] && lo[3] <= hi[3] && !m_blockEmpty;
}

// How blocks are searched, and which tables pay for their building: a
// table is built only when the lookups it replaces would cost more.
void SearchEngine::SetUpBlockMethod() {
    const ToothCounts& lo = m_bounds.lower;
    const std::int64_t count5 = CountOf(m_bounds, 4);
    const std::int64_t blockPairs = count5 * CountOf(m_bounds, 5);
    m_singlePairBlock = blockPairs == 1;
    if (m_singlePairBlock)
        SetUpN4PerN3Table();
    if (m_window != Window::Finite || blockPairs <= kSmallBlockPairs || lo[4] < 1 || lo[5] < 1)
        return;
    if (m_config == GearTrainConfig::TripleEqualCompounds) {
        m_blockMethod = BlockMethod::N6RunAtN3;
        return;
    }
    // Without the table each block costs one N6 run per N5.
    const double blocks = m_combinationsBelow[0] / static_cast<double>(blockPairs);
    const bool tablePays =
        blocks * static_cast<double>(count5) > kTableBuildCost * static_cast<double>(blockPairs);
    // Blocks are walked by N6 runs until they have cost about what the
    // table costs to build (BuildTablesThatPay), so that a search that
    // meets its limit early does not pay for it.
    m_blockMethod = BlockMethod::N6Runs;
    if (!tablePays)
        return;
    m_pairTablePending = true;
    m_pairTableBuildWork = kTableBuildCost * static_cast<double>(blockPairs);
    // The N4 N6 / N5 table replaces a probe per N4 of every later N1..N3;
    // it is built once the N4 loops have probed about as many N4 values
    // as it has entries (a probe and an entry's building cost about the
    // same).
    const double laterN4Loops = std::max(0.0, static_cast<double>(CountOf(m_bounds, 0)) - 1.0) *
                                static_cast<double>(CountOf(m_bounds, 1) * CountOf(m_bounds, 2));
    const double triples = static_cast<double>(blockPairs * CountOf(m_bounds, 3));
    m_tripleTableWanted =
        laterN4Loops * static_cast<double>(CountOf(m_bounds, 3)) > kTableBuildCost * triples;
    m_tripleTableBuildWork = triples;
}

// The double reduction's planes (N5 and N6 fixed, N3 and N4 free) without
// the table of N4 / N3 cost a plan of the N4 loop per N3; with it, one
// lookup per plane. The table pays when those plans would cost more than
// kTableBuildCost times its building (a plan and an entry's building cost
// about the same), and is built once they have cost about its building
// (BuildTablesThatPay). The configurations with equal gears have a gear of
// the plane fixed by N1 or N2 and need no table.
void SearchEngine::SetUpN4PerN3Table() {
    const ToothCounts& lo = m_bounds.lower;
    const ToothCounts& hi = m_bounds.upper;
    if (m_config != GearTrainConfig::DoubleReduction || m_window != Window::Finite || !m_narrowN4 ||
        lo[2] < 1 || lo[3] < 1 || lo[2] > hi[2] || lo[3] > hi[3])
        return;
    // Planes of a few N3 values, or small enough for the loops, gain
    // nothing from a lookup.
    const auto pairs = static_cast<std::size_t>(CountOf(m_bounds, 2) * CountOf(m_bounds, 3));
    if (CountOf(m_bounds, 2) < kMinN3ForN4PerN3Table || m_combinationsBelow[2] <= kSmallSubtree ||
        pairs > CompactRatioTable::kMaxTriples ||
        CompactRatioTable::BytesFor(pairs) > kMaxN4PerN3TableBytes)
        return;
    const double plans = static_cast<double>(CountOf(m_bounds, 0)) *
                         static_cast<double>(CountOf(m_bounds, 1)) *
                         static_cast<double>(CountOf(m_bounds, 2));
    m_n4PerN3TableBuildWork = static_cast<double>(pairs);
    m_n4PerN3TableWanted = plans > kTableBuildCost * m_n4PerN3TableBuildWork;
}

void SearchEngine::BuildPairTable() {
    const ToothCounts& lo = m_bounds.lower;
    const ToothCounts& hi = m_bounds.upper;
    m_pairTablePending = false;
    m_table = std::make_shared<const RatioTable>(lo[4], hi[4], lo[5], hi[5]);
    if (m_table->empty())
        return;
    m_blockMethod = BlockMethod::QuotientTable;
    if (lo[3] <= hi[3] && std::int64_t{hi[3]} - lo[3] < kMaxToothCount)
        for (int n4 = lo[3]; n4 <= hi[3]; ++n4)
            m_n4Reciprocals.push_back(1.0 / n4);
    m_probedN4.reserve(m_n4Reciprocals.size());
}

// Whether a table whose building costs `buildWork` is due after `work`
// without it: once the work has reached the building's cost, or earlier,
// after a first share of it, when the solutions found so far are so few
// that the limit will not be met before that work is done (so the table
// will be built anyway, and the sooner the more it saves).
bool SearchEngine::TableDue(double work, double buildWork) const {
    if (work >= buildWork)
        return true;
    if (work < buildWork * kTableSampleShare)
        return false;
    const double projected = static_cast<double>(m_count) * (buildWork / work);
    return projected < 0.5 * static_cast<double>(m_maxSolutions);
}

// Between N4 loops (where no plan depends on the block method), the tables
// that are due (TableDue) are built.
void SearchEngine::BuildTablesThatPay() {
    if (m_n4PerN3TableWanted && TableDue(m_workWithoutN4PerN3Table, m_n4PerN3TableBuildWork))
        BuildN4PerN3Table(m_tableBuildThreads);
    if (m_pairTablePending && TableDue(m_workWithoutPairTable, m_pairTableBuildWork))
        BuildPairTable();
    if (!m_tripleTableWanted)
        return;
    bool due = TableDue(m_workWithoutTripleTable, m_tripleTableBuildWork);
    if (!due && m_buildTripleTableBy && ++m_n4LoopsSinceClock >= 1024) {
        m_n4LoopsSinceClock = 0;
        due = std::chrono::steady_clock::now() >= *m_buildTripleTableBy;
    }
    if (due)
        BuildTripleTable(m_tableBuildThreads);
}

SearchResult SearchEngine::Run() {
    const ToothCounts& lo = m_bounds.lower;
    const ToothCounts& hi = m_bounds.upper;
    for (m_n[0] = lo[0]; m_n[0] <= hi[0]; ++m_n[0]) {
        if (!SearchN2Loop())
            break;
        m_hooks.ReportProgress(ProgressPercent(m_n[0], lo[0], hi[0]));
    }
    return {m_count, m_end.outcome, {TeethLeft(m_bounds, m_initialTeeth, m_end), m_rangesLeft}};
}

// A table whose memory cannot be had is not built: the search goes on
// without it, as it does where a table would not pay.
void SearchEngine::BuildTripleTable(int threads) {
    const ToothCounts& lo = m_bounds.lower;
    const ToothCounts& hi = m_bounds.upper;
    m_tripleTableWanted = false;
    try {
        m_tripleTable = std::make_shared<const CompactRatioTable>(lo[3], hi[3], lo[4], hi[4], lo[5],
                                                                  hi[5], threads);
    } catch (const std::bad_alloc&) {
    }
}

void SearchEngine::BuildN4PerN3Table(int threads) {
    const ToothCounts& lo = m_bounds.lower;
    const ToothCounts& hi = m_bounds.upper;
    m_n4PerN3TableWanted = false;
    try {
        m_n4PerN3Table =
            std::make_shared<const CompactRatioTable>(1, 1, lo[2], hi[2], lo[3], hi[3], threads);
    } catch (const std::bad_alloc&) {
    }
}

void SearchEngine::SearchSlice(int first, int last, std::int64_t limit, SliceOutlet& outlet,
                               const std::atomic<bool>& cancel) {
    if (m_sliceProbe)
        m_sliceProbe(first);
    m_outlet = &outlet;
    m_cancel = &cancel;
    m_pollIndex = (std::int64_t{first} - m_bounds.lower[0]) * PollsBelow(1);
    m_count = 0;
    m_limit = limit;
    m_sliceNotNeeded = false;
    m_finds.clear();
    m_pollCallsUnpublished = 0;
    m_published = std::chrono::steady_clock::now();
    for (m_n[0] = first; m_n[0] <= last; ++m_n[0])
        if (!SearchN2Loop())
            break;
    if (!cancel.load(std::memory_order_relaxed))
        outlet.Publish(m_finds, m_pollIndex, true);
    m_outlet = nullptr;
    m_cancel = nullptr;
}

void SearchEngine::PublishNowAndThen() {
    // A clock read every few dozen calls, a hand-over about every
    // m_handOverEvery: the committing thread's polls stay that close behind.
    constexpr int kCallsPerClockRead = 64;
    if (m_handOverEvery.count() > 0) {
        if (++m_pollCallsUnpublished < kCallsPerClockRead)
            return;
        m_pollCallsUnpublished = 0;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_published < m_handOverEvery)
            return;
        m_published = now;
    }
    Publish();
}

void SearchEngine::Publish() {
    m_limit = m_outlet->Publish(m_finds, m_pollIndex, false);
    // More finds than the slice may hand over: the limit is met at one of
    // them or earlier, and nothing after them is committed.
    m_sliceNotNeeded = m_count > m_limit;
}

// The N2 loop of the current N1: only the N2 whose reduction can reach the
// window are searched; the polls of the others run as flat poll runs.
bool SearchEngine::SearchN2Loop() {
    if (!MayHoldSolutions(1, true))
        return Polls(1, 0, PollsBelow(1));
    const int lower = m_bounds.lower[1];
    const int upper = m_bounds.upper[1];
    N2Window window{lower, upper};
    if (m_narrowN2 && m_n[0] >= 1 && m_combinationsBelow[1] > kSmallSubtree)
        window = ReachableN2(m_bounds, m_n[0], m_low, m_high);
    // N2 = N4: only the N2 among the N4 values can be handed over.
    if (WantsN2EqualN4(m_config)) {
        window.first = std::max(window.first, m_bounds.lower[3]);
        window.last = std::min(window.last, m_bounds.upper[3]);
    }
    if (window.first > window.last)
        return Polls(1, 0, PollsBelow(1));
    const std::int64_t plane = PollsBelow(2);
    if (!Polls(1, 0, (window.first - std::int64_t{lower}) * plane))
        return false;
    for (m_n[1] = window.first; m_n[1] <= window.last; ++m_n[1])
        if (!SearchFrom(2))
            return false;
    return Polls(1, (window.last + std::int64_t{1} - lower) * plane,
                 (upper + std::int64_t{1} - lower) * plane);
}

// Runs the loops of gears `gear` (N3 or N4) to N4 under the fixed counts
// before it. Returns false when the search has ended.
bool SearchEngine::SearchFrom(int gear) {
    // Whether an N4 loop can reach the window is left to its plan, which
    // answers it more cheaply.
    if (!MayHoldSolutions(gear, gear < 3))
        return Polls(gear, 0, PollsBelow(gear));
    if (m_combinationsBelow[static_cast<std::size_t>(gear)] <= kSmallSubtree)
        return SearchSmallSubtree(gear);
    if (gear == 3)
        return SearchN4Loop();
    // The N3 that the rules allow: N3 = N1, or N3 among the N5 values where
    // N5 = N3; the others only poll.
    const int lower = m_bounds.lower[2];
    m_n3First = lower;
    m_n3Last = m_bounds.upper[2];
    if (WantsN1EqualN3(m_config)) {
        m_n3First = std::max(m_n3First, m_n[0]);
        m_n3Last = std::min(m_n3Last, m_n[0]);
    } else if (m_config == GearTrainConfig::TripleEqualCompounds) {
        m_n3First = std::max(m_n3First, m_bounds.lower[4]);
        m_n3Last = std::min(m_n3Last, m_bounds.upper[4]);
    }
    if (m_n3First > m_n3Last)
        return Polls(2, 0, PollsBelow(2));
    BuildTablesThatPay();
    // A plane with too many candidates is collected in vain; the next ones
    // (the neighbouring N2 values, with about as many) go straight to the
    // nested loops, and every so often one is tried again.
    if (m_planesLeftToLoops > 0) {
        --m_planesLeftToLoops;
    } else {
        if (CollectPlane())
            return SearchPlane();
        if (m_plane.size() > kMaxPlaneCandidates)
            m_planesLeftToLoops = kPlanesToLoopsAfterTooMany;
    }
    const std::int64_t count4 = PollsBelow(3);
    if (!Polls(2, 0, (m_n3First - std::int64_t{lower}) * count4))
        return false;
    const int last = m_n3Last;
    for (m_n[2] = m_n3First; m_n[2] <= last; ++m_n[2])
        if (!SearchFrom(3))
            return false;
    return Polls(2, (last + std::int64_t{1} - lower) * count4, PollsBelow(2));
}

// A subtree of a few combinations (under fixed N1 and N2, or N1 to N3): the
// nested loops themselves, which cost less than deciding what to skip.
bool SearchEngine::SearchSmallSubtree(int gear) {
    const ToothCounts& lo = m_bounds.lower;
    const ToothCounts& hi = m_bounds.upper;
    if (gear == 2) {
        for (m_n[2] = lo[2]; m_n[2] <= hi[2]; ++m_n[2])
            if (!SearchSmallSubtree(3))
                return false;
        return true;
    }
    for (m_n[3] = lo[3]; m_n[3] <= hi[3]; ++m_n[3]) {
        if (!Poll(3, std::int64_t{m_n[3]} - lo[3]))
            return false;
        for (int n5 = lo[4]; n5 <= hi[4]; ++n5)
            for (int n6 = lo[5]; n6 <= hi[5]; ++n6)
                if (!Evaluate(n5, n6))
                    return false;
    }
    return true;
}

// Under fixed N1 and N2, where a block's candidates come from one estimate
// per N3 (equal compounds) or one lookup (the table of N4 N6 / N5, or the
// N4 plan of single-pair blocks), the N3 and N4 loops run in two passes:
// first every candidate (N3, N4, N5, N6) of the plane is collected, free of
// hook calls, then the plane's polls run with the candidates evaluated in
// between. Returns false, for the nested loops to take over, where that
// does not apply or the candidates are too many.
bool SearchEngine::CollectPlane() {
    const ToothCounts& lo = m_bounds.lower;
    const ToothCounts& hi = m_bounds.upper;
    if (m_n[0] < 1 || m_n[1] < 1 || lo[2] < 1 || lo[3] < 1 || lo[2] > hi[2] || lo[3] > hi[3])
        return false;
    m_plane.clear();
    if (m_blockMethod == BlockMethod::N6RunAtN3)
        return CollectEqualCompoundPlane();
    if (m_singlePairBlock && m_narrowN4)
        return CollectSinglePairPlane();
    if (!m_tripleTable->empty())
        return CollectTriplePlane();
    return false;
}

bool SearchEngine::CollectEqualCompoundPlane() {
    const ToothCounts& lo = m_bounds.lower;
    const ToothCounts& hi = m_bounds.upper;
    // The rules demand N4 = N2 and N5 = N3; no other block can hand
    // anything over, and these need N2 among the N4 values and N3 among
    // the N5 values.
    const int n2 = m_n[1];
    if (n2 < lo[3] || n2 > hi[3])
        return true;
    // N6 per unit of reduction, N3^2 N1 / N2^2, as N3^2 times a factor of
    // the plane: two roundings more, far less than the widening.
    const double perSquaredN3 = m_n[0] / (static_cast<double>(n2) * n2);
    for (int n3 = m_n3First; n3 <= m_n3Last; ++n3) {
        const auto [first, last] = N6Run(static_cast<double>(n3) * n3 * perSquaredN3);
        for (int n6 = first; n6 <= last; ++n6)
            m_plane.push_back({n3, n2, n3, n6});
        if (m_plane.size() > kMaxPlaneCandidates)
            return false;
    }
    return true;
}

// One (N5, N6) pair per block (the double configurations): the N4 values
// of each N3's plan, which are few; where N4 = N2, the N3 values of one
// window; where the table of N4 / N3 is built, the pairs of one lookup.
bool SearchEngine::CollectSinglePairPlane() {
    const ToothCounts& lo = m_bounds.lower;
    if (WantsN2EqualN4(m_config))
        return CollectPlaneAtN4EqualN2();
    if (!m_n4PerN3Table->empty())
        return CollectPlaneByN4PerN3();
    if (m_n4PerN3TableWanted)
        m_workWithoutN4PerN3Table += static_cast<double>(m_n3Last - m_n3First + 1);
    for (m_n[2] = m_n3First; m_n[2] <= m_n3Last; ++m_n[2]) {
        if (!MayHoldSolutions(3, false))
            continue;
        const N4Plan plan = PlanN4Loop();
        for (int n4 = plan.first; n4 <= plan.last; ++n4) {
            if (plan.distinctFromN1AndN3 && (n4 == m_n[0] || n4 == m_n[2]))
                continue;
            m_plane.push_back({m_n[2], n4, lo[4], lo[5]});
        }
        if (m_plane.size() > kMaxPlaneCandidates)
            return false;
    }
    return true;
}

// N4 = N2 (double-n2-n4, double-both): reduction = c / N3 with
// c = N2 N2 N6 / (N1 N5), so the accepted N3 lie between c / m_high and
// c / m_low (unbounded above when m_low is not positive), among the N3
// that the rules allow (N3 = N1 in double-both); two roundings, far below
// the widening. The rules left (N3 unlike N2) are Accept's.
bool SearchEngine::CollectPlaneAtN4EqualN2() {
    const ToothCounts& lo = m_bounds.lower;
    const ToothCounts& hi = m_bounds.upper;
    const int n2 = m_n[1];
    if (n2 < lo[3] || n2 > hi[3])
        return true;
    const double c = (static_cast<double>(n2) * n2 * lo[5]) / (static_cast<double>(m_n[0]) * lo[4]);
    const int first =
        m_high > 0.0 ? CeilClamped(c / m_high, m_n3First, m_n3Last + 1) : m_n3Last + 1;
    const int last = m_low > 0.0 ? FloorClamped(c / m_low, m_n3First - 1, m_n3Last) : m_n3Last;
    if (last - first >= static_cast<int>(kMaxPlaneCandidates))
        return false;
    for (int n3 = first; n3 <= last; ++n3)
        m_plane.push_back({n3, n2, lo[4], lo[5]});
    return true;
}

// The table of N4 / N3 (double reduction): reduction = (N4 / N3) / s with
// s = N1 N5 / (N2 N6), one lookup per plane; the scale carries one rounding
// more than the reduction, and the table's keys bound the quotients from
// below and above, far inside the widening. Too many pairs (a wide window,
// or one around a quotient of small numbers, which many pairs share) go to
// the nested loops.
bool SearchEngine::CollectPlaneByN4PerN3() {
    const ToothCounts& lo = m_bounds.lower;
    const double scale =
        (static_cast<double>(m_n[0]) * lo[4]) / (static_cast<double>(m_n[1]) * lo[5]);
    // Sorting a pair costs less than the plan of an N3: up to two pairs per
    // N3 of the plane the lookup is the cheaper way.
    const auto limit = std::max<std::size_t>(
        kMaxPlaneCandidates, 2 * static_cast<std::size_t>(m_n3Last - m_n3First + 1));
    m_candidates.clear();
    if (!m_n4PerN3Table->Collect(m_low * scale, m_high * scale, limit, m_candidates))
        return false;
    // Codes increase with (N3, N4): sorted, they are in search order.
    std::sort(m_candidates.begin(), m_candidates.end());
    for (const std::uint32_t pair : m_candidates)
        m_plane.push_back({m_n4PerN3Table->N5Of(pair), m_n4PerN3Table->N6Of(pair), lo[4], lo[5]});
    return true;
}

// The table of N4 N6 / N5: reduction = (N4 N6 / N5) / s with
// s = N1 N3 / N2 (see SearchN4Loop), one lookup per N3, the lookups of
// up to a batch of N3 values made at once.
bool SearchEngine::CollectTriplePlane() {
    constexpr std::size_t kBatch = CompactRatioTable::kBatch;
    std::array<int, kBatch> n3s;
    std::array<double, kBatch> lows;
    std::array<double, kBatch> highs;
    std::array<std::size_t, kBatch> ends;
    // The triple's one rule on N3 under N1 and N2 is N3 != N2, asked here
    // directly (where the subtree is small MayHoldSolutions asks no rule;
    // the N3 values searched all the same are decided by Evaluate). The
    // scale carries one rounding more than N1 N3 / N2, far below the
    // widening.
    const int n2 = m_n[1];
    const bool triple = m_config == GearTrainConfig::TripleReduction;
    const bool ruleOut = m_combinationsBelow[3] > kSmallSubtree;
    const double perN3 = static_cast<double>(m_n[0]) / n2;
    for (int next = m_n3First; next <= m_n3Last;) {
        std::size_t count = 0;
        for (; next <= m_n3Last && count < kBatch; ++next) {
            m_n[2] = next;
            if (triple ? ruleOut && next == n2 : !MayHoldSolutions(3, false))
                continue;
            const double scale = perN3 * next;
            n3s[count] = next;
            lows[count] = m_low * scale;
            highs[count] = m_high * scale;
            ++count;
        }
        m_candidates.clear();
        if (!m_tripleTable->CollectEach(lows.data(), highs.data(), count, kMaxSortedCandidates,
                                        m_candidates, ends.data()))
            return false;
        std::size_t from = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const auto first = m_candidates.begin() + static_cast<std::ptrdiff_t>(from);
            const auto last = m_candidates.begin() + static_cast<std::ptrdiff_t>(ends[i]);
            from = ends[i];
            if (first == last)
                continue;
            std::sort(first, last);
            for (auto triple = first; triple != last; ++triple)
                m_plane.push_back({n3s[i], m_tripleTable->N4Of(*triple),
                                   m_tripleTable->N5Of(*triple), m_tripleTable->N6Of(*triple)});
        }
        if (m_plane.size() > kMaxPlaneCandidates)
            return false;
    }
    return true;
}

bool SearchEngine::SearchPlane() {
    const std::int64_t count4 = PollsBelow(3);
    return InterleavePolls(
        2, 0, PollsBelow(2), m_plane,
        [this, count4](const PlaneCandidate& c) {
            return (std::int64_t{c.n3} - m_bounds.lower[2]) * count4 + (c.n4 - m_bounds.lower[3]);
        },
        [this](const PlaneCandidate& c) {
            m_n[2] = c.n3;
            m_n[3] = c.n4;
            return Evaluate(c.n5, c.n6);
        });
}

// The N4 loop of the current N1 to N3: the N4 values outside the plan
// only poll.
bool SearchEngine::SearchN4Loop() {
    const int lower = m_bounds.lower[3];
    BuildTablesThatPay();
    const N4Plan plan = PlanN4Loop();
    // Each planned N4 costs a probe of the pair table, or without it an N6
    // run per N5.
    if (m_tripleTableWanted && plan.first <= plan.last)
        m_workWithoutTripleTable += static_cast<double>(plan.last - plan.first + 1) *
                                    (m_blockMethod == BlockMethod::QuotientTable
                                         ? 1.0
                                         : static_cast<double>(CountOf(m_bounds, 4)));
    // reduction = (N4 N6 / N5) / s with s = N1 N3 / N2: one lookup in the
    // table of N4 N6 / N5 finds every (N4, N5, N6) of the loop that can be
    // accepted (the same few roundings, covered by the widening, as for
    // the table of N6 / N5).
    if (plan.positive && !m_tripleTable->empty()) {
        m_candidates.clear();
        if (m_tripleTable->Collect(m_low * plan.quotientScale, m_high * plan.quotientScale,
                                   kMaxSortedCandidates, m_candidates))
            return SearchN4LoopByCandidates();
    }
    const std::int64_t end = PollsBelow(3);
    if (plan.first > plan.last)
        return Polls(3, 0, end);
    if (!Polls(3, 0, plan.first - lower))
        return false;
    if (plan.positive && m_blockMethod == BlockMethod::QuotientTable) {
        if (!SearchN4LoopByTable(plan))
            return false;
    } else {
        for (int n4 = plan.first; n4 <= plan.last; ++n4) {
            if (!Poll(3, n4 - lower))
                return false;
            if (plan.distinctFromN1AndN3 && (n4 == m_n[0] || n4 == m_n[2]))
                continue;
            m_n[3] = n4;
            if (!SearchBlock(plan))
                return false;
        }
    }
    return Polls(3, plan.last + 1 - lower, end);
}

// The planned N4 values when the table decides the blocks. Most windows
// hold no quotient, and the table says so from a bit map, so the loop runs
// in two passes: first the probes, free of hook calls, then the polls with
// the blocks of the N4 that the probes kept searched after their polls.
bool SearchEngine::SearchN4LoopByTable(const N4Plan& plan) {
    const int n1 = m_n[0];
    const int n3 = m_n[2];
    const int lower = m_bounds.lower[3];
    m_probedN4.clear();
    for (int n4 = plan.first; n4 <= plan.last; ++n4) {
        if (plan.distinctFromN1AndN3 && (n4 == n1 || n4 == n3))
            continue;
        const double scale = QuotientScale(plan, n4);
        if (m_table->MayHold(m_low * scale, m_high * scale))
            m_probedN4.push_back(n4);
    }
    return InterleavePolls(
        3, plan.first - lower, plan.last + 1 - lower, m_probedN4,
        [lower](int n4) { return std::int64_t{n4} - lower; },
        [this, &plan](int n4) {
            m_n[3] = n4;
            const double scale = QuotientScale(plan, n4);
            return SearchQuotientTable(m_low * scale, m_high * scale);
        });
}

// The whole N4 loop when m_candidates holds every (N4, N5, N6) of it that
// can be accepted.
bool SearchEngine::SearchN4LoopByCandidates() {
    if (m_candidates.size() > 1)
        std::sort(m_candidates.begin(), m_candidates.end());
    const int lower = m_bounds.lower[3];
    return InterleavePolls(
        3, 0, PollsBelow(3), m_candidates,
        [this, lower](std::uint32_t triple) {
            return std::int64_t{m_tripleTable->N4Of(triple)} - lower;
        },
        [this](std::uint32_t triple) {
            m_n[3] = m_tripleTable->N4Of(triple);
            return Evaluate(m_tripleTable->N5Of(triple), m_tripleTable->N6Of(triple));
        });
}

// Narrows the N4 loop, once per N1 to N3, to the values whose block can
// hold a solution: those the rules allow (N4 = N2 where the configuration
// wants it; N4 unlike N1 and N3 where driving and driven gears must differ)
// and, for positive counts, those whose reduction can reach the window.
SearchEngine::N4Plan SearchEngine::PlanN4Loop() const {
    const ToothCounts& n = m_n;
    const ToothCounts& lo = m_bounds.lower;
    const ToothCounts& hi = m_bounds.upper;
    N4Plan plan;
    plan.first = lo[3];
    plan.last = hi[3];
    switch (m_config) {
    case GearTrainConfig::SingleReduction:
        break;
    case GearTrainConfig::DoubleReduction:
    case GearTrainConfig::DoubleN1EqualsN3:
    case GearTrainConfig::TripleReduction:
        plan.distinctFromN1AndN3 = true;
        break;
    case GearTrainConfig::DoubleN2EqualsN4:
    case GearTrainConfig::DoubleBothEqual:
        plan.distinctFromN1AndN3 = true;
        [[fallthrough]];
    case GearTrainConfig::TripleEqualCompounds:
        plan.first = std::max(plan.first, n[1]);
        plan.last = std::min(plan.last, n[1]);
        break;
    }
    if (m_window != Window::Finite || n[0] < 1 || n[1] < 1 || n[2] < 1)
        return plan;
    plan.positive = plan.first >= 1;
    // A single N4 value gains nothing from narrowing, and needs the scale
    // only for the table.
    const bool narrow = m_narrowN4 && lo[3] >= 1 && plan.first < plan.last;
    if (!narrow && m_blockMethod != BlockMethod::QuotientTable && m_tripleTable->empty())
        return plan;
    plan.quotientScale = (static_cast<double>(n[0]) * n[2]) / n[1];
    if (!narrow)
        return plan;
    // reduction = N4 q / s with q = N6 / N5 and s = N1 N3 / N2, so an
    // accepted combination, whose exact reduction is well inside the
    // widened window, has N4 between m_low s / qHigh and m_high s / qLow.
    // Each estimate carries a few roundings, far less than the widening;
    // rounding down and up keeps a whole step of room besides.
    plan.first =
        std::max(plan.first, FloorClamped(m_n4LowPerScale * plan.quotientScale, lo[3], hi[3] + 1));
    plan.last =
        std::min(plan.last, CeilClamped(m_n4HighPerScale * plan.quotientScale, lo[3] - 1, hi[3]));
    return plan;
}

// The N5 and N6 loops of the current N1 to N4, after their stop poll.
bool SearchEngine::SearchBlock(const N4Plan& plan) {
    const bool positive =
        m_prefixPositive || (m_n[0] >= 1 && m_n[1] >= 1 && m_n[2] >= 1 && m_n[3] >= 1);
    switch (positive ? m_blockMethod : BlockMethod::PairByPair) {
    case BlockMethod::PairByPair:
        return EvaluateBlockPairByPair();
    case BlockMethod::N6RunAtN3:
        // The rules demand N5 = N3; no other N5 can be handed over.
        if (m_bounds.lower[4] <= m_n[2] && m_n[2] <= m_bounds.upper[4])
            return SearchN6Run(m_n[2]);
        return true;
    case BlockMethod::QuotientTable: {
        const double scale = QuotientScale(plan, m_n[3]);
        return SearchQuotientTable(m_low * scale, m_high * scale);
    }
    case BlockMethod::N6Runs:
        if (m_pairTablePending)
            m_workWithoutPairTable +=
                static_cast<double>(m_bounds.upper[4] - m_bounds.lower[4] + 1);
        return SearchN6Runs();
    }
    return true;
}

bool SearchEngine::MayHoldSolutions(int fixedGears, bool testReduction) const {
    if (m_blockEmpty || m_window == Window::Empty)
        return false;
    // Below a few combinations the checks cost more than they save.
    if (m_combinationsBelow[static_cast<std::size_t>(fixedGears)] <= kSmallSubtree)
        return true;
    if (!PrefixMeetsRules(m_config, m_bounds, m_n, fixedGears))
        return false;
    return !testReduction || m_window == Window::Unbounded ||
           ReductionReachable(m_bounds, m_n, fixedGears, m_low, m_high);
}

bool SearchEngine::EvaluateBlockPairByPair() {
    for (int n5 = m_bounds.lower[4]; n5 <= m_bounds.upper[4]; ++n5)
        for (int n6 = m_bounds.lower[5]; n6 <= m_bounds.upper[5]; ++n6)
            if (!Evaluate(n5, n6))
                return false;
    return true;
}

bool SearchEngine::SearchN6Runs() {
    if (m_bounds.lower[5] == m_bounds.upper[5]) {
        // A fixed N6: reduction = c / N5 with c = N4 N2 N6 / (N3 N1), so the
        // accepted N5 lie between c / m_high and c / m_low (unbounded above
        // when m_low is not positive); two roundings, far below the margin.
        const int n6 = m_bounds.lower[5];
        const double c =
            (static_cast<double>(m_n[3]) * m_n[1] * n6) / (static_cast<double>(m_n[2]) * m_n[0]);
        const int lower5 = m_bounds.lower[4];
        const int upper5 = m_bounds.upper[4];
        const int first = m_high > 0.0 ? CeilClamped(c / m_high, lower5, upper5 + 1) : upper5 + 1;
        const int last = m_low > 0.0 ? FloorClamped(c / m_low, lower5 - 1, upper5) : upper5;
        for (int n5 = first; n5 <= last; ++n5)
            if (!Evaluate(n5, n6))
                return false;
        return true;
    }
    for (int n5 = m_bounds.lower[4]; n5 <= m_bounds.upper[4]; ++n5)
        if (!SearchN6Run(n5))
            return false;
    return true;
}

bool SearchEngine::SearchN6Run(int n5) {
    const auto [first, last] = CandidateN6Run(n5);
    for (int n6 = first; n6 <= last; ++n6)
        if (!Evaluate(n5, n6))
            return false;
    return true;
}

// The N6 of fixed positive N1 to N5 that can be accepted: reduction = N6 p
// with p = N4 N2 / (N3 N5 N1), so an accepted N6, whose exact reduction is
// well inside the widened window, lies between m_low / p and m_high / p.
// The estimates carry two roundings, far less than the widening. The run
// may begin or end with N6 that the evaluation then turns down.
std::pair<int, int> SearchEngine::CandidateN6Run(int n5) const {
    return N6Run((static_cast<double>(m_n[2]) * n5 * m_n[0]) /
                 (static_cast<double>(m_n[3]) * m_n[1]));
}

std::pair<int, int> SearchEngine::N6Run(double n6PerReduction) const {
    const int lower6 = m_bounds.lower[5];
    const int upper6 = m_bounds.upper[5];
    return {CeilClamped(m_low * n6PerReduction, lower6, upper6 + 1),
            FloorClamped(m_high * n6PerReduction, lower6 - 1, upper6)};
}

// reduction = (N2 N4 / (N1 N3)) * (N6 / N5): the window for the reduction
// is a window for the quotient N6 / N5, scaled by N1 N3 / (N2 N4). The scale
// is formed from a division per N1..N3 and a stored reciprocal of N4, a few
// roundings of 1e-16 that the widened window covers, so the table returns
// every pair that can be accepted, and a few that cannot.
double SearchEngine::QuotientScale(const N4Plan& plan, int n4) const {
    return m_n4Reciprocals.empty()
               ? plan.quotientScale / n4
               : plan.quotientScale *
                     m_n4Reciprocals[static_cast<std::size_t>(n4 - m_bounds.lower[3])];
}

// The pairs of the current N1 to N4 whose quotient is in [low, high], the
// quotient window of the widened target window.
bool SearchEngine::SearchQuotientTable(double low, double high) {
    m_candidates.clear();
    if (!m_table->Collect(low, high, kMaxSortedCandidates, m_candidates))
        return SearchN6Runs();
    if (m_candidates.size() > 1)
        std::sort(m_candidates.begin(), m_candidates.end());
    for (const std::uint32_t pair : m_candidates)
        if (!Evaluate(m_table->N5Of(pair), m_table->N6Of(pair)))
            return false;
    return true;
}

// The one place that calls ShouldStop. The poll index advances by every
// poll of the loops; only the indexes that are multiples of the hook's
// interval call it, so a run of polls with nothing between costs one
// comparison unless a call falls inside it.
bool SearchEngine::Polls(int gear, std::int64_t first, std::int64_t end) {
    if (first >= end)
        return true;
    if (m_outlet) {
        // A worker counts the polls; the committing thread makes them.
        m_pollIndex += end - first;
        PublishNowAndThen();
        return !m_sliceNotNeeded && !m_cancel->load(std::memory_order_relaxed);
    }
    const std::int64_t start = m_pollIndex;
    const std::int64_t stop = start + (end - first);
    // Locals, so that the loop keeps them in registers across the calls.
    SearchHooks& hooks = m_hooks;
    const std::int64_t interval = m_pollInterval;
    std::int64_t ask = m_nextAsk;
    for (; ask < stop; ask += interval) {
        if (hooks.ShouldStop()) {
            m_nextAsk = ask;
            // Decode the poll into the counts of gears `gear` to N4.
            std::int64_t at = first + (ask - start);
            for (int g = 3; g >= gear; --g) {
                const std::int64_t count = CountOf(m_bounds, g);
                m_n[g] = static_cast<int>(m_bounds.lower[g] + at % count);
                at /= count;
            }
            m_end.outcome = SearchOutcome::Stopped;
            m_end.at = m_n;
            return false;
        }
    }
    m_nextAsk = ask;
    m_pollIndex = stop;
    return true;
}

template <typename Candidates, typename PollOf, typename Search>
bool SearchEngine::InterleavePolls(int gear, std::int64_t first, std::int64_t end,
                                   const Candidates& candidates, PollOf pollOf, Search search) {
    std::int64_t unpolled = first;
    for (const auto& candidate : candidates) {
        const std::int64_t at = pollOf(candidate);
        if (at >= unpolled) {
            if (!Polls(gear, unpolled, at + 1))
                return false;
            unpolled = at + 1;
        }
        if (!search(candidate))
            return false;
    }
    return Polls(gear, unpolled, end);
}

}  // namespace tervane
