#include "cli/cli_app.h"

#include <unistd.h>
#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const tervane::cli::Streams streams{std::cout, std::cerr, isatty(STDERR_FILENO) == 1};
    const int status = tervane::cli::RunCli(args, streams);
    std::cout.flush();
    return status;
}
