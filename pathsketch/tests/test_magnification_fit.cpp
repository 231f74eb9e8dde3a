#include "magnification_fit.h"
#include "path_geometry.h"

#include "map_records.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using rcx::pathsketch::computePath;
using rcx::pathsketch::fitMagnification;
using rcx::pathsketch::MagnificationFit;
using rcx::pathsketch::MapPath;
using rcx::pathsketch::MapRecord;
using rcx::pathsketch::PathProblem;
using rcx::pathsketch::testing::kHeight;
using rcx::pathsketch::testing::kWidth;
using rcx::pathsketch::testing::record;

using Records = QList<MapRecord>;
Q_DECLARE_METATYPE(MagnificationFit::Kind)

namespace {

// The window as it opens has its controls from 4200 twips down.
const QRect kAboveControls(0, 0, 6930, 4200);
// The part of it the path keeps to: a twentieth of its width (347 twips) off
// each side and of its height (210) off the top and the controls, so that
// x runs from 347 to 6582 and y from 210 to 3989.
const QRect kInsideMargins(347, 210, 6236, 3780);

bool fitsAt(const Records &records, float width, float height, const QString &angle, const QRect &area,
            const QString &magnify)
{
    const MapPath path = computePath(records, width, height, magnify, angle);
    if (path.problem && path.problem->kind != PathProblem::Kind::TurnOutsideRange)
        return false;
    return std::all_of(path.points.cbegin(), path.points.cend(),
                       [&area](const QPoint &point) { return area.contains(point); });
}

// The magnifications of three significant digits above value, up to twice it, as decimal text.
QStringList largerCandidates(double value)
{
    int exponent = int(std::floor(std::log10(value))) - 2;
    int mantissa = int(std::lround(value / std::pow(10.0, exponent)));
    QStringList texts;
    while (true) {
        if (++mantissa > 999) {
            mantissa = 100;
            ++exponent;
        }
        const double candidate = mantissa * std::pow(10.0, exponent);
        if (candidate > 2 * value)
            return texts;
        texts.append(QString::number(candidate, 'f', std::max(0, -exponent)));
    }
}

// Paths that have a largest magnification that fits, each with the margins it keeps to.
void addPathsThatFitRows()
{
    using Kind = MagnificationFit::Kind;
    const QString ten = u"10"_s;
    // 3465 + 100 m <= 6582 up to m = 31.17.
    QTest::newRow("one move right, to the right margin")
        << Records{record(100, 0, 0)} << kWidth << ten << kAboveControls << Kind::Largest << u"31.1"_s
        << kInsideMargins;
    // 2572 - 100 m >= 210 up to m = 23.62.
    QTest::newRow("a quarter turn up, to the top margin")
        << Records{record(0, 1, 9), record(100, 0, 0)} << kWidth << ten << kAboveControls << Kind::Largest
        << u"23.6"_s << kInsideMargins;
    // 2572 + 100 m <= 3989, the margin above the controls, up to m = 14.17.
    QTest::newRow("a quarter turn down, to the margin above the controls, not the bottom edge")
        << Records{record(0, 0, 9), record(100, 0, 0)} << kWidth << ten << kAboveControls << Kind::Largest
        << u"14.1"_s << kInsideMargins;
    // 3465 + 200 m <= 6582 up to m = 15.58.
    QTest::newRow("the turn rate shapes the path: none, one line of 200")
        << Records{record(100, 0, 9), record(100, 0, 0)} << kWidth << u"0"_s << kAboveControls
        << Kind::Largest << u"15.5"_s << kInsideMargins;
    QTest::newRow("the turn rate shapes the path: a corner, down to the margin above the controls")
        << Records{record(100, 0, 9), record(100, 0, 0)} << kWidth << ten << kAboveControls << Kind::Largest
        << u"14.1"_s << kInsideMargins;
    // Right by 100 m, back by 300 m: 3465 - 200 m >= 347 up to m = 15.59.
    QTest::newRow("out and back past the start, the far end decides")
        << Records{record(100, 0, 18), record(300, 0, 0)} << kWidth << ten << kAboveControls << Kind::Largest
        << u"15.5"_s << kInsideMargins;
    // An area 3659 twips wide keeps 183 off its right edge, up to x = 3475. Unrounded, ten moves
    // of m would end at 3465 + 10 m <= 3475, m <= 1; but every move below m = 1.5 rounds to
    // 1 twip, and 1.5 rounds to 2 from the second on.
    QTest::newRow("rounding at every step lets 1.49 fit where 1 is the unrounded bound")
        << Records(10, record(1, 0, 0)) << kWidth << ten << QRect(0, 0, 3659, 4200) << Kind::Largest
        << u"1.49"_s << QRect(183, 210, 3293, 3780);
    // 3465 + 30000 m <= 6582 up to m = 0.1039.
    QTest::newRow("a long move: a magnification below 1, no exponent")
        << Records{record(30000, 0, 0)} << kWidth << ten << kAboveControls << Kind::Largest << u"0.103"_s
        << kInsideMargins;
    // 3465 + round(m) <= 6582 up to m = 3117.
    QTest::newRow("a short move: a magnification in the thousands, no exponent")
        << Records{record(1, 0, 0)} << kWidth << ten << kAboveControls << Kind::Largest << u"3110"_s
        << kInsideMargins;
    QTest::newRow("a turn that cannot be formed ends the path: what is drawn fits")
        << Records{record(100, 1, -32768), record(30000, 0, 0)} << kWidth << ten << kAboveControls
        << Kind::Largest << u"31.1"_s << kInsideMargins;
    // Three twips from the right edge, the start leaves no room for the margin there, but keeps it
    // on the other sides: 2572 + 100 m <= 3989.
    QTest::newRow("a start inside the right margin keeps the others")
        << Records{record(0, 0, 9), record(100, 0, 0)} << kWidth << ten << QRect(0, 0, 3468, 4200)
        << Kind::Largest << u"14.1"_s << QRect(173, 210, 3293, 3780);
    Records spiral;
    for (int k = 1; k <= 100; ++k)
        spiral.append(record(std::int16_t(k % 7 + 1), 0, std::int16_t(k % 5 + 3)));
    QTest::newRow("a spiral of 100 short moves, rounded at every step")
        << spiral << kWidth << u"7.3"_s << kAboveControls << Kind::Largest << QString() << kInsideMargins;
}

// Runs with no largest value: any fits, or none does.
void addRunsWithoutALargestRows()
{
    using Kind = MagnificationFit::Kind;
    const QString ten = u"10"_s;
    QTest::newRow("no records: a point at the start at any magnification")
        << Records{} << kWidth << ten << kAboveControls << Kind::Any << QString() << QRect();
    QTest::newRow("only moves of 0, only turns")
        << Records{record(0, 0, 9), record(0, 1, 30)} << kWidth << ten << kAboveControls << Kind::Any
        << QString() << QRect();
    QTest::newRow("the start under the controls")
        << Records{record(100, 0, 0)} << kWidth << ten << QRect(0, 0, 6930, 2000) << Kind::None << QString()
        << QRect();
    QTest::newRow("the start under the controls, even with nothing to move")
        << Records{} << kWidth << ten << QRect(0, 0, 6930, 2000) << Kind::None << QString() << QRect();
    QTest::newRow("a window too wide for 16-bit twips")
        << Records{record(100, 0, 0)} << 70000.0f << ten << QRect(0, 0, 70000, 4200) << Kind::None
        << QString() << QRect();
}

} // namespace

class TestMagnificationFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findsTheLargestFittingMagnification_data();
    void findsTheLargestFittingMagnification();
};

void TestMagnificationFit::findsTheLargestFittingMagnification_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<float>("width");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<MagnificationFit::Kind>("kind");
    QTest::addColumn<QString>("text"); // empty: any largest value, checked below
    QTest::addColumn<QRect>("inside"); // where the path keeps to at that value, and at no larger one

    addPathsThatFitRows();
    addRunsWithoutALargestRows();
}

void TestMagnificationFit::findsTheLargestFittingMagnification()
{
    QFETCH(Records, records);
    QFETCH(float, width);
    QFETCH(QString, angle);
    QFETCH(QRect, area);
    QFETCH(MagnificationFit::Kind, kind);
    QFETCH(QString, text);
    QFETCH(QRect, inside);

    const MagnificationFit fit = fitMagnification(records, width, kHeight, angle, area);
    QCOMPARE(fit.kind, kind);
    if (kind != MagnificationFit::Kind::Largest) {
        QVERIFY(fit.text.isEmpty());
        return;
    }
    if (!text.isEmpty())
        QCOMPARE(fit.text, text);
    QVERIFY2(fitsAt(records, width, kHeight, angle, inside, fit.text), qPrintable(fit.text));
    // Largest: no value of three digits above it, up to twice it, keeps inside the margins.
    const QStringList larger = largerCandidates(fit.text.toDouble());
    QVERIFY(!larger.isEmpty());
    for (const QString &candidate : larger)
        QVERIFY2(!fitsAt(records, width, kHeight, angle, inside, candidate), qPrintable(candidate));
}

QTEST_GUILESS_MAIN(TestMagnificationFit)
#include "test_magnification_fit.moc"
