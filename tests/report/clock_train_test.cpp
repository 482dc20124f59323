// The clock's figures (the pendulum's length and its beat, the step-up to
// the escape arbor) and the trains searched from them: the going train's
// wheels drive its pinions, the motion work is 12:1 on one axis, with one
// module or two; each checked against plain loops over the counts.
#include "report/clock_train.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <vector>

namespace tervane::report {
namespace {

TEST(ClockFigures, ReadsALengthInEachUnitAndRefusesTheRest) {
    const struct {
        const char* text;
        double metres;
        double lowest, highest;  // what the digits allow
    } good[] = {
        {"0.994m", 0.994, 0.9935, 0.9945}, {"994mm", 0.994, 0.9935, 0.9945},
        {"99.4cm", 0.994, 0.9935, 0.9945}, {"39.13in", 0.993902, 0.9937750, 0.9940290},
        {" 0.25 m", 0.25, 0.245, 0.255},   {"2485/10000m", 0.2485, 0.2485, 0.2485},
    };
    for (const auto& c : good) {
        const LengthRead read = ReadPendulumLength(c.text);
        ASSERT_TRUE(read.metres) << c.text << ": " << read.error;
        EXPECT_NEAR(*read.metres, c.metres, 1e-9) << c.text;
        EXPECT_NEAR(read.lowest, c.lowest, 1e-9) << c.text;
        EXPECT_NEAR(read.highest, c.highest, 1e-9) << c.text;
    }
    for (const char* bad :
         {"0.994", "0.994ft", "0.994 M", "m", "0m", "-1m", "1e3km", "101m", "0.9.4m", ""}) {
        const LengthRead read = ReadPendulumLength(bad);
        EXPECT_FALSE(read.metres) << bad;
        EXPECT_FALSE(read.error.empty()) << bad;
    }
}

TEST(ClockFigures, TheSecondsPendulumAndItsBeatsPerHourAgree) {
    // t = pi sqrt(L / g): the seconds pendulum is g / pi^2 = 0.99362 m.
    const double seconds = kStandardGravity / (kPi * kPi);
    EXPECT_NEAR(seconds, 0.993621, 1e-6);
    EXPECT_NEAR(BeatSeconds(seconds), 1.0, 1e-12);
    EXPECT_NEAR(BeatSeconds(4 * seconds), 2.0, 1e-12);  // four times the length, twice the beat
    for (int escape : {15, 30, 40}) {
        ClockRequest byLength;
        byLength.pendulum = "0.99362m";
        byLength.escape = std::to_string(escape);
        ClockRequest byBeats = byLength;
        byBeats.pendulum.clear();
        byBeats.bph = "3600";
        const ClockPlan a = PrepareClock(byLength);
        const ClockPlan b = PrepareClock(byBeats);
        ASSERT_TRUE(a.error.empty()) << a.error;
        ASSERT_TRUE(b.error.empty()) << b.error;
        EXPECT_NEAR(a.beatsPerHour, 3600.0, 0.01);
        EXPECT_DOUBLE_EQ(b.beatsPerHour, 3600.0);
        EXPECT_NEAR(a.pendulumStepUp / b.stepUp, 1.0, 2e-6);  // 0.99362 is 0.6 ppm short
        // 3600 / (2 E): 120, 60, 45; searched as exactly that fraction.
        EXPECT_EQ(b.problem.target.factor, *MakeRational(2 * escape, 3600));
        EXPECT_EQ(a.problem.target.factor, b.problem.target.factor) << escape;
    }
    // 0.994 m beats a little slow: 3599.31 beats per hour, a step-up of
    // 59.9886 that its three digits cannot tell from 60.
    ClockRequest r;
    r.pendulum = "0.994m";
    const ClockPlan plan = PrepareClock(r);
    EXPECT_NEAR(plan.beatsPerHour, 3599.314, 1e-3);
    EXPECT_NEAR(plan.pendulumStepUp, 59.98857, 1e-4);
    EXPECT_EQ(plan.problem.target.factor, (Rational{1, 60}));
    // More digits pin it down: 0.99400000 m is no seconds pendulum.
    r.pendulum = "0.99400000m";
    EXPECT_NE(PrepareClock(r).problem.target.factor, (Rational{1, 60}));
}

// Every train of the plan's problem by plain loops over the counts: the
// sets (drivers, driven, sorted) that have an arrangement the test accepts.
template <typename Accept>
std::set<std::pair<std::vector<int>, std::vector<int>>> PlainSets(int firstDriver, int lastDriver,
                                                                  int firstDriven, int lastDriven,
                                                                  Accept accept) {
    std::set<std::pair<std::vector<int>, std::vector<int>>> sets;
    for (int n1 = firstDriver; n1 <= lastDriver; ++n1)
        for (int n2 = firstDriven; n2 <= lastDriven; ++n2)
            for (int n3 = firstDriver; n3 <= lastDriver; ++n3)
                for (int n4 = firstDriven; n4 <= lastDriven; ++n4)
                    if (accept(n1, n2, n3, n4))
                        sets.insert({{std::min(n1, n3), std::max(n1, n3)},
                                     {std::min(n2, n4), std::max(n2, n4)}});
    return sets;
}

TEST(ClockTrains, GoingTrainWheelsDrivePinionsAsPlainLoopsFind) {
    ClockRequest r;
    r.bph = "3600";
    r.escape = "30";
    r.pinions = "6-12";
    r.wheels = "48-120";
    r.max = "500";
    ClockReport report;
    report.plan = PrepareClock(r);
    ASSERT_TRUE(report.plan.error.empty()) << report.plan.error;
    report.result = SearchChangeGears(report.plan.problem);
    // Wheels (48-120) drive pinions (6-12), stepping up 60: N1 N3 = 60 N2 N4.
    const auto plain = PlainSets(
        48, 120, 6, 12, [](int n1, int n2, int n3, int n4) { return n1 * n3 == 60 * n2 * n4; });
    EXPECT_EQ(report.result.found, static_cast<std::int64_t>(plain.size()));
    ASSERT_FALSE(report.result.trains.empty());
    bool found = false;
    for (const ChangeGearTrain& t : report.result.trains) {
        EXPECT_TRUE(t.exact);
        for (int m = 0; m < 2; ++m) {
            EXPECT_GE(t.teeth[2 * m], 48);
            EXPECT_LE(t.teeth[2 * m + 1], 12);
        }
        found |= (t.teeth[0] == 60 && t.teeth[1] == 8 && t.teeth[2] == 64 && t.teeth[3] == 8) ||
                 (t.teeth[0] == 64 && t.teeth[1] == 8 && t.teeth[2] == 60 && t.teeth[3] == 8);
    }
    EXPECT_TRUE(found);
}

TEST(ClockTrains, MotionWorkWithTwoModulesHasEqualCentreDistances) {
    ClockRequest r;
    r.motionWork = true;
    r.pinions = "6-16";
    r.wheels = "20-96";
    r.module = "0.5,0.4";
    r.tolerance = "0.01";
    r.max = "500";
    ClockReport report;
    report.plan = PrepareClock(r);
    ASSERT_TRUE(report.plan.error.empty()) << report.plan.error;
    report.result = SearchChangeGears(report.plan.problem);
    // 12:1 with the centre distances 0.5 (N1 + N2) / 2 and 0.4 (N3 + N4) / 2
    // equal: 5 (N1 + N2) = 4 (N3 + N4) in whole teeth.
    const auto plain = PlainSets(6, 16, 20, 96, [](int n1, int n2, int n3, int n4) {
        return n2 * n4 == 12 * n1 * n3 && 5 * (n1 + n2) == 4 * (n3 + n4);
    });
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(report.result.found, static_cast<std::int64_t>(plain.size()));
    bool tenThirtyTenForty = false;
    for (const ChangeGearTrain& t : report.result.trains) {
        const auto [first, second] = MotionWorkCentres(report.plan, t.teeth);
        EXPECT_NEAR(first, second, 1e-9);
        EXPECT_EQ(t.teeth[1] * t.teeth[3], 12 * t.teeth[0] * t.teeth[2]);
        tenThirtyTenForty |= t.teeth[0] == 10 && t.teeth[1] == 30 && t.teeth[2] == 10 &&
                             t.teeth[3] == 40;  // 10 mm and 10 mm
    }
    EXPECT_TRUE(tenThirtyTenForty);

    // A wider tolerance lets unequal distances in, within it.
    r.tolerance = "0.1";
    report.plan = PrepareClock(r);
    report.result = SearchChangeGears(report.plan.problem);
    const auto wide = PlainSets(6, 16, 20, 96, [](int n1, int n2, int n3, int n4) {
        return n2 * n4 == 12 * n1 * n3 && std::abs(5 * (n1 + n2) - 4 * (n3 + n4)) <= 2;
    });
    EXPECT_EQ(report.result.found, static_cast<std::int64_t>(wide.size()));
    EXPECT_GT(wide.size(), plain.size());
}

TEST(ClockTrains, MotionWorkWithOneModuleIsCoaxialInTeeth) {
    ClockRequest r;
    r.motionWork = true;
    r.pinions = "8-10";
    r.wheels = "30-32";
    ClockReport report;
    report.plan = PrepareClock(r);
    ASSERT_TRUE(report.plan.error.empty()) << report.plan.error;
    report.result = SearchChangeGears(report.plan.problem);
    // 10 30 8 32: 30/10 x 32/8 = 12, 10 + 30 = 8 + 32; its other
    // arrangement is 8 32 10 30.
    ASSERT_EQ(report.result.found, 1);
    const ChangeGearTrain& t = report.result.trains.front();
    EXPECT_EQ(t.teeth, (ChangeGearTeeth{8, 32, 10, 30, 0, 0}));
    EXPECT_EQ(t.arrangements, 2);
    const std::vector<ChangeGearTeeth> each = Arrangements(t, report.plan.problem);
    ASSERT_EQ(each.size(), 2u);
    EXPECT_EQ(each[1], (ChangeGearTeeth{10, 30, 8, 32, 0, 0}));
}

TEST(ClockTrains, RefusesWhatMakesNoClock) {
    const struct {
        const char* option;
        ClockRequest request;
    } cases[] = {
        {"--pendulum",
         [] {
             ClockRequest r;
             r.pendulum = "0.994ft";
             return r;
         }()},
        {"--escape",
         [] {
             ClockRequest r;
             r.bph = "3600";
             r.escape = "0";
             return r;
         }()},
        {"--bph",
         [] {
             ClockRequest r;
             r.bph = "3600";
             r.pendulum = "0.994m";
             return r;
         }()},
        {"--pendulum", ClockRequest{}},
        {"--bph",
         [] {
             ClockRequest r;
             r.bph = "0";
             return r;
         }()},
        {"--meshes",
         [] {
             ClockRequest r;
             r.bph = "3600";
             r.meshes = "4";
             return r;
         }()},
        {"--pinions",
         [] {
             ClockRequest r;
             r.bph = "3600";
             r.pinions = "12-6";
             return r;
         }()},
        {"--module",
         [] {
             ClockRequest r;
             r.bph = "3600";
             r.module = "0.5";
             return r;
         }()},
        {"--module",
         [] {
             ClockRequest r;
             r.motionWork = true;
             r.module = "0.5,0,4";
             return r;
         }()},
        {"--set",
         [] {
             ClockRequest r;
             r.bph = "3600";
             r.set = "8x2,60";
             r.wheels = "48-60";
             return r;
         }()},
    };
    for (const auto& c : cases) {
        const ClockPlan plan = PrepareClock(c.request);
        EXPECT_EQ(plan.option, c.option) << plan.error;
        EXPECT_FALSE(plan.error.empty()) << c.option;
    }
}

}  // namespace
}  // namespace tervane::report
