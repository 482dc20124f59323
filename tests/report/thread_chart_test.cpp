// The thread chart: its thread lists, the gear changes between two trains,
// the fewest-changes choice against every choice there is, and a chart of
// a mini lathe's set.
#include "report/thread_chart.h"

#include "report/output_sink.h"
#include "report/solution_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace tervane::report {
namespace {

TEST(ThreadList, ReadsPitchesAndNamedLists) {
    std::string error;
    const std::vector<ChartThread> mixed = ReadThreadList("1mm, 1.25mm ,ba,1mm", error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(mixed.size(), 13u);  // 1mm once, 1.25mm, 0BA..10BA
    EXPECT_EQ(mixed[0].label, "1mm");
    EXPECT_EQ(mixed[1].label, "1.25mm");
    EXPECT_EQ(mixed[2].label, "0BA");
    EXPECT_EQ(mixed[4].label, "2BA");
    EXPECT_EQ(mixed[4].pitch, "0.81mm");
    EXPECT_EQ(ReadThreadList("tpi", error).front().label, "4tpi");
    EXPECT_EQ(ReadThreadList("tpi", error).back().label, "80tpi");
    EXPECT_EQ(ReadThreadList("iso-coarse", error).back().label, "6mm");

    const struct {
        const char* text;
        const char* error;
    } refused[] = {
        {"1mm,,2mm", "expected a pitch (1.25mm, 8tpi, 1.5mod, 16dp) or a list name between commas"},
        {"", "expected a pitch (1.25mm, 8tpi, 1.5mod, 16dp) or a list name between commas"},
        {"metric",
         "'metric' is neither a pitch (1.25mm, 8tpi, 1.5mod, 16dp) nor a list "
         "(iso-coarse, iso-fine, tpi, ba, module, dp)"},
    };
    for (const auto& r : refused) {
        error.clear();
        EXPECT_TRUE(ReadThreadList(r.text, error).empty()) << r.text;
        EXPECT_EQ(error, r.error) << r.text;
    }
}

TEST(ThreadChart, CountsTheGearsChangedOnTheBanjo) {
    const struct {
        ChangeGearTeeth a, b;
        int changes;
    } cases[] = {
        {{20, 40, 30, 60}, {20, 40, 30, 60}, 0},
        {{20, 40, 30, 60}, {20, 40, 35, 60}, 1},
        {{20, 40}, {20, 50}, 1},          // the leadscrew gear
        {{20, 40}, {20, 30, 45, 40}, 2},  // the stud's two put on
        {{20, 30, 45, 40}, {20, 30, 45, 50, 55, 40}, 2},
        {{20, 40, 30, 60}, {40, 20, 60, 30}, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GearChanges(c.a, c.b), c.changes) << c.a[0] << " " << c.b[0];
}

// Every choice of one candidate per row, for small charts.
std::pair<long long, long long> BruteFewest(const std::vector<std::vector<ChangeGearTeeth>>& rows) {
    std::pair<long long, long long> best{-1, -1};
    std::vector<int> pick(rows.size(), 0);
    const auto visit = [&](auto&& self, std::size_t r) -> void {
        if (r == rows.size()) {
            long long changes = 0, places = 0;
            const ChangeGearTeeth* last = nullptr;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].empty())
                    continue;
                const ChangeGearTeeth& t = rows[i][static_cast<std::size_t>(pick[i])];
                if (last)
                    changes += GearChanges(*last, t);
                places += pick[i];
                last = &t;
            }
            if (best.first < 0 || std::make_pair(changes, places) < best)
                best = {changes, places};
            return;
        }
        if (rows[r].empty())
            return self(self, r + 1);
        for (int i = 0; i < static_cast<int>(rows[r].size()); ++i) {
            pick[r] = i;
            self(self, r + 1);
        }
    };
    visit(visit, 0);
    return best;
}

TEST(ThreadChart, FewestChangesFindsTheTrueMinimum) {
    std::mt19937 rng(26);
    const auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution(lo, hi)(rng);
    };
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<std::vector<ChangeGearTeeth>> rows(static_cast<std::size_t>(uniform(1, 6)));
        for (auto& row : rows) {
            const int count = uniform(0, 4);
            for (int i = 0; i < count; ++i) {
                ChangeGearTeeth t{};
                const int gears = 2 * uniform(1, 3);
                for (int g = 0; g < gears; ++g)
                    t[g] = 20 + 5 * uniform(0, 3);  // few values, so that rows share gears
                row.push_back(t);
            }
        }
        const std::vector<int> chosen = FewestChanges(rows);
        long long changes = 0, places = 0;
        const ChangeGearTeeth* last = nullptr;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(chosen[r] < 0, rows[r].empty());
            if (chosen[r] < 0)
                continue;
            const ChangeGearTeeth& t = rows[r][static_cast<std::size_t>(chosen[r])];
            if (last)
                changes += GearChanges(*last, t);
            places += chosen[r];
            last = &t;
        }
        const auto brute = BruteFewest(rows);
        if (brute.first < 0)
            continue;
        EXPECT_EQ(changes, brute.first) << "trial " << trial;
        EXPECT_EQ(places, brute.second) << "trial " << trial;
    }
}

// A mini lathe: its set on a 1.5 mm leadscrew, a few inch threads.
TEST(ThreadChart, ChartsEachThreadAndChangesFewerGearsWhenAsked) {
    ChangeGearRequest base;
    base.set = "20x2,21,30,35,40x2,45,50,55,57,60,65,80x2";
    base.shape = "compound";
    base.leadscrew = "1.5mm";
    base.ppm = "2000";
    std::string error;
    const std::vector<ChartThread> threads = ReadThreadList("10tpi,11tpi,12tpi,13tpi,14tpi", error);
    PreparedChangeGears refused;
    const ThreadChart best = BuildThreadChart(base, threads, false, 17, {}, refused);
    ASSERT_EQ(refused.error, "");
    ASSERT_EQ(best.rows.size(), threads.size());
    const ThreadChart fewest = BuildThreadChart(base, threads, true, 17, {}, refused);
    ASSERT_EQ(fewest.rows.size(), threads.size());
    for (std::size_t r = 0; r < threads.size(); ++r) {
        ASSERT_TRUE(best.rows[r].charted) << threads[r].label;
        ASSERT_TRUE(fewest.rows[r].charted) << threads[r].label;
        // Each charted train is within the accuracy, in an arrangement of
        // one of the row's trains.
        const ChangeGearTrain& train = *fewest.rows[r].charted;
        const auto arrangements = Arrangements(train, fewest.rows[r].prepared.problem);
        EXPECT_NE(std::find(arrangements.begin(), arrangements.end(), train.teeth),
                  arrangements.end());
        EXPECT_LE(std::fabs(ErrorPpm(train, fewest.rows[r].prepared.problem.target)), 2000.0);
    }
    EXPECT_LT(fewest.changes, best.changes);
    EXPECT_LT(fewest.changes, 4 * static_cast<int>(threads.size() - 1));

    base.set = "20-";
    BuildThreadChart(base, threads, false, 17, {}, refused);
    EXPECT_EQ(refused.field, ChangeGearField::Set);
    EXPECT_NE(refused.error, "");
}

}  // namespace
}  // namespace tervane::report

namespace tervane::report {
namespace {

std::string Written(const ThreadChart& chart, OutputFormat format) {
    std::ostringstream text;
    OutputSink sink(text);
    WriteThreadChart(chart, format, sink);
    sink.Flush();
    return text.str();
}

// On an 8 TPI leadscrew 16 TPI is exact; 1.5 mm needs a 127 the set has
// not, and its row gives the nearest.
TEST(ThreadChart, WritesARowPerThreadInEachFormat) {
    ChangeGearRequest base;
    base.set = "20-80/5";
    base.shape = "compound";
    base.leadscrew = "8tpi";
    base.range = "0";
    std::string error;
    PreparedChangeGears refused;
    const ThreadChart chart =
        BuildThreadChart(base, ReadThreadList("16tpi,1.5mm", error), false, 17, {}, refused);
    ASSERT_EQ(chart.rows.size(), 2u);
    const std::string lines = Written(chart, OutputFormat::Lines);
    EXPECT_EQ(lines.substr(0, lines.find('\n')),
              "16tpi      A  20  B  25  C  50  D  80  cuts 16tpi  0 ppm  fit not checked");
    EXPECT_EQ(lines.substr(lines.find('\n') + 1),
              "1.5mm      no train within the accuracy; nearest  A  20  B  50  C  65  D  55  cuts "
              "1.500909091mm  -605.7 ppm (0.0606 mm per 100 mm coarser)  fit not checked\n");
    const std::string csv = Written(chart, OutputFormat::Csv);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "thread,A,B,C,D,pitch,errorPpm,pitchError,pitchErrorUnit,sense,withinAccuracy,fit");
    EXPECT_NE(csv.find("\n16tpi,20,25,50,80,16,0,0,in per inch,exact,true,not checked\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find(",mm per 100 mm,coarser,false,not checked\n"), std::string::npos) << csv;
    const std::string json = Written(chart, OutputFormat::Json);
    EXPECT_NE(json.find(R"("rows":[{"thread":"16tpi","pitch":"16tpi","withinAccuracy":true)"),
              std::string::npos)
        << json;
    EXPECT_EQ(ThreadChartSummary(chart),
              "2 threads charted, 1 without a train within the accuracy; 0 gear changes from row "
              "to row.");
    // A chart of a single train changes nothing; two charted rows count.
    const ThreadChart two =
        BuildThreadChart(base, ReadThreadList("16tpi,8tpi", error), false, 17, {}, refused);
    EXPECT_EQ(two.changes,
              GearChanges(two.rows[0].result.trains[0].teeth, two.rows[1].result.trains[0].teeth));
}

}  // namespace
}  // namespace tervane::report
