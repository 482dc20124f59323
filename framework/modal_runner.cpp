#include "framework/modal_runner.h"

#include "framework/held_input.h"
#include "framework/string_table.h"
#include "framework/wait_cursor.h"

#include <QApplication>
#include <QDialog>
#include <QPalette>
#include <QTimer>

namespace tervane {

namespace {

ExecModalRunner g_execRunner;
ModalRunner* g_current = &g_execRunner;

}  // namespace

int ExecModalRunner::Run(QDialog& window, const ModalRequest&) {
    // A dialog shown during a wait cursor shows the arrow while it is open.
    ArrowCursorScope arrow;
    // Keys typed while the program was busy are this dialog's, once shown.
    if (HasHeldInput())
        QTimer::singleShot(0, &window, [&window] { ReplayHeldInput(window); });
    return window.exec();
}

ModalRunner& CurrentModalRunner() {
    return *g_current;
}

ScopedModalRunner::ScopedModalRunner(ModalRunner& runner) : m_previous(g_current) {
    g_current = &runner;
}

ScopedModalRunner::~ScopedModalRunner() {
    g_current = m_previous;
}

void ApplyDialogColours(QWidget& window) {
    QPalette palette = window.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, Qt::white);
        palette.setColor(group, QPalette::WindowText, Qt::black);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

namespace {

// A message box in the dialogs' colours, run through the modal seam.
int RunMessageBox(QMessageBox& box, const QString& text) {
    ApplyDialogColours(box);
    ModalRequest request;
    request.kind = ModalRequest::Kind::MessageBox;
    request.className = QStringLiteral("QMessageBox");
    request.caption = box.windowTitle();
    request.text = text;
    return CurrentModalRunner().Run(box, request);
}

}  // namespace

int MessageBox(const QString& text, QMessageBox::Icon icon, QWidget* owner) {
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(icon, ApplicationTitle(), text, QMessageBox::Ok, owner);
    RunMessageBox(box, text);
    // OK is the only way out of the box.
    return kIdOk;
}

bool AskYesNo(const QString& text, QWidget* owner) {
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), text,
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::No);
    return RunMessageBox(box, text) == QMessageBox::Yes;
}

}  // namespace tervane
