/*
 * Finds the records in view and fits the two value axes to them, with one pass over the series for
 * each axis. The span from recordsInView bounds the cells that fitValueAxes reads.
 */
#include "value_axis_fit.h"

#include "chart_grid.h"

#include <algorithm>
#include <cmath>

namespace rcx::plotwell {

// A record that only touches the view's edge is left out: 2.5 to 4.5 gives records 3 and 4, while
// 2.4 brings in record 2.
RecordSpan recordsInView(double lower, double upper, int rowCount)
{
    return {std::max(1, int(std::floor(lower - 0.5)) + 1),
            std::min(rowCount, int(std::ceil(upper + 0.5)) - 1)};
}

ValueAxisFit fitValueAxes(const ChartGrid &grid, RecordSpan records,
                          const std::vector<SeriesPlacement> &placements)
{
    ValueAxisFit fit;
    const int seriesCount = std::min(int(placements.size()), grid.columnCount());
    for (bool secondary : {false, true}) {
        bool found = false;
        int lowest = 0;
        int highest = 0;
        for (int series = 1; series <= seriesCount; ++series) {
            const SeriesPlacement &placement = placements[std::size_t(series - 1)];
            if (placement.secondary != secondary)
                continue;
            // Set before the shown check, so a hidden series counts too.
            if (secondary)
                fit.secondaryInUse = true;
            if (!placement.shown)
                continue;
            for (int record = records.first; record <= records.last; ++record) {
                const auto value = grid.cell(record, series);
                if (!value)
                    continue;
                // The first value replaces the initial 0, which would otherwise stretch the range
                // to zero.
                lowest = found ? std::min(lowest, int(*value)) : *value;
                highest = found ? std::max(highest, int(*value)) : *value;
                found = true;
            }
        }
        if (!found)
            continue;
        // Values from 10 to 30 give 9 to 31; a flat 7 gives 6 to 8.
        const double size = highest - lowest;
        const double pad = size > 0 ? size * 0.05 : 1;
        (secondary ? fit.secondary : fit.primary) = ValueRange{lowest - pad, highest + pad};
    }
    return fit;
}

} // namespace rcx::plotwell
