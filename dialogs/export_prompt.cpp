#include "dialogs/export_prompt.h"

#include "framework/file_dialog.h"

namespace tervane {

QString PromptExportPath(QWidget* parent, const QString& stem, bool json) {
    const QString suffix = json ? QStringLiteral("json") : QStringLiteral("csv");
    return PromptFileName(
        parent, FileDialogMode::SaveAs, stem + QLatin1Char('.') + suffix,
        FilePrompt{
            json ? QStringLiteral("Export JSON") : QStringLiteral("Export CSV"),
            json ? QStringLiteral("JSON Files (*.json)") : QStringLiteral("CSV Files (*.csv)"),
            suffix});
}

}  // namespace tervane
