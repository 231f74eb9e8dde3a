#pragma once

#include <optional>
#include <vector>

namespace rcx::plotwell {

class ChartGrid;

// The records of which any part lies inside a view of the record axis from
// `lower` to `upper` (record r spans r - 0.5 to r + 0.5), clamped to the grid's
// rows; empty (first > last) when none does.
struct RecordSpan {
    int first = 1;
    int last = 0;
};
RecordSpan recordsInView(double lower, double upper, int rowCount);

// Where a series is drawn: against the left or the right value axis, shown or hidden.
struct SeriesPlacement {
    bool secondary = false;
    bool shown = true;
};

struct ValueRange {
    double lower = 0;
    double upper = 0;
};

// The ranges the two value axes take: each fits the shown series it holds over
// the records in view, with a twentieth of the spread added above and below (1
// for a flat run), so that a line on the extreme value stays off the frame. An
// axis without a shown value in view gets none and keeps its range.
// `secondaryInUse` tells whether any series, shown or hidden, lies on the right axis.
struct ValueAxisFit {
    std::optional<ValueRange> primary;
    std::optional<ValueRange> secondary;
    bool secondaryInUse = false;
};
// placements[k] is series k + 1, the grid's column k + 1.
ValueAxisFit fitValueAxes(const ChartGrid &grid, RecordSpan records,
                          const std::vector<SeriesPlacement> &placements);

} // namespace rcx::plotwell
