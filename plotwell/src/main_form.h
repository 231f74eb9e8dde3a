#pragma once

#include "datalog_reader.h"
#include "form.h"
#include "series_table.h"

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace rcx::plotwell {

class ChartView;

// The datalog chart window: loads datalog.dat shortly after it is shown,
// charts it, lets the user set the record axis' graduation and move single
// series to the secondary value axis, and reports to the host on Quit.
class main_form : public Form
{
    Q_OBJECT
public:
    explicit main_form(QWidget *parent = nullptr);
    ~main_form() override;

    ChartView *MSChart1 = nullptr;
    QPushButton *Command1 = nullptr;
    QLabel *Label1 = nullptr;
    QTimer *Timer1 = nullptr;

    void Timer1_Timer();
    void MSChart1_AxisActivated(int axisID, int AxisIndex, int MouseFlags, int &Cancel);
    void MSChart1_SeriesActivated(int Series, int MouseFlags, int &Cancel);
    void Command1_Click();

    // The chart's right-click menu.
    QAction *saveImageAction = nullptr;
    QAction *copyDataAction = nullptr;
    QAction *resetViewAction = nullptr;
    // Asks where to save the chart image; empty when cancelled. A file dialog
    // unless replaced (tests answer it themselves).
    std::function<QString()> chooseImagePath;
    // Writes the chart as a PNG; a failure is shown in a message box naming the file and the reason.
    bool saveChartImage(const QString &path);
    // Puts the chart's data on the clipboard as tab-separated text.
    void copyChartData();
    // Redraws the chart now, as a repaint does.
    void repaintChart();

    const SeriesTable &seriesTable() const { return m_table; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void saveChartImageAs();
    void showChartMenu(const QPoint &pos);
    void placeControls();

    SeriesTable m_table;
    QMenu *m_chartMenu = nullptr;
    bool m_timerStarted = false;
};

} // namespace rcx::plotwell
