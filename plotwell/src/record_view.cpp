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
    const double fewest = std::min(kFewestRecordsShown, wholeSize);
    ValueRange kept = view;
    const double size = view.upper - view.lower;
    if (size > wholeSize) {
        kept = whole;
    } else if (size < fewest) {
        const double centre = (view.lower + view.upper) / 2;
        kept = {centre - fewest / 2, centre + fewest / 2};
    }
    if (kept.lower < whole.lower)
        kept = {whole.lower, kept.upper + whole.lower - kept.lower};
    if (kept.upper > whole.upper)
        kept = {kept.lower - (kept.upper - whole.upper), whole.upper};
    return kept;
}

ValueRange viewOfRecordsBetween(double from, double to)
{
    const double lower = std::min(from, to);
    const double upper = std::max(from, to);
    double first = std::ceil(lower);
    double last = std::floor(upper);
    if (first > last)
        first = last = std::round((lower + upper) / 2);
    return {first - 0.5, last + 0.5};
}

bool sameView(ValueRange a, ValueRange b)
{
    return std::abs(a.lower - b.lower) < kSameViewTolerance &&
           std::abs(a.upper - b.upper) < kSameViewTolerance;
}

void ViewHistory::remember(ValueRange view)
{
    if (!m_views.empty() && sameView(m_views.back(), view))
        return;
    if (int(m_views.size()) == kLimit)
        m_views.erase(m_views.begin());
    m_views.push_back(view);
}

std::optional<ValueRange> ViewHistory::takeNewest()
{
    if (m_views.empty())
        return std::nullopt;
    const ValueRange newest = m_views.back();
    m_views.pop_back();
    return newest;
}

} // namespace rcx::plotwell
