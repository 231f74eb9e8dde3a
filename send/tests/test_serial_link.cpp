#include "port_failure.h"
#include "pseudo_terminal.h"
#include "serial_link.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <thread>

#include <grp.h>
#include <sys/stat.h>
#include <termios.h>

using namespace Qt::StringLiterals;
using rcx::send::Delivery;
using rcx::send::kEchoWaitMs;
using rcx::send::kRcxLine;
using rcx::send::SendOutcome;
using rcx::send::SerialLink;
using rcx::send::testing::Peer;
using rcx::send::testing::PseudoTerminal;

namespace {

// What stands at the device's path.
enum class DeviceFile { Absent, Plain, Null };

const QByteArray kPacket = QByteArray::fromHex("55ff00f708"
                                               "906f"
                                               "8778");

// The line as the terminal driver held it while the link had it open. The
// Linux pseudo-terminal clears the parity flag itself, so parity is checked
// on what the link applied instead.
void verifyLine(const SerialLink &link, const termios &line)
{
    QVERIFY(link.lastApplied() == kRcxLine);
    QCOMPARE(::cfgetospeed(&line), speed_t(B2400));
    QCOMPARE(::cfgetispeed(&line), speed_t(B2400));
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & CSTOPB, tcflag_t(0));
    QCOMPARE(line.c_cflag & CRTSCTS, tcflag_t(0));
    QCOMPARE(line.c_iflag & (IXON | IXOFF), tcflag_t(0));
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
    void echoIsReadBackAndJudged_data();
    void echoIsReadBackAndJudged();
    void staleInputIsNoEchoOfTheNextPacket();
    void portThatCannotBeReadBackSendsAsBefore();
};

void TestSerialLink::packetArrivesWholeAtTheLineSettings()
{
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    SerialLink link(pty.slavePath());
    const SendOutcome outcome = link.send(kPacket);
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    QCOMPARE(pty.read(kPacket.size()).toHex(' '), kPacket.toHex(' '));
    QCOMPARE(pty.pending(), QByteArray());
    QCOMPARE(link.opens(), 1);
    QCOMPARE(link.lastApplied().parity, QSerialPort::OddParity);
    verifyLine(link, pty.settingsAtLastPacket());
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
        QVERIFY2(outcome.ok(), qPrintable(outcome.message));
        QCOMPARE(pty.read(kPacket.size()).toHex(' '), kPacket.toHex(' '));
        QCOMPARE(link.opens(), send);
        verifyLine(link, pty.settingsAtLastPacket());
    }
}

void TestSerialLink::stuckPortIsGivenUpWhileEventsGoOn()
{
    PseudoTerminal pty(Peer::Nobody);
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
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.message.contains(pty.slavePath()), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(u"took no data for 3 seconds"_s), qPrintable(outcome.message));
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
    QTest::newRow("a plain file that is no terminal")
        << u"plain-file"_s << DeviceFile::Plain << u"is not a serial port: Inappropriate ioctl for device"_s;
    QTest::newRow("/dev/null, a device that is no terminal")
        << QString() << DeviceFile::Null
        << u"/dev/null is not a serial port: Inappropriate ioctl for device"_s;
}

void TestSerialLink::portThatCannotBeOpenedIsNamedWithTheReason()
{
    QFETCH(QString, device);
    QFETCH(DeviceFile, file);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = file == DeviceFile::Null ? u"/dev/null"_s : dir.filePath(device);
    if (file == DeviceFile::Plain) {
        QFile plain(path);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    SerialLink link(path);
    const SendOutcome outcome = link.send(kPacket);
    QVERIFY(!outcome.ok());
    QCOMPARE(link.opens(), 0);
    QVERIFY2(outcome.message.contains(path), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(reason), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(u"Nothing was sent"_s), qPrintable(outcome.message));
    if (file != DeviceFile::Absent)
        QVERIFY2(outcome.message.startsWith(path + u" is not a serial port: "_s),
                 qPrintable(outcome.message));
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
    QVERIFY(!outcome.ok());
    QCOMPARE(link.opens(), 0);
    QVERIFY2(outcome.message.contains(pty.slavePath()), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(u"in use by another program"_s), qPrintable(outcome.message));
    QCOMPARE(pty.pending(), QByteArray());

    // Once the other program lets go, the next send goes through.
    otherProgram.close();
    QVERIFY(link.send(kPacket).ok());
    QCOMPARE(pty.read(kPacket.size()).toHex(' '), kPacket.toHex(' '));
}

void TestSerialLink::permissionProblemNamesTheOwningGroup()
{
    using rcx::send::OpenFailure;
    using rcx::send::openFailureMessage;
    const QString device = u"/dev/ttyS0"_s;
    OpenFailure failure;
    failure.error = QSerialPort::PermissionError;
    failure.reason = u"Permission denied"_s;
    failure.ownerGroup = u"dialout"_s;
    failure.userName = u"alice"_s;
    const QString denied = openFailureMessage(device, failure);
    QVERIFY2(denied.contains(device) && denied.contains(u"Permission denied"_s), qPrintable(denied));
    QVERIFY2(denied.contains(u"member of the group \"dialout\""_s), qPrintable(denied));
    QVERIFY2(denied.contains(u"sudo adduser alice dialout"_s), qPrintable(denied));
    QVERIFY2(denied.contains(u"log out and log in again"_s), qPrintable(denied));

    // A device owned by another group: that group is the one to join.
    failure.ownerGroup = u"uucp"_s;
    const QString otherGroup = openFailureMessage(device, failure);
    QVERIFY2(otherGroup.contains(u"sudo adduser alice uucp"_s), qPrintable(otherGroup));

    // Neither the group nor the user known: still a command that works as typed.
    failure.ownerGroup.clear();
    failure.userName.clear();
    const QString unknown = openFailureMessage(device, failure);
    QVERIFY2(unknown.contains(u"sudo adduser $USER dialout"_s), qPrintable(unknown));

    OpenFailure busy;
    busy.error = QSerialPort::PermissionError;
    busy.reason = u"Permission error while locking the device"_s;
    busy.deviceInUse = true;
    busy.ownerGroup = u"dialout"_s;
    const QString inUse = openFailureMessage(device, busy);
    QVERIFY2(inUse.contains(u"in use by another program"_s), qPrintable(inUse));
    QVERIFY2(!inUse.contains(u"group"_s) && !inUse.contains(u"adduser"_s), qPrintable(inUse));

    OpenFailure absent;
    absent.error = QSerialPort::DeviceNotFoundError;
    absent.reason = u"No such file or directory"_s;
    const QString missing = openFailureMessage(device, absent);
    QVERIFY2(!missing.contains(u"group"_s) && !missing.contains(u"adduser"_s), qPrintable(missing));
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
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.message.contains(pty.slavePath()), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(u'"' + rcx::send::deviceOwnerGroup(pty.slavePath()) + u'"'),
             qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(u"sudo adduser "_s), qPrintable(outcome.message));
}

void TestSerialLink::echoIsReadBackAndJudged_data()
{
    QTest::addColumn<Peer>("peer");
    QTest::addColumn<Delivery>("delivery");
    QTest::addColumn<QString>("message"); // %1 is the port
    QTest::addColumn<QByteArray>("echo"); // what the peer repeats
    QTest::addColumn<int>("readAtLeast"); // of it, by the link: as far as it shows whether the echo is right
    QTest::addColumn<bool>("waitsItOut"); // the whole wait passes before the link gives up
    const QString noTower =
        u"No infrared tower answered on %1: the message was written to the port, but nothing "
        "echoed it back. Check that the tower is plugged in and switched on, and that its "
        "battery is good."_s;
    const QString wrong = u"The infrared tower on %1 echoed the message wrongly: strong light or another "
                          "transmitter nearby may disturb it."_s;
    QByteArray changed = kPacket;
    changed[5] = char(changed[5] ^ 0x01);
    QTest::newRow("tower repeats the packet: sent, nothing to say, no waiting it out")
        << Peer::Tower << Delivery::Echoed << QString() << kPacket << 9 << false;
    QTest::newRow("nothing comes back: written, told as no tower")
        << Peer::Silent << Delivery::NoEcho << noTower << QByteArray() << 0 << true;
    QTest::newRow("a changed byte comes back: told as disturbed, as soon as it differs")
        << Peer::ChangedByte << Delivery::WrongEcho << wrong << changed << 6 << false;
    QTest::newRow("only five bytes come back: told as disturbed")
        << Peer::FiveBytes << Delivery::WrongEcho << wrong << kPacket.left(5) << 5 << true;
    QTest::newRow("the echo comes after the wait: told as no tower")
        << Peer::Late << Delivery::NoEcho << noTower << QByteArray() << 0 << true;
}

void TestSerialLink::echoIsReadBackAndJudged()
{
    QFETCH(Peer, peer);
    QFETCH(Delivery, delivery);
    QFETCH(QString, message);
    QFETCH(QByteArray, echo);
    QFETCH(int, readAtLeast);
    QFETCH(bool, waitsItOut);
    PseudoTerminal pty(peer);
    QVERIFY(pty.isOpen());
    SerialLink link(pty.slavePath());
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] { ++ticks; });
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    const SendOutcome outcome = link.send(kPacket);
    const qint64 took = clock.elapsed();

    QCOMPARE(outcome.delivery, delivery);
    QVERIFY(outcome.written());
    QCOMPARE(outcome.message, message.isEmpty() ? QString() : message.arg(pty.slavePath()));
    QVERIFY2(echo.startsWith(outcome.echo) && outcome.echo.size() >= readAtLeast,
             outcome.echo.toHex(' ').constData());
    // Whatever came back, the frame went out once, whole and unchanged.
    QCOMPARE(pty.read(kPacket.size()).toHex(' '), kPacket.toHex(' '));
    QCOMPARE(link.opens(), 1);
    verifyLine(link, pty.settingsAtLastPacket());
    if (waitsItOut) {
        QVERIFY2(took >= kEchoWaitMs - 5 && took < 2000, qPrintable(QString::number(took)));
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks))); // timers ran during the wait
    } else {
        QVERIFY2(took < kEchoWaitMs, qPrintable(QString::number(took)));
    }
    QCOMPARE(pty.pending(), QByteArray());
}

void TestSerialLink::staleInputIsNoEchoOfTheNextPacket()
{
    PseudoTerminal pty(Peer::Late);
    QVERIFY(pty.isOpen());
    SerialLink link(pty.slavePath());
    QCOMPARE(link.send(kPacket).delivery, Delivery::NoEcho);
    // The late echo now waits in the port's input, where the next send finds it.
    QCOMPARE(pty.echoesSent(1, 5000), 1);
    const QByteArray other = QByteArray::fromHex("55ff00f708"
                                                 "00ff"
                                                 "f708");
    const SendOutcome outcome = link.send(other);
    QCOMPARE(outcome.delivery, Delivery::NoEcho);
    QCOMPARE(outcome.echo, QByteArray());
    QCOMPARE(pty.read(2 * kPacket.size()).toHex(' '), (kPacket + other).toHex(' '));
}

void TestSerialLink::portThatCannotBeReadBackSendsAsBefore()
{
    if (::geteuid() == 0)
        QSKIP("root may read any device, so no write-only port can be made here");
    // The link closes a port it cannot read as soon as the packet is out, so
    // the line is held full until the link has set it up and its settings
    // have been read; then everything on it is taken.
    PseudoTerminal pty(Peer::Nobody);
    QVERIFY(pty.isOpen());
    QVERIFY(pty.fill());
    QVERIFY(QFile::setPermissions(pty.slavePath(), QFileDevice::WriteOwner));
    termios held{};
    QByteArray arrived;
    std::thread holder([&] {
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            held = pty.settings();
            if (::cfgetospeed(&held) == B2400)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        while (!arrived.endsWith(kPacket) && !deadline.hasExpired())
            arrived += pty.read(1 << 16, 100);
    });
    SerialLink link(pty.slavePath());
    const SendOutcome outcome = link.send(kPacket);
    holder.join();
    QCOMPARE(outcome.delivery, Delivery::Unchecked);
    QVERIFY(outcome.ok());
    QCOMPARE(outcome.message, QString());
    QCOMPARE(arrived.right(kPacket.size()).toHex(' '), kPacket.toHex(' '));
    QCOMPARE(arrived.left(arrived.size() - kPacket.size()).count('x'), arrived.size() - kPacket.size());
    verifyLine(link, held);
}

QTEST_GUILESS_MAIN(TestSerialLink)
#include "test_serial_link.moc"
