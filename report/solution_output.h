// The solutions of a search as tervane-cli writes them (lines, csv, json),
// and the same files written from a list of solution lines, as the
// program's solution list holds them. Plain C++: the command line and the
// desktop program share these writers, so an exported list and
// `tervane-cli search --format csv|json` of the same solutions are the same
// bytes.
#pragma once

#include "solver/search.h"
#include "solver/solution_line.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::report {

enum class OutputFormat { Lines, Csv, Json };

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

// What a caller adds to the csv and json of a report, as text: the mesh
// checks of `search --check-mesh`, the preferences a line meets under
// `search --rank clock`. Each piece starts with a comma, so it
// appends to a row or an object as it is. Empty: nothing is added.
struct ReportExtras {
    std::string csvHeader;                // after "difference,reduction,N1,..."
    std::string jsonMembers;              // after "count", before "solutions"
    std::vector<std::string> csvColumns;  // per solution, in list order
    std::vector<std::string> jsonFields;  // per solution, after "teeth"
    // Per solution, after its line (this one starts with blanks).
    std::vector<std::string> lineSuffixes;
};

// The report of one finished search, in list order.
struct SearchReport {
    GearTrainConfig config = GearTrainConfig::SingleReduction;
    SearchResult result;
    std::vector<FoundSolution> solutions;
    ReportExtras extras;
};

class OutputSink;

// Writes the report as it goes (JSON included), stopping at the first
// failed write; the caller flushes the sink and asks it whether all arrived.
// csv: "difference,reduction,N1,...", numbers in "%.17g"; json: {"config",
// "outcome", "count", "solutions": [{"line", "difference", "reduction",
// "teeth"}]}, dumped by nlohmann::json a block of solutions at a time (the
// document it would dump whole; numbers that are not finite as the
// strings "inf", "-inf", "nan").
void WriteSolutions(const SearchReport& report, OutputFormat format, OutputSink& out);

// A list of solution lines with the configuration and the target they were
// found for. The lines carry their numbers rounded to three decimals; the
// csv and json carry full precision, so the reduction is computed again
// from the tooth counts (ComputeReduction, the search's own form, the gears
// a configuration does not vary held at 20 teeth as the search holds them)
// and the difference from it and the target (ReductionDifference). For the
// lines of one search and its target that gives the search's own numbers.
struct ListedSolutions {
    GearTrainConfig config = GearTrainConfig::SingleReduction;
    double target = 0.0;
    std::vector<std::string> lines;  // in list order
    // The json's "outcome"; its "count" is the number of solutions written.
    SearchOutcome outcome = SearchOutcome::Finished;
};

// The report of listed solutions, in their given order. A line that does
// not hold all of its configuration's numbers is left out.
SearchReport ReportOfLines(const ListedSolutions& listed);

// Json for a path ending in ".json" (any case), csv for every other.
OutputFormat ExportFormatOf(std::string_view path);

// The csv or json text of listed solutions.
std::string ExportSolutionsText(const ListedSolutions& listed, OutputFormat format);

// Writes listed solutions to `path`, json or csv by its extension, through
// the atomic writer. False with the reason if the file could not be
// written whole; the file that was there is then as it was.
bool ExportSolutions(const std::string& path, const ListedSolutions& listed,
                     std::string* reason = nullptr);

}  // namespace tervane::report
