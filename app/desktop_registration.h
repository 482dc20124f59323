// The RegServer and UnregServer switches on a freedesktop.org desktop: the
// program's desktop entry and its icon (32 x 32 and 16 x 16) in the user's
// data folder.
#pragma once

#include <QString>

namespace tervane {

struct DesktopFiles {
    QString entry;   // <data>/applications/tervane.desktop
    QString icon32;  // <data>/icons/hicolor/32x32/apps/tervane.png
    QString icon16;  // <data>/icons/hicolor/16x16/apps/tervane.png
};

// The user's data folder: XDG_DATA_HOME, by default ~/.local/share.
QString UserDataFolder();
DesktopFiles DesktopFilesUnder(const QString& dataFolder);

// Writes the entry (starting executable) and both icons, making the folders
// as needed; whether all three were written.
bool RegisterWithDesktop(const QString& dataFolder, const QString& executable);
// Removes the three files, never a folder; whether none of them is left.
bool UnregisterFromDesktop(const QString& dataFolder);

}  // namespace tervane
