#include "port_failure.h"
#include "pseudo_terminal.h"
#include "serial_link.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <grp.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using rcx::send::kRcxLine;
using rcx::send::SendOutcome;
using rcx::send::SerialLink;
using rcx::send::testing::PseudoTerminal;

namespace {

// What stands at the device's path.
enum class DeviceFile { Absent, Plain };

const QByteArray kPacket = QByteArray::fromHex("55ff00f708"
                                               "906f"
                                               "8778");

// The line as the terminal driver held it while the link had it open. The
// Linux pseudo-terminal clears the parity flag itself, so parity is checked
// on what the link applied instead.
void verifyLine(const SerialLink &link)
{
    QVERIFY(link.lastApplied() == kRcxLine);
    const rcx::send::LineSettings reported = link.lastReportedByDriver();
    QCOMPARE(reported.baudRate, 2400);
    QCOMPARE(reported.dataBits, QSerialPort::Data8);
    QCOMPARE(reported.stopBits, QSerialPort::OneStop);
    QCOMPARE(reported.flowControl, QSerialPort::NoFlowControl);
}

} // namespace

class TestSerialLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void packetArrivesWholeAtTheLineSettings();
    void everySendReopensAndAppliesTheSettings();
    void stuckPortIsGivenUpWhileEventsGoOn();
    void portThatCannotBeOpenedIsNamedWithTheReason_data();
    void portThatCannotBeOpenedIsNamedWithTheReason();
    void portInUseIsSaidToBeInUse();
    void permissionProblemNamesTheOwningGroup();
    void ownerGroupIsLookedUpOnTheDevice();
    void deniedDeviceNamesItsGroup();
};

void TestSerialLink::packetArrivesWholeAtTheLineSettings()
{
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    SerialLink link(pty.slavePath());
    const SendOutcome outcome = link.send(kPacket);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(pty.read(kPacket.size()).toHex(' '), kPacket.toHex(' '));
    QCOMPARE(pty.pending(), QByteArray());
    QCOMPARE(link.opens(), 1);
    QCOMPARE(link.lastApplied().parity, QSerialPort::OddParity);
    verifyLine(link);
}

void TestSerialLink::everySendReopensAndAppliesTheSettings()
{
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    SerialLink link(pty.slavePath());
    for (int send = 1; send <= 3; ++send) {
        // Another program may have changed the line since the last packet.
        pty.scramble();
        const SendOutcome outcome = link.send(kPacket);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QCOMPARE(pty.read(kPacket.size()).toHex(' '), kPacket.toHex(' '));
        QCOMPARE(link.opens(), send);
        verifyLine(link);
    }
}

void TestSerialLink::stuckPortIsGivenUpWhileEventsGoOn()
{
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    QVERIFY(pty.fill());
    SerialLink link(pty.slavePath());
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] { ++ticks; });
    ticker.start(100);
    QElapsedTimer clock;
    clock.start();
    const SendOutcome outcome = link.send(kPacket);
    const qint64 took = clock.elapsed();
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.error.contains(pty.slavePath()), qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains(u"took no data for 3 seconds"_s), qPrintable(outcome.error));
    QVERIFY2(took >= 2900 && took < 10000, qPrintable(QString::number(took)));
    QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks))); // timers ran during the wait
}

void TestSerialLink::portThatCannotBeOpenedIsNamedWithTheReason_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<DeviceFile>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("absent device") << u"absent/ttyS9"_s << DeviceFile::Absent
                                   << u"No such file or directory"_s;
    QTest::newRow("a file that is no terminal") << u"plain-file"_s << DeviceFile::Plain << QString();
}

void TestSerialLink::portThatCannotBeOpenedIsNamedWithTheReason()
{
    QFETCH(QString, device);
    QFETCH(DeviceFile, file);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(device);
    if (file == DeviceFile::Plain) {
        QFile plain(path);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    SerialLink link(path);
    const SendOutcome outcome = link.send(kPacket);
    QVERIFY(!outcome.ok);
    QCOMPARE(link.opens(), 0);
    QVERIFY2(outcome.error.contains(path), qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains(u"Nothing was sent"_s), qPrintable(outcome.error));
    if (file == DeviceFile::Plain)
        QCOMPARE(QFile(path).size(), 0);
}

void TestSerialLink::portInUseIsSaidToBeInUse()
{
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    QSerialPort otherProgram;
    otherProgram.setPortName(pty.slavePath());
    QVERIFY(otherProgram.open(QIODevice::ReadWrite));
    SerialLink link(pty.slavePath());
    const SendOutcome outcome = link.send(kPacket);
    QVERIFY(!outcome.ok);
    QCOMPARE(link.opens(), 0);
    QVERIFY2(outcome.error.contains(pty.slavePath()), qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains(u"in use by another program"_s), qPrintable(outcome.error));
    QCOMPARE(pty.pending(), QByteArray());

    // Once the other program lets go, the next send goes through.
    otherProgram.close();
    QVERIFY(link.send(kPacket).ok);
    QCOMPARE(pty.read(kPacket.size()).toHex(' '), kPacket.toHex(' '));
}

void TestSerialLink::permissionProblemNamesTheOwningGroup()
{
    using rcx::send::openFailureMessage;
    const QString device = u"/dev/ttyS0"_s;
    const QString denied =
        openFailureMessage(device, QSerialPort::PermissionError, u"Permission denied"_s, false, u"dialout"_s);
    QVERIFY2(denied.contains(device) && denied.contains(u"Permission denied"_s), qPrintable(denied));
    QVERIFY2(denied.contains(u"member of the group \"dialout\""_s), qPrintable(denied));

    const QString busy =
        openFailureMessage(device, QSerialPort::PermissionError,
                           u"Permission error while locking the device"_s, true, u"dialout"_s);
    QVERIFY2(busy.contains(u"in use by another program"_s), qPrintable(busy));
    QVERIFY2(!busy.contains(u"group"_s), qPrintable(busy));

    const QString absent = openFailureMessage(device, QSerialPort::DeviceNotFoundError,
                                              u"No such file or directory"_s, false, {});
    QVERIFY2(!absent.contains(u"group"_s), qPrintable(absent));
}

void TestSerialLink::ownerGroupIsLookedUpOnTheDevice()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"device"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    struct stat status {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    const struct group *owner = ::getgrgid(status.st_gid);
    QVERIFY(owner);
    QCOMPARE(rcx::send::deviceOwnerGroup(path), QString::fromLocal8Bit(owner->gr_name));
    QCOMPARE(rcx::send::deviceOwnerGroup(dir.filePath(u"absent"_s)), QString());
}

void TestSerialLink::deniedDeviceNamesItsGroup()
{
    if (::geteuid() == 0)
        QSKIP("root may open any device, so no permission problem can be made here");
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    QVERIFY(QFile::setPermissions(pty.slavePath(), QFileDevice::ReadOwner));
    SerialLink link(pty.slavePath());
    const SendOutcome outcome = link.send(kPacket);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.error.contains(pty.slavePath()), qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains(u'"' + rcx::send::deviceOwnerGroup(pty.slavePath()) + u'"'),
             qPrintable(outcome.error));
}

QTEST_GUILESS_MAIN(TestSerialLink)
#include "test_serial_link.moc"
