/*
 * Checks the text forms of the chart grid, tab separated and CSV. Most tests build a small log
 * from (slot, value) records, run it through SeriesTable, setupChart and fillChart, and compare
 * the whole text of the resulting grid. The others take the initial chart or a grid filled by
 * hand. The expected texts also fix how a log becomes rows: one row for each record, with the last
 * value of every charted series carried forward.
 */
#include "chart_grid.h"
#include "grid_text.h"
#include "series_table.h"

#include <QTest>

using namespace rcx::plotwell;
using namespace Qt::StringLiterals;

namespace {

// Log records as (slot, value).
using Records = QList<QPair<int, std::int16_t>>;

// The chart grid of a log given as (slot, value) records, as the window builds it.
ChartGrid chartedGrid(const Records &records)
{
    SeriesTable table;
    for (const auto &[slot, value] : records)
        table.appendRecord(slot, value);
    // Starting from the initial chart shows that its 40 columns and 120 rows give way to those of
    // the log.
    ChartGrid grid = initialChartGrid();
    setupChart(table, grid);
    fillChart(table, grid);
    return grid;
}

} // namespace

// Lets the type travel through addColumn and QFETCH. The macro specialises a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Records)

class TestGridText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tabSeparatedText();
    void csvOfChartedLog_data();
    void csvOfChartedLog();
    void csvQuotesAwkwardLabels();
    void csvOfInitialChartKeepsEmptyCells();
};

void TestGridText::tabSeparatedText()
{
    // The second record touches Sen1 alone, so row 2 repeats Tim2's 7; the third changes Tim2 to
    // -8 and repeats Sen1's 30.
    const ChartGrid grid = chartedGrid({{34, 7}, {36, 30}, {34, -8}});
    QCOMPARE(gridAsTabSeparatedText(grid), u"Record\tTim2\tSen1\n1\t7\t0\n2\t7\t30\n3\t-8\t30\n"_s);

    const QStringList initial = gridAsTabSeparatedText(initialChartGrid()).split(u'\n');
    QCOMPARE(initial.size(), 122); // heading, 120 rows, and the empty rest after the last line break
    QVERIFY(initial[0].startsWith(u"Record\tC1\tC2\t"_s));
    // An empty cell keeps its separator, so a row without values is its label and 40 tabs.
    QCOMPARE(initial[2], u"R2"_s + QString(40, u'\t'));
}

void TestGridText::csvOfChartedLog_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<QByteArray>("csv");
    // Tim2 is slot 34, Sen1 slot 36: slot order, not order of appearance, and 0 before a first value.
    QTest::newRow("two series in slot order, 0 before the first value")
        << Records{{34, 7}, {36, 30}, {34, 8}}
        << QByteArray("Record,Tim2,Sen1\r\n1,7,0\r\n2,7,30\r\n3,8,30\r\n");
    QTest::newRow("negative values and the extremes")
        << Records{{0, -32768}, {39, 32767}, {0, -1}}
        << QByteArray("Record,Var0,Watch\r\n1,-32768,0\r\n2,-32768,32767\r\n3,-1,32767\r\n");
    // Slot 6 ends on -9999 and loses its column, but its two records still count as rows, so
    // Var5's 100 is repeated to row 3.
    QTest::newRow("a series whose last value is the marker is not charted")
        << Records{{5, 100}, {6, 1}, {6, -9999}} << QByteArray("Record,Var5\r\n1,100\r\n2,100\r\n3,100\r\n");
    QTest::newRow("no records: the heading alone") << Records{} << QByteArray("Record\r\n");
}

void TestGridText::csvOfChartedLog()
{
    QFETCH(Records, records);
    QFETCH(QByteArray, csv);
    QCOMPARE(gridAsCsv(chartedGrid(records)), csv);
}

void TestGridText::csvQuotesAwkwardLabels()
{
    ChartGrid grid;
    grid.setColumnCount(3);
    grid.setRowCount(1);
    const QStringList labels{u"a,b"_s, u"say \"hi\""_s, u"two\nlines"_s};
    // Labels go to the current column, so the column is selected before each label is set.
    for (int column = 1; column <= 3; ++column) {
        grid.setColumn(column);
        grid.setColumnLabel(labels[column - 1]);
    }
    grid.setRow(1);
    grid.setRowLabel(u"1"_s);
    grid.setColumn(1);
    grid.writeValue(4);
    // A comma, a quote or a line break puts a label in quotes, and inner quotes are doubled.
    // Columns 2 and 3 were given no value and stay empty.
    QCOMPARE(gridAsCsv(grid), QByteArray("Record,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n1,4,,\r\n"));
}

void TestGridText::csvOfInitialChartKeepsEmptyCells()
{
    const QByteArray csv = gridAsCsv(initialChartGrid());
    // Splitting at the line feed leaves the carriage return at the end of each row, which the
    // checks below expect.
    const QList<QByteArray> rows = csv.split('\n');
    QCOMPARE(rows.size(), 1 + 120 + 1); // heading, 120 rows, nothing after the last CR LF
    QVERIFY(rows[0].startsWith("Record,C1,C2,"));
    QVERIFY(rows[0].endsWith(",C40\r"));
    QVERIFY(rows[1].startsWith("R1,27,34,"));
    QCOMPARE(rows[2], "R2" + QByteArray(40, ',') + '\r');
    QVERIFY(rows.last().isEmpty());
}

QTEST_GUILESS_MAIN(TestGridText)
#include "test_grid_text.moc"
