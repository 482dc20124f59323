#include "app/quadrel_doc.h"

#include "common/regular_file.h"
#include "dialogs/info_dialogs.h"
#include "framework/file_dialog.h"
#include "framework/modal_runner.h"
#include "framework/safe_file.h"
#include "res/resource_ids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tervane {

namespace {

bool NamedAsJob(const QString& path) {
    return path.endsWith(QString::fromLatin1(kFormJobSuffix.data(), kFormJobSuffix.size()),
                         Qt::CaseInsensitive);
}

// What a file holds, read no further than a job can reach: a larger file
// is no job. Only a regular file is read (a FIFO would block, a device
// never end); whatever else stands at the path is refused, saying what it
// is, as is a path that cannot be read (error).
FormJobReading ReadJobFile(const QString& path, QString* error) {
    const bool named = NamedAsJob(path);
    const RegularFileRead file =
        ReadRegularFile(QFile::encodeName(path).toStdString(), kFormJobMaxBytes);
    FormJobReading reading;
    switch (file.outcome) {
    case RegularFileRead::Outcome::Read:
        return ReadFormJob(file.bytes, named);
    case RegularFileRead::Outcome::NotRegular:
        reading.kind = FormJobReading::Kind::Refused;
        reading.reason = file.reason;
        return reading;
    case RegularFileRead::Outcome::TooLarge:
        if (named) {
            reading.kind = FormJobReading::Kind::Refused;
            reading.reason = "it is far too large to be a job";
        }
        return reading;
    case RegularFileRead::Outcome::Failed:
        break;
    }
    *error = QString::fromLocal8Bit(file.reason.data(), qsizetype(file.reason.size()));
    return reading;
}

}  // namespace

CQuadrelDoc::CQuadrelDoc() {
    DisclaimerAccepted = true;
}

bool CQuadrelDoc::OnNewDocument() {
    if (!Document::OnNewDocument())
        return false;
    // Each disclaimer decides for itself: an earlier refusal in this run
    // does not make a later I AGREE useless.
    DisclaimerAccepted = true;
    CDisclaimerDlg disclaimer;
    disclaimer.DoModal();
    return DisclaimerAccepted;
}

bool CQuadrelDoc::OnCmdMsg(int commandId) {
    if (commandId == ID_FILE_SAVE) {
        OnFileSave();
        return true;
    }
    if (commandId == ID_FILE_SAVE_AS) {
        OnFileSaveAs();
        return true;
    }
    return false;
}

void CQuadrelDoc::Warn(const QString& text) const {
    MessageBox(text, QMessageBox::Warning, m_frame);
}

bool CQuadrelDoc::OnFileSave() {
    // A file that is not a job is never written over: it is asked for anew.
    if (PathName().isEmpty() || !m_isJob)
        return OnFileSaveAs();
    return SaveJobTo(PathName());
}

bool CQuadrelDoc::OnFileSaveAs() {
    if (!m_jobHolder)
        return false;
    const QString suffix = QString::fromLatin1(kFormJobSuffix.data(), kFormJobSuffix.size());
    QString proposed = QFileInfo(Title()).completeBaseName();
    if (proposed.isEmpty())
        proposed = Title();
    const QString path =
        PromptFileName(m_frame, FileDialogMode::SaveAs, proposed + suffix,
                       FilePrompt{QStringLiteral("Save As"),
                                  QStringLiteral("Tervane Jobs (*%1)").arg(suffix), suffix.mid(1)});
    if (path.isEmpty())
        return false;
    return SaveJobTo(path);
}

bool CQuadrelDoc::SaveJobTo(const QString& path) {
    if (!m_jobHolder)
        return false;
    // Only a job is ever replaced; any other file (even one chosen in the
    // dialog and confirmed) keeps its bytes.
    if (QFileInfo(path).exists()) {
        QString error;
        const FormJobReading existing = ReadJobFile(path, &error);
        if (existing.kind != FormJobReading::Kind::Job) {
            Warn(QStringLiteral("%1 is not a Tervane job, so it is left as it is. Save the job "
                                "under another name.")
                     .arg(QDir::toNativeSeparators(path)));
            return false;
        }
    }
    const std::optional<FormJob> job = m_jobHolder->TakeJob();
    if (!job)
        return false;  // the form has just refused a field
    const std::string text = WriteFormJob(*job);
    if (const QString reason = WriteFileSafely(path, QByteArray::fromStdString(text));
        !reason.isEmpty()) {
        Warn(QStringLiteral("The job could not be saved to %1: %2. The file is as it was.")
                 .arg(QDir::toNativeSeparators(path), reason));
        return false;
    }
    SetPathNameAndTitle(path);
    m_isJob = true;
    return true;
}

bool CQuadrelDoc::OnOpenDocument(const QString& path) {
    QString error;
    const FormJobReading reading = ReadJobFile(path, &error);
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!error.isEmpty()) {
        Warn(QStringLiteral("%1 cannot be opened: %2.").arg(shown, error));
        return false;
    }
    switch (reading.kind) {
    case FormJobReading::Kind::NotAJob:
        SetPathNameAndTitle(path);
        m_isJob = false;
        return true;
    case FormJobReading::Kind::Refused:
        Warn(QStringLiteral("%1 cannot be opened: %2.")
                 .arg(shown, QString::fromStdString(reading.reason)));
        return false;
    case FormJobReading::Kind::Job:
        break;
    }
    if (!m_jobHolder) {
        Warn(QStringLiteral("%1 cannot be opened: there is no form to take the job.").arg(shown));
        return false;
    }
    if (const std::optional<std::string> refusal = m_jobHolder->JobRefusal(reading.job)) {
        Warn(
            QStringLiteral("%1 cannot be opened: %2").arg(shown, QString::fromStdString(*refusal)));
        return false;
    }
    SetPathNameAndTitle(path);
    m_isJob = true;
    m_jobHolder->PutJob(reading.job);
    return true;
}

void CQuadrelDoc::SetPathNameAndTitle(const QString& path) {
    const QFileInfo info(path);
    SetPathName(info.absoluteFilePath());
    SetTitle(info.fileName());
    if (m_pathListener)
        m_pathListener(PathName());
}

void CQuadrelDoc::ClearPath() {
    SetPathName(QString());
    m_isJob = false;
}

}  // namespace tervane
