// `tervane-cli chart`: a lathe's thread chart, one train of the user's
// gears for each thread of a list.
#pragma once

#include "cli/command.h"

namespace CLI {
class App;
}

namespace tervane::cli {

void AddChartCommand(CLI::App& app, CommandRunner& runner);

}  // namespace tervane::cli
