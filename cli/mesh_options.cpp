#include "cli/mesh_options.h"

#include <CLI/CLI.hpp>

#include <utility>

namespace tervane::cli {

namespace {

bool KeepMesh(const MeshCheck& mesh, const MeshOptions& options) {
    if (options.noUndercut && (mesh.degenerate || mesh.Undercut()))
        return false;
    // Written so that a ratio that is not a number fails.
    return !options.minContactRatio || mesh.contactRatio >= *options.minContactRatio;
}

// "With --check-mesh: " before a help text, its first letter lowered.
std::string WithCheckMesh(std::string help) {
    if (!help.empty() && help.front() >= 'A' && help.front() <= 'Z')
        help.front() = static_cast<char>(help.front() - 'A' + 'a');
    return "With --check-mesh: " + help;
}

}  // namespace

Checked<ToothSize> ReadToothSize(bool pitchGiven, const std::string& pitch, bool moduleGiven,
                                 const std::string& module) {
    if (pitchGiven && moduleGiven)
        return std::string("--pitch, --module: give the tooth size one way, not both");
    if (!pitchGiven && !moduleGiven)
        return std::string(
            "--pitch, --module: the tooth size is required, as a diametral pitch or a module");
    // Sizes whose lengths or drawing would leave the finite range (or have
    // no precision left) are refused saying so.
    const Checked<double> size =
        rules::ReadToothSize(pitchGiven ? rules::kDiametralPitch : rules::kModule,
                             pitchGiven ? pitch : module, rules::Surface::CommandLine);
    if (const auto* refusal = std::get_if<std::string>(&size))
        return *refusal;
    return ToothSize{std::get<double>(size),
                     pitchGiven ? ToothSizeUnit::DiametralPitch : ToothSizeUnit::Module};
}

Checked<double> ReadPressureAngle(const std::string& text) {
    return rules::ReadPressureAngle(text, rules::Surface::CommandLine);
}

Checked<ShaftLayout> ReadLayout(const std::string& text) {
    if (const std::string refused = CheckFormat("--layout", text, {"line", "fold"});
        !refused.empty())
        return refused;
    return text == "fold" ? ShaftLayout::Fold : ShaftLayout::Line;
}

Checked<ToothFormKind> ReadToothForm(const std::string& text) {
    if (const std::string refused = CheckFormat("--form", text, {"involute", "cycloidal"});
        !refused.empty())
        return refused;
    return text == "cycloidal" ? ToothFormKind::Cycloidal : ToothFormKind::Involute;
}

Checked<double> ReadShaftRadius(const std::string& text) {
    return ReadOption(rules::kShaftRadius, text);
}

const char* const kDriveHelp =
    "The end the train is driven from: first (N1 drives N2) or last (the last gear drives; a "
    "going train stated from the escape wheel)";
const char* const kPinionFormHelp =
    "Cycloidal driven pinions' leaf form: by-count (C for 6-7 leaves, B for 8-9, the wide "
    "round top from 10), round (A), ogival (B) or high-ogival (C)";

Checked<DriveEnd> ReadDriveEnd(const std::string& text) {
    if (const std::string refused = CheckFormat("--drive", text, {"first", "last"});
        !refused.empty())
        return refused;
    return text == "last" ? DriveEnd::Last : DriveEnd::First;
}

Checked<PinionForm> ReadPinionForm(const std::string& text) {
    if (const std::string refused =
            CheckFormat("--pinion-form", text, {"by-count", "round", "ogival", "high-ogival"});
        !refused.empty())
        return refused;
    return text == "round"         ? PinionForm::Round
           : text == "ogival"      ? PinionForm::Ogival
           : text == "high-ogival" ? PinionForm::HighOgival
                                   : PinionForm::ByCount;
}

void AddMeshOptions(CLI::App& command, MeshOptionTexts& texts) {
    command.add_flag("--check-mesh", texts.checkMesh,
                     "Check every mesh of each solution: centre distance, contact ratio, "
                     "undercut, interference, hunting");
    texts.moduleOption = command
                             .add_option("--module", texts.module,
                                         "With --check-mesh: module M, millimetres per tooth")
                             ->type_name("M");
    texts.pitchOption = command
                            .add_option("--pitch", texts.pitch,
                                        "With --check-mesh: diametral pitch P, teeth per inch")
                            ->type_name("P");
    texts.angleOption =
        command.add_option("--angle", texts.angle, "With --check-mesh: pressure angle, degrees")
            ->type_name("A")
            ->capture_default_str();
    texts.layoutOption =
        command
            .add_option("--layout", texts.layout,
                        "With --check-mesh: the shafts' layout for the clearance check: line or "
                        "fold")
            ->type_name("line|fold")
            ->capture_default_str();
    texts.formOption =
        command
            .add_option("--form", texts.form,
                        "With --check-mesh: tooth form, involute or cycloidal (BS 978 Part 2)")
            ->type_name("involute|cycloidal")
            ->capture_default_str();
    texts.shaftRadiusOption =
        command
            .add_option("--shaft-radius", texts.shaftRadius,
                        "With --check-mesh: shaft radius in modules, for the clearance check")
            ->type_name("R")
            ->capture_default_str();
    texts.driveOption = command.add_option("--drive", texts.drive, WithCheckMesh(kDriveHelp))
                            ->type_name("first|last")
                            ->capture_default_str();
    texts.pinionFormOption =
        command.add_option("--pinion-form", texts.pinionForm, WithCheckMesh(kPinionFormHelp))
            ->type_name("FORM")
            ->capture_default_str();
    command.add_flag("--no-undercut", texts.noUndercut,
                     "With --check-mesh: drop solutions with an undercut gear");
    texts.minContactRatioOption =
        command
            .add_option("--min-contact-ratio", texts.minContactRatio,
                        "With --check-mesh: drop solutions with a mesh below this contact ratio")
            ->type_name("X");
}

Checked<MeshOptions> ReadMeshOptions(const MeshOptionTexts& texts) {
    const auto given = [](const CLI::Option* option) {
        return option && option->count() > 0;
    };
    MeshOptions options;
    if (!texts.checkMesh) {
        const std::pair<bool, const char*> others[] = {
            {given(texts.moduleOption), "--module"},
            {given(texts.pitchOption), "--pitch"},
            {given(texts.angleOption), "--angle"},
            {given(texts.layoutOption), "--layout"},
            {given(texts.formOption), "--form"},
            {given(texts.shaftRadiusOption), "--shaft-radius"},
            {given(texts.driveOption), "--drive"},
            {given(texts.pinionFormOption), "--pinion-form"},
            {texts.noUndercut, "--no-undercut"},
            {given(texts.minContactRatioOption), "--min-contact-ratio"},
        };
        for (const auto& [isGiven, name] : others)
            if (isGiven)
                return std::string(name) + ": only with --check-mesh";
        return options;
    }
    options.check = true;
    const Checked<ToothSize> size = ReadToothSize(given(texts.pitchOption), texts.pitch,
                                                  given(texts.moduleOption), texts.module);
    if (const auto* refusal = std::get_if<std::string>(&size))
        return *refusal;
    options.toothSize = std::get<ToothSize>(size);
    const Checked<double> angle = ReadPressureAngle(texts.angle);
    if (const auto* refusal = std::get_if<std::string>(&angle))
        return *refusal;
    options.angle = std::get<double>(angle);
    const Checked<ShaftLayout> layout = ReadLayout(texts.layout);
    if (const auto* refusal = std::get_if<std::string>(&layout))
        return *refusal;
    options.train.layout = std::get<ShaftLayout>(layout);
    const Checked<ToothFormKind> form = ReadToothForm(texts.form);
    if (const auto* refusal = std::get_if<std::string>(&form))
        return *refusal;
    options.train.form = std::get<ToothFormKind>(form);
    const Checked<double> shaft = ReadShaftRadius(texts.shaftRadius);
    if (const auto* refusal = std::get_if<std::string>(&shaft))
        return *refusal;
    options.train.shaftRadius = std::get<double>(shaft);
    const Checked<DriveEnd> drive = ReadDriveEnd(texts.drive);
    if (const auto* refusal = std::get_if<std::string>(&drive))
        return *refusal;
    options.train.drive = std::get<DriveEnd>(drive);
    const Checked<PinionForm> pinionForm = ReadPinionForm(texts.pinionForm);
    if (const auto* refusal = std::get_if<std::string>(&pinionForm))
        return *refusal;
    options.train.pinionForm = std::get<PinionForm>(pinionForm);
    options.noUndercut = texts.noUndercut;
    if (given(texts.minContactRatioOption)) {
        const Checked<double> ratio = ReadOption(rules::kMinContactRatio, texts.minContactRatio);
        if (const auto* refusal = std::get_if<std::string>(&ratio))
            return *refusal;
        options.minContactRatio = std::get<double>(ratio);
    }
    return options;
}

TrainCheck CheckSolution(GearTrainConfig config, const ToothCounts& teeth,
                         const MeshOptions& options) {
    return CheckTrain(config, teeth, options.toothSize.value, options.toothSize.unit, options.angle,
                      options.train);
}

bool KeepSolution(const TrainCheck& train, const MeshOptions& options) {
    for (const MeshCheck& mesh : train.meshes)
        if (!KeepMesh(mesh, options))
            return false;
    return true;
}

void MeshTally::Add(const TrainCheck& train, bool kept) {
    Add(train.Severity(), kept);
}

void MeshTally::Add(MeshSeverity severity, bool kept) {
    if (!kept) {
        ++dropped;
        return;
    }
    ++checked;
    if (severity != MeshSeverity::Ok)
        ++warned;
    if (severity == MeshSeverity::Error)
        ++errors;
}

std::string MeshSummaryLine(const MeshTally& tally) {
    std::string line =
        "Mesh check: " + std::to_string(tally.warned) + " of " + std::to_string(tally.checked) +
        (tally.checked == 1 ? " solution listed has" : " solutions listed have") + " a warning";
    if (tally.errors > 0)
        line += " (" + std::to_string(tally.errors) +
                (tally.errors == 1 ? " of them has an error)" : " of them have errors)");
    if (tally.dropped > 0)
        line += "; " + std::to_string(tally.dropped) + " dropped by the filters";
    return line + ".";
}

}  // namespace tervane::cli
