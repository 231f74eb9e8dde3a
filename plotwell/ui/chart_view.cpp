#include "chart_view.h"

#include "chart_keys.h"
#include "chart_palette.h"
#include "focus_frame.h"
#include "legend_clicks.h"
#include "record_view.h"
#include "value_axis_fit.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>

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

// Dragging and zooming act on the records only and stay inside them; tool tips
// follow the mouse; double-clicks on an axis, a line or a legend entry are reported.
void ChartView::setUpInteraction()
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    axisRect()->setRangeDrag(Qt::Horizontal);
    axisRect()->setRangeZoom(Qt::Horizontal);
    axisRect()->setRangeDragAxes(xAxis, yAxis);
    axisRect()->setRangeZoomAxes(xAxis, yAxis);
    connect(xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            &ChartView::keepRecordRangeInside);
    connect(this, &QCustomPlot::axisDoubleClick, this, [this](QCPAxis *axis, QCPAxis::SelectablePart) {
        if (axis != xAxis && axis != yAxis && axis != yAxis2)
            return;
        const ChartAxis activated = axis == xAxis   ? ChartAxis::Records
                                    : axis == yAxis ? ChartAxis::Values
                                                    : ChartAxis::SecondaryValues;
        QMetaObject::invokeMethod(
            this, [this, activated] { Q_EMIT axisActivated(activated); }, Qt::QueuedConnection);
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
    m_crosshair = new ChartCrosshair(this);
}

void ChartView::applyPalette()
{
    applyColours(palette());
}

void ChartView::applyColours(const QPalette &colours)
{
    applyChartPalette(*this, m_texts, colours);
    m_series.restyleLegend(colours);
    m_crosshair->setPen(QPen(crosshairColour(colours), 0, Qt::DashLine));
}

void ChartView::reportSeries(int series)
{
    if (series == 0)
        return;
    QMetaObject::invokeMethod(
        this, [this, series] { Q_EMIT seriesActivated(series); }, Qt::QueuedConnection);
}

void ChartView::rebuildSeriesFromGrid()
{
    m_series.rebuild();
    m_crosshair->setVisible(false);
    legend->setVisible(m_grid.legendShown());
    xAxis->setRange(fullRecordRange());
    rescaleValueAxes();
    fitLegendToHeight(*this, m_texts, m_bottomReserve);
    replotWhenShown();
}

void ChartView::replotWhenShown()
{
    if (isVisible())
        replot();
    else
        m_replotWhenShown = true;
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

void ChartView::setSeriesOnSecondaryAxis(int series, bool secondary)
{
    if (!m_series.setOnSecondaryAxis(series, secondary))
        return;
    rescaleValueAxes();
    replot();
}

void ChartView::setSeriesShown(int series, bool shown)
{
    if (!m_series.setShown(series, shown))
        return;
    rescaleValueAxes();
    replot();
}

void ChartView::resetView()
{
    xAxis->setRange(fullRecordRange());
    replot();
}

void ChartView::zoomRecords(double factor)
{
    xAxis->scaleRange(factor, xAxis->range().center());
    replot();
}

void ChartView::panRecords(double share)
{
    xAxis->moveRange(xAxis->range().size() * share);
    replot();
}

QCPRange ChartView::fullRecordRange() const
{
    const ValueRange whole = wholeLogView(m_grid.rowCount());
    return QCPRange(whole.lower, whole.upper);
}

void ChartView::keepRecordRangeInside(const QCPRange &range)
{
    const ValueRange kept = viewKeptInsideLog({range.lower, range.upper}, m_grid.rowCount());
    if (kept.lower != range.lower || kept.upper != range.upper)
        xAxis->setRange(kept.lower, kept.upper); // comes back here, inside
    else
        rescaleValueAxes();
}

void ChartView::rescaleValueAxes()
{
    const QCPRange view = xAxis->range();
    const ValueAxisFit fit =
        fitValueAxes(m_grid, recordsInView(view.lower, view.upper, m_grid.rowCount()), m_series.placements());
    if (fit.primary)
        yAxis->setRange(fit.primary->lower, fit.primary->upper);
    if (fit.secondary)
        yAxis2->setRange(fit.secondary->lower, fit.secondary->upper);
    yAxis2->setVisible(fit.secondaryInUse);
}

void ChartView::setBottomReserve(int pixels)
{
    m_bottomReserve = pixels;
    plotLayout()->setMargins(QMargins(0, 0, 4, pixels));
    fitLegendToHeight(*this, m_texts, m_bottomReserve);
    replotWhenShown();
}

int ChartView::recordAt(const QPointF &pos) const
{
    if (m_grid.rowCount() == 0 || !axisRect()->rect().contains(pos.toPoint()))
        return 0;
    return std::clamp(int(std::lround(xAxis->pixelToCoord(pos.x()))), 1, m_grid.rowCount());
}

QString ChartView::toolTipAt(const QPointF &pos) const
{
    const int record = recordAt(pos);
    return record == 0 ? QString() : recordToolTip(m_grid, record, m_series.graphs());
}

void ChartView::resizeEvent(QResizeEvent *event)
{
    fitLegendToHeight(*this, m_texts, m_bottomReserve);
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

// The record ticker picks its labels for the plot width the layout starts
// from; when the layout then changes that width (a resize, the legend
// growing), they are picked again for the width the plot has now.
void ChartView::updateLayout()
{
    m_ticker->chooseLabelOrientation();
    QCustomPlot::updateLayout();
    if (axisRect()->width() != m_ticker->axisPixels()) {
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
    paintFocusFrame(painter, focusFrame(), palette().color(QPalette::Highlight));
}

QRect ChartView::focusFrame() const
{
    return focusFrameAround(axisRect()->rect());
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    QCustomPlot::mouseMoveEvent(event);
    m_crosshair->showOnRecord(recordAt(event->position()));
    if (event->buttons() != Qt::NoButton)
        return;
    showRecordToolTip(this, event->globalPosition().toPoint(), toolTipAt(event->position()));
}

void ChartView::leaveEvent(QEvent *event)
{
    QCustomPlot::leaveEvent(event);
    m_crosshair->showOnRecord(0);
}

} // namespace rcx::plotwell
