// tervane: the desktop program. Everything it does lives in tervane_app.
#include "app/platform.h"
#include "app/quadrel_app.h"

int main(int argc, char** argv) {
    // The one application object, before anything else runs.
    tervane::CQuadrelApp theApp;
    const QStringList commandLine = tervane::ProcessArguments(argc, argv);
    const auto platform = tervane::CreatePlatform(argc, argv);
    return theApp.Run(commandLine, QCoreApplication::arguments());
}
