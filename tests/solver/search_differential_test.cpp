// The production search against the literal six loops on many generated
// inputs: every hook call with its arguments, in order, the outcome, the
// count and the end state (left in the input by the loops, returned by the
// search) must agree bit for bit. The loops' variables during the search
// are not compared: the hooks have no access to them.
#include "literal_search.h"
#include "solver/search.h"
#include "solver/search_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tervane {
namespace {

// One hook call with its arguments.
struct TraceEvent {
    enum class Kind { Poll, Progress, Accept };
    Kind kind = Kind::Poll;
    int percent = 0;
    std::uint64_t differenceBits = 0;
    std::uint64_t reductionBits = 0;
    ToothCounts argument{};

    friend bool operator==(const TraceEvent&, const TraceEvent&) = default;
};

std::string Describe(const TraceEvent& e) {
    std::ostringstream os;
    os.precision(17);
    switch (e.kind) {
    case TraceEvent::Kind::Poll:
        os << "poll";
        break;
    case TraceEvent::Kind::Progress:
        os << "progress " << e.percent;
        break;
    case TraceEvent::Kind::Accept:
        os << "accept " << std::bit_cast<double>(e.differenceBits) << ' '
           << std::bit_cast<double>(e.reductionBits) << " teeth";
        for (int t : e.argument)
            os << ' ' << t;
        break;
    }
    return os.str();
}

// Folds every call into a 64-bit digest (long searches make millions of
// polls); when asked to, it also keeps the calls, to show where two
// searches part.
class TraceHooks final : public SearchHooks {
public:
    TraceHooks(long stopAtPoll, bool keepEvents, std::int64_t interval = 1)
        : m_stopAtPoll(stopAtPoll), m_keepEvents(keepEvents), m_interval(interval) {}

    std::int64_t StopPollInterval() const override { return m_interval; }

    bool ShouldStop() override {
        Record(TraceEvent{TraceEvent::Kind::Poll});
        return ++m_polls == m_stopAtPoll;
    }
    void ReportProgress(int percent) override {
        TraceEvent e{TraceEvent::Kind::Progress};
        e.percent = percent;
        Record(e);
    }
    void AcceptSolution(double difference, double reduction, const ToothCounts& teeth) override {
        TraceEvent e{TraceEvent::Kind::Accept};
        e.differenceBits = std::bit_cast<std::uint64_t>(difference);
        e.reductionBits = std::bit_cast<std::uint64_t>(reduction);
        e.argument = teeth;
        Record(e);
    }

    std::uint64_t digest() const { return m_digest; }
    std::int64_t calls() const { return m_calls; }
    const std::vector<TraceEvent>& events() const { return m_events; }

private:
    void Mix(std::uint64_t value) {
        // splitmix64's finaliser over a running state: order-sensitive.
        std::uint64_t z = (m_digest ^ value) + 0x9e3779b97f4a7c15ULL;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        m_digest = z ^ (z >> 31);
    }
    void Record(const TraceEvent& e) {
        ++m_calls;
        Mix(static_cast<std::uint64_t>(e.kind));
        Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(e.percent)));
        Mix(e.differenceBits);
        Mix(e.reductionBits);
        for (int g = 0; g < kGearSlots; ++g)
            Mix(static_cast<std::uint32_t>(e.argument[g]));
        if (m_keepEvents)
            m_events.push_back(e);
    }

    long m_stopAtPoll;
    bool m_keepEvents;
    std::int64_t m_interval;
    long m_polls = 0;
    std::int64_t m_calls = 0;
    std::uint64_t m_digest = 0;
    std::vector<TraceEvent> m_events;
};

struct DifferentialCase {
    GearSearchInput input;
    long stopAtPoll = 0;  // 0: never; with an interval, counts the calls made
    std::int64_t pollInterval = 1;
};

// The loops' side of a hook that asks to be polled every k-th time: the
// literal loops poll every time, and this passes on polls 0, k, 2k, ...
// only, answering no to the others, which is what the interval promises.
class EveryKthPoll final : public SearchHooks {
public:
    EveryKthPoll(SearchHooks& inner, std::int64_t interval)
        : m_inner(inner), m_interval(interval) {}
    bool ShouldStop() override { return m_index++ % m_interval == 0 && m_inner.ShouldStop(); }
    void ReportProgress(int percent) override { m_inner.ReportProgress(percent); }
    void AcceptSolution(double difference, double reduction, const ToothCounts& teeth) override {
        m_inner.AcceptSolution(difference, reduction, teeth);
    }

private:
    SearchHooks& m_inner;
    std::int64_t m_interval;
    std::int64_t m_index = 0;
};

SearchResult LiteralSearch(GearSearchInput& input, SearchHooks& hooks) {
    const std::int64_t interval = std::max<std::int64_t>(1, hooks.StopPollInterval());
    if (interval == 1)
        return testing::LiteralSearchGearTrains(input, hooks);
    EveryKthPoll polledEveryKth(hooks, interval);
    return testing::LiteralSearchGearTrains(input, polledEveryKth);
}

std::string Describe(const DifferentialCase& c) {
    std::ostringstream os;
    os.precision(17);
    const GearSearchInput& in = c.input;
    os << "config " << ConfigName(in.config) << ", target " << in.target << ", range " << in.range
       << ", max " << in.maxSolutions << ", stop at poll " << c.stopAtPoll << ", poll interval "
       << c.pollInterval << ", ranges";
    for (const ToothRange& r : in.ranges)
        os << ' ' << r.minimum << ".." << r.maximum;
    os << ", teeth";
    for (int t : in.teeth)
        os << ' ' << t;
    return os.str();
}

std::string DescribeRanges(const ToothRanges& ranges) {
    std::ostringstream os;
    for (const ToothRange& r : ranges)
        os << ' ' << r.minimum << ".." << r.maximum;
    return os.str();
}

std::string DescribeTeeth(const ToothCounts& teeth) {
    std::ostringstream os;
    for (int t : teeth)
        os << ' ' << t;
    return os.str();
}

struct SearchRun {
    SearchResult result;
    GearSearchInput inputAfter;
    std::uint64_t digest = 0;
    std::int64_t calls = 0;
    std::vector<TraceEvent> events;
};

template <typename Search>
SearchRun RunSearch(const DifferentialCase& c, Search search, bool keepEvents) {
    SearchRun run;
    run.inputAfter = c.input;
    TraceHooks hooks(c.stopAtPoll, keepEvents, c.pollInterval);
    run.result = search(run.inputAfter, hooks);
    run.digest = hooks.digest();
    run.calls = hooks.calls();
    run.events = hooks.events();
    return run;
}

// The production search on `threads` threads: 1 is the sequential search;
// more run the parallel search whatever the size of the case, which the
// production entry point keeps for searches large enough to gain. On 3
// threads the workers hand their finds over at every poll run, so that the
// commit follows a slice in many steps, as it does on long slices.
auto ProductionSearch(int threads) {
    return [threads](const GearSearchInput& input, SearchHooks& hooks) {
        if (threads < 2)
            return SearchGearTrains(input, hooks);
        const std::chrono::nanoseconds handOver =
            threads == 3 ? std::chrono::nanoseconds(0) : std::chrono::milliseconds(1);
        return SearchEngine(input, hooks)
            .RunParallel(threads, handOver, std::chrono::nanoseconds(0));
    };
}

// Where the two call sequences part; the searches are run again keeping
// their calls, which only a failing case pays for.
std::string FirstDifferentCall(const DifferentialCase& c, int threads) {
    const SearchRun want = RunSearch(c, LiteralSearch, true);
    const SearchRun got = RunSearch(c, ProductionSearch(threads), true);
    const auto [wantAt, gotAt] =
        std::mismatch(want.events.begin(), want.events.end(), got.events.begin(), got.events.end());
    std::ostringstream os;
    os << "hook call " << (wantAt - want.events.begin()) << " of " << want.events.size() << " / "
       << got.events.size() << ": expected "
       << (wantAt != want.events.end() ? Describe(*wantAt) : std::string("no call")) << ", got "
       << (gotAt != got.events.end() ? Describe(*gotAt) : std::string("no call"));
    return os.str();
}

::testing::AssertionResult SearchAgrees(const DifferentialCase& c, const SearchRun& want,
                                        int threads) {
    const SearchRun got = RunSearch(c, ProductionSearch(threads), false);
    if (got.digest != want.digest || got.calls != want.calls)
        return ::testing::AssertionFailure() << Describe(c) << ", threads " << threads << "\n"
                                             << FirstDifferentCall(c, threads);
    if (got.result.count != want.result.count || got.result.outcome != want.result.outcome)
        return ::testing::AssertionFailure()
               << Describe(c) << "\nresult: expected count " << want.result.count << " outcome "
               << static_cast<int>(want.result.outcome) << ", got count " << got.result.count
               << " outcome " << static_cast<int>(got.result.outcome);
    // The loops leave their end state in their input; the search returns it.
    const SearchEndState& wantEnd = want.result.end;
    const SearchEndState& gotEnd = got.result.end;
    if (wantEnd.teeth != want.inputAfter.teeth || wantEnd.ranges != want.inputAfter.ranges)
        return ::testing::AssertionFailure()
               << Describe(c) << "\nthe loops' end state is not theirs";
    if (gotEnd.teeth != wantEnd.teeth)
        return ::testing::AssertionFailure()
               << Describe(c) << "\nteeth left: expected" << DescribeTeeth(wantEnd.teeth) << ", got"
               << DescribeTeeth(gotEnd.teeth);
    if (gotEnd.ranges != wantEnd.ranges)
        return ::testing::AssertionFailure()
               << Describe(c) << "\nranges left: expected" << DescribeRanges(wantEnd.ranges)
               << ", got" << DescribeRanges(gotEnd.ranges);
    return ::testing::AssertionSuccess();
}

// The sequential search and the parallel one on `threads` threads against
// the loops.
::testing::AssertionResult SearchesAgree(const DifferentialCase& c, int threads) {
    const SearchRun want = RunSearch(c, LiteralSearch, false);
    if (::testing::AssertionResult sequential = SearchAgrees(c, want, 1); !sequential)
        return sequential;
    return SearchAgrees(c, want, threads);
}

// Runs every case, sequentially and in parallel on 2, 3 or 8 threads in
// turn, and reports the first few disagreements in full.
void ExpectAllAgree(const std::vector<DifferentialCase>& cases) {
    constexpr int kThreads[] = {2, 3, 8};
    int failures = 0;
    std::size_t index = 0;
    for (const DifferentialCase& c : cases) {
        const ::testing::AssertionResult agree = SearchesAgree(c, kThreads[index++ % 3]);
        EXPECT_TRUE(agree);
        if (!agree && ++failures == 5)
            FAIL() << "stopping after 5 disagreements";
    }
}

// Number of stop polls the loops make, to aim stops inside the search.
std::int64_t PollCount(GearSearchInput input) {
    const SearchBounds b = PrepareSearchBounds(input);
    std::int64_t polls = 1;
    for (int g = 0; g < 4; ++g)
        polls *= std::max(0, b.upper[g] - b.lower[g] + 1);
    return polls;
}

// The gears (index pairs) that the configuration's rules want equal.
std::vector<std::pair<int, int>> EqualGears(GearTrainConfig config) {
    switch (config) {
    case GearTrainConfig::DoubleN1EqualsN3:
        return {{0, 2}};
    case GearTrainConfig::DoubleN2EqualsN4:
        return {{1, 3}};
    case GearTrainConfig::DoubleBothEqual:
        return {{0, 2}, {1, 3}};
    case GearTrainConfig::TripleEqualCompounds:
        return {{1, 3}, {2, 4}};
    default:
        return {};
    }
}

class CaseMaker {
public:
    explicit CaseMaker(std::uint64_t seed) : m_rng(seed) {}

    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    double Real(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(m_rng);
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    template <typename T>
    T Pick(std::initializer_list<T> values) {
        return *(values.begin() + Int(0, static_cast<int>(values.size()) - 1));
    }

    GearTrainConfig Config(int i) { return kAllGearTrainConfigs[i % kGearTrainConfigCount]; }

    // A tooth count inside the loop bounds of each gear that has any, with
    // the configuration's equal gears made equal where the bounds allow, so
    // that its reduction is usually one the search can accept.
    ToothCounts CombinationIn(GearSearchInput input) {
        const SearchBounds b = PrepareSearchBounds(input);
        ToothCounts n{};
        for (int g = 0; g < kGearSlots; ++g)
            n[g] = b.lower[g] <= b.upper[g] ? Int(b.lower[g], b.upper[g]) : b.lower[g];
        const auto copy = [&](int from, int to) {
            if (b.lower[to] <= n[from] && n[from] <= b.upper[to])
                n[to] = n[from];
        };
        for (const auto& [from, to] : EqualGears(input.config))
            copy(from, to);
        return n;
    }

    // A reduction some combination has exactly, or a plain random value.
    double Target(const GearSearchInput& input) {
        if (Chance(0.6)) {
            const double r = ComputeReduction(CombinationIn(input));
            if (std::isfinite(r))
                return r;
        }
        return std::exp(Real(std::log(0.2), std::log(6.0)));
    }

    double Range() { return Pick({0.0, 0.0, 1e-4, 1e-3, 0.002, 0.01, 0.05, Real(0.0, 0.3)}); }

    int MaxSolutions() { return Pick({0, 1, 2, 3, 5, 500, std::numeric_limits<int>::max()}); }

    void RandomTeeth(GearSearchInput& input) {
        for (int& t : input.teeth)
            t = Int(-3, 70);
    }

    // Sometimes stops at a poll inside the search, or just after its last.
    long StopAt(const GearSearchInput& input, double p = 0.25) {
        if (!Chance(p))
            return 0;
        const std::int64_t polls = PollCount(input);
        return polls == 0 ? 1
                          : static_cast<long>(Int(
                                1, static_cast<int>(std::min<std::int64_t>(polls + 1, 1 << 30))));
    }

    // Ranges of `lowest`..`highest` starting points and widths up to
    // `maxWidth`; now and then a minimum above its maximum.
    void Ranges(GearSearchInput& input, int lowest, int highest, int maxWidth,
                double inverted = 0.03) {
        for (ToothRange& r : input.ranges) {
            r.minimum = Int(lowest, highest);
            r.maximum = Chance(inverted) ? r.minimum - Int(1, 3)
                                         : std::min(r.minimum + Int(0, maxWidth), kMaxToothCount);
        }
    }

    // Ranges of gears that the configuration wants equal mostly overlap, as
    // they do in real use; otherwise its rules would reject nearly all.
    void OverlapEqualGears(GearSearchInput& input) {
        const auto overlap = [&](int from, int to) {
            if (!Chance(0.85))
                return;
            const int shift = Int(-2, 2);
            ToothRange& r = input.ranges[static_cast<std::size_t>(to)];
            r = input.ranges[static_cast<std::size_t>(from)];
            r.minimum = std::max(1, r.minimum + shift);
            r.maximum = std::max(r.minimum, r.maximum + shift);
        };
        for (const auto& [from, to] : EqualGears(input.config))
            overlap(from, to);
    }

private:
    std::mt19937_64 m_rng;
};

TEST(SearchDifferential, SmallRandomRangesOfEveryConfiguration) {
    CaseMaker make(0x5eed0001);
    std::vector<DifferentialCase> cases;
    for (int i = 0; i < 2100; ++i) {
        DifferentialCase c;
        c.input.config = make.Config(i);
        // The triple configurations search six gears: keep their ranges
        // small, but N6 wide enough for the table and the N6 runs.
        const bool triple = IsTripleConfig(c.input.config);
        make.Ranges(c.input, 1, 45, triple ? 4 : 9);
        if (triple && make.Chance(0.6))
            c.input.ranges[5].maximum = c.input.ranges[5].minimum + make.Int(5, 14);
        make.OverlapEqualGears(c.input);
        if (make.Chance(0.15))  // a fixed gear or two
            for (int k = make.Int(1, 2); k > 0; --k) {
                ToothRange& r = c.input.ranges[make.Int(0, 5)];
                r.maximum = r.minimum;
            }
        make.RandomTeeth(c.input);
        c.input.target = make.Target(c.input);
        c.input.range = make.Range();
        c.input.maxSolutions = make.MaxSolutions();
        c.stopAtPoll = make.StopAt(c.input);
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// A fraction target decided in integers, its window's ends on achievable
// reductions (target = reduction +/- range exactly, the range a decimal),
// where the doubles' test decides by its last bit one way or the other.
TEST(SearchDifferential, FractionTargetsDecidedInIntegers) {
    CaseMaker make(0x5eed00f7);
    std::vector<DifferentialCase> cases;
    int differing = 0, outside = 0;
    for (int i = 0; i < 700; ++i) {
        DifferentialCase c;
        c.input.config = make.Config(i);
        const bool triple = IsTripleConfig(c.input.config);
        make.Ranges(c.input, 2, 40, triple ? 4 : 8, 0.0);
        make.OverlapEqualGears(c.input);
        make.RandomTeeth(c.input);
        const ToothCounts n = make.CombinationIn(c.input);
        const Rational reduction = *MakeRational(static_cast<Int128>(n[3]) * n[1] * n[5],
                                                 static_cast<Int128>(n[2]) * n[4] * n[0]);
        const Rational range = make.Pick<Rational>({{0, 1}, {1, 10}, {1, 4}, {1, 1000}, {3, 7}});
        // The target a range above or below the reduction (above when below
        // would not be positive).
        const bool above =
            make.Chance(0.5) || Compare(reduction, range) != std::strong_ordering::greater;
        // A third of the cases a hair further, 1e-10 of target plus range:
        // outside the exact window, inside any margin the doubles allow.
        const bool beyond = i % 3 == 0;
        const Int128 den = static_cast<Int128>(reduction.den) * range.den;
        Int128 num = static_cast<Int128>(reduction.num) * range.den +
                     (above ? 1 : -1) * static_cast<Int128>(range.num) * reduction.den;
        if (beyond) {
            const Int128 hair = static_cast<Int128>(reduction.num) * range.den +
                                2 * static_cast<Int128>(range.num) * reduction.den;
            num = num * 10'000'000'000 + (above ? 1 : -1) * hair;
        }
        const Rational target = *MakeRational(num, beyond ? den * 10'000'000'000 : den);
        c.input.target = target.ToDouble();
        c.input.range = range.ToDouble();
        c.input.exact = AbsoluteWindow(target, range);
        c.input.maxSolutions = make.MaxSolutions();
        c.stopAtPoll = make.StopAt(c.input);
        const double d = ComputeReduction(n);
        differing += !IsWithinRange(c.input.target, d, c.input.range);
        outside += !c.input.exact->Accept(static_cast<std::uint64_t>(n[3]) * n[1] * n[5],
                                          static_cast<std::uint64_t>(n[2]) * n[4] * n[0]);
        cases.push_back(c);
    }
    // The cases must reach ends the doubles' test decides otherwise.
    EXPECT_GT(differing, 20);
    EXPECT_GT(outside, 100);
    ExpectAllAgree(cases);
}

// The window's ends on an achievable reduction: target = reduction +/- range
// and its neighbours one unit in the last place away, so that the
// acceptance expression decides by its last bit.
TEST(SearchDifferential, WindowEndsOnAchievableReductions) {
    CaseMaker make(0x5eed0002);
    std::vector<DifferentialCase> cases;
    for (int i = 0; i < 1400; ++i) {
        DifferentialCase c;
        c.input.config = make.Config(i);
        const bool triple = IsTripleConfig(c.input.config);
        make.Ranges(c.input, 2, 40, triple ? 4 : 8, 0.0);
        if (triple && make.Chance(0.6))
            c.input.ranges[5].maximum = c.input.ranges[5].minimum + make.Int(5, 20);
        make.OverlapEqualGears(c.input);
        make.RandomTeeth(c.input);
        const double reduction = ComputeReduction(make.CombinationIn(c.input));
        c.input.range =
            make.Pick({0.0, 0.5, 0.25, 0.125, 0.001, 1.0 / 3.0, 0.1, make.Real(0, 0.2)});
        double target = make.Chance(0.5) ? reduction + c.input.range : reduction - c.input.range;
        switch (make.Int(0, 3)) {
        case 0:
            target = std::nextafter(target, 0.0);
            break;
        case 1:
            target = std::nextafter(target, 1e9);
            break;
        default:
            break;
        }
        c.input.target = target;
        c.input.maxSolutions = make.MaxSolutions();
        c.stopAtPoll = make.StopAt(c.input, 0.1);
        cases.push_back(c);
    }
    // The classic boundary: 14 / 4 = 3.5 is exactly 3.0 + 0.5.
    DifferentialCase exact;
    exact.input.config = GearTrainConfig::SingleReduction;
    exact.input.target = 3.0;
    exact.input.range = 0.5;
    exact.input.maxSolutions = 500;
    exact.input.ranges = {{{4, 4}, {14, 14}, {20, 20}, {20, 20}, {20, 20}, {20, 20}}};
    cases.push_back(exact);
    exact.input.ranges = {{{1, 9}, {1, 30}, {20, 20}, {20, 20}, {20, 20}, {20, 20}}};
    cases.push_back(exact);
    ExpectAllAgree(cases);
}

// Range 0 with the target on a reduction of the configuration: the one
// accepted N6 (or the few with the same reduction) must be found whatever
// rounding the estimate of its place suffers.
TEST(SearchDifferential, ExactTargetsWithRangeZero) {
    CaseMaker make(0x5eed000a);
    std::vector<DifferentialCase> cases;
    for (int i = 0; i < 480; ++i) {
        DifferentialCase c;
        c.input.config = make.Config(i % 2 == 0 ? 6 : make.Int(0, 6));
        make.Ranges(c.input, 5, 60, IsTripleConfig(c.input.config) ? 3 : 8, 0.0);
        c.input.ranges[5].maximum = c.input.ranges[5].minimum + make.Int(0, 30);
        make.OverlapEqualGears(c.input);
        make.RandomTeeth(c.input);
        c.input.target = ComputeReduction(make.CombinationIn(c.input));
        c.input.range = make.Chance(0.8) ? 0.0 : 1e-15;
        c.input.maxSolutions = make.Pick({0, 1, 500});
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// Many combinations with the same reduction (2/4 = 3/6 = ...), so that
// equal quotients, equal printed values and long runs of N6 all occur, with
// limits that end the search in the middle of them.
TEST(SearchDifferential, EqualReductionsAndLimitsInsideThem) {
    CaseMaker make(0x5eed0003);
    std::vector<DifferentialCase> cases;
    for (int i = 0; i < 420; ++i) {
        DifferentialCase c;
        c.input.config = make.Config(i);
        const int low = make.Int(1, 6);
        const int width = IsTripleConfig(c.input.config) ? make.Int(4, 7) : make.Int(8, 20);
        for (ToothRange& r : c.input.ranges)
            r = {low, low + width};
        make.RandomTeeth(c.input);
        c.input.target = make.Pick({1.0, 2.0, 1.5, 0.5, 3.0, 4.0 / 3.0});
        c.input.range = make.Pick({0.0, 0.0, 0.0005, 0.001, 0.0015, 0.1, 0.6});
        c.input.maxSolutions = make.Pick({0, 1, 4, 17, 100, 500, std::numeric_limits<int>::max()});
        c.stopAtPoll = make.StopAt(c.input, 0.15);
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// Counts at the top of the allowed range, where products of three counts
// use most of a double's exact integers and reductions are very large or
// very small.
TEST(SearchDifferential, ToothCountsNearTheMaximum) {
    CaseMaker make(0x5eed0004);
    std::vector<DifferentialCase> cases;
    for (int i = 0; i < 280; ++i) {
        DifferentialCase c;
        c.input.config = make.Config(i);
        for (ToothRange& r : c.input.ranges) {
            if (make.Chance(0.7)) {
                r.maximum = kMaxToothCount - make.Int(0, 3);
                r.minimum = r.maximum - make.Int(0, IsTripleConfig(c.input.config) ? 4 : 6);
            } else {
                r.minimum = make.Int(1, 50);
                r.maximum = r.minimum + make.Int(0, 4);
            }
        }
        make.OverlapEqualGears(c.input);
        make.RandomTeeth(c.input);
        c.input.target = ComputeReduction(make.CombinationIn(c.input));
        if (make.Chance(0.5))
            c.input.target = std::nextafter(c.input.target, make.Chance(0.5) ? 0.0 : 1e300);
        c.input.range = make.Pick({0.0, 0.0, 1e-12, 1e-9, 1e-6, 1e-3, 0.01});
        c.input.maxSolutions = make.MaxSolutions();
        c.stopAtPoll = make.StopAt(c.input, 0.1);
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// Zero and negative counts make the reduction zero, negative, infinite or
// NaN and break its monotony; the search still behaves as the loops.
TEST(SearchDifferential, ZeroAndNegativeToothCounts) {
    CaseMaker make(0x5eed0005);
    std::vector<DifferentialCase> cases;
    for (int i = 0; i < 420; ++i) {
        DifferentialCase c;
        // Mostly triple configurations: only they have N5 x N6 blocks large
        // enough for the table and the runs, which need positive counts.
        c.input.config = i % 3 == 0 ? make.Config(i / 3) : make.Config(5 + i % 2);
        const bool triple = IsTripleConfig(c.input.config);
        make.Ranges(c.input, 1, 25, triple ? 4 : 6, 0.0);
        if (triple)
            c.input.ranges[5].maximum = c.input.ranges[5].minimum + make.Int(3, 12);
        make.OverlapEqualGears(c.input);
        for (int k = make.Int(1, 2); k > 0; --k) {
            ToothRange& r = c.input.ranges[make.Int(0, 5)];
            r.minimum = make.Int(-5, 0);
            r.maximum = r.minimum + make.Int(0, 6);
        }
        make.RandomTeeth(c.input);
        c.input.target = make.Chance(0.7) ? ComputeReduction(make.CombinationIn(c.input))
                                          : make.Pick({0.0, -1.0, 1.0, 2.0});
        if (std::isnan(c.input.target))
            c.input.target = -0.5;
        c.input.range = make.Pick({0.0, 0.01, 0.5, 3.0});
        c.input.maxSolutions = make.MaxSolutions();
        c.stopAtPoll = make.StopAt(c.input, 0.2);
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// Inputs that the form refuses but the function accepts: negative, NaN and
// infinite ranges, infinite and NaN targets, a huge target.
TEST(SearchDifferential, UnusualTargetsAndRanges) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    CaseMaker make(0x5eed0006);
    std::vector<DifferentialCase> cases;
    const std::vector<std::pair<double, double>> windows = {
        {2.0, -0.5}, {2.0, -0.0},  {2.0, kNaN},    {2.0, kInf},     {kInf, 1.0}, {-kInf, 1.0},
        {kNaN, 1.0}, {kInf, kInf}, {1e308, 1e308}, {-1e308, 1e308}, {-3.0, 4.0}, {0.0, 0.0}};
    for (int i = 0; i < 168; ++i) {
        DifferentialCase c;
        c.input.config = make.Config(i);
        make.Ranges(c.input, i % 3 == 0 ? -1 : 1, 30, IsTripleConfig(c.input.config) ? 3 : 5, 0.0);
        make.RandomTeeth(c.input);
        std::tie(c.input.target, c.input.range) =
            windows[static_cast<std::size_t>(i) % windows.size()];
        c.input.maxSolutions = make.Pick({0, 3, 50});
        c.stopAtPoll = make.StopAt(c.input, 0.2);
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// Wider ranges: several candidates per table lookup, wide windows that
// overflow the candidate list, and a last mesh too large for the table.
TEST(SearchDifferential, LargerRanges) {
    CaseMaker make(0x5eed0007);
    std::vector<DifferentialCase> cases;
    for (int i = 0; i < 14; ++i) {
        DifferentialCase c;
        c.input.config =
            i % 2 == 0 ? GearTrainConfig::TripleReduction : GearTrainConfig::TripleEqualCompounds;
        make.Ranges(c.input, 8, 30, 11, 0.0);
        make.RandomTeeth(c.input);
        c.input.target = make.Target(c.input);
        c.input.range = make.Pick({0.0, 1e-4, 1e-3, 0.05, 0.4});
        c.input.maxSolutions = make.Pick({500, std::numeric_limits<int>::max()});
        cases.push_back(c);
    }
    for (int i = 0; i < 14; ++i) {
        DifferentialCase c;
        c.input.config = make.Config(i);
        make.Ranges(c.input, 5, 40, IsTripleConfig(c.input.config) ? 8 : 40, 0.0);
        make.RandomTeeth(c.input);
        c.input.target = make.Target(c.input);
        c.input.range = make.Pick({0.0, 0.001, 0.01});
        c.input.maxSolutions = make.Pick({5, 500, std::numeric_limits<int>::max()});
        c.stopAtPoll = make.StopAt(c.input, 0.3);
        cases.push_back(c);
    }
    for (int i = 0; i < 4; ++i) {  // more N5 x N6 pairs than the table holds
        DifferentialCase c;
        c.input.config =
            i % 2 == 0 ? GearTrainConfig::TripleReduction : GearTrainConfig::TripleEqualCompounds;
        for (int g = 0; g < 4; ++g) {
            const int low = make.Int(10, 30);
            c.input.ranges[static_cast<std::size_t>(g)] = {low, low + make.Int(0, 1)};
        }
        c.input.ranges[4] = {1, 520};
        c.input.ranges[5] = {1, 520};
        c.input.target = make.Target(c.input);
        c.input.range = make.Pick({0.0, 1e-4, 0.01});
        c.input.maxSolutions = std::numeric_limits<int>::max();
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// Where the search collects a plane's candidates ahead and polls the plane
// in one loop (equal compounds, the three-gear table from the second N1
// value on, the double configurations' single pairs): stops at any poll of
// a plane, limits inside it, and planes with too many candidates, which the
// nested loops take over.
TEST(SearchDifferential, PlanesOfCandidatesWithStopsAndLimits) {
    CaseMaker make(0x5eed000b);
    std::vector<DifferentialCase> cases;
    for (int i = 0; i < 700; ++i) {
        DifferentialCase c;
        c.input.config = i % 5 < 2   ? GearTrainConfig::TripleReduction
                         : i % 5 < 4 ? GearTrainConfig::TripleEqualCompounds
                                     : make.Config(make.Int(1, 4));
        const bool triple = IsTripleConfig(c.input.config);
        make.Ranges(c.input, 1, 40, triple ? 5 : 14, 0.02);
        c.input.ranges[0].maximum = c.input.ranges[0].minimum + make.Int(1, 3);
        if (triple) {
            c.input.ranges[4].maximum = c.input.ranges[4].minimum + make.Int(2, 5);
            c.input.ranges[5].maximum = c.input.ranges[5].minimum + make.Int(3, 8);
        }
        make.OverlapEqualGears(c.input);
        make.RandomTeeth(c.input);
        c.input.target = make.Target(c.input);
        c.input.range = make.Pick({0.0, 0.0, 1e-4, 0.002, 0.05, 0.3, 2.0});
        c.input.maxSolutions = make.MaxSolutions();
        c.stopAtPoll = make.StopAt(c.input, 0.5);
        cases.push_back(c);
    }
    // Wide windows over wide planes: more candidates than a plane collects.
    for (int i = 0; i < 6; ++i) {
        DifferentialCase c;
        if (i % 2 == 0) {
            c.input.config = GearTrainConfig::DoubleReduction;
            c.input.ranges = {{{1, 2}, {1, 40}, {1, 40}, {1, 40}, {20, 20}, {20, 20}}};
        } else {
            c.input.config = GearTrainConfig::TripleEqualCompounds;
            c.input.ranges = {{{1, 2}, {10, 14}, {1, 40}, {10, 14}, {1, 40}, {1, 30}}};
        }
        c.input.teeth = {20, 20, 20, 20, 20, 20};
        c.input.target = make.Pick({1.0, 3.0});
        c.input.range = 50.0;
        c.input.maxSolutions = std::numeric_limits<int>::max();
        c.stopAtPoll = i < 2 ? 0 : make.StopAt(c.input, 1.0);
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// Hooks that ask to be polled every k-th time: the calls they get, the
// stop at any of them, and everything else as the loops give it, in every
// configuration and path (planes, tables, runs, flat poll runs).
TEST(SearchDifferential, HooksPolledAtAnInterval) {
    CaseMaker make(0x5eed000c);
    std::vector<DifferentialCase> cases;
    for (int i = 0; i < 1400; ++i) {
        DifferentialCase c;
        c.input.config = make.Config(i);
        const bool triple = IsTripleConfig(c.input.config);
        make.Ranges(c.input, 1, 45, triple ? 5 : 12, 0.03);
        if (triple && make.Chance(0.5))
            c.input.ranges[5].maximum = c.input.ranges[5].minimum + make.Int(5, 14);
        make.OverlapEqualGears(c.input);
        make.RandomTeeth(c.input);
        c.input.target = make.Target(c.input);
        c.input.range = make.Range();
        c.input.maxSolutions = make.MaxSolutions();
        c.pollInterval = make.Pick<std::int64_t>({1, 2, 3, 7, 64, 1000, std::int64_t{1} << 40, 0});
        const std::int64_t calls = std::max<std::int64_t>(
            1, PollCount(c.input) / std::max<std::int64_t>(1, c.pollInterval) + 1);
        if (make.Chance(0.6))
            c.stopAtPoll =
                make.Int(1, static_cast<int>(std::min<std::int64_t>(calls + 1, 1 << 30)));
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// Wide N1 and N2 with few combinations below them (the single and double
// configurations' adversarial case): the N2 loop is narrowed per N1 and
// the rest of it polls in flat runs, stopped anywhere.
TEST(SearchDifferential, NarrowedN2LoopsOfWideRanges) {
    CaseMaker make(0x5eed000d);
    std::vector<DifferentialCase> cases;
    for (int i = 0; i < 150; ++i) {
        DifferentialCase c;
        c.input.config = make.Config(i % 5);
        const int low1 = make.Int(1, 30), low2 = make.Int(1, 30);
        c.input.ranges[0] = {low1, low1 + make.Int(30, 250)};
        c.input.ranges[1] = {low2, low2 + make.Int(30, 250)};
        for (int g = 2; g < kGearSlots; ++g) {
            const int low = make.Int(1, 40);
            c.input.ranges[static_cast<std::size_t>(g)] = {low, low + make.Int(0, 1)};
        }
        // Equal gears that can meet: N3 among the N1, N4 among the N2 values.
        if (make.Chance(0.7)) {
            c.input.ranges[2].minimum = c.input.ranges[2].maximum = make.Int(low1, low1 + 30);
            c.input.ranges[3].minimum = c.input.ranges[3].maximum = make.Int(low2, low2 + 30);
        }
        make.RandomTeeth(c.input);
        c.input.target = make.Target(c.input);
        c.input.range = make.Pick({0.0, 0.0, 1e-4, 1e-3, 0.05, 0.5});
        c.input.maxSolutions = make.MaxSolutions();
        c.pollInterval = make.Pick<std::int64_t>({1, 1, 1, 5, 4096});
        c.stopAtPoll = make.StopAt(c.input, 0.3);
        if (c.pollInterval > 1 && c.stopAtPoll > 0)
            c.stopAtPoll = c.stopAtPoll / c.pollInterval + 1;
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// The configurations' equal gears narrow their partners' loops: N2 runs
// only over the N4 values (N2 = N4), N3 only over N1 (N3 = N1) or over the
// N5 values (N5 = N3), and the skipped iterations still poll. Wide N1 to
// N3, partners' ranges that overlap in part, in whole or not at all, zero
// and negative counts, stops anywhere in the skipped polls, limits.
TEST(SearchDifferential, EqualGearsNarrowTheirPartnersLoops) {
    CaseMaker make(0x5eed0010);
    const GearTrainConfig configs[] = {
        GearTrainConfig::DoubleN1EqualsN3, GearTrainConfig::DoubleN2EqualsN4,
        GearTrainConfig::DoubleBothEqual, GearTrainConfig::TripleEqualCompounds};
    std::vector<DifferentialCase> cases;
    for (int i = 0; i < 320; ++i) {
        DifferentialCase c;
        c.input.config = configs[i % 4];
        const bool triple = IsTripleConfig(c.input.config);
        const auto range = [&make](int lowest, int width) {
            const int low = make.Int(lowest, 40);
            return ToothRange{low, low + width};
        };
        const int lowest = make.Chance(0.15) ? -2 : 1;
        c.input.ranges = {range(lowest, make.Int(triple ? 1 : 10, triple ? 4 : 60)),
                          range(lowest, make.Int(5, triple ? 20 : 60)),
                          range(lowest, make.Int(5, triple ? 20 : 60)),
                          range(lowest, make.Int(0, triple ? 6 : 3)),
                          range(lowest, make.Int(0, triple ? 6 : 3)),
                          range(lowest, make.Int(0, triple ? 6 : 3))};
        if (make.Chance(0.5))
            make.OverlapEqualGears(c.input);
        make.RandomTeeth(c.input);
        c.input.target = make.Target(c.input);
        c.input.range = make.Pick({0.0, 0.0, 1e-4, 1e-3, 0.05, 0.5, 3.0});
        c.input.maxSolutions = make.MaxSolutions();
        c.pollInterval = make.Pick<std::int64_t>({1, 1, 3, 64, 4096});
        c.stopAtPoll = make.StopAt(c.input, 0.4);
        if (c.pollInterval > 1 && c.stopAtPoll > 0)
            c.stopAtPoll = c.stopAtPoll / c.pollInterval + 1;
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// The parallel search on searches of many N1 values, with many slices in
// flight: stops at many polls (some inside a slice, some on its first or
// last poll), the limit met inside a slice and at its end, hooks polled at
// an interval, and the tables built before the workers start.
TEST(SearchDifferential, ParallelSearchStopsAndLimitsAnywhere) {
    CaseMaker make(0x5eed0011);
    std::vector<DifferentialCase> cases;
    DifferentialCase base;
    base.input.config = GearTrainConfig::TripleReduction;
    base.input.target = 2.0;
    base.input.range = 0.002;
    base.input.maxSolutions = std::numeric_limits<int>::max();
    base.input.ranges = {{{12, 31}, {12, 22}, {12, 22}, {12, 20}, {12, 20}, {12, 24}}};
    const std::int64_t polls = PollCount(base.input);
    const std::int64_t pollsPerN1 = polls / 20;
    for (int i = 0; i < 36; ++i) {
        DifferentialCase c = base;
        c.input.config =
            i % 4 == 3 ? GearTrainConfig::TripleEqualCompounds : GearTrainConfig::TripleReduction;
        c.pollInterval = make.Pick<std::int64_t>({1, 1, 7, 4096});
        const std::int64_t calls = polls / c.pollInterval + 1;
        switch (i % 3) {
        case 0:  // anywhere
            c.stopAtPoll = make.Int(1, static_cast<int>(calls));
            break;
        case 1:  // the first or last poll of an N1 value
            c.stopAtPoll = static_cast<long>(
                (make.Int(1, 19) * pollsPerN1 - make.Int(0, 1)) / c.pollInterval + 1);
            break;
        default:  // no stop: a limit, mostly inside an N1 value
            c.input.maxSolutions = make.Int(0, 400);
            break;
        }
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// The double configurations' planes by one lookup or one window: wide N1
// and N2 over N3 and N4 wide enough that the table of N4 / N3 pays (double
// reduction) or that N3 comes from one window (N4 = N2), with range 0 on
// achievable reductions, narrow and wide windows (too many pairs for a
// plane), zero and negative N5 or N6 now and then, limits met inside a
// plane or a slice and stops anywhere.
TEST(SearchDifferential, DoublePlanesByQuotientTableAndWindow) {
    CaseMaker make(0x5eed0012);
    const GearTrainConfig configs[] = {
        GearTrainConfig::DoubleReduction, GearTrainConfig::DoubleReduction,
        GearTrainConfig::DoubleN1EqualsN3, GearTrainConfig::DoubleN2EqualsN4,
        GearTrainConfig::DoubleBothEqual};
    std::vector<DifferentialCase> cases;
    for (int i = 0; i < 120; ++i) {
        DifferentialCase c;
        c.input.config = configs[i % 5];
        const auto range = [&make](int lowest, int width) {
            const int low = make.Int(lowest, 40);
            return ToothRange{low, low + width};
        };
        c.input.ranges = {range(1, make.Int(20, 50)), range(1, make.Int(20, 50)),
                          range(1, make.Int(8, 30)),  range(1, make.Int(8, 30)),
                          range(1, make.Int(0, 2)),   range(1, make.Int(0, 2))};
        if (make.Chance(0.05))
            c.input.ranges[static_cast<std::size_t>(make.Int(4, 5))].minimum = make.Int(-2, 0);
        make.OverlapEqualGears(c.input);
        make.RandomTeeth(c.input);
        c.input.target = make.Target(c.input);
        c.input.range = make.Pick({0.0, 0.0, 1e-5, 1e-4, 1e-3, 0.02, 0.5, 5.0});
        c.input.maxSolutions = make.Pick({0, 1, 7, 100, 500, std::numeric_limits<int>::max()});
        c.pollInterval = make.Pick<std::int64_t>({1, 1, 5, 4096});
        c.stopAtPoll = make.StopAt(c.input, 0.25);
        if (c.pollInterval > 1 && c.stopAtPoll > 0)
            c.stopAtPoll = c.stopAtPoll / c.pollInterval + 1;
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// The limit met by the workers' slices: many N1 values with solutions in
// each, limits from the first slice to past the last, each search on 2, 3
// and 8 threads (the slices' own limits follow the finds of the slices
// before them; a slice past the limit is not searched to its end).
TEST(SearchDifferential, LimitsMetAcrossTheWorkersSlices) {
    DifferentialCase base;
    base.input.config = GearTrainConfig::DoubleReduction;
    base.input.target = 2.0;
    base.input.range = 0.05;
    base.input.ranges = {{{1, 120}, {1, 60}, {5, 30}, {5, 30}, {20, 20}, {20, 20}}};
    base.input.teeth.fill(20);
    std::vector<DifferentialCase> cases;
    for (const int max : {-1, 0, 1, 50, 999, 4000, 20000, 60000, 100000}) {
        for (const GearTrainConfig config :
             {GearTrainConfig::DoubleReduction, GearTrainConfig::TripleReduction}) {
            DifferentialCase c = base;
            c.input.config = config;
            if (config == GearTrainConfig::TripleReduction)
                c.input.ranges = {{{12, 60}, {12, 20}, {12, 20}, {12, 20}, {12, 16}, {12, 20}}};
            c.input.maxSolutions = max;
            cases.push_back(c);
        }
    }
    for (const DifferentialCase& c : cases) {
        const SearchRun want = RunSearch(c, LiteralSearch, false);
        for (const int threads : {2, 3, 8})
            EXPECT_TRUE(SearchAgrees(c, want, threads));
    }
}

// A worker that throws (its memory running out) does not end the program:
// the exception reaches the caller's thread once the commit needs the
// worker's slice, after the hook calls of the slices before it, and the
// next search runs as ever; a failure in a slice the commit never needs
// (after a stop or the limit) changes nothing.
TEST(SearchParallelBarrier, AWorkersExceptionReachesTheCallerOrIsNeverNeeded) {
    GearSearchInput input;
    input.config = GearTrainConfig::DoubleReduction;
    input.target = 2.0;
    input.range = 0.01;
    input.maxSolutions = std::numeric_limits<int>::max();
    input.ranges = {{{1, 80}, {1, 60}, {5, 30}, {5, 30}, {20, 20}, {20, 20}}};
    input.teeth.fill(20);
    DifferentialCase whole{input};
    const SearchRun want = RunSearch(whole, LiteralSearch, true);

    for (const int threads : {2, 3, 8}) {
        for (const int failingN1 : {1, 2, 40, 79}) {
            TraceHooks hooks(0, true);
            SearchEngine engine(input, hooks);
            engine.SetSliceProbe([failingN1](int first) {
                if (first >= failingN1)
                    throw std::bad_alloc();
            });
            EXPECT_THROW(engine.RunParallel(threads, std::chrono::nanoseconds(0),
                                            std::chrono::nanoseconds(0)),
                         std::bad_alloc)
                << "threads " << threads << ", failing from N1 " << failingN1;
            // What was handed over is the search's own beginning, without
            // the progress report of the N1 where the failure lies.
            const std::vector<TraceEvent>& got = hooks.events();
            ASSERT_LE(got.size(), want.events.size());
            EXPECT_TRUE(std::equal(got.begin(), got.end(), want.events.begin()));
            const auto reports = std::count_if(got.begin(), got.end(), [](const TraceEvent& e) {
                return e.kind == TraceEvent::Kind::Progress;
            });
            EXPECT_LE(reports, failingN1) << "threads " << threads;
            EXPECT_LT(got.size(), want.events.size());
        }
        // The program goes on: the same search again, with workers that do
        // not fail, agrees with the loops.
        EXPECT_TRUE(SearchAgrees(whole, want, threads));
    }

    // Failures in every slice after N1 = 10, where the search stops or
    // meets its limit before N1 = 10: never needed.
    DifferentialCase limited{input};
    limited.input.maxSolutions = 30;
    DifferentialCase stopped{input};
    stopped.stopAtPoll = 2 * 60 * 26 * 26;
    for (const DifferentialCase& c : {limited, stopped}) {
        const SearchRun loops = RunSearch(c, LiteralSearch, false);
        ASSERT_NE(loops.result.outcome, SearchOutcome::Finished);
        ASSERT_LT(loops.result.end.teeth[0], 10);
        for (const int threads : {2, 3, 8}) {
            TraceHooks hooks(c.stopAtPoll, false);
            SearchEngine engine(c.input, hooks);
            engine.SetSliceProbe([](int first) {
                if (first >= 10)
                    throw std::bad_alloc();
            });
            const SearchResult result = engine.RunParallel(threads, std::chrono::nanoseconds(0),
                                                           std::chrono::nanoseconds(0));
            EXPECT_EQ(result, loops.result) << "threads " << threads;
            EXPECT_EQ(hooks.digest(), loops.digest) << "threads " << threads;
        }
    }
}

// Searches large enough for the production entry point to start its
// threads: the same calls, result and end state on 1, 2 and 8 threads,
// finished, stopped and limited.
TEST(SearchDifferential, ThreadedEntryPointMatchesTheSequentialSearch) {
    GearSearchInput input;
    input.config = GearTrainConfig::TripleReduction;
    input.target = 3.14159;
    input.range = 0.0;
    input.maxSolutions = 500;
    input.ranges = {{{12, 60}, {12, 60}, {12, 60}, {12, 60}, {12, 60}, {12, 60}}};
    input.teeth.fill(20);
    const auto run = [&input](int threads, long stopAt, std::int64_t interval, double range) {
        GearSearchInput in = input;
        in.range = range;
        TraceHooks hooks(stopAt, false, interval);
        const SearchResult result = SearchGearTrains(in, hooks, threads);
        return std::tuple{result, hooks.digest(), hooks.calls()};
    };
    for (const auto& [stopAt, interval, range] :
         {std::tuple{0L, std::int64_t{1}, 0.0}, std::tuple{0L, std::int64_t{4096}, 1e-5},
          std::tuple{0L, std::int64_t{4096}, 0.01}, std::tuple{1L, std::int64_t{4096}, 0.0},
          std::tuple{800L, std::int64_t{4096}, 1e-4},
          std::tuple{3333333L, std::int64_t{1}, 1e-4}}) {
        const auto sequential = run(1, stopAt, interval, range);
        for (int threads : {2, 8}) {
            EXPECT_EQ(run(threads, stopAt, interval, range), sequential)
                << "threads " << threads << ", stop at " << stopAt << ", range " << range;
        }
    }
}

// Triple searches long enough that the three-gear table pays and is built
// (several N1, wide N2 and N3, a small last mesh), with stops and limits
// inside the planes it fills, and one block only (no table at all).
TEST(SearchDifferential, TablesBuiltOnlyWhereTheyPay) {
    CaseMaker make(0x5eed000e);
    std::vector<DifferentialCase> cases;
    for (int i = 0; i < 60; ++i) {
        DifferentialCase c;
        c.input.config =
            i % 3 == 0 ? GearTrainConfig::TripleEqualCompounds : GearTrainConfig::TripleReduction;
        const auto range = [&make](int width) {
            const int low = make.Int(5, 40);
            return ToothRange{low, low + width};
        };
        c.input.ranges = {range(make.Int(3, 5)), range(make.Int(10, 14)), range(make.Int(10, 14)),
                          range(make.Int(4, 7)), range(make.Int(4, 7)),   range(make.Int(4, 7))};
        make.OverlapEqualGears(c.input);
        make.RandomTeeth(c.input);
        c.input.target = make.Target(c.input);
        c.input.range = make.Pick({0.0, 0.0, 1e-4, 1e-3, 0.01});
        c.input.maxSolutions = make.Pick({0, 3, 50, 500, std::numeric_limits<int>::max()});
        c.pollInterval = make.Pick<std::int64_t>({1, 1, 9});
        c.stopAtPoll = make.StopAt(c.input, 0.3);
        if (c.pollInterval > 1 && c.stopAtPoll > 0)
            c.stopAtPoll = c.stopAtPoll / c.pollInterval + 1;
        cases.push_back(c);
    }
    for (int i = 0; i < 8; ++i) {  // one block: N5 and N6 wide, the rest fixed
        DifferentialCase c;
        c.input.config = GearTrainConfig::TripleReduction;
        for (int g = 0; g < 4; ++g)
            c.input.ranges[static_cast<std::size_t>(g)].minimum =
                c.input.ranges[static_cast<std::size_t>(g)].maximum = make.Int(10, 60);
        c.input.ranges[4] = {1, make.Int(100, 362)};
        c.input.ranges[5] = {1, i % 2 ? 1 : make.Int(100, 362)};
        c.input.target = make.Target(c.input);
        c.input.range = make.Pick({0.0, 1e-4, 0.01});
        c.input.maxSolutions = std::numeric_limits<int>::max();
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// The form's defaults and the worked examples of the search, each
// configuration, with and without limits and stops.
TEST(SearchDifferential, FormDefaultsAndWorkedExamples) {
    std::vector<DifferentialCase> cases;
    for (GearTrainConfig config : kAllGearTrainConfigs)
        for (int max : {0, 5, 172, 173, 500})
            for (long stop : {0L, 1L, 777L}) {
                // A triple search of these ranges runs 277 million
                // combinations in the loops: keep to a few of those.
                if (IsTripleConfig(config) &&
                    (max == 172 || max == 173 || stop == 1 || (stop == 777 && max != 500)))
                    continue;
                DifferentialCase c;
                c.input.config = config;
                c.input.target = 2.086;
                c.input.range = 0.001;
                c.input.maxSolutions = max;
                c.input.ranges = {{{20, 40}, {20, 50}, {20, 40}, {20, 50}, {20, 40}, {20, 50}}};
                c.input.teeth = {20, 20, 20, 20, 20, 20};
                c.stopAtPoll = stop;
                cases.push_back(c);
            }
    for (GearTrainConfig config :
         {GearTrainConfig::TripleReduction, GearTrainConfig::TripleEqualCompounds}) {
        DifferentialCase c;
        c.input.config = config;
        c.input.target = 2.0;
        c.input.range = 0.05;
        c.input.maxSolutions = 500;
        c.input.ranges = {{{20, 24}, {20, 30}, {20, 24}, {20, 30}, {20, 24}, {20, 30}}};
        cases.push_back(c);
    }
    ExpectAllAgree(cases);
}

// Why one N6 run per N5 is all there is: for positive counts the search-form
// reduction never falls as N6 rises, so the accepted N6 of one N1..N5 are
// contiguous. (The runs themselves come from the widened window and are
// settled by the exact test, so they do not lean on this.)
TEST(SearchReduction, NeverFallsAsN6RisesForPositiveCounts) {
    std::mt19937_64 rng(0x5eed0009);
    const auto pick = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    for (int round = 0; round < 3000; ++round) {
        const int top = pick(0, 1) ? 60 : kMaxToothCount;
        ToothCounts n{};
        for (int g = 0; g < 5; ++g)
            n[static_cast<std::size_t>(g)] = pick(1, top);
        const int first = pick(1, top - 40);
        double previous = -1.0;
        for (int n6 = first; n6 <= first + 40; ++n6) {
            n[5] = n6;
            const double reduction = ComputeReduction(n);
            ASSERT_GE(reduction, previous) << "at N6 = " << n6;
            previous = reduction;
        }
    }
}

}  // namespace
}  // namespace tervane
