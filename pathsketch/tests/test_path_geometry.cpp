/*
 * Runs computePath over tables of records, window sizes and setting texts, and checks the points,
 * the final heading and the problem it reports. The data slots fill named columns, and the slot of
 * the same name without "_data" then runs once for each row, fetching those columns by name. In
 * the expected values a record first moves along the current heading and then turns, so a turn
 * shows up only in the next record's move. Complete paths must come back without a problem, while
 * stopped ones must keep the points reached before the stop.
 */
#include "path_geometry.h"

#include "map_records.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using rcx::pathsketch::computePath;
using rcx::pathsketch::MapPath;
using rcx::pathsketch::MapRecord;
using rcx::pathsketch::PathProblem;
using rcx::pathsketch::testing::kCentre;
using rcx::pathsketch::testing::kHeight;
using rcx::pathsketch::testing::kWidth;
using rcx::pathsketch::testing::record;

using Records = QList<MapRecord>;
using Points = QList<QPoint>;
// Lets the enumeration be a column type of the test tables. The macro specialises a Qt template,
// so it has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(PathProblem::Kind)

namespace {

} // namespace

class TestPathGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void computesThePoints_data();
    void computesThePoints();
    void turnsAreKeptInSinglePrecision();
    void stopsWherePointsCannotBeHeld_data();
    void stopsWherePointsCannotBeHeld();
};

void TestPathGeometry::computesThePoints_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::addColumn<QString>("magnify");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<Records>("records");
    QTest::addColumn<Points>("points");

    const QString ten = u"10"_s;
    QTest::newRow("no record gives only the centre")
        << kWidth << kHeight << ten << ten << Records{} << Points{kCentre};
    // The height is rounded the same way: 101 / 2 = 50.5 gives 50 here, and 103 / 2 = 51.5 gives
    // 52 in the next row.
    QTest::newRow("681 twips wide: the half 340.5 rounds down to even")
        << 681.0f << 101.0f << ten << ten << Records{} << Points{{340, 50}};
    QTest::newRow("683 twips wide: the half 341.5 rounds up to even")
        << 683.0f << 103.0f << ten << ten << Records{} << Points{{342, 52}};
    QTest::newRow("(10, 1, 9) moves 100 right before turning")
        << kWidth << kHeight << ten << ten << Records{record(10, 1, 9)}
        << Points{kCentre, kCentre + QPoint(100, 0)};
    // With the angle text 10, a duration of 9 turns 9 x 10 = 90 degrees. The first record still
    // moves right, and only the second one moves down.
    QTest::newRow("(10, 0, 9) twice turns clockwise, down the screen")
        << kWidth << kHeight << ten << ten << Records{record(10, 0, 9), record(10, 0, 9)}
        << Points{kCentre, kCentre + QPoint(100, 0), kCentre + QPoint(100, 100)};
    // The row pins the sign of the turn, not its size: five times 90 degrees is 450, which ends in
    // the same heading as 90.
    QTest::newRow("direction 0 turns like a negative direction")
        << kWidth << kHeight << ten << ten << Records{record(10, -5, 9), record(10, 0, 9), record(10, 0, 9)}
        << Points{kCentre, kCentre + QPoint(100, 0), kCentre + QPoint(100, 100), kCentre + QPoint(0, 100)};
    QTest::newRow("direction above 0 turns counter-clockwise, up the screen")
        << kWidth << kHeight << ten << ten << Records{record(10, 1, 9), record(10, 1, 9)}
        << Points{kCentre, kCentre + QPoint(100, 0), kCentre + QPoint(100, -100)};
    QTest::newRow("magnify abc reads as 0: every point is the centre")
        << kWidth << kHeight << u"abc"_s << ten << Records{record(10, 1, 9), record(20, 0, 3)}
        << Points{kCentre, kCentre, kCentre};
    // Blanks inside the number are skipped and reading stops at the first other character, so the
    // texts give 25 and 90. Each record then moves 2 x 25 = 50 twips and turns 1 x 90 degrees.
    QTest::newRow("settings are read as numeric prefix values")
        << kWidth << kHeight << u" 2 5cm"_s << u"9 0 degrees"_s << Records{record(2, 0, 1), record(2, 0, 1)}
        << Points{kCentre, kCentre + QPoint(50, 0), kCentre + QPoint(50, 50)};
    // A step of 1 at 45 degrees adds 0.707 to each coordinate, which rounds to a full twip every
    // time. Summed without rounding, three steps would give 2.12 and end at (2, 2) instead of (3,
    // 3).
    QTest::newRow("each point is rounded before the next step")
        << kWidth << kHeight << u"1"_s << u"1"_s
        << Records{record(0, 0, 45), record(1, 0, 0), record(1, 0, 0), record(1, 0, 0)}
        << Points{kCentre, kCentre, kCentre + QPoint(1, 1), kCentre + QPoint(2, 2), kCentre + QPoint(3, 3)};
    // Worked out independently with a single-precision heading; a double
    // heading gives (13728, 30762).
    QTest::newRow("the heading is held in single precision")
        << kWidth << kHeight << ten << ten << Records{record(0, 0, 32767), record(3000, 0, 0)}
        << Points{kCentre, kCentre, {13724, 30763}};
    // With the exact pi the point would be (-11570, 28533).
    QTest::newRow("turns use 3.1415926 for pi")
        << kWidth << kHeight << u"20"_s << u"100"_s << Records{record(0, 0, 30000), record(1500, 0, 0)}
        << Points{kCentre, kCentre, {-11468, 28591}};
    QTest::newRow("the upper 16-bit limit can be reached")
        << 0.0f << 0.0f << u"1"_s << ten << Records{record(32767, 0, 9), record(32767, 0, 0)}
        << Points{{0, 0}, {32767, 0}, {32767, 32767}};
    // A negative distance moves backwards: -16384 x 2 is exactly -32768, one twip further than the
    // positive side reaches.
    QTest::newRow("the lower 16-bit limit can be reached")
        << 0.0f << 0.0f << u"2"_s << ten << Records{record(-16384, 0, 0)} << Points{{0, 0}, {-32768, 0}};
}

void TestPathGeometry::computesThePoints()
{
    QFETCH(float, width);
    QFETCH(float, height);
    QFETCH(QString, magnify);
    QFETCH(QString, angle);
    QFETCH(Records, records);
    QFETCH(Points, points);
    const MapPath path = computePath(records, width, height, magnify, angle);
    QVERIFY(!path.problem);
    QCOMPARE(path.points, points);
}

void TestPathGeometry::turnsAreKeptInSinglePrecision()
{
    const auto headingAfter = [](const Records &records) {
        return computePath(records, kWidth, kHeight, u"10"_s, u"10"_s).heading;
    };
    // -90 degrees with 3.1415926 is -1.5707963, whose nearest float lies below
    // float(pi / 2); both are written out so neither is worked out by the code.
    QCOMPARE(headingAfter({record(10, 1, 9)}), -1.57079625129699707f);
    // QCOMPARE allows a small relative tolerance between floats, so this exact comparison is what
    // tells the shortened pi from the full one.
    QVERIFY(headingAfter({record(10, 1, 9)}) != float(-M_PI / 2));
    QCOMPARE(headingAfter({record(10, 0, 9), record(10, 0, 9)}), 3.14159250259399414f);
}

void TestPathGeometry::stopsWherePointsCannotBeHeld_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<QString>("magnify");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<Records>("records");
    QTest::addColumn<int>("pointsKept");
    QTest::addColumn<PathProblem::Kind>("kind");
    QTest::addColumn<int>("record");

    // The moves are 1000 and then 30000 twips. Records are counted from 1, so record 2 is named,
    // and the two points kept are the start and the end of record 1. Record 3 is not reached.
    QTest::newRow("a move past 32767 twips keeps the points before it")
        << kWidth << u"10"_s << u"10"_s << Records{record(100, 0, 0), record(3000, 0, 0), record(1, 0, 0)}
        << 2 << PathProblem::Kind::PointOutsideRange << 2;
    QTest::newRow("a move past -32768 twips keeps the points before it")
        << kWidth << u"-10"_s << u"10"_s << Records{record(3000, 0, 0), record(3000, 0, 0)} << 2
        << PathProblem::Kind::PointOutsideRange << 2;
    // The number lies beyond the largest double, and infinity times a distance of 0 is not a
    // number, so even a record without a move has no point.
    QTest::newRow("an endless magnification cannot be placed")
        << kWidth << u"1e400"_s << u"10"_s << Records{record(0, 0, 0)} << 1
        << PathProblem::Kind::PointOutsideRange << 1;
    // A direction above 0 turns by -1 times the duration, and 32768 is one too many for 16 bits.
    // The move comes before the turn, so the point of record 1 is kept although its turn fails.
    QTest::newRow("a turn of -1 times -32768 overflows 16 bits")
        << kWidth << u"10"_s << u"10"_s << Records{record(10, 1, -32768), record(10, 0, 0)} << 2
        << PathProblem::Kind::TurnOutsideRange << 1;
    // 30000 x 1e300 still fits a double but lies far above the largest float, about 3.4e38.
    QTest::newRow("a turn beyond single precision")
        << kWidth << u"10"_s << u"1e300"_s << Records{record(10, 0, 30000), record(10, 0, 0)} << 2
        << PathProblem::Kind::TurnOutsideRange << 1;
    // Half of 70000 is 35000, above 32767. Without a start there are no points at all, and record
    // 0 marks a problem that belongs to no record.
    QTest::newRow("a window wider than 65535 twips has no centre in range")
        << 70000.0f << u"10"_s << u"10"_s << Records{record(10, 0, 0)} << 0
        << PathProblem::Kind::StartOutsideRange << 0;
}

void TestPathGeometry::stopsWherePointsCannotBeHeld()
{
    QFETCH(float, width);
    QFETCH(QString, magnify);
    QFETCH(QString, angle);
    QFETCH(Records, records);
    QFETCH(int, pointsKept);
    QFETCH(PathProblem::Kind, kind);
    QFETCH(int, record);
    const MapPath path = computePath(records, width, kHeight, magnify, angle);
    // A failed check returns from the slot, so the problem is read below only when there is one.
    QVERIFY(path.problem);
    QCOMPARE(path.problem->kind, kind);
    QCOMPARE(path.problem->record, record);
    QCOMPARE(path.points.size(), pointsKept);
    for (const QPoint &point : path.points)
        QVERIFY(std::abs(point.x()) <= 32768 && std::abs(point.y()) <= 32768);
}

QTEST_GUILESS_MAIN(TestPathGeometry)
#include "test_path_geometry.moc"
