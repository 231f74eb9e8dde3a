#include "chart_export.h"

#include "chart_layout.h"
#include "qcustomplot_include.h"

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

namespace {

QSize chartSize(const QCustomPlot &plot)
{
    return {plot.width(), plot.height()};
}

} // namespace

PicturePainter chartPainter(QCustomPlot &plot)
{
    return [&plot](QPaintDevice &device, bool vector) {
        QCPPainter painter;
        if (!painter.begin(&device))
            return false;
        if (vector)
            painter.setMode(QCPPainter::pmVectorized);
        plot.toPainter(&painter, plot.width(), plot.height());
        return painter.end();
    };
}

QImage chartBitmap(QCustomPlot &plot, double devicePixelRatio)
{
    return renderBitmap(chartPainter(plot), chartSize(plot), devicePixelRatio);
}

PictureFile chartPictureFile(QCustomPlot &plot, PictureKind kind, double devicePixelRatio)
{
    return renderPictureFile(kind, chartPainter(plot), chartSize(plot), devicePixelRatio, kChartTitle,
                             u"Plotwell"_s);
}

} // namespace rcx::plotwell
