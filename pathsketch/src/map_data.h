#pragma once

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
        CannotOpen,       // nothing could be read; reason says why
        ReadFailed,       // the device failed part way; reason says why
        NotANumber,       // fieldText is not a whole decimal number
        OutOfRange,       // fieldText lies outside -32768 to 32767
        EndsInsideRecord, // the file ends after field, before the record's last field
        TooManyRecords,   // a record beyond kMaxMapRecords follows
    };
    Kind kind = Kind::CannotOpen;
    int record = 0; // 1-based number of the record concerned
    MapField field = MapField::Distance;
    QString fieldText;
    QString reason;
};

struct MapData {
    QList<MapRecord> records;
    std::optional<MapReadProblem> problem;
};

// Reads map records (distance, direction, duration: decimal integers separated
// by commas or line breaks, blanks around a field ignored, blank lines skipped)
// from the device, a few bytes at a time; reading stops at the first fault.
MapData readMapRecords(QIODevice *device);

// The same from the file at path.
MapData ReadMapData(const QString &path);

} // namespace rcx::pathsketch
