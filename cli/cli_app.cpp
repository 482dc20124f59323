#include "cli/cli_app.h"

#include "cli/chart_command.h"
#include "cli/clock_command.h"
#include "cli/draw_command.h"
#include "cli/gears_command.h"
#include "cli/option_values.h"
#include "cli/pair_command.h"
#include "cli/search_command.h"
#include "common/version_record.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <new>

namespace tervane::cli {

namespace {

// The longest message of the argument parser's own that is shown whole; it
// may echo an argument.
constexpr std::size_t kParserMessageChars = 200;
// Unexpected arguments listed by name; the rest are counted.
constexpr std::size_t kShownExtras = 4;

int Refuse(const Streams& streams, const std::string& message) {
    streams.err << "tervane-cli: " << message << '\n'
                << "Run 'tervane-cli --help' for the usage.\n";
    return kExitRefused;
}

// "search, pair and draw", or with "or" for a choice.
std::string CommandNames(CLI::App& app, const char* conjunction = " and ") {
    std::string names;
    const std::vector<CLI::App*> commands = app.get_subcommands({});
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (i > 0)
            names += i + 1 == commands.size() ? conjunction : ", ";
        names += commands[i]->get_name();
    }
    return names;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const Streams& streams) {
    CLI::App app{"Tervane: spur gear train design on the command line.", "tervane-cli"};
    app.require_subcommand(1);
    // Arguments that fit no option are collected (the subcommands inherit
    // this) and refused below, listed as given.
    app.allow_extras();
    app.footer("Run 'tervane-cli <command> --help' for a command's options.");
    // The version record of both programs, printed whole (below) as
    // `tervane --version` prints it.
    app.set_version_flag("--version", std::string(), "Print the version record and exit");

    CommandRunner runner;
    AddSearchCommand(app, runner);
    AddPairCommand(app, runner);
    AddDrawCommand(app, runner);
    AddGearsCommand(app, runner);
    AddChartCommand(app, runner);
    AddClockCommand(app, runner);

    const auto known = [&app](const std::string& name) {
        const std::vector<CLI::App*> commands = app.get_subcommands({});
        return std::any_of(commands.begin(), commands.end(),
                           [&](const CLI::App* command) { return command->get_name() == name; });
    };
    if (args.empty())
        return Refuse(streams, "a command is required: " + CommandNames(app, " or "));
    if (args.front().empty() || (args.front().front() != '-' && !known(args.front())))
        return Refuse(streams, "unknown command " + QuoteUserText(args.front()) +
                                   "; the commands are " + CommandNames(app));

    // CLI11 wants the arguments last-first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, streams.out, streams.err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, streams.out, streams.err);
    } catch (const CLI::CallForVersion&) {
        streams.out << VersionRecordText();
        return 0;  // as for --help
    } catch (const CLI::ParseError& e) {
        return Refuse(streams, EscapeForMessage(e.what(), kParserMessageChars));
    }
    const std::vector<std::string> extras = app.remaining(true);
    if (!extras.empty()) {
        std::string message = extras.size() == 1 ? "unexpected argument" : "unexpected arguments";
        const std::size_t shown = std::min(extras.size(), kShownExtras);
        for (std::size_t i = 0; i < shown; ++i)
            message += ' ' + QuoteUserText(extras[i]);
        if (extras.size() > shown)
            message += " and " + std::to_string(extras.size() - shown) + " more";
        return Refuse(streams, message);
    }
    if (!runner)
        return kExitRefused;
    // A problem whose tables or answers outgrow the memory is refused as too
    // large; the searches' workers hand what they throw to this thread.
    try {
        return runner(streams);
    } catch (const std::bad_alloc&) {
        const std::vector<CLI::App*> chosen = app.get_subcommands();
        streams.err << "tervane-cli"
                    << (chosen.empty() ? std::string() : " " + chosen.front()->get_name())
                    << ": the problem is too large for the memory available\n";
        return kExitRefused;
    }
}

}  // namespace tervane::cli
