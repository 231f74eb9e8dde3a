/*
 * Sets up a printer and paints the chart on it, scaled and centred.
 */
#include "chart_print.h"

#include "chart_export.h"
#include "chart_view.h"

#include <QPageLayout>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

void prepareChartPrinter(QPrinter &printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(u"Datalog elements"_s);
    printer.setFromTo(1, 1);
}

QString printChart(ChartView &chart, QPrinter &printer)
{
    QCPPainter painter;
    if (!painter.begin(&printer))
        return u"The printer could not be started"_s;
    painter.setMode(QCPPainter::pmVectorized);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // The smaller ratio fits both ways: a chart of 800 by 400 on a page of 3000 by 2000 gets
    // min(3.75, 5) = 3.75 and bands of 250 above and below.
    const double scale = std::min(page.width() / chart.width(), page.height() / chart.height());
    painter.translate((page.width() - scale * chart.width()) / 2,
                      (page.height() - scale * chart.height()) / 2);
    painter.scale(scale, scale);
    paintChartDocument(chart, painter);
    // Ending the painter explicitly finishes the job, so that a failure at this point can still be
    // reported.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return u"The printer reported an error"_s;
    return {};
}

} // namespace rcx::plotwell
