#pragma once

#include "qcustomplot_include.h"
#include "record_view.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

namespace rcx::plotwell {

// Moves the chart's view along the records and remembers where it was, so that
// the user can go back one step at a time and forward again: zooming and
// panning by keys, the wheel or a drag, a box drawn with the left button and
// Shift (it zooms to the records in it) or Ctrl+Shift (to the records and the
// values in it), and showing the whole log. Each change is one step back; a
// run of wheel turns is one. However the view changes, it stays inside the log.
// The value ranges of a Ctrl+Shift box hold until the records in view change;
// without them the chart fits its value axes itself.
class RecordNavigation : public QObject
{
    Q_OBJECT
public:
    // The plot's record axis is its xAxis, its value axes yAxis and yAxis2;
    // rowCount tells how many records the log has.
    RecordNavigation(QCustomPlot *plot, std::function<int()> rowCount);

    void showWholeLog();
    // Around the centre of the view: a factor below 1 shows fewer records.
    void zoom(double factor);
    // By this share of the view's width, to later records when positive.
    void pan(double share);
    // The view before the last change, or the whole log when there was none.
    void showPreviousView();
    // The view "previous" left, as far as the last one before a new change.
    void showNextView();
    // The next drag with the left button alone draws a box that zooms to its
    // records and values, as one drawn with Ctrl+Shift; the mouse shows a
    // cross over the plot until then.
    void armBox();
    bool boxArmed() const { return m_boxArmed; }
    // A new log: the whole of it, and nothing to go back to.
    void startAtWholeLog();
    // A log read again: these records of it while it still covers them (see
    // viewStillCovered()), else the whole log; nothing to go back to but the whole log.
    void startAtRecords(ValueRange records);

    bool canShowPreviousView() const;
    bool canShowNextView() const { return m_history.canGoForward(); }
    // Whether the view shows less than the whole log, or values a box chose.
    bool canShowWholeLog() const;
    // Whether the view shows fewer records than the whole log.
    bool showsPartOfLog() const;
    const PlotView &view() const { return m_view; }

Q_SIGNALS:
    // The view changed and lies inside the log.
    void viewSettled();
    // What there is to go back, forward or reset to may have changed.
    void stepsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PlotView wholeLog() const;
    void changeView(const std::function<void()> &change);
    void showView(const PlotView &view);
    void endWheelRun();
    void zoomToBox(const QRect &box);
    void keepViewInsideLog(const QCPRange &view);

    QCustomPlot *m_plot;
    std::function<int()> m_rowCount;
    // The view shown: the record axis' range, and the value ranges a box fixed.
    PlotView m_view;
    ViewHistory m_history;
    // A box drawn with Ctrl as well zooms the values too.
    bool m_boxZoomsValues = false;
    bool m_boxArmed = false;
    // The view when the left button went down, so a drag is remembered once it moved the view.
    std::optional<PlotView> m_viewAtPress;
    QElapsedTimer m_sinceLastWheel;
    // The view when the current run of wheel turns began, until the run moves it.
    std::optional<PlotView> m_viewBeforeWheel;
};

} // namespace rcx::plotwell
