#include "chart_export.h"

#include "chart_view.h"

#include <QApplication>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

namespace {

const QString kDocumentTitle = u"Datalog elements"_s;

QSize chartSize(const ChartView &chart)
{
    return {chart.width(), chart.height()};
}

// While it lives, the chart is drawn as a document: the style's own light
// palette (the screen may use a dark one) and no crosshair. The screen's
// buffers are not redrawn meanwhile, so the window does not flicker.
class DocumentLook
{
public:
    explicit DocumentLook(ChartView &chart) : m_chart(chart), m_crosshairShown(chart.crosshair()->visible())
    {
        m_chart.crosshair()->setVisible(false);
        m_chart.applyColours(QApplication::style()->standardPalette());
    }
    ~DocumentLook()
    {
        m_chart.applyColours(m_chart.palette());
        m_chart.crosshair()->setVisible(m_crosshairShown);
    }
    DocumentLook(const DocumentLook &) = delete;
    DocumentLook &operator=(const DocumentLook &) = delete;

private:
    ChartView &m_chart;
    bool m_crosshairShown;
};

} // namespace

void paintChartDocument(ChartView &chart, QCPPainter &painter)
{
    const DocumentLook look(chart);
    chart.toPainter(&painter, chart.width(), chart.height());
}

PicturePainter chartPainter(ChartView &chart)
{
    return [&chart](QPaintDevice &device, bool vector) {
        QCPPainter painter;
        if (!painter.begin(&device))
            return false;
        if (vector)
            painter.setMode(QCPPainter::pmVectorized);
        paintChartDocument(chart, painter);
        return painter.end();
    };
}

QImage chartBitmap(ChartView &chart, double devicePixelRatio)
{
    return renderBitmap(chartPainter(chart), chartSize(chart), devicePixelRatio);
}

PictureFile chartPictureFile(ChartView &chart, PictureKind kind, double devicePixelRatio)
{
    return renderPictureFile(kind, chartPainter(chart), chartSize(chart), devicePixelRatio, kDocumentTitle,
                             u"Plotwell"_s);
}

} // namespace rcx::plotwell
