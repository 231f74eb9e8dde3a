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

// The view of the records whose middle lies between two points of the record
// axis (in either order), the nearest record's alone when none does.
ValueRange viewOfRecordsBetween(double from, double to);

// Whether two views show the same records: a view that was kept inside the
// log, or panned and kept again, can differ from the same view in the last
// digits of its sums.
bool sameView(ValueRange a, ValueRange b);

// The views the user left, newest last, for going back one step at a time: a
// view the same as the newest is not remembered twice, and past kLimit the oldest is forgotten.
class ViewHistory
{
public:
    static constexpr int kLimit = 100;

    void remember(ValueRange view);
    // The newest view remembered, forgotten now; none when there is none.
    std::optional<ValueRange> takeNewest();
    bool isEmpty() const { return m_views.empty(); }
    void clear() { m_views.clear(); }

private:
    std::vector<ValueRange> m_views;
};

} // namespace rcx::plotwell
