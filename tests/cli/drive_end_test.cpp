// Which end drives: the same train stated from either end is checked alike,
// a pinion that truly drives is warned, and search takes a going train's
// step-up as its target.
#include "cli_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tervane::cli {
namespace {

using ::testing::HasSubstr;

class DriveEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tervane-drive-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    CliRun Draw(std::vector<std::string> teeth, std::vector<std::string> extra = {}) const {
        std::vector<std::string> args{"draw", "--teeth"};
        args.insert(args.end(), teeth.begin(), teeth.end());
        args.insert(args.end(), {"--module", "0.5", "--form", "cycloidal", "--output",
                                 (m_dir / "train.svg").string()});
        args.insert(args.end(), extra.begin(), extra.end());
        return RunTool(args);
    }

    std::filesystem::path m_dir;
};

// A mesh line without its gears' and shafts' names ("N1-N2: ", the
// driver's "(N1)", "N3 reaches shaft 1"), which differ when the train is
// stated from its other end.
std::string Findings(std::string line) {
    line = line.substr(line.find(": ") + 2);
    line = std::regex_replace(line, std::regex(R"( \(N[1-6]\))"), "");
    return std::regex_replace(line, std::regex(R"(N[1-6] reaches shaft [1-4])"),
                              "a gear reaches a shaft");
}

struct Contact {
    double ratio = 0.0;
    double approach = 0.0;
    double recess = 0.0;
};

Contact ContactOf(const std::string& line) {
    std::smatch match;
    const std::regex pattern(
        R"(contact ratio ([0-9.e+-]+) \(approach ([0-9.e+-]+), recess ([0-9.e+-]+)\))");
    if (!std::regex_search(line, match, pattern))
        return {};
    return {std::stod(match[1]), std::stod(match[2]), std::stod(match[3])};
}

TEST_F(DriveEnd, TheSameTrainStatedFromEitherEndGetsTheSameChecks) {
    const struct {
        std::vector<std::string> forward;   // from N1
        std::vector<std::string> backward;  // the same gears from the other end, --drive last
    } trains[] = {
        {{"80", "13"}, {"13", "80"}},
        {{"64", "8"}, {"8", "64"}},
        // A going train: centre wheel 60 driving a pinion of 8, its wheel 64
        // driving the escape pinion of 8.
        {{"60", "8", "64", "8"}, {"8", "64", "8", "60"}},
        {{"12", "36", "10", "40"}, {"40", "10", "36", "12"}},  // motion work: pinions drive
    };
    for (const auto& train : trains) {
        const CliRun forward = Draw(train.forward);
        const CliRun backward = Draw(train.backward, {"--drive", "last"});
        ASSERT_EQ(forward.status, 0) << forward.err;
        ASSERT_EQ(backward.status, 0) << backward.err;
        std::vector<std::string> ahead = forward.OutLines();
        std::vector<std::string> behind = backward.OutLines();
        ASSERT_EQ(ahead.size(), train.forward.size() / 2);
        ASSERT_EQ(behind.size(), ahead.size());
        // Stated backwards, the first mesh is the last.
        std::reverse(behind.begin(), behind.end());
        for (std::size_t m = 0; m < ahead.size(); ++m)
            EXPECT_EQ(Findings(ahead[m]), Findings(behind[m])) << train.forward[0];
    }
}

TEST_F(DriveEnd, APinionTrulyDrivingIsWarnedAWheelDrivingIsNot) {
    const struct {
        std::vector<std::string> teeth;
        std::string drive;
        bool pinionDrives;
        std::string driver;
    } cases[] = {
        {{"80", "13"}, "first", false, "N1"},
        {{"13", "80"}, "last", false, "N2"},
        {{"13", "80"}, "first", true, "N1"},
        {{"80", "13"}, "last", true, "N2"},
    };
    for (const auto& c : cases) {
        const CliRun run = Draw(c.teeth, {"--drive", c.drive});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string line = run.OutLines().at(0);
        if (c.pinionDrives) {
            EXPECT_THAT(line, HasSubstr("the pinion drives (" + c.driver + ")"));
            EXPECT_THAT(line, ::testing::EndsWith(", warning"));
        } else {
            EXPECT_THAT(line, HasSubstr("the wheel drives (" + c.driver + ")"));
            EXPECT_THAT(line, ::testing::EndsWith(", ok"));
        }
    }
}

TEST_F(DriveEnd, TheContactRatioIsThatOfTheRealDriver) {
    const Contact wheel = ContactOf(Draw({"80", "13"}).OutLines().at(0));
    const Contact pinion = ContactOf(Draw({"13", "80"}).OutLines().at(0));
    ASSERT_GT(wheel.ratio, 0.0);
    ASSERT_GT(pinion.ratio, 0.0);
    // The wheel's generated tip acts after the line of centres only; a
    // pinion driving engages before it too, on the two-way forms.
    EXPECT_EQ(wheel.approach, 0.0);
    EXPECT_NEAR(wheel.ratio, wheel.recess, 1e-12);
    EXPECT_GT(pinion.approach, 0.5);
    EXPECT_NEAR(pinion.ratio, pinion.approach + pinion.recess, 1e-12);
    EXPECT_GT(std::abs(pinion.ratio - wheel.ratio), 0.1);
}

TEST_F(DriveEnd, DriveAndPinionFormAreReadOrRefusedNamingTheOption) {
    const struct {
        std::vector<std::string> extra;
        std::string mentions;  // empty: accepted
    } cases[] = {
        {{"--drive", "sideways"}, "--drive: expected first or last, got 'sideways'"},
        {{"--pinion-form", "square"}, "--pinion-form: expected by-count, round, ogival or"},
        {{"--pinion-form", "round"}, ""},
        {{"--pinion-form", "high-ogival", "--drive", "last"}, ""},
    };
    for (const auto& c : cases) {
        const CliRun run = Draw({"60", "10"}, c.extra);
        if (c.mentions.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
        } else {
            EXPECT_EQ(run.status, 2);
            EXPECT_THAT(run.err, HasSubstr(c.mentions));
        }
    }
    // The form of a 10-leaf pinion is where the sources differ: the round
    // top's own row gives a shallower engagement than the choice by count.
    const std::string byCount = Draw({"60", "10"}).OutLines().at(0);
    const std::string round = Draw({"60", "10"}, {"--pinion-form", "round"}).OutLines().at(0);
    EXPECT_NE(byCount, round);
    EXPECT_THAT(round, HasSubstr("depth of engagement"));
}

const std::vector<std::string> kGoingTrain{"search", "--config", "double", "--n1", "48-120", "--n2",
                                           "6-12",   "--n3",     "48-120", "--n4", "6-12"};

std::vector<std::string> GoingTrain(std::vector<std::string> extra) {
    std::vector<std::string> args = kGoingTrain;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(SearchStepUp, AFractionTargetBelowOneFindsTheGoingTrainsOfTheSecondsPendulum) {
    const CliRun run = RunTool(GoingTrain({"--target", "1/60", "--range", "0", "--max", "1000"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = run.OutLines();
    EXPECT_EQ(lines.size(), 278u) << "each exact step-up of 60 over these ranges";
    EXPECT_THAT(run.err, HasSubstr("278 solutions found; the search finished."));
    const std::regex sixty8sixtyFour8(R"(^ +0\.000 +0\.017 +60 +8 +64 +8$)");
    const std::regex sixtyFour8sixty8(R"(^ +0\.000 +0\.017 +64 +8 +60 +8$)");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return std::regex_match(line, sixty8sixtyFour8);
    }));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return std::regex_match(line, sixtyFour8sixty8);
    }));
    // Every line steps up by 60 exactly: N1 N3 = 60 N2 N4.
    for (const std::string& line : lines) {
        std::istringstream in(line);
        double difference = 0.0, reduction = 0.0;
        long n1 = 0, n2 = 0, n3 = 0, n4 = 0;
        in >> difference >> reduction >> n1 >> n2 >> n3 >> n4;
        EXPECT_EQ(n1 * n3, 60 * n2 * n4) << line;
    }
    // At range 0 the exact ratios are the doubles' too: the double nearest
    // the fraction, typed as a decimal, lists the same.
    const CliRun decimal =
        RunTool(GoingTrain({"--target", "0.016666666666666666", "--range", "0", "--max", "1000"}));
    EXPECT_EQ(decimal.out, run.out);
}

// A fraction target is decided in integers, as `gears` decides it: 1/1 is
// 1/10 from 11/10, within a range of 0.1, where the doubles' test of the
// decimal 1.1 (its nearest double a little above) says no.
TEST(SearchStepUp, AFractionTargetIsDecidedInIntegers) {
    const std::vector<std::string> single = {"search", "--config", "single",  "--n1", "1",
                                             "--n2",   "1",        "--range", "0.1"};
    std::vector<std::string> fraction = single, decimal = single;
    fraction.insert(fraction.end(), {"--target", "11/10"});
    decimal.insert(decimal.end(), {"--target", "1.1"});
    const CliRun exact = RunTool(fraction);
    EXPECT_EQ(exact.status, 0) << exact.err;
    EXPECT_EQ(exact.out, "   0.100     1.000      1      1\n");
    const CliRun doubles = RunTool(decimal);
    EXPECT_EQ(doubles.status, 1) << doubles.err;
    EXPECT_EQ(doubles.out, "");
}

TEST(SearchStepUp, TheCheckedMeshesFollowTheDriveEnd) {
    const auto pinionDrives = [](const std::string& drive) {
        const CliRun run = RunTool(GoingTrain({"--target", "1/60", "--range", "0", "--max", "20",
                                               "--format", "json", "--check-mesh", "--module",
                                               "0.5", "--form", "cycloidal", "--drive", drive}));
        EXPECT_EQ(run.status, 0) << run.err;
        int driving = 0, meshes = 0;
        const nlohmann::json document = nlohmann::json::parse(run.out);
        for (const auto& solution : document["solutions"])
            for (const auto& mesh : solution["meshes"]) {
                ++meshes;
                driving += mesh["pinionDrives"].get<bool>() ? 1 : 0;
            }
        EXPECT_EQ(meshes, 40);
        return driving;
    };
    // N1 and N3 are the wheels: driven from N1 no pinion drives; driven
    // from the escape side every pinion does.
    EXPECT_EQ(pinionDrives("first"), 0);
    EXPECT_EQ(pinionDrives("last"), 40);
    const CliRun without = RunTool(GoingTrain({"--target", "1/60", "--drive", "last"}));
    EXPECT_EQ(without.status, 2);
    EXPECT_THAT(without.err, HasSubstr("--drive: only with --check-mesh"));
}

}  // namespace
}  // namespace tervane::cli
