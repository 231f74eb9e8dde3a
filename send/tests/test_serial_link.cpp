/*
 * Drives SerialLink against pseudo-terminals, plain files and /dev/null, and checks what reached
 * the far end, which line settings were in force and which sentence the user would read. The usual
 * path is to make a PseudoTerminal, build a SerialLink on its slave path, call send() and compare
 * the outcome with the bytes read from the terminal. The program has two roles: normally it runs
 * the tests, but with --send-once it makes a single send and prints the message, which one test
 * uses by starting this same program as another user. That test needs root while two others skip
 * under root, so no single run covers everything.
 */
#include "dialout_rule.h"
#include "port_failure.h"
#include "pseudo_terminal.h"
#include "qt_port_backend.h"
#include "serial_link.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <thread>

#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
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

// Nine bytes carrying message 144, the number the expected texts name. Byte 5 is 0x90 = 144 and
// 0x6f is its complement. 0xf7 + 0x90 = 0x187, whose low byte 0x87 comes next, followed by its
// complement 0x78. A change to the number must change all four last bytes and the texts in the
// echo table.
const QByteArray kPacket = QByteArray::fromHex("55ff00f708"
                                               "906f"
                                               "8778");

// The line as the terminal driver held it while the link had it open. The
// Linux pseudo-terminal clears the parity flag itself, so parity is checked
// on what the link applied instead.
void verifyLine(const SerialLink &link, const termios &line)
{
    // A failed check returns from this helper only: the test is marked as failed, but its
    // remaining lines still run.
    QVERIFY(link.lastApplied() == kRcxLine);
    QCOMPARE(::cfgetospeed(&line), speed_t(B2400));
    QCOMPARE(::cfgetispeed(&line), speed_t(B2400));
    // CSIZE is a mask of several bits, so the masked value is compared with CS8 as a whole;
    // testing for a single bit could let another character size through.
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & CSTOPB, tcflag_t(0));
    QCOMPARE(line.c_cflag & CRTSCTS, tcflag_t(0));
    // Software flow control has to be off because a packet is binary. Message 17 puts 0x11 (XON)
    // in it and message 19 puts 0x13 (XOFF); with IXON set, the driver would take those bytes out
    // of an echo and act on them.
    QCOMPARE(line.c_iflag & (IXON | IXOFF), tcflag_t(0));
}

} // namespace

// The slots share no state: each builds its own device and link, so one can be run alone or moved
// without affecting the rest.
class TestSerialLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void packetArrivesWholeAtTheLineSettings();
    void everySendReopensAndAppliesTheSettings();
    void stuckPortIsGivenUpWhileEventsGoOn();
    // Qt Test pairs a slot with its table by name: the slot ending in _data runs first and fills
    // the rows, then the test runs once for each row. Renaming one without the other leaves the
    // test without its data.
    void portThatCannotBeOpenedIsNamedWithTheReason_data();
    void portThatCannotBeOpenedIsNamedWithTheReason();
    void portInUseIsSaidToBeInUse();
    void deniedDeviceOfTheUserSaysItsModeStandsInTheWay();
    void missingOrEmptyPortListsTheSerialDevices_data();
    void missingOrEmptyPortListsTheSerialDevices();
    void deniedPortAsAnotherUserFollowsTheDeviceMode_data();
    void deniedPortAsAnotherUserFollowsTheDeviceMode();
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
    // Compared as hex text so that a mismatch prints readable bytes. The check of pending() that
    // follows catches anything sent beyond the nine bytes.
    QCOMPARE(pty.read(kPacket.size()).toHex(' '), kPacket.toHex(' '));
    QCOMPARE(pty.pending(), QByteArray());
    QCOMPARE(link.opens(), 1);
    QCOMPARE(link.lastApplied().parity, rcx::send::Parity::Odd);
    verifyLine(link, pty.settingsAtLastPacket());
}

void TestSerialLink::everySendReopensAndAppliesTheSettings()
{
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    SerialLink link(pty.slavePath());
    // Three rounds tell reopening from reuse: opens() must equal the round number, whereas a port
    // kept open would still give 1 in round 2. Because the line is scrambled before each send,
    // settings left from the round before cannot satisfy verifyLine().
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
    // With the line taking nothing, the write can never finish, so send() can only end by its own
    // time limit.
    QVERIFY(pty.stopTaking());
    SerialLink link(pty.slavePath());
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] { ++ticks; });
    // A wait of 3 seconds has room for about 30 ticks of 100 ms. Asking for 20 leaves slack for a
    // busy machine, while a send() that blocked the event loop would leave the count near 0.
    ticker.start(100);
    QElapsedTimer clock;
    clock.start();
    const SendOutcome outcome = link.send(kPacket);
    const qint64 took = clock.elapsed();
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.message.contains(pty.slavePath()), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(u"took no data for 3 seconds"_s), qPrintable(outcome.message));
    // The lower bound allows for a timer that fires slightly early, and the wide upper bound for a
    // slow machine; together they still show that the link waited about 3 seconds and then gave
    // up.
    QVERIFY2(took >= 2900 && took < 10000, qPrintable(QString::number(took)));
    QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks))); // timers ran during the wait
}

void TestSerialLink::portThatCannotBeOpenedIsNamedWithTheReason_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<DeviceFile>("file");
    QTest::addColumn<QString>("reason");
    // The folder "absent" is never created inside the temporary directory, so the open fails on
    // the path itself. The reasons in this table are the C library's English texts, so the rows
    // depend on untranslated messages.
    QTest::newRow("absent device") << u"absent/ttyS9"_s << DeviceFile::Absent
                                   << u"No such file or directory"_s;
    QTest::newRow("a plain file that is no terminal")
        << u"plain-file"_s << DeviceFile::Plain << u"is not a serial port: Inappropriate ioctl for device"_s;
    // The device column stays empty because the test takes the fixed path /dev/null for this row
    // and never looks at the name.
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
    // The file is created empty and closed at the end of this block, before the link tries the
    // path. Its size is checked after the send: anything above 0 would mean packet bytes were
    // written into a file that is no port.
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
    // A second QSerialPort in this same process plays the other program. It has to be open before
    // the send, since its opening is what creates the lock file the message is expected to quote.
    QVERIFY(otherProgram.open(QIODevice::ReadWrite));
    SerialLink link(pty.slavePath());
    const SendOutcome outcome = link.send(kPacket);
    QVERIFY(!outcome.ok());
    QCOMPARE(link.opens(), 0);
    QVERIFY2(outcome.message.contains(pty.slavePath()), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(u"in use by another program"_s), qPrintable(outcome.message));
    // The other program here is this test: its lock file names it.
    const QString lockFile = rcx::send::serialLockFile(pty.slavePath());
    QVERIFY(QFile::exists(lockFile));
    QVERIFY2(outcome.message.contains(u" Its lock file %1 names process %2 (%3) as the holder."_s.arg(
                 lockFile, QString::number(QCoreApplication::applicationPid()),
                 QFileInfo(QCoreApplication::applicationFilePath()).fileName())),
             qPrintable(outcome.message));
    QCOMPARE(pty.pending(), QByteArray());

    // Once the other program lets go, the next send goes through.
    otherProgram.close();
    // The same link object is used again on purpose: a refused open must leave nothing behind that
    // stops a later send.
    QVERIFY(link.send(kPacket).ok());
    QCOMPARE(pty.read(kPacket.size()).toHex(' '), kPacket.toHex(' '));
}

void TestSerialLink::deniedDeviceOfTheUserSaysItsModeStandsInTheWay()
{
    if (::geteuid() == 0)
        QSKIP("root may open any device, so no permission problem can be made here");
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    // Owner read alone is mode 400, the number the expected sentence quotes. The terminal is
    // already open on the master side, so the change affects only later opens of the slave path,
    // which need write access too.
    QVERIFY(QFile::setPermissions(pty.slavePath(), QFileDevice::ReadOwner));
    SerialLink link(pty.slavePath());
    const SendOutcome outcome = link.send(kPacket);
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.message.contains(pty.slavePath()), qPrintable(outcome.message));
    // The user owns the pseudo-terminal: no group to join would help.
    QVERIFY2(outcome.message.contains(
                 u"Your user owns the device, but its mode 400 does not let its owner read and write it."_s),
             qPrintable(outcome.message));
    QVERIFY2(!outcome.message.contains(u"sudo adduser "_s), qPrintable(outcome.message));
}

void TestSerialLink::missingOrEmptyPortListsTheSerialDevices_data()
{
    QTest::addColumn<bool>("emptyEntry");     // the port's entry is there, with no hardware behind it
    QTest::addColumn<QStringList>("devices"); // in the device folder; ttyS ones with hardware end in '*'
    QTest::addColumn<QString>("said");        // %1 the port, %2 the device folder
    const QString missing =
        u"The serial port %1 could not be opened: No such file or directory. Nothing was sent. send uses "
        "serial port 1, %1."_s;
    const QString empty = u"The serial port %1 could not be opened: there is no serial port hardware behind "
                          "%1. Nothing was sent."_s;
    const QString noneFound =
        u" No other serial device was found either (/dev/ttyS* with a serial port behind "
        "them, /dev/ttyUSB*, /dev/ttyACM*)."_s;
    QTest::newRow("missing, nothing else: said so")
        << false << QStringList{u"ttyS1"_s, u"ttyS2"_s, u"tty0"_s} << missing + noneFound;
    // The row fixes both choice and order. ttyS1 has no hardware and is left out; the rest come as
    // ttyS, ttyUSB, ttyACM, sorted by number, so ttyUSB2 precedes ttyUSB10 although the row lists
    // them the other way round. The command then takes the first USB adapter, ttyUSB2.
    QTest::newRow("missing, a USB adapter: listed, with the command that makes it port 1")
        << false << QStringList{u"ttyS1"_s, u"ttyS3*"_s, u"ttyUSB10"_s, u"ttyUSB2"_s, u"ttyACM0"_s}
        << missing +
               u" Serial devices found: %2/ttyS3, %2/ttyUSB2, %2/ttyUSB10, %2/ttyACM0. To use the USB serial "
               "adapter %2/ttyUSB2 as serial port 1 until the next start, run: sudo touch %1 && sudo mount "
               "--bind %2/ttyUSB2 %1"_s;
    QTest::newRow("missing, a port with hardware: listed, no command")
        << false << QStringList{u"ttyS1*"_s} << missing + u" Serial devices found: %2/ttyS1."_s;
    // A bind mount needs an existing target. Here the port's entry is already there, so the
    // command has no "touch" step, unlike the row where the port is missing.
    QTest::newRow("no hardware, a USB adapter: the command binds it over the entry")
        << true << QStringList{u"ttyUSB0"_s}
        << empty + u" Serial devices found: %2/ttyUSB0. To use the USB serial adapter %2/ttyUSB0 as "
                   "serial port 1 until the next start, run: sudo mount --bind %2/ttyUSB0 %1"_s;
    // With no devices the loop in the test creates neither folder, so this row also covers device
    // folders that do not exist at all.
    QTest::newRow("no hardware, nothing else") << true << QStringList{} << empty + noneFound;
}

void TestSerialLink::missingOrEmptyPortListsTheSerialDevices()
{
    QFETCH(bool, emptyEntry);
    QFETCH(QStringList, devices);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const rcx::send::DeviceFolders folders{dir.filePath(u"dev"_s), dir.filePath(u"class"_s)};
    // Each name is taken by value, so stripping the '*' leaves the row's list alone. Every device
    // gets an entry in both folders, and only a starred one gets a type other than 0. The USB and
    // ACM names carry type 0 too and are still expected in the list, so the type decides for ttyS
    // devices only.
    for (QString name : devices) {
        const bool hardware = name.endsWith(u'*');
        name.remove(u'*');
        QVERIFY(QDir().mkpath(folders.ttyClass + u'/' + name));
        QFile type(folders.ttyClass + u'/' + name + u"/type"_s);
        QVERIFY(type.open(QIODevice::WriteOnly));
        type.write(hardware ? "4\n" : "0\n");
        QVERIFY(QDir().mkpath(folders.dev));
        QFile device(folders.dev + u'/' + name);
        QVERIFY(device.open(QIODevice::WriteOnly));
    }
    // A pseudo-terminal whose slave was never unlocked fails to open as a
    // serial driver's entry without a port does.
    const int lockedMaster = emptyEntry ? ::posix_openpt(O_RDWR | O_NOCTTY) : -1;
    // ptsname() returns a buffer that a later call may overwrite, so its text is copied into a
    // QString at once.
    const QString port =
        emptyEntry ? QString::fromLocal8Bit(::ptsname(lockedMaster)) : folders.dev + u"/ttyS0"_s;
    SerialLink link(port, folders);
    const SendOutcome outcome = link.send(kPacket);
    // The master stays open until the send is over, because the slave's entry disappears with it
    // and the failure would then be that of a missing port.
    if (lockedMaster >= 0)
        ::close(lockedMaster);
    QCOMPARE(outcome.delivery, Delivery::NotSent);
    QCOMPARE(outcome.message, said.arg(port, folders.dev));
}

void TestSerialLink::deniedPortAsAnotherUserFollowsTheDeviceMode_data()
{
    QTest::addColumn<QString>("group"); // a name, or a number the system has no name for
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QString>("said"); // %1 the port
    const QString denied = u"The serial port %1 could not be opened: Permission denied. Nothing was sent."_s;
    // The rule names the device's own kernel name: the pseudo-terminal's here.
    const QString rules = rcx::send::testing::dialoutRule(u"nobody"_s).replace(u"\"ttyS0\""_s, u"\"%2\""_s);
    // %3 is filled by replace() on a copy while the table is built, since replace() edits in place
    // and this text serves two rows. Only %1 and %2 are left for the test to fill.
    const QString notJoined =
        u" Only root may use the port: the device belongs to the group \"%3\" (mode 660), "
        "whose members have root's powers or near them; that group should not be joined."_s;
    QTest::newRow("root:root 660: no group to join")
        << u"root"_s << 0660u << denied + QString(notJoined).replace(u"%3"_s, u"root"_s) + rules;
    QTest::newRow("root:sudo 660: never join sudo")
        << u"sudo"_s << 0660u << denied + QString(notJoined).replace(u"%3"_s, u"sudo"_s) + rules;
    QTest::newRow("root:4242 660: a group without a name")
        << u"4242"_s << 0660u
        << denied +
               u" Only root may use the port: the device belongs to the group 4242, which has no name (mode "
               "660); that group should not be joined."_s +
               rules;
    // Membership of dialout would not help here: mode 600 gives the group nothing, so the text
    // must offer the rule instead of the join command that mode 660 leads to.
    QTest::newRow("root:dialout 600: the group has no access")
        << u"dialout"_s << 0600u
        << denied +
               u" Only root may use the port: its mode 600 gives its group \"dialout\" no read and write "
               "access."_s +
               rules;
    QTest::newRow("root:dialout 660: join dialout")
        << u"dialout"_s << 0660u
        << denied +
               u" Your user must be a member of the group \"dialout\", which owns the device. To join it, "
               "run: sudo adduser nobody dialout and then log out and log in again."_s;
}

// The send runs in a child started through setpriv as the user nobody,
// without groups, so the device's owner, group and mode decide the open.
void TestSerialLink::deniedPortAsAnotherUserFollowsTheDeviceMode()
{
    QFETCH(QString, group);
    QFETCH(uint, mode);
    QFETCH(QString, said);
    if (::geteuid() != 0)
        QSKIP("only root can give the device an owner and group and start the send as another user");
    bool bareNumber = false;
    const gid_t number = gid_t(group.toUInt(&bareNumber));
    const struct group *entry = bareNumber ? nullptr : ::getgrnam(group.toLocal8Bit().constData());
    // A row needs a real group, or a number that really has no name, as the expected text says
    // which it is. getgrgid() may overwrite the storage that entry points into, but it is reached
    // only for a bare number, when entry is null.
    if ((!entry && !bareNumber) || (bareNumber && ::getgrgid(number)) || !::getpwnam("nobody"))
        QSKIP("the system has no such group (or a name for the number), or no user nobody");
    // For a name, toUInt() fails and number is 0, root's group. That 0 is never used: a name
    // without an entry has already been skipped above.
    const gid_t gid = entry ? entry->gr_gid : number;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    const QByteArray slave = QFile::encodeName(pty.slavePath());
    QCOMPARE(::chown(slave.constData(), 0, gid), 0);
    QCOMPARE(::chmod(slave.constData(), mode_t(mode)), 0);
    QProcess child;
    // The child is this program again, in its --send-once role. That role exits with 0 even when
    // the send fails, so the exit code shows only that the child ran; the printed message is what
    // judges the send.
    child.start(u"setpriv"_s, {u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s,
                               QCoreApplication::applicationFilePath(), u"--send-once"_s, pty.slavePath()});
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitCode(), 0);
    // Cuts off the five characters of "/dev/": /dev/pts/3 becomes pts/3. This name goes in for %2
    // by replace() first, so that arg() finds only %1 to fill.
    const QString kernelName = pty.slavePath().mid(int(qstrlen("/dev/")));
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(),
             QString(said).replace(u"%2"_s, kernelName).arg(pty.slavePath()));
    QCOMPARE(pty.pending(), QByteArray());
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
        u"No infrared tower answered on %1: message 144 was written to the port, but nothing "
        "echoed it back. Check that the tower is plugged in and switched on, and that its "
        "battery is good.\n\nTo send message 144 again, type 144 and press Enter."_s;
    const QString wrong =
        u"The infrared tower on %1 echoed message 144 wrongly: strong light or another "
        "transmitter nearby may disturb it.\n\nTo send message 144 again, type 144 and press "
        "Enter."_s;
    const QString fiveOfNine =
        u"Message 144 was written to %1, but only 5 of the 9 bytes came back within "
        "200 ms. A tower whose battery is low, or a USB serial adapter that holds bytes "
        "back, may cause it.\n\nTo send message 144 again, type 144 and press Enter."_s;
    QByteArray changed = kPacket;
    // Flips the lowest bit of byte 5, turning 0x90 into 0x91. The first five bytes still match, so
    // the link must have read at least six before it can call the echo wrong, hence the 6 in that
    // row.
    changed[5] = char(changed[5] ^ 0x01);
    QTest::newRow("tower repeats the packet: sent, nothing to say, no waiting it out")
        << Peer::Tower << Delivery::Echoed << QString() << kPacket << 9 << false;
    QTest::newRow("nothing comes back: written, told as no tower")
        << Peer::Silent << Delivery::NoEcho << noTower << QByteArray() << 0 << true;
    QTest::newRow("a changed byte comes back: told as disturbed, as soon as it differs")
        << Peer::ChangedByte << Delivery::WrongEcho << wrong << changed << 6 << false;
    // Five correct bytes might still be followed by the other four, so the link can judge the echo
    // short only after the full wait. A wrong byte settles the matter at once, which is why the
    // row above does not wait.
    QTest::newRow("only five bytes come back, each right: told as short, not as wrong")
        << Peer::FiveBytes << Delivery::ShortEcho << fiveOfNine << kPacket.left(5) << 5 << true;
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
    // Ticks come faster than in the stuck-port test because the echo wait is far shorter, and at
    // 100 ms too few would fit into it to prove anything.
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    const SendOutcome outcome = link.send(kPacket);
    const qint64 took = clock.elapsed();

    QCOMPARE(outcome.delivery, delivery);
    QVERIFY(outcome.written());
    QCOMPARE(outcome.message, message.isEmpty() ? QString() : message.arg(pty.slavePath()));
    // The echo must be a beginning of what the peer repeats, and long enough to justify the
    // verdict. For the changed byte, six to nine bytes pass, depending on how many had arrived
    // when the link read. Where the row expects no echo, only an empty one passes.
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
    // Carries message 0, so it differs from kPacket from byte 5 on. If the old echo were taken for
    // this packet's, the outcome would be a wrong echo; NoEcho with no bytes shows that the old
    // input was dropped.
    const QByteArray other = QByteArray::fromHex("55ff00f708"
                                                 "00ff"
                                                 "f708");
    const SendOutcome outcome = link.send(other);
    QCOMPARE(outcome.delivery, Delivery::NoEcho);
    QCOMPARE(outcome.echo, QByteArray());
    // Both packets must come out whole and in order, so dropping the old input may not cost any
    // output.
    QCOMPARE(pty.read(2 * kPacket.size()).toHex(' '), (kPacket + other).toHex(' '));
}

void TestSerialLink::portThatCannotBeReadBackSendsAsBefore()
{
    if (::geteuid() == 0)
        QSKIP("root may read any device, so no write-only port can be made here");
    // The link closes a port it cannot read as soon as the packet is out, so
    // the line takes nothing until the link has set it up and its settings
    // have been read; then it takes the packet.
    PseudoTerminal pty(Peer::Nobody);
    QVERIFY(pty.isOpen());
    QVERIFY(pty.stopTaking());
    QVERIFY(QFile::setPermissions(pty.slavePath(), QFileDevice::WriteOwner));
    termios held{};
    QByteArray arrived;
    // send() occupies the main thread until it is done, so the far end is worked from a second
    // one. Only that thread touches held and arrived until join().
    std::thread holder([&] {
        // One deadline of 5 seconds covers both loops. If the speed never shows up, the line is
        // released all the same, so the thread ends and the checks below report the failure.
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            held = pty.settings();
            if (::cfgetospeed(&held) == B2400)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pty.resumeTaking();
        // The packet may arrive in pieces, so reads are added up until all nine bytes are there or
        // the time is over.
        while (arrived.size() < kPacket.size() && !deadline.hasExpired())
            arrived += pty.read(1 << 16, 100);
    });
    SerialLink link(pty.slavePath());
    const SendOutcome outcome = link.send(kPacket);
    // Must come before the first check. A failing check returns from the test, and destroying a
    // thread that has not been joined ends the whole program; joining also makes held and arrived
    // ready to read here.
    holder.join();
    QCOMPARE(outcome.delivery, Delivery::Unchecked);
    QVERIFY(outcome.ok());
    QCOMPARE(outcome.message, QString());
    QCOMPARE(arrived.toHex(' '), kPacket.toHex(' '));
    verifyLine(link, held);
}

// Started with --send-once PORT, the program sends one packet to the port
// and prints what the person at the window would read, for the test that
// runs it as another user.
int main(int argc, char *argv[])
{
    // Looked at before Qt Test gets the arguments, since it would reject --send-once as an unknown
    // option.
    if (argc == 3 && qstrcmp(argv[1], "--send-once") == 0) {
        QCoreApplication app(argc, argv);
        SerialLink link(QString::fromLocal8Bit(argv[2]));
        // Prints the message alone, empty after a send with nothing to report. The exit code stays
        // 0 either way, so the parent has to judge by the text.
        std::fputs(link.send(kPacket).message.toUtf8().constData(), stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestSerialLink test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_serial_link.moc"
