#include "framework/window_placement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <tuple>

namespace tervane {

namespace {

int ClampTo(int value, int low, int high) {
    return std::clamp(value, low, std::max(low, high));
}

std::int64_t Area(const QRect& rect) {
    return rect.isEmpty() ? 0 : std::int64_t{rect.width()} * rect.height();
}

std::int64_t Overlap(const QRect& a, const QRect& b) {
    return Area(a.intersected(b));
}

// `frame` moved, and shrunk where larger, into `area`.
QRect Within(const QRect& frame, const QRect& area) {
    const QSize size = frame.size().boundedTo(area.size());
    return {ClampTo(frame.left(), area.left(), area.right() + 1 - size.width()),
            ClampTo(frame.top(), area.top(), area.bottom() + 1 - size.height()), size.width(),
            size.height()};
}

bool CoversNone(const QRect& frame, const std::vector<QRect>& keepClear) {
    return std::none_of(keepClear.begin(), keepClear.end(),
                        [&](const QRect& keep) { return keep.intersects(frame); });
}

// Rule 3: the candidates are the window at its preferred and its least size
// (and the two mixtures), against the screen's edges, the owner's edges and
// the keep-clear rectangles' edges. The best covers no keep-clear rectangle
// (or the least of them where the screen leaves no such place), then the
// least of the owner, then is the largest, then the nearest the owner.
QRect LeastCover(const PlacementInput& in, const QSize& preferred, const QSize& least) {
    const QRect& s = in.screen;
    const QRect& o = in.owner;
    const std::array<QSize, 4> sizes{preferred, least, QSize(least.width(), preferred.height()),
                                     QSize(preferred.width(), least.height())};
    using Score = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>;
    QRect best;
    Score bestScore{};
    for (const QSize& size : sizes) {
        const int w = size.width();
        const int h = size.height();
        std::vector<int> xs{s.left(),      s.right() + 1 - w, o.left() - w,
                            o.right() + 1, o.left(),          o.right() + 1 - w};
        std::vector<int> ys{s.top(), s.bottom() + 1 - h, o.top() - h, o.bottom() + 1,
                            o.top(), o.bottom() + 1 - h};
        for (const QRect& keep : in.keepClear) {
            xs.insert(xs.end(), {keep.left() - w, keep.right() + 1});
            ys.insert(ys.end(), {keep.top() - h, keep.bottom() + 1});
        }
        for (const int x : xs)
            for (const int y : ys) {
                const QRect frame = Within(QRect(x, y, w, h), s);
                std::int64_t covered = 0;
                for (const QRect& keep : in.keepClear)
                    covered += Overlap(frame, keep);
                const QPoint apart = frame.center() - o.center();
                const Score score{covered, Overlap(frame, o), -Area(frame),
                                  std::int64_t{apart.manhattanLength()}};
                if (best.isNull() || score < bestScore) {
                    best = frame;
                    bestScore = score;
                }
            }
    }
    return best;
}

}  // namespace

Placement PlaceBesideOwner(const PlacementInput& in) {
    const QRect& s = in.screen;
    const QRect& o = in.owner;
    const QSize preferred = in.preferred.boundedTo(s.size()).expandedTo(QSize(1, 1));
    const QSize least = in.least.boundedTo(preferred).expandedTo(QSize(1, 1));

    // The room on each side of the owner, within the screen.
    const int right = s.right() - o.right();
    const int left = o.left() - s.left();
    const int below = s.bottom() - o.bottom();
    const int above = o.top() - s.top();

    const int across = std::max(right, left);
    if (across >= least.width()) {
        const int w = std::min(preferred.width(), across);
        const int h = preferred.height();
        const int y = ClampTo(o.top(), s.top(), s.bottom() + 1 - h);
        const bool onRight = right >= left;
        const QRect frame(onRight ? o.right() + 1 : o.left() - w, y, w, h);
        if (CoversNone(frame, in.keepClear))
            return {frame, onRight ? PlacementRule::Right : PlacementRule::Left};
    }
    const int upDown = std::max(below, above);
    if (upDown >= least.height()) {
        const int w = preferred.width();
        const int h = std::min(preferred.height(), upDown);
        const int x = ClampTo(o.left(), s.left(), s.right() + 1 - w);
        const bool onBelow = below >= above;
        const QRect frame(x, onBelow ? o.bottom() + 1 : o.top() - h, w, h);
        if (CoversNone(frame, in.keepClear))
            return {frame, onBelow ? PlacementRule::Below : PlacementRule::Above};
    }
    return {LeastCover(in, preferred, least), PlacementRule::LeastCover};
}

QRect BringOnScreen(const QRect& frame, const std::vector<QRect>& screens) {
    if (screens.empty())
        return frame;
    for (const QRect& screen : screens)
        if (screen.contains(frame))
            return frame;
    const QRect* into = &screens.front();
    std::int64_t most = 0;
    for (const QRect& screen : screens)
        if (const std::int64_t overlap = Overlap(frame, screen); overlap > most) {
            most = overlap;
            into = &screen;
        }
    return Within(frame, *into);
}

QMargins FrameMarginsOf(const QWidget& window, const QWidget* fallback) {
    // Only a shown window's frame is the window system's (before, Qt may
    // report a frame from a restored record, even one smaller than the
    // window).
    const auto margins = [](const QWidget& w) {
        if (!w.isVisible())
            return QMargins();
        const QRect f = w.frameGeometry();
        const QRect g = w.geometry();
        return QMargins(std::max(0, g.left() - f.left()), std::max(0, g.top() - f.top()),
                        std::max(0, f.right() - g.right()), std::max(0, f.bottom() - g.bottom()));
    };
    const QMargins own = margins(window);
    if (!own.isNull() || !fallback)
        return own;
    return margins(*fallback->window());
}

namespace {

// Today's screens' available areas, the primary screen's first.
std::vector<QRect> AvailableAreas() {
    std::vector<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas.push_back(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas.push_back(screen->availableGeometry());
    return areas;
}

// The program's settings file (where QSettings keeps the organisation's
// and application's settings), when it can be opened: a regular file or
// none yet. Checked with stat() first, since opening a FIFO standing there
// would block and a device would take the writes; then the placement
// neither reads nor writes.
std::optional<QString> UsableSettingsFile() {
    QString organisation = QCoreApplication::organizationName();
    if (organisation.isEmpty())
        organisation = QStringLiteral("Unknown Organization");
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QLatin1Char('/') + organisation + QLatin1Char('/') +
                         QCoreApplication::applicationName() + QLatin1String(".conf");
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return std::nullopt;
    return path;
}

QString SettingsKey(const QString& key) {
    return QLatin1String(WindowPlacer::kSettingsGroup) + QLatin1Char('/') + key;
}

}  // namespace

WindowPlacer::WindowPlacer(QWidget& window, PlacementRequest request)
    : QObject(&window), m_window(window), m_request(std::move(request)) {
    m_window.installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_window.isVisible())
            Save();
    });
}

WindowPlacer& WindowPlacer::Place(QWidget& window, const PlacementRequest& request) {
    if (auto* existing = window.findChild<WindowPlacer*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    auto* placer = new WindowPlacer(window, request);
    placer->PlaceNow();
    return *placer;
}

void WindowPlacer::PlaceNow() {
    m_restored = RestoreSaved();
    if (!m_restored)
        PlaceFirstTime();
}

bool WindowPlacer::RestoreSaved() {
    const std::optional<QString> file = UsableSettingsFile();
    if (!file)
        return false;
    const QSettings settings(*file, QSettings::IniFormat);
    const QString key = SettingsKey(m_request.key);
    const QByteArray saved = settings.value(key + QLatin1String("/geometry")).toByteArray();
    const QRect frame = settings.value(key + QLatin1String("/frame")).toRect();
    const QSize size = settings.value(key + QLatin1String("/size")).toSize();
    m_estimated = FrameMarginsOf(m_window, m_request.owner);
    // Qt's own record first (it keeps a maximized window's state); where Qt
    // refuses it (a screen of another width now stands first), the frame
    // and size kept beside it.
    QRect wanted;
    if (!saved.isEmpty() && m_window.restoreGeometry(saved))
        wanted = m_window.geometry().marginsAdded(m_estimated);
    else if (frame.isValid() && size.isValid())
        wanted = QRect(frame.topLeft(), size.grownBy(m_estimated));
    else
        return false;
    // Checked against today's screens: a window last seen on a monitor
    // that is gone comes back on one that is there.
    m_planned = BringOnScreen(wanted, AvailableAreas());
    if (m_planned != m_window.geometry().marginsAdded(m_estimated) ||
        m_window.pos() != m_planned.topLeft())
        SetFrame(m_planned, m_estimated);
    return true;
}

void WindowPlacer::PlaceFirstTime() {
    const QWidget* owner = m_request.owner ? m_request.owner->window() : nullptr;
    const QScreen* screen =
        owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_estimated = FrameMarginsOf(m_window, owner);
    const QSize frameExtra(m_estimated.left() + m_estimated.right(),
                           m_estimated.top() + m_estimated.bottom());
    if (QLayout* layout = m_window.layout())
        layout->activate();
    // The size the window gave itself, or its layout's.
    const QSize preferred =
        (m_window.testAttribute(Qt::WA_Resized) ? m_window.size() : m_window.sizeHint())
            .expandedTo(m_window.minimumSizeHint());
    const QSize least =
        m_request.least.expandedTo(m_window.minimumSizeHint()).expandedTo(m_window.minimumSize());
    const QRect area = screen->availableGeometry();
    if (!owner) {
        m_planned = BringOnScreen(QRect(m_window.pos(), preferred + frameExtra), {area});
    } else {
        PlacementInput input;
        input.screen = area;
        input.owner = owner->frameGeometry();
        input.preferred = preferred + frameExtra;
        input.least = least + frameExtra;
        input.keepClear = m_request.keepClear;
        m_planned = PlaceBesideOwner(input).frame;
    }
    SetFrame(m_planned, m_estimated);
}

void WindowPlacer::SetFrame(const QRect& frame, const QMargins& margins) {
    m_window.resize(frame.size().shrunkBy(margins).expandedTo(m_window.minimumSize()));
    // A top-level window's position is its frame's.
    m_window.move(frame.topLeft());
}

void WindowPlacer::CorrectForFrame(bool shown) {
    if (m_frameKnown || !m_window.isVisible())
        return;
    const QMargins margins = FrameMarginsOf(m_window, nullptr);
    // No frame yet: where the owner has one, the window manager's frame of
    // this window is still to come; where it has none, the geometry is
    // final once the show has been handled.
    if (margins.isNull() && (!m_estimated.isNull() || !shown))
        return;
    m_frameKnown = true;
    // The first place stands as planned, now with the real margins; a
    // restored one is brought on a screen if it is not wholly on one.
    const QRect frame = m_window.frameGeometry();
    const QRect wanted =
        m_restored || m_planned.isNull() ? BringOnScreen(frame, AvailableAreas()) : m_planned;
    if (wanted != frame)
        SetFrame(wanted, margins);
}

void WindowPlacer::Save() const {
    const std::optional<QString> file = UsableSettingsFile();
    if (!file)
        return;
    QSettings settings(*file, QSettings::IniFormat);
    const QString key = SettingsKey(m_request.key);
    settings.setValue(key + QLatin1String("/geometry"), m_window.saveGeometry());
    settings.setValue(key + QLatin1String("/frame"), m_window.frameGeometry());
    settings.setValue(key + QLatin1String("/size"), m_window.size());
    settings.sync();
}

bool WindowPlacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Show:
            QMetaObject::invokeMethod(
                this, [this] { CorrectForFrame(true); }, Qt::QueuedConnection);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            CorrectForFrame(false);
            break;
        case QEvent::Hide:
            if (!event->spontaneous())
                Save();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tervane
