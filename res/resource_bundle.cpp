#include "res/resource_bundle.h"

#include <QFile>

namespace tervane {

bool ResourceBundleLinked() {
    return QFile::exists(QStringLiteral(":/strings.json"));
}

}  // namespace tervane
