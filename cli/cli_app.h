// The tervane-cli dispatcher: parses the arguments and runs one subcommand.
#pragma once

#include "cli/command.h"

#include <string>
#include <vector>

namespace tervane::cli {

// args excludes the program name. Returns the process exit status.
int RunCli(const std::vector<std::string>& args, const Streams& streams);

}  // namespace tervane::cli
