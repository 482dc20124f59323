// The gear train view: the drawing painted to scale (fills, edges, dashed
// pitch circles, labels), fitted on resize, zoomed by the wheel about the
// cursor, and rendered into any painter.
#include "widgets/train_view.h"

#include "tests/support/qt_printers.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace tervane {
namespace {

TrainDrawing Single(int n1 = 23, int n2 = 48, double module = 1.0) {
    return BuildTrainDrawing(CheckTrain(GearTrainConfig::SingleReduction, {n1, n2, 20, 20, 20, 20},
                                        module, ToothSizeUnit::Module, 20.0));
}

TrainDrawing Triple() {
    return BuildTrainDrawing(CheckTrain(GearTrainConfig::TripleReduction, {20, 50, 18, 40, 24, 60},
                                        1.0, ToothSizeUnit::Module, 20.0));
}

bool Near(QColor a, QColor b) {
    constexpr int tolerance = 3;
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A point of a gear's solid web, between its bore and its root circle, on
// the side away from its label (driving gears are labelled below), as far
// as can be from every circle drawn about the same shaft.
QPointF WebPoint(const TrainDrawing& drawing, const DrawnGear& gear) {
    std::vector<double> circles;
    for (const DrawnGear& other : drawing.gears)
        if (other.centre == gear.centre && other.gear != gear.gear)
            circles.insert(circles.end(), {other.pitchRadius, other.rootRadius, other.tipRadius});
    for (const DrawnShaft& shaft : drawing.shafts)
        if (shaft.centre == gear.centre)
            circles.push_back(shaft.radius);
    double best = 0.0;
    double clearance = -1.0;
    for (double f = 0.3; f <= 0.9; f += 0.01) {
        const double r = f * gear.rootRadius;
        double nearest = gear.rootRadius - r;
        for (const double c : circles)
            nearest = std::min(nearest, std::abs(c - r));
        if (nearest > clearance) {
            clearance = nearest;
            best = r;
        }
    }
    return {gear.centre.x, gear.centre.y + (gear.gear % 2 == 0 ? -best : best)};
}

// The colour the painting gives a point inside outlines only: each
// containing gear's fill laid over what was painted before, in paint order.
QColor Composite(const TrainDrawing& drawing, QPointF p) {
    double c[3] = {255, 255, 255};
    for (const DrawnGear& gear : drawing.gears) {
        QPolygonF outline;
        for (const Point2& q : gear.outline)
            outline << QPointF(q.x, q.y);
        if (!outline.containsPoint(p, Qt::WindingFill))
            continue;
        const double a = gear.fill.alpha / 255.0;
        const double fill[3] = {double(gear.fill.red), double(gear.fill.green),
                                double(gear.fill.blue)};
        for (int i = 0; i < 3; ++i)
            c[i] = fill[i] * a + c[i] * (1 - a);
    }
    return QColor(int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2])));
}

QImage Rendered(const TrainView& view, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    view.Render(painter, QRectF(image.rect()));
    return image;
}

QPoint Pixel(const QTransform& t, QPointF p) {
    return t.map(p).toPoint();
}

class TrainViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(600, 400);
        view.SetDrawing(Triple());
        // Shown, so that resizes arrive as they do on the screen.
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    TrainView view;
};

TEST_F(TrainViewTest, EachGearIsFilledWithItsColourWhereTheModelPutsIt) {
    const QImage image = view.grab().toImage();
    const QTransform t = view.ModelToWidget();
    ASSERT_EQ(view.Drawing().gears.size(), 6u);
    for (const DrawnGear& gear : view.Drawing().gears) {
        SCOPED_TRACE(gear.label);
        const QPointF at = WebPoint(view.Drawing(), gear);
        const QPoint p = Pixel(t, at);
        ASSERT_TRUE(image.rect().contains(p));
        EXPECT_PRED2(Near, QColor(image.pixel(p)), Composite(view.Drawing(), at));
    }
    // Outside every gear: the background.
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::white));
}

TEST_F(TrainViewTest, PitchCirclesAreDashedAndLabelsStandAtTheirPlaceAtTheirHeight) {
    view.SetDrawing(Single());
    const QSize size(3000, 1400);
    const QImage image = Rendered(view, size);
    const QTransform t = view.Picture().FittedInto(QRectF(QPointF(0, 0), QSizeF(size)));
    const DrawnGear& n1 = view.Drawing().gears[0];
    ASSERT_EQ(n1.label, "N1 23");

    // Along N1's pitch circle away from the mesh: dashes and gaps alike.
    int dark = 0;
    int light = 0;
    for (double degrees = 100; degrees <= 260; degrees += 0.5) {
        const double a = degrees * std::numbers::pi / 180;
        const QPointF at(n1.centre.x + n1.pitchRadius * std::cos(a),
                         n1.centre.y + n1.pitchRadius * std::sin(a));
        const QColor c(image.pixel(Pixel(t, at)));
        (c.lightness() < 110 ? dark : light)++;
    }
    EXPECT_GT(dark, 60);
    EXPECT_GT(light, 60);

    // The label's dark pixels: centred on labelAt, capitals labelHeight high.
    const double scale = t.m11();
    const double h = view.Drawing().labelHeight * scale;
    const QPointF centre = t.map(QPointF(n1.labelAt.x, n1.labelAt.y));
    QRect box;
    for (int y = static_cast<int>(centre.y() - 0.75 * h); y <= centre.y() + 0.75 * h; ++y)
        for (int x = static_cast<int>(centre.x() - 3 * h); x <= centre.x() + 3 * h; ++x) {
            // The label's near-black, not the gear's blue edge.
            const QColor c(image.pixel(x, y));
            if (c.lightness() < 70 && std::abs(c.blue() - c.red()) < 25)
                box |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(box.height(), h, 0.2 * h);
    EXPECT_NEAR(box.center().x(), centre.x(), 0.1 * h);
    EXPECT_NEAR(box.center().y(), centre.y(), 0.15 * h);
    // "N1 23" is five characters: wider than three capitals, narrower than eight.
    EXPECT_GT(box.width(), 3 * 0.6 * h);
    EXPECT_LT(box.width(), 8 * 0.75 * h);
}

TEST_F(TrainViewTest, TheDrawingFitsTheViewAfterEveryResize) {
    for (const QSize size : {QSize(600, 400), QSize(300, 700), QSize(1200, 200)}) {
        view.resize(size);
        const QRectF shown = view.ModelToWidget().mapRect(view.Picture().Extent());
        const QRectF all(QPointF(0, 0), QSizeF(size));
        EXPECT_TRUE(all.adjusted(-0.5, -0.5, 0.5, 0.5).contains(shown)) << size.width();
        EXPECT_TRUE(std::abs(shown.width() - size.width()) < 0.5 ||
                    std::abs(shown.height() - size.height()) < 0.5)
            << size.width();
        EXPECT_NEAR(shown.center().x(), all.center().x(), 0.5);
        EXPECT_NEAR(shown.center().y(), all.center().y(), 0.5);
    }
}

void Wheel(QWidget& widget, QPointF at, int delta) {
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

QPointF UnderCursor(const TrainView& view, QPointF at) {
    return view.ModelToWidget().inverted().map(at);
}

TEST_F(TrainViewTest, TheWheelZoomsAboutThePointUnderTheCursor) {
    for (const QPointF at : {QPointF(150, 100), QPointF(520, 330), QPointF(300, 200)}) {
        view.FitToView();
        const QPointF before = UnderCursor(view, at);
        Wheel(view, at, 120);
        EXPECT_DOUBLE_EQ(view.Zoom(), TrainView::kWheelStep);
        EXPECT_NEAR(UnderCursor(view, at).x(), before.x(), 1e-9);
        EXPECT_NEAR(UnderCursor(view, at).y(), before.y(), 1e-9);
        Wheel(view, at, -360);
        EXPECT_DOUBLE_EQ(view.Zoom(), 1 / (TrainView::kWheelStep * TrainView::kWheelStep));
        EXPECT_NEAR(UnderCursor(view, at).x(), before.x(), 1e-9);
        EXPECT_NEAR(UnderCursor(view, at).y(), before.y(), 1e-9);
    }
    // Far in, far out: held at the limits.
    Wheel(view, {10, 10}, 120 * 100);
    EXPECT_DOUBLE_EQ(view.Zoom(), TrainView::kMaxZoom);
    Wheel(view, {10, 10}, -120 * 100);
    EXPECT_DOUBLE_EQ(view.Zoom(), TrainView::kMinZoom);
}

TEST_F(TrainViewTest, ANewDrawingKeepsTheUsersZoomAndAResizeFitsAgain) {
    Wheel(view, {100, 80}, 240);
    const double zoom = view.Zoom();
    const QPointF centre = UnderCursor(view, {300, 200});
    view.SetDrawing(Single(23, 49));
    EXPECT_DOUBLE_EQ(view.Zoom(), zoom);
    EXPECT_NEAR(UnderCursor(view, {300, 200}).x(), centre.x(), 1e-9);

    view.resize(640, 400);
    EXPECT_DOUBLE_EQ(view.Zoom(), 1.0);
    EXPECT_NEAR(UnderCursor(view, {320, 200}).x(), view.Picture().Extent().center().x(), 1e-9);

    // Fitted, a new drawing is fitted too.
    view.SetDrawing(Single(60, 90));
    EXPECT_NEAR(UnderCursor(view, {320, 200}).x(), view.Picture().Extent().center().x(), 1e-9);
}

TEST_F(TrainViewTest, RenderFitsTheDrawingIntoAnyTargetOnItsBackground) {
    const QImage image = Rendered(view, QSize(900, 300));
    const QTransform t = view.Picture().FittedInto(QRectF(0, 0, 900, 300));
    for (const DrawnGear& gear : view.Drawing().gears)
        EXPECT_PRED2(Near, QColor(image.pixel(Pixel(t, WebPoint(view.Drawing(), gear)))),
                     Composite(view.Drawing(), WebPoint(view.Drawing(), gear)))
            << gear.label;
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::white)) << "the black fill is painted over";

    // Nothing to draw: only the background.
    TrainView empty;
    const QImage blank = Rendered(empty, QSize(50, 40));
    for (const QPoint p : {QPoint(0, 0), QPoint(25, 20), QPoint(49, 39)})
        EXPECT_EQ(QColor(blank.pixel(p)), QColor(Qt::white));
}

}  // namespace
}  // namespace tervane
