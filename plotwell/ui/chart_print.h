#pragma once

#include <QString>

class QPrinter;

namespace rcx::plotwell {

class ChartView;

// Sets a printer up for the chart before the print dialog: landscape, one
// page, the document named as the chart.
void prepareChartPrinter(QPrinter &printer);

// Prints the chart on one page, as vectors in the document look of saved
// pictures, as large as the page's printable area allows without changing its
// proportions, centred. Empty on success, otherwise why it failed.
QString printChart(ChartView &chart, QPrinter &printer);

} // namespace rcx::plotwell
