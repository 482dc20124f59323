// Where the program's own windows open (the Gear Train window, the Change
// Gears window and every window added later), in two parts:
//
//   PlaceBesideOwner   pure geometry: the first place of a window beside its
//                      owner, from rectangles alone (tested on any screen)
//   BringOnScreen      pure geometry: a remembered frame put back wholly on
//                      one of today's screens
//   WindowPlacer       the Qt adapter: restores the window's saved geometry
//                      (QSettings, a group per window: Qt's saveGeometry()
//                      record, and the frame and size beside it for when
//                      Qt refuses its record on today's screens) or places
//                      it the first time; corrects the place once the
//                      window manager's frame is known; saves the geometry
//                      when the window is hidden and when the program quits
//
// Every rectangle is a frame in global pixels: the window with the window
// manager's decorations, which is what must lie on the screen and what a
// user sees covering the form.
//
// The first place, by these rules in order:
//   1. beside the owner on the side (right or left) with more room, when
//      that room holds the window's least usable width: as wide as the room
//      allows up to its preferred width, its height at most the screen's;
//   2. else below or above the owner, on the side with more room, when that
//      room holds the window's least usable height: as tall as the room
//      allows up to its preferred height;
//   3. else where it covers the least of the owner, at its preferred or its
//      least size, and never over a keep-clear rectangle (the owner's
//      SOLVE button and tooth fields, which the caller supplies).
// The result always lies wholly in the screen's available area.
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

class QWidget;

namespace tervane {

// The least usable width of a window of ours, its frame aside: every window
// lays itself out to work at this width.
inline constexpr int kLeastUsableWindowWidth = 480;

struct PlacementInput {
    QRect screen;                  // the available area of the owner's screen
    QRect owner;                   // the owner's frame
    QSize preferred;               // the window's frame at its preferred size
    QSize least;                   // the window's frame at its least usable size
    std::vector<QRect> keepClear;  // never covered, where the screen allows
};

// Which rule placed the window.
enum class PlacementRule {
    Right,       // beside the owner, on its right
    Left,        // beside the owner, on its left
    Below,       // under the owner
    Above,       // over the owner's top edge
    LeastCover,  // overlapping the owner where that covers least of it
};

struct Placement {
    QRect frame;
    PlacementRule rule = PlacementRule::Right;
};

Placement PlaceBesideOwner(const PlacementInput& input);

// `frame` when it lies wholly in one of `screens` (available areas); else
// moved, and shrunk where it is larger, into the screen it overlaps most, or
// into screens.front() (the primary screen) when it overlaps none. An empty
// list leaves the frame as it is.
QRect BringOnScreen(const QRect& frame, const std::vector<QRect>& screens);

// What the caller knows of the first place of a window.
struct PlacementRequest {
    // The settings key under which the window's geometry is kept, one per
    // window (e.g. "GearTrain").
    QString key;
    // The window beside which it opens the first time (its frame is used).
    const QWidget* owner = nullptr;
    // Global rectangles (of the owner's controls) never to cover.
    std::vector<QRect> keepClear;
    // The least usable size of the window's client area; the window's own
    // minimum size hint where it is larger.
    QSize least{kLeastUsableWindowWidth, 0};
};

// The adapter, a child of the window it places. Place() puts the window at
// its remembered place or its first place; call it before the window is
// first shown. Afterwards it keeps watch: when the window manager's frame
// turns out larger than estimated, the window is moved or shrunk once so
// that its frame stays on the screen; when the window is hidden, and when
// the application is about to quit, its geometry is saved.
class WindowPlacer final : public QObject {
    Q_OBJECT
public:
    // Creates the placer of `window` (one per window; a second call returns
    // the first placer) and places the window.
    static WindowPlacer& Place(QWidget& window, const PlacementRequest& request);

    // The settings group of the saved geometries.
    static constexpr const char* kSettingsGroup = "WindowGeometry";

    // What Place() did: true when a saved geometry was used.
    bool Restored() const { return m_restored; }
    // The frame the window was put at (the first place, or the restored
    // geometry brought on screen).
    QRect PlannedFrame() const { return m_planned; }

    // Writes the window's geometry to the settings now.
    void Save() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowPlacer(QWidget& window, PlacementRequest request);
    void PlaceNow();
    bool RestoreSaved();
    void PlaceFirstTime();
    // Once the window is shown and its frame known (at once where there is
    // no window manager): the first place as planned with the real
    // margins, a restored one wholly on a screen. Done once.
    // `shown`: called once the show has been handled.
    void CorrectForFrame(bool shown);
    void SetFrame(const QRect& frame, const QMargins& margins);

    QWidget& m_window;
    PlacementRequest m_request;
    QRect m_planned;
    QMargins m_estimated;
    bool m_restored = false;
    bool m_frameKnown = false;
};

// A window's frame margins: its own once the window system has given them,
// else `fallback`'s (the owner, decorated by the same window manager).
QMargins FrameMarginsOf(const QWidget& window, const QWidget* fallback);

}  // namespace tervane
