#include "chart_legend.h"
#include "fake_toolkit.h"
#include "full_log.h"
#include "plotwell_fixture.h"
#include "window_test.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QXmlStreamReader>

#include <algorithm>

using namespace rcx::plotwell;
using namespace rcx::plotwell::testing;
using namespace Qt::StringLiterals;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

// The legend of the full log's forty series in the window at its opening,
// smallest and maximised sizes, with its names on one axis or on both.
class TestChartLegend : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void fortySeriesFitBesideThePlot_data();
    void fortySeriesFitBesideThePlot();
    void svgLegendKeepsAGapBeforeEachName_data();
    void svgLegendKeepsAGapBeforeEachName();
};

namespace {

// What the legend's names may show.
enum class Names { Whole, MayBeCut, SomeCut };

// What the mouse resting on a point of the chart shows as its tool tip; empty for none.
QString toolTipAt(ChartView &chart, const QPoint &pos)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, pos, chart.mapToGlobal(pos));
    QApplication::sendEvent(&chart, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

struct SvgText {
    QString text;
    QPointF at;
};

// The drawing's texts and the straight pieces of its polylines, each where
// the drawing puts it (its groups' offsets added).
struct SvgShapes {
    QList<SvgText> texts;
    QList<QLineF> lines;
};

SvgShapes svgShapes(const QByteArray &svg)
{
    static const QRegularExpression kMatrix(u"matrix\\(([^)]*)\\)"_s);
    SvgShapes shapes;
    QList<QPointF> offsets{QPointF()};
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"g")
            offsets.removeLast();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"g") {
            QPointF offset = offsets.last();
            const QRegularExpressionMatch matrix = kMatrix.match(attributes.value(u"transform"_s).toString());
            if (matrix.hasMatch()) {
                const QStringList terms = matrix.captured(1).split(u',');
                offset += QPointF(terms.value(4).toDouble(), terms.value(5).toDouble());
            }
            offsets.append(offset);
        } else if (reader.name() == u"polyline") {
            QList<QPointF> points;
            for (const QString &pair :
                 attributes.value(u"points"_s).toString().split(u' ', Qt::SkipEmptyParts)) {
                const QStringList xy = pair.split(u',');
                points.append(offsets.last() + QPointF(xy.value(0).toDouble(), xy.value(1).toDouble()));
            }
            for (qsizetype k = 1; k < points.size(); ++k)
                shapes.lines.append(QLineF(points[k - 1], points[k]));
        } else if (reader.name() == u"text") {
            const QPointF at = offsets.last() + QPointF(attributes.value(u"x"_s).toDouble(),
                                                        attributes.value(u"y"_s).toDouble());
            shapes.texts.append({reader.readElementText().trimmed(), at});
        }
    }
    return shapes;
}

} // namespace

Q_DECLARE_METATYPE(Names)

void TestChartLegend::fortySeriesFitBesideThePlot_data()
{
    QTest::addColumn<QSize>("size");
    // The plot keeps at least the chart's width divided by this.
    QTest::addColumn<int>("plotShareDivisor");
    // The last series moved to the right axis, whose legend names say so.
    QTest::addColumn<int>("onRightAxis");
    QTest::addColumn<Names>("names");
    QTest::newRow("opening size") << QSize(421, 341) << 2 << 0 << Names::Whole;
    // Whole here, but a font of taller lines leaves room for fewer rows.
    QTest::newRow("smallest size") << QSize(360, 300) << 3 << 0 << Names::MayBeCut;
    QTest::newRow("maximised") << QSize(1276, 988) << 2 << 0 << Names::Whole;
    QTest::newRow("opening size, ten on the right axis") << QSize(421, 341) << 3 << 10 << Names::SomeCut;
    QTest::newRow("smallest size, ten on the right axis") << QSize(360, 300) << 3 << 10 << Names::SomeCut;
    QTest::newRow("maximised, all on the right axis") << QSize(1276, 988) << 2 << 40 << Names::Whole;
}

void TestChartLegend::fortySeriesFitBesideThePlot()
{
    QFETCH(QSize, size);
    QFETCH(int, plotShareDivisor);
    QFETCH(int, onRightAxis);
    QFETCH(Names, names);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, fullLog());
    Plotwell form;
    form.window.resize(size);
    QVERIFY(showAndLoad(form));
    ChartView &chart = form.chart;
    QCOMPARE(chart.seriesCount(), 40);
    for (int series = 41 - onRightAxis; series <= 40; ++series)
        chart.setSeriesOnSecondaryAxis(series, true);
    form.window.repaintChart();

    const QRect plot = chart.axisRect()->rect();
    QVERIFY2(plot.width() * plotShareDivisor >= chart.width(),
             qPrintable(u"plot %1 of %2 pixels"_s.arg(plot.width()).arg(chart.width())));
    // The legend lies whole on the chart, right of the plot and above the status line.
    const QRect legend = chart.legend->outerRect();
    QVERIFY(chart.rect().contains(legend));
    QVERIFY(legend.left() > plot.right());
    QVERIFY(legend.bottom() < form.status.geometry().top());

    int shortened = 0;
    for (int series = 1; series <= 40; ++series) {
        auto *entry =
            dynamic_cast<SeriesLegendItem *>(chart.legend->itemWithPlottable(chart.seriesGraph(series)));
        QVERIFY(entry);
        const QString name = chart.seriesGraph(series)->name();
        const QString shown = entry->shownName();
        // Drawn inside its entry, beside the icon, and the entry inside the legend.
        const int drawnWidth = chart.legend->iconSize().width() + chart.legend->iconTextPadding() +
                               QFontMetrics(entry->font()).horizontalAdvance(shown);
        QVERIFY2(drawnWidth <= entry->rect().width(), qPrintable(shown));
        QVERIFY(legend.contains(entry->outerRect()));
        // Whole, without a tool tip; or cut with an ellipsis, and whole in the tool tip.
        const QString tip = toolTipAt(chart, entry->outerRect().center());
        if (shown == name) {
            QVERIFY2(tip.isEmpty(), qPrintable(tip));
            continue;
        }
        ++shortened;
        QVERIFY2(names != Names::Whole, qPrintable(shown));
        QVERIFY2(shown.endsWith(u'\u2026') && name.startsWith(shown.chopped(1)), qPrintable(shown));
        QCOMPARE(tip, name);
    }
    if (names == Names::SomeCut)
        QVERIFY(shortened > 0);
    // However narrow, an icon still shows a dash, a gap and a dash of the longest dashes (5 and 3 pixels).
    QVERIFY(chart.legend->iconSize().width() >= 13);
}

void TestChartLegend::svgLegendKeepsAGapBeforeEachName_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::newRow("three series, solid") << kSmallLog;
    QTest::newRow("the full log, dashed and dotted too") << fullLog();
}

// Read off the drawing's own coordinates: each series' line sample in the
// legend ends before its name, by the gap a PDF or PNG shows (the legend's
// padding between icon and text), instead of running into it.
void TestChartLegend::svgLegendKeepsAGapBeforeEachName()
{
    QFETCH(QByteArray, log);
#ifndef SUITE_HAS_SVG
    QSKIP("this build writes no SVG drawings");
#endif
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, log);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    QVERIFY(form.window.pictureActions().saveTo(dir.filePath(u"chart.svg"_s)));
    const SvgShapes svg = svgShapes(dir.read(u"chart.svg"_s));
    QVERIFY(!svg.lines.isEmpty());
    const int gap = form.chart.legend->iconTextPadding();
    QCOMPARE(gap, 4);
    int checked = 0;
    for (int series = 1; series <= form.chart.seriesCount(); ++series) {
        const QString name = form.chart.seriesGraph(series)->name();
        const auto text = std::find_if(svg.texts.cbegin(), svg.texts.cend(),
                                       [&name](const SvgText &found) { return found.text == name; });
        QVERIFY2(text != svg.texts.cend(), qPrintable(name + u" is not in the drawing"_s));
        // The sample: a level line of the row, ending nearest to the name on its left.
        const QLineF *sample = nullptr;
        for (const QLineF &line : svg.lines)
            if (line.y1() == line.y2() && std::abs(line.y1() - text->at.y()) < 8 &&
                line.x1() < text->at.x() && line.x2() - line.x1() >= 8 &&
                (!sample || line.x1() > sample->x1()))
                sample = &line;
        QVERIFY2(sample, qPrintable(name + u" has no line sample"_s));
        QVERIFY2(text->at.x() - sample->x2() >= gap - 0.5,
                 qPrintable(u"%1: line from %2 to %3, text from %4"_s.arg(name)
                                .arg(sample->x1())
                                .arg(sample->x2())
                                .arg(text->at.x())));
        ++checked;
    }
    QCOMPARE(checked, form.chart.seriesCount());
}

QTEST_MAIN(TestChartLegend)
#include "test_chart_legend.moc"
