#include "cli/pair_command.h"

#include "cli/option_values.h"
#include "common/number_text.h"
#include "geometry/gear_pair.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervane::cli {

namespace {

struct PairOptions {
    std::vector<std::string> teeth;
    std::string pitch;
    std::string module;
    std::string angle = "20";
    CLI::Option* pitchOption = nullptr;
    CLI::Option* moduleOption = nullptr;
    std::string format = "text";
};

struct PairInput {
    int teeth1 = 0;
    int teeth2 = 0;
    double toothSize = 0.0;
    ToothSizeUnit unit = ToothSizeUnit::DiametralPitch;
    double angle = 0.0;
};

std::string TakeNumber(std::string_view option, const std::string& text, double& value) {
    // Zero and negative values are computed and shown as they come out, so
    // only text that is no finite number is refused.
    if (const std::optional<double> number = ReadFiniteNumber(text)) {
        value = *number;
        return {};
    }
    return NumberRefusal(option, "a number", text);
}

std::string TakeTeeth(const std::string& text, int& value) {
    const Checked<int> checked = ReadOption(rules::kPairTeeth, text);
    if (const auto* refusal = std::get_if<std::string>(&checked))
        return *refusal;
    value = std::get<int>(checked);
    return {};
}

// The first refusal, in the order the options are listed, or empty.
std::string Prepare(const PairOptions& options, PairInput& input) {
    if (options.teeth.size() != 2)
        return "--teeth: expected two tooth counts, N1 and N2, got " +
               std::to_string(options.teeth.size());
    if (std::string error = TakeTeeth(options.teeth[0], input.teeth1); !error.empty())
        return error;
    if (std::string error = TakeTeeth(options.teeth[1], input.teeth2); !error.empty())
        return error;

    const bool pitchGiven = options.pitchOption->count() > 0;
    const bool moduleGiven = options.moduleOption->count() > 0;
    if (pitchGiven && moduleGiven)
        return "--pitch, --module: give the tooth size one way, not both";
    if (!pitchGiven && !moduleGiven)
        return "--pitch, --module: the tooth size is required, as a diametral pitch or a module";
    input.unit = pitchGiven ? ToothSizeUnit::DiametralPitch : ToothSizeUnit::Module;
    if (std::string error = pitchGiven ? TakeNumber("--pitch", options.pitch, input.toothSize)
                                       : TakeNumber("--module", options.module, input.toothSize);
        !error.empty())
        return error;
    if (std::string error = TakeNumber("--angle", options.angle, input.angle); !error.empty())
        return error;
    return CheckFormat("--format", options.format, {"text", "json"});
}

const char* LengthUnit(ToothSizeUnit unit) {
    return unit == ToothSizeUnit::Module ? "millimetres" : "inches";
}

const char* LengthSymbol(ToothSizeUnit unit) {
    return unit == ToothSizeUnit::Module ? "mm" : "in";
}

const char* ToothSizeName(ToothSizeUnit unit) {
    return unit == ToothSizeUnit::Module ? "module" : "diametralPitch";
}

// JSON has no infinities or NaN: those go as the strings the text shows.
nlohmann::ordered_json JsonValue(double value) {
    if (std::isfinite(value))
        return value;
    return FormatGeneral(value);
}

void WriteText(const PairInput& in, const GearPairGeometry& g, std::ostream& out) {
    out << "teeth1 = " << in.teeth1 << '\n'
        << "teeth2 = " << in.teeth2 << '\n'
        << ToothSizeName(in.unit) << " = " << FormatGeneral(in.toothSize)
        << (in.unit == ToothSizeUnit::Module ? " mm" : " per in") << '\n'
        << "pressureAngle = " << FormatGeneral(in.angle) << " deg\n"
        << "unit = " << LengthUnit(in.unit) << '\n';
    for (const GearPairField& field : kGearPairFields) {
        out << field.name << " = " << FormatGeneral(g.*field.member);
        if (field.isLength)
            out << ' ' << LengthSymbol(in.unit);
        out << '\n';
    }
}

void WriteJson(const PairInput& in, const GearPairGeometry& g, std::ostream& out) {
    nlohmann::ordered_json document;
    document["teeth1"] = in.teeth1;
    document["teeth2"] = in.teeth2;
    document[ToothSizeName(in.unit)] = in.toothSize;
    document["pressureAngle"] = in.angle;
    document["unit"] = LengthUnit(in.unit);
    for (const GearPairField& field : kGearPairFields)
        document[std::string(field.name)] = JsonValue(g.*field.member);
    out << document.dump() << '\n';
}

int RunPair(const PairOptions& options, const Streams& streams) {
    PairInput input;
    if (const std::string error = Prepare(options, input); !error.empty()) {
        streams.err << "tervane-cli pair: " << error << '\n';
        return kExitRefused;
    }
    const GearPairGeometry geometry =
        ComputeGearPair(input.teeth1, input.teeth2, input.toothSize, input.unit, input.angle);
    if (options.format == "json")
        WriteJson(input, geometry, streams.out);
    else
        WriteText(input, geometry, streams.out);
    return 0;
}

}  // namespace

void AddPairCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<PairOptions>();
    CLI::App* pair = app.add_subcommand(
        "pair", "Pitch, outer and base circles, centre distance and contact ratio of a gear pair.");
    // The count is checked after parsing, so that a wrong count gets a
    // message of our own naming the option.
    pair->add_option("--teeth", options->teeth, "Tooth counts of the two gears: N1 N2")
        ->expected(1, CLI::detail::expected_max_vector_size);
    options->pitchOption = pair->add_option("--pitch", options->pitch,
                                            "Diametral pitch P, teeth per inch; lengths in inches");
    options->moduleOption = pair->add_option(
        "--module", options->module, "Module M, millimetres per tooth; lengths in millimetres");
    pair->add_option("--angle", options->angle, "Pressure angle in degrees")->capture_default_str();
    pair->add_option("--format", options->format, "text or json")->capture_default_str();
    pair->footer(
        "Nothing is range-checked: zero or negative values give inf, -inf or nan as the "
        "arithmetic does.\nExit status: 0 computed, 2 input refused.");
    pair->callback([options, &runner] {
        runner = [options](const Streams& streams) {
            return RunPair(*options, streams);
        };
    });
}

}  // namespace tervane::cli
