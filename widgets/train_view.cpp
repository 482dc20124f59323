#include "widgets/train_view.h"

#include "widgets/qt_painter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tervane {

namespace {

// The length of a unit vector through the transform's linear part: its
// scale, the transforms here being uniform.
double ScaleOf(const QTransform& t) {
    return std::sqrt(std::abs(t.determinant()));
}

// A drawing without gears (none set yet) is shown on white.
QColor BackgroundOf(const TrainPicture& picture) {
    const Rgba c = picture.Drawing().background;
    return picture.Empty() ? QColor(Qt::white) : QColor(c.red, c.green, c.blue, c.alpha);
}

}  // namespace

TrainPicture::TrainPicture(TrainDrawing drawing) : m_drawing(std::move(drawing)) {}

QRectF TrainPicture::Extent() const {
    const DrawingBox& box = m_drawing.extent;
    return QRectF(QPointF(box.minX, box.minY), QPointF(box.maxX, box.maxY));
}

void TrainPicture::Paint(QPainter& painter, const QTransform& modelToDevice,
                         const PaintOptions& options) const {
    if (Empty())
        return;
    painter.save();
    // Everything is mapped here and painted in device units.
    const QTransform full = modelToDevice * painter.worldTransform();
    painter.setWorldTransform(QTransform());
    QtPainter qt(painter);
    PaintTrainDrawing(m_drawing, qt, DeviceTransform{ScaleOf(full), full.dx(), full.dy()}, options);
    painter.restore();
}

void TrainPicture::Render(QPainter& painter, const QRectF& target,
                          const PaintOptions& options) const {
    painter.fillRect(target, BackgroundOf(*this));
    if (!Empty())
        Paint(painter, FittedInto(target), options);
}

QTransform TrainPicture::FittedInto(const QRectF& target) const {
    return QTransformOf(FitTransform(m_drawing.extent, BoxOf(target)));
}

DrawingBox BoxOf(const QRectF& rect) {
    return {rect.left(), rect.top(), rect.right(), rect.bottom()};
}

QTransform QTransformOf(const DeviceTransform& transform) {
    return QTransform::fromTranslate(transform.dx, transform.dy)
        .scale(transform.scale, transform.scale);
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

DeviceTransform TrainView::ModelToWidgetTransform() const {
    return FitTransform(m_picture.Drawing().extent, BoxOf(QRectF(rect())), m_zoom,
                        {m_centre.x(), m_centre.y()});
}

QTransform TrainView::ModelToWidget() const {
    return QTransformOf(ModelToWidgetTransform());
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
    const double scale = ModelToWidgetTransform().scale;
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
