#include "app/quadrel_doc.h"

#include "dialogs/info_dialogs.h"
#include "framework/file_dialog.h"
#include "framework/modal_runner.h"
#include "res/resource_ids.h"

#include <QFile>
#include <QFileInfo>

namespace tervane {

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
    if (commandId != ID_FILE_SAVE)
        return false;
    OnFileSave();
    return true;
}

bool CQuadrelDoc::OnFileSave() {
    if (!PathName().isEmpty())
        return true;
    const QString path = PromptFileName(m_frame, FileDialogMode::SaveAs, Title());
    if (path.isEmpty())
        return false;
    Serialize();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        MessageBox(QStringLiteral("Failed to save document."), QMessageBox::Warning, m_frame);
        return false;
    }
    file.close();
    SetPathNameAndTitle(path);
    return true;
}

void CQuadrelDoc::SetPathNameAndTitle(const QString& path) {
    const QFileInfo info(path);
    SetPathName(info.absoluteFilePath());
    SetTitle(info.fileName());
    if (m_pathListener)
        m_pathListener(PathName());
}

}  // namespace tervane
