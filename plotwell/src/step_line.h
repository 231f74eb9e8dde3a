#pragma once

#include <QVector>

namespace rcx::plotwell {

class ChartGrid;

// One column of the grid as the corners of its step line: record r holds its
// value from r - 0.5 to r + 0.5, and a change of value is a vertical edge.
// Only the ends of each run of equal values are kept, so a column of R records
// with c changes has 2 + 2c points; since every log record changes one source,
// a whole log of R records needs about 2R + 80 points over all its columns.
// Empty cells leave a gap, marked by a NaN value between two runs.
struct StepLine {
    QVector<double> keys;
    QVector<double> values;
};

StepLine stepLine(const ChartGrid &grid, int column);

} // namespace rcx::plotwell
