// One table of bad input files, each given to both readers as the programs
// find it (datalog.dat in the working directory, data.txt beside the program).
// Every row says what each reader keeps and whether it reports a fault; none
// may crash, hang or grow without bound.
#include "datalog_reader.h"
#include "fake_toolkit.h"
#include "map_data.h"
#include "pathsketch_window.h"
#include "series_table.h"
#include "window_test.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rcx;
using namespace Qt::StringLiterals;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

// How a row's file is made.
enum class Make { Bytes, Repeat, Directory, Fifo, Unreadable };
constexpr qint64 kHugeSize = 100LL * 1024 * 1024;

// Writes the row's file under `name` in `folder`.
bool makeFile(const QString &folder, const QString &name, Make make, const QByteArray &bytes)
{
    const QString path = folder + u'/' + name;
    switch (make) {
    case Make::Directory: return QDir(folder).mkdir(name);
    case Make::Fifo: return mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    case Make::Bytes:
    case Make::Unreadable: {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        file.close();
        if (make == Make::Bytes)
            return true;
        // The folder stays open to everybody, only the file is closed.
        return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                 QFile::ExeOther) &&
               file.setPermissions(QFile::Permissions());
    }
    case Make::Repeat: {
        // `bytes` again and again, up to 100 MB: written in blocks, never held whole.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QByteArray block;
        while (block.size() < 1024 * 1024)
            block += bytes;
        for (qint64 written = 0; written < kHugeSize; written += block.size()) {
            if (file.write(block) != block.size())
                return false;
        }
        return true;
    }
    }
    return false;
}

// Runs `read` as an ordinary user where the row wants an unreadable file, since
// the tests run as root and root reads everything.
template <typename Read> auto asOrdinaryUser(bool ordinary, Read read)
{
    constexpr int kNobody = 65534;
    if (ordinary && (setegid(kNobody) != 0 || seteuid(kNobody) != 0))
        qFatal("could not give up root for the unreadable file");
    auto result = read();
    if (ordinary && (seteuid(0) != 0 || setegid(0) != 0))
        qFatal("could not take root back");
    return result;
}

long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QByteArray records(int count, const QByteArray &record)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += record;
    return text;
}

} // namespace

class TestBadInputFiles : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void initTestCase();
    void datalogReader_data() { badFiles(); }
    void datalogReader();
    void mapReader_data() { badFiles(); }
    void mapReader();

private:
    void badFiles();
    QString m_cannotReadSkip;
};

void TestBadInputFiles::initTestCase()
{
    if (geteuid() != 0 && getuid() != 0)
        m_cannotReadSkip = QStringLiteral("an unreadable file is only made as root here");
}

// Each row: how the file is made, its bytes, then for plotwell the records kept
// (-1: reported missing) and whether a fault is shown, then the same for pathsketch.
void TestBadInputFiles::badFiles()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("datalogRecords");
    QTest::addColumn<bool>("datalogFault");
    QTest::addColumn<int>("mapRecords");
    QTest::addColumn<bool>("mapFault");

    QTest::newRow("empty") << Make::Bytes << QByteArray() << 0 << false << 0 << false;
    QTest::newRow("blanks only") << Make::Bytes << QByteArray("   \n \t \n") << 0 << false << 0 << false;
    QTest::newRow("CR LF line ends") << Make::Bytes << QByteArray("0,5,100\r\n1,2,7\r\n") << 2 << false << 2
                                     << false;
    QTest::newRow("LF line ends") << Make::Bytes << QByteArray("0,5,100\n1,2,7\n") << 2 << false << 2
                                  << false;
    QTest::newRow("trailing comma") << Make::Bytes << QByteArray("0,5,100,\n") << 1 << false << 1 << false;
    QTest::newRow("truncated record")
        << Make::Bytes << QByteArray("0,5,100\n1,2\n") << 1 << true << 1 << true;
    QTest::newRow("2001 records") << Make::Bytes << records(2001, "0,1,2\n") << 2000 << true << 100 << true;
    QTest::newRow("100 MB of records")
        << Make::Repeat << QByteArray("0,1,2\n") << 2000 << true << 100 << true;
    QTest::newRow("100 MB in one field") << Make::Repeat << QByteArray("7") << 0 << true << 0 << true;
    QTest::newRow("value of 40000") << Make::Bytes << QByteArray("0,5,100\n0,5,40000\n") << 1 << true << 1
                                    << true;
    QTest::newRow("abc") << Make::Bytes << QByteArray("abc\n") << 0 << true << 0 << true;
    QTest::newRow("1e3") << Make::Bytes << QByteArray("0,1,1e3\n") << 0 << true << 0 << true;
    QTest::newRow("&H10") << Make::Bytes << QByteArray("0,1,&H10\n") << 0 << true << 0 << true;
    QTest::newRow("negative numbers")
        << Make::Bytes << QByteArray("-5,-3,-100\n0,-1,-32768\n") << 2 << false << 2 << false;
    QTest::newRow("a directory of that name")
        << Make::Directory << QByteArray() << -1 << false << -1 << false;
    QTest::newRow("a FIFO of that name") << Make::Fifo << QByteArray() << -1 << false << -1 << false;
    QTest::newRow("a file that cannot be read")
        << Make::Unreadable << QByteArray("0,5,100\n") << 0 << true << 0 << true;
}

void TestBadInputFiles::datalogReader()
{
    QFETCH(Make, make);
    QFETCH(QByteArray, bytes);
    QFETCH(int, datalogRecords);
    QFETCH(bool, datalogFault);
    if (make == Make::Unreadable && !m_cannotReadSkip.isEmpty())
        QSKIP(qPrintable(m_cannotReadSkip));
    WorkingDirectory dir;
    QVERIFY(makeFile(dir.path(), QStringLiteral("datalog.dat"), make, bytes));

    plotwell::SeriesTable table;
    const long memoryBefore = peakMemoryKiB();
    QElapsedTimer timer;
    timer.start();
    const plotwell::DatalogLoad load =
        asOrdinaryUser(make == Make::Unreadable, [&] { return plotwell::ReadDatalog(table); });
    QVERIFY2(timer.elapsed() < 10000, "the reading took too long");
    QVERIFY2(peakMemoryKiB() - memoryBefore < 64 * 1024, "the reading grew the memory");

    if (datalogRecords < 0) {
        QCOMPARE(load.outcome, plotwell::LoadOutcome::Missing);
        QVERIFY(table.loadFailed());
        return;
    }
    QCOMPARE(load.outcome, plotwell::LoadOutcome::Loaded);
    QCOMPARE(table.recordCount(), datalogRecords);
    QCOMPARE(load.fault.has_value(), datalogFault);
    if (load.fault) {
        QCOMPARE(load.fault->recordsKept, datalogRecords);
        QVERIFY(!plotwell::describeFault(*load.fault).isEmpty());
    }
}

void TestBadInputFiles::mapReader()
{
    QFETCH(Make, make);
    QFETCH(QByteArray, bytes);
    QFETCH(int, mapRecords);
    QFETCH(bool, mapFault);
    if (make == Make::Unreadable && !m_cannotReadSkip.isEmpty())
        QSKIP(qPrintable(m_cannotReadSkip));
    WorkingDirectory dir;
    QVERIFY(makeFile(dir.path(), QStringLiteral("data.txt"), make, bytes));

    // Through the window, which looks the file up as the program does.
    FakeToolkit fake;
    pathsketch::PathsketchWindow form;
    form.setDataDirectory(dir.path());
    form.show();
    auto *drawButton = form.findChild<QPushButton *>(u"todraw"_s);
    QVERIFY(drawButton);
    QElapsedTimer timer;
    timer.start();
    asOrdinaryUser(make == Make::Unreadable, [&] {
        QTest::mouseClick(drawButton, Qt::LeftButton);
        return 0;
    });
    QVERIFY2(timer.elapsed() < 10000, "the drawing took too long");

    if (mapRecords < 0) {
        QCOMPARE(fake.messages, QStringList{form.dataPath() + QStringLiteral(" not found")});
        QCOMPARE(fake.terminations, 1);
        return;
    }
    QCOMPARE(fake.terminations, 0);
    QCOMPARE(fake.messages.size(), mapFault ? 1 : 0);
    if (mapFault)
        QVERIFY2(fake.messages.first().contains(form.dataPath()), qPrintable(fake.messages.first()));
    // A point for the start and one for every record kept; nothing at all
    // when the file could not be opened.
    QCOMPARE(form.drawnPath().size(), make == Make::Unreadable ? 0 : mapRecords + 1);

    // The reader alone keeps the same records.
    const pathsketch::MapData data =
        asOrdinaryUser(make == Make::Unreadable, [&] { return pathsketch::ReadMapData(form.dataPath()); });
    QCOMPARE(data.records.size(), mapRecords);
    QCOMPARE(data.problem.has_value(), mapFault);
}

QTEST_MAIN(TestBadInputFiles)
#include "test_bad_input_files.moc"
