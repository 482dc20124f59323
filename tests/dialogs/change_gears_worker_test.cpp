// The Change Gears window's worker thread: whatever its search throws comes
// back to the window as a message (the program and the window go on), and
// closing the window ends the search, what it found by then kept for the
// next time the window opens.
#include "dialogs/change_gears_window.h"

#include "report/change_gears_output.h"
#include "solver/change_gears.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_modal_runner.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>

namespace tervane {
namespace {

void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void Click(QAbstractButton* button) {
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// The count the window shows ("N found").
qint64 CountShown(const CChangeGearsWindow& window) {
    static const QRegularExpression number(QStringLiteral("^(\\d+) found$"));
    const auto match = number.match(window.CountLabel()->text());
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

class ChangeGearsWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<CChangeGearsWindow>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A small thread problem with an exact answer: 1.25 mm on an 8 tpi
    // leadscrew from 20-80/5 and 127.
    void SmallProblem() {
        Retype(window->SetEdit(), QStringLiteral("20-80/5,127"));
        Click(window->ThreadButton());
        Retype(window->ThreadEdit(), QStringLiteral("1.25mm"));
        Retype(window->LeadscrewEdit(), QStringLiteral("8tpi"));
        Retype(window->AccuracyEdit(), QStringLiteral("0"));
        Retype(window->BuyEdit(), QStringLiteral("100-130"));
    }

    // Clicks a command and waits for its search to end, however it ends.
    void RunAndWait(QPushButton* button) {
        QSignalSpy finished(window.get(), &CChangeGearsWindow::searchFinished);
        Click(button);
        ASSERT_TRUE(finished.count() == 1 || finished.wait(60000));
        EXPECT_FALSE(window->Running());
    }

    ScriptedModalRunner runner;
    ScopedModalRunner scoped{runner};
    std::unique_ptr<CChangeGearsWindow> window;
};

// What a replaced search throws, and what the window says of it.
struct ThrowCase {
    const char* name;
    bool buy;  // Which gear to buy, else Solve
    std::function<void()> raise;
    QString message;
    friend void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }
};

class ChangeGearsWorkerThrowTest : public ChangeGearsWorkerTest,
                                   public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ChangeGearsWorkerThrowTest, WhatTheSearchThrowsIsAMessageAndTheWindowGoesOn) {
    const ThrowCase& c = GetParam();
    SmallProblem();
    // A search that ends first, to show what a failed one leaves alone.
    RunAndWait(window->SolveButton());
    ASSERT_NE(window->Report(), nullptr);
    const std::int64_t foundBefore = window->Report()->result.found;
    const int rowsBefore = window->Table()->rowCount();
    ASSERT_GT(rowsBefore, 0);
    const QString statusBefore = window->StatusLabel()->text();

    // The replaced search reports some progress, then throws.
    CChangeGearsWindow::Searches failing;
    failing.search = [&c](const ChangeGearProblem&, const ChangeGearHooks& hooks) {
        hooks.progress(40, 7);
        c.raise();
        return ChangeGearResult{};
    };
    failing.buy = [&c](const ChangeGearProblem&, int, int, const ChangeGearHooks& hooks) {
        hooks.progress(40, 7);
        c.raise();
        return BuyAnswer{};
    };
    window->SetSearches(failing);
    RunAndWait(c.buy ? window->BuyButton() : window->SolveButton());

    EXPECT_EQ(window->StatusLabel()->text(), c.message);
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts().front(), c.message);
    // The last finished search stays, as it was shown.
    ASSERT_NE(window->Report(), nullptr);
    EXPECT_EQ(window->Report()->result.found, foundBefore);
    EXPECT_EQ(window->Table()->rowCount(), rowsBefore);
    EXPECT_TRUE(window->SolveButton()->isEnabled());
    EXPECT_TRUE(window->BuyButton()->isEnabled());
    EXPECT_FALSE(window->StopButton()->isEnabled());

    // And the next search runs: the solver's own again.
    window->SetSearches({});
    RunAndWait(window->SolveButton());
    EXPECT_EQ(window->StatusLabel()->text(), statusBefore);
    EXPECT_EQ(window->Report()->result.found, foundBefore);
    EXPECT_EQ(runner.MessageTexts().size(), 1u);
}

const QString kMemoryMessage =
    QStringLiteral("The search failed: the set is too large for the memory available.");

INSTANTIATE_TEST_SUITE_P(
    Throws, ChangeGearsWorkerThrowTest,
    ::testing::Values(
        ThrowCase{"SolveOutOfMemory", false, [] { throw std::bad_alloc(); }, kMemoryMessage},
        ThrowCase{"BuyOutOfMemory", true, [] { throw std::bad_alloc(); }, kMemoryMessage},
        ThrowCase{
            "SolveLengthError", false,
            [] { throw std::length_error("cannot create std::vector larger than max_size()"); },
            QStringLiteral("The search failed: cannot create std::vector larger than "
                           "max_size()")},
        ThrowCase{"BuyNotAnException", true, [] { throw 42; },
                  QStringLiteral("The search failed.")}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

// Two ways to close the window while its search runs.
struct CloseCase {
    const char* name;
    std::function<void(CChangeGearsWindow&)> close;
    friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

class ChangeGearsWorkerCloseTest : public ChangeGearsWorkerTest,
                                   public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ChangeGearsWorkerCloseTest, ClosingTheWindowEndsItsSearchAndKeepsWhatItFound) {
    // The double compound over 108 gears within 0.5 of 1: far more than
    // this test waits for, found from the start.
    Retype(window->SetEdit(), QStringLiteral("20-127"));
    window->ShapeCombo()->setFocus();
    QTest::keyClick(window->ShapeCombo(), Qt::Key_Down);
    ASSERT_EQ(window->ShapeCombo()->currentIndex(), 2);
    Click(window->ReductionButton());
    Retype(window->ReductionEdit(), QStringLiteral("1"));
    Retype(window->AccuracyEdit(), QStringLiteral("0.5"));
    QSignalSpy finished(window.get(), &CChangeGearsWindow::searchFinished);
    Click(window->SolveButton());
    ASSERT_TRUE(window->Running());
    QTRY_VERIFY_WITH_TIMEOUT(CountShown(*window) > 0, 60000);
    ASSERT_EQ(finished.count(), 0);

    GetParam().close(*window);
    EXPECT_FALSE(window->isVisible());
    // The worker ends (it is joined before the signal) with nobody looking.
    ASSERT_TRUE(finished.count() == 1 || finished.wait(60000));
    EXPECT_FALSE(window->Running());
    ASSERT_NE(window->Report(), nullptr);
    EXPECT_TRUE(window->Report()->result.stopped);
    EXPECT_GT(window->Report()->result.found, 0);
    EXPECT_TRUE(runner.MessageTexts().empty());

    // Opened again, it shows what was found, marked as stopped.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(window->StatusLabel()->text().startsWith(QStringLiteral("Stopped. ")))
        << window->StatusLabel()->text().toStdString();
    EXPECT_GT(window->Table()->rowCount(), 0);
    EXPECT_EQ(CountShown(*window), window->Report()->result.found);
    EXPECT_LT(window->Progress()->value(), 100);
    EXPECT_TRUE(window->SolveButton()->isEnabled());
    EXPECT_FALSE(window->StopButton()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Closes, ChangeGearsWorkerCloseTest,
                         ::testing::Values(CloseCase{"CloseBox",
                                                     [](CChangeGearsWindow& w) {
                                                         w.close();
                                                     }},
                                           CloseCase{"Escape",
                                                     [](CChangeGearsWindow& w) {
                                                         w.ReductionEdit()->setFocus();
                                                         QTest::keyClick(w.ReductionEdit(),
                                                                         Qt::Key_Escape);
                                                     }}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tervane
