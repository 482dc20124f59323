// The program's resource bundle (string table, dialog templates, pictures),
// compiled in by linking tervane_res; the framework reads it by path.
#pragma once

#include <QIcon>

namespace tervane {

// Whether the bundle is present in this program (its string table is).
bool ResourceBundleLinked();

// The application icon 128, in its 32 x 32 and 16 x 16 images.
QIcon ApplicationIcon();

// The bundle path of the icon's image of pixels x pixels (32 or 16), or an
// empty string for another size. The files are PNG.
QString ApplicationIconPath(int pixels);

}  // namespace tervane
