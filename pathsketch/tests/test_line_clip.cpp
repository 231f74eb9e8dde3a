/*
 * Checks clipLine against a rectangle from (0, 0) to (462, 343): the result is the part of the
 * line inside, or an empty optional when no part is. The rows also settle that the edges belong to
 * the rectangle and that a line of no length is treated as a point.
 */
#include "line_clip.h"

#include <QTest>

#include <optional>

using rcx::pathsketch::clipLine;

using Clipped = std::optional<QLineF>;
Q_DECLARE_METATYPE(Clipped)

class TestLineClip : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsThePartInside_data();
    void keepsThePartInside();
};

void TestLineClip::keepsThePartInside_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<Clipped>("clipped");
    // In the window as it opens, 462 x 343 pixels.
    QTest::newRow("inside: kept whole") << QLineF(231, 171, 298, 171) << Clipped(QLineF(231, 171, 298, 171));
    QTest::newRow("past the right edge: cut there")
        << QLineF(231, 171, 498, 171) << Clipped(QLineF(231, 171, 462, 171));
    QTest::newRow("from outside to inside: cut where it enters")
        << QLineF(-100, 100, 100, 100) << Clipped(QLineF(0, 100, 100, 100));
    // On this diagonal y reaches 343 before x reaches 462, so the bottom edge makes the cut.
    QTest::newRow("across both edges, slanted")
        << QLineF(-100, -100, 600, 600) << Clipped(QLineF(0, 0, 343, 343));
    QTest::newRow("wholly outside, right of the window: nothing") << QLineF(498, 171, 498, 105) << Clipped();
    // The line's bounding box overlaps the window, but at y = 0 the line is already at x = 500, so
    // comparing bounds alone would not rule it out.
    QTest::newRow("wholly outside, past a corner: nothing") << QLineF(400, -100, 600, 100) << Clipped();
    QTest::newRow("along the edge: kept") << QLineF(462, 10, 462, 20) << Clipped(QLineF(462, 10, 462, 20));
    QTest::newRow("a point inside: kept") << QLineF(5, 5, 5, 5) << Clipped(QLineF(5, 5, 5, 5));
    QTest::newRow("a point outside: nothing") << QLineF(-5, 5, -5, 5) << Clipped();
}

void TestLineClip::keepsThePartInside()
{
    QFETCH(QLineF, line);
    QFETCH(Clipped, clipped);
    QCOMPARE(clipLine(line, QRectF(0, 0, 462, 343)), clipped);
}

QTEST_GUILESS_MAIN(TestLineClip)
#include "test_line_clip.moc"
