/*
 * Checks the export helpers without opening a window: grids turned into CSV bytes, the image
 * format chosen from a path, the suffix taken from a file type's filter, and bytes written to
 * disk. The CSV tests build a grid from records or cell by cell and compare the text down to its
 * CR LF line ends. Qt Test runs a test once for each row of its _data partner, so the column names
 * given there must match the QFETCH names.
 */
#include "chart_export.h"
#include "chart_grid.h"
#include "save_dialog.h"
#include "series_table.h"
#include "window_test.h"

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
    ChartGrid grid = initialChartGrid();
    // The layout comes first, because filling writes into the columns and rows that setupChart
    // made for this same table.
    setupChart(table, grid);
    fillChart(table, grid);
    return grid;
}

} // namespace

// Types used as test data columns travel in a QVariant and so are declared as metatypes, at global
// scope as the macro requires.
Q_DECLARE_METATYPE(Records)
Q_DECLARE_METATYPE(ImageFormat)

class TestChartExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void csvOfChartedLog_data();
    void csvOfChartedLog();
    void csvQuotesAwkwardLabels();
    void csvOfInitialChartKeepsEmptyCells();
    void imageFormatBySuffix_data();
    void imageFormatBySuffix();
    void suffixOfFileType_data();
    void suffixOfFileType();
    void fileBytesReplaceOrReportWhy();
};

void TestChartExport::csvOfChartedLog_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<QByteArray>("csv");
    // Tim2 is slot 34, Sen1 slot 36: slot order, not order of appearance, and 0 before a first value.
    QTest::newRow("two series in slot order, 0 before the first value")
        << Records{{34, 7}, {36, 30}, {34, 8}}
        << QByteArray("Record,Tim2,Sen1\r\n1,7,0\r\n2,7,30\r\n3,8,30\r\n");
    // Slots 0 and 39 with both ends of the 16-bit range. Record 2 changes only Watch and record 3
    // only Var0, so the other column repeats its last value.
    QTest::newRow("negative values and the extremes")
        << Records{{0, -32768}, {39, 32767}, {0, -1}}
        << QByteArray("Record,Var0,Watch\r\n1,-32768,0\r\n2,-32768,32767\r\n3,-1,32767\r\n");
    // The marker is -9999. Slot 6 gets no column although it once held 1, but its two records
    // still count as rows, so Var5 repeats its 100 down to record 3.
    QTest::newRow("a series whose last value is the marker is not charted")
        << Records{{5, 100}, {6, 1}, {6, -9999}} << QByteArray("Record,Var5\r\n1,100\r\n2,100\r\n3,100\r\n");
    QTest::newRow("no records: the heading alone") << Records{} << QByteArray("Record\r\n");
}

void TestChartExport::csvOfChartedLog()
{
    QFETCH(Records, records);
    QFETCH(QByteArray, csv);
    QCOMPARE(gridAsCsv(chartedGrid(records)), csv);
}

void TestChartExport::csvQuotesAwkwardLabels()
{
    ChartGrid grid;
    // The counts are set before any cell is chosen, as a column or row outside the grid cannot be
    // made current.
    grid.setColumnCount(3);
    grid.setRowCount(1);
    const QStringList labels{u"a,b"_s, u"say \"hi\""_s, u"two\nlines"_s};
    for (int column = 1; column <= 3; ++column) {
        // A label goes to the current column. Columns count from 1 and the list from 0.
        grid.setColumn(column);
        grid.setColumnLabel(labels[column - 1]);
    }
    grid.setRow(1);
    grid.setRowLabel(u"1"_s);
    // The loop left column 3 current. Columns 2 and 3 stay empty and become the two bare commas
    // after the 4.
    grid.setColumn(1);
    grid.writeValue(4);
    QCOMPARE(gridAsCsv(grid), QByteArray("Record,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n1,4,,\r\n"));
}

void TestChartExport::csvOfInitialChartKeepsEmptyCells()
{
    const QByteArray csv = gridAsCsv(initialChartGrid());
    // Splitting at the line feed leaves a CR at the end of each row and one empty piece after the
    // last.
    const QList<QByteArray> rows = csv.split('\n');
    QCOMPARE(rows.size(), 1 + 120 + 1); // heading, 120 rows, nothing after the last CR LF
    QVERIFY(rows[0].startsWith("Record,C1,C2,"));
    QVERIFY(rows[0].endsWith(",C40\r"));
    QVERIFY(rows[1].startsWith("R1,27,34,"));
    // Row 2 has no values: one comma before each of its forty empty cells.
    QCOMPARE(rows[2], "R2" + QByteArray(40, ',') + '\r');
    QVERIFY(rows.last().isEmpty());
}

void TestChartExport::imageFormatBySuffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<ImageFormat>("format");
    QTest::newRow("png") << u"/tmp/chart.png"_s << ImageFormat::Png;
    QTest::newRow("pdf") << u"chart.pdf"_s << ImageFormat::Pdf;
    QTest::newRow("PDF in capitals") << u"CHART.PDF"_s << ImageFormat::Pdf;
#ifdef SUITE_HAS_SVG
    QTest::newRow("svg") << u"a.b/chart.svg"_s << ImageFormat::Svg;
#else
    QTest::newRow("svg, which this build does not write, is a png") << u"a.b/chart.svg"_s << ImageFormat::Png;
#endif
    QTest::newRow("pdf only as a folder name is a png") << u"pdf/chart.png"_s << ImageFormat::Png;
    QTest::newRow("another suffix is a png") << u"chart.jpg"_s << ImageFormat::Png;
}

void TestChartExport::imageFormatBySuffix()
{
    QFETCH(QString, path);
    QFETCH(ImageFormat, format);
    QCOMPARE(imageFormatFor(path), format);
}

void TestChartExport::suffixOfFileType_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("one pattern") << u"PDF document (*.pdf)"_s << u"pdf"_s;
    QTest::newRow("the first of several") << u"Images (*.svg *.svgz)"_s << u"svg"_s;
    // A bare star names no suffix. Null and empty strings compare equal, so either result passes.
    QTest::newRow("no pattern") << u"All files (*)"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestChartExport::suffixOfFileType()
{
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QCOMPARE(filterSuffix(filter), suffix);
}

void TestChartExport::fileBytesReplaceOrReportWhy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.csv"_s);
    QVERIFY(writeFileBytes(path, "old\r\n").isEmpty());
    // The second write must leave its own text alone; appending would keep the old line in front.
    QVERIFY(writeFileBytes(path, "Record\r\n").isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Record\r\n"));

    // The returned text is the failure report, and a missing folder must not be created on the
    // way.
    const QString error = writeFileBytes(dir.filePath(u"no such folder/data.csv"_s), "x");
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(u"no such folder"_s)));
}

QTEST_GUILESS_MAIN(TestChartExport)
#include "test_chart_export.moc"
