#pragma once

#include "datalog_reader.h"
#include "form.h"
#include "picture_formats.h"
#include "save_dialog.h"
#include "series_table.h"

#include <functional>
#include <utility>

class QLabel;
class QPrinter;
class QPushButton;
class QTimer;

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

    // Asks where to save the chart image or data; empty when cancelled. A file
    // dialog unless replaced (tests answer it themselves).
    using PathChooser = std::function<SaveChoice(const SaveRequest &request)>;
    void setPathChooser(PathChooser chooser) { m_choosePath = std::move(chooser); }
    // Writes the chart in the picture format of the file's suffix (a PNG at the
    // screen's pixel density where it names none), as if typed in the dialog
    // with the first type chosen; a failure is shown in a message box naming
    // the file and the reason, and leaves an older file as it was.
    bool saveChartImage(const QString &path);
    // Asks which printer to print the chart on, set up landscape for one page;
    // false when cancelled. Qt's print dialog unless replaced (tests print to a file).
    using PrinterChooser = std::function<bool(QPrinter &printer)>;
    void setPrinterChooser(PrinterChooser chooser) { m_choosePrinter = std::move(chooser); }
    // Writes the chart's data as CSV; a failure is shown as for the image.
    bool saveChartData(const QString &path);
    // Puts the chart's data on the clipboard as tab-separated text.
    void copyChartData();
    // Puts the chart on the clipboard as an image at the screen's pixel density.
    void copyChartImage();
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
    void saveChartImageAs();
    void saveChartDataAs();
    // Prints the chart on the printer the user chooses, one page, as vectors.
    void printChartWithDialog();

private:
    void placeControls();
    void buildChartMenu();
    // Reads datalog.dat, shows what the start shows and charts the records
    // read unless the load failed; the table read.
    SeriesTable readAndChartDatalog();
    bool saveChartImage(const SaveTarget &target);
    bool saveChartData(const SaveTarget &target);

    ChartView *m_chart = nullptr;
    QPushButton *m_quitButton = nullptr;
    QLabel *m_statusLabel = nullptr;
    QTimer *m_startTimer = nullptr;
    PathChooser m_choosePath;
    PrinterChooser m_choosePrinter;
    SeriesTable m_table;
    bool m_timerStarted = false;
};

} // namespace rcx::plotwell
