#include "solver/change_gears.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>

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
    // With `own` given to BuildCombos: 1 when the multiset takes one gear
    // more of a tooth count than is owned.
    std::uint8_t extra = 0;
};

// Every multiset the stock's copies allow; with `own`, only those that take
// at most one gear beyond own[g] copies of each.
std::vector<Combo> BuildCombos(const Stock& stock, int meshes,
                               const std::vector<int>* own = nullptr) {
    std::vector<Combo> combos;
    const int n = static_cast<int>(stock.teeth.size());
    std::array<int, kMaxMeshes> pick{};
    // Depth-first over non-decreasing index sequences within the copies.
    const auto recurse = [&](auto&& self, int depth, int from, std::uint64_t product,
                             int extra) -> void {
        if (depth == meshes) {
            Combo combo;
            combo.product = product;
            combo.extra = static_cast<std::uint8_t>(extra);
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
            const int more = extra + (own && used >= (*own)[static_cast<std::size_t>(g)] ? 1 : 0);
            if (more > 1)
                continue;
            pick[depth] = g;
            self(self, depth + 1, g, product * static_cast<std::uint64_t>(stock.teeth[g]), more);
        }
    };
    recurse(recurse, 0, 0, 1, 0);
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
    // Rational target p / q and its window.
    Int128 p = 0, q = 1;
    ExactWindow exact;
    // With pi: target and range in doubles.
    double t = 0.0, range = 0.0;
    // Approximate bounds, for finding candidates only.
    double lowApprox = 0.0, highApprox = 0.0;

    bool Accept(std::uint64_t driven, std::uint64_t drivers) const {
        if (rational)
            return exact.Accept(driven, drivers);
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
        w.exact = MakeExactWindow(lowNum, highNum, lowDen);
        w.lowApprox = w.exact.hasLower ? ToDouble(lowNum) / ToDouble(lowDen) : 0.0;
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

    // Whether any arrangement fits, tried in the order of Each up to the first.
    bool Exists(std::array<int, kMaxMeshes> drivers, std::array<int, kMaxMeshes> driven,
                bool& blocked) const {
        SortFirst(drivers, meshes);
        SortFirst(driven, meshes);
        blocked = false;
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
                return true;
            } while (std::next_permutation(n.begin(), n.begin() + meshes));
        } while (std::next_permutation(d.begin(), d.begin() + meshes));
        return false;
    }
};

// What a search gives, over one shape or each for TrainShape::Any.
struct Outcome {
    std::vector<ChangeGearTrain> kept;
    std::optional<ChangeGearTrain> best;
    std::int64_t found = 0;
    std::int64_t unmountable = 0;
    bool stopped = false;
};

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

// The best trains every worker of one search has found (over every shape
// with TrainShape::Any), handed over in batches under a lock. At least one
// is kept, so that the best is known when none is listed.
class Keeper {
public:
    Keeper(const ReductionValue& target, TrainRank rank, int keep)
        : m_target(target), m_rank(rank), m_keep(std::max(1, keep)) {}

    // Takes the batch's trains (and empties it); `worst` becomes the
    // keep-th best held once that many are: no train worse can be listed.
    void Add(std::vector<ChangeGearTrain>& batch, std::optional<ChangeGearTrain>& worst) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (ChangeGearTrain& train : batch)
            if (!m_worst || BetterTrain(train, *m_worst, m_target, m_rank))
                m_kept.push_back(train);
        batch.clear();
        if (m_kept.size() >= 2 * static_cast<std::size_t>(m_keep) + 4096)
            Trim();
        worst = m_worst;
    }

    // The best `keep` (0 or more), best first, and the best of all; the
    // keeper is left empty.
    std::vector<ChangeGearTrain> Sorted(int keep, std::optional<ChangeGearTrain>& best) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Trim();
        std::sort(m_kept.begin(), m_kept.end(), [this](const auto& a, const auto& b) {
            return BetterTrain(a, b, m_target, m_rank);
        });
        best.reset();
        if (!m_kept.empty())
            best = m_kept.front();
        std::vector<ChangeGearTrain> kept = std::move(m_kept);
        m_kept.clear();
        m_worst.reset();
        if (kept.size() > static_cast<std::size_t>(std::max(0, keep)))
            kept.resize(static_cast<std::size_t>(std::max(0, keep)));
        return kept;
    }

private:
    void Trim() {
        const std::size_t keep = static_cast<std::size_t>(m_keep);
        if (m_kept.size() < keep)
            return;
        std::nth_element(
            m_kept.begin(), m_kept.begin() + static_cast<std::ptrdiff_t>(keep - 1), m_kept.end(),
            [this](const auto& a, const auto& b) { return BetterTrain(a, b, m_target, m_rank); });
        m_kept.resize(keep);
        m_worst = m_kept.back();
    }

    const ReductionValue& m_target;
    const TrainRank m_rank;
    const int m_keep;
    std::mutex m_mutex;
    std::vector<ChangeGearTrain> m_kept;
    std::optional<ChangeGearTrain> m_worst;
};

// One shape's tables, built once and read by every worker.
struct ShapeTables {
    ShapeTables(const ChangeGearProblem& problem, TrainShape shape)
        : meshes(MeshCount(shape)),
          stock(UsableStock(problem.set, meshes, problem.constraints.minTeeth)),
          combos(BuildCombos(stock, meshes)),
          window(MakeWindow(problem.target, problem.accuracy)) {
        products.reserve(combos.size());
        for (const Combo& combo : combos)
            products.push_back(combo.product);
    }
    int meshes;
    Stock stock;
    std::vector<Combo> combos;
    std::vector<std::uint64_t> products;
    Window window;
};

// What the workers of one shape's search share: the driven multisets
// handed out in chunks, the stop, the counts for the progress.
struct Control {
    std::size_t total = 0;
    std::size_t chunk = 1;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<std::int64_t> found{0};
    std::atomic<bool> stop{false};
    bool stoppedByHook = false;  // the caller's worker only
};

// The threads a shape's search runs on, the caller's among them, for
// control.total driven multisets, and the chunks they take them in (enough
// that the workers end together).
std::size_t ShareOut(const ChangeGearProblem& problem, Control& control) {
    const std::size_t threads = std::clamp<std::size_t>(
        std::min<std::size_t>(
            static_cast<std::size_t>(std::max(1, problem.threads)),
            control.total / static_cast<std::size_t>(std::max(1, problem.drivenPerThread))),
        1, 1024);
    control.chunk = threads == 1 ? std::max<std::size_t>(1, control.total)
                                 : std::max<std::size_t>(1, control.total / (threads * 64));
    return threads;
}

// Runs every core's Work(), the first on the caller's thread, the others
// on threads of their own (fewer when no more can be started); what one
// throws stops the others and is thrown again here once all have ended.
template <typename WorkerCore>
void WorkOnThreads(const std::vector<std::unique_ptr<WorkerCore>>& cores, Control& control) {
    std::vector<std::exception_ptr> errors(cores.size());
    const auto work = [&](std::size_t w) {
        try {
            cores[w]->Work();
        } catch (...) {
            errors[w] = std::current_exception();
            control.stop = true;
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t w = 1; w < cores.size(); ++w) {
        try {
            workers.emplace_back(work, w);
        } catch (const std::system_error&) {
            break;  // the threads started do the work
        }
    }
    work(0);
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}

// The search proper over a share of the driven multisets, shared by the
// listing and the nearest trains. The worker on the caller's thread makes
// the hook calls; the others look at the stop it leaves in Control.
struct Core {
    Core(const ChangeGearProblem& p, const ShapeTables& t, Keeper& k, Control& c, bool skip,
         const ChangeGearHooks* h)
        : problem(p),
          tables(t),
          keeper(k),
          control(c),
          hooks(h),
          arranger{p.constraints, t.meshes},
          skipShared(skip),
          listEach(p.allArrangements),
          dependent(p.constraints.DependOnArrangement()),
          used(t.stock.teeth.size(), 0) {}

    const ChangeGearProblem& problem;
    const ShapeTables& tables;
    Keeper& keeper;
    Control& control;
    const ChangeGearHooks* hooks;  // on the caller's thread only
    Arranger arranger;
    // Leaves out the sets whose drivers and driven gears share a tooth
    // count: taking that 1:1 mesh out gives the same ratio with fewer gears,
    // which a search of every shape lists instead.
    bool skipShared;
    bool listEach;
    bool dependent;  // the constraints depend on the arrangement

    std::vector<int> used;
    std::vector<ChangeGearTrain> batch;
    std::optional<ChangeGearTrain> worst;  // the keep-th best held, when that many are
    std::int64_t found = 0;
    std::int64_t reported = 0;  // of found, added to control.found
    std::int64_t unmountable = 0;
    int lastPercent = -1;
    int work = 0;
    std::size_t chunkBegin = 0, at = 0;

    bool Poll() {
        if (!hooks)
            return !control.stop.load(std::memory_order_relaxed);
        if (control.stop.load(std::memory_order_relaxed))
            return false;
        if (hooks->stop && hooks->stop()) {
            control.stoppedByHook = true;
            control.stop = true;
            return false;
        }
        if (hooks->progress) {
            const std::size_t done =
                std::min(control.total, control.done.load() + (at - chunkBegin));
            const int percent =
                control.total == 0 ? 100 : static_cast<int>(done * 100 / control.total);
            if (percent != lastPercent) {
                lastPercent = percent;
                hooks->progress(percent, control.found.load() + (found - reported));
            }
        }
        return true;
    }

    // Takes chunks of driven multisets until none is left or the search stops.
    void Work() {
        while (!control.stop.load(std::memory_order_relaxed)) {
            const std::size_t begin = control.next.fetch_add(control.chunk);
            if (begin >= control.total)
                break;
            const std::size_t end = std::min(control.total, begin + control.chunk);
            chunkBegin = begin;
            for (at = begin; at < end; ++at)
                if (!Driven(at))
                    break;
            Flush();
            control.done += end - begin;
            control.found += found - reported;
            reported = found;
        }
        Flush();
    }

    void Flush() {
        if (!batch.empty() || !worst) {
            std::optional<ChangeGearTrain> shared;
            keeper.Add(batch, shared);
            if (shared && (!worst || BetterTrain(*shared, *worst, problem.target, problem.rank)))
                worst = shared;
        }
    }

    // Every train whose driven gears are combos[j]; false when stopped.
    bool Driven(std::size_t j) {
        if (++work >= kPollEvery) {
            work = 0;
            if (!Poll())
                return false;
        }
        const std::vector<Combo>& combos = tables.combos;
        const std::vector<std::uint64_t>& products = tables.products;
        const Window& window = tables.window;
        const Combo& driven = combos[j];
        const TrainConstraints& constraints = problem.constraints;
        if (!OnSide(tables.stock, driven, tables.meshes, constraints.drivenTeeth))
            return true;
        const double b = static_cast<double>(driven.product);
        const double lowest = std::floor(b / window.highApprox * (1.0 - 1e-9)) - 1.0;
        std::size_t first = static_cast<std::size_t>(
            std::lower_bound(
                products.begin(), products.end(),
                lowest <= 0.0 ? std::uint64_t{0} : static_cast<std::uint64_t>(lowest)) -
            products.begin());
        std::size_t end = products.size();
        if (window.lowApprox > 0.0) {
            const double h = std::ceil(b / window.lowApprox * (1.0 + 1e-9)) + 1.0;
            if (h < 1.8e19)
                end = static_cast<std::size_t>(
                    std::upper_bound(products.begin() + static_cast<std::ptrdiff_t>(first),
                                     products.end(), static_cast<std::uint64_t>(h)) -
                    products.begin());
        }
        // The reduction falls as the drivers' product grows: the products
        // accepted are one run, found exactly from its ends.
        while (first < end && !window.Accept(driven.product, products[first]))
            ++first;
        while (end > first && !window.Accept(driven.product, products[end - 1]))
            --end;
        const int meshes = tables.meshes;
        for (std::size_t i = first; i < end; ++i) {
            if (++work >= kPollEvery) {
                work = 0;
                if (!Poll())
                    return false;
            }
            const Combo& drivers = combos[i];
            if (!OnSide(tables.stock, drivers, meshes, constraints.driverTeeth))
                continue;
            bool shared = false;
            for (int a = 0; a < meshes; ++a)
                for (int c = 0; c < meshes; ++c)
                    shared = shared || drivers.index[a] == driven.index[c];
            if (shared && (skipShared || !FitsCopies(drivers, driven)))
                continue;
            Candidate(drivers, driven);
        }
        return true;
    }

    // Each physical gear in one position only.
    bool FitsCopies(const Combo& drivers, const Combo& driven) {
        const int meshes = tables.meshes;
        const Stock& stock = tables.stock;
        for (int m = 0; m < meshes; ++m) {
            ++used[drivers.index[m]];
            ++used[driven.index[m]];
        }
        bool fits = true;
        for (int m = 0; m < meshes && fits; ++m)
            fits = used[drivers.index[m]] <= stock.copies[drivers.index[m]] &&
                   used[driven.index[m]] <= stock.copies[driven.index[m]];
        for (int m = 0; m < meshes; ++m) {
            used[drivers.index[m]] = 0;
            used[driven.index[m]] = 0;
        }
        return fits;
    }

    void Candidate(const Combo& drivers, const Combo& driven) {
        const int meshes = tables.meshes;
        const Window& window = tables.window;
        std::array<int, kMaxMeshes> d{}, n{};
        for (int m = 0; m < meshes; ++m) {
            d[m] = tables.stock.teeth[drivers.index[m]];
            n[m] = tables.stock.teeth[driven.index[m]];
        }
        ChangeGearTrain train;
        train.driven = driven.product;
        train.drivers = drivers.product;
        if (window.rational) {
            train.errorNumerator = static_cast<Int128>(driven.product) * window.q -
                                   window.p * static_cast<Int128>(drivers.product);
            train.exact = train.errorNumerator == 0;
        } else {
            train.error = train.Reduction() - window.t;
        }
        // A train with a larger error than the keep-th best held is only
        // counted: it is neither built nor arranged beyond what the count
        // needs.
        if (worst && CompareErrors(train, *worst, problem.target) > 0) {
            CountOnly(d, n);
            return;
        }
        if (window.rational)
            train.error = ToDouble(train.errorNumerator) /
                          (ToDouble(window.q) * static_cast<double>(drivers.product));
        Take(train, d, n);
    }

    void CountOnly(std::array<int, kMaxMeshes> d, std::array<int, kMaxMeshes> n) {
        const int meshes = tables.meshes;
        if (!dependent) {
            found += listEach ? std::int64_t{DistinctPermutations(d, meshes)} *
                                    DistinctPermutations(n, meshes)
                              : 1;
            return;
        }
        bool blocked = false;
        if (listEach) {
            const int count = arranger.Each(d, n, blocked, [](const ChangeGearTeeth&) {});
            found += count;
            if (count == 0 && blocked)
                ++unmountable;
            return;
        }
        if (arranger.Exists(d, n, blocked))
            ++found;
        else if (blocked)
            ++unmountable;
    }

    void Take(ChangeGearTrain& train, std::array<int, kMaxMeshes> d,
              std::array<int, kMaxMeshes> n) {
        const int meshes = tables.meshes;
        if (!dependent && !listEach) {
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
        bool blocked = false;
        if (!listEach) {
            // The first arrangement in lexicographic order of N1..N6.
            std::optional<ChangeGearTeeth> least;
            const int count = arranger.Each(d, n, blocked, [&](const ChangeGearTeeth& teeth) {
                if (!least || teeth < *least)
                    least = teeth;
            });
            if (count == 0) {
                if (blocked)
                    ++unmountable;
                return;
            }
            train.arrangements = count;
            train.teeth = *least;
            Keep(train);
            return;
        }
        std::vector<ChangeGearTeeth> each;
        const int count = arranger.Each(
            d, n, blocked, [&](const ChangeGearTeeth& teeth) { each.push_back(teeth); });
        if (count == 0) {
            if (blocked)
                ++unmountable;
            return;
        }
        train.arrangements = count;
        for (const ChangeGearTeeth& teeth : each) {
            train.teeth = teeth;
            Keep(train);
        }
    }

    void Keep(const ChangeGearTrain& train) {
        ++found;
        // One no better than the worst of the best `keep` held can never
        // be listed.
        if (worst && !BetterTrain(train, *worst, problem.target, problem.rank))
            return;
        batch.push_back(train);
        if (batch.size() >= kBatch)
            Flush();
    }

    static constexpr std::size_t kBatch = 1024;
};

// One shape's search on up to problem.threads threads, the caller's among
// them; adds its counts to `outcome`.
void RunShape(const ChangeGearProblem& problem, TrainShape shape, bool skipShared,
              const ChangeGearHooks& hooks, Keeper& keeper, Outcome& outcome) {
    const ShapeTables tables(problem, shape);
    Control control;
    control.total = tables.combos.size();
    const std::size_t threads = ShareOut(problem, control);
    std::vector<std::unique_ptr<Core>> cores;
    for (std::size_t w = 0; w < threads; ++w)
        cores.push_back(std::make_unique<Core>(problem, tables, keeper, control, skipShared,
                                               w == 0 ? &hooks : nullptr));
    if (cores[0]->Poll()) {
        WorkOnThreads(cores, control);
        if (!control.stoppedByHook) {
            cores[0]->at = cores[0]->chunkBegin = 0;
            cores[0]->Poll();
        }
    }
    for (const auto& core : cores) {
        outcome.found += core->found;
        outcome.unmountable += core->unmountable;
    }
    outcome.stopped = outcome.stopped || control.stoppedByHook;
}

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

// The search over one shape, or over each for TrainShape::Any, the fewest
// gears first, every shape's trains kept together.
Outcome RunShapes(const ChangeGearProblem& problem, const ChangeGearHooks& hooks, int keep) {
    Outcome outcome;
    Keeper keeper(problem.target, problem.rank, keep);
    if (problem.shape != TrainShape::Any) {
        RunShape(problem, problem.shape, /*skipShared=*/false, hooks, keeper, outcome);
    } else {
        constexpr TrainShape kShapes[] = {TrainShape::Simple, TrainShape::Compound,
                                          TrainShape::DoubleCompound};
        for (int i = 0; i < 3 && !outcome.stopped; ++i) {
            ChangeGearHooks inner;
            inner.stop = hooks.stop;
            const std::int64_t before = outcome.found;
            if (hooks.progress)
                inner.progress = [&, i, before](int percent, std::int64_t found) {
                    hooks.progress((i * 100 + percent) / 3, before + found);
                };
            RunShape(problem, kShapes[i], /*skipShared=*/i > 0, inner, keeper, outcome);
        }
    }
    outcome.kept = keeper.Sorted(keep, outcome.best);
    return outcome;
}

// ---- which gear to buy ----

// The sets that meet the problem with one tooth count added (or with none),
// and the best of them.
struct BuyTally {
    std::int64_t found = 0;
    std::optional<ChangeGearTrain> best;
};

// One shape's sets for every tooth count to buy at once: the stock holds
// each count owned and each count that may be bought, one copy more than
// owned; the multisets of each side take at most one gear beyond what is
// owned, and a set at most one in all, whose tooth count is the one bought
// (none: a set of the gears owned).
struct BuyTables {
    BuyTables(const ChangeGearProblem& problem, TrainShape shape, int first, int last)
        : meshes(MeshCount(shape)), window(MakeWindow(problem.target, problem.accuracy)) {
        const int most = 2 * meshes;
        std::map<int, std::pair<int, int>> counts;  // teeth -> (owned, available)
        for (const auto& [teeth, count] : problem.set.copies)
            if (teeth >= problem.constraints.minTeeth && count >= 1)
                counts[teeth] = {std::min(count, most), std::min(count, most)};
        for (int teeth = std::max({first, problem.constraints.minTeeth, kMinGearTeeth});
             teeth <= std::min(last, kMaxGearTeeth); ++teeth) {
            auto& [owned, available] = counts[teeth];
            available = std::min(owned + 1, most);
        }
        for (const auto& [teeth, copies] : counts) {
            if (copies.second < 1)
                continue;
            stock.teeth.push_back(teeth);
            stock.copies.push_back(copies.second);
            own.push_back(copies.first);
        }
        combos = BuildCombos(stock, meshes, &own);
        for (std::size_t i = 0; i < combos.size(); ++i) {
            products.push_back(combos[i].product);
            if (combos[i].extra == 0) {
                ownedProducts.push_back(combos[i].product);
                ownedIndex.push_back(static_cast<std::uint32_t>(i));
            }
        }
    }
    int meshes;
    Window window;
    Stock stock;
    std::vector<int> own;
    std::vector<Combo> combos;
    std::vector<std::uint64_t> products;
    // The multisets of gears owned alone, for a side that takes one bought.
    std::vector<std::uint64_t> ownedProducts;
    std::vector<std::uint32_t> ownedIndex;
};

struct BuyCore {
    BuyCore(const ChangeGearProblem& p, const BuyTables& t, Control& c, bool skip,
            const ChangeGearHooks* h, int first, int last)
        : problem(p),
          tables(t),
          control(c),
          hooks(h),
          arranger{p.constraints, t.meshes},
          skipShared(skip),
          dependent(p.constraints.DependOnArrangement()),
          first(first),
          tallies(static_cast<std::size_t>(last - first + 2)),
          used(t.stock.teeth.size(), 0) {}

    const ChangeGearProblem& problem;
    const BuyTables& tables;
    Control& control;
    const ChangeGearHooks* hooks;
    Arranger arranger;
    bool skipShared;
    bool dependent;
    int first;
    std::vector<BuyTally> tallies;  // [0]: the gears owned; [1 + t - first]: t bought
    std::vector<int> used;
    int lastPercent = -1;
    int work = 0;
    std::size_t chunkBegin = 0, at = 0;

    bool Poll() {
        if (!hooks)
            return !control.stop.load(std::memory_order_relaxed);
        if (control.stop.load(std::memory_order_relaxed))
            return false;
        if (hooks->stop && hooks->stop()) {
            control.stoppedByHook = true;
            control.stop = true;
            return false;
        }
        if (hooks->progress) {
            const std::size_t done =
                std::min(control.total, control.done.load() + (at - chunkBegin));
            const int percent =
                control.total == 0 ? 100 : static_cast<int>(done * 100 / control.total);
            if (percent != lastPercent) {
                lastPercent = percent;
                hooks->progress(percent, 0);
            }
        }
        return true;
    }

    void Work() {
        while (!control.stop.load(std::memory_order_relaxed)) {
            const std::size_t begin = control.next.fetch_add(control.chunk);
            if (begin >= control.total)
                break;
            const std::size_t end = std::min(control.total, begin + control.chunk);
            chunkBegin = begin;
            for (at = begin; at < end; ++at)
                if (!Driven(at))
                    return;
            control.done += end - begin;
        }
    }

    bool Driven(std::size_t j) {
        if (++work >= kPollEvery) {
            work = 0;
            if (!Poll())
                return false;
        }
        const Window& window = tables.window;
        const Combo& driven = tables.combos[j];
        const TrainConstraints& constraints = problem.constraints;
        if (!OnSide(tables.stock, driven, tables.meshes, constraints.drivenTeeth))
            return true;
        // A side that takes a gear bought leaves the other to the gears owned.
        const std::vector<std::uint64_t>& products =
            driven.extra ? tables.ownedProducts : tables.products;
        const double b = static_cast<double>(driven.product);
        const double lowest = std::floor(b / window.highApprox * (1.0 - 1e-9)) - 1.0;
        std::size_t begin = static_cast<std::size_t>(
            std::lower_bound(
                products.begin(), products.end(),
                lowest <= 0.0 ? std::uint64_t{0} : static_cast<std::uint64_t>(lowest)) -
            products.begin());
        std::size_t end = products.size();
        if (window.lowApprox > 0.0) {
            const double h = std::ceil(b / window.lowApprox * (1.0 + 1e-9)) + 1.0;
            if (h < 1.8e19)
                end = static_cast<std::size_t>(
                    std::upper_bound(products.begin() + static_cast<std::ptrdiff_t>(begin),
                                     products.end(), static_cast<std::uint64_t>(h)) -
                    products.begin());
        }
        while (begin < end && !window.Accept(driven.product, products[begin]))
            ++begin;
        while (end > begin && !window.Accept(driven.product, products[end - 1]))
            --end;
        for (std::size_t i = begin; i < end; ++i) {
            if (++work >= kPollEvery) {
                work = 0;
                if (!Poll())
                    return false;
            }
            const Combo& drivers = tables.combos[driven.extra ? tables.ownedIndex[i] : i];
            if (OnSide(tables.stock, drivers, tables.meshes, constraints.driverTeeth))
                Pair(drivers, driven);
        }
        return true;
    }

    void Pair(const Combo& drivers, const Combo& driven) {
        const int meshes = tables.meshes;
        const Stock& stock = tables.stock;
        bool shared = false;
        for (int a = 0; a < meshes; ++a)
            for (int c = 0; c < meshes; ++c)
                shared = shared || drivers.index[a] == driven.index[c];
        if (shared && skipShared)
            return;
        // The one tooth count taken beyond what is owned, if any.
        int bought = -1;
        if (!shared) {
            for (const Combo* side : {&drivers, &driven})
                if (side->extra)
                    for (int m = 0; m < meshes; ++m) {
                        const std::size_t g = side->index[m];
                        int uses = 0;
                        for (int k = 0; k < meshes; ++k)
                            uses += side->index[k] == g;
                        if (uses > tables.own[g])
                            bought = static_cast<int>(g);
                    }
        } else {
            for (int m = 0; m < meshes; ++m) {
                ++used[drivers.index[m]];
                ++used[driven.index[m]];
            }
            int beyond = 0;
            bool fits = true;
            for (const Combo* side : {&drivers, &driven})
                for (int m = 0; m < meshes; ++m) {
                    const std::size_t g = side->index[m];
                    if (used[g] < 0)
                        continue;  // counted already
                    fits = fits && used[g] <= stock.copies[g];
                    if (used[g] > tables.own[g]) {
                        beyond += used[g] - tables.own[g];
                        bought = static_cast<int>(g);
                    }
                    used[g] = -1;
                }
            for (int m = 0; m < meshes; ++m) {
                used[drivers.index[m]] = 0;
                used[driven.index[m]] = 0;
            }
            if (!fits || beyond > 1)
                return;
        }
        BuyTally& tally =
            tallies[bought < 0 ? 0
                               : static_cast<std::size_t>(
                                     1 + stock.teeth[static_cast<std::size_t>(bought)] - first)];
        std::array<int, kMaxMeshes> d{}, n{};
        for (int m = 0; m < meshes; ++m) {
            d[m] = stock.teeth[drivers.index[m]];
            n[m] = stock.teeth[driven.index[m]];
        }
        ChangeGearTrain train;
        train.driven = driven.product;
        train.drivers = drivers.product;
        const Window& window = tables.window;
        if (window.rational) {
            train.errorNumerator = static_cast<Int128>(driven.product) * window.q -
                                   window.p * static_cast<Int128>(drivers.product);
            train.exact = train.errorNumerator == 0;
        } else {
            train.error = train.Reduction() - window.t;
        }
        if (tally.best && CompareErrors(train, *tally.best, problem.target) > 0) {
            bool blocked = false;
            if (!dependent || arranger.Exists(d, n, blocked))
                ++tally.found;
            return;
        }
        if (window.rational)
            train.error = ToDouble(train.errorNumerator) /
                          (ToDouble(window.q) * static_cast<double>(drivers.product));
        if (!dependent) {
            train.arrangements = DistinctPermutations(d, meshes) * DistinctPermutations(n, meshes);
            SortFirst(d, meshes);
            SortFirst(n, meshes);
            for (int m = 0; m < meshes; ++m) {
                train.teeth[2 * m] = d[m];
                train.teeth[2 * m + 1] = n[m];
            }
        } else {
            bool blocked = false;
            std::optional<ChangeGearTeeth> least;
            const int count = arranger.Each(d, n, blocked, [&](const ChangeGearTeeth& teeth) {
                if (!least || teeth < *least)
                    least = teeth;
            });
            if (count == 0)
                return;
            train.arrangements = count;
            train.teeth = *least;
        }
        ++tally.found;
        if (!tally.best || BetterTrain(train, *tally.best, problem.target, problem.rank))
            tally.best = train;
    }
};

// One shape's tallies for every tooth count from first to last; false when stopped.
bool BuyShape(const ChangeGearProblem& problem, TrainShape shape, bool skipShared, int first,
              int last, const ChangeGearHooks& hooks, std::vector<BuyTally>& tallies) {
    const BuyTables tables(problem, shape, first, last);
    Control control;
    control.total = tables.combos.size();
    const std::size_t threads = ShareOut(problem, control);
    std::vector<std::unique_ptr<BuyCore>> cores;
    for (std::size_t w = 0; w < threads; ++w)
        cores.push_back(std::make_unique<BuyCore>(problem, tables, control, skipShared,
                                                  w == 0 ? &hooks : nullptr, first, last));
    if (!cores[0]->Poll())
        return false;
    WorkOnThreads(cores, control);
    if (control.stoppedByHook)
        return false;
    cores[0]->at = cores[0]->chunkBegin = 0;
    if (!cores[0]->Poll())
        return false;
    for (const auto& core : cores)
        for (std::size_t t = 0; t < tallies.size(); ++t) {
            const BuyTally& tally = core->tallies[t];
            tallies[t].found += tally.found;
            if (tally.best && (!tallies[t].best || BetterTrain(*tally.best, *tallies[t].best,
                                                               problem.target, problem.rank)))
                tallies[t].best = tally.best;
        }
    return true;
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
    last = std::max(last, first - 1);
    // [0]: the set alone; [1 + t - first]: the sets that take a gear of t
    // teeth beyond those owned.
    std::vector<BuyTally> tallies(static_cast<std::size_t>(last - first + 2));
    const bool any = problem.shape == TrainShape::Any;
    const TrainShape shapes[] = {TrainShape::Simple, TrainShape::Compound,
                                 TrainShape::DoubleCompound};
    const int count = any ? 3 : 1;
    for (int i = 0; i < count; ++i) {
        ChangeGearHooks inner;
        inner.stop = hooks.stop;
        if (hooks.progress)
            inner.progress = [&, i](int percent, std::int64_t) {
                hooks.progress((i * 100 + percent) / count, 0);
            };
        if (!BuyShape(problem, any ? shapes[i] : problem.shape, /*skipShared=*/any && i > 0, first,
                      last, inner, tallies)) {
            answer.stopped = true;
            return answer;
        }
    }
    const BuyTally& without = tallies[0];
    answer.trainsWithout = without.found;
    answer.bestWithout = without.best;
    answer.exactWithout = without.best && without.best->exact;
    for (int teeth = first; teeth <= last; ++teeth) {
        ++answer.tried;
        const BuyTally& with = tallies[static_cast<std::size_t>(1 + teeth - first)];
        BuyOption option{teeth, without.found + with.found, {}};
        if (option.trains == 0)
            continue;
        const bool bought =
            with.best &&
            (!without.best || BetterTrain(*with.best, *without.best, problem.target, problem.rank));
        option.best = bought ? *with.best : *without.best;
        answer.options.push_back(option);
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
