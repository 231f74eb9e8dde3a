#pragma once

#include "qcustomplot_include.h"
#include "record_view.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

namespace rcx::plotwell {

// Moves the chart's view along the records and remembers where it was, so that
// the user can go back one step at a time: zooming and panning by keys, the
// wheel or a drag, a box drawn with Shift and the left button (it zooms to the
// records in it), and showing the whole log. Each change is one step back; a
// run of wheel turns is one. However the view changes, it stays inside the log.
class RecordNavigation : public QObject
{
    Q_OBJECT
public:
    // The plot's record axis is its xAxis; rowCount tells how many records the log has.
    RecordNavigation(QCustomPlot *plot, std::function<int()> rowCount);

    void showWholeLog();
    // Around the centre of the view: a factor below 1 shows fewer records.
    void zoom(double factor);
    // By this share of the view's width, to later records when positive.
    void pan(double share);
    // To the records whose middle lies between these two points of the record axis.
    void zoomToRecordsBetween(double from, double to);
    // The view before the last change, or the whole log when there was none.
    void showPreviousView();
    // A new log: the whole of it, and nothing to go back to.
    void startAtWholeLog();

Q_SIGNALS:
    // The view changed and lies inside the log.
    void viewSettled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ValueRange currentView() const;
    void changeView(const std::function<void()> &change);
    void endWheelRun();
    void zoomToBox(const QRect &box);
    void keepViewInsideLog(const QCPRange &view);

    QCustomPlot *m_plot;
    std::function<int()> m_rowCount;
    ViewHistory m_history;
    // The view when the left button went down, so a drag is remembered once it moved the view.
    std::optional<ValueRange> m_viewAtPress;
    QElapsedTimer m_sinceLastWheel;
    // The view when the current run of wheel turns began, until the run moves it.
    std::optional<ValueRange> m_viewBeforeWheel;
};

} // namespace rcx::plotwell
