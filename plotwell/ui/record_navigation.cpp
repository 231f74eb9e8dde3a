#include "record_navigation.h"

#include <QMouseEvent>

namespace rcx::plotwell {

namespace {

// Wheel turns closer together than this are one zoom, and one step back.
constexpr qint64 kWheelRunMilliseconds = 500;
// A box narrower than this is taken for a Shift+click, not a box.
constexpr int kSmallestBox = 4;

} // namespace

RecordNavigation::RecordNavigation(QCustomPlot *plot, std::function<int()> rowCount)
    : QObject(plot), m_plot(plot), m_rowCount(std::move(rowCount))
{
    plot->installEventFilter(this);
    connect(plot->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            &RecordNavigation::keepViewInsideLog);
    connect(plot->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect &box, QMouseEvent *) { zoomToBox(box); });
}

ValueRange RecordNavigation::currentView() const
{
    return {m_plot->xAxis->range().lower, m_plot->xAxis->range().upper};
}

// The view before the change becomes a step back only when the change moved
// it: at the end of the log a pan, and on the whole log Home, leave it as it is.
void RecordNavigation::changeView(const std::function<void()> &change)
{
    endWheelRun();
    const ValueRange before = currentView();
    change();
    if (!sameView(currentView(), before))
        m_history.remember(before);
    m_plot->replot();
}

void RecordNavigation::keepViewInsideLog(const QCPRange &view)
{
    const ValueRange kept = viewKeptInsideLog({view.lower, view.upper}, m_rowCount());
    if (kept.lower != view.lower || kept.upper != view.upper) {
        m_plot->xAxis->setRange(kept.lower, kept.upper); // comes back here, inside
        return;
    }
    // A run of wheel turns is one step back, once it has moved the view.
    if (m_viewBeforeWheel && !sameView(*m_viewBeforeWheel, kept)) {
        m_history.remember(*m_viewBeforeWheel);
        m_viewBeforeWheel.reset();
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
    const ValueRange whole = wholeLogView(m_rowCount());
    m_plot->xAxis->setRange(whole.lower, whole.upper);
    m_history.clear();
}

void RecordNavigation::showWholeLog()
{
    changeView([this] {
        const ValueRange whole = wholeLogView(m_rowCount());
        m_plot->xAxis->setRange(whole.lower, whole.upper);
    });
}

void RecordNavigation::zoom(double factor)
{
    changeView([this, factor] { m_plot->xAxis->scaleRange(factor, m_plot->xAxis->range().center()); });
}

void RecordNavigation::pan(double share)
{
    changeView([this, share] { m_plot->xAxis->moveRange(m_plot->xAxis->range().size() * share); });
}

void RecordNavigation::zoomToRecordsBetween(double from, double to)
{
    changeView([this, from, to] {
        const ValueRange view = viewOfRecordsBetween(from, to);
        m_plot->xAxis->setRange(view.lower, view.upper);
    });
}

void RecordNavigation::showPreviousView()
{
    endWheelRun();
    const ValueRange view = m_history.takeNewest().value_or(wholeLogView(m_rowCount()));
    m_plot->xAxis->setRange(view.lower, view.upper);
    m_plot->replot();
}

void RecordNavigation::zoomToBox(const QRect &box)
{
    const QRect normal = box.normalized();
    if (normal.width() < kSmallestBox)
        return;
    zoomToRecordsBetween(m_plot->xAxis->pixelToCoord(normal.left()),
                         m_plot->xAxis->pixelToCoord(normal.right()));
}

// Shift and the left button draw a box inside the plot; the left button alone drags the view.
bool RecordNavigation::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        const bool box = press->button() == Qt::LeftButton && press->modifiers() == Qt::ShiftModifier &&
                         m_plot->axisRect()->rect().contains(press->position().toPoint());
        m_plot->setSelectionRectMode(box ? QCP::srmCustom : QCP::srmNone);
        m_viewAtPress.reset();
        endWheelRun();
        if (press->button() == Qt::LeftButton && !box)
            m_viewAtPress = currentView();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_viewAtPress) {
            const ValueRange now = currentView();
            if (!sameView(now, *m_viewAtPress))
                m_history.remember(*m_viewAtPress);
            m_viewAtPress.reset();
        }
        break;
    case QEvent::Wheel:
        if (!m_sinceLastWheel.isValid() || m_sinceLastWheel.elapsed() > kWheelRunMilliseconds)
            m_viewBeforeWheel = currentView();
        m_sinceLastWheel.start();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace rcx::plotwell
