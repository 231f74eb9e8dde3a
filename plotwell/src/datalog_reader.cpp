#include "datalog_reader.h"

#include "numeric.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

namespace rcx::plotwell {

namespace {

// A field longer than this cannot be a 16-bit number; only its start is kept for the message.
constexpr int kKeptFieldLength = 24;
constexpr qint64 kChunkSize = 64 * 1024;

// Splits the device's bytes into fields, a chunk at a time.
class FieldScanner
{
public:
    enum class Step { Field, EmptyField, End, ReadError };

    explicit FieldScanner(QIODevice *device) : m_device(device)
    {
        if (m_device->peek(3) == QByteArrayLiteral("\xEF\xBB\xBF"))
            m_device->read(3);
    }

    Step next()
    {
        m_field.clear();
        m_fieldLength = 0;
        int pendingBlanks = 0;
        for (;;) {
            const int c = nextByte();
            if (c < 0) {
                if (m_readError)
                    return Step::ReadError;
                return m_fieldLength > 0 ? Step::Field : Step::End;
            }
            if (c != '\n')
                m_afterCarriageReturn = false;
            switch (c) {
            case ',':
                if (m_fieldLength > 0) {
                    m_afterComma = true;
                    return Step::Field;
                }
                if (m_afterComma) {
                    m_fieldLine = m_line;
                    return Step::EmptyField;
                }
                m_afterComma = true;
                continue;
            case '\r':
            case '\n':
                if (c == '\r' || !m_afterCarriageReturn)
                    ++m_line;
                m_afterCarriageReturn = c == '\r';
                m_afterComma = false;
                if (m_fieldLength > 0)
                    return Step::Field;
                continue;
            case ' ':
            case '\t':
                if (m_fieldLength > 0)
                    ++pendingBlanks;
                continue;
            default:
                if (m_fieldLength == 0)
                    m_fieldLine = m_line;
                for (; pendingBlanks > 0; --pendingBlanks)
                    keep(' ');
                keep(char(c));
                // Too long for any number already: no need to read the rest of it.
                if (fieldTruncated())
                    return Step::Field;
            }
        }
    }

    // The field just returned: its text (at most kKeptFieldLength characters),
    // whether it was longer, and the line it stands on.
    const QByteArray &field() const { return m_field; }
    bool fieldTruncated() const { return m_fieldLength > kKeptFieldLength; }
    int fieldLine() const { return m_fieldLine; }

private:
    void keep(char c)
    {
        if (m_fieldLength++ < kKeptFieldLength)
            m_field.append(c);
    }

    int nextByte()
    {
        if (m_pos == m_chunk.size()) {
            m_chunk.resize(kChunkSize);
            const qint64 got = m_device->read(m_chunk.data(), kChunkSize);
            if (got <= 0) {
                m_readError = got < 0;
                m_chunk.clear();
                m_pos = 0;
                return -1;
            }
            m_chunk.resize(got);
            m_pos = 0;
        }
        return static_cast<unsigned char>(m_chunk[m_pos++]);
    }

    QIODevice *m_device;
    QByteArray m_chunk;
    qsizetype m_pos = 0;
    bool m_readError = false;
    QByteArray m_field;
    qsizetype m_fieldLength = 0;
    int m_line = 1;
    int m_fieldLine = 1;
    bool m_afterCarriageReturn = false;
    bool m_afterComma = false;
};

enum class FieldParse { Ok, NotANumber, OutOfRange };

// An optional sign and at least one decimal digit, within 16 bits.
FieldParse parseField(const QByteArray &text, bool truncated, std::int16_t &value)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+'))
        ++i;
    if (i == text.size())
        return FieldParse::NotANumber;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return FieldParse::NotANumber;
        if (magnitude <= 32768)
            magnitude = magnitude * 10 + (c - '0');
    }
    if (truncated)
        return FieldParse::OutOfRange; // all digits, but far too many of them
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue < -32768 || signedValue > 32767)
        return FieldParse::OutOfRange;
    value = static_cast<std::int16_t>(signedValue);
    return FieldParse::Ok;
}

// The offset of a source type's first slot; -1 for a type that names no slot.
int slotOffset(int sourceType)
{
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
    case RecordField::SourceType: return QStringLiteral("source type");
    case RecordField::SourceNumber: return QStringLiteral("source number");
    case RecordField::Value: return QStringLiteral("value");
    }
    return {};
}

QString recordsShown(const DatalogFault &fault)
{
    if (fault.kind == DatalogFaultKind::TooManyRecords)
        return QStringLiteral("The chart shows the first %1 records.").arg(fault.recordsKept);
    if (fault.recordsKept == 0)
        return QStringLiteral("The chart shows no records.");
    if (fault.recordsKept == 1)
        return QStringLiteral("The chart shows the 1 record read before it.");
    return QStringLiteral("The chart shows the %1 records read before it.").arg(fault.recordsKept);
}

} // namespace

bool datalogPresent(const QDir &folder)
{
    const QString name = QString::fromLatin1(kDatalogFileName);
    // Files without Hidden and System lists neither hidden files nor pipes, sockets and devices.
    return folder.entryList({name}, QDir::Files | QDir::CaseSensitive) == QStringList{name};
}

std::optional<DatalogFault> readDatalogRecords(QIODevice *device, SeriesTable &table)
{
    table.clear();
    FieldScanner scanner(device);
    std::int16_t fields[3] = {};
    int fieldLines[3] = {};
    int fieldCount = 0;
    int currentSlot = 0; // kept from record to record: unknown source types reuse it

    const auto fault = [&](DatalogFaultKind kind, int line, RecordField field, QString text = {}) {
        DatalogFault f;
        f.kind = kind;
        f.line = line;
        f.field = field;
        f.record = table.recordCount() + 1;
        f.text = std::move(text);
        f.recordsKept = table.recordCount();
        return f;
    };

    for (;;) {
        switch (scanner.next()) {
        case FieldScanner::Step::End:
            if (fieldCount > 0)
                return fault(DatalogFaultKind::EndsInsideRecord, fieldLines[fieldCount - 1],
                             RecordField(fieldCount - 1));
            return std::nullopt;
        case FieldScanner::Step::ReadError:
            return fault(DatalogFaultKind::ReadError, 0, RecordField(fieldCount), device->errorString());
        case FieldScanner::Step::EmptyField:
            return fault(DatalogFaultKind::NotANumber, scanner.fieldLine(), RecordField(fieldCount));
        case FieldScanner::Step::Field: break;
        }

        const RecordField field = RecordField(fieldCount);
        const int line = scanner.fieldLine();
        if (fieldCount == 0 && table.recordCount() == kMaxRecords)
            return fault(DatalogFaultKind::TooManyRecords, line, field);
        QString shown = QString::fromLatin1(scanner.field());
        if (scanner.fieldTruncated())
            shown += QStringLiteral("...");
        std::int16_t value = 0;
        switch (parseField(scanner.field(), scanner.fieldTruncated(), value)) {
        case FieldParse::NotANumber: return fault(DatalogFaultKind::NotANumber, line, field, shown);
        case FieldParse::OutOfRange: return fault(DatalogFaultKind::OutOfRange, line, field, shown);
        case FieldParse::Ok: break;
        }
        fields[fieldCount] = value;
        fieldLines[fieldCount] = line;
        if (++fieldCount < 3)
            continue;
        fieldCount = 0;

        const int offset = slotOffset(fields[0]);
        if (offset >= 0) {
            const int slot = fields[1] + offset;
            if (slot > 32767) {
                DatalogFault f = fault(DatalogFaultKind::SlotOverflow, fieldLines[1],
                                       RecordField::SourceNumber, decimalText(fields[1]));
                f.sourceType = fields[0];
                return f;
            }
            currentSlot = slot;
        }
        table.appendRecord(currentSlot, fields[2]);
    }
}

DatalogLoad ReadDatalog(SeriesTable &table)
{
    table.clear();
    DatalogLoad load;
    if (!datalogPresent(QDir::current())) {
        table.setLoadFailed(true);
        load.outcome = LoadOutcome::Missing;
        return load;
    }
    load.outcome = LoadOutcome::Loaded;
    QFile file(QString::fromLatin1(kDatalogFileName));
    if (!file.open(QIODevice::ReadOnly)) {
        DatalogFault f;
        f.kind = DatalogFaultKind::ReadError;
        f.text = file.errorString();
        load.fault = f;
        return load;
    }
    load.fault = readDatalogRecords(&file, table);
    return load;
}

QString describeFault(const DatalogFault &fault)
{
    const QString file = QString::fromLatin1(kDatalogFileName);
    QString what;
    switch (fault.kind) {
    case DatalogFaultKind::NotANumber:
        what =
            fault.text.isEmpty()
                ? QStringLiteral("%1, line %2: the %3 of record %4 is empty.")
                      .arg(file)
                      .arg(fault.line)
                      .arg(fieldName(fault.field))
                      .arg(fault.record)
                : QStringLiteral("%1, line %2: the %3 of record %4 is \"%5\", which is not a whole number.")
                      .arg(file)
                      .arg(fault.line)
                      .arg(fieldName(fault.field))
                      .arg(fault.record)
                      .arg(fault.text);
        break;
    case DatalogFaultKind::OutOfRange:
        what = QStringLiteral("%1, line %2: the %3 of record %4 is %5, which lies outside -32768 to 32767.")
                   .arg(file)
                   .arg(fault.line)
                   .arg(fieldName(fault.field))
                   .arg(fault.record)
                   .arg(fault.text);
        break;
    case DatalogFaultKind::SlotOverflow:
        what = QStringLiteral("%1, line %2: the source number %3 of record %4 names no source of type %5.")
                   .arg(file)
                   .arg(fault.line)
                   .arg(fault.text)
                   .arg(fault.record)
                   .arg(fault.sourceType);
        break;
    case DatalogFaultKind::EndsInsideRecord:
        what = QStringLiteral("%1 ends inside record %2, on line %3, after its %4.")
                   .arg(file)
                   .arg(fault.record)
                   .arg(fault.line)
                   .arg(fieldName(fault.field));
        break;
    case DatalogFaultKind::TooManyRecords:
        what = QStringLiteral("%1 holds more than %2 records; record %3 starts on line %4.")
                   .arg(file)
                   .arg(kMaxRecords)
                   .arg(fault.record)
                   .arg(fault.line);
        break;
    case DatalogFaultKind::ReadError:
        what = QStringLiteral("%1 could not be read: %2.").arg(file, fault.text);
        break;
    }
    return what + QLatin1Char('\n') + recordsShown(fault);
}

} // namespace rcx::plotwell
