// Clock gearing from the clock's own figures: the going train from the
// pendulum (its length or its beats per hour) and the escape wheel, the
// motion work 12:1 on one axis; and the clock order of a search's
// solutions. Plain C++.
//
// A pendulum of length L beats once every t = pi sqrt(L / g) seconds, with
// g = 9.80665 m/s^2 (standard gravity); beats per hour = 3600 / t. An escape
// wheel of E teeth turns once every 2 E beats, so from the centre arbor,
// which turns once an hour, to the escape arbor the train steps up
// 3600 / (2 E t) = bph / (2 E). A length is typed to so many digits: the
// step-up searched is the simplest fraction within the lengths those
// digits allow (0.994 m, 0.9935 to 0.9945 m: 60). Each mesh's wheel drives its pinion: the
// reduction N2/N1 x N4/N3 (x N6/N5) is the step-up's inverse.
#pragma once

#include "report/change_gears_output.h"
#include "report/solution_output.h"
#include "solver/change_gears.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::report {

class OutputSink;

// ---- search --rank clock

// Sorts solutions in list order into the clock order, stably: the least
// |difference| first, then CompareClockPreferences of the configuration's
// gears; equal lines keep their list order.
void RankForClock(GearTrainConfig config, std::vector<FoundSolution>& solutions);
// The preferences each solution meets, appended to the report's extras:
// "  meets ..." after each line, a "meets" csv column (the tags
// blank-separated), a "meets" json array. A difference of 0 is exact.
void AddClockTags(SearchReport& report, OutputFormat format);

// ---- the clock's figures

inline constexpr double kStandardGravity = 9.80665;  // m/s^2

// A length with its unit: "0.994m", "994mm", "99.4cm", "39.13in" (blanks
// allowed between); above 0 and at most 100 m.
// With the lengths its digits allow: "0.994m" 0.9935 to 0.9945 m; a
// fraction or an exponent is exact.
struct LengthRead {
    std::optional<double> metres;
    std::string error;
    double lowest = 0.0;
    double highest = 0.0;
};
LengthRead ReadPendulumLength(std::string_view text);

// t = pi sqrt(L / g), seconds.
double BeatSeconds(double metres);

// What a user states, in texts (the command line's options).
struct ClockRequest {
    bool motionWork = false;
    // The going train: one of the two.
    std::string pendulum;  // "0.994m"
    std::string bph;       // "3600", a decimal or P/Q
    std::string escape = "30";
    std::string meshes = "2";
    // Counts: the pinions and the wheels (ranges A-B), or a stock as a set.
    std::string pinions;  // empty: 6-12 (motion work 6-16)
    std::string wheels;   // empty: 48-120 (motion work 20-96)
    std::string set;
    std::string ppm;  // empty: exact with bph, 1000 ppm with a pendulum
    std::string max = "20";
    // Motion work: one module for both meshes or one for each ("0.5,0.4"),
    // and the tolerance on equal centre distances (mm).
    std::string module;
    std::string tolerance;  // empty: 0.01
};

inline constexpr double kDefaultPendulumPpm = 1000.0;
inline constexpr double kDefaultCentreTolerance = 0.01;
inline constexpr int kMotionWorkRatio = 12;

struct ClockPlan {
    ClockRequest request;
    // The going train's figures (not for motion work).
    std::optional<double> pendulumMetres;
    double beatSeconds = 0.0;
    double beatsPerHour = 0.0;
    int escapeTeeth = 0;
    // Escape turns per centre turn: the pendulum's own, and the one
    // searched: with a pendulum the simplest fraction within the lengths its
    // digits allow (0.994 m gives 59.9886, searched as 60).
    double pendulumStepUp = 0.0;
    double stepUp = 0.0;
    // Motion work: the modules of the two meshes (empty: none given).
    std::vector<double> modules;
    double tolerance = kDefaultCentreTolerance;
    // The search, ranked for clocks; with ranges the set is both ranges
    // and constraints.driverTeeth and drivenTeeth keep each side to its own.
    ChangeGearProblem problem;
    std::string setText;     // the set searched, written out
    std::string targetText;  // the reduction searched, as a fraction
    std::string ppmText;
    // Refused: the option and why.
    std::string option;
    std::string error;
};
ClockPlan PrepareClock(const ClockRequest& request);

// The two centre distances of a motion work train (mm) with its modules.
std::pair<double, double> MotionWorkCentres(const ClockPlan& plan, const ChangeGearTeeth& teeth);

struct ClockReport {
    ClockPlan plan;
    ChangeGearResult result;
};

// lines: the figures in one line ("pendulum ... beat ... step-up ..." or
//        "motion work 12:1 ..."), then the trains as `gears` lists them,
//        ranked for clocks, motion work with its centre distances;
// csv:   the trains as `gears` writes them (with the centre distances);
// json:  {"clock": {...the figures...}, then `gears`' members}.
void WriteClock(const ClockReport& report, OutputFormat format, OutputSink& out);
std::string ClockSummary(const ClockReport& report);

}  // namespace tervane::report
