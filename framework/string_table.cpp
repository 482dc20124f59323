#include "framework/string_table.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace tervane {

namespace {

const QHash<int, QString>& Table() {
    static const QHash<int, QString> table = [] {
        QHash<int, QString> entries;
        QFile file(QStringLiteral(":/strings.json"));
        if (!file.open(QIODevice::ReadOnly))
            return entries;
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool isNumber = false;
            const int id = it.key().toInt(&isNumber);
            if (isNumber)
                entries.insert(id, it.value().toString());
        }
        return entries;
    }();
    return table;
}

}  // namespace

QString LoadString(int id) {
    return Table().value(id);
}

bool HasString(int id) {
    return Table().contains(id);
}

QString ApplicationTitle() {
    return LoadString(kAppTitleStringId);
}

}  // namespace tervane
