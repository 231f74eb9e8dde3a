#include "accessible_controls.h"
#include "datalog_reader.h"
#include "fake_toolkit.h"
#include "plotwell_fixture.h"
#include "window_test.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace rcx::plotwell;
using namespace rcx::plotwell::testing;
using namespace Qt::StringLiterals;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

const QString kLoadedStatus = u"Double-click a serie to change axis;"_s;
const QString kOpeningStatus = u"Opening datalog.dat..."_s;
const QString kMissingMessage = u"File datalog.dat (containing the datalog) not found"_s;
const QByteArray kResult = "PLOTWELL.exe ended normally\r\n";

// n records alternating between Var1 (the record number) and Sen1 (ten times it).
QByteArray longLog(int records)
{
    QByteArray log;
    for (int i = 1; i <= records; ++i)
        log += (i % 2 ? "0,1," : "9,0,") + QByteArray::number(i % 2 ? i : 10 * i) + "\r\n";
    return log;
}

// Where a double-click lands on the chart.
enum class ClickOn { RecordAxis, ValueAxis, Line, LegendEntry, EmptyPlot };
// How the user quits.
enum class QuitBy { Button, Enter, Esc, EnterOnChart, EscOnChart };
// What is done to the window before its last resize.
enum class Before { Nothing, Zoom, Graduation };

// Neighbouring labels on the record axis must not touch: lying, by their
// widths; upright, by a line's height.
bool recordLabelsOverlap(const ChartView &chart)
{
    const QFontMetricsF metrics(chart.xAxis->tickLabelFont());
    const bool upright = chart.xAxis->tickLabelRotation() != 0;
    const QVector<double> ticks = chart.xAxis->tickVector();
    const QVector<QString> labels = chart.xAxis->tickVectorLabels();
    double lastCentre = 0;
    double lastHalf = -1;
    for (int i = 0; i < ticks.size(); ++i) {
        if (labels[i].isEmpty())
            continue;
        const double centre = chart.xAxis->coordToPixel(ticks[i]);
        const double half = (upright ? metrics.ascent() : metrics.horizontalAdvance(labels[i])) / 2;
        if (lastHalf >= 0 && centre - lastCentre < lastHalf + half)
            return true;
        lastCentre = centre;
        lastHalf = half;
    }
    return false;
}

// WCAG's relative luminance and the contrast ratio of two colours.
double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette lightPalette()
{
    QPalette palette(QColor(239, 239, 239));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

// As a dark desktop theme gives it: light grey text on dark grey.
QPalette darkPalette()
{
    QPalette palette(QColor(53, 53, 53));
    palette.setColor(QPalette::Window, QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, QColor(222, 222, 222));
    palette.setColor(QPalette::Base, QColor(36, 36, 36));
    palette.setColor(QPalette::Text, QColor(222, 222, 222));
    palette.setColor(QPalette::Button, QColor(64, 64, 64));
    palette.setColor(QPalette::ButtonText, QColor(222, 222, 222));
    return palette;
}

// Sets the application's palette for one test and puts the old one back.
class ApplicationPalette
{
public:
    explicit ApplicationPalette(const QPalette &palette) : m_previous(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~ApplicationPalette() { QApplication::setPalette(m_previous); }

private:
    QPalette m_previous;
};

// A left click that is not part of a double click.
void clickAt(QWidget &widget, const QPoint &point)
{
    QTest::mousePress(&widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, point);
}

// A double click as the window system delivers it: press, release, double-click, release.
void doubleClickAt(QWidget &widget, const QPoint &point)
{
    QTest::mousePress(&widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(&widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, point);
}

void hoverAt(QWidget &widget, const QPointF &point)
{
    QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// Every pixel of the frame's ring, both pixels deep.
QList<QPoint> focusFramePixels(const QRect &frame)
{
    QList<QPoint> pixels;
    for (int x = frame.left(); x <= frame.right(); ++x)
        for (int y : {frame.top(), frame.top() + 1, frame.bottom() - 1, frame.bottom()})
            pixels.append(QPoint(x, y));
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x : {frame.left(), frame.left() + 1, frame.right() - 1, frame.right()})
            pixels.append(QPoint(x, y));
    return pixels;
}

// How many of these pixels of the image show the colour.
int pixelsOfColour(const QImage &image, const QList<QPoint> &pixels, const QColor &colour)
{
    int count = 0;
    for (const QPoint &pixel : pixels)
        count += QColor(image.pixel(pixel)) == colour;
    return count;
}

} // namespace

Q_DECLARE_METATYPE(ClickOn)
Q_DECLARE_METATYPE(QuitBy)
Q_DECLARE_METATYPE(Before)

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
    void assistiveToolsNameEveryControl();
    void recordLabelsFitTheCurrentWidth_data();
    void recordLabelsFitTheCurrentWidth();
    void exportsShowTheScreensRecordLabels_data();
    void exportsShowTheScreensRecordLabels();
    void statusLineReadsInEitherPalette_data();
    void statusLineReadsInEitherPalette();
    void chartFollowsAPaletteChange();
    void minimumSizeKeepsEveryControlInView_data();
    void minimumSizeKeepsEveryControlInView();
    void chartTakesTheFocusAfterQuit();
    void focusFrameShowsWhileTheChartHasTheFocus();
    void chartKeysMoveTheView_data();
    void chartKeysMoveTheView();
    void chartKeysCopyAndSave();
    void chartKeysOpenTheMenu_data();
    void chartKeysOpenTheMenu();
    void valueAxisFitsTheRecordsInView();
    void secondaryAxisHasIntegerTicksAndIsNamedInTheLegend();
    void crosshairFollowsTheRecordUnderTheMouse();
    void legendClickHidesAndShowsASeries();
    void legendDoubleClickMovesAndKeepsTheSeriesShown();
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
#ifndef Q_OS_WIN // where DATALOG.DAT is datalog.dat
    dir.write(u"DATALOG.DAT"_s, kSmallLog);
#endif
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
    QTest::newRow("Enter with the focus on the chart") << QuitBy::EnterOnChart;
    QTest::newRow("Esc with the focus on the chart") << QuitBy::EscOnChart;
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
    if (how == QuitBy::EnterOnChart || how == QuitBy::EscOnChart) {
        form.chart.setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), &form.chart);
    }
    const bool enter = how == QuitBy::Enter || how == QuitBy::EnterOnChart;
    if (how == QuitBy::Button)
        QTest::mouseClick(&form.quitButton, Qt::LeftButton);
    else
        QTest::keyClick(QApplication::focusWidget(), enter ? Qt::Key_Return : Qt::Key_Escape);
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
    QVERIFY2(fake.messages[0].contains(QDir::toNativeSeparators(path)), qPrintable(fake.messages[0]));
}

void TestPlotwellWindow::toolTipNamesSeriesRecordAndValue()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    ChartView &chart = form.chart;
    // On a line or off every line, the record under the mouse with every series' value.
    const QPointF onSen1(chart.xAxis->coordToPixel(2.2), chart.yAxis->coordToPixel(30));
    QCOMPARE(chart.toolTipAt(onSen1), u"Record 2\nTim2: 7\nSen1: 30"_s);
    const QPointF onTim2(chart.xAxis->coordToPixel(3.1), chart.yAxis->coordToPixel(8));
    QCOMPARE(chart.toolTipAt(onTim2), u"Record 3\nTim2: 8\nSen1: 30"_s);
    const QPointF offTheLines(chart.xAxis->coordToPixel(1), chart.yAxis->coordToPixel(20));
    QCOMPARE(chart.toolTipAt(offTheLines), u"Record 1\nTim2: 7\nSen1: 0"_s);
    // A hidden series is left out; outside the plot there is no tip.
    chart.setSeriesShown(1, false);
    QCOMPARE(chart.toolTipAt(offTheLines), u"Record 1\nSen1: 0"_s);
    const QRect plot = chart.axisRect()->rect();
    QVERIFY(chart.toolTipAt(QPointF(plot.left() - 5, plot.center().y())).isEmpty());
    QVERIFY(chart.toolTipAt(QPointF(plot.center().x(), plot.bottom() + 5)).isEmpty());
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

void TestPlotwellWindow::assistiveToolsNameEveryControl()
{
    FakeToolkit fake;
    WorkingDirectory cwd;
    PlotwellWindow form;
    form.show();
    const rcx::testing::AccessibleControls walked = rcx::testing::walkAccessibleControls(&form);
    QVERIFY2(walked.faults.isEmpty(), qPrintable(walked.faults.join(u'\n')));
    QCOMPARE(walked.names, (QStringList{u"main_form: Plotwell"_s, u"MSChart1: Datalog elements"_s,
                                        u"Command1: Quit [ESC]"_s}));
}

void TestPlotwellWindow::recordLabelsFitTheCurrentWidth_data()
{
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("last");
    QTest::addColumn<Before>("before");
    QTest::newRow("grow then shrink") << QSize(1200, 900) << QSize(360, 300) << Before::Nothing;
    QTest::newRow("shrink then grow") << QSize(360, 300) << QSize(1200, 900) << Before::Nothing;
    QTest::newRow("grow then back to the first size")
        << QSize(1200, 900) << QSize(421, 341) << Before::Nothing;
    QTest::newRow("zoom then resize") << QSize(421, 341) << QSize(1200, 900) << Before::Zoom;
    QTest::newRow("graduation set then resize") << QSize(1200, 900) << QSize(421, 341) << Before::Graduation;
}

void TestPlotwellWindow::recordLabelsFitTheCurrentWidth()
{
    QFETCH(QSize, first);
    QFETCH(QSize, last);
    QFETCH(Before, before);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(200));
    const auto prepare = [before](Plotwell &form) {
        if (before == Before::Zoom)
            form.chart.xAxis->setRange(40.5, 160.5);
        if (before == Before::Graduation) {
            form.chart.setRecordLabelSpacing(2);
            form.chart.setRecordTickSpacing(2);
        }
    };

    Plotwell resized;
    resized.window.resize(first);
    showAndLoad(resized);
    prepare(resized);
    resized.window.resize(last);
    QCOMPARE(resized.chart.size(), last - QSize(4, 12));
    // What the resize drew, with no further replot.
    const QStringList shown = recordLabels(resized.chart);

    Plotwell fresh;
    fresh.window.resize(last);
    showAndLoad(fresh);
    prepare(fresh);
    fresh.window.repaintChart();
    QCOMPARE(fresh.chart.axisRect()->rect(), resized.chart.axisRect()->rect());
    QVERIFY2(!recordLabelsOverlap(fresh.chart), qPrintable(recordLabels(fresh.chart).join(u' ')));
    QVERIFY2(!recordLabelsOverlap(resized.chart), qPrintable(shown.join(u' ')));
    QCOMPARE(shown, recordLabels(fresh.chart));
    QVERIFY(shown.size() >= 2);
}

void TestPlotwellWindow::exportsShowTheScreensRecordLabels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Before>("before");
    QTest::newRow("first size") << QSize(421, 341) << Before::Nothing;
    QTest::newRow("grown") << QSize(1200, 900) << Before::Nothing;
    QTest::newRow("smallest") << QSize(100, 100) << Before::Nothing;
    QTest::newRow("zoomed") << QSize(421, 341) << Before::Zoom;
    QTest::newRow("graduation set") << QSize(421, 341) << Before::Graduation;
}

// The saved and the copied image are drawn afresh, off the screen: their
// record labels must be those chosen for the plot on the screen.
void TestPlotwellWindow::exportsShowTheScreensRecordLabels()
{
    QFETCH(QSize, size);
    QFETCH(Before, before);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(200));
    Plotwell form;
    showAndLoad(form);
    form.window.resize(size);
    if (before == Before::Zoom)
        form.chart.xAxis->setRange(40.5, 160.5);
    if (before == Before::Graduation) {
        form.chart.setRecordLabelSpacing(2);
        form.chart.setRecordTickSpacing(2);
    }
    form.window.repaintChart();
    const QStringList onScreen = recordLabels(form.chart);
    QVERIFY(onScreen.size() >= 2);
    const QImage screen = form.chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The labels' strip under the plot, as wide as the chart, above the axis title.
    const int labelsTop = form.chart.axisRect()->rect().bottom() + form.chart.xAxis->tickLabelPadding() - 2;
    const QRect labelStrip(0, labelsTop, form.chart.width(),
                           QFontMetrics(form.chart.xAxis->tickLabelFont()).height() + 4);

    // The images' texts are laid out alike but not smoothed alike (the screen
    // draws cached labels on whole pixels): the labels' places are compared.
    const auto showsTheSameLabels = [&](const QImage &exported) {
        // What the export's own redraw chose, read before anything replots.
        QCOMPARE(recordLabels(form.chart), onScreen);
        QVERIFY(!recordLabelsOverlap(form.chart));
        QCOMPARE(exported.size(), screen.size());
        const QImage strip = exported.convertToFormat(QImage::Format_RGB32).copy(labelStrip);
        QVERIFY(inkedRunsAlike(inkedRuns(strip), inkedRuns(screen.copy(labelStrip)), 1));
    };
    form.window.setPathChooser([&dir](const SaveRequest &) { return dir.filePath(u"chart.png"_s); });
    form.saveImage.trigger();
    showsTheSameLabels(QImage::fromData(dir.read(u"chart.png"_s), "png"));
    form.window.repaintChart();
    form.copyImage.trigger();
    showsTheSameLabels(QGuiApplication::clipboard()->image());
    QVERIFY(fake.messages.isEmpty());
}

void TestPlotwellWindow::statusLineReadsInEitherPalette_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << lightPalette();
    QTest::newRow("dark") << darkPalette();
}

void TestPlotwellWindow::statusLineReadsInEitherPalette()
{
    QFETCH(QPalette, palette);
    ApplicationPalette applied(palette);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    QCOMPARE(form.status.text(), kLoadedStatus);
    form.window.repaintChart();
    const QImage image = form.window.grab().toImage();
    const QRect status = form.status.geometry();

    // The status line's background is what most of its pixels show; its text, the pixel that
    // stands out most from it.
    QHash<QRgb, int> counts;
    for (int y = status.top(); y <= status.bottom(); ++y)
        for (int x = status.left(); x <= status.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(it.key(), background));
    QVERIFY2(best >= 4.5, qPrintable(u"contrast %1 on %2"_s.arg(best).arg(background, 0, 16)));
    // The chart under it follows the palette too, and so do its texts.
    QCOMPARE(QColor(background), palette.color(QPalette::Base));
    QCOMPARE(form.chart.titleElement()->textColor(), palette.color(QPalette::Text));
    QCOMPARE(form.chart.xAxis->tickLabelColor(), palette.color(QPalette::Text));
}

void TestPlotwellWindow::chartFollowsAPaletteChange()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    ApplicationPalette applied(darkPalette());
    QTRY_COMPARE(form.chart.palette().color(QPalette::Base), darkPalette().color(QPalette::Base));
    form.window.repaintChart();
    const QImage image = form.chart.grab().toImage();
    QCOMPARE(QColor(image.pixel(2, 2)), darkPalette().color(QPalette::Base));
    QCOMPARE(form.chart.legend->item(0)->textColor(), darkPalette().color(QPalette::Text));
}

void TestPlotwellWindow::minimumSizeKeepsEveryControlInView_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::newRow("two series") << kSmallLog;
    QTest::newRow("forty series") << QByteArray();
}

void TestPlotwellWindow::minimumSizeKeepsEveryControlInView()
{
    QFETCH(QByteArray, log);
    FakeToolkit fake;
    WorkingDirectory dir;
    if (log.isEmpty()) {
        for (int record = 0; record < 400; ++record) {
            const int slot = record % kSlotCount;
            log += (slot < 32 ? "0," + QByteArray::number(slot) : "14,0") + "," + QByteArray::number(record) +
                   "\r\n";
        }
    }
    dir.write(u"datalog.dat"_s, log);
    Plotwell form;
    showAndLoad(form);
    form.window.resize(120, 90);
    QCOMPARE(form.window.size(), form.window.minimumSize());
    QVERIFY(form.window.minimumSize().width() > 100 && form.window.minimumSize().height() > 100);
    form.window.repaintChart();

    const QRect client = form.window.rect();
    QVERIFY(client.contains(form.quitButton.geometry()));
    QVERIFY(client.contains(form.status.geometry()));
    QVERIFY(client.contains(form.chart.geometry()));
    QVERIFY(!form.quitButton.geometry().intersects(form.status.geometry()));
    QVERIFY(form.status.width() >= form.quitButton.width());
    // The chart's plot keeps room to show the records, above the controls.
    const QRect plot = form.chart.axisRect()->rect();
    QVERIFY2(plot.width() >= 60 && plot.height() >= 40,
             qPrintable(u"%1 x %2"_s.arg(plot.width()).arg(plot.height())));
    QVERIFY(form.chart.footnoteElement()->outerRect().bottom() <= form.status.geometry().top());
    QVERIFY(form.chart.legend->outerRect().right() <= form.chart.width());
}

void TestPlotwellWindow::chartTakesTheFocusAfterQuit()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QCOMPARE(QApplication::focusWidget(), &form.quitButton);
    QTest::keyClick(&form.quitButton, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &form.chart);
    QTest::keyClick(&form.chart, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &form.quitButton);
    QVERIFY(!dir.exists(u"result.log"_s));
}

void TestPlotwellWindow::focusFrameShowsWhileTheChartHasTheFocus()
{
    // A highlight that nothing else on the chart is drawn in.
    QPalette palette = lightPalette();
    const QColor highlight(255, 0, 144);
    palette.setColor(QPalette::Highlight, highlight);
    ApplicationPalette applied(palette);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    showAndLoad(form);
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    const QRect frame = form.chart.focusFrame();
    const QRect plot = form.chart.axisRect()->rect();
    const QList<QPoint> ring = focusFramePixels(frame);
    // Around the plot and clear of it, inside the chart and above the controls lying over it.
    QVERIFY(frame.contains(plot));
    QVERIFY(std::none_of(ring.cbegin(), ring.cend(), [&plot](const QPoint &p) { return plot.contains(p); }));
    QVERIFY(form.chart.rect().contains(frame));
    QVERIFY(frame.bottom() < form.chart.mapFromParent(form.status.geometry().topLeft()).y());

    QCOMPARE(QApplication::focusWidget(), &form.quitButton);
    QCOMPARE(pixelsOfColour(form.chart.grab().toImage(), ring, highlight), 0);

    QTest::keyClick(&form.quitButton, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &form.chart);
    QCOMPARE(pixelsOfColour(form.chart.grab().toImage(), ring, highlight), ring.size());
    // Only the frame: the plot inside it is drawn as before.
    const QImage focused = form.chart.grab().toImage();
    QCOMPARE(pixelsOfColour(focused, focusFramePixels(plot.adjusted(2, 2, -2, -2)), highlight), 0);

    // Neither the saved nor the copied image has it, while the chart has the focus.
    form.window.setPathChooser([&dir](const SaveRequest &) { return dir.filePath(u"chart.png"_s); });
    QTest::keyClick(&form.chart, Qt::Key_S, Qt::ControlModifier);
    const QImage saved = QImage::fromData(dir.read(u"chart.png"_s), "png");
    QCOMPARE(saved.size(), form.chart.size());
    QCOMPARE(pixelsOfColour(saved, ring, highlight), 0);
    QCOMPARE(QColor(saved.pixel(frame.topLeft())), palette.color(QPalette::Base));
    form.copyImage.trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), form.chart.size());
    QCOMPARE(pixelsOfColour(copied, ring, highlight), 0);
    QCOMPARE(form.chart.hasFocus(), true);

    // Gone when the focus leaves.
    QTest::keyClick(&form.chart, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &form.quitButton);
    QCOMPARE(pixelsOfColour(form.chart.grab().toImage(), ring, highlight), 0);
    QVERIFY(!dir.exists(u"result.log"_s));
}

void TestPlotwellWindow::chartKeysMoveTheView_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    // The view starts on records 31 to 70 (30.5 to 70.5) of 100.
    QTest::newRow("+ zooms in around the centre")
        << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << 34.5 << 66.5;
    QTest::newRow("+ of the keypad") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 34.5 << 66.5;
    QTest::newRow("- zooms out around the centre") << int(Qt::Key_Minus) << 0 << 25.5 << 75.5;
    QTest::newRow("Left pans to earlier records") << int(Qt::Key_Left) << 0 << 26.5 << 66.5;
    QTest::newRow("Right pans to later records") << int(Qt::Key_Right) << 0 << 34.5 << 74.5;
    QTest::newRow("Home shows the whole log") << int(Qt::Key_Home) << 0 << 0.5 << 100.5;
    QTest::newRow("Ctrl+Left is not a pan") << int(Qt::Key_Left) << int(Qt::ControlModifier) << 30.5 << 70.5;
}

void TestPlotwellWindow::chartKeysMoveTheView()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(double, lower);
    QFETCH(double, upper);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    showAndLoad(form);
    ChartView &chart = form.chart;
    chart.setFocus(Qt::TabFocusReason);
    chart.xAxis->setRange(30.5, 70.5);
    QTest::keyClick(&chart, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(chart.xAxis->range().lower, lower);
    QCOMPARE(chart.xAxis->range().upper, upper);
    QVERIFY(!dir.exists(u"result.log"_s));
}

void TestPlotwellWindow::chartKeysCopyAndSave()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QGuiApplication::clipboard()->clear();
    int copies = 0;
    int saves = 0;
    connect(&form.copyData, &QAction::triggered, [&copies] { ++copies; });
    connect(&form.saveImage, &QAction::triggered, [&saves] { ++saves; });
    form.window.setPathChooser([&dir](const SaveRequest &) { return dir.filePath(u"keyed.png"_s); });

    // Only while the chart has the focus.
    QTest::keyClick(&form.quitButton, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copies, 0);
    form.chart.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&form.chart, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copies, 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"Record\tTim2\tSen1\n1\t7\t0\n2\t7\t30\n3\t8\t30\n"_s);
    QTest::keyClick(&form.chart, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saves, 1);
    QVERIFY(dir.read(u"keyed.png"_s).startsWith("\x89PNG"));
    QVERIFY(!dir.exists(u"result.log"_s));
}

void TestPlotwellWindow::chartKeysOpenTheMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("contextEvent"); // as the window system sends the Menu key, too
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << 0 << false;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << false;
    QTest::newRow("keyboard context menu request") << 0 << 0 << true;
}

void TestPlotwellWindow::chartKeysOpenTheMenu()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, contextEvent);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    ChartView &chart = form.chart;
    chart.setFocus(Qt::TabFocusReason);
    QMenu *menu = form.window.findChild<QMenu *>();
    QVERIFY(menu && !menu->isVisible());
    QVERIFY(menu->actions().contains(&form.copyData));
    if (contextEvent) {
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1), chart.mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(&chart, &request);
    } else {
        QTest::keyClick(&chart, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }
    QTRY_VERIFY(menu->isVisible());
    // Opened inside the plot, wherever the mouse is.
    QVERIFY(chart.axisRect()->rect().contains(chart.mapFromGlobal(menu->pos())));
    menu->close();
}

void TestPlotwellWindow::valueAxisFitsTheRecordsInView()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    // Var1 holds the record number on odd records, Sen1 ten times it on even ones, both carried forward.
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    showAndLoad(form);
    ChartView &chart = form.chart;
    QVERIFY(chart.yAxis->range().contains(0) && chart.yAxis->range().contains(1000));

    // Records 11 to 20: Var1 from 11 to 19, Sen1 from 100 to 200.
    chart.xAxis->setRange(10.5, 20.5);
    QCPRange range = chart.yAxis->range();
    QVERIFY2(range.lower > 0 && range.lower <= 11 && range.upper >= 200 && range.upper < 220,
             qPrintable(u"%1 to %2"_s.arg(range.lower).arg(range.upper)));
    // Panned by keys, it fits again: records 16 to 25 reach Sen1's 240 and start at Var1's 15.
    chart.setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&chart, Qt::Key_Right);
    QCOMPARE(chart.xAxis->range().lower, 15.5);
    range = chart.yAxis->range();
    QVERIFY2(range.lower > 0 && range.lower <= 15 && range.upper >= 240 && range.upper < 260,
             qPrintable(u"%1 to %2"_s.arg(range.lower).arg(range.upper)));
    // A hidden series leaves the axis to the others.
    chart.setSeriesShown(2, false);
    QVERIFY(chart.yAxis->range().upper < 30);
    chart.setSeriesShown(2, true);
    form.resetView.trigger();
    QVERIFY(chart.yAxis->range().contains(0) && chart.yAxis->range().contains(1000));
}

void TestPlotwellWindow::secondaryAxisHasIntegerTicksAndIsNamedInTheLegend()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    // The watch counts 0 to 3 beside a variable of hundreds.
    QByteArray log;
    for (int i = 0; i < 40; ++i)
        log +=
            (i % 2 ? "14,0," + QByteArray::number(i / 2 % 4) : "0,0," + QByteArray::number(i * 25)) + "\r\n";
    dir.write(u"datalog.dat"_s, log);
    Plotwell form;
    showAndLoad(form);
    ChartView &chart = form.chart;
    const auto legendText = [&chart](int series) {
        auto *entry = chart.legend->itemWithPlottable(chart.seriesGraph(series));
        return entry ? entry->plottable()->name() : QString();
    };
    QCOMPARE(legendText(2), u"Watch"_s);
    fake.yesNoAnswers << true << true;
    Q_EMIT chart.seriesActivated(2);
    QVERIFY(chart.seriesOnSecondaryAxis(2));
    QCOMPARE(legendText(2), u"Watch (right axis)"_s);
    QCOMPARE(legendText(1), u"Var0"_s);
    form.window.repaintChart();
    QVERIFY(chart.yAxis2->visible());
    QVERIFY(chart.yAxis2->range().contains(0) && chart.yAxis2->range().contains(3));
    const QVector<double> ticks = chart.yAxis2->tickVector();
    QVERIFY(ticks.size() >= 2);
    for (double tick : ticks)
        QCOMPARE(tick, std::round(tick));
    for (const QString &label : chart.yAxis2->tickVectorLabels())
        QVERIFY2(!label.contains(u'.'), qPrintable(label));
    // The tool tip names the series as the legend does; the grid keeps its column label.
    QVERIFY(chart.toolTipAt(chart.axisRect()->rect().center()).contains(u"Watch (right axis): "_s));
    QCOMPARE(chart.grid().columnLabel(2), u"Watch"_s);

    Q_EMIT chart.seriesActivated(2);
    QCOMPARE(legendText(2), u"Watch"_s);
    QVERIFY(!chart.yAxis2->visible());
}

void TestPlotwellWindow::crosshairFollowsTheRecordUnderTheMouse()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    showAndLoad(form);
    ChartView &chart = form.chart;
    QVERIFY(!chart.crosshair()->visible());
    // Repainting the crosshair alone leaves the lines' own buffer as it is.
    QCOMPARE(chart.crosshair()->layer()->mode(), QCPLayer::lmBuffered);

    hoverAt(chart, QPointF(chart.xAxis->coordToPixel(41.3), chart.axisRect()->rect().center().y()));
    QVERIFY(chart.crosshair()->visible());
    QCOMPARE(chart.crosshair()->point1->coords().x(), 41.0);
    QCOMPARE(chart.crosshair()->point2->coords().x(), 41.0);
    hoverAt(chart, QPointF(chart.xAxis->coordToPixel(57.6), chart.axisRect()->rect().top() + 3));
    QCOMPARE(chart.crosshair()->point1->coords().x(), 58.0);
    // The line, on the chart: a pixel of its colour on that record, top to bottom of the plot.
    form.window.repaintChart();
    const QImage image = chart.grab().toImage();
    const int x = int(std::lround(chart.xAxis->coordToPixel(58)));
    const QRgb mark = chart.crosshair()->pen().color().rgb();
    int onLine = 0;
    for (int y = chart.axisRect()->rect().top() + 1; y < chart.axisRect()->rect().bottom(); ++y)
        for (int dx = -1; dx <= 1; ++dx)
            onLine += (image.pixel(x + dx, y) | 0xff000000) == mark;
    QVERIFY2(onLine > chart.axisRect()->rect().height() / 4, qPrintable(QString::number(onLine)));

    hoverAt(chart, QPointF(chart.axisRect()->rect().left() - 8, chart.axisRect()->rect().center().y()));
    QVERIFY(!chart.crosshair()->visible());
    hoverAt(chart, chart.axisRect()->rect().center());
    QVERIFY(chart.crosshair()->visible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&chart, &leave);
    QVERIFY(!chart.crosshair()->visible());
}

void TestPlotwellWindow::legendClickHidesAndShowsASeries()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    ChartView &chart = form.chart;
    const QPoint sen1 = chart.legend->item(1)->rect().center();
    clickAt(chart, sen1);
    QVERIFY(chart.seriesShown(2)); // not before a double click could have followed
    QTRY_VERIFY(!chart.seriesShown(2));
    QVERIFY(chart.seriesShown(1));
    QVERIFY(chart.legend->item(1)->textColor() != chart.legend->item(0)->textColor());
    clickAt(chart, sen1);
    QTRY_VERIFY(chart.seriesShown(2));
    QCOMPARE(chart.legend->item(1)->textColor(), chart.legend->item(0)->textColor());
    QVERIFY(fake.questions.isEmpty());
}

void TestPlotwellWindow::legendDoubleClickMovesAndKeepsTheSeriesShown()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    showAndLoad(form);
    ChartView &chart = form.chart;
    fake.yesNoAnswers << true << true;
    const QPoint sen1 = chart.legend->item(1)->rect().center();
    doubleClickAt(chart, sen1);
    QTRY_COMPARE(fake.questions, QStringList{u"Ok to put the serie on the other axis?"_s});
    QVERIFY(chart.seriesOnSecondaryAxis(2));
    // Past the time a single click waits, the series is still shown.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(chart.seriesShown(2));

    // A hidden series double-clicked is moved back and shown again.
    clickAt(chart, chart.legend->item(1)->rect().center());
    QTRY_VERIFY(!chart.seriesShown(2));
    doubleClickAt(chart, chart.legend->item(1)->rect().center());
    QTRY_COMPARE(fake.questions.size(), 2);
    QVERIFY(!chart.seriesOnSecondaryAxis(2));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(chart.seriesShown(2));
}

QTEST_MAIN(TestPlotwellWindow)
#include "test_plotwell_window.moc"
