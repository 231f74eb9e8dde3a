#include "plotwell_window.h"

#include "chart_export.h"
#include "chart_grid.h"
#include "chart_print.h"
#include "chart_view.h"
#include "file_writer.h"
#include "graduation.h"
#include "grid_text.h"
#include "printer_check.h"
#include "series_menu.h"
#include "twips.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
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

// What "Save data as CSV..." offers.
const FileType kCsvType{u"CSV file"_s, {u"csv"_s}};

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
    connect(m_quitButton, &QPushButton::clicked, this, &PlotwellWindow::quit);

    m_startTimer = new QTimer(this);
    m_startTimer->setObjectName(u"Timer1"_s);
    m_startTimer->setInterval(10);
    m_startTimer->setSingleShot(true);
    connect(m_startTimer, &QTimer::timeout, this, &PlotwellWindow::loadDatalog);

    connect(m_chart, &ChartView::axisActivated, this, &PlotwellWindow::askGraduation);
    connect(m_chart, &ChartView::seriesActivated, this, &PlotwellWindow::toggleSeriesAxis);

    m_choosePath = [this](const SaveRequest &request) { return chooseSavePath(this, request); };
    m_choosePrinter = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        // The chart is one page: there is no range of pages to choose.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        return dialog.exec() == QDialog::Accepted;
    };
    buildChartMenu();
    bindChartKeys();
}

// The chart's right-click menu: its exports, then the view and the series.
void PlotwellWindow::buildChartMenu()
{
    m_saveImageAction = new QAction(u"Save chart as image..."_s, this);
    m_saveImageAction->setObjectName(u"saveImageAction"_s);
    m_copyImageAction = new QAction(u"Copy chart image"_s, this);
    m_copyImageAction->setObjectName(u"copyImageAction"_s);
    m_copyDataAction = new QAction(u"Copy data"_s, this);
    m_copyDataAction->setObjectName(u"copyDataAction"_s);
    m_saveDataAction = new QAction(u"Save data as CSV..."_s, this);
    m_saveDataAction->setObjectName(u"saveDataAction"_s);
    m_printAction = new QAction(u"Print..."_s, this);
    m_printAction->setObjectName(u"printAction"_s);
    m_resetViewAction = new QAction(u"Reset view"_s, this);
    m_resetViewAction->setObjectName(u"resetViewAction"_s);
    connect(m_saveImageAction, &QAction::triggered, this, &PlotwellWindow::saveChartImageAs);
    connect(m_copyImageAction, &QAction::triggered, this, &PlotwellWindow::copyChartImage);
    connect(m_copyDataAction, &QAction::triggered, this, &PlotwellWindow::copyChartData);
    connect(m_saveDataAction, &QAction::triggered, this, &PlotwellWindow::saveChartDataAs);
    connect(m_printAction, &QAction::triggered, this, &PlotwellWindow::printChartWithDialog);
    connect(m_resetViewAction, &QAction::triggered, m_chart, &ChartView::resetView);
    m_chartMenu = new QMenu(this);
    m_chartMenu->addActions(
        {m_saveImageAction, m_copyImageAction, m_copyDataAction, m_saveDataAction, m_printAction});
    addViewEntries();
    m_chart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_chart, &QWidget::customContextMenuRequested, this, &PlotwellWindow::showChartMenu);
}

// The view's steps back and reset, the graduation prompt and the series, each
// by menu as well as by the chart's keys and double-clicks.
void PlotwellWindow::addViewEntries()
{
    m_previousViewAction = new QAction(u"Previous view"_s, this);
    m_previousViewAction->setObjectName(u"previousViewAction"_s);
    m_graduationAction = new QAction(u"Graduation..."_s, this);
    m_graduationAction->setObjectName(u"graduationAction"_s);
    connect(m_previousViewAction, &QAction::triggered, m_chart, &ChartView::showPreviousView);
    connect(m_graduationAction, &QAction::triggered, this, &PlotwellWindow::askGraduation);
    auto *seriesMenu = new SeriesMenu(*m_chart, m_chartMenu);
    connect(seriesMenu, &SeriesMenu::moveRequested, this, &PlotwellWindow::toggleSeriesAxis);
    m_chartMenu->addSeparator();
    m_chartMenu->addActions({m_previousViewAction, m_resetViewAction, m_graduationAction});
    m_chartMenu->addMenu(seriesMenu);
}

// Ctrl+C, Ctrl+S, Ctrl+P, Backspace or Alt+Left and Home act, while the chart has
// the focus, through the menu's own actions, and the menu shows them beside their entries.
void PlotwellWindow::bindChartKeys()
{
    m_copyDataAction->setShortcut(QKeySequence::Copy);
    m_saveImageAction->setShortcut(QKeySequence::Save);
    m_printAction->setShortcut(QKeySequence::Print);
    m_previousViewAction->setShortcuts(
        {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::AltModifier | Qt::Key_Left)});
    m_resetViewAction->setShortcut(QKeySequence(Qt::Key_Home));
    for (QAction *action :
         {m_copyDataAction, m_saveImageAction, m_printAction, m_previousViewAction, m_resetViewAction}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
        m_chart->addAction(action);
    }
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
    m_statusLabel->setText(u"Opening datalog.dat..."_s);
    repaint();

    const DatalogLoad load = readDatalog(m_table);
    if (load.outcome == LoadOutcome::Loaded)
        m_statusLabel->setText(u"Double-click a serie to change axis;"_s);
    else if (load.outcome == LoadOutcome::Missing)
        showMessage(u"File datalog.dat (containing the datalog) not found"_s);

    if (!m_table.loadFailed()) {
        setupChart(m_table, m_chart->grid());
        fillChart(m_table, m_chart->grid());
        m_chart->rebuildSeriesFromGrid();
    }
    // The chart of the records read so far is up before the message on what stopped the reading.
    if (load.fault) {
        repaint();
        showMessage(describeFault(*load.fault));
    }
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

void PlotwellWindow::showChartMenu(const QPoint &pos)
{
    m_chartMenu->popup(m_chart->mapToGlobal(pos));
}

void PlotwellWindow::saveChartImageAs()
{
    const QList<FileType> types = pictureFileTypes();
    const SaveChoice choice =
        m_choosePath({u"Save chart as image"_s, fileDialogFilters(types), u"datalog.png"_s});
    if (!choice.path.isEmpty())
        saveChartImage(saveTarget(types, choice.type, choice.path));
}

bool PlotwellWindow::saveChartImage(const QString &path)
{
    return saveChartImage(saveTarget(pictureFileTypes(), 0, path));
}

bool PlotwellWindow::saveChartImage(const SaveTarget &target)
{
    const QString reason = savePictureFile(target, [this](PictureKind kind) {
        return chartPictureFile(*m_chart, kind, m_chart->devicePixelRatioF());
    });
    if (reason.isEmpty())
        return true;
    showMessage(
        u"The chart could not be saved to %1: %2"_s.arg(QDir::toNativeSeparators(target.path), reason));
    return false;
}

void PlotwellWindow::saveChartDataAs()
{
    const QList<FileType> types{kCsvType};
    const SaveChoice choice =
        m_choosePath({u"Save data as CSV"_s, fileDialogFilters(types), u"datalog.csv"_s});
    if (!choice.path.isEmpty())
        saveChartData(saveTarget(types, choice.type, choice.path));
}

bool PlotwellWindow::saveChartData(const QString &path)
{
    return saveChartData(saveTarget({kCsvType}, 0, path));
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

void PlotwellWindow::printChartWithDialog()
{
    if (!printerReady(this, u"The chart cannot be printed: no printer is installed."_s))
        return;
    QPrinter printer(QPrinter::HighResolution);
    prepareChartPrinter(printer);
    if (!m_choosePrinter(printer))
        return;
    const QString reason = printChart(*m_chart, printer);
    if (!reason.isEmpty())
        showMessage(u"The chart could not be printed: %1"_s.arg(reason));
}

void PlotwellWindow::copyChartData()
{
    QGuiApplication::clipboard()->setText(gridAsTabSeparatedText(m_chart->grid()));
}

void PlotwellWindow::copyChartImage()
{
    QGuiApplication::clipboard()->setImage(chartBitmap(*m_chart, m_chart->devicePixelRatioF()));
}

void PlotwellWindow::repaintChart()
{
    m_chart->replot(QCustomPlot::rpImmediateRefresh);
}

} // namespace rcx::plotwell
