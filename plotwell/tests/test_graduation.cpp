// The answer to "Distance between each graduation?" as a spacing of records.
#include "graduation.h"

#include <QTest>

// Runs one check for each row of the table: a typed answer goes in, and the spacing that comes
// back is compared with the expected one.
class TestGraduation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void graduationSpacing_data();
    void graduationSpacing();
};

void TestGraduation::graduationSpacing_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("spacing"); // -1: changes nothing

    QTest::newRow("whole number") << "5" << 5;
    QTest::newRow("blanks around") << " 7 " << 7;
    // Ties go to the even neighbour: 2.5 becomes 2 here, while 3.5 becomes 4 in the next row.
    QTest::newRow("half rounds down to even") << "2.5" << 2;
    QTest::newRow("half rounds up to even") << "3.5" << 4;
    QTest::newRow("exponent") << "1e1" << 10;
    QTest::newRow("largest") << "32767" << 32767;
    // The answer is judged before rounding: 0.4 is positive and gives 0, yet a typed 0 is refused.
    QTest::newRow("rounds to 0") << "0.4" << 0;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("negative") << "-3" << -1;
    QTest::newRow("cancelled") << "" << -1;
    QTest::newRow("not a number") << "abc" << -1;
    QTest::newRow("number then letters") << "5abc" << -1;
    QTest::newRow("decimal comma") << "1,5" << -1;
    QTest::newRow("beyond 32767") << "40000" << -1;
    // 32767.5 lies halfway, and its even neighbour is 32768, just past the limit.
    QTest::newRow("rounds beyond 32767") << "32767.5" << -1;
    QTest::newRow("infinity") << "inf" << -1;
    QTest::newRow("not a number value") << "nan" << -1;
}

void TestGraduation::graduationSpacing()
{
    QFETCH(QString, answer);
    QFETCH(int, spacing);
    // An empty optional is folded into -1, a value that no accepted answer in the table gives.
    QCOMPARE(rcx::plotwell::graduationSpacing(answer).value_or(-1), spacing);
}

QTEST_GUILESS_MAIN(TestGraduation)
#include "test_graduation.moc"
