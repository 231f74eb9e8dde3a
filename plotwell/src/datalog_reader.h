#pragma once

#include "input_file.h"
#include "read_fault.h"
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
    Refused, // datalog.dat was not read (unreadable or far too large): as Missing, and the fault says why
};

// The three fields of a record, in file order: ReadFault::field counts them so.
enum class RecordField { SourceType, SourceNumber, Value };

struct DatalogLoad {
    LoadOutcome outcome = LoadOutcome::Missing;
    std::optional<ReadFault> fault;
};

// True when the folder lists a file named exactly datalog.dat (compared
// case-sensitively, not hidden) that is a regular file, links followed: a link
// to a folder, a pipe or a device counts as no datalog.
bool datalogPresent(const QDir &folder);

// The whole start-up load from the working directory: clears the table, looks
// datalog.dat up and reads what it held when it was opened, never waiting on a
// pipe or a device. Shows nothing; the window turns a fault into a message.
DatalogLoad readDatalog(SeriesTable &table);

// Reads records from the device into the cleared table, streaming: the device is
// read in chunks, never beyond byteLimit bytes, and a field is never held beyond
// a few dozen characters.
// Fields are decimal integers separated by commas or line breaks (LF, CR LF or
// CR); blanks and tabs around a field, blank lines, a comma at the start or end
// of a line and a UTF-8 byte-order mark are ignored. Every three fields make a
// record. Reading stops at the first fault, keeping the records before it.
std::optional<ReadFault> readDatalogRecords(QIODevice *device, SeriesTable &table,
                                            qint64 byteLimit = kMaxInputFileSize);

// Whether the chart is loaded for the first time or again: a reload that
// brings no records keeps the chart shown.
enum class LoadPurpose { Start, Reload };

// The words for the message box: what was wrong, where, and what the chart shows.
QString describeFault(const ReadFault &fault, LoadPurpose purpose = LoadPurpose::Start);
// The words for a reload that found datalog.dat holding no records.
QString describeNoRecordsOnReload();

} // namespace rcx::plotwell
