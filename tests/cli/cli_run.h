// Runs tervane-cli in-process and keeps what it wrote.
#pragma once

#include "cli/cli_app.h"

#include <sstream>
#include <string>
#include <vector>

namespace tervane::cli {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;

    std::vector<std::string> OutLines() const {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

inline CliRun RunTool(const std::vector<std::string>& args, bool terminal = false) {
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.status = RunCli(args, Streams{out, err, terminal});
    run.out = out.str();
    run.err = err.str();
    return run;
}

}  // namespace tervane::cli
