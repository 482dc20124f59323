#include "report/change_gears_output.h"

#include "report/output_sink.h"
#include "report/value_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace tervane::report {

namespace {

std::string Full(double value) {
    char text[kMaxCsvNumberChars];
    return std::string(text, WriteCsvNumber(text, value));
}

// The columns of the gears: a shape's own, or for every shape the most a
// train has (a train with fewer leaves the rest blank).
int Gears(const ChangeGearReport& report) {
    return 2 * MeshCount(report.prepared.problem.shape);
}

bool WithinAccuracy(const ChangeGearReport& report) {
    return report.result.found > 0;
}

// The trains written: those found, or when none meets the accuracy the
// nearest outside it.
const std::vector<ChangeGearTrain>& Listed(const ChangeGearReport& report) {
    return WithinAccuracy(report) ? report.result.trains : report.result.nearest;
}

bool ClockRanked(const ChangeGearReport& report) {
    return report.prepared.problem.rank == TrainRank::Clock;
}

ClockPreferences MetBy(const ChangeGearTrain& train) {
    return ClockPreferencesOf(train.teeth, train.exact);
}

std::string Fraction(const ChangeGearTrain& train) {
    return std::to_string(train.ReducedDriven()) + "/" + std::to_string(train.ReducedDrivers());
}

}  // namespace

nlohmann::ordered_json ChangeGearRequestJson(const ChangeGearRequest& r) {
    nlohmann::ordered_json j;
    j["set"] = r.set;
    j["shape"] = r.shape;
    if (!r.target.empty())
        j["target"] = r.target;
    if (!r.thread.empty()) {
        j["thread"] = r.thread;
        j["leadscrew"] = r.leadscrew;
        j["fixed"] = r.fixed;
    }
    if (!r.ppm.empty())
        j["ppm"] = r.ppm;
    else
        j["range"] = r.range;
    j["max"] = std::stoi(r.max);
    j["arrangements"] = r.arrangements;
    if (!r.buy.empty())
        j["buy"] = r.buy;
    if (!r.module.empty())
        j["module"] = r.module;
    if (!r.pitch.empty())
        j["pitch"] = r.pitch;
    if (!r.minDistance.empty())
        j["minDistance"] = r.minDistance;
    if (!r.maxDistance.empty())
        j["maxDistance"] = r.maxDistance;
    const struct {
        const char* key;
        const std::string& value;
    } banjo[] = {{"shaftRadius", r.shaftRadius},     {"firstMeshMin", r.firstMeshMin},
                 {"firstMeshMax", r.firstMeshMax},   {"middleMeshMin", r.middleMeshMin},
                 {"middleMeshMax", r.middleMeshMax}, {"lastMeshMin", r.lastMeshMin},
                 {"lastMeshMax", r.lastMeshMax}};
    for (const auto& b : banjo)
        if (!b.value.empty())
            j[b.key] = b.value;
    j["coaxial"] = r.coaxial;
    j["noUndercut"] = r.noUndercut;
    return j;
}

namespace {

nlohmann::ordered_json ProblemJson(const ChangeGearReport& report) {
    nlohmann::ordered_json j = ChangeGearRequestJson(report.prepared.canonical);
    if (ClockRanked(report))
        j["rank"] = RankName(TrainRank::Clock);
    return j;
}

nlohmann::ordered_json TrainJson(const ChangeGearReport& report, const ChangeGearTrain& train) {
    nlohmann::ordered_json j;
    j["teeth"] = nlohmann::ordered_json::array();
    for (int g = 0; g < std::min(Gears(report), GearsUsed(train.teeth)); ++g)
        j["teeth"].push_back(train.teeth[g]);
    j["exact"] = train.exact;
    j["reduction"] = train.Reduction();
    j["fraction"] = Fraction(train);
    j["error"] = train.error;
    j["errorPpm"] = ErrorPpm(train, report.prepared.problem.target);
    if (report.prepared.thread) {
        const CutThread cut = ThreadCut(*report.prepared.thread, train);
        j["pitch"] = cut.pitch;
        j["pitchError"] = cut.errorPerLength;
        j["pitchErrorUnit"] = cut.perLength;
    }
    j["arrangements"] = train.arrangements;
    if (ClockRanked(report))
        j["meets"] = ClockTags(MetBy(train));
    return j;
}

std::string LineOf(const ChangeGearReport& report, const ChangeGearTrain& train) {
    std::string line = train.exact ? "exact" : (train.error > 0 ? "  +  " : "  -  ");
    for (int g = 0; g < Gears(report); ++g) {
        char cell[16];
        if (train.teeth[g] > 0)
            std::snprintf(cell, sizeof cell, "%6d", train.teeth[g]);
        else
            std::snprintf(cell, sizeof cell, "%6s", "");
        line += cell;
    }
    line += "  " + Full(train.Reduction()) + " = " + Fraction(train);
    line += "  error " + ErrorText(train) + " (" + PpmText(train, report.prepared.problem.target) +
            " ppm)";
    if (report.prepared.thread) {
        const CutThread cut = ThreadCut(*report.prepared.thread, train);
        line += "  cuts " + FormatG(cut.pitch, 10) +
                UnitSuffix(report.prepared.thread->thread.unit) + " (" +
                (train.exact ? std::string("0") : FormatG(cut.errorPerLength, 3, true)) + " " +
                cut.perLength + ")";
    }
    line += "  " + std::to_string(train.arrangements) +
            (train.arrangements == 1 ? " arrangement" : " arrangements");
    if (ClockRanked(report)) {
        const std::string met = ClockTagText(MetBy(train));
        line += "  meets " + (met.empty() ? std::string("none") : met);
    }
    if (!WithinAccuracy(report))
        line += "  outside the accuracy";
    return line;
}

std::string BuyLine(const ChangeGearReport& report, const BuyOption& option) {
    char teeth[16];
    std::snprintf(teeth, sizeof teeth, "%5d", option.teeth);
    std::string line = "buy " + std::string(teeth) + ": best error " + ErrorText(option.best) +
                       " (" + PpmText(option.best, report.prepared.problem.target) + " ppm)";
    if (option.best.exact)
        line += ", exact";
    line += ", " + std::to_string(option.trains) + (option.trains == 1 ? " train" : " trains");
    line += ", for example";
    for (int g = 0; g < std::min(Gears(report), GearsUsed(option.best.teeth)); ++g)
        line += " " + std::to_string(option.best.teeth[g]);
    return line;
}

std::string BuyCsvHeader(const ChangeGearReport& report) {
    std::string header = "teeth,trains,exact,error,errorPpm";
    for (int g = 0; g < Gears(report); ++g)
        header += ",N" + std::to_string(g + 1);
    return header;
}

std::string BuyCsvRow(const ChangeGearReport& report, const BuyOption& option) {
    std::string row = std::to_string(option.teeth) + "," + std::to_string(option.trains) + "," +
                      (option.best.exact ? "true" : "false") + "," + Full(option.best.error) + "," +
                      Full(ErrorPpm(option.best, report.prepared.problem.target));
    for (int g = 0; g < Gears(report); ++g)
        row += "," + (option.best.teeth[g] > 0 ? std::to_string(option.best.teeth[g]) : "");
    return row;
}

}  // namespace

CutThread ThreadCut(const ThreadStatement& thread, const ChangeGearTrain& train) {
    CutThread cut;
    // The cut pitch is leadscrew x fixed / reduction; the target reduction
    // cuts exactly the wanted one.
    const double millimetres =
        thread.leadscrew.Millimetres() * thread.fixed.ToDouble() / train.Reduction();
    cut.pitch = PitchInUnit(millimetres, thread.thread.unit);
    // (cut - wanted) / wanted = (target - reduction) / reduction, without the
    // cancellation of subtracting two nearly equal pitches.
    const double relative = train.exact ? 0.0 : -train.error / train.Reduction();
    const bool inch = thread.thread.unit == PitchUnit::ThreadsPerInch ||
                      thread.thread.unit == PitchUnit::DiametralPitch;
    cut.errorPerLength = inch ? relative : relative * 100.0;
    cut.perLength = inch ? "in per inch" : "mm per 100 mm";
    return cut;
}

std::string ErrorText(const ChangeGearTrain& train) {
    return train.exact ? "0" : FormatG(train.error, 6, true);
}

std::string PpmText(const ChangeGearTrain& train, const ReductionValue& target) {
    return train.exact ? "0" : FormatG(ErrorPpm(train, target), 4, true);
}

std::string ChangeGearCsvHeader(const ChangeGearReport& report) {
    std::string header = "exact";
    for (int g = 0; g < Gears(report); ++g)
        header += ",N" + std::to_string(g + 1);
    header += ",reduction,fraction,error,errorPpm";
    if (report.prepared.thread) {
        const PitchUnit unit = report.prepared.thread->thread.unit;
        header += std::string(",pitch_") + UnitSuffix(unit);
        header += unit == PitchUnit::ThreadsPerInch || unit == PitchUnit::DiametralPitch
                      ? ",pitchErrorInPerInch"
                      : ",pitchErrorMmPer100mm";
    }
    header += ",arrangements,withinAccuracy";
    if (ClockRanked(report))
        header += ",meets";
    return header;
}

std::string ChangeGearCsvRow(const ChangeGearReport& report, const ChangeGearTrain& train) {
    std::string row = train.exact ? "true" : "false";
    for (int g = 0; g < Gears(report); ++g)
        row += "," + (train.teeth[g] > 0 ? std::to_string(train.teeth[g]) : "");
    row += "," + Full(train.Reduction()) + "," + Fraction(train) + "," + Full(train.error) + "," +
           Full(ErrorPpm(train, report.prepared.problem.target));
    if (report.prepared.thread) {
        const CutThread cut = ThreadCut(*report.prepared.thread, train);
        row += "," + Full(cut.pitch) + "," + Full(cut.errorPerLength);
    }
    row += "," + std::to_string(train.arrangements);
    row += WithinAccuracy(report) ? ",true" : ",false";
    if (ClockRanked(report))
        row += "," + ClockTagText(MetBy(train));
    return row;
}

void WriteChangeGears(const ChangeGearReport& report, OutputFormat format, OutputSink& out) {
    const auto line = [&out](const std::string& text) {
        out.Append(text);
        out.Append("\n");
    };
    if (format == OutputFormat::Json) {
        nlohmann::ordered_json j;
        j["problem"] = ProblemJson(report);
        j["decidedExactly"] = report.result.decidedExactly;
        if (report.buy) {
            const BuyAnswer& buy = *report.buy;
            nlohmann::ordered_json b;
            b["trainsWithout"] = buy.trainsWithout;
            b["exactWithout"] = buy.exactWithout;
            b["tried"] = buy.tried;
            b["stopped"] = buy.stopped;
            b["options"] = nlohmann::ordered_json::array();
            for (const BuyOption& option : buy.options) {
                nlohmann::ordered_json o;
                o["teeth"] = option.teeth;
                o["trains"] = option.trains;
                o["best"] = TrainJson(report, option.best);
                b["options"].push_back(std::move(o));
            }
            j["buy"] = std::move(b);
        } else {
            j["found"] = report.result.found;
            j["stopped"] = report.result.stopped;
            if (!report.result.reason.empty())
                j["reason"] = report.result.reason;
            j["unmountable"] = report.result.unmountable;
            j["fitChecked"] = static_cast<bool>(report.prepared.problem.constraints.mounts);
            j["trains"] = nlohmann::ordered_json::array();
            for (const ChangeGearTrain& train : report.result.trains)
                j["trains"].push_back(TrainJson(report, train));
            if (!WithinAccuracy(report)) {
                j["nearest"] = nlohmann::ordered_json::array();
                for (const ChangeGearTrain& train : report.result.nearest)
                    j["nearest"].push_back(TrainJson(report, train));
            }
        }
        line(j.dump());
        return;
    }
    if (report.buy) {
        if (format == OutputFormat::Csv)
            line(BuyCsvHeader(report));
        for (const BuyOption& option : report.buy->options)
            line(format == OutputFormat::Csv ? BuyCsvRow(report, option) : BuyLine(report, option));
        return;
    }
    if (format == OutputFormat::Csv)
        line(ChangeGearCsvHeader(report));
    for (const ChangeGearTrain& train : Listed(report))
        line(format == OutputFormat::Csv ? ChangeGearCsvRow(report, train) : LineOf(report, train));
}

std::string ChangeGearsText(const ChangeGearReport& report, OutputFormat format) {
    std::ostringstream text;
    OutputSink sink(text);
    WriteChangeGears(report, format, sink);
    sink.Flush();
    return text.str();
}

std::string ChangeGearSummary(const ChangeGearReport& report) {
    const std::string decided = report.result.decidedExactly
                                    ? "decided exactly in integers"
                                    : "decided in double precision (the target involves pi)";
    if (report.buy) {
        const BuyAnswer& buy = *report.buy;
        std::string text;
        if (buy.exactWithout)
            text = "The set alone already has exact trains (" + std::to_string(buy.trainsWithout) +
                   " meet the problem). ";
        else if (buy.trainsWithout > 0)
            text = "The set alone gives " + std::to_string(buy.trainsWithout) +
                   (buy.trainsWithout == 1 ? " train" : " trains") + ", none exact. ";
        else
            text = "The set alone gives no train. ";
        text += std::to_string(buy.options.size()) + " of " + std::to_string(buy.tried) +
                " gears tried give a train";
        if (buy.stopped)
            text += "; stopped";
        return text + "; " + decided + ".";
    }
    const ChangeGearResult& r = report.result;
    const std::string what = report.prepared.problem.allArrangements ? "arrangement" : "train";
    std::string fit;
    if (!report.prepared.problem.constraints.mounts)
        fit = "; fit not checked (no tooth size given)";
    else if (r.unmountable > 0)
        fit = "; " + std::to_string(r.unmountable) + (r.unmountable == 1 ? " train" : " trains") +
              " left out: no arrangement clears the shafts";
    if (r.found == 0) {
        if (r.stopped)
            return "No train found before the search was stopped.";
        std::string text = "No train found" + (r.reason.empty() ? std::string() : ": " + r.reason);
        if (!r.nearest.empty())
            text += "; the nearest " + std::to_string(r.nearest.size()) +
                    " listed, outside the accuracy";
        return text + fit + "; " + decided + ".";
    }
    std::int64_t exact = 0;
    for (const ChangeGearTrain& train : r.trains)
        exact += train.exact;
    std::string text = std::to_string(r.found) + " " + what + (r.found == 1 ? "" : "s") + " found";
    if (static_cast<std::int64_t>(r.trains.size()) < r.found)
        text += ", the best " + std::to_string(r.trains.size()) + " listed";
    if (r.decidedExactly)
        text += exact == 0 ? std::string(" (none exact)")
                           : " (" + std::to_string(exact) + " exact listed)";
    if (r.stopped)
        text += "; the search was stopped: others may exist";
    return text + fit + "; " + decided + ".";
}

}  // namespace tervane::report
