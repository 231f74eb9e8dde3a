/*
 * Checks that pointsAsTabSeparatedText gives exactly the expected text, newlines included, for an
 * empty, a one-point and a three-point path. Qt Test pairs the _data slot with the test by name
 * and runs the test once per row.
 */
#include "points_text.h"

#include <QTest>

using namespace Qt::StringLiterals;
using rcx::pathsketch::pointsAsTabSeparatedText;

using Points = QList<QPoint>;

class TestPointsText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsEveryPointUnderTheHeading_data();
    void listsEveryPointUnderTheHeading();
};

void TestPointsText::listsEveryPointUnderTheHeading_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<QString>("text");
    // Even the last line ends with a newline, so an empty path still gives the heading and its
    // line break.
    const QString heading = u"Point\tX (twips)\tY (twips)\n"_s;
    QTest::newRow("nothing drawn: the heading alone") << Points{} << heading;
    QTest::newRow("the start point is point 0") << Points{{3465, 2572}} << heading + u"0\t3465\t2572\n"_s;
    QTest::newRow("negative and 16-bit extreme coordinates as plain decimals")
        << Points{{3465, 2572}, {-32768, 32767}, {0, -5}}
        << heading + u"0\t3465\t2572\n1\t-32768\t32767\n2\t0\t-5\n"_s;
}

void TestPointsText::listsEveryPointUnderTheHeading()
{
    QFETCH(Points, points);
    QFETCH(QString, text);
    QCOMPARE(pointsAsTabSeparatedText(points), text);
}

// The conversion needs no widgets, so the test runs without a display.
QTEST_GUILESS_MAIN(TestPointsText)
#include "test_points_text.moc"
