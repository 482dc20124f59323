// Writing files all or nothing: every writer, over an existing file, on a
// full disk (a small tmpfs when the test may mount one), with a write cut
// short, and onto a device, keeps the old bytes, leaves no partial file and
// says why; a write that works replaces the old bytes whole.
#include "framework/safe_file.h"

#include "full_disk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <functional>

namespace tervane {
namespace {

struct Writer {
    const char* name;
    // Writes a new file to path; returns whether it says it worked.
    std::function<bool(const QString& path, QString* reason)> write;
    // Whether the bytes at path are this writer's whole output.
    std::function<bool(const QByteArray& bytes)> isWhole;
};

void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.name;
}

const QByteArray kNewBytes = QByteArray("new contents\n").repeated(40);

bool PrintPdf(const QString& path, QString* reason) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    SafePrintFile output(printer);
    *reason = output.Problem();
    if (!reason->isEmpty())
        return false;
    QPainter painter;
    bool painted = painter.begin(&printer);
    if (painted) {
        for (int line = 0; line < 40; ++line)
            painter.drawText(100, 100 + 60 * line,
                             QStringLiteral("Line %1 of a printout").arg(line));
        painted = painter.end();
    }
    *reason = output.Commit(painted);
    EXPECT_EQ(printer.outputFileName(), path) << "the printer gets its target back";
    return reason->isEmpty();
}

const Writer kWriters[] = {
    {"bytes",
     [](const QString& path, QString* reason) {
         *reason = WriteFileSafely(path, kNewBytes);
         return reason->isEmpty();
     },
     [](const QByteArray& bytes) {
         return bytes == kNewBytes;
     }},
    {"device",
     [](const QString& path, QString* reason) {
         *reason = WriteFileSafely(
             path, [](QIODevice& device) { return device.write(kNewBytes) == kNewBytes.size(); });
         return reason->isEmpty();
     },
     [](const QByteArray& bytes) {
         return bytes == kNewBytes;
     }},
    {"pdf print", &PrintPdf,
     [](const QByteArray& bytes) {
         return bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF");
     }},
};

const QByteArray kOldBytes("the user's old file, which must survive\n");

class SafeFileTest : public ::testing::TestWithParam<Writer> {
protected:
    QStringList EntriesOf(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir m_dir;
};

TEST_P(SafeFileTest, ReplacesAnExistingFileWhole) {
    const Writer& writer = GetParam();
    const QString path = m_dir.filePath(QStringLiteral("out.file"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kOldBytes);
    old.close();
    QString reason;
    EXPECT_TRUE(writer.write(path, &reason)) << reason.toStdString();
    EXPECT_TRUE(writer.isWhole(ReadAll(path)));
    EXPECT_EQ(EntriesOf(m_dir.path()), QStringList{QStringLiteral("out.file")})
        << "no temporary file is left";
}

TEST_P(SafeFileTest, FullDiskKeepsTheOldFile) {
    const Writer& writer = GetParam();
    FullDisk disk(m_dir.path());
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here; the cut write below stands for it";
    ASSERT_TRUE(disk.PlaceOldFileAndFill(QStringLiteral("out.file"), kOldBytes));
    const QString path = disk.Path() + QStringLiteral("/out.file");
    QString reason;
    EXPECT_FALSE(writer.write(path, &reason));
    EXPECT_FALSE(reason.isEmpty()) << "the failure says why";
    EXPECT_EQ(ReadAll(path), kOldBytes);
    EXPECT_EQ(EntriesOf(disk.Path()),
              (QStringList{QStringLiteral("filler"), QStringLiteral("out.file")}))
        << "no partial file is left";
}

TEST_P(SafeFileTest, WriteCutShortKeepsTheOldFile) {
    const Writer& writer = GetParam();
    const QString path = m_dir.filePath(QStringLiteral("out.file"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kOldBytes);
    old.close();
    const ScopedWriteLimit limit(100);
    QString reason;
    EXPECT_FALSE(writer.write(path, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("space"))) << reason.toStdString();
    EXPECT_EQ(ReadAll(path), kOldBytes);
    EXPECT_EQ(EntriesOf(m_dir.path()), QStringList{QStringLiteral("out.file")});
}

TEST_P(SafeFileTest, RefusesWhatIsNoRegularFile) {
    const Writer& writer = GetParam();
    const QString folder = m_dir.filePath(QStringLiteral("a folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList paths{folder};
    // Only while /dev/full is the device: a regular file there (left by a
    // careless writer) must not be written over by this test either.
    if (QFileInfo::exists(QStringLiteral("/dev/full")) &&
        !QFileInfo(QStringLiteral("/dev/full")).isFile())
        paths << QStringLiteral("/dev/full");
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        QString reason;
        EXPECT_FALSE(writer.write(path, &reason));
        EXPECT_TRUE(reason.contains(QStringLiteral("not a regular file"))) << reason.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_P(SafeFileTest, ReportsAFolderThatCannotBeWritten) {
    const Writer& writer = GetParam();
    QString reason;
    EXPECT_FALSE(writer.write(m_dir.filePath(QStringLiteral("missing/out.file")), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("missing"))));
}

// A document reached through a symbolic link: the link stays and the file
// it points at is replaced whole (a reader holding the old one sees the old
// bytes), in that file's folder, with nothing left beside either.
TEST_P(SafeFileTest, ALinkedDocumentKeepsItsLinkAndIsReplacedWhole) {
    const Writer& writer = GetParam();
    const QString real = m_dir.filePath(QStringLiteral("real/out.file"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(real).path()));
    QFile old(real);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kOldBytes);
    old.close();
    const QString link = m_dir.filePath(QStringLiteral("link.file"));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/out.file"), link));
    QFile reader(real);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    QString reason;
    EXPECT_TRUE(writer.write(link, &reason)) << reason.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(writer.isWhole(ReadAll(real)));
    EXPECT_EQ(reader.readAll(), kOldBytes);
    EXPECT_EQ(EntriesOf(m_dir.path()), QStringList{QStringLiteral("link.file")});
    EXPECT_EQ(EntriesOf(QFileInfo(real).path()), QStringList{QStringLiteral("out.file")});
}

INSTANTIATE_TEST_SUITE_P(Writers, SafeFileTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

}  // namespace
}  // namespace tervane
