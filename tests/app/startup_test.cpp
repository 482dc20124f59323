// Start-up: the disclaimer before any window, each way of declining ends
// the program without a window or message, I AGREE shows the main window
// with the form; the switches that end at once; odd command lines.
#include "shell_fixture.h"

#include <QApplication>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

namespace tervane::testing {
namespace {

std::vector<QWidget*> VisibleTopLevels() {
    std::vector<QWidget*> visible;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            visible.push_back(widget);
    }
    return visible;
}

class StartUp : public ShellTest {};

TEST_F(StartUp, TheDisclaimerComesFirstWithTheHiddenFrameAndItsFormBehindIt) {
    CQuadrelApp app;
    bool frameHiddenWithView = false;
    std::vector<QWidget*> visibleDuringDisclaimer{nullptr};
    QWidget* disclaimerParent = nullptr;
    bool sawDisclaimer = false;
    app.SetViewFactory([this] {
        m_view = new RecordingView;
        return m_view;
    });
    m_runner.PlanAction([&](QDialog& window) {
        sawDisclaimer = dynamic_cast<CDisclaimerDlg*>(&window) != nullptr;
        disclaimerParent = window.parentWidget();
        visibleDuringDisclaimer = VisibleTopLevels();
        frameHiddenWithView = app.MainFrame() && !app.MainFrame()->isVisible() &&
                              app.MainFrame()->View() == m_view && m_view &&
                              m_view->titlesAtInitialUpdate.empty();
        Answer(window, DisclaimerAnswer::Agree);
    });
    ASSERT_TRUE(app.InitInstance({Program()}));

    EXPECT_TRUE(sawDisclaimer);
    EXPECT_EQ(disclaimerParent, nullptr) << "the disclaimer has no owner";
    EXPECT_TRUE(visibleDuringDisclaimer.empty()) << "a window was shown before the disclaimer";
    EXPECT_TRUE(frameHiddenWithView);
    ASSERT_EQ(m_runner.Requests().size(), 1u);
    EXPECT_EQ(m_runner.Requests()[0].templateId, IDD_DISCLAIMER);

    // Agreed: the main window is shown, the form inside, its initial update
    // run once with the new document's title.
    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->View(), m_view);
    EXPECT_EQ(m_view->titlesAtInitialUpdate,
              std::vector<QString>{QStringLiteral("Velmora Project")});
    EXPECT_EQ(app.GetDocument()->Title(), CQuadrelApp::DefaultTitle());
    EXPECT_TRUE(app.GetDocument()->PathName().isEmpty());
    EXPECT_EQ(app.ExitInstance(), 0);
}

class Declining : public ShellTest, public ::testing::WithParamInterface<DisclaimerAnswer> {};

TEST_P(Declining, EndsWithoutAnyWindowOrMessage) {
    CQuadrelApp app;
    EXPECT_FALSE(Start(app, {}, GetParam()));
    EXPECT_EQ(app.MainFrame(), nullptr) << "the frame is destroyed";
    EXPECT_TRUE(VisibleTopLevels().empty());
    EXPECT_EQ(RequestedClasses(), std::vector<QString>{QStringLiteral("tervane::CDisclaimerDlg")})
        << "nothing but the disclaimer, no message";
    EXPECT_FALSE(DisclaimerAccepted);
    EXPECT_EQ(app.ExitInstance(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, Declining,
                         ::testing::Values(DisclaimerAnswer::Disagree, DisclaimerAnswer::Escape,
                                           DisclaimerAnswer::CloseBox));

// The real modal run: the disclaimer is executed and its I AGREE button
// clicked by a timer once the dialog is up.
TEST_F(StartUp, TheRealDisclaimerRunGivesTheMainWindowOnIAgree) {
    ExecModalRunner exec;
    ScopedModalRunner useExec(exec);
    CQuadrelApp app;
    bool clicked = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (auto* disclaimer = qobject_cast<CDisclaimerDlg*>(QApplication::activeModalWidget())) {
            EXPECT_TRUE(VisibleTopLevels() == std::vector<QWidget*>{disclaimer});
            QTest::mouseClick(disclaimer->m_agreeButton, Qt::LeftButton);
            clicked = true;
            poll.stop();
        }
    });
    poll.start();
    app.SetViewFactory([this] {
        m_view = new RecordingView;
        return m_view;
    });
    ASSERT_TRUE(app.InitInstance({Program()}));
    EXPECT_TRUE(clicked);
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_EQ(m_view->titlesAtInitialUpdate.size(), 1u);
    app.ExitInstance();
}

TEST_F(StartUp, TheFrameCarriesMenuStatusBarAndAnEmptyCaptionOfItsOwn) {
    CQuadrelApp app;
    ASSERT_TRUE(Start(app));
    CMainFrame* frame = app.MainFrame();
    QStringList popups;
    for (QAction* action : frame->menuBar()->actions())
        popups << action->text();
    EXPECT_EQ(popups, (QStringList{QStringLiteral("&File"), QStringLiteral("&View"),
                                   QStringLiteral("&Help")}));
    EXPECT_EQ(frame->windowTitle(), QString()) << "the caption is the view's to set";
    EXPECT_EQ(frame->statusBar()->objectName(), QString::number(ID_STATUS_BAR));
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0.1"));
    EXPECT_EQ(QCoreApplication::organizationName(),
              QStringLiteral("Local AppWizard-Generated Applications"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Velmora"));
    app.ExitInstance();
}

// Started to serve objects there are none of: nothing is shown, nothing is
// asked, and the program does not stay.
TEST_F(StartUp, EmbeddingAndAutomationSwitchesEndAtOnce) {
    for (const char* option : {"-Embedding", "/embedding", "-AUTOMATION", "/Automation"}) {
        SCOPED_TRACE(option);
        m_runner.Clear();
        CQuadrelApp app;
        EXPECT_FALSE(Start(app, {QString::fromLatin1(option)}));
        EXPECT_EQ(app.MainFrame(), nullptr);
        EXPECT_TRUE(m_runner.Requests().empty());
        EXPECT_EQ(app.ExitInstance(), 0);
    }
}

TEST_F(StartUp, UnknownOptionsAndFileArgumentsDoNotStopTheProgram) {
    const QString existing = WriteFile(QStringLiteral("gears.txt"), "left alone");
    struct Case {
        QStringList arguments;
        QString title;
        // A file that cannot be opened is named in Open's message, after
        // the disclaimer; else there is none.
        QString refusal;
    };
    const std::vector<Case> cases{
        {{"--bogus", "-x", "-platformtheme", "-Embeddingx"}, CQuadrelApp::DefaultTitle(), {}},
        {{"/no/such/file.quadre"},
         CQuadrelApp::DefaultTitle(),
         QStringLiteral("/no/such/file.quadre cannot be opened: No such file or directory.")},
        {{existing, "second", "--another"}, QStringLiteral("gears.txt"), {}},
        {{"", "-", "/", "--"},
         CQuadrelApp::DefaultTitle(),
         QStringLiteral("/ cannot be opened: it is a folder, not a regular file.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        m_runner.Clear();
        CQuadrelApp app;
        ASSERT_TRUE(Start(app, c.arguments));
        EXPECT_TRUE(app.MainFrame()->isVisible());
        std::vector<QString> shown{QStringLiteral("tervane::CDisclaimerDlg")};
        if (!c.refusal.isEmpty())
            shown.push_back(QStringLiteral("QMessageBox"));
        EXPECT_EQ(RequestedClasses(), shown) << "the disclaimer still comes first";
        EXPECT_EQ(m_runner.MessageTexts(),
                  c.refusal.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.refusal});
        EXPECT_EQ(app.GetDocument()->Title(), c.title);
        EXPECT_EQ(m_view->titlesAtInitialUpdate, std::vector<QString>{c.title});
        app.ExitInstance();
    }
    EXPECT_EQ(ReadFile(existing), QByteArray("left alone"));
}

TEST_F(StartUp, VersionAndDesktopEntryOptionsPrintAndEnd) {
    CQuadrelApp app;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(Start(app, {QStringLiteral("--version")}));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(app.MainFrame(), nullptr);
    EXPECT_TRUE(m_runner.Requests().empty());
    EXPECT_NE(printed.find("Tervane Application 1.0.0.1"), std::string::npos) << printed;
    EXPECT_NE(printed.find("FileVersion: 1, 0, 0, 1"), std::string::npos) << printed;
    EXPECT_NE(printed.find("OriginalFilename: Tervane.EXE"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Translation: 0x0409 0x04B0"), std::string::npos) << printed;
    EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
}  // namespace tervane::testing
