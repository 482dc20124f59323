// tervane-cli clock: the going train from the pendulum and the escape
// wheel, and the motion work, ranked for clocks.
#pragma once

#include "cli/command.h"

namespace CLI {
class App;
}

namespace tervane::cli {

void AddClockCommand(CLI::App& app, CommandRunner& runner);

}  // namespace tervane::cli
