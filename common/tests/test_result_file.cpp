#include "result_file.h"
#include "window_test.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

using namespace rcx;
using rcx::testing::WorkingDirectory;

class TestResultFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesOneLine_data();
    void writesOneLine();
    void lastWriteWins();
    void truncatesALongerFile();
    void executableDirectoryIsBesideTheProgram();
    void reportsAFailureWithPathAndReason();
};

void TestResultFile::writesOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty text is CR LF alone") << "" << QByteArray("\r\n");
    QTest::newRow("plotwell") << "PLOTWELL.exe ended normally"
                              << QByteArray("PLOTWELL.exe ended normally\r\n");
    QTest::newRow("order word") << "-1" << QByteArray("-1\r\n");
}

void TestResultFile::writesOneLine()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    WorkingDirectory dir;
    const ResultWrite write = writeResultLine(text, ResultPlace::WorkingDirectory);
    QVERIFY2(write.ok, qPrintable(write.reason));
    QCOMPARE(write.path, dir.filePath(QStringLiteral("result.log")));
    QCOMPARE(dir.read(QStringLiteral("result.log")), bytes);
}

void TestResultFile::lastWriteWins()
{
    WorkingDirectory dir;
    QVERIFY(writeResultLine(QStringLiteral("up"), ResultPlace::WorkingDirectory).ok);
    QVERIFY(writeResultLine(QStringLiteral("stop"), ResultPlace::WorkingDirectory).ok);
    QCOMPARE(dir.read(QStringLiteral("result.log")), QByteArray("stop\r\n"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("result.log")});
}

void TestResultFile::truncatesALongerFile()
{
    WorkingDirectory dir;
    dir.write(QStringLiteral("result.log"), QByteArray(5000, 'x'));
    QVERIFY(writeResultLine(QStringLiteral("1"), ResultPlace::WorkingDirectory).ok);
    QCOMPARE(dir.read(QStringLiteral("result.log")), QByteArray("1\r\n"));
}

void TestResultFile::executableDirectoryIsBesideTheProgram()
{
    QCOMPARE(resultFilePath(ResultPlace::ExecutableDirectory),
             QCoreApplication::applicationDirPath() + QStringLiteral("/result.log"));
    QCOMPARE(resultFilePath(ResultPlace::WorkingDirectory), QStringLiteral("result.log"));
}

void TestResultFile::reportsAFailureWithPathAndReason()
{
    WorkingDirectory dir;
    // A directory in the way can be neither renamed over nor opened for writing.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("result.log")));
    const ResultWrite write = writeResultLine(QStringLiteral("yes"), ResultPlace::WorkingDirectory);
    QVERIFY(!write.ok);
    QCOMPARE(write.path, dir.filePath(QStringLiteral("result.log")));
    QVERIFY(!write.reason.isEmpty());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("result.log"))).isDir());
}

QTEST_GUILESS_MAIN(TestResultFile)
#include "test_result_file.moc"
