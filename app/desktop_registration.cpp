#include "app/desktop_registration.h"

#include "app/version_info.h"
#include "framework/resource_images.h"
#include "framework/safe_file.h"
#include "res/resource_ids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tervane {

namespace {

QString DesktopName() {
    return QString::fromLatin1(kDesktopName.data(), static_cast<qsizetype>(kDesktopName.size()));
}

QString CannotWrite(const QString& path, const QString& why) {
    return QStringLiteral("tervane: could not write %1 (%2); what was there is as it was")
        .arg(PrintablePath(path), why);
}

// Through the one writer, into a folder made as needed. A symbolic link at
// the path is replaced by the file, never written through; the file is
// readable by everyone (0644), as the desktop's menus need.
std::optional<QString> WriteWhole(const QString& path, const QByteArray& content) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return CannotWrite(path, QStringLiteral("its folder cannot be made"));
    AtomicWriteOptions options;
    options.mode = 0644;
    if (const QString reason = WriteFileSafely(path, content, options); !reason.isEmpty())
        return CannotWrite(path, reason);
    return std::nullopt;
}

std::optional<QString> CopyBundleFile(const QString& bundlePath, const QString& path) {
    QFile source(bundlePath);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("tervane: the program's own %1 cannot be read").arg(bundlePath);
    return WriteWhole(path, source.readAll());
}

bool RemoveFile(const QString& path) {
    const QFileInfo info(path);
    return !(info.exists() || info.isSymLink()) || QFile::remove(path);
}

}  // namespace

QString UserDataFolder() {
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + QLatin1String("/.local/share");
}

DesktopFiles DesktopFilesUnder(const QString& dataFolder) {
    const QString name = DesktopName();
    const QString icons = dataFolder + QLatin1String("/icons/hicolor/");
    return {dataFolder + QLatin1String("/applications/") + name + QLatin1String(".desktop"),
            icons + QLatin1String("32x32/apps/") + name + QLatin1String(".png"),
            icons + QLatin1String("16x16/apps/") + name + QLatin1String(".png")};
}

std::optional<QString> WriteDesktopIcon(const QString& dataFolder, int size) {
    const DesktopFiles files = DesktopFilesUnder(dataFolder);
    return CopyBundleFile(IconImagePath(IDR_MAINFRAME, size),
                          size == 16 ? files.icon16 : files.icon32);
}

std::optional<QString> WriteDesktopEntry(const QString& dataFolder, const QString& executable) {
    return WriteWhole(DesktopFilesUnder(dataFolder).entry,
                      DesktopEntryText(executable, DesktopName()).toUtf8());
}

std::optional<QString> RegisterWithDesktop(const QString& dataFolder, const QString& executable) {
    if (dataFolder.isEmpty())
        return QStringLiteral("tervane: no data folder to register in");
    if (const auto problem = ExecPathProblem(executable))
        return QStringLiteral(
                   "tervane: not registered: the program's path %1 cannot stand in "
                   "a desktop entry: %2")
            .arg(PrintablePath(executable), *problem);
    for (const int size : {32, 16}) {
        if (auto failed = WriteDesktopIcon(dataFolder, size))
            return failed;
    }
    return WriteDesktopEntry(dataFolder, executable);
}

bool UnregisterFromDesktop(const QString& dataFolder) {
    if (dataFolder.isEmpty())
        return false;
    const DesktopFiles files = DesktopFilesUnder(dataFolder);
    const bool entry = RemoveFile(files.entry);
    const bool icon32 = RemoveFile(files.icon32);
    const bool icon16 = RemoveFile(files.icon16);
    return entry && icon32 && icon16;
}

}  // namespace tervane
