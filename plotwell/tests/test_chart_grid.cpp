/*
 * Checks how a log becomes a chart grid: which series get a column, in which order, and what each
 * row shows. Log text is read into a series table, setupChart lays the grid out for that table and
 * fillChart writes the values, in that order and with the same table. The grid outlives a single
 * log, so some rows run earlier logs through it first and expect no trace of them. The last two
 * tests work on the grid's current cell directly. Columns and rows count from 1 throughout.
 */
#include "chart_grid.h"
#include "datalog_reader.h"

#include <QBuffer>
#include <QTest>

using namespace rcx::plotwell;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QList<QList<int>>)

namespace {

// Reads log text into a table. A fault is only printed and the table is returned as the reader
// left it, so a mistake in a row's log shows up as a failed comparison with the warning beside it.
SeriesTable loaded(const QByteArray &bytes)
{
    SeriesTable table;
    QBuffer buffer;
    // The data is set before opening, since QBuffer ignores setData while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto fault = readDatalogRecords(&buffer, table);
    if (fault)
        qWarning("%s", qPrintable(describeFault(*fault)));
    return table;
}

// The values of a column, with -1 standing for an empty cell.
QList<int> columnValues(const ChartGrid &grid, int column)
{
    // A logged -1 would look like an empty cell here, so the values compared below contain none.
    QList<int> values;
    for (int row = 1; row <= grid.rowCount(); ++row)
        values.append(grid.cell(row, column).value_or(-1));
    return values;
}

} // namespace

class TestChartGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initialGrid();
    void setupAndFill_data();
    void setupAndFill();
    void writeAdvancesThroughTheCells();
    void outOfRangeCellIsNotMadeCurrent();
};

void TestChartGrid::initialGrid()
{
    const ChartGrid grid = initialChartGrid();
    QCOMPARE(grid.columnCount(), 40);
    QCOMPARE(grid.rowCount(), 120);
    QCOMPARE(grid.columnLabel(1), u"C1"_s);
    QCOMPARE(grid.columnLabel(40), u"C40"_s);
    QCOMPARE(grid.rowLabel(1), u"R1"_s);
    QCOMPARE(grid.rowLabel(120), u"R120"_s);
    for (int column = 1; column <= 40; ++column) {
        // Only the first row starts with values; rows 2 and 120 stand for the empty rows below it.
        QVERIFY(grid.cell(1, column).has_value());
        QVERIFY(!grid.cell(2, column).has_value());
        QVERIFY(!grid.cell(120, column).has_value());
    }
    QVERIFY(!grid.legendShown());
}

void TestChartGrid::setupAndFill_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<QList<int>>>("values");
    // The logs the grid was laid out and filled for before, in order; none: the initial grid.
    QTest::addColumn<QByteArrayList>("earlierLogs");

    // A line is kind, index, value: kind 0 is Var, 1 Tim, 9 Sen and 14 the watch. Sen names count
    // from 1, so 9,2 is Sen3, while 1,3 is Tim3. The kinds come in reverse slot order.
    const QByteArray everyKind("14,0,1\n9,2,2\n1,3,3\n0,31,4\n0,0,5\n");
    const QStringList everyKindColumns{u"Var0"_s, u"Var31"_s, u"Tim3"_s, u"Sen3"_s, u"Watch"_s};
    // Each inner list is one column from record 1 down. Watch is logged first and holds 1
    // throughout, while Var0 comes last and stays 0 until record 5.
    const QList<QList<int>> everyKindValues{
        {0, 0, 0, 0, 5}, {0, 0, 0, 4, 4}, {0, 0, 3, 3, 3}, {0, 2, 2, 2, 2}, {1, 1, 1, 1, 1}};

    QTest::newRow("one record") << QByteArray("0,5,100\r\n") << QStringList{u"Var5"_s} << 1
                                << QList<QList<int>>{{100}} << QByteArrayList{};
    QTest::newRow("slot order, not order of first appearance")
        << QByteArray("1,2,7\r\n9,0,30\r\n1,2,8\r\n") << QStringList{u"Tim2"_s, u"Sen1"_s} << 3
        << QList<QList<int>>{{7, 7, 8}, {0, 30, 30}} << QByteArrayList{};
    QTest::newRow("only the watch") << QByteArray("14,0,3\n14,0,4\n") << QStringList{u"Watch"_s} << 2
                                    << QList<QList<int>>{{3, 4}} << QByteArrayList{};
    // Var1 keeps its column because its last value is 6. Its -9999 in record 1 shows as 0, and so
    // does record 2, which repeats it.
    QTest::newRow("a logged -9999 shows as 0")
        << QByteArray("0,1,-9999\n0,2,5\n0,1,6\n") << QStringList{u"Var1"_s, u"Var2"_s} << 3
        << QList<QList<int>>{{0, 0, 6}, {0, 5, 5}} << QByteArrayList{};
    // Var1 loses its column but its two records remain as rows, so Var2 shows 0 twice before its
    // 3.
    QTest::newRow("a series ending on -9999 is left out")
        << QByteArray("0,1,5\n0,1,-9999\n0,2,3\n") << QStringList{u"Var2"_s} << 3
        << QList<QList<int>>{{0, 0, 3}} << QByteArrayList{};
    QTest::newRow("every kind of source")
        << everyKind << everyKindColumns << 5 << everyKindValues << QByteArrayList{};
    QTest::newRow("empty log") << QByteArray() << QStringList{} << 0 << QList<QList<int>>{}
                               << QByteArrayList{};

    // A grid already laid out, with fewer, more or no columns and rows than the log needs.
    QTest::newRow("laid out again after a log of fewer series")
        << everyKind << everyKindColumns << 5 << everyKindValues << QByteArrayList{"0,4,1\n0,0,2\n"};
    // A list holding one empty log, not an empty list: the grid is first reduced to no columns and
    // no rows, then has to grow again.
    QTest::newRow("laid out again after an empty log")
        << everyKind << everyKindColumns << 5 << everyKindValues << QByteArrayList{QByteArray()};
    // Shrinks from five columns and five rows to two and three.
    QTest::newRow("laid out again after a log of more series")
        << QByteArray("1,2,7\n9,0,30\n1,2,8\n") << QStringList{u"Tim2"_s, u"Sen1"_s} << 3
        << QList<QList<int>>{{7, 7, 8}, {0, 30, 30}} << QByteArrayList{everyKind};
}

void TestChartGrid::setupAndFill()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, columns);
    QFETCH(int, rows);
    QFETCH(QList<QList<int>>, values);
    QFETCH(QByteArrayList, earlierLogs);
    // As in the window: the grid starts out as the initial one.
    ChartGrid grid = initialChartGrid();
    for (const QByteArray &earlier : std::as_const(earlierLogs)) {
        const SeriesTable table = loaded(earlier);
        setupChart(table, grid);
        fillChart(table, grid);
    }
    const SeriesTable table = loaded(bytes);
    setupChart(table, grid);
    fillChart(table, grid);

    // The counts are compared before the cells. A failed QCOMPARE leaves the function, so the
    // loops below never index past the expected lists.
    QCOMPARE(grid.columnCount(), int(columns.size()));
    for (int column = 1; column <= grid.columnCount(); ++column)
        QCOMPARE(grid.columnLabel(column), columns[column - 1]);
    QCOMPARE(grid.rowCount(), rows);
    for (int row = 1; row <= rows; ++row)
        QCOMPARE(grid.rowLabel(row), QString::number(row));
    for (int column = 1; column <= grid.columnCount(); ++column)
        QCOMPARE(columnValues(grid, column), values[column - 1]);
    QVERIFY(grid.legendShown());
}

void TestChartGrid::writeAdvancesThroughTheCells()
{
    ChartGrid grid;
    grid.setColumnCount(2);
    grid.setRowCount(2);
    grid.setColumn(1);
    grid.setRow(1);
    // Each value names its row, then its column: 21 belongs in row 2 of column 1. The fifth value,
    // 13, finds all four cells written and replaces 11.
    for (std::int16_t value : std::initializer_list<std::int16_t>{11, 21, 12, 22, 13})
        grid.writeValue(value);
    // From the last row on to the next column, and from the last cell back to the first.
    QCOMPARE(columnValues(grid, 1), (QList<int>{13, 21}));
    QCOMPARE(columnValues(grid, 2), (QList<int>{12, 22}));
    // Writing moves on afterwards, so after 13 went into row 1 the current cell is row 2 of the
    // same column.
    QCOMPARE(grid.column(), 1);
    QCOMPARE(grid.row(), 2);
}

void TestChartGrid::outOfRangeCellIsNotMadeCurrent()
{
    ChartGrid grid = initialChartGrid();
    grid.setColumnCount(3);
    grid.setColumn(3);
    // One past the last column and one before the first: both are ignored and column 3 stays
    // current.
    grid.setColumn(4);
    grid.setColumn(0);
    QCOMPARE(grid.column(), 3);
    // Without rows even row 1 is out of range.
    grid.setRowCount(0);
    grid.setRow(1);
    grid.writeValue(5); // nowhere to write: no effect, no crash
    QCOMPARE(grid.rowCount(), 0);
}

QTEST_GUILESS_MAIN(TestChartGrid)
#include "test_chart_grid.moc"
