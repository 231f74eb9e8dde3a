// The step lines the chart draws: a pair of corners per run of equal values.
#include "chart_grid.h"
#include "series_table.h"
#include "step_line.h"

#include <QTest>

#include <cmath>

using namespace rcx::plotwell;

// Compares the corners stepLine makes from one grid column with the ones expected. The data-driven
// test writes a small column, where -1 leaves a cell empty, and checks each key and value. The
// other test passes a full table through setupChart and fillChart and only counts corners, so it
// fails if the lines take a point for every cell.
class TestStepLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stepLineCorners_data();
    void stepLineCorners();
    void fullLogNeedsFewCorners();
};

void TestStepLine::stepLineCorners_data()
{
    QTest::addColumn<QList<int>>("cells"); // -1: empty
    // Record r spans r - 0.5 to r + 0.5, so a run over records 1 and 2 goes from 0.5 to 2.5 and
    // the next run starts at that same key.
    QTest::addColumn<QList<double>>("keys");
    QTest::addColumn<QList<double>>("values"); // NaN: a gap

    const double gap = std::nan("");
    QTest::newRow("one record") << QList<int>{100} << QList<double>{0.5, 1.5} << QList<double>{100, 100};
    QTest::newRow("a run then a change")
        << QList<int>{7, 7, 8} << QList<double>{0.5, 2.5, 2.5, 3.5} << QList<double>{7, 7, 8, 8};
    QTest::newRow("flat all along") << QList<int>{3, 3, 3, 3} << QList<double>{0.5, 4.5}
                                    << QList<double>{3, 3};
    QTest::newRow("value then empty rows")
        << QList<int>{5, -1, -1} << QList<double>{0.5, 1.5} << QList<double>{5, 5};
    // The empty record 2 gives a single NaN at 2.5, just before the next run's first corner; empty
    // rows at the end give none.
    QTest::newRow("a gap between two runs")
        << QList<int>{5, -1, 6} << QList<double>{0.5, 1.5, 2.5, 2.5, 3.5} << QList<double>{5, 5, gap, 6, 6};
    QTest::newRow("no values") << QList<int>{-1, -1} << QList<double>{} << QList<double>{};
}

void TestStepLine::stepLineCorners()
{
    QFETCH(QList<int>, cells);
    QFETCH(QList<double>, keys);
    QFETCH(QList<double>, values);
    ChartGrid grid;
    grid.setColumnCount(1);
    grid.setRowCount(int(cells.size()));
    for (int row = 1; row <= grid.rowCount(); ++row) {
        grid.setRow(row);
        if (cells[row - 1] >= 0)
            grid.writeValue(std::int16_t(cells[row - 1]));
    }
    const StepLine line = stepLine(grid, 1);
    QCOMPARE(line.keys, keys);
    // Sizes go first: a mismatch ends the test before the loop indexes line.values.
    QCOMPARE(line.values.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        if (std::isnan(values[i]))
            QVERIFY(std::isnan(line.values[i]));
        else
            QCOMPARE(line.values[i], values[i]);
    }
}

void TestStepLine::fullLogNeedsFewCorners()
{
    SeriesTable table;
    // Each variable's values rise by 32, so no record repeats its variable's last value.
    for (int record = 0; record < kMaxRecords; ++record)
        table.appendRecord(record % 32, std::int16_t(record));
    ChartGrid grid = initialChartGrid();
    setupChart(table, grid);
    fillChart(table, grid);
    qsizetype corners = 0;
    for (int column = 1; column <= grid.columnCount(); ++column)
        corners += stepLine(grid, column).keys.size();
    QCOMPARE(grid.columnCount(), 32);
    // Two corners per run of equal values: every record starts a run, and each
    // variable but Var0 begins with a run of zeros before its first record.
    QCOMPARE(corners, qsizetype(2 * (kMaxRecords + 31)));
}

QTEST_GUILESS_MAIN(TestStepLine)
#include "test_step_line.moc"
