#include "fake_toolkit.h"
#include "plotwell_fixture.h"
#include "window_test.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace rcx::plotwell;
using namespace rcx::plotwell::testing;
using namespace Qt::StringLiterals;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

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

// The chart in the window: its keys, the crosshair and tool tip, the legend's
// clicks, the value axes' fit, the zoom and the focus frame.
class TestChartView : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void toolTipNamesSeriesRecordAndValue();
    void zoomStaysInsideAndResets();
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

void TestChartView::toolTipNamesSeriesRecordAndValue()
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

void TestChartView::zoomStaysInsideAndResets()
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

void TestChartView::focusFrameShowsWhileTheChartHasTheFocus()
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

void TestChartView::chartKeysMoveTheView_data()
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

void TestChartView::chartKeysMoveTheView()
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

void TestChartView::chartKeysCopyAndSave()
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

void TestChartView::chartKeysOpenTheMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("contextEvent"); // as the window system sends the Menu key, too
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << 0 << false;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << false;
    QTest::newRow("keyboard context menu request") << 0 << 0 << true;
}

void TestChartView::chartKeysOpenTheMenu()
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

void TestChartView::valueAxisFitsTheRecordsInView()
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

void TestChartView::secondaryAxisHasIntegerTicksAndIsNamedInTheLegend()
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

void TestChartView::crosshairFollowsTheRecordUnderTheMouse()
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

void TestChartView::legendClickHidesAndShowsASeries()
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

void TestChartView::legendDoubleClickMovesAndKeepsTheSeriesShown()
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

QTEST_MAIN(TestChartView)
#include "test_chart_view.moc"
