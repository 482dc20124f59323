#include "solver/solution_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace tervane {
namespace {

using C = GearTrainConfig;

TEST(SolutionLine, FormatsPerConfiguration) {
    struct Row {
        C config;
        double difference;
        double reduction;
        ToothCounts teeth;
        const char* line;
    };
    const Row rows[] = {
        {C::SingleReduction,
         0.0009565,
         2.0869565,
         {23, 48, 1, 2, 3, 4},
         "   0.001     2.087     23     48"},
        {C::DoubleReduction,
         0.000364,
         2.086364,
         {20, 27, 22, 34, 20, 20},
         "   0.000     2.086     20     27     22     34"},
        {C::DoubleBothEqual,
         0.000168,
         2.086168,
         {21, 20, 21, 46, 9, 9},
         "   0.000     2.086     21     20     21     46"},
        {C::TripleReduction,
         0.0,
         2.0,
         {20, 24, 20, 25, 21, 28},
         "   0.000     2.000     20     24     20     25     21     28"},
        {C::TripleEqualCompounds,
         12.5,
         99999.4,
         {1, 999999, 1, 1, 1, 1},
         "  12.500 99999.400      1 999999      1      1      1      1"},
    };
    for (const Row& row : rows) {
        const std::string line =
            FormatSolutionLine(row.config, row.difference, row.reduction, row.teeth);
        EXPECT_EQ(line, row.line);
        EXPECT_EQ(line.size(), 18u + 7u * GearCount(row.config));
    }
}

TEST(SolutionLine, ReadsBackOnlyTheConfigurationsGears) {
    double difference = -1.0;
    double reduction = -1.0;
    ToothCounts teeth{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ParseSolutionLine(C::SingleReduction, "   0.001     2.087     23     48", difference,
                                reduction, teeth),
              4);
    EXPECT_EQ(difference, 0.001);
    EXPECT_EQ(reduction, 2.087);
    EXPECT_EQ(teeth, (ToothCounts{23, 48, 3, 4, 5, 6}));

    teeth = {1, 2, 3, 4, 5, 6};
    ParseSolutionLine(C::DoubleN2EqualsN4, "   0.000     2.086     20     27     22     34",
                      difference, reduction, teeth);
    EXPECT_EQ(teeth, (ToothCounts{20, 27, 22, 34, 5, 6}));

    teeth = {1, 2, 3, 4, 5, 6};
    ParseSolutionLine(C::TripleEqualCompounds,
                      "   0.000     2.000     20     24     20     25     21     28", difference,
                      reduction, teeth);
    EXPECT_EQ(teeth, (ToothCounts{20, 24, 20, 25, 21, 28}));
}

TEST(SolutionLine, UnreadableFieldsLeaveTheirTargets) {
    double difference = 7.0;
    double reduction = 8.0;
    ToothCounts teeth{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ParseSolutionLine(C::DoubleReduction, "   0.500     3.000     11", difference,
                                reduction, teeth),
              3);
    EXPECT_EQ(difference, 0.5);
    EXPECT_EQ(reduction, 3.0);
    EXPECT_EQ(teeth, (ToothCounts{11, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ParseSolutionLine(C::SingleReduction, "", difference, reduction, teeth), 0);
    EXPECT_EQ(ParseSolutionLine(C::SingleReduction, "abc", difference, reduction, teeth), 0);
    EXPECT_EQ(difference, 0.5);
    // "%7d" takes at most seven characters.
    ParseSolutionLine(C::SingleReduction, "0 1 123456789", difference, reduction, teeth);
    EXPECT_EQ(teeth[0], 1234567);
    EXPECT_EQ(teeth[1], 89);
}

TEST(SolutionLine, ProfileDisplayFormats) {
    EXPECT_EQ(FormatShownReduction(2.087), "         2.087");
    EXPECT_EQ(FormatShownDifference(0.001), "     0.001");
    EXPECT_EQ(FormatShownReduction(1.0), "         1.000");
    EXPECT_EQ(FormatShownDifference(1.086), "     1.086");
}

TEST(SolutionLine, ListOrder) {
    // Each line sorts before the next.
    const std::vector<std::string> ordered{
        "   0.000     2.086     20     27     22     34",  // difference 0.000364
        "   0.000     2.086     21     20     21     46",  // 0.000168, but N1 = 21
        "   0.001     2.085     20     30     23     32",  // same difference, lower reduction
        "   0.001     2.087     20     24     23     40",
        "   0.001     2.087     20     30     23     32",
        "   9.999    12.085     20     30     23     32",
        "  12.500    14.586     20     30     23     32",  // wider difference after 9.999
        " 100.000   102.086      1     30     23     32",
    };
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_TRUE(SolutionLineLess(ordered[i], ordered[i + 1])) << i;
        EXPECT_FALSE(SolutionLineLess(ordered[i + 1], ordered[i])) << i;
    }
    EXPECT_FALSE(SolutionLineLess(ordered[0], ordered[0]));
    // Blank before full stop before digits; a prefix first.
    EXPECT_TRUE(SolutionLineLess(" ", "."));
    EXPECT_TRUE(SolutionLineLess(".", "0"));
    EXPECT_TRUE(SolutionLineLess("9", "9 "));

    std::vector<std::string> shuffled = ordered;
    std::mt19937 random(7);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::vector<std::string> list;
    for (const std::string& line : shuffled)
        list.insert(
            list.begin() + static_cast<std::ptrdiff_t>(SolutionLineInsertPosition(list, line)),
            line);
    EXPECT_EQ(list, ordered);

    std::vector<Solution> solutions;
    for (const std::string& line : shuffled)
        solutions.push_back({line, 0.0, 0.0, {}});
    SortSolutions(solutions);
    for (std::size_t i = 0; i < ordered.size(); ++i)
        EXPECT_EQ(solutions[i].line, ordered[i]);
}

TEST(SolutionLine, FiveLimitSolutionsStandInListOrder) {
    const ToothCounts found[] = {{20, 24, 23, 40, 20, 20},
                                 {20, 27, 22, 34, 20, 20},
                                 {20, 30, 23, 32, 20, 20},
                                 {20, 31, 26, 35, 20, 20},
                                 {20, 32, 23, 30, 20, 20}};
    std::vector<Solution> solutions;
    for (const ToothCounts& teeth : found) {
        const double reduction = ComputeReduction(teeth);
        const double difference = ReductionDifference(reduction, 2.086);
        solutions.push_back({FormatSolutionLine(C::DoubleReduction, difference, reduction, teeth),
                             difference, reduction, teeth});
    }
    SortSolutions(solutions);
    std::vector<ToothCounts> order;
    for (const Solution& s : solutions)
        order.push_back(s.teeth);
    EXPECT_EQ(order, (std::vector<ToothCounts>{found[1], found[0], found[2], found[3], found[4]}));
    EXPECT_EQ(solutions[0].line.substr(0, 18), "   0.000     2.086");
    for (std::size_t i = 1; i < solutions.size(); ++i)
        EXPECT_EQ(solutions[i].line.substr(0, 18), "   0.001     2.087");
}

}  // namespace
}  // namespace tervane
