// The text form of a solution and the order of the solution list.
//
// A line is "%8.3f%10.3f" (difference, reduction) followed by "%7d" for each
// of the configuration's GearCount tooth counts. It is the only stored form
// of a solution; the list orders lines by their text, so the most accurate
// printed difference comes first.
#pragma once

#include "solver/gear_train.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervane {

std::string FormatSolutionLine(GearTrainConfig config, double difference, double reduction,
                               const ToothCounts& teeth);

// The longest line WriteSolutionLine can write: three decimals of any double
// and six counts of any int.
inline constexpr std::size_t kMaxSolutionLineChars = 2 * 330 + 6 * 11;

// The same characters as FormatSolutionLine, written to `out` (room for
// kMaxSolutionLineChars), without a terminator; returns the end.
char* WriteSolutionLine(char* out, GearTrainConfig config, double difference, double reduction,
                        const ToothCounts& teeth);

// Reads difference, reduction and the first GearCount(config) tooth counts
// with scanf semantics; a field that cannot be read leaves its target
// unchanged, and the other tooth counts are never touched. Returns the
// number of fields read, which callers are free to ignore.
int ParseSolutionLine(GearTrainConfig config, const std::string& line, double& difference,
                      double& reduction, ToothCounts& teeth);

// The profile row's texts: "%14.3f" of the reduction, "%10.3f" of the difference.
std::string FormatShownReduction(double reduction);
std::string FormatShownDifference(double difference);

// The list's order: position by position, blank before full stop before the
// digits 0 to 9 (other characters after those, by code), a shorter line
// before any longer line it begins.
bool SolutionLineLess(std::string_view a, std::string_view b);

// Where a line goes in lines already in list order (after equal lines).
std::size_t SolutionLineInsertPosition(const std::vector<std::string>& lines,
                                       std::string_view line);

// A line's place in the list order as integers: the printed difference and
// reduction in thousandths, then the printed tooth counts. For lines in the
// fixed-width shape (every field within its width, no sign, no "inf" or
// "nan"), comparing keys gives exactly the order SolutionLineLess gives the
// lines, equal keys meaning equal lines: the fields stand at fixed places,
// are right-aligned without leading zeros, and a blank sorts before every
// digit, so the text of each field orders as its number does.
struct ListOrderKey {
    std::uint64_t printed = 0;  // difference * 10^10 + reduction, in thousandths
    std::array<std::uint32_t, kGearSlots> teeth{};  // beyond GearCount: 0

    friend bool operator==(const ListOrderKey&, const ListOrderKey&) = default;
    // Lexicographic on (printed, N1, ..., N6), spelled out: it is the
    // comparison of a million-line sort.
    friend bool operator<(const ListOrderKey& a, const ListOrderKey& b) {
        if (a.printed != b.printed)
            return a.printed < b.printed;
        for (std::size_t g = 0; g < a.teeth.size(); ++g)
            if (a.teeth[g] != b.teeth[g])
                return a.teeth[g] < b.teeth[g];
        return false;
    }
};

// The key of the line FormatSolutionLine would write, without writing it;
// nullopt when that line would not be in the fixed-width shape.
std::optional<ListOrderKey> ListOrderKeyOf(GearTrainConfig config, double difference,
                                           double reduction, const ToothCounts& teeth);

// The line of `config` that a key stands for: the same characters as
// FormatSolutionLine of the numbers the key was made from.
char* WriteSolutionLine(char* out, GearTrainConfig config, const ListOrderKey& key);

// The key read from a line of any configuration (by its length); nullopt
// when the line is not in the fixed-width shape.
std::optional<ListOrderKey> ListOrderKeyOfLine(std::string_view line);

// Where each key stands in the list: indexes into `keys` in list order,
// equal keys in their given order.
std::vector<std::size_t> ListOrder(const std::vector<ListOrderKey>& keys);

// A solution as the command line reports it: its line and its numbers.
struct Solution {
    std::string line;
    double difference = 0.0;
    double reduction = 0.0;
    ToothCounts teeth{};
};

// Sorts into list order; stable, so equal lines keep search order. The
// lines are compared as integer keys when all of them are in the
// fixed-width shape, as text otherwise: the same order either way.
void SortSolutions(std::vector<Solution>& solutions);

}  // namespace tervane
