#pragma once

#include <vector>

namespace rcx::plotwell {

// The room the chart's legend has beside the plot, and what its entries take, in pixels.
struct LegendRoom {
    int height = 0;            // for the entries' rows
    int width = 0;             // for the columns and the spaces between them
    int rowHeight = 1;         // one entry's
    int iconWidth = 0;         // an entry's icon, as it is drawn when there is room
    int smallestIconWidth = 0; // the narrowest icon that still shows a line's dashes
    int entryFrame = 0;        // what an entry takes besides its icon and name: padding, margins
    int columnSpacing = 0;     // between neighbouring columns
};

// How the legend lays out its entries: `rows` to a column, filled top to
// bottom and then left to right, each column as wide as its widest entry.
// Names wider than `nameWidthLimit` are shortened to it; 0 when every name
// fits whole.
struct LegendFit {
    int rows = 1;
    int iconWidth = 0;
    int nameWidthLimit = 0;
};

// As many rows as the height holds, and the columns shared out evenly among
// them. When the columns are wider than the room, the icons narrow first, as
// far as the smallest icon, and then the widest names give way: the limit is
// the largest under which every column fits, though never below
// `smallestNameWidth` (enough for a letter and an ellipsis).
LegendFit fitLegend(const LegendRoom &room, const std::vector<int> &nameWidths, int smallestNameWidth);

// The columns' total width, spaces included, with icons of this width and
// names cut at this limit (0: whole).
int legendColumnsWidth(const LegendRoom &room, const std::vector<int> &nameWidths, const LegendFit &fit);

} // namespace rcx::plotwell
