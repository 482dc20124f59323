// Readable GoogleTest output for Qt values.
#pragma once

#include <QColor>
#include <QString>

#include <ostream>

QT_BEGIN_NAMESPACE

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QColor& colour, std::ostream* out) {
    *out << "RGB(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ")";
    if (colour.alpha() != 255)
        *out << " alpha " << colour.alpha();
}

QT_END_NAMESPACE
