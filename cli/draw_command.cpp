#include "cli/draw_command.h"

#include "cli/mesh_options.h"
#include "cli/option_values.h"
#include "common/atomic_file.h"
#include "common/number_text.h"
#include "drawing/cairo_output.h"
#include "drawing/dxf_output.h"
#include "drawing/train_drawing.h"
#include "report/mesh_columns.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace tervane::cli {

namespace {

struct DrawOptions {
    std::vector<std::string> teeth;
    std::string pitch;
    std::string module;
    std::string angle = "20";
    std::string width = "1200";
    std::string output;
    std::string layout = "line";
    std::string form = "involute";
    std::string shaftRadius = "1.5";
    std::string drive = "first";
    std::string pinionForm = "by-count";
    CLI::Option* pitchOption = nullptr;
    CLI::Option* moduleOption = nullptr;
};

struct DrawInput {
    GearTrainConfig config = GearTrainConfig::SingleReduction;
    ToothCounts teeth{20, 20, 20, 20, 20, 20};
    ToothSize toothSize;
    double angle = 20.0;
    int width = 1200;
    DrawingFormat format = DrawingFormat::Svg;
    bool dxf = false;  // a DXF to cut from instead of a cairo drawing
    TrainOptions train;
};

template <typename T>
bool Take(Checked<T> checked, T& value, std::string& error) {
    if (auto* refusal = std::get_if<std::string>(&checked)) {
        error = *refusal;
        return false;
    }
    value = std::get<T>(checked);
    return true;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The first refusal, in the order the options are listed, or empty.
std::string Prepare(const DrawOptions& options, DrawInput& input) {
    const std::size_t count = options.teeth.size();
    if (count != 2 && count != 4 && count != 6)
        return "--teeth: expected 2, 4 or 6 tooth counts (N1 N2 [N3 N4 [N5 N6]]), got " +
               std::to_string(count);
    input.config = count == 2   ? GearTrainConfig::SingleReduction
                   : count == 4 ? GearTrainConfig::DoubleReduction
                                : GearTrainConfig::TripleReduction;
    std::string error;
    for (std::size_t g = 0; g < count; ++g)
        if (!Take(ReadOption(rules::kToothCount, options.teeth[g]), input.teeth[g], error))
            return error;
    if (!Take(ReadToothSize(options.pitchOption->count() > 0, options.pitch,
                            options.moduleOption->count() > 0, options.module),
              input.toothSize, error))
        return error;
    if (!Take(ReadPressureAngle(options.angle), input.angle, error))
        return error;
    if (!Take(ReadOption(rules::kDrawWidth, options.width), input.width, error))
        return error;
    if (!Take(ReadLayout(options.layout), input.train.layout, error) ||
        !Take(ReadToothForm(options.form), input.train.form, error) ||
        !Take(ReadShaftRadius(options.shaftRadius), input.train.shaftRadius, error) ||
        !Take(ReadDriveEnd(options.drive), input.train.drive, error) ||
        !Take(ReadPinionForm(options.pinionForm), input.train.pinionForm, error))
        return error;
    const std::string name = Lower(options.output);
    if (EndsWith(name, ".svg"))
        input.format = DrawingFormat::Svg;
    else if (EndsWith(name, ".png"))
        input.format = DrawingFormat::Png;
    else if (EndsWith(name, ".pdf"))
        input.format = DrawingFormat::Pdf;
    else if (EndsWith(name, ".dxf"))
        input.dxf = true;
    else
        return "--output: expected a file name ending in .svg, .png, .pdf or .dxf, got " +
               QuoteUserText(options.output);
    return {};
}

std::string GearList(const std::vector<std::string>& names) {
    if (names.empty())
        return "none";
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

std::string GearNames(bool first, bool second, int mesh) {
    std::vector<std::string> names;
    if (first)
        names.push_back(GearName(2 * mesh));
    if (second)
        names.push_back(GearName(2 * mesh + 1));
    return GearList(names);
}

// One line per mesh on stdout: what the window's table shows.
void WriteMeshes(const TrainCheck& train, std::ostream& out) {
    const std::string unit = train.unit == ToothSizeUnit::Module ? " mm" : " in";
    for (int m = 0; m < static_cast<int>(train.meshes.size()); ++m) {
        const MeshCheck& mesh = train.meshes[static_cast<std::size_t>(m)];
        out << GearName(2 * m) << '-' << GearName(2 * m + 1) << ": ";
        if (mesh.degenerate) {
            out << "error: " << mesh.reason << '\n';
            continue;
        }
        out << "centre distance " << FormatGeneral(mesh.centerDistance) << unit
            << ", contact ratio " << FormatGeneral(mesh.contactRatio);
        if (mesh.form == ToothFormKind::Cycloidal) {
            const int pinion = std::min(mesh.teeth1, mesh.teeth2);
            const int driver = mesh.driver == MeshDriver::First ? 2 * m : 2 * m + 1;
            out << " (approach " << FormatGeneral(mesh.arcOfApproach) << ", recess "
                << FormatGeneral(mesh.arcOfRecess) << ")"
                << ", pinion leaves " << pinion << (mesh.fewLeaves ? " (below " : " (at least ")
                << mesh.minimumTeeth << "), depth of engagement "
                << FormatGeneral(mesh.engagementDepth) << unit
                << (mesh.pinionDrives ? ", the pinion drives" : ", the wheel drives") << " ("
                << GearName(driver) << ")";
        } else {
            out << ", undercut " << GearNames(mesh.undercut1, mesh.undercut2, m)
                << ", interference " << GearNames(mesh.interference1, mesh.interference2, m);
        }
        out << ", " << (mesh.hunting ? "hunting" : "not hunting") << ", shaft clearance ";
        const std::vector<ShaftClash> clashes = train.ClashesOfMesh(m);
        if (clashes.empty())
            out << "ok";
        for (std::size_t c = 0; c < clashes.size(); ++c)
            out << (c == 0 ? "" : "; ") << ClashText(clashes[c], train.unit);
        out << ", " << report::SeverityName(train.MeshSeverityOf(m)) << '\n';
    }
}

int RunDraw(const DrawOptions& options, const Streams& streams) {
    DrawInput input;
    if (const std::string error = Prepare(options, input); !error.empty()) {
        streams.err << "tervane-cli draw: " << error << '\n';
        return kExitRefused;
    }
    const TrainCheck train = CheckTrain(input.config, input.teeth, input.toothSize.value,
                                        input.toothSize.unit, input.angle, input.train);
    RasterSize size;
    size.width = input.width;
    TrainDrawing drawing;
    std::string bytes;
    std::string failure;
    if (input.dxf) {
        drawing = BuildDxfDrawing(train);
        DxfFile file = RenderTrainDrawingDxf(drawing);
        bytes = std::move(file.bytes);
        failure = file.error;
    } else {
        drawing = BuildFileDrawing(train, input.format, size);
        RenderedFile file = RenderTrainDrawingFile(drawing, input.format, size);
        bytes = std::move(file.bytes);
        failure = file.error;
    }
    if (failure.empty())
        failure = WriteFileAtomically(options.output, bytes);
    if (!failure.empty()) {
        streams.err << "tervane-cli draw: --output: cannot write " << QuoteUserText(options.output)
                    << ": " << failure << '\n';
        return kExitOutputLost;
    }

    WriteMeshes(train, streams.out);
    for (const std::string& note : drawing.notes)
        streams.err << "tervane-cli draw: " << note << '\n';
    streams.err << "Wrote " << EscapeForMessage(options.output, 4096) << '\n';
    return 0;
}

}  // namespace

void AddDrawCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<DrawOptions>();
    CLI::App* draw = app.add_subcommand(
        "draw",
        "Draw a gear train to scale with its teeth, as SVG, PNG or PDF, or as DXF to cut "
        "the gears from.");
    draw->add_option("--teeth", options->teeth, "Tooth counts: N1 N2 [N3 N4 [N5 N6]]")
        ->expected(1, CLI::detail::expected_max_vector_size)
        ->type_name("N...");
    options->moduleOption =
        draw->add_option("--module", options->module, "Module M, millimetres per tooth")
            ->type_name("M");
    options->pitchOption =
        draw->add_option("--pitch", options->pitch, "Diametral pitch P, teeth per inch")
            ->type_name("P");
    draw->add_option("--angle", options->angle,
                     "Pressure angle in degrees, above " +
                         rules::BoundText(rules::kPressureAngle.minimum) + " to " +
                         rules::BoundText(rules::kPressureAngle.maximum))
        ->type_name("A")
        ->capture_default_str();
    draw->add_option("--width", options->width,
                     "Width of a PNG in pixels, " + rules::RangeText(rules::kDrawWidth))
        ->type_name("PX")
        ->capture_default_str();
    draw->add_option("--layout", options->layout,
                     "Shafts on one line, or folded so that every gear shows: line or fold")
        ->type_name("line|fold")
        ->capture_default_str();
    draw->add_option("--form", options->form,
                     "Tooth form: involute, or cycloidal clock teeth (BS 978 Part 2)")
        ->type_name("involute|cycloidal")
        ->capture_default_str();
    draw->add_option("--shaft-radius", options->shaftRadius,
                     "Shaft radius in modules, for the clearance check")
        ->type_name("R")
        ->capture_default_str();
    draw->add_option("--drive", options->drive, kDriveHelp)
        ->type_name("first|last")
        ->capture_default_str();
    draw->add_option("--pinion-form", options->pinionForm, kPinionFormHelp)
        ->type_name("FORM")
        ->capture_default_str();
    draw->add_option(
            "--output", options->output,
            "The file to write: NAME.svg, NAME.png or NAME.pdf (true size), or NAME.dxf (each "
            "gear's outline in millimetres on a layer of its own, its centre and bore)")
        ->type_name("FILE")
        ->required();
    draw->footer(
        "One line per mesh goes to stdout: centre distance, contact ratio, undercut, "
        "interference, hunting, shaft clearance.\nExit status: 0 drawn, 2 input refused, 3 "
        "the file not written (the old file, if any, is left as it was).");
    draw->callback([options, &runner] {
        runner = [options](const Streams& streams) {
            return RunDraw(*options, streams);
        };
    });
}

}  // namespace tervane::cli
