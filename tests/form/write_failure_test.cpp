// Every file the form writes, tried over an existing file on a full disk (a
// small tmpfs when the test may mount one, else a write cut short): Export
// Solutions as CSV and as JSON, and printing to a PDF file. The old bytes
// stay, no partial file is left, and the window says what failed.
#include "form/gear_rows.h"
#include "framework/key_state.h"
#include "framework/safe_file.h"
#include "res/resource_ids.h"
#include "tests/support/file_dialog_answer.h"
#include "tests/support/full_disk.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recording_beeper.h"
#include "view_shell.h"
#include "widgets/tint_button.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <optional>

namespace tervane {
namespace {

struct FormWriter {
    const char* name;
    const char* fileName;
    int command;
    const char* failure;  // how the message begins
};

void PrintTo(const FormWriter& writer, std::ostream* out) {
    *out << writer.name;
}

class FormWriteFailure : public ::testing::TestWithParam<FormWriter> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        shell.frame.show();
        QTest::mouseClick(shell.view->m_solveButton, Qt::LeftButton);
        ASSERT_EQ(shell.view->m_solutionList->count(), 1);
        shell.runner.Clear();
    }

    // Answers the command's dialog with path: the file dialog (and its
    // question about replacing), or the print dialog set to a PDF file.
    void PlanTarget(int command, const QString& path) {
        if (command == ID_FILE_PRINT) {
            shell.runner.PlanAction([path](QDialog& dialog) {
                auto print = qobject_cast<QPrintDialog*>(&dialog);
                ASSERT_NE(print, nullptr);
                print->printer()->setOutputFormat(QPrinter::PdfFormat);
                print->printer()->setOutputFileName(path);
                dialog.done(QDialog::Accepted);
            });
            return;
        }
        shell.runner.PlanAction([path](QDialog& window) { testing::ChooseFile(window, path); });
        shell.runner.PlanResult(QMessageBox::Yes);
    }

    QTemporaryDir m_folder;
    ViewShell shell{BuildSwitches{false, true}};
    ScriptedStopKeyPoll poll;
    ScopedStopKeyPoll pollScope{poll};
    RecordingBeeper beeper;
    ScopedBeeper beeperScope{beeper};
};

const QByteArray kOldBytes("what the user had here before\n");

TEST_P(FormWriteFailure, KeepsTheOldFileAndSaysSo) {
    const FormWriter& writer = GetParam();
    FullDisk disk(m_folder.path());
    const QString folder = disk.Mounted() ? disk.Path() : m_folder.path();
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(writer.fileName);
    if (disk.Mounted()) {
        ASSERT_TRUE(disk.PlaceOldFileAndFill(QString::fromLatin1(writer.fileName), kOldBytes));
    } else {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(kOldBytes);
    }
    std::optional<ScopedWriteLimit> cut;
    if (!disk.Mounted())
        cut.emplace(16);
    PlanTarget(writer.command, path);
    shell.view->OnCmdMsg(writer.command);
    cut.reset();

    const std::vector<QString> messages = shell.runner.MessageTexts();
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().startsWith(QString::fromLatin1(writer.failure)))
        << messages.back().toStdString();
    EXPECT_TRUE(messages.back().contains(QStringLiteral("as it was")));
    EXPECT_EQ(ReadAll(path), kOldBytes);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("filler"));
    EXPECT_EQ(left, QStringList{QString::fromLatin1(writer.fileName)}) << "no partial file";
}

TEST_P(FormWriteFailure, ReplacesTheOldFileWholeWhenThereIsRoom) {
    const FormWriter& writer = GetParam();
    const QString path = m_folder.filePath(QString::fromLatin1(writer.fileName));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kOldBytes);
    old.close();
    PlanTarget(writer.command, path);
    shell.view->OnCmdMsg(writer.command);
    for (const QString& message : shell.runner.MessageTexts())
        EXPECT_FALSE(message.startsWith(QString::fromLatin1(writer.failure)));
    const QByteArray bytes = ReadAll(path);
    EXPECT_NE(bytes, kOldBytes);
    EXPECT_TRUE(writer.command == ID_FILE_PRINT ? bytes.trimmed().endsWith("%%EOF")
                                                : bytes.contains("23"))
        << bytes.left(80).toStdString();
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QString::fromLatin1(writer.fileName)});
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FormWriteFailure,
    ::testing::Values(FormWriter{"ExportCsv", "found.csv", ID_FILE_EXPORT_SOLUTIONS,
                                 "The solutions could not be written"},
                      FormWriter{"ExportJson", "found.json", ID_FILE_EXPORT_SOLUTIONS,
                                 "The solutions could not be written"},
                      FormWriter{"PrintPdf", "form.pdf", ID_FILE_PRINT,
                                 "The form could not be printed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tervane
