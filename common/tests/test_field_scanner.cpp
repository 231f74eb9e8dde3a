// The field scanner both readers share: how it splits text into fields, judges
// each field, counts lines and bounds what it reads.
#include "endless_device.h"
#include "field_scanner.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;
using rcx::FieldScanner;
using rcx::FieldVerdict;
using rcx::testing::EndlessDevice;

namespace {

// What the scanner returns, one step after another up to the end, each as
// "line:kind:text": kind is number (text is the value), word (no number),
// range (outside 16 bits) or empty; text is the field as a message shows it.
QStringList scan(QIODevice *device, qint64 byteLimit = rcx::kMaxInputFileSize)
{
    // Each field becomes one string, so a whole run can be compared as a list and a failure shows
    // the first step that differs.
    FieldScanner scanner(device, byteLimit);
    QStringList steps;
    // The guard turns a scanner that never reports its end into a failed comparison with "no end"
    // as the last step, instead of a test that hangs.
    for (int guard = 0; guard < 1000; ++guard) {
        const FieldScanner::Step step = scanner.next();
        const QString line = QString::number(scanner.fieldLine());
        switch (step) {
        case FieldScanner::Step::End: return steps;
        case FieldScanner::Step::ReadError: return steps << u"read error"_s;
        // An empty field has no text or verdict to ask for, so continue goes straight to the next
        // step; the break for a real field leaves only the switch.
        case FieldScanner::Step::EmptyField: steps << line + u":empty:"_s; continue;
        case FieldScanner::Step::Field: break;
        }
        const QString text = rcx::shownFieldText(scanner.field(), scanner.fieldTruncated());
        switch (scanner.verdict()) {
        // A number is listed by its value and not its text: "+01" gives "1:number:1".
        case FieldVerdict::Number: steps << line + u":number:"_s + QString::number(scanner.value()); break;
        case FieldVerdict::NotANumber: steps << line + u":word:"_s + text; break;
        case FieldVerdict::OutOfRange: steps << line + u":range:"_s + text; break;
        }
    }
    return steps << u"no end"_s;
}

QStringList scan(const QByteArray &bytes)
{
    QBuffer buffer;
    // The data has to be set before the buffer is opened, since QBuffer ignores setData() while
    // open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return scan(&buffer);
}

// The steps as text, for rows whose fields are all short.
QStringList steps(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *step : list)
        out << QString::fromLatin1(step);
    return out;
}

// The rows of splitsAndJudgesFields, in three groups.
void addSeparatorRows()
{
    // Separators and what is ignored around fields.
    QTest::newRow("empty input") << QByteArray() << QStringList{};
    // Three line breaks with only blanks between them give no step at all, not even an empty
    // field.
    QTest::newRow("only blank lines") << QByteArray("\r\n  \r\n\t\n") << QStringList{};
    QTest::newRow("one field per line")
        << QByteArray("0\n5\n100\n") << steps({"1:number:0", "2:number:5", "3:number:100"});
    QTest::newRow("no final line break")
        << QByteArray("0,1,1") << steps({"1:number:0", "1:number:1", "1:number:1"});
    QTest::newRow("blanks and tabs around fields")
        << QByteArray("  0 ,\t5 , 100 \r\n") << steps({"1:number:0", "1:number:5", "1:number:100"});
    QTest::newRow("blank lines between fields count as lines")
        << QByteArray("\r\n0,1\r\n\r\n  \r\n2\r\n\r\n") << steps({"2:number:0", "2:number:1", "5:number:2"});
    QTest::newRow("a comma at the end of a line separates nothing")
        << QByteArray("1,\n2,\n") << steps({"1:number:1", "2:number:2"});
    QTest::newRow("a comma at the start of a line separates nothing")
        << QByteArray(",1\n,2\n") << steps({"1:number:1", "2:number:2"});
    QTest::newRow("a comma at the start of a line, then another: one empty field")
        << QByteArray("1\n,,5\n") << steps({"1:number:1", "2:empty:", "2:number:5"});
    QTest::newRow("an empty field between commas")
        << QByteArray("0,,7\n") << steps({"1:number:0", "1:empty:", "1:number:7"});
    QTest::newRow("lone CR line breaks")
        << QByteArray("1\r2\r3") << steps({"1:number:1", "2:number:2", "3:number:3"});
    QTest::newRow("CR LF is one line break")
        << QByteArray("1\r\n2\n\r3") << steps({"1:number:1", "2:number:2", "4:number:3"});
    // The literal is split because a hex escape takes every hex digit that follows it: written in
    // one piece, the 0 would become part of the last escape.
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                         "0,1")
                                           << steps({"1:number:0", "1:number:1"});
    QTest::newRow("a byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << QStringList{};
}

void addNumberRows()
{
    // Numbers: judged by their value, however they are written.
    QTest::newRow("plus signs and leading zeros")
        << QByteArray("+0,+01,007") << steps({"1:number:0", "1:number:1", "1:number:7"});
    QTest::newRow("the 16-bit limits") << QByteArray("-32768,32767,+32767")
                                       << steps({"1:number:-32768", "1:number:32767", "1:number:32767"});
    QTest::newRow("thirty digits of leading zeros are judged by the value")
        << QByteArray("000000000000000000000000000005") << steps({"1:number:5"});
    QTest::newRow("leading zeros before the 16-bit limits")
        << QByteArray("-00000000000000000000000000000032768\n+0000000000000000000000000000000032767")
        << steps({"1:number:-32768", "2:number:32767"});
    QTest::newRow("leading zeros beyond the kept text before a negative number")
        << QByteArray("-0000000000000000000000000000000000000000009") << steps({"1:number:-9"});

    // What is no number, and what lies outside 16 bits.
    QTest::newRow("a decimal point") << QByteArray("2.5") << steps({"1:word:2.5"});
    QTest::newRow("a number followed by letters")
        << QByteArray("10x,1") << steps({"1:word:10x", "1:number:1"});
    QTest::newRow("a blank inside a field") << QByteArray("1 2,5") << steps({"1:word:1 2", "1:number:5"});
    QTest::newRow("a lone sign") << QByteArray("-,1") << steps({"1:word:-", "1:number:1"});
    QTest::newRow("a sign after digits") << QByteArray("5-") << steps({"1:word:5-"});
    // The length is given because the constructor would otherwise stop at the NUL and yield empty
    // input.
    QTest::newRow("NUL byte is shown as a question mark") << QByteArray("\0\n", 2) << steps({"1:word:?"});
    QTest::newRow("control and non-ASCII bytes are shown as question marks")
        << QByteArray("\x1b[2J\x07\xe9\n\x01\x7f") << steps({"1:word:?[2J??", "2:word:??"});
    QTest::newRow("one above 16 bits") << QByteArray("32768") << steps({"1:range:32768"});
    QTest::newRow("one below 16 bits") << QByteArray("-32769") << steps({"1:range:-32769"});
    QTest::newRow("leading zeros before a value above 16 bits")
        << QByteArray("0000032768") << steps({"1:range:0000032768"});
    // The digits exceed even 64 bits, so a value that was simply added up would overflow; the
    // verdict has to be settled before that.
    QTest::newRow("a number far beyond any integer")
        << QByteArray("99999999999999999999999") << steps({"1:range:99999999999999999999999"});
    // The shown text is forty zeros and an ellipsis, without one of the digits that put the value
    // out of range. The verdict therefore cannot be taken from the kept text alone.
    QTest::newRow("a long run of leading zeros before a value above 16 bits")
        << QByteArray(50, '0') + "32768" << QStringList{u"1:range:"_s + QString(40, u'0') + u"..."_s};
    QTest::newRow("far too many letters")
        << QByteArray(1000, 'a') << QStringList{u"1:word:"_s + QString(40, u'a') + u"..."_s};
}

void addOverLongFieldRows()
{
    // After an over-long field, the scanner goes on with the next one.
    const QByteArray xs(100, 'x');
    // A hundred letters are more than the scanner keeps: forty are shown, and the ellipsis stands
    // for the rest.
    const QString xsShown = QString(40, u'x') + u"..."_s;
    QTest::newRow("a field after an over-long word on the same line")
        << xs + ",7" << QStringList{u"1:word:"_s + xsShown, u"1:number:7"_s};
    QTest::newRow("a field after an over-long word on the next line")
        << xs + "\r\n7\n8" << QStringList{u"1:word:"_s + xsShown, u"2:number:7"_s, u"3:number:8"_s};
    // The blank ends nothing, so " 5" is still part of the word, and the next field is the 6.
    QTest::newRow("an over-long word with a blank inside runs to its separator")
        << xs + " 5,6" << QStringList{u"1:word:"_s + xsShown, u"1:number:6"_s};
    // The first comma ends the long word and must be used up with it; only the second one makes an
    // empty field. Counting the first again would report two.
    QTest::newRow("an over-long word, then two commas: its separator and an empty field")
        << xs + ",,6" << QStringList{u"1:word:"_s + xsShown, u"1:empty:"_s, u"1:number:6"_s};
    QTest::newRow("an over-long word at the end of the input") << xs << QStringList{u"1:word:"_s + xsShown};
    // The field is neither cut nor split at the kept length: a hundred zeros and "12" are the one
    // number 12.
    QTest::newRow("an over-long run of leading zeros is one number, read whole")
        << QByteArray(100, '0') + "12,7" << steps({"1:number:12", "1:number:7"});
    // The nines past the kept forty must be skipped up to the comma, or they would come back as a
    // field of their own before the 7.
    QTest::newRow("an over-long number out of range, then the next field")
        << QByteArray(60, '9') + ",7"
        << QStringList{u"1:range:"_s + QString(40, u'9') + u"..."_s, u"1:number:7"_s};
}

} // namespace

// Each test here takes its rows from the function of the same name ending in _data, which Qt Test
// runs first.
class TestFieldScanner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitsAndJudgesFields_data();
    void splitsAndJudgesFields();
    void endlessInputIsNotReadWhole_data();
    void endlessInputIsNotReadWhole();
    void shownTextIsCutToTheProgramsLength_data();
    void shownTextIsCutToTheProgramsLength();
};

void TestFieldScanner::splitsAndJudgesFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("steps");
    // The helpers only add rows, so both columns must exist before they are called, and their
    // values must come in the order bytes, then steps.
    addSeparatorRows();
    addNumberRows();
    addOverLongFieldRows();
}

void TestFieldScanner::splitsAndJudgesFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, steps);
    // Comparing whole lists also catches a step too many or too few, such as a stray empty field
    // after the last one.
    QCOMPARE(scan(bytes), steps);
}

void TestFieldScanner::endlessInputIsNotReadWhole_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<qint64>("byteLimit");
    QTest::addColumn<QString>("firstStep");
    // The upper bound for the bytes the device may have handed out by the time the first field is
    // returned, read-ahead included.
    QTest::addColumn<qint64>("mostDelivered");
    // A field that is no number, or out of range already, ends as soon as it
    // is longer than what is kept; QIODevice reads ahead in blocks of 16 KiB.
    QTest::newRow("one endless field of digits")
        << QByteArray("7") << rcx::kMaxInputFileSize << u"1:range:"_s + QString(40, u'7') + u"..."_s
        << qint64(256 * 1024);
    // The pattern is two letters long, so twenty repeats make up the forty that are kept. The
    // bound of 256 KiB leaves room for sixteen blocks of read-ahead and is far less than an
    // endless source would give.
    QTest::newRow("one endless word") << QByteArray("ab") << rcx::kMaxInputFileSize
                                      << u"1:word:"_s + u"ab"_s.repeated(20) + u"..."_s << qint64(256 * 1024);
    // Leading zeros are one number however long: only the byte limit ends them.
    QTest::newRow("endless leading zeros stop at the limit")
        << QByteArray("0") << qint64(1024 * 1024) << u"1:number:0"_s << qint64(1024 * 1024 + 16 * 1024);
}

void TestFieldScanner::endlessInputIsNotReadWhole()
{
    QFETCH(QByteArray, pattern);
    QFETCH(qint64, byteLimit);
    QFETCH(QString, firstStep);
    QFETCH(qint64, mostDelivered);
    EndlessDevice device(pattern);
    FieldScanner scanner(&device, byteLimit);
    // Only the first step is taken: the input has no end, and scan() would go on asking for more.
    // In the row of zeros the byte limit cuts the field short, yet it must still come back as a
    // field with the value 0.
    QCOMPARE(scanner.next(), FieldScanner::Step::Field);
    const QString text = rcx::shownFieldText(scanner.field(), scanner.fieldTruncated());
    // Builds the same "kind:text" form as scan(), again with the value for a number and the shown
    // text for the other verdicts.
    const QString kind = scanner.verdict() == FieldVerdict::Number
                             ? u"number:"_s + QString::number(scanner.value())
                         : scanner.verdict() == FieldVerdict::OutOfRange ? u"range:"_s + text
                                                                         : u"word:"_s + text;
    // The line is written as a fixed 1, since no pattern holds a line break; the scanner's own
    // line count is not checked here.
    QCOMPARE(u"1:"_s + kind, firstStep);
    // The count is printed on failure, to tell a slightly larger read-ahead from a scanner that
    // reads on and on.
    QVERIFY2(device.delivered <= mostDelivered, qPrintable(QString::number(device.delivered)));
}

void TestFieldScanner::shownTextIsCutToTheProgramsLength_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<int>("shownLength");
    QTest::addColumn<QString>("shown");
    QTest::newRow("shorter than the length") << QByteArray("x7") << false << 24 << u"x7"_s;
    // The boundary case: 24 bytes at a length of 24 lose nothing, so no ellipsis is added.
    QTest::newRow("exactly the length") << QByteArray(24, 'a') << false << 24 << QString(24, u'a');
    QTest::newRow("longer than the length")
        << QByteArray(40, 'a') << false << 24 << QString(24, u'a') + u"..."_s;
    // The forty bytes fit the length exactly, so only the truncated flag can tell that more
    // followed; it alone brings the ellipsis.
    QTest::newRow("cut by the scanner already")
        << QByteArray(40, 'a') << true << 40 << QString(40, u'a') + u"..."_s;
    // The bell is byte 25, one past the length. It must count towards the ellipsis but not appear,
    // not even as a question mark.
    QTest::newRow("bytes past the length are never shown")
        << QByteArray(24, 'a') + "\x07" << false << 24 << QString(24, u'a') + u"..."_s;
}

void TestFieldScanner::shownTextIsCutToTheProgramsLength()
{
    QFETCH(QByteArray, field);
    QFETCH(bool, truncated);
    QFETCH(int, shownLength);
    QFETCH(QString, shown);
    // The length is passed explicitly here; the other tests leave it out and rely on the default,
    // which shows forty characters.
    QCOMPARE(rcx::shownFieldText(field, truncated, shownLength), shown);
}

// The guiless main creates a QCoreApplication, so these tests need no display or platform plugin.
QTEST_GUILESS_MAIN(TestFieldScanner)
#include "test_field_scanner.moc"
