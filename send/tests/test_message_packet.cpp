#include "message_packet.h"

#include <QTest>

using rcx::send::buildMessagePacket;
using rcx::send::MessagePacket;

class TestMessagePacket : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entryGivesTheNineBytes_data();
    void entryGivesTheNineBytes();
    void entryThatCannotBeSentIsRefused_data();
    void entryThatCannotBeSentIsRefused();
};

void TestMessagePacket::entryGivesTheNineBytes_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("0: checksum is the command byte") << "0"
                                                     << QByteArray::fromHex("55ff00f708"
                                                                            "00ff"
                                                                            "f708");
    QTest::newRow("9: checksum wraps past 255 to 0") << "9"
                                                     << QByteArray::fromHex("55ff00f708"
                                                                            "09f6"
                                                                            "00ff");
    QTest::newRow("255: the largest message") << "255"
                                              << QByteArray::fromHex("55ff00f708"
                                                                     "ff00"
                                                                     "f609");
    QTest::newRow("empty entry counts as 0") << ""
                                             << QByteArray::fromHex("55ff00f708"
                                                                    "00ff"
                                                                    "f708");
    QTest::newRow("912 sends its remainder 144") << "912"
                                                 << QByteArray::fromHex("55ff00f708"
                                                                        "906f"
                                                                        "8778");
    QTest::newRow("2.5 rounds to the even 2, its sum 249.5 to 250") << "2.5"
                                                                    << QByteArray::fromHex("55ff00f708"
                                                                                           "02fd"
                                                                                           "fa05");
    QTest::newRow("3.5 rounds to the even 4, its sum 250.5 to 250") << "3.5"
                                                                    << QByteArray::fromHex("55ff00f708"
                                                                                           "04fb"
                                                                                           "fa05");
    QTest::newRow("-0.4 rounds to 0 and is not negative") << "-0.4"
                                                          << QByteArray::fromHex("55ff00f708"
                                                                                 "00ff"
                                                                                 "f708");
    QTest::newRow("pasted text counts up to its first non-digit") << "12abc"
                                                                  << QByteArray::fromHex("55ff00f708"
                                                                                         "0cf3"
                                                                                         "03fc");
    QTest::newRow("largest number whose checksum sum still fits 32 bits") << "2147483400"
                                                                          << QByteArray::fromHex("55ff00f708"
                                                                                                 "08f7"
                                                                                                 "ff00");
}

void TestMessagePacket::entryGivesTheNineBytes()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, bytes);
    const MessagePacket packet = buildMessagePacket(entry);
    QVERIFY2(packet.ok(), qPrintable(packet.refusal));
    QCOMPARE(packet.bytes.toHex(' '), bytes.toHex(' '));
}

void TestMessagePacket::entryThatCannotBeSentIsRefused_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("why");
    QTest::newRow("-1 is negative") << "-1"
                                    << "negative";
    QTest::newRow("-0.6 rounds to -1") << "-0.6"
                                       << "negative";
    QTest::newRow("2147483648 does not fit 32 bits") << "2147483648"
                                                     << "too large";
    QTest::newRow("pasted 99999999999") << "99999999999"
                                        << "too large";
    QTest::newRow("2147483647.5 rounds past the largest 32-bit number") << "2147483647.5"
                                                                        << "too large";
    QTest::newRow("2147483401: the checksum sum overflows first") << "2147483401"
                                                                  << "too large";
    QTest::newRow("1e999 is infinite") << "1e999"
                                       << "too large";
}

void TestMessagePacket::entryThatCannotBeSentIsRefused()
{
    QFETCH(QString, entry);
    QFETCH(QString, why);
    const MessagePacket packet = buildMessagePacket(entry);
    QVERIFY(!packet.ok());
    QVERIFY(packet.bytes.isEmpty());
    QVERIFY2(packet.refusal.contains(u'"' + entry + u'"'), qPrintable(packet.refusal));
    QVERIFY2(packet.refusal.contains(why), qPrintable(packet.refusal));
    QVERIFY2(packet.refusal.contains(QStringLiteral("Nothing was sent")), qPrintable(packet.refusal));
}

QTEST_GUILESS_MAIN(TestMessagePacket)
#include "test_message_packet.moc"
