#pragma once

#include "chart_grid.h"
#include "qcustomplot_include.h"

#include <QImage>
#include <QSharedPointer>
#include <QTimer>
#include <QVector>

namespace rcx::plotwell {

class RecordTicker;

// The datalog chart: draws its grid as one step line per column over the record
// number (axis 0, at the bottom) against the value axis on the left or, per
// series, the secondary value axis on the right, which is shown while it holds
// a series. Double-clicks on an axis, a line or a legend entry are reported
// once the click is over, so a dialog opened for them runs outside the chart's
// own mouse handling. A single click on a legend entry hides or shows its
// series. With the focus, + and - zoom the records, Left and Right pan, Home
// shows the whole log and the Menu key or Shift+F10 asks for the chart menu
// (customContextMenuRequested), and a frame in the palette's highlight colour
// around the plot shows that it has the focus. Colours follow the widget's
// palette.
class ChartView : public QCustomPlot
{
    Q_OBJECT
public:
    static constexpr int kAutoSpacing = -1;

    explicit ChartView(QWidget *parent = nullptr);
    ~ChartView() override;

    ChartGrid &grid() { return m_grid; }
    const ChartGrid &grid() const { return m_grid; }
    // Redraws the lines, legend and ranges from the grid; call after changing it.
    void showGrid();

    // Records between neighbouring labels and between neighbouring marks on the record axis.
    int recordLabelSpacing() const;
    int recordTickSpacing() const;
    void setRecordLabelSpacing(int spacing);
    void setRecordTickSpacing(int spacing);

    // Series are numbered from 1, as the grid's columns.
    bool seriesOnSecondaryAxis(int series) const;
    void setSeriesOnSecondaryAxis(int series, bool secondary);

    // A hidden series keeps its legend entry, greyed, and leaves the value axes to the others.
    bool seriesShown(int series) const;
    void setSeriesShown(int series, bool shown);

    // The whole record range again after zooming or dragging.
    void resetView();
    // Zooms the records around the centre of the view: a factor below 1 shows fewer.
    void zoomRecords(double factor);
    // Moves the view by this share of its width, to later records when positive.
    void panRecords(double share);
    // The series under a point (1-based), or 0.
    int seriesAt(const QPointF &pos) const;
    // The record under a point of the plot, or 0 outside it.
    int recordAt(const QPointF &pos) const;
    // "Record 17" and then a line per shown series ("Var3: 42") for the record
    // under a point of the plot; empty outside it.
    QString toolTipAt(const QPointF &pos) const;
    // The line drawn across the plot on the record under the mouse.
    QCPItemStraightLine *crosshair() const { return m_crosshair; }

    // The focus frame, drawn while the chart has the focus: the outer two
    // pixels of this rectangle, which lies one pixel clear of the plot.
    QRect focusFrame() const;

    // Keeps this many pixels free at the bottom, for controls that lie over the chart.
    void setBottomReserve(int pixels);

    QCPTextElement *titleElement() const { return m_title; }
    QCPTextElement *footnoteElement() const { return m_footnote; }
    QCPGraph *seriesGraph(int series) const { return m_series.value(series - 1); }

Q_SIGNALS:
    // axisID: 0 the record axis, 1 the value axis, 2 the secondary value axis.
    void axisActivated(int axisID);
    // series: 1-based, the series' column in the grid.
    void seriesActivated(int series);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void updateLayout() override;

private:
    void setUpLayout();
    void setUpAxes();
    void setUpInteraction();
    void applyPalette();
    void requestMenuFromKeyboard();
    void clickLegendEntry(QCPAbstractLegendItem *item);
    void doubleClickLegendEntry(QCPAbstractLegendItem *item);
    void showLegendEntry(int series);
    void moveCrosshair(const QPointF &pos);
    QCPRange fullRecordRange() const;
    void keepRecordRangeInside(const QCPRange &range);
    void rescaleValueAxes();
    void fitLegend();
    void chooseLabelOrientation();
    void reportSeries(QCPAbstractPlottable *plottable);
    // Replots now when visible; a hidden chart replots once when it is shown,
    // however often it changed in the meantime.
    void replotWhenShown();

    ChartGrid m_grid = initialChartGrid();
    QSharedPointer<RecordTicker> m_ticker;
    QVector<QCPGraph *> m_series;
    QCPTextElement *m_title = nullptr;
    QCPTextElement *m_footnote = nullptr;
    QCPLayoutGrid *m_plotRow = nullptr;
    QCPItemStraightLine *m_crosshair = nullptr;
    // A click on a legend entry waits this long for a second one: a double click moves the series instead.
    QTimer m_legendClickTimer;
    int m_legendClickSeries = 0;
    int m_bottomReserve = 0;
    bool m_replotWhenShown = false;
};

} // namespace rcx::plotwell
