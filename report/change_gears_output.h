// Change-gear trains and the which-gear-to-buy answer as lines, csv and
// json: plain C++, shared by `tervane-cli gears` and the Change Gears
// window's export, so both write the same bytes.
#pragma once

#include "report/change_gears_request.h"
#include "report/solution_output.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tervane::report {

class OutputSink;

// One finished search (and the advice, when asked) with what it was for.
struct ChangeGearReport {
    PreparedChangeGears prepared;
    ChangeGearResult result;
    std::optional<BuyAnswer> buy;
};

// The thread a train cuts, for a problem stated as a thread: the pitch in
// the thread's own unit and its error over 100 mm (mm and module threads)
// or over one inch (tpi and diametral pitch), in that length's unit.
struct CutThread {
    double pitch = 0.0;
    double errorPerLength = 0.0;
    const char* perLength = "";  // "mm per 100 mm" or "in per inch"
};
CutThread ThreadCut(const ThreadStatement& thread, const ChangeGearTrain& train);

// The request as the json's "problem" member writes it: each member an
// option of the command line (camelCase for --kebab-case), the whole
// request, so that giving them back repeats the run.
nlohmann::ordered_json ChangeGearRequestJson(const ChangeGearRequest& request);

// The csv's first line (no line break), for the window's copy too.
std::string ChangeGearCsvHeader(const ChangeGearReport& report);
// One train as a csv row (no line break).
std::string ChangeGearCsvRow(const ChangeGearReport& report, const ChangeGearTrain& train);

// Writes the trains, or with a buy answer the advice, in `format`.
//   lines: one train a line: "exact" or the sign of the error, N1..N6, the
//          reduction (17 significant digits) = fraction, the error and ppm,
//          the pitch cut, the arrangements; ranked for clocks, "meets" and
//          the preferences met (solver/clock_rank.h's tags, or "none").
//   csv:   exact,N1..Nk,reduction,fraction,error,errorPpm[,pitch,pitchError],arrangements,
//          withinAccuracy[,meets: the tags blank-separated]
//   json:  {"problem": {...the request...}, "decidedExactly", "found",
//          "stopped", "reason", "trains": [...]}, with "buy" when asked.
void WriteChangeGears(const ChangeGearReport& report, OutputFormat format, OutputSink& out);
std::string ChangeGearsText(const ChangeGearReport& report, OutputFormat format);

// The summary for stderr or a status line: how many, how decided, why none.
std::string ChangeGearSummary(const ChangeGearReport& report);

// The shown text of a train's error ("0" when exact, else "%+.6g") and
// its ppm ("%+.4g").
std::string ErrorText(const ChangeGearTrain& train);
std::string PpmText(const ChangeGearTrain& train, const ReductionValue& target);

}  // namespace tervane::report
