#include "chart_view.h"
#include "datalog_reader.h"
#include "fake_toolkit.h"
#include "plotwell_window.h"
#include "window_test.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace rcx::plotwell;
using namespace Qt::StringLiterals;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

const QString kLoadedStatus = u"Double-click a serie to change axis;"_s;
const QString kOpeningStatus = u"Opening datalog.dat..."_s;
const QString kMissingMessage = u"File datalog.dat (containing the datalog) not found"_s;
const QByteArray kResult = "PLOTWELL.exe ended normally\r\n";
const QByteArray kSmallLog = "1,2,7\r\n9,0,30\r\n1,2,8\r\n";

// n records alternating between Var1 (the record number) and Sen1 (ten times it).
QByteArray longLog(int records)
{
    QByteArray log;
    for (int i = 1; i <= records; ++i)
        log += (i % 2 ? "0,1," : "9,0,") + QByteArray::number(i % 2 ? i : 10 * i) + "\r\n";
    return log;
}

// A control of the window by its name. Without it every later check would
// read through a null pointer, so the run stops here, naming what is missing.
template <typename T> T &control(QObject &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return *found;
}

// The window and its controls, found by the names they carry for the host's tools.
struct Plotwell {
    PlotwellWindow window;
    ChartView &chart = control<ChartView>(window, u"MSChart1"_s);
    QPushButton &quitButton = control<QPushButton>(window, u"Command1"_s);
    QLabel &status = control<QLabel>(window, u"Label1"_s);
    QTimer &startTimer = control<QTimer>(window, u"Timer1"_s);
    QAction &saveImage = control<QAction>(window, u"saveImageAction"_s);
    QAction &copyData = control<QAction>(window, u"copyDataAction"_s);
    QAction &resetView = control<QAction>(window, u"resetViewAction"_s);
};

// Shows the window and waits until the start-up load has run.
void showAndLoad(Plotwell &form)
{
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QTRY_VERIFY(!form.status.text().isEmpty() && !form.startTimer.isActive());
}

// Where a double-click lands on the chart.
enum class ClickOn { RecordAxis, ValueAxis, Line, LegendEntry, EmptyPlot };
// How the user quits.
enum class QuitBy { Button, Enter, Esc };

} // namespace

Q_DECLARE_METATYPE(ClickOn)
Q_DECLARE_METATYPE(QuitBy)

class TestPlotwellWindow : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void layoutAndInitialChart();
    void startUpLoadsTheLog();
    void missingFileKeepsTheInitialChart();
    void faultyLogShowsWhatItKept_data();
    void faultyLogShowsWhatItKept();
    void graduationPrompt_data();
    void graduationPrompt();
    void graduationMarksEveryNthRecord_data();
    void graduationMarksEveryNthRecord();
    void yesTwiceBringsSeriesBack();
    void noLeavesSeriesWhereItIs();
    void doubleClicksRaiseTheEvents_data();
    void doubleClicksRaiseTheEvents();
    void quitWritesResultAndTerminates_data();
    void quitWritesResultAndTerminates();
    void closeBoxWritesNothing();
    void copyDataPutsGridOnClipboard();
    void saveImageWritesPng();
    void saveImageReportsFailure();
    void toolTipNamesSeriesRecordAndValue();
    void resizeGrowsChartAndKeepsControlsUnder();
    void zoomStaysInsideAndResets();
    void fullLogLoads();
};

void TestPlotwellWindow::layoutAndInitialChart()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    Plotwell form;
    QCOMPARE(form.window.objectName(), u"main_form"_s);
    QCOMPARE(form.window.windowTitle(), u"Plotwell"_s);
    QCOMPARE(form.window.size(), QSize(421, 341));
    QCOMPARE(form.chart.geometry(), QRect(0, 0, 417, 329));
    QCOMPARE(form.quitButton.geometry(), QRect(8, 312, 73, 25));
    QCOMPARE(form.quitButton.text(), u"Quit [ESC]"_s);
    QCOMPARE(form.window.defaultButton(), &form.quitButton);
    QCOMPARE(form.window.cancelButton(), &form.quitButton);
    QCOMPARE(form.status.geometry(), QRect(104, 304, 281, 25));
    QVERIFY(form.status.text().isEmpty());
    QCOMPARE(form.startTimer.interval(), 10);
    QVERIFY(form.startTimer.isSingleShot());

    ChartView &chart = form.chart;
    QCOMPARE(chart.titleElement()->text(), u"Datalog elements"_s);
    QCOMPARE(chart.footnoteElement()->text(), u"Note: Data are in the logged order."_s);
    QCOMPARE(chart.xAxis->label(), u"Moment loggued"_s);
    QCOMPARE(chart.yAxis->label(), u"Value loggued"_s);
    QCOMPARE(chart.titleElement()->font().pointSizeF(), 12.0);
    QCOMPARE(chart.footnoteElement()->font().pointSizeF(), 8.0);
    QCOMPARE(chart.legend->font().pointSizeF(), 8.25);
    QCOMPARE(chart.xAxis->labelFont().pointSizeF(), 8.0);
    QCOMPARE(chart.yAxis->labelFont().pointSizeF(), 8.0);

    QCOMPARE(chart.grid().columnCount(), 40);
    QCOMPARE(chart.grid().rowCount(), 120);
    QCOMPARE(chart.graphCount(), 40);
    QCOMPARE(chart.graph(39)->name(), u"C40"_s);
    QVERIFY(!chart.legend->visible());
    QVERIFY(!chart.yAxis2->visible());
}

void TestPlotwellWindow::startUpLoadsTheLog()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(!form.startTimer.isActive());
    form.window.show();
    QVERIFY(form.startTimer.isActive());
    QTRY_COMPARE(form.status.text(), kLoadedStatus);
    QVERIFY(!form.startTimer.isActive());
    QVERIFY(fake.messages.isEmpty());

    ChartView &chart = form.chart;
    QCOMPARE(form.window.seriesTable().recordCount(), 3);
    QCOMPARE(chart.graphCount(), 2);
    QCOMPARE(chart.graph(0)->name(), u"Tim2"_s);
    QCOMPARE(chart.graph(1)->name(), u"Sen1"_s);
    QVERIFY(chart.legend->visible());
    QCOMPARE(chart.xAxis->range().lower, 0.5);
    QCOMPARE(chart.xAxis->range().upper, 3.5);
    // Every value lies inside the value axis' range.
    QVERIFY(chart.yAxis->range().contains(0) && chart.yAxis->range().contains(30));

    // The load runs once only: a log put there afterwards is never read.
    dir.write(u"datalog.dat"_s, "0,5,100\n");
    QTest::qWait(100);
    QVERIFY(!form.startTimer.isActive());
    QCOMPARE(form.window.seriesTable().recordCount(), 3);
    QCOMPARE(chart.graphCount(), 2);
}

void TestPlotwellWindow::missingFileKeepsTheInitialChart()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"DATALOG.DAT"_s, kSmallLog);
    Plotwell form;
    form.window.show();
    QTRY_COMPARE(fake.messages, QStringList{kMissingMessage});
    QCOMPARE(form.status.text(), kOpeningStatus);
    QCOMPARE(form.chart.grid().columnCount(), 40);
    QCOMPARE(form.chart.grid().columnLabel(1), u"C1"_s);
    QCOMPARE(form.chart.grid().rowCount(), 120);
    QVERIFY(!form.chart.legend->visible());
    QVERIFY(form.window.seriesTable().loadFailed());

    // The events still work on the initial chart, and Quit still reports.
    fake.promptAnswers.enqueue(u"5"_s);
    Q_EMIT form.chart.axisActivated(0);
    QCOMPARE(form.chart.recordLabelSpacing(), 5);
    QTest::mouseClick(&form.quitButton, Qt::LeftButton);
    QCOMPARE(dir.read(u"result.log"_s), kResult);
}

void TestPlotwellWindow::faultyLogShowsWhatItKept_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("recordsShown");
    QTest::addColumn<QString>("where");

    QTest::newRow("not a number") << QByteArray(kSmallLog + "0,1,abc\r\n") << 3 << u"line 4"_s;
    QTest::newRow("out of range") << QByteArray(kSmallLog + "0,1,70000\r\n") << 3 << u"line 4"_s;
    QTest::newRow("ends inside a record") << QByteArray(kSmallLog + "0,1") << 3 << u"record 4, on line 4"_s;
    QTest::newRow("slot overflow") << QByteArray("1,32767,5\r\n") << 0 << u"line 1"_s;
    QTest::newRow("more than 2000 records") << longLog(2100) << 2000 << u"line 2001"_s;
}

void TestPlotwellWindow::faultyLogShowsWhatItKept()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, recordsShown);
    QFETCH(QString, where);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, bytes);
    Plotwell form;
    showAndLoad(form);
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages[0].contains(where), qPrintable(fake.messages[0]));
    QVERIFY2(fake.messages[0].contains(recordsShown == 0 ? u"no records"_s : QString::number(recordsShown)),
             qPrintable(fake.messages[0]));
    QCOMPARE(form.status.text(), kLoadedStatus);
    QCOMPARE(form.chart.grid().rowCount(), recordsShown);
}

void TestPlotwellWindow::graduationPrompt_data()
{
    QTest::addColumn<int>("axisID");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("spacing"); // ChartView::kAutoSpacing: unchanged

    const int unchanged = ChartView::kAutoSpacing;
    QTest::newRow("5 on the record axis") << 0 << u"5"_s << 5;
    QTest::newRow("5 on the value axis acts on the record axis") << 1 << u"5"_s << 5;
    QTest::newRow("5 on the secondary axis acts on the record axis") << 2 << u"5"_s << 5;
    QTest::newRow("2.5 gives 2") << 0 << u"2.5"_s << 2;
    QTest::newRow("3.5 gives 4") << 0 << u"3.5"_s << 4;
    QTest::newRow("0.4 gives 0") << 0 << u"0.4"_s << 0;
    QTest::newRow("0 changes nothing") << 0 << u"0"_s << unchanged;
    QTest::newRow("-3 changes nothing") << 0 << u"-3"_s << unchanged;
    QTest::newRow("cancelled changes nothing") << 0 << QString() << unchanged;
    QTest::newRow("abc changes nothing") << 0 << u"abc"_s << unchanged;
    QTest::newRow("40000 changes nothing") << 0 << u"40000"_s << unchanged;
}

void TestPlotwellWindow::graduationPrompt()
{
    QFETCH(int, axisID);
    QFETCH(QString, answer);
    QFETCH(int, spacing);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    showAndLoad(form);
    fake.promptAnswers.enqueue(answer);
    Q_EMIT form.chart.axisActivated(axisID);
    QCOMPARE(fake.prompts, QStringList{u"Distance between each graduation?"_s});
    QCOMPARE(form.chart.recordLabelSpacing(), spacing);
    QCOMPARE(form.chart.recordTickSpacing(), spacing);
}

void TestPlotwellWindow::graduationMarksEveryNthRecord_data()
{
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("step");           // between marks
    QTest::addColumn<bool>("everyLabelled"); // each mark has its label
    QTest::addColumn<bool>("upright");
    QTest::newRow("5 in a wide window") << 5 << 1400 << 5 << true << false;
    QTest::newRow("5 in the first window, labels upright") << 5 << 421 << 5 << true << true;
    QTest::newRow("1 in the first window, labels thinned") << 1 << 421 << 1 << false << true;
    QTest::newRow("spacing 0 counts as 1") << 0 << 1400 << 1 << true << true;
}

void TestPlotwellWindow::graduationMarksEveryNthRecord()
{
    QFETCH(int, spacing);
    QFETCH(int, width);
    QFETCH(int, step);
    QFETCH(bool, everyLabelled);
    QFETCH(bool, upright);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    form.window.resize(width, 341);
    showAndLoad(form);
    ChartView &chart = form.chart;
    chart.setRecordLabelSpacing(spacing);
    chart.setRecordTickSpacing(spacing);
    form.window.repaintChart();

    const QVector<double> ticks = chart.xAxis->tickVector();
    const QVector<QString> labels = chart.xAxis->tickVectorLabels();
    QCOMPARE(ticks.size(), (100 - 1) / step + 1);
    QStringList written;
    for (int i = 0; i < ticks.size(); ++i) {
        QCOMPARE(ticks[i], 1.0 + i * step);
        if (!labels[i].isEmpty()) {
            QCOMPARE(labels[i], QString::number(int(ticks[i])));
            written.append(labels[i]);
        }
    }
    QCOMPARE(written.first(), u"1"_s);
    QCOMPARE(written.size() == ticks.size(), everyLabelled);
    QCOMPARE(chart.xAxis->tickLabelRotation(), upright ? -90.0 : 0.0);
    // Thinned labels still fall on marked records, evenly.
    QVERIFY(written.size() >= 2);
    const int labelStep = written[1].toInt() - written[0].toInt();
    QCOMPARE(labelStep % step, 0);
    for (int i = 1; i < written.size(); ++i)
        QCOMPARE(written[i].toInt() - written[i - 1].toInt(), labelStep);
}

void TestPlotwellWindow::yesTwiceBringsSeriesBack()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    ChartView &chart = form.chart;
    fake.yesNoAnswers << true << true;

    Q_EMIT chart.seriesActivated(2);
    QCOMPARE(fake.questions, QStringList{u"Ok to put the serie on the other axis?"_s});
    QVERIFY(chart.seriesOnSecondaryAxis(2));
    QCOMPARE(chart.graph(1)->valueAxis(), chart.yAxis2);
    QVERIFY(!chart.seriesOnSecondaryAxis(1));
    QVERIFY(chart.yAxis2->visible());
    // Scaled to its own series, Sen1's 0 to 30, not Tim2's 7 to 8.
    QVERIFY(chart.yAxis2->range().contains(0) && chart.yAxis2->range().contains(30));
    QVERIFY(chart.yAxis->range().upper < 30);

    Q_EMIT chart.seriesActivated(2);
    QCOMPARE(fake.questions.size(), 2);
    QVERIFY(!chart.seriesOnSecondaryAxis(2));
    QCOMPARE(chart.graph(1)->valueAxis(), chart.yAxis);
    QVERIFY(!chart.yAxis2->visible());
}

void TestPlotwellWindow::noLeavesSeriesWhereItIs()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    fake.yesNoAnswers << false;
    Q_EMIT form.chart.seriesActivated(1);
    QCOMPARE(fake.questions.size(), 1);
    QVERIFY(!form.chart.seriesOnSecondaryAxis(1));
    QVERIFY(!form.chart.yAxis2->visible());
}

void TestPlotwellWindow::doubleClicksRaiseTheEvents_data()
{
    QTest::addColumn<ClickOn>("target");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<int>("questions");
    QTest::newRow("record axis labels") << ClickOn::RecordAxis << 1 << 0;
    QTest::newRow("value axis labels") << ClickOn::ValueAxis << 1 << 0;
    QTest::newRow("a series' line") << ClickOn::Line << 0 << 1;
    QTest::newRow("a series' legend entry") << ClickOn::LegendEntry << 0 << 1;
    QTest::newRow("empty plot area") << ClickOn::EmptyPlot << 0 << 0;
}

void TestPlotwellWindow::doubleClicksRaiseTheEvents()
{
    QFETCH(ClickOn, target);
    QFETCH(int, prompts);
    QFETCH(int, questions);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    ChartView &chart = form.chart;
    fake.yesNoAnswers << true;
    const QRect plot = chart.axisRect()->rect();
    QPoint point;
    switch (target) {
    case ClickOn::RecordAxis: point = QPoint(plot.center().x(), plot.bottom() + 10); break;
    case ClickOn::ValueAxis: point = QPoint(plot.left() - 12, plot.center().y()); break;
    case ClickOn::Line: // Sen1 holds 30 over records 2 and 3
        point = QPoint(int(chart.xAxis->coordToPixel(2.8)), int(chart.yAxis->coordToPixel(30)));
        break;
    case ClickOn::LegendEntry: point = chart.legend->item(1)->rect().center(); break;
    case ClickOn::EmptyPlot:
        point = QPoint(int(chart.xAxis->coordToPixel(1.0)), int(chart.yAxis->coordToPixel(20)));
        break;
    }

    QTest::mouseDClick(&chart, Qt::LeftButton, {}, point);
    QTRY_COMPARE(fake.prompts.size() + fake.questions.size(), prompts + questions);
    QTest::qWait(20); // nothing else is on its way
    QCOMPARE(fake.prompts.size(), prompts);
    QCOMPARE(fake.questions.size(), questions);
    if (questions > 0)
        QVERIFY(chart.seriesOnSecondaryAxis(2)); // Sen1, the second series
}

void TestPlotwellWindow::quitWritesResultAndTerminates_data()
{
    QTest::addColumn<QuitBy>("how");
    QTest::newRow("button") << QuitBy::Button;
    QTest::newRow("Enter") << QuitBy::Enter;
    QTest::newRow("Esc") << QuitBy::Esc;
}

void TestPlotwellWindow::quitWritesResultAndTerminates()
{
    QFETCH(QuitBy, how);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"result.log"_s, "an older and longer result\r\n");
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    if (how == QuitBy::Button)
        QTest::mouseClick(&form.quitButton, Qt::LeftButton);
    else
        QTest::keyClick(QApplication::focusWidget(), how == QuitBy::Enter ? Qt::Key_Return : Qt::Key_Escape);
    QCOMPARE(dir.read(u"result.log"_s), kResult);
    QCOMPARE(fake.terminations, 1);
    QCOMPARE(form.status.text(), u"file RESULT.log being created with dummy value"_s);
}

void TestPlotwellWindow::closeBoxWritesNothing()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    QVERIFY(form.window.close());
    QVERIFY(!dir.exists(u"result.log"_s));
    QCOMPARE(fake.terminations, 0);
}

void TestPlotwellWindow::copyDataPutsGridOnClipboard()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    QCOMPARE(form.copyData.text(), u"Copy data"_s);
    form.copyData.trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"Record\tTim2\tSen1\n1\t7\t0\n2\t7\t30\n3\t8\t30\n"_s);
}

void TestPlotwellWindow::saveImageWritesPng()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    QCOMPARE(form.saveImage.text(), u"Save chart as image..."_s);
    form.window.setPathChooser([&dir](const SaveRequest &) { return dir.filePath(u"chart"_s); });
    form.saveImage.trigger();
    const QByteArray bytes = dir.read(u"chart.png"_s);
    QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage image = QImage::fromData(bytes, "png");
    QCOMPARE(image.size(), form.chart.size() * form.chart.devicePixelRatioF());
    QVERIFY(fake.messages.isEmpty());

    // Cancelling the dialog writes nothing.
    form.window.setPathChooser([](const SaveRequest &) { return QString(); });
    form.saveImage.trigger();
    QCOMPARE(QDir(dir.path()).entryList({u"*.png"_s}).size(), 1);
}

void TestPlotwellWindow::saveImageReportsFailure()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    Plotwell form;
    showAndLoad(form);
    fake.messages.clear();
    const QString path = dir.filePath(u"no such folder/chart.png"_s);
    QVERIFY(!form.window.saveChartImage(path));
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages[0].contains(path), qPrintable(fake.messages[0]));
}

void TestPlotwellWindow::toolTipNamesSeriesRecordAndValue()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    ChartView &chart = form.chart;
    const QPointF onSen1(chart.xAxis->coordToPixel(2.2), chart.yAxis->coordToPixel(30));
    QCOMPARE(chart.toolTipAt(onSen1), u"Sen1, record 2: 30"_s);
    const QPointF onTim2(chart.xAxis->coordToPixel(3.1), chart.yAxis->coordToPixel(8));
    QCOMPARE(chart.toolTipAt(onTim2), u"Tim2, record 3: 8"_s);
    const QPointF nowhere(chart.xAxis->coordToPixel(1), chart.yAxis->coordToPixel(20));
    QVERIFY(chart.toolTipAt(nowhere).isEmpty());
}

void TestPlotwellWindow::resizeGrowsChartAndKeepsControlsUnder()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    form.window.resize(821, 641);
    QCOMPARE(form.chart.geometry(), QRect(0, 0, 817, 629));
    QCOMPARE(form.quitButton.geometry(), QRect(8, 612, 73, 25));
    QCOMPARE(form.status.geometry(), QRect(104, 604, 681, 25));
    form.window.repaintChart();
    // The plot, its axis titles and the footnote end above the status line.
    QVERIFY(form.chart.footnoteElement()->outerRect().bottom() <= form.status.geometry().top());
    QVERIFY(form.chart.axisRect()->rect().height() > 400);
}

void TestPlotwellWindow::zoomStaysInsideAndResets()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    showAndLoad(form);
    ChartView &chart = form.chart;
    const QPointF centre = chart.axisRect()->rect().center();
    QWheelEvent wheel(centre, chart.mapToGlobal(centre), {}, QPoint(0, 120 * 3), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &wheel);
    QVERIFY(chart.xAxis->range().size() < 100);
    QVERIFY(chart.xAxis->range().lower >= 0.5 && chart.xAxis->range().upper <= 100.5);
    // A value range is never changed by the record zoom... and the view cannot leave the records.
    chart.xAxis->setRange(-500, 20);
    QCOMPARE(chart.xAxis->range().lower, 0.5);
    chart.xAxis->setRange(3, 3.5);
    QVERIFY(chart.xAxis->range().size() >= 5);
    QCOMPARE(form.resetView.text(), u"Reset view"_s);
    form.resetView.trigger();
    QCOMPARE(chart.xAxis->range().lower, 0.5);
    QCOMPARE(chart.xAxis->range().upper, 100.5);
}

void TestPlotwellWindow::fullLogLoads()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    QByteArray log;
    for (int record = 0; record < kMaxRecords; ++record) {
        const int slot = record % kSlotCount;
        const QByteArray source = slot < 32   ? "0," + QByteArray::number(slot)
                                  : slot < 36 ? "1," + QByteArray::number(slot - 32)
                                  : slot < 39 ? "9," + QByteArray::number(slot - 36)
                                              : QByteArray("14,0");
        log += source + ',' + QByteArray::number(record) + "\r\n";
    }
    dir.write(u"datalog.dat"_s, log);
    Plotwell form;
    showAndLoad(form);
    QVERIFY(fake.messages.isEmpty());
    QCOMPARE(form.chart.grid().columnCount(), 40);
    QCOMPARE(form.chart.grid().rowCount(), 2000);
    QCOMPARE(form.chart.grid().columnLabel(40), u"Watch"_s);
    form.window.repaintChart();
    // The legend's forty entries fit beside the plot, in columns.
    QVERIFY(form.chart.legend->columnCount() > 1);
    QVERIFY(form.chart.legend->outerRect().bottom() <= form.chart.footnoteElement()->outerRect().top());
}

QTEST_MAIN(TestPlotwellWindow)
#include "test_plotwell_window.moc"
