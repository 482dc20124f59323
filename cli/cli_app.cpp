#include "cli/cli_app.h"

#include "cli/draw_command.h"
#include "cli/pair_command.h"
#include "cli/search_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace tervane::cli {

int RunCli(const std::vector<std::string>& args, const Streams& streams) {
    CLI::App app{"Tervane: spur gear train design on the command line.", "tervane-cli"};
    app.require_subcommand(1);
    app.footer("Run 'tervane-cli <command> --help' for a command's options.");

    CommandRunner runner;
    AddSearchCommand(app, runner);
    AddPairCommand(app, runner);
    AddDrawCommand(app, runner);

    // CLI11 wants the arguments last-first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, streams.out, streams.err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, streams.out, streams.err);
    } catch (const CLI::ParseError& e) {
        streams.err << "tervane-cli: " << e.what() << '\n'
                    << "Run 'tervane-cli --help' for the usage.\n";
        return kExitRefused;
    }
    return runner ? runner(streams) : kExitRefused;
}

}  // namespace tervane::cli
