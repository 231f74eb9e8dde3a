/*
 * Checks the one-line result file on disk byte by byte, not through what the writer reports alone.
 * Each writing test first makes a WorkingDirectory, writes through writeResultLine() and then
 * looks at result.log inside that directory, so the directory object must exist before the write.
 * The cases cover the line ending, replacement of earlier content, the two places a result can go,
 * a write that fails, and the encoding on Windows.
 */
#include "result_file.h"
#include "window_test.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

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
    void lineIsInTheAnsiCodePageOnWindows();
};

// Qt Test runs this before writesOneLine() and then calls that test once for each row, matching
// the columns to QFETCH by name and type.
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
    // The reported path is the full one, although resultFilePath() gives just the bare name for
    // this place.
    QCOMPARE(write.path, dir.filePath(u"result.log"_s));
    QCOMPARE(dir.read(u"result.log"_s), bytes);
}

void TestResultFile::lastWriteWins()
{
    WorkingDirectory dir;
    QVERIFY(writeResultLine(u"up"_s, ResultPlace::WorkingDirectory).ok);
    QVERIFY(writeResultLine(u"stop"_s, ResultPlace::WorkingDirectory).ok);
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("stop\r\n"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"result.log"_s});
}

void TestResultFile::truncatesALongerFile()
{
    WorkingDirectory dir;
    // Overwriting in place would leave 4997 of these bytes after the three of "1" and CR LF.
    dir.write(u"result.log"_s, QByteArray(5000, 'x'));
    QVERIFY(writeResultLine(u"1"_s, ResultPlace::WorkingDirectory).ok);
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("1\r\n"));
}

void TestResultFile::executableDirectoryIsBesideTheProgram()
{
    QCOMPARE(resultFilePath(ResultPlace::ExecutableDirectory),
             QCoreApplication::applicationDirPath() + u"/result.log"_s);
    QCOMPARE(resultFilePath(ResultPlace::WorkingDirectory), u"result.log"_s);
}

void TestResultFile::reportsAFailureWithPathAndReason()
{
    WorkingDirectory dir;
    // A directory in the way can be neither renamed over nor opened for writing.
    QVERIFY(QDir(dir.path()).mkdir(u"result.log"_s));
    const ResultWrite write = writeResultLine(u"yes"_s, ResultPlace::WorkingDirectory);
    QVERIFY(!write.ok);
    // The path is filled in on failure too, since Form::writeResult() names it in its message.
    QCOMPARE(write.path, dir.filePath(u"result.log"_s));
    QVERIFY(!write.reason.isEmpty());
    QVERIFY(QFileInfo(dir.filePath(u"result.log"_s)).isDir());
}

// The host reads the line in the system's 8-bit code page, which on Windows is
// the ANSI code page, whatever the console's.
void TestResultFile::lineIsInTheAnsiCodePageOnWindows()
{
#ifdef Q_OS_WIN
    const QString text = u"Gr\u00fc\u00dfe \u00e9t\u00e9"_s;
    const std::wstring wide = text.toStdWString();
    char ansi[64] = {};
    // The explicit length leaves out the terminating null, so the count returned is exactly the
    // bytes of the text: 9 in code page 1252. A buffer too small would give 0.
    const int length = ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), int(wide.size()), ansi, sizeof(ansi),
                                             nullptr, nullptr);
    QVERIFY(length > 0);
    WorkingDirectory dir;
    QVERIFY(writeResultLine(text, ResultPlace::WorkingDirectory).ok);
    QCOMPARE(dir.read(u"result.log"_s), QByteArray(ansi, length) + "\r\n");
#else
    QSKIP("the ANSI code page is Windows'");
#endif
}

QTEST_GUILESS_MAIN(TestResultFile)
#include "test_result_file.moc"
