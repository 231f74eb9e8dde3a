/*
 * Runs the chart window: builds and wires the controls, loads the log once and answers the user's
 * clicks and menu choices. The constructor only prepares; the first show event starts a timer,
 * whose handler reads the log into m_table, fills the chart's grid from it and has the chart show
 * that. The other handlers act on MSChart1, whose grid gets the log's data only in that load. A
 * resize lays the controls out afresh from the twips constants.
 */
#include "main_form.h"

#include "chart_grid.h"
#include "chart_view.h"
#include "graduation.h"
#include "twips.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace rcx::plotwell {

namespace {

// The window's layout in twips. Controls keep their distance to the bottom and
// right edges when the window is resized, and the chart takes the room left.
constexpr int kClientWidth = 6315;
constexpr int kClientHeight = 5115;
constexpr TwipsRect kChartPlace{0, 0, 6255, 4935};
constexpr TwipsRect kQuitPlace{120, 4680, 1095, 375};
// The status line begins above the button, so its top decides the strip the chart leaves free:
// 4935 - 4560 = 375 twips.
constexpr TwipsRect kStatusPlace{1560, 4560, 4215, 375};

} // namespace

main_form::main_form(QWidget *parent) : Form(QStringLiteral("Plotwell"), kClientWidth, kClientHeight, parent)
{
    MSChart1 = new ChartView(this);
    placeInTwips(MSChart1, kChartPlace);
    // The button and the status line lie over the chart's bottom edge; the chart keeps that strip free.
    MSChart1->setBottomReserve(twipsToPixels(kChartPlace.top + kChartPlace.height) -
                               twipsToPixels(kStatusPlace.top));
    Command1 = addButton(QStringLiteral("Quit [ESC]"), kQuitPlace);
    Label1 = addLabel({}, kStatusPlace);
    setDefaultButton(Command1);
    setCancelButton(Command1);
    setTabOrder({Command1});
    connect(Command1, &QPushButton::clicked, this, &main_form::Command1_Click);

    Timer1 = new QTimer(this);
    // The short delay lets the load start from the event loop, after showEvent has returned,
    // instead of holding up the showing itself.
    Timer1->setInterval(10);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &main_form::Timer1_Timer);

    connect(MSChart1, &ChartView::axisActivated, this, [this](int axisID, int axisIndex, int mouseFlags) {
        int cancel = 0;
        MSChart1_AxisActivated(axisID, axisIndex, mouseFlags, cancel);
    });
    connect(MSChart1, &ChartView::seriesActivated, this, [this](int series, int mouseFlags) {
        int cancel = 0;
        MSChart1_SeriesActivated(series, mouseFlags, cancel);
    });

    chooseImagePath = [this] {
        return QFileDialog::getSaveFileName(this, tr("Save chart as image"), QStringLiteral("datalog.png"),
                                            tr("PNG images (*.png)"));
    };
    saveImageAction = new QAction(tr("Save chart as image..."), this);
    copyDataAction = new QAction(tr("Copy data"), this);
    resetViewAction = new QAction(tr("Reset view"), this);
    connect(saveImageAction, &QAction::triggered, this, &main_form::saveChartImageAs);
    connect(copyDataAction, &QAction::triggered, this, &main_form::copyChartData);
    connect(resetViewAction, &QAction::triggered, MSChart1, &ChartView::resetView);
    m_chartMenu = new QMenu(this);
    m_chartMenu->addActions({saveImageAction, copyDataAction});
    m_chartMenu->addSeparator();
    m_chartMenu->addAction(resetViewAction);
    // Without this policy Qt does not emit customContextMenuRequested, and the menu would not
    // open.
    MSChart1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MSChart1, &QWidget::customContextMenuRequested, this, &main_form::showChartMenu);
}

main_form::~main_form() = default;

void main_form::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // Qt sends another show event when a hidden window is shown again; the flag keeps that from
    // loading the log twice.
    if (!m_timerStarted) {
        m_timerStarted = true;
        Timer1->start();
    }
}

void main_form::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    placeControls();
}

void main_form::placeControls()
{
    const QSize client = size();
    const QSize designed = twipsSize(kClientWidth, kClientHeight);
    const int grownWidth = client.width() - designed.width();
    const int grownHeight = client.height() - designed.height();
    const QRect chart = twipsRect(kChartPlace.left, kChartPlace.top, kChartPlace.width, kChartPlace.height);
    MSChart1->setGeometry(chart.adjusted(0, 0, grownWidth, grownHeight));
    const QRect quit = twipsRect(kQuitPlace.left, kQuitPlace.top, kQuitPlace.width, kQuitPlace.height);
    Command1->setGeometry(quit.translated(0, grownHeight));
    const QRect status =
        twipsRect(kStatusPlace.left, kStatusPlace.top, kStatusPlace.width, kStatusPlace.height);
    Label1->setGeometry(status.translated(0, grownHeight).adjusted(0, 0, grownWidth, 0));
}

void main_form::Timer1_Timer()
{
    // Matters when the handler is called directly while the timer is pending: the load would
    // otherwise run a second time.
    Timer1->stop();
    Label1->setText(QStringLiteral("Opening datalog.dat..."));
    // The read below runs before control returns to the event loop, so a merely scheduled update
    // would not show the text in time.
    repaint();

    const DatalogLoad load = readDatalog(m_table);
    if (load.outcome == LoadOutcome::Loaded)
        Label1->setText(QStringLiteral("Double-click a serie to change axis;"));
    else if (load.outcome == LoadOutcome::Missing)
        showMessage(QStringLiteral("File datalog.dat (containing the datalog) not found"));

    // The table's flag decides here, not the outcome, so records read before a fault can still be
    // charted. The grid has to be filled before showGrid.
    if (!m_table.loadFailed()) {
        SetupChart(m_table, MSChart1->grid());
        FillChart(m_table, MSChart1->grid());
        MSChart1->showGrid();
    }
    // The chart of the records read so far is up before the message on what stopped the reading.
    if (load.fault) {
        repaint();
        showMessage(describeFault(*load.fault));
    }
}

void main_form::MSChart1_AxisActivated(int, int, int, int &)
{
    const QString answer = prompt(QStringLiteral("Distance between each graduation?"));
    if (const auto spacing = graduationSpacing(answer)) {
        // Always the record axis, whichever axis was double-clicked.
        MSChart1->setRecordLabelSpacing(*spacing);
        MSChart1->setRecordTickSpacing(*spacing);
    }
}

void main_form::MSChart1_SeriesActivated(int Series, int, int &)
{
    if (askYesNo(QStringLiteral("Ok to put the serie on the other axis?")))
        MSChart1->setSeriesOnSecondaryAxis(Series, !MSChart1->seriesOnSecondaryAxis(Series));
}

void main_form::Command1_Click()
{
    Label1->setText(QStringLiteral("file RESULT.log being created with dummy value"));
    writeResult(QStringLiteral("PLOTWELL.exe ended normally"), ResultPlace::WorkingDirectory);
    terminate();
}

void main_form::showChartMenu(const QPoint &pos)
{
    // The position comes in the chart's own coordinates, while popup expects the screen's.
    m_chartMenu->popup(MSChart1->mapToGlobal(pos));
}

void main_form::saveChartImageAs()
{
    QString path = chooseImagePath();
    if (path.isEmpty())
        return;
    // A bare name gets the suffix, so "log" becomes "log.png"; "log.txt" keeps its name, and
    // saveChartImage writes PNG into it all the same.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    saveChartImage(path);
}

bool main_form::saveChartImage(const QString &path)
{
    QImageWriter writer(path, "png");
    if (writer.write(MSChart1->chartImage()))
        return true;
    showMessage(tr("The chart could not be saved to %1: %2")
                    .arg(QDir::toNativeSeparators(path), writer.errorString()));
    return false;
}

void main_form::copyChartData()
{
    QGuiApplication::clipboard()->setText(gridAsTabSeparatedText(MSChart1->grid()));
}

void main_form::repaintChart()
{
    // An immediate refresh draws before the call returns, where a queued one would wait for the
    // event loop.
    MSChart1->replot(QCustomPlot::rpImmediateRefresh);
}

} // namespace rcx::plotwell
