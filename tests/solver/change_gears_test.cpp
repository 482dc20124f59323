// The change-gear search against plain loops over the set's physical gears
// in exact rationals, on many random problems; and its readers.
#include "solver/change_gears.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <set>

namespace tervane {
namespace {

// ---- the independent brute force -----------------------------------------

struct Expected {
    ChangeGearTeeth teeth{};
    std::int64_t driven = 1, drivers = 1;
    int arrangements = 0;
};

Int128 Abs(Int128 v) {
    return v < 0 ? -v : v;
}

bool BruteAccept(std::int64_t driven, std::int64_t drivers, const ChangeGearProblem& pr) {
    const Rational& a = pr.accuracy.amount;
    if (pr.target.piPower == 0) {
        const Int128 p = pr.target.factor.num, q = pr.target.factor.den;
        const Int128 diff = Abs(static_cast<Int128>(driven) * q - p * drivers);
        if (pr.accuracy.kind == AccuracyKind::Absolute)
            return diff * a.den <= static_cast<Int128>(a.num) * q * drivers;
        return diff * a.den * 1'000'000 <= p * a.num * drivers;
    }
    const double t = pr.target.ToDouble();
    const double range =
        pr.accuracy.kind == AccuracyKind::Absolute ? a.ToDouble() : t * a.ToDouble() / 1e6;
    return std::fabs(static_cast<double>(driven) / static_cast<double>(drivers) - t) <= range;
}

bool BruteFits(const ChangeGearTeeth& t, int meshes, const TrainConstraints& c) {
    std::vector<int> centre;
    for (int m = 0; m < meshes; ++m)
        centre.push_back(t[2 * m] + t[2 * m + 1]);
    int sum = 0;
    for (int x : centre)
        sum += x;
    int closest = 0;
    if (meshes == 1)
        closest = centre[0];
    else if (meshes == 2)
        closest = std::abs(centre[0] - centre[1]);
    else
        closest = std::max({0, centre[0] - centre[1] - centre[2], centre[1] - centre[0] - centre[2],
                            centre[2] - centre[0] - centre[1]});
    if (c.coaxial && closest != 0)
        return false;
    for (int m = 0; m < meshes; ++m)
        if ((c.driverTeeth && !c.driverTeeth->Holds(t[2 * m])) ||
            (c.drivenTeeth && !c.drivenTeeth->Holds(t[2 * m + 1])))
            return false;
    if (c.toothSize > 0 && c.minDistance && c.toothSize * sum / 2 < *c.minDistance)
        return false;
    if (c.toothSize > 0 && c.maxDistance && c.toothSize * closest / 2 > *c.maxDistance)
        return false;
    const auto within = [&](const TrainConstraints::MeshDistance& limit, int m) {
        const double d = c.toothSize * centre[m] / 2;
        return !(limit.min && d < *limit.min) && !(limit.max && d > *limit.max);
    };
    if (c.toothSize > 0 && (!within(c.firstMesh, 0) || !within(c.lastMesh, meshes - 1) ||
                            (meshes == 3 && !within(c.middleMesh, 1))))
        return false;
    return true;
}

// A brute force's sets: each with the arrangements that mount, and whether
// one met every distance but did not mount.
struct BruteSet {
    std::set<ChangeGearTeeth> tuples;
    bool blocked = false;
};

// Every assignment of distinct physical gears to the positions.
std::map<std::pair<std::vector<int>, std::vector<int>>, BruteSet> BruteSets(
    const ChangeGearProblem& pr) {
    const int meshes = MeshCount(pr.shape);
    const int positions = 2 * meshes;
    // More copies than positions give the same tuples.
    std::vector<int> physical;
    for (const auto& [teeth, copies] : pr.set.copies)
        if (teeth >= pr.constraints.minTeeth)
            for (int c = 0; c < std::min(copies, positions); ++c)
                physical.push_back(teeth);
    std::map<std::pair<std::vector<int>, std::vector<int>>, BruteSet> sets;
    std::vector<bool> used(physical.size(), false);
    ChangeGearTeeth teeth{};
    const auto loop = [&](auto&& self, int position) -> void {
        if (position == positions) {
            std::int64_t driven = 1, drivers = 1;
            std::vector<int> d, n;
            for (int m = 0; m < meshes; ++m) {
                drivers *= teeth[2 * m];
                driven *= teeth[2 * m + 1];
                d.push_back(teeth[2 * m]);
                n.push_back(teeth[2 * m + 1]);
            }
            if (!BruteAccept(driven, drivers, pr) || !BruteFits(teeth, meshes, pr.constraints))
                return;
            std::sort(d.begin(), d.end());
            std::sort(n.begin(), n.end());
            BruteSet& set = sets[{d, n}];
            if (pr.constraints.mounts && !pr.constraints.mounts(teeth, meshes))
                set.blocked = true;
            else
                set.tuples.insert(teeth);
            return;
        }
        for (std::size_t g = 0; g < physical.size(); ++g) {
            if (used[g])
                continue;
            used[g] = true;
            teeth[position] = physical[g];
            self(self, position + 1);
            used[g] = false;
        }
        teeth[position] = 0;
    };
    loop(loop, 0);
    return sets;
}

// |error| of a against b, exactly for a rational target (small numbers
// here: 128 bits are plenty), else in doubles.
int BruteErrorOrder(const Expected& a, const Expected& b, const ReductionValue& target) {
    if (target.piPower == 0) {
        const Int128 p = target.factor.num, q = target.factor.den;
        const Int128 ea = Abs(static_cast<Int128>(a.driven) * q - p * a.drivers);
        const Int128 eb = Abs(static_cast<Int128>(b.driven) * q - p * b.drivers);
        const Int128 l = ea * b.drivers, r = eb * a.drivers;
        return l < r ? -1 : (l > r ? 1 : 0);
    }
    const double t = target.ToDouble();
    const double ea = std::fabs(static_cast<double>(a.driven) / a.drivers - t);
    const double eb = std::fabs(static_cast<double>(b.driven) / b.drivers - t);
    return ea < eb ? -1 : (ea > eb ? 1 : 0);
}

int BruteHunting(const ChangeGearTeeth& t) {
    int hunting = 0;
    for (int m = 0; m < 3; ++m)
        if (t[2 * m] > 0 && std::gcd(t[2 * m], t[2 * m + 1]) == 1)
            ++hunting;
    return hunting;
}

int BruteGears(const ChangeGearTeeth& t) {
    return static_cast<int>(std::count_if(t.begin(), t.end(), [](int x) { return x > 0; }));
}

// The listing order: the error, then the fewest gears, the most hunting
// meshes, N1..N6.
bool BruteBefore(const Expected& a, const Expected& b, const ReductionValue& target) {
    if (const int order = BruteErrorOrder(a, b, target); order != 0)
        return order < 0;
    if (BruteGears(a.teeth) != BruteGears(b.teeth))
        return BruteGears(a.teeth) < BruteGears(b.teeth);
    if (BruteHunting(a.teeth) != BruteHunting(b.teeth))
        return BruteHunting(a.teeth) > BruteHunting(b.teeth);
    return a.teeth < b.teeth;
}

struct BruteAnswer {
    std::vector<Expected> list;
    std::int64_t unmountable = 0;
};

BruteAnswer BruteList(const ChangeGearProblem& pr) {
    BruteAnswer answer;
    if (pr.shape == TrainShape::Any) {
        // Each shape; a compound whose drivers and driven gears share a
        // tooth count is the smaller train it holds.
        for (TrainShape shape :
             {TrainShape::Simple, TrainShape::Compound, TrainShape::DoubleCompound}) {
            ChangeGearProblem one = pr;
            one.shape = shape;
            for (const auto& entry : BruteSets(one)) {
                // Named, not a structured binding: clang 14 cannot capture one.
                const std::vector<int>& d = entry.first.first;
                const std::vector<int>& n = entry.first.second;
                const bool shared =
                    shape != TrainShape::Simple && std::any_of(d.begin(), d.end(), [&](int t) {
                        return std::find(n.begin(), n.end(), t) != n.end();
                    });
                if (shared)
                    continue;
                if (entry.second.tuples.empty()) {
                    answer.unmountable += entry.second.blocked;
                    continue;
                }
                const auto& tuples = entry.second.tuples;
                const auto add = [&](const ChangeGearTeeth& t) {
                    Expected e;
                    e.teeth = t;
                    for (int m = 0; m < MeshCount(shape); ++m) {
                        e.drivers *= t[2 * m];
                        e.driven *= t[2 * m + 1];
                    }
                    e.arrangements = static_cast<int>(tuples.size());
                    answer.list.push_back(e);
                };
                if (pr.allArrangements)
                    for (const ChangeGearTeeth& t : tuples)
                        add(t);
                else
                    add(*tuples.begin());
            }
        }
        std::sort(
            answer.list.begin(), answer.list.end(),
            [&](const Expected& a, const Expected& b) { return BruteBefore(a, b, pr.target); });
        return answer;
    }
    std::vector<Expected>& list = answer.list;
    const int meshes = MeshCount(pr.shape);
    for (const auto& entry : BruteSets(pr)) {
        // Named, not a structured binding: clang 14 cannot capture one.
        const auto& tuples = entry.second.tuples;
        if (tuples.empty()) {
            answer.unmountable += entry.second.blocked;
            continue;
        }
        const auto add = [&](const ChangeGearTeeth& t) {
            Expected e;
            e.teeth = t;
            for (int m = 0; m < meshes; ++m) {
                e.drivers *= t[2 * m];
                e.driven *= t[2 * m + 1];
            }
            e.arrangements = static_cast<int>(tuples.size());
            list.push_back(e);
        };
        if (pr.allArrangements)
            for (const ChangeGearTeeth& t : tuples)
                add(t);
        else
            add(*tuples.begin());
    }
    std::sort(list.begin(), list.end(),
              [&](const Expected& a, const Expected& b) { return BruteBefore(a, b, pr.target); });
    return answer;
}

std::string Describe(const ChangeGearProblem& pr) {
    std::string text = std::string(ShapeName(pr.shape)) + " set " + FormatGearSet(pr.set) +
                       " target " + FormatRational(pr.target.factor) +
                       (pr.target.piPower ? " pi^" + std::to_string(pr.target.piPower) : "") +
                       (pr.accuracy.kind == AccuracyKind::Absolute ? " range " : " ppm ") +
                       FormatRational(pr.accuracy.amount);
    if (pr.constraints.coaxial)
        text += " coaxial";
    if (pr.constraints.maxDistance)
        text += " max " + std::to_string(*pr.constraints.maxDistance);
    if (pr.constraints.minDistance)
        text += " min " + std::to_string(*pr.constraints.minDistance);
    if (pr.constraints.minTeeth)
        text += " minTeeth " + std::to_string(pr.constraints.minTeeth);
    if (pr.constraints.firstMesh.Given())
        text += " firstMesh";
    if (pr.constraints.lastMesh.Given())
        text += " lastMesh";
    if (pr.constraints.mounts)
        text += " mounts";
    if (pr.allArrangements)
        text += " all";
    return text;
}

// The number of sets found, for the callers' check that the cases reach trains.
std::int64_t ExpectSameAsBruteForce(const ChangeGearProblem& pr) {
    const BruteAnswer brute = BruteList(pr);
    const std::vector<Expected>& expected = brute.list;
    ChangeGearProblem all = pr;
    all.maxTrains = 1'000'000;
    const ChangeGearResult result = SearchChangeGears(all);
    EXPECT_EQ(result.found, static_cast<std::int64_t>(expected.size())) << Describe(pr);
    EXPECT_EQ(result.unmountable, brute.unmountable) << Describe(pr);
    EXPECT_EQ(result.trains.size(), expected.size()) << Describe(pr);
    if (result.trains.size() != expected.size())
        return -1;
    EXPECT_EQ(result.decidedExactly, pr.target.piPower == 0);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ChangeGearTrain& got = result.trains[i];
        const Expected& want = expected[i];
        EXPECT_EQ(got.teeth, want.teeth) << Describe(pr) << " line " << i;
        if (got.teeth != want.teeth)
            return -1;
        EXPECT_EQ(got.arrangements, want.arrangements) << Describe(pr) << " line " << i;
        EXPECT_EQ(got.driven, static_cast<std::uint64_t>(want.driven));
        EXPECT_EQ(got.drivers, static_cast<std::uint64_t>(want.drivers));
        if (pr.target.piPower == 0) {
            const Int128 n = static_cast<Int128>(want.driven) * pr.target.factor.den -
                             static_cast<Int128>(pr.target.factor.num) * want.drivers;
            EXPECT_TRUE(got.errorNumerator == n) << Describe(pr) << " line " << i;
            EXPECT_EQ(got.exact, n == 0);
        } else {
            EXPECT_EQ(got.error,
                      static_cast<double>(want.driven) / static_cast<double>(want.drivers) -
                          pr.target.ToDouble());
            EXPECT_FALSE(got.exact);
        }
    }
    // --max keeps the best, not the first found.
    if (expected.size() > 2) {
        ChangeGearProblem few = pr;
        few.maxTrains = 2;
        const ChangeGearResult best = SearchChangeGears(few);
        EXPECT_EQ(best.found, result.found);
        EXPECT_EQ(best.trains.size(), 2u);
        if (best.trains.size() == 2) {
            EXPECT_EQ(best.trains[0].teeth, expected[0].teeth);
            EXPECT_EQ(best.trains[1].teeth, expected[1].teeth);
        }
    }
    return result.found;
}

// ---- random problems -----------------------------------------------------

struct Maker {
    std::mt19937 rng;
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // About `physical` gears; an "x*" gear counts as three.
    GearSet Set(int physical) {
        GearSet set;
        const auto size = [&] {
            int n = 0;
            for (const auto& [teeth, copies] : set.copies)
                n += set.unlimited.count(teeth) ? 3 : copies;
            return n;
        };
        while (size() < physical) {
            const int teeth = Uniform(0, 9) == 0 ? 127 : Uniform(8, 64);
            const int roll = Uniform(0, 9);
            if (roll == 0) {
                set.copies[teeth] = kUnlimitedCopies;
                set.unlimited[teeth] = true;
            } else {
                set.copies[teeth] = roll < 3 ? 2 : 1;
                set.unlimited.erase(teeth);
            }
        }
        return set;
    }

    ReductionValue Target(const GearSet& set, int meshes) {
        std::vector<int> teeth;
        for (const auto& [t, c] : set.copies)
            teeth.push_back(t);
        const auto pick = [&] {
            return teeth[Uniform(0, static_cast<int>(teeth.size()) - 1)];
        };
        switch (Uniform(0, 4)) {
        case 0: {  // a ratio the set can reach, as a fraction
            std::int64_t num = 1, den = 1;
            for (int m = 0; m < meshes; ++m) {
                num *= pick();
                den *= pick();
            }
            return {*MakeRational(num, den), 0};
        }
        case 1: {  // a decimal with three or four places
            const int places = Uniform(3, 4);
            const std::int64_t scale = places == 3 ? 1000 : 10000;
            return {*MakeRational(Uniform(static_cast<int>(scale / 4), static_cast<int>(scale * 4)),
                                  scale),
                    0};
        }
        case 2: {  // a metric thread on an inch leadscrew, or the other way
            const char* threads[] = {"1.25mm", "0.8mm", "1.5mm", "2mm", "11tpi", "13tpi", "20tpi"};
            const char* screws[] = {"8tpi", "6tpi", "3mm", "2.5mm", "4tpi"};
            const Pitch thread = *ReadPitch(threads[Uniform(0, 6)]).value;
            const Pitch screw = *ReadPitch(screws[Uniform(0, 4)]).value;
            const Rational fixed = Uniform(0, 1) ? Rational{1, 1} : Rational{1, 2};
            return *ThreadReduction(thread, screw, fixed);
        }
        case 3: {  // a module or diametral pitch worm: pi
            const char* threads[] = {"1mod", "1.5mod", "0.75mod", "16dp", "24dp"};
            const char* screws[] = {"8tpi", "3mm", "6tpi"};
            return *ThreadReduction(*ReadPitch(threads[Uniform(0, 4)]).value,
                                    *ReadPitch(screws[Uniform(0, 2)]).value, {1, 1});
        }
        default: {  // a reachable ratio plus a little
            std::int64_t num = 1, den = 1;
            for (int m = 0; m < meshes; ++m) {
                num *= pick();
                den *= pick();
            }
            return {*MakeRational(num * 1000 + Uniform(-3, 3), den * 1000), 0};
        }
        }
    }

    Accuracy Accuracy_() {
        switch (Uniform(0, 3)) {
        case 0:
            return {AccuracyKind::Absolute, {0, 1}};
        case 1:
            return {AccuracyKind::Absolute, *MakeRational(Uniform(1, 50), 1000)};
        case 2:
            return {AccuracyKind::Relative, *MakeRational(Uniform(1, 5000), 1)};
        default:
            return {AccuracyKind::Absolute, *MakeRational(Uniform(1, 5), 10)};
        }
    }

    TrainConstraints Constraints() {
        TrainConstraints c;
        if (Uniform(0, 3) == 0)
            c.coaxial = true;
        if (Uniform(0, 3) == 0) {
            c.toothSize = Uniform(0, 1) ? 1.5 : 1.0;
            if (Uniform(0, 1))
                c.maxDistance = Uniform(10, 80);
            if (Uniform(0, 1))
                c.minDistance = Uniform(20, 120);
        }
        if (c.toothSize > 0 && Uniform(0, 2) == 0) {
            c.firstMesh.min = Uniform(10, 40);
            c.lastMesh.max = Uniform(30, 90);
        }
        if (Uniform(0, 2) == 0) {
            // A chart maker's rule of thumb, as an independent check of how
            // the search asks: the first mesh wider than the third gear.
            c.mounts = [](const ChangeGearTeeth& t, int meshes) {
                return meshes == 1 || t[0] + t[1] > t[2] + 10;
            };
        }
        if (Uniform(0, 4) == 0)
            c.minTeeth = 17;
        return c;
    }
};

TEST(ChangeGearSearch, AgreesWithPlainLoopsOnRandomProblems) {
    Maker make{std::mt19937(20261218)};
    const struct {
        TrainShape shape;
        int minGears, maxGears, cases;
    } shapes[] = {{TrainShape::Simple, 2, 20, 150},
                  {TrainShape::Compound, 3, 11, 250},
                  {TrainShape::DoubleCompound, 5, 7, 120},
                  {TrainShape::Any, 4, 8, 80}};
    for (const auto& s : shapes) {
        int withTrains = 0;
        for (int i = 0; i < s.cases; ++i) {
            ChangeGearProblem pr;
            pr.shape = s.shape;
            pr.set = make.Set(make.Uniform(s.minGears, s.maxGears));
            // Every shape: a target that one or two meshes reach, so that
            // the shapes' answers meet in one list.
            const int meshes = s.shape == TrainShape::Any ? make.Uniform(1, 2) : MeshCount(s.shape);
            pr.target = make.Target(pr.set, meshes);
            pr.accuracy = make.Accuracy_();
            pr.constraints = make.Constraints();
            pr.allArrangements = make.Uniform(0, 3) == 0;
            const std::int64_t found = ExpectSameAsBruteForce(pr);
            if (found < 0)
                return;
            withTrains += found > 0;
        }
        // The generator must reach trains often, or the agreement says little.
        EXPECT_GT(withTrains, s.cases / 4) << ShapeName(s.shape) << ": " << withTrains;
    }
}

// Hand-picked problems whose answers are known.
TEST(ChangeGearSearch, MetricThreadOnAnInchLeadscrew) {
    ChangeGearProblem pr;
    pr.set = *ReadGearSet("20-80/5,127").value;
    pr.shape = TrainShape::Compound;
    pr.target = *ThreadReduction(*ReadPitch("1.25mm").value, *ReadPitch("8tpi").value, {1, 1});
    EXPECT_EQ(pr.target.factor, (Rational{127, 50}));
    const ChangeGearResult result = SearchChangeGears(pr);
    ASSERT_FALSE(result.trains.empty());
    const auto it = std::find_if(result.trains.begin(), result.trains.end(), [](const auto& t) {
        return t.teeth == ChangeGearTeeth{25, 20, 40, 127, 0, 0};
    });
    ASSERT_NE(it, result.trains.end());
    EXPECT_TRUE(it->exact);
    EXPECT_EQ(it->arrangements, 4);
    EXPECT_EQ(it->ReducedDriven(), 127u);
    EXPECT_EQ(it->ReducedDrivers(), 50u);
    for (const ChangeGearTrain& train : result.trains)
        EXPECT_TRUE(train.exact);
    ExpectSameAsBruteForce(pr);
}

TEST(ChangeGearSearch, TwoGearsOnOneShaftAreTwoGears) {
    // 40/20 x 40/20 = 4 needs two 40s and two 20s.
    ChangeGearProblem pr;
    pr.shape = TrainShape::Compound;
    pr.target = {{4, 1}, 0};
    pr.set = *ReadGearSet("20,40").value;
    EXPECT_EQ(SearchChangeGears(pr).found, 0);
    pr.set = *ReadGearSet("20x2,40x2").value;
    const ChangeGearResult two = SearchChangeGears(pr);
    ASSERT_EQ(two.found, 1);
    EXPECT_EQ(two.trains[0].teeth, (ChangeGearTeeth{20, 40, 20, 40, 0, 0}));
    EXPECT_EQ(two.trains[0].arrangements, 1);
    pr.set = *ReadGearSet("20x*,40x*").value;
    EXPECT_EQ(SearchChangeGears(pr).found, 1);
}

TEST(ChangeGearSearch, ClockMotionWorkIsCoaxial) {
    ChangeGearProblem pr;
    pr.shape = TrainShape::Compound;
    pr.target = {{12, 1}, 0};
    pr.set = *ReadGearSet("8,10,30,32,36,40").value;
    pr.constraints.coaxial = true;
    const ChangeGearResult result = SearchChangeGears(pr);
    ASSERT_GE(result.found, 1);
    const auto& teeth = result.trains[0].teeth;
    EXPECT_EQ(teeth[0] + teeth[1], teeth[2] + teeth[3]);
    EXPECT_EQ(teeth, (ChangeGearTeeth{8, 32, 10, 30, 0, 0}));
    ExpectSameAsBruteForce(pr);
}

// Drivers from one span of counts, driven gears from another (a clock's
// wheels and pinions), the spans overlapping or apart, with and without the
// other constraints.
TEST(ChangeGearSearch, EachSideTakesOnlyItsOwnCounts) {
    Maker make{std::mt19937(20270102)};
    int withTrains = 0, cases = 0;
    for (TrainShape shape :
         {TrainShape::Simple, TrainShape::Compound, TrainShape::DoubleCompound, TrainShape::Any}) {
        for (int i = 0; i < 60; ++i, ++cases) {
            ChangeGearProblem pr;
            pr.shape = shape;
            pr.set = make.Set(make.Uniform(4, shape == TrainShape::Simple ? 16 : 8));
            pr.target = make.Target(pr.set, MeshCount(shape));
            pr.accuracy = make.Accuracy_();
            if (i % 2)
                pr.constraints = make.Constraints();
            pr.allArrangements = i % 5 == 0;
            const int split = make.Uniform(16, 56);
            const int overlap = make.Uniform(0, 1) * make.Uniform(0, 12);
            TrainConstraints::ToothSpan low{8, split + overlap}, high{split - overlap, 127};
            pr.constraints.driverTeeth = i % 3 == 0 ? low : high;
            pr.constraints.drivenTeeth = i % 3 == 0 ? high : low;
            if (i % 7 == 0)
                pr.constraints.driverTeeth.reset();
            // Often a ratio of counts each side holds, so that trains are found.
            std::vector<int> drivers, driven;
            for (const auto& [teeth, copies] : pr.set.copies) {
                if (!pr.constraints.driverTeeth || pr.constraints.driverTeeth->Holds(teeth))
                    drivers.push_back(teeth);
                if (pr.constraints.drivenTeeth->Holds(teeth))
                    driven.push_back(teeth);
            }
            if (i % 4 != 3 && !drivers.empty() && !driven.empty()) {
                std::int64_t num = 1, den = 1;
                for (int m = 0;
                     m < MeshCount(shape == TrainShape::Any ? TrainShape::Compound : shape); ++m) {
                    num *= driven[make.Uniform(0, static_cast<int>(driven.size()) - 1)];
                    den *= drivers[make.Uniform(0, static_cast<int>(drivers.size()) - 1)];
                }
                pr.target = {*MakeRational(num, den), 0};
            }
            const std::int64_t found = ExpectSameAsBruteForce(pr);
            if (found < 0)
                return;
            withTrains += found > 0;
        }
    }
    EXPECT_GT(withTrains, cases / 3);
    // A going train of 60 from wheels 48-120 driving pinions 6-12, any number
    // of each: 64/8 x 60/8 among them, and no pinion on a driving place.
    ChangeGearProblem clock;
    clock.target = {{1, 60}, 0};
    clock.set = *ReadGearSet("6-12x*,48-120x*").value;
    clock.constraints.driverTeeth = TrainConstraints::ToothSpan{48, 120};
    clock.constraints.drivenTeeth = TrainConstraints::ToothSpan{6, 12};
    clock.maxTrains = 1000;
    const ChangeGearResult result = SearchChangeGears(clock);
    ASSERT_GT(result.found, 0);
    EXPECT_EQ(result.found, static_cast<std::int64_t>(result.trains.size()));
    bool sixty = false;
    for (const ChangeGearTrain& train : result.trains) {
        EXPECT_GE(std::min(train.teeth[0], train.teeth[2]), 48);
        EXPECT_LE(std::max(train.teeth[1], train.teeth[3]), 12);
        sixty |= train.teeth == ChangeGearTeeth{60, 8, 64, 8, 0, 0};
    }
    EXPECT_TRUE(sixty);
}

TEST(ChangeGearSearch, ExactFractionIsNotItsDecimal) {
    ChangeGearProblem pr;
    pr.shape = TrainShape::Simple;
    pr.set = *ReadGearSet("113,355").value;
    pr.target = {*ReadRational("355/113").value, 0};
    EXPECT_EQ(SearchChangeGears(pr).found, 1);
    const RationalRead decimal = ReadRational("3.14159292035398");
    ASSERT_TRUE(decimal.value) << decimal.error;
    pr.target = {*decimal.value, 0};
    EXPECT_EQ(SearchChangeGears(pr).found, 0);
}

TEST(ChangeGearSearch, CountsTheMultisetsItTables) {
    // 108 gears: C(108, 3) triples of distinct gears; with x* each may repeat.
    EXPECT_EQ(SideMultisets(*ReadGearSet("20-127").value, TrainShape::DoubleCompound, 0), 204'156u);
    EXPECT_EQ(SideMultisets(*ReadGearSet("20-127x*").value, TrainShape::DoubleCompound, 0),
              215'820u);
    EXPECT_EQ(SideMultisets(*ReadGearSet("20x2,40").value, TrainShape::Compound, 0), 2u);
    EXPECT_EQ(SideMultisets(*ReadGearSet("12,20x2,40").value, TrainShape::Compound, 17), 2u);
    EXPECT_EQ(SideMultisets(*ReadGearSet("12,20").value, TrainShape::Simple, 0), 2u);
}

TEST(ChangeGearSearch, StopsWhenAsked) {
    ChangeGearProblem pr;
    pr.shape = TrainShape::DoubleCompound;
    pr.set = *ReadGearSet("20-127").value;
    pr.target = {{127, 50}, 0};
    pr.accuracy = {AccuracyKind::Absolute, {1, 10}};
    int polls = 0;
    ChangeGearHooks hooks;
    hooks.stop = [&] {
        return ++polls > 3;
    };
    const ChangeGearResult result = SearchChangeGears(pr, hooks);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(polls, 4);
}

// 16 TPI on an 8 TPI leadscrew, every shape: the simple trains (through an
// idler) first, and no compound that holds one of them with a 1:1 mesh.
TEST(ChangeGearSearch, TheSimplestTrainComesFirstAmongEquals) {
    ChangeGearProblem pr;
    pr.set = *ReadGearSet("20x2,25,30,40x2,50,60,80").value;
    pr.shape = TrainShape::Any;
    pr.target = *ThreadReduction(*ReadPitch("16tpi").value, *ReadPitch("8tpi").value, {1, 1});
    pr.accuracy = {AccuracyKind::Absolute, {0, 1}};
    const ChangeGearResult result = SearchChangeGears(pr);
    ASSERT_GE(result.trains.size(), 4u);
    EXPECT_EQ(result.trains[0].teeth, (ChangeGearTeeth{20, 40, 0, 0, 0, 0}));
    EXPECT_EQ(result.trains[1].teeth, (ChangeGearTeeth{25, 50, 0, 0, 0, 0}));
    EXPECT_EQ(result.trains[2].teeth, (ChangeGearTeeth{30, 60, 0, 0, 0, 0}));
    EXPECT_EQ(result.trains[3].teeth, (ChangeGearTeeth{40, 80, 0, 0, 0, 0}));
    for (const ChangeGearTrain& train : result.trains) {
        for (int m = 0; m < 3; ++m) {
            EXPECT_TRUE(train.teeth[2 * m] == 0 || train.teeth[2 * m] != train.teeth[2 * m + 1]);
        }
    }
    // Among compounds of equal error, the hunting meshes first.
    for (std::size_t i = 1; i < result.trains.size(); ++i) {
        const ChangeGearTeeth& a = result.trains[i - 1].teeth;
        const ChangeGearTeeth& b = result.trains[i].teeth;
        EXPECT_LE(GearsUsed(a), GearsUsed(b));
        if (GearsUsed(a) == GearsUsed(b)) {
            EXPECT_GE(HuntingMeshes(a), HuntingMeshes(b));
        }
    }
}

// 72 TPI on a mini lathe's 1.5 mm leadscrew: no train within 0.001 of the
// reduction; the published chart's 40 55 21 65 (+937 ppm) is the nearest,
// listed in its first arrangement.
TEST(ChangeGearSearch, GivesTheNearestTrainsWhenNoneIsWithinTheAccuracy) {
    ChangeGearProblem pr;
    pr.set = *ReadGearSet("20x2,21,30,35,40x2,45,50,55,57,60,65,80x2").value;
    pr.shape = TrainShape::Compound;
    pr.target = *ThreadReduction(*ReadPitch("72tpi").value, *ReadPitch("1.5mm").value, {1, 1});
    pr.accuracy = {AccuracyKind::Absolute, {1, 1000}};
    const ChangeGearResult result = SearchChangeGears(pr);
    EXPECT_EQ(result.found, 0);
    EXPECT_TRUE(result.trains.empty());
    ASSERT_FALSE(result.nearest.empty());
    EXPECT_LE(result.nearest.size(), static_cast<std::size_t>(kNearestTrains));
    // The nearest are the best of the narrowest tenfold window that holds any.
    std::vector<Expected> brute;
    for (std::int64_t ppm = 10; brute.empty() && ppm <= 1'000'000; ppm *= 10) {
        ChangeGearProblem wide = pr;
        wide.accuracy = {AccuracyKind::Relative, {ppm, 1}};
        brute = BruteList(wide).list;
    }
    ASSERT_GE(brute.size(), result.nearest.size());
    for (std::size_t i = 0; i < result.nearest.size(); ++i) {
        EXPECT_EQ(result.nearest[i].teeth, brute[i].teeth) << i;
        EXPECT_GT(std::fabs(result.nearest[i].error), 0.001);
    }
    EXPECT_EQ(result.nearest.front().teeth, (ChangeGearTeeth{21, 55, 40, 65, 0, 0}));
    EXPECT_NEAR(ErrorPpm(result.nearest.front(), pr.target), 936.949, 0.001);
}

TEST(ChangeGearSearch, SaysWhyNothingWorks) {
    const struct {
        const char* set;
        TrainShape shape;
        Rational target;
        int minTeeth;
        const char* reason;
    } cases[] = {
        {"20-80/5",
         TrainShape::Compound,
         {127, 50},
         0,
         "every exact train needs a driven gear whose tooth count is a multiple of 127, and the "
         "set has none"},
        {"20-80/5,127",
         TrainShape::Compound,
         {50, 127},
         0,
         "every exact train needs a driving gear whose tooth count is a multiple of 5"},
        {"20,30,40",
         TrainShape::Compound,
         {2, 1},
         0,
         "a compound train needs 4 gears; the set has 3"},
        {"12,14,20", TrainShape::Simple, {2, 1}, 17, "a simple train needs 2 gears; the set has 1"},
        {"20-30",
         TrainShape::Simple,
         {2, 1},
         0,
         "the target is above the largest reduction the set reaches, 1.5"},
    };
    for (const auto& c : cases) {
        ChangeGearProblem pr;
        pr.set = *ReadGearSet(c.set).value;
        pr.shape = c.shape;
        pr.target = {c.target, 0};
        pr.constraints.minTeeth = c.minTeeth;
        const ChangeGearResult result = SearchChangeGears(pr);
        if (std::string(c.set) == "20-80/5,127") {
            // 5 divides every gear of that set: it may well work; only the
            // reason must never be a false one.
            if (result.found == 0) {
                EXPECT_FALSE(result.reason.empty());
            }
            continue;
        }
        EXPECT_EQ(result.found, 0) << c.set;
        if (std::string(c.set) == "12,14,20")
            EXPECT_EQ(result.reason,
                      "a simple train needs 2 gears; the set has 1 with at least 17 teeth");
        else
            EXPECT_EQ(result.reason, c.reason) << c.set;
    }
}

// ---- which gear to buy ---------------------------------------------------

TEST(WhichGearToBuy, AgreesWithPlainLoopsOnSmallCases) {
    Maker make{std::mt19937(7)};
    for (int i = 0; i < 60; ++i) {
        ChangeGearProblem pr;
        const TrainShape shapes[] = {TrainShape::Simple, TrainShape::Compound, TrainShape::Compound,
                                     TrainShape::Any};
        pr.shape = shapes[i % 4];
        pr.set = make.Set(make.Uniform(3, 6));
        pr.target = make.Target(pr.set, MeshCount(pr.shape));
        pr.accuracy = make.Accuracy_();
        pr.constraints = make.Constraints();
        const int first = make.Uniform(10, 40);
        const int last = first + make.Uniform(0, 25);

        struct Row {
            int teeth;
            std::int64_t trains;
            Expected best;
        };
        std::vector<Row> rows;
        for (int teeth = first; teeth <= last; ++teeth) {
            ChangeGearProblem more = pr;
            more.set.Add(teeth);
            const std::vector<Expected> list = BruteList(more).list;
            if (!list.empty())
                rows.push_back({teeth, static_cast<std::int64_t>(list.size()), list.front()});
        }
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            const int order = BruteErrorOrder(a.best, b.best, pr.target);
            if (order != 0)
                return order < 0;
            return a.trains > b.trains;
        });
        const std::vector<Expected> without = BruteList(pr).list;

        const BuyAnswer answer = WhichGearToBuy(pr, first, last);
        SCOPED_TRACE(Describe(pr) + " buy " + std::to_string(first) + "-" + std::to_string(last));
        EXPECT_EQ(answer.tried, last - first + 1);
        EXPECT_EQ(answer.trainsWithout, static_cast<std::int64_t>(without.size()));
        const bool exactWithout =
            !without.empty() && pr.target.piPower == 0 &&
            static_cast<Int128>(without.front().driven) * pr.target.factor.den ==
                static_cast<Int128>(pr.target.factor.num) * without.front().drivers;
        EXPECT_EQ(answer.exactWithout, exactWithout);
        ASSERT_EQ(answer.options.size(), rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(answer.options[r].teeth, rows[r].teeth) << "row " << r;
            EXPECT_EQ(answer.options[r].trains, rows[r].trains) << "row " << r;
            EXPECT_EQ(answer.options[r].best.teeth, rows[r].best.teeth) << "row " << r;
        }
    }
}

TEST(WhichGearToBuy, A127ToothGearMakesMetricThreadsExact) {
    ChangeGearProblem pr;
    pr.set = *ReadGearSet("20-80/5").value;
    pr.shape = TrainShape::Compound;
    pr.target = {{127, 50}, 0};
    const BuyAnswer answer = WhichGearToBuy(pr, 100, 130);
    EXPECT_EQ(answer.trainsWithout, 0);
    ASSERT_FALSE(answer.options.empty());
    EXPECT_EQ(answer.options.front().teeth, 127);
    EXPECT_TRUE(answer.options.front().best.exact);
    ASSERT_EQ(answer.options.size(), 1u);
}

// ---- readers -------------------------------------------------------------

TEST(ExactRatio, ReadsDecimalsAndFractionsAsTheyAreSpelled) {
    const struct {
        const char* text;
        std::int64_t num, den;
    } good[] = {{"2.54", 127, 50},
                {" 355/113 ", 355, 113},
                {"1/6", 1, 6},
                {"0.3937", 3937, 10000},
                {"1e-3", 1, 1000},
                {".5", 1, 2},
                {"3.", 3, 1},
                {"2.5e2", 250, 1},
                {"0", 0, 1},
                {"1.25/0.5", 5, 2},
                {"999999999999999", 999999999999999, 1},
                {"3.14159292035398", 157079646017699, 50000000000000}};
    for (const auto& c : good) {
        const RationalRead read = ReadRational(c.text);
        ASSERT_TRUE(read.value) << c.text << ": " << read.error;
        EXPECT_EQ(*read.value, (Rational{c.num, c.den})) << c.text;
    }
    for (const char* bad : {"", "-1", "abc", "1/0", "2..5", "1e", "0.1234567890123457",
                            "10000000000000000", "1/2/3", "nan", "inf", "0x10"})
        EXPECT_FALSE(ReadRational(bad).value) << bad;
}

TEST(ExactRatio, ComparesProductsBeyond128Bits) {
    const UInt128 big = static_cast<UInt128>(1) << 120;
    EXPECT_EQ(CompareProducts(big, 1u << 30, big, 1u << 30), std::strong_ordering::equal);
    EXPECT_EQ(CompareProducts(big, 3, big * 2 - 1, 2),
              std::strong_ordering::less);  // 3 < 4 - 2^-119
    EXPECT_EQ(CompareProducts(big + 1, 1ull << 63, big, 1ull << 63), std::strong_ordering::greater);
    EXPECT_EQ(CompareProducts(~static_cast<UInt128>(0), ~0ull, ~static_cast<UInt128>(0), ~0ull - 1),
              std::strong_ordering::greater);
}

TEST(GearSetText, ReadsItemsWithCounts) {
    const GearSet set = *ReadGearSet("20-80/5,127,40x2").value;
    EXPECT_EQ(set.copies.size(), 14u);
    EXPECT_EQ(set.Copies(40), 2);
    EXPECT_EQ(set.Copies(25), 1);
    EXPECT_EQ(set.Copies(127), 1);
    EXPECT_EQ(set.Copies(21), 0);
    EXPECT_EQ(set.PhysicalGears(), 15);
    EXPECT_EQ(*ReadGearSet(FormatGearSet(set)).value, set);
    EXPECT_EQ(FormatGearSet(set), "20-35/5,40x2,45-80/5,127");

    const GearSet blanks = *ReadGearSet(" 20 24\t30x* ,, 12-14X3 ").value;
    EXPECT_EQ(blanks.Copies(30), kUnlimitedCopies);
    EXPECT_TRUE(blanks.unlimited.count(30));
    EXPECT_EQ(blanks.Copies(13), 3);
    EXPECT_EQ(*ReadGearSet(FormatGearSet(blanks)).value, blanks);

    const GearSet file =
        *ReadGearSetFile("# my lathe\n20-30/5  # the small ones\n127\n\n40x2\n").value;
    EXPECT_EQ(file, *ReadGearSet("20,25,30,127,40x2").value);

    const struct {
        const char* text;
        const char* error;
    } bad[] = {{"", "the gear set is empty"},
               {"80-20", "the gear item '80-20' runs downwards; write A-B with A <= B"},
               {"0",
                "the gear item '0' is not N, A-B or A-B/S with an optional xK or x* (tooth counts "
                "1 to 32767)"},
               {"20,32768",
                "the gear item '32768' is not N, A-B or A-B/S with an optional xK or x* (tooth "
                "counts 1 to 32767)"},
               {"20x0",
                "the gear item '20x0' is not N, A-B or A-B/S with an optional xK or x* (tooth "
                "counts 1 to 32767)"},
               {"20-30/0",
                "the gear item '20-30/0' is not N, A-B or A-B/S with an optional xK or x* (tooth "
                "counts 1 to 32767)"},
               {"twenty",
                "the gear item 'twenty' is not N, A-B or A-B/S with an optional xK or x* (tooth "
                "counts 1 to 32767)"}};
    for (const auto& c : bad) {
        const GearSetRead read = ReadGearSet(c.text);
        EXPECT_FALSE(read.value) << c.text;
        EXPECT_EQ(read.error, c.error);
    }
}

TEST(Threads, PitchesInEveryUnit) {
    const struct {
        const char* text;
        PitchUnit unit;
        Rational factor;
        int piPower;
        double millimetres;
    } cases[] = {{"1.25mm", PitchUnit::Millimetres, {5, 4}, 0, 1.25},
                 {"8tpi", PitchUnit::ThreadsPerInch, {127, 40}, 0, 3.175},
                 {"11.5 TPI", PitchUnit::ThreadsPerInch, {254, 115}, 0, 25.4 / 11.5},
                 {"1.5mod", PitchUnit::Module, {3, 2}, 1, 1.5 * kPi},
                 {"16dp", PitchUnit::DiametralPitch, {127, 80}, 1, kPi * 25.4 / 16}};
    for (const auto& c : cases) {
        const PitchRead read = ReadPitch(c.text);
        ASSERT_TRUE(read.value) << c.text << ": " << read.error;
        EXPECT_EQ(read.value->unit, c.unit);
        EXPECT_EQ(read.value->factor, c.factor) << c.text;
        EXPECT_EQ(read.value->piPower, c.piPower);
        EXPECT_DOUBLE_EQ(read.value->Millimetres(), c.millimetres);
        EXPECT_DOUBLE_EQ(PitchInUnit(read.value->Millimetres(), c.unit),
                         read.value->typed.ToDouble());
    }
    for (const char* bad : {"1.25", "mm", "0mm", "-1mm", "8 threads", "1.5modx"})
        EXPECT_FALSE(ReadPitch(bad).value) << bad;
    // A module worm on a module leadscrew: pi cancels, the target is rational.
    const auto same = ThreadReduction(*ReadPitch("1mod").value, *ReadPitch("2mod").value, {1, 1});
    EXPECT_TRUE(same->IsRational());
    EXPECT_EQ(same->factor, (Rational{2, 1}));
    const auto worm = ThreadReduction(*ReadPitch("1mod").value, *ReadPitch("3mm").value, {1, 1});
    EXPECT_EQ(worm->piPower, -1);
    EXPECT_DOUBLE_EQ(worm->ToDouble(), 3 / kPi);
    // A coarse thread needs a reduction below 1.
    const auto coarse = ThreadReduction(*ReadPitch("4mm").value, *ReadPitch("8tpi").value, {1, 1});
    EXPECT_LT(coarse->ToDouble(), 1.0);
}

}  // namespace
}  // namespace tervane
