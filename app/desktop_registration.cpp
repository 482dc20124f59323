#include "app/desktop_registration.h"

#include "app/version_info.h"
#include "framework/resource_images.h"
#include "res/resource_ids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tervane {

namespace {

QString DesktopName() {
    return QString::fromLatin1(kDesktopName.data(), static_cast<qsizetype>(kDesktopName.size()));
}

bool WriteFile(const QString& path, const QByteArray& content) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}

bool CopyBundleFile(const QString& bundlePath, const QString& path) {
    QFile source(bundlePath);
    return source.open(QIODevice::ReadOnly) && WriteFile(path, source.readAll());
}

bool RemoveFile(const QString& path) {
    return !QFileInfo::exists(path) || QFile::remove(path);
}

}  // namespace

QString UserDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

DesktopFiles DesktopFilesUnder(const QString& dataFolder) {
    const QString name = DesktopName();
    const QString icons = dataFolder + QLatin1String("/icons/hicolor/");
    return {dataFolder + QLatin1String("/applications/") + name + QLatin1String(".desktop"),
            icons + QLatin1String("32x32/apps/") + name + QLatin1String(".png"),
            icons + QLatin1String("16x16/apps/") + name + QLatin1String(".png")};
}

bool RegisterWithDesktop(const QString& dataFolder, const QString& executable) {
    if (dataFolder.isEmpty())
        return false;
    const DesktopFiles files = DesktopFilesUnder(dataFolder);
    const bool icon32 = CopyBundleFile(IconImagePath(IDR_MAINFRAME, 32), files.icon32);
    const bool icon16 = CopyBundleFile(IconImagePath(IDR_MAINFRAME, 16), files.icon16);
    const bool entry = WriteFile(files.entry, DesktopEntryText(executable, DesktopName()).toUtf8());
    return icon32 && icon16 && entry;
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
