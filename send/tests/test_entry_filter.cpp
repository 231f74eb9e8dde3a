/*
 * Checks the three rules by which a number entry for 0 to 255 takes or refuses input: one judges a
 * key by itself, one a key put after the present text, one the whole text as a change would leave
 * it. For each rule a data slot fills a table of rows, and its partner slot runs once per row,
 * fetching the columns and comparing a single call's result with the expected value. The rules are
 * called directly with plain values, so no entry field is created and no row depends on another.
 */
#include "entry_filter.h"

#include <QTest>

using namespace Qt::StringLiterals;
using rcx::send::appendedKeyExceedsLargest;
using rcx::send::entryAcceptsText;
using rcx::send::entryRefusesKey;

// Qt Test pairs a slot with its table by name, the table's being the same with _data added. Rename
// both together, or the fetches find no columns.
class TestEntryFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keysRefusedWhateverTheText_data();
    void keysRefusedWhateverTheText();
    void digitIsJudgedAtTheEnd_data();
    void digitIsJudgedAtTheEnd();
    void textIsJudgedAsItWouldStand_data();
    void textIsJudgedAsItWouldStand();
};

// Control characters stand on both sides here: \x16 and \x01 are refused, while \b, \x7f, \r, \x1b
// and \t pass, so a rule treating them all alike fails some row.
void TestEntryFilter::keysRefusedWhateverTheText_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("digit") << int(Qt::Key_7) << u"7"_s << false;
    // Qt marks the keypad by a modifier and not by the key code, so this row looks like any other
    // digit.
    QTest::newRow("digit on the keypad") << int(Qt::Key_0) << u"0"_s << false;
    QTest::newRow("letter") << int(Qt::Key_A) << u"a"_s << true;
    QTest::newRow("minus sign") << int(Qt::Key_Minus) << u"-"_s << true;
    QTest::newRow("point") << int(Qt::Key_Period) << u"."_s << true;
    QTest::newRow("blank") << int(Qt::Key_Space) << u" "_s << true;
    // The neighbours of 0 and 9 in the character table, to catch a range check that is off by one.
    QTest::newRow("character just below 0") << int(Qt::Key_Slash) << u"/"_s << true;
    QTest::newRow("character just above 9") << int(Qt::Key_Colon) << u":"_s << true;
    // QChar::isDigit() is true for this character, so a rule built on it would let the key
    // through.
    QTest::newRow("a digit of another script") << int(Qt::Key_unknown) << u"\u0665"_s << true;
    QTest::newRow("Ctrl+V types a control character") << int(Qt::Key_V) << u"\x16"_s << true;
    QTest::newRow("Ctrl+A types a control character") << int(Qt::Key_A) << u"\x01"_s << true;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << u"\b"_s << false;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << u"\x7f"_s << false;
    QTest::newRow("Home types nothing") << int(Qt::Key_Home) << QString() << false;
    QTest::newRow("Shift+Insert types nothing; its paste is judged as text")
        << int(Qt::Key_Insert) << QString() << false;
    QTest::newRow("Enter belongs to the window") << int(Qt::Key_Return) << u"\r"_s << false;
    QTest::newRow("Esc belongs to the window") << int(Qt::Key_Escape) << u"\x1b"_s << false;
    QTest::newRow("Tab belongs to the window") << int(Qt::Key_Tab) << u"\t"_s << false;
}

void TestEntryFilter::keysRefusedWhateverTheText()
{
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QCOMPARE(entryRefusesKey(Qt::Key(key), typed), refused);
}

// Each row is the entry's text and the key typed, wherever the caret stands.
void TestEntryFilter::digitIsJudgedAtTheEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("exceeds");
    QTest::newRow("6 after 25: 256") << u"25"_s << u"6"_s << true;
    QTest::newRow("5 after 25: 255") << u"25"_s << u"5"_s << false;
    // The rule is given neither caret nor selection: it judges 25 * 10 + 9 = 259, although the
    // entry would be left with 9, which the text table accepts.
    QTest::newRow("9 on 25, all selected: judged on 259") << u"25"_s << u"9"_s << true;
    QTest::newRow("1 on 26, caret at its start: judged on 261") << u"26"_s << u"1"_s << true;
    // The opposite case: 129 passes here, although the entry would hold 912, which the text table
    // refuses.
    QTest::newRow("9 on 12, caret before the 1: judged on 129") << u"12"_s << u"9"_s << false;
    QTest::newRow("0 after 30: 300") << u"30"_s << u"0"_s << true;
    QTest::newRow("leading zeros do not count: 9 after 0025") << u"0025"_s << u"9"_s << true;
    QTest::newRow("a digit on the empty entry") << QString() << u"9"_s << false;
    QTest::newRow("Backspace ends the number") << u"255"_s << u"\b"_s << false;
    // The text is already too large, yet the answer is false, since the key adds no digit.
    QTest::newRow("Enter ends the number, even past 255") << u"256"_s << u"\r"_s << false;
    QTest::newRow("a key that types nothing") << u"255"_s << QString() << false;
}

void TestEntryFilter::digitIsJudgedAtTheEnd()
{
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(bool, exceeds);
    QCOMPARE(appendedKeyExceedsLargest(text, typed), exceeds);
}

// Each row is the text as a key or a paste would leave it, where the caret
// stands and with a selection replaced; the window tests take those paths.
void TestEntryFilter::textIsJudgedAsItWouldStand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // If the empty text were refused, the last digit could not be deleted.
    QTest::newRow("empty: Backspace on the last digit") << QString() << true;
    QTest::newRow("25 stays within 255") << u"25"_s << true;
    QTest::newRow("255 is the largest") << u"255"_s << true;
    QTest::newRow("256: 6 typed after 25") << u"256"_s << false;
    QTest::newRow("300: 0 typed after 30") << u"300"_s << false;
    QTest::newRow("912: 9 typed before the 1 of 12") << u"912"_s << false;
    QTest::newRow("192: 9 typed between the 1 and the 2 of 12") << u"192"_s << true;
    QTest::newRow("9: all of 25 selected and replaced by 9") << u"9"_s << true;
    QTest::newRow("925: the 1 of 125 selected and replaced by 9") << u"925"_s << false;
    // Four characters with the value 9: the value sets the limit, not the length.
    QTest::newRow("leading zeros do not count: 0009") << u"0009"_s << true;
    QTest::newRow("leading zeros before 256 do not help") << u"000256"_s << false;
    QTest::newRow("pasted 99999") << u"99999"_s << false;
    QTest::newRow("pasted 255.5") << u"255.5"_s << false;
    QTest::newRow("pasted 12abc") << u"12abc"_s << false;
    QTest::newRow("pasted -1") << u"-1"_s << false;
    // QString::toInt() takes a leading plus sign, so a successful conversion alone would not
    // refuse this text.
    QTest::newRow("pasted +5") << u"+5"_s << false;
    QTest::newRow("pasted 1 2 with a blank") << u"1 2"_s << false;
    QTest::newRow("pasted 12 and a line feed") << u"12\n"_s << false;
    QTest::newRow("pasted hexadecimal &HFF") << u"&HFF"_s << false;
    QTest::newRow("pasted 1e2") << u"1e2"_s << false;
}

void TestEntryFilter::textIsJudgedAsItWouldStand()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(entryAcceptsText(text), accepted);
}

// Runs on a QCoreApplication, so the test needs no display. The moc output is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestEntryFilter)
#include "test_entry_filter.moc"
