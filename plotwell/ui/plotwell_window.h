#pragma once

#include "datalog_reader.h"
#include "form.h"
#include "picture_formats.h"
#include "series_table.h"

class QLabel;
class QPushButton;
class QTimer;

namespace rcx {
class PictureActions;
}

namespace rcx::plotwell {

class ChartView;

// The datalog chart window: loads datalog.dat shortly after it is shown (and
// again when the user asks), charts it, lets the user set the record axis'
// graduation and move single series to the secondary value axis, and reports
// to the host on Quit.
// The window and its controls carry the names the host's tools know them by:
// main_form, MSChart1, Command1, Label1, Timer1.
class PlotwellWindow : public Form
{
    Q_OBJECT
public:
    explicit PlotwellWindow(QWidget *parent = nullptr);
    ~PlotwellWindow() override;

    // The chart's save as image, copy and print, and the hooks of their dialogs,
    // which the save of the data asks too.
    PictureActions &pictureActions() const { return *m_pictures; }
    // Writes the chart's data as CSV; a failure is shown as for the image.
    bool saveChartData(const QString &path);
    // Puts the chart's data on the clipboard as tab-separated text.
    void copyChartData();
    // Redraws the chart now, as a repaint does.
    void repaintChart();

    const SeriesTable &seriesTable() const { return m_table; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    // Runs once, shortly after the window is first shown.
    void loadDatalog();
    // Reads datalog.dat again and charts it anew, on the user's asking.
    void reloadDatalog();
    // Sets the record axis' spacing of labels and marks to the user's answer.
    void askGraduation();
    void toggleSeriesAxis(int series);
    void quit();
    void saveChartDataAs();

private:
    void placeControls();
    void buildChartMenu();
    // Reads datalog.dat and charts the records read: at the start whatever the
    // load gave (a failed load keeps the initial chart), on a reload only a
    // log that holds a record, keeping the series shown and the view where it
    // can. The table charted becomes the window's. False when nothing was charted.
    bool readAndChartDatalog(LoadPurpose purpose);
    bool saveChartData(const SaveTarget &target);

    ChartView *m_chart = nullptr;
    QPushButton *m_quitButton = nullptr;
    QLabel *m_statusLabel = nullptr;
    QTimer *m_startTimer = nullptr;
    PictureActions *m_pictures = nullptr;
    SeriesTable m_table;
    bool m_timerStarted = false;
};

} // namespace rcx::plotwell
