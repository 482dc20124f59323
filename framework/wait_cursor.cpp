#include "framework/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace tervane {

WaitCursor::WaitCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

ArrowCursorScope::ArrowCursorScope() : m_pushed(QGuiApplication::overrideCursor() != nullptr) {
    if (m_pushed)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

ArrowCursorScope::~ArrowCursorScope() {
    if (m_pushed)
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace tervane
