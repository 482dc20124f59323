#pragma once

#include <QColor>
#include <QPushButton>
#include <QRect>
#include <QString>

class QPainter;

namespace tervane {

// The colours every owner gives its buttons: black caption, silver face,
// white face while disabled.
inline const QColor kButtonTextColor{0, 0, 0};
inline const QColor kButtonFaceColor{192, 192, 192};
inline const QColor kButtonDisabledFaceColor{255, 255, 255};

// A push button that paints itself entirely in its own colours: a solid face,
// a two-ring bevel, a centred caption and a dotted focus frame. The style
// never paints it.
//
// Until SetColors is called the button uses the application palette as it
// stood when the button was made (Active group), read once:
//   m_textColor          ButtonText  (the system's button text)
//   m_faceColor          Button      (button face; also the disabled face)
//   m_lightColor         Midlight    (3D light, between face and highlight)
//   m_highlightColor     Light       (button highlight, the brightest edge)
//   m_shadowColor        Dark        (button shadow)
//   m_darkShadowColor    Shadow      (3D dark shadow, the darkest edge)
class CTintButton : public QPushButton {
    Q_OBJECT

public:
    // Item state bits handed to DrawItem, as an owner-drawn button gets them.
    static constexpr unsigned kStateSelected = 0x0001;
    static constexpr unsigned kStateDisabled = 0x0004;
    static constexpr unsigned kStateFocus = 0x0010;
    static constexpr unsigned kStateDefault = 0x0020;

    // Bevel style bits for PaintBevel.
    static constexpr unsigned BevelSunken = 1;
    static constexpr unsigned BevelRaised = 2;
    static constexpr unsigned BevelOutline = 4;

    // The caption holds at most this many characters; the rest is not drawn.
    static constexpr int kMaxCaptionLength = 511;

    // What DrawItem paints with: the painter, the whole button rectangle and
    // the item state bits.
    struct DrawItemStruct {
        QPainter* painter;
        QRect itemRect;
        unsigned itemState;
    };

    explicit CTintButton(QWidget* parent = nullptr);

    // Caption colour, face colour and face colour while disabled; repaints.
    void SetColors(QColor text, QColor face, QColor disabledFace);

    // The item state bits of the widget as it is now:
    //   selected  isDown()      (held down by mouse or space, or setDown)
    //   disabled  !isEnabled()
    //   focus     hasFocus()
    //   default   isDefault()   (Qt also marks an auto-default button in a
    //                            dialog as the default while it has focus,
    //                            which is what a Windows dialog shows)
    unsigned ItemState() const;

    virtual void DrawItem(const DrawItemStruct& item);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void PaintFace(QPainter& painter, const QRect& rect, const QColor& color);
    // Leaves out the end point, so (x1, y1) up to one pixel before (x2, y2).
    static void PaintEdgeLine(QPainter& painter, int x1, int y1, int x2, int y2,
                              const QColor& color);
    void PaintBevel(QPainter& painter, QRect rect, unsigned style) const;
    static void PaintCaption(QPainter& painter, const QRect& rect, const QString& text,
                             const QColor& color);
    static void PaintFocusRect(QPainter& painter, const QRect& rect);

    QColor m_textColor;
    QColor m_faceColor;
    QColor m_disabledFaceColor;
    QColor m_lightColor;
    QColor m_highlightColor;
    QColor m_shadowColor;
    QColor m_darkShadowColor;
};

}  // namespace tervane
