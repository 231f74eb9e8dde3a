/*
 * Drives the whole window against a temporary working directory and a fake toolkit that hands out
 * prepared answers and records messages, prompts, questions and terminations. A typical test
 * writes datalog.dat, builds the form, shows it so that its timer starts the load, and then calls
 * an event handler, triggers a menu action or sends real mouse and key input. The results are read
 * from the chart, the status label, the fake's records, the clipboard or the files in the
 * directory. The log has to be written before the form is shown, because the load runs once.
 */
#include "chart_view.h"
#include "datalog_reader.h"
#include "fake_toolkit.h"
#include "main_form.h"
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

// The status texts and messages are compared whole, spelling included, so a change of wording in
// the window has to be made here too.
const QString kLoadedStatus = u"Double-click a serie to change axis;"_s;
const QString kOpeningStatus = u"Opening datalog.dat..."_s;
const QString kMissingMessage = u"File datalog.dat (containing the datalog) not found"_s;
const QByteArray kResult = "PLOTWELL.exe ended normally\r\n";
// Three records: Tim2 = 7, Sen1 = 30, Tim2 = 8. Charted, they give the rows 7 and 0, 7 and 30, 8
// and 30, which many expectations below rest on.
const QByteArray kSmallLog = "1,2,7\r\n9,0,30\r\n1,2,8\r\n";

// n records alternating between Var1 (the record number) and Sen1 (ten times it).
QByteArray longLog(int records)
{
    // Four records, for example, hold 1, 20, 3 and 40. Even at 2100 records the largest value is
    // 21000, inside the 16-bit range, so a long log fails by its length and not by its values.
    QByteArray log;
    for (int i = 1; i <= records; ++i)
        log += (i % 2 ? "0,1," : "9,0,") + QByteArray::number(i % 2 ? i : 10 * i) + "\r\n";
    return log;
}

// Shows the window and waits until the start-up load has run.
void showAndLoad(main_form &form)
{
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Both conditions are needed: the timer is also idle before the window is shown, and the label
    // is empty until the load has put a status there.
    QTRY_VERIFY(!form.Label1->text().isEmpty() && !form.Timer1->isActive());
}

} // namespace

// Each test makes its own fake, directory and form, in that order. C++ destroys them in reverse,
// so the form goes first, while the fake and the directory still exist.
class TestMainForm : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it creates the application, the last moment at which the
    // platform can still be chosen.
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

void TestMainForm::layoutAndInitialChart()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    // The form is built but not shown here, so these are the values before any load.
    main_form form;
    QCOMPARE(form.windowTitle(), u"Plotwell"_s);
    QCOMPARE(form.size(), QSize(421, 341));
    QCOMPARE(form.MSChart1->geometry(), QRect(0, 0, 417, 329));
    QCOMPARE(form.Command1->geometry(), QRect(8, 312, 73, 25));
    QCOMPARE(form.Command1->text(), u"Quit [ESC]"_s);
    // As both default and cancel button, Quit answers Enter as well as Esc;
    // quitWritesResultAndTerminates relies on this.
    QCOMPARE(form.defaultButton(), form.Command1);
    QCOMPARE(form.cancelButton(), form.Command1);
    QCOMPARE(form.Label1->geometry(), QRect(104, 304, 281, 25));
    QVERIFY(form.Label1->text().isEmpty());
    QCOMPARE(form.Timer1->interval(), 10);
    QVERIFY(form.Timer1->isSingleShot());

    ChartView &chart = *form.MSChart1;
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
    // Graphs count from 0 and grid columns from 1, so graph 39 belongs to column C40.
    QCOMPARE(chart.graph(39)->name(), u"C40"_s);
    QVERIFY(!chart.legend->visible());
    QVERIFY(!chart.yAxis2->visible());
}

void TestMainForm::startUpLoadsTheLog()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    main_form form;
    // Showing the form starts the timer, not constructing it, which leaves a test time to prepare
    // the form first.
    QVERIFY(!form.Timer1->isActive());
    form.show();
    QVERIFY(form.Timer1->isActive());
    QTRY_COMPARE(form.Label1->text(), kLoadedStatus);
    QVERIFY(!form.Timer1->isActive());
    QVERIFY(fake.messages.isEmpty());

    ChartView &chart = *form.MSChart1;
    QCOMPARE(form.seriesTable().recordCount(), 3);
    QCOMPARE(chart.graphCount(), 2);
    QCOMPARE(chart.graph(0)->name(), u"Tim2"_s);
    QCOMPARE(chart.graph(1)->name(), u"Sen1"_s);
    QVERIFY(chart.legend->visible());
    // The record axis reaches half a record past both ends, so n records span 0.5 to n + 0.5: here
    // 0.5 to 3.5.
    QCOMPARE(chart.xAxis->range().lower, 0.5);
    QCOMPARE(chart.xAxis->range().upper, 3.5);
    // Every value lies inside the value axis' range.
    QVERIFY(chart.yAxis->range().contains(0) && chart.yAxis->range().contains(30));

    // The load runs once only: a log put there afterwards is never read.
    dir.write(u"datalog.dat"_s, "0,5,100\n");
    // Ten times the timer's interval of 10 ms, long enough for a second shot to show itself if the
    // timer were repeating.
    QTest::qWait(100);
    QVERIFY(!form.Timer1->isActive());
    QCOMPARE(form.seriesTable().recordCount(), 3);
    QCOMPARE(chart.graphCount(), 2);
}

void TestMainForm::missingFileKeepsTheInitialChart()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    // On a file system that tells capitals from small letters this is another file than
    // datalog.dat, so the load has to report the log as missing.
    dir.write(u"DATALOG.DAT"_s, kSmallLog);
    main_form form;
    form.show();
    QTRY_COMPARE(fake.messages, QStringList{kMissingMessage});
    // The status stays at the opening text, because a load without a file does not get as far as
    // the text for a loaded chart.
    QCOMPARE(form.Label1->text(), kOpeningStatus);
    QCOMPARE(form.MSChart1->grid().columnCount(), 40);
    QCOMPARE(form.MSChart1->grid().columnLabel(1), u"C1"_s);
    QCOMPARE(form.MSChart1->grid().rowCount(), 120);
    QVERIFY(!form.MSChart1->legend->visible());
    QVERIFY(form.seriesTable().loadFailed());

    // The events still work on the initial chart, and Quit still reports.
    fake.promptAnswers.enqueue(u"5"_s);
    int cancel = 0;
    // Calls the handler directly, as a double-click on the axis would. The queued 5 answers its
    // prompt.
    form.MSChart1_AxisActivated(0, 1, 0, cancel);
    QCOMPARE(form.MSChart1->recordLabelSpacing(), 5);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QCOMPARE(dir.read(u"result.log"_s), kResult);
}

void TestMainForm::faultyLogShowsWhatItKept_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("recordsShown");
    QTest::addColumn<QString>("where");

    QTest::newRow("not a number") << QByteArray(kSmallLog + "0,1,abc\r\n") << 3 << u"line 4"_s;
    // Values are 16-bit signed numbers, with 32767 as the largest, so 70000 cannot be kept.
    QTest::newRow("out of range") << QByteArray(kSmallLog + "0,1,70000\r\n") << 3 << u"line 4"_s;
    QTest::newRow("ends inside a record") << QByteArray(kSmallLog + "0,1") << 3 << u"record 4, on line 4"_s;
    // Source 1 begins at slot 32, as the log in fullLogLoads shows, so index 32767 would mean slot
    // 32799, far beyond the 40 slots. Nothing good came before it, hence no records.
    QTest::newRow("slot overflow") << QByteArray("1,32767,5\r\n") << 0 << u"line 1"_s;
    QTest::newRow("more than 2000 records") << longLog(2100) << 2000 << u"line 2001"_s;
}

void TestMainForm::faultyLogShowsWhatItKept()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, recordsShown);
    QFETCH(QString, where);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, bytes);
    main_form form;
    showAndLoad(form);
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages[0].contains(where), qPrintable(fake.messages[0]));
    // With nothing kept, the message says so in words instead of giving a count of 0.
    QVERIFY2(fake.messages[0].contains(recordsShown == 0 ? u"no records"_s : QString::number(recordsShown)),
             qPrintable(fake.messages[0]));
    // Unlike a missing file, a faulty one still ends in the loaded state, with the rows read
    // before the fault.
    QCOMPARE(form.Label1->text(), kLoadedStatus);
    QCOMPARE(form.MSChart1->grid().rowCount(), recordsShown);
}

void TestMainForm::graduationPrompt_data()
{
    QTest::addColumn<int>("axisID");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("spacing"); // ChartView::kAutoSpacing: unchanged

    // A fresh chart has automatic spacing, so finding it afterwards proves that the answer was
    // ignored.
    const int unchanged = ChartView::kAutoSpacing;
    QTest::newRow("5 on the record axis") << 0 << u"5"_s << 5;
    QTest::newRow("5 on the value axis acts on the record axis") << 1 << u"5"_s << 5;
    QTest::newRow("5 on the secondary axis acts on the record axis") << 2 << u"5"_s << 5;
    QTest::newRow("2.5 gives 2") << 0 << u"2.5"_s << 2;
    QTest::newRow("3.5 gives 4") << 0 << u"3.5"_s << 4;
    // 0.4 is accepted and sets the spacing to 0, which replaces the automatic one; the typed 0 in
    // the next row leaves the automatic spacing in place.
    QTest::newRow("0.4 gives 0") << 0 << u"0.4"_s << 0;
    QTest::newRow("0 changes nothing") << 0 << u"0"_s << unchanged;
    QTest::newRow("-3 changes nothing") << 0 << u"-3"_s << unchanged;
    // A null string is what the fake hands back for a cancelled prompt.
    QTest::newRow("cancelled changes nothing") << 0 << QString() << unchanged;
    QTest::newRow("abc changes nothing") << 0 << u"abc"_s << unchanged;
    QTest::newRow("40000 changes nothing") << 0 << u"40000"_s << unchanged;
}

void TestMainForm::graduationPrompt()
{
    QFETCH(int, axisID);
    QFETCH(QString, answer);
    QFETCH(int, spacing);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    main_form form;
    showAndLoad(form);
    fake.promptAnswers.enqueue(answer);
    int cancel = 0;
    form.MSChart1_AxisActivated(axisID, 1, 0, cancel);
    QCOMPARE(fake.prompts, QStringList{u"Distance between each graduation?"_s});
    // The axis number makes no difference: labels and ticks of the record axis both take the new
    // spacing.
    QCOMPARE(form.MSChart1->recordLabelSpacing(), spacing);
    QCOMPARE(form.MSChart1->recordTickSpacing(), spacing);
    QCOMPARE(cancel, 0);
}

void TestMainForm::graduationMarksEveryNthRecord_data()
{
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("step");           // between marks
    QTest::addColumn<bool>("everyLabelled"); // each mark has its label
    QTest::addColumn<bool>("upright");
    // The same 100 records in three situations: in 1400 pixels, 20 labels fit lying flat; in 421
    // pixels they are turned upright; with a mark at each record, turning is not enough and some
    // labels are left out.
    QTest::newRow("5 in a wide window") << 5 << 1400 << 5 << true << false;
    QTest::newRow("5 in the first window, labels upright") << 5 << 421 << 5 << true << true;
    QTest::newRow("1 in the first window, labels thinned") << 1 << 421 << 1 << false << true;
    // A stored spacing of 0 draws like 1, giving 100 marks. They still have all their labels in
    // the wide window, but upright.
    QTest::newRow("spacing 0 counts as 1") << 0 << 1400 << 1 << true << true;
}

void TestMainForm::graduationMarksEveryNthRecord()
{
    QFETCH(int, spacing);
    QFETCH(int, width);
    QFETCH(int, step);
    QFETCH(bool, everyLabelled);
    QFETCH(bool, upright);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    main_form form;
    form.resize(width, 341);
    showAndLoad(form);
    ChartView &chart = *form.MSChart1;
    // Sets the spacings directly, without the prompt. The ticks are read after repaintChart, which
    // brings the axis up to date with them.
    chart.setRecordLabelSpacing(spacing);
    chart.setRecordTickSpacing(spacing);
    form.repaintChart();

    const QVector<double> ticks = chart.xAxis->tickVector();
    const QVector<QString> labels = chart.xAxis->tickVectorLabels();
    // Marks begin at record 1. A step of 5 gives 99 / 5 + 1 = 20 marks, the last at record 96; a
    // step of 1 gives 100.
    QCOMPARE(ticks.size(), (100 - 1) / step + 1);
    QStringList written;
    for (int i = 0; i < ticks.size(); ++i) {
        QCOMPARE(ticks[i], 1.0 + i * step);
        // A mark whose label was left out has an empty string in its place, so both vectors keep
        // the same length and index.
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
    // With marks every 5 records, labels may stand 5, 10 or 15 apart, but not 7, which would put a
    // label where there is no mark.
    QCOMPARE(labelStep % step, 0);
    for (int i = 1; i < written.size(); ++i)
        QCOMPARE(written[i].toInt() - written[i - 1].toInt(), labelStep);
}

void TestMainForm::yesTwiceBringsSeriesBack()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    main_form form;
    showAndLoad(form);
    ChartView &chart = *form.MSChart1;
    // The answers are queued ahead of time, one for each of the two questions below.
    fake.yesNoAnswers << true << true;
    int cancel = 0;

    // The handler counts series from 1, so series 2 is Sen1, drawn by graph 1.
    form.MSChart1_SeriesActivated(2, 0, cancel);
    QCOMPARE(fake.questions, QStringList{u"Ok to put the serie on the other axis?"_s});
    QVERIFY(chart.seriesOnSecondaryAxis(2));
    QCOMPARE(chart.graph(1)->valueAxis(), chart.yAxis2);
    QVERIFY(!chart.seriesOnSecondaryAxis(1));
    QVERIFY(chart.yAxis2->visible());
    // Scaled to its own series, Sen1's 0 to 30, not Tim2's 7 to 8.
    QVERIFY(chart.yAxis2->range().contains(0) && chart.yAxis2->range().contains(30));
    // With Sen1 gone, the first value axis is scaled to Tim2's 7 to 8 and no longer reaches 30.
    QVERIFY(chart.yAxis->range().upper < 30);

    form.MSChart1_SeriesActivated(2, 0, cancel);
    QCOMPARE(fake.questions.size(), 2);
    QVERIFY(!chart.seriesOnSecondaryAxis(2));
    QCOMPARE(chart.graph(1)->valueAxis(), chart.yAxis);
    // The second axis shows only while a series uses it, so it disappears again when Sen1 goes
    // back.
    QVERIFY(!chart.yAxis2->visible());
}

void TestMainForm::noLeavesSeriesWhereItIs()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    main_form form;
    showAndLoad(form);
    fake.yesNoAnswers << false;
    int cancel = 0;
    form.MSChart1_SeriesActivated(1, 0, cancel);
    QCOMPARE(fake.questions.size(), 1);
    QVERIFY(!form.MSChart1->seriesOnSecondaryAxis(1));
    QVERIFY(!form.MSChart1->yAxis2->visible());
}

void TestMainForm::doubleClicksRaiseTheEvents_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<int>("questions");
    QTest::newRow("record axis labels") << u"record axis"_s << 1 << 0;
    QTest::newRow("value axis labels") << u"value axis"_s << 1 << 0;
    QTest::newRow("a series' line") << u"line"_s << 0 << 1;
    QTest::newRow("a series' legend entry") << u"legend"_s << 0 << 1;
    QTest::newRow("empty plot area") << u"plot"_s << 0 << 0;
}

void TestMainForm::doubleClicksRaiseTheEvents()
{
    QFETCH(QString, target);
    QFETCH(int, prompts);
    QFETCH(int, questions);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    main_form form;
    showAndLoad(form);
    ChartView &chart = *form.MSChart1;
    // The yes is queued for all rows, but just the two that hit a series use it up.
    fake.yesNoAnswers << true;
    // The points are worked out from the plot as laid out after the load: a few pixels below or
    // left of it for the axis labels, and through the axes' own coordinates for points inside it.
    const QRect plot = chart.axisRect()->rect();
    QPoint point;
    if (target == u"record axis")
        point = QPoint(plot.center().x(), plot.bottom() + 10);
    else if (target == u"value axis")
        point = QPoint(plot.left() - 12, plot.center().y());
    else if (target == u"line") // Sen1 holds 30 over records 2 and 3
        point = QPoint(int(chart.xAxis->coordToPixel(2.8)), int(chart.yAxis->coordToPixel(30)));
    else if (target == u"legend")
        point = chart.legend->item(1)->rect().center();
    else
        point = QPoint(int(chart.xAxis->coordToPixel(1.0)), int(chart.yAxis->coordToPixel(20)));

    QTest::mouseDClick(&chart, Qt::LeftButton, {}, point);
    // The handlers may run after the click has returned, so the sum is waited for. The separate
    // counts below then tell a prompt from a question.
    QTRY_COMPARE(fake.prompts.size() + fake.questions.size(), prompts + questions);
    QTest::qWait(20); // nothing else is on its way
    QCOMPARE(fake.prompts.size(), prompts);
    QCOMPARE(fake.questions.size(), questions);
    if (questions > 0)
        QVERIFY(chart.seriesOnSecondaryAxis(2)); // Sen1, the second series
}

void TestMainForm::quitWritesResultAndTerminates_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << u"button"_s;
    QTest::newRow("Enter") << u"enter"_s;
    QTest::newRow("Esc") << u"esc"_s;
}

void TestMainForm::quitWritesResultAndTerminates()
{
    QFETCH(QString, how);
    FakeToolkit fake;
    WorkingDirectory dir;
    // The older text is longer than the new one, so the exact comparison below would catch a file
    // that was overwritten at its start but not shortened.
    dir.write(u"result.log"_s, "an older and longer result\r\n");
    dir.write(u"datalog.dat"_s, kSmallLog);
    main_form form;
    showAndLoad(form);
    // focusWidget returns null unless a window of the application is active, so the key presses
    // have to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (how == u"button")
        QTest::mouseClick(form.Command1, Qt::LeftButton);
    else
        QTest::keyClick(QApplication::focusWidget(), how == u"enter" ? Qt::Key_Return : Qt::Key_Escape);
    QCOMPARE(dir.read(u"result.log"_s), kResult);
    // The fake counts the request to terminate instead of ending the process, which lets the test
    // go on and check the file and the label.
    QCOMPARE(fake.terminations, 1);
    QCOMPARE(form.Label1->text(), u"file RESULT.log being created with dummy value"_s);
}

void TestMainForm::closeBoxWritesNothing()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    main_form form;
    showAndLoad(form);
    QVERIFY(form.close());
    QVERIFY(!dir.exists(u"result.log"_s));
    // Closing the window is a way out without a result: no file, and no request to terminate.
    QCOMPARE(fake.terminations, 0);
}

void TestMainForm::copyDataPutsGridOnClipboard()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    main_form form;
    showAndLoad(form);
    QCOMPARE(form.copyDataAction->text(), u"Copy data"_s);
    form.copyDataAction->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"Record\tTim2\tSen1\n1\t7\t0\n2\t7\t30\n3\t8\t30\n"_s);
}

void TestMainForm::saveImageWritesPng()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    main_form form;
    showAndLoad(form);
    QCOMPARE(form.saveImageAction->text(), u"Save chart as image..."_s);
    // Stands in for the file dialog. The name has no suffix, so finding chart.png below shows that
    // the window adds it.
    form.chooseImagePath = [&dir] { return dir.filePath(u"chart"_s); };
    form.saveImageAction->trigger();
    const QByteArray bytes = dir.read(u"chart.png"_s);
    QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage image = QImage::fromData(bytes, "png");
    // The image has the chart's size in device pixels, which matches the widget's size only at a
    // ratio of 1.
    QCOMPARE(image.size(), form.MSChart1->size() * form.MSChart1->devicePixelRatioF());
    QVERIFY(fake.messages.isEmpty());

    // Cancelling the dialog writes nothing.
    form.chooseImagePath = [] { return QString(); };
    form.saveImageAction->trigger();
    // The count is still 1, the file from the first save.
    QCOMPARE(QDir(dir.path()).entryList({u"*.png"_s}).size(), 1);
}

void TestMainForm::saveImageReportsFailure()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    main_form form;
    showAndLoad(form);
    // There is no log in this directory, so the load has already reported that. Clearing the
    // messages leaves the failed save as the one that counts.
    fake.messages.clear();
    const QString path = dir.filePath(u"no such folder/chart.png"_s);
    QVERIFY(!form.saveChartImage(path));
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages[0].contains(path), qPrintable(fake.messages[0]));
}

void TestMainForm::toolTipNamesSeriesRecordAndValue()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    main_form form;
    showAndLoad(form);
    ChartView &chart = *form.MSChart1;
    // The mouse need not be exactly on a record: 2.2 is taken as record 2, and 3.1 below as record
    // 3.
    const QPointF onSen1(chart.xAxis->coordToPixel(2.2), chart.yAxis->coordToPixel(30));
    QCOMPARE(chart.toolTipAt(onSen1), u"Sen1, record 2: 30"_s);
    const QPointF onTim2(chart.xAxis->coordToPixel(3.1), chart.yAxis->coordToPixel(8));
    QCOMPARE(chart.toolTipAt(onTim2), u"Tim2, record 3: 8"_s);
    // At record 1 the series hold 7 and 0, so a point at 20 is close to neither line.
    const QPointF nowhere(chart.xAxis->coordToPixel(1), chart.yAxis->coordToPixel(20));
    QVERIFY(chart.toolTipAt(nowhere).isEmpty());
}

void TestMainForm::resizeGrowsChartAndKeepsControlsUnder()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    main_form form;
    showAndLoad(form);
    form.resize(821, 641);
    // The distances to the window's edges stay fixed. The chart ends 12 pixels above the bottom
    // (641 - 12 = 629, as 341 - 12 = 329 before), and the label stays 140 narrower than the window
    // (821 - 140 = 681).
    QCOMPARE(form.MSChart1->geometry(), QRect(0, 0, 817, 629));
    QCOMPARE(form.Command1->geometry(), QRect(8, 612, 73, 25));
    QCOMPARE(form.Label1->geometry(), QRect(104, 604, 681, 25));
    form.repaintChart();
    // The plot, its axis titles and the footnote end above the status line.
    QVERIFY(form.MSChart1->footnoteElement()->outerRect().bottom() <= form.Label1->geometry().top());
    QVERIFY(form.MSChart1->axisRect()->rect().height() > 400);
}

void TestMainForm::zoomStaysInsideAndResets()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    main_form form;
    showAndLoad(form);
    ChartView &chart = *form.MSChart1;
    const QPointF centre = chart.axisRect()->rect().center();
    // Three notches of the wheel at 120 units each, turned forward over the middle of the plot.
    QWheelEvent wheel(centre, chart.mapToGlobal(centre), {}, QPoint(0, 120 * 3), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &wheel);
    QVERIFY(chart.xAxis->range().size() < 100);
    // 100 records may be viewed from 0.5 to 100.5, and zooming keeps inside these bounds.
    QVERIFY(chart.xAxis->range().lower >= 0.5 && chart.xAxis->range().upper <= 100.5);
    // A value range is never changed by the record zoom... and the view cannot leave the records.
    chart.xAxis->setRange(-500, 20);
    QCOMPARE(chart.xAxis->range().lower, 0.5);
    chart.xAxis->setRange(3, 3.5);
    // A range of half a record is widened: the view does not get narrower than 5 records.
    QVERIFY(chart.xAxis->range().size() >= 5);
    QCOMPARE(form.resetViewAction->text(), u"Reset view"_s);
    form.resetViewAction->trigger();
    QCOMPARE(chart.xAxis->range().lower, 0.5);
    QCOMPARE(chart.xAxis->range().upper, 100.5);
}

void TestMainForm::fullLogLoads()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    QByteArray log;
    // Goes round all 40 slots, 50 times for 2000 records: 0 to 31 come from source 0, 32 to 35
    // from source 1, 36 to 38 from source 9 and 39 from source 14. Record 36, for example, is
    // written as 9,0,36.
    for (int record = 0; record < kMaxRecords; ++record) {
        const int slot = record % kSlotCount;
        const QByteArray source = slot < 32   ? "0," + QByteArray::number(slot)
                                  : slot < 36 ? "1," + QByteArray::number(slot - 32)
                                  : slot < 39 ? "9," + QByteArray::number(slot - 36)
                                              : QByteArray("14,0");
        log += source + ',' + QByteArray::number(record) + "\r\n";
    }
    dir.write(u"datalog.dat"_s, log);
    main_form form;
    showAndLoad(form);
    // Exactly the permitted number of records is no fault, in contrast to the 2100 in
    // faultyLogShowsWhatItKept.
    QVERIFY(fake.messages.isEmpty());
    QCOMPARE(form.MSChart1->grid().columnCount(), 40);
    QCOMPARE(form.MSChart1->grid().rowCount(), 2000);
    QCOMPARE(form.MSChart1->grid().columnLabel(40), u"Watch"_s);
    form.repaintChart();
    // The legend's forty entries fit beside the plot, in columns.
    QVERIFY(form.MSChart1->legend->columnCount() > 1);
    QVERIFY(form.MSChart1->legend->outerRect().bottom() <=
            form.MSChart1->footnoteElement()->outerRect().top());
}

QTEST_MAIN(TestMainForm)
#include "test_main_form.moc"
