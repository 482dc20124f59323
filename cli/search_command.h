// tervane-cli search: the gear train search without a window.
#pragma once

#include "cli/command.h"
#include "solver/search.h"
#include "solver/solution_line.h"

#include <vector>

namespace CLI {
class App;
}

namespace tervane::cli {

enum class OutputFormat { Lines, Csv, Json };

void AddSearchCommand(CLI::App& app, CommandRunner& runner);

// The report of one finished search, in list order.
struct SearchReport {
    GearTrainConfig config = GearTrainConfig::SingleReduction;
    SearchResult result;
    std::vector<Solution> solutions;
};

void WriteSolutions(const SearchReport& report, OutputFormat format, std::ostream& out);
std::string SummaryLine(const SearchReport& report, int maxSolutions);

}  // namespace tervane::cli
