/*
 * Turns a grid column into step line corners in one pass, opening, changing and closing runs of
 * equal values. The values 5, 5, 7, empty, 7 give (0.5, 5), (2.5, 5), (2.5, 7), (3.5, 7), then NaN
 * and 7 at 4.5, and (5.5, 7).
 */
#include "step_line.h"

#include "chart_grid.h"

#include <limits>

namespace rcx::plotwell {

StepLine stepLine(const ChartGrid &grid, int column)
{
    StepLine line;
    const auto corner = [&line](double key, double value) {
        line.keys.append(key);
        line.values.append(value);
    };
    bool inRun = false;
    bool afterGap = false;
    double runValue = 0;
    const int rows = grid.rowCount();
    for (int row = 1; row <= rows; ++row) {
        const auto cell = grid.cell(row, column);
        const double edge = row - 0.5;
        if (!cell) {
            if (inRun) {
                corner(edge, runValue);
                inRun = false;
                afterGap = true;
            }
            continue;
        }
        if (!inRun) {
            // Empty cells before the first run need no NaN, as there is no line to break.
            if (afterGap)
                corner(edge, std::numeric_limits<double>::quiet_NaN());
            corner(edge, *cell);
            runValue = *cell;
            inRun = true;
        } else if (*cell != runValue) {
            corner(edge, runValue);
            corner(edge, *cell);
            runValue = *cell;
        }
    }
    if (inRun)
        corner(rows + 0.5, runValue);
    return line;
}

} // namespace rcx::plotwell
