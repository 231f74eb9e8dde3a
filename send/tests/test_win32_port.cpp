// The Windows port backend's own parts: the device path, the system's words
// and what the person at the window reads when COM1 will not open.
#include "port_failure.h"
#include "serial_link.h"
#include "win32_port_backend.h"

#include <QTest>

#include <windows.h>

using namespace Qt::StringLiterals;
using namespace rcx::send;

class TestWin32Port : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void devicePath_data();
    void devicePath();
    void systemWordsEndWithoutPeriod();
    void missingPortIsToldInWindowsTerms();
    void refusedPortIsSaidToBeInUse();
};

void TestWin32Port::devicePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("COM1") << u"COM1"_s << u"\\\\.\\COM1"_s;
    QTest::newRow("two digits, which only the device path reaches") << u"COM12"_s << u"\\\\.\\COM12"_s;
    // A name that already has the prefix must not get it twice.
    QTest::newRow("a device path stays") << u"\\\\.\\COM3"_s << u"\\\\.\\COM3"_s;
}

void TestWin32Port::devicePath()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(win32DevicePath(name), path);
    QCOMPARE(serialPortOne(), u"COM1"_s);
}

void TestWin32Port::systemWordsEndWithoutPeriod()
{
    for (const DWORD code :
         {DWORD(ERROR_FILE_NOT_FOUND), DWORD(ERROR_ACCESS_DENIED), DWORD(ERROR_GEN_FAILURE)}) {
        const QString text = windowsErrorText(code);
        QVERIFY2(!text.isEmpty() && !text.endsWith(u'.') && !text.contains(u'\n'), qPrintable(text));
        // That prefix marks the fallback for a code the system has no words for, so these three
        // codes must get real ones.
        QVERIFY2(!text.startsWith(u"Windows error"_s), qPrintable(text));
    }
    // Windows sets bit 29 aside for applications' own codes, so the system has no message for this
    // one and the number is shown in decimal: 0x20000000 + 0xFFFF = 536870912 + 65535 = 536936447.
    QCOMPARE(windowsErrorText(0x2000FFFF), u"Windows error 536936447"_s);
}

void TestWin32Port::missingPortIsToldInWindowsTerms()
{
    // A port number no machine here has: the open fails as for a missing COM1.
    SerialLink link(u"COM247"_s);
    // The bytes are filler: the open fails first, so delivery must be NotSent and opens() must
    // stay 0.
    const SendOutcome outcome = link.send(QByteArray(9, '\x55'));
    QCOMPARE(outcome.delivery, Delivery::NotSent);
    QCOMPARE(link.opens(), 0);
    QVERIFY2(outcome.message.startsWith(u"The serial port COM247 could not be opened: "_s),
             qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(u"Device Manager"_s), qPrintable(outcome.message));
    // These words belong to Linux advice on port permissions, which would mislead a Windows user.
    QVERIFY2(!outcome.message.contains(u"adduser"_s) && !outcome.message.contains(u"group"_s),
             qPrintable(outcome.message));
}

void TestWin32Port::refusedPortIsSaidToBeInUse()
{
    // The refusal is built by hand, so the test needs no port that another program holds.
    PortOpenError held;
    held.kind = OpenErrorKind::Permission;
    held.reason = windowsErrorText(ERROR_ACCESS_DENIED);
    const QString inUse = openFailureMessage(u"COM1"_s, diagnoseOpenFailure(u"COM1"_s, held));
    QVERIFY2(inUse.contains(u"COM1"_s) && inUse.contains(u"in use by another program"_s), qPrintable(inUse));
    // Compared with held.reason rather than a literal, so the check does not hang on the system's
    // exact wording.
    QVERIFY2(inUse.contains(held.reason), qPrintable(inUse));
    QVERIFY2(inUse.endsWith(u"Nothing was sent."_s), qPrintable(inUse));
    QVERIFY2(!inUse.contains(u"adduser"_s) && !inUse.contains(u"group"_s), qPrintable(inUse));
}

QTEST_GUILESS_MAIN(TestWin32Port)
#include "test_win32_port.moc"
