/*
 * Checks the nine bytes built from the text of an entry, and the refusal of text that is not a
 * whole number from 0 to 255. After five fixed bytes come the number and its complement, then a
 * checksum and its complement. Each table of rows feeds the test of the same name: one expects
 * ok() and exact bytes, the other expects a refusal and no bytes at all. No window or port is
 * involved.
 */
#include "message_packet.h"

#include <QTest>

using namespace Qt::StringLiterals;
using rcx::send::buildMessagePacket;
using rcx::send::MessagePacket;

class TestMessagePacket : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entryGivesTheNineBytes_data();
    void entryGivesTheNineBytes();
    void entryThatIsNoMessageNumberIsRefused_data();
    void entryThatIsNoMessageNumberIsRefused();
};

void TestMessagePacket::entryGivesTheNineBytes_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("0: checksum is the command byte") << "0"
                                                     << QByteArray::fromHex("55ff00f708"
                                                                            "00ff"
                                                                            "f708");
    // 0xF7 is 247, and 247 + 9 = 256, which leaves 0 in one byte, with complement FF.
    QTest::newRow("9: checksum wraps past 255 to 0") << "9"
                                                     << QByteArray::fromHex("55ff00f708"
                                                                            "09f6"
                                                                            "00ff");
    // 247 + 255 = 502, less 256 is 246 or F6, with complement 09.
    QTest::newRow("255: the largest message") << "255"
                                              << QByteArray::fromHex("55ff00f708"
                                                                     "ff00"
                                                                     "f609");
    // An empty entry counts as 0 and is accepted, so these bytes equal those of the first row.
    QTest::newRow("empty entry sends 0") << ""
                                         << QByteArray::fromHex("55ff00f708"
                                                                "00ff"
                                                                "f708");
    QTest::newRow("12, as left when 9 before its 1 was refused") << "12"
                                                                 << QByteArray::fromHex("55ff00f708"
                                                                                        "0cf3"
                                                                                        "03fc");
    QTest::newRow("leading zeros: 000255 sends 255") << "000255"
                                                     << QByteArray::fromHex("55ff00f708"
                                                                            "ff00"
                                                                            "f609");
    // Frames worked out by hand: the number and its complement, then
    // (0xF7 + m) modulo 256 and its complement.
    QTest::newRow("1") << "1" << QByteArray::fromHex("55ff00f708 01fe f807");
    QTest::newRow("8: checksum 0xFF, the last before it wraps")
        << "8" << QByteArray::fromHex("55ff00f708 08f7 ff00");
    QTest::newRow("10: checksum wraps to 1") << "10" << QByteArray::fromHex("55ff00f708 0af5 01fe");
    // 247 + 128 = 375, less 256 is 119 or 77, with complement 88.
    QTest::newRow("128: the high bit") << "128" << QByteArray::fromHex("55ff00f708 807f 7788");
    QTest::newRow("200") << "200" << QByteArray::fromHex("55ff00f708 c837 bf40");
    QTest::newRow("254") << "254" << QByteArray::fromHex("55ff00f708 fe01 f50a");
}

void TestMessagePacket::entryGivesTheNineBytes()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, bytes);
    const MessagePacket packet = buildMessagePacket(entry);
    QVERIFY(packet.ok());
    // Compared as spaced hex, so a mismatch prints readable bytes.
    QCOMPARE(packet.bytes.toHex(' '), bytes.toHex(' '));
}

void TestMessagePacket::entryThatIsNoMessageNumberIsRefused_data()
{
    QTest::addColumn<QString>("entry");
    // 256 modulo 256 is 0, and in the next row 99999 - 390 * 256 = 159. Cut to one byte, both
    // would pass for valid messages, so the whole number has to be judged.
    QTest::newRow("pasted 256, which would go out as 0") << u"256"_s;
    QTest::newRow("pasted 99999, which would go out as 159") << u"99999"_s;
    QTest::newRow("pasted 255.5, whose checksum would not match") << u"255.5"_s;
    QTest::newRow("pasted 12abc") << u"12abc"_s;
    QTest::newRow("912, shown as sent while 144 went out") << u"912"_s;
    QTest::newRow("2.5, a fraction") << u"2.5"_s;
    QTest::newRow("-1 is negative") << u"-1"_s;
    // Its value equals 0 and would pass a check of the range alone, so the sign itself has to
    // bring the refusal.
    QTest::newRow("-0 has a sign") << u"-0"_s;
    QTest::newRow("2147483648 beyond 32 bits") << u"2147483648"_s;
    QTest::newRow("1e999 is infinite") << u"1e999"_s;
    QTest::newRow("a blank before the digits") << u" 5"_s;
    // QChar::isDigit() is true for this character too, so that test alone would let it in; only 0
    // to 9 may pass.
    QTest::newRow("a digit of another script") << u"\u0665"_s;
}

void TestMessagePacket::entryThatIsNoMessageNumberIsRefused()
{
    QFETCH(QString, entry);
    const MessagePacket packet = buildMessagePacket(entry);
    QVERIFY(!packet.ok());
    QVERIFY(packet.bytes.isEmpty());
}

QTEST_GUILESS_MAIN(TestMessagePacket)
#include "test_message_packet.moc"
