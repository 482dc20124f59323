// The clock order of trains: a small case ranked by hand, and the search
// keeping the best trains in that order (not the first in its own order
// re-sorted), checked against every train listed and sorted by plain rules.
#include "solver/clock_rank.h"
#include "solver/change_gears.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace tervane {
namespace {

ClockTeeth Teeth(std::initializer_list<int> counts) {
    ClockTeeth teeth{};
    std::copy(counts.begin(), counts.end(), teeth.begin());
    return teeth;
}

// Going trains of step-up 60 (wheel, pinion, wheel, pinion), ranked by hand:
//   55  8  96 11  pinions 8, 11; both mesh hunt; ratios 6.875, 8.727: spread 1.269
//   66  9  90 11  pinions 9, 11; 66:9 shares 3; ratios 7.333, 8.182: spread 1.116
//   66  8  80 11  pinions 8, 11; 66:8 shares 2; ratios 8.25, 7.273: spread 1.134
//   60  8  64  8  pinions 8, 8; neither hunts; ratios 7.5, 8: spread 1.067
//   36  6  60  6  pinions 6, 6: two below 8 leaves
// so 55 8 96 11 first (no mesh without hunting), then the two with one
// (the lesser spread first), then 60 8 64 8, and the 6-leaf train last.
TEST(ClockRank, OrdersAndTagsASmallCaseAsCheckedByHand) {
    const struct {
        ClockTeeth teeth;
        const char* tags;
    } byHand[] = {
        {Teeth({55, 8, 96, 11}), "8-leaf hunting"},
        {Teeth({66, 9, 90, 11}), "8-leaf even"},
        {Teeth({66, 8, 80, 11}), "8-leaf even"},
        {Teeth({60, 8, 64, 8}), "8-leaf even"},
        {Teeth({36, 6, 60, 6}), ""},
    };
    std::vector<ClockTeeth> shuffled;
    for (const auto& row : byHand)
        shuffled.push_back(row.teeth);
    std::mt19937 random(27);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::vector<ClockTeeth> sorted = shuffled;
        std::sort(sorted.begin(), sorted.end(), [](const ClockTeeth& a, const ClockTeeth& b) {
            return CompareClockPreferences(a, b) < 0;
        });
        for (std::size_t i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(sorted[i], byHand[i].teeth) << "place " << i;
    }
    for (const auto& row : byHand) {
        EXPECT_EQ(ClockTagText(ClockPreferencesOf(row.teeth, false)), row.tags);
        EXPECT_EQ(ClockTagText(ClockPreferencesOf(row.teeth, true)),
                  std::string("exact") + (*row.tags ? " " : "") + row.tags);
    }
}

TEST(ClockRank, PinionIsTheSmallerGearWhicheverDrives) {
    // A wheel driving its pinion and the same mesh the other way round.
    EXPECT_EQ(CompareClockPreferences(Teeth({64, 8, 60, 8}), Teeth({8, 64, 8, 60})),
              std::weak_ordering::greater);  // only N1..N6 tell them apart
    EXPECT_EQ(ClockTagText(ClockPreferencesOf(Teeth({8, 64, 8, 60}), false)),
              ClockTagText(ClockPreferencesOf(Teeth({64, 8, 60, 8}), false)));
    // Even: within 5/4 and no further; one mesh is even.
    EXPECT_TRUE(ClockPreferencesOf(Teeth({40, 8, 50, 8}), false).even);   // 5 and 6.25
    EXPECT_FALSE(ClockPreferencesOf(Teeth({40, 8, 51, 8}), false).even);  // 5 and 6.375
    EXPECT_TRUE(ClockPreferencesOf(Teeth({75, 8}), false).even);
    // Seven leaves are too few, one short pinion is enough to miss 8-leaf.
    EXPECT_FALSE(ClockPreferencesOf(Teeth({63, 7, 64, 8}), false).leaves);
}

TEST(ClockRank, ErrorComesFirstAndTheDefaultOrderStaysAsItWas) {
    const ReductionValue target{Rational{4, 1}, 0};
    const auto train = [](ClockTeeth teeth, std::int64_t errorNumerator) {
        ChangeGearTrain t;
        std::copy(teeth.begin(), teeth.end(), t.teeth.begin());
        t.driven = static_cast<std::uint64_t>(teeth[1]) * teeth[3];
        t.drivers = static_cast<std::uint64_t>(teeth[0]) * teeth[2];
        t.errorNumerator = errorNumerator;
        t.exact = errorNumerator == 0;
        return t;
    };
    // 7 8 8 28 hunts on one mesh with a 7-leaf pinion; 8 16 8 16 hunts on none.
    const ChangeGearTrain rough = train({7, 8, 8, 28}, 0);
    const ChangeGearTrain smooth = train({8, 16, 8, 16}, 0);
    EXPECT_TRUE(BetterTrain(rough, smooth, target));  // the most hunting meshes
    EXPECT_TRUE(BetterTrain(smooth, rough, target, TrainRank::Clock));
    // A train off the target comes after every exact one, however good.
    const ChangeGearTrain off = train({8, 17, 9, 16}, 1);
    EXPECT_TRUE(BetterTrain(rough, off, target, TrainRank::Clock));
    EXPECT_FALSE(BetterTrain(off, rough, target, TrainRank::Clock));
}

// ---- the search keeps the best in the clock order -------------------------

int PlainSmallPinions(const ChangeGearTeeth& t) {
    int n = 0;
    for (int m = 0; m < 3 && t[2 * m] > 0; ++m)
        n += std::min(t[2 * m], t[2 * m + 1]) < 8;
    return n;
}
int PlainNotHunting(const ChangeGearTeeth& t) {
    int n = 0;
    for (int m = 0; m < 3 && t[2 * m] > 0; ++m)
        n += std::gcd(t[2 * m], t[2 * m + 1]) > 1;
    return n;
}
// The spread as a pair (largest ratio's wheel x smallest's pinion, and
// the other two), compared by cross products.
bool PlainLessSpread(const ChangeGearTeeth& a, const ChangeGearTeeth& b) {
    const auto spread = [](const ChangeGearTeeth& t) {
        double hi = 0, lo = 1e300;
        std::pair<long long, long long> hiRatio{1, 1}, loRatio{1, 1};
        for (int m = 0; m < 3 && t[2 * m] > 0; ++m) {
            const long long w = std::max(t[2 * m], t[2 * m + 1]);
            const long long p = std::min(t[2 * m], t[2 * m + 1]);
            const double r = static_cast<double>(w) / static_cast<double>(p);
            if (r > hi)
                hi = r, hiRatio = {w, p};
            if (r < lo)
                lo = r, loRatio = {w, p};
        }
        return std::pair<long long, long long>{hiRatio.first * loRatio.second,
                                               hiRatio.second * loRatio.first};
    };
    const auto sa = spread(a), sb = spread(b);
    return sa.first * sb.second < sb.first * sa.second;
}
int PlainWheels(const ChangeGearTeeth& t) {
    int n = 0;
    for (int m = 0; m < 3 && t[2 * m] > 0; ++m)
        n += std::max(t[2 * m], t[2 * m + 1]);
    return n;
}

bool PlainClockBefore(const ChangeGearTrain& a, const ChangeGearTrain& b) {
    // |error| = |errorNumerator| / (q x drivers), q the same for both.
    const auto ea =
        static_cast<long double>(a.errorNumerator < 0 ? -a.errorNumerator : a.errorNumerator) /
        static_cast<long double>(a.drivers);
    const auto eb =
        static_cast<long double>(b.errorNumerator < 0 ? -b.errorNumerator : b.errorNumerator) /
        static_cast<long double>(b.drivers);
    if (ea != eb)
        return ea < eb;
    if (PlainSmallPinions(a.teeth) != PlainSmallPinions(b.teeth))
        return PlainSmallPinions(a.teeth) < PlainSmallPinions(b.teeth);
    if (PlainNotHunting(a.teeth) != PlainNotHunting(b.teeth))
        return PlainNotHunting(a.teeth) < PlainNotHunting(b.teeth);
    if (PlainLessSpread(a.teeth, b.teeth) || PlainLessSpread(b.teeth, a.teeth))
        return PlainLessSpread(a.teeth, b.teeth);
    if (PlainWheels(a.teeth) != PlainWheels(b.teeth))
        return PlainWheels(a.teeth) < PlainWheels(b.teeth);
    return a.teeth < b.teeth;
}

TEST(ClockRank, TheSearchKeepsTheBestInTheClockOrder) {
    std::mt19937 random(2027);
    int truncated = 0;
    for (int round = 0; round < 40; ++round) {
        ChangeGearProblem pr;
        pr.shape = round % 2 ? TrainShape::Compound : TrainShape::DoubleCompound;
        for (int i = 0; i < 9; ++i)
            pr.set.Add(std::uniform_int_distribution<int>(6, 40)(random),
                       std::uniform_int_distribution<int>(1, 2)(random));
        pr.target = {Rational{std::uniform_int_distribution<int>(2, 9)(random), 1}, 0};
        pr.accuracy = {AccuracyKind::Relative, Rational{50'000, 1}};
        pr.allArrangements = round % 3 == 0;
        // Every train, in whatever order, then the few best in the clock's.
        ChangeGearProblem every = pr;
        every.maxTrains = 1'000'000;
        std::vector<ChangeGearTrain> all = SearchChangeGears(every).trains;
        std::sort(all.begin(), all.end(), PlainClockBefore);
        pr.rank = TrainRank::Clock;
        pr.maxTrains = 7;
        const ChangeGearResult ranked = SearchChangeGears(pr);
        ASSERT_EQ(ranked.found, static_cast<std::int64_t>(all.size()));
        const std::size_t kept = std::min<std::size_t>(7, all.size());
        ASSERT_EQ(ranked.trains.size(), kept);
        for (std::size_t i = 0; i < kept; ++i)
            EXPECT_EQ(ranked.trains[i].teeth, all[i].teeth) << "round " << round << " place " << i;
        truncated += all.size() > kept;
    }
    EXPECT_GT(truncated, 10);  // the keeping was tested, not only the sorting
}

}  // namespace
}  // namespace tervane
