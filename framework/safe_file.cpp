#include "framework/safe_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace tervane {

namespace {

// The injected limit of ScopedWriteLimit; negative when none is set.
std::atomic<qint64> g_writeLimit{-1};

QString FullDiskReason() {
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

std::string PathOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The plain writer's reason as the desktop program shows it: a target that
// cannot be replaced is named.
QString ReasonText(const QString& path, const std::string& reason) {
    if (reason == kNotARegularFile)
        return QStringLiteral("%1 is not a regular file").arg(path);
    return QString::fromLocal8Bit(reason.data(), static_cast<qsizetype>(reason.size()));
}

// The options with ScopedWriteLimit's cut, when one is set: each file takes
// at most the limit, then the disk is "full".
AtomicWriteOptions WithWriteLimit(AtomicWriteOptions options) {
    const qint64 limit = g_writeLimit.load();
    if (limit < 0)
        return options;
    auto left = std::make_shared<qint64>(limit);
    WriteCall inner = options.write;
    options.write = [left, inner](int fd, const void* data, std::size_t size) -> long {
        if (*left <= 0) {
            errno = ENOSPC;
            return -1;
        }
        const std::size_t allowed = std::min<std::size_t>(size, static_cast<std::size_t>(*left));
        const long written = inner ? inner(fd, data, allowed) : ::write(fd, data, allowed);
        if (written > 0)
            *left -= written;
        return written;
    };
    return options;
}

}  // namespace

QString WriteFileSafely(const QString& path, const QByteArray& bytes,
                        const AtomicWriteOptions& options) {
    return ReasonText(
        path, WriteFileAtomically(
                  PathOf(path),
                  std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                  WithWriteLimit(options)));
}

QString WriteFileSafely(const QString& path, const std::function<bool(QIODevice&)>& write,
                        const AtomicWriteOptions& options) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!write(buffer))
        return QStringLiteral("the contents could not be produced");
    buffer.close();
    return WriteFileSafely(path, bytes, options);
}

SafePrintFile::SafePrintFile(QPrinter& printer) : m_printer(printer) {
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return;
    m_target = printer.outputFileName();
    // The printer opens the file by name: it gets a named temporary beside
    // the target (beside the file a link points at), which stays locked
    // while this object lives.
    m_temporary = std::make_unique<NamedTemporaryFile>(PathOf(m_target), DocumentWriteOptions());
    if (m_temporary->Error().empty())
        printer.setOutputFileName(QFile::decodeName(m_temporary->Path().c_str()));
}

QString SafePrintFile::Problem() const {
    if (!m_temporary || m_temporary->Error().empty())
        return {};
    return ReasonText(m_target, m_temporary->Error());
}

SafePrintFile::~SafePrintFile() {
    if (ToFile())
        m_printer.setOutputFileName(m_target);
}

QString SafePrintFile::Commit(bool painted) {
    if (!ToFile())
        return painted ? QString() : QStringLiteral("the printout could not be made");
    m_printer.setOutputFileName(m_target);
    if (const QString problem = Problem(); !problem.isEmpty())
        return problem;
    const QString temporary = QFile::decodeName(m_temporary->Path().c_str());
    // On a failure the temporary file goes with m_temporary.
    const auto fail = [this](const QString& why) {
        m_temporary.reset();
        return why;
    };
    QFile file(temporary);
    if (!painted || !file.open(QIODevice::ReadOnly))
        return fail(file.exists() ? QStringLiteral("the printout could not be written")
                                  : QStringLiteral("%1 could not be created").arg(temporary));
    // The printer reports no write error of its own; a document that was
    // cut short lacks its end-of-file marker.
    const qint64 size = file.size();
    const qint64 limit = g_writeLimit.load();
    if (limit >= 0 && size > limit)
        return fail(FullDiskReason());
    const qint64 tail = std::min<qint64>(size, 64);
    file.seek(size - tail);
    if (!file.read(tail).trimmed().endsWith("%%EOF"))
        return fail(QStringLiteral("the printout was cut short (%1)").arg(FullDiskReason()));
    file.close();
    if (const std::string reason = m_temporary->Commit(); !reason.empty())
        return fail(ReasonText(m_target, reason));
    m_temporary.reset();
    return {};
}

ScopedWriteLimit::ScopedWriteLimit(qint64 limit) : m_previous(g_writeLimit.exchange(limit)) {}

ScopedWriteLimit::~ScopedWriteLimit() {
    g_writeLimit.store(m_previous);
}

QString PrintablePath(const QString& path) {
    QString text = path;
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return text;
}

}  // namespace tervane
