#include "widgets/train_view.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tervane {

namespace {

QColor ToQColor(Rgba c) {
    return QColor(c.red, c.green, c.blue, c.alpha);
}

// The length of a unit vector through the transform's linear part: its
// scale, the transforms here being uniform.
double ScaleOf(const QTransform& t) {
    return std::sqrt(std::abs(t.determinant()));
}

// A drawing without gears (none set yet) is shown on white.
QColor BackgroundOf(const TrainPicture& picture) {
    return picture.Empty() ? QColor(Qt::white) : ToQColor(picture.Drawing().background);
}

QPen LinePen(Rgba colour, double width) {
    QPen pen(ToQColor(colour), width);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

TrainPicture::TrainPicture(TrainDrawing drawing) : m_drawing(std::move(drawing)) {
    m_outlines.reserve(m_drawing.gears.size());
    for (const DrawnGear& gear : m_drawing.gears) {
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(gear.outline.size()));
        for (const Point2& p : gear.outline)
            polygon.append(QPointF(p.x, p.y));
        m_outlines.push_back(std::move(polygon));
    }
}

QRectF TrainPicture::Extent() const {
    const DrawingBox& box = m_drawing.extent;
    return QRectF(QPointF(box.minX, box.minY), QPointF(box.maxX, box.maxY));
}

void TrainPicture::Paint(QPainter& painter, const QTransform& modelToDevice,
                         const PaintOptions& options) const {
    if (Empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Everything is mapped here and painted in device units.
    const QTransform full = modelToDevice * painter.worldTransform();
    painter.setWorldTransform(QTransform());
    const double scale = ScaleOf(full);
    const double width = std::max(m_drawing.lineWidth * scale, options.minLineWidth);

    QPen pitchPen = LinePen(m_drawing.pitchColour, width);
    pitchPen.setCapStyle(Qt::FlatCap);
    if (width > 0.0 && m_drawing.pitchDash > 0.0) {
        // A dash pattern is measured in pen widths.
        const double dash = m_drawing.pitchDash * scale / width;
        pitchPen.setDashPattern({dash, dash});
    }
    const double tolerance2 = options.tolerance * options.tolerance;
    QPolygonF mapped;
    for (std::size_t i = 0; i < m_drawing.gears.size(); ++i) {
        const DrawnGear& gear = m_drawing.gears[i];
        const QPolygonF& outline = m_outlines[i];
        mapped.clear();
        mapped.reserve(outline.size());
        for (qsizetype k = 0; k < outline.size(); ++k) {
            const QPointF p = full.map(outline[k]);
            if (!mapped.isEmpty() && k + 1 < outline.size()) {
                const QPointF d = p - mapped.constLast();
                if (d.x() * d.x() + d.y() * d.y() < tolerance2)
                    continue;
            }
            mapped.append(p);
        }
        // The fill without anti-aliasing (blending the covered fraction of
        // each pixel costs more than all the rest of the painting), the
        // edge with it: the edge, at least a pixel wide, covers the fill's
        // stepped border.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(gear.fill));
        painter.drawPolygon(mapped, Qt::WindingFill);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(LinePen(gear.edge, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(mapped);
        painter.setPen(pitchPen);
        painter.setBrush(Qt::NoBrush);
        const double r = gear.pitchRadius * scale;
        painter.drawEllipse(full.map(QPointF(gear.centre.x, gear.centre.y)), r, r);
    }
    painter.setPen(LinePen(m_drawing.shaftColour, width));
    painter.setBrush(ToQColor(m_drawing.background));
    for (const DrawnShaft& shaft : m_drawing.shafts) {
        const double r = shaft.radius * scale;
        painter.drawEllipse(full.map(QPointF(shaft.centre.x, shaft.centre.y)), r, r);
    }

    // Capitals labelHeight high (in the drawing's units), centred on labelAt.
    const double capitals = m_drawing.labelHeight * scale;
    if (capitals >= 1.0) {
        QFont font = painter.font();
        font.setFamily(QStringLiteral("Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(capitals / 0.72))));
        painter.setFont(font);
        painter.setPen(ToQColor(m_drawing.labelColour));
        const QFontMetricsF metrics(font);
        for (const DrawnGear& gear : m_drawing.gears) {
            const QString text = QString::fromStdString(gear.label);
            const QPointF at = full.map(QPointF(gear.labelAt.x, gear.labelAt.y));
            painter.drawText(QPointF(at.x() - metrics.horizontalAdvance(text) / 2,
                                     at.y() + metrics.capHeight() / 2),
                             text);
        }
    }
    painter.restore();
}

void TrainPicture::Render(QPainter& painter, const QRectF& target,
                          const PaintOptions& options) const {
    painter.fillRect(target, BackgroundOf(*this));
    if (!Empty())
        Paint(painter, FitTransform(Extent(), target), options);
}

QTransform FitTransform(const QRectF& extent, const QRectF& target, double zoom, QPointF centre) {
    if (!(extent.width() > 0.0 && extent.height() > 0.0) || target.isEmpty())
        return QTransform();
    const double scale =
        std::min(target.width() / extent.width(), target.height() / extent.height()) * zoom;
    QTransform t;
    t.translate(target.center().x(), target.center().y());
    t.scale(scale, scale);
    t.translate(-centre.x(), -centre.y());
    return t;
}

TrainView::TrainView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::WheelFocus);
    setAccessibleName(QStringLiteral("Gear train drawing"));
}

void TrainView::SetDrawing(TrainDrawing drawing) {
    m_picture = TrainPicture(std::move(drawing));
    if (m_fitted)
        m_centre = m_picture.Extent().center();
    update();
}

QTransform TrainView::ModelToWidget() const {
    return FitTransform(m_picture.Extent(), QRectF(rect()), m_zoom, m_centre);
}

void TrainView::ZoomAt(QPointF at, double factor) {
    if (m_picture.Empty() || !(factor > 0.0))
        return;
    const double zoom = std::clamp(m_zoom * factor, kMinZoom, kMaxZoom);
    if (zoom == m_zoom)
        return;
    bool invertible = false;
    const QPointF under = ModelToWidget().inverted(&invertible).map(at);
    if (!invertible)
        return;
    m_zoom = zoom;
    // Put `under` back at `at`: the centre moves by the cursor's offset from
    // the view's centre, measured at the new scale.
    const double scale = ScaleOf(ModelToWidget());
    const QPointF offset = (at - QRectF(rect()).center()) / scale;
    m_centre = under - offset;
    m_fitted = false;
    update();
}

void TrainView::FitToView() {
    m_zoom = 1.0;
    m_centre = m_picture.Extent().center();
    m_fitted = true;
    update();
}

QSize TrainView::sizeHint() const {
    return {560, 320};
}

QSize TrainView::minimumSizeHint() const {
    return {160, 100};
}

void TrainView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), BackgroundOf(m_picture));
    m_picture.Paint(painter, ModelToWidget());
}

void TrainView::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y();
    if (notches == 0 || m_picture.Empty()) {
        event->ignore();
        return;
    }
    ZoomAt(event->position(), std::pow(kWheelStep, notches / 120.0));
    event->accept();
}

void TrainView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitToView();
}

}  // namespace tervane
