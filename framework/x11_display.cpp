#include "framework/x11_display.h"

#include <cstdlib>

#if TERVANE_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace tervane::x11 {

#if TERVANE_HAVE_X11

void* OpenDisplay() {
    return XOpenDisplay(nullptr);
}

bool CanOpenDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

void CloseDisplay(void* display) {
    if (display)
        XCloseDisplay(static_cast<Display*>(display));
}

bool IndicatorOn(void* display, const char* name) {
    Display* x = static_cast<Display*>(display);
    const Atom atom = XInternAtom(x, name, True);
    if (atom == None)
        return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(x, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on == True;
}

#else

bool CanOpenDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}
void* OpenDisplay() {
    return nullptr;
}
void CloseDisplay(void*) {}
bool IndicatorOn(void*, const char*) {
    return false;
}

#endif

}  // namespace tervane::x11
