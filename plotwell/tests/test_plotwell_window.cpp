/*
 * Drives the Plotwell window through its own widgets, signals, keys and menu actions, and checks
 * the chart, status line, clipboard and files that result. A test builds a FakeToolkit, which
 * takes queued answers and records messages, prompts, questions and terminations, then a
 * WorkingDirectory, then the form, so the form is destroyed before the two things it uses. The log
 * has to be written before the window is shown, because showing it starts the timer that loads the
 * log. Queued answers must likewise be in place before the click or signal that asks for them.
 * After the load, tests change the chart and usually call repaintChart before reading ticks,
 * labels or layout.
 */
#include "accessible_controls.h"
#include "accessible_events.h"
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
using rcx::SaveRequest;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

// These texts are compared literally, so their spelling is part of what is tested: a reworded
// message in the window has to be changed here too.
const QString kLoadedStatus = u"Double-click a serie to change axis;"_s;
const QString kOpeningStatus = u"Opening datalog.dat..."_s;
const QString kMissingMessage = u"File datalog.dat (containing the datalog) not found"_s;
// Compared byte for byte with result.log, including the CR LF at the end on every platform.
const QByteArray kResult = "PLOTWELL.exe ended normally\r\n";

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
    // Works on what the last redraw left in the axis: its ticks, their labels and the label
    // rotation. A caller that has changed the chart must therefore redraw first, or the answer
    // describes the older state.
    const QFontMetricsF metrics(chart.xAxis->tickLabelFont());
    const bool upright = chart.xAxis->tickLabelRotation() != 0;
    const QVector<double> ticks = chart.xAxis->tickVector();
    const QVector<QString> labels = chart.xAxis->tickVectorLabels();
    // A negative lastHalf means that no label has been met yet, so the first one has no neighbour
    // to be compared with.
    double lastCentre = 0;
    double lastHalf = -1;
    for (int i = 0; i < ticks.size(); ++i) {
        // An empty label is a mark whose text was left out. It takes no room, and the next written
        // label is compared with the last written one, not with this gap.
        if (labels[i].isEmpty())
            continue;
        const double centre = chart.xAxis->coordToPixel(ticks[i]);
        // Labels are centred on their ticks, so two of them need half of each extent between their
        // centres. An upright label runs along the axis by its letters' height, here the ascent.
        // Example: labels 20 pixels wide centred at 100 and 115 overlap, as 15 is less than 10 +
        // 10; at 100 and 120 they only meet, which passes.
        const double half = (upright ? metrics.ascent() : metrics.horizontalAdvance(labels[i])) / 2;
        if (lastHalf >= 0 && centre - lastCentre < lastHalf + half)
            return true;
        lastCentre = centre;
        lastHalf = half;
    }
    return false;
}

} // namespace

// Lets these enums travel through Qt Test's data tables, which hold their cells by meta type. The
// macro specialises a template of Qt's, so it has to stand at global scope, after the unnamed
// namespace is closed.
Q_DECLARE_METATYPE(ClickOn)
Q_DECLARE_METATYPE(rcx::plotwell::ChartAxis)
Q_DECLARE_METATYPE(QuitBy)
Q_DECLARE_METATYPE(Before)

class TestPlotwellWindow : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it constructs the QApplication. That is the last moment to
    // choose a platform, since the platform plugin is loaded by that constructor.
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    // Qt Test runs the private slots in the order declared here. A slot whose name ends in _data
    // is not a test itself: it fills the rows for the slot of the same name without the ending,
    // which then runs once for each row.
    void layoutAndInitialChart();
    void startUpLoadsTheLog();
    void missingFileKeepsTheInitialChart();
    void faultyLogShowsWhatItKept_data();
    void faultyLogShowsWhatItKept();
    void graduationPrompt_data();
    void graduationPrompt();
    void graduationMarksEveryNthRecord_data();
    void graduationMarksEveryNthRecord();
    void graduationLabelsLeaveOutOnlyWhatWouldOverlap();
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
    void resizeGrowsChartAndKeepsControlsUnder();
    void fullLogLoads();
    void assistiveToolsNameEveryControl();
    void screenReadersAreToldWhatTheChartShows_data();
    void screenReadersAreToldWhatTheChartShows();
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
};

// The window is built but never shown, so the load does not start and this is the state a user
// would meet before any log is read. The positions are exact because the resize test below counts
// on the same margins.
void TestPlotwellWindow::layoutAndInitialChart()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    Plotwell form;
    QCOMPARE(form.window.objectName(), u"main_form"_s);
    QCOMPARE(form.window.windowTitle(), u"Plotwell"_s);
    // The chart is 4 pixels narrower and 12 lower than the window: 421 - 4 = 417 and 341 - 12 =
    // 329. The label tests use the same difference to work out the chart's size after a resize.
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
    QCOMPARE(chart.xAxis->label(), u"Moment loggued"_s);
    QCOMPARE(chart.yAxis->label(), u"Value loggued"_s);
    // The title and the footnote, found by their texts, in their sizes.
    QCOMPARE(chartText(chart, kTitle).font().pointSizeF(), 12.0);
    QCOMPARE(chartText(chart, kFootnote).font().pointSizeF(), 8.0);
    QCOMPARE(chart.legend->font().pointSizeF(), 8.25);
    QCOMPARE(chart.xAxis->labelFont().pointSizeF(), 8.0);
    QCOMPARE(chart.yAxis->labelFont().pointSizeF(), 8.0);

    // The sample content that stands in until a log is charted: 40 series of 120 records. Graphs
    // count from 0 while series and columns count from 1, so graph 39 is series C40.
    QCOMPARE(chart.grid().columnCount(), 40);
    QCOMPARE(chart.grid().rowCount(), 120);
    QCOMPARE(chart.graphCount(), 40);
    QCOMPARE(chart.graph(39)->name(), u"C40"_s);
    QVERIFY(!chart.legend->visible());
    QVERIFY(!chart.yAxis2->visible());
}

// Follows the start timer through its whole life: idle after construction, running once the window
// is shown, idle again after the single load.
void TestPlotwellWindow::startUpLoadsTheLog()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(!form.startTimer.isActive());
    form.window.show();
    QVERIFY(form.startTimer.isActive());
    // QTRY_COMPARE keeps the event loop running until the text matches or its time is up. The
    // timer can only fire while events are processed, so a plain QCOMPARE would fail here.
    QTRY_COMPARE(form.status.text(), kLoadedStatus);
    QVERIFY(!form.startTimer.isActive());
    QVERIFY(fake.messages.isEmpty());

    ChartView &chart = form.chart;
    QCOMPARE(form.window.seriesTable().recordCount(), 3);
    // The log's series replace the sample's forty instead of being added to them.
    QCOMPARE(chart.graphCount(), 2);
    QCOMPARE(chart.graph(0)->name(), u"Tim2"_s);
    QCOMPARE(chart.graph(1)->name(), u"Sen1"_s);
    QVERIFY(chart.legend->visible());
    // The axis leaves half a record free on either side: records 1 to 3 give 0.5 to 3.5.
    QCOMPARE(chart.xAxis->range().lower, 0.5);
    QCOMPARE(chart.xAxis->range().upper, 3.5);
    // Every value lies inside the value axis' range.
    QVERIFY(chart.yAxis->range().contains(0) && chart.yAxis->range().contains(30));

    // The load runs once only: a log put there afterwards is never read.
    dir.write(u"datalog.dat"_s, "0,5,100\n");
    // Ten times the timer's interval of 10 ms, so a second load would have had time to run and to
    // bring the count down from 3 records to 1.
    QTest::qWait(100);
    QVERIFY(!form.startTimer.isActive());
    QCOMPARE(form.window.seriesTable().recordCount(), 3);
    QCOMPARE(chart.graphCount(), 2);
}

// Without a log the window reports it once and stays usable. The status line keeps the opening
// text, unlike after a faulty log, where it goes on to the loaded text.
void TestPlotwellWindow::missingFileKeepsTheInitialChart()
{
    FakeToolkit fake;
    WorkingDirectory dir;
#ifndef Q_OS_WIN // where DATALOG.DAT is datalog.dat
    // On a file system that tells upper from lower case, a log under the upper-case name must
    // count as missing: the window asks for exactly datalog.dat.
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
    // Emitting the signal stands for the double-click on the axis. Its handler asks, reads the
    // queued answer and applies it before the emit returns, which is why the spacing can be
    // checked on the next line.
    Q_EMIT form.chart.axisActivated(ChartAxis::Records);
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
    // Source 1 starts at slot 32, as the full log further down shows, so number 32767 would be
    // slot 32799, which no longer fits a signed 16-bit integer. The record must be refused, not
    // wrapped round to some other slot.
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
    QVERIFY(showAndLoad(form));
    // One message for the whole load, even in the row where a hundred records are in excess.
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages[0].contains(where), qPrintable(fake.messages[0]));
    QVERIFY2(fake.messages[0].contains(recordsShown == 0 ? u"no records"_s : QString::number(recordsShown)),
             qPrintable(fake.messages[0]));
    // A fault does not stop the load half way: the status line ends as after a good log, and the
    // grid holds just the records that were kept.
    QCOMPARE(form.status.text(), kLoadedStatus);
    QCOMPARE(form.chart.grid().rowCount(), recordsShown);
}

// The rows fix the rounding rule and the order of the checks. Halves go to the even neighbour, so
// 2.5 gives 2 and 3.5 gives 4. An answer must be above zero before it is rounded: 0.4 passes and
// becomes 0, whereas a typed 0 is refused. Refused, cancelled or unreadable answers leave the
// spacing as it was.
void TestPlotwellWindow::graduationPrompt_data()
{
    QTest::addColumn<ChartAxis>("axis");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("spacing"); // kAutoSpacing: unchanged

    const int unchanged = kAutoSpacing;
    const ChartAxis records = ChartAxis::Records;
    QTest::newRow("5 on the record axis") << records << u"5"_s << 5;
    // The prompt sets the record axis whichever axis was double-clicked; the value axes have no
    // graduation of their own here.
    QTest::newRow("5 on the value axis acts on the record axis") << ChartAxis::Values << u"5"_s << 5;
    QTest::newRow("5 on the secondary axis acts on the record axis")
        << ChartAxis::SecondaryValues << u"5"_s << 5;
    QTest::newRow("2.5 gives 2") << records << u"2.5"_s << 2;
    QTest::newRow("3.5 gives 4") << records << u"3.5"_s << 4;
    QTest::newRow("0.4 gives 0") << records << u"0.4"_s << 0;
    QTest::newRow("0 changes nothing") << records << u"0"_s << unchanged;
    QTest::newRow("-3 changes nothing") << records << u"-3"_s << unchanged;
    // A null string is how the fake prompt says that the user cancelled.
    QTest::newRow("cancelled changes nothing") << records << QString() << unchanged;
    QTest::newRow("abc changes nothing") << records << u"abc"_s << unchanged;
    QTest::newRow("40000 changes nothing") << records << u"40000"_s << unchanged;
}

void TestPlotwellWindow::graduationPrompt()
{
    QFETCH(ChartAxis, axis);
    QFETCH(QString, answer);
    QFETCH(int, spacing);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    QVERIFY(showAndLoad(form));
    fake.promptAnswers.enqueue(answer);
    Q_EMIT form.chart.axisActivated(axis);
    QCOMPARE(fake.prompts, QStringList{u"Distance between each graduation?"_s});
    // One answer sets both the labels' and the marks' spacing. Setting just one of them would put
    // labels where there is no mark, or marks at another distance.
    QCOMPARE(form.chart.recordLabelSpacing(), spacing);
    QCOMPARE(form.chart.recordTickSpacing(), spacing);
}

// The same spacing is tried at two widths because the width decides how labels are drawn: lying
// when they fit, then upright, then upright with some left out.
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
    // A spacing of 0 can really be reached, through an answer such as 0.4, and must not end in a
    // step of zero. All 100 records are marked, and at this width their labels fit only when
    // upright.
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
    // The size is set before the window is shown, so the first drawing of the log already has the
    // width of the row.
    form.window.resize(width, 341);
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    chart.setRecordLabelSpacing(spacing);
    chart.setRecordTickSpacing(spacing);
    // The setters only store the spacing. Ticks and labels are chosen during a redraw, so without
    // this call the checks would read those of the load.
    form.window.repaintChart();

    const QVector<double> ticks = chart.xAxis->tickVector();
    const QVector<QString> labels = chart.xAxis->tickVectorLabels();
    // Marks start at record 1 and stop at or before record 100. With step 5 the whole-number
    // division gives 99 / 5 = 19, plus 1 makes 20 marks, the last on 1 + 19 * 5 = 96. With step 1
    // it gives 100.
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
    // Compares two truth values: the row says whether every mark keeps its label, and a thinned
    // axis must have strictly fewer labels than marks.
    QCOMPARE(written.size() == ticks.size(), everyLabelled);
    QCOMPARE(chart.xAxis->tickLabelRotation(), upright ? -90.0 : 0.0);
    // Thinned labels still fall on marked records, evenly.
    QVERIFY(written.size() >= 2);
    // The distance between the first two labels is taken as the pattern and all later pairs are
    // held to it. It must be a multiple of the marks' step, or some labels would stand between
    // marks.
    const int labelStep = written[1].toInt() - written[0].toInt();
    QCOMPARE(labelStep % step, 0);
    for (int i = 1; i < written.size(); ++i)
        QCOMPARE(written[i].toInt() - written[i - 1].toInt(), labelStep);
}

// 2.5 on the initial chart of 120 records, in the window as it opens: a mark
// on every second record; the labels that would overlap are left out, and
// those written stand on marks, evenly, without overlapping.
void TestPlotwellWindow::graduationLabelsLeaveOutOnlyWhatWouldOverlap()
{
    FakeToolkit fake;
    WorkingDirectory dir; // no datalog.dat: the initial chart stays
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    fake.promptAnswers.enqueue(u"2.5"_s);
    Q_EMIT chart.axisActivated(ChartAxis::Records);
    QCOMPARE(chart.recordLabelSpacing(), 2);
    QCOMPARE(chart.recordTickSpacing(), 2);
    form.window.repaintChart();

    const QVector<double> ticks = chart.xAxis->tickVector();
    const QVector<QString> labels = chart.xAxis->tickVectorLabels();
    // Records 1, 3, 5 and so on up to 119: (120 - 1) / 2 + 1 = 60 marks.
    QCOMPARE(ticks.size(), 60);
    QVector<int> labelled; // the records with a label
    for (int i = 0; i < ticks.size(); ++i) {
        QCOMPARE(ticks[i], 1.0 + 2 * i);
        if (!labels[i].isEmpty()) {
            QCOMPARE(labels[i], u"R%1"_s.arg(int(ticks[i])));
            labelled.append(int(ticks[i]));
        }
    }
    // Guards the test itself. If a smaller font let every label fit, the checks below would pass
    // without having shown any thinning.
    QVERIFY2(labelled.size() < ticks.size(), "every label fits: nothing left out to check");
    QCOMPARE(labelled.first(), 1);
    const int labelStep = labelled[1] - labelled[0];
    QCOMPARE(labelStep % 2, 0); // on a multiple of the marks' step
    const bool upright = chart.xAxis->tickLabelRotation() != 0.0;
    const QFontMetrics metrics(chart.xAxis->tickLabelFont());
    // The room one label needs along the axis: a line's height when upright, or the width of the
    // widest label, R120, when lying. The widest is used for each pair, so the spacing is judged
    // the same along the whole axis.
    const int room = upright ? metrics.height() : metrics.horizontalAdvance(u"R120"_s);
    for (int i = 1; i < labelled.size(); ++i) {
        QCOMPARE(labelled[i] - labelled[i - 1], labelStep);
        QVERIFY(chart.xAxis->coordToPixel(labelled[i]) - chart.xAxis->coordToPixel(labelled[i - 1]) >= room);
    }
    // One label fewer left out would overlap: the labels stand as close as they may.
    const double closer = chart.xAxis->coordToPixel(1 + labelStep - 2) - chart.xAxis->coordToPixel(1);
    // The next closer choice is one mark less. If labels stand every 6 records, it would be every
    // 4, so the distance from record 1 to record 5 is measured and has to be too small for a
    // label.
    QVERIFY2(closer < room, qPrintable(u"labels every %1 records would fit"_s.arg(labelStep - 2)));
}

// The same question moves a series to the right axis and back. Both axes have to be rescaled to
// the series they carry, and the right axis shows only while it has one.
void TestPlotwellWindow::yesTwiceBringsSeriesBack()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    fake.yesNoAnswers << true << true;

    // The signal counts series from 1, so series 2 is graph(1), which is Sen1.
    Q_EMIT chart.seriesActivated(2);
    QCOMPARE(fake.questions, QStringList{u"Ok to put the serie on the other axis?"_s});
    QVERIFY(chart.seriesOnSecondaryAxis(2));
    QCOMPARE(chart.graph(1)->valueAxis(), chart.yAxis2);
    QVERIFY(!chart.seriesOnSecondaryAxis(1));
    QVERIFY(chart.yAxis2->visible());
    // Scaled to its own series, Sen1's 0 to 30, not Tim2's 7 to 8.
    QVERIFY(chart.yAxis2->range().contains(0) && chart.yAxis2->range().contains(30));
    // With Sen1 gone, the left axis must shrink to Tim2's 7 to 8. An upper end of 30 or more would
    // mean that it still allows for the series that left.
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
    QVERIFY(showAndLoad(form));
    fake.yesNoAnswers << false;
    Q_EMIT form.chart.seriesActivated(1);
    QCOMPARE(fake.questions.size(), 1);
    QVERIFY(!form.chart.seriesOnSecondaryAxis(1));
    QVERIFY(!form.chart.yAxis2->visible());
}

// For each target, how many prompts for the graduation and how many questions about the axis one
// double-click must raise. A hit on an axis must not also count as a hit on a series, nor the
// other way round.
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
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    // Queued for every row, though only the rows that hit a series use it.
    fake.yesNoAnswers << true;
    const QRect plot = chart.axisRect()->rect();
    QPoint point;
    switch (target) {
    // The points are worked out from the plot's rectangle: 10 pixels under it, or 12 to its left,
    // is where the tick labels are drawn.
    case ClickOn::RecordAxis: point = QPoint(plot.center().x(), plot.bottom() + 10); break;
    case ClickOn::ValueAxis: point = QPoint(plot.left() - 12, plot.center().y()); break;
    case ClickOn::Line: // Sen1 holds 30 over records 2 and 3
        // Record 2.8 lies on the flat stretch between records 2 and 3, so the pixel is on the line
        // without being on a data point.
        point = QPoint(int(chart.xAxis->coordToPixel(2.8)), int(chart.yAxis->coordToPixel(30)));
        break;
    case ClickOn::LegendEntry: point = chart.legend->item(1)->rect().center(); break;
    case ClickOn::EmptyPlot:
        // At record 1 the two series are at 7 and 0, so value 20 is away from both lines and the
        // double-click must find nothing.
        point = QPoint(int(chart.xAxis->coordToPixel(1.0)), int(chart.yAxis->coordToPixel(20)));
        break;
    }

    QTest::mouseDClick(&chart, Qt::LeftButton, {}, point);
    // Waits for the first reaction, which may come through the event loop. For the empty plot the
    // expected sum is 0 and matches at once, so there it is the short wait on the next line that
    // would catch an unwanted dialog.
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

// Every way to quit must do the same three things: replace result.log, ask once for termination
// and set the status line. The fake only counts the termination, so the test can go on and check.
void TestPlotwellWindow::quitWritesResultAndTerminates()
{
    QFETCH(QuitBy, how);
    FakeToolkit fake;
    WorkingDirectory dir;
    // A result left by an earlier run is there first, so the exact comparison below also shows
    // that the file is replaced and not appended to.
    dir.write(u"result.log"_s, "an older and longer result\r\n");
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    // Until the window is active, QApplication::focusWidget() can be null, and the keys below are
    // sent to whatever it returns.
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

// Closing the window is not quitting: no result is written and no termination is requested.
void TestPlotwellWindow::closeBoxWritesNothing()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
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
    QVERIFY(showAndLoad(form));
    QCOMPARE(form.copyData.text(), u"Copy data"_s);
    form.copyData.trigger();
    // One header row, then a row for each record, with tabs between the cells. Each row has a
    // value for both series: Tim2 stays at 7 in record 2 and Sen1 at 30 in record 3.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"Record\tTim2\tSen1\n1\t7\t0\n2\t7\t30\n3\t8\t30\n"_s);
}

// The chosen name has no suffix, and the file must come out as chart.png, with the PNG signature
// at its start.
void TestPlotwellWindow::saveImageWritesPng()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    QCOMPARE(form.saveImage.text(), u"Save chart as image..."_s);
    form.window.pictureActions().setPathChooser(
        [&dir](const SaveRequest &) { return dir.filePath(u"chart"_s); });
    form.saveImage.trigger();
    const QByteArray bytes = dir.read(u"chart.png"_s);
    QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage image = QImage::fromData(bytes, "png");
    // The image has the screen's pixels, not its logical size: at a device pixel ratio of 2, a
    // chart 417 wide gives an image 834 wide.
    QCOMPARE(image.size(), form.chart.size() * form.chart.devicePixelRatioF());
    QVERIFY(fake.messages.isEmpty());

    // Cancelling the dialog writes nothing.
    form.window.pictureActions().setPathChooser([](const SaveRequest &) { return QString(); });
    form.saveImage.trigger();
    // Still one file, the chart.png of the first save. The count would rise if the cancelled
    // dialog had led to a file under some default name.
    QCOMPARE(QDir(dir.path()).entryList({u"*.png"_s}).size(), 1);
}

void TestPlotwellWindow::saveImageReportsFailure()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    Plotwell form;
    QVERIFY(showAndLoad(form));
    // No log was written, so the load has already left its message about the missing file. It is
    // dropped here so that the count below is that of the failed save alone.
    fake.messages.clear();
    const QString path = dir.filePath(u"no such folder/chart.png"_s);
    QVERIFY(!form.window.pictureActions().saveTo(path));
    QCOMPARE(fake.messages.size(), 1);
    // The message shows the path as the user's system writes it, with backslashes on Windows, so
    // the path is converted before it is looked for.
    QVERIFY2(fake.messages[0].contains(QDir::toNativeSeparators(path)), qPrintable(fake.messages[0]));
}

void TestPlotwellWindow::resizeGrowsChartAndKeepsControlsUnder()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    form.window.resize(821, 641);
    // The window grew by 400 by 300 and the margins stay: the chart is 821 - 4 by 641 - 12, the
    // button keeps its size and moves down by 300, and the status line moves down as well and
    // takes the whole 400 of extra width.
    QCOMPARE(form.chart.geometry(), QRect(0, 0, 817, 629));
    QCOMPARE(form.quitButton.geometry(), QRect(8, 612, 73, 25));
    QCOMPARE(form.status.geometry(), QRect(104, 604, 681, 25));
    form.window.repaintChart();
    // The plot, its axis titles and the footnote end above the status line.
    QVERIFY(chartText(form.chart, kFootnote).outerRect().bottom() <= form.status.geometry().top());
    QVERIFY(form.chart.axisRect()->rect().height() > 400);
}

void TestPlotwellWindow::fullLogLoads()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    QByteArray log;
    for (int record = 0; record < kMaxRecords; ++record) {
        const int slot = record % kSlotCount;
        // Turns a slot from 0 to 39 back into the source and number that a log line holds: 0 to 31
        // belong to source 0, 32 to 35 to source 1, 36 to 38 to source 9, and 39 to source 14.
        // Slot 37, for example, is written as 9,1.
        const QByteArray source = slot < 32   ? "0," + QByteArray::number(slot)
                                  : slot < 36 ? "1," + QByteArray::number(slot - 32)
                                  : slot < 39 ? "9," + QByteArray::number(slot - 36)
                                              : QByteArray("14,0");
        // The value is the record's own number, so it climbs to 1999. Over 2000 records each of
        // the 40 slots is written 50 times.
        log += source + ',' + QByteArray::number(record) + "\r\n";
    }
    dir.write(u"datalog.dat"_s, log);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    QVERIFY(fake.messages.isEmpty());
    QCOMPARE(form.chart.grid().columnCount(), 40);
    QCOMPARE(form.chart.grid().rowCount(), 2000);
    // Column labels count from 1, so column 40 is slot 39, the one written as 14,0.
    QCOMPARE(form.chart.grid().columnLabel(40), u"Watch"_s);
    form.window.repaintChart();
    // The legend's forty entries fit beside the plot, in columns.
    QVERIFY(form.chart.legend->columnCount() > 1);
    // Forty entries in one column would run into the footnote, so the legend has to wrap and still
    // end above it.
    QVERIFY(form.chart.legend->outerRect().bottom() <= chartText(form.chart, kFootnote).outerRect().top());
}

void TestPlotwellWindow::assistiveToolsNameEveryControl()
{
    FakeToolkit fake;
    WorkingDirectory cwd;
    PlotwellWindow form;
    form.show();
    const rcx::testing::AccessibleControls walked = rcx::testing::walkAccessibleControls(&form);
    QVERIFY2(walked.faults.isEmpty(), qPrintable(walked.faults.join(u'\n')));
    // The names are compared as a whole list in order, so a control that is added, renamed or
    // moved has to be entered here as well.
    QCOMPARE(walked.names, (QStringList{u"main_form: Plotwell"_s, u"MSChart1: Datalog elements"_s,
                                        u"Command1: Quit [ESC]"_s}));
}

// The expected text is only the start of the description: the row for the sample content stops
// after C3 because 40 names follow.
void TestPlotwellWindow::screenReadersAreToldWhatTheChartShows_data()
{
    QTest::addColumn<QString>("change"); // after the load: "hide N", "move N", "reload LOG" or nothing
    QTest::addColumn<QString>("told");   // what the description says of the records and series
    QTest::newRow("the log loaded") << QString() << u"Chart of 3 records. Series shown: Tim2, Sen1. "_s;
    QTest::newRow("a series hidden") << u"hide 1"_s
                                     << u"Chart of 3 records. Series shown: Sen1. 1 series hidden. "_s;
    QTest::newRow("a series on the right axis")
        << u"move 2"_s << u"Chart of 3 records. Series shown: Tim2, Sen1 (right axis). "_s;
    QTest::newRow("no datalog: the sample content")
        << u"missing"_s
        << u"Sample content, no datalog charted: Chart of 120 records. Series shown: C1, C2, C3, "_s;
    QTest::newRow("reloaded with one record") << u"reload"_s << u"Chart of 1 record. Series shown: Var2. "_s;
}

// A screen reader sees no chart: the chart's description says what it shows,
// and changes with it, and names the menu that gives the values themselves.
void TestPlotwellWindow::screenReadersAreToldWhatTheChartShows()
{
    QFETCH(QString, change);
    QFETCH(QString, told);
    FakeToolkit fake;
    WorkingDirectory cwd;
    if (change != u"missing")
        cwd.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    rcx::testing::AccessibleEvents events;
    QVERIFY(showAndLoad(form));
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(&form.chart);
    QVERIFY(chart);
    QCOMPARE(chart->text(QAccessible::Name), kTitle);
    // Loading the log sends events too. They are dropped so that what is counted below comes from
    // the row's change alone.
    events.clear();
    if (change.startsWith(u"hide"))
        form.chart.setSeriesShown(1, false);
    else if (change.startsWith(u"move"))
        form.chart.setSeriesOnSecondaryAxis(2, true);
    else if (change == u"reload") {
        // Number 2 of source 0 is a series that kSmallLog does not have, so the reload must
        // replace the old series, and the text must turn to the singular for its one record.
        cwd.write(u"datalog.dat"_s, "0,2,5\r\n");
        QTest::keyClick(&form.quitButton, Qt::Key_F5);
    }
    const QString description = chart->text(QAccessible::Description);
    QVERIFY2(description.startsWith(told), qPrintable(description));
    QVERIFY2(
        description.endsWith(u"Shift+F10 (the menu key) opens the chart menu, where \"Copy data\" puts the "
                             u"values on the clipboard and \"Save data as CSV...\" saves them."_s),
        qPrintable(description));
    // A change is told to the screen reader as it happens.
    const bool toldOfChange =
        std::any_of(events.events().cbegin(), events.events().cend(), [](const auto &event) {
            return event.type == QAccessible::DescriptionChanged && event.objectName == u"MSChart1"_s;
        });
    // In the two rows that change nothing after the load, a notice would be wrong: a screen reader
    // would read out the description again without a reason.
    QCOMPARE(toldOfChange, !change.isEmpty() && change != u"missing");
    // What it says of the menu holds: Shift+F10 on the chart opens it with those two entries.
    form.chart.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&form.chart, Qt::Key_F10, Qt::ShiftModifier);
    QMenu &menu = control<QMenu>(form.window, u"chartMenu"_s);
    // The menu opens without blocking, so the key click has returned and the test can wait until
    // the menu is on the screen before it reads the entries.
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QStringList entries;
    for (const QAction *action : menu.actions())
        entries.append(action->text());
    QVERIFY(entries.contains(u"Copy data"_s) && entries.contains(u"Save data as CSV..."_s));
    menu.hide();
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

// Compares a window resized after the load with a second one that had the final size from the
// start. Both must show the same labels, so nothing chosen for the earlier width may survive the
// resize.
void TestPlotwellWindow::recordLabelsFitTheCurrentWidth()
{
    QFETCH(QSize, first);
    QFETCH(QSize, last);
    QFETCH(Before, before);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(200));
    // Applied after the load in both windows, since loading sets the axis range itself. The zoom
    // shows 120 of the 200 records, 41 to 160, with half a record free on either side.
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
    QVERIFY(showAndLoad(resized));
    prepare(resized);
    resized.window.resize(last);
    // Shows that the resize has already reached the chart, so the labels read next belong to the
    // new width.
    QCOMPARE(resized.chart.size(), last - QSize(4, 12));
    // What the resize drew, with no further replot.
    const QStringList shown = recordLabels(resized.chart);

    Plotwell fresh;
    fresh.window.resize(last);
    QVERIFY(showAndLoad(fresh));
    prepare(fresh);
    // The second window needs an explicit redraw, because its zoom or graduation was set after the
    // last drawing. The first one must manage without, as its resize has to redraw by itself.
    fresh.window.repaintChart();
    // The labels depend on the plot's width, so the plots are compared first. If they differed, a
    // difference in labels would say nothing about the resize.
    QCOMPARE(fresh.chart.axisRect()->rect(), resized.chart.axisRect()->rect());
    QVERIFY2(!recordLabelsOverlap(fresh.chart), qPrintable(recordLabels(fresh.chart).join(u' ')));
    QVERIFY2(!recordLabelsOverlap(resized.chart), qPrintable(shown.join(u' ')));
    QCOMPARE(shown, recordLabels(fresh.chart));
    // Two empty lists would also be equal, so this makes sure that there were labels to compare.
    QVERIFY(shown.size() >= 2);
}

void TestPlotwellWindow::exportsShowTheScreensRecordLabels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Before>("before");
    QTest::newRow("first size") << QSize(421, 341) << Before::Nothing;
    QTest::newRow("grown") << QSize(1200, 900) << Before::Nothing;
    // Smaller than the window allows, so the resize stops at the minimum size, the narrowest plot
    // a user can get.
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
    QVERIFY(showAndLoad(form));
    form.window.resize(size);
    if (before == Before::Zoom)
        form.chart.xAxis->setRange(40.5, 160.5);
    if (before == Before::Graduation) {
        form.chart.setRecordLabelSpacing(2);
        form.chart.setRecordTickSpacing(2);
    }
    // Draws the chosen size and zoom before the labels are read, so that onScreen and the grabbed
    // picture show the same state.
    form.window.repaintChart();
    const QStringList onScreen = recordLabels(form.chart);
    QVERIFY(onScreen.size() >= 2);
    const QImage screen = form.chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The labels' strip under the plot, as wide as the chart, above the axis title.
    const int labelsTop = form.chart.axisRect()->rect().bottom() + form.chart.xAxis->tickLabelPadding() - 2;
    // The strip begins 2 pixels above the labels' place and is 4 higher than a line of text, which
    // leaves a margin of 2 on either side. With a font 13 pixels high it is 17 high.
    const QRect labelStrip(0, labelsTop, form.chart.width(),
                           QFontMetrics(form.chart.xAxis->tickLabelFont()).height() + 4);

    // The images' texts are laid out alike but not smoothed alike (the screen
    // draws cached labels on whole pixels): the labels' places are compared.
    const auto showsTheSameLabels = [&](const QImage &exported) {
        // What the export's own redraw chose, read before anything replots.
        QCOMPARE(recordLabels(form.chart), onScreen);
        // A failed check in this lambda leaves the lambda and not the test, so the second export
        // is still tried after the first has failed; Qt Test records the failure all the same.
        QVERIFY(!recordLabelsOverlap(form.chart));
        // The same strip is cut from both pictures by its coordinates, which only makes sense when
        // the pictures are of equal size.
        QCOMPARE(exported.size(), screen.size());
        const QImage strip = exported.convertToFormat(QImage::Format_RGB32).copy(labelStrip);
        QVERIFY(inkedRunsAlike(inkedRuns(strip), inkedRuns(screen.copy(labelStrip)), 1));
    };
    form.window.pictureActions().setPathChooser(
        [&dir](const SaveRequest &) { return dir.filePath(u"chart.png"_s); });
    form.saveImage.trigger();
    showsTheSameLabels(QImage::fromData(dir.read(u"chart.png"_s), "png"));
    // Puts the chart back into its state as drawn for the screen, so that the copied image is
    // tested from the same start as the saved one and not from what the save left.
    form.window.repaintChart();
    form.copyImage.trigger();
    showsTheSameLabels(QGuiApplication::clipboard()->image());
    QVERIFY(fake.messages.isEmpty());
}

void TestPlotwellWindow::statusLineReadsInEitherPalette_data()
{
    addLightAndDarkPaletteRows();
}

void TestPlotwellWindow::statusLineReadsInEitherPalette()
{
    QFETCH(QPalette, palette);
    // Set before the form exists, so the window takes its colours from this palette from the
    // beginning. The change of palette under an open window has its own test below.
    ApplicationPalette applied(palette);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    QCOMPARE(form.status.text(), kLoadedStatus);
    form.window.repaintChart();
    const QImage image = form.window.grab().toImage();
    const QRect status = form.status.geometry();

    // The status line's background is what most of its pixels show; its text, the pixel that
    // stands out most from it.
    QHash<QRgb, int> counts;
    // Setting the alpha bits makes pixels that differ only in alpha count as one colour. The loops
    // include bottom() and right(), since QRect gives the last row and column inside the
    // rectangle.
    for (int y = status.top(); y <= status.bottom(); ++y)
        for (int x = status.left(); x <= status.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    // Zero has no alpha bits, so it is never among the counted colours and its count reads as 0.
    // The first colour looked at therefore replaces it, and after that only a more frequent one
    // does.
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    // Smoothed letters have many shades between text and background, so the strongest contrast is
    // taken as that of the text. The start value 1 is the ratio of a colour with itself, the
    // lowest there is.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(it.key(), background));
    QVERIFY2(best >= 4.5, qPrintable(u"contrast %1 on %2"_s.arg(best).arg(background, 0, 16)));
    // The chart under it follows the palette too, and so do its texts.
    QCOMPARE(QColor(background), palette.color(QPalette::Base));
    QCOMPARE(chartText(form.chart, kTitle).textColor(), palette.color(QPalette::Text));
    QCOMPARE(form.chart.xAxis->tickLabelColor(), palette.color(QPalette::Text));
}

void TestPlotwellWindow::chartFollowsAPaletteChange()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ApplicationPalette applied(darkPalette());
    // A new application palette reaches the widgets through events, so the test waits for it
    // before it redraws and grabs the chart.
    QTRY_COMPARE(form.chart.palette().color(QPalette::Base), darkPalette().color(QPalette::Base));
    form.window.repaintChart();
    const QImage image = form.chart.grab().toImage();
    // A pixel in the corner, clear of the title and the plot, shows the chart's own background.
    QCOMPARE(QColor(image.pixel(2, 2)), darkPalette().color(QPalette::Base));
    QCOMPARE(form.chart.legend->item(0)->textColor(), darkPalette().color(QPalette::Text));
}

void TestPlotwellWindow::minimumSizeKeepsEveryControlInView_data()
{
    QTest::addColumn<QByteArray>("log");
    // The second row passes an empty log as a sign to the test to build the large one itself; an
    // empty file is never what is loaded.
    QTest::newRow("two series") << kSmallLog;
    QTest::newRow("forty series") << QByteArray();
}

void TestPlotwellWindow::minimumSizeKeepsEveryControlInView()
{
    QFETCH(QByteArray, log);
    FakeToolkit fake;
    WorkingDirectory dir;
    if (log.isEmpty()) {
        // 400 records go round the slots ten times. Slots 0 to 31 are written as numbers of source
        // 0, and the remaining ones all as 14,0, which is enough to fill the legend.
        for (int record = 0; record < 400; ++record) {
            const int slot = record % kSlotCount;
            log += (slot < 32 ? "0," + QByteArray::number(slot) : "14,0") + "," + QByteArray::number(record) +
                   "\r\n";
        }
    }
    dir.write(u"datalog.dat"_s, log);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    // Asks for less than the minimum both ways. Qt holds a widget's size to its minimum, so being
    // equal to minimumSize() shows that the window sets one that works in both directions.
    form.window.resize(120, 90);
    QCOMPARE(form.window.size(), form.window.minimumSize());
    QVERIFY(form.window.minimumSize().width() > 100 && form.window.minimumSize().height() > 100);
    form.window.repaintChart();

    const QRect client = form.window.rect();
    QVERIFY(client.contains(form.quitButton.geometry()));
    QVERIFY(client.contains(form.status.geometry()));
    QVERIFY(client.contains(form.chart.geometry()));
    QVERIFY(!form.quitButton.geometry().intersects(form.status.geometry()));
    // At the smallest width the status line is what gives way, but it must not shrink below the
    // width of the button beside it.
    QVERIFY(form.status.width() >= form.quitButton.width());
    // The chart's plot keeps room to show the records, above the controls.
    const QRect plot = form.chart.axisRect()->rect();
    QVERIFY2(plot.width() >= 60 && plot.height() >= 40,
             qPrintable(u"%1 x %2"_s.arg(plot.width()).arg(plot.height())));
    QVERIFY(chartText(form.chart, kFootnote).outerRect().bottom() <= form.status.geometry().top());
    // The legend stands beside the plot, so a crowded one could push its entries out past the
    // chart's right edge.
    QVERIFY(form.chart.legend->outerRect().right() <= form.chart.width());
}

// Tab goes round just two stops, the Quit button and the chart, and the button has the focus at
// first, so Enter quits without any move.
void TestPlotwellWindow::chartTakesTheFocusAfterQuit()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QCOMPARE(QApplication::focusWidget(), &form.quitButton);
    QTest::keyClick(&form.quitButton, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &form.chart);
    QTest::keyClick(&form.chart, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &form.quitButton);
    // Moving the focus away from Quit and back must not press it.
    QVERIFY(!dir.exists(u"result.log"_s));
}

// Supplies main(), with the call to initMain before the application object is made. The .moc line
// below is needed because the Q_OBJECT class is declared in a .cpp file: without it the class'
// meta-object code would not be linked in.
QTEST_MAIN(TestPlotwellWindow)
#include "test_plotwell_window.moc"
