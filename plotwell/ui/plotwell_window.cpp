#include "plotwell_window.h"

#include "chart_export.h"
#include "chart_grid.h"
#include "chart_menu.h"
#include "chart_view.h"
#include "file_writer.h"
#include "graduation.h"
#include "grid_text.h"
#include "picture_actions.h"
#include "series_menu.h"
#include "twips.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

namespace {

// The window's layout in twips. Controls keep their distance to the bottom and
// right edges when the window is resized, and the chart takes the room left.
constexpr int kClientWidth = 6315;
constexpr int kClientHeight = 5115;
constexpr TwipsRect kChartPlace{0, 0, 6255, 4935};
constexpr TwipsRect kQuitPlace{120, 4680, 1095, 375};
constexpr TwipsRect kStatusPlace{1560, 4560, 4215, 375};
// The smallest client area at which the button, the status line and the chart's plot all stay in view.
constexpr int kMinimumClientWidth = 5400;
constexpr int kMinimumClientHeight = 4500;

} // namespace

PlotwellWindow::PlotwellWindow(QWidget *parent) : Form(u"Plotwell"_s, kClientWidth, kClientHeight, parent)
{
    setObjectName(u"main_form"_s);
    m_chart = new ChartView(this);
    m_chart->setObjectName(u"MSChart1"_s);
    m_chart->setAccessibleName(kChartTitle);
    placeInTwips(m_chart, kChartPlace);
    // The button and the status line lie over the chart's bottom edge; the chart keeps that strip free.
    m_chart->setBottomReserve(twipsToPixels(kChartPlace.top + kChartPlace.height) -
                              twipsToPixels(kStatusPlace.top));
    m_quitButton = addButton(u"Quit [ESC]"_s, kQuitPlace);
    m_quitButton->setObjectName(u"Command1"_s);
    m_statusLabel = addLabel({}, kStatusPlace);
    m_statusLabel->setObjectName(u"Label1"_s);
    // The status line is written over the chart's background, not the window's.
    m_statusLabel->setForegroundRole(QPalette::Text);
    setDefaultButton(m_quitButton);
    setCancelButton(m_quitButton);
    setTabOrder({m_quitButton, m_chart});
    setMinimumSize(twipsSize(kMinimumClientWidth, kMinimumClientHeight));
    // The chart at the window's smallest: the smallest layout of its pictures too.
    m_chart->setMinimumSize(toPixels(kChartPlace).size() - twipsSize(kClientWidth, kClientHeight) +
                            minimumSize());
    connect(m_quitButton, &QPushButton::clicked, this, &PlotwellWindow::quit);

    m_startTimer = new QTimer(this);
    m_startTimer->setObjectName(u"Timer1"_s);
    m_startTimer->setInterval(10);
    m_startTimer->setSingleShot(true);
    connect(m_startTimer, &QTimer::timeout, this, &PlotwellWindow::loadDatalog);

    connect(m_chart, &ChartView::axisActivated, this, &PlotwellWindow::askGraduation);
    connect(m_chart, &ChartView::seriesActivated, this, &PlotwellWindow::toggleSeriesAxis);

    m_pictures = new PictureActions(
        this, {u"chart"_s, u"datalog"_s, kChartTitle, u"Plotwell"_s}, [this] { return m_chart->size(); },
        chartPainter(*m_chart));
    buildChartMenu();
}

// The chart's menu places the picture's entries among its own; the window connects them all.
void PlotwellWindow::buildChartMenu()
{
    auto *menu = new ChartMenu(*m_chart, this, *m_pictures);
    connect(menu->copyData(), &QAction::triggered, this, &PlotwellWindow::copyChartData);
    connect(menu->saveData(), &QAction::triggered, this, &PlotwellWindow::saveChartDataAs);
    connect(menu->graduation(), &QAction::triggered, this, &PlotwellWindow::askGraduation);
    connect(menu->reload(), &QAction::triggered, this, &PlotwellWindow::reloadDatalog);
    connect(menu->series(), &SeriesMenu::moveRequested, this, &PlotwellWindow::toggleSeriesAxis);
}

PlotwellWindow::~PlotwellWindow() = default;

void PlotwellWindow::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    if (!m_timerStarted) {
        m_timerStarted = true;
        m_startTimer->start();
    }
}

void PlotwellWindow::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    placeControls();
}

void PlotwellWindow::placeControls()
{
    const QSize client = size();
    const QSize designed = twipsSize(kClientWidth, kClientHeight);
    const int grownWidth = client.width() - designed.width();
    const int grownHeight = client.height() - designed.height();
    m_chart->setGeometry(toPixels(kChartPlace).adjusted(0, 0, grownWidth, grownHeight));
    m_quitButton->setGeometry(toPixels(kQuitPlace).translated(0, grownHeight));
    m_statusLabel->setGeometry(
        toPixels(kStatusPlace).translated(0, grownHeight).adjusted(0, 0, grownWidth, 0));
}

void PlotwellWindow::loadDatalog()
{
    m_startTimer->stop();
    readAndChartDatalog(LoadPurpose::Start);
}

// As at the start, but a log that brings no record leaves the chart and its
// status line as they were, after the message that says why.
void PlotwellWindow::reloadDatalog()
{
    const QString status = m_statusLabel->text();
    if (!readAndChartDatalog(LoadPurpose::Reload))
        m_statusLabel->setText(status);
}

bool PlotwellWindow::readAndChartDatalog(LoadPurpose purpose)
{
    m_statusLabel->setText(u"Opening datalog.dat..."_s);
    repaint();

    SeriesTable table;
    const DatalogLoad load = readDatalog(table);
    const bool read = !table.loadFailed();
    // A host may be writing the file just now: a reload charts a log only once it holds a record.
    const bool charted = read && (purpose == LoadPurpose::Start || table.recordCount() > 0);
    if (charted)
        m_statusLabel->setText(u"Double-click a serie to change axis;"_s);
    else if (load.outcome == LoadOutcome::Missing)
        showMessage(u"File datalog.dat (containing the datalog) not found"_s);

    // The table is the window's before the chart shows it, so that the two agree at every paint.
    if (charted || purpose == LoadPurpose::Start)
        m_table = std::move(table);
    if (charted) {
        const std::optional<ValueRange> zoomed =
            purpose == LoadPurpose::Reload ? m_chart->zoomedRecords() : std::nullopt;
        setupChart(m_table, m_chart->grid());
        fillChart(m_table, m_chart->grid());
        m_chart->rebuildSeriesFromGrid(zoomed);
    }
    // The chart of the records read so far is up before the message on what stopped the reading.
    if (load.fault) {
        repaint();
        showMessage(describeFault(*load.fault, purpose));
    } else if (read && !charted) {
        showMessage(describeNoRecordsOnReload());
    }
    return charted;
}

void PlotwellWindow::askGraduation()
{
    const QString answer = prompt(u"Distance between each graduation?"_s);
    if (const auto spacing = graduationSpacing(answer)) {
        // Always the record axis, whichever axis was double-clicked.
        m_chart->setRecordLabelSpacing(*spacing);
        m_chart->setRecordTickSpacing(*spacing);
    }
}

// While the question is open, the series it is about stands out on the chart.
void PlotwellWindow::toggleSeriesAxis(int series)
{
    m_chart->setHighlightedSeries(series);
    const bool yes = askYesNo(u"Ok to put the serie on the other axis?"_s);
    m_chart->setHighlightedSeries(0);
    if (yes)
        m_chart->setSeriesOnSecondaryAxis(series, !m_chart->seriesOnSecondaryAxis(series));
}

void PlotwellWindow::quit()
{
    m_statusLabel->setText(u"file RESULT.log being created with dummy value"_s);
    writeResult(u"PLOTWELL.exe ended normally"_s, ResultPlace::WorkingDirectory);
    terminate();
}

void PlotwellWindow::saveChartDataAs()
{
    const QList<FileType> types{csvFileType()};
    const SaveChoice choice =
        m_pictures->choosePath({u"Save data as CSV"_s, fileDialogFilters(types), u"datalog.csv"_s});
    if (!choice.path.isEmpty())
        saveChartData(saveTarget(types, choice.type, choice.path));
}

bool PlotwellWindow::saveChartData(const QString &path)
{
    return saveChartData(saveTarget({csvFileType()}, 0, path));
}

bool PlotwellWindow::saveChartData(const SaveTarget &target)
{
    QString reason = target.reason;
    if (reason.isEmpty())
        reason = writeWholeFile(target.path, gridAsCsv(m_chart->grid())).reason;
    if (reason.isEmpty())
        return true;
    showMessage(
        u"The data could not be saved to %1: %2"_s.arg(QDir::toNativeSeparators(target.path), reason));
    return false;
}

void PlotwellWindow::copyChartData()
{
    QGuiApplication::clipboard()->setText(gridAsTabSeparatedText(m_chart->grid()));
}

void PlotwellWindow::repaintChart()
{
    m_chart->replot(QCustomPlot::rpImmediateRefresh);
}

} // namespace rcx::plotwell
