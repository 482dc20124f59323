// The text form of a solution and the order of the solution list.
//
// A line is "%8.3f%10.3f" (difference, reduction) followed by "%7d" for each
// of the configuration's GearCount tooth counts. It is the only stored form
// of a solution; the list orders lines by their text, so the most accurate
// printed difference comes first.
#pragma once

#include "solver/gear_train.h"

#include <string>
#include <string_view>
#include <vector>

namespace tervane {

std::string FormatSolutionLine(GearTrainConfig config, double difference, double reduction,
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

// A solution as the command line reports it: its line and its numbers.
struct Solution {
    std::string line;
    double difference = 0.0;
    double reduction = 0.0;
    ToothCounts teeth{};
};

// Sorts into list order; stable, so equal lines keep search order.
void SortSolutions(std::vector<Solution>& solutions);

}  // namespace tervane
