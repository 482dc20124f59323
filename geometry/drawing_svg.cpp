#include "geometry/drawing_svg.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace tervane {

namespace {

// Nine significant digits whatever the locale: far below a pixel at any
// size the drawing is shown at.
void AppendNumber(std::string& out, double value) {
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    out.append(buffer, error == std::errc{} ? end : buffer);
}

std::string Number(double value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

std::string Colour(Rgba c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.red, c.green, c.blue);
    return buffer;
}

std::string Opacity(Rgba c) {
    return Number(c.alpha / 255.0);
}

std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void AppendPath(std::string& out, const std::vector<Point2>& points) {
    out += "M";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 1)
            out += " L";
        out += ' ';
        AppendNumber(out, points[i].x);
        out += ' ';
        AppendNumber(out, points[i].y);
    }
    out += " Z";
}

}  // namespace

std::string TrainDrawingSvg(const TrainDrawing& drawing) {
    const DrawingBox box = drawing.extent.Empty() ? DrawingBox{0, 0, 1, 1} : drawing.extent;
    const std::string unit = drawing.unit == ToothSizeUnit::Module ? "mm" : "in";
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           Number(box.Width()) + unit + "\" height=\"" + Number(box.Height()) + unit +
           "\" viewBox=\"" + Number(box.minX) + ' ' + Number(box.minY) + ' ' + Number(box.Width()) +
           ' ' + Number(box.Height()) + "\">\n";
    out += "<title>Gear train</title>\n";
    for (const std::string& note : drawing.notes)
        out += "<desc>" + Escaped(note) + "</desc>\n";
    out += "<rect x=\"" + Number(box.minX) + "\" y=\"" + Number(box.minY) + "\" width=\"" +
           Number(box.Width()) + "\" height=\"" + Number(box.Height()) + "\" fill=\"" +
           Colour(drawing.background) + "\"/>\n";
    const std::string line = Number(drawing.lineWidth);
    for (const DrawnGear& gear : drawing.gears) {
        out += "<g id=\"" + Escaped(gear.label.substr(0, gear.label.find(' '))) + "\">\n";
        out += "<path class=\"outline\" fill=\"" + Colour(gear.fill) + "\" fill-opacity=\"" +
               Opacity(gear.fill) + "\" stroke=\"" + Colour(gear.edge) + "\" stroke-width=\"" +
               line + "\" stroke-linejoin=\"round\" d=\"";
        AppendPath(out, gear.outline);
        out += "\"/>\n";
        out += "<circle class=\"pitch\" cx=\"" + Number(gear.centre.x) + "\" cy=\"" +
               Number(gear.centre.y) + "\" r=\"" + Number(gear.pitchRadius) +
               "\" fill=\"none\" stroke=\"" + Colour(drawing.pitchColour) + "\" stroke-width=\"" +
               line + "\" stroke-dasharray=\"" + Number(drawing.pitchDash) + ' ' +
               Number(drawing.pitchDash) + "\"/>\n";
        out += "</g>\n";
    }
    for (const DrawnShaft& shaft : drawing.shafts)
        out += "<circle class=\"shaft\" cx=\"" + Number(shaft.centre.x) + "\" cy=\"" +
               Number(shaft.centre.y) + "\" r=\"" + Number(shaft.radius) + "\" fill=\"" +
               Colour(drawing.background) + "\" stroke=\"" + Colour(drawing.shaftColour) +
               "\" stroke-width=\"" + line + "\"/>\n";
    // Capitals are about 0.72 of the font size in the usual sans-serif faces;
    // the baseline sits at the bottom of the label's box.
    const std::string fontSize = Number(drawing.labelHeight / 0.72);
    for (const DrawnGear& gear : drawing.gears)
        out += "<text class=\"label\" x=\"" + Number(gear.labelAt.x) + "\" y=\"" +
               Number(gear.labelAt.y + drawing.labelHeight / 2) +
               "\" font-family=\"sans-serif\" font-size=\"" + fontSize +
               "\" text-anchor=\"middle\" fill=\"" + Colour(drawing.labelColour) + "\">" +
               Escaped(gear.label) + "</text>\n";
    out += "</svg>\n";
    return out;
}

}  // namespace tervane
