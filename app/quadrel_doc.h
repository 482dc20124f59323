// CQuadrelDoc: the program's one document. It holds no data and is never
// modified, so nothing ever asks to save it; every new document passes the
// disclaimer first.
#pragma once

#include "framework/document.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tervane {

class CQuadrelDoc final : public Document {
public:
    // Sets DisclaimerAccepted.
    CQuadrelDoc();

    // Runs the disclaimer, ownerless and modal, and returns its answer.
    bool OnNewDocument() override;

    // Reads and writes nothing in either direction.
    void Serialize() {}

    // The document's commands: Save.
    bool OnCmdMsg(int commandId);

    // Save: the first time, a save-as dialog and an empty file written
    // there. Once the document stands for a file (saved before, or opened)
    // that file is left as it is: the document has nothing to put in it,
    // and an opened file was never read, so writing it would only destroy
    // it. Whether the document now stands for a file.
    bool OnFileSave();

    // The owner of the save dialog, and who hears of each file the
    // document comes to stand for (the recent-file list).
    void SetFrame(QWidget* frame) { m_frame = frame; }
    void SetPathListener(std::function<void(const QString&)> listener) {
        m_pathListener = std::move(listener);
    }
    // The file becomes the document: its path, and its name as the title.
    void SetPathNameAndTitle(const QString& path);

private:
    QPointer<QWidget> m_frame;
    std::function<void(const QString&)> m_pathListener;
};

}  // namespace tervane
