// A user's stock of change gears: tooth counts with how many of each.
//
// Text form: items separated by commas or blanks, each `N`, `A-B` or
// `A-B/S` (every S-th count from A up to B), with an optional `xK` (K
// copies of each) or `x*` (as many as a train can use). An item sets the
// count of the gears it names, so a later item overrides an earlier one:
// "20-80/5,127,40x2" is 20, 25, ..., 80 once each, 127 once and 40 twice.
// A file holds one item a line, `#` starting a comment.
#pragma once

#include "common/field_rules.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tervane {

inline constexpr int kMinGearTeeth = rules::kToothCount.minimum;
inline constexpr int kMaxGearTeeth = rules::kToothCount.maximum;
// "x*": no position limit can be reached with this many copies.
inline constexpr int kUnlimitedCopies = 6;
// Copies named one by one ("x7" and up) above what a train can use are kept.
inline constexpr int kMaxCopies = 1000;

struct GearSet {
    // tooth count -> copies (>= 1); `unlimited` marks the "x*" counts.
    std::map<int, int> copies;
    std::map<int, bool> unlimited;

    bool empty() const { return copies.empty(); }
    int PhysicalGears() const;           // the number of gears, "x*" counted once
    int Copies(int teeth) const;         // 0 when not held
    void Add(int teeth, int count = 1);  // one more copy (or count more)
    friend bool operator==(const GearSet&, const GearSet&) = default;
};

struct GearSetRead {
    std::optional<GearSet> value;
    std::string error;  // names the item that was refused
};
GearSetRead ReadGearSet(std::string_view text);
// One item a line; `#` to the end of the line is a comment.
GearSetRead ReadGearSetFile(std::string_view contents);

// The shortest text that reads back as the same set: runs of one step
// written as ranges ("20-80/5,127,40x2" comes back as "20-35/5,40x2,45-80/5,127").
std::string FormatGearSet(const GearSet& set);

}  // namespace tervane
