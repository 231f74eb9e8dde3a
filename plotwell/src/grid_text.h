#pragma once

#include <QByteArray>
#include <QString>

namespace rcx::plotwell {

class ChartGrid;

// The chart's data as text for a spreadsheet, the values exactly as charted:
// a heading with "Record" and the column labels, then one line per row
// starting with the row label; empty cells stay empty.

// Tab-separated, as the clipboard carries it: lines end in LF.
QString gridAsTabSeparatedText(const ChartGrid &grid);
// RFC 4180 CSV: rows end in CR LF; a field holding a comma, a quote or a line
// break is quoted.
QByteArray gridAsCsv(const ChartGrid &grid);

} // namespace rcx::plotwell
