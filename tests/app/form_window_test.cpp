// The main window around the real form: a client area smaller than the form
// scrolls, so that every control, SOLVE and the list among them, can be
// reached (here with the keyboard, each control scrolled into view as the
// focus reaches it) and used.
#include "form/quadrel_view.h"
#include "shell_fixture.h"
#include "tests/support/recording_beeper.h"
#include "widgets/tint_button.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>

namespace tervane::testing {
namespace {

class FormWindow : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_app.SetViewFactory([this] {
            m_form = new CQuadrelView(BuildSwitches{});
            return m_form;
        });
        m_runner.PlanAction([](QDialog& window) { Answer(window, DisclaimerAnswer::Agree); });
        ASSERT_TRUE(m_app.InitInstance(QStringList{Program()}));
        Activate(*m_app.MainFrame());
    }
    void TearDown() override { m_app.ExitInstance(); }

    CQuadrelApp m_app;
    CQuadrelView* m_form = nullptr;
    RecordingBeeper m_beeper;
    ScopedBeeper m_beeperScope{m_beeper};
};

TEST_F(FormWindow, AtItsFullSizeTheFormShowsWithoutScrollBars) {
    QScrollArea* area = m_app.MainFrame()->ViewArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->widget(), m_form);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(area->viewport()->size(), m_form->size()) << "the frame fits the form exactly";
}

TEST_F(FormWindow, ASmallWindowScrollsAndEveryControlStaysWithinReach) {
    CMainFrame* frame = m_app.MainFrame();
    frame->ResizeClient({50, 50});
    QCoreApplication::processEvents();
    QScrollArea* area = frame->ViewArea();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());

    // From the target field, Tab by Tab to SOLVE: the focused control is
    // always in view.
    QWidget* target = m_form->GetDlgItem(IDC_TARGET);
    target->setFocus();
    int steps = 0;
    while (QApplication::focusWidget() != m_form->m_solveButton && steps++ < 40) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        const QPoint centre = focused->mapTo(area->viewport(), focused->rect().center());
        EXPECT_TRUE(area->viewport()->rect().contains(centre))
            << focused->objectName().toStdString() << " is out of view";
    }
    ASSERT_EQ(QApplication::focusWidget(), m_form->m_solveButton);
    QTest::keyClick(m_form->m_solveButton, Qt::Key_Space);
    EXPECT_EQ(m_form->m_solutionList->count(), 1) << "SOLVE was reached and pressed";
}

}  // namespace
}  // namespace tervane::testing
