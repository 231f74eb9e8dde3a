#include "chart_view.h"

#include "chart_description.h"
#include "chart_keys.h"
#include "chart_legend.h"
#include "chart_palette.h"
#include "focus_frame.h"
#include "legend_clicks.h"
#include "record_navigation.h"
#include "value_axis_fit.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

namespace {

// One key press of + or - zooms by this factor, one of Left or Right pans by this share of the view.
constexpr double kKeyZoomFactor = 0.8;
constexpr double kKeyPanShare = 0.1;

} // namespace

ChartView::ChartView(QWidget *parent) : QCustomPlot(parent)
{
    setPlottingHint(QCP::phFastPolylines, true);
    // The step lines run along the pixel grid, where smoothing only blurs them
    // into two rows of half-tone and costs the most of every replot.
    setNotAntialiasedElements(QCP::aePlottables);
    m_texts = layOutChart(*this);
    m_ticker.reset(new RecordTicker(m_grid, *xAxis));
    setUpChartAxes(*this, m_ticker, kFocusFrameGap + kFocusFrameWidth);
    connect(this, &QCustomPlot::beforeReplot, this, [this] { m_replotWhenShown = false; });
    setUpInteraction();
    applyPalette();
    rebuildSeriesFromGrid();
}

ChartView::~ChartView() = default;

// Dragging, zooming and boxes act on the records only and stay inside them; tool
// tips follow the mouse; double-clicks on an axis, a line or a legend entry are reported.
void ChartView::setUpInteraction()
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    axisRect()->setRangeDrag(Qt::Horizontal);
    axisRect()->setRangeZoom(Qt::Horizontal);
    axisRect()->setRangeDragAxes(xAxis, yAxis);
    axisRect()->setRangeZoomAxes(xAxis, yAxis);
    // The value axis' inner marks reach into the plot, over the first record: there a series' line or
    // mark under the mouse is what was double-clicked.
    connect(this, &QCustomPlot::axisDoubleClick, this,
            [this](QCPAxis *axis, QCPAxis::SelectablePart, QMouseEvent *event) {
                if (axisRect()->rect().contains(event->position().toPoint()))
                    if (const int series = m_series.seriesNear(event->position(), selectionTolerance()))
                        return reportSeries(series);
                if (axis == xAxis || axis == yAxis || axis == yAxis2)
                    reportAxis(axis == xAxis   ? ChartAxis::Records
                               : axis == yAxis ? ChartAxis::Values
                                               : ChartAxis::SecondaryValues);
            });
    connect(this, &QCustomPlot::plottableDoubleClick, this,
            [this](QCPAbstractPlottable *plottable) { reportSeries(m_series.seriesOf(plottable)); });
    auto *legendClicks =
        new LegendClicks(this, [this](const QCPAbstractPlottable *p) { return m_series.seriesOf(p); });
    connect(legendClicks, &LegendClicks::clicked, this,
            [this](int series) { setSeriesShown(series, !seriesShown(series)); });
    // A hidden series double-clicked is shown again, wherever it goes.
    connect(legendClicks, &LegendClicks::doubleClicked, this, [this](int series) {
        setSeriesShown(series, true);
        reportSeries(series);
    });
    m_navigation = new RecordNavigation(this, [this] { return m_grid.rowCount(); });
    connect(m_navigation, &RecordNavigation::viewSettled, this, [this] {
        rescaleValueAxes();
        Q_EMIT viewChanged();
    });
    connect(m_navigation, &RecordNavigation::stepsChanged, this, &ChartView::viewChanged);
    m_crosshair = new ChartCrosshair(this);
    m_toolTip = new RecordToolTip(this);
    m_toolTip->setObjectName(u"chartToolTip"_s);
}

void ChartView::applyPalette()
{
    applyChartPalette(*this, m_texts, palette());
    m_series.restyle();
    m_crosshair->setPen(QPen(crosshairColour(palette()), 0, Qt::DashLine));
}

void ChartView::reportAxis(ChartAxis axis)
{
    const auto report = [this, axis] { Q_EMIT axisActivated(axis); };
    QMetaObject::invokeMethod(this, report, Qt::QueuedConnection);
}

void ChartView::reportSeries(int series)
{
    if (series == 0)
        return;
    const auto report = [this, series] { Q_EMIT seriesActivated(series); };
    QMetaObject::invokeMethod(this, report, Qt::QueuedConnection);
}

void ChartView::rebuildSeriesFromGrid(std::optional<ValueRange> keptRecords)
{
    m_series.rebuild();
    m_crosshair->setVisible(false);
    legend->setVisible(m_grid.legendShown());
    if (keptRecords)
        m_navigation->startAtRecords(*keptRecords);
    else
        m_navigation->startAtWholeLog();
    rescaleValueAxes();
    describeToScreenReaders();
    replotWhenShown();
}

void ChartView::describeToScreenReaders()
{
    QStringList shown;
    for (int series = 1; series <= seriesCount(); ++series)
        if (seriesShown(series))
            shown.append(seriesGraph(series)->name());
    // The grid's legend appears once a log's data is set; before, the chart shows its sample content.
    setAccessibleDescription(
        chartDescription(!m_grid.legendShown(), m_grid.rowCount(), shown, int(seriesCount() - shown.size())));
}

std::optional<ValueRange> ChartView::zoomedRecords() const
{
    if (!m_navigation->showsPartOfLog())
        return std::nullopt;
    return m_navigation->view().records;
}

void ChartView::replotWhenShown()
{
    if (isVisible())
        replot();
    else
        m_replotWhenShown = true;
}

void ChartView::setSeriesOnSecondaryAxis(int series, bool secondary)
{
    if (!m_series.setOnSecondaryAxis(series, secondary))
        return;
    rescaleValueAxes();
    describeToScreenReaders();
    replot();
}

void ChartView::setSeriesShown(int series, bool shown)
{
    if (!m_series.setShown(series, shown))
        return;
    rescaleValueAxes();
    describeToScreenReaders();
    replot();
}

void ChartView::setSeriesShownWhere(const std::function<bool(int series)> &shown)
{
    bool changed = false;
    for (int series = 1; series <= seriesCount(); ++series)
        changed = m_series.setShown(series, shown(series)) || changed;
    if (!changed)
        return;
    rescaleValueAxes();
    describeToScreenReaders();
    replot();
}

void ChartView::rescaleValueAxes()
{
    const QCPRange view = xAxis->range();
    const ValueAxisFit fit =
        fitValueAxes(m_grid, recordsInView(view.lower, view.upper, m_grid.rowCount()), m_series.placements());
    // The ranges a box chose hold until the records in view change.
    const PlotView &shown = m_navigation->view();
    const std::optional<ValueRange> primary = shown.values ? shown.values : fit.primary;
    const std::optional<ValueRange> secondary = shown.secondaryValues ? shown.secondaryValues : fit.secondary;
    if (primary)
        yAxis->setRange(primary->lower, primary->upper);
    if (secondary)
        yAxis2->setRange(secondary->lower, secondary->upper);
    yAxis2->setVisible(fit.secondaryInUse);
}

void ChartView::setBottomReserve(int pixels)
{
    plotLayout()->setMargins(QMargins(0, 0, 4, pixels));
    replotWhenShown();
}

int ChartView::recordAt(const QPointF &pos) const
{
    if (m_grid.rowCount() == 0 || !axisRect()->rect().contains(pos.toPoint()))
        return 0;
    return std::clamp(int(std::lround(xAxis->pixelToCoord(pos.x()))), 1, m_grid.rowCount());
}

void ChartView::showEvent(QShowEvent *event)
{
    QCustomPlot::showEvent(event);
    // A first show replots on its pending resize already; a later one may find the chart changed while
    // hidden.
    if (m_replotWhenShown)
        replot();
}

// The record ticker picks its labels for the plot width the layout starts
// from, and the legend its columns for the plot's margins; when the layout
// then changes them (a resize, the legend growing), both are fitted again.
void ChartView::updateLayout()
{
    m_ticker->chooseLabelOrientation();
    QCustomPlot::updateLayout();
    if (fitLegendBesidePlot(*this, m_texts) || axisRect()->width() != m_ticker->axisPixels()) {
        m_ticker->chooseLabelOrientation();
        QCustomPlot::updateLayout();
    }
}

void ChartView::changeEvent(QEvent *event)
{
    QCustomPlot::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyPalette();
        replotWhenShown();
    }
}

// The Menu key may also come as a context menu request of the keyboard: it opens the menu at the
// same place, inside the plot, and not where the mouse happens to be.
// A change of focus repaints the focus frame.
bool ChartView::event(QEvent *event)
{
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        requestMenuFromKeyboard();
        return true;
    }
    // A press starts a drag or a box, which the tool tip would only cover.
    if (event->type() == QEvent::MouseButtonPress)
        m_toolTip->showLines({}, {});
    const bool handled = QCustomPlot::event(event);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return handled;
}

void ChartView::requestMenuFromKeyboard()
{
    Q_EMIT customContextMenuRequested(axisRect()->rect().center());
}

void ChartView::keyPressEvent(QKeyEvent *event)
{
    switch (chartKeyAction(event->key(), event->modifiers())) {
    case ChartKeyAction::ZoomIn: zoomRecords(kKeyZoomFactor); return;
    case ChartKeyAction::ZoomOut: zoomRecords(1 / kKeyZoomFactor); return;
    case ChartKeyAction::PanToEarlier: panRecords(-kKeyPanShare); return;
    case ChartKeyAction::PanToLater: panRecords(kKeyPanShare); return;
    case ChartKeyAction::ShowWholeLog: resetView(); return;
    case ChartKeyAction::OpenMenu: requestMenuFromKeyboard(); return;
    case ChartKeyAction::None: break;
    }
    QCustomPlot::keyPressEvent(event);
}

// The frame is painted over the chart's finished buffers, so a change of focus
// repaints the widget from them without a replot, and it never reaches the
// exported or copied images, which are drawn afresh without the widget's paint.
void ChartView::paintEvent(QPaintEvent *event)
{
    QCustomPlot::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    paintFocusFrame(painter, focusFrameAround(axisRect()->rect()), palette().color(QPalette::Highlight));
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    QCustomPlot::mouseMoveEvent(event);
    const int record = recordAt(event->position());
    m_crosshair->showOnRecord(record);
    if (event->buttons() != Qt::NoButton)
        return;
    m_toolTip->showLines(event->globalPosition().toPoint(),
                         record > 0 ? recordToolTip(m_grid, record, m_series) : QVector<ToolTipLine>());
}

void ChartView::followMouseAgain()
{
    const int record = recordAt(mapFromGlobal(QCursor::pos()));
    m_crosshair->showOnRecord(record);
    if (record == 0)
        m_toolTip->showLines({}, {});
}

void ChartView::leaveEvent(QEvent *event)
{
    QCustomPlot::leaveEvent(event);
    m_crosshair->showOnRecord(0);
    m_toolTip->showLines({}, {});
}

} // namespace rcx::plotwell
