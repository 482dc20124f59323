#include "report/clock_train.h"

#include "common/quoted_text.h"
#include "report/output_sink.h"
#include "report/value_text.h"
#include "solver/clock_rank.h"
#include "solver/gear_set.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>

namespace tervane::report {

namespace {

ClockTeeth ClockTeethOf(GearTrainConfig config, const ToothCounts& teeth) {
    ClockTeeth out{};
    for (int g = 0; g < GearCount(config); ++g)
        out[static_cast<std::size_t>(g)] = teeth[static_cast<std::size_t>(g)];
    return out;
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::optional<Rational> PositiveRational(std::string_view text) {
    const RationalRead read = ReadRational(text);
    if (!read.value || read.value->num <= 0)
        return std::nullopt;
    return read.value;
}

std::optional<int> WholeNumber(std::string_view text) {
    const std::string t = Trim(text);
    int value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return value;
}

struct CountRange {
    int first = 0;
    int last = 0;
};

// "A-B" or "N" within the tooth counts' bounds.
std::optional<CountRange> ReadCountRange(std::string_view text) {
    const std::string t = Trim(text);
    const auto dash = t.find('-');
    const auto first = WholeNumber(std::string_view(t).substr(0, dash));
    const auto last =
        dash == std::string::npos ? first : WholeNumber(std::string_view(t).substr(dash + 1));
    if (!first || !last || *first < kMinGearTeeth || *last > kMaxGearTeeth || *first > *last)
        return std::nullopt;
    return CountRange{*first, *last};
}

// The simplest fraction (least denominator, then least numerator) in
// [low, high], 0 < low <= high, by continued fractions; nullopt when its
// terms grow past 10^12.
std::optional<Rational> SimplestBetween(double low, double high) {
    // Convergents h/k of the common part of both expansions.
    Int128 h0 = 1, k0 = 0, h1 = 0, k1 = 1;
    for (int depth = 0; depth < 60; ++depth) {
        const double whole = std::floor(low);
        Int128 a = static_cast<Int128>(whole);
        const bool done = whole == low || whole + 1.0 <= high;
        if (done && whole != low)
            a += 1;
        const Int128 h = a * h0 + h1;
        const Int128 k = a * k0 + k1;
        if (h > 1'000'000'000'000 || k > 1'000'000'000'000)
            return std::nullopt;
        if (done)
            return MakeRational(h, k);
        h1 = h0;
        k1 = k0;
        h0 = h;
        k0 = k;
        const double nextLow = 1.0 / (high - whole);
        const double nextHigh = 1.0 / (low - whole);
        low = nextLow;
        high = nextHigh;
    }
    return std::nullopt;
}

// The decimals of a typed number ("0.994" 3, "994" 0); -1 when it is not
// plain digits with an optional point (a fraction, an exponent: exact).
int Decimals(std::string_view number) {
    const auto point = number.find('.');
    for (std::size_t i = 0; i < number.size(); ++i)
        if (i != point && !std::isdigit(static_cast<unsigned char>(number[i])))
            return -1;
    return point == std::string_view::npos ? 0 : static_cast<int>(number.size() - point - 1);
}

// A double as a rational of 12 decimals (the step-up of a pendulum is not
// rational; the accuracy around it is far wider than this rounding).
Rational RoundedRational(double value) {
    constexpr std::int64_t kScale = 1'000'000'000'000;
    const auto num = static_cast<Int128>(std::llround(value * static_cast<double>(kScale)));
    return MakeRational(num, kScale).value_or(Rational{0, 1});
}

std::string Full(double value) {
    char text[kMaxCsvNumberChars];
    return std::string(text, WriteCsvNumber(text, value));
}

const std::vector<ChangeGearTrain>& Listed(const ClockReport& report) {
    return report.result.found > 0 ? report.result.trains : report.result.nearest;
}

std::string FiguresLine(const ClockPlan& plan) {
    if (plan.request.motionWork) {
        std::string line = "motion work " + std::to_string(kMotionWorkRatio) +
                           ":1, the hour wheel on the minute arbor's axis";
        if (plan.modules.size() == 2)
            line += "; modules " + FormatG(plan.modules[0], 6) + " and " +
                    FormatG(plan.modules[1], 6) + " mm, centre distances equal within " +
                    FormatG(plan.tolerance, 6) + " mm";
        else if (plan.modules.size() == 1)
            line += "; module " + FormatG(plan.modules[0], 6) + " mm, N1 + N2 = N3 + N4";
        else
            line += "; one module, N1 + N2 = N3 + N4";
        return line;
    }
    std::string line;
    if (plan.pendulumMetres)
        line = "pendulum " + FormatG(*plan.pendulumMetres, 6) +
               " m at g = 9.80665 m/s^2: beat pi sqrt(L/g) = " + FormatG(plan.beatSeconds, 9) +
               " s, ";
    else
        line = "beat " + FormatG(plan.beatSeconds, 9) + " s, ";
    line += FormatG(plan.beatsPerHour, 9) + " beats per hour; escape wheel " +
            std::to_string(plan.escapeTeeth) + " teeth: step-up from the centre arbor " +
            FormatG(plan.pendulumStepUp, 9);
    if (plan.stepUp != plan.pendulumStepUp)
        line += ", taken as " + FormatG(plan.stepUp, 12) + " within the length's digits";
    line +=
        "; reduction " + plan.targetText +
        (plan.problem.accuracy.amount.num == 0 ? " exactly" : " within " + plan.ppmText + " ppm");
    return line;
}

nlohmann::ordered_json FiguresJson(const ClockPlan& plan) {
    nlohmann::ordered_json j;
    if (plan.request.motionWork) {
        j["motionWork"] = true;
        j["ratio"] = kMotionWorkRatio;
        j["modules"] = plan.modules;
        j["tolerance"] = plan.tolerance;
        return j;
    }
    j["motionWork"] = false;
    if (plan.pendulumMetres)
        j["pendulumMetres"] = *plan.pendulumMetres;
    j["gravity"] = kStandardGravity;
    j["beatSeconds"] = plan.beatSeconds;
    j["beatsPerHour"] = plan.beatsPerHour;
    j["escapeTeeth"] = plan.escapeTeeth;
    j["pendulumStepUp"] = plan.pendulumStepUp;
    j["stepUp"] = plan.stepUp;
    j["reduction"] = plan.targetText;
    j["ppm"] = plan.ppmText;
    return j;
}

ChangeGearReport GearsReport(const ClockReport& report) {
    ChangeGearReport gears;
    gears.prepared.problem = report.plan.problem;
    ChangeGearRequest& canonical = gears.prepared.canonical;
    canonical.set = report.plan.setText;
    canonical.shape = ShapeName(report.plan.problem.shape);
    canonical.target = report.plan.targetText;
    canonical.ppm = report.plan.ppmText;
    canonical.max = std::to_string(report.plan.problem.maxTrains);
    canonical.coaxial = report.plan.problem.constraints.coaxial;
    gears.result = report.result;
    return gears;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

void RankForClock(GearTrainConfig config, std::vector<FoundSolution>& solutions) {
    std::stable_sort(solutions.begin(), solutions.end(),
                     [config](const FoundSolution& a, const FoundSolution& b) {
                         const double da = std::fabs(a.difference);
                         const double db = std::fabs(b.difference);
                         if (da != db)
                             return da < db;
                         return CompareClockPreferences(ClockTeethOf(config, a.teeth),
                                                        ClockTeethOf(config, b.teeth)) < 0;
                     });
}

void AddClockTags(SearchReport& report, OutputFormat format) {
    ReportExtras& extras = report.extras;
    const std::size_t count = report.solutions.size();
    if (format == OutputFormat::Csv) {
        extras.csvHeader += ",meets";
        extras.csvColumns.resize(count);
    } else if (format == OutputFormat::Json) {
        extras.jsonFields.resize(count);
    } else {
        extras.lineSuffixes.resize(count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const FoundSolution& s = report.solutions[i];
        const ClockPreferences met =
            ClockPreferencesOf(ClockTeethOf(report.config, s.teeth), s.difference == 0.0);
        if (format == OutputFormat::Csv) {
            extras.csvColumns[i] += "," + ClockTagText(met);
        } else if (format == OutputFormat::Json) {
            extras.jsonFields[i] += ",\"meets\":" + nlohmann::json(ClockTags(met)).dump();
        } else {
            const std::string text = ClockTagText(met);
            extras.lineSuffixes[i] = "  meets " + (text.empty() ? std::string("none") : text);
        }
    }
}

LengthRead ReadPendulumLength(std::string_view text) {
    const std::string t = Trim(text);
    std::size_t split = t.size();
    while (split > 0 && std::isalpha(static_cast<unsigned char>(t[split - 1])))
        --split;
    const std::string unit = t.substr(split);
    const std::string number = Trim(std::string_view(t).substr(0, split));
    static constexpr struct {
        const char* name;
        double metres;
    } kUnits[] = {{"m", 1.0}, {"cm", 0.01}, {"mm", 0.001}, {"in", 0.0254}};
    const auto* found = std::find_if(std::begin(kUnits), std::end(kUnits),
                                     [&](const auto& u) { return unit == u.name; });
    if (found == std::end(kUnits))
        return {std::nullopt, "expected a length with its unit, m, cm, mm or in (0.994m), not " +
                                  QuoteUserText(text)};
    const std::optional<Rational> value = PositiveRational(number);
    if (!value)
        return {std::nullopt,
                "expected a length above 0 before the unit, not " + QuoteUserText(text)};
    const double metres = value->ToDouble() * found->metres;
    if (metres > 100.0)
        return {std::nullopt, "a pendulum of at most 100 m, not " + QuoteUserText(text)};
    const int decimals = Decimals(number);
    const double half = decimals < 0 ? 0.0 : 0.5 * std::pow(10.0, -decimals) * found->metres;
    return {metres, {}, std::max(0.0, metres - half), metres + half};
}

double BeatSeconds(double metres) {
    return kPi * std::sqrt(metres / kStandardGravity);
}

std::pair<double, double> MotionWorkCentres(const ClockPlan& plan, const ChangeGearTeeth& teeth) {
    if (plan.modules.empty())
        return {0.0, 0.0};
    const double m1 = plan.modules.front();
    const double m2 = plan.modules.back();
    return {m1 * (teeth[0] + teeth[1]) / 2.0, m2 * (teeth[2] + teeth[3]) / 2.0};
}

ClockPlan PrepareClock(const ClockRequest& request) {
    ClockPlan plan;
    plan.request = request;
    const auto refuse = [&plan](const char* option, std::string error) {
        plan.option = option;
        plan.error = std::move(error);
        return plan;
    };
    ChangeGearProblem& problem = plan.problem;
    problem.rank = TrainRank::Clock;
    problem.accuracy = {AccuracyKind::Relative, Rational{0, 1}};

    if (request.motionWork) {
        if (!request.pendulum.empty() || !request.bph.empty())
            return refuse(request.pendulum.empty() ? "--bph" : "--pendulum",
                          "the motion work needs no pendulum; leave it out with --motion-work");
        problem.shape = TrainShape::Compound;
        problem.target = {Rational{kMotionWorkRatio, 1}, 0};
        plan.targetText = std::to_string(kMotionWorkRatio);
    } else {
        if (!request.pendulum.empty() && !request.bph.empty())
            return refuse("--bph", "give either --pendulum or --bph, not both");
        if (request.pendulum.empty() && request.bph.empty())
            return refuse("--pendulum",
                          "the pendulum is required: --pendulum 0.994m or --bph 3600");
        const std::optional<int> escape = WholeNumber(request.escape);
        if (!escape || *escape < 1 || *escape > kMaxGearTeeth)
            return refuse("--escape", "expected the escape wheel's teeth, 1 to " +
                                          std::to_string(kMaxGearTeeth) + ", not " +
                                          QuoteUserText(request.escape));
        plan.escapeTeeth = *escape;
        const std::optional<int> meshes = WholeNumber(request.meshes);
        if (!meshes || (*meshes != 2 && *meshes != 3))
            return refuse("--meshes", "expected 2 or 3, not " + QuoteUserText(request.meshes));
        problem.shape = *meshes == 2 ? TrainShape::Compound : TrainShape::DoubleCompound;
        std::optional<Rational> reduction;
        if (!request.pendulum.empty()) {
            const LengthRead length = ReadPendulumLength(request.pendulum);
            if (!length.metres)
                return refuse("--pendulum", length.error);
            plan.pendulumMetres = length.metres;
            plan.beatSeconds = BeatSeconds(*length.metres);
            plan.beatsPerHour = 3600.0 / plan.beatSeconds;
            plan.pendulumStepUp = 3600.0 / (2.0 * plan.escapeTeeth * plan.beatSeconds);
            // The step-up the length stands for: the simplest fraction
            // within the lengths its digits allow (0.994 m: 0.9935 to
            // 0.9945 m); the step-up itself when the length is exact.
            const double longest = BeatSeconds(length.highest);
            const double shortest = BeatSeconds(std::max(length.lowest, 1e-12));
            const double k = 3600.0 / (2.0 * plan.escapeTeeth);
            const std::optional<Rational> nominal = length.highest > length.lowest
                                                        ? SimplestBetween(k / longest, k / shortest)
                                                        : std::nullopt;
            reduction = nominal ? Divide(Rational{1, 1}, *nominal)
                                : RoundedRational(1.0 / plan.pendulumStepUp);
        } else {
            const std::optional<Rational> bph = PositiveRational(request.bph);
            if (!bph || bph->ToDouble() > 1e7)
                return refuse("--bph",
                              "expected beats per hour above 0 and at most 10000000, "
                              "not " +
                                  QuoteUserText(request.bph));
            plan.beatsPerHour = bph->ToDouble();
            plan.beatSeconds = 3600.0 / plan.beatsPerHour;
            reduction = Divide(Rational{2 * plan.escapeTeeth, 1}, *bph);
            if (reduction)
                plan.pendulumStepUp = 1.0 / reduction->ToDouble();
        }
        if (!reduction || reduction->num <= 0)
            return refuse(request.pendulum.empty() ? "--bph" : "--pendulum",
                          "the step-up cannot be held exactly");
        plan.stepUp = 1.0 / reduction->ToDouble();
        problem.target = {*reduction, 0};
        plan.targetText = FormatRational(*reduction);
    }

    // The accuracy: exact unless told, 1000 ppm around a pendulum's step-up.
    double ppm = !request.motionWork && request.bph.empty() ? kDefaultPendulumPpm : 0.0;
    if (!request.ppm.empty()) {
        const RationalRead read = ReadRational(request.ppm);
        if (!read.value || read.value->ToDouble() > 1e6)
            return refuse("--ppm", "expected parts per million, 0 to 1000000, not " +
                                       QuoteUserText(request.ppm));
        problem.accuracy.amount = *read.value;
        ppm = read.value->ToDouble();
    } else {
        problem.accuracy.amount = {static_cast<std::int64_t>(ppm), 1};
    }
    plan.ppmText = FormatG(ppm, 9);

    const std::optional<int> max = WholeNumber(request.max);
    if (!max || *max < 1 || *max > kMaxListedTrains)
        return refuse("--max", "expected 1 to " + std::to_string(kMaxListedTrains) + ", not " +
                                   QuoteUserText(request.max));
    problem.maxTrains = *max;

    // Motion work: the modules and the tolerance on the centre distances.
    if (!request.module.empty()) {
        if (!request.motionWork)
            return refuse("--module", "a module is for the motion work (--motion-work)");
        std::string rest = request.module;
        std::size_t at = 0;
        while (at <= rest.size()) {
            const std::size_t comma = rest.find(',', at);
            const std::string item =
                rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            const std::optional<Rational> m = PositiveRational(item);
            if (!m || m->ToDouble() > 100.0)
                return refuse("--module",
                              "expected one module or two (0.5,0.4) above 0 and at "
                              "most 100 mm, not " +
                                  QuoteUserText(request.module));
            plan.modules.push_back(m->ToDouble());
            if (comma == std::string::npos)
                break;
            at = comma + 1;
        }
        if (plan.modules.size() > 2)
            return refuse("--module", "expected one module or two (0.5,0.4), not " +
                                          QuoteUserText(request.module));
    }
    if (!request.tolerance.empty()) {
        if (!request.motionWork)
            return refuse("--tolerance", "the tolerance is for the motion work (--motion-work)");
        const RationalRead read = ReadRational(request.tolerance);
        if (!read.value || read.value->ToDouble() > 10.0)
            return refuse("--tolerance", "expected a distance in mm, 0 to 10, not " +
                                             QuoteUserText(request.tolerance));
        plan.tolerance = read.value->ToDouble();
    }

    // The gears: a stock, or the pinions and the wheels as ranges.
    const bool twoModules = plan.modules.size() == 2 && plan.modules[0] != plan.modules[1];
    std::function<bool(const ChangeGearTeeth&, int)> sides;
    if (!request.set.empty()) {
        if (!request.pinions.empty() || !request.wheels.empty())
            return refuse("--set", "give either --set or --pinions and --wheels, not both");
        GearSetRead read = ReadGearSet(request.set);
        if (!read.value)
            return refuse("--set", read.error);
        problem.set = *read.value;
        // Each mesh steps up (its wheel drives its pinion) in a going train.
        if (!request.motionWork)
            sides = [](const ChangeGearTeeth& teeth, int meshes) {
                for (int m = 0; m < meshes; ++m)
                    if (teeth[2 * m] <= teeth[2 * m + 1])
                        return false;
                return true;
            };
    } else {
        const std::string pinionText =
            request.pinions.empty() ? (request.motionWork ? "6-16" : "6-12") : request.pinions;
        const std::string wheelText =
            request.wheels.empty() ? (request.motionWork ? "20-96" : "48-120") : request.wheels;
        const std::optional<CountRange> pinions = ReadCountRange(pinionText);
        if (!pinions)
            return refuse("--pinions",
                          "expected leaves A-B within " + std::to_string(kMinGearTeeth) + " to " +
                              std::to_string(kMaxGearTeeth) + ", not " + QuoteUserText(pinionText));
        const std::optional<CountRange> wheels = ReadCountRange(wheelText);
        if (!wheels)
            return refuse("--wheels", "expected teeth A-B within " + std::to_string(kMinGearTeeth) +
                                          " to " + std::to_string(kMaxGearTeeth) + ", not " +
                                          QuoteUserText(wheelText));
        // Any number of each count: a train takes as many as it can use.
        for (const CountRange& r : {*pinions, *wheels})
            for (int t = r.first; t <= r.last; ++t) {
                problem.set.copies[t] = kUnlimitedCopies;
                problem.set.unlimited[t] = true;
            }
        // The going train's wheels drive its pinions; the motion work's
        // pinions (the cannon pinion, the minute pinion) drive its wheels.
        const CountRange drivers = request.motionWork ? *pinions : *wheels;
        const CountRange driven = request.motionWork ? *wheels : *pinions;
        problem.constraints.driverTeeth = TrainConstraints::ToothSpan{drivers.first, drivers.last};
        problem.constraints.drivenTeeth = TrainConstraints::ToothSpan{driven.first, driven.last};
    }
    plan.setText = FormatGearSet(problem.set);
    if (SideMultisets(problem.set, problem.shape, 0) > kMaxSideMultisets)
        return refuse(request.set.empty() ? "--wheels" : "--set",
                      "too many tooth counts for a train of this many meshes");

    if (request.motionWork) {
        if (twoModules) {
            const double m1 = plan.modules[0], m2 = plan.modules[1];
            const double tolerance = plan.tolerance;
            problem.constraints.mounts = [sides, m1, m2, tolerance](const ChangeGearTeeth& teeth,
                                                                    int meshes) {
                if (sides && !sides(teeth, meshes))
                    return false;
                const double first = m1 * (teeth[0] + teeth[1]) / 2.0;
                const double second = m2 * (teeth[2] + teeth[3]) / 2.0;
                return std::fabs(first - second) <= tolerance + 1e-9;
            };
            return plan;
        }
        // One module: the two meshes have as many teeth.
        problem.constraints.coaxial = true;
        if (!plan.modules.empty())
            problem.constraints.toothSize = plan.modules.front();
    }
    problem.constraints.mounts = sides;
    return plan;
}

void WriteClock(const ClockReport& report, OutputFormat format, OutputSink& out) {
    const ChangeGearReport gears = GearsReport(report);
    const bool centres = report.plan.request.motionWork && !report.plan.modules.empty();
    const std::vector<ChangeGearTrain>& listed = Listed(report);
    const std::string text = ChangeGearsText(gears, format);
    if (format == OutputFormat::Json) {
        nlohmann::ordered_json j;
        j["clock"] = FiguresJson(report.plan);
        const nlohmann::ordered_json body = nlohmann::ordered_json::parse(text);
        for (auto it = body.begin(); it != body.end(); ++it)
            j[it.key()] = it.value();
        if (centres) {
            const char* key = report.result.found > 0 ? "trains" : "nearest";
            for (std::size_t i = 0; i < listed.size() && i < j[key].size(); ++i) {
                const auto [a, b] = MotionWorkCentres(report.plan, listed[i].teeth);
                j[key][i]["centresMm"] = {a, b};
            }
        }
        out.Append(j.dump());
        out.Append("\n");
        return;
    }
    std::vector<std::string> lines = SplitLines(text);
    if (format == OutputFormat::Lines)
        out.Append(FiguresLine(report.plan) + "\n");
    const std::size_t first = format == OutputFormat::Csv ? 1 : 0;
    if (format == OutputFormat::Csv && centres && !lines.empty())
        lines[0] += ",centre1Mm,centre2Mm";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (centres && i >= first && i - first < listed.size()) {
            const auto [a, b] = MotionWorkCentres(report.plan, listed[i - first].teeth);
            line += format == OutputFormat::Csv
                        ? "," + Full(a) + "," + Full(b)
                        : "  centres " + FormatG(a, 6) + " mm, " + FormatG(b, 6) + " mm";
        }
        out.Append(line + "\n");
    }
}

std::string ClockSummary(const ClockReport& report) {
    const ChangeGearResult& r = report.result;
    const std::string what = report.plan.request.motionWork ? "motion work" : "going train";
    if (r.found == 0) {
        if (r.stopped)
            return "No " + what + " found before the search was stopped.";
        std::string text = "No " + what + " found" + (r.reason.empty() ? "" : ": " + r.reason);
        if (!r.nearest.empty())
            text += "; the nearest " + std::to_string(r.nearest.size()) +
                    " listed, outside the accuracy";
        return text + ".";
    }
    std::string text = std::to_string(r.found) + " " + what + (r.found == 1 ? "" : "s") +
                       " found, the best " + std::to_string(r.trains.size()) +
                       " listed in the clock order";
    if (r.stopped)
        text += "; the search was stopped: others may exist";
    return text + ".";
}

}  // namespace tervane::report
