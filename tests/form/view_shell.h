// The main form as the application shell holds it: a main window with a
// menu bar and a status bar, the view as its central widget, a document,
// and the scripted modal runner answering every dialog and message box.
#pragma once

#include "form/quadrel_view.h"
#include "framework/document.h"
#include "tests/support/scripted_modal_runner.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include <memory>

namespace tervane {

struct ViewShell {
    explicit ViewShell(BuildSwitches switches = {}) {
        document.SetTitle(QStringLiteral("Velmora"));
        view = new CQuadrelView(switches);
        view->SetDocument(&document);
        view->Create();
        frame.menuBar()->addMenu(QStringLiteral("&File"));
        frame.statusBar()->showMessage(QStringLiteral(" "));
        frame.setCentralWidget(view);
        view->OnInitialUpdate();
    }

    // Shows the main window and makes it active, as focus tests need.
    bool ShowActive() {
        frame.show();
        frame.activateWindow();
        return QTest::qWaitForWindowActive(&frame);
    }

    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(view->GetDlgItem(id)); }
    QString Text(int id) const { return Edit(id)->text(); }

    ScriptedModalRunner runner;
    ScopedModalRunner scope{runner};
    Document document;
    QMainWindow frame;
    CQuadrelView* view = nullptr;  // owned by frame
};

}  // namespace tervane
