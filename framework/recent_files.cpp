#include "framework/recent_files.h"

#include <QSettings>

namespace tervane {

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString EntryKey(int index) {
    return QStringLiteral("File%1").arg(index + 1);
}

}  // namespace

void RecentFileList::Load(QSettings& settings) {
    m_files.clear();
    settings.beginGroup(kSection);
    for (int i = 0; i < m_maxEntries; ++i) {
        const QString path = settings.value(EntryKey(i)).toString();
        if (!path.isEmpty() && !m_files.contains(path))
            m_files.append(path);
    }
    settings.endGroup();
}

void RecentFileList::Save(QSettings& settings) const {
    settings.beginGroup(kSection);
    for (int i = 0; i < m_maxEntries; ++i) {
        if (i < m_files.size())
            settings.setValue(EntryKey(i), m_files[i]);
        else
            settings.remove(EntryKey(i));
    }
    settings.endGroup();
}

void RecentFileList::Add(const QString& path) {
    if (path.isEmpty() || m_maxEntries <= 0)
        return;
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > m_maxEntries)
        m_files.removeLast();
}

}  // namespace tervane
