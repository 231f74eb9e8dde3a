/*
 * Reads the map file as records of three numbers: distance, direction and duration. readMapData
 * opens the file and passes the device to readMapRecords, which pulls one field at a time from a
 * scanner until the input ends or a fault stops it. Either way the caller gets the whole records
 * read so far, with the fault set only if something went wrong.
 */
#include "map_data.h"

#include "field_scanner.h"
#include "input_file.h"

namespace rcx::pathsketch {

MapData readMapRecords(QIODevice *device, qint64 byteLimit)
{
    MapData data;
    FieldScanner scanner(device, byteLimit);
    const MapField fields[] = {MapField::Distance, MapField::Direction, MapField::Duration};

    while (true) {
        const int record = int(data.records.size()) + 1;
        MapRecord values;
        for (const MapField field : fields) {
            const auto stopAt = [&](ReadFault::Kind kind) {
                data.fault = fieldFault(kind, scanner, record, int(field));
                return data;
            };

            const FieldScanner::Step got = scanner.next();
            if (got == FieldScanner::Step::End) {
                // An end is clean only where a new record would begin; after 7 fields it falls on
                // the third record's second field and is a fault.
                if (field == MapField::Distance)
                    return data;
                // Names the last field the record has, not the missing one.
                data.fault = fieldFault(ReadFault::Kind::EndsInsideRecord, scanner, record, int(field) - 1);
                return data;
            }
            if (got == FieldScanner::Step::ReadError) {
                data.fault = fieldFault(ReadFault::Kind::ReadError, scanner, record, int(field));
                data.fault->reason = device->errorString();
                return data;
            }
            // Tested only once a further field has turned up, so a file of exactly kMaxMapRecords
            // records still ends without a fault.
            if (record > kMaxMapRecords)
                return stopAt(ReadFault::Kind::TooManyRecords);
            if (got == FieldScanner::Step::EmptyField)
                return stopAt(ReadFault::Kind::NotANumber);
            if (scanner.verdict() == FieldVerdict::OutOfRange)
                return stopAt(ReadFault::Kind::OutOfRange);
            if (scanner.verdict() == FieldVerdict::NotANumber)
                return stopAt(ReadFault::Kind::NotANumber);

            const std::int16_t value = scanner.value();
            switch (field) {
            case MapField::Distance: values.distance = value; break;
            // Only the sign is kept, and reversed: 5 gives -1, while -5 and 0 both give 1.
            case MapField::Direction: values.turnSign = value > 0 ? -1 : 1; break;
            case MapField::Duration: values.duration = value; break;
            }
        }
        // Reached only with all three fields read, so a partial record is never stored.
        data.records.append(values);
    }
}

MapData readMapData(const QString &path)
{
    const InputFile input = openInputFile(path);
    if (input.status != InputFile::Status::Opened) {
        MapData data;
        data.fault = openFault(input);
        data.fault->record = 1;
        return data;
    }
    // Only what the file held when it was opened: a file still being written to never ends.
    return readMapRecords(input.file.get(), input.size);
}

} // namespace rcx::pathsketch
