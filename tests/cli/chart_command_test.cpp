// tervane-cli gears and chart on a lathe: trains that fit the banjo and
// clear the shafts, the simplest first, and the thread chart.
#include "cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace tervane::cli {
namespace {

// A mini lathe: its gears, a 1.5 mm leadscrew, module 1, the banjo's
// limits (A-B at least 34 mm, C-D at least 44 mm, a reach of at least 82).
const std::vector<std::string> kMiniLathe = {"--set",
                                             "20x2,21,30,35,40x2,45,50,55,57,60,65,80x2",
                                             "--leadscrew",
                                             "1.5mm",
                                             "--module",
                                             "1",
                                             "--min-distance",
                                             "82",
                                             "--first-mesh-min",
                                             "34",
                                             "--last-mesh-min",
                                             "44"};

std::vector<std::string> Args(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// 36 TPI: of 21 55 80 65 and 21 65 80 55 (the same gears and ratio) only
// the second clears the shafts: the 80 on the stud reaches the spindle-side
// shaft in the first. The train is listed in its first arrangement that fits.
TEST(GearsOnALathe, ListsEachTrainInItsFirstArrangementThatFits) {
    const CliRun run = RunTool(Args(
        {"gears", "--shape", "compound", "--thread", "36tpi", "--format", "json", "--max", "1000"},
        kMiniLathe));
    ASSERT_EQ(run.status, kExitSolutions) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_TRUE(j["fitChecked"].get<bool>());
    bool seen = false;
    for (const auto& train : j["trains"]) {
        const auto teeth = train["teeth"].get<std::vector<int>>();
        EXPECT_NE(teeth, (std::vector<int>{21, 55, 80, 65}));
        seen = seen || teeth == std::vector<int>{21, 65, 80, 55};
    }
    EXPECT_TRUE(seen) << run.out;

    // Without a tooth size nothing is checked, and the summary says so.
    const CliRun unchecked = RunTool({"gears", "--set", "20x2,21,30,35,40x2,45,50,55,57,60,65,80x2",
                                      "--shape", "compound", "--thread", "36tpi", "--leadscrew",
                                      "1.5mm", "--format", "json", "--max", "1000"});
    const nlohmann::json u = nlohmann::json::parse(unchecked.out);
    EXPECT_FALSE(u["fitChecked"].get<bool>());
    EXPECT_NE(unchecked.err.find("fit not checked (no tooth size given)"), std::string::npos);
    EXPECT_GE(u["found"].get<int>(), j["found"].get<int>());
}

// A clock train, wheels 60 and 64 driving pinions of 8: 60 8 64 8 puts
// the 64 against the first arbor; 64 8 60 8 is listed instead.
TEST(GearsOnALathe, AClockTrainIsListedInAnArrangementThatFits) {
    const CliRun run = RunTool({"gears", "--set", "8x2,60,64", "--shape", "compound", "--target",
                                "1/60", "--range", "0", "--module", "1"});
    ASSERT_EQ(run.status, kExitSolutions) << run.err;
    EXPECT_EQ(run.OutLines().size(), 1u) << run.out;
    EXPECT_EQ(run.out.find("exact    64     8    60     8"), 0u) << run.out;
}

// A set whose every arrangement clashes is left out and counted: two
// 100s driving two 6s, the stud's 100 (outer radius 51 mm) 53 mm from the
// spindle's shaft, which clears a shaft of 1.5 mm radius but not one of 3.
TEST(GearsOnALathe, CountsTheTrainsLeftOutForNotClearingTheShafts) {
    const std::vector<std::string> args = {
        "gears",   "--set", "100x2,6x2", "--shape", "compound", "--target", "9/2500",
        "--range", "0",     "--module",  "1",       "--format", "json"};
    const CliRun fits = RunTool(args);
    const CliRun clashes = RunTool(Args(args, {"--shaft-radius", "3"}));
    const nlohmann::json f = nlohmann::json::parse(fits.out);
    const nlohmann::json c = nlohmann::json::parse(clashes.out);
    EXPECT_EQ(f["found"].get<int>(), 1);
    EXPECT_EQ(f["unmountable"].get<int>(), 0);
    EXPECT_EQ(c["found"].get<int>(), 0);
    EXPECT_EQ(c["unmountable"].get<int>(), 1);
    EXPECT_EQ(clashes.status, kExitNone);
    EXPECT_NE(clashes.err.find("; 1 train left out: no arrangement clears the shafts"),
              std::string::npos)
        << clashes.err;

    // The advice counts only trains that fit: a second 6 makes the train.
    const std::vector<std::string> buy = {"gears",    "--set",  "100x2,6", "--shape",  "compound",
                                          "--target", "9/2500", "--range", "0",        "--module",
                                          "1",        "--buy",  "6-6",     "--format", "json"};
    const nlohmann::json bought = nlohmann::json::parse(RunTool(buy).out);
    const nlohmann::json blocked =
        nlohmann::json::parse(RunTool(Args(buy, {"--shaft-radius", "3"})).out);
    ASSERT_EQ(bought["buy"]["options"].size(), 1u);
    EXPECT_EQ(bought["buy"]["options"][0]["trains"].get<int>(), 1);
    EXPECT_TRUE(blocked["buy"]["options"].empty());
}

// 16 TPI on an 8 TPI leadscrew: every shape is searched for a thread, and a
// simple train through an idler comes first.
TEST(GearsOnALathe, TheSimplestTrainComesFirstForAThread) {
    const CliRun run = RunTool({"gears", "--set", "20-80/5", "--thread", "16tpi", "--leadscrew",
                                "8tpi", "--range", "0", "--max", "3"});
    ASSERT_EQ(run.status, kExitSolutions) << run.err;
    const auto lines = run.OutLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].find("exact    20    40                        "), 0u) << run.out;
}

// 72 TPI at the old default accuracy finds nothing and lists the nearest;
// the relative default for a thread holds the published chart's train.
TEST(GearsOnALathe, AThreadIsSearchedToARelativeAccuracy) {
    const std::vector<std::string> set = {
        "--set",       "20x2,21,30,35,40x2,45,50,55,57,60,65,80x2",
        "--shape",     "compound",
        "--thread",    "72tpi",
        "--leadscrew", "1.5mm"};
    const CliRun tight = RunTool(Args(Args({"gears"}, set), {"--range", "0.001"}));
    EXPECT_EQ(tight.status, kExitNone);
    EXPECT_NE(tight.out.find("outside the accuracy"), std::string::npos) << tight.out;
    const CliRun relative = RunTool(Args({"gears"}, set));
    EXPECT_EQ(relative.status, kExitSolutions) << relative.err;
    EXPECT_NE(relative.out.find("    21    55    40    65"), std::string::npos) << relative.out;
}

TEST(ChartCommand, ChartsEveryThreadAndRefusesWhatItCannotRead) {
    const CliRun run = RunTool(Args({"chart", "--shape", "compound", "--thread",
                                     "10tpi,11tpi,72tpi,36tpi,16tpi", "--format", "csv"},
                                    kMiniLathe));
    ASSERT_EQ(run.status, kExitSolutions) << run.err;
    const auto lines = run.OutLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0],
              "thread,A,B,C,D,pitch,errorPpm,pitchError,pitchErrorUnit,sense,withinAccuracy,fit");
    EXPECT_EQ(lines[4].rfind("36tpi,21,65,80,55,", 0), 0u) << run.out;
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(",true,checked"), std::string::npos) << lines[i];

    // The json's problem is the whole request: given back, it repeats the chart.
    const CliRun json =
        RunTool(Args({"chart", "--shape", "compound", "--thread", "10tpi,36tpi", "--fewest-changes",
                      "--shaft-radius", "2", "--format", "json"},
                     kMiniLathe));
    ASSERT_EQ(json.status, kExitSolutions) << json.err;
    const nlohmann::json problem = nlohmann::json::parse(json.out)["problem"];
    EXPECT_EQ(problem["firstMeshMin"], "34");
    EXPECT_EQ(problem["lastMeshMin"], "44");
    EXPECT_EQ(problem["minDistance"], "82");
    EXPECT_EQ(problem["shaftRadius"], "2");
    EXPECT_EQ(problem["thread"], "10tpi,36tpi");
    EXPECT_TRUE(problem["fewestChanges"].get<bool>());
    std::vector<std::string> again = {"chart", "--format", "json"};
    const std::vector<std::string> options = OptionsOfProblem(problem);
    again.insert(again.end(), options.begin(), options.end());
    EXPECT_EQ(RunTool(again).out, json.out);

    const CliRun fewest = RunTool(Args({"chart", "--shape", "compound", "--thread",
                                        "10tpi,11tpi,72tpi,36tpi,16tpi", "--fewest-changes"},
                                       kMiniLathe));
    ASSERT_EQ(fewest.status, kExitSolutions) << fewest.err;
    EXPECT_NE(fewest.err.find("gear changes from row to row, the fewest there are."),
              std::string::npos)
        << fewest.err;

    const struct {
        std::vector<std::string> args;
        const char* starts;
    } refusals[] = {
        {{"chart", "--set", "20-80/5", "--leadscrew", "8tpi"},
         "tervane-cli chart: --thread: the threads to chart are required"},
        {{"chart", "--set", "20-80/5", "--leadscrew", "8tpi", "--thread", "1mm,metric"},
         "tervane-cli chart: --thread: 'metric' is neither a pitch"},
        {{"chart", "--set", "20-80/5", "--thread", "1mm"},
         "tervane-cli chart: --leadscrew: a chart needs the leadscrew's pitch"},
        {{"chart", "--set", "20-", "--leadscrew", "8tpi", "--thread", "1mm"},
         "tervane-cli chart: --set: "},
        {{"chart", "--set", "20-80/5", "--leadscrew", "8tpi", "--thread", "1mm", "--first-mesh-min",
          "30"},
         "tervane-cli chart: --first-mesh-min: --first-mesh-min needs the tooth size"},
    };
    for (const auto& r : refusals) {
        const CliRun refused = RunTool(r.args);
        EXPECT_EQ(refused.status, kExitRefused) << r.starts;
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err.rfind(r.starts, 0), 0u) << refused.err;
    }
}

}  // namespace
}  // namespace tervane::cli
