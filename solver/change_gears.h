// The change-gear search: which trains can be built from the gears a user
// owns, for a ratio, a fraction or a thread, and which one gear to buy.
//
// A train takes its gears from the set, each position its own physical
// gear. Its reduction is N2/N1 (x N4/N3 (x N6/N5)): the driven gears'
// product over the drivers'. The same gears in another order with the same
// ratio are one set of gears; by default each set is listed once, in its
// first arrangement (the smallest (N1, ..., N6) in lexicographic order)
// that meets the constraints, with the number of arrangements that do.
//
// The search splits every set into its drivers and its driven gears: the
// driver multisets are tabled once, sorted by their product, and each
// driven multiset looks up the few driver products that can reach the
// target window (a meet in the middle over integers). Acceptance is
// decided exactly: in integers (up to 192 bits) when the target and the
// range are rational, in double precision when the target involves pi
// (module and diametral pitch threads), and the result says which.
#pragma once

#include "solver/clock_rank.h"
#include "solver/exact_ratio.h"
#include "solver/gear_set.h"
#include "solver/threads.h"

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tervane {

enum class TrainShape {
    Simple,          // N1 drives N2 (on a lathe through an idler, which keeps the ratio)
    Compound,        // N1-N2, N3-N4; N2 and N3 on one shaft
    DoubleCompound,  // three meshes, six gears
    Any,             // each of the three, the fewest gears first among equal errors
};
// 1, 2, 3; for Any the most a train of it has, 3.
int MeshCount(TrainShape shape);
// "simple", "compound", "double-compound", "any"
const char* ShapeName(TrainShape shape);
std::optional<TrainShape> ShapeFromName(std::string_view name);

inline constexpr int kMaxChangeGears = 6;
using ChangeGearTeeth = std::array<int, kMaxChangeGears>;  // N1..N6; unused 0

enum class AccuracyKind {
    Absolute,  // |reduction - target| <= amount
    Relative,  // |reduction - target| <= target x amount / 10^6 (ppm)
};
struct Accuracy {
    AccuracyKind kind = AccuracyKind::Absolute;
    Rational amount{0, 1};  // 0: exact
};

struct TrainConstraints {
    // Length of one tooth's share of a centre distance: the module (mm) or
    // 1 / diametral pitch (inches); a mesh of Na and Nb teeth is
    // toothSize x (Na + Nb) / 2 apart. 0: no tooth size given.
    double toothSize = 0.0;
    // Distance from the first shaft to the last, in the tooth size's unit.
    // The shafts between may swing (a banjo, a quadrant), so a train
    // reaches every distance from |longest mesh - the others| (0 when the
    // longest is no longer than the others together) to the sum of its
    // centre distances; it fits when that span meets [min, max].
    std::optional<double> minDistance;
    std::optional<double> maxDistance;
    // The last shaft on the first's axis: the span reaches 0 (for a
    // compound, N1 + N2 = N3 + N4).
    bool coaxial = false;
    // Gears with fewer teeth than this are not used (no undercut); 0: all.
    int minTeeth = 0;
    // Each mesh's own centre distance, in the tooth size's unit (a banjo
    // bounds each stud in its slot): the first mesh (A-B on a lathe), the
    // middle one of three, the last (C-D). The one mesh of a simple train is
    // its first and its last.
    struct MeshDistance {
        std::optional<double> min;
        std::optional<double> max;
        bool Given() const { return min || max; }
    };
    MeshDistance firstMesh, middleMesh, lastMesh;
    // The tooth counts each side may take: the drivers (N1, N3, N5) within
    // driverTeeth, the driven gears (N2, N4, N6) within drivenTeeth (a
    // clock's wheels drive its pinions); empty: any count of the set.
    struct ToothSpan {
        int first = 0;
        int last = 0;
        bool Holds(int teeth) const { return teeth >= first && teeth <= last; }
    };
    std::optional<ToothSpan> driverTeeth, drivenTeeth;
    // Whether a train so arranged can be mounted: no gear reaching a shaft
    // it does not sit on, the first shaft within the distances above of the
    // last. It is the clearance check of the layer that knows the gears'
    // shapes, asked for each arrangement the other constraints let through;
    // empty: not checked. Called on the searching thread.
    std::function<bool(const ChangeGearTeeth& teeth, int meshes)> mounts;

    bool DependOnArrangement() const {
        return minDistance || maxDistance || coaxial || firstMesh.Given() || middleMesh.Given() ||
               lastMesh.Given() || static_cast<bool>(mounts);
    }
};

struct ChangeGearProblem {
    GearSet set;
    TrainShape shape = TrainShape::Compound;
    ReductionValue target;  // a rational times pi^k
    Accuracy accuracy;
    TrainConstraints constraints;
    int maxTrains = 500;           // the best this many are kept
    bool allArrangements = false;  // list every arrangement, not one per set
    // Which trains are the best (BetterTrain's order).
    TrainRank rank = TrainRank::Default;
};

// The gears a train uses (2, 4 or 6) and its meshes whose two gears have
// no common factor (every tooth meets every tooth: even wear).
int GearsUsed(const ChangeGearTeeth& teeth);
int HuntingMeshes(const ChangeGearTeeth& teeth);

struct ChangeGearTrain {
    ChangeGearTeeth teeth{};
    std::uint64_t driven = 0;   // product of N2, N4, N6
    std::uint64_t drivers = 0;  // product of N1, N3, N5
    // Rational target p/q: the error (driven/drivers - p/q) is
    // errorNumerator / (q x drivers), exactly.
    Int128 errorNumerator = 0;
    double error = 0.0;    // reduction - target, for showing (and deciding, with pi)
    bool exact = false;    // error zero in exact arithmetic
    int arrangements = 0;  // of this set of gears that meet the constraints

    double Reduction() const { return static_cast<double>(driven) / static_cast<double>(drivers); }
    // The reduction as a reduced fraction, driven over drivers.
    std::uint64_t ReducedDriven() const { return driven / Gcd(driven, drivers); }
    std::uint64_t ReducedDrivers() const { return drivers / Gcd(driven, drivers); }
};

// The search's outcome as a value.
struct ChangeGearResult {
    std::vector<ChangeGearTrain> trains;  // best first, at most maxTrains
    std::int64_t found = 0;  // sets (every arrangement with allArrangements) that meet it
    // Sets that meet the target and every distance but that no arrangement
    // mounts (constraints.mounts said no to each): left out of the above.
    std::int64_t unmountable = 0;
    // When none meets the accuracy: the few nearest trains that meet every
    // other constraint, best first, outside the accuracy.
    std::vector<ChangeGearTrain> nearest;
    bool stopped = false;
    bool decidedExactly = true;  // false: the target involves pi, decided in doubles
    std::string reason;          // when none was found: why, when it can be told
};

// Called on the searching thread. stop is asked often (it should be
// cheap); progress gets 0..100 and the count so far.
struct ChangeGearHooks {
    std::function<bool()> stop;
    std::function<void(int percent, std::int64_t found)> progress;
};

// Preconditions: the target above zero, the set's tooth counts within
// kMinGearTeeth..kMaxGearTeeth, SideMultisets within kMaxSideMultisets.
ChangeGearResult SearchChangeGears(const ChangeGearProblem& problem,
                                   const ChangeGearHooks& hooks = {});

// The search tables every multiset of one side's gears (the drivers);
// this many at most keep the table within about 100 MB.
inline constexpr std::uint64_t kMaxSideMultisets = 5'000'000;
// The number of multisets of MeshCount(shape) gears the set gives, with
// the gears below minTeeth left out.
std::uint64_t SideMultisets(const GearSet& set, TrainShape shape, int minTeeth);

// Orders trains as the result lists them: by the absolute error (exact,
// at full precision); among equal errors the fewest gears first, then the
// most hunting meshes, then by N1..N6. `target` tells how errors compare.
// TrainRank::Clock: among equal errors the clock order instead
// (CompareClockPreferences, solver/clock_rank.h).
bool BetterTrain(const ChangeGearTrain& a, const ChangeGearTrain& b, const ReductionValue& target,
                 TrainRank rank = TrainRank::Default);
// The absolute errors alone, compared as BetterTrain does.
std::weak_ordering CompareErrors(const ChangeGearTrain& a, const ChangeGearTrain& b,
                                 const ReductionValue& target);

// Every arrangement of a train's gears that meets the problem's
// constraints (the distances, and the mount check when it has one), in
// lexicographic order of N1..N6.
std::vector<ChangeGearTeeth> Arrangements(const ChangeGearTrain& train,
                                          const ChangeGearProblem& problem);

// Which gear to buy: each tooth count in [first, last] added once (a
// second copy of one owned counts), best first.
struct BuyOption {
    int teeth = 0;
    std::int64_t trains = 0;  // sets that meet the problem with it
    ChangeGearTrain best;     // the best of them (when trains > 0)
};
struct BuyAnswer {
    std::int64_t trainsWithout = 0;  // sets the set alone gives
    bool exactWithout = false;       // the set alone has an exact train
    std::optional<ChangeGearTrain> bestWithout;
    std::vector<BuyOption> options;  // those giving a train, best first
    int tried = 0;
    bool stopped = false;
    bool decidedExactly = true;
};
BuyAnswer WhichGearToBuy(const ChangeGearProblem& problem, int first, int last,
                         const ChangeGearHooks& hooks = {});

// Why no train can meet the problem, when a simple reason shows it (too
// few gears, a prime factor no gear holds, a target beyond the set's
// reach); empty otherwise.
std::string ExplainNoTrain(const ChangeGearProblem& problem);

// How many nearest trains a result gives when none meets the accuracy.
inline constexpr int kNearestTrains = 5;

// The error in parts per million of the target.
double ErrorPpm(const ChangeGearTrain& train, const ReductionValue& target);

}  // namespace tervane
