#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <ostream>

// Readable GoogleTest failure messages for the Qt values the widget tests
// compare (found by argument-dependent lookup, so they live beside Qt's types).
inline void PrintTo(const QColor& colour, std::ostream* os) {
    *os << colour.name(QColor::HexRgb).toStdString();
}
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QPoint& point, std::ostream* os) {
    *os << '(' << point.x() << ", " << point.y() << ')';
}
inline void PrintTo(const QRect& rect, std::ostream* os) {
    *os << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x "
        << rect.height() << ')';
}
