#include "chart_view.h"

#include "label_font.h"
#include "numeric.h"
#include "record_ticker.h"
#include "step_line.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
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
// One key press of + or - zooms by this factor, one of Left or Right pans by this share of the view.
constexpr double kKeyZoomFactor = 0.8;
constexpr double kKeyPanShare = 0.1;
// The focus frame: two pixels wide, one pixel clear of the plot's edges; the
// axes' labels keep their distance from it.
constexpr int kFocusFrameWidth = 2;
constexpr int kFocusFrameGap = 1;

// The logged values are integers: marks on the value axes fall on whole
// numbers only, however far the view is zoomed in.
class IntegerTicker : public QCPAxisTicker
{
protected:
    double getTickStep(const QCPRange &range) override
    {
        const double step = QCPAxisTicker::getTickStep(range);
        return step < 1 ? 1 : std::floor(step);
    }
    int getSubTickCount(double tickStep) override
    {
        // Sub marks on whole numbers too, or none.
        for (int count = QCPAxisTicker::getSubTickCount(tickStep); count > 0; --count) {
            const double sub = tickStep / (count + 1);
            if (sub == std::floor(sub))
                return count;
        }
        return 0;
    }
};

// The crosshair follows the mouse: it must never be what a click or double click lands on.
class Crosshair : public QCPItemStraightLine
{
public:
    using QCPItemStraightLine::QCPItemStraightLine;
    double selectTest(const QPointF &, bool, QVariant *) const override { return -1; }
};

QColor mixed(const QColor &from, const QColor &to, double share)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

} // namespace

ChartView::ChartView(QWidget *parent) : QCustomPlot(parent)
{
    setPlottingHint(QCP::phFastPolylines, true);
    // The step lines run along the pixel grid, where smoothing only blurs them
    // into two rows of half-tone and costs the most of every replot.
    setNotAntialiasedElements(QCP::aePlottables);
    setUpLayout();
    setUpAxes();
    setUpInteraction();
    applyPalette();
    showGrid();
}

// Title above, then the plot with its legend on the right, then the footnote.
void ChartView::setUpLayout()
{
    QCPAxisRect *plot = axisRect();
    plotLayout()->take(plot);
    plotLayout()->simplify();
    m_title = new QCPTextElement(this, u"Datalog elements"_s, labelFont(kFontFamily, 12, false));
    m_plotRow = new QCPLayoutGrid;
    m_footnote =
        new QCPTextElement(this, u"Note: Data are in the logged order."_s, labelFont(kFontFamily, 8, false));
    plotLayout()->addElement(0, 0, m_title);
    plotLayout()->addElement(1, 0, m_plotRow);
    plotLayout()->addElement(2, 0, m_footnote);
    plotLayout()->setRowStretchFactor(0, 0.001);
    plotLayout()->setRowStretchFactor(2, 0.001);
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
    legendColumn->setRowStretchFactor(1, 0.001);
    legendColumn->setRowSpacing(0);
    legend->setFont(labelFont(kFontFamily, 8.25, false));
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
    legend->setMargins(QMargins(5, 3, 5, 3));
    legend->setIconSize(16, 8);
    legend->setRowSpacing(0);
    legend->setColumnSpacing(6);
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
        axis->setTickLabelPadding(axis->tickLabelPadding() + kFocusFrameGap + kFocusFrameWidth);
    }
    m_ticker.reset(new RecordTicker(m_grid, *xAxis));
    xAxis->setTicker(m_ticker);
    xAxis->setSubTicks(false);
    xAxis->grid()->setVisible(false);
    const QSharedPointer<QCPAxisTicker> valueTicker(new IntegerTicker);
    yAxis->setTicker(valueTicker);
    yAxis2->setTicker(valueTicker);
    yAxis2->setTickLabels(true);
    yAxis2->setVisible(false);
    connect(this, &QCustomPlot::beforeReplot, this, [this] { m_replotWhenShown = false; });
}

// Background, frame, axes, grid and every text from the palette, so that the
// chart and the controls lying over it read alike in a light or a dark one.
void ChartView::applyPalette()
{
    const QPalette colours = palette();
    const QColor background = colours.color(QPalette::Base);
    const QColor text = colours.color(QPalette::Text);
    const QColor grid = mixed(background, text, 0.25);
    setBackground(background);
    m_title->setTextColor(text);
    m_footnote->setTextColor(text);
    for (QCPAxis *axis : {xAxis, yAxis, yAxis2}) {
        axis->setBasePen(QPen(text, 0));
        axis->setTickPen(QPen(text, 0));
        axis->setSubTickPen(QPen(text, 0));
        axis->setLabelColor(text);
        axis->setTickLabelColor(text);
        axis->grid()->setPen(QPen(grid, 0, Qt::DotLine));
        axis->grid()->setZeroLinePen(Qt::NoPen);
    }
    legend->setBrush(background);
    legend->setBorderPen(QPen(grid));
    legend->setTextColor(text);
    for (int series = 1; series <= m_series.size(); ++series)
        showLegendEntry(series);
    m_crosshair->setPen(QPen(mixed(background, text, 0.5), 0, Qt::DashLine));
}

// Dragging and zooming act on the records only and stay inside them; tool tips
// follow the mouse; double-clicks on an axis, a line or a legend entry are reported.
void ChartView::setUpInteraction()
{
    setMouseTracking(true);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    axisRect()->setRangeDrag(Qt::Horizontal);
    axisRect()->setRangeZoom(Qt::Horizontal);
    axisRect()->setRangeDragAxes(xAxis, yAxis);
    axisRect()->setRangeZoomAxes(xAxis, yAxis);
    connect(xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            &ChartView::keepRecordRangeInside);
    connect(this, &QCustomPlot::axisDoubleClick, this, [this](QCPAxis *axis, QCPAxis::SelectablePart) {
        const int axisID = axis == xAxis ? 0 : axis == yAxis ? 1 : axis == yAxis2 ? 2 : -1;
        if (axisID >= 0)
            QMetaObject::invokeMethod(
                this, [this, axisID] { Q_EMIT axisActivated(axisID); }, Qt::QueuedConnection);
    });
    connect(this, &QCustomPlot::plottableDoubleClick, this,
            [this](QCPAbstractPlottable *plottable) { reportSeries(plottable); });
    connect(this, &QCustomPlot::legendClick, this,
            [this](QCPLegend *, QCPAbstractLegendItem *item, QMouseEvent *) { clickLegendEntry(item); });
    connect(
        this, &QCustomPlot::legendDoubleClick, this,
        [this](QCPLegend *, QCPAbstractLegendItem *item, QMouseEvent *) { doubleClickLegendEntry(item); });
    m_legendClickTimer.setSingleShot(true);
    connect(&m_legendClickTimer, &QTimer::timeout, this,
            [this] { setSeriesShown(m_legendClickSeries, !seriesShown(m_legendClickSeries)); });

    setFocusPolicy(Qt::StrongFocus);
    m_crosshair = new Crosshair(this);
    m_crosshair->setLayer(u"overlay"_s);
    m_crosshair->setClipToAxisRect(true);
    m_crosshair->setAntialiased(false);
    m_crosshair->setVisible(false);
    for (QCPItemPosition *end : {m_crosshair->point1, m_crosshair->point2}) {
        end->setTypeX(QCPItemPosition::ptPlotCoords);
        end->setTypeY(QCPItemPosition::ptAxisRectRatio);
    }
    m_crosshair->point1->setCoords(0, 0);
    m_crosshair->point2->setCoords(0, 1);
}

// The first click of a double click must not hide the series the double click moves:
// the single click acts only when no second click follows in time.
void ChartView::clickLegendEntry(QCPAbstractLegendItem *item)
{
    auto *entry = qobject_cast<QCPPlottableLegendItem *>(item);
    const int series = entry ? int(m_series.indexOf(qobject_cast<QCPGraph *>(entry->plottable()))) + 1 : 0;
    if (series == 0)
        return;
    m_legendClickSeries = series;
    m_legendClickTimer.start(QApplication::doubleClickInterval());
}

void ChartView::doubleClickLegendEntry(QCPAbstractLegendItem *item)
{
    m_legendClickTimer.stop();
    auto *entry = qobject_cast<QCPPlottableLegendItem *>(item);
    if (!entry)
        return;
    const int series = int(m_series.indexOf(qobject_cast<QCPGraph *>(entry->plottable()))) + 1;
    if (series > 0)
        setSeriesShown(series, true);
    reportSeries(entry->plottable());
}

ChartView::~ChartView() = default;

void ChartView::reportSeries(QCPAbstractPlottable *plottable)
{
    const int series = int(m_series.indexOf(qobject_cast<QCPGraph *>(plottable))) + 1;
    if (series == 0)
        return;
    QMetaObject::invokeMethod(
        this, [this, series] { Q_EMIT seriesActivated(series); }, Qt::QueuedConnection);
}

void ChartView::showGrid()
{
    std::vector<bool> secondary(std::size_t(m_grid.columnCount()), false);
    for (int series = 1; series <= std::min(int(m_series.size()), m_grid.columnCount()); ++series)
        secondary[std::size_t(series - 1)] = seriesOnSecondaryAxis(series);

    clearGraphs();
    m_series.clear();
    for (int column = 1; column <= m_grid.columnCount(); ++column) {
        QCPGraph *graph = addGraph(xAxis, secondary[std::size_t(column - 1)] ? yAxis2 : yAxis);
        graph->setName(m_grid.columnLabel(column));
        graph->setPen(QPen(seriesColor(column - 1), 1));
        graph->setLineStyle(QCPGraph::lsLine);
        const StepLine line = stepLine(m_grid, column);
        graph->setData(line.keys, line.values, true);
        // A hidden legend would still take its room beside the plot: it gets no entries at all.
        if (m_grid.legendShown())
            graph->addToLegend();
        m_series.append(graph);
        showLegendEntry(column);
    }
    m_crosshair->setVisible(false);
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
    const QCPGraph *graph = seriesGraph(series);
    return graph && graph->valueAxis() == yAxis2;
}

void ChartView::setSeriesOnSecondaryAxis(int series, bool secondary)
{
    QCPGraph *graph = seriesGraph(series);
    if (!graph)
        return;
    graph->setValueAxis(secondary ? yAxis2 : yAxis);
    showLegendEntry(series);
    rescaleValueAxes();
    replot();
}

bool ChartView::seriesShown(int series) const
{
    const QCPGraph *graph = seriesGraph(series);
    return graph && graph->visible();
}

void ChartView::setSeriesShown(int series, bool shown)
{
    QCPGraph *graph = seriesGraph(series);
    if (!graph || graph->visible() == shown)
        return;
    graph->setVisible(shown);
    showLegendEntry(series);
    rescaleValueAxes();
    replot();
}

// The legend names the series and its axis when it is the secondary one; a hidden series is greyed.
void ChartView::showLegendEntry(int series)
{
    QCPGraph *graph = seriesGraph(series);
    if (!graph)
        return;
    const QString &name = m_grid.columnLabel(series);
    graph->setName(graph->valueAxis() == yAxis2 ? u"%1 (right axis)"_s.arg(name) : name);
    if (auto *entry = legend->itemWithPlottable(graph)) {
        const QPalette colours = palette();
        entry->setTextColor(graph->visible()
                                ? colours.color(QPalette::Text)
                                : mixed(colours.color(QPalette::Base), colours.color(QPalette::Text), 0.45));
    }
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
    return QCPRange(0.5, std::max(m_grid.rowCount(), 1) + 0.5);
}

void ChartView::keepRecordRangeInside(const QCPRange &range)
{
    const QCPRange full = fullRecordRange();
    QCPRange kept = range;
    const double fewest = std::min(kFewestRecordsShown, full.size());
    if (kept.size() > full.size())
        kept = full;
    else if (kept.size() < fewest)
        kept = QCPRange(kept.center() - fewest / 2, kept.center() + fewest / 2);
    if (kept.lower < full.lower)
        kept += full.lower - kept.lower;
    if (kept.upper > full.upper)
        kept -= kept.upper - full.upper;
    if (kept.lower != range.lower || kept.upper != range.upper)
        xAxis->setRange(kept); // comes back here, inside
    else
        rescaleValueAxes();
}

// A set spacing puts a label on every n-th record: where lying labels would
// overlap at that spacing, they are turned upright.
void ChartView::chooseLabelOrientation()
{
    bool upright = false;
    const QCPRange range = xAxis->range();
    if (m_ticker->labelSpacing() != kAutoSpacing && m_grid.rowCount() > 0 && range.size() > 0) {
        const double pixelsPerRecord = axisRect()->width() / range.size();
        const double room = std::max(1, m_ticker->labelSpacing()) * pixelsPerRecord;
        upright = m_ticker->labelPitch(false, range) > room;
    }
    m_ticker->setUprightLabels(upright);
    xAxis->setTickLabelRotation(upright ? -90 : 0);
}

// Each value axis fits the shown series it holds over the records in view:
// those of which any part lies inside the record axis' range.
void ChartView::rescaleValueAxes()
{
    const QCPRange view = xAxis->range();
    const int first = std::max(1, int(std::floor(view.lower - 0.5)) + 1);
    const int last = std::min(m_grid.rowCount(), int(std::ceil(view.upper + 0.5)) - 1);
    bool anyOnSecondary = false;
    for (QCPAxis *axis : {yAxis, yAxis2}) {
        bool found = false;
        int lowest = 0;
        int highest = 0;
        for (int series = 1; series <= m_series.size(); ++series) {
            const QCPGraph *graph = m_series[series - 1];
            if (graph->valueAxis() != axis)
                continue;
            if (axis == yAxis2)
                anyOnSecondary = true;
            if (!graph->visible())
                continue;
            for (int record = first; record <= last; ++record) {
                const auto value = m_grid.cell(record, series);
                if (!value)
                    continue;
                lowest = found ? std::min(lowest, int(*value)) : *value;
                highest = found ? std::max(highest, int(*value)) : *value;
                found = true;
            }
        }
        if (!found)
            continue;
        // A little room above and below, so that a line on the extreme value stays off the frame.
        const double size = highest - lowest;
        const double pad = size > 0 ? size * 0.05 : 1;
        axis->setRange(lowest - pad, highest + pad);
    }
    yAxis2->setVisible(anyOnSecondary);
}

void ChartView::fitLegend()
{
    if (legend->itemCount() == 0)
        return;
    const double itemHeight = legend->item(0)->minimumOuterSizeHint().height() + legend->rowSpacing();
    const auto textHeight = [](const QCPTextElement *element) {
        return QFontMetrics(element->font()).height() + element->margins().top() +
               element->margins().bottom();
    };
    const double available = height() - m_bottomReserve - textHeight(m_title) - textHeight(m_footnote) -
                             legend->margins().top() - legend->margins().bottom() - 16;
    legend->setWrap(std::max(1, int(available / itemHeight)));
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

int ChartView::recordAt(const QPointF &pos) const
{
    if (m_grid.rowCount() == 0 || !axisRect()->rect().contains(pos.toPoint()))
        return 0;
    return std::clamp(int(std::lround(xAxis->pixelToCoord(pos.x()))), 1, m_grid.rowCount());
}

QString ChartView::toolTipAt(const QPointF &pos) const
{
    const int record = recordAt(pos);
    if (record == 0)
        return {};
    QStringList lines{u"Record %1"_s.arg(m_grid.rowLabel(record))};
    for (int series = 1; series <= m_series.size(); ++series) {
        if (!m_series[series - 1]->visible())
            continue;
        if (const auto value = m_grid.cell(record, series))
            lines.append(u"%1: %2"_s.arg(m_series[series - 1]->name(), decimalText(*value)));
    }
    return lines.size() > 1 ? lines.join(u'\n') : QString();
}

void ChartView::resizeEvent(QResizeEvent *event)
{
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

// The record ticker picks its labels for the plot width the layout starts
// from; when the layout then changes that width (a resize, the legend
// growing), they are picked again for the width the plot has now.
void ChartView::updateLayout()
{
    chooseLabelOrientation();
    QCustomPlot::updateLayout();
    if (axisRect()->width() != m_ticker->axisPixels()) {
        chooseLabelOrientation();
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
bool ChartView::event(QEvent *event)
{
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        requestMenuFromKeyboard();
        return true;
    }
    return QCustomPlot::event(event);
}

void ChartView::requestMenuFromKeyboard()
{
    Q_EMIT customContextMenuRequested(axisRect()->rect().center());
}

// Keys the chart does not use go on to the window: Enter and Esc press its buttons.
void ChartView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (modifiers & ~Qt::ShiftModifier)
            break;
        zoomRecords(kKeyZoomFactor);
        return;
    case Qt::Key_Minus:
        if (!plain)
            break;
        zoomRecords(1 / kKeyZoomFactor);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!plain)
            break;
        panRecords(event->key() == Qt::Key_Left ? -kKeyPanShare : kKeyPanShare);
        return;
    case Qt::Key_Home:
        if (!plain)
            break;
        resetView();
        return;
    case Qt::Key_Menu: requestMenuFromKeyboard(); return;
    case Qt::Key_F10:
        if (modifiers != Qt::ShiftModifier)
            break;
        requestMenuFromKeyboard();
        return;
    default: break;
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
    const QRect outer = focusFrame();
    const QColor highlight = palette().color(QPalette::Highlight);
    const int w = kFocusFrameWidth;
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), w), highlight);
    painter.fillRect(QRect(outer.left(), outer.bottom() - w + 1, outer.width(), w), highlight);
    painter.fillRect(QRect(outer.left(), outer.top(), w, outer.height()), highlight);
    painter.fillRect(QRect(outer.right() - w + 1, outer.top(), w, outer.height()), highlight);
}

QRect ChartView::focusFrame() const
{
    const int out = kFocusFrameGap + kFocusFrameWidth;
    return axisRect()->rect().adjusted(-out, -out, out, out);
}

void ChartView::focusInEvent(QFocusEvent *event)
{
    QCustomPlot::focusInEvent(event);
    update();
}

void ChartView::focusOutEvent(QFocusEvent *event)
{
    QCustomPlot::focusOutEvent(event);
    update();
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    QCustomPlot::mouseMoveEvent(event);
    moveCrosshair(event->position());
    if (event->buttons() != Qt::NoButton)
        return;
    const QString text = toolTipAt(event->position());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
}

void ChartView::leaveEvent(QEvent *event)
{
    QCustomPlot::leaveEvent(event);
    moveCrosshair(QPointF(-1, -1));
}

// Drawn on its own layer, so that following the mouse repaints the crosshair only, not the lines.
void ChartView::moveCrosshair(const QPointF &pos)
{
    const int record = recordAt(pos);
    const bool wasVisible = m_crosshair->visible();
    const double wasAt = m_crosshair->point1->coords().x();
    m_crosshair->setVisible(record > 0);
    if (record > 0) {
        m_crosshair->point1->setCoords(record, 0);
        m_crosshair->point2->setCoords(record, 1);
    }
    if (wasVisible != m_crosshair->visible() || (record > 0 && wasAt != record))
        m_crosshair->layer()->replot();
}

} // namespace rcx::plotwell
