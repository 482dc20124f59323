// The program's version record (common/version_record.h) as the desktop
// program uses it: the application version Qt reports, the text of
// `tervane --version`, and the fields of the desktop entry (installed, or
// written by the RegServer switch).
#pragma once

#include "common/version_record.h"

#include <QString>

#include <optional>
#include <string_view>

namespace tervane {

// VersionRecordText(): "Tervane Application 1.0.0.1" followed by one
// "Name: value" line per string and the translation.
QString VersionText();

// Why executable cannot stand in a desktop entry: a control character (a
// newline would start a line of its own), or text that is no valid
// character. Nothing when it can; every other character is quoted and
// escaped as desktop entries require.
std::optional<QString> ExecPathProblem(const QString& executable);

// The desktop entry of the program, started by executable (with the file
// to open, %f), with the icon of that name (or path). executable must have
// no ExecPathProblem.
QString DesktopEntryText(const QString& executable, const QString& icon);

// The name the desktop entry and icons are installed under.
inline constexpr std::string_view kDesktopName = "tervane";

}  // namespace tervane
