#include "path_geometry.h"

#include "numeric.h"

#include <cmath>
#include <limits>

namespace rcx::pathsketch {
namespace {

// The nearest single-precision value; beyond its range, an infinity (a plain
// conversion of such a value is undefined).
float toSingle(double value)
{
    if (std::isfinite(value) && std::fabs(value) > double(std::numeric_limits<float>::max()))
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return float(value);
}

// The product of two 16-bit integers as a 16-bit integer, empty when it overflows.
std::optional<std::int16_t> multiplyInt16(std::int16_t a, std::int16_t b)
{
    const int product = int(a) * int(b);
    if (product < std::numeric_limits<std::int16_t>::min() ||
        product > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return std::int16_t(product);
}

} // namespace

MapPath computePath(const QList<MapRecord> &records, float width, float height, const QString &magnifyText,
                    const QString &angleText)
{
    MapPath path;
    const std::optional<std::int16_t> x0 = roundToInt16(double(width) / 2);
    const std::optional<std::int16_t> y0 = roundToInt16(double(height) / 2);
    if (!x0 || !y0) {
        path.problem = PathProblem{PathProblem::Kind::StartOutsideRange, 0};
        return path;
    }
    path.points.append(QPoint(*x0, *y0));

    float heading = 0;
    for (qsizetype k = 0; k < records.size(); ++k) {
        const MapRecord &record = records.at(k);
        const int recordNumber = int(k) + 1;
        const QPoint previous = path.points.back();
        const double distance = record.distance;

        // Each setting is read where it is used, as the drawing always did.
        const double c = std::cos(double(heading));
        double magnify = numericPrefixValue(magnifyText);
        const std::optional<std::int16_t> x = roundToInt16(distance * c * magnify + previous.x());
        const double s = std::sin(double(heading));
        magnify = numericPrefixValue(magnifyText);
        const std::optional<std::int16_t> y = roundToInt16(distance * s * magnify + previous.y());
        if (!x || !y) {
            path.problem = PathProblem{PathProblem::Kind::PointOutsideRange, recordNumber};
            break;
        }
        path.points.append(QPoint(*x, *y));

        // The last record's turn moves no point; only a turn that a later
        // record depends on has to be representable.
        const bool turnMatters = k + 1 < records.size();
        const double angle = numericPrefixValue(angleText);
        const std::optional<std::int16_t> q = multiplyInt16(record.turnSign, record.duration);
        const float turned = q ? toSingle(double(*q) * angle * kPi / 180 + double(heading)) : 0.0f;
        if (!q || !std::isfinite(turned)) {
            if (turnMatters)
                path.problem = PathProblem{PathProblem::Kind::TurnOutsideRange, recordNumber};
            break;
        }
        heading = turned;
    }
    path.heading = heading;
    return path;
}

} // namespace rcx::pathsketch
