// Document: the data side of a single-document program. It has a title (a
// new document gets the program's default name, an opened one its file's
// name) and the path of the file it stands for, if any. A program derives
// from it for OnNewDocument and its own state.
#pragma once

#include <QString>

namespace tervane {

class Document {
public:
    virtual ~Document() = default;

    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    // Empty for a new document.
    const QString& PathName() const { return m_pathName; }
    void SetPathName(const QString& pathName) { m_pathName = pathName; }

    // Called for every new document (at start-up and for each "new"
    // command); false abandons it.
    virtual bool OnNewDocument() { return true; }

private:
    QString m_title;
    QString m_pathName;
};

}  // namespace tervane
