#include "widgets/tint_button.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cstdlib>

namespace tervane {

namespace {

const QColor kOutlineColor{0, 0, 0};
const QColor kDisabledCaptionLightColor{255, 255, 255};
const QColor kDisabledCaptionColor{128, 128, 128};

constexpr int kFocusInset = 4;

}  // namespace

CTintButton::CTintButton(QWidget* parent) : QPushButton(parent) {
    // Read once: a later palette change does not reach an existing button.
    const QPalette system = QApplication::palette(this);
    m_textColor = system.color(QPalette::Active, QPalette::ButtonText);
    m_faceColor = system.color(QPalette::Active, QPalette::Button);
    m_disabledFaceColor = m_faceColor;
    m_lightColor = system.color(QPalette::Active, QPalette::Midlight);
    m_highlightColor = system.color(QPalette::Active, QPalette::Light);
    m_shadowColor = system.color(QPalette::Active, QPalette::Dark);
    m_darkShadowColor = system.color(QPalette::Active, QPalette::Shadow);

    // Every pixel is ours, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTintButton::SetColors(QColor text, QColor face, QColor disabledFace) {
    m_textColor = text;
    m_faceColor = face;
    m_disabledFaceColor = disabledFace;
    update();
}

unsigned CTintButton::ItemState() const {
    unsigned state = 0;
    if (isDown())
        state |= kStateSelected;
    if (!isEnabled())
        state |= kStateDisabled;
    if (hasFocus())
        state |= kStateFocus;
    if (isDefault())
        state |= kStateDefault;
    return state;
}

QSize CTintButton::sizeHint() const {
    // Roughly a dialog button: the caption with room for bevel and focus frame,
    // never smaller than the usual 75 x 23.
    const QSize caption = fontMetrics().size(Qt::TextSingleLine | Qt::TextShowMnemonic,
                                             text().left(kMaxCaptionLength));
    return {std::max(75, caption.width() + 4 * kFocusInset),
            std::max(23, caption.height() + 3 * kFocusInset)};
}

QSize CTintButton::minimumSizeHint() const {
    const QSize caption = fontMetrics().size(Qt::TextSingleLine | Qt::TextShowMnemonic,
                                             text().left(kMaxCaptionLength));
    return {caption.width() + 2 * kFocusInset, caption.height() + 2 * kFocusInset};
}

void CTintButton::paintEvent(QPaintEvent* /*event*/) {
    // The style is deliberately not asked to draw anything.
    QPainter painter(this);
    DrawItem({&painter, rect(), ItemState()});
}

void CTintButton::DrawItem(const DrawItemStruct& item) {
    QPainter& painter = *item.painter;
    const QRect buttonRect = item.itemRect;
    const QRect focusRect =
        buttonRect.adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset);
    const QString caption = text().left(kMaxCaptionLength);
    const unsigned state = item.itemState;
    const bool disabled = (state & kStateDisabled) != 0;

    PaintFace(painter, buttonRect, disabled ? m_disabledFaceColor : m_faceColor);

    unsigned style = BevelRaised;
    if (state & kStateSelected)
        style = BevelSunken;
    else if (state & (kStateFocus | kStateDefault))
        style = BevelOutline | BevelRaised;
    PaintBevel(painter, buttonRect, style);

    // The caption uses the whole button: a pushed button does not move it.
    if (disabled) {
        PaintCaption(painter, buttonRect.translated(1, 1), caption, kDisabledCaptionLightColor);
        PaintCaption(painter, buttonRect, caption, kDisabledCaptionColor);
    } else {
        PaintCaption(painter, buttonRect, caption, m_textColor);
    }

    if (state & kStateFocus)
        PaintFocusRect(painter, focusRect);
}

void CTintButton::PaintFace(QPainter& painter, const QRect& rect, const QColor& color) {
    painter.fillRect(rect, color);
}

void CTintButton::PaintEdgeLine(QPainter& painter, int x1, int y1, int x2, int y2,
                                const QColor& color) {
    if (y1 == y2) {
        if (x1 != x2)
            painter.fillRect(x1 < x2 ? QRect(x1, y1, x2 - x1, 1) : QRect(x2 + 1, y1, x1 - x2, 1),
                             color);
        return;
    }
    if (x1 == x2) {
        painter.fillRect(y1 < y2 ? QRect(x1, y1, 1, y2 - y1) : QRect(x1, y2 + 1, 1, y1 - y2),
                         color);
        return;
    }
    // A slanted line, pixel by pixel, stopping short of the end point.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1;
    int y = y1;
    while (x != x2 || y != y2) {
        painter.fillRect(x, y, 1, 1, color);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void CTintButton::PaintBevel(QPainter& painter, QRect rect, unsigned style) const {
    // One ring on the current rectangle, right and bottom exclusive. The order
    // top, left, bottom, right decides the corners: bottom-left takes the
    // bottom colour, top-right the right colour.
    const auto ring = [&painter, &rect](const QColor& top, const QColor& left, const QColor& bottom,
                                        const QColor& right) {
        const int l = rect.left();
        const int t = rect.top();
        const int r = rect.x() + rect.width();
        const int b = rect.y() + rect.height();
        PaintEdgeLine(painter, l, t, r, t, top);
        PaintEdgeLine(painter, l, t, l, b, left);
        PaintEdgeLine(painter, l, b - 1, r, b - 1, bottom);
        PaintEdgeLine(painter, r - 1, t, r - 1, b, right);
    };
    const auto shrink = [&rect] {
        rect.adjust(1, 1, -1, -1);
    };

    if (style & BevelOutline) {
        ring(kOutlineColor, kOutlineColor, kOutlineColor, kOutlineColor);
        shrink();
    }
    if (style & BevelRaised) {
        ring(m_highlightColor, m_highlightColor, m_darkShadowColor, m_darkShadowColor);
        shrink();
        ring(m_lightColor, m_lightColor, m_shadowColor, m_shadowColor);
    }
    if (style & BevelSunken) {
        ring(m_darkShadowColor, m_darkShadowColor, m_darkShadowColor, m_darkShadowColor);
        shrink();
        ring(m_shadowColor, m_shadowColor, m_shadowColor, m_shadowColor);
    }
}

void CTintButton::PaintCaption(QPainter& painter, const QRect& rect, const QString& text,
                               const QColor& color) {
    painter.save();
    painter.setPen(color);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text);
    painter.restore();
}

void CTintButton::PaintFocusRect(QPainter& painter, const QRect& rect) {
    // The dotted frame inverts every other pixel of its outline, starting with
    // the top-left corner, so it shows on any face and drawing it twice
    // removes it.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const int l = rect.left();
    const int t = rect.top();
    const int r = rect.x() + rect.width() - 1;
    const int b = rect.y() + rect.height() - 1;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    const auto dot = [&](int x, int y) {
        if (((x - l) + (y - t)) % 2 == 0)
            painter.fillRect(x, y, 1, 1, Qt::black);
    };
    for (int x = l; x <= r; ++x) {
        dot(x, t);
        if (b > t)
            dot(x, b);
    }
    for (int y = t + 1; y < b; ++y) {
        dot(l, y);
        if (r > l)
            dot(r, y);
    }
    painter.restore();
}

}  // namespace tervane
