// The input file opener both readers share: only a regular file of bounded
// size is opened, nothing ever waits, and what is read is what the file held
// when it was opened.
#include "field_scanner.h"
#include "input_file.h"
#include "window_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using rcx::InputFile;

// What stands under the opened name.
enum class Entry {
    // Seven bytes, one short record; its size is what the rows for plain and linked files expect.
    File,
    FileAtLimit,
    FileOverLimit,
    Missing,
    Unreadable,
    Folder,
    // Opening a FIFO for reading normally blocks until a writer appears, so a careless open would
    // hang the test here rather than fail it.
    Fifo,
    LinkToFile,
    LinkToFifo,
    // The device supplies endless data, so its reported size says nothing about how much a reader
    // would get.
    LinkToDevice,
    LinkToFolder,
    DanglingLink,
};
Q_DECLARE_METATYPE(Entry)

class TestInputFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensOnlyBoundedRegularFiles_data();
    void opensOnlyBoundedRegularFiles();
    void growingFileIsReadAsItWasWhenOpened();
};

void TestInputFile::opensOnlyBoundedRegularFiles_data()
{
    // Each row names what stands at the path and the complete result: status, size and reason. A
    // size is expected for regular files that were opened or found too large, and zero otherwise.
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<InputFile::Status>("status");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("reason");
    using S = InputFile::Status;
    const QString notRegular = u"not a regular file"_s;
    QTest::newRow("a regular file") << Entry::File << S::Opened << qint64(7) << QString();
    QTest::newRow("a file at the size limit")
        << Entry::FileAtLimit << S::Opened << rcx::kMaxInputFileSize << QString();
    // The refused file still reports its real size, one byte past the limit, and leaves the reason
    // empty because the status says enough.
    QTest::newRow("one byte over the size limit")
        << Entry::FileOverLimit << S::TooLarge << rcx::kMaxInputFileSize + 1 << QString();
    // For a failed open the reason is the system's own error text, unlike the fixed wording used
    // for things that are not regular files.
    QTest::newRow("no such file") << Entry::Missing << S::Failed << qint64(0)
                                  << u"No such file or directory"_s;
    QTest::newRow("a file that cannot be read")
        << Entry::Unreadable << S::Failed << qint64(0) << u"Permission denied"_s;
    QTest::newRow("a folder") << Entry::Folder << S::NotRegular << qint64(0) << notRegular;
    QTest::newRow("a FIFO without a writer") << Entry::Fifo << S::NotRegular << qint64(0) << notRegular;
    QTest::newRow("a link to a regular file") << Entry::LinkToFile << S::Opened << qint64(7) << QString();
    QTest::newRow("a link to a FIFO") << Entry::LinkToFifo << S::NotRegular << qint64(0) << notRegular;
    QTest::newRow("a link to /dev/zero") << Entry::LinkToDevice << S::NotRegular << qint64(0) << notRegular;
    QTest::newRow("a link to a folder") << Entry::LinkToFolder << S::NotRegular << qint64(0) << notRegular;
    QTest::newRow("a link that points nowhere")
        << Entry::DanglingLink << S::Failed << qint64(0) << u"No such file or directory"_s;
}

void TestInputFile::opensOnlyBoundedRegularFiles()
{
    QFETCH(Entry, entry);
    QFETCH(InputFile::Status, status);
    QFETCH(qint64, size);
    QFETCH(QString, reason);
    // The five kinds named here exist on every platform; the remaining rows are skipped where Unix
    // file kinds are not available.
    if (!rcx::testing::kUnixFileKinds && entry != Entry::File && entry != Entry::FileAtLimit &&
        entry != Entry::FileOverLimit && entry != Entry::Missing && entry != Entry::Folder)
        QSKIP("FIFOs, links, devices and mode bits are Unix file kinds");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"input"_s);
    const QString target = dir.filePath(u"target"_s);
    // Writes the 7-byte record and, for other sizes, stretches the file to the requested length.
    // Any failing step makes the result false, so the QVERIFY around the call stops the test.
    const auto writeFile = [](const QString &name, qint64 fileSize) {
        QFile file(name);
        return file.open(QIODevice::WriteOnly) && file.write("0,1,5\r\n") == 7 &&
               (fileSize == 7 || file.resize(fileSize)); // sparse: quick to make
    };
    switch (entry) {
    case Entry::File: QVERIFY(writeFile(path, 7)); break;
    case Entry::FileAtLimit: QVERIFY(writeFile(path, rcx::kMaxInputFileSize)); break;
    case Entry::FileOverLimit: QVERIFY(writeFile(path, rcx::kMaxInputFileSize + 1)); break;
    case Entry::Missing: break;
    case Entry::Unreadable: QVERIFY(writeFile(path, 7) && QFile::setPermissions(path, {})); break;
    case Entry::Folder: QVERIFY(QDir(dir.path()).mkdir(u"input"_s)); break;
    case Entry::Fifo: QVERIFY(rcx::testing::makeFifo(path)); break;
    case Entry::LinkToFile: QVERIFY(writeFile(target, 7) && QFile::link(target, path)); break;
    case Entry::LinkToFifo:
        QVERIFY(rcx::testing::makeFifo(target));
        QVERIFY(QFile::link(target, path));
        break;
    case Entry::LinkToDevice: QVERIFY(QFile::link(u"/dev/zero"_s, path)); break;
    case Entry::LinkToFolder:
        QVERIFY(QDir(dir.path()).mkdir(u"target"_s) && QFile::link(target, path));
        break;
    // The target is never created, so the link exists but following it fails.
    case Entry::DanglingLink: QVERIFY(QFile::link(target, path)); break;
    }

#ifdef Q_OS_UNIX
    // Root reads every file: the unreadable one is opened as nobody.
    constexpr uid_t kNobody = 65534;
    // Mode bits do not stop root, so without this switch the unreadable file would simply open
    // when the tests run as root.
    const bool asNobody = entry == Entry::Unreadable && geteuid() == 0;
    if (asNobody) {
        // A temporary folder is private to its owner. Others need search permission on it, or the
        // refusal would come from the folder instead of the file under test.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ExeGroup | QFile::ExeOther));
        QCOMPARE(seteuid(kNobody), 0);
    }
    const InputFile input = rcx::openInputFile(path);
    // Privileges return straight after the open, ahead of the comparisons: a failing QCOMPARE
    // leaves the function and would otherwise keep the process running as nobody.
    if (asNobody)
        QCOMPARE(seteuid(0), 0);
#else
    const InputFile input = rcx::openInputFile(path);
#endif
    QCOMPARE(input.status, status);
    QCOMPARE(input.size, size);
    QCOMPARE(input.reason, reason);
    // Only an opened file is kept open.
    QCOMPARE(bool(input.file), status == InputFile::Status::Opened);
    // This check looks at the kind of file, not at whether it can be used, so a file that is too
    // large or unreadable still counts as regular.
    QCOMPARE(rcx::isRegularFile(path), status == InputFile::Status::Opened ||
                                           status == InputFile::Status::TooLarge ||
                                           entry == Entry::Unreadable);
}

// A file still being appended to is read up to the size it had when it was
// opened, even with a half record written after the open.
void TestInputFile::growingFileIsReadAsItWasWhenOpened()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"datalog.dat"_s);
    QFile writer(path);
    // Unbuffered, so the bytes are in the file as soon as write returns; the open below must see
    // all 14 of them.
    QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QCOMPARE(writer.write("0,1,5\r\n0,2,6\r\n"), qint64(14));
    const InputFile input = rcx::openInputFile(path);
    QCOMPARE(input.status, InputFile::Status::Opened);
    QCOMPARE(input.size, qint64(14));
    // Ten bytes arrive after the open: a full record of 7 and the 3-byte start of another.
    QCOMPARE(writer.write("0,3,7\r\n0,4"), qint64(10));

    // The scanner gets the size noted at the open, 14, as its bound. It works on a plain pointer,
    // so input has to stay alive while it is in use.
    rcx::FieldScanner scanner(input.file.get(), input.size);
    QList<int> values;
    while (scanner.next() == rcx::FieldScanner::Step::Field)
        values.append(scanner.value());
    // Six values from the first two records; a 3, 7 or 4 here would mean that the later bytes were
    // read.
    QCOMPARE(values, (QList<int>{0, 1, 5, 0, 2, 6}));
}

// No window is involved, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestInputFile)
#include "test_input_file.moc"
