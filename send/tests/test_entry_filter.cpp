#include "entry_filter.h"

#include <QTest>

using rcx::send::FilteredKey;
using rcx::send::filterEntryKey;

class TestEntryFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keyIsJudgedAsAppended_data();
    void keyIsJudgedAsAppended();
};

void TestEntryFilter::keyIsJudgedAsAppended_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("passed");
    QTest::addColumn<int>("beeps");
    const int swallowed = 0;
    QTest::newRow("first digit") << "" << int('2') << int('2') << 0;
    QTest::newRow("25 stays within 255") << "2" << int('5') << int('5') << 0;
    QTest::newRow("255 is the largest") << "25" << int('5') << int('5') << 0;
    QTest::newRow("256 exceeds 255") << "25" << int('6') << swallowed << 1;
    QTest::newRow("30 stays within 255") << "3" << int('0') << int('0') << 0;
    QTest::newRow("300 exceeds 255") << "30" << int('0') << swallowed << 1;
    QTest::newRow("259: judged on the whole text, as if appended") << "25" << int('9') << swallowed << 1;
    QTest::newRow("129: accepted wherever the caret stands") << "12" << int('9') << int('9') << 0;
    QTest::newRow("leading zeros do not count: 0009") << "000" << int('9') << int('9') << 0;
    QTest::newRow("letter") << "" << int('a') << swallowed << 1;
    QTest::newRow("minus sign") << "" << int('-') << swallowed << 1;
    QTest::newRow("point") << "1" << int('.') << swallowed << 1;
    QTest::newRow("blank") << "1" << int(' ') << swallowed << 1;
    QTest::newRow("Ctrl+V") << "" << 22 << swallowed << 1;
    QTest::newRow("character just below 0") << "" << int('/') << swallowed << 1;
    QTest::newRow("character just above 9") << "" << int(':') << swallowed << 1;
    QTest::newRow("Backspace on an empty entry") << "" << 8 << 8 << 0;
    QTest::newRow("Backspace on 255") << "255" << 8 << 8 << 0;
    QTest::newRow("Backspace on a pasted 256 is refused") << "256" << 8 << swallowed << 1;
    QTest::newRow("letter on a pasted 999 beeps for both tests") << "999" << int('x') << swallowed << 2;
}

void TestEntryFilter::keyIsJudgedAsAppended()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, passed);
    QFETCH(int, beeps);
    const FilteredKey filtered = filterEntryKey(text, key);
    QCOMPARE(filtered.keyAscii, passed);
    QCOMPARE(filtered.beeps, beeps);
}

QTEST_GUILESS_MAIN(TestEntryFilter)
#include "test_entry_filter.moc"
