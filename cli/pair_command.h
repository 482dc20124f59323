// tervane-cli pair: the geometry and contact ratio of one gear pair.
#pragma once

#include "cli/command.h"

namespace CLI {
class App;
}

namespace tervane::cli {

// tervane-cli pair --teeth N1 N2 (--pitch P | --module M) [--angle A]
//                  [--format text|json]
void AddPairCommand(CLI::App& app, CommandRunner& runner);

}  // namespace tervane::cli
