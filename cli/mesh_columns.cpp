#include "cli/mesh_columns.h"

#include "cli/solution_output.h"
#include "common/number_text.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace tervane::cli {

namespace {

constexpr std::string_view kGearNames[kGearSlots] = {"N1", "N2", "N3", "N4", "N5", "N6"};

std::string Quoted(const std::string& text) {
    std::string quoted(1, '\'');
    quoted.append(text);
    quoted.push_back('\'');
    return quoted;
}

nlohmann::ordered_json JsonNumber(double value) {
    if (std::isfinite(value))
        return value;
    return FormatGeneral(value);
}

// "%.17g", as the search's own csv columns are written.
void AppendCsvNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += FormatGeneral(value);
        return;
    }
    char buffer[32];
    out.append(buffer, WriteFull(buffer, value));
}

// As nlohmann::json writes a double; not finite as the quoted text.
void AppendJsonNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += '"' + FormatGeneral(value) + '"';
        return;
    }
    char buffer[64];
    out.append(buffer, WriteJsonNumber(buffer, value));
}

void AppendJsonGears(std::string& out, bool first, bool second, int mesh) {
    out += '[';
    if (first)
        out.append("\"").append(kGearNames[2 * mesh]).append("\"");
    if (second)
        out.append(first ? ",\"" : "\"").append(kGearNames[2 * mesh + 1]).append("\"");
    out += ']';
}

std::vector<std::string> Gears(bool first, bool second, int mesh) {
    std::vector<std::string> names;
    if (first)
        names.push_back(GearName(2 * mesh));
    if (second)
        names.push_back(GearName(2 * mesh + 1));
    return names;
}

void AppendCsvGears(std::string& out, bool first, bool second, int mesh) {
    if (!first && !second)
        out += "none";
    if (first)
        out += kGearNames[2 * mesh];
    if (first && second)
        out += '+';
    if (second)
        out += kGearNames[2 * mesh + 1];
}

void AppendMeshJson(std::string& out, const MeshCheck& mesh, int k) {
    out.append("{\"mesh\":\"")
        .append(kGearNames[2 * k])
        .append("-")
        .append(kGearNames[2 * k + 1])
        .append("\",\"teeth\":[");
    out.append(std::to_string(mesh.teeth1)).append(",").append(std::to_string(mesh.teeth2));
    out += "],\"centerDistance\":";
    AppendJsonNumber(out, mesh.centerDistance);
    out += ",\"contactRatio\":";
    AppendJsonNumber(out, mesh.contactRatio);
    out += ",\"undercut\":";
    AppendJsonGears(out, mesh.undercut1, mesh.undercut2, k);
    out += ",\"interference\":";
    AppendJsonGears(out, mesh.interference1, mesh.interference2, k);
    out += mesh.hunting ? ",\"hunting\":true" : ",\"hunting\":false";
    out.append(",\"severity\":\"").append(SeverityName(mesh.Severity())).append("\"");
    if (mesh.degenerate)
        out.append(",\"reason\":").append(nlohmann::json(mesh.reason).dump());
    out += '}';
}

void AppendMeshCsv(std::string& out, const MeshCheck& mesh, int k) {
    out += ',';
    AppendCsvNumber(out, mesh.centerDistance);
    out += ',';
    AppendCsvNumber(out, mesh.contactRatio);
    out += ',';
    AppendCsvGears(out, mesh.undercut1, mesh.undercut2, k);
    out += ',';
    AppendCsvGears(out, mesh.interference1, mesh.interference2, k);
    out += mesh.hunting ? ",true," : ",false,";
    out += SeverityName(mesh.Severity());
}

bool KeepMesh(const MeshCheck& mesh, const MeshOptions& options) {
    if (options.noUndercut && (mesh.degenerate || mesh.Undercut()))
        return false;
    // Written so that a ratio that is not a number fails.
    return !options.minContactRatio || mesh.contactRatio >= *options.minContactRatio;
}

}  // namespace

Checked<ToothSize> ReadToothSize(bool pitchGiven, const std::string& pitch, bool moduleGiven,
                                 const std::string& module) {
    if (pitchGiven && moduleGiven)
        return std::string("--pitch, --module: give the tooth size one way, not both");
    if (!pitchGiven && !moduleGiven)
        return std::string(
            "--pitch, --module: the tooth size is required, as a diametral pitch or a module");
    const std::string option = pitchGiven ? "--pitch" : "--module";
    const std::string& text = pitchGiven ? pitch : module;
    const std::optional<double> value = ReadFiniteNumber(text);
    if (!value || *value <= 0.0)
        return option + ": expected a tooth size above 0, got " + Quoted(text);
    return ToothSize{*value, pitchGiven ? ToothSizeUnit::DiametralPitch : ToothSizeUnit::Module};
}

Checked<double> ReadPressureAngle(const std::string& text) {
    const std::optional<double> value = ReadFiniteNumber(text);
    if (!value || *value <= 0.0 || *value > kMaxPressureAngle)
        return "--angle: expected a pressure angle above 0 and at most 45 degrees, got " +
               Quoted(text);
    return *value;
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
    options.noUndercut = texts.noUndercut;
    if (given(texts.minContactRatioOption)) {
        const Checked<double> ratio =
            ReadReal("--min-contact-ratio", texts.minContactRatio, 0.0, kMaxMinContactRatio);
        if (const auto* refusal = std::get_if<std::string>(&ratio))
            return *refusal;
        options.minContactRatio = std::get<double>(ratio);
    }
    return options;
}

TrainCheck CheckSolution(GearTrainConfig config, const ToothCounts& teeth,
                         const MeshOptions& options) {
    return CheckTrain(config, teeth, options.toothSize.value, options.toothSize.unit,
                      options.angle);
}

bool KeepSolution(const TrainCheck& train, const MeshOptions& options) {
    for (const MeshCheck& mesh : train.meshes)
        if (!KeepMesh(mesh, options))
            return false;
    return true;
}

const char* SeverityName(MeshSeverity severity) {
    switch (severity) {
    case MeshSeverity::Ok:
        return "ok";
    case MeshSeverity::Warning:
        return "warning";
    case MeshSeverity::Error:
        return "error";
    }
    return "error";
}

nlohmann::ordered_json MeshesJson(const TrainCheck& train) {
    nlohmann::ordered_json meshes = nlohmann::ordered_json::array();
    for (std::size_t m = 0; m < train.meshes.size(); ++m) {
        const MeshCheck& mesh = train.meshes[m];
        const int k = static_cast<int>(m);
        nlohmann::ordered_json item;
        item["mesh"] = GearName(2 * k) + "-" + GearName(2 * k + 1);
        item["teeth"] = {mesh.teeth1, mesh.teeth2};
        item["centerDistance"] = JsonNumber(mesh.centerDistance);
        item["contactRatio"] = JsonNumber(mesh.contactRatio);
        item["undercut"] = Gears(mesh.undercut1, mesh.undercut2, k);
        item["interference"] = Gears(mesh.interference1, mesh.interference2, k);
        item["hunting"] = mesh.hunting;
        item["severity"] = SeverityName(mesh.Severity());
        if (mesh.degenerate)
            item["reason"] = mesh.reason;
        meshes.push_back(std::move(item));
    }
    return meshes;
}

void AppendMeshesJson(std::string& out, const TrainCheck& train) {
    out += '[';
    for (std::size_t m = 0; m < train.meshes.size(); ++m) {
        if (m > 0)
            out += ',';
        AppendMeshJson(out, train.meshes[m], static_cast<int>(m));
    }
    out += ']';
}

nlohmann::ordered_json MeshCheckJson(const MeshOptions& options) {
    const bool module = options.toothSize.unit == ToothSizeUnit::Module;
    nlohmann::ordered_json check;
    check["unit"] = module ? "millimetres" : "inches";
    check[module ? "module" : "diametralPitch"] = options.toothSize.value;
    check["pressureAngle"] = options.angle;
    return check;
}

std::string MeshCsvHeader(GearTrainConfig config) {
    std::string header;
    for (int m = 1; m <= MeshCount(config); ++m) {
        const std::string prefix = ",mesh" + std::to_string(m) + "_";
        for (const char* column :
             {"centerDistance", "contactRatio", "undercut", "interference", "hunting", "severity"})
            header += prefix + column;
    }
    return header;
}

std::string MeshCsvColumns(const TrainCheck& train) {
    std::string row;
    for (std::size_t m = 0; m < train.meshes.size(); ++m)
        AppendMeshCsv(row, train.meshes[m], static_cast<int>(m));
    return row;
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
        line +=
            " (" + std::to_string(tally.errors) + (tally.errors == 1 ? " an error)" : " errors)");
    if (tally.dropped > 0)
        line += "; " + std::to_string(tally.dropped) + " dropped by the filters";
    return line + ".";
}

}  // namespace tervane::cli
