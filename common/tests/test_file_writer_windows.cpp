// The Windows writer of result.log beside the programs that read it there: a
// host polling it and a scanner or indexer holding it open. Opens here are
// the ones such programs make (CreateFileW, reading, sharing read and write).
#include "result_file.h"
#include "window_test.h"

#include <QDir>
#include <QTest>

#include <windows.h>

using namespace rcx;
using namespace Qt::StringLiterals;
using rcx::testing::WorkingDirectory;

namespace {

// A reader's handle to the file, as a host or a scanner opens it.
class Reader
{
public:
    Reader(const QString &path, DWORD sharing)
        : m_handle(CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ, sharing,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;
    ~Reader()
    {
        if (isOpen())
            CloseHandle(m_handle);
    }
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

    // The whole file through this handle, from its start.
    QByteArray readAll() const
    {
        QByteArray bytes(4096, Qt::Uninitialized);
        OVERLAPPED at = {};
        DWORD got = 0;
        if (!ReadFile(m_handle, bytes.data(), DWORD(bytes.size()), &got, &at))
            return "(read failed)";
        return bytes.left(qsizetype(got));
    }

private:
    HANDLE m_handle;
};

constexpr DWORD kHostSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestFileWriterWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void heldFileTakesEveryLineInPlace();
    void newFileAppearsWholeWithNothingBeside();
    void readerSharingNoWritingKeepsTheOlderLine();
};

void TestFileWriterWindows::heldFileTakesEveryLineInPlace()
{
    WorkingDirectory dir;
    dir.write(u"result.log"_s, "older, longer result\r\n");
    const Reader holder(dir.filePath(u"result.log"_s), kHostSharing);
    QVERIFY(holder.isOpen());
    // Shorter, longer, then the empty word: the file is cut to each line.
    for (const QString &word : {u"up"_s, u"right"_s, QString()}) {
        const ResultWrite write = writeResultFile(word, dir.filePath(u"result.log"_s));
        QVERIFY2(write.ok, qPrintable(write.reason));
        const QByteArray line = word.toLatin1() + "\r\n";
        QCOMPARE(holder.readAll(), line);
        const Reader host(dir.filePath(u"result.log"_s), kHostSharing);
        QVERIFY2(host.isOpen(), "the host's own open was refused");
        QCOMPARE(host.readAll(), line);
    }
    QCOMPARE(namesIn(dir.path()), QStringList{u"result.log"_s});
}

void TestFileWriterWindows::newFileAppearsWholeWithNothingBeside()
{
    WorkingDirectory dir;
    const ResultWrite write = writeResultFile(u"yes"_s, dir.filePath(u"result.log"_s));
    QVERIFY2(write.ok, qPrintable(write.reason));
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("yes\r\n"));
    QCOMPARE(namesIn(dir.path()), QStringList{u"result.log"_s});
    // The file made so is an ordinary one: the next line goes over it.
    QVERIFY(writeResultFile(u"stop"_s, dir.filePath(u"result.log"_s)).ok);
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("stop\r\n"));
}

// A program that shares no writing (.NET's File.ReadAllText) leaves the
// writer nothing it may do while it holds the file: the write says that the
// file is held, for the caller to try again, tries no rename (which the hold
// would make fail too), and the older line stays byte for byte. Once the
// hold ends, the line goes in.
void TestFileWriterWindows::readerSharingNoWritingKeepsTheOlderLine()
{
    WorkingDirectory dir;
    dir.write(u"result.log"_s, "older\r\n");
    {
        const Reader holder(dir.filePath(u"result.log"_s), FILE_SHARE_READ);
        QVERIFY(holder.isOpen());
        const ResultWrite write = writeResultFile(u"yes"_s, dir.filePath(u"result.log"_s));
        QVERIFY(!write.ok);
        QVERIFY(write.held);
        QCOMPARE(write.reason, u"Another program has result.log open"_s);
        QCOMPARE(holder.readAll(), QByteArray("older\r\n"));
        QCOMPARE(namesIn(dir.path()), QStringList{u"result.log"_s});
    }
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("older\r\n"));
    const ResultWrite write = writeResultFile(u"yes"_s, dir.filePath(u"result.log"_s));
    QVERIFY2(write.ok, qPrintable(write.reason));
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("yes\r\n"));
}

QTEST_GUILESS_MAIN(TestFileWriterWindows)
#include "test_file_writer_windows.moc"
