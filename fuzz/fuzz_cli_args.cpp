// The command line's argument handling, in process. The input is the
// argument list, arguments separated by NUL bytes. A search that runs long
// is stopped by a SIGINT from a timer, as Ctrl-C would. Checked beyond
// crashes: the exit status is one of the documented ones (0, 1, 2, 3 and
// 130); a refusal prints nothing on stdout and one short line on stderr
// (and the hint to the usage) with no raw control character, and so does
// a file that cannot be written (draw --output into a missing folder).
#include "cli/cli_app.h"
#include "cli/command.h"
#include "scratch_folder.h"

#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxArguments = 24;

constexpr long kStopAfterNanoseconds = 20'000'000;  // 20 ms

void Check(bool condition, const char* what, const std::string& err) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_cli_args: %s\n--- stderr:\n%s\n", what, err.c_str());
        std::abort();
    }
}

// A one-shot timer that raises SIGINT, with SIGINT ignored outside the
// search (the search installs its own handler while it runs).
class StopTimer {
public:
    StopTimer() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &m_previous);
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGINT;
        if (timer_create(CLOCK_MONOTONIC, &event, &m_timer) == 0) {
            m_created = true;
            itimerspec when{};
            when.it_value.tv_nsec = kStopAfterNanoseconds;
            timer_settime(m_timer, 0, &when, nullptr);
        }
    }
    ~StopTimer() {
        if (m_created)
            timer_delete(m_timer);
        sigaction(SIGINT, &m_previous, nullptr);
    }
    StopTimer(const StopTimer&) = delete;
    StopTimer& operator=(const StopTimer&) = delete;

private:
    struct sigaction m_previous {};
    timer_t m_timer{};
    bool m_created = false;
};

// Whether the argument names a drawing outside the working directory (a
// path from the root, or one that climbs): draw would write it there.
bool DrawsOutside(std::string argument) {
    if (argument.rfind("--", 0) == 0 && argument.find('=') != std::string::npos)
        argument.erase(0, argument.find('=') + 1);
    std::string end = argument.substr(argument.size() < 4 ? 0 : argument.size() - 4);
    for (char& c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool drawing = end == ".svg" || end == ".png" || end == ".pdf";
    return drawing && (argument.front() == '/' || argument.find("..") != std::string::npos);
}

// One line on stderr (and the hint to the usage after a refusal), nothing
// on stdout.
void CheckOneLine(const std::string& out, const std::string& errText, bool refusal) {
    Check(out.empty(), "a refusal wrote to stdout", errText);
    Check(!errText.empty() && errText.size() < 600, "a refusal is empty or long", errText);
    const std::size_t end = errText.find('\n');
    Check(end != std::string::npos, "a refusal without a line break", errText);
    const std::string rest = errText.substr(end + 1);
    Check(rest.empty() || (refusal && rest == "Run 'tervane-cli --help' for the usage.\n"),
          "a refusal of more than one line", errText);
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(errText[i]);
        Check(c >= 0x20 && c != 0x7f, "a control character in a refusal", errText);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            if (args.size() == kMaxArguments)
                return 0;
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    if (size == 0)
        args.clear();
    for (const std::string& argument : args) {
        if (DrawsOutside(argument))
            return 0;
    }

    std::ostringstream out;
    std::ostringstream err;
    int status = -1;
    {
        StopTimer stop;
        status = tervane::cli::RunCli(args, tervane::cli::Streams{out, err, false});
    }
    const std::string errText = err.str();
    using namespace tervane::cli;
    Check(status == kExitSolutions || status == kExitNone || status == kExitRefused ||
              status == kExitOutputLost || status == kExitInterrupted,
          "unknown exit status", errText);
    if (status == kExitRefused || status == kExitOutputLost)
        CheckOneLine(out.str(), errText, status == kExitRefused);
    return 0;
}

// draw writes the files it is asked for: they go into the run's own
// folder, its working directory, never elsewhere.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (!tervane::fuzz::EnterScratchFolder(argc, argv, "fuzz-cli")) {
        std::fprintf(stderr, "fuzz_cli_args: no scratch folder\n");
        std::abort();
    }
    return 0;
}
