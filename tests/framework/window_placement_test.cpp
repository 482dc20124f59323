// The first place of a window beside its owner, on the screens users have
// (1280 x 1024, 1920 x 1080, 1920 x 1200) with the owner centred, at the
// left and at the right; a remembered frame put back on today's screens;
// and the adapter placing a real window and remembering where it was left.
#include "framework/window_placement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace tervane {
namespace {

std::string Describe(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
           std::to_string(r.left()) + "+" + std::to_string(r.top());
}

std::int64_t Covered(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : std::int64_t{both.width()} * both.height();
}

// The main window's frame as the program lays it out (666 x 465), with its
// SOLVE button and the block of tooth fields, relative to the frame's top
// left.
const QSize kOwnerSize(666, 465);
const QRect kSolveInOwner(416, 291, 224, 36);
const QRect kTeethInOwner(20, 150, 480, 95);
// A window of ours: its preferred frame and its least usable one.
const QSize kPreferred(764, 630);
const QSize kLeast(kLeastUsableWindowWidth + 4, 400);

enum class Where { Centred, Left, Right };

struct Case {
    const char* name;
    QSize screen;
    Where where;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

PlacementInput InputFor(const Case& c, QRect* owner) {
    const QRect screen(QPoint(0, 0), c.screen);
    QRect frame(QPoint(0, 0), kOwnerSize);
    frame.moveCenter(screen.center());
    if (c.where == Where::Left)
        frame.moveLeft(screen.left());
    else if (c.where == Where::Right)
        frame.moveRight(screen.right());
    *owner = frame;
    PlacementInput input;
    input.screen = screen;
    input.owner = frame;
    input.preferred = kPreferred;
    input.least = kLeast;
    input.keepClear = {kSolveInOwner.translated(frame.topLeft()),
                       kTeethInOwner.translated(frame.topLeft())};
    return input;
}

class FirstPlace : public ::testing::TestWithParam<Case> {};

TEST_P(FirstPlace, OnTheScreenNeverOverSolveOrTheTeethBesideWhereASideHoldsTheLeastWidth) {
    QRect owner;
    const PlacementInput input = InputFor(GetParam(), &owner);
    const Placement placed = PlaceBesideOwner(input);
    SCOPED_TRACE("owner " + Describe(owner) + ", window " + Describe(placed.frame));

    EXPECT_TRUE(input.screen.contains(placed.frame));
    for (const QRect& keep : input.keepClear)
        EXPECT_FALSE(placed.frame.intersects(keep)) << Describe(keep);
    EXPECT_GE(placed.frame.width(), kLeast.width());
    EXPECT_GE(placed.frame.height(), kLeast.height());

    const int right = input.screen.right() - owner.right();
    const int left = owner.left() - input.screen.left();
    if (std::max(right, left) >= kLeast.width()) {
        // Beside, on the side with more room, as wide as that room allows.
        EXPECT_FALSE(placed.frame.intersects(owner));
        const bool onRight = right >= left;
        EXPECT_EQ(placed.rule, onRight ? PlacementRule::Right : PlacementRule::Left);
        EXPECT_EQ(placed.frame.width(), std::min(kPreferred.width(), std::max(right, left)));
        EXPECT_EQ(onRight ? placed.frame.left() : placed.frame.right() + 1,
                  onRight ? owner.right() + 1 : owner.left());
        EXPECT_EQ(placed.frame.height(), std::min(kPreferred.height(), input.screen.height()));
        return;
    }
    // No side holds it, nor above or below (the owner is centred on a
    // screen of 1280): no frame of the window's sizes clear of SOLVE and
    // the teeth covers less of the owner (every position, pixel by pixel).
    ASSERT_EQ(placed.rule, PlacementRule::LeastCover);
    const std::int64_t chosen = Covered(placed.frame, owner);
    for (const QSize size : {kPreferred, kLeast})
        for (int x = 0; x + size.width() <= input.screen.width(); ++x)
            for (int y = 0; y + size.height() <= input.screen.height(); ++y) {
                const QRect other(QPoint(x, y), size);
                if (other.intersects(input.keepClear[0]) || other.intersects(input.keepClear[1]))
                    continue;
                ASSERT_GE(Covered(other, owner), chosen) << Describe(other);
            }
}

INSTANTIATE_TEST_SUITE_P(ScreensAndOwners, FirstPlace,
                         ::testing::Values(Case{"1280x1024_centred", {1280, 1024}, Where::Centred},
                                           Case{"1280x1024_left", {1280, 1024}, Where::Left},
                                           Case{"1280x1024_right", {1280, 1024}, Where::Right},
                                           Case{"1920x1080_centred", {1920, 1080}, Where::Centred},
                                           Case{"1920x1080_left", {1920, 1080}, Where::Left},
                                           Case{"1920x1080_right", {1920, 1080}, Where::Right},
                                           Case{"1920x1200_centred", {1920, 1200}, Where::Centred},
                                           Case{"1920x1200_left", {1920, 1200}, Where::Left},
                                           Case{"1920x1200_right", {1920, 1200}, Where::Right}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(FirstPlaceRules, BesideThenBelowOrAboveThenLeastCover) {
    const QRect screen(0, 0, 1920, 1080);
    // Centred on 1920 x 1080: the left has 640 px, the right 614; the window
    // goes left, narrowed from 764 to 640, at the owner's height.
    PlacementInput centred{screen, QRect(640, 307, 666, 465), kPreferred, kLeast, {}};
    Placement placed = PlaceBesideOwner(centred);
    EXPECT_EQ(placed.rule, PlacementRule::Left);
    EXPECT_EQ(placed.frame, QRect(0, 307, 640, 630));
    // A tall window is cut to the screen's height.
    PlacementInput tall = centred;
    tall.preferred = QSize(600, 2000);
    EXPECT_EQ(PlaceBesideOwner(tall).frame, QRect(40, 0, 600, 1080));
    // A wide owner with room only below: below it, as tall as the room.
    PlacementInput wide{screen, QRect(0, 0, 1900, 500), kPreferred, kLeast, {}};
    placed = PlaceBesideOwner(wide);
    EXPECT_EQ(placed.rule, PlacementRule::Below);
    EXPECT_EQ(placed.frame, QRect(0, 500, 764, 580));
    // Room only above.
    wide.owner.moveBottom(screen.bottom());
    placed = PlaceBesideOwner(wide);
    EXPECT_EQ(placed.rule, PlacementRule::Above);
    EXPECT_EQ(placed.frame.bottom(), wide.owner.top() - 1);
    // A side of 479 px does not hold a least width of 480.
    PlacementInput narrow{screen, QRect(479, 0, 962, 1080), QSize(700, 600), QSize(480, 300), {}};
    EXPECT_EQ(PlaceBesideOwner(narrow).rule, PlacementRule::LeastCover);
    narrow.owner.moveLeft(480);
    EXPECT_EQ(PlaceBesideOwner(narrow).frame, QRect(0, 0, 480, 600));
    // A keep-clear rectangle outside the owner moves a beside place to the
    // next rule.
    PlacementInput blocked = centred;
    blocked.keepClear = {QRect(100, 400, 10, 10)};
    placed = PlaceBesideOwner(blocked);
    EXPECT_FALSE(placed.frame.intersects(blocked.keepClear[0]));
    EXPECT_TRUE(screen.contains(placed.frame));
}

TEST(BringOnScreen, ARememberedFrameComesBackOnTodaysScreens) {
    const QRect primary(0, 0, 1920, 1080);
    const QRect second(1920, 0, 1280, 1024);
    const struct {
        const char* name;
        QRect frame;
        std::vector<QRect> screens;
        QRect expected;
    } rows[] = {
        {"on the primary screen: as it was",
         QRect(100, 100, 600, 500),
         {primary, second},
         QRect(100, 100, 600, 500)},
        {"on the second screen: as it was",
         QRect(2100, 200, 600, 500),
         {primary, second},
         QRect(2100, 200, 600, 500)},
        {"the second screen gone: on the primary, its size kept",
         QRect(2100, 200, 600, 500),
         {primary},
         QRect(1320, 200, 600, 500)},
        {"far off every screen: on the primary",
         QRect(-5000, 9000, 600, 500),
         {primary, second},
         QRect(0, 580, 600, 500)},
        {"straddling two screens: onto the one it covers most",
         QRect(1800, 100, 600, 500),
         {primary, second},
         QRect(1920, 100, 600, 500)},
        {"larger than the screen: shrunk to it",
         QRect(-10, -10, 2500, 1300),
         {primary},
         QRect(0, 0, 1920, 1080)},
        {"partly under the bottom edge: lifted",
         QRect(100, 900, 600, 500),
         {primary},
         QRect(100, 580, 600, 500)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QRect fixed = BringOnScreen(row.frame, row.screens);
        EXPECT_EQ(fixed, row.expected) << Describe(fixed);
    }
}

// The adapter on a real (offscreen) window: placed beside its owner the
// first time, then where it was left and at its size.
class PlacerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings().remove(QLatin1String(WindowPlacer::kSettingsGroup));
        owner.resize(600, 400);
        owner.move(300, 200);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }
    void TearDown() override { QSettings().remove(QLatin1String(WindowPlacer::kSettingsGroup)); }

    static std::unique_ptr<QWidget> MakeWindow() {
        auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
        auto* layout = new QVBoxLayout(window.get());
        auto* inner = new QWidget(window.get());
        inner->setMinimumSize(200, 150);
        layout->addWidget(inner);
        window->resize(700, 500);
        return window;
    }

    QWidget owner;
};

TEST_F(PlacerTest, TheFirstTimeBesideItsOwnerThenWhereTheUserLeftIt) {
    const PlacementRequest request{QStringLiteral("PlacerTest"), &owner, {}, {480, 0}};
    QRect left;
    {
        std::unique_ptr<QWidget> window = MakeWindow();
        const WindowPlacer& placer = WindowPlacer::Place(*window, request);
        EXPECT_FALSE(placer.Restored());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_FALSE(window->frameGeometry().intersects(owner.frameGeometry()))
            << Describe(window->frameGeometry()) << " beside " << Describe(owner.frameGeometry());
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
        // The user moves and sizes it, then closes it.
        window->move(120, 90);
        window->resize(530, 410);
        QCoreApplication::processEvents();
        left = window->geometry();
        window->close();
    }
    // Written to the settings' file, read back by a reader of its own.
    {
        QSettings settings;
        settings.sync();
        const QSettings file(settings.fileName(), QSettings::NativeFormat);
        EXPECT_FALSE(file.value(QStringLiteral("WindowGeometry/PlacerTest/geometry"))
                         .toByteArray()
                         .isEmpty())
            << settings.fileName().toStdString();
    }
    std::unique_ptr<QWidget> again = MakeWindow();
    const WindowPlacer& placer = WindowPlacer::Place(*again, request);
    EXPECT_TRUE(placer.Restored());
    again->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again.get()));
    EXPECT_EQ(again->geometry(), left) << Describe(again->geometry());
    // One placer per window.
    EXPECT_EQ(&WindowPlacer::Place(*again, request), &placer);
}

TEST_F(PlacerTest, ASettingsFileThatIsNoRegularFileIsNeitherOpenedNorReplaced) {
    // A FIFO at the settings path: opening it would block until a writer
    // came.
    const QString path = QSettings().fileName();
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
    {
        std::unique_ptr<QWidget> window = MakeWindow();
        const WindowPlacer& placer =
            WindowPlacer::Place(*window, {QStringLiteral("Fifo"), &owner, {}, {480, 0}});
        EXPECT_FALSE(placer.Restored());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_FALSE(window->frameGeometry().intersects(owner.frameGeometry()));
        window->close();  // no save: the FIFO stays as it was
    }
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    QFile::remove(path);
}

}  // namespace
}  // namespace tervane
