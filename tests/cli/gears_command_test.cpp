// tervane-cli gears in process: the answers, the three formats, the json
// that repeats a run, and the refusals.
#include "cli_run.h"

#include "cli/option_values.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace tervane::cli {
namespace {

const std::vector<std::string> kThreadExample = {
    "gears",  "--set",       "20-80/5,127", "--shape", "compound", "--thread",
    "1.25mm", "--leadscrew", "8tpi",        "--range", "0"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(GearsCommand, MetricThreadOnAnInchLeadscrewListsTheKnownTrain) {
    const CliRun run = RunTool(kThreadExample);
    ASSERT_EQ(run.status, kExitSolutions) << run.err;
    const std::vector<std::string> lines = run.OutLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "exact    25    20    40   127  2.54 = 127/50  error 0 (0 ppm)  cuts "
                        "1.25mm (0 mm per 100 mm)  4 arrangements"),
              lines.end())
        << run.out;
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("exact", 0), 0u) << line;
    const std::string count = std::to_string(lines.size());
    EXPECT_EQ(run.err,
              count + " trains found (" + count +
                  " exact listed); fit not checked (no tooth size given); decided exactly in "
                  "integers.\n");
}

TEST(GearsCommand, CsvNamesTheColumnsAndCarriesFullPrecision) {
    const CliRun run = RunTool(With(kThreadExample, {"--format", "csv"}));
    ASSERT_EQ(run.status, kExitSolutions) << run.err;
    const std::vector<std::string> lines = run.OutLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "exact,N1,N2,N3,N4,reduction,fraction,error,errorPpm,pitch_mm,pitchErrorMmPer100mm,"
              "arrangements,withinAccuracy");
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "true,25,20,40,127,2.54,127/50,0,0,1.25,0,4,true"),
        lines.end())
        << run.out;

    // An inexact one: the error in full and signed.
    const CliRun near =
        RunTool({"gears", "--set", "20-80/5,63", "--shape", "compound", "--thread", "1.25mm",
                 "--leadscrew", "8tpi", "--range", "0.01", "--format", "csv", "--max", "1"});
    ASSERT_EQ(near.status, kExitSolutions) << near.err;
    ASSERT_EQ(near.OutLines().size(), 2u);
    // 20/40 x 63/80: 160/63, 1/3150 short of 127/50.
    EXPECT_EQ(near.OutLines()[1],
              "false,20,40,63,80,2.5396825396825395,160/63,"
              "-0.00031746031746031746,-124.98437695288088,1.2501562500000001,"
              "0.012500000000000001,4,true")
        << near.out;
}

TEST(GearsCommand, JsonCarriesTheProblemSoARunCanBeRepeated) {
    const std::vector<std::string> args = {"gears",
                                           "--set",
                                           "20 25 30x2 40-60/10 127",
                                           "--shape",
                                           "double-compound",
                                           "--target",
                                           "2.54",
                                           "--ppm",
                                           "50",
                                           "--max",
                                           "7",
                                           "--module",
                                           "1.5",
                                           "--max-distance",
                                           "150",
                                           "--no-undercut",
                                           "--format",
                                           "json"};
    const CliRun run = RunTool(args);
    ASSERT_EQ(run.status, kExitSolutions) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    const nlohmann::json& problem = json["problem"];
    EXPECT_EQ(problem["set"], "20,25,30x2,40-60/10,127");
    EXPECT_EQ(problem["shape"], "double-compound");
    EXPECT_EQ(json["decidedExactly"], true);
    EXPECT_LE(json["trains"].size(), 7u);
    ASSERT_FALSE(json["trains"].empty());
    EXPECT_EQ(json["trains"][0]["teeth"].size(), 6u);

    // The problem's members are the options: give them back and get the same.
    std::vector<std::string> again = {"gears", "--format", "json"};
    const std::vector<std::string> options = OptionsOfProblem(problem);
    again.insert(again.end(), options.begin(), options.end());
    const CliRun repeated = RunTool(again);
    EXPECT_EQ(repeated.status, kExitSolutions) << repeated.err;
    EXPECT_EQ(repeated.out, run.out);
}

TEST(GearsCommand, MaxKeepsTheBestNotTheFirstFound) {
    const std::vector<std::string> args = {"gears",   "--set", "20-60",    "--target", "3.14159",
                                           "--range", "0.001", "--format", "csv"};
    const CliRun all = RunTool(With(args, {"--max", "1000000"}));
    const CliRun best = RunTool(With(args, {"--max", "3"}));
    ASSERT_EQ(all.status, kExitSolutions);
    ASSERT_EQ(best.status, kExitSolutions);
    const auto lines = all.OutLines();
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(best.OutLines(), std::vector<std::string>(lines.begin(), lines.begin() + 4));
    EXPECT_NE(best.err.find(", the best 3 listed"), std::string::npos) << best.err;
}

TEST(GearsCommand, SetFileAndArrangements) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tervane-gears-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "lathe.txt").string();
    std::ofstream(file) << "# my lathe\n20-80/5   # the usual ones\n127\n";
    const CliRun fromFile =
        RunTool({"gears", "--set-file", file, "--shape", "compound", "--thread", "1.25mm",
                 "--leadscrew", "8tpi", "--range", "0", "--arrangements"});
    const CliRun missing =
        RunTool({"gears", "--set-file", (dir / "none.txt").string(), "--target", "2"});
    std::filesystem::remove_all(dir);

    ASSERT_EQ(fromFile.status, kExitSolutions) << fromFile.err;
    const auto lines = fromFile.OutLines();
    // Seven sets of four arrangements each.
    EXPECT_EQ(lines.size(), 28u);
    for (const char* teeth : {"    25    20    40   127", "    25   127    40    20",
                              "    40    20    25   127", "    40   127    25    20"}) {
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(teeth) == 5; }),
                  1)
            << teeth;
    }
    EXPECT_EQ(missing.status, kExitRefused);
    EXPECT_EQ(missing.err.rfind("tervane-cli gears: --set-file: cannot read '", 0), 0u)
        << missing.err;
}

// What the gear set file's path may hold instead of a regular file of a
// gear set's size: each is refused at once (a FIFO is not waited on, a
// device not read), naming the file and what it is.
TEST(GearsCommand, SetFileIsARegularFileOfAtMostOneMebibyte) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tervane-set-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "folder");
    const std::filesystem::path socketPath = dir / "socket";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A sparse file of 1 GiB: refused by its size, before a byte is read.
    { const std::ofstream sparse(dir / "sparse"); }
    std::filesystem::resize_file(dir / "sparse", std::uintmax_t{1} << 30);
    // One byte over the limit, and exactly at it (comments, then a set).
    const std::string set = "20-80/5\n127\n";
    std::ofstream(dir / "over") << std::string(1024 * 1024 + 1 - set.size(), '#') << '\n' << set;
    std::ofstream(dir / "full") << '#' << std::string(1024 * 1024 - 2 - set.size(), 'x') << '\n'
                                << set;
    ASSERT_EQ(std::filesystem::file_size(dir / "full"), 1024u * 1024u);

    const struct {
        const char* name;
        std::string path;
        const char* why;  // after "cannot read 'PATH': "
    } cases[] = {
        {"a FIFO", fifo.string(), "it is a FIFO, not a regular file"},
        {"a folder", (dir / "folder").string(), "it is a folder, not a regular file"},
        {"an endless device", "/dev/zero", "it is a character device, not a regular file"},
        {"an empty device", "/dev/null", "it is a character device, not a regular file"},
        {"a socket", socketPath.string(), "it is a socket, not a regular file"},
        {"a sparse 1 GiB file", (dir / "sparse").string(), "it is larger than 1 MiB"},
        {"one byte too many", (dir / "over").string(), "it is larger than 1 MiB"},
        {"nothing there", (dir / "none").string(), "No such file or directory"},
        // A regular file that cannot be read past its start.
        {"a read error", "/proc/self/mem", "Input/output error"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunTool({"gears", "--set-file", c.path, "--target", "2"});
        EXPECT_EQ(run.status, kExitRefused) << c.name;
        EXPECT_EQ(run.err, "tervane-cli gears: --set-file: cannot read " + QuoteArgument(c.path) +
                               ": " + c.why + "\n")
            << c.name;
        EXPECT_TRUE(run.out.empty()) << c.name;
    }
    const CliRun full = RunTool({"gears", "--set-file", (dir / "full").string(), "--thread",
                                 "1.25mm", "--leadscrew", "8tpi", "--range", "0"});
    EXPECT_EQ(full.status, kExitSolutions) << full.err;
    ::close(sock);
    std::filesystem::remove_all(dir);
}

// A file that starts with a UTF-8 byte-order mark (as some editors write
// one) reads as the same set without it; a mark anywhere else is no gear.
TEST(GearsCommand, SetFileMayStartWithAByteOrderMark) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tervane-bom-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "plain.txt") << "20-80/5\n127\n";
    std::ofstream(dir / "bom.txt") << "\xEF\xBB\xBF"
                                   << "20-80/5\n127\n";
    std::ofstream(dir / "late.txt") << "20-80/5\n\xEF\xBB\xBF"
                                    << "127\n";
    const auto run = [&](const char* name) {
        return RunTool({"gears", "--set-file", (dir / name).string(), "--thread", "1.25mm",
                        "--leadscrew", "8tpi", "--range", "0"});
    };
    const CliRun plain = run("plain.txt");
    const CliRun bom = run("bom.txt");
    const CliRun late = run("late.txt");
    std::filesystem::remove_all(dir);
    ASSERT_EQ(plain.status, kExitSolutions) << plain.err;
    EXPECT_EQ(bom.status, kExitSolutions) << bom.err;
    EXPECT_EQ(bom.out, plain.out);
    EXPECT_EQ(late.status, kExitRefused);
    EXPECT_NE(late.err.find("--set-file: "), std::string::npos) << late.err;
}

TEST(GearsCommand, HelpStatesTheSetFilesLimit) {
    const CliRun help = RunTool({"gears", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("a regular file of at most 1 MiB"), std::string::npos) << help.out;
}

TEST(GearsCommand, NoTrainSaysWhy) {
    const CliRun run = RunTool({"gears", "--set", "20-80/5", "--shape", "compound", "--thread",
                                "1.25mm", "--leadscrew", "8tpi", "--range", "0"});
    EXPECT_EQ(run.status, kExitNone);
    // The nearest are listed all the same, each marked as outside the accuracy.
    EXPECT_EQ(run.out,
              "  -      35    50    45    80  2.5396825396825395 = 160/63  error -0.00031746 "
              "(-125 ppm)  cuts 1.25015625mm (+0.0125 mm per 100 mm)  4 arrangements  outside "
              "the accuracy\n"
              "  -      20    55    65    60  2.5384615384615383 = 33/13  error -0.00153846 "
              "(-605.7 ppm)  cuts 1.250757576mm (+0.0606 mm per 100 mm)  4 arrangements  outside "
              "the accuracy\n"
              "  -      25    55    65    75  2.5384615384615383 = 33/13  error -0.00153846 "
              "(-605.7 ppm)  cuts 1.250757576mm (+0.0606 mm per 100 mm)  4 arrangements  outside "
              "the accuracy\n");
    EXPECT_EQ(run.err,
              "No train found: every exact train needs a driven gear whose tooth count is a "
              "multiple of 127, and the set has none; the nearest 3 listed, outside the "
              "accuracy; fit not checked (no tooth size given); decided exactly in integers.\n");
}

TEST(GearsCommand, PiTargetsSayTheyAreDecidedInDoubles) {
    const CliRun run = RunTool({"gears", "--set", "20-80/5,127", "--thread", "1mod", "--leadscrew",
                                "3mm", "--range", "0.001", "--format", "json"});
    ASSERT_EQ(run.status, kExitSolutions) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["decidedExactly"], false);
    EXPECT_EQ(json["trains"][0]["exact"], false);
    EXPECT_EQ(json["trains"][0]["pitchErrorUnit"], "mm per 100 mm");
    EXPECT_NE(run.err.find("decided in double precision (the target involves pi)"),
              std::string::npos);
}

TEST(GearsCommand, WhichGearToBuy) {
    const CliRun run =
        RunTool({"gears", "--set", "20-80/5", "--shape", "compound", "--thread", "1.25mm",
                 "--leadscrew", "8tpi", "--range", "0", "--buy", "100-130", "--format", "csv"});
    ASSERT_EQ(run.status, kExitSolutions) << run.err;
    const auto lines = run.OutLines();
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], "teeth,trains,exact,error,errorPpm,N1,N2,N3,N4");
    EXPECT_EQ(lines[1].rfind("127,", 0), 0u);
    EXPECT_EQ(run.err,
              "The set alone gives no train. 1 of 31 gears tried give a train; decided exactly in "
              "integers.\n");

    const CliRun already = RunTool(With(kThreadExample, {"--buy", "20-21"}));
    EXPECT_EQ(already.status, kExitSolutions);
    EXPECT_EQ(already.err.rfind("The set alone already has exact trains (7 meet the problem).", 0),
              0u)
        << already.err;
}

TEST(GearsCommand, RefusesBadInputNamingTheOption) {
    const struct {
        std::vector<std::string> args;
        const char* start;
    } cases[] = {
        {{"gears", "--target", "2"}, "--set: the gear set is required"},
        {{"gears", "--set", "20-80/0", "--target", "2"}, "--set: the gear item '20-80/0'"},
        {{"gears", "--set", "20-40", "--shape", "triple", "--target", "2"}, "--shape: expected"},
        {{"gears", "--set", "20-40"}, "--target: a target"},
        {{"gears", "--set", "20-40", "--target", "0"}, "--target: the reduction must be above 0"},
        {{"gears", "--set", "20-40", "--target", "-2"}, "--target: expected a reduction"},
        {{"gears", "--set", "20-40", "--target", "2", "--thread", "1mm"}, "--thread: give either"},
        {{"gears", "--set", "20-40", "--thread", "1mm"}, "--leadscrew: a thread needs"},
        {{"gears", "--set", "20-40", "--thread", "1in", "--leadscrew", "8tpi"},
         "--thread: expected"},
        {{"gears", "--set", "20-40", "--target", "2", "--leadscrew", "8tpi"},
         "--leadscrew: a leadscrew"},
        {{"gears", "--set", "20-40", "--thread", "1mm", "--leadscrew", "8tpi", "--fixed", "0"},
         "--fixed:"},
        {{"gears", "--set", "20-40", "--target", "2", "--range", "x"}, "--range: expected"},
        {{"gears", "--set", "20-40", "--target", "2", "--range", "0", "--ppm", "1"},
         "--ppm: give either"},
        {{"gears", "--set", "20-40", "--target", "2", "--ppm", "2000000"}, "--ppm: expected"},
        {{"gears", "--set", "20-40", "--target", "2", "--max", "0"}, "--max: expected"},
        {{"gears", "--set", "20-40", "--target", "2", "--buy", "40-20"}, "--buy: expected"},
        {{"gears", "--set", "20-40", "--target", "2", "--max-distance", "100"},
         "--max-distance: --max-distance needs"},
        {{"gears", "--set", "20-40", "--target", "2", "--module", "1", "--pitch", "10"},
         "--pitch: give either"},
        {{"gears", "--set", "20-40", "--target", "2", "--module", "0"}, "--module: expected"},
        {{"gears", "--set", "20-40", "--target", "2", "--module", "1", "--min-distance", "9",
          "--max-distance", "8"},
         "--min-distance: the minimum"},
        {{"gears", "--set", "20-40", "--target", "2", "--format", "xml"}, "--format:"},
        {{"gears", "--set", "20-40", "--target", "0.1234567890123457"}, "--target: expected"},
        {{"gears", "--set", "1-400", "--shape", "double-compound", "--target", "2"},
         "--set: the set is too large for a double-compound search: 10586800 combinations of "
         "drivers, at most 5000000"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunTool(c.args);
        EXPECT_EQ(run.status, kExitRefused) << c.start;
        EXPECT_EQ(run.out, "");
        std::string expected = "tervane-cli gears: ";
        expected.append(c.start);
        EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(GearsCommand, LostOutputIsReported) {
    // A stream that has failed already, as a closed pipe has.
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(RunCli(kThreadExample, Streams{out, err, false}), kExitOutputLost);
    EXPECT_EQ(err.str().rfind("tervane-cli gears: could not write the output", 0), 0u) << err.str();
}

}  // namespace
}  // namespace tervane::cli
