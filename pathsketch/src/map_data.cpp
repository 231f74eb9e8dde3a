#include "map_data.h"

#include "field_scanner.h"
#include "input_file.h"

namespace rcx::pathsketch {
namespace {

// A field longer than this cannot be a 16-bit number; only its start is shown.
constexpr qsizetype kKeptFieldLength = 40;

} // namespace

MapData readMapRecords(QIODevice *device, qint64 byteLimit)
{
    MapData data;
    FieldScanner scanner(device, byteLimit, kKeptFieldLength);
    const MapField fields[] = {MapField::Distance, MapField::Direction, MapField::Duration};

    while (true) {
        const int record = int(data.records.size()) + 1;
        MapRecord values;
        for (const MapField field : fields) {
            MapReadProblem problem;
            problem.record = record;
            problem.field = field;

            const FieldScanner::Step got = scanner.next();
            if (got == FieldScanner::Step::End) {
                if (field == MapField::Distance)
                    return data;
                problem.kind = MapReadProblem::Kind::EndsInsideRecord;
                // Names the last field the record has, not the missing one.
                problem.field = field == MapField::Direction ? MapField::Distance : MapField::Direction;
                data.problem = problem;
                return data;
            }
            if (got == FieldScanner::Step::ReadError) {
                problem.kind = MapReadProblem::Kind::ReadFailed;
                problem.reason = device->errorString();
                data.problem = problem;
                return data;
            }
            if (record > kMaxMapRecords) {
                problem.kind = MapReadProblem::Kind::TooManyRecords;
                data.problem = problem;
                return data;
            }
            if (got == FieldScanner::Step::EmptyField) {
                problem.kind = MapReadProblem::Kind::NotANumber;
                data.problem = problem;
                return data;
            }
            if (scanner.verdict() != FieldVerdict::Number) {
                problem.kind = scanner.verdict() == FieldVerdict::OutOfRange
                                   ? MapReadProblem::Kind::OutOfRange
                                   : MapReadProblem::Kind::NotANumber;
                problem.fieldText = shownFieldText(scanner.field(), scanner.fieldTruncated());
                data.problem = problem;
                return data;
            }

            const std::int16_t value = scanner.value();
            switch (field) {
            case MapField::Distance: values.distance = value; break;
            case MapField::Direction: values.turnSign = value > 0 ? -1 : 1; break;
            case MapField::Duration: values.duration = value; break;
            }
        }
        data.records.append(values);
    }
}

MapData readMapData(const QString &path)
{
    const InputFile input = openInputFile(path);
    if (input.status != InputFile::Status::Opened) {
        MapData data;
        MapReadProblem problem;
        problem.kind = input.status == InputFile::Status::TooLarge ? MapReadProblem::Kind::TooLarge
                                                                   : MapReadProblem::Kind::CannotOpen;
        problem.record = 1;
        problem.reason = input.reason;
        problem.fileSize = input.size;
        data.problem = problem;
        return data;
    }
    // Only what the file held when it was opened: a file still being written to never ends.
    return readMapRecords(input.file.get(), input.size);
}

} // namespace rcx::pathsketch
