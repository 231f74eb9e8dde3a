#pragma once

#include "input_file.h"
#include "read_fault.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class QIODevice;

namespace rcx::pathsketch {

// One move of the run and the turn that follows it.
struct MapRecord {
    std::int16_t distance = 0;
    // -1 when the direction field was greater than 0, +1 otherwise.
    std::int16_t turnSign = 1;
    std::int16_t duration = 0;
};

// The record table holds no more than this many records.
inline constexpr int kMaxMapRecords = 100;

// The three fields of a record, in file order: ReadFault::field counts them so.
enum class MapField { Distance, Direction, Duration };

// The records read, and what stopped the reading before the end of the file.
// The records before a fault are complete and kept; nothing after it is used,
// so the drawn path is always the true beginning of the run.
struct MapData {
    QList<MapRecord> records;
    std::optional<ReadFault> fault;
};

// Reads map records (distance, direction, duration: decimal integers in the
// forms FieldScanner reads) from the device, in chunks, never beyond byteLimit
// bytes; reading stops at the first fault.
MapData readMapRecords(QIODevice *device, qint64 byteLimit = kMaxInputFileSize);

// The same from the file at path, up to what it held when it was opened; a
// pipe or device is never read, and a file over kMaxInputFileSize is refused.
MapData readMapData(const QString &path);

} // namespace rcx::pathsketch
