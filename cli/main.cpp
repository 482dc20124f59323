#include "cli/cli_app.h"
#include "report/output_sink.h"

#include <unistd.h>
#include <csignal>
#include <iostream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
    // A reader that goes away (`tervane-cli search | head`) makes the
    // writes fail with EPIPE, reported like any other lost output, instead
    // of killing the program without a word.
    std::signal(SIGPIPE, SIG_IGN);
#if defined(__GLIBC__)
    // The search's worker threads allocate next to nothing, but each would
    // set up an allocator arena of its own as it ends (a mapping of 64 MiB
    // or more, made under the process's one memory-map lock): on a short
    // search that costs more than the threads save. They share the one
    // arena instead.
    mallopt(M_ARENA_MAX, 1);
#endif
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const tervane::cli::Streams streams{std::cout, std::cerr, isatty(STDERR_FILENO) == 1};
    const int status = tervane::cli::RunCli(args, streams);
    // The search reports its own lost output; everything else (pair, help)
    // is checked here.
    if (status == tervane::cli::kExitOutputLost)
        return status;
    if (!tervane::report::FlushOrReport(std::cout, std::cerr, "tervane-cli"))
        return tervane::cli::kExitOutputLost;
    return status;
}
