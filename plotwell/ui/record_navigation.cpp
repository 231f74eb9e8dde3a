#include "record_navigation.h"

#include <QMouseEvent>

namespace rcx::plotwell {

namespace {

// Wheel turns closer together than this are one zoom, and one step back.
constexpr qint64 kWheelRunMilliseconds = 500;
// A box narrower than this is taken for a Shift+click, not a box; one flatter
// than this zooms the records only.
constexpr int kSmallestBox = 4;

ValueRange valuesBetween(const QCPAxis &axis, int from, int to)
{
    const double a = axis.pixelToCoord(from);
    const double b = axis.pixelToCoord(to);
    return {std::min(a, b), std::max(a, b)};
}

} // namespace

RecordNavigation::RecordNavigation(QCustomPlot *plot, std::function<int()> rowCount)
    : QObject(plot), m_plot(plot), m_rowCount(std::move(rowCount))
{
    m_view.records = {plot->xAxis->range().lower, plot->xAxis->range().upper};
    plot->installEventFilter(this);
    connect(plot->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            &RecordNavigation::keepViewInsideLog);
    connect(plot->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect &box, QMouseEvent *) { zoomToBox(box); });
}

PlotView RecordNavigation::wholeLog() const
{
    return {wholeLogView(m_rowCount()), std::nullopt, std::nullopt};
}

bool RecordNavigation::canShowPreviousView() const
{
    return m_history.canGoBack(m_view, wholeLog());
}

bool RecordNavigation::canShowWholeLog() const
{
    return !sameView(m_view, wholeLog());
}

bool RecordNavigation::showsPartOfLog() const
{
    return !sameView(m_view.records, wholeLog().records);
}

// The view before the change becomes a step back only when the change moved
// it: at the end of the log a pan, and on the whole log Home, leave it as it is.
void RecordNavigation::changeView(const std::function<void()> &change)
{
    endWheelRun();
    const PlotView before = m_view;
    change();
    if (!sameView(m_view, before))
        m_history.remember(before);
    m_plot->replot();
    Q_EMIT stepsChanged();
}

// A view of the same records with other value ranges settles here; one of
// other records settles when the record axis takes it.
void RecordNavigation::showView(const PlotView &view)
{
    const bool sameRecords = sameView(m_view.records, view.records);
    m_view = view;
    if (sameRecords)
        Q_EMIT viewSettled();
    else
        m_plot->xAxis->setRange(view.records.lower, view.records.upper);
}

void RecordNavigation::keepViewInsideLog(const QCPRange &view)
{
    const ValueRange kept = viewKeptInsideLog({view.lower, view.upper}, m_rowCount());
    if (kept.lower != view.lower || kept.upper != view.upper) {
        m_plot->xAxis->setRange(kept.lower, kept.upper); // comes back here, inside
        return;
    }
    // Other records in view: the value axes fit them again.
    if (!sameView(m_view.records, kept))
        m_view = {kept, std::nullopt, std::nullopt};
    // A run of wheel turns is one step back, once it has moved the view.
    if (m_viewBeforeWheel && !sameView(*m_viewBeforeWheel, m_view)) {
        m_history.remember(*m_viewBeforeWheel);
        m_viewBeforeWheel.reset();
        Q_EMIT stepsChanged();
    }
    Q_EMIT viewSettled();
}

// Any other change of the view ends a run of wheel turns, also one that moved nothing.
void RecordNavigation::endWheelRun()
{
    m_viewBeforeWheel.reset();
    m_sinceLastWheel.invalidate();
}

void RecordNavigation::startAtWholeLog()
{
    endWheelRun();
    m_history.clear();
    showView(wholeLog());
    Q_EMIT stepsChanged();
}

void RecordNavigation::startAtRecords(ValueRange records)
{
    endWheelRun();
    m_history.clear();
    const std::optional<ValueRange> covered = viewStillCovered(records, m_rowCount());
    showView(covered ? PlotView{*covered, std::nullopt, std::nullopt} : wholeLog());
    Q_EMIT stepsChanged();
}

void RecordNavigation::armBox()
{
    m_boxArmed = true;
    m_plot->setCursor(Qt::CrossCursor);
}

void RecordNavigation::showWholeLog()
{
    changeView([this] { showView(wholeLog()); });
}

void RecordNavigation::zoom(double factor)
{
    changeView([this, factor] { m_plot->xAxis->scaleRange(factor, m_plot->xAxis->range().center()); });
}

void RecordNavigation::pan(double share)
{
    changeView([this, share] { m_plot->xAxis->moveRange(m_plot->xAxis->range().size() * share); });
}

void RecordNavigation::showPreviousView()
{
    endWheelRun();
    if (const auto view = m_history.goBack(m_view, wholeLog()))
        showView(*view);
    m_plot->replot();
    Q_EMIT stepsChanged();
}

void RecordNavigation::showNextView()
{
    endWheelRun();
    if (const auto view = m_history.goForward(m_view))
        showView(*view);
    m_plot->replot();
    Q_EMIT stepsChanged();
}

// The records whose middle lies in the box and, with Ctrl, the values between
// its top and bottom on each value axis shown.
void RecordNavigation::zoomToBox(const QRect &box)
{
    const QRect normal = box.normalized();
    if (normal.width() < kSmallestBox)
        return;
    const ValueRange records = viewOfRecordsBetween(m_plot->xAxis->pixelToCoord(normal.left()),
                                                    m_plot->xAxis->pixelToCoord(normal.right()));
    PlotView view{viewKeptInsideLog(records, m_rowCount()), std::nullopt, std::nullopt};
    if (m_boxZoomsValues && normal.height() >= kSmallestBox) {
        view.values = valuesBetween(*m_plot->yAxis, normal.top(), normal.bottom());
        if (m_plot->yAxis2->visible())
            view.secondaryValues = valuesBetween(*m_plot->yAxis2, normal.top(), normal.bottom());
    }
    changeView([this, &view] { showView(view); });
}

// Shift, or Ctrl+Shift, and the left button draw a box inside the plot, as
// the left button alone does once the box is armed; otherwise it drags the view.
bool RecordNavigation::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        const Qt::KeyboardModifiers held = press->modifiers();
        // An armed box is for the next press, whichever button it is and wherever it lands.
        const bool armed = m_boxArmed && held == Qt::NoModifier;
        if (m_boxArmed) {
            m_boxArmed = false;
            m_plot->unsetCursor();
        }
        const bool box =
            press->button() == Qt::LeftButton &&
            (armed || held == Qt::ShiftModifier || held == (Qt::ShiftModifier | Qt::ControlModifier)) &&
            m_plot->axisRect()->rect().contains(press->position().toPoint());
        m_boxZoomsValues = box && (armed || held.testFlag(Qt::ControlModifier));
        m_plot->setSelectionRectMode(box ? QCP::srmCustom : QCP::srmNone);
        m_viewAtPress.reset();
        endWheelRun();
        if (press->button() == Qt::LeftButton && !box)
            m_viewAtPress = m_view;
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_viewAtPress) {
            if (!sameView(m_view, *m_viewAtPress)) {
                m_history.remember(*m_viewAtPress);
                Q_EMIT stepsChanged();
            }
            m_viewAtPress.reset();
        }
        break;
    case QEvent::Wheel:
        if (!m_sinceLastWheel.isValid() || m_sinceLastWheel.elapsed() > kWheelRunMilliseconds)
            m_viewBeforeWheel = m_view;
        m_sinceLastWheel.start();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace rcx::plotwell
