#include "app/quadrel_app.h"

#include "app/desktop_registration.h"
#include "app/settings_file.h"
#include "app/termination_signals.h"
#include "app/version_info.h"
#include "dialogs/info_dialogs.h"
#include "form/form_job.h"
#include "form/quadrel_view.h"
#include "framework/file_dialog.h"
#include "framework/string_table.h"
#include "res/resource_ids.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tervane {

namespace {

QString ProgramSettingsFile() {
    return SettingsFilePath(QString::fromLatin1(CQuadrelApp::kRegistryKey), ApplicationTitle());
}

// Whether every byte reached the stream.
bool Print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()),
                                     stream) == static_cast<std::size_t>(bytes.size());
    return std::fflush(stream) == 0 && written;
}

}  // namespace

CQuadrelApp::CQuadrelApp() : m_viewFactory([] { return new CQuadrelView(); }) {}

CQuadrelApp::~CQuadrelApp() {
    if (QCoreApplication::instance()) {
        DestroyWindows();
        return;
    }
    // The toolkit has ended already: destroying a widget now would reach
    // into it. The process is ending; leave them to it.
    (void)m_frame.release();
    (void)m_document.release();
}

void CQuadrelApp::DestroyWindows() {
    m_frame.reset();
    m_document.reset();
}

QString CQuadrelApp::DefaultTitle() {
    return LoadString(IDS_DOC_TEMPLATE).section(QLatin1Char('\n'), 1, 1);
}

bool CQuadrelApp::InitInstance(const QStringList& commandLine, const QStringList& arguments) {
    m_exitCode = 0;
    // (The dialogs and message boxes are white with black text from their
    // construction in the framework: nothing to set for them here.)

    // The registration switches end the program at once, without a
    // window; the status tells how it went, and a failure says on stderr
    // what failed.
    const RegistrationSwitch registration = FindRegistrationSwitch(commandLine);
    if (registration != RegistrationSwitch::None) {
        const QString program = commandLine.isEmpty() ? QString() : commandLine.first();
        const QString executable = QFileInfo(program).isFile()
                                       ? QFileInfo(program).absoluteFilePath()
                                       : QCoreApplication::applicationFilePath();
        if (registration == RegistrationSwitch::Unregister) {
            m_exitCode = UnregisterFromDesktop(UserDataFolder()) ? 0 : 1;
        } else if (const auto failed = RegisterWithDesktop(UserDataFolder(), executable)) {
            // Nothing written, or the files written before it kept, and
            // the one that failed as it was.
            Print(stderr, *failed + QLatin1Char('\n'));
            m_exitCode = 1;
        }
        return false;
    }

    // The names the settings are kept under.
    QCoreApplication::setOrganizationName(QString::fromLatin1(kRegistryKey));
    QCoreApplication::setApplicationName(ApplicationTitle());
    QCoreApplication::setApplicationVersion(
        QString::fromLatin1(kVersion.data(), static_cast<qsizetype>(kVersion.size())));
    // The recent-file list, from the settings; only from a regular file:
    // anything else standing there is ignored, and then the settings are
    // not written back either.
    if (const auto problem = SettingsFileProblem(ProgramSettingsFile())) {
        Print(stderr, *problem + QLatin1Char('\n'));
    } else {
        ReadRecentFiles(ProgramSettingsFile(), m_recentFiles);
        m_settingsLoaded = true;
    }
    // The command line; --help, --version and --desktop-entry print and end.
    const CommandLineInfo info = ParseCommandLine(arguments.mid(1));
    if (info.showHelp || info.showVersion || info.printDesktopEntry) {
        QString text;
        if (info.showHelp)
            text += CommandLineHelp();
        if (info.showVersion)
            text += VersionText();
        if (info.printDesktopEntry)
            text += DesktopEntryText(QString::fromLatin1(kDesktopName.data()),
                                     QString::fromLatin1(kDesktopName.data()));
        // Written where the standard output goes (a file being installed,
        // say): a short write fails the run, so no cut file passes for one.
        if (!Print(stdout, text)) {
            Print(stderr, QStringLiteral("tervane: the standard output took not every byte (%1)\n")
                              .arg(QString::fromLocal8Bit(std::strerror(errno))));
            m_exitCode = 1;
        }
        return false;
    }
    // Started to serve embedded or automation objects: the program has
    // none, so it ends at once.
    if (info.embedding || info.automation)
        return false;

    // Without a display there is no window to open: say so and end.
    // Otherwise the shell command (a new document, or the file named),
    // the disclaimer included.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        Print(stderr,
              QStringLiteral("tervane: no display can be opened (DISPLAY is not set, or its X "
                             "server does not answer); the command line needs none: tervane-cli "
                             "search|pair|draw|gears|chart|clock (./run search --help)\n"));
        m_exitCode = 1;
        return false;
    }
    // SIGTERM and SIGINT from here on end the program as a close does.
    m_termination = std::make_unique<TerminationSignals>([this](int) { OnTerminationRequest(); });
    if (!ProcessShellCommand(info))
        return false;

    // The main window, shown.
    m_frame->show();
    m_frame->activateWindow();
    if (!info.screenshotPath.isEmpty()) {
        const QString path = info.screenshotPath;
        const int delay = info.screenshotDelayMs;
        QTimer::singleShot(0, m_frame.get(), [this, path, delay] { TakeScreenshot(path, delay); });
    }
    return true;
}

bool CQuadrelApp::ProcessShellCommand(const CommandLineInfo& info) {
    m_document = std::make_unique<CQuadrelDoc>();
    m_document->SetPathListener([this](const QString& path) {
        m_recentFiles.Add(path);
        UpdateRecentFileMenu();
    });

    m_frame = std::make_unique<CMainFrame>();
    if (!m_frame->Create()) {
        m_frame.reset();
        return false;
    }
    Form* view = m_viewFactory();
    view->SetDocument(m_document.get());
    const bool created = view->Create();
    m_view = view;
    m_frame->SetView(view);  // the frame owns the view from here, and fits it
    if (!created) {
        m_frame.reset();
        return false;
    }
    m_frame->CenterWindow();
    m_document->SetFrame(m_frame.get());
    m_document->SetJobHolder(dynamic_cast<JobHolder*>(view));
    UpdateRecentFileMenu();
    m_frame->SetDocumentCommands([this](int id) { return m_document->OnCmdMsg(id); });
    m_frame->SetApplicationCommands([this](int id) { return OnCmdMsg(id); });

    // The frame is hidden, the view inside it, when the disclaimer comes.
    if (!m_document->OnNewDocument()) {
        m_frame.reset();
        return false;
    }
    m_sinceAgreed.start();
    m_document->SetTitle(DefaultTitle());
    // A file named on the command line (the desktop entry's %f) opens as
    // Open would open it, with Open's checks and messages (a FIFO, a folder,
    // a file not there); one that cannot be opened leaves a new document.
    if (info.shellCommand == CommandLineInfo::ShellCommand::FileOpen)
        m_document->OnOpenDocument(info.fileName);
    view->OnInitialUpdate();
    return true;
}

void CQuadrelApp::OnTerminationRequest() {
    // A modal dialog open now (the disclaimer, a message) ends as if
    // cancelled; the main window closes (during a search, once the search
    // has stopped at its next poll), and with the last window the message
    // loop ends, as after any close.
    for (int open = 0; open < 16; ++open) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    if (m_frame)
        m_frame->close();
}

int CQuadrelApp::ExitInstance() {
    m_termination.reset();
    // Checked again: what stands there may have changed since start-up.
    if (m_settingsLoaded && !SettingsFileProblem(ProgramSettingsFile())) {
        if (const auto failed = WriteRecentFiles(ProgramSettingsFile(), m_recentFiles))
            Print(stderr, *failed + QLatin1Char('\n'));
    }
    return m_exitCode;
}

int CQuadrelApp::Run(const QStringList& commandLine, const QStringList& arguments) {
    if (InitInstance(commandLine, arguments)) {
        const int loopCode = QCoreApplication::exec();
        if (m_exitCode == 0)
            m_exitCode = loopCode;
    }
    const int status = ExitInstance();
    DestroyWindows();
    return status;
}

bool CQuadrelApp::OnCmdMsg(int commandId) {
    switch (commandId) {
    case ID_APP_ABOUT:
        ShowAboutBox();
        return true;
    case ID_FILE_NEW:
        OnFileNew();
        return true;
    case ID_FILE_OPEN:
        OnFileOpen();
        return true;
    case ID_APP_EXIT:
        OnAppExit();
        return true;
    default:
        return false;
    }
}

void CQuadrelApp::ShowAboutBox() {
    CAboutDlg about;
    about.DoModal();
}

void CQuadrelApp::OnFileNew() {
    if (!m_document || !m_document->OnNewDocument())
        return;  // declined: window, form and document stay as they were
    m_document->ClearPath();
    m_document->SetTitle(DefaultTitle());
    if (m_view)
        m_view->OnInitialUpdate();
}

void CQuadrelApp::OnFileOpen() {
    const QString path = PromptFileName(m_frame.get(), FileDialogMode::Open);
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CQuadrelApp::OpenDocumentFile(const QString& path) {
    // A refused file has changed nothing, the form included.
    if (!m_document->OnOpenDocument(path))
        return;
    if (m_view)
        m_view->OnInitialUpdate();
}

void CQuadrelApp::UpdateRecentFileMenu() {
    if (!m_frame)
        return;
    QAction* exit = m_frame->MenuAction(ID_APP_EXIT);
    QMenu* fileMenu = exit ? qobject_cast<QMenu*>(exit->associatedObjects().value(0)) : nullptr;
    if (!fileMenu)
        return;
    if (m_recentActions.empty()) {
        for (int i = 0; i < kRecentFileCount; ++i) {
            QAction* action = new QAction(fileMenu);
            fileMenu->insertAction(exit, action);
            QObject::connect(action, &QAction::triggered, fileMenu, [this, i] {
                if (i < m_recentFiles.Files().size())
                    OpenDocumentFile(m_recentFiles.Files().at(i));
            });
            m_recentActions.push_back(action);
        }
        m_recentSeparator = fileMenu->insertSeparator(exit);
    }
    const QStringList& files = m_recentFiles.Files();
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = m_recentActions[std::size_t(i)];
        const bool shown = i < files.size();
        action->setVisible(shown);
        if (shown) {
            // "&1 clock.tervane" and the full path as its tip.
            QString name = QFileInfo(files[i]).fileName();
            name.replace(QLatin1Char('&'), QStringLiteral("&&"));
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
            action->setToolTip(QDir::toNativeSeparators(files[i]));
            action->setStatusTip(QDir::toNativeSeparators(files[i]));
        }
    }
    m_recentSeparator->setVisible(!files.isEmpty());
}

void CQuadrelApp::OnAppExit() {
    // The document is never modified: nothing to ask.
    if (m_frame)
        m_frame->close();
}

void CQuadrelApp::TakeScreenshot(const QString& path, int delayMs) {
    QElapsedTimer waited;
    waited.start();
    while (!(m_frame->windowHandle() && m_frame->windowHandle()->isExposed()) &&
           waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    m_frame->repaint();
    QCoreApplication::processEvents();
    const qint64 onScreenAfter = m_sinceAgreed.elapsed();
    QElapsedTimer delay;
    delay.start();
    while (delay.elapsed() < delayMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    QScreen* screen = m_frame->screen();
    const QPixmap picture = screen ? screen->grabWindow(m_frame->winId()) : QPixmap();
    const bool saved = !picture.isNull() && picture.save(path);
    const auto* list = m_view ? m_view->Controls().ItemAs<QListWidget>(IDC_SOLUTION_LIST) : nullptr;
    Print(stderr, QStringLiteral("tervane: main window on screen %1 ms after I AGREE; %2 lines "
                                 "listed; %3\n")
                      .arg(onScreenAfter)
                      .arg(list ? list->count() : 0)
                      .arg(saved ? QStringLiteral("picture written to ") + path
                                 : QStringLiteral("could not write ") + path));
    m_exitCode = saved ? 0 : 1;
    m_frame->close();
}

}  // namespace tervane
