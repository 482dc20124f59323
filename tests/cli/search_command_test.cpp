#include "cli_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>

namespace tervane::cli {
namespace {

using ::testing::HasSubstr;

TEST(SearchCommand, DefaultsFindTheSingleReductionSolution) {
    const CliRun run = RunTool({"search"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "   0.001     2.087     23     48\n");
    EXPECT_THAT(run.err, HasSubstr("1 solution found"));
}

TEST(SearchCommand, DoubleReductionListsAllInListOrder) {
    const CliRun run = RunTool({"search", "--config", "double"});
    EXPECT_EQ(run.status, 0);
    const auto lines = run.OutLines();
    ASSERT_EQ(lines.size(), 173u);
    EXPECT_EQ(lines.front(), "   0.000     2.086     20     27     22     34");
    EXPECT_EQ(lines[1], "   0.000     2.086     20     34     22     27");
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
}

TEST(SearchCommand, LimitKeepsTheFirstSolutionsInSearchOrderAndSaysSo) {
    const CliRun run = RunTool({"search", "--config", "1", "--max", "5"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "   0.000     2.086     20     27     22     34\n"
              "   0.001     2.087     20     24     23     40\n"
              "   0.001     2.087     20     30     23     32\n"
              "   0.001     2.087     20     31     26     35\n"
              "   0.001     2.087     20     32     23     30\n");
    EXPECT_THAT(run.err, HasSubstr("maximum of 5 was reached"));
    EXPECT_THAT(run.err, HasSubstr("other solutions may exist"));
}

TEST(SearchCommand, NoSolutionExitsOneWithNothingOnStdout) {
    const CliRun run = RunTool({"search", "--target", "3.14159", "--range", "0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr("did not converge"));
}

TEST(SearchCommand, FixedGearAndEveryConfigurationName) {
    const std::vector<std::pair<std::string, int>> expected{
        {"single", 1},       {"double", 173},    {"double-n1-n3", 13},
        {"double-n2-n4", 9}, {"double-both", 1}, {"4", 1}};
    for (const auto& [name, count] : expected) {
        const CliRun run = RunTool({"search", "--config", name});
        EXPECT_EQ(run.OutLines().size(), static_cast<std::size_t>(count)) << name;
    }
    const CliRun fixed = RunTool({"search", "--n1", "23", "--n2", "40-60"});
    EXPECT_EQ(fixed.out, "   0.001     2.087     23     48\n");
}

TEST(SearchCommand, CsvAndJsonCarryFullPrecisionInListOrder) {
    // The one double-both solution: 27, 39, 27, 39, reduction 39^2 / 27^2.
    const double reduction = (39.0 * 39.0) / (27.0 * 27.0);
    char row[128];
    std::snprintf(row, sizeof row, "%.17g,%.17g,27,39,27,39\n", reduction - 2.086, reduction);
    const CliRun csv = RunTool({"search", "--config", "double-both", "--format", "csv"});
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out, std::string("difference,reduction,N1,N2,N3,N4\n") + row);

    // The first two in search order, (20, 24, 23, 40) and (20, 27, 22, 34),
    // come out in list order.
    const CliRun json = RunTool({"search", "--config", "double", "--max", "2", "--format", "json"});
    const auto document = nlohmann::json::parse(json.out);
    EXPECT_EQ(document["config"], "double");
    EXPECT_EQ(document["outcome"], "limit_reached");
    EXPECT_EQ(document["count"], 2);
    ASSERT_EQ(document["solutions"].size(), 2u);
    const auto& first = document["solutions"][0];
    EXPECT_EQ(first["line"], "   0.000     2.086     20     27     22     34");
    EXPECT_EQ(first["teeth"], (std::vector<int>{20, 27, 22, 34}));
    EXPECT_EQ(first["reduction"].get<double>(), (34.0 * 27 * 20) / (22.0 * 20 * 20));
    EXPECT_EQ(document["solutions"][1]["teeth"], (std::vector<int>{20, 24, 23, 40}));
}

TEST(SearchCommand, ProgressBarOnlyOnATerminal) {
    EXPECT_EQ(RunTool({"search"}).err.find('%'), std::string::npos);
    const CliRun run = RunTool({"search"}, /*terminal=*/true);
    EXPECT_THAT(run.err, HasSubstr("] 100%"));
    EXPECT_EQ(run.out, "   0.001     2.087     23     48\n");
}

struct Refusal {
    std::string name;
    std::vector<std::string> args;
    std::string mentions;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    PrintCase(*os, c.name, c.args);
}

class SearchRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SearchRefusal, IsRefusedBeforeAnySearchNamingTheOption) {
    std::vector<std::string> args{"search"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const CliRun run = RunTool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr(GetParam().mentions));
}

INSTANTIATE_TEST_SUITE_P(
    BadValues, SearchRefusal,
    ::testing::Values(
        Refusal{"TargetBelowTheLeastStepUp",
                {"--target", "0.00001"},
                "--target: expected a number or a fraction p/q from 1/99000 to 99000"},
        Refusal{"TargetJustBelowTheLeastStepUp", {"--target", "1/99001"}, "--target"},
        Refusal{"TargetAboveBound", {"--target", "99000.5"}, "--target"},
        Refusal{"TargetNaN", {"--target", "nan"}, "--target"},
        Refusal{"TargetInfinite", {"--target", "inf"}, "--target"},
        Refusal{"TargetTrailingText", {"--target", "2.0x"}, "--target"},
        Refusal{"TargetFractionAboveBound", {"--target", "99001/1"}, "--target"},
        Refusal{"TargetFractionOverZero", {"--target", "1/0"}, "--target"},
        Refusal{"TargetFractionNotWhole", {"--target", "1.5/3"}, "--target"},
        Refusal{"TargetFractionNegative", {"--target", "-1/60"}, "--target"},
        Refusal{"TargetFractionTwoSlashes", {"--target", "1/6/0"}, "--target"},
        Refusal{"TargetFractionTermTooLarge", {"--target", "1/10000000000000"}, "--target"},
        Refusal{"RangeNegative", {"--range", "-0.001"}, "--range: expected a number from 0 to 500"},
        Refusal{"RangeAboveBound", {"--range", "500.01"}, "--range"},
        Refusal{"MaxAboveBound", {"--max", "1000001"}, "--max: expected a whole number from 0"},
        Refusal{"MaxNegative", {"--max", "-1"}, "--max"},
        Refusal{"MaxNotWhole", {"--max", "2.5"}, "--max"},
        Refusal{"ToothZero", {"--n1", "0-40"}, "--n1: expected MIN-MAX or N"},
        Refusal{"RangeHalfOpen", {"--n2", "20-"}, "--n2"},
        Refusal{"RangeNotNumbers", {"--n2", "a-b"}, "--n2"},
        Refusal{"ToothAboveBound", {"--n1", "20-32768"}, "--n1"},
        Refusal{"MinimumAboveMaximum",
                {"--n1", "40-30"},
                "--n1: the minimum 40 is above the maximum 30"},
        Refusal{"UnknownConfig", {"--config", "quadruple"}, "--config: expected one of single"},
        Refusal{"ConfigOutOfRange", {"--config", "7"}, "--config"},
        Refusal{"FixedGearOfDouble", {"--config", "double", "--n5", "20-30"}, "--n5"},
        Refusal{"FixedGearOfSingle", {"--n3", "25"}, "--n3"},
        Refusal{"UnknownFormat", {"--format", "xml"}, "--format"},
        Refusal{"UnknownOption", {"--bogus"}, "--bogus"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(SearchCommand, ValuesAtTheBoundsAreAccepted) {
    EXPECT_NE(RunTool({"search", "--target", "1", "--range", "0", "--max", "0"}).status, 2);
    EXPECT_NE(RunTool({"search", "--target", "99000", "--range", "500", "--max", "1000000", "--n1",
                       "1", "--n2", "32767"})
                  .status,
              2);
}

TEST(SearchCommand, HelpListsOptionsWithDefaults) {
    const CliRun run = RunTool({"search", "--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* expected : {"--config", "--target", "2.086", "--range", "0.001", "--max",
                                 "500", "--n1", "20-40", "--n6", "20-50", "--format"})
        EXPECT_THAT(run.out, HasSubstr(expected));
}

TEST(Cli, NoCommandIsRefused) {
    EXPECT_EQ(RunTool({}).status, 2);
    EXPECT_EQ(RunTool({"frobnicate"}).status, 2);
}

}  // namespace
}  // namespace tervane::cli
