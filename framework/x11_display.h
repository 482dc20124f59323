// The X11 side of the framework, kept apart so that Xlib's macros never meet
// Qt's headers: whether a display can be opened, and its keyboard
// indicators (for KeyLockMonitor). Without Xlib at build time every answer
// is "no".
#pragma once

namespace tervane::x11 {

// Whether the display named by DISPLAY accepts a connection.
bool CanOpenDisplay();

// A connection of its own to the display Qt uses, or nullptr.
void* OpenDisplay();
void CloseDisplay(void* display);
// Whether the named keyboard indicator ("Caps Lock", "Num Lock",
// "Scroll Lock") is lit; false when the server has no such indicator.
bool IndicatorOn(void* display, const char* name);

}  // namespace tervane::x11
