#include "solver/fast_search.h"

#include <algorithm>
#include <cmath>

namespace tervane {

namespace {

// How far the window that decides skips is widened, relative to
// |target| + range. The estimates that skip work carry a few roundings of
// about 1e-16 relative each, of values (reductions inside the window, the
// window's ends, quotients scaled to them) no larger than |target| + range;
// 1e-9 is far above that, so a skip never loses an accepted combination,
// and everything not skipped is decided by the exact acceptance expression.
constexpr double kMargin = 1e-9;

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
// that collecting them ahead stays cheap.
constexpr std::size_t kMaxPlaneCandidates = 1024;

// floor(value) and ceil(value) clamped to [lower, upper], NaN giving lower,
// without a library call: inside the bounds the value fits an int, so a
// truncation and one comparison round it.
int FloorClamped(double value, int lower, int upper) {
    if (!(value >= lower))  // also NaN
        return lower;
    if (value >= upper)
        return upper;
    const int truncated = static_cast<int>(value);
    return truncated > value ? truncated - 1 : truncated;
}

int CeilClamped(double value, int lower, int upper) {
    if (!(value > lower))  // also NaN
        return lower;
    if (value >= upper)
        return upper;
    const int truncated = static_cast<int>(value);
    return truncated < value ? truncated + 1 : truncated;
}

}  // namespace

FastSearch::FastSearch(GearSearchInput& input, SearchHooks& hooks)
    : m_config(input.config),
      m_target(input.target),
      m_range(input.range),
      m_maxSolutions(input.maxSolutions),
      m_hooks(hooks),
      m_bounds(PrepareSearchBounds(input)),
      m_inputTeeth(input.teeth),
      m_initialTeeth(input.teeth),
      m_n(input.teeth) {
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
    if (m_window == Window::Finite) {
        // An accepted reduction lies within target -/+ range up to the
        // rounding of the difference, which is relative to |target| + range.
        const double slack = kMargin * (std::fabs(m_target) + m_range);
        m_low = (m_target - m_range) - slack;
        m_high = (m_target + m_range) + slack;
    }

    m_blockEmpty = lo[4] > hi[4] || lo[5] > hi[5];
    m_blockTouchesN6 = lo[4] <= hi[4];
    m_n5AfterBlock = lo[4] <= hi[4] ? hi[4] + 1 : lo[4];
    m_n6AfterBlock = lo[5] <= hi[5] ? hi[5] + 1 : lo[5];
    m_prefixPositive = lo[0] >= 1 && lo[1] >= 1 && lo[2] >= 1 && lo[3] >= 1;
    if (m_window == Window::Finite && lo[4] >= 1 && lo[5] >= 1 && !m_blockEmpty) {
        // The quotient N6 / N5 lies between lo6 / hi5 and hi6 / lo5.
        m_n4LowPerScale = m_low * lo[4] / hi[5];
        m_n4HighPerScale = m_high * hi[4] / lo[5];
        m_narrowN4 = true;
    }
    m_combinationsBelow[kGearSlots] = 1.0;
    for (int g = kGearSlots - 1; g >= 0; --g)
        m_combinationsBelow[static_cast<std::size_t>(g)] =
            m_combinationsBelow[static_cast<std::size_t>(g) + 1] *
            static_cast<double>(std::max<std::int64_t>(0, std::int64_t{hi[g]} - lo[g] + 1));

    const std::int64_t blockPairs =
        m_blockEmpty ? 0 : (std::int64_t{hi[4]} - lo[4] + 1) * (std::int64_t{hi[5]} - lo[5] + 1);
    m_singlePairBlock = blockPairs == 1;
    if (m_window == Window::Finite && blockPairs > kSmallBlockPairs && lo[4] >= 1 && lo[5] >= 1) {
        if (m_config == GearTrainConfig::TripleEqualCompounds) {
            m_blockMethod = BlockMethod::N6RunAtN3;
        } else {
            m_table = RatioTable(lo[4], hi[4], lo[5], hi[5]);
            m_blockMethod = m_table.empty() ? BlockMethod::N6Runs : BlockMethod::QuotientTable;
        }
    }
    if (m_blockMethod == BlockMethod::QuotientTable && lo[3] <= hi[3] &&
        std::int64_t{hi[3]} - lo[3] < kMaxToothCount)
        for (int n4 = lo[3]; n4 <= hi[3]; ++n4)
            m_n4Reciprocals.push_back(1.0 / n4);
    m_probedN4.reserve(m_n4Reciprocals.size());
}

SearchResult FastSearch::Run() {
    const ToothCounts& lo = m_bounds.lower;
    const ToothCounts& hi = m_bounds.upper;
    m_outcome = SearchOutcome::Finished;
    for (m_n[0] = lo[0]; m_n[0] <= hi[0]; ++m_n[0]) {
        if (!SearchFrom(1))
            break;
        m_hooks.ReportProgress(ProgressPercent(m_n[0], lo[0], hi[0]));
        // Built once the search has shown it is long, so that one that
        // meets its limit early does not pay for it.
        if (m_n[0] == lo[0] && lo[0] < hi[0] && m_blockMethod == BlockMethod::QuotientTable)
            m_tripleTable = RatioTable(lo[3], hi[3], lo[4], hi[4], lo[5], hi[5]);
    }
    m_inputTeeth = TeethLeft();
    return {m_count, m_outcome};
}

// Runs the loops of gears `gear` to N4 (index 1 to 3) under the fixed
// counts before it. Returns false when the search has ended.
bool FastSearch::SearchFrom(int gear) {
    // Whether an N4 loop can reach the window is left to its plan, which
    // answers it more cheaply.
    if (!MayHoldSolutions(gear, gear < 3))
        return PollOnlyFrom(gear);
    if (gear == 3)
        return SearchN4Loop();
    if (gear == 2 && CollectPlaneCandidates())
        return SearchPlane();
    for (m_n[gear] = m_bounds.lower[gear]; m_n[gear] <= m_bounds.upper[gear]; ++m_n[gear])
        if (!SearchFrom(gear + 1))
            return false;
    return true;
}

// Under fixed N1 and N2, where a block's candidates come from one estimate
// per N3 (equal compounds) or one lookup (the table of N4 N6 / N5), the N3
// and N4 loops run in two passes: first every candidate (N3, N4, N5, N6)
// of the plane is collected, free of hook calls, then the plane's polls run
// as one bare loop with the candidates evaluated in between, each after the
// poll of its N3 and N4. Returns false, for the nested loops to take over,
// where that does not apply or the candidates are too many.
bool FastSearch::CollectPlaneCandidates() {
    const ToothCounts& lo = m_bounds.lower;
    const ToothCounts& hi = m_bounds.upper;
    const bool equalCompounds = m_blockMethod == BlockMethod::N6RunAtN3;
    const bool narrowedPairs = m_singlePairBlock && m_narrowN4;
    if (!(equalCompounds || narrowedPairs || !m_tripleTable.empty()) || m_n[0] < 1 || m_n[1] < 1 ||
        lo[2] < 1 || lo[3] < 1 || lo[2] > hi[2] || lo[3] > hi[3])
        return false;
    m_plane.clear();
    if (equalCompounds) {
        // The rules demand N4 = N2 and N5 = N3; no other block can hand
        // anything over, and these need N2 among the N4 values and N3 among
        // the N5 values.
        const int n2 = m_n[1];
        if (n2 < lo[3] || n2 > hi[3])
            return true;
        // N6 per unit of reduction, N3^2 N1 / N2^2, as N3^2 times a factor
        // of the plane: two roundings more, far less than the widening.
        const double perSquaredN3 = m_n[0] / (static_cast<double>(n2) * n2);
        for (int n3 = std::max(lo[2], lo[4]); n3 <= std::min(hi[2], hi[4]); ++n3) {
            const auto [first, last] = N6Run(static_cast<double>(n3) * n3 * perSquaredN3);
            for (int n6 = first; n6 <= last; ++n6)
                m_plane.push_back({n3, n2, n3, n6});
            if (m_plane.size() > kMaxPlaneCandidates)
                return false;
        }
        return true;
    }
    if (narrowedPairs) {
        // One (N5, N6) pair per block (the double configurations): the
        // N4 values of each N3's plan, which are few.
        for (m_n[2] = lo[2]; m_n[2] <= hi[2]; ++m_n[2]) {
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
    // The table of N4 N6 / N5: reduction = (N4 N6 / N5) / s with
    // s = N1 N3 / N2 (see SearchN4Loop).
    for (m_n[2] = lo[2]; m_n[2] <= hi[2]; ++m_n[2]) {
        if (!MayHoldSolutions(3, false))
            continue;
        const int n3 = m_n[2];
        const double scale = (static_cast<double>(m_n[0]) * n3) / m_n[1];
        m_candidates.clear();
        if (!m_tripleTable.Collect(m_low * scale, m_high * scale, kMaxSortedCandidates,
                                   m_candidates))
            return false;
        std::sort(m_candidates.begin(), m_candidates.end());
        for (const std::uint32_t triple : m_candidates)
            m_plane.push_back({n3, m_tripleTable.N4Of(triple), m_tripleTable.N5Of(triple),
                               m_tripleTable.N6Of(triple)});
        if (m_plane.size() > kMaxPlaneCandidates)
            return false;
    }
    return true;
}

// The polls under fixed N1 and N2: one for each N3 and N4.
std::int64_t FastSearch::PlanePolls() const {
    const auto count = [this](int gear) {
        return std::max<std::int64_t>(
            0, std::int64_t{m_bounds.upper[gear]} - m_bounds.lower[gear] + 1);
    };
    return count(2) * count(3);
}

bool FastSearch::SearchPlane() {
    const std::int64_t count4 = std::int64_t{m_bounds.upper[3]} - m_bounds.lower[3] + 1;
    std::int64_t unpolled = 0;
    for (const PlaneCandidate& c : m_plane) {
        const std::int64_t at =
            (std::int64_t{c.n3} - m_bounds.lower[2]) * count4 + (c.n4 - m_bounds.lower[3]);
        if (at >= unpolled) {
            if (!PollPlane(unpolled, at + 1))
                return false;
            unpolled = at + 1;
        }
        m_n[2] = c.n3;
        m_n[3] = c.n4;
        if (!Evaluate(c.n5, c.n6))
            return false;
    }
    return PollPlane(unpolled, PlanePolls());
}

// The polls of the plane from index `first` up to `end`, N3 major.
bool FastSearch::PollPlane(std::int64_t first, std::int64_t end) {
    SearchHooks& hooks = m_hooks;
    for (std::int64_t at = first; at < end; ++at)
        if (hooks.ShouldStop()) {
            const std::int64_t count4 = std::int64_t{m_bounds.upper[3]} - m_bounds.lower[3] + 1;
            m_n[2] = static_cast<int>(m_bounds.lower[2] + at / count4);
            return StopAt(static_cast<int>(m_bounds.lower[3] + at % count4));
        }
    return true;
}

// The N4 values outside the plan only poll, so they run as bare poll loops
// before and after it.
bool FastSearch::SearchN4Loop() {
    const int lower = m_bounds.lower[3];
    const int upper = m_bounds.upper[3];
    const N4Plan plan = PlanN4Loop();
    // reduction = (N4 N6 / N5) / s with s = N1 N3 / N2: one lookup in the
    // table of N4 N6 / N5 finds every (N4, N5, N6) of the loop that can be
    // accepted (the same few roundings, covered by the widening, as for
    // the table of N6 / N5).
    if (plan.positive && !m_tripleTable.empty()) {
        m_candidates.clear();
        if (m_tripleTable.Collect(m_low * plan.quotientScale, m_high * plan.quotientScale,
                                  kMaxSortedCandidates, m_candidates))
            return SearchN4LoopByCandidates();
    }
    if (plan.first > plan.last)
        return PollN4Run(lower, upper);
    if (plan.first > lower && !PollN4Run(lower, plan.first - 1))
        return false;
    if (plan.positive && m_blockMethod == BlockMethod::QuotientTable) {
        if (!SearchN4LoopByTable(plan))
            return false;
    } else {
        for (int n4 = plan.first; n4 <= plan.last; ++n4) {
            if (m_hooks.ShouldStop())
                return StopAt(n4);
            if (plan.distinctFromN1AndN3 && (n4 == m_n[0] || n4 == m_n[2]))
                continue;
            m_n[3] = n4;
            if (!SearchBlock(plan))
                return false;
        }
    }
    return plan.last >= upper || PollN4Run(plan.last + 1, upper);
}

// The planned N4 values when the table decides the blocks. Most windows
// hold no quotient, and the table says so from a bit map, so the loop runs
// in two passes: first the probes, free of hook calls, which keeps their
// values in registers, then the polls as a bare loop, with the blocks of
// the N4 that the probes kept searched after their polls.
bool FastSearch::SearchN4LoopByTable(const N4Plan& plan) {
    const int n1 = m_n[0];
    const int n3 = m_n[2];
    m_probedN4.clear();
    for (int n4 = plan.first; n4 <= plan.last; ++n4) {
        if (plan.distinctFromN1AndN3 && (n4 == n1 || n4 == n3))
            continue;
        const double scale = QuotientScale(plan, n4);
        if (m_table.MayHold(m_low * scale, m_high * scale))
            m_probedN4.push_back(n4);
    }
    int unpolled = plan.first;
    for (const int n4 : m_probedN4) {
        if (!PollN4Run(unpolled, n4))
            return false;
        unpolled = n4 + 1;
        m_n[3] = n4;
        const double scale = QuotientScale(plan, n4);
        if (!SearchQuotientTable(m_low * scale, m_high * scale))
            return false;
    }
    return PollN4Run(unpolled, plan.last);
}

// The whole N4 loop when m_candidates holds every (N4, N5, N6) of it that
// can be accepted: polls as a bare loop, each candidate evaluated after the
// poll of its N4 and before the next.
bool FastSearch::SearchN4LoopByCandidates() {
    if (m_candidates.size() > 1)
        std::sort(m_candidates.begin(), m_candidates.end());
    int unpolled = m_bounds.lower[3];
    for (const std::uint32_t triple : m_candidates) {
        const int n4 = m_tripleTable.N4Of(triple);
        if (n4 >= unpolled) {
            if (!PollN4Run(unpolled, n4))
                return false;
            unpolled = n4 + 1;
        }
        m_n[3] = n4;
        if (!Evaluate(m_tripleTable.N5Of(triple), m_tripleTable.N6Of(triple)))
            return false;
    }
    return PollN4Run(unpolled, m_bounds.upper[3]);
}

// Narrows the N4 loop, once per N1 to N3, to the values whose block can
// hold a solution: those the rules allow (N4 = N2 where the configuration
// wants it; N4 unlike N1 and N3 where driving and driven gears must differ)
// and, for positive counts, those whose reduction can reach the window.
FastSearch::N4Plan FastSearch::PlanN4Loop() const {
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
    if (!narrow && m_blockMethod != BlockMethod::QuotientTable)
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

// A subtree without solutions: the loops still run for their stop polls,
// which the caller may answer yes to at any of them.
bool FastSearch::PollOnlyFrom(int gear) {
    if (gear == 3)
        return PollN4Run(m_bounds.lower[3], m_bounds.upper[3]);
    if (gear == 2)
        return PollPlane(0, PlanePolls());
    for (m_n[gear] = m_bounds.lower[gear]; m_n[gear] <= m_bounds.upper[gear]; ++m_n[gear])
        if (!PollOnlyFrom(gear + 1))
            return false;
    return true;
}

// The polls of N4 = first to last under the current N1 to N3, with
// nothing else to do: the loop is no more than the calls.
bool FastSearch::PollN4Run(int first, int last) {
    SearchHooks& hooks = m_hooks;
    for (int n4 = first; n4 <= last; ++n4)
        if (hooks.ShouldStop())
            return StopAt(n4);
    return true;
}

// The N5 and N6 loops of the current N1 to N4, after their stop poll.
bool FastSearch::SearchBlock(const N4Plan& plan) {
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
        return SearchN6Runs();
    }
    return true;
}

bool FastSearch::MayHoldSolutions(int fixedGears, bool testReduction) const {
    if (m_blockEmpty || m_window == Window::Empty)
        return false;
    // Below a few combinations the checks cost more than they save.
    if (m_combinationsBelow[static_cast<std::size_t>(fixedGears)] <= kSmallSubtree)
        return true;
    if (!PrefixMeetsRules(fixedGears))
        return false;
    return !testReduction || m_window == Window::Unbounded || ReductionReachable(fixedGears);
}

// The configuration's rules as far as the first `fixedGears` counts decide
// them. Only combinations that meet the rules can be handed over or trigger
// the limit, so a prefix that breaks them leaves only stop polls.
bool FastSearch::PrefixMeetsRules(int fixedGears) const {
    const ToothCounts& n = m_n;
    const auto inLoop = [this](int value, int gear) {
        return m_bounds.lower[gear] <= value && value <= m_bounds.upper[gear];
    };
    const bool n2Fixed = fixedGears >= 2;
    const bool n3Fixed = fixedGears >= 3;
    const bool n4Fixed = fixedGears >= 4;
    // Driving N1, N3 against driven N2, N4; the double rules and the first
    // four of the triple's nine inequalities.
    const auto drivingDiffersFromDriven = [&] {
        return !(n2Fixed && n[0] == n[1]) && !(n3Fixed && n[2] == n[1]) &&
               !(n4Fixed && (n[0] == n[3] || n[2] == n[3]));
    };
    const auto n1EqualsN3Possible = [&] {
        return n3Fixed ? n[2] == n[0] : inLoop(n[0], 2);
    };
    const auto n2EqualsN4Possible = [&] {
        return !n2Fixed || (n4Fixed ? n[3] == n[1] : inLoop(n[1], 3));
    };
    switch (m_config) {
    case GearTrainConfig::SingleReduction:
        return true;
    case GearTrainConfig::DoubleReduction:
    case GearTrainConfig::TripleReduction:
        return drivingDiffersFromDriven();
    case GearTrainConfig::DoubleN1EqualsN3:
        return drivingDiffersFromDriven() && n1EqualsN3Possible();
    case GearTrainConfig::DoubleN2EqualsN4:
        return drivingDiffersFromDriven() && n2EqualsN4Possible();
    case GearTrainConfig::DoubleBothEqual:
        return drivingDiffersFromDriven() && n1EqualsN3Possible() && n2EqualsN4Possible();
    case GearTrainConfig::TripleEqualCompounds:
        // N3 = N5 needs N3 among the N5 values.
        return n2EqualsN4Possible() && (!n3Fixed || inLoop(n[2], 4));
    }
    return true;
}

// Whether any combination under the fixed counts can have a reduction in
// the window: the smallest reduction has the smallest driven and largest
// driving counts, and the other way round. Only positive counts order the
// quotient like this, so any count that can be zero or negative keeps the
// subtree.
bool FastSearch::ReductionReachable(int fixedGears) const {
    double drivenLow = 1.0, drivenHigh = 1.0, drivingLow = 1.0, drivingHigh = 1.0;
    for (int g = 0; g < kGearSlots; ++g) {
        const int low = g < fixedGears ? m_n[g] : m_bounds.lower[g];
        const int high = g < fixedGears ? m_n[g] : m_bounds.upper[g];
        if (low < 1 || high < low)
            return true;
        const bool driven = g % 2 == 1;
        (driven ? drivenLow : drivingLow) *= low;
        (driven ? drivenHigh : drivingHigh) *= high;
    }
    // The products are exact (three counts of at most 32767 each), so each
    // bound carries one rounding of its division, which the widened window
    // covers.
    return drivenHigh / drivingLow >= m_low && drivenLow / drivingHigh <= m_high;
}

bool FastSearch::EvaluateBlockPairByPair() {
    for (int n5 = m_bounds.lower[4]; n5 <= m_bounds.upper[4]; ++n5)
        for (int n6 = m_bounds.lower[5]; n6 <= m_bounds.upper[5]; ++n6)
            if (!Evaluate(n5, n6))
                return false;
    return true;
}

bool FastSearch::SearchN6Runs() {
    for (int n5 = m_bounds.lower[4]; n5 <= m_bounds.upper[4]; ++n5)
        if (!SearchN6Run(n5))
            return false;
    return true;
}

bool FastSearch::SearchN6Run(int n5) {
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
std::pair<int, int> FastSearch::CandidateN6Run(int n5) const {
    return N6Run((static_cast<double>(m_n[2]) * n5 * m_n[0]) /
                 (static_cast<double>(m_n[3]) * m_n[1]));
}

std::pair<int, int> FastSearch::N6Run(double n6PerReduction) const {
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
double FastSearch::QuotientScale(const N4Plan& plan, int n4) const {
    return m_n4Reciprocals.empty()
               ? plan.quotientScale / n4
               : plan.quotientScale *
                     m_n4Reciprocals[static_cast<std::size_t>(n4 - m_bounds.lower[3])];
}

// The pairs of the current N1 to N4 whose quotient is in [low, high], the
// quotient window of the widened target window.
bool FastSearch::SearchQuotientTable(double low, double high) {
    m_candidates.clear();
    if (!m_table.Collect(low, high, kMaxSortedCandidates, m_candidates))
        return SearchN6Runs();
    if (m_candidates.size() > 1)
        std::sort(m_candidates.begin(), m_candidates.end());
    for (const std::uint32_t pair : m_candidates)
        if (!Evaluate(m_table.N5Of(pair), m_table.N6Of(pair)))
            return false;
    return true;
}

// One combination, decided as the nested loops decide it.
bool FastSearch::Evaluate(int n5, int n6) {
    m_n[4] = n5;
    m_n[5] = n6;
    const double reduction = ComputeReduction(m_n);
    if (!IsWithinRange(m_target, reduction, m_range))
        return true;
    if (!MeetsConfigRules(m_config, m_n))
        return true;
    if (m_count >= m_maxSolutions) {
        m_outcome = SearchOutcome::LimitReached;
        return false;
    }
    ++m_count;
    m_hooks.AcceptSolution(ReductionDifference(reduction, m_target), reduction, m_n);
    return true;
}

bool FastSearch::StopAt(int n4) {
    m_n[3] = n4;
    m_outcome = SearchOutcome::Stopped;
    return false;
}

// The input's teeth as the nested loops leave them. Only the N1 to N4 of
// the stopping poll and the counts of the limiting combination come from
// the search itself; everything else follows from the bounds.
ToothCounts FastSearch::TeethLeft() const {
    const ToothCounts& lo = m_bounds.lower;
    const ToothCounts& hi = m_bounds.upper;
    switch (m_outcome) {
    case SearchOutcome::LimitReached:
        return m_n;  // the combination that was not handed over
    case SearchOutcome::Stopped: {
        // N5 and N6 hold what the last finished N5 loop left, if any ran:
        // every poll but the first, which is at the lower bounds of N1 to
        // N4, follows a finished N5 loop.
        ToothCounts n = m_initialTeeth;
        for (int g = 0; g < 4; ++g)
            n[g] = m_n[g];
        if (n[0] != lo[0] || n[1] != lo[1] || n[2] != lo[2] || n[3] != lo[3])
            LeaveBlock(n);
        return n;
    }
    case SearchOutcome::Finished:
        break;
    }
    // Each loop that was entered stops at the first value it did not run,
    // and only a loop that ran enters the next one.
    ToothCounts n = m_initialTeeth;
    for (int g = 0; g < kGearSlots; ++g) {
        if (lo[g] > hi[g]) {
            n[g] = lo[g];
            break;
        }
        n[g] = hi[g] + 1;
    }
    return n;
}

// Where the full N5 loop leaves N5 and N6: N5 past its upper bound, N6 past
// its upper bound (from the last N5 round) or at its lower bound when it
// never ran; untouched N6 when the N5 loop does not run.
void FastSearch::LeaveBlock(ToothCounts& n) const {
    n[4] = m_n5AfterBlock;
    if (m_blockTouchesN6)
        n[5] = m_n6AfterBlock;
}

}  // namespace tervane
