// The recent-file list of a document program: at most a given number of
// full paths, the newest first, kept in the program's settings under
// "Recent File List" as File1, File2, ...
#pragma once

#include <QStringList>

class QSettings;

namespace tervane {

class RecentFileList {
public:
    explicit RecentFileList(int maxEntries) : m_maxEntries(maxEntries) {}

    void Load(QSettings& settings);
    void Save(QSettings& settings) const;
    // Puts path first; an entry already there moves up, the oldest falls off.
    void Add(const QString& path);

    const QStringList& Files() const { return m_files; }
    int MaxEntries() const { return m_maxEntries; }

private:
    int m_maxEntries;
    QStringList m_files;
};

}  // namespace tervane
