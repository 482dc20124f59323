// A program that opens one window of ours beside an owner, through the
// window placement, and says where it stands: one run of the program for
// the restart tests (window_restart_test.cpp).
//   placement_probe KEY           open it, print its frame, close it
//   placement_probe KEY X Y W H   the same, after the user put it at X, Y
//                                 (its frame) and sized it W x H (its client)
// Prints "restored R frame X Y W H screen X Y W H" (the available area of
// the screen it stands on).
#include "framework/window_placement.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tervane Tests"));
    QCoreApplication::setApplicationName(QStringLiteral("placement probe"));
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: placement_probe KEY [X Y W H]\n");
        return 2;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return 1;
    QWidget owner;
    owner.resize(600, 400);
    owner.move(primary->availableGeometry().topLeft() + QPoint(40, 40));
    owner.show();
    if (!QTest::qWaitForWindowExposed(&owner))
        return 1;

    QWidget window(&owner, Qt::Window);
    auto* layout = new QVBoxLayout(&window);
    auto* inside = new QWidget(&window);
    inside->setMinimumSize(200, 150);
    layout->addWidget(inside);
    window.resize(700, 500);
    tervane::PlacementRequest request;
    request.key = QString::fromLocal8Bit(argv[1]);
    request.owner = &owner;
    const tervane::WindowPlacer& placer = tervane::WindowPlacer::Place(window, request);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QCoreApplication::processEvents();
    if (argc == 6) {
        window.resize(QString::fromLocal8Bit(argv[4]).toInt(),
                      QString::fromLocal8Bit(argv[5]).toInt());
        window.move(QString::fromLocal8Bit(argv[2]).toInt(),
                    QString::fromLocal8Bit(argv[3]).toInt());
        QCoreApplication::processEvents();
    }
    const QRect frame = window.frameGeometry();
    const QRect screen = window.screen()->availableGeometry();
    std::printf("restored %d frame %d %d %d %d screen %d %d %d %d\n", placer.Restored() ? 1 : 0,
                frame.x(), frame.y(), frame.width(), frame.height(), screen.x(), screen.y(),
                screen.width(), screen.height());
    window.close();  // the placement saves the geometry as the window closes
    return 0;
}
