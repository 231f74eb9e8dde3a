#pragma once

#include "series_table.h"

#include <QString>

#include <optional>

class QDir;
class QIODevice;

namespace rcx::plotwell {

inline constexpr char kDatalogFileName[] = "datalog.dat";

enum class LoadOutcome {
    Loaded,  // the file was read; the table holds its records (all, or those before a fault)
    Missing, // no datalog.dat; the table holds no records and its load-failed flag is set
};

// The three fields of a record, in file order.
enum class RecordField { SourceType, SourceNumber, Value };

enum class DatalogFaultKind {
    NotANumber,       // a field that is not a decimal integer, or an empty one between two commas
    OutOfRange,       // a decimal integer outside -32768 to 32767
    SlotOverflow,     // a source number so large that its slot number does not fit 16 bits
    EndsInsideRecord, // the file ends after the first or second field of a record
    TooManyRecords,   // a 2001st record begins
    ReadError,        // the file could not be opened or read
};

// What stopped the reading, and where. The records before it stay in the table.
struct DatalogFault {
    DatalogFaultKind kind = DatalogFaultKind::NotANumber;
    int line = 0; // 1-based line of the offending (or last) field
    RecordField field =
        RecordField::SourceType; // the offending field; for EndsInsideRecord the last one read
    int record = 0;              // 1-based number of the record the field belongs to
    QString text;                // the field as written (shortened), or the system's reason
    int sourceType = 0;          // for SlotOverflow
    int recordsKept = 0;
};

struct DatalogLoad {
    LoadOutcome outcome = LoadOutcome::Missing;
    std::optional<DatalogFault> fault;
};

// True when the folder lists a normal file (not hidden, not a folder, pipe or
// device) named exactly datalog.dat, compared case-sensitively.
bool datalogPresent(const QDir &folder);

// The whole start-up load from the working directory: clears the table, looks
// datalog.dat up and reads it. Shows nothing; the window turns a fault into a message.
DatalogLoad ReadDatalog(SeriesTable &table);

// Reads records from the device into the cleared table, streaming: the device is
// read in small chunks and a field is never held beyond a few dozen characters.
// Fields are decimal integers separated by commas or line breaks (LF, CR LF or
// CR); blanks and tabs around a field, blank lines, a comma at the start or end
// of a line and a UTF-8 byte-order mark are ignored. Every three fields make a
// record. Reading stops at the first fault, keeping the records before it.
std::optional<DatalogFault> readDatalogRecords(QIODevice *device, SeriesTable &table);

// The words for the message box: what was wrong, where, and what the chart shows.
QString describeFault(const DatalogFault &fault);

} // namespace rcx::plotwell
