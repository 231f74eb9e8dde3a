/*
 * Checks how a lock file left by another serial program is read and obeyed. lockFilePid() gets the
 * process number out of the file's bytes, liveLockFile() gives the path of a device's lock if its
 * process still runs, and SerialLink refuses to send while it does. A real child process serves as
 * the holder and a pseudo terminal as the port. Locks are kept in a temporary folder that is
 * passed to the calls, so the tests do not write among the machine's own locks.
 */
#include "port_lock.h"
#include "pseudo_terminal.h"
#include "qt_port_backend.h"
#include "serial_link.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;
using rcx::send::lockFilePid;
using rcx::send::testing::PseudoTerminal;

namespace {

// The forms serial programs write a lock file in, for a process number.
enum class LockForm { Uucp, Qt, Binary };

// Gives the bytes one form holds. For 1234, Uucp is six blanks, the digits and a line end, eleven
// bytes in all; Binary is a four-byte integer in the machine's own byte order.
QByteArray lockContent(LockForm form, qint64 pid)
{
    switch (form) {
    case LockForm::Uucp: return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
    case LockForm::Qt: return QByteArray::number(pid) + "\nminicom\nlab-pc\n";
    case LockForm::Binary: {
        QByteArray bytes(4, '\0');
        qToUnaligned(qint32(pid), bytes.data());
        return bytes;
    }
    }
    return {};
}

// A process that runs until the test ends, and one that has ended.
struct Processes {
    QProcess running;
    qint64 gone = 0;

    bool start()
    {
        running.start(u"sleep"_s, {u"60"_s});
        QProcess ended;
        ended.start(u"true"_s, QStringList{});
        if (!running.waitForStarted() || !ended.waitForFinished())
            return false;
        gone = ended.processId() > 0 ? ended.processId() : 0;
        return true;
    }
    // This body runs before the members go, so the child is ended and waited for before its
    // QProcess is destroyed.
    ~Processes()
    {
        running.kill();
        running.waitForFinished();
    }
};

const QByteArray kPacket = QByteArray::fromHex("55ff00f70809f600ff");

} // namespace

class TestPortLock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyFormNamesItsProcess_data();
    void everyFormNamesItsProcess();
    void aLockIsLiveWhileItsProcessRuns_data();
    void aLockIsLiveWhileItsProcessRuns();
    void anotherProgramsLockRefusesTheSendAndStays_data();
    void anotherProgramsLockRefusesTheSendAndStays();
};

void TestPortLock::everyFormNamesItsProcess_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("pid");
    QTest::newRow("ten characters and a line end") << QByteArray("      1234\n") << qint64(1234);
    // Four bytes long, just as the binary form is, so length alone cannot choose between them;
    // here all four are digits and the content is text.
    QTest::newRow("the number alone") << QByteArray("1234") << qint64(1234);
    QTest::newRow("Qt's form: number, program, host")
        << QByteArray("1234\nminicom\nlab-pc\n") << qint64(1234);
    QTest::newRow("binary") << lockContent(LockForm::Binary, 1234) << qint64(1234);
    QTest::newRow("binary PID 1") << lockContent(LockForm::Binary, 1) << qint64(1);
    // Bytes that read as text: 12345 is "90" and two NULs, 8224 two blanks.
    QTest::newRow("binary, digits in its bytes") << lockContent(LockForm::Binary, 12345) << qint64(12345);
    // 8224 is 0x2020. On a little-endian machine its bytes are two blanks and two NULs, in which a
    // reader of text would find no number.
    QTest::newRow("binary, blanks in its bytes") << lockContent(LockForm::Binary, 8224) << qint64(8224);
    // 0 stands for no process, here and in the rows below.
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("no number") << QByteArray("minicom\n") << qint64(0);
    QTest::newRow("a number run into letters") << QByteArray("12ab\n") << qint64(0);
    // Eleven digits, more than a signed 32-bit number can hold (2147483647). The answer must be 0
    // and not a wrapped value.
    QTest::newRow("beyond a process number") << QByteArray("99999999999\n") << qint64(0);
}

void TestPortLock::everyFormNamesItsProcess()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, pid);
    QCOMPARE(lockFilePid(content), pid);
}

void TestPortLock::aLockIsLiveWhileItsProcessRuns_data()
{
    QTest::addColumn<LockForm>("form");
    QTest::newRow("ten-character text") << LockForm::Uucp;
    QTest::newRow("Qt's form, naming another program") << LockForm::Qt;
    QTest::newRow("binary") << LockForm::Binary;
}

void TestPortLock::aLockIsLiveWhileItsProcessRuns()
{
    QFETCH(LockForm, form);
    Processes processes;
    QVERIFY(processes.start());
    QTemporaryDir folder;
    const QString lockFile = folder.filePath(u"LCK..ttyS0"_s);
    // Overwrites the same file for each process number, then asks for a live lock. A failed open
    // gives a word that matches neither expected answer, so it cannot pass unnoticed.
    const auto lockedBy = [&](qint64 pid) {
        QFile file(lockFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("unwritable");
        file.write(lockContent(form, pid));
        file.close();
        return rcx::send::liveLockFile(u"/dev/ttyS0"_s, {folder.path()});
    };
    QCOMPARE(lockedBy(processes.running.processId()), lockFile);
    QCOMPARE(lockedBy(1), lockFile); // init runs, though this program may not signal it as another user
    QCOMPARE(lockedBy(processes.gone), QString());
    QCOMPARE(rcx::send::liveLockFile(u"/dev/ttyS1"_s, {folder.path()}), QString());
}

void TestPortLock::anotherProgramsLockRefusesTheSendAndStays_data()
{
    aLockIsLiveWhileItsProcessRuns_data();
}

// The link's own port, with the lock folder of the test: a live lock keeps
// everything off the line and is left as it was; once its process is gone,
// the send goes through.
void TestPortLock::anotherProgramsLockRefusesTheSendAndStays()
{
    QFETCH(LockForm, form);
    Processes processes;
    QVERIFY(processes.start());
    QTemporaryDir folder;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    const QString lockFile = rcx::send::serialLockFile(pty.slavePath(), {folder.path()});
    QVERIFY(lockFile.startsWith(folder.path()));
    const QByteArray content = lockContent(form, processes.running.processId());
    {
        QFile file(lockFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The backend gets the folder the lock was written to; given another, it would not find this
    // lock and the port would seem free.
    rcx::send::SerialLink link(pty.slavePath(), {},
                               std::make_unique<rcx::send::QtPortBackend>(QStringList{folder.path()}));
    const rcx::send::SendOutcome refused = link.send(kPacket);
    QCOMPARE(refused.delivery, rcx::send::Delivery::NotSent);
    const QString holder = u"process %1 (sleep)"_s.arg(processes.running.processId());
    QVERIFY2(refused.message.startsWith(u"The serial port %1 could not be opened: it is in use by another "
                                        "program"_s.arg(pty.slavePath())),
             qPrintable(refused.message));
    QVERIFY2(refused.message.contains(
                 u"Nothing was sent. Its lock file %1 names %2 as the holder."_s.arg(lockFile, holder)),
             qPrintable(refused.message));
    // No open and no byte on the line: the lock is judged before the port is used.
    QCOMPARE(link.opens(), 0);
    QCOMPARE(pty.pending(), QByteArray());
    QFile kept(lockFile);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
    kept.close();

    processes.running.kill();
    // Waiting also reaps the child; until then its process number would still count as taken.
    QVERIFY(processes.running.waitForFinished());
    // The test has not removed the lock file, but its process is gone. The same link is used
    // again, so a refusal must leave nothing behind that blocks the next send.
    const rcx::send::SendOutcome sent = link.send(kPacket);
    QVERIFY2(sent.ok(), qPrintable(sent.message));
    QCOMPARE(pty.read(kPacket.size()).toHex(' '), kPacket.toHex(' '));
}

QTEST_GUILESS_MAIN(TestPortLock)
#include "test_port_lock.moc"
