#include "map_data.h"

#include "field_reader.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace rcx::pathsketch {
namespace {

enum class FieldValue { Number, NotANumber, OutOfRange };

// A decimal integer with an optional sign, nothing else.
FieldValue parseField(const QByteArray &text, std::int16_t &value)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text.front() == '-';
    if (!text.isEmpty() && (text.front() == '-' || text.front() == '+'))
        i = 1;
    if (i == text.size())
        return FieldValue::NotANumber;
    long long magnitude = 0;
    bool tooLarge = false;
    for (; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return FieldValue::NotANumber;
        if (!tooLarge)
            magnitude = magnitude * 10 + (c - '0');
        tooLarge = tooLarge || magnitude > 32768;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (tooLarge || signedValue < std::numeric_limits<std::int16_t>::min() ||
        signedValue > std::numeric_limits<std::int16_t>::max())
        return FieldValue::OutOfRange;
    value = std::int16_t(signedValue);
    return FieldValue::Number;
}

// The field's text as the person at the window should see it.
QString shownText(const QByteArray &field, bool cut)
{
    QString text;
    for (const char c : field)
        text.append(c >= ' ' && c <= '~' ? QChar::fromLatin1(c) : QChar(u'?'));
    if (cut)
        text.append(QStringLiteral("..."));
    return text;
}

} // namespace

MapData readMapRecords(QIODevice *device)
{
    MapData data;
    FieldReader reader(device);
    const MapField fields[] = {MapField::Distance, MapField::Direction, MapField::Duration};

    while (true) {
        const int record = int(data.records.size()) + 1;
        MapRecord values;
        for (const MapField field : fields) {
            MapReadProblem problem;
            problem.record = record;
            problem.field = field;

            QByteArray text;
            const FieldReader::Result got = reader.next(text);
            if (got == FieldReader::Result::End) {
                if (field == MapField::Distance)
                    return data;
                problem.kind = MapReadProblem::Kind::EndsInsideRecord;
                // Names the last field the record has, not the missing one.
                problem.field = field == MapField::Direction ? MapField::Distance : MapField::Direction;
                data.problem = problem;
                return data;
            }
            if (got == FieldReader::Result::ReadError) {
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

            std::int16_t value = 0;
            const FieldValue parsed =
                got == FieldReader::Result::TooLong ? FieldValue::NotANumber : parseField(text, value);
            if (parsed != FieldValue::Number) {
                // Only digits can make a field too long and still be a number.
                const QByteArray digits = text.startsWith('-') || text.startsWith('+') ? text.mid(1) : text;
                const bool allDigits =
                    !digits.isEmpty() &&
                    std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; });
                const bool longNumber = got == FieldReader::Result::TooLong && allDigits;
                problem.kind = parsed == FieldValue::OutOfRange || longNumber
                                   ? MapReadProblem::Kind::OutOfRange
                                   : MapReadProblem::Kind::NotANumber;
                problem.fieldText = shownText(text, got == FieldReader::Result::TooLong);
                data.problem = problem;
                return data;
            }

            switch (field) {
            case MapField::Distance: values.distance = value; break;
            case MapField::Direction: values.turnSign = value > 0 ? -1 : 1; break;
            case MapField::Duration: values.duration = value; break;
            }
        }
        data.records.append(values);
    }
}

MapData ReadMapData(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MapData data;
        MapReadProblem problem;
        problem.kind = MapReadProblem::Kind::CannotOpen;
        problem.record = 1;
        problem.reason = file.errorString();
        data.problem = problem;
        return data;
    }
    return readMapRecords(&file);
}

} // namespace rcx::pathsketch
