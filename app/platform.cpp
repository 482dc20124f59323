#include "app/platform.h"

#include "framework/x11_display.h"

#include <QApplication>

namespace tervane {

namespace {

bool DisplayCanBeOpened() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Another platform (offscreen, wayland, vnc...) speaks for itself.
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    return x11::CanOpenDisplay();
}

}  // namespace

QStringList ProcessArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

std::unique_ptr<QCoreApplication> CreatePlatform(int& argc, char** argv) {
    if (DisplayCanBeOpened())
        return std::make_unique<QApplication>(argc, argv);
    return std::make_unique<QCoreApplication>(argc, argv);
}

}  // namespace tervane
