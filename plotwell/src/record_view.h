#pragma once

#include "value_axis_fit.h"

#include <optional>
#include <vector>

namespace rcx::plotwell {

// The record axis' view of a log of `rowCount` records: record r spans r - 0.5
// to r + 0.5, so the whole log is 0.5 to rowCount + 0.5 (one record's room for
// an empty log).
ValueRange wholeLogView(int rowCount);

// The view moved and sized to lie inside the whole log: no wider than it, no
// narrower than five records (records closer together cannot be told apart),
// its size kept where it only has to move.
ValueRange viewKeptInsideLog(ValueRange view, int rowCount);

// A view kept across a reload of a log now `rowCount` records long: the part
// of it the log still covers, kept inside the log; none when the log ends
// before the view's first record.
std::optional<ValueRange> viewStillCovered(ValueRange view, int rowCount);

// The view of the records whose middle lies between two points of the record
// axis (in either order), the nearest record's alone when none does.
ValueRange viewOfRecordsBetween(double from, double to);

// Whether two views show the same records: a view that was kept inside the
// log, or panned and kept again, can differ from the same view in the last
// digits of its sums.
bool sameView(ValueRange a, ValueRange b);

// What the chart shows: a span of the record axis and, after a box drawn over
// the values too, the ranges it gave the value axes; an axis without one fits
// the records in view.
struct PlotView {
    ValueRange records;
    std::optional<ValueRange> values;
    std::optional<ValueRange> secondaryValues;
};
bool sameView(const PlotView &a, const PlotView &b);

// The views the user left, for going back one step at a time and forward again,
// as a browser's history: a new change of view forgets the views ahead. A view
// the same as the newest behind is not remembered twice, and past kLimit the
// oldest is forgotten.
class ViewHistory
{
public:
    static constexpr int kLimit = 100;

    // The view left for a new one.
    void remember(const PlotView &left);
    // The view before `current`, which becomes the next one ahead: the newest
    // remembered, or `first` when none is (the oldest may be forgotten); none
    // when `current` is `first` and none is remembered.
    std::optional<PlotView> goBack(const PlotView &current, const PlotView &first);
    // The view ahead of `current`, which becomes the newest behind; none when there is none.
    std::optional<PlotView> goForward(const PlotView &current);
    bool canGoBack(const PlotView &current, const PlotView &first) const
    {
        return !m_behind.empty() || !sameView(current, first);
    }
    bool canGoForward() const { return !m_ahead.empty(); }
    void clear();

private:
    void keepBehind(const PlotView &view);

    std::vector<PlotView> m_behind; // newest last
    std::vector<PlotView> m_ahead;  // nearest last
};

} // namespace rcx::plotwell
