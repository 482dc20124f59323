// Icons and pictures of the resource bundle, by number: icon N is
// ":/images/icon_N.png" (32 x 32) with ":/images/icon_N_16.png" (16 x 16),
// bitmap N is ":/images/bitmap_N.png". Missing images give a null icon or
// pixmap.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace tervane {

QIcon LoadIcon(int iconId);
QPixmap LoadBitmap(int bitmapId);

}  // namespace tervane
