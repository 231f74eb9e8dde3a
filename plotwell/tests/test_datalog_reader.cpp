/*
 * Exercises the datalog reader from three sides: parsing records out of a device, finding the file
 * in a folder, and loading it from the working directory. The parsing tests feed bytes through an
 * in-memory, failing or endless device into a fresh SeriesTable, then check both the returned
 * fault and the records kept in the table. The lookup and load tests build real files, links and
 * modes in temporary folders, since the outcome depends on the file system. Most tests take their
 * rows from the slot of the same name ending in _data, whose column names and types must match the
 * QFETCH calls.
 */
#include "datalog_reader.h"
#include "endless_device.h"
#include "field_scanner.h"
#include "input_file.h"
#include "window_test.h"

#include <QBuffer>
#include <QDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

using namespace Qt::StringLiterals;

using namespace rcx::plotwell;
using rcx::ReadFault;
using FaultKind = ReadFault::Kind;
// Lets the type travel through a QTest column. The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(FaultKind)
using rcx::testing::EndlessDevice;
using rcx::testing::WorkingDirectory;

// A slot's value at a record, as a test expects it.
struct Cell {
    int slot;
    int record;
    int value;
};
Q_DECLARE_METATYPE(QList<Cell>)

// What stands in the folder under the looked-up name.
enum class Entry {
    File,
    // This entry and SystemFile are plain files that get an attribute afterwards; they are made
    // only where kUnixFileKinds is false.
    HiddenFile,
    SystemFile,
    Folder,
    // From here on the entries need Unix file kinds; elsewhere the lookup test skips their rows.
    Pipe,
    LinkToFile,
    LinkToPipe,
    LinkToDevice,
    LinkToFolder,
    DanglingLink
};
Q_DECLARE_METATYPE(Entry)

namespace {

// Builds count records that all write slot 1, one to a line, so record and line numbers agree. The
// remainder keeps each value within 16 bits however long the log: record 1999 holds 999 and record
// 2000 holds 0.
QByteArray records(int count)
{
    QByteArray log;
    for (int i = 1; i <= count; ++i)
        log += "0,1," + QByteArray::number(i % 1000) + "\r\n";
    return log;
}

// Parses bytes from memory with no explicit byte limit. The data is set before the buffer is
// opened because QBuffer ignores setData while open.
std::optional<rcx::ReadFault> readBytes(const QByteArray &bytes, SeriesTable &table)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readDatalogRecords(&buffer, table);
}

// A device whose bytes run out in a read error, as a failing disk does.
class FailingDevice : public QIODevice
{
public:
    // Opens itself, so a test can hand it to the reader straight after construction.
    explicit FailingDevice(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The error comes only once all bytes are delivered, so the reader gets every good record
        // first. Returning -1 rather than 0 is what makes this a failure and not an ordinary end
        // of input; the error string later appears in the fault's message.
        if (m_bytes.isEmpty()) {
            setErrorString(u"Input/output error"_s);
            return -1;
        }
        // Hands out no more than is left, so a read larger than the remaining bytes comes back
        // short and the next one fails.
        const qint64 n = std::min<qint64>(maxSize, m_bytes.size());
        memcpy(data, m_bytes.constData(), size_t(n));
        m_bytes.remove(0, n);
        return n;
    }
    // QIODevice declares this pure virtual, so it must exist even though the device is opened for
    // reading only.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
};

} // namespace

// QTest runs each private slot as a test, once per row where a _data slot exists. A test builds
// its own SeriesTable, so no state passes from one to the next.
class TestDatalogReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void seriesNames_data();
    void seriesNames();
    void readsRecords_data();
    void readsRecords();
    void faultKeepsRecordsBefore_data();
    void faultKeepsRecordsBefore();
    void describesFault_data();
    void describesFault();
    void readErrorKeepsRecordsBefore();
    void endlessInputIsNotReadWhole_data();
    void endlessInputIsNotReadWhole();
    void readsNoFurtherThanTheByteLimit_data();
    void readsNoFurtherThanTheByteLimit();
    void describesLinesBeyond32Bits();
    void lookupFindsOnlyExactName_data();
    void lookupFindsOnlyExactName();
    void unlistableFolderFindsTheFileByName_data();
    void unlistableFolderFindsTheFileByName();
    void missingFileSetsLoadFailed();
    void loadsFromWorkingDirectory();
    void unreadableFileIsReported();
    void tooLargeFileIsRefusedUnread();
};

// The rows take both ends of the variable and timer ranges, where an off-by-one in the slot layout
// would show: variables fill slots 0 to 31, timers 32 to 35, sensors 36 to 38, and slot 39 is the
// watch. Sensor names count from 1 although sensor numbers count from 0.
void TestDatalogReader::seriesNames_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::newRow("first variable") << 0 << "Var0";
    QTest::newRow("last variable") << 31 << "Var31";
    QTest::newRow("first timer") << 32 << "Tim0";
    QTest::newRow("last timer") << 35 << "Tim3";
    QTest::newRow("sensor 0 is Sen1") << 36 << "Sen1";
    QTest::newRow("sensor 2 is Sen3") << 38 << "Sen3";
    QTest::newRow("watch has no number") << 39 << "Watch";
}

void TestDatalogReader::seriesNames()
{
    QFETCH(int, slot);
    QFETCH(QString, name);
    SeriesTable table;
    QCOMPARE(table.name(slot), name);
}

// A record is source type, source number, value. The slot is the number plus a base chosen by
// type: 0 for type 0, 32 for type 1, 36 for type 9 and 39 for type 14. So "1,2,7" sets slot 34 to
// 7. Records count from 1, and each keeps the other slots' values from the record before.
void TestDatalogReader::readsRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("recordCount");
    QTest::addColumn<QList<Cell>>("cells");

    QTest::newRow("empty file") << QByteArray() << 0 << QList<Cell>{};
    QTest::newRow("one variable record")
        << QByteArray("0,5,100\r\n") << 1 << QList<Cell>{{5, 1, 100}, {4, 1, kNoValue}, {6, 1, kNoValue}};
    QTest::newRow("values carried forward")
        << QByteArray("1,2,7\r\n9,0,30\r\n1,2,8\r\n") << 3
        << QList<Cell>{{34, 1, 7}, {36, 1, kNoValue}, {34, 2, 7}, {36, 2, 30}, {34, 3, 8}, {36, 3, 30}};
    QTest::newRow("unknown type first goes to Var0")
        << QByteArray("5,3,11\n") << 1 << QList<Cell>{{0, 1, 11}};
    // For an unknown type the source number plays no part. "9,1,4" selects slot 37, so "5,0,9"
    // overwrites slot 37 with 9 and leaves slot 0 without a value.
    QTest::newRow("unknown type reuses the previous slot")
        << QByteArray("9,1,4\n5,0,9\n") << 2 << QList<Cell>{{37, 1, 4}, {37, 2, 9}, {0, 2, kNoValue}};
    // Slot 45 does not exist in the table, yet the record still counts: the total is 2 and slot 5
    // carries its 1 into record 2.
    QTest::newRow("slot beyond the table counts and changes nothing")
        << QByteArray("0,5,1\n0,45,3\n") << 2 << QList<Cell>{{5, 2, 1}};
    // The slot beyond the table is remembered too. The unknown type 7 reuses slot 45, not slot 0,
    // so its value is dropped as well.
    QTest::newRow("unknown type after a slot beyond the table changes nothing")
        << QByteArray("0,45,3\n7,0,4\n") << 2 << QList<Cell>{{0, 2, kNoValue}};
    QTest::newRow("negative slot changes nothing") << QByteArray("0,-1,3\n") << 1 << QList<Cell>{};
    // Numbers are not checked against the size of their group, so 32 + 4 gives slot 36. The input
    // also has no final line break, which must not lose the last record.
    QTest::newRow("timer 4 lands on the first sensor")
        << QByteArray("1,4,12") << 1 << QList<Cell>{{36, 1, 12}};
    QTest::newRow("sensor 3 lands on the watch") << QByteArray("9,3,5") << 1 << QList<Cell>{{39, 1, 5}};
    QTest::newRow("watch") << QByteArray("14,0,1234") << 1 << QList<Cell>{{39, 1, 1234}};
    // 39 + 32728 is 32767, the largest 16-bit slot number: outside the table, but no fault. One
    // higher is the overflow row in faultKeepsRecordsBefore_data.
    QTest::newRow("watch number at the edge of 16 bits names no slot")
        << QByteArray("14,32728,1") << 1 << QList<Cell>{};
    QTest::newRow("16-bit limits") << QByteArray("0,0,-32768\n0,1,32767") << 2
                                   << QList<Cell>{{0, 2, -32768}, {1, 2, 32767}};
    // The stored value equals kNoValue, so the table cannot tell this reading from a slot that was
    // never written.
    QTest::newRow("logged -9999 is stored as it is")
        << QByteArray("0,1,-9999") << 1 << QList<Cell>{{1, 1, kNoValue}};
    // A comma after the third field starts a new record just as a line break does, so line numbers
    // need not follow record numbers.
    QTest::newRow("two records on one line")
        << QByteArray("0,1,2,0,2,3") << 2 << QList<Cell>{{1, 2, 2}, {2, 2, 3}};
    // The largest log that reads without a fault; one more record gives TooManyRecords.
    QTest::newRow("exactly 2000 records")
        << records(2000) << 2000 << QList<Cell>{{1, 2000, 0}, {1, 1999, 999}};
}

void TestDatalogReader::readsRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, recordCount);
    QFETCH(QList<Cell>, cells);
    SeriesTable table;
    const auto fault = readBytes(bytes, table);
    // The conditional keeps the empty optional from being dereferenced when there is no fault.
    QVERIFY2(!fault, fault ? qPrintable(describeFault(*fault)) : "");
    QCOMPARE(table.recordCount(), recordCount);
    // Record 0 is the state before the first record, in which no slot has a value. The loop at the
    // end compares record 1 with it.
    for (int slot = 0; slot < kSlotCount; ++slot)
        QCOMPARE(table.value(slot, 0), kNoValue);
    for (const Cell &cell : cells) {
        QVERIFY2(table.value(cell.slot, cell.record) == cell.value,
                 qPrintable(u"slot %1, record %2: %3 instead of %4"_s.arg(cell.slot)
                                .arg(cell.record)
                                .arg(table.value(cell.slot, cell.record))
                                .arg(cell.value)));
    }
    // Every record changes one slot at most: all others are carried forward.
    for (int record = 1; record <= table.recordCount(); ++record) {
        // Adds up the comparisons as 0 or 1. Zero is allowed, since a record may repeat the slot's
        // value or name a slot outside the table.
        int changed = 0;
        for (int slot = 0; slot < kSlotCount; ++slot)
            changed += table.value(slot, record) != table.value(slot, record - 1);
        QVERIFY(changed <= 1);
    }
}

// Line and record count from 1 and point at the faulty record, so in these rows recordsKept is
// record minus 1. The good first record in many rows shows that a fault does not discard what came
// before.
void TestDatalogReader::faultKeepsRecordsBefore_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FaultKind>("kind");
    QTest::addColumn<int>("line");
    QTest::addColumn<RecordField>("field");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("recordsKept");

    using K = FaultKind;
    using F = RecordField;
    QTest::newRow("letters in a value")
        << QByteArray("0,1,5\n0,2,x7\n") << K::NotANumber << 2 << F::Value << 2 << "x7" << 1;
    QTest::newRow("sign without digits")
        << QByteArray("0,1,5\n-,1,5") << K::NotANumber << 2 << F::SourceType << 2 << "-" << 1;
    QTest::newRow("empty field between commas")
        << QByteArray("0,1,5\n0,,7\n") << K::NotANumber << 2 << F::SourceNumber << 2 << "" << 1;
    QTest::newRow("value above 16 bits")
        << QByteArray("0,1,5\r\n0,1,32768\r\n") << K::OutOfRange << 2 << F::Value << 2 << "32768" << 1;
    QTest::newRow("source type above 16 bits")
        << QByteArray("99999,1,5") << K::OutOfRange << 1 << F::SourceType << 1 << "99999" << 0;
    // A hundred digits must give OutOfRange, not a wrapped number. The text is cut to 24
    // characters with "..." added.
    QTest::newRow("far too many digits") << QByteArray("0,1," + QByteArray(100, '9')) << K::OutOfRange << 1
                                         << F::Value << 1 << QString(24, u'9') + u"..."_s << 0;
    // The field named here is the last one that was read, not the one that is missing: after a
    // lone "0" it is SourceType. The trailing line break does not count as an empty field.
    QTest::newRow("ends after a source type")
        << QByteArray("0,1,5\r\n0\r\n") << K::EndsInsideRecord << 2 << F::SourceType << 2 << "" << 1;
    QTest::newRow("ends after a source number")
        << QByteArray("0,1,5\n0,2") << K::EndsInsideRecord << 2 << F::SourceNumber << 2 << "" << 1;
    // The number fits in 16 bits by itself, but 32 + 32767 is 32799, which does not. The fault
    // therefore blames the source number, not the value.
    QTest::newRow("timer number overflows its slot")
        << QByteArray("0,1,5\n1,32767,4") << K::SlotOverflow << 2 << F::SourceNumber << 2 << "32767" << 1;
    // 39 + 32729 is 32768, the first sum that no longer fits in 16 bits.
    QTest::newRow("watch number overflows its slot")
        << QByteArray("14,32729,1") << K::SlotOverflow << 1 << F::SourceNumber << 1 << "32729" << 0;
    QTest::newRow("2001 records") << records(2001) << K::TooManyRecords << 2001 << F::SourceType << 2001 << ""
                                  << 2000;
    // The record limit is checked before the field is parsed, so the "x" gives TooManyRecords and
    // not NotANumber.
    QTest::newRow("a stray field after 2000 records")
        << records(2000) + "x" << K::TooManyRecords << 2001 << F::SourceType << 2001 << "" << 2000;
}

void TestDatalogReader::faultKeepsRecordsBefore()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FaultKind, kind);
    QFETCH(int, line);
    QFETCH(RecordField, field);
    QFETCH(int, record);
    QFETCH(QString, text);
    QFETCH(int, recordsKept);
    SeriesTable table;
    const auto fault = readBytes(bytes, table);
    QVERIFY(fault);
    QCOMPARE(fault->kind, kind);
    QCOMPARE(fault->line, line);
    // The fault holds its field as a plain number shared by its readers, so it is cast back to
    // this reader's enum before comparing.
    QCOMPARE(RecordField(fault->field), field);
    QCOMPARE(fault->record, record);
    QCOMPARE(rcx::shownFieldText(fault->fieldText, fault->fieldTruncated, 24), text);
    QCOMPARE(fault->recordsKept, recordsKept);
    QCOMPARE(table.recordCount(), recordsKept);
    // Checks that a kept record also has its value, not just that it is counted. Slot 1 holds 5 in
    // the rows that begin with "0,1,5" and 1 in those made by records(). With no records kept
    // there is no record 1 to look at.
    if (recordsKept > 0)
        QCOMPARE(table.value(1, 1), std::int16_t(bytes.startsWith("0,1,5") ? 5 : 1));
}

// The rows cover each wording of the closing sentence: no records, "the 1 record" in the singular,
// several records, and the first 2000 when the limit was hit.
void TestDatalogReader::describesFault_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number")
        << QByteArray("0,1,5\n0,1,5\n0,2,x7\n")
        << "datalog.dat, line 3: the value of record 3 is \"x7\", which is not a whole "
           "number.\nThe chart shows the 2 records read before it.";
    QTest::newRow("empty field") << QByteArray("0,,7\n")
                                 << "datalog.dat, line 1: the source number of record 1 is empty.\n"
                                    "The chart shows no records.";
    QTest::newRow("out of range")
        << QByteArray("0,1,5\n0,1,40000")
        << "datalog.dat, line 2: the value of record 2 is 40000, which lies outside "
           "-32768 to 32767.\nThe chart shows the 1 record read before it.";
    QTest::newRow("slot overflow")
        << QByteArray("9,32767,1")
        << "datalog.dat, line 1: the source number 32767 of record 1 names no source of "
           "type 9.\nThe chart shows no records.";
    QTest::newRow("ends inside a record") << QByteArray("0,1,5\n0,1,6\n9,0")
                                          << "datalog.dat ends inside record 3, on line 3, after its source "
                                             "number.\nThe chart shows the 2 records read before it.";
    // The escape and bell characters each come out as "?", while the printable ones between them
    // stay as they are.
    QTest::newRow("control characters in the field are shown escaped")
        << QByteArray("0,1,\x1b]0;x\x07\n")
        << "datalog.dat, line 1: the value of record 1 is \"?]0;x?\", which is not a whole number.\n"
           "The chart shows no records.";
    QTest::newRow("too many records")
        << records(2001)
        << "datalog.dat holds more than 2000 records; record 2001 starts on line "
           "2001.\nThe chart shows the first 2000 records.";
}

void TestDatalogReader::describesFault()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    SeriesTable table;
    const auto fault = readBytes(bytes, table);
    QVERIFY(fault);
    QCOMPARE(describeFault(*fault), message);
}

void TestDatalogReader::readErrorKeepsRecordsBefore()
{
    // The bytes stop inside record 3. The fault must still be ReadError rather than
    // EndsInsideRecord, since the input failed and did not end.
    FailingDevice device("0,1,5\n0,2,6\n0,3");
    SeriesTable table;
    const auto fault = readDatalogRecords(&device, table);
    QVERIFY(fault);
    QCOMPARE(fault->kind, FaultKind::ReadError);
    QCOMPARE(fault->recordsKept, 2);
    QCOMPARE(table.recordCount(), 2);
    QCOMPARE(describeFault(*fault), u"datalog.dat could not be read: Input/output error.\n"
                                    "The chart shows the 2 records read before it."_s);
}

void TestDatalogReader::endlessInputIsNotReadWhole_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<FaultKind>("kind");
    // Each record is 8 bytes, so the 2001st begins after 16000 bytes, far below the 256 KiB that
    // the test allows.
    QTest::newRow("endless records") << QByteArray("9,0,45\r\n") << FaultKind::TooManyRecords;
}

void TestDatalogReader::endlessInputIsNotReadWhole()
{
    QFETCH(QByteArray, pattern);
    QFETCH(FaultKind, kind);
    EndlessDevice device(pattern);
    SeriesTable table;
    const auto fault = readDatalogRecords(&device, table);
    QVERIFY(fault);
    QCOMPARE(fault->kind, kind);
    // It stops at the fault, a chunk or two in, not at the end of the input.
    QVERIFY2(device.delivered <= 256 * 1024, qPrintable(QString::number(device.delivered)));
}

void TestDatalogReader::readsNoFurtherThanTheByteLimit_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("recordsKept");
    QTest::addColumn<bool>("endsInsideRecord");
    // Each record is 6 bytes, so 60 bytes hold exactly ten and the limit acts as a normal end of
    // input, without a fault. At 63 the last three bytes are "0,1", which leaves record 11
    // unfinished.
    QTest::newRow("ends with the limit after whole records")
        << QByteArray("0,1,5\n") << qint64(60) << 10 << false;
    QTest::newRow("ends with the limit inside a record") << QByteArray("0,1,5\n") << qint64(63) << 10 << true;
}

// A file still being appended to is read up to the size it had when it was
// opened: the endless device plays the writer that never stops.
void TestDatalogReader::readsNoFurtherThanTheByteLimit()
{
    QFETCH(QByteArray, pattern);
    QFETCH(qint64, limit);
    QFETCH(int, recordsKept);
    QFETCH(bool, endsInsideRecord);
    EndlessDevice device(pattern);
    SeriesTable table;
    const auto fault = readDatalogRecords(&device, table, limit);
    QCOMPARE(table.recordCount(), recordsKept);
    QCOMPARE(fault.has_value(), endsInsideRecord);
    if (fault)
        QCOMPARE(fault->kind, FaultKind::EndsInsideRecord);
    // QIODevice reads ahead at most one buffer of 16 KiB beyond what was asked.
    QVERIFY2(device.delivered <= limit + 16 * 1024, qPrintable(QString::number(device.delivered)));
}

void TestDatalogReader::describesLinesBeyond32Bits()
{
    // Fails the build if the line counter is narrowed, which the run-time check below could miss
    // on a compiler that only warns.
    static_assert(std::is_same_v<decltype(ReadFault::line), qint64>, "lines are counted in 64 bits");
    ReadFault fault;
    fault.kind = FaultKind::NotANumber;
    // The cast comes before the shift because shifting a 32-bit int by 32 is undefined. Cut to 32
    // bits, the line would read 7 instead of 4294967303.
    fault.line = (qint64(1) << 32) + 7;
    fault.field = int(RecordField::Value);
    fault.record = 3;
    fault.fieldText = "x";
    fault.recordsKept = 2;
    QVERIFY2(describeFault(fault).startsWith(u"datalog.dat, line 4294967303: "_s),
             qPrintable(describeFault(fault)));
}

void TestDatalogReader::lookupFindsOnlyExactName_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("present");
    QTest::newRow("regular file") << Entry::File << u"datalog.dat"_s << true;
    // Windows opens DATALOG.DAT by the name datalog.dat, yet the name listed is not that one.
    QTest::newRow("upper case name") << Entry::File << u"DATALOG.DAT"_s << false;
    QTest::newRow("capitalised name") << Entry::File << u"Datalog.dat"_s << false;
    QTest::newRow("longer name") << Entry::File << u"datalog.dat.bak"_s << false;
    QTest::newRow("hidden file") << Entry::File << u".datalog.dat"_s << false;
    QTest::newRow("hidden attribute") << Entry::HiddenFile << u"datalog.dat"_s << false;
    QTest::newRow("system attribute") << Entry::SystemFile << u"datalog.dat"_s << false;
    QTest::newRow("folder of that name") << Entry::Folder << u"datalog.dat"_s << false;
    QTest::newRow("pipe of that name") << Entry::Pipe << u"datalog.dat"_s << false;
    QTest::newRow("link to a regular file") << Entry::LinkToFile << u"datalog.dat"_s << true;
    QTest::newRow("link to a pipe") << Entry::LinkToPipe << u"datalog.dat"_s << false;
    QTest::newRow("link to /dev/zero") << Entry::LinkToDevice << u"datalog.dat"_s << false;
    QTest::newRow("link to a folder") << Entry::LinkToFolder << u"datalog.dat"_s << false;
    QTest::newRow("link that points nowhere") << Entry::DanglingLink << u"datalog.dat"_s << false;
}

void TestDatalogReader::lookupFindsOnlyExactName()
{
    QFETCH(Entry, entry);
    QFETCH(QString, name);
    QFETCH(bool, present);
    // Hidden and system files are created like plain ones and then marked, so they share the File
    // case below.
    const bool attribute = entry == Entry::HiddenFile || entry == Entry::SystemFile;
    if (attribute && rcx::testing::kUnixFileKinds)
        QSKIP("file attributes are Windows' own");
    // Where Unix kinds are lacking, only plain files, folders and the attribute rows can be made.
    if (!rcx::testing::kUnixFileKinds && !attribute && entry != Entry::File && entry != Entry::Folder)
        QSKIP("pipes, devices and links are Unix file kinds");
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Links point at this second name, so the folder entry under test is the link itself.
    const QString target = dir.filePath(u"target"_s);
    switch (entry) {
    case Entry::File:
    case Entry::HiddenFile:
    case Entry::SystemFile: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0,1,5\r\n");
        file.close();
        if (attribute)
            QVERIFY(rcx::testing::setFileAttribute(path, entry == Entry::HiddenFile
                                                             ? rcx::testing::FileAttribute::Hidden
                                                             : rcx::testing::FileAttribute::System));
        break;
    }
    case Entry::Folder: QVERIFY(QDir(dir.path()).mkdir(name)); break;
    case Entry::Pipe: QVERIFY(rcx::testing::makeFifo(path)); break;
    // Opening for writing creates the target. It stays empty, so presence depends on the kind of
    // entry and not on its content.
    case Entry::LinkToFile: {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(target, path));
        break;
    }
    // The link has to be judged by what it leads to: opening a pipe that has no writer blocks the
    // reader.
    case Entry::LinkToPipe:
        QVERIFY(rcx::testing::makeFifo(target));
        QVERIFY(QFile::link(target, path));
        break;
    case Entry::LinkToDevice: QVERIFY(QFile::link(u"/dev/zero"_s, path)); break;
    case Entry::LinkToFolder:
        QVERIFY(QDir(dir.path()).mkdir(u"target"_s));
        QVERIFY(QFile::link(target, path));
        break;
    // The target is never created, so the link exists but leads to nothing.
    case Entry::DanglingLink: QVERIFY(QFile::link(target, path)); break;
    }
    QCOMPARE(datalogPresent(QDir(dir.path())), present);
}

#ifdef Q_OS_LINUX
namespace {

// While it lives, the calling thread acts without root's power over file
// modes (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), as a user's program would.
class FileModesApply
{
public:
    FileModesApply()
    {
        // The header's process id of 0 means the calling thread. If the call fails, m_lowered
        // stays false and the destructor changes nothing.
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        // Version 3 spreads the capabilities over two 32-bit words, and both of these bits lie in
        // the first. Only the effective set is lowered; the permitted set keeps them, which is
        // what lets the destructor raise them again.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~FileModesApply()
    {
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would restore the saved capabilities when it died, while the original still relies on
    // their being lowered.
    FileModesApply(const FileModesApply &) = delete;
    FileModesApply &operator=(const FileModesApply &) = delete;
    // True if file modes now bind this thread, either because the capabilities were dropped or
    // because it does not run as root. Callers must check it before trusting a result that depends
    // on modes.
    bool apply() const { return m_lowered || geteuid() != 0; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_lowered = false;
};

} // namespace
#endif

void TestDatalogReader::unlistableFolderFindsTheFileByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("present");
    QTest::newRow("datalog.dat opens by its name") << u"datalog.dat"_s << true;
    QTest::newRow("another case does not") << u"DATALOG.DAT"_s << false;
}

// A folder the user may enter but not list (mode --x): the file that opens
// by its name is charted.
void TestDatalogReader::unlistableFolderFindsTheFileByName()
{
#ifndef Q_OS_LINUX
    QSKIP("a folder that may be entered but not listed is made here with Linux's modes and capabilities");
#else
    QFETCH(QString, name);
    QFETCH(bool, present);
    WorkingDirectory dir;
    // The file is written before the mode changes, since without write permission on the folder it
    // could not be created afterwards.
    dir.write(name, "0,1,5\r\n");
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ExeOwner | QFile::ExeUser));
    SeriesTable table;
    DatalogLoad load;
    // Starts as true so that the check below fails, rather than passing unproven, if the modes
    // could not be made to apply.
    bool listed = true;
    {
        // The inner block ends this object's life before the folder is restored and the results
        // are checked, so only the listing and the load run with lowered capabilities.
        FileModesApply modes;
        if (modes.apply()) {
            // An empty listing proves that the folder really cannot be read, so the load must have
            // found the file by opening it.
            listed = !QDir(dir.path()).entryList(QDir::Files).isEmpty();
            load = readDatalog(table);
        }
    }
    // Restored before the first check, because a failing QVERIFY returns at once and would leave a
    // folder that cannot be listed for removal.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!listed);
    QCOMPARE(load.outcome, present ? LoadOutcome::Loaded : LoadOutcome::Missing);
    QCOMPARE(table.recordCount(), present ? 1 : 0);
#endif
}

void TestDatalogReader::missingFileSetsLoadFailed()
{
    WorkingDirectory dir;
#ifndef Q_OS_WIN // where DATALOG.DAT is datalog.dat
    // A near miss in the folder: where names are case-sensitive, the upper case file must not be
    // taken for datalog.dat.
    dir.write(u"DATALOG.DAT"_s, "0,1,5\r\n");
#endif
    SeriesTable table;
    const DatalogLoad load = readDatalog(table);
    QCOMPARE(load.outcome, LoadOutcome::Missing);
    // A missing file is an ordinary outcome and carries no fault, unlike a refused one, but the
    // table is marked as failed in both cases.
    QVERIFY(!load.fault);
    QVERIFY(table.loadFailed());
    QCOMPARE(table.recordCount(), 0);
    QCOMPARE(table.value(1, 0), kNoValue);
}

void TestDatalogReader::loadsFromWorkingDirectory()
{
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, "1,2,7\r\n9,0,30\r\n1,2,8\r\n0,1,x\r\n");
    SeriesTable table;
    const DatalogLoad load = readDatalog(table);
    QCOMPARE(load.outcome, LoadOutcome::Loaded);
    QVERIFY(load.fault);
    QCOMPARE(load.fault->line, 4);
    QVERIFY(!table.loadFailed());
    QCOMPARE(table.recordCount(), 3);
    QCOMPARE(table.value(34, 3), std::int16_t(8));
}

void TestDatalogReader::unreadableFileIsReported()
{
#ifdef Q_OS_UNIX
    if (geteuid() == 0)
        QSKIP("root reads every file");
#else
    QSKIP("Windows' permissions are no file mode bits");
#endif
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, "0,1,5\r\n");
    // An empty permission set takes every right away from the file, while the folder stays
    // writable and can still be cleaned up.
    QVERIFY(QFile::setPermissions(dir.filePath(u"datalog.dat"_s), {}));
    SeriesTable table;
    const DatalogLoad load = readDatalog(table);
    // As for a missing file, the window keeps its initial chart.
    QCOMPARE(load.outcome, LoadOutcome::Refused);
    QVERIFY(table.loadFailed());
    QVERIFY(load.fault);
    QCOMPARE(load.fault->kind, FaultKind::CannotOpen);
    QCOMPARE(describeFault(*load.fault), u"datalog.dat could not be read: Permission denied.\n"
                                         "The chart keeps its sample content."_s);
}

void TestDatalogReader::tooLargeFileIsRefusedUnread()
{
    WorkingDirectory dir;
    QFile file(dir.filePath(u"datalog.dat"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A valid record at the start makes the later count of 0 meaningful: had any of the file been
    // parsed, record 1 would be in the table.
    QCOMPARE(file.write("0,1,5\r\n"), qint64(7));
    // One byte over the limit, 16777217 in all, is the smallest size that is refused.
    QVERIFY(file.resize(rcx::kMaxInputFileSize + 1)); // sparse: quick to make
    file.close();
    SeriesTable table;
    const DatalogLoad load = readDatalog(table);
    QCOMPARE(load.outcome, LoadOutcome::Refused);
    QVERIFY(table.loadFailed());
    QCOMPARE(table.recordCount(), 0);
    QVERIFY(load.fault);
    QCOMPARE(load.fault->kind, FaultKind::TooLarge);
    QCOMPARE(describeFault(*load.fault),
             u"datalog.dat is 16777217 bytes long, far more than the 2000 records the chart "
             "holds; it is not read.\nThe chart keeps its sample content."_s);
}

// Runs under a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestDatalogReader)
#include "test_datalog_reader.moc"
