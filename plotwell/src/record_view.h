#pragma once

#include "value_axis_fit.h"

namespace rcx::plotwell {

// The record axis' view of a log of `rowCount` records: record r spans r - 0.5
// to r + 0.5, so the whole log is 0.5 to rowCount + 0.5 (one record's room for
// an empty log).
ValueRange wholeLogView(int rowCount);

// The view moved and sized to lie inside the whole log: no wider than it, no
// narrower than five records (records closer together cannot be told apart),
// its size kept where it only has to move.
ValueRange viewKeptInsideLog(ValueRange view, int rowCount);

} // namespace rcx::plotwell
