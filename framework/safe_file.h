// Writing a file all or nothing, for the desktop program: Qt's strings and
// devices over common/atomic_file.h, which does the writing. The bytes go
// to a temporary file beside the target (same folder, so the rename cannot
// cross file systems; an unnamed one where the file system has them, so a
// killed program leaves nothing); only when every byte was written and
// flushed to the disk is it renamed over the target. On any failure (a
// full disk, a folder that cannot be written, a target that is not a
// regular file) the target keeps its old bytes, no partial file is left,
// and the reason comes back for the caller to show.
//
// Every writer answers the same way: the reason, empty when the file was
// written.
//
//   if (const QString reason = WriteFileSafely(path, bytes); !reason.isEmpty())
//       MessageBox(reason, ...);
//
// Printing to a file cannot go through a writer of bytes (the printer opens
// the file itself by name): SafePrintFile points the printer at a named
// temporary file beside the target and, after painting, checks that the
// file is whole and puts it in place.
//
//   SafePrintFile output(printer);              // no-op when not printing to a file
//   if (!output.Problem().isEmpty()) ...         // a target that cannot be replaced
//   const bool painted = Paint(printer);         // QPainter begin ... end
//   if (const QString reason = output.Commit(painted); !reason.isEmpty()) ...
#pragma once

#include "common/atomic_file.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QPrinter;

namespace tervane {

// A path as one printable line for a message: control characters become '?'.
QString PrintablePath(const QString& path);

// How the desktop program writes a document: a symbolic link at the path
// stays and the file it points at is replaced (the user linked it there).
inline AtomicWriteOptions DocumentWriteOptions() {
    AtomicWriteOptions options;
    options.keepLink = true;
    return options;
}

// Empty when path now holds bytes; else why not ("No space left on
// device", "PATH is not a regular file").
QString WriteFileSafely(const QString& path, const QByteArray& bytes,
                        const AtomicWriteOptions& options = DocumentWriteOptions());

// The same, with the bytes produced by write into a device (an image's
// save, a stream); write returns false when it could not produce them.
QString WriteFileSafely(const QString& path, const std::function<bool(QIODevice&)>& write,
                        const AtomicWriteOptions& options = DocumentWriteOptions());

class SafePrintFile {
public:
    explicit SafePrintFile(QPrinter& printer);
    // Removes the temporary file if Commit did not put it in place, and
    // gives the printer its target name back (Commit does so too).
    ~SafePrintFile();
    SafePrintFile(const SafePrintFile&) = delete;
    SafePrintFile& operator=(const SafePrintFile&) = delete;

    // Whether the printer prints to a file.
    bool ToFile() const { return !m_target.isEmpty(); }
    // Why the target cannot be replaced (a folder, a device): then nothing
    // should be painted. Empty when it can, or when printing to no file.
    QString Problem() const;
    // painted: whether the painting ended well (QPainter::end()). For a
    // printer that prints to a file, checks that the temporary file is a
    // whole document, flushes it to the disk and renames it over the
    // target. Empty when the target now holds the printout (for any other
    // printer, when painted), else why not.
    QString Commit(bool painted);

private:
    QPrinter& m_printer;
    QString m_target;
    std::unique_ptr<NamedTemporaryFile> m_temporary;
};

// A test's way to stand for a disk that fills up: while one is alive, every
// safe write of this process accepts at most limit bytes of each file and
// then fails as a full disk does.
class ScopedWriteLimit {
public:
    explicit ScopedWriteLimit(qint64 limit);
    ~ScopedWriteLimit();
    ScopedWriteLimit(const ScopedWriteLimit&) = delete;
    ScopedWriteLimit& operator=(const ScopedWriteLimit&) = delete;

private:
    qint64 m_previous;
};

}  // namespace tervane
