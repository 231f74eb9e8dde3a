#include "chart_export.h"

#include "chart_layout.h"
#include "chart_view.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

namespace {

QSize chartSize(const ChartView &chart)
{
    return {chart.width(), chart.height()};
}

// The part of a line whose keys lie in the range, cut where it crosses an end.
QSharedPointer<QCPGraphDataContainer> clippedToKeys(const QCPGraphDataContainer &data, const QCPRange &range)
{
    const auto cut = [](const QCPGraphData &from, const QCPGraphData &to, double key) {
        return QCPGraphData(key,
                            from.value + (key - from.key) / (to.key - from.key) * (to.value - from.value));
    };
    QVector<QCPGraphData> points;
    const QCPGraphData *previous = nullptr;
    for (auto point = data.constBegin(); point != data.constEnd(); ++point) {
        if (previous && previous->key < range.lower && point->key > range.lower)
            points.append(cut(*previous, *point, range.lower));
        if (previous && previous->key < range.upper && point->key > range.upper)
            points.append(cut(*previous, *point, range.upper));
        if (range.contains(point->key))
            points.append(*point);
        previous = &*point;
    }
    auto clipped = QSharedPointer<QCPGraphDataContainer>::create();
    clipped->add(points, true);
    return clipped;
}

// While it lives, the chart is drawn as a document: the style's own light
// palette (the screen may use a dark one), no crosshair, no series highlighted
// (as while its question is open), and the lines cut at
// the ends of the view, since not every vector format keeps the plot's clip
// (Qt's SVG generator drops it). The chart recolours itself on the palette
// change, as on the screen's own; nothing reaches the screen meanwhile, since
// the event loop does not run before the palette is given back.
class DocumentLook
{
public:
    explicit DocumentLook(ChartView &chart)
        : m_chart(chart), m_ownPalette(chart.testAttribute(Qt::WA_SetPalette)), m_palette(chart.palette()),
          m_crosshairShown(chart.crosshair()->visible()), m_highlighted(chart.highlightedSeries())
    {
        m_chart.crosshair()->setVisible(false);
        if (m_highlighted != 0)
            m_chart.setHighlightedSeries(0);
        m_chart.setPalette(QApplication::style()->standardPalette());
        for (int index = 0; index < m_chart.graphCount(); ++index) {
            QCPGraph *line = m_chart.graph(index);
            m_lines.append(line->data());
            line->setData(clippedToKeys(*line->data(), line->keyAxis()->range()));
        }
    }
    ~DocumentLook()
    {
        for (int index = 0; index < m_lines.size(); ++index)
            m_chart.graph(index)->setData(m_lines[index]);
        // A palette the chart only inherited is inherited again.
        m_chart.setPalette(m_ownPalette ? m_palette : QPalette());
        m_chart.crosshair()->setVisible(m_crosshairShown);
        if (m_highlighted != 0)
            m_chart.setHighlightedSeries(m_highlighted);
    }
    DocumentLook(const DocumentLook &) = delete;
    DocumentLook &operator=(const DocumentLook &) = delete;

private:
    ChartView &m_chart;
    bool m_ownPalette;
    QPalette m_palette;
    bool m_crosshairShown;
    int m_highlighted;
    QList<QSharedPointer<QCPGraphDataContainer>> m_lines; // as on screen, given back at the end
};

} // namespace

void paintChartDocument(ChartView &chart, QCPPainter &painter, const QSize &area)
{
    if (area.isEmpty())
        return;
    if (area == chart.size()) {
        const DocumentLook look(chart);
        chart.toPainter(&painter, chart.width(), chart.height());
        return;
    }
    // Laid out anew for the area, the strip kept for the window's controls
    // left out; the screen's layout is worked out again once the screen's
    // look is back. An area smaller than the chart's smallest takes the
    // chart laid out larger, at the area's proportions, and scaled down.
    const QSize smallest = chart.minimumSize();
    const double shrink =
        std::max({1.0, double(smallest.width()) / area.width(), double(smallest.height()) / area.height()});
    const QSize laidOut = (QSizeF(area) * shrink).toSize();
    painter.scale(1 / shrink, 1 / shrink);
    QCPLayoutGrid &layout = *chart.plotLayout();
    const QMargins reserve = layout.margins();
    {
        const DocumentLook look(chart);
        layout.setMargins(QMargins(0, 0, reserve.right(), 0));
        chart.toPainter(&painter, laidOut.width(), laidOut.height());
        layout.setMargins(reserve);
    }
    chart.replot(QCustomPlot::rpQueuedRefresh);
}

PicturePainter chartPainter(ChartView &chart)
{
    return [&chart](QPaintDevice &device, bool vector, const QSize &area) {
        QCPPainter painter;
        if (!painter.begin(&device))
            return false;
        if (vector)
            painter.setMode(QCPPainter::pmVectorized);
        paintChartDocument(chart, painter, area);
        return painter.end();
    };
}

QImage chartBitmap(ChartView &chart, double devicePixelRatio)
{
    return renderBitmap(chartPainter(chart), chartSize(chart), devicePixelRatio);
}

} // namespace rcx::plotwell
