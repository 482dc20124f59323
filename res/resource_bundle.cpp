#include "res/resource_bundle.h"

#include <QFile>
#include <QPixmap>

namespace tervane {

bool ResourceBundleLinked() {
    return QFile::exists(QStringLiteral(":/strings.json"));
}

QIcon ApplicationIcon() {
    QIcon icon;
    for (const char* path : {":/images/icon_128.png", ":/images/icon_128_16.png"}) {
        const QPixmap pixmap(QString::fromLatin1(path));
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace tervane
