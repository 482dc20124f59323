#include "framework/dialog_units.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <cmath>

namespace tervane {

namespace {

// Rounded a * b / c, as the dialog manager computes positions.
int ScaleRounded(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

int DialogUnits::ToPixelsX(int dlu) const {
    return ScaleRounded(dlu, baseX, 4);
}

int DialogUnits::ToPixelsY(int dlu) const {
    return ScaleRounded(dlu, baseY, 8);
}

QRect DialogUnits::ToPixels(const QRect& dlu) const {
    return QRect(ToPixelsX(dlu.x()), ToPixelsY(dlu.y()), ToPixelsX(dlu.width()),
                 ToPixelsY(dlu.height()));
}

QSize DialogUnits::ToPixels(const QSize& dlu) const {
    return QSize(ToPixelsX(dlu.width()), ToPixelsY(dlu.height()));
}

QFont TemplateFont(const QString& face, int points) {
    QFont font(face);
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    return font;
}

QFont TemplateTextFont(const QFont& templateFont) {
    const QString requested = templateFont.family();
    const QString served = QFontInfo(templateFont).family();
    const bool twin = served.compare(requested, Qt::CaseInsensitive) == 0 ||
                      served.startsWith(QLatin1String("Liberation"), Qt::CaseInsensitive);
    QFont text = templateFont;
    if (!twin && templateFont.pixelSize() > 6)
        text.setPixelSize(templateFont.pixelSize() - 1);
    return text;
}

DialogUnits DialogUnitsFor(const QFont& font) {
    static const QString kLetters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font);
    DialogUnits units;
    // Half-up rounding of width / 26 / 2, the classic average-width rule.
    units.baseX = (metrics.horizontalAdvance(kLetters) / 26 + 1) / 2;
    units.baseY = metrics.height();
    if (units.baseX < 1)
        units.baseX = 1;
    if (units.baseY < 1)
        units.baseY = 1;
    return units;
}

}  // namespace tervane
