// tervane-cli draw: the drawing of a gear train, to scale, as SVG or PNG.
#pragma once

#include "cli/command.h"

namespace CLI {
class App;
}

namespace tervane::cli {

// tervane-cli draw --teeth N1 N2 [N3 N4 [N5 N6]] (--module M | --pitch P)
//                  [--angle A] [--width PX] --output FILE.svg|FILE.png
void AddDrawCommand(CLI::App& app, CommandRunner& runner);

}  // namespace tervane::cli
