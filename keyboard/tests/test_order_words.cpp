#include "order_words.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace rcx::keyboard;

class TestOrderWords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keyDownWord_data();
    void keyDownWord();
    void keyPressWord_data();
    void keyPressWord();
    void sendingStatusQuotesTheWord_data();
    void sendingStatusQuotesTheWord();
};

void TestOrderWords::keyDownWord_data()
{
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<QString>("word");
    QTest::newRow("Up arrow") << 38 << u"up"_s;
    QTest::newRow("Down arrow") << 40 << u"down"_s;
    QTest::newRow("Left arrow") << 37 << u"left"_s;
    QTest::newRow("Right arrow") << 39 << u"right"_s;
    QTest::newRow("Esc ends the control") << 27 << u"-1"_s;
    QTest::newRow("point key (190) gives no word on key-down") << 190 << QString();
    QTest::newRow("keypad point (110) neither") << 110 << QString();
    QTest::newRow("Delete (46, the character code of the point) is no stop") << 46 << QString();
    QTest::newRow("Home (36), just below the arrows") << 36 << QString();
    QTest::newRow("Print (44)") << 44 << QString();
    QTest::newRow("Page Down (34)") << 34 << QString();
    QTest::newRow("Shift alone") << 16 << QString();
    QTest::newRow("Enter") << 13 << QString();
    QTest::newRow("letter X") << 88 << QString();
    QTest::newRow("key without a code") << 0 << QString();
}

void TestOrderWords::keyDownWord()
{
    QFETCH(int, keyCode);
    QFETCH(QString, word);
    QCOMPARE(orderWordForKeyDown(keyCode), word);
}

void TestOrderWords::keyPressWord_data()
{
    QTest::addColumn<int>("keyAscii");
    QTest::addColumn<QString>("word");
    QTest::newRow("point stops") << int('.') << u"stop"_s;
    QTest::newRow("comma, beside it, does not") << int(',') << QString();
    QTest::newRow("greater-than, the shifted point key") << int('>') << QString();
    QTest::newRow("ampersand (38, the Up arrow's key code) is no up") << int('&') << QString();
    QTest::newRow("open parenthesis (40, Down's key code) is no down") << int('(') << QString();
    QTest::newRow("character 27 (Ctrl+[) does not end the control") << 27 << QString();
    QTest::newRow("letter x") << int('x') << QString();
    QTest::newRow("Enter") << 13 << QString();
    QTest::newRow("Ctrl+S") << 19 << QString();
    QTest::newRow("8-bit character") << 0xE9 << QString();
}

void TestOrderWords::keyPressWord()
{
    QFETCH(int, keyAscii);
    QFETCH(QString, word);
    QCOMPARE(orderWordForKeyPress(keyAscii), word);
}

void TestOrderWords::sendingStatusQuotesTheWord_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("status");
    QTest::newRow("a word") << u"up"_s << u"sending 'up'"_s;
    QTest::newRow("end of control") << u"-1"_s << u"sending '-1'"_s;
    QTest::newRow("empty word ends in two apostrophes") << QString() << u"sending ''"_s;
}

void TestOrderWords::sendingStatusQuotesTheWord()
{
    QFETCH(QString, word);
    QFETCH(QString, status);
    QCOMPARE(sendingStatus(word), status);
}

QTEST_GUILESS_MAIN(TestOrderWords)
#include "test_order_words.moc"
