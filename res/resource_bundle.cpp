#include "res/resource_bundle.h"

#include <QFile>
#include <QPixmap>

namespace tervane {

bool ResourceBundleLinked() {
    return QFile::exists(QStringLiteral(":/strings.json"));
}

QString ApplicationIconPath(int pixels) {
    switch (pixels) {
    case 32: return QStringLiteral(":/images/icon_128.png");
    case 16: return QStringLiteral(":/images/icon_128_16.png");
    default: return {};
    }
}

QIcon ApplicationIcon() {
    QIcon icon;
    for (int pixels : {32, 16}) {
        const QPixmap pixmap(ApplicationIconPath(pixels));
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace tervane
