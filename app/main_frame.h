// CMainFrame: the program's main window around the form: menu and
// accelerators of resource 128, the status bar (message pane, CAP, NUM,
// SCRL) and the tracking limits of the client area.
#pragma once

#include "framework/frame_window.h"

namespace tervane {

class CMainFrame final : public FrameWindow {
    Q_OBJECT
public:
    // The client area's tracking limits, status bar included.
    static constexpr QSize kMinClientSize{50, 50};
    static constexpr QSize kMaxClientSize{750, 600};

    explicit CMainFrame(QWidget* parent = nullptr);

    // Builds the menu, the accelerators and the status bar and centres the
    // frame on the screen; false if any of them cannot be made. The frame
    // stays hidden and its caption empty.
    bool Create();
};

}  // namespace tervane
