// The program as main runs it, the disclaimer agreed to through the modal
// seam, and then what a user does before leaving: View, Gear Train... opens
// the Gear Train window, File, Exit ends the program. Run in a process of
// its own by exit_test.sh, which checks how that process ends.
#include "app/platform.h"
#include "app/quadrel_app.h"
#include "dialogs/gear_train_window.h"
#include "dialogs/info_dialogs.h"
#include "res/resource_ids.h"
#include "tests/support/scripted_modal_runner.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    // The application object first, as in the program's own main.
    tervane::CQuadrelApp theApp;
    tervane::ScriptedModalRunner runner;
    tervane::ScopedModalRunner useRunner(runner);
    runner.PlanAction([&theApp](QDialog& window) {
        auto* disclaimer = dynamic_cast<tervane::CDisclaimerDlg*>(&window);
        if (!disclaimer) {
            std::fputs("exit_probe: expected the disclaimer\n", stderr);
            std::exit(2);
        }
        QTest::mouseClick(disclaimer->m_agreeButton, Qt::LeftButton);
        // Once the main window is up: the Gear Train window, then Exit,
        // each through the frame's commands as the menu sends them.
        QTimer::singleShot(0, [&theApp] {
            if (!theApp.MainFrame() ||
                !theApp.MainFrame()->OnCommand(tervane::ID_VIEW_GEAR_TRAIN) ||
                !theApp.MainFrame()->findChild<tervane::CGearTrainWindow*>()) {
                std::fputs("exit_probe: the Gear Train window did not open\n", stderr);
                std::exit(2);
            }
            QTimer::singleShot(50,
                               [&theApp] { theApp.MainFrame()->OnCommand(tervane::ID_APP_EXIT); });
        });
    });
    return tervane::RunProgram(theApp, argc, argv);
}
