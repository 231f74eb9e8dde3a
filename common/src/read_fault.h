#pragma once

#include <QByteArray>
#include <QString>

namespace rcx {

class FieldScanner;

// What stopped a reader of the suite's input files, and where. Both readers
// stop at the first fault and keep the records before it; each program puts
// the fault into its own words.
struct ReadFault {
    enum class Kind {
        CannotOpen,       // the file could not be opened (missing, no right to it, not a regular file)
        TooLarge,         // the file is larger than kMaxInputFileSize; nothing was read
        ReadError,        // the device failed part way
        NotANumber,       // a field that is not a decimal integer, or an empty one between two commas
        OutOfRange,       // a decimal integer outside -32768 to 32767
        EndsInsideRecord, // the file ends inside a record; field is the last one it has
        TooManyRecords,   // a record beyond the reader's table begins
        SlotOverflow,     // a datalog source number so large that its slot number does not fit 16 bits
    };
    Kind kind = Kind::CannotOpen;
    qint64 line = 0;      // 1-based line of the offending (or last) field
    int record = 0;       // 1-based number of the record concerned
    int field = 0;        // 0-based place in its record of the offending field
    QByteArray fieldText; // that field as written, its first kKeptFieldLength bytes; empty for an empty one
    bool fieldTruncated = false; // the field went on beyond fieldText
    QString reason;              // the system's words, for CannotOpen and ReadError
    qint64 fileSize = 0;         // for TooLarge
    int recordsKept = 0;         // the complete records read before the fault
    int sourceType = 0;          // for SlotOverflow: the record's first field
};

// A fault at the field the scanner has just returned, the field's text kept
// for the message.
ReadFault fieldFault(ReadFault::Kind kind, const FieldScanner &scanner, int record, int field);

// What the file opener refused (kind CannotOpen or TooLarge) as a fault.
struct InputFile;
ReadFault openFault(const InputFile &input);

} // namespace rcx
