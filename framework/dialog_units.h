// Dialog units: template coordinates scale with the template font, a quarter
// of the average character width horizontally and an eighth of the
// character height vertically, so a layout keeps its proportions whatever
// font the system substitutes.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace tervane {

struct DialogUnits {
    int baseX = 4;  // average character width, pixels
    int baseY = 8;  // character height, pixels

    int ToPixelsX(int dlu) const;
    int ToPixelsY(int dlu) const;
    // x, y, width and height each scaled on their own and rounded, the way
    // the dialog manager places controls.
    QRect ToPixels(const QRect& dlu) const;
    QSize ToPixels(const QSize& dlu) const;
};

// The font a template names, sized as at 96 dots per inch: points * 96 / 72
// pixels, rounded. Fixing the pixel size keeps a template's layout the same
// on every screen setup the program and its tests run on.
QFont TemplateFont(const QString& face, int points);

// The font the controls draw their text in. Dialog units always come from
// the template font itself; but where the system has no metric twin for the
// face it names (an "MS Sans Serif" served by the wider DejaVu Sans), texts
// written to fit the original would overflow their rectangles, so they are
// drawn one pixel smaller. A face served by its twin (Arial by Liberation
// Sans) draws at the template size.
QFont TemplateTextFont(const QFont& templateFont);

// Base units of a font: the average width of the 52 Latin letters, rounded,
// and the font's line height.
DialogUnits DialogUnitsFor(const QFont& font);

}  // namespace tervane
