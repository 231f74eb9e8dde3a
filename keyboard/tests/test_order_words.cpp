/*
 * Checks the three functions that turn key presses into order words and status text, without
 * opening a window. The tests come in pairs of slots: the one ending in _data fills a table, and
 * Qt Test runs its partner once per row, which fetches the columns by name and compares. Keys and
 * characters have separate tables because a number that names one thing as a character can name
 * another as a key code.
 */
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
    void characterWord_data();
    void characterWord();
    void sendingStatusQuotesTheWord_data();
    void sendingStatusQuotesTheWord();
};

void TestOrderWords::keyDownWord_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("word");
    QTest::newRow("Up arrow") << Qt::Key_Up << u"up"_s;
    QTest::newRow("Down arrow") << Qt::Key_Down << u"down"_s;
    QTest::newRow("Left arrow") << Qt::Key_Left << u"left"_s;
    QTest::newRow("Right arrow") << Qt::Key_Right << u"right"_s;
    QTest::newRow("Esc ends the control") << Qt::Key_Escape << u"-1"_s;
    // The window looks up both the key and the character it types, so the point key gives an empty
    // word first and then "stop"; a word here as well would send two orders for one press.
    QTest::newRow("point key gives no word on key-down") << Qt::Key_Period << QString();
    QTest::newRow("greater-than, the shifted point key, neither") << Qt::Key_Greater << QString();
    QTest::newRow("Delete (the classic key code of the point character) is no stop")
        << Qt::Key_Delete << QString();
    QTest::newRow("Home, the classic key code just below the arrows") << Qt::Key_Home << QString();
    QTest::newRow("Print") << Qt::Key_Print << QString();
    QTest::newRow("Page Down") << Qt::Key_PageDown << QString();
    QTest::newRow("Shift alone") << Qt::Key_Shift << QString();
    QTest::newRow("Enter") << Qt::Key_Return << QString();
    QTest::newRow("letter X") << Qt::Key_X << QString();
    QTest::newRow("unknown key") << Qt::Key_unknown << QString();
    // Qt's codes of Latin-1 keys are their characters: none of them may pass for an arrow or Esc.
    QTest::newRow("ampersand (38, the Up arrow's classic code) is no up") << Qt::Key_Ampersand << QString();
    QTest::newRow("open parenthesis (40, Down's classic code) is no down") << Qt::Key_ParenLeft << QString();
    QTest::newRow("Ctrl+[ key (27 as a character) does not end the control")
        << Qt::Key_BracketLeft << QString();
}

void TestOrderWords::keyDownWord()
{
    QFETCH(Qt::Key, key);
    QFETCH(QString, word);
    // A null QString equals an empty one in this comparison, so rows with QString() ask for no
    // text, not for nullness.
    QCOMPARE(orderWordForKeyDown(key), word);
}

void TestOrderWords::characterWord_data()
{
    QTest::addColumn<QChar>("character");
    QTest::addColumn<QString>("word");
    QTest::newRow("point stops") << QChar(u'.') << u"stop"_s;
    QTest::newRow("comma, beside it, does not") << QChar(u',') << QString();
    QTest::newRow("greater-than, the shifted point key") << QChar(u'>') << QString();
    QTest::newRow("ampersand (38, the Up arrow's key code) is no up") << QChar(u'&') << QString();
    QTest::newRow("open parenthesis (40, Down's key code) is no down") << QChar(u'(') << QString();
    // Ending the control hangs on the key code alone, so character 27 has to give an empty word
    // whichever keys typed it.
    QTest::newRow("character 27 (Ctrl+[) does not end the control") << QChar(27) << QString();
    QTest::newRow("letter x") << QChar(u'x') << QString();
    QTest::newRow("Enter") << QChar(13) << QString();
    QTest::newRow("Ctrl+S") << QChar(19) << QString();
    QTest::newRow("8-bit character") << QChar(0xE9) << QString();
}

void TestOrderWords::characterWord()
{
    QFETCH(QChar, character);
    QFETCH(QString, word);
    QCOMPARE(orderWordForCharacter(character), word);
}

void TestOrderWords::sendingStatusQuotesTheWord_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("status");
    QTest::newRow("a word") << u"up"_s << u"sending 'up'"_s;
    QTest::newRow("end of control") << u"-1"_s << u"sending '-1'"_s;
    // The window shows this status for every key that has no order word.
    QTest::newRow("empty word ends in two apostrophes") << QString() << u"sending ''"_s;
}

void TestOrderWords::sendingStatusQuotesTheWord()
{
    QFETCH(QString, word);
    QFETCH(QString, status);
    QCOMPARE(sendingStatus(word), status);
}

// The calls under test take only keys, characters and strings, so a core application without a
// display is enough.
QTEST_GUILESS_MAIN(TestOrderWords)
#include "test_order_words.moc"
