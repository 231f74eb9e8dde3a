#pragma once

#include "map_data.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <optional>

namespace rcx::pathsketch {

// The value used for pi in the turns: the drawings of every earlier run were
// made with it, so a more precise value would move their corners.
inline constexpr double kPi = 3.1415926;

// Why the path stops before its last record.
struct PathProblem {
    enum class Kind {
        StartOutsideRange, // the centre of the drawing area is beyond 16-bit twips
        PointOutsideRange, // the point of record does not fit 16-bit twips (or is not a number)
        TurnOutsideRange,  // the turn of record cannot be formed, so no later point can be
    };
    Kind kind = Kind::PointOutsideRange;
    int record = 0; // 1-based; 0 for the start point
};

struct MapPath {
    // P0, the centre of the drawing area, then one point for each record, in
    // twips of the drawing area; every coordinate fits a 16-bit integer.
    QList<QPoint> points;
    // The heading after the last record that was computed, in radians.
    float heading = 0;
    std::optional<PathProblem> problem;
};

// Dead reckoning over the records: each record moves distance x magnify twips
// along the heading, then turns by turnSign x duration x angle degrees (a
// positive turn is clockwise on the screen). Every point is rounded, halves to
// even, to whole twips before the next step, and the heading is kept in single
// precision: the drawn corners depend on both. The two setting texts are read
// as numeric prefix values ("abc" is 0). The path stops at the first point or
// turn that cannot be held, rather than wrapping it around.
MapPath computePath(const QList<MapRecord> &records, float width, float height, const QString &magnifyText,
                    const QString &angleText);

} // namespace rcx::pathsketch
