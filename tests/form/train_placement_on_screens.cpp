// The Gear Train, Change Gears and Clock windows opened from the form on a screen
// of a real size: the offscreen platform's screen configuration, or a real
// X server (Xvfb, with or without a window manager), the caller naming the
// size in TERVANE_TEST_SCREEN (e.g. "1280x1024"). With the main window
// centred, at the screen's left and at its right: wholly on the screen,
// frame included, never over SOLVE or the tooth fields, clear of the main
// window wherever a side of it holds the window's least usable width; and a
// window the user moved and sized comes back there when the program is
// started again.
#include "dialogs/change_gears_window.h"
#include "dialogs/clock_window.h"
#include "dialogs/gear_train_window.h"
#include "framework/window_placement.h"
#include "res/resource_ids.h"
#include "view_shell.h"
#include "widgets/coloured_edits.h"
#include "widgets/tint_button.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <string>

namespace tervane {
namespace {

std::string Describe(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
           std::to_string(r.left()) + "+" + std::to_string(r.top());
}

// The size TERVANE_TEST_SCREEN names; invalid when it names none.
QSize ExpectedScreen() {
    const QStringList parts = qEnvironmentVariable("TERVANE_TEST_SCREEN").split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    return {parts[0].toInt(), parts[1].toInt()};
}

QRect Global(const QWidget* control) {
    return {control->mapToGlobal(QPoint(0, 0)), control->size()};
}

// A window's frame as the window system reports it. Under a window manager
// the frame comes a little after the window is shown; wait for it to settle
// (two equal readings a short while apart).
QRect SettledFrame(QWidget& window) {
    QRect last = window.frameGeometry();
    for (int i = 0; i < 40; ++i) {
        QTest::qWait(50);
        const QRect now = window.frameGeometry();
        if (now == last && i >= 2)
            break;
        last = now;
    }
    return last;
}

enum class Where { Centred, Left, Right };

struct Opened {
    const char* name;
    int command;
    std::function<QWidget*(ViewShell&)> find;
};

const Opened kWindows[] = {
    {"Gear Train", ID_VIEW_GEAR_TRAIN,
     [](ViewShell& shell) -> QWidget* {
         return shell.frame.findChild<CGearTrainWindow*>();
     }},
    {"Change Gears", ID_VIEW_CHANGE_GEARS,
     [](ViewShell& shell) -> QWidget* {
         return shell.frame.findChild<CChangeGearsWindow*>();
     }},
    {"Clock", ID_VIEW_CLOCK,
     [](ViewShell& shell) -> QWidget* {
         return shell.frame.findChild<CClockWindow*>();
     }},
};

class WindowPlacementOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        const QSize expected = ExpectedScreen();
        ASSERT_TRUE(expected.isValid())
            << "TERVANE_TEST_SCREEN must name the screen, e.g. 1280x1024";
        QScreen* primary = QGuiApplication::primaryScreen();
        ASSERT_NE(primary, nullptr);
        // The screen configuration took effect.
        ASSERT_EQ(primary->geometry(), QRect(QPoint(0, 0), expected));
        screen = primary->availableGeometry();
        ForgetPlaces();
    }
    void TearDown() override { ForgetPlaces(); }
    static void ForgetPlaces() { QSettings().remove(QLatin1String(WindowPlacer::kSettingsGroup)); }

    // The main window shown and moved where `where` says.
    bool ShowMainWindow(ViewShell& shell, Where where) const {
        if (!shell.ShowActive())
            return false;
        QRect frame = SettledFrame(shell.frame);
        if (where == Where::Centred)
            frame.moveCenter(screen.center());
        else if (where == Where::Left)
            frame.moveLeft(screen.left());
        else
            frame.moveRight(screen.right());
        frame.moveTop(std::max(screen.top(), screen.center().y() - frame.height() / 2));
        shell.frame.move(frame.topLeft());
        return SettledFrame(shell.frame) == frame;
    }

    QWidget* Open(ViewShell& shell, const Opened& opened) const {
        if (!shell.view->OnCmdMsg(opened.command))
            return nullptr;
        QWidget* window = opened.find(shell);
        if (window && !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }

    QRect screen;
};

TEST_F(WindowPlacementOnScreen, OnTheScreenNeverOverSolveOrTheTeethBesideWhereASideHasRoom) {
    const struct {
        const char* name;
        Where where;
    } positions[] = {
        {"main window centred, as the program opens it", Where::Centred},
        {"main window at the screen's left", Where::Left},
        {"main window at the screen's right", Where::Right},
    };
    for (const Opened& opened : kWindows)
        for (const auto& position : positions) {
            SCOPED_TRACE(std::string(opened.name) + ", " + position.name);
            ForgetPlaces();
            ViewShell shell;
            ASSERT_TRUE(ShowMainWindow(shell, position.where));
            QWidget* window = Open(shell, opened);
            ASSERT_NE(window, nullptr);
            const QRect placed = SettledFrame(*window);
            const QRect owner = shell.frame.frameGeometry();
            const QRect solve = Global(shell.view->m_solveButton);
            QRect teeth;
            for (int gear = 0; gear < kGearSlots; ++gear)
                for (const QWidget* field :
                     {static_cast<QWidget*>(shell.view->m_minimumEdits[gear]),
                      static_cast<QWidget*>(shell.view->m_maximumEdits[gear]),
                      static_cast<QWidget*>(shell.view->m_profileEdits[gear])})
                    if (field->isVisible())
                        teeth |= Global(field);
            const std::string seen = "screen " + Describe(screen) + ", main window " +
                                     Describe(owner) + ", SOLVE " + Describe(solve) + ", teeth " +
                                     Describe(teeth) + ", window " + Describe(placed);
            SCOPED_TRACE(seen);
            std::printf("%s, %s: %s\n", opened.name, position.name, seen.c_str());

            EXPECT_TRUE(screen.contains(placed));
            EXPECT_FALSE(placed.intersects(solve));
            EXPECT_FALSE(placed.intersects(teeth));
            const int margins = placed.width() - window->width();
            const int right = screen.right() - owner.right();
            const int left = owner.left() - screen.left();
            if (std::max(right, left) >= kLeastUsableWindowWidth + margins) {
                EXPECT_FALSE(placed.intersects(owner));
                EXPECT_GE(window->width(), kLeastUsableWindowWidth);
            }
        }
}

TEST_F(WindowPlacementOnScreen, AMovedAndSizedWindowComesBackThereAfterARestart) {
    for (const Opened& opened : kWindows) {
        SCOPED_TRACE(opened.name);
        QRect left;
        {
            ViewShell shell;
            ASSERT_TRUE(ShowMainWindow(shell, Where::Centred));
            QWidget* window = Open(shell, opened);
            ASSERT_NE(window, nullptr);
            SettledFrame(*window);
            // The user puts it at the screen's top left and makes it
            // 520 x 480.
            window->resize(520, 480);
            window->move(screen.topLeft() + QPoint(30, 20));
            left = SettledFrame(*window);
            window->close();
        }
        // The program ends; the next one reads the settings from the file.
        QSettings().sync();
        ViewShell shell;
        ASSERT_TRUE(ShowMainWindow(shell, Where::Centred));
        QWidget* window = Open(shell, opened);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(SettledFrame(*window), left) << Describe(window->frameGeometry());
        EXPECT_EQ(window->size(), QSize(520, 480));
    }
}

}  // namespace
}  // namespace tervane
