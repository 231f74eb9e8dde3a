// One table of bad input files, each given to both readers as the programs
// find it (datalog.dat in the working directory, data.txt beside the program),
// and to both windows. Every row says what each reader keeps and whether it
// reports a fault; none may crash, hang, grow without bound or keep a window
// from answering Esc for a second.
#include "chart_view.h"
#include "datalog_reader.h"
#include "fake_toolkit.h"
#include "input_file.h"
#include "map_data.h"
#include "pathsketch_window.h"
#include "plotwell_window.h"
#include "series_table.h"
#include "window_test.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rcx;
using namespace Qt::StringLiterals;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

// How a row's file is made.
enum class Make {
    Bytes,
    Repeat,        // the bytes again and again, up to 100 MB
    RepeatToLimit, // the bytes again and again, up to the largest file that is read
    OverLimit,     // one byte beyond the largest file that is read (sparse, so quick)
    Directory,
    Fifo,
    Unreadable,
    LinkToFifo,
    LinkToDevice, // a link to /dev/zero, which never ends
    LinkToDirectory,
};
constexpr qint64 kHugeSize = 100LL * 1024 * 1024;

// Esc must work within a second of any input, so no reading may hold the
// window up longer. The unoptimised sanitizer build runs several times slower
// and is held to a looser bound; the promise is the optimised program's.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kResponsiveMs = 5000;
#else
constexpr qint64 kResponsiveMs = 1000;
#endif

// The records column's other values: the file counts as missing, or it is
// there but refused unread (the window keeps its initial content).
constexpr int kMissing = -1;
constexpr int kRefused = -2;

// Fills the file with `bytes` again and again up to `size`: written in blocks, never held whole.
bool repeatTo(QFile &file, const QByteArray &bytes, qint64 size)
{
    QByteArray block;
    while (block.size() < 1024 * 1024)
        block += bytes;
    block.truncate(1024 * 1024 - 1024 * 1024 % bytes.size());
    for (qint64 written = 0; written < size; written += block.size()) {
        const QByteArray part = block.left(qsizetype(std::min<qint64>(block.size(), size - written)));
        if (file.write(part) != part.size())
            return false;
    }
    return true;
}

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
    case Make::Repeat:
    case Make::RepeatToLimit: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
               repeatTo(file, bytes, make == Make::Repeat ? kHugeSize : rcx::kMaxInputFileSize);
    }
    case Make::OverLimit: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
               file.resize(rcx::kMaxInputFileSize + 1);
    }
    case Make::LinkToFifo: {
        const QString fifo = folder + u"/pipe"_s;
        return mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0 && QFile::link(fifo, path);
    }
    case Make::LinkToDevice: return QFile::link(u"/dev/zero"_s, path);
    case Make::LinkToDirectory:
        return QDir(folder).mkdir(u"folder"_s) && QFile::link(folder + u"/folder"_s, path);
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

// The growth of the process's peak memory while a row is read. The peak only
// rises, so it is first brought down to the memory in use (Linux's clear_refs),
// after the memory earlier rows freed has gone back to the system: each row is
// measured by what it adds itself.
class PeakMemoryGrowth
{
public:
    PeakMemoryGrowth()
    {
        malloc_trim(0);
        m_reset = resetPeak();
        m_start = peakKiB();
    }
    // False where the peak could not be brought down: the growth would mean nothing.
    bool measured() const { return m_reset && m_start > 0; }
    long kib() const { return peakKiB() - m_start; }

    static bool resetPeak()
    {
        QFile clearRefs(u"/proc/self/clear_refs"_s);
        return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    }

private:
    static long peakKiB()
    {
        QFile status(u"/proc/self/status"_s);
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
        return -1;
    }

    bool m_reset = false;
    long m_start = -1;
};
// What reading one bad file may add: far less than the files of the table.
constexpr long kMemoryGrowthKiB = 64 * 1024;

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
    void plotwellWindow_data() { badFiles(); }
    void plotwellWindow();

private:
    void badFiles();
    void fileKinds();
    QString m_cannotReadSkip;
};

void TestBadInputFiles::initTestCase()
{
    if (geteuid() != 0 && getuid() != 0)
        m_cannotReadSkip = u"an unreadable file is only made as root here"_s;
}

// Each row: how the file is made, its bytes, then for plotwell the records kept
// (kMissing, kRefused) and whether a fault is shown, then the same for pathsketch.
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
    QTest::newRow("100 MB of records is refused unread")
        << Make::Repeat << QByteArray("0,1,2\n") << kRefused << true << kRefused << true;
    QTest::newRow("100 MB in one field is refused unread")
        << Make::Repeat << QByteArray("7") << kRefused << true << kRefused << true;
    QTest::newRow("one byte over the size limit is refused unread")
        << Make::OverLimit << QByteArray("0,1,2\n") << kRefused << true << kRefused << true;
    QTest::newRow("records up to the size limit")
        << Make::RepeatToLimit << QByteArray("0,1,2\n") << 2000 << true << 100 << true;
    QTest::newRow("blank lines up to the size limit are read whole, in time")
        << Make::RepeatToLimit << QByteArray(" \r\n") << 0 << false << 0 << false;
    QTest::newRow("leading zeros up to the size limit are one number")
        << Make::RepeatToLimit << QByteArray("0") << 0 << true << 0 << true;
    QTest::newRow("thirty leading zeros are judged by the value")
        << Make::Bytes << QByteArray("000000000000000000000000000005,1,2\n") << 1 << false << 1 << false;
    QTest::newRow("byte-order mark") << Make::Bytes
                                     << QByteArray("\xEF\xBB\xBF"
                                                   "0,5,100\r\n1,2,7\r\n")
                                     << 2 << false << 2 << false;
    QTest::newRow("CR-only line ends")
        << Make::Bytes << QByteArray("0,5,100\r1,2,7\r") << 2 << false << 2 << false;
    QTest::newRow("blank lines and a comma at the start of a line")
        << Make::Bytes << QByteArray("\r\n\r\n,0,5,100\r\n \t \r\n,1,2,7,\r\n\r\n") << 2 << false << 2
        << false;
    QTest::newRow("control characters in a bad field")
        << Make::Bytes << QByteArray("0,5,100\n\x1b[2J\x07,1,2\n") << 1 << true << 1 << true;
    QTest::newRow("value of 40000") << Make::Bytes << QByteArray("0,5,100\n0,5,40000\n") << 1 << true << 1
                                    << true;
    QTest::newRow("abc") << Make::Bytes << QByteArray("abc\n") << 0 << true << 0 << true;
    QTest::newRow("1e3") << Make::Bytes << QByteArray("0,1,1e3\n") << 0 << true << 0 << true;
    QTest::newRow("&H10") << Make::Bytes << QByteArray("0,1,&H10\n") << 0 << true << 0 << true;
    QTest::newRow("negative numbers")
        << Make::Bytes << QByteArray("-5,-3,-100\n0,-1,-32768\n") << 2 << false << 2 << false;
    fileKinds();
}

// The rows of files that are no regular file, or one that cannot be read.
void TestBadInputFiles::fileKinds()
{
    QTest::newRow("a directory of that name")
        << Make::Directory << QByteArray() << kMissing << false << kMissing << false;
    QTest::newRow("a FIFO of that name")
        << Make::Fifo << QByteArray() << kMissing << false << kMissing << false;
    QTest::newRow("a link to a FIFO")
        << Make::LinkToFifo << QByteArray() << kMissing << false << kMissing << false;
    QTest::newRow("a link to /dev/zero")
        << Make::LinkToDevice << QByteArray() << kMissing << false << kMissing << false;
    QTest::newRow("a link to a directory")
        << Make::LinkToDirectory << QByteArray() << kMissing << false << kMissing << false;
    QTest::newRow("a file that cannot be read")
        << Make::Unreadable << QByteArray("0,5,100\n") << kRefused << true << kRefused << true;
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
    QVERIFY(makeFile(dir.path(), u"datalog.dat"_s, make, bytes));

    plotwell::SeriesTable table;
    const PeakMemoryGrowth memory;
    QVERIFY2(memory.measured(), "the peak memory could not be brought down to measure the row");
    QElapsedTimer timer;
    timer.start();
    const plotwell::DatalogLoad load =
        asOrdinaryUser(make == Make::Unreadable, [&] { return plotwell::readDatalog(table); });
    // Inside the window the reading holds up Esc.
    QVERIFY2(timer.elapsed() < kResponsiveMs, qPrintable(u"the reading took %1 ms"_s.arg(timer.elapsed())));
    QVERIFY2(memory.kib() < kMemoryGrowthKiB,
             qPrintable(u"the reading grew the memory by %1 KiB"_s.arg(memory.kib())));

    if (datalogRecords == kMissing) {
        QCOMPARE(load.outcome, plotwell::LoadOutcome::Missing);
        QVERIFY(!load.fault);
        QVERIFY(table.loadFailed());
        return;
    }
    if (datalogRecords == kRefused) {
        QCOMPARE(load.outcome, plotwell::LoadOutcome::Refused);
        QVERIFY(table.loadFailed());
        QCOMPARE(table.recordCount(), 0);
        QVERIFY(load.fault);
        QVERIFY2(plotwell::describeFault(*load.fault).startsWith(u"datalog.dat "_s),
                 qPrintable(plotwell::describeFault(*load.fault)));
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
    QVERIFY(makeFile(dir.path(), u"data.txt"_s, make, bytes));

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
    QVERIFY2(timer.elapsed() < kResponsiveMs, qPrintable(u"the drawing took %1 ms"_s.arg(timer.elapsed())));

    if (mapRecords == kMissing) {
        QCOMPARE(fake.messages, QStringList{form.dataPath() + u" not found"_s});
        QCOMPARE(fake.terminations, 1);
        return;
    }
    QCOMPARE(fake.terminations, 0);
    QCOMPARE(fake.messages.size(), mapFault ? 1 : 0);
    if (mapFault)
        QVERIFY2(fake.messages.first().contains(form.dataPath()), qPrintable(fake.messages.first()));
    // A point for the start and one for every record kept; nothing at all
    // when the file was not read.
    QCOMPARE(form.drawnPath().size(), mapRecords == kRefused ? 0 : mapRecords + 1);

    // The reader alone keeps the same records.
    const PeakMemoryGrowth memory;
    QVERIFY2(memory.measured(), "the peak memory could not be brought down to measure the row");
    const pathsketch::MapData data =
        asOrdinaryUser(make == Make::Unreadable, [&] { return pathsketch::readMapData(form.dataPath()); });
    QVERIFY2(memory.kib() < kMemoryGrowthKiB,
             qPrintable(u"the reading grew the memory by %1 KiB"_s.arg(memory.kib())));
    QCOMPARE(data.records.size(), mapRecords == kRefused ? 0 : mapRecords);
    QCOMPARE(data.fault.has_value(), mapFault);
}

// The window's start-up load of the same file: a file that counts as missing
// gets the missing-file message, one refused unread a message of its own, and
// both keep the initial chart; any other shows what was read.
void TestBadInputFiles::plotwellWindow()
{
    QFETCH(Make, make);
    QFETCH(QByteArray, bytes);
    QFETCH(int, datalogRecords);
    QFETCH(bool, datalogFault);
    if (make == Make::Unreadable && !m_cannotReadSkip.isEmpty())
        QSKIP(qPrintable(m_cannotReadSkip));
    WorkingDirectory dir;
    QVERIFY(makeFile(dir.path(), u"datalog.dat"_s, make, bytes));

    FakeToolkit fake;
    plotwell::PlotwellWindow form;
    auto *chart = form.findChild<plotwell::ChartView *>();
    auto *loadTimer = form.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(chart && loadTimer);
    QElapsedTimer timer;
    const bool ended = asOrdinaryUser(make == Make::Unreadable, [&] {
        form.show();
        timer.start();
        return QTest::qWaitFor([&] { return !loadTimer->isActive(); }, 10000);
    });
    QVERIFY2(ended, "the load never ended");
    QVERIFY2(timer.elapsed() < kResponsiveMs, qPrintable(u"the load took %1 ms"_s.arg(timer.elapsed())));

    const bool initialChart = datalogRecords == kMissing || datalogRecords == kRefused;
    QCOMPARE(form.seriesTable().loadFailed(), initialChart);
    if (initialChart) {
        QCOMPARE(chart->grid().columnCount(), 40);
        QCOMPARE(chart->grid().columnLabel(1), u"C1"_s);
        QCOMPARE(chart->grid().rowCount(), 120);
    } else {
        QCOMPARE(form.seriesTable().recordCount(), datalogRecords);
        QCOMPARE(chart->grid().rowCount(), datalogRecords);
    }
    if (datalogRecords == kMissing) {
        QCOMPARE(fake.messages, QStringList{u"File datalog.dat (containing the datalog) not found"_s});
        return;
    }
    QCOMPARE(fake.messages.size(), datalogFault ? 1 : 0);
    for (const QString &message : std::as_const(fake.messages)) {
        QVERIFY2(message.startsWith(u"datalog.dat"_s), qPrintable(message));
        // Shown as the person can read it: no control character reaches the box.
        for (const QChar c : message)
            QVERIFY2(c == u'\n' || c.isPrint(), qPrintable(message));
    }
}

QTEST_MAIN(TestBadInputFiles)
#include "test_bad_input_files.moc"
