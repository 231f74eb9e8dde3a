/*
 * Loads the datalog into a SeriesTable and puts load faults into words. readDatalog looks the file
 * up, opens it and hands the device to readDatalogRecords, which takes fields one by one from a
 * FieldScanner and appends a record for every three. The first fault ends the reading and travels
 * back as a ReadFault, while the table keeps the records already appended. describeFault later
 * builds the message from that ReadFault alone, so the fault must carry its own position, text and
 * count of records kept.
 */
#include "datalog_reader.h"

#include "field_scanner.h"
#include "input_file.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

namespace {

// How much of an offending field the message shows.
constexpr qsizetype kShownFieldLength = 24;

QString chartShownKept()
{
    return u"The chart shown is kept."_s;
}

// The offset of a source type's first slot; -1 for a type that names no slot.
int slotOffset(int sourceType)
{
    // The source number is added to this offset, so timer 2 (type 1) lands in slot 34.
    switch (sourceType) {
    case 0: return 0;   // variables
    case 1: return 32;  // timers
    case 9: return 36;  // sensors
    case 14: return 39; // watch
    default: return -1;
    }
}

QString fieldName(RecordField field)
{
    switch (field) {
    case RecordField::SourceType: return u"source type"_s;
    case RecordField::SourceNumber: return u"source number"_s;
    case RecordField::Value: return u"value"_s;
    }
    // Reached for a number outside the enumerators: describeFault casts the field before it looks
    // at the kind, and some kinds name no field.
    return {};
}

QString recordsShown(const ReadFault &fault, LoadPurpose purpose)
{
    // A reload charts only what it read; without a record, the chart as it was stays.
    const bool nothingCharted = fault.kind == ReadFault::Kind::CannotOpen ||
                                fault.kind == ReadFault::Kind::TooLarge || fault.recordsKept == 0;
    // Tested first, because the sentences below speak of sample content or of an empty chart,
    // which hold for a first load only.
    if (purpose == LoadPurpose::Reload && nothingCharted)
        return chartShownKept();
    if (fault.kind == ReadFault::Kind::CannotOpen || fault.kind == ReadFault::Kind::TooLarge)
        return u"The chart keeps its sample content."_s;
    if (fault.kind == ReadFault::Kind::TooManyRecords)
        return u"The chart shows the first %1 records."_s.arg(fault.recordsKept);
    if (fault.recordsKept == 0)
        return u"The chart shows no records."_s;
    if (fault.recordsKept == 1)
        return u"The chart shows the 1 record read before it."_s;
    return u"The chart shows the %1 records read before it."_s.arg(fault.recordsKept);
}

// A fault at that line and field of the record being read, after those the table keeps.
ReadFault recordFault(ReadFault::Kind kind, qint64 line, int field, const SeriesTable &table)
{
    ReadFault f;
    f.kind = kind;
    f.line = line;
    f.field = field;
    // Records count from 1: with 16 in the table, the fault belongs to record 17 and 16 are kept.
    f.record = table.recordCount() + 1;
    f.recordsKept = table.recordCount();
    return f;
}

} // namespace

bool datalogPresent(const QDir &folder)
{
    return holdsRegularFileNamed(folder, QString::fromLatin1(kDatalogFileName));
}

std::optional<ReadFault> readDatalogRecords(QIODevice *device, SeriesTable &table, qint64 byteLimit)
{
    table.clear();
    FieldScanner scanner(device, byteLimit);
    std::int16_t fields[3] = {};
    qint64 fieldLines[3] = {};
    int fieldCount = 0;
    int currentSlot = 0; // kept from record to record: unknown source types reuse it

    const auto fault = [&](ReadFault::Kind kind, qint64 line, int field) {
        return recordFault(kind, line, field, table);
    };
    // Passes the scanner itself, for faults in the field just scanned; the lambda above takes an
    // explicit line, for faults that belong to an earlier field or to none.
    const auto atField = [&](ReadFault::Kind kind) {
        return fieldFault(kind, scanner, table.recordCount() + 1, fieldCount);
    };

    for (;;) {
        switch (scanner.next()) {
        case FieldScanner::Step::End:
            // A partly filled record at the end is a fault placed at its last complete field: a
            // file ending after "0,5" has fieldCount 2, so field 1, the source number, is reported
            // with its line. With fieldCount 0 the file ended between records.
            if (fieldCount > 0)
                return fault(ReadFault::Kind::EndsInsideRecord, fieldLines[fieldCount - 1], fieldCount - 1);
            return std::nullopt;
        case FieldScanner::Step::ReadError: {
            ReadFault f = fault(ReadFault::Kind::ReadError, 0, fieldCount);
            f.reason = device->errorString();
            return f;
        }
        case FieldScanner::Step::EmptyField: return atField(ReadFault::Kind::NotANumber);
        case FieldScanner::Step::Field: break;
        }

        // Checked when a further record's first field turns up, not after an append, so a file
        // with exactly kMaxRecords records still ends without a fault. It precedes the verdict, so
        // that field is reported as one record too many even if it is not a number.
        if (fieldCount == 0 && table.recordCount() == kMaxRecords)
            return fault(ReadFault::Kind::TooManyRecords, scanner.fieldLine(), fieldCount);
        switch (scanner.verdict()) {
        case FieldVerdict::NotANumber: return atField(ReadFault::Kind::NotANumber);
        case FieldVerdict::OutOfRange: return atField(ReadFault::Kind::OutOfRange);
        case FieldVerdict::Number: break;
        }
        fields[fieldCount] = scanner.value();
        fieldLines[fieldCount] = scanner.fieldLine();
        if (++fieldCount < 3)
            continue;
        fieldCount = 0;

        const int offset = slotOffset(fields[0]);
        // An unlisted source type skips this block, and its value goes to the slot of the record
        // before: after 0,5,1 the record 7,3,42 puts 42 into slot 5 as well. Before any listed
        // type, that slot is 0.
        if (offset >= 0) {
            const int slot = fields[1] + offset;
            // The sum is formed in int, so it can pass the 16-bit limit without wrapping: sensor
            // number 32760 gives 32796 and is refused.
            if (slot > 32767) {
                ReadFault f =
                    fault(ReadFault::Kind::SlotOverflow, fieldLines[1], int(RecordField::SourceNumber));
                // The scanner has already moved on to the value field, so the text is rebuilt from
                // the stored number.
                f.fieldText = QByteArray::number(fields[1]);
                f.sourceType = fields[0];
                return f;
            }
            currentSlot = slot;
        }
        table.appendRecord(currentSlot, fields[2]);
    }
}

DatalogLoad readDatalog(SeriesTable &table)
{
    // Cleared before the lookup, so that the early returns below leave no records of a previous
    // load.
    table.clear();
    DatalogLoad load;
    if (!datalogPresent(QDir::current())) {
        table.setLoadFailed(true);
        load.outcome = LoadOutcome::Missing;
        return load;
    }
    const InputFile input = openInputFile(QString::fromLatin1(kDatalogFileName));
    if (input.status == InputFile::Status::NotRegular) {
        // Replaced by a pipe or a device since the lookup: no datalog either.
        table.setLoadFailed(true);
        load.outcome = LoadOutcome::Missing;
        return load;
    }
    if (input.status != InputFile::Status::Opened) {
        load.fault = openFault(input);
        table.setLoadFailed(true);
        load.outcome = LoadOutcome::Refused;
        return load;
    }
    // Loaded does not mean free of faults: a fault partway through is returned beside this
    // outcome, with the earlier records in the table.
    load.outcome = LoadOutcome::Loaded;
    // Only what the file held when it was opened: a log still being written to never ends.
    load.fault = readDatalogRecords(input.file.get(), table, input.size);
    return load;
}

QString describeFault(const ReadFault &fault, LoadPurpose purpose)
{
    const QString file = QString::fromLatin1(kDatalogFileName);
    const QString field = fieldName(RecordField(fault.field));
    const QString text = shownFieldText(fault.fieldText, fault.fieldTruncated, kShownFieldLength);
    QString what;
    switch (fault.kind) {
    case ReadFault::Kind::NotANumber:
        // The field's text goes in last. Each arg call replaces the lowest-numbered marker left,
        // so file content such as "%4" put in earlier would be taken for a marker.
        what = fault.fieldText.isEmpty()
                   ? u"%1, line %2: the %3 of record %4 is empty."_s.arg(file)
                         .arg(fault.line)
                         .arg(field)
                         .arg(fault.record)
                   : u"%1, line %2: the %3 of record %4 is \"%5\", which is not a whole number."_s.arg(file)
                         .arg(fault.line)
                         .arg(field)
                         .arg(fault.record)
                         .arg(text);
        break;
    case ReadFault::Kind::OutOfRange:
        what = u"%1, line %2: the %3 of record %4 is %5, which lies outside -32768 to 32767."_s.arg(file)
                   .arg(fault.line)
                   .arg(field)
                   .arg(fault.record)
                   .arg(text);
        break;
    case ReadFault::Kind::SlotOverflow:
        what = u"%1, line %2: the source number %3 of record %4 names no source of type %5."_s.arg(file)
                   .arg(fault.line)
                   .arg(text)
                   .arg(fault.record)
                   .arg(fault.sourceType);
        break;
    case ReadFault::Kind::EndsInsideRecord:
        what = u"%1 ends inside record %2, on line %3, after its %4."_s.arg(file)
                   .arg(fault.record)
                   .arg(fault.line)
                   .arg(field);
        break;
    case ReadFault::Kind::TooManyRecords:
        what = u"%1 holds more than %2 records; record %3 starts on line %4."_s.arg(file)
                   .arg(kMaxRecords)
                   .arg(fault.record)
                   .arg(fault.line);
        break;
    case ReadFault::Kind::ReadError:
    // Both strings go in with one call, which does not search the inserted text for markers, so a
    // percent sign in the reason stays as it is.
    case ReadFault::Kind::CannotOpen: what = u"%1 could not be read: %2."_s.arg(file, fault.reason); break;
    case ReadFault::Kind::TooLarge:
        what =
            u"%1 is %2 bytes long, far more than the %3 records the chart holds; it is not read."_s.arg(file)
                .arg(fault.fileSize)
                .arg(kMaxRecords);
        break;
    }
    return what + u'\n' + recordsShown(fault, purpose);
}

QString describeNoRecordsOnReload()
{
    return u"%1 holds no records now.\n%2"_s.arg(QString::fromLatin1(kDatalogFileName), chartShownKept());
}

} // namespace rcx::plotwell
