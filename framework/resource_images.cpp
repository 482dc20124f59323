#include "framework/resource_images.h"

namespace tervane {

QIcon LoadIcon(int iconId) {
    QIcon icon;
    for (const QString& path : {QStringLiteral(":/images/icon_%1.png").arg(iconId),
                                QStringLiteral(":/images/icon_%1_16.png").arg(iconId)}) {
        const QPixmap pixmap(path);
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap LoadBitmap(int bitmapId) {
    return QPixmap(QStringLiteral(":/images/bitmap_%1.png").arg(bitmapId));
}

}  // namespace tervane
