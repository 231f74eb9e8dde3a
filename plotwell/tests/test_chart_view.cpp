#include "chart_export.h"
#include "fake_toolkit.h"
#include "focus_frame.h"
#include "plotwell_fixture.h"
#include "record_tooltip.h"
#include "toolkit.h"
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
#include <functional>

using namespace rcx::plotwell;
using namespace rcx::plotwell::testing;
using namespace Qt::StringLiterals;
using rcx::SaveRequest;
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

// 2000 records cycling through all forty sources, each a slow wave of its own height.
QByteArray fortySeriesLog()
{
    QByteArray log;
    for (int record = 0; record < kMaxRecords; ++record) {
        const int slot = record % kSlotCount;
        const QByteArray source = slot < 32   ? "0," + QByteArray::number(slot)
                                  : slot < 36 ? "1," + QByteArray::number(slot - 32)
                                  : slot < 39 ? "9," + QByteArray::number(slot - 36)
                                              : QByteArray("14,0");
        log += source + ',' + QByteArray::number(slot * 25 + (record / 40) % 20) + "\r\n";
    }
    return log;
}

// How many pixels of the image, inside the rectangle, show the colour.
int pixelsOfColourIn(const QImage &image, const QRect &area, const QColor &colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) | 0xff000000) == colour.rgb();
    return count;
}

// How many pixels inside the rectangle are near the colour, each channel within
// a quarter of the range: smoothed shapes blend their edges with the background.
int pixelsNearColourIn(const QImage &image, const QRect &area, const QColor &colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += std::abs(qRed(p) - colour.red()) < 64 && std::abs(qGreen(p) - colour.green()) < 64 &&
                     std::abs(qBlue(p) - colour.blue()) < 64;
        }
    }
    return count;
}

// A toolkit that answers as the fake one does and looks at the chart while a Yes/No box is open.
class WatchingToolkit final : public rcx::Toolkit
{
public:
    explicit WatchingToolkit(FakeToolkit &fake) : m_fake(fake) { rcx::setToolkit(this); }
    ~WatchingToolkit() override { rcx::setToolkit(&m_fake); }
    std::function<void()> whileAsking;

    void showMessage(QWidget *parent, const QString &text) override { m_fake.showMessage(parent, text); }
    bool askYesNo(QWidget *parent, const QString &text) override
    {
        if (whileAsking)
            whileAsking();
        return m_fake.askYesNo(parent, text);
    }
    QString prompt(QWidget *parent, const QString &text) override { return m_fake.prompt(parent, text); }
    void beep() override { m_fake.beep(); }
    void terminate() override { m_fake.terminate(); }

private:
    FakeToolkit &m_fake;
};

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
    void seriesDifferInColourOrDashAndStandOut_data();
    void seriesDifferInColourOrDashAndStandOut();
    void legendAndToolTipShowEachSeriesDash();
    void boxZoomsToTheRecordsInIt();
    void previousViewGoesBackAsFarAsTheWholeLog();
    void previousViewSkipsWhatChangedNothing();
    void seriesMenuShowsHidesAndMovesASeries();
    void askedAboutSeriesIsDrawnHighlighted();
    void menuShowsItsShortcuts();
    void initialChartShowsMarksThatTakeDoubleClicks();
};

void TestChartView::toolTipNamesSeriesRecordAndValue()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    // On a line or off every line, the record under the mouse with every series' value.
    const QPointF onSen1(chart.xAxis->coordToPixel(2.2), chart.yAxis->coordToPixel(30));
    QCOMPARE(toolTipAt(chart, onSen1), u"Record 2\nTim2: 7\nSen1: 30"_s);
    const QPointF onTim2(chart.xAxis->coordToPixel(3.1), chart.yAxis->coordToPixel(8));
    QCOMPARE(toolTipAt(chart, onTim2), u"Record 3\nTim2: 8\nSen1: 30"_s);
    const QPointF offTheLines(chart.xAxis->coordToPixel(1), chart.yAxis->coordToPixel(20));
    QCOMPARE(toolTipAt(chart, offTheLines), u"Record 1\nTim2: 7\nSen1: 0"_s);
    // A hidden series is left out; outside the plot there is no tip.
    chart.setSeriesShown(1, false);
    QCOMPARE(toolTipAt(chart, offTheLines), u"Record 1\nSen1: 0"_s);
    const QRect plot = chart.axisRect()->rect();
    QVERIFY(toolTipAt(chart, QPointF(plot.left() - 5, plot.center().y())).isEmpty());
    QVERIFY(toolTipAt(chart, QPointF(plot.center().x(), plot.bottom() + 5)).isEmpty());
}

void TestChartView::zoomStaysInsideAndResets()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    QVERIFY(showAndLoad(form));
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
    QVERIFY(showAndLoad(form));
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    const QRect frame = focusFrameAround(form.chart.axisRect()->rect());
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
    form.window.pictureActions().setPathChooser(
        [&dir](const SaveRequest &) { return dir.filePath(u"chart.png"_s); });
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
    QVERIFY(showAndLoad(form));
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
    QVERIFY(showAndLoad(form));
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QGuiApplication::clipboard()->clear();
    int copies = 0;
    int saves = 0;
    connect(&form.copyData, &QAction::triggered, [&copies] { ++copies; });
    connect(&form.saveImage, &QAction::triggered, [&saves] { ++saves; });
    form.window.pictureActions().setPathChooser(
        [&dir](const SaveRequest &) { return dir.filePath(u"keyed.png"_s); });

    // From the Quit button, where the focus is at the start, as from the chart.
    QTest::keyClick(&form.quitButton, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copies, 1);
    form.chart.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&form.chart, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copies, 2);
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
    QVERIFY(showAndLoad(form));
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
    QVERIFY(showAndLoad(form));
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
    QVERIFY(showAndLoad(form));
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
    QVERIFY(toolTipAt(chart, chart.axisRect()->rect().center()).contains(u"Watch (right axis): "_s));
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
    QVERIFY(showAndLoad(form));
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

    // A picture of the chart has no line there, and the screen keeps it.
    const QImage picture = chartBitmap(chart, 1);
    int inPicture = 0;
    for (int y = chart.axisRect()->rect().top() + 1; y < chart.axisRect()->rect().bottom(); ++y)
        for (int dx = -1; dx <= 1; ++dx)
            inPicture += (picture.pixel(x + dx, y) | 0xff000000) == mark;
    QCOMPARE(inPicture, 0);
    QVERIFY(chart.crosshair()->visible());
    form.window.repaintChart();
    QCOMPARE(chart.grab().toImage(), image);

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
    QVERIFY(showAndLoad(form));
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
    QVERIFY(showAndLoad(form));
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

void TestChartView::seriesDifferInColourOrDashAndStandOut_data()
{
    addLightAndDarkPaletteRows();
}

void TestChartView::seriesDifferInColourOrDashAndStandOut()
{
    QFETCH(QPalette, palette);
    ApplicationPalette applied(palette);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, fortySeriesLog());
    Plotwell form;
    form.window.resize(1200, 800);
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    QCOMPARE(chart.seriesCount(), 40);
    const QColor background = palette.color(QPalette::Base);
    // Any two series differ in colour or dash; those of one dash differ in hue, and so do series n and n
    // + 10.
    for (int a = 1; a <= 40; ++a) {
        for (int b = a + 1; b <= 40; ++b) {
            const QPen pa = chart.seriesGraph(a)->pen();
            const QPen pb = chart.seriesGraph(b)->pen();
            const bool sameDash = pa.style() == pb.style() && pa.dashPattern() == pb.dashPattern();
            if (sameDash || b == a + 10)
                QVERIFY2(std::abs(pa.color().hslHue() - pb.color().hslHue()) >= 15 ||
                             (pa.color().hslSaturation() < 30) != (pb.color().hslSaturation() < 30),
                         qPrintable(u"series %1 and %2 look alike"_s.arg(a).arg(b)));
        }
    }
    // Every series' line, as drawn, stands out from the background.
    form.window.repaintChart();
    const QImage image = chart.grab().toImage();
    const QRect plot = chart.axisRect()->rect().adjusted(1, 1, -1, -1);
    for (int series = 1; series <= 40; ++series) {
        const QColor colour = chart.seriesGraph(series)->pen().color();
        QVERIFY2(pixelsOfColourIn(image, plot, colour) > 20,
                 qPrintable(u"series %1 not drawn"_s.arg(series)));
        const double ratio = contrast(colour.rgb(), background.rgb());
        QVERIFY2(ratio >= 3, qPrintable(u"series %1: contrast %2"_s.arg(series).arg(ratio)));
    }
}

void TestChartView::legendAndToolTipShowEachSeriesDash()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, fortySeriesLog());
    Plotwell form;
    form.window.resize(1200, 800);
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    form.window.repaintChart();
    const QImage image = chart.grab().toImage();
    // The icon row of a dashed series' legend entry has gaps of background between its dashes; a solid one
    // has none.
    const auto gapsInIcon = [&](int series) {
        const QCPAbstractLegendItem *entry = chart.legend->itemWithPlottable(chart.seriesGraph(series));
        const QRect icon(entry->rect().topLeft() + QPoint(chart.legend->iconTextPadding() / 2, 0),
                         chart.legend->iconSize());
        const QColor colour = chart.seriesGraph(series)->pen().color();
        int row = -1;
        for (int y = entry->rect().top(); y <= entry->rect().bottom() && row < 0; ++y)
            if (pixelsOfColourIn(image, QRect(icon.left(), y, icon.width(), 1), colour) > icon.width() / 3)
                row = y;
        if (row < 0)
            return -1;
        // Runs of the colour along the row: one for a solid line.
        int runs = 0;
        bool inked = false;
        for (int x = icon.left(); x <= icon.right(); ++x) {
            const bool now = (image.pixel(x, row) | 0xff000000) == colour.rgb();
            runs += now && !inked;
            inked = now;
        }
        return runs - 1;
    };
    QCOMPARE(gapsInIcon(1), 0);
    for (int series : {11, 21, 31})
        QVERIFY2(gapsInIcon(series) >= 1, qPrintable(u"series %1: %2"_s.arg(series).arg(gapsInIcon(series))));

    // The tool tip: a line per series after a swatch of its line, in its colour and dash.
    hoverAt(chart, QPointF(chart.xAxis->coordToPixel(1000), chart.axisRect()->rect().center().y()));
    auto *tip = chart.findChild<RecordToolTip *>(u"chartToolTip"_s);
    QVERIFY(tip);
    QTRY_VERIFY(tip->isVisible());
    QCOMPARE(tip->lines().size(), 41);
    QCOMPARE(tip->lines()[0].text, u"Record 1000"_s);
    QCOMPARE(toolTipAt(chart, QPointF(chart.xAxis->coordToPixel(1000), chart.axisRect()->rect().center().y()))
                 .split(u'\n')
                 .size(),
             41);
    const QImage shown = tip->grab().toImage();
    for (int series : {1, 11, 40}) {
        const QColor colour = chart.seriesGraph(series)->pen().color();
        QVERIFY2(tip->lines()[series].text.startsWith(chart.seriesGraph(series)->name() + u": "_s),
                 qPrintable(tip->lines()[series].text));
        QVERIFY2(pixelsOfColourIn(shown, tip->swatchRect(series), colour) >= 8,
                 qPrintable(u"swatch of series %1"_s.arg(series)));
    }
    QVERIFY(pixelsOfColourIn(shown, tip->swatchRect(0), chart.seriesGraph(1)->pen().color()) == 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&chart, &leave);
    QVERIFY(!tip->isVisible());
}

void TestChartView::boxZoomsToTheRecordsInIt()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    const double y = chart.axisRect()->rect().center().y();
    const auto at = [&chart, y](double record) { return QPointF(chart.xAxis->coordToPixel(record), y); };
    // Shift and a drag: the records whose middle lies in the box, 21 to 40.
    dragOn(chart, at(40.7), at(20.2), Qt::ShiftModifier);
    QCOMPARE(chart.xAxis->range().lower, 20.5);
    QCOMPARE(chart.xAxis->range().upper, 40.5);
    // The value axis fits them: Sen1 reaches 400 there, Var1 starts at 21.
    QVERIFY(chart.yAxis->range().upper < 440 && chart.yAxis->range().lower > 0);
    // A drag without Shift still pans, by as many records as the mouse moved.
    dragOn(chart, at(30), at(25), Qt::NoModifier);
    QCOMPARE(chart.xAxis->range().size(), 20.0);
    QVERIFY2(std::abs(chart.xAxis->range().lower - 25.5) < 0.2,
             qPrintable(QString::number(chart.xAxis->range().lower)));
    // A Shift+click is not a box.
    const QCPRange before = chart.xAxis->range();
    dragOn(chart, at(30), at(30), Qt::ShiftModifier);
    QCOMPARE(chart.xAxis->range(), before);
    // A box narrower than a record's middle to middle shows the records around the nearest one.
    dragOn(chart, at(33.6), at(33.9), Qt::ShiftModifier);
    QCOMPARE(chart.xAxis->range().center(), 34.0);
    QCOMPARE(chart.xAxis->range().size(), 5.0);
}

void TestChartView::previousViewGoesBackAsFarAsTheWholeLog()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    auto *previous = form.window.findChild<QAction *>(u"previousViewAction"_s);
    QVERIFY(previous);
    QCOMPARE(previous->text(), u"Previous view"_s);
    chart.setFocus(Qt::TabFocusReason);
    const double y = chart.axisRect()->rect().center().y();
    const auto at = [&chart, y](double record) { return QPointF(chart.xAxis->coordToPixel(record), y); };
    const auto view = [&chart] { return qMakePair(chart.xAxis->range().lower, chart.xAxis->range().upper); };

    dragOn(chart, at(10.2), at(60.7), Qt::ShiftModifier); // 10.5 to 60.5
    QTest::keyClick(&chart, Qt::Key_Plus);                // 15.5 to 55.5
    QTest::keyClick(&chart, Qt::Key_Right);               // 19.5 to 59.5
    dragOn(chart, at(40), at(30), Qt::NoModifier);        // about ten records on
    QVERIFY(view().first > 25);
    QTest::keyClick(&chart, Qt::Key_Home);
    QCOMPARE(view(), qMakePair(0.5, 100.5));

    // Backspace, Alt+Left and the menu entry each go back one step.
    QTest::keyClick(&chart, Qt::Key_Backspace);
    QVERIFY(view().first > 25);
    QTest::keyClick(&chart, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(view(), qMakePair(19.5, 59.5));
    previous->trigger();
    QCOMPARE(view(), qMakePair(15.5, 55.5));
    QTest::keyClick(&chart, Qt::Key_Backspace);
    QCOMPARE(view(), qMakePair(10.5, 60.5));
    QTest::keyClick(&chart, Qt::Key_Backspace);
    QCOMPARE(view(), qMakePair(0.5, 100.5));
    // As far as the whole log, and no further.
    QTest::keyClick(&chart, Qt::Key_Backspace);
    QCOMPARE(view(), qMakePair(0.5, 100.5));
    // Neither key reaches the window's buttons.
    QVERIFY(!dir.exists(u"result.log"_s));
}

// A key, Home or a wheel turn that leaves the view where it was (at the edge
// of the log, or showing the whole of it already) is no step to go back.
void TestChartView::previousViewSkipsWhatChangedNothing()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(104));
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    chart.setFocus(Qt::TabFocusReason);
    // A tenth of 83.2 records is no whole number: the views come out of sums that round.
    const auto viewIs = [&chart](double lower, double upper) {
        const QCPRange view = chart.xAxis->range();
        return std::abs(view.lower - lower) < 1e-6 && std::abs(view.upper - upper) < 1e-6;
    };
    const auto shown = [&chart] {
        return u"%1 to %2"_s.arg(chart.xAxis->range().lower).arg(chart.xAxis->range().upper).toUtf8();
    };
    const QPointF centre = chart.axisRect()->rect().center();
    const auto wheelOut = [&] {
        QWheelEvent wheel(centre, chart.mapToGlobal(centre), {}, QPoint(0, -120 * 3), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart, &wheel);
    };

    QTest::keyClick(&chart, Qt::Key_Plus); // 10.9 to 94.1
    QVERIFY2(viewIs(10.9, 94.1), shown().constData());
    QTest::keyClick(&chart, Qt::Key_Right); // 19.22 to 102.42
    QTest::keyClick(&chart, Qt::Key_Right); // to the end of the log: 21.3 to 104.5
    QVERIFY2(viewIs(21.3, 104.5), shown().constData());
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(&chart, Qt::Key_Right); // nowhere further
    QTest::keyClick(&chart, Qt::Key_Home);
    QTest::keyClick(&chart, Qt::Key_Home);
    QTest::keyClick(&chart, Qt::Key_Minus);
    wheelOut();
    QVERIFY2(viewIs(0.5, 104.5), shown().constData());

    QTest::keyClick(&chart, Qt::Key_Backspace);
    QVERIFY2(viewIs(21.3, 104.5), shown().constData());
    QTest::keyClick(&chart, Qt::Key_Backspace);
    QVERIFY2(viewIs(19.22, 102.42), shown().constData());
    QTest::keyClick(&chart, Qt::Key_Backspace);
    QVERIFY2(viewIs(10.9, 94.1), shown().constData());
    QTest::keyClick(&chart, Qt::Key_Backspace);
    QVERIFY2(viewIs(0.5, 104.5), shown().constData());

    // A run of wheel turns that moves the view is still one step.
    QTest::keyClick(&chart, Qt::Key_Plus);
    QWheelEvent wheelIn(centre, chart.mapToGlobal(centre), {}, QPoint(0, 120 * 3), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &wheelIn);
    QApplication::sendEvent(&chart, &wheelIn);
    QVERIFY(chart.xAxis->range().size() < 70);
    QTest::keyClick(&chart, Qt::Key_Backspace);
    QVERIFY2(viewIs(10.9, 94.1), shown().constData());
}

void TestChartView::seriesMenuShowsHidesAndMovesASeries()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    auto *seriesMenu = form.window.findChild<QMenu *>(u"seriesMenu"_s);
    QVERIFY(seriesMenu);
    QCOMPARE(seriesMenu->title(), u"Series"_s);
    const auto entries = [seriesMenu] {
        Q_EMIT seriesMenu->aboutToShow();
        QStringList texts;
        for (const QAction *action : seriesMenu->actions())
            texts << (action->isSeparator() ? u"-"_s
                                            : (action->isChecked() ? u"[x] "_s : u"[ ] "_s) + action->text());
        return texts;
    };
    QCOMPARE(entries(),
             (QStringList{u"[x] Tim2"_s, u"[x] Sen1"_s, u"-"_s, u"[ ] Show all"_s, u"[ ] Hide all"_s,
                          u"[ ] Show only"_s, u"[ ] Move to the other axis..."_s}));
    // Choosing a checked series hides it, and the menu shows it unchecked.
    seriesMenu->actions()[1]->trigger();
    QVERIFY(!chart.seriesShown(2));
    QCOMPARE(entries().at(1), u"[ ] Sen1"_s);
    seriesMenu->actions()[1]->trigger();
    QVERIFY(chart.seriesShown(2));

    // Moving asks the contracted question; Yes moves it, and the menu names it by its axis.
    QMenu *move = seriesMenu->actions()[6]->menu();
    QVERIFY(move);
    QCOMPARE(move->actions().size(), 2);
    fake.yesNoAnswers << true;
    move->actions()[1]->trigger();
    QCOMPARE(fake.questions, QStringList{u"Ok to put the serie on the other axis?"_s});
    QVERIFY(chart.seriesOnSecondaryAxis(2));
    QCOMPARE(entries().at(1), u"[x] Sen1 (right axis)"_s);
    move = seriesMenu->actions()[6]->menu();
    move->actions()[1]->trigger(); // answered No
    QCOMPARE(fake.questions.size(), 2);
    QVERIFY(chart.seriesOnSecondaryAxis(2));

    // "Graduation..." asks the contracted prompt and sets the record axis' spacing.
    auto *graduation = form.window.findChild<QAction *>(u"graduationAction"_s);
    QVERIFY(graduation);
    QCOMPARE(graduation->text(), u"Graduation..."_s);
    fake.promptAnswers.enqueue(u"3.5"_s);
    graduation->trigger();
    QCOMPARE(fake.prompts, QStringList{u"Distance between each graduation?"_s});
    QCOMPARE(chart.recordLabelSpacing(), 4);
    QCOMPARE(chart.recordTickSpacing(), 4);
}

void TestChartView::askedAboutSeriesIsDrawnHighlighted()
{
    FakeToolkit fake;
    WatchingToolkit watching(fake);
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(100));
    Plotwell form;
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    form.window.repaintChart();
    const QRect plot = chart.axisRect()->rect().adjusted(1, 1, -1, -1);
    const QColor var1 = chart.seriesGraph(1)->pen().color();
    const QColor sen1 = chart.seriesGraph(2)->pen().color();
    const QImage before = chart.grab().toImage();
    const int var1Before = pixelsOfColourIn(before, plot, var1);
    QVERIFY(pixelsOfColourIn(before, plot, sen1) > 50);
    const QImage pictureBefore = chartBitmap(chart, 1);
    int var1While = 0;
    int sen1While = -1;
    QImage pictureWhile;
    int highlightedAfterPicture = 0;
    watching.whileAsking = [&] {
        const QImage image = chart.grab().toImage();
        var1While = pixelsOfColourIn(image, plot, var1);
        sen1While = pixelsOfColourIn(image, plot, sen1);
        pictureWhile = chartBitmap(chart, 1);
        highlightedAfterPicture = chart.highlightedSeries();
    };
    fake.yesNoAnswers << false;
    doubleClickAt(chart, chart.legend->item(0)->rect().center()); // Var1
    QTRY_COMPARE(fake.questions, QStringList{u"Ok to put the serie on the other axis?"_s});
    // Thicker while asked about: far more of its pixels; the other faded out of its own colour.
    QVERIFY2(var1While > 2 * var1Before, qPrintable(u"%1 against %2"_s.arg(var1While).arg(var1Before)));
    QCOMPARE(sen1While, 0);
    // A picture made meanwhile shows every series as usual, and the screen keeps the highlight.
    QCOMPARE(pictureWhile, pictureBefore);
    QCOMPARE(highlightedAfterPicture, 1);
    // Drawn as before once answered.
    const QImage after = chart.grab().toImage();
    QCOMPARE(pixelsOfColourIn(after, plot, var1), var1Before);
    QVERIFY(pixelsOfColourIn(after, plot, sen1) > 50);
}

void TestChartView::menuShowsItsShortcuts()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    Plotwell form;
    const auto shortcutOf = [&form](const char *name) {
        auto *action = form.window.findChild<QAction *>(QString::fromLatin1(name));
        if (!action || !action->isShortcutVisibleInContextMenu())
            return QStringList();
        QStringList keys;
        for (const QKeySequence &key : action->shortcuts())
            keys << key.toString();
        return keys;
    };
    QCOMPARE(shortcutOf("resetViewAction"), QStringList{u"Home"_s});
    QCOMPARE(shortcutOf("previousViewAction"), (QStringList{u"Backspace"_s, u"Alt+Left"_s}));
    QCOMPARE(shortcutOf("copyDataAction"), QStringList{u"Ctrl+C"_s});
    QCOMPARE(shortcutOf("saveImageAction"), QStringList{u"Ctrl+S"_s});
}

void TestChartView::initialChartShowsMarksThatTakeDoubleClicks()
{
    FakeToolkit fake;
    WorkingDirectory dir; // no datalog.dat: the initial chart stays
    Plotwell form;
    form.window.resize(1000, 800); // a record's value apart is room for a mark
    form.window.show();
    QTRY_COMPARE(fake.messages.size(), 1);
    ChartView &chart = form.chart;
    QCOMPARE(chart.seriesCount(), 40);
    form.window.repaintChart();
    const QImage image = chart.grab().toImage();
    // Each of the forty single values is a mark on the first record, in its series' colour above and
    // below the value's own row, where a line alone draws nothing.
    for (int series = 1; series <= 40; ++series) {
        const QPoint at(int(chart.xAxis->coordToPixel(1)),
                        int(std::lround(chart.yAxis->coordToPixel(*chart.grid().cell(1, series)))));
        const QColor colour = chart.seriesGraph(series)->pen().color();
        const int inked = pixelsNearColourIn(image, QRect(at.x() - 6, at.y() - 6, 13, 5), colour) +
                          pixelsNearColourIn(image, QRect(at.x() - 6, at.y() + 2, 13, 5), colour);
        QVERIFY2(inked >= 4, qPrintable(u"C%1: %2 pixels"_s.arg(series).arg(inked)));
    }
    // A double click on one of them asks about that series: C15 holds 35, alone.
    fake.yesNoAnswers << true;
    const QPoint c15(int(chart.xAxis->coordToPixel(1)), int(chart.yAxis->coordToPixel(35)));
    doubleClickAt(chart, c15);
    QTRY_COMPARE(fake.questions, QStringList{u"Ok to put the serie on the other axis?"_s});
    QVERIFY(chart.seriesOnSecondaryAxis(15));
    // Panned past the first record, the marks are gone with it.
    chart.xAxis->setRange(30.5, 60.5);
    form.window.repaintChart();
    const QImage panned = chart.grab().toImage();
    QCOMPARE(pixelsOfColourIn(panned, chart.axisRect()->rect().adjusted(-6, 0, 0, 0),
                              chart.seriesGraph(1)->pen().color()),
             0);
}

QTEST_MAIN(TestChartView)
#include "test_chart_view.moc"
