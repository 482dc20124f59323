// The clockmaker's order of trains: among equal errors, pinions of at least
// eight leaves, hunting meshes, the ratio shared evenly between the meshes,
// and the smallest wheels. In each mesh the pinion is the smaller gear and
// the wheel the larger (a going train's wheel drives its pinion, motion
// work's pinion drives its wheel; the order is the same either way).
#pragma once

#include <array>
#include <compare>
#include <string>
#include <vector>

namespace tervane {

// How a list of trains is ordered.
enum class TrainRank {
    Default,  // the list's own order
    Clock,    // the error first, then the clock preferences below
};
// "default", "clock"
const char* RankName(TrainRank rank);

// Pinions below this many leaves run rougher.
inline constexpr int kClockLeastLeaves = 8;
// The meshes' ratios count as shared evenly when the largest is at most
// this many times the smallest (5/4).
inline constexpr int kClockEvenNumerator = 5;
inline constexpr int kClockEvenDenominator = 4;

// A train as its meshes: N1-N2, N3-N4, N5-N6 of the first `gears` counts
// (2, 4 or 6), a 0 ending the train early.
using ClockTeeth = std::array<int, 6>;

// The preferences a train meets.
struct ClockPreferences {
    bool exact = false;
    bool leaves = false;   // every pinion has at least kClockLeastLeaves leaves
    bool hunting = false;  // every mesh hunts (its two counts have no common factor)
    bool even = false;     // the meshes' ratios within 5/4 of each other (one mesh: yes)
};
ClockPreferences ClockPreferencesOf(const ClockTeeth& teeth, bool exact);

// The tags of the preferences met, in this order, blank-separated:
// "exact", "8-leaf", "hunting", "even"; empty when none.
std::vector<std::string> ClockTags(const ClockPreferences& met);
std::string ClockTagText(const ClockPreferences& met);

// Two trains of equal error in the clock order (after the error): the
// fewest pinions below eight leaves, the fewest meshes that do not hunt,
// the least spread of the meshes' ratios (the largest over the smallest,
// compared exactly), the fewest wheel teeth in all, the fewest gears, then
// by N1..N6. less: a before b.
std::weak_ordering CompareClockPreferences(const ClockTeeth& a, const ClockTeeth& b);

}  // namespace tervane
