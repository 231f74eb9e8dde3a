/*
 * Tests the reading of map records and the messages made from its faults. Most cases feed bytes
 * through an in-memory buffer to readMapRecords; others use an endless device, to show that the
 * reading ends by itself, or real files and links through readMapData. Results are compared as
 * plain lists of integers, and a fault by its kind, record and field. The message tests carry a
 * fault on into describeReadFault, so they depend on both the reader and the wording.
 */
#include "endless_device.h"
#include "field_scanner.h"
#include "input_file.h"
#include "map_data.h"
#include "problem_text.h"
#include "window_test.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using rcx::pathsketch::describeReadFault;
using rcx::pathsketch::kMaxMapRecords;
using rcx::pathsketch::MapData;
using rcx::pathsketch::MapField;
using rcx::pathsketch::MapRecord;
using Kind = rcx::ReadFault::Kind;
using rcx::testing::EndlessDevice;

// One record as (distance, turn sign, duration), for QCOMPARE.
using RecordList = QList<QList<int>>;
Q_DECLARE_METATYPE(RecordList)
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(MapField)

// Where data.txt links to.
enum class LinkTarget { Fifo, DevZero, Folder, HugeFile };
// Together with the declarations above, this lets the types be used as columns of test data, which
// QFETCH reads back by type and name.
Q_DECLARE_METATYPE(LinkTarget)

namespace {

// The bytes are set before the buffer is opened, since QBuffer ignores setData while it is open.
// The default byte limit applies here.
MapData readBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return rcx::pathsketch::readMapRecords(&buffer);
}

// MapRecord has no comparison of its own, so its three fields are widened to int and put in a list
// that QCOMPARE can compare.
RecordList listOf(const QList<MapRecord> &records)
{
    RecordList list;
    for (const MapRecord &record : records)
        list.append({record.distance, record.turnSign, record.duration});
    return list;
}

// Each copy reads back as {10, -1, 9}, the direction 1 becoming a turn sign of -1. The checks on
// kept records rely on this value.
QByteArray repeatedRecords(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "10,1,9\r\n";
    return bytes;
}

} // namespace

// Qt Test calls a slot ending in _data first to fill the table, then runs the slot of the same
// name once per row. The column names there have to match the QFETCH names exactly.
class TestMapData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsWellFormedFiles_data();
    void readsWellFormedFiles();
    void stopsAtTheFirstFaultAndKeepsTheRecordsBefore_data();
    void stopsAtTheFirstFaultAndKeepsTheRecordsBefore();
    void neverReadsAnEndlessStreamWhole_data();
    void neverReadsAnEndlessStreamWhole();
    void readsNoFurtherThanTheByteLimit();
    void pipesDevicesAndHugeFilesAreNotRead_data();
    void pipesDevicesAndHugeFilesAreNotRead();
    void readsAFileByPath();
    void aMissingFileIsReportedNotThrown();
    void problemTextsNameFileRecordAndField_data();
    void problemTextsNameFileRecordAndField();
};

void TestMapData::readsWellFormedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<RecordList>("records");

    // The end of the file in front of a record's first field is a normal end, not a fault.
    QTest::newRow("empty file has no record") << QByteArray() << RecordList{};
    QTest::newRow("one record on one line") << QByteArray("10,1,9\r\n") << RecordList{{10, -1, 9}};
    QTest::newRow("direction above 0 turns -1, 0 and below turn +1")
        << QByteArray("1,5,2\n3,0,4\n5,-7,6\n") << RecordList{{1, -1, 2}, {3, 1, 4}, {5, 1, 6}};
    // A line feed separates fields just as a comma does, and a record is complete after three
    // fields: 10 1 9, then 20 0 5, then 30 -1 7. The last field counts although no line feed
    // follows it.
    QTest::newRow("fields are read regardless of lines")
        << QByteArray("10\n1\n9\n20,0\n5,30\n-1,7") << RecordList{{10, -1, 9}, {20, 1, 5}, {30, 1, 7}};
    // A leading plus sign is accepted, and both ends of the range are included.
    QTest::newRow("the 16-bit limits themselves are fields")
        << QByteArray("-32768,32767,+32767\n") << RecordList{{-32768, -1, 32767}};
    // A full table is no fault by itself; it takes one more record, as in the 101-record row
    // further down.
    QTest::newRow("exactly the most records the table holds")
        << repeatedRecords(kMaxMapRecords) << RecordList(kMaxMapRecords, {10, -1, 9});
}

void TestMapData::readsWellFormedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(RecordList, records);
    const MapData data = readBytes(bytes);
    // The message is built from the fault only if there is one, because dereferencing an empty
    // optional is undefined.
    QVERIFY2(!data.fault, qPrintable(data.fault ? describeReadFault(*data.fault, u"f"_s, 0) : QString()));
    QCOMPARE(listOf(data.records), records);
}

void TestMapData::stopsAtTheFirstFaultAndKeepsTheRecordsBefore_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("recordsKept");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("record");
    QTest::addColumn<MapField>("field");
    QTest::addColumn<QString>("fieldText");

    // The field and text given here are fillers: the test does not compare them for this kind.
    QTest::newRow("101 records keep the first 100")
        << repeatedRecords(kMaxMapRecords + 1) << kMaxMapRecords << Kind::TooManyRecords << 101
        << MapField::Distance << QString();
    // The third record is well formed, but it follows the fault and so must not appear among the
    // records.
    QTest::newRow("a word where a number belongs")
        << QByteArray("10,1,9\n20,abc,5\n30,0,5\n") << 1 << Kind::NotANumber << 2 << MapField::Direction
        << u"abc"_s;
    // Two commas in a row enclose an empty field. If it were skipped, the 9 would be taken for the
    // direction and the fault would be a different one.
    QTest::newRow("an empty field between commas")
        << QByteArray("10,,9\n") << 0 << Kind::NotANumber << 1 << MapField::Direction << QString();
    QTest::newRow("one above the 16-bit range")
        << QByteArray("32768,1,9\n") << 0 << Kind::OutOfRange << 1 << MapField::Distance << u"32768"_s;
    QTest::newRow("a direction field beyond 16 bits, though only its sign counts")
        << QByteArray("10,40000,9\n") << 0 << Kind::OutOfRange << 1 << MapField::Direction << u"40000"_s;
    // The line feed after 20 ends that field without starting an empty one, so the fault names
    // distance, the last field read, and carries no text.
    QTest::newRow("the file ends after a distance")
        << QByteArray("10,1,9\n20\n") << 1 << Kind::EndsInsideRecord << 2 << MapField::Distance << QString();
    QTest::newRow("the file ends after a direction")
        << QByteArray("10,1,9\n20,0") << 1 << Kind::EndsInsideRecord << 2 << MapField::Direction << QString();
}

void TestMapData::stopsAtTheFirstFaultAndKeepsTheRecordsBefore()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, recordsKept);
    QFETCH(Kind, kind);
    QFETCH(int, record);
    QFETCH(MapField, field);
    QFETCH(QString, fieldText);
    const MapData data = readBytes(bytes);
    QCOMPARE(data.records.size(), recordsKept);
    QVERIFY(data.fault);
    QCOMPARE(data.fault->kind, kind);
    QCOMPARE(data.fault->record, record);
    // With too many records no single field is to blame, so field and text are left unchecked.
    if (kind != Kind::TooManyRecords) {
        QCOMPARE(MapField(data.fault->field), field);
        QCOMPARE(rcx::shownFieldText(data.fault->fieldText, data.fault->fieldTruncated, 40), fieldText);
    }
    // What was kept is the true beginning of the run.
    for (const MapRecord &kept : data.records)
        QCOMPARE(listOf({kept}), (RecordList{{10, -1, 9}}));
}

void TestMapData::neverReadsAnEndlessStreamWhole_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<int>("recordsKept");
    QTest::addColumn<Kind>("kind");

    // The stream has no end, so the full table has to stop the reading; otherwise it would go on
    // to the default limit of 16777216 bytes. One hundred records of 7 bytes need just 700.
    QTest::newRow("endless records stop after the table is full")
        << QByteArray("10,1,9\n") << kMaxMapRecords << Kind::TooManyRecords;
}

void TestMapData::neverReadsAnEndlessStreamWhole()
{
    QFETCH(QByteArray, pattern);
    QFETCH(int, recordsKept);
    QFETCH(Kind, kind);
    EndlessDevice device(pattern);
    // No limit is passed, so that the stop comes from the record count and not from a small byte
    // limit.
    const MapData data = rcx::pathsketch::readMapRecords(&device);
    QCOMPARE(data.records.size(), recordsKept);
    QVERIFY(data.fault);
    QCOMPARE(data.fault->kind, kind);
    // QIODevice reads ahead in blocks of 16 KiB; far less than a megabyte was taken.
    QVERIFY2(device.delivered < 1024 * 1024, qPrintable(QString::number(device.delivered)));
}

// A file still being appended to is read up to the size it had when it was
// opened: the endless device plays the writer that never stops.
void TestMapData::readsNoFurtherThanTheByteLimit()
{
    // A field takes 2 bytes and a record 6, so the limit of 46 covers 7 records (42 bytes) and two
    // fields of the eighth. The limit acts as the end of the file, which therefore falls inside
    // record 8.
    EndlessDevice device("0\n");
    const MapData data = rcx::pathsketch::readMapRecords(&device, 7 * 6 + 4);
    QCOMPARE(data.records.size(), 7);
    QVERIFY(data.fault);
    QCOMPARE(data.fault->kind, Kind::EndsInsideRecord);
    QCOMPARE(data.fault->record, 8);
    // One block of read-ahead is allowed on top of the 46 bytes, since the device may be asked for
    // more than the reader uses.
    QVERIFY2(device.delivered <= 16 * 1024 + 46, qPrintable(QString::number(device.delivered)));
}

// data.txt as a link to something that is no regular file, or far too large:
// nothing is read, and the reason is given.
void TestMapData::pipesDevicesAndHugeFilesAreNotRead_data()
{
    // The "%1" in the text stands for the path, which is known only once the test has made its
    // temporary folder.
    QTest::addColumn<LinkTarget>("target");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text");
    // Opening a FIFO for reading normally waits until a writer appears, and /dev/zero has no end,
    // so a reader that took these for ordinary files would hang here or read on to its limit.
    QTest::newRow("a link to a FIFO") << LinkTarget::Fifo << Kind::CannotOpen
                                      << u"%1 could not be read: not a regular file. Nothing is drawn."_s;
    QTest::newRow("a link to /dev/zero") << LinkTarget::DevZero << Kind::CannotOpen
                                         << u"%1 could not be read: not a regular file. Nothing is drawn."_s;
    QTest::newRow("a link to a folder") << LinkTarget::Folder << Kind::CannotOpen
                                        << u"%1 could not be read: not a regular file. Nothing is drawn."_s;
    QTest::newRow("one byte over the size limit")
        << LinkTarget::HugeFile << Kind::TooLarge
        << u"%1 is 16777217 bytes long, far more than the 100 records the map holds; it is not read. "
           u"Nothing is drawn."_s;
}

void TestMapData::pipesDevicesAndHugeFilesAreNotRead()
{
    QFETCH(LinkTarget, target);
    QFETCH(Kind, kind);
    QFETCH(QString, text);
    if (!rcx::testing::kUnixFileKinds)
        QSKIP("links, pipes and devices are Unix file kinds");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.txt"_s);
    QString targetPath = dir.filePath(u"target"_s);
    switch (target) {
    case LinkTarget::Fifo: QVERIFY(rcx::testing::makeFifo(targetPath)); break;
    case LinkTarget::DevZero: targetPath = u"/dev/zero"_s; break;
    case LinkTarget::Folder: QVERIFY(QDir(dir.path()).mkdir(u"target"_s)); break;
    // The braces give the QFile its own scope, so that it is closed before the reader opens the
    // same file.
    case LinkTarget::HugeFile: {
        QFile file(targetPath);
        // The file begins with a well-formed record. That the records are empty below therefore
        // shows that the size was checked before any record was taken.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("10,1,9\n") == 7);
        QVERIFY(file.resize(rcx::kMaxInputFileSize + 1)); // sparse: quick to make
        break;
    }
    }
    // QFile::link takes the existing target first and the name of the new link second.
    QVERIFY(QFile::link(targetPath, path));
    const MapData data = rcx::pathsketch::readMapData(path);
    QVERIFY(data.records.isEmpty());
    QVERIFY(data.fault);
    QCOMPARE(data.fault->kind, kind);
    // The path can be filled in as it stands: this test is skipped where Unix file kinds do not
    // exist, and on Unix native separators are the slashes it already has.
    QCOMPARE(describeReadFault(*data.fault, path, 0), text.arg(path));
}

void TestMapData::readsAFileByPath()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("10,1,9\r\n20,0,4\r\n");
    // Closing writes out the buffered bytes; without it the reader might find an empty file.
    file.close();
    const MapData data = rcx::pathsketch::readMapData(path);
    QVERIFY(!data.fault);
    QCOMPARE(listOf(data.records), (RecordList{{10, -1, 9}, {20, 1, 4}}));
}

void TestMapData::aMissingFileIsReportedNotThrown()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.txt"_s);
    const MapData data = rcx::pathsketch::readMapData(path);
    QVERIFY(data.records.isEmpty());
    QVERIFY(data.fault);
    QCOMPARE(data.fault->kind, Kind::CannotOpen);
    // The wording of the reason may differ between systems, so the test asks just that there is
    // one and compares the message up to the point where it begins.
    QVERIFY(!data.fault->reason.isEmpty());
    QVERIFY(describeReadFault(*data.fault, path, 0)
                .startsWith(QDir::toNativeSeparators(path) + u" could not be read: "_s));
}

void TestMapData::problemTextsNameFileRecordAndField_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Two good records come before the fault in record 3, which gives the plural form; the next
    // two rows keep none and one, for the other two forms.
    QTest::newRow("not a number")
        << QByteArray("10,1,9\n20,1,9\n5,x,9\n")
        << u"/run/100%1/data.txt, record 3, direction field: \"x\" is not a whole number. "
           u"Records 1 to 2 are drawn."_s;
    QTest::newRow("out of range") << QByteArray("70000,1,9\n")
                                  << u"/run/100%1/data.txt, record 1, distance field: 70000 lies outside "
                                     u"-32768 to 32767. Only the start point is drawn."_s;
    QTest::newRow("ends inside a record")
        << QByteArray("10,1,9\n20,1\n")
        << u"/run/100%1/data.txt ends inside record 2, after its direction field. Only record 1 is drawn."_s;
    // The message gives the limit of 100 and not the 150 in the file, as the reading stops at
    // record 101 and does not count the rest.
    QTest::newRow("too many records")
        << repeatedRecords(150)
        << u"/run/100%1/data.txt holds more than 100 records. Records 1 to 100 are drawn."_s;
}

// No path is computed here: the number of records kept stands in for the number drawn, as if every
// point had been in range.
void TestMapData::problemTextsNameFileRecordAndField()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const MapData data = readBytes(bytes);
    QVERIFY(data.fault);
    // The "%1" in the folder name must come through as it stands.
    QCOMPARE(describeReadFault(*data.fault, u"/run/100%1/data.txt"_s, int(data.records.size())),
             text.replace(u"/run/100%1/data.txt"_s, QDir::toNativeSeparators(u"/run/100%1/data.txt"_s)));
}

// This main creates a QCoreApplication and no GUI application, so the test runs without a display.
QTEST_GUILESS_MAIN(TestMapData)
#include "test_map_data.moc"
