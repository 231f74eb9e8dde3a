/*
 * Tests the arithmetic behind the chart's view: which records a key range shows, what range each
 * value axis gets, how a requested view is kept inside the log, and how the view history moves.
 * Each test slot reads its inputs and expected results from the rows its _data slot adds. The axis
 * test builds its grid with gridOf, and the history test replays a string of steps against one
 * ViewHistory while holding the current view itself.
 */
#include "chart_grid.h"
#include "record_view.h"
#include "value_axis_fit.h"

#include <QTest>

#include <optional>

using namespace rcx::plotwell;
using namespace Qt::StringLiterals;

namespace {

using Range = std::optional<ValueRange>;

// Columns of values by record, an empty cell as std::nullopt.
ChartGrid gridOf(const std::vector<std::vector<std::optional<int>>> &columns)
{
    ChartGrid grid;
    grid.setColumnCount(int(columns.size()));
    // The row count comes from the first column, so the other columns must be at least as long, or
    // the indexing below runs past their end.
    grid.setRowCount(columns.empty() ? 0 : int(columns[0].size()));
    for (int column = 1; column <= grid.columnCount(); ++column) {
        grid.setColumn(column);
        for (int row = 1; row <= grid.rowCount(); ++row) {
            grid.setRow(row);
            // This tests whether the optional holds a value, not the value itself, so a 0 is
            // written and only std::nullopt leaves the cell empty.
            if (const auto value = columns[std::size_t(column - 1)][std::size_t(row - 1)])
                grid.writeValue(std::int16_t(*value));
        }
    }
    return grid;
}

// Ranges are compared as text, so a failure shows both ends, such as "-2 to 42", and a missing
// range reads "none".
QString described(const Range &range)
{
    return range ? u"%1 to %2"_s.arg(range->lower).arg(range->upper) : u"none"_s;
}

} // namespace

// Lets addColumn and QFETCH carry these types; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Range)
Q_DECLARE_METATYPE(std::vector<SeriesPlacement>)

class TestValueAxisFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a test with its data by name, so a test and its _data slot must be renamed
    // together.
    void recordsInViewCountAnyPartShown_data();
    void recordsInViewCountAnyPartShown();
    void axesFitTheShownSeriesInView_data();
    void axesFitTheShownSeriesInView();
    void viewStaysInsideTheLog_data();
    void viewStaysInsideTheLog();
    void historyGoesBackAndForward_data();
    void historyGoesBackAndForward();
};

void TestValueAxisFit::recordsInViewCountAnyPartShown_data()
{
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("the whole log") << 0.5 << 10.5 << 1 << 10;
    // 2.5 is the border between records 2 and 3; touching it does not bring record 2 in, while 2.4
    // in the next row does.
    QTest::newRow("edges between records") << 2.5 << 5.5 << 3 << 5;
    QTest::newRow("a sliver of a record counts") << 2.4 << 5.6 << 2 << 6;
    QTest::newRow("past both ends, clamped") << -20.0 << 40.0 << 1 << 10;
    // An empty span is told by last being below first, here 10 and 11.
    QTest::newRow("beyond the last record, none") << 11.0 << 15.0 << 11 << 10;
}

void TestValueAxisFit::recordsInViewCountAnyPartShown()
{
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(int, first);
    QFETCH(int, last);
    const RecordSpan span = recordsInView(lower, upper, 10);
    QCOMPARE(span.first, first);
    QCOMPARE(span.last, last);
}

void TestValueAxisFit::axesFitTheShownSeriesInView_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<std::vector<SeriesPlacement>>("placements");
    QTest::addColumn<Range>("primary");
    QTest::addColumn<Range>("secondary");
    QTest::addColumn<bool>("secondaryInUse");
    // Series 1: 0, 10, 20, 30, 40; series 2: 100, 100, empty, 300, -50.
    const SeriesPlacement left{false, true};
    // The first flag puts a series on the secondary axis, the second says whether it is shown.
    const SeriesPlacement right{true, true};
    const SeriesPlacement hiddenLeft{false, false};
    const SeriesPlacement hiddenRight{true, false};
    // The values run from -50 to 300, a spread of 350, and a twentieth of that is 17.5 at each
    // end.
    QTest::newRow("both on the left, every record: a twentieth of the spread added")
        << 1 << 5 << std::vector{left, left} << Range(ValueRange{-50 - 17.5, 300 + 17.5}) << Range() << false;
    QTest::newRow("records in view only")
        << 1 << 2 << std::vector{left, left} << Range(ValueRange{0 - 5, 100 + 5}) << Range() << false;
    // Series 2 is 100 in both records, so the spread is 0 and a twentieth of it would leave the
    // axis no height.
    QTest::newRow("a flat run gets 1 above and below")
        << 1 << 2 << std::vector{hiddenLeft, left} << Range(ValueRange{99, 101}) << Range() << false;
    QTest::newRow("an empty cell is no value")
        << 3 << 3 << std::vector{hiddenLeft, left} << Range() << Range() << false;
    QTest::newRow("each axis its own series")
        << 1 << 5 << std::vector{left, right} << Range(ValueRange{-2, 42}) << Range(ValueRange{-67.5, 317.5})
        << true;
    // Being in use follows from where a series is placed, not from whether it is shown or has
    // values in view.
    QTest::newRow("a hidden series leaves its axis unfitted but in use")
        << 1 << 5 << std::vector{left, hiddenRight} << Range(ValueRange{-2, 42}) << Range() << true;
    QTest::newRow("no records in view") << 6 << 5 << std::vector{left, right} << Range() << Range() << true;
    // The third placement has no column in the grid, so although it is on the right it does not
    // put the secondary axis in use.
    QTest::newRow("more placements than columns") << 1 << 2 << std::vector{left, hiddenLeft, right}
                                                  << Range(ValueRange{-0.5, 10.5}) << Range() << false;
}

void TestValueAxisFit::axesFitTheShownSeriesInView()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(std::vector<SeriesPlacement>, placements);
    QFETCH(Range, primary);
    QFETCH(Range, secondary);
    QFETCH(bool, secondaryInUse);
    const ChartGrid grid = gridOf({{0, 10, 20, 30, 40}, {100, 100, std::nullopt, 300, -50}});
    const ValueAxisFit fit = fitValueAxes(grid, {first, last}, placements);
    QCOMPARE(described(fit.primary), described(primary));
    QCOMPARE(described(fit.secondary), described(secondary));
    QCOMPARE(fit.secondaryInUse, secondaryInUse);
}

void TestValueAxisFit::viewStaysInsideTheLog_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("keptLower");
    QTest::addColumn<double>("keptUpper");
    QTest::newRow("inside, kept") << 100 << 10.5 << 20.5 << 10.5 << 20.5;
    // This view is 520 wide and the log only 100, so the result is the whole log, 0.5 to 100.5.
    QTest::newRow("before the first record, moved") << 100 << -500.0 << 20.0 << 0.5 << 100.5;
    // The view is 20 wide and starts 10 before the log's edge at 0.5, so both ends move up by 10.
    QTest::newRow("past the start, moved keeping its size") << 100 << -9.5 << 10.5 << 0.5 << 20.5;
    QTest::newRow("past the end, moved keeping its size") << 100 << 95.5 << 105.5 << 90.5 << 100.5;
    QTest::newRow("wider than the log, the log") << 100 << -10.0 << 300.0 << 0.5 << 100.5;
    // Widening keeps the middle: 3.25 less and plus 2.5 gives 0.75 to 5.75. The next row shows
    // that a log shorter than five records limits this.
    QTest::newRow("narrower than five records, widened") << 100 << 3.0 << 3.5 << 0.75 << 5.75;
    QTest::newRow("a log of three records, all of it") << 3 << 1.5 << 2.5 << 0.5 << 3.5;
    QTest::newRow("an empty log, one record's room") << 0 << 0.0 << 3.0 << 0.5 << 1.5;
}

void TestValueAxisFit::viewStaysInsideTheLog()
{
    QFETCH(int, rows);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, keptLower);
    QFETCH(double, keptUpper);
    const ValueRange kept = viewKeptInsideLog({lower, upper}, rows);
    QCOMPARE(kept.lower, keptLower);
    QCOMPARE(kept.upper, keptUpper);
}

namespace {

// View k shows records k to k + 10; view 0 is the first, the whole log's.
PlotView view(int k)
{
    // No value ranges are set, so only a "v" step yields a view whose values are present.
    return {{double(k), k + 10.0}, std::nullopt, std::nullopt};
}

} // namespace

void TestValueAxisFit::historyGoesBackAndForward_data()
{
    // Steps: "n3" a new change to view 3, "v3" to view 3 with value ranges a
    // box chose, "b" back, "f" forward; "n1*101" a hundred and one changes.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("valuesShown");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("forward");
    QTest::newRow("back twice, forward once") << u"n1 n2 b b f"_s << 1 << false << true << true;
    QTest::newRow("forward as far as the last view") << u"n1 n2 b b f f f"_s << 2 << false << true << false;
    // After "b" view 1 is current and view 2 lies ahead; "n3" discards view 2, so the "f" finds
    // nothing and view 3 stays.
    QTest::newRow("a new change drops the views ahead") << u"n1 n2 b n3 f"_s << 3 << false << true << false;
    QTest::newRow("back to the first, and no further") << u"n1 b b"_s << 0 << false << false << true;
    QTest::newRow("the same records with a box's values are another view")
        << u"n1 v1 b"_s << 1 << false << true << true;
    QTest::newRow("forward to a box's values") << u"n1 v1 b f"_s << 1 << true << true << false;
    // The changes leave views 0 to 100 behind. Once view 0 has been dropped from the history, the
    // last step back still reaches it through the first view handed to goBack.
    QTest::newRow("past the limit the oldest is forgotten, the first still comes last")
        << u"n1*101 "_s + QStringList(101, u"b"_s).join(u' ') << 0 << false << false << true;
}

void TestValueAxisFit::historyGoesBackAndForward()
{
    QFETCH(QString, steps);
    QFETCH(int, shown);
    QFETCH(bool, valuesShown);
    QFETCH(bool, back);
    QFETCH(bool, forward);
    ViewHistory history;
    PlotView current = view(0);
    for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
        if (step == u"b") {
            // The current view is passed in so that a later step forward can return to it. With
            // nowhere to go the result is empty and value_or keeps the view as it is.
            current = history.goBack(current, view(0)).value_or(current);
        } else if (step == u"f") {
            current = history.goForward(current).value_or(current);
        } else if (step == u"n1*101") {
            // This step needs its own branch ahead of the general one, where toInt would fail on
            // "1*101" and give view 0.
            for (int k = 1; k <= 101; ++k) {
                history.remember(current);
                current = view(k);
            }
        } else {
            PlotView changed = view(step.mid(1).toInt());
            if (step.startsWith(u'v'))
                changed.values = ValueRange{0, 10};
            // The records stay those of the plain view, so only the values tell "v1" from "n1".
            history.remember(current);
            current = changed;
        }
    }
    // View k starts at record k, so the lower end identifies the view reached.
    QCOMPARE(current.records.lower, double(shown));
    QCOMPARE(current.values.has_value(), valuesShown);
    QCOMPARE(history.canGoBack(current, view(0)), back);
    QCOMPARE(history.canGoForward(), forward);
}

QTEST_GUILESS_MAIN(TestValueAxisFit)
#include "test_value_axis_fit.moc"
