// The desktop entry RegServer writes, for programs installed under hostile
// paths: every such path is quoted and escaped so that desktop-file-validate
// accepts the entry and a launcher (gio) starts exactly that program with
// the file it is given; a path that cannot stand in an entry is refused;
// an entry that is a symbolic link is replaced, never written through; a
// relative XDG_DATA_HOME is ignored; on a full disk every writer keeps the
// file that was there and says so.
#include "shell_fixture.h"

#include "app/desktop_registration.h"
#include "app/version_info.h"
#include "filled_disk.h"
#include "framework/safe_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <string>

namespace tervane::testing {
namespace {

struct HostilePath {
    const char* name;    // for the test's name
    const char* folder;  // the folder the program is installed in
};

void PrintTo(const HostilePath& path, std::ostream* out) {
    *out << path.name;
}

// Runs a program to its end; its status, and its output in *output.
int RunTool(const QString& program, const QStringList& arguments, QString* output,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    process.waitForFinished(60000);
    *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

class DesktopEntry : public ShellTest {
protected:
    // A stand-in program at folder/tervane that writes the arguments it
    // was started with, $0 first, one a line, to the file $LAUNCHED.
    QString InstallProgram(const QString& folder) {
        const QString path = m_home.filePath(QStringLiteral("install/") + folder);
        EXPECT_TRUE(QDir().mkpath(path));
        const QString program = path + QStringLiteral("/tervane");
        QFile file(program);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done "
            ">\"$LAUNCHED.part\"\nmv \"$LAUNCHED.part\" \"$LAUNCHED\"\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
        return program;
    }

    // RegServer as the program at path would run it; its exit status.
    int Register(const QString& program) {
        CQuadrelApp app;
        EXPECT_FALSE(app.InitInstance({program, QStringLiteral("/RegServer")}));
        EXPECT_EQ(app.MainFrame(), nullptr);
        return app.ExitInstance();
    }

    QString EntryPath() const { return DesktopFilesUnder(m_dataFolder).entry; }
};

class HostileInstallPath : public DesktopEntry,
                           public ::testing::WithParamInterface<HostilePath> {};

TEST_P(HostileInstallPath, TheEntryValidatesAndALauncherStartsExactlyThatProgram) {
    const QString program = InstallProgram(QString::fromUtf8(GetParam().folder));
    ASSERT_EQ(Register(program), 0);
    const QString entry = QString::fromUtf8(ReadFile(EntryPath()));
    EXPECT_EQ(entry.count(QStringLiteral("\nExec=")), 1) << entry.toStdString();

    QString output;
    EXPECT_EQ(RunTool(QStringLiteral("desktop-file-validate"), {EntryPath()}, &output), 0)
        << output.toStdString() << "\n"
        << entry.toStdString();
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();

    // The launcher's own reading of Exec: the program, then the file. GLib
    // looks the program up before it turns "%%" back into '%', so it finds
    // no program in a folder with '%' in its name; the validator above
    // still checks those entries.
    if (QString::fromUtf8(GetParam().folder).contains(QLatin1Char('%')))
        return;
    const QString launched = m_home.filePath(QStringLiteral("launched"));
    const QString document = WriteFile(QStringLiteral("job.tervane"), "");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LAUNCHED"), launched);
    // The launcher's caches go to the test's folder too.
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    ASSERT_EQ(RunTool(QStringLiteral("gio"), {QStringLiteral("launch"), EntryPath(), document},
                      &output, environment),
              0)
        << output.toStdString();
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(launched) && waited.elapsed() < 20000)
        QTest::qWait(20);
    EXPECT_EQ(QString::fromUtf8(ReadFile(launched)), program + '\n' + document + '\n')
        << entry.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HostileInstallPath,
    ::testing::Values(HostilePath{"plain", "bin"}, HostilePath{"blank", "my programs/bin"},
                      HostilePath{"tab", "tab\there"}, HostilePath{"double_quote", "say \"hi\""},
                      HostilePath{"single_quote", "ann's"}, HostilePath{"percent", "100%f done"},
                      HostilePath{"backslash", "back\\slash"},
                      HostilePath{"two_backslashes", "a\\\\b\\"},
                      HostilePath{"dollar", "$HOME and ${X}"},
                      HostilePath{"backtick", "`id` $(id)"},
                      HostilePath{"shell_marks", "a;b&c|d<e>f~g*h?i#j(k)l"},
                      HostilePath{"equals", "x=y"}, HostilePath{"non_ascii", "Zahnräder ∑"},
                      HostilePath{"everything", " \t\"'\\%$`;&|<>~*?#()= "}),
    [](const ::testing::TestParamInfo<HostilePath>& info) { return std::string(info.param.name); });

TEST_F(DesktopEntry, APathWithAControlCharacterIsRefusedAndNothingIsWritten) {
    const QByteArray old = "[Desktop Entry]\nType=Application\nName=old\nExec=old\n";
    for (const char* folder : {"evil\nExec=/bin/evil --now", "cr\rhere", "bell\ahere",
                               "esc\x1b[31mred", "del\x7fhere", "c1\xc2\x85here"}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(EntryPath()).path()));
        ASSERT_EQ(WriteFileSafely(EntryPath(), old), QString());
        const QString program = InstallProgram(QString::fromUtf8(folder));
        ::testing::internal::CaptureStderr();
        const int status = Register(program);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << folder;
        EXPECT_NE(err.find("cannot stand in a desktop entry"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
        EXPECT_EQ(ReadFile(EntryPath()), old) << folder;
        EXPECT_FALSE(QFileInfo::exists(DesktopFilesUnder(m_dataFolder).icon32));
    }
}

TEST_F(DesktopEntry, AnEntryThatIsASymbolicLinkIsReplacedNeverWrittenThrough) {
    const QString victim = WriteFile(QStringLiteral("victim"), "precious");
    const QString program = InstallProgram(QStringLiteral("bin"));
    for (const QString& target : {victim, QString::fromLatin1(kDevFull),
                                  m_home.filePath(QStringLiteral("nothing-there"))}) {
        QFile::remove(EntryPath());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(EntryPath()).path()));
        ASSERT_TRUE(QFile::link(target, EntryPath()));
        ASSERT_EQ(Register(program), 0) << target.toStdString();
        const QFileInfo entry(EntryPath());
        EXPECT_FALSE(entry.isSymLink()) << target.toStdString();
        EXPECT_TRUE(ReadFile(EntryPath()).startsWith("[Desktop Entry]\n"));
    }
    EXPECT_EQ(ReadFile(victim), "precious");
    EXPECT_FALSE(QFileInfo::exists(m_home.filePath(QStringLiteral("nothing-there"))));
}

TEST_F(DesktopEntry, ARelativeDataHomeIsIgnoredForTheOneUnderHome) {
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", m_home.path().toLocal8Bit());
    for (const char* relative : {"data", "./data", "../data", "~/data"}) {
        qputenv("XDG_DATA_HOME", relative);
        EXPECT_EQ(UserDataFolder(), m_home.path() + QStringLiteral("/.local/share")) << relative;
    }
    qputenv("XDG_DATA_HOME", "");
    EXPECT_EQ(UserDataFolder(), m_home.path() + QStringLiteral("/.local/share"));
    qputenv("XDG_DATA_HOME", m_dataFolder.toLocal8Bit() + "/");
    EXPECT_EQ(UserDataFolder(), m_dataFolder);
    qputenv("HOME", oldHome);
}

// Each writer the switch runs, tried on a full disk over the file a user
// already has.
struct Writer {
    const char* name;
    std::function<QString(const DesktopFiles&)> file;
    std::function<std::optional<QString>(const QString& dataFolder)> write;
};

void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.name;
}

class WriterOnAFullDisk : public ShellTest, public ::testing::WithParamInterface<Writer> {};

TEST_P(WriterOnAFullDisk, KeepsTheOldFileLeavesNoOtherAndSaysSo) {
    FilledDisk disk;
    const QString dataFolder = QString::fromStdString(disk.Folder());
    const QString target = GetParam().file(DesktopFilesUnder(dataFolder));
    const std::string relative = target.mid(dataFolder.size() + 1).toStdString();
    const std::string old(3000, 'o');
    disk.Put(relative, old);
    const QStringList before =
        QDir(QFileInfo(target).path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    std::optional<QString> failure;
    {
        FilledDisk::Filled full(disk);
        failure = GetParam().write(dataFolder);
    }
    ASSERT_TRUE(failure.has_value()) << "no failure reported on " << disk.Describe();
    EXPECT_TRUE(failure->contains(target)) << failure->toStdString();
    EXPECT_FALSE(failure->contains(QLatin1Char('\n')));
    EXPECT_EQ(FilledDisk::Read(target.toStdString()), old) << disk.Describe();
    EXPECT_EQ(QDir(QFileInfo(target).path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              before)
        << "a partial file was left beside it";

    // With room again the same writer succeeds.
    EXPECT_EQ(GetParam().write(dataFolder), std::nullopt);
    EXPECT_NE(FilledDisk::Read(target.toStdString()), old);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, WriterOnAFullDisk,
    ::testing::Values(Writer{"desktop_entry", [](const DesktopFiles& f) { return f.entry; },
                             [](const QString& data) {
                                 return WriteDesktopEntry(data, QStringLiteral("/usr/bin/tervane"));
                             }},
                      Writer{"icon_32", [](const DesktopFiles& f) { return f.icon32; },
                             [](const QString& data) {
                                 return WriteDesktopIcon(data, 32);
                             }},
                      Writer{"icon_16", [](const DesktopFiles& f) { return f.icon16; },
                             [](const QString& data) {
                                 return WriteDesktopIcon(data, 16);
                             }},
                      Writer{"registration", [](const DesktopFiles& f) { return f.icon32; },
                             [](const QString& data) {
                                 return RegisterWithDesktop(data,
                                                            QStringLiteral("/usr/bin/tervane"));
                             }}),
    [](const ::testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tervane::testing
