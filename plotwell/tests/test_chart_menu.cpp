#include "fake_toolkit.h"
#include "plotwell_fixture.h"
#include "window_test.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <cmath>

using namespace rcx::plotwell;
using namespace rcx::plotwell::testing;
using namespace Qt::StringLiterals;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

// Expected after each reload, even when the log is gone or faulty, so it has to match the window's
// text letter for letter.
const QString kLoadedStatus = u"Double-click a serie to change axis;"_s;

// Var1, Var2, Tim0 and Sen1, one record each.
const QByteArray kFourSeriesLog = "0,1,5\r\n0,2,70\r\n1,0,3\r\n9,0,30\r\n";

// The ends of the record axis. Pairs of doubles are compared exactly, which suits views ending on
// half records, as these have no rounding error in binary.
QPair<double, double> recordsShown(const ChartView &chart)
{
    return {chart.xAxis->range().lower, chart.xAxis->range().upper};
}

// The largest value of the records whose middle lies between the two points of the record axis.
double largestValue(const ChartGrid &grid, double from, double to)
{
    double largest = 0;
    for (int row = int(std::ceil(from)); row <= int(std::floor(to)); ++row)
        for (int column = 1; column <= grid.columnCount(); ++column)
            largest = std::max(largest, double(grid.cell(row, column).value_or(0)));
    return largest;
}

// Which series are shown, as x (shown) and . (hidden), series 1 first.
QString seriesShown(const ChartView &chart)
{
    // One character for each series lets a failed comparison print the whole pattern: with series
    // 2 and 4 of four hidden it reads x.x. in full.
    QString shown;
    for (int series = 1; series <= chart.seriesCount(); ++series)
        shown += chart.seriesShown(series) ? u'x' : u'.';
    return shown;
}

} // namespace

// The chart menu's entries and keys through the window: the boxes' zoom, the
// view's history back and forward, the greyed entries, the series' entries and
// the reload.
class TestChartMenu : public QObject
{
    Q_OBJECT
public:
    // Qt Test calls initMain before it creates the application, and the platform can only be
    // chosen before then.
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void boxZoomsTheValuesOnlyWithCtrl_data();
    void boxZoomsTheValuesOnlyWithCtrl();
    void recordLineGoesWhenTheMenuClosesOffThePlot_data();
    void recordLineGoesWhenTheMenuClosesOffThePlot();
    void nextViewGoesForwardAsFarAsTheLastView_data();
    void nextViewGoesForwardAsFarAsTheLastView();
    void viewEntriesAreGreyedWithNowhereToGo_data();
    void viewEntriesAreGreyedWithNowhereToGo();
    void seriesEntriesShowAllHideAllShowOnly_data();
    void seriesEntriesShowAllHideAllShowOnly();
    void reloadReadsTheLogAgain_data();
    void reloadReadsTheLogAgain();
    void reloadKeepsTheSeriesShownByName_data();
    void reloadKeepsTheSeriesShownByName();
};

void TestChartMenu::boxZoomsTheValuesOnlyWithCtrl_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("values");
    QTest::newRow("Shift: the records, the values fitted to them") << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Shift: the records and the values")
        << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
    // -1: the menu's "Zoom to a box" first, then a drag with no key held.
    QTest::newRow("armed by the menu: the records and the values") << -1 << true;
}

// longLog(100): Var1 holds the odd record numbers, Sen1 ten times the even ones.
void TestChartMenu::boxZoomsTheValuesOnlyWithCtrl()
{
    QFETCH(int, modifiers);
    QFETCH(bool, values);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    chart.setFocus(Qt::TabFocusReason);
    const auto at = [&chart](double record, double value) {
        return QPointF(chart.xAxis->coordToPixel(record), chart.yAxis->coordToPixel(value));
    };
    // The box's corners fall on whole pixels: a value within a pixel and a half of its own.
    const double tolerance = 1.5 * chart.yAxis->range().size() / chart.axisRect()->rect().height();

    if (modifiers == -1) {
        QAction &zoomToBox = control<QAction>(form.window, u"zoomToBoxAction"_s);
        // The gesture stands in the menu's column of keys.
        QCOMPARE(zoomToBox.text(), u"Zoom to a box\tCtrl+Shift+Drag"_s);
        QVERIFY(zoomToBox.isEnabled());
        zoomToBox.trigger();
        QCOMPARE(chart.cursor().shape(), Qt::CrossCursor);
    }
    dragOn(chart, at(20.2, 300), at(40.7, 100), Qt::KeyboardModifiers(std::max(modifiers, 0)));
    QCOMPARE(recordsShown(chart), qMakePair(20.5, 40.5));
    // The box was for one drag: the cross is gone, and the next drag pans.
    QVERIFY(!chart.boxZoomArmed());
    QCOMPARE(chart.cursor().shape(), Qt::ArrowCursor);
    const QCPRange zoomed = chart.yAxis->range();
    if (values) {
        QVERIFY2(std::abs(zoomed.lower - 100) <= tolerance && std::abs(zoomed.upper - 300) <= tolerance,
                 qPrintable(u"%1 to %2"_s.arg(zoomed.lower).arg(zoomed.upper)));
    } else {
        // Every value of records 21 to 40 in view: Var1 from 21, Sen1 up to 400.
        QVERIFY(zoomed.lower < 21 && zoomed.upper > 400);
    }
    // Hiding a series changes no view: a box's values hold, fitted ones fit Var1 alone.
    chart.setSeriesShown(2, false);
    if (values)
        QCOMPARE(chart.yAxis->range(), zoomed);
    else
        QVERIFY(chart.yAxis->range().upper < 100);
    chart.setSeriesShown(2, true);
    // The next change of view fits the values to the records again: 23 to 42, Sen1 up to 420.
    QTest::keyClick(&chart, Qt::Key_Right);
    QCOMPARE(recordsShown(chart), qMakePair(22.5, 42.5));
    QVERIFY(chart.yAxis->range().lower < 23 && chart.yAxis->range().upper > 420);
    // Back to the box's view, with its values.
    QTest::keyClick(&chart, Qt::Key_Backspace);
    QCOMPARE(recordsShown(chart), qMakePair(20.5, 40.5));
    QCOMPARE(chart.yAxis->range(), zoomed);
    // A drag without keys, the box used, pans the records: as many in view as before.
    dragOn(chart, at(30, 200), at(25, 200), Qt::NoModifier);
    QCOMPARE(chart.xAxis->range().size(), 20.0);
    QVERIFY(chart.xAxis->range().lower > 20.5);
}

void TestChartMenu::recordLineGoesWhenTheMenuClosesOffThePlot_data()
{
    QTest::addColumn<QString>("mouseAt"); // where the mouse is when the menu closes
    QTest::addColumn<int>("record");      // the dashed line's record then; 0 for none
    QTest::newRow("over the Quit button") << u"quit"_s << 0;
    QTest::newRow("outside the window") << u"outside"_s << 0;
    QTest::newRow("over another record of the plot") << u"record 60"_s << 60;
}

// The menu takes the mouse while it is open: the chart is not told when the mouse leaves it meanwhile.
void TestChartMenu::recordLineGoesWhenTheMenuClosesOffThePlot()
{
    QFETCH(QString, mouseAt);
    QFETCH(int, record);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    const auto onRecord = [&chart](double r) {
        return QPoint(int(chart.xAxis->coordToPixel(r)), chart.axisRect()->rect().center().y());
    };
    QCursor::setPos(chart.mapToGlobal(onRecord(41)));
    hoverAt(chart, onRecord(41));
    QVERIFY(chart.crosshair()->visible());
    QMenu &menu = control<QMenu>(form.window, u"chartMenu"_s);
    Q_EMIT chart.customContextMenuRequested(onRecord(41));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));

    if (mouseAt == u"quit")
        QCursor::setPos(form.quitButton.mapToGlobal(form.quitButton.rect().center()));
    else if (mouseAt == u"outside")
        QCursor::setPos(form.window.mapToGlobal(QPoint(-40, -40)));
    else
        QCursor::setPos(chart.mapToGlobal(onRecord(60)));
    menu.hide();
    QCOMPARE(chart.crosshair()->visible(), record > 0);
    if (record > 0)
        QCOMPARE(chart.crosshair()->point1->coords().x(), double(record));
}

void TestChartMenu::nextViewGoesForwardAsFarAsTheLastView_data()
{
    // The key and modifiers are plain ints, with 0 marking the row that triggers the action
    // instead of sending a key.
    QTest::addColumn<int>("key"); // 0: the menu entry
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Shift+Backspace") << int(Qt::Key_Backspace) << int(Qt::ShiftModifier);
    QTest::newRow("Alt+Right") << int(Qt::Key_Right) << int(Qt::AltModifier);
    QTest::newRow("the menu entry") << 0 << 0;
}

void TestChartMenu::nextViewGoesForwardAsFarAsTheLastView()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    QAction &next = control<QAction>(form.window, u"nextViewAction"_s);
    QCOMPARE(next.text(), u"Next view"_s);
    chart.setFocus(Qt::TabFocusReason);
    // Three ways to take the same step, so that the checks below serve every row.
    const auto goForward = [&] {
        if (key == 0)
            next.trigger();
        else
            QTest::keyClick(&chart, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    };
    const auto at = [&chart](double record, double value) {
        return QPointF(chart.xAxis->coordToPixel(record), chart.yAxis->coordToPixel(value));
    };

    // Plus cuts a tenth of the view from each end, here 10 records of 100. The pan after it moves
    // by a tenth of the remaining 80, which is 8.
    QTest::keyClick(&chart, Qt::Key_Plus);  // 10.5 to 90.5
    QTest::keyClick(&chart, Qt::Key_Right); // 18.5 to 98.5
    // The third change of view is the only one with its own value range, so it shows whether going
    // forward restores values too.
    dragOn(chart, at(30.2, 400), at(50.7, 200), Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(recordsShown(chart), qMakePair(30.5, 50.5));
    const QCPRange boxValues = chart.yAxis->range();
    // Three changes were made, so three steps back lead to the whole log.
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(&chart, Qt::Key_Backspace);
    QCOMPARE(recordsShown(chart), qMakePair(0.5, 100.5));

    goForward();
    QCOMPARE(recordsShown(chart), qMakePair(10.5, 90.5));
    goForward();
    QCOMPARE(recordsShown(chart), qMakePair(18.5, 98.5));
    goForward();
    QCOMPARE(recordsShown(chart), qMakePair(30.5, 50.5));
    QCOMPARE(chart.yAxis->range(), boxValues);
    // As far as the last view, and no further.
    goForward();
    QCOMPARE(recordsShown(chart), qMakePair(30.5, 50.5));

    // A new change of view drops the views ahead, as a browser's history does.
    QTest::keyClick(&chart, Qt::Key_Backspace); // 18.5 to 98.5
    // A tenth of 80 records off each end turns 18.5 to 98.5 into 26.5 to 90.5. The box's view lay
    // ahead at this point and is dropped.
    QTest::keyClick(&chart, Qt::Key_Plus);      // 26.5 to 90.5
    QCOMPARE(recordsShown(chart), qMakePair(26.5, 90.5));
    goForward();
    QCOMPARE(recordsShown(chart), qMakePair(26.5, 90.5));
    // Only the views ahead were dropped; the one before the new change is still there to go back
    // to.
    QTest::keyClick(&chart, Qt::Key_Backspace);
    QCOMPARE(recordsShown(chart), qMakePair(18.5, 98.5));
    // No key reached the window's buttons.
    QVERIFY(!dir.exists(u"result.log"_s));
}

void TestChartMenu::viewEntriesAreGreyedWithNowhereToGo_data()
{
    // Words that the test turns into keys or a drag, in order.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::addColumn<bool>("reset");
    QTest::newRow("the log just loaded") << QStringList() << false << false << false;
    QTest::newRow("zoomed") << QStringList{u"zoom"_s} << true << false << true;
    QTest::newRow("zoomed and back") << QStringList{u"zoom"_s, u"back"_s} << false << true << false;
    QTest::newRow("back and forward again")
        << QStringList{u"zoom"_s, u"back"_s, u"forward"_s} << true << false << true;
    // Going back leaves the second zoom ahead, and the pan then drops it: next is greyed again,
    // while the first zoom can still be gone back to.
    QTest::newRow("back, then a new change")
        << QStringList{u"zoom"_s, u"zoom"_s, u"back"_s, u"pan"_s} << true << false << true;
    // A reset is a change of view like the others, so it can be undone by going back, but there is
    // nothing left to reset.
    QTest::newRow("reset after zooming") << QStringList{u"zoom"_s, u"reset"_s} << true << false << false;
    // The drag from 0.6 to 100.4 snaps to all the records, 0.5 to 100.5. Only the value range
    // differs from the opening view, and that alone must keep the reset available.
    QTest::newRow("a box over every record and some values")
        << QStringList{u"values box"_s} << true << false << true;
    // The step back puts a view ahead before the reload, so a next entry that is greyed afterwards
    // shows that the history was cleared.
    QTest::newRow("reloaded after zooming")
        << QStringList{u"zoom"_s, u"back"_s, u"reload"_s} << false << false << false;
}

void TestChartMenu::viewEntriesAreGreyedWithNowhereToGo()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    QFETCH(bool, reset);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    chart.setFocus(Qt::TabFocusReason);
    // A word that matches no branch is passed over without a message, so the rows must spell the
    // steps exactly.
    for (const QString &step : steps) {
        if (step == u"zoom")
            QTest::keyClick(&chart, Qt::Key_Plus);
        else if (step == u"pan")
            QTest::keyClick(&chart, Qt::Key_Left);
        else if (step == u"back")
            QTest::keyClick(&chart, Qt::Key_Backspace);
        else if (step == u"forward")
            QTest::keyClick(&chart, Qt::Key_Backspace, Qt::ShiftModifier);
        else if (step == u"reset")
            QTest::keyClick(&chart, Qt::Key_Home);
        else if (step == u"reload")
            QTest::keyClick(&chart, Qt::Key_F5);
        else if (step == u"values box")
            dragOn(chart, QPointF(chart.xAxis->coordToPixel(0.6), chart.yAxis->coordToPixel(600)),
                   QPointF(chart.xAxis->coordToPixel(100.4), chart.yAxis->coordToPixel(200)),
                   Qt::ControlModifier | Qt::ShiftModifier);
    }
    QCOMPARE(control<QAction>(form.window, u"previousViewAction"_s).isEnabled(), previous);
    QCOMPARE(control<QAction>(form.window, u"nextViewAction"_s).isEnabled(), next);
    QCOMPARE(form.resetView.isEnabled(), reset);
    // Backspace goes somewhere exactly when its entry is not greyed.
    const auto recordsBefore = recordsShown(chart);
    // The record range alone would not tell: after the values box, going back leaves 0.5 to 100.5
    // in place and moves only the value axis.
    const QCPRange valuesBefore = chart.yAxis->range();
    QTest::keyClick(&chart, Qt::Key_Backspace);
    QCOMPARE(recordsShown(chart) != recordsBefore || chart.yAxis->range() != valuesBefore, previous);
}

void TestChartMenu::seriesEntriesShowAllHideAllShowOnly_data()
{
    // The patterns are written as seriesShown gives them, with series 1 first.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("entry");
    // Counts from 1; 0 marks an entry that is triggered itself and has no submenu.
    QTest::addColumn<int>("series"); // for "Show only"
    QTest::addColumn<QString>("after");
    QTest::newRow("show only one of all") << u"xxxx"_s << u"Show only"_s << 4 << u"...x"_s;
    QTest::newRow("show only a hidden one") << u"x.x."_s << u"Show only"_s << 2 << u".x.."_s;
    QTest::newRow("hide all") << u"x.xx"_s << u"Hide all"_s << 0 << u"...."_s;
    QTest::newRow("show all") << u".x.."_s << u"Show all"_s << 0 << u"xxxx"_s;
}

void TestChartMenu::seriesEntriesShowAllHideAllShowOnly()
{
    QFETCH(QString, before);
    QFETCH(QString, entry);
    QFETCH(int, series);
    QFETCH(QString, after);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kFourSeriesLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    QCOMPARE(chart.seriesCount(), 4);
    for (int s = 1; s <= 4; ++s)
        chart.setSeriesShown(s, before[s - 1] == u'x');
    QMenu &menu = control<QMenu>(form.window, u"seriesMenu"_s);
    // The menu is never popped up here, so aboutToShow, which QMenu emits just before it opens, is
    // sent by hand to let the entries be brought up to date. Each call looks the entry up afresh,
    // so none is kept from before a change.
    const auto entryOf = [&menu](const QString &text) -> QAction & {
        Q_EMIT menu.aboutToShow();
        for (QAction *action : menu.actions())
            if (action->text() == text)
                return *action;
        // The lambda must return a reference and has none to give. QVERIFY cannot be used here, as
        // it returns without a value, so the whole run is aborted.
        qFatal("no entry %s", qPrintable(text));
    };
    if (series == 0) {
        entryOf(entry).trigger();
    } else {
        // Show only opens a submenu with one entry for each series, in series order and under the
        // series' name, so series 4 is at index 3.
        QMenu *only = entryOf(entry).menu();
        QVERIFY(only);
        QCOMPARE(only->actions().size(), 4);
        QCOMPARE(only->actions()[series - 1]->text(), chart.seriesGraph(series)->name());
        only->actions()[series - 1]->trigger();
    }
    QCOMPARE(seriesShown(chart), after);
    // The legend greys the hidden ones; each entry is greyed while it would change nothing.
    QCOMPARE(entryOf(u"Show all"_s).isEnabled(), after.contains(u'.'));
    // With ...x both entries are enabled; with .... there is nothing left to hide and only Show
    // all is.
    QCOMPARE(entryOf(u"Hide all"_s).isEnabled(), after.contains(u'x'));
    // The value axis fits the series left: Var2's 70 is in view only while it is shown.
    if (after.contains(u'x'))
        QCOMPARE(chart.yAxis->range().contains(70), after[1] == u'x');
}

void TestChartMenu::reloadReadsTheLogAgain_data()
{
    QTest::addColumn<QByteArray>("log"); // null: datalog.dat is gone
    QTest::addColumn<qint64>("size");    // the file made this long, past its log, when not 0
    QTest::addColumn<bool>("zoomed");    // + pressed on the 100 records first: 10.5 to 90.5 in view
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("message"); // empty: none; else how it starts
    QTest::addColumn<QString>("ending");  // how the message ends
    QTest::addColumn<int>("records");
    QTest::addColumn<double>("from"); // the records in view afterwards
    QTest::addColumn<double>("to");
    const QString kept = u"\nThe chart shown is kept."_s;
    QTest::newRow("a longer log, by F5: the view kept")
        << longLog(120) << qint64(0) << true << true << QString() << QString() << 120 << 10.5 << 90.5;
    QTest::newRow("a longer log, by the menu: the view kept")
        << longLog(120) << qint64(0) << true << false << QString() << QString() << 120 << 10.5 << 90.5;
    QTest::newRow("a longer log, the whole log in view: the whole new one")
        << longLog(120) << qint64(0) << false << true << QString() << QString() << 120 << 0.5 << 120.5;
    QTest::newRow("a shorter log: what it still covers of the view")
        << longLog(30) << qint64(0) << true << true << QString() << QString() << 30 << 10.5 << 30.5;
    QTest::newRow("a log that ends before the view: the whole of it")
        << longLog(8) << qint64(0) << true << true << QString() << QString() << 8 << 0.5 << 8.5;
    QTest::newRow("the log gone: the start's message, the chart kept")
        << QByteArray() << qint64(0) << true << true
        << u"File datalog.dat (containing the datalog) not found"_s << QString() << 100 << 10.5 << 90.5;
    QTest::newRow("a fault after a record: that record, and the start's message")
        << QByteArray("0,1,5\r\n0,1,x\r\n") << qint64(0) << true << true << u"datalog.dat, line 2:"_s
        << u"\nThe chart shows the 1 record read before it."_s << 1 << 0.5 << 1.5;
    QTest::newRow("an empty log: told, the chart kept")
        << QByteArray("") << qint64(0) << true << true << u"datalog.dat holds no records now."_s << kept
        << 100 << 10.5 << 90.5;
    QTest::newRow("blank lines only: told, the chart kept")
        << QByteArray("\r\n \r\n") << qint64(0) << true << true << u"datalog.dat holds no records now."_s
        << kept << 100 << 10.5 << 90.5;
    QTest::newRow("a fault in the first record: the chart kept")
        << QByteArray("x,1,5\r\n") << qint64(0) << true << true << u"datalog.dat, line 1:"_s << kept << 100
        << 10.5 << 90.5;
    QTest::newRow("a log over the size limit: the chart kept")
        << QByteArray("0,1,5\r\n") << qint64(16 * 1024 * 1024 + 1) << true << true
        << u"datalog.dat is 16777217 bytes long"_s << kept << 100 << 10.5 << 90.5;
}

void TestChartMenu::reloadReadsTheLogAgain()
{
    QFETCH(QByteArray, log);
    QFETCH(qint64, size);
    QFETCH(bool, zoomed);
    QFETCH(bool, byKey);
    QFETCH(QString, message);
    QFETCH(QString, ending);
    QFETCH(int, records);
    QFETCH(double, from);
    QFETCH(double, to);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    chart.setFocus(Qt::TabFocusReason);
    if (zoomed)
        QTest::keyClick(&chart, Qt::Key_Plus);
    QCOMPARE(recordsShown(chart), zoomed ? qMakePair(10.5, 90.5) : qMakePair(0.5, 100.5));
    QAction &reload = control<QAction>(form.window, u"reloadAction"_s);
    QCOMPARE(reload.text(), u"Reload datalog"_s);

    if (log.isNull()) {
        QVERIFY(QFile::remove(dir.filePath(u"datalog.dat"_s)));
    } else {
        dir.write(u"datalog.dat"_s, log);
        if (size > 0)
            QVERIFY(QFile::resize(dir.filePath(u"datalog.dat"_s), size));
    }
    // F5 acts wherever the focus is on the window, here on the Quit button.
    form.quitButton.setFocus(Qt::TabFocusReason);
    if (byKey)
        QTest::keyClick(&form.quitButton, Qt::Key_F5);
    else
        reload.trigger();

    if (message.isEmpty()) {
        QVERIFY(fake.messages.isEmpty());
    } else {
        QCOMPARE(fake.messages.size(), 1);
        QVERIFY2(fake.messages[0].startsWith(message), qPrintable(fake.messages[0]));
        QVERIFY2(fake.messages[0].endsWith(ending), qPrintable(fake.messages[0]));
    }
    QCOMPARE(chart.grid().rowCount(), records);
    QCOMPARE(form.window.seriesTable().recordCount(), records);
    QCOMPARE(chart.seriesCount(), records == 100 ? 2 : 1 + (records > 1));
    QCOMPARE(form.status.text(), kLoadedStatus);
    QCOMPARE(recordsShown(chart), qMakePair(from, to));
    // The value axis fits the records in view, of the chart shown.
    const double largest = largestValue(chart.grid(), from, to);
    QVERIFY2(chart.yAxis->range().contains(largest) && chart.yAxis->range().upper < largest * 1.5,
             qPrintable(u"%1 to %2 for %3"_s.arg(chart.yAxis->range().lower)
                            .arg(chart.yAxis->range().upper)
                            .arg(largest)));
    // A new log leaves nothing to go back to but its whole.
    QCOMPARE(control<QAction>(form.window, u"previousViewAction"_s).isEnabled(),
             from != 0.5 || to != records + 0.5);
    QVERIFY(!dir.exists(u"result.log"_s));
}

void TestChartMenu::reloadKeepsTheSeriesShownByName_data()
{
    QTest::addColumn<QString>("change"); // "hide NAME", "only NAME" or "move NAME", before the reload
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("rightAxis");
    QTest::newRow("a hidden series stays hidden")
        << u"hide Var2"_s << kFourSeriesLog << QStringList{u"Var1"_s, u"Tim0"_s, u"Sen1"_s}
        << QStringList{u"Var2"_s} << QStringList();
    QTest::newRow("show only, then a new source: it comes in shown")
        << u"only Var2"_s << kFourSeriesLog + "0,3,9\r\n"
        << QStringList{u"Var2"_s, u"Var3"_s} << QStringList{u"Var1"_s, u"Tim0"_s, u"Sen1"_s} << QStringList();
    QTest::newRow("a source gone: the others keep their state by name")
        << u"hide Tim0"_s << QByteArray("0,2,70\r\n1,0,3\r\n9,0,30\r\n") << QStringList{u"Var2"_s, u"Sen1"_s}
        << QStringList{u"Tim0"_s} << QStringList();
    QTest::newRow("the right axis by name, the series in another column")
        << u"move Sen1"_s << QByteArray("0,7,1\r\n9,0,30\r\n")
        << QStringList{u"Var7"_s, u"Sen1 (right axis)"_s} << QStringList() << QStringList{u"Sen1"_s};
}

// A log uploaded again is often the same run with more records: the user's
// choice of series stays by each series' name, whatever its column now.
void TestChartMenu::reloadKeepsTheSeriesShownByName()
{
    QFETCH(QString, change);
    QFETCH(QByteArray, log);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, rightAxis);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kFourSeriesLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    const auto seriesNamed = [&chart](const QString &name) {
        for (int series = 1; series <= chart.seriesCount(); ++series)
            if (chart.grid().columnLabel(series) == name)
                return series;
        qFatal("no series %s", qPrintable(name));
    };
    const QStringList verbAndName = change.split(u' ');
    const int series = seriesNamed(verbAndName[1]);
    if (verbAndName[0] == u"hide")
        chart.setSeriesShown(series, false);
    else if (verbAndName[0] == u"only")
        chart.setSeriesShownWhere([series](int other) { return other == series; });
    else
        chart.setSeriesOnSecondaryAxis(series, true);

    dir.write(u"datalog.dat"_s, log);
    QTest::keyClick(&form.quitButton, Qt::Key_F5);
    QVERIFY(fake.messages.isEmpty());
    QStringList shownNow;
    QStringList hiddenNow;
    QStringList rightNow;
    for (int s = 1; s <= chart.seriesCount(); ++s) {
        (chart.seriesShown(s) ? shownNow : hiddenNow).append(chart.seriesGraph(s)->name());
        if (chart.seriesOnSecondaryAxis(s))
            rightNow.append(chart.grid().columnLabel(s));
    }
    QCOMPARE(shownNow, shown);
    QCOMPARE(hiddenNow, hidden);
    QCOMPARE(rightNow, rightAxis);
    // The legend greys what is hidden, as after a click on it.
    for (int s = 1; s <= chart.seriesCount(); ++s)
        QCOMPARE(chart.legend->itemWithPlottable(chart.seriesGraph(s))->textColor() ==
                     chart.palette().color(QPalette::Text),
                 chart.seriesShown(s));
}

// The tests show real widgets and therefore need a full QApplication, which this macro creates.
QTEST_MAIN(TestChartMenu)
#include "test_chart_menu.moc"
