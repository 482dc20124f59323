// The options of the commands over a user's gears (`gears`, `chart`): the
// set, the shape, the leadscrew and its fixed gearing, the accuracy, the
// tooth size with the banjo's distances and the shafts, once for both.
#pragma once

#include "cli/command.h"
#include "report/change_gears_request.h"
#include "report/solution_output.h"

#include <string>

namespace CLI {
class App;
}

namespace tervane::cli {

struct ChangeGearOptions {
    report::ChangeGearRequest request;
    std::string setText;
    std::string setFile;
    std::string format = "lines";
    std::string rank = "default";  // gears only: default or clock
};

enum class ChangeGearCommand {
    Gears,  // one target (a reduction or a thread), the advice, the arrangements
    Chart,  // a list of threads
};

// Adds the shared options to `command`; the thread and target options are
// the command's own.
void AddChangeGearOptions(CLI::App& command, ChangeGearOptions& options, ChangeGearCommand kind);

// Reads --set or --set-file into the request; a refusal is written to
// streams.err under `who` and its status returned, else 0.
int LoadGearSet(ChangeGearOptions& options, const Streams& streams, const char* who);

// The format named by --format; a refusal is written as above.
int ReadFormat(const ChangeGearOptions& options, const Streams& streams, const char* who,
               report::OutputFormat& format);

// The order named by --rank into the problem; a refusal is written as above.
int ReadRank(const ChangeGearOptions& options, const Streams& streams, const char* who,
             ChangeGearProblem& problem);

// The clock order, for the help texts.
extern const char* const kClockRankText;

// The order trains are listed in and what fit means, for the help texts.
extern const char* const kChangeGearOrderText;

}  // namespace tervane::cli
