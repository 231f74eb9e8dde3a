#pragma once

#include "chart_grid.h"
#include "qcustomplot_include.h"

#include <QImage>
#include <QSharedPointer>
#include <QVector>

namespace rcx::plotwell {

class RecordTicker;

// The datalog chart: draws its grid as one step line per column over the record
// number (axis 0, at the bottom) against the value axis on the left or, per
// series, the secondary value axis on the right, which is shown while it holds
// a series. Double-clicks on an axis, a line or a legend entry are reported
// once the click is over, so a dialog opened for them runs outside the chart's
// own mouse handling.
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

    // The whole record range again after zooming or dragging.
    void resetView();
    // The series under a point (1-based), or 0.
    int seriesAt(const QPointF &pos) const;
    // "Var3, record 17: 42" for the line under a point; empty where there is none.
    QString toolTipAt(const QPointF &pos) const;
    QImage chartImage();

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
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setUpLayout();
    void setUpAxes();
    void setUpInteraction();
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
    int m_bottomReserve = 0;
    bool m_replotWhenShown = false;
};

} // namespace rcx::plotwell
