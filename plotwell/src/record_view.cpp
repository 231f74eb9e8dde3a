/*
 * Does the arithmetic for spans of the record axis and keeps the views left in two stacks. The
 * span functions take their limits from wholeLogView, and a view kept over a reload is clipped
 * first, then sized and moved like any other. Going back or forward moves a view from one stack to
 * the other, with the current view taking its place.
 */
#include "record_view.h"

#include <algorithm>
#include <cmath>

namespace rcx::plotwell {

namespace {

constexpr double kFewestRecordsShown = 5;
// Far below a pixel of any view, far above the rounding of its sums.
constexpr double kSameViewTolerance = 1e-6;

} // namespace

ValueRange wholeLogView(int rowCount)
{
    return {0.5, std::max(rowCount, 1) + 0.5};
}

ValueRange viewKeptInsideLog(ValueRange view, int rowCount)
{
    const ValueRange whole = wholeLogView(rowCount);
    const double wholeSize = whole.upper - whole.lower;
    // A log of 3 records is only 3 wide, so the minimum drops to 3; a view widened to five could
    // not fit.
    const double fewest = std::min(kFewestRecordsShown, wholeSize);
    ValueRange kept = view;
    const double size = view.upper - view.lower;
    if (size > wholeSize) {
        kept = whole;
    } else if (size < fewest) {
        const double centre = (view.lower + view.upper) / 2;
        kept = {centre - fewest / 2, centre + fewest / 2};
    }
    // The size now fits the log, so at most one shift applies. With 100 records, 95.5 to 105.5
    // becomes 90.5 to 100.5.
    if (kept.lower < whole.lower)
        kept = {whole.lower, kept.upper + whole.lower - kept.lower};
    if (kept.upper > whole.upper)
        kept = {kept.lower - (kept.upper - whole.upper), whole.upper};
    return kept;
}

std::optional<ValueRange> viewStillCovered(ValueRange view, int rowCount)
{
    const ValueRange whole = wholeLogView(rowCount);
    const ValueRange covered{std::max(view.lower, whole.lower), std::min(view.upper, whole.upper)};
    // An empty log needs its own test, as its whole view still has room for record 1.
    if (rowCount == 0 || std::ceil(covered.lower) > std::floor(covered.upper))
        return std::nullopt;
    return viewKeptInsideLog(covered, rowCount);
}

ValueRange viewOfRecordsBetween(double from, double to)
{
    const double lower = std::min(from, to);
    const double upper = std::max(from, to);
    double first = std::ceil(lower);
    double last = std::floor(upper);
    // Between 20.2 and 20.4, first is 21 and last 20, so record 20 is taken, giving 19.5 to 20.5.
    if (first > last)
        first = last = std::round((lower + upper) / 2);
    return {first - 0.5, last + 0.5};
}

bool sameView(ValueRange a, ValueRange b)
{
    return std::abs(a.lower - b.lower) < kSameViewTolerance &&
           std::abs(a.upper - b.upper) < kSameViewTolerance;
}

bool sameView(const PlotView &a, const PlotView &b)
{
    const auto same = [](const std::optional<ValueRange> &x, const std::optional<ValueRange> &y) {
        // Equal has_value first, so an empty x means y is empty too.
        return x.has_value() == y.has_value() && (!x || sameView(*x, *y));
    };
    return sameView(a.records, b.records) && same(a.values, b.values) &&
           same(a.secondaryValues, b.secondaryValues);
}

void ViewHistory::remember(const PlotView &left)
{
    m_ahead.clear();
    keepBehind(left);
}

void ViewHistory::keepBehind(const PlotView &view)
{
    if (!m_behind.empty() && sameView(m_behind.back(), view))
        return;
    if (int(m_behind.size()) == kLimit)
        m_behind.erase(m_behind.begin());
    m_behind.push_back(view);
}

std::optional<PlotView> ViewHistory::goBack(const PlotView &current, const PlotView &first)
{
    if (!canGoBack(current, first))
        return std::nullopt;
    PlotView view = first;
    if (!m_behind.empty()) {
        view = m_behind.back();
        m_behind.pop_back();
    }
    m_ahead.push_back(current);
    return view;
}

std::optional<PlotView> ViewHistory::goForward(const PlotView &current)
{
    if (m_ahead.empty())
        return std::nullopt;
    const PlotView view = m_ahead.back();
    m_ahead.pop_back();
    // Not remember(), which would clear the views still ahead.
    keepBehind(current);
    return view;
}

void ViewHistory::clear()
{
    m_behind.clear();
    m_ahead.clear();
}

} // namespace rcx::plotwell
