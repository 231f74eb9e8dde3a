#include "record_view.h"

#include <algorithm>

namespace rcx::plotwell {

namespace {

constexpr double kFewestRecordsShown = 5;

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

} // namespace rcx::plotwell
