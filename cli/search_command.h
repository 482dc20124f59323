// tervane-cli search: the gear train search without a window.
#pragma once

#include "cli/command.h"
#include "solver/search.h"
#include "solver/solution_line.h"

#include <cstdint>
#include <vector>

namespace CLI {
class App;
}

namespace tervane::cli {

enum class OutputFormat { Lines, Csv, Json };

void AddSearchCommand(CLI::App& app, CommandRunner& runner);

// One solution as the search handed it over, and its place in the list.
struct FoundSolution {
    double difference = 0.0;
    double reduction = 0.0;
    ToothCounts teeth{};
    // Set by PutInListOrder when the line has a key: its printed part (see
    // ListOrderKey), the rest of the key being the tooth counts.
    bool keyed = false;
    std::uint64_t printed = 0;
};

// Sorts solutions of `config` from search order into list order, the order
// SortSolutions gives their lines: on their integer keys when every line
// has one, on the lines' text otherwise.
void PutInListOrder(GearTrainConfig config, std::vector<FoundSolution>& solutions);

// The report of one finished search, in list order.
struct SearchReport {
    GearTrainConfig config = GearTrainConfig::SingleReduction;
    SearchResult result;
    std::vector<FoundSolution> solutions;
};

// "%.17g" of `value` (the characters printf writes in the C locale), to
// `out` with room for 32; returns the end.
char* WriteFull(char* out, double value);

class OutputSink;

// Writes the report as it goes (JSON included), stopping at the first
// failed write; the caller flushes the sink and asks it whether all arrived.
void WriteSolutions(const SearchReport& report, OutputFormat format, OutputSink& out);
std::string SummaryLine(const SearchReport& report, int maxSolutions);

}  // namespace tervane::cli
