#pragma once

#include "input_file.h"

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

enum class MapField { Distance, Direction, Duration };

// What stopped the reading before the end of the file. The records read before
// it are complete and kept; nothing after it is used, so the drawn path is
// always the true beginning of the run.
struct MapReadProblem {
    enum class Kind {
        CannotOpen, // nothing could be read (no such file, no right to it, not a regular file); reason says
                    // why
        TooLarge,   // the file is larger than kMaxInputFileSize and was not read; fileSize says how large
        ReadFailed, // the device failed part way; reason says why
        NotANumber, // fieldText is not a whole decimal number
        OutOfRange, // fieldText lies outside -32768 to 32767
        EndsInsideRecord, // the file ends after field, before the record's last field
        TooManyRecords,   // a record beyond kMaxMapRecords follows
    };
    Kind kind = Kind::CannotOpen;
    int record = 0; // 1-based number of the record concerned
    MapField field = MapField::Distance;
    QString fieldText;
    QString reason;
    qint64 fileSize = 0;
};

struct MapData {
    QList<MapRecord> records;
    std::optional<MapReadProblem> problem;
};

// Reads map records (distance, direction, duration: decimal integers in the
// forms FieldScanner reads) from the device, in chunks, never beyond byteLimit
// bytes; reading stops at the first fault.
MapData readMapRecords(QIODevice *device, qint64 byteLimit = kMaxInputFileSize);

// The same from the file at path, up to what it held when it was opened; a
// pipe or device is never read, and a file over kMaxInputFileSize is refused.
MapData readMapData(const QString &path);

} // namespace rcx::pathsketch
