// The writer of every file the suite saves, where nothing goes wrong and
// where the place does not exist; the faults of full disks, links and
// folders that take no new file are in test_result_faults.
#include "file_writer.h"
#include "window_test.h"

#include <QTest>

using namespace rcx;
using namespace Qt::StringLiterals;
using rcx::testing::WorkingDirectory;

class TestFileWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replacesWholeOrReportsWhy();
    void keepsTheReplacedFilesPermissions();
};

void TestFileWriter::replacesWholeOrReportsWhy()
{
    WorkingDirectory dir;
    const QString path = dir.filePath(u"data.csv"_s);
    QVERIFY(writeWholeFile(path, "old and longer\r\n").ok);
    const FileWrite write = writeWholeFile(path, "Record\r\n");
    QVERIFY2(write.ok, qPrintable(write.reason));
    QCOMPARE(write.path, path);
    QCOMPARE(dir.read(u"data.csv"_s), QByteArray("Record\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"data.csv"_s});

    const QString nowhere = dir.filePath(u"no such folder/data.csv"_s);
    const FileWrite failed = writeWholeFile(nowhere, "x");
    QVERIFY(!failed.ok);
    QCOMPARE(failed.path, nowhere);
#ifdef Q_OS_WIN // whose words for it differ from version to version
    QVERIFY(!failed.reason.isEmpty());
#else
    QCOMPARE(failed.reason, u"No such file or directory"_s);
#endif
    QVERIFY(!QFile::exists(dir.filePath(u"no such folder"_s)));
}

void TestFileWriter::keepsTheReplacedFilesPermissions()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps no mode bits: a file's rights come from its folder");
#endif
    WorkingDirectory dir;
    const QString path = dir.filePath(u"chart.png"_s);
    dir.write(u"chart.png"_s, "older");
    const QFile::Permissions ownerOnly =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    QVERIFY(QFile::setPermissions(path, ownerOnly));
    QVERIFY(writeWholeFile(path, "newer").ok);
    QCOMPARE(dir.read(u"chart.png"_s), QByteArray("newer"));
    QCOMPARE(QFile::permissions(path), ownerOnly);
}

QTEST_GUILESS_MAIN(TestFileWriter)
#include "test_file_writer.moc"
