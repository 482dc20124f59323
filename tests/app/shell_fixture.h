// What the shell's tests share: a temporary home for the settings and the
// desktop files (the real home is never touched), a scripted modal runner,
// the disclaimer's four answers, and a view that records the commands and
// initial updates it gets.
#pragma once

#include "app/quadrel_app.h"
#include "dialogs/info_dialogs.h"
#include "form/form_job.h"
#include "framework/form.h"
#include "res/resource_ids.h"
#include "tests/support/file_dialog_answer.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_modal_runner.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

namespace tervane::testing {

// A form view that records what the frame routes to it, and holds a job's
// problem as the main form does.
class RecordingView final : public Form, public JobHolder {
    Q_OBJECT
public:
    explicit RecordingView(std::vector<int> commands = {ID_INSTRUCTIONS, ID_FILE_PRINT},
                           int templateId = IDD_QUADREL_FORM)
        : Form(templateId) {
        for (int id : commands)
            Controls().MapMessage(id, Notification::Clicked,
                                  [this, id] { commandsSeen.push_back(id); });
    }
    explicit RecordingView(DialogTemplate formTemplate, std::vector<int> commands)
        : Form(std::move(formTemplate)) {
        for (int id : commands)
            Controls().MapMessage(id, Notification::Clicked,
                                  [this, id] { commandsSeen.push_back(id); });
    }

    void OnInitialUpdate() override {
        Form::OnInitialUpdate();
        titlesAtInitialUpdate.push_back(GetDocument() ? GetDocument()->Title() : QString());
    }

    std::optional<FormJob> TakeJob() override { return job; }
    std::optional<std::string> JobRefusal(const FormJob&) const override { return std::nullopt; }
    void PutJob(const FormJob& put) override { job = put; }

    std::vector<int> commandsSeen;
    std::vector<QString> titlesAtInitialUpdate;
    FormJob job{GearTrainConfig::DoubleReduction, 2.5, 0.01, 50, {}, {}, {}};
};

// The disclaimer's answers, each a real user action on the dialog.
enum class DisclaimerAnswer { Agree, Disagree, Escape, CloseBox };

inline void PrintTo(DisclaimerAnswer answer, std::ostream* out) {
    constexpr const char* kNames[] = {"I AGREE", "I DISAGREE", "Escape", "close box"};
    *out << kNames[static_cast<int>(answer)];
}

inline void Answer(QDialog& window, DisclaimerAnswer answer) {
    auto* disclaimer = dynamic_cast<CDisclaimerDlg*>(&window);
    ASSERT_NE(disclaimer, nullptr) << "expected the disclaimer";
    switch (answer) {
    case DisclaimerAnswer::Agree:
        QTest::mouseClick(disclaimer->m_agreeButton, Qt::LeftButton);
        break;
    case DisclaimerAnswer::Disagree:
        QTest::mouseClick(disclaimer->m_disagreeButton, Qt::LeftButton);
        break;
    case DisclaimerAnswer::Escape:
        QTest::keyClick(disclaimer, Qt::Key_Escape);
        break;
    case DisclaimerAnswer::CloseBox:
        disclaimer->close();
        break;
    }
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        m_dataFolder = m_home.filePath(QStringLiteral("data"));
        m_configFolder = m_home.filePath(QStringLiteral("config"));
        qputenv("XDG_DATA_HOME", m_dataFolder.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_configFolder.toLocal8Bit());
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, m_configFolder);
    }

    // Starts app with the arguments after the program path, a recording
    // view, and the disclaimer answered as given.
    bool Start(CQuadrelApp& app, const QStringList& arguments = {},
               DisclaimerAnswer answer = DisclaimerAnswer::Agree) {
        app.SetViewFactory([this] {
            m_view = new RecordingView;
            return m_view;
        });
        m_runner.PlanAction([answer](QDialog& window) { Answer(window, answer); });
        return app.InitInstance(QStringList{Program()} + arguments);
    }

    static QString Program() { return QCoreApplication::applicationFilePath(); }

    // Makes frame the active window, so that its shortcuts work.
    static void Activate(QWidget& frame) {
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    QString WriteFile(const QString& name, const QByteArray& content) {
        const QString path = m_home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    std::vector<QString> RequestedClasses() const {
        std::vector<QString> classes;
        for (const ModalRequest& request : m_runner.Requests())
            classes.push_back(request.className);
        return classes;
    }

    QTemporaryDir m_home;
    QString m_dataFolder;
    QString m_configFolder;
    ScriptedModalRunner m_runner;
    ScopedModalRunner m_useRunner{m_runner};
    RecordingView* m_view = nullptr;
};

}  // namespace tervane::testing
