#include "solver/change_gears.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>

namespace tervane {

namespace {

constexpr int kMaxMeshes = 3;
constexpr std::uint64_t kMillion = 1'000'000;
// Work units (driven multisets and candidates) between two stop polls.
constexpr int kPollEvery = 1024;

// The gears a train may use: distinct tooth counts, ascending, with the
// copies a train can take of each.
struct Stock {
    std::vector<int> teeth;
    std::vector<int> copies;
};

Stock UsableStock(const GearSet& set, int meshes, int minTeeth) {
    Stock stock;
    for (const auto& [teeth, count] : set.copies) {
        if (teeth < minTeeth || count < 1)
            continue;
        stock.teeth.push_back(teeth);
        stock.copies.push_back(std::min(count, 2 * meshes));
    }
    return stock;
}

// A multiset of `meshes` gears from the stock, by index, ascending.
struct Combo {
    std::uint64_t product = 0;
    std::array<std::uint16_t, kMaxMeshes> index{};
};

std::vector<Combo> BuildCombos(const Stock& stock, int meshes) {
    std::vector<Combo> combos;
    const int n = static_cast<int>(stock.teeth.size());
    std::array<int, kMaxMeshes> pick{};
    // Depth-first over non-decreasing index sequences within the copies.
    const auto recurse = [&](auto&& self, int depth, int from, std::uint64_t product) -> void {
        if (depth == meshes) {
            Combo combo;
            combo.product = product;
            for (int i = 0; i < meshes; ++i)
                combo.index[i] = static_cast<std::uint16_t>(pick[i]);
            combos.push_back(combo);
            return;
        }
        for (int g = from; g < n; ++g) {
            int used = 0;
            for (int i = 0; i < depth; ++i)
                used += pick[i] == g;
            if (used >= stock.copies[g])
                continue;
            pick[depth] = g;
            self(self, depth + 1, g, product * static_cast<std::uint64_t>(stock.teeth[g]));
        }
    };
    recurse(recurse, 0, 0, 1);
    std::sort(combos.begin(), combos.end(), [](const Combo& a, const Combo& b) {
        if (a.product != b.product)
            return a.product < b.product;
        return a.index < b.index;
    });
    return combos;
}

// The target window and the test that decides it.
struct Window {
    bool rational = true;
    // Rational target p / q and window [lnum / lden, hnum / hden].
    Int128 p = 0, q = 1;
    bool hasLower = true;
    UInt128 lnum = 0, lden = 1, hnum = 0, hden = 1;
    // With pi: target and range in doubles.
    double t = 0.0, range = 0.0;
    // Approximate bounds, for finding candidates only.
    double lowApprox = 0.0, highApprox = 0.0;

    bool Accept(std::uint64_t driven, std::uint64_t drivers) const {
        if (rational) {
            if (hasLower && CompareProducts(lden, driven, lnum, drivers) < 0)
                return false;
            return CompareProducts(hden, driven, hnum, drivers) <= 0;
        }
        return std::fabs(static_cast<double>(driven) / static_cast<double>(drivers) - t) <= range;
    }
};

Window MakeWindow(const ReductionValue& target, const Accuracy& accuracy) {
    Window w;
    const Int128 r = accuracy.amount.num;
    const Int128 s = accuracy.amount.den;
    if (target.IsRational()) {
        const Int128 p = target.factor.num;
        const Int128 q = target.factor.den;
        w.p = p;
        w.q = q;
        Int128 lowNum = 0, lowDen = 1, highNum = 0, highDen = 1;
        if (accuracy.kind == AccuracyKind::Absolute) {
            lowNum = p * s - r * q;
            highNum = p * s + r * q;
            lowDen = highDen = q * s;
        } else {
            const Int128 whole = s * static_cast<Int128>(kMillion);
            lowNum = p * (whole - r);
            highNum = p * (whole + r);
            lowDen = highDen = q * whole;
        }
        w.hasLower = lowNum > 0;
        w.lnum = w.hasLower ? static_cast<UInt128>(lowNum) : 0;
        w.lden = static_cast<UInt128>(lowDen);
        w.hnum = static_cast<UInt128>(highNum);
        w.hden = static_cast<UInt128>(highDen);
        w.lowApprox = w.hasLower ? ToDouble(lowNum) / ToDouble(lowDen) : 0.0;
        w.highApprox = ToDouble(highNum) / ToDouble(highDen);
    } else {
        w.rational = false;
        w.t = target.ToDouble();
        const double amount = accuracy.amount.ToDouble();
        w.range = accuracy.kind == AccuracyKind::Absolute ? amount : w.t * amount / 1e6;
        w.lowApprox = std::max(0.0, w.t - w.range);
        w.highApprox = w.t + w.range;
    }
    return w;
}

// Sorts the first n of at most three values (std::sort there makes GCC's
// -O3 warn falsely about the bounds).
void SortFirst(std::array<int, kMaxMeshes>& values, int n) {
    for (int i = 1; i < std::min(n, kMaxMeshes); ++i)
        for (int j = i; j > 0 && values[j - 1] > values[j]; --j)
            std::swap(values[j - 1], values[j]);
}

// Arrangements of one set of gears and the constraints on them.
struct Arranger {
    const TrainConstraints& constraints;
    int meshes;

    // The distances alone: the first shaft's from the last, each mesh's.
    bool MeetsDistances(const ChangeGearTeeth& teeth) const {
        int sum = 0, longest = 0;
        for (int m = 0; m < meshes; ++m) {
            const int c = teeth[2 * m] + teeth[2 * m + 1];
            sum += c;
            longest = std::max(longest, c);
        }
        const int shortest = std::max(0, 2 * longest - sum);
        if (constraints.coaxial && shortest != 0)
            return false;
        if (constraints.toothSize > 0.0) {
            const double half = constraints.toothSize / 2.0;
            if (constraints.minDistance && half * sum < *constraints.minDistance)
                return false;
            if (constraints.maxDistance && half * shortest > *constraints.maxDistance)
                return false;
            const auto within = [&](const TrainConstraints::MeshDistance& limit, int m) {
                const double centre = half * (teeth[2 * m] + teeth[2 * m + 1]);
                return !(limit.min && centre < *limit.min) && !(limit.max && centre > *limit.max);
            };
            if (!within(constraints.firstMesh, 0) || !within(constraints.lastMesh, meshes - 1))
                return false;
            if (meshes == 3 && !within(constraints.middleMesh, 1))
                return false;
        }
        return true;
    }

    // Calls take(teeth) for each arrangement that fits, in ascending
    // lexicographic order of (N1, ..., N6); returns the count. `blocked`
    // tells whether an arrangement met every distance but did not mount.
    template <typename Take>
    int Each(std::array<int, kMaxMeshes> drivers, std::array<int, kMaxMeshes> driven, bool& blocked,
             Take&& take) const {
        SortFirst(drivers, meshes);
        SortFirst(driven, meshes);
        blocked = false;
        int count = 0;
        auto d = drivers;
        do {
            auto n = driven;
            do {
                ChangeGearTeeth teeth{};
                for (int m = 0; m < meshes; ++m) {
                    teeth[2 * m] = d[m];
                    teeth[2 * m + 1] = n[m];
                }
                if (!MeetsDistances(teeth))
                    continue;
                if (constraints.mounts && !constraints.mounts(teeth, meshes)) {
                    blocked = true;
                    continue;
                }
                ++count;
                take(teeth);
            } while (std::next_permutation(n.begin(), n.begin() + meshes));
        } while (std::next_permutation(d.begin(), d.begin() + meshes));
        return count;
    }
};

// Whether the drivers and the driven gears hold a tooth count in common.
bool ShareAGear(const Stock& stock, const Combo& drivers, const Combo& driven, int meshes) {
    for (int a = 0; a < meshes; ++a)
        for (int b = 0; b < meshes; ++b)
            if (stock.teeth[drivers.index[a]] == stock.teeth[driven.index[b]])
                return true;
    return false;
}

// Whether every gear of a multiset may serve on its side.
bool OnSide(const Stock& stock, const Combo& combo, int meshes,
            const std::optional<TrainConstraints::ToothSpan>& span) {
    for (int m = 0; m < meshes && span; ++m)
        if (!span->Holds(stock.teeth[combo.index[m]]))
            return false;
    return true;
}

int DistinctPermutations(std::array<int, kMaxMeshes> values, int meshes) {
    SortFirst(values, meshes);
    int count = 0;
    do
        ++count;
    while (std::next_permutation(values.begin(), values.begin() + meshes));
    return count;
}

// The search proper, shared by the listing and the buying advice.
struct Core {
    Core(const ChangeGearProblem& p, const ChangeGearHooks& h, int k, bool skip = false)
        : problem(p), hooks(h), keep(k), skipShared(skip) {}

    const ChangeGearProblem& problem;
    const ChangeGearHooks& hooks;
    int keep;  // trains to keep; the best one is tracked in any case
    // Leaves out the sets whose drivers and driven gears share a tooth
    // count: taking that 1:1 mesh out gives the same ratio with fewer gears,
    // which a search of every shape lists instead.
    bool skipShared;

    std::vector<ChangeGearTrain> kept;
    std::optional<ChangeGearTrain> best;
    std::int64_t found = 0;
    std::int64_t unmountable = 0;
    bool stopped = false;

    void Run() {
        const int meshes = MeshCount(problem.shape);
        const Stock stock = UsableStock(problem.set, meshes, problem.constraints.minTeeth);
        const std::vector<Combo> combos = BuildCombos(stock, meshes);
        std::vector<std::uint64_t> products(combos.size());
        for (std::size_t i = 0; i < combos.size(); ++i)
            products[i] = combos[i].product;
        const Window window = MakeWindow(problem.target, problem.accuracy);
        const Arranger arranger{problem.constraints, meshes};
        const bool listEach = problem.allArrangements;

        int lastPercent = -1;
        int work = 0;
        const auto poll = [&](std::size_t done) {
            if (hooks.stop && hooks.stop()) {
                stopped = true;
                return false;
            }
            const int percent = combos.empty() ? 100 : static_cast<int>(done * 100 / combos.size());
            if (hooks.progress && percent != lastPercent) {
                lastPercent = percent;
                hooks.progress(percent, found);
            }
            return true;
        };
        if (!poll(0))
            return;
        std::vector<int> used(stock.teeth.size(), 0);
        for (std::size_t j = 0; j < combos.size(); ++j) {
            if (++work >= kPollEvery) {
                work = 0;
                if (!poll(j))
                    return;
            }
            const Combo& driven = combos[j];
            if (!OnSide(stock, driven, meshes, problem.constraints.drivenTeeth))
                continue;
            const double b = static_cast<double>(driven.product);
            const double lowest = std::floor(b / window.highApprox * (1.0 - 1e-9)) - 1.0;
            const auto first = std::lower_bound(
                products.begin(), products.end(),
                lowest <= 0.0 ? std::uint64_t{0} : static_cast<std::uint64_t>(lowest));
            std::uint64_t highest = std::numeric_limits<std::uint64_t>::max();
            if (window.lowApprox > 0.0) {
                const double h = std::ceil(b / window.lowApprox * (1.0 + 1e-9)) + 1.0;
                if (h < 1.8e19)
                    highest = static_cast<std::uint64_t>(h);
            }
            for (auto it = first; it != products.end() && *it <= highest; ++it) {
                if (++work >= kPollEvery) {
                    work = 0;
                    if (!poll(j))
                        return;
                }
                const Combo& drivers = combos[static_cast<std::size_t>(it - products.begin())];
                if (!window.Accept(driven.product, drivers.product) ||
                    !OnSide(stock, drivers, meshes, problem.constraints.driverTeeth))
                    continue;
                if (skipShared && ShareAGear(stock, drivers, driven, meshes))
                    continue;
                // Each physical gear in one position only.
                bool fits = true;
                for (int m = 0; m < meshes; ++m) {
                    ++used[drivers.index[m]];
                    ++used[driven.index[m]];
                }
                for (int m = 0; m < meshes && fits; ++m)
                    fits = used[drivers.index[m]] <= stock.copies[drivers.index[m]] &&
                           used[driven.index[m]] <= stock.copies[driven.index[m]];
                for (int m = 0; m < meshes; ++m) {
                    used[drivers.index[m]] = 0;
                    used[driven.index[m]] = 0;
                }
                if (fits)
                    Take(stock, drivers, driven, window, arranger, listEach);
            }
        }
        poll(combos.size());
    }

    void Take(const Stock& stock, const Combo& drivers, const Combo& driven, const Window& window,
              const Arranger& arranger, bool listEach) {
        const int meshes = arranger.meshes;
        std::array<int, kMaxMeshes> d{}, n{};
        for (int m = 0; m < meshes; ++m) {
            d[m] = stock.teeth[drivers.index[m]];
            n[m] = stock.teeth[driven.index[m]];
        }
        ChangeGearTrain train;
        train.driven = driven.product;
        train.drivers = drivers.product;
        if (window.rational) {
            train.errorNumerator = static_cast<Int128>(driven.product) * window.q -
                                   window.p * static_cast<Int128>(drivers.product);
            train.exact = train.errorNumerator == 0;
            train.error = ToDouble(train.errorNumerator) /
                          (ToDouble(window.q) * static_cast<double>(drivers.product));
        } else {
            train.error = train.Reduction() - window.t;
            train.exact = false;
        }
        if (!arranger.constraints.DependOnArrangement() && !listEach) {
            train.arrangements = DistinctPermutations(d, meshes) * DistinctPermutations(n, meshes);
            SortFirst(d, meshes);
            SortFirst(n, meshes);
            for (int m = 0; m < meshes; ++m) {
                train.teeth[2 * m] = d[m];
                train.teeth[2 * m + 1] = n[m];
            }
            Keep(train);
            return;
        }
        std::vector<ChangeGearTeeth> each;
        bool blocked = false;
        const int count = arranger.Each(d, n, blocked, [&](const ChangeGearTeeth& teeth) {
            if (listEach || each.empty())
                each.push_back(teeth);
        });
        if (count == 0) {
            if (blocked)
                ++unmountable;
            return;
        }
        train.arrangements = count;
        if (!listEach) {
            // The first arrangement in lexicographic order of N1..N6.
            train.teeth = *std::min_element(each.begin(), each.end());
            Keep(train);
            return;
        }
        for (const ChangeGearTeeth& teeth : each) {
            train.teeth = teeth;
            Keep(train);
        }
    }

    void Keep(const ChangeGearTrain& train) {
        ++found;
        const ReductionValue& target = problem.target;
        if (!best || BetterTrain(train, *best, target, problem.rank))
            best = train;
        if (keep <= 0)
            return;
        // Once `keep` are held, one no better than the worst of them can
        // never be listed.
        if (worst && !BetterTrain(train, *worst, target, problem.rank))
            return;
        kept.push_back(train);
        if (kept.size() >= 2 * static_cast<std::size_t>(keep) + 4096)
            Trim();
    }

    void Trim() {
        const auto better = [this](const ChangeGearTrain& a, const ChangeGearTrain& b) {
            return BetterTrain(a, b, problem.target, problem.rank);
        };
        if (kept.size() > static_cast<std::size_t>(keep)) {
            std::nth_element(kept.begin(), kept.begin() + keep, kept.end(), better);
            kept.resize(static_cast<std::size_t>(keep));
        }
        std::sort(kept.begin(), kept.end(), better);
        if (keep > 0 && kept.size() == static_cast<std::size_t>(keep))
            worst = kept.back();
    }

    std::optional<ChangeGearTrain> worst;  // the keep-th best so far, once that many are held
};

std::vector<std::uint64_t> PrimeFactors(std::uint64_t value) {
    std::vector<std::uint64_t> primes;
    for (std::uint64_t f = 2; f * f <= value; ++f) {
        if (value % f != 0)
            continue;
        primes.push_back(f);
        while (value % f == 0)
            value /= f;
    }
    if (value > 1)
        primes.push_back(value);
    return primes;
}

// "%.6g" in the C locale whatever the process locale (the desktop program
// takes the user's, which may write a decimal comma).
std::string ShortNumber(double value) {
    char text[32];
    return std::string(
        text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr);
}

}  // namespace

std::uint64_t SideMultisets(const GearSet& set, TrainShape shape, int minTeeth) {
    const int meshes = MeshCount(shape);
    const Stock stock = UsableStock(set, meshes, minTeeth);
    // ways[j]: multisets of j gears from the gears seen so far.
    std::array<std::uint64_t, kMaxMeshes + 1> ways{1, 0, 0, 0};
    for (const int copies : stock.copies) {
        std::array<std::uint64_t, kMaxMeshes + 1> next{};
        for (int j = 0; j <= meshes; ++j)
            for (int c = 0; c <= std::min(copies, j); ++c)
                next[j] += ways[j - c];
        ways = next;
    }
    return ways[meshes];
}

int MeshCount(TrainShape shape) {
    switch (shape) {
    case TrainShape::Simple:
        return 1;
    case TrainShape::Compound:
        return 2;
    case TrainShape::DoubleCompound:
    case TrainShape::Any:
        return 3;
    }
    return 1;
}

const char* ShapeName(TrainShape shape) {
    switch (shape) {
    case TrainShape::Simple:
        return "simple";
    case TrainShape::Compound:
        return "compound";
    case TrainShape::DoubleCompound:
        return "double-compound";
    case TrainShape::Any:
        return "any";
    }
    return "";
}

std::optional<TrainShape> ShapeFromName(std::string_view name) {
    for (TrainShape shape :
         {TrainShape::Simple, TrainShape::Compound, TrainShape::DoubleCompound, TrainShape::Any})
        if (name == ShapeName(shape))
            return shape;
    return std::nullopt;
}

std::weak_ordering CompareErrors(const ChangeGearTrain& a, const ChangeGearTrain& b,
                                 const ReductionValue& target) {
    if (target.IsRational())
        return CompareProducts(Magnitude(a.errorNumerator), b.drivers, Magnitude(b.errorNumerator),
                               a.drivers);
    const double ea = std::fabs(a.error);
    const double eb = std::fabs(b.error);
    return ea < eb ? std::weak_ordering::less
                   : (eb < ea ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

int GearsUsed(const ChangeGearTeeth& teeth) {
    return static_cast<int>(std::count_if(teeth.begin(), teeth.end(), [](int t) { return t > 0; }));
}

int HuntingMeshes(const ChangeGearTeeth& teeth) {
    int hunting = 0;
    for (int m = 0; m < kMaxMeshes; ++m)
        if (teeth[2 * m] > 0 && std::gcd(teeth[2 * m], teeth[2 * m + 1]) == 1)
            ++hunting;
    return hunting;
}

bool BetterTrain(const ChangeGearTrain& a, const ChangeGearTrain& b, const ReductionValue& target,
                 TrainRank rank) {
    const std::weak_ordering order = CompareErrors(a, b, target);
    if (order != 0)
        return order < 0;
    if (rank == TrainRank::Clock)
        return CompareClockPreferences(a.teeth, b.teeth) < 0;
    if (const int ga = GearsUsed(a.teeth), gb = GearsUsed(b.teeth); ga != gb)
        return ga < gb;
    if (const int ha = HuntingMeshes(a.teeth), hb = HuntingMeshes(b.teeth); ha != hb)
        return ha > hb;
    return a.teeth < b.teeth;
}

namespace {

// The search over one shape, or over each for TrainShape::Any, the
// fewest gears first: what Core gives, merged.
struct Outcome {
    std::vector<ChangeGearTrain> kept;
    std::optional<ChangeGearTrain> best;
    std::int64_t found = 0;
    std::int64_t unmountable = 0;
    bool stopped = false;
};

Outcome RunShapes(const ChangeGearProblem& problem, const ChangeGearHooks& hooks, int keep) {
    Outcome outcome;
    if (problem.shape != TrainShape::Any) {
        Core core{problem, hooks, keep};
        core.Run();
        core.Trim();
        return {std::move(core.kept), core.best, core.found, core.unmountable, core.stopped};
    }
    constexpr TrainShape kShapes[] = {TrainShape::Simple, TrainShape::Compound,
                                      TrainShape::DoubleCompound};
    for (int i = 0; i < 3; ++i) {
        ChangeGearProblem one = problem;
        one.shape = kShapes[i];
        ChangeGearHooks inner;
        inner.stop = hooks.stop;
        const std::int64_t before = outcome.found;
        inner.progress = [&, i, before](int percent, std::int64_t found) {
            if (hooks.progress)
                hooks.progress((i * 100 + percent) / 3, before + found);
        };
        Core core{one, inner, keep, /*skip=*/i > 0};
        core.Run();
        outcome.found += core.found;
        outcome.unmountable += core.unmountable;
        if (core.best &&
            (!outcome.best || BetterTrain(*core.best, *outcome.best, problem.target, problem.rank)))
            outcome.best = core.best;
        outcome.kept.insert(outcome.kept.end(), core.kept.begin(), core.kept.end());
        if (core.stopped) {
            outcome.stopped = true;
            break;
        }
    }
    const auto better = [&](const ChangeGearTrain& a, const ChangeGearTrain& b) {
        return BetterTrain(a, b, problem.target, problem.rank);
    };
    std::sort(outcome.kept.begin(), outcome.kept.end(), better);
    if (outcome.kept.size() > static_cast<std::size_t>(std::max(0, keep)))
        outcome.kept.resize(static_cast<std::size_t>(std::max(0, keep)));
    return outcome;
}

// The nearest trains outside the accuracy: the window widened tenfold at
// a time (relative to the target) until it holds some, at most to the
// target's whole size.
std::vector<ChangeGearTrain> NearestTrains(const ChangeGearProblem& problem,
                                           const ChangeGearHooks& hooks, bool& stopped) {
    ChangeGearProblem wide = problem;
    wide.allArrangements = false;
    for (std::int64_t ppm = 10; ppm <= 1'000'000; ppm *= 10) {
        wide.accuracy = {AccuracyKind::Relative, Rational{ppm, 1}};
        ChangeGearHooks inner;
        inner.stop = hooks.stop;
        Outcome outcome = RunShapes(wide, inner, kNearestTrains);
        if (outcome.stopped) {
            stopped = true;
            return {};
        }
        if (!outcome.kept.empty())
            return std::move(outcome.kept);
    }
    return {};
}

}  // namespace

ChangeGearResult SearchChangeGears(const ChangeGearProblem& problem, const ChangeGearHooks& hooks) {
    Outcome outcome = RunShapes(problem, hooks, std::max(0, problem.maxTrains));
    ChangeGearResult result;
    result.trains = std::move(outcome.kept);
    result.found = outcome.found;
    result.unmountable = outcome.unmountable;
    result.stopped = outcome.stopped;
    result.decidedExactly = problem.target.IsRational();
    if (result.found == 0 && !result.stopped) {
        result.reason = ExplainNoTrain(problem);
        result.nearest = NearestTrains(problem, hooks, result.stopped);
    }
    return result;
}

std::vector<ChangeGearTeeth> Arrangements(const ChangeGearTrain& train,
                                          const ChangeGearProblem& problem) {
    const int meshes = std::clamp(GearsUsed(train.teeth) / 2, 1, kMaxMeshes);
    std::array<int, kMaxMeshes> d{}, n{};
    for (int m = 0; m < meshes; ++m) {
        d[m] = train.teeth[2 * m];
        n[m] = train.teeth[2 * m + 1];
    }
    std::vector<ChangeGearTeeth> each;
    bool blocked = false;
    Arranger{problem.constraints, meshes}.Each(
        d, n, blocked, [&](const ChangeGearTeeth& teeth) { each.push_back(teeth); });
    return each;
}

BuyAnswer WhichGearToBuy(const ChangeGearProblem& problem, int first, int last,
                         const ChangeGearHooks& hooks) {
    BuyAnswer answer;
    answer.decidedExactly = problem.target.IsRational();
    ChangeGearProblem one = problem;
    one.allArrangements = false;
    const int span = std::max(1, last - first + 1);
    int step = 0;
    const auto run = [&](const ChangeGearProblem& p) {
        ChangeGearHooks inner;
        inner.stop = hooks.stop;
        inner.progress = [&](int percent, std::int64_t) {
            if (hooks.progress)
                hooks.progress((step * 100 + percent) / (span + 1),
                               static_cast<std::int64_t>(answer.options.size()));
        };
        return RunShapes(p, inner, 0);
    };
    {
        const Outcome base = run(one);
        if (base.stopped) {
            answer.stopped = true;
            return answer;
        }
        answer.trainsWithout = base.found;
        answer.bestWithout = base.best;
        answer.exactWithout = base.best && base.best->exact;
    }
    for (int teeth = first; teeth <= last; ++teeth) {
        ++step;
        ChangeGearProblem more = one;
        more.set.Add(teeth);
        const Outcome outcome = run(more);
        if (outcome.stopped) {
            answer.stopped = true;
            break;
        }
        ++answer.tried;
        if (outcome.found > 0)
            answer.options.push_back({teeth, outcome.found, *outcome.best});
    }
    std::sort(answer.options.begin(), answer.options.end(),
              [&](const BuyOption& a, const BuyOption& b) {
                  const std::weak_ordering order = CompareErrors(a.best, b.best, problem.target);
                  if (order != 0)
                      return order < 0;
                  if (a.trains != b.trains)
                      return a.trains > b.trains;
                  return a.teeth < b.teeth;
              });
    return answer;
}

std::string ExplainNoTrain(const ChangeGearProblem& problem) {
    const bool any = problem.shape == TrainShape::Any;
    const Stock stock =
        UsableStock(problem.set, MeshCount(problem.shape), problem.constraints.minTeeth);
    int physical = 0;
    for (int c : stock.copies)
        physical += c;
    // Every shape: the fewest gears decide whether there are enough, the
    // most the reach.
    const int meshes = any ? std::clamp(physical / 2, 1, kMaxMeshes) : MeshCount(problem.shape);
    const std::string shape = ShapeName(any ? TrainShape::Simple : problem.shape);
    if (physical < 2 * meshes) {
        std::string reason = "a " + shape + " train needs " + std::to_string(2 * meshes) +
                             " gears; the set has " + std::to_string(physical);
        if (problem.constraints.minTeeth > 0)
            reason += " with at least " + std::to_string(problem.constraints.minTeeth) + " teeth";
        return reason;
    }
    if (problem.target.IsRational() && problem.accuracy.amount.num == 0) {
        const auto missing = [&](std::uint64_t value, const char* role) -> std::string {
            for (std::uint64_t prime : PrimeFactors(value)) {
                const bool held = std::any_of(stock.teeth.begin(), stock.teeth.end(),
                                              [&](int t) { return t % prime == 0; });
                if (!held)
                    return std::string("every exact train needs a ") + role +
                           " gear whose tooth count is a multiple of " + std::to_string(prime) +
                           ", and the set has none";
            }
            return {};
        };
        if (std::string why = missing(problem.target.factor.num, "driven"); !why.empty())
            return why;
        if (std::string why = missing(problem.target.factor.den, "driving"); !why.empty())
            return why;
    }
    // The reach, ignoring that a gear serves once.
    std::vector<int> all;
    for (std::size_t i = 0; i < stock.teeth.size(); ++i)
        for (int c = 0; c < stock.copies[i]; ++c)
            all.push_back(stock.teeth[i]);
    double small = 1.0, large = 1.0;
    for (int m = 0; m < meshes; ++m) {
        small *= all[m];
        large *= all[all.size() - 1 - m];
    }
    const Window window = MakeWindow(problem.target, problem.accuracy);
    const double reach = large / small;
    if (window.lowApprox > reach * (1 + 1e-12))
        return "the target is above the largest reduction the set reaches, " + ShortNumber(reach);
    if (window.highApprox < (1 / reach) * (1 - 1e-12))
        return "the target is below the smallest reduction the set reaches, " +
               ShortNumber(1 / reach);
    return {};
}

double ErrorPpm(const ChangeGearTrain& train, const ReductionValue& target) {
    return train.error / target.ToDouble() * 1e6;
}

}  // namespace tervane
