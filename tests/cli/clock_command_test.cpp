// tervane-cli clock, and --rank clock on search and gears, in process: the
// clock order on small cases ranked by hand, the seconds pendulum's going
// train, the motion work, the three formats and the refusals.
#include "cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace tervane::cli {
namespace {

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The first `gears` tooth counts of a line that starts with its error
// ("exact" or a sign) or, for search, with its two numbers; and the text
// after "meets ".
struct Listed {
    std::vector<int> teeth;
    std::string meets;
};
Listed ReadListed(const std::string& line, int skip, int gears) {
    std::istringstream in(line);
    std::string word;
    for (int i = 0; i < skip; ++i)
        in >> word;
    Listed listed;
    for (int g = 0; g < gears; ++g) {
        int t = 0;
        in >> t;
        listed.teeth.push_back(t);
    }
    const auto at = line.find("  meets ");
    if (at != std::string::npos)
        listed.meets = line.substr(at + 8);
    return listed;
}

// search over N1, N3 in 8-9 and N2, N4 in 16-18 for 4 exactly finds six
// trains, all with pinions (the smaller gear of each mesh) of 8 or 9 leaves:
//   8 18 9 16 and 9 16 8 18: 9:16 hunts, 8:18 does not; ratios 2.25, 1.78
//   8 16 8 16: no mesh hunts; both ratios 2; wheels 16 + 16
//   8 16 9 18 and 9 18 8 16: as above; wheels 16 + 18
//   9 18 9 18: wheels 18 + 18
// The list's own order is 8 16 8 16, 8 16 9 18, 8 18 9 16, ... (tooth counts).
TEST(SearchRankClock, ReordersTheListAsCheckedByHand) {
    const std::vector<std::string> args = {"search",  "--config", "double", "--target", "4",
                                           "--range", "0",        "--n1",   "8-9",      "--n2",
                                           "16-18",   "--n3",     "8-9",    "--n4",     "16-18"};
    const struct {
        std::vector<int> teeth;
        const char* meets;
    } byHand[] = {
        {{8, 18, 9, 16}, "exact 8-leaf"},      {{9, 16, 8, 18}, "exact 8-leaf"},
        {{8, 16, 8, 16}, "exact 8-leaf even"}, {{8, 16, 9, 18}, "exact 8-leaf even"},
        {{9, 18, 8, 16}, "exact 8-leaf even"}, {{9, 18, 9, 18}, "exact 8-leaf even"},
    };
    const CliRun plain = RunTool(args);
    ASSERT_EQ(plain.status, kExitSolutions) << plain.err;
    const std::vector<std::string> plainLines = plain.OutLines();
    ASSERT_EQ(plainLines.size(), 6u) << plain.out;
    EXPECT_EQ(ReadListed(plainLines[2], 2, 4).teeth, (std::vector<int>{8, 18, 9, 16}));
    EXPECT_EQ(plainLines[0].find("meets"), std::string::npos);

    const CliRun ranked = RunTool(With(args, {"--rank", "clock"}));
    ASSERT_EQ(ranked.status, kExitSolutions) << ranked.err;
    const std::vector<std::string> lines = ranked.OutLines();
    ASSERT_EQ(lines.size(), 6u) << ranked.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Listed listed = ReadListed(lines[i], 2, 4);
        EXPECT_EQ(listed.teeth, byHand[i].teeth) << lines[i];
        EXPECT_EQ(listed.meets, byHand[i].meets) << lines[i];
        // The line itself is the list's line, the tag after it.
        EXPECT_NE(std::find(plainLines.begin(), plainLines.end(),
                            lines[i].substr(0, lines[i].find("  meets "))),
                  plainLines.end());
    }
    EXPECT_EQ(ranked.err, plain.err);

    const CliRun csv = RunTool(With(args, {"--rank", "clock", "--format", "csv"}));
    const std::vector<std::string> rows = csv.OutLines();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], "difference,reduction,N1,N2,N3,N4,meets");
    EXPECT_EQ(rows[1], "0,4,8,18,9,16,exact 8-leaf");
    EXPECT_EQ(rows[3], "0,4,8,16,8,16,exact 8-leaf even");

    // With the meshes checked the tag follows their columns, row by row.
    const CliRun checked = RunTool(
        With(args, {"--rank", "clock", "--check-mesh", "--module", "1", "--format", "csv"}));
    const std::vector<std::string> checkedRows = checked.OutLines();
    ASSERT_EQ(checkedRows.size(), 7u) << checked.err;
    EXPECT_EQ(checkedRows[0].substr(checkedRows[0].size() - 6), ",meets");
    for (std::size_t i = 0; i < 6; ++i) {
        std::string teeth;
        for (int t : byHand[i].teeth)
            teeth += "," + std::to_string(t);
        EXPECT_EQ(checkedRows[i + 1].rfind("0,4" + teeth + ",", 0), 0u) << checkedRows[i + 1];
        const std::string tail = std::string(",") + byHand[i].meets;
        EXPECT_EQ(checkedRows[i + 1].substr(checkedRows[i + 1].size() - tail.size()), tail);
    }

    const CliRun json = RunTool(With(args, {"--rank", "clock", "--format", "json"}));
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    ASSERT_EQ(doc["solutions"].size(), 6u);
    EXPECT_EQ(doc["solutions"][0]["teeth"], nlohmann::json({8, 18, 9, 16}));
    EXPECT_EQ(doc["solutions"][2]["meets"], nlohmann::json({"exact", "8-leaf", "even"}));
}

// gears over 7, 8 x2, 9, 16 x2, 18, 28 for 4, every arrangement: the 8- and
// 9-leaf trains first (those with a hunting mesh, then the rest by their
// wheels), then those with a 7-leaf pinion: one mesh that does not hunt
// (16/7 and 28/16: spread 1.31; 8/7 and 28/8: 3.06), then two.
TEST(GearsRankClock, ReordersTheTrainsAsCheckedByHand) {
    const std::vector<std::string> args = {
        "gears", "--set",   "7,8x2,9,16x2,18,28", "--target",      "4", "--range",
        "0",     "--shape", "compound",           "--arrangements"};
    const struct {
        std::vector<int> teeth;
        const char* meets;
    } byHand[] = {
        {{8, 18, 9, 16}, "exact 8-leaf"},
        {{9, 16, 8, 18}, "exact 8-leaf"},
        {{8, 16, 8, 16}, "exact 8-leaf even"},
        {{8, 16, 9, 18}, "exact 8-leaf even"},
        {{9, 18, 8, 16}, "exact 8-leaf even"},
        {{7, 16, 16, 28}, "exact"},
        {{16, 28, 7, 16}, "exact"},
        {{7, 8, 8, 28}, "exact"},
        {{8, 28, 7, 8}, "exact"},
        {{7, 28, 8, 8}, "exact"},
        {{8, 8, 7, 28}, "exact"},
        {{7, 28, 16, 16}, "exact"},
        {{16, 16, 7, 28}, "exact"},
    };
    const CliRun plain = RunTool(args);
    ASSERT_EQ(plain.status, kExitSolutions) << plain.err;
    // The default order is as it was: the most hunting meshes first.
    EXPECT_EQ(ReadListed(plain.OutLines().at(0), 1, 4).teeth, (std::vector<int>{7, 8, 8, 28}));

    const CliRun ranked = RunTool(With(args, {"--rank", "clock"}));
    ASSERT_EQ(ranked.status, kExitSolutions) << ranked.err;
    const std::vector<std::string> lines = ranked.OutLines();
    ASSERT_EQ(lines.size(), std::size(byHand)) << ranked.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Listed listed = ReadListed(lines[i], 1, 4);
        EXPECT_EQ(listed.teeth, byHand[i].teeth) << lines[i];
        EXPECT_EQ(listed.meets, byHand[i].meets) << lines[i];
    }
    // Kept to the best two, the best two of that order.
    const CliRun two = RunTool(With(args, {"--rank", "clock", "--max", "2"}));
    ASSERT_EQ(two.OutLines().size(), 2u);
    EXPECT_EQ(ReadListed(two.OutLines()[1], 1, 4).teeth, (std::vector<int>{9, 16, 8, 18}));

    const CliRun csv = RunTool(With(args, {"--rank", "clock", "--format", "csv"}));
    ASSERT_GE(csv.OutLines().size(), 2u);
    EXPECT_EQ(csv.OutLines()[0],
              "exact,N1,N2,N3,N4,reduction,fraction,error,errorPpm,"
              "arrangements,withinAccuracy,meets");
    EXPECT_EQ(csv.OutLines()[1], "true,8,18,9,16,4,4/1,0,0,4,true,exact 8-leaf");
    const nlohmann::json json =
        nlohmann::json::parse(RunTool(With(args, {"--rank", "clock", "--format", "json"})).out);
    EXPECT_EQ(json["problem"]["rank"], "clock");
    EXPECT_EQ(json["trains"][2]["meets"], nlohmann::json({"exact", "8-leaf", "even"}));
}

const std::vector<std::string> kSeconds = {"clock",     "--pendulum", "0.994m",   "--escape", "30",
                                           "--pinions", "6-12",       "--wheels", "48-120"};

bool IsSixtyTrain(const nlohmann::json& teeth) {
    return teeth == nlohmann::json({60, 8, 64, 8}) || teeth == nlohmann::json({64, 8, 60, 8});
}

TEST(ClockCommand, TheSecondsPendulumWithThirtyTeethFindsSixtyEightSixtyFourEight) {
    const CliRun run = RunTool(With(kSeconds, {"--format", "json"}));
    ASSERT_EQ(run.status, kExitSolutions) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    EXPECT_NEAR(doc["clock"]["beatSeconds"].get<double>(), 1.0001905, 1e-7);
    EXPECT_NEAR(doc["clock"]["beatsPerHour"].get<double>(), 3599.3143, 1e-4);
    EXPECT_EQ(doc["clock"]["stepUp"].get<double>(), 60.0);
    EXPECT_EQ(doc["clock"]["gravity"].get<double>(), 9.80665);
    const nlohmann::json& trains = doc["trains"];
    ASSERT_EQ(trains.size(), 20u);  // the best 20 by default
    int place = -1;
    for (std::size_t i = 0; i < trains.size(); ++i) {
        // Each wheel (48-120) drives a pinion (6-12), stepping up 60 exactly.
        const nlohmann::json& t = trains[i]["teeth"];
        EXPECT_EQ(t[0].get<int>() * t[2].get<int>(), 60 * t[1].get<int>() * t[3].get<int>());
        EXPECT_GE(t[0].get<int>(), 48);
        EXPECT_LE(t[1].get<int>(), 12);
        EXPECT_TRUE(trains[i]["exact"].get<bool>());
        if (IsSixtyTrain(t))
            place = static_cast<int>(i);
    }
    ASSERT_GE(place, 0) << run.out;
    EXPECT_EQ(trains[place]["meets"], nlohmann::json({"exact", "8-leaf", "even"}));
    // Ahead of it only trains that hunt on more meshes (it hunts on none).
    for (int i = 0; i < place; ++i) {
        const nlohmann::json& m = trains[i]["meets"];
        EXPECT_NE(std::find(m.begin(), m.end(), "8-leaf"), m.end()) << trains[i];
    }

    // In lines: the figures first, then the same trains.
    const CliRun lines = RunTool(kSeconds);
    ASSERT_EQ(lines.status, kExitSolutions);
    const std::vector<std::string> text = lines.OutLines();
    ASSERT_EQ(text.size(), 21u);
    EXPECT_EQ(text[0].rfind("pendulum 0.994 m at g = 9.80665 m/s^2: beat pi sqrt(L/g) = "
                            "1.0001905 s, 3599.31432 beats per hour; escape wheel 30 teeth: "
                            "step-up from the centre arbor 59.9885719, taken as 60",
                            0),
              0u)
        << text[0];
    EXPECT_EQ(text[place + 1].substr(0, 32), "exact    60     8    64     8  0");
    EXPECT_EQ(lines.err, "122 going trains found, the best 20 listed in the clock order.\n");
}

TEST(ClockCommand, BeatsPerHourGiveTheTrainsOfTheirPendulum) {
    const CliRun byBeats = RunTool({"clock", "--bph", "3600", "--escape", "30", "--pinions", "6-12",
                                    "--wheels", "48-120", "--format", "csv"});
    const CliRun byLength = RunTool(With(kSeconds, {"--format", "csv", "--ppm", "0"}));
    ASSERT_EQ(byBeats.status, kExitSolutions) << byBeats.err;
    EXPECT_EQ(byBeats.out, byLength.out);
    // A half-seconds pendulum (7200 bph, 0.2484 m) with 30 teeth steps up 120.
    const CliRun half = RunTool(
        {"clock", "--pendulum", "248.4mm", "--escape", "30", "--ppm", "0", "--format", "json"});
    const nlohmann::json doc = nlohmann::json::parse(half.out);
    EXPECT_NEAR(doc["clock"]["beatsPerHour"].get<double>(), 7200, 1.0);
    EXPECT_EQ(doc["clock"]["stepUp"].get<double>(), 120.0);
    for (const auto& t : doc["trains"])
        EXPECT_EQ(t["fraction"], "1/120");
}

TEST(ClockCommand, MotionWorkWithTwoModulesListsEqualCentreDistances) {
    const CliRun run = RunTool({"clock", "--motion-work", "--module", "0.5,0.4", "--tolerance",
                                "0.01", "--format", "json"});
    ASSERT_EQ(run.status, kExitSolutions) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    ASSERT_FALSE(doc["trains"].empty());
    bool tenThirty = false;
    for (const auto& t : doc["trains"]) {
        const auto& n = t["teeth"];
        EXPECT_EQ(t["fraction"], "12/1");
        const double first = 0.5 * (n[0].get<int>() + n[1].get<int>()) / 2;
        const double second = 0.4 * (n[2].get<int>() + n[3].get<int>()) / 2;
        EXPECT_NEAR(first, second, 0.01);
        EXPECT_NEAR(t["centresMm"][0].get<double>(), first, 1e-12);
        EXPECT_NEAR(t["centresMm"][1].get<double>(), second, 1e-12);
        tenThirty |= n == nlohmann::json({10, 30, 10, 40});
    }
    EXPECT_TRUE(tenThirty);
    // 30:30 then 6:72 from a stock, at modules 1.3 and 1 (39 mm each).
    const CliRun stock =
        RunTool({"clock", "--motion-work", "--set", "30x2,6,72,8", "--module", "1.3,1"});
    ASSERT_EQ(stock.status, kExitSolutions) << stock.err;
    ASSERT_EQ(stock.OutLines().size(), 2u) << stock.out;
    EXPECT_EQ(stock.OutLines()[1].substr(0, 29), "exact    30    30     6    72");
    EXPECT_NE(stock.OutLines()[1].find("centres 39 mm, 39 mm"), std::string::npos);
}

TEST(ClockCommand, MotionWorkWithOneModuleFindsTenThirtyEightThirtyTwo) {
    const CliRun run =
        RunTool({"clock", "--motion-work", "--pinions", "8-10", "--wheels", "30-32"});
    ASSERT_EQ(run.status, kExitSolutions) << run.err;
    const std::vector<std::string> lines = run.OutLines();
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0],
              "motion work 12:1, the hour wheel on the minute arbor's axis; one module, "
              "N1 + N2 = N3 + N4");
    EXPECT_EQ(lines[1],
              "exact     8    32    10    30  12 = 12/1  error 0 (0 ppm)  2 arrangements  "
              "meets exact 8-leaf");
}

struct Refusal {
    std::string name;
    std::vector<std::string> args;
    std::string message;
};

class ClockRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(ClockRefusalTest, RefusesWithTheOptionAndWhy) {
    const CliRun run = RunTool(GetParam().args);
    EXPECT_EQ(run.status, kExitRefused);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, ClockRefusalTest,
    ::testing::Values(
        Refusal{"LengthInFeet",
                {"clock", "--pendulum", "3.26ft"},
                "tervane-cli clock: --pendulum: expected a length with its unit, m, cm, mm or in "
                "(0.994m), not '3.26ft'"},
        Refusal{"LengthWithoutUnit",
                {"clock", "--pendulum", "0.994"},
                "tervane-cli clock: --pendulum: expected a length with its unit, m, cm, mm or in "
                "(0.994m), not '0.994'"},
        Refusal{"EscapeZero",
                {"clock", "--bph", "3600", "--escape", "0"},
                "tervane-cli clock: --escape: expected the escape wheel's teeth, 1 to 32767, not "
                "'0'"},
        Refusal{"BothPendulumAndBeats",
                {"clock", "--pendulum", "0.994m", "--bph", "3600"},
                "tervane-cli clock: --bph: give either --pendulum or --bph, not both"},
        Refusal{"NoPendulum",
                {"clock"},
                "tervane-cli clock: --pendulum: the pendulum is required: --pendulum 0.994m or "
                "--bph 3600"},
        Refusal{"FourMeshes",
                {"clock", "--bph", "3600", "--meshes", "4"},
                "tervane-cli clock: --meshes: expected 2 or 3, not '4'"},
        Refusal{"BadFormat",
                {"clock", "--bph", "3600", "--format", "xml"},
                "tervane-cli clock: --format: expected lines, csv or json, got 'xml'"},
        Refusal{"RankUnknown",
                {"gears", "--set", "20-40", "--target", "2", "--rank", "lathe"},
                "tervane-cli gears: --rank: expected default or clock, got 'lathe'"},
        Refusal{"SearchRankUnknown",
                {"search", "--rank", "best"},
                "tervane-cli search: --rank: expected default or clock, got 'best'"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

}  // namespace
}  // namespace tervane::cli
