#pragma once

#include "chart_crosshair.h"
#include "chart_grid.h"
#include "chart_layout.h"
#include "chart_series.h"
#include "qcustomplot_include.h"
#include "record_navigation.h"
#include "record_ticker.h"

#include <QSharedPointer>

#include <functional>

namespace rcx::plotwell {

// The axes a user can activate (double-click) on the chart.
enum class ChartAxis { Records, Values, SecondaryValues };

// The datalog chart: draws its grid as one step line per column over the record
// number (at the bottom) against the value axis on the left or, per series,
// the secondary value axis on the right, which is shown while it holds a
// series. Double-clicks on an axis, a line or a legend entry are reported once
// the click is over, so a dialog opened for them runs outside the chart's own
// mouse handling. A single click on a legend entry hides or shows its series.
// A drag pans the records, the wheel zooms them, a box drawn with Shift zooms
// to the records in it and one drawn with Ctrl+Shift to its records and
// values; each such change can be gone back on, and forward again.
// With the focus, the keys of chartKeyAction() move the view or ask for the
// chart menu (customContextMenuRequested), and a frame in the palette's
// highlight colour around the plot shows that it has the focus. Colours
// follow the widget's palette.
//
// The parts it composes: layOutChart() and setUpChartAxes() build it,
// applyChartPalette() colours it, fitValueAxes() fits the value axes,
// LegendClicks tells the legend's clicks apart, ChartCrosshair and
// RecordToolTip follow the mouse, RecordNavigation moves the view and
// remembers it, chartKeyAction() reads the keys.
class ChartView : public QCustomPlot
{
    Q_OBJECT
public:
    explicit ChartView(QWidget *parent = nullptr);
    ~ChartView() override;

    ChartGrid &grid() { return m_grid; }
    const ChartGrid &grid() const { return m_grid; }
    // Makes the series, the legend and the ranges anew from the grid; call after
    // changing it. A series of a name the chart had keeps its value axis and
    // whether it is shown. The view shows the whole grid, or keeps these
    // records while the grid still covers them (see viewStillCovered()).
    void rebuildSeriesFromGrid(std::optional<ValueRange> keptRecords = std::nullopt);
    // The records in view while they are fewer than the whole log's.
    std::optional<ValueRange> zoomedRecords() const;

    // Records between neighbouring labels and between neighbouring marks on the
    // record axis, or kAutoSpacing.
    int recordLabelSpacing() const { return m_ticker->labelSpacing(); }
    int recordTickSpacing() const { return m_ticker->tickSpacing(); }
    void setRecordLabelSpacing(int spacing)
    {
        m_ticker->setLabelSpacing(spacing);
        replot();
    }
    void setRecordTickSpacing(int spacing)
    {
        m_ticker->setTickSpacing(spacing);
        replot();
    }

    // Series are numbered from 1, as the grid's columns.
    bool seriesOnSecondaryAxis(int series) const { return m_series.onSecondaryAxis(series); }
    void setSeriesOnSecondaryAxis(int series, bool secondary);

    // A hidden series keeps its legend entry, greyed, and leaves the value axes to the others.
    bool seriesShown(int series) const { return m_series.shown(series); }
    void setSeriesShown(int series, bool shown);
    // Shows the series for which `shown` answers true and hides the others, in one redraw.
    void setSeriesShownWhere(const std::function<bool(int series)> &shown);
    int seriesCount() const { return m_series.count(); }
    // Draws the series thicker and fades the others while the user is asked
    // about it; 0 draws them all as usual again.
    void setHighlightedSeries(int series)
    {
        m_series.setHighlighted(series);
        replot();
    }
    SeriesStyle seriesStyle(int series) const { return m_series.style(series); }

    // The whole record range again after zooming or dragging, the value axes fitted to it.
    void resetView() { m_navigation->showWholeLog(); }
    // Zooms the records around the centre of the view: a factor below 1 shows fewer.
    void zoomRecords(double factor) { m_navigation->zoom(factor); }
    // Moves the view by this share of its width, to later records when positive.
    void panRecords(double share) { m_navigation->pan(share); }
    // Goes back one step of zooming, panning or resetting, as far as the whole log.
    void showPreviousView() { m_navigation->showPreviousView(); }
    // Goes forward again after going back, as far as the last view before a new change.
    void showNextView() { m_navigation->showNextView(); }
    // The next drag draws a box that zooms to its records and values, as one with Ctrl+Shift.
    void armBoxZoom() { m_navigation->armBox(); }
    bool boxZoomArmed() const { return m_navigation->boxArmed(); }
    // The dashed line and the tool tip follow the mouse where it is now, after
    // a menu had it: gone when it is no longer over the plot.
    void followMouseAgain();
    // Whether there is a view to go back or forward to, or a view other than the whole log's.
    bool canShowPreviousView() const { return m_navigation->canShowPreviousView(); }
    bool canShowNextView() const { return m_navigation->canShowNextView(); }
    bool canResetView() const { return m_navigation->canShowWholeLog(); }
    // The record under a point of the plot, or 0 outside it.
    int recordAt(const QPointF &pos) const;
    // The line drawn across the plot on the record under the mouse.
    QCPItemStraightLine *crosshair() const { return m_crosshair; }
    // The series drawn highlighted, or 0.
    int highlightedSeries() const { return m_series.highlighted(); }

    // Keeps this many pixels free at the bottom, for controls that lie over the chart.
    void setBottomReserve(int pixels);

    QCPGraph *seriesGraph(int series) const { return m_series.graph(series); }

Q_SIGNALS:
    void axisActivated(rcx::plotwell::ChartAxis axis);
    // series: 1-based, the series' column in the grid.
    void seriesActivated(int series);
    // The view moved, or what there is to go back, forward or reset to changed.
    void viewChanged();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void updateLayout() override;

private:
    void setUpInteraction();
    void applyPalette();
    void requestMenuFromKeyboard();
    void rescaleValueAxes();
    // The accessible description follows the records and the series shown.
    void describeToScreenReaders();
    void reportAxis(ChartAxis axis);
    void reportSeries(int series);
    // Replots now when visible; a hidden chart replots once when it is shown,
    // however often it changed in the meantime.
    void replotWhenShown();

    ChartGrid m_grid = initialChartGrid();
    QSharedPointer<RecordTicker> m_ticker;
    ChartSeries m_series{*this, m_grid};
    ChartTexts m_texts;
    ChartCrosshair *m_crosshair = nullptr;
    RecordNavigation *m_navigation = nullptr;
    RecordToolTip *m_toolTip = nullptr;
    bool m_replotWhenShown = false;
};

} // namespace rcx::plotwell
