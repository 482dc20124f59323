// Jobs through the running program and its real form: Ctrl+S writes the
// form's problem and Ctrl+O puts it back; a file named on the command line
// and the File menu's recent files open jobs; damaged, foreign and newer
// jobs and values the form refuses are refused with the file named and
// change nothing; a file that is no job opens as any file does; a save that
// fails on a full disk keeps the old job and says so.
#include "form/form_job.h"
#include "form/quadrel_view.h"
#include "framework/safe_file.h"
#include "shell_fixture.h"
#include "tests/support/full_disk.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>

#include <sys/stat.h>

namespace tervane::testing {
namespace {

class JobFiles : public ShellTest {
protected:
    void SetUp() override { ShellTest::SetUp(); }
    void TearDown() override { m_app.ExitInstance(); }

    void StartWithForm(const QStringList& arguments = {}) {
        m_app.SetViewFactory([this] {
            m_form = new CQuadrelView(BuildSwitches{});
            return m_form;
        });
        m_runner.PlanAction([](QDialog& window) { Answer(window, DisclaimerAnswer::Agree); });
        ASSERT_TRUE(m_app.InitInstance(QStringList{Program()} + arguments));
        m_frame = m_app.MainFrame();
        Activate(*m_frame);
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(m_frame, key, modifiers);
    }
    void Type(int id, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(m_form->GetDlgItem(id));
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    void ChooseConfig(int index) {
        QComboBox* combo = m_form->m_configCombo;
        combo->setFocus();
        while (combo->currentIndex() < index)
            QTest::keyClick(combo, Qt::Key_Down);
    }
    void SaveWithCtrlS(const QString& path) {
        m_runner.PlanAction([path](QDialog& window) { ChooseFile(window, path); });
        if (QFileInfo::exists(path))
            m_runner.PlanResult(QMessageBox::Yes);
        Press(Qt::Key_S, Qt::ControlModifier);
    }
    void OpenWithCtrlO(const QString& path) {
        m_runner.PlanAction([path](QDialog& window) { ChooseFile(window, path); });
        Press(Qt::Key_O, Qt::ControlModifier);
    }
    FormJob FormState() const {
        FormJob job;
        job.config = m_form->m_config;
        job.target = m_form->m_targetReduction;
        job.range = m_form->m_convergenceRange;
        job.maxSolutions = m_form->m_maxSolutions;
        job.minimum = m_form->m_minTeeth;
        job.maximum = m_form->m_maxTeeth;
        job.profile = m_form->m_profileTeeth;
        return job;
    }
    // A job the form takes: double reduction, every value off its default.
    static FormJob AJob() {
        FormJob job;
        job.config = GearTrainConfig::DoubleReduction;
        job.target = 3.5;
        job.range = 0.01;
        job.maxSolutions = 77;
        job.minimum = {21, 22, 23, 24, 20, 20};
        job.maximum = {41, 42, 43, 44, 40, 50};
        job.profile = {21, 22, 23, 24, 20, 20};
        return job;
    }
    QString WriteJob(const QString& name, const FormJob& job) {
        return WriteFile(name, QByteArray::fromStdString(WriteFormJob(job)));
    }
    const CQuadrelDoc& Doc() const { return *m_app.GetDocument(); }

    CQuadrelApp m_app;
    CMainFrame* m_frame = nullptr;
    CQuadrelView* m_form = nullptr;
};

TEST_F(JobFiles, SavedThroughTheFormAndOpenedBackIntoIt) {
    StartWithForm();
    ChooseConfig(1);
    Type(IDC_TARGET, QStringLiteral("3.5"));
    Type(IDC_RANGE, QStringLiteral("0.01"));
    Type(IDC_MAX_SOLUTIONS, QStringLiteral("77"));
    Type(IDC_MIN_N3, QStringLiteral("22"));
    Type(IDC_MAX_N4, QStringLiteral("45"));
    ASSERT_TRUE(m_runner.MessageTexts().empty());
    const FormJob saved = FormState();
    m_runner.Clear();

    const QString path = m_home.filePath(QStringLiteral("lathe.tervane"));
    SaveWithCtrlS(path);
    ASSERT_TRUE(m_runner.MessageTexts().empty());
    const FormJobReading written = ReadFormJob(ReadFile(path).toStdString(), true);
    ASSERT_EQ(written.kind, FormJobReading::Kind::Job) << written.reason;
    EXPECT_EQ(written.job, saved);
    EXPECT_EQ(Doc().Title(), QStringLiteral("lathe.tervane"));
    EXPECT_TRUE(Doc().IsJob());

    // The form moves on, with a list; opening the job puts the problem back.
    ChooseConfig(0);
    m_form->m_configCombo->setCurrentIndex(0);
    Type(IDC_TARGET, QStringLiteral("2.5"));
    QTest::mouseClick(m_form->m_solveButton, Qt::LeftButton);
    m_runner.Clear();
    OpenWithCtrlO(path);
    EXPECT_TRUE(m_runner.MessageTexts().empty());
    EXPECT_EQ(FormState(), saved);
    EXPECT_EQ(m_form->m_configCombo->currentIndex(), 1);
    EXPECT_TRUE(m_form->GetDlgItem(IDC_PROFILE_N3)->isVisible());
    EXPECT_EQ(qobject_cast<QLineEdit*>(m_form->GetDlgItem(IDC_TARGET))->text(),
              QStringLiteral("3.5"));
    EXPECT_EQ(m_form->m_solutionList->count(), 0) << "earlier results are discarded";
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("lathe.tervane"));

    // Saving again writes the job without asking, and only the job.
    m_runner.Clear();
    Type(IDC_TARGET, QStringLiteral("4.25"));
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(m_runner.Requests().empty());
    EXPECT_EQ(ReadFormJob(ReadFile(path).toStdString(), true).job.target, 4.25);
    EXPECT_EQ(QDir(m_home.path()).entryList(QDir::Files), QStringList{"lathe.tervane"});
}

struct RefusedFile {
    const char* name;
    const char* fileName;
    std::function<QByteArray()> content;
    const char* reason;  // part of the message
};

void PrintTo(const RefusedFile& c, std::ostream* out) {
    *out << c.name;
}

QByteArray JobText(const std::function<void(FormJob&)>& change) {
    FormJob job;
    job.config = GearTrainConfig::DoubleReduction;
    job.target = 3.5;
    job.range = 0.01;
    job.maxSolutions = 77;
    job.minimum = {21, 22, 23, 24, 20, 20};
    job.maximum = {41, 42, 43, 44, 40, 50};
    job.profile = {21, 22, 23, 24, 20, 20};
    change(job);
    return QByteArray::fromStdString(WriteFormJob(job));
}

class RefusedJob : public JobFiles, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedJob, ChangesNothingAndNamesTheFile) {
    const RefusedFile& c = GetParam();
    StartWithForm();
    const QString before = WriteFile(QStringLiteral("before.txt"), "no job");
    OpenWithCtrlO(before);
    AddString(m_form->m_solutionList, QStringLiteral("   0.001     2.087     23     48"));
    const FormJob form = FormState();
    m_runner.Clear();

    const QString path = WriteFile(QString::fromLatin1(c.fileName), c.content());
    OpenWithCtrlO(path);
    ASSERT_EQ(m_runner.MessageTexts().size(), 1u);
    const QString message = m_runner.MessageTexts()[0];
    EXPECT_TRUE(message.contains(QFileInfo(path).absoluteFilePath())) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.reason))) << message.toStdString();
    EXPECT_EQ(FormState(), form);
    EXPECT_EQ(m_form->m_solutionList->count(), 1);
    EXPECT_EQ(Doc().PathName(), QFileInfo(before).absoluteFilePath());
    EXPECT_EQ(m_app.RecentFiles().Files().front(), QFileInfo(before).absoluteFilePath());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedJob,
    ::testing::Values(
        RefusedFile{"TargetTheFormRefuses", "low.tervane",
                    [] { return JobText([](FormJob& j) { j.target = 0.5; }); },
                    "Target Reduction: Please enter a number between 1 and 99000."},
        RefusedFile{"MaximumTheFormRefuses", "big.tervane",
                    [] { return JobText([](FormJob& j) { j.maximum[1] = 501; }); },
                    "N2 maximum: Please enter an integer between 1 and 500."},
        RefusedFile{"MinimumAboveMaximum", "crossed.tervane",
                    [] { return JobText([](FormJob& j) { j.minimum[0] = 45; }); },
                    "N1 minimum is above its maximum"},
        RefusedFile{"ProfileZero", "zero.tervane",
                    [] { return JobText([](FormJob& j) { j.profile[3] = 0; }); }, "N4 teeth"},
        RefusedFile{
            "TripleInTheStandardBuild", "triple.tervane",
            [] { return JobText([](FormJob& j) { j.config = GearTrainConfig::TripleReduction; }); },
            "is not offered by this build"},
        RefusedFile{"Damaged", "broken.tervane", [] { return JobText([](FormJob&) {}).left(40); },
                    "damaged"},
        RefusedFile{"Foreign", "foreign.tervane",
                    [] { return QByteArray(R"({"format": "spreadsheet", "cells": []})"); },
                    "another program"},
        RefusedFile{
            "Newer", "newer.json",
            [] { return JobText([](FormJob&) {}).replace("\"version\": 1", "\"version\": 7"); },
            "newer version"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JobFiles, AFileThatIsNoJobBecomesTheDocumentAndLeavesTheForm) {
    StartWithForm();
    Type(IDC_TARGET, QStringLiteral("3.25"));
    const FormJob form = FormState();
    for (const QByteArray& content : {QByteArray(), QByteArray("notes\n")}) {
        const QString path = WriteFile(QStringLiteral("notes.txt"), content);
        OpenWithCtrlO(path);
        EXPECT_TRUE(m_runner.MessageTexts().empty());
        EXPECT_EQ(Doc().PathName(), QFileInfo(path).absoluteFilePath());
        EXPECT_FALSE(Doc().IsJob());
        EXPECT_EQ(FormState(), form);
        EXPECT_EQ(ReadFile(path), content);
    }
}

TEST_F(JobFiles, AJobNamedOnTheCommandLineOpensIntoTheForm) {
    const QString path = WriteJob(QStringLiteral("from desktop.tervane"), AJob());
    StartWithForm({path});
    EXPECT_EQ(FormState(), AJob());
    EXPECT_EQ(Doc().Title(), QStringLiteral("from desktop.tervane"));
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("from desktop.tervane"));
    EXPECT_EQ(m_form->m_configCombo->currentIndex(), 1);
}

// What may stand at a path named on the command line (the desktop entry's
// %f) instead of a file: the same refusal Open gives, naming the path and
// what is there, and a new document with the form as it was.
TEST_F(JobFiles, ACommandLinePathThatIsNoFileIsRefusedAsOpenRefusesIt) {
    const QString fifo = m_home.filePath(QStringLiteral("pipe.tervane"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString plainFifo = m_home.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(plainFifo).constData(), 0600), 0);
    const QString folder = m_home.filePath(QStringLiteral("jobs.tervane"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* name;
        QString path;
        const char* why;
        bool chosenInOpen;  // whether Open's dialog takes it (it opens a folder instead)
    } cases[] = {
        {"a FIFO named as a job", fifo, "it is a FIFO, not a regular file", true},
        {"a FIFO named otherwise", plainFifo, "it is a FIFO, not a regular file", true},
        {"a folder", folder, "it is a folder, not a regular file", false},
        {"a device", QStringLiteral("/dev/zero"), "it is a character device, not a regular file",
         true},
        {"nothing", m_home.filePath(QStringLiteral("gone.tervane")), "No such file or directory",
         false},
    };
    const auto expected = [](const auto& c) {
        return QStringLiteral("%1 cannot be opened: %2.")
            .arg(QDir::toNativeSeparators(QFileInfo(c.path).absoluteFilePath()),
                 QString::fromLatin1(c.why));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_runner.Clear();
        CQuadrelApp app;
        CQuadrelView* form = nullptr;
        app.SetViewFactory([&form] {
            form = new CQuadrelView(BuildSwitches{});
            return form;
        });
        m_runner.PlanAction([](QDialog& window) { Answer(window, DisclaimerAnswer::Agree); });
        ASSERT_TRUE(app.InitInstance(QStringList{Program(), c.path}));
        EXPECT_EQ(m_runner.MessageTexts(), std::vector<QString>{expected(c)});
        EXPECT_EQ(app.GetDocument()->Title(), CQuadrelApp::DefaultTitle());
        EXPECT_TRUE(app.GetDocument()->PathName().isEmpty());
        EXPECT_EQ(form->m_config, FormJob{}.config);
        app.ExitInstance();
    }
    // File, Open on the same paths says the same.
    StartWithForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.chosenInOpen)
            continue;
        m_runner.Clear();
        OpenWithCtrlO(c.path);
        EXPECT_EQ(m_runner.MessageTexts(), std::vector<QString>{expected(c)});
        EXPECT_EQ(Doc().Title(), CQuadrelApp::DefaultTitle());
    }
}

TEST_F(JobFiles, TheFileMenusRecentFilesOpenJobs) {
    const QString job = WriteJob(QStringLiteral("clock.tervane"), AJob());
    StartWithForm();
    OpenWithCtrlO(job);
    OpenWithCtrlO(WriteFile(QStringLiteral("other.txt"), "x"));
    Type(IDC_TARGET, QStringLiteral("7.5"));
    ASSERT_NE(FormState(), AJob());

    Press(Qt::Key_F, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator())
            texts << action->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("&1 other.txt"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("&2 clock.tervane")));
    QTest::keyClick(menu, Qt::Key_2);
    EXPECT_EQ(FormState(), AJob());
    EXPECT_EQ(Doc().Title(), QStringLiteral("clock.tervane"));
}

// On a full disk (a small tmpfs, or a write cut short where none can be
// mounted) the job keeps its old bytes and the window says so.
TEST_F(JobFiles, ASaveThatFailsKeepsTheOldJobAndSaysSo) {
    FullDisk disk(m_home.path());
    const QString folder = disk.Mounted() ? disk.Path() : m_home.path();
    const QByteArray oldBytes = QByteArray::fromStdString(WriteFormJob(AJob()));
    if (disk.Mounted())
        ASSERT_TRUE(disk.PlaceOldFileAndFill(QStringLiteral("full.tervane"), oldBytes));
    else
        WriteFile(QStringLiteral("full.tervane"), oldBytes);
    const QString path = folder + QStringLiteral("/full.tervane");
    StartWithForm({path});
    ASSERT_EQ(FormState(), AJob());
    Type(IDC_TARGET, QStringLiteral("9.75"));
    m_runner.Clear();
    {
        std::optional<ScopedWriteLimit> cut;
        if (!disk.Mounted())
            cut.emplace(10);
        Press(Qt::Key_S, Qt::ControlModifier);
    }
    ASSERT_EQ(m_runner.MessageTexts().size(), 1u);
    EXPECT_TRUE(m_runner.MessageTexts()[0].contains(QStringLiteral("could not be saved")));
    EXPECT_EQ(ReadFile(path), oldBytes);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("filler"));
    EXPECT_EQ(left, QStringList{"full.tervane"}) << "no partial file";
}

}  // namespace
}  // namespace tervane::testing
