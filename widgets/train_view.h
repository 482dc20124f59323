// TrainView: a gear train drawing painted to scale with QPainter.
//
// The model (drawing/train_drawing.h) is painted by the one painting of
// drawing/painter.h through the QPainter back end (QtPainter), so the view
// and the window's prints draw exactly what the cairo files draw: per gear
// its filled outline, its edge and its dashed pitch circle, then the
// shafts, then the labels ("N1 23").
//
// The view fits the drawing to its size on every resize, through the one
// fit of drawing/painter.h (FitTransform). The mouse wheel zooms about the
// point under the cursor; a new drawing keeps the zoom and the centre the
// user chose, a resize fits the drawing again.
#pragma once

#include "drawing/painter.h"
#include "drawing/train_drawing.h"

#include <QPolygonF>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <vector>

class QPainter;

namespace tervane {

class TrainPicture {
public:
    TrainPicture() = default;
    explicit TrainPicture(TrainDrawing drawing);

    const TrainDrawing& Drawing() const { return m_drawing; }
    bool Empty() const { return m_drawing.gears.empty() || m_drawing.extent.Empty(); }
    // The drawing's extent in its own coordinates (millimetres or inches).
    QRectF Extent() const;

    // Paints through modelToDevice, which maps the drawing's coordinates to
    // the painter's (a uniform scale and a shift). No background.
    void Paint(QPainter& painter, const QTransform& modelToDevice,
               const PaintOptions& options = {}) const;

    // Fills target with the background and paints the drawing fitted into
    // it, centred, at the largest scale that shows the whole extent.
    void Render(QPainter& painter, const QRectF& target, const PaintOptions& options = {}) const;
    // The drawing's coordinates to target's, as Render maps them.
    QTransform FittedInto(const QRectF& target) const;

private:
    TrainDrawing m_drawing;
};

// The drawing's box and transform in Qt's types.
DrawingBox BoxOf(const QRectF& rect);
QTransform QTransformOf(const DeviceTransform& transform);

class TrainView : public QWidget {
    Q_OBJECT
public:
    explicit TrainView(QWidget* parent = nullptr);

    void SetDrawing(TrainDrawing drawing);
    const TrainPicture& Picture() const { return m_picture; }
    const TrainDrawing& Drawing() const { return m_picture.Drawing(); }

    // Paints the drawing fitted into target of any painter (export, print).
    void Render(QPainter& painter, const QRectF& target, const PaintOptions& options = {}) const {
        m_picture.Render(painter, target, options);
    }

    // 1 when the whole drawing fits the view; above 1 zoomed in.
    double Zoom() const { return m_zoom; }
    // Multiplies the zoom by factor, keeping the drawing's point under `at`
    // (widget coordinates) where it is. The zoom stays within [kMinZoom, kMaxZoom].
    void ZoomAt(QPointF at, double factor);
    void FitToView();
    // Drawing coordinates to widget coordinates, as the view paints now.
    QTransform ModelToWidget() const;
    DeviceTransform ModelToWidgetTransform() const;

    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 64.0;
    static constexpr double kWheelStep = 1.25;  // zoom factor per wheel notch

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TrainPicture m_picture;
    double m_zoom = 1.0;
    QPointF m_centre;  // the drawing's point at the view's centre
    bool m_fitted = true;
};

}  // namespace tervane
