// The file dialog of our windows' Export CSV... and Export JSON...: the
// name proposed from `stem`, the filter and the suffix from the format.
#pragma once

#include <QString>

class QWidget;

namespace tervane {

// The path chosen, empty when the user cancelled; `json` picks JSON over CSV.
QString PromptExportPath(QWidget* parent, const QString& stem, bool json);

}  // namespace tervane
