/*
 * Turns a grid of logged values into overlaid step lines with a title, a legend and up to two
 * value axes. showGrid() is the centre: it rebuilds the graphs from m_grid, resets the ranges,
 * refits the legend and replots, or leaves a flag for showEvent() while the chart is hidden. The
 * position of a graph in m_series is its grid column minus one, and picking, tool tips and
 * double-click reports rely on that. Range changes and replots come back through signals, which
 * keep the record range inside the data and choose the label orientation just before drawing.
 */
#include "chart_view.h"

#include "label_font.h"
#include "numeric.h"
#include "record_ticker.h"
#include "step_line.h"

#include <QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

namespace {

const QString kFontFamily = u"MS Sans Serif"_s;

// Ten colours that are easy to tell apart, then the same hues darker and
// lighter for the rest of forty.
QColor seriesColor(int index)
{
    static const QColor kPalette[] = {
        QColor(31, 119, 180),  QColor(214, 39, 40),  QColor(44, 160, 44), QColor(255, 127, 14),
        QColor(148, 103, 189), QColor(23, 190, 207), QColor(140, 86, 75), QColor(227, 119, 194),
        QColor(127, 127, 127), QColor(188, 189, 34),
    };
    // The last digit picks the hue and the tens pick the shade: index 23 is the fourth colour in
    // its lighter form. Index 40 starts over with the first colour unchanged.
    const QColor base = kPalette[index % 10];
    switch (index / 10 % 4) {
    case 1: return base.darker(150);
    case 2: return base.lighter(130);
    case 3: return base.darker(220);
    default: return base;
    }
}

// Records closer together than this cannot be told apart when zooming in.
constexpr double kFewestRecordsShown = 5;

} // namespace

// The order matters: showGrid() measures the title and footnote made by setUpLayout(), and its
// range change and replot reach the ticker made by setUpAxes().
ChartView::ChartView(QWidget *parent) : QCustomPlot(parent)
{
    setPlottingHint(QCP::phFastPolylines, true);
    // The step lines run along the pixel grid, where smoothing only blurs them
    // into two rows of half-tone and costs the most of every replot.
    setNotAntialiasedElements(QCP::aePlottables);
    setUpLayout();
    setUpAxes();
    setUpInteraction();
    showGrid();
}

// Title above, then the plot with its legend on the right, then the footnote.
void ChartView::setUpLayout()
{
    QCPAxisRect *plot = axisRect();
    // take() releases the axis rect without deleting it, and simplify() drops the cell it leaves
    // empty, so the three rows are built on a bare grid.
    plotLayout()->take(plot);
    plotLayout()->simplify();
    m_title = new QCPTextElement(this, u"Datalog elements"_s, labelFont(kFontFamily, 12, false));
    m_plotRow = new QCPLayoutGrid;
    m_footnote =
        new QCPTextElement(this, u"Note: Data are in the logged order."_s, labelFont(kFontFamily, 8, false));
    plotLayout()->addElement(0, 0, m_title);
    plotLayout()->addElement(1, 0, m_plotRow);
    plotLayout()->addElement(2, 0, m_footnote);
    // Title and footnote get next to no share of the spare height, so they stay at their minimum
    // and the plot row, with the default factor of 1, takes the rest.
    plotLayout()->setRowStretchFactor(0, 0.001);
    plotLayout()->setRowStretchFactor(2, 0.001);
    // Automatic margins would overwrite the ones setBottomReserve() sets by hand.
    plotLayout()->setAutoMargins(QCP::msNone);
    m_plotRow->addElement(0, 0, plot);
    // The legend keeps its own height, centred beside the plot, with room above and below.
    plot->insetLayout()->take(legend);
    auto *legendColumn = new QCPLayoutGrid;
    m_plotRow->addElement(0, 1, legendColumn);
    m_plotRow->setColumnStretchFactor(1, 0.001);
    legendColumn->addElement(0, 0, new QCPLayoutElement(this));
    legendColumn->addElement(1, 0, legend);
    legendColumn->addElement(2, 0, new QCPLayoutElement(this));
    // The empty elements above and below keep factor 1 against this 0.001, so they split the spare
    // height equally between them.
    legendColumn->setRowStretchFactor(1, 0.001);
    legendColumn->setRowSpacing(0);
    legend->setFont(labelFont(kFontFamily, 8.25, false));
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
    legend->setBorderPen(QPen(Qt::lightGray));
    legend->setMargins(QMargins(5, 3, 5, 3));
    legend->setIconSize(16, 8);
    legend->setRowSpacing(0);
    legend->setColumnSpacing(6);
    // showGrid() decides whether a graph gets a legend entry; automatic adding would bypass that
    // choice.
    setAutoAddPlottableToLegend(false);
}

// The records along the bottom with their own ticker, the values on the left,
// and the secondary value axis on the right, hidden until it holds a series.
void ChartView::setUpAxes()
{
    const QFont axisTitleFont = labelFont(kFontFamily, 8, false);
    const QFont tickFont = labelFont(kFontFamily, 8, false);
    xAxis->setLabel(u"Moment loggued"_s);
    yAxis->setLabel(u"Value loggued"_s);
    for (QCPAxis *axis : {xAxis, yAxis, yAxis2}) {
        axis->setLabelFont(axisTitleFont);
        axis->setTickLabelFont(tickFont);
    }
    // The axis and m_ticker share one ticker, so a spacing set through m_ticker takes effect on
    // the axis at the next replot.
    m_ticker.reset(new RecordTicker(m_grid, *xAxis));
    xAxis->setTicker(m_ticker);
    xAxis->setSubTicks(false);
    xAxis->grid()->setVisible(false);
    yAxis2->setTickLabels(true);
    yAxis2->setVisible(false);
    // Hooked to the replot itself, so zooming, dragging and a new spacing are all covered without
    // each having to ask for it.
    connect(this, &QCustomPlot::beforeReplot, this, &ChartView::chooseLabelOrientation);
    // Any replot settles a postponed one, so showEvent() does not draw the same state twice.
    connect(this, &QCustomPlot::beforeReplot, this, [this] { m_replotWhenShown = false; });
}

// Dragging and zooming act on the records only and stay inside them; tool tips
// follow the mouse; double-clicks on an axis, a line or a legend entry are reported.
void ChartView::setUpInteraction()
{
    // Without tracking, move events arrive only while a button is down, which is just when
    // mouseMoveEvent() shows no tool tip.
    setMouseTracking(true);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    axisRect()->setRangeDrag(Qt::Horizontal);
    axisRect()->setRangeZoom(Qt::Horizontal);
    axisRect()->setRangeDragAxes(xAxis, yAxis);
    axisRect()->setRangeZoomAxes(xAxis, yAxis);
    connect(xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            &ChartView::keepRecordRangeInside);
    connect(this, &QCustomPlot::axisDoubleClick, this, [this](QCPAxis *axis, QCPAxis::SelectablePart) {
        // The top axis maps to -1 and is not reported.
        const int axisID = axis == xAxis ? 0 : axis == yAxis ? 1 : axis == yAxis2 ? 2 : -1;
        if (axisID >= 0)
            QMetaObject::invokeMethod(
                this, [this, axisID] { Q_EMIT axisActivated(axisID); }, Qt::QueuedConnection);
    });
    connect(this, &QCustomPlot::plottableDoubleClick, this,
            [this](QCPAbstractPlottable *plottable) { reportSeries(plottable); });
    connect(this, &QCustomPlot::legendDoubleClick, this, [this](QCPLegend *, QCPAbstractLegendItem *item) {
        if (auto *entry = qobject_cast<QCPPlottableLegendItem *>(item))
            reportSeries(entry->plottable());
    });
}

ChartView::~ChartView() = default;

void ChartView::reportSeries(QCPAbstractPlottable *plottable)
{
    // indexOf() gives -1 for a plottable that is not one of the series, which becomes 0, the
    // number no series has.
    const int series = int(m_series.indexOf(qobject_cast<QCPGraph *>(plottable))) + 1;
    if (series == 0)
        return;
    QMetaObject::invokeMethod(
        this, [this, series] { Q_EMIT seriesActivated(series); }, Qt::QueuedConnection);
}

void ChartView::showGrid()
{
    // The axis choice lives in the graphs themselves, so it is read out by column number before
    // they are deleted. With five old series and three columns now, the first three choices carry
    // over; added columns start on the left axis.
    std::vector<bool> secondary(std::size_t(m_grid.columnCount()), false);
    for (int series = 1; series <= std::min(int(m_series.size()), m_grid.columnCount()); ++series)
        secondary[std::size_t(series - 1)] = seriesOnSecondaryAxis(series);

    // This deletes the graphs along with their legend entries, so the pointers in m_series must go
    // at once.
    clearGraphs();
    m_series.clear();
    for (int column = 1; column <= m_grid.columnCount(); ++column) {
        QCPGraph *graph = addGraph(xAxis, secondary[std::size_t(column - 1)] ? yAxis2 : yAxis);
        graph->setName(m_grid.columnLabel(column));
        graph->setPen(QPen(seriesColor(column - 1), 1));
        graph->setLineStyle(QCPGraph::lsLine);
        const StepLine line = stepLine(m_grid, column);
        // The last argument promises keys in ascending order and skips the sort, so stepLine() has
        // to deliver them that way.
        graph->setData(line.keys, line.values, true);
        // A hidden legend would still take its room beside the plot: it gets no entries at all.
        if (m_grid.legendShown())
            graph->addToLegend();
        m_series.append(graph);
    }
    legend->setVisible(m_grid.legendShown());
    xAxis->setRange(fullRecordRange());
    rescaleValueAxes();
    fitLegend();
    replotWhenShown();
}

void ChartView::replotWhenShown()
{
    if (isVisible())
        replot();
    else
        m_replotWhenShown = true;
}

int ChartView::recordLabelSpacing() const
{
    return m_ticker->labelSpacing();
}

int ChartView::recordTickSpacing() const
{
    return m_ticker->tickSpacing();
}

void ChartView::setRecordLabelSpacing(int spacing)
{
    m_ticker->setLabelSpacing(spacing);
    replot();
}

void ChartView::setRecordTickSpacing(int spacing)
{
    m_ticker->setTickSpacing(spacing);
    replot();
}

bool ChartView::seriesOnSecondaryAxis(int series) const
{
    // A number without a series yields null here and so counts as not on the secondary axis.
    const QCPGraph *graph = seriesGraph(series);
    return graph && graph->valueAxis() == yAxis2;
}

void ChartView::setSeriesOnSecondaryAxis(int series, bool secondary)
{
    QCPGraph *graph = seriesGraph(series);
    if (!graph)
        return;
    graph->setValueAxis(secondary ? yAxis2 : yAxis);
    // Both axes are refitted, since one loses the series and the other gains it; this also shows
    // or hides the secondary axis.
    rescaleValueAxes();
    replot();
}

void ChartView::resetView()
{
    xAxis->setRange(fullRecordRange());
    replot();
}

QCPRange ChartView::fullRecordRange() const
{
    // Records sit on whole numbers with half a record of room at either end: 200 rows give 0.5 to
    // 200.5. An empty grid gives 0.5 to 1.5, so the range never has zero size.
    return QCPRange(0.5, std::max(m_grid.rowCount(), 1) + 0.5);
}

void ChartView::keepRecordRangeInside(const QCPRange &range)
{
    const QCPRange full = fullRecordRange();
    QCPRange kept = range;
    // With fewer records than the minimum, the full range is the limit: three records cannot be
    // zoomed at all.
    const double fewest = std::min(kFewestRecordsShown, full.size());
    // The size is settled before the position, so that moving the range off one end cannot push it
    // past the other. With 100 records, 50 to 52 widens to 48.5 to 53.5, and -3 to 7 moves to 0.5
    // to 10.5.
    if (kept.size() > full.size())
        kept = full;
    else if (kept.size() < fewest)
        kept = QCPRange(kept.center() - fewest / 2, kept.center() + fewest / 2);
    if (kept.lower < full.lower)
        kept += full.lower - kept.lower;
    if (kept.upper > full.upper)
        kept -= kept.upper - full.upper;
    // setRange() signals back into this method; the comparison ends that chain once nothing is
    // left to correct.
    if (kept.lower != range.lower || kept.upper != range.upper)
        xAxis->setRange(kept);
}

// A set spacing puts a label on every n-th record: where lying labels would
// overlap at that spacing, they are turned upright.
void ChartView::chooseLabelOrientation()
{
    bool upright = false;
    const QCPRange range = xAxis->range();
    if (m_ticker->labelSpacing() != kAutoSpacing && m_grid.rowCount() > 0 && range.size() > 0) {
        const double pixelsPerRecord = axisRect()->width() / range.size();
        // At 600 pixels for 100 records, a spacing of 5 leaves 30 pixels per label, so a pitch of
        // 34 turns the labels upright. A spacing of 0 counts as 1.
        const double room = std::max(1, m_ticker->labelSpacing()) * pixelsPerRecord;
        upright = m_ticker->labelPitch(false, range) > room;
    }
    m_ticker->setUprightLabels(upright);
    xAxis->setTickLabelRotation(upright ? -90 : 0);
}

void ChartView::rescaleValueAxes()
{
    bool anyOnSecondary = false;
    for (QCPAxis *axis : {yAxis, yAxis2}) {
        bool found = false;
        QCPRange range;
        for (QCPGraph *graph : std::as_const(m_series)) {
            if (graph->valueAxis() != axis)
                continue;
            bool graphFound = false;
            const QCPRange graphRange = graph->getValueRange(graphFound);
            if (!graphFound)
                continue;
            // The first range is taken as it is; merging it with the default range would pull 0
            // into the axis.
            range = found ? QCPRange(std::min(range.lower, graphRange.lower),
                                     std::max(range.upper, graphRange.upper))
                          : graphRange;
            found = true;
        }
        // A secondary axis whose series hold no values counts as unused and is hidden.
        if (axis == yAxis2)
            anyOnSecondary = found;
        if (!found)
            continue;
        // A little room above and below, so that a line on the extreme value stays off the frame.
        const double pad = range.size() > 0 ? range.size() * 0.05 : 1;
        // Values from 0 to 200 give -10 to 210; a constant 7 gives 6 to 8, since a range of zero
        // size could not be drawn.
        axis->setRange(range.lower - pad, range.upper + pad);
    }
    yAxis2->setVisible(anyOnSecondary);
}

void ChartView::fitLegend()
{
    if (legend->itemCount() == 0)
        return;
    // The first entry stands for all of them, as they share one font and icon size.
    const double itemHeight = legend->item(0)->minimumOuterSizeHint().height() + legend->rowSpacing();
    const auto textHeight = [](const QCPTextElement *element) {
        return QFontMetrics(element->font()).height() + element->margins().top() +
               element->margins().bottom();
    };
    const double available = height() - m_bottomReserve - textHeight(m_title) - textHeight(m_footnote) -
                             legend->margins().top() - legend->margins().bottom() - 16;
    // The wrap is the number of rows per column: 300 pixels at 14 per entry make 21 rows, and the
    // 22nd entry opens a new column. At least one row remains however low the chart is.
    legend->setWrap(std::max(1, int(available / itemHeight)));
    // A new wrap applies only to entries added later; the second argument rearranges those already
    // there.
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst, true);
}

void ChartView::setBottomReserve(int pixels)
{
    m_bottomReserve = pixels;
    plotLayout()->setMargins(QMargins(0, 0, 4, pixels));
    fitLegend();
    replotWhenShown();
}

int ChartView::seriesAt(const QPointF &pos) const
{
    if (!axisRect()->rect().contains(pos.toPoint()))
        return 0;
    int best = 0;
    // Starting at the tolerance means that only lines nearer than that count. On a tie the lower
    // series number wins, and a negative distance means no hit.
    double bestDistance = selectionTolerance();
    for (int i = 0; i < m_series.size(); ++i) {
        const double distance = m_series[i]->selectTest(pos, false);
        if (distance >= 0 && distance < bestDistance) {
            bestDistance = distance;
            best = i + 1;
        }
    }
    return best;
}

QString ChartView::toolTipAt(const QPointF &pos) const
{
    const int series = seriesAt(pos);
    if (series == 0 || m_grid.rowCount() == 0)
        return {};
    // The nearest record is meant, so 17.4 gives 17. The right edge of 200 records, 200.5, would
    // round to 201, hence the clamp, which needs at least one row to be valid.
    const int record = std::clamp(int(std::lround(xAxis->pixelToCoord(pos.x()))), 1, m_grid.rowCount());
    const auto value = m_grid.cell(record, series);
    if (!value)
        return {};
    // One arg() call fills all three places at once, so a percent sign with a digit inside a label
    // is left alone.
    return u"%1, record %2: %3"_s.arg(m_grid.columnLabel(series), m_grid.rowLabel(record),
                                      decimalText(*value));
}

QImage ChartView::chartImage()
{
    return toPixmap(width(), height()).toImage();
}

void ChartView::resizeEvent(QResizeEvent *event)
{
    // height() is already the new one, and the base class starts the replot, so the legend must be
    // wrapped before it.
    fitLegend();
    QCustomPlot::resizeEvent(event);
}

void ChartView::showEvent(QShowEvent *event)
{
    QCustomPlot::showEvent(event);
    // A first show replots on its pending resize already; a later one may find the chart changed while
    // hidden.
    if (m_replotWhenShown)
        replot();
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    QCustomPlot::mouseMoveEvent(event);
    // A held button means the records are being dragged.
    if (event->buttons() != Qt::NoButton)
        return;
    const QString text = toolTipAt(event->position());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
}

} // namespace rcx::plotwell
