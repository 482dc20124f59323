// The RegServer and UnregServer switches on a freedesktop.org desktop: the
// program's desktop entry and its icon (32 x 32 and 16 x 16) in the user's
// data folder.
#pragma once

#include <QString>

#include <optional>

namespace tervane {

struct DesktopFiles {
    QString entry;   // <data>/applications/tervane.desktop
    QString icon32;  // <data>/icons/hicolor/32x32/apps/tervane.png
    QString icon16;  // <data>/icons/hicolor/16x16/apps/tervane.png
};

// The user's data folder: XDG_DATA_HOME when it is an absolute path (a
// relative one is ignored), else ~/.local/share.
QString UserDataFolder();
DesktopFiles DesktopFilesUnder(const QString& dataFolder);

// The three writers, each making its folders as needed and writing through
// framework/safe_file.h (a failure leaves what was at the path as it was
// and no other file; a symbolic link at the path is replaced by the file,
// never written through; the file is readable by everyone): the icon of the
// given size (32 or 16) and the entry (starting executable, which must
// have no ExecPathProblem). The one line saying what failed, or nothing.
std::optional<QString> WriteDesktopIcon(const QString& dataFolder, int size);
std::optional<QString> WriteDesktopEntry(const QString& dataFolder, const QString& executable);

// Writes both icons, then the entry, and stops at the first failure. A path that cannot
// stand in an entry is refused before anything is written. The one line
// saying what failed, or nothing when all three were written.
std::optional<QString> RegisterWithDesktop(const QString& dataFolder, const QString& executable);
// Removes the three files, never a folder; whether none of them is left.
bool UnregisterFromDesktop(const QString& dataFolder);

}  // namespace tervane
