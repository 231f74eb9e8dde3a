/*
 * Fits legend entries into a given room by giving up as little as possible: first it spreads them
 * over columns, then narrows the icons, and last limits the name width.
 */
#include "legend_fit.h"

#include <algorithm>

namespace rcx::plotwell {

int legendColumnsWidth(const LegendRoom &room, const std::vector<int> &nameWidths, const LegendFit &fit)
{
    const int count = int(nameWidths.size());
    const int rows = std::max(1, fit.rows);
    int total = 0;
    for (int first = 0; first < count; first += rows) {
        const auto begin = nameWidths.begin() + first;
        // The last column may be only partly filled, hence the shorter span.
        int widest = *std::max_element(begin, begin + std::min(rows, count - first));
        if (fit.nameWidthLimit > 0)
            widest = std::min(widest, fit.nameWidthLimit);
        total += (first > 0 ? room.columnSpacing : 0) + room.entryFrame + fit.iconWidth + widest;
    }
    return total;
}

LegendFit fitLegend(const LegendRoom &room, const std::vector<int> &nameWidths, int smallestNameWidth)
{
    const int count = int(nameWidths.size());
    LegendFit fit;
    fit.iconWidth = room.iconWidth;
    if (count == 0)
        return fit;
    const int rowsThatFit = std::clamp(room.height / std::max(1, room.rowHeight), 1, count);
    const int columns = (count + rowsThatFit - 1) / rowsThatFit;
    // Evens out the columns: 10 names with room for 8 rows need 2 columns, so each gets 5.
    fit.rows = (count + columns - 1) / columns;
    const int excess = legendColumnsWidth(room, nameWidths, fit) - room.width;
    if (excess <= 0)
        return fit;
    // Each pixel off the icons is one off every column.
    const int smallestIcon = std::min(room.iconWidth, room.smallestIconWidth);
    // Rounded up: 7 pixels too many over 3 columns take 3 off each icon.
    fit.iconWidth = std::max(smallestIcon, room.iconWidth - (excess + columns - 1) / columns);
    if (legendColumnsWidth(room, nameWidths, fit) <= room.width)
        return fit;
    // The largest limit under which the columns fit, by halving the span of candidates.
    int low = std::max(1, smallestNameWidth);
    int high = *std::max_element(nameWidths.begin(), nameWidths.end());
    while (low < high) {
        // Rounding up keeps the search moving: between 40 and 41 it tries 41, whereas 40 would fit
        // forever without raising low.
        fit.nameWidthLimit = (low + high + 1) / 2;
        if (legendColumnsWidth(room, nameWidths, fit) <= room.width)
            low = fit.nameWidthLimit;
        else
            high = fit.nameWidthLimit - 1;
    }
    // The last limit tried may have been too wide, so low is the result, even if the smallest
    // width does not fit.
    fit.nameWidthLimit = low;
    return fit;
}

} // namespace rcx::plotwell
