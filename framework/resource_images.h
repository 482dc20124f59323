// Icons and pictures of the resource bundle, by number: icon N is
// ":/images/icon_N.png" (32 x 32) with ":/images/icon_N_16.png" (16 x 16),
// bitmap N is ":/images/bitmap_N.png". Missing images give a null icon or
// pixmap.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace tervane {

QIcon LoadIcon(int iconId);
// The bundle path of icon iconId's image of pixels x pixels (32 or 16); an
// empty string for another size.
QString IconImagePath(int iconId, int pixels);
QPixmap LoadBitmap(int bitmapId);

}  // namespace tervane
