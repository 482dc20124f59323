#include "framework/beep.h"

#include <QApplication>

namespace tervane {

namespace {

SystemBeeper g_systemBeeper;
Beeper* g_current = &g_systemBeeper;

}  // namespace

void SystemBeeper::Beep(int, int) {
    QApplication::beep();
}

Beeper& CurrentBeeper() {
    return *g_current;
}

ScopedBeeper::ScopedBeeper(Beeper& beeper) : m_previous(g_current) {
    g_current = &beeper;
}

ScopedBeeper::~ScopedBeeper() {
    g_current = m_previous;
}

}  // namespace tervane
