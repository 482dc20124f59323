#include "report/change_gears_request.h"

#include "common/number_text.h"
#include "common/quoted_text.h"
#include "geometry/train_fit.h"

#include <cctype>
#include <charconv>
#include <memory>

namespace tervane::report {

namespace {

std::string Trim(std::string_view text) {
    return std::string(TrimBlanks(text));
}

// An exact number as ReadRational reads it, a signed zero ("-0", "-0/3")
// read as zero: it is a number, and the field's own bound decides.
RationalRead ReadExact(std::string_view text) {
    const std::string_view trimmed = TrimBlanks(text);
    if (!trimmed.empty() && trimmed.front() == '-') {
        const RationalRead magnitude = ReadRational(trimmed.substr(1));
        if (magnitude.value && magnitude.value->num == 0)
            return magnitude;
    }
    return ReadRational(text);
}

std::optional<int> ReadWhole(std::string_view text, int lo, int hi) {
    const std::string t = Trim(text);
    if (t.empty() || t.size() > 9)
        return std::nullopt;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    int value = 0;
    std::from_chars(t.data(), t.data() + t.size(), value);
    if (value < lo || value > hi)
        return std::nullopt;
    return value;
}

std::optional<double> ReadPositive(std::string_view text) {
    const RationalRead read = ReadExact(text);
    if (!read.value || read.value->num == 0)
        return std::nullopt;
    return read.value->ToDouble();
}

// A distance without a tooth size: "--min-distance needs the tooth size:
// give --module or --pitch" on the command line; in a window, whose Tooth
// size field takes either, "a distance needs the tooth size: give the
// Tooth size".
std::string NeedsToothSize(ChangeGearField distance, rules::Surface surface) {
    if (surface == rules::Surface::Window)
        return "a distance needs the tooth size: give the " +
               std::string(rules::kModuleNames.label);
    return std::string(FieldNamesOf(distance).option) + " needs the tooth size: give " +
           std::string(rules::kModuleNames.option) + " or " +
           std::string(rules::kPitchNames.option);
}

}  // namespace

const rules::FieldNames& FieldNamesOf(ChangeGearField field) {
    switch (field) {
    case ChangeGearField::Set:
        return rules::kGearSetNames;
    case ChangeGearField::Shape:
        return rules::kShapeNames;
    case ChangeGearField::Target:
        return rules::kReductionNames;
    case ChangeGearField::Thread:
        return rules::kThreadNames;
    case ChangeGearField::Leadscrew:
        return rules::kLeadscrewNames;
    case ChangeGearField::Fixed:
        return rules::kFixedNames;
    case ChangeGearField::Range:
        return rules::kRangeNames;
    case ChangeGearField::Ppm:
        return rules::kPpm.names;
    case ChangeGearField::Max:
        return rules::kListedTrains.names;
    case ChangeGearField::Buy:
        return rules::kBuyTeeth.names;
    case ChangeGearField::Module:
        return rules::kModuleNames;
    case ChangeGearField::Pitch:
        return rules::kPitchNames;
    case ChangeGearField::MinDistance:
        return rules::kMinDistanceNames;
    case ChangeGearField::MaxDistance:
        return rules::kMaxDistanceNames;
    case ChangeGearField::ShaftRadius:
        return rules::kShaftRadius.names;
    case ChangeGearField::FirstMeshMin:
        return rules::kFirstMeshMinNames;
    case ChangeGearField::FirstMeshMax:
        return rules::kFirstMeshMaxNames;
    case ChangeGearField::MiddleMeshMin:
        return rules::kMiddleMeshMinNames;
    case ChangeGearField::MiddleMeshMax:
        return rules::kMiddleMeshMaxNames;
    case ChangeGearField::LastMeshMin:
        return rules::kLastMeshMinNames;
    case ChangeGearField::LastMeshMax:
        return rules::kLastMeshMaxNames;
    }
    return rules::kGearSetNames;
}

const char* OptionName(ChangeGearField field) {
    // The names are literals: their views end in a NUL.
    return FieldNamesOf(field).option.data();
}

PreparedChangeGears PrepareChangeGears(const ChangeGearRequest& request, int undercutTeeth,
                                       rules::Surface surface) {
    PreparedChangeGears out;
    ChangeGearProblem& problem = out.problem;
    ChangeGearRequest& canonical = out.canonical;
    canonical = request;
    const auto refuse = [&out](ChangeGearField field, std::string error) {
        out.field = field;
        out.error = std::move(error);
        return out;
    };

    const GearSetRead set =
        request.setIsFile ? ReadGearSetFile(request.set) : ReadGearSet(request.set);
    if (!set.value)
        return refuse(ChangeGearField::Set, set.error);
    problem.set = *set.value;
    canonical.set = FormatGearSet(problem.set);
    canonical.setIsFile = false;

    const bool threaded = Trim(request.target).empty() && !Trim(request.thread).empty();
    const std::string shapeText =
        Trim(request.shape).empty() ? (threaded ? "any" : "compound") : Trim(request.shape);
    const std::optional<TrainShape> shape = ShapeFromName(shapeText);
    if (!shape)
        return refuse(ChangeGearField::Shape,
                      "expected simple, compound, double-compound or any, got " +
                          QuoteUserText(request.shape));
    problem.shape = *shape;
    canonical.shape = ShapeName(*shape);

    const bool hasTarget = !Trim(request.target).empty();
    const bool hasThread = !Trim(request.thread).empty();
    if (hasTarget == hasThread)
        return refuse(hasTarget ? ChangeGearField::Thread : ChangeGearField::Target,
                      hasTarget ? "give either a target or a thread, not both"
                                : "a target (a reduction such as 2.54 or 127/50) or a thread "
                                  "with its leadscrew is required");
    if (hasTarget) {
        if (!Trim(request.leadscrew).empty())
            return refuse(ChangeGearField::Leadscrew, "a leadscrew goes with a thread only");
        if (!Trim(request.fixed).empty())
            return refuse(ChangeGearField::Fixed, "a fixed gearing goes with a thread only");
        const RationalRead target = ReadExact(request.target);
        if (!target.value)
            return refuse(ChangeGearField::Target,
                          "expected a reduction above 0 as a decimal or a fraction P/Q (" +
                              target.error + "), got " + QuoteUserText(request.target));
        if (target.value->num == 0)
            return refuse(ChangeGearField::Target, "the reduction must be above 0");
        problem.target = {*target.value, 0};
        canonical.target = Trim(request.target);
    } else {
        const PitchRead thread = ReadPitch(request.thread);
        if (!thread.value)
            return refuse(ChangeGearField::Thread,
                          thread.error + ", got " + QuoteUserText(request.thread));
        if (Trim(request.leadscrew).empty())
            return refuse(ChangeGearField::Leadscrew,
                          "a thread needs the leadscrew's pitch (for example 8tpi or 3mm)");
        const PitchRead leadscrew = ReadPitch(request.leadscrew);
        if (!leadscrew.value)
            return refuse(ChangeGearField::Leadscrew,
                          leadscrew.error + ", got " + QuoteUserText(request.leadscrew));
        Rational fixed{1, 1};
        if (!Trim(request.fixed).empty()) {
            const RationalRead read = ReadExact(request.fixed);
            if (!read.value || read.value->num == 0)
                return refuse(ChangeGearField::Fixed,
                              "expected a ratio above 0 such as 1/2 or 0.5, got " +
                                  QuoteUserText(request.fixed));
            fixed = *read.value;
        }
        const std::optional<ReductionValue> reduction =
            ThreadReduction(*thread.value, *leadscrew.value, fixed);
        if (!reduction)
            return refuse(ChangeGearField::Thread,
                          "the reduction of this thread has too many digits to keep exactly");
        problem.target = *reduction;
        out.thread = ThreadStatement{*thread.value, *leadscrew.value, fixed};
        canonical.thread = thread.value->text;
        canonical.leadscrew = leadscrew.value->text;
        canonical.fixed = FormatRational(fixed);
    }

    const bool hasRange = !Trim(request.range).empty();
    const bool hasPpm = !Trim(request.ppm).empty();
    if (hasRange && hasPpm)
        return refuse(ChangeGearField::Ppm, "give either a range or a ppm accuracy, not both");
    if (hasPpm) {
        const RationalRead ppm = ReadExact(request.ppm);
        std::int64_t decimals = 1;
        for (int i = 0; i < rules::kPpmDecimals; ++i)
            decimals *= 10;
        const std::int64_t most = rules::kPpm.maximum;
        if (!ppm.value || ppm.value->den > decimals || ppm.value->num > ppm.value->den * most)
            return refuse(ChangeGearField::Ppm,
                          "expected parts per million, " + rules::RangeText(rules::kPpm) +
                              " with at most " + std::to_string(rules::kPpmDecimals) +
                              " decimals, got " + QuoteUserText(request.ppm));
        problem.accuracy = {AccuracyKind::Relative, *ppm.value};
        canonical.ppm = Trim(request.ppm);
        canonical.range.clear();
    } else if (!hasRange && out.thread) {
        problem.accuracy = {AccuracyKind::Relative, *ReadExact(rules::kDefaultThreadPpm).value};
        canonical.ppm = rules::kDefaultThreadPpm;
        canonical.range.clear();
    } else {
        const std::string text = hasRange ? Trim(request.range) : kDefaultRange;
        const RationalRead range = ReadExact(text);
        if (!range.value)
            return refuse(ChangeGearField::Range, "expected a range of 0 or more (0: exact), got " +
                                                      QuoteUserText(request.range));
        problem.accuracy = {AccuracyKind::Absolute, *range.value};
        canonical.range = text;
    }

    const std::optional<int> max =
        ReadWhole(request.max, rules::kListedTrains.minimum, rules::kListedTrains.maximum);
    if (!max)
        return refuse(ChangeGearField::Max, "expected a whole number " +
                                                rules::RangeText(rules::kListedTrains) + ", got " +
                                                QuoteUserText(request.max));
    problem.maxTrains = *max;
    canonical.max = std::to_string(*max);
    problem.allArrangements = request.arrangements;
    problem.threads = request.threads;

    if (!Trim(request.buy).empty()) {
        const std::string text = Trim(request.buy);
        const std::size_t dash = text.find('-');
        std::optional<int> first, last;
        if (dash != std::string::npos) {
            first =
                ReadWhole(text.substr(0, dash), rules::kBuyTeeth.minimum, rules::kBuyTeeth.maximum);
            last = ReadWhole(text.substr(dash + 1), rules::kBuyTeeth.minimum,
                             rules::kBuyTeeth.maximum);
        }
        if (!first || !last || *first > *last || *last - *first >= rules::kMaxBuySpan)
            return refuse(ChangeGearField::Buy,
                          "expected tooth counts A-B (" + rules::RangeText(rules::kBuyTeeth) +
                              ", A <= B, at most " + std::to_string(rules::kMaxBuySpan) +
                              " of them), got " + QuoteUserText(request.buy));
        out.buy = std::make_pair(*first, *last);
        canonical.buy = std::to_string(*first) + "-" + std::to_string(*last);
    }

    const bool hasModule = !Trim(request.module).empty();
    const bool hasPitch = !Trim(request.pitch).empty();
    if (hasModule && hasPitch)
        return refuse(ChangeGearField::Pitch,
                      "give either a module or a diametral pitch, not both");
    if (hasModule || hasPitch) {
        const ChangeGearField field = hasModule ? ChangeGearField::Module : ChangeGearField::Pitch;
        const std::optional<double> size = ReadPositive(hasModule ? request.module : request.pitch);
        if (!size)
            return refuse(field, std::string("expected a ") +
                                     (hasModule ? "module (mm)" : "diametral pitch (per inch)") +
                                     " above 0, got " +
                                     QuoteUserText(hasModule ? request.module : request.pitch));
        problem.constraints.toothSize = hasModule ? *size : 1.0 / *size;
    }
    TrainConstraints& c = problem.constraints;
    const struct {
        const std::string& text;
        ChangeGearField field;
        std::optional<double>& into;
    } distances[] = {{request.minDistance, ChangeGearField::MinDistance, c.minDistance},
                     {request.maxDistance, ChangeGearField::MaxDistance, c.maxDistance},
                     {request.firstMeshMin, ChangeGearField::FirstMeshMin, c.firstMesh.min},
                     {request.firstMeshMax, ChangeGearField::FirstMeshMax, c.firstMesh.max},
                     {request.middleMeshMin, ChangeGearField::MiddleMeshMin, c.middleMesh.min},
                     {request.middleMeshMax, ChangeGearField::MiddleMeshMax, c.middleMesh.max},
                     {request.lastMeshMin, ChangeGearField::LastMeshMin, c.lastMesh.min},
                     {request.lastMeshMax, ChangeGearField::LastMeshMax, c.lastMesh.max}};
    for (const auto& d : distances) {
        if (Trim(d.text).empty())
            continue;
        if (!hasModule && !hasPitch)
            return refuse(d.field, NeedsToothSize(d.field, surface));
        const RationalRead read = ReadExact(d.text);
        if (!read.value)
            return refuse(d.field, "expected a distance of 0 or more (" +
                                       std::string(hasModule ? "mm" : "inches") + "), got " +
                                       QuoteUserText(d.text));
        d.into = read.value->ToDouble();
    }
    if (c.minDistance && c.maxDistance && *c.minDistance > *c.maxDistance)
        return refuse(ChangeGearField::MinDistance, "the minimum distance is above the maximum");
    const struct {
        const TrainConstraints::MeshDistance& limit;
        ChangeGearField field;
    } meshes[] = {{c.firstMesh, ChangeGearField::FirstMeshMin},
                  {c.middleMesh, ChangeGearField::MiddleMeshMin},
                  {c.lastMesh, ChangeGearField::LastMeshMin}};
    for (const auto& m : meshes)
        if (m.limit.min && m.limit.max && *m.limit.min > *m.limit.max)
            return refuse(m.field, "the least distance is above the greatest");
    if (!Trim(request.shaftRadius).empty() && !hasModule && !hasPitch)
        return refuse(ChangeGearField::ShaftRadius,
                      NeedsToothSize(ChangeGearField::ShaftRadius, surface));
    if (hasModule || hasPitch) {
        double shaftRadius = kDefaultShaftRadius;
        if (!Trim(request.shaftRadius).empty()) {
            const RationalRead read = ReadExact(request.shaftRadius);
            if (!read.value || !rules::kShaftRadius.Holds(read.value->ToDouble()))
                return refuse(ChangeGearField::ShaftRadius,
                              "expected a shaft radius " +
                                  rules::BoundsPhrase(rules::kShaftRadius) + ", got " +
                                  QuoteUserText(request.shaftRadius));
            shaftRadius = read.value->ToDouble();
            canonical.shaftRadius = Trim(request.shaftRadius);
        }
        // The clearance check of the train drawing, the shafts placed within
        // the first-to-last limits as a banjo places them.
        const auto fitter = std::make_shared<TrainFitter>(
            hasModule ? c.toothSize : 1.0 / c.toothSize,
            hasModule ? ToothSizeUnit::Module : ToothSizeUnit::DiametralPitch,
            ToothFormKind::Involute, shaftRadius);
        const ReachLimits reach{c.minDistance, c.maxDistance};
        c.mounts = [fitter, reach](const ChangeGearTeeth& teeth, int meshes) {
            ToothCounts counts{};
            std::copy(teeth.begin(), teeth.end(), counts.begin());
            return fitter->Fit(counts, meshes, reach).has_value();
        };
    }
    problem.constraints.coaxial = request.coaxial;
    if (request.noUndercut)
        problem.constraints.minTeeth = undercutTeeth;
    const std::uint64_t multisets =
        SideMultisets(problem.set, problem.shape, problem.constraints.minTeeth);
    if (multisets > kMaxSideMultisets)
        return refuse(ChangeGearField::Set, "the set is too large for a " + canonical.shape +
                                                " search: " + std::to_string(multisets) +
                                                " combinations of drivers, at most " +
                                                std::to_string(kMaxSideMultisets));
    return out;
}

}  // namespace tervane::report
