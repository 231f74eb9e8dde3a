/*
 * Checks how lock files of other serial programs are read and how they decide whether a packet may
 * go out. The first tests feed lockFilePid and inspectLockFile with contents in several forms. The
 * next two run a whole send through SerialLink and QtPortBackend onto a pseudo-terminal, with a
 * temporary folder as the lock folder, and compare the outcome, the bytes on the line and what is
 * left at the lock's path. The last one times clearPortLock on an empty lock. Live and ended
 * process numbers come from Processes, which must be started before its numbers are used.
 */
#include "port_lock.h"
#include "pseudo_terminal.h"
#include "qt_port_backend.h"
#include "serial_link.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using rcx::send::lockFilePid;
using rcx::send::LockState;
using rcx::send::testing::PseudoTerminal;

namespace {

// The forms serial programs write a lock file in, for a process number;
// AsGiven stands for a content the test gives itself.
enum class LockForm { Uucp, NameAndUser, Qt, Binary, AsGiven };

// Builds the bytes a program would leave in its lock for this process. For 1234 the text forms
// begin with the digits, padded on the left to ten characters in the Uucp and NameAndUser forms
// and unpadded in the Qt form.
QByteArray lockContent(LockForm form, qint64 pid)
{
    switch (form) {
    case LockForm::Uucp: return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
    case LockForm::NameAndUser: return QByteArray::number(pid).rightJustified(10, ' ') + " minicom root\n";
    case LockForm::Qt: return QByteArray::number(pid) + "\nminicom\nlab-pc\n";
    case LockForm::Binary: {
        QByteArray bytes(4, '\0');
        // Writes the number in the host's byte order, as a program dumping its own int would. On a
        // little-endian machine 1234 (0x04D2) becomes D2 04 00 00.
        qToUnaligned(qint32(pid), bytes.data());
        return bytes;
    }
    case LockForm::AsGiven: break;
    }
    return {};
}

// A process that runs until the test ends, and one that has ended.
struct Processes {
    QProcess running;
    qint64 gone = 0;

    bool start()
    {
        // The program's name matters: the expected messages identify the holder as "sleep". The
        // sixty seconds only bound its life if the test is cut short.
        running.start(u"sleep"_s, {u"60"_s});
        // A shell that tells its own number and ends (a finished QProcess no
        // longer knows its number).
        QProcess ended;
        ended.start(u"sh"_s, {u"-c"_s, u"echo $$"_s});
        if (!running.waitForStarted() || !ended.waitForFinished())
            return false;
        // The shell has been waited for by now, so it does not linger as a zombie that would still
        // count as an existing process.
        gone = ended.readAllStandardOutput().trimmed().toLongLong();
        // Output that is no number converts to 0, which is reported as a failed start rather than
        // used as a process number.
        return gone > 0;
    }
    ~Processes()
    {
        // Also reached when a failed check returns early from a test. Waiting after the kill
        // collects the process before the QProcess is destroyed; if it has already ended, both
        // calls have nothing to do.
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
    void whatStandsAtTheLockDecidesTheSend_data();
    void whatStandsAtTheLockDecidesTheSend();
    void anEmptyLockJustMadeIsLookedAtAgain_data();
    void anEmptyLockJustMadeIsLookedAtAgain();
};

void TestPortLock::everyFormNamesItsProcess_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("pid");
    QTest::newRow("ten characters and a line end") << QByteArray("      1234\n") << qint64(1234);
    // Four digits are as long as the binary form, so the text reading has to win: taken as a
    // little-endian integer, these bytes would be 875770417.
    QTest::newRow("the number alone") << QByteArray("1234") << qint64(1234);
    QTest::newRow("Qt's form: number, program, host")
        << QByteArray("1234\nminicom\nlab-pc\n") << qint64(1234);
    QTest::newRow("binary") << lockContent(LockForm::Binary, 1234) << qint64(1234);
    QTest::newRow("binary PID 1") << lockContent(LockForm::Binary, 1) << qint64(1);
    // Bytes that read as text: 12345 is "90" and two NULs, 8224 two blanks.
    QTest::newRow("binary, digits in its bytes") << lockContent(LockForm::Binary, 12345) << qint64(12345);
    // 8224 is 0x2020, so on a little-endian machine its bytes are two blanks and two NULs. A
    // reader that strips blanks before it considers the binary form would lose the number.
    QTest::newRow("binary, blanks in its bytes") << lockContent(LockForm::Binary, 8224) << qint64(8224);
    // From here on 0 is the answer for "no process named", so a caller needs no separate error
    // value.
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("no number") << QByteArray("minicom\n") << qint64(0);
    // The leading 12 must not be taken for the number: the digits have to end at a blank, a line
    // end or the end of the content.
    QTest::newRow("a number run into letters") << QByteArray("12ab\n") << qint64(0);
    // Larger than 2147483647, the most a 32-bit process number can hold. Cutting it down to 32
    // bits would name some unrelated process.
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
    // Rewrites the one lock file for the given process and returns how it is judged. If the file
    // cannot be written, the result is Unreadable, which none of the comparisons below expects, so
    // the test fails instead of judging an older content.
    const auto lockedBy = [&](qint64 pid) {
        QFile file(lockFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return LockState::Unreadable;
        file.write(lockContent(form, pid));
        file.close();
        return rcx::send::inspectLockFile(rcx::send::serialLockFile(u"/dev/ttyS0"_s, {folder.path()})).state;
    };
    QCOMPARE(lockedBy(processes.running.processId()), LockState::Held);
    QCOMPARE(lockedBy(1),
             LockState::Held); // init runs, though this program may not signal it as another user
    QCOMPARE(lockedBy(processes.gone), LockState::Stale);
    // No lock was made for ttyS1, so the one for ttyS0 in the same folder must not affect it.
    QCOMPARE(rcx::send::inspectLockFile(rcx::send::serialLockFile(u"/dev/ttyS1"_s, {folder.path()})).state,
             LockState::Free);
}

void TestPortLock::anotherProgramsLockRefusesTheSendAndStays_data()
{
    // Runs over the same forms as the inspection test, so a form judged live there is also shown
    // to stop a real send.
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
    // Makes sure the lock goes into the temporary folder and not into a lock folder the system's
    // programs use.
    QVERIFY(lockFile.startsWith(folder.path()));
    const QByteArray content = lockContent(form, processes.running.processId());
    {
        // The block closes the file, and so writes out its buffer, before the link looks at it.
        QFile file(lockFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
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
    // Refused before the port was opened at all; opening a line can already change its settings or
    // control signals.
    QCOMPARE(link.opens(), 0);
    // Waits a short while for stray bytes, since a packet that did slip through could arrive a
    // little after send returns.
    QCOMPARE(pty.pending(), QByteArray());
    QFile kept(lockFile);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
    kept.close();

    processes.running.kill();
    // Needed before the second send: a killed process that has not been collected remains as a
    // zombie, and its number still exists.
    QVERIFY(processes.running.waitForFinished());
    // The same link is used again, which shows that a refusal does not leave it stuck. The stale
    // lock file is still in place at this point.
    const rcx::send::SendOutcome sent = link.send(kPacket);
    QVERIFY2(sent.ok(), qPrintable(sent.message));
    // Both sides are compared as hex text so that a mismatch can be read in the test's output.
    QCOMPARE(pty.read(kPacket.size()).toHex(' '), kPacket.toHex(' '));
}

namespace {

// What the test puts at the lock file's place.
enum class Place { Content, Fifo, LinkToFifo, LinkToZero, Folder, Dangling };
// Whose process number a lock of some form names.
enum class Holder { Running, Gone };

// What stands at a path, to tell whether it was left as it was: its kind,
// and a link's target or a file's content.
QByteArray snapshot(const QString &path)
{
    struct stat status = {};
    // lstat looks at the link itself. With stat, a link would be reported as its target and a
    // dangling one as nothing.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return "nothing";
    if (S_ISLNK(status.st_mode))
        return "link to " + QFile::encodeName(QFileInfo(path).symLinkTarget());
    // Has to come before the file is opened: opening a FIFO for reading would block until someone
    // opens it for writing.
    if (!S_ISREG(status.st_mode))
        return "kind " + QByteArray::number(status.st_mode & S_IFMT);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? "file " + file.readAll() : "unreadable";
}

// Sets up one kind of object at the lock's path and returns false if any step fails. The elsewhere
// path is used only by the two kinds whose link leads there.
bool makeLock(Place place, const QString &lockFile, const QByteArray &content, const QString &elsewhere)
{
    const QByteArray path = QFile::encodeName(lockFile);
    switch (place) {
    case Place::Content: {
        QFile file(lockFile);
        // Empty content passes too: zero bytes written equals a size of zero, and the file exists
        // from the open alone.
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }
    case Place::Fifo: return ::mkfifo(path.constData(), 0644) == 0;
    case Place::LinkToFifo:
        return ::mkfifo(QFile::encodeName(elsewhere).constData(), 0644) == 0 &&
               ::symlink(QFile::encodeName(elsewhere).constData(), path.constData()) == 0;
    case Place::LinkToZero: return ::symlink("/dev/zero", path.constData()) == 0;
    case Place::Folder: return ::mkdir(path.constData(), 0755) == 0;
    // The same link as for LinkToFifo, but nothing is made at its target, so following it fails.
    case Place::Dangling: return ::symlink(QFile::encodeName(elsewhere).constData(), path.constData()) == 0;
    }
    return false;
}

} // namespace

void TestPortLock::whatStandsAtTheLockDecidesTheSend_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<LockForm>("form");
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<QByteArray>("content"); // in the form AsGiven
    QTest::addColumn<bool>("sent");
    // Words of the message: {lock} is the lock file, {target} where a link leads, {pid} the running process.
    QTest::addColumn<QStringList>("said");
    const QList<std::pair<const char *, LockForm>> forms = {{"ten-character text", LockForm::Uucp},
                                                            {"binary", LockForm::Binary},
                                                            {"PID name user", LockForm::NameAndUser},
                                                            {"Qt's form", LockForm::Qt}};
    // Two rows for each of the four forms. They differ only in the process named, and that alone
    // must decide between a refusal and a send.
    for (const auto &[name, form] : forms) {
        QTest::addRow("%s, live: kept, its process named", name)
            << Place::Content << form << Holder::Running << QByteArray() << false
            << QStringList{
                   u"it is in use by another program"_s,
                   u"Nothing was sent. Its lock file {lock} names process {pid} (sleep) as the holder."_s};
        QTest::addRow("%s, stale: removed, the port taken", name)
            << Place::Content << form << Holder::Gone << QByteArray() << true << QStringList{};
    }
    const QString remove = u"To remove it, run: rm {lock}"_s;
    // Gives the words expected for an object that is no lock file: what it is, that nothing was
    // sent, and the command that removes it.
    const auto notALock = [&](const QString &what) {
        return QStringList{u"its lock file {lock} %1, not a lock file. Nothing was sent."_s.arg(what),
                           remove};
    };
    QTest::newRow("a FIFO: refused at once") << Place::Fifo << LockForm::AsGiven << Holder::Gone
                                             << QByteArray() << false << notALock(u"is a FIFO"_s);
    QTest::newRow("a link to a FIFO: refused at once")
        << Place::LinkToFifo << LockForm::AsGiven << Holder::Gone << QByteArray() << false
        << notALock(u"is a link to the FIFO {target}"_s);
    // /dev/zero never reports an end of file, so reading it to the end as if it were a lock would
    // not return.
    QTest::newRow("a link to /dev/zero: refused at once, never read")
        << Place::LinkToZero << LockForm::AsGiven << Holder::Gone << QByteArray() << false
        << notALock(u"is a link to the device /dev/zero"_s);
    // A folder needs rm -r, since plain rm refuses it; the advice must work as typed here as well.
    QTest::newRow("a folder: refused, named")
        << Place::Folder << LockForm::AsGiven << Holder::Gone << QByteArray() << false
        << QStringList{u"its lock file {lock} is a folder, not a lock file. Nothing was sent."_s,
                       u"To remove it, run: rm -r {lock}"_s};
    QTest::newRow("a link to nothing: no lock, removed")
        << Place::Dangling << LockForm::AsGiven << Holder::Gone << QByteArray() << true << QStringList{};
    const QStringList namesNone{u"its lock file {lock} names no process. Nothing was sent."_s,
                                u"If no program is using"_s, remove};
    QTest::newRow("empty: names no process")
        << Place::Content << LockForm::AsGiven << Holder::Gone << QByteArray() << false
        << QStringList{u"its lock file {lock} is empty: it names no process. Nothing was sent."_s, remove};
    QTest::newRow("hello: names no process")
        << Place::Content << LockForm::AsGiven << Holder::Gone << QByteArray("hello\n") << false << namesNone;
    // Zero parses as a number but names no single process. Signalling process 0 addresses the
    // caller's own process group, so an existence check made that way would find a holder every
    // time.
    QTest::newRow("PID 0: names no process") << Place::Content << LockForm::AsGiven << Holder::Gone
                                             << QByteArray("         0\n") << false << namesNone;
}

// The link's own port, with the lock folder of the test: the link answers
// at once whatever stands there, sends only when no running program holds
// the port, and leaves everything but a leftover lock as it was.
void TestPortLock::whatStandsAtTheLockDecidesTheSend()
{
    QFETCH(Place, place);
    QFETCH(LockForm, form);
    QFETCH(Holder, holder);
    QFETCH(QByteArray, content);
    QFETCH(bool, sent);
    QFETCH(QStringList, said);
    Processes processes;
    QVERIFY(processes.start());
    QTemporaryDir folder;
    // Link targets live in a folder of their own, so the lock folder holds nothing but the object
    // under test.
    QTemporaryDir elsewhere;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    const QString lockFile = rcx::send::serialLockFile(pty.slavePath(), {folder.path()});
    QVERIFY(lockFile.startsWith(folder.path()));
    const qint64 pid = holder == Holder::Running ? processes.running.processId() : processes.gone;
    const QByteArray written = form == LockForm::AsGiven ? content : lockContent(form, pid);
    const QString target = elsewhere.filePath(u"target"_s);
    QVERIFY(makeLock(place, lockFile, written, target));
    // Taken before the send, as the reference for the check that a refused send changes nothing.
    const QByteArray before = snapshot(lockFile);
    rcx::send::SerialLink link(pty.slavePath(), {},
                               std::make_unique<rcx::send::QtPortBackend>(QStringList{folder.path()}));
    QElapsedTimer clock;
    clock.start();
    const rcx::send::SendOutcome outcome = link.send(kPacket);
    // Catches a send that blocks on a FIFO or reads without end, and leaves room for the short
    // wait that a freshly made empty lock calls for.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    if (sent) {
        QVERIFY2(outcome.ok(), qPrintable(outcome.message));
        QCOMPARE(pty.read(kPacket.size()).toHex(' '), kPacket.toHex(' '));
        // The link still exists here, so this requires both that the leftover is gone and that no
        // new lock stands in its place after the send.
        QCOMPARE(snapshot(lockFile), QByteArray("nothing"));
        return;
    }
    QCOMPARE(outcome.delivery, rcx::send::Delivery::NotSent);
    QVERIFY2(outcome.message.startsWith(u"The serial port %1 could not be opened: "_s.arg(pty.slavePath())),
             qPrintable(outcome.message));
    // Taken by value because replace changes the string in place, while the row's list stays as it
    // was.
    for (QString words : said) {
        words.replace(u"{lock}"_s, lockFile).replace(u"{target}"_s, target);
        words.replace(u"{pid}"_s, QString::number(processes.running.processId()));
        QVERIFY2(outcome.message.contains(words), qPrintable(outcome.message + u"\nlacks: "_s + words));
    }
    QCOMPARE(link.opens(), 0);
    QCOMPARE(pty.pending(), QByteArray());
    QCOMPARE(snapshot(lockFile), before);
}

void TestPortLock::anEmptyLockJustMadeIsLookedAtAgain_data()
{
    QTest::addColumn<bool>("written"); // the process number comes a little after the file
    QTest::addColumn<LockState>("state");
    QTest::newRow("written meanwhile: held by its process") << true << LockState::Held;
    QTest::newRow("still empty: names no process") << false << LockState::NamesNoProcess;
}

// A program makes its lock and writes its number into it a little later:
// an empty lock of a moment ago is judged once the moment has passed.
void TestPortLock::anEmptyLockJustMadeIsLookedAtAgain()
{
    QFETCH(bool, written);
    QFETCH(LockState, state);
    QTemporaryDir folder;
    const QString lockFile = rcx::send::serialLockFile(u"/dev/ttyS0"_s, {folder.path()});
    QFile file(lockFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    std::thread writer;
    if (written) {
        // Sleeps for a fifth of the moment, so the number arrives while the lock is still being
        // given time. It names this test's own process, which is certainly running.
        writer = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(rcx::send::kLockWriteMomentMs / 5));
            file.write(lockContent(LockForm::Uucp, ::getpid()));
            // The file stays open, so without a flush the number would remain in QFile's buffer,
            // unseen by the reader.
            file.flush();
        });
    }
    QElapsedTimer clock;
    clock.start();
    const rcx::send::PortLock lock = rcx::send::clearPortLock(u"/dev/ttyS0"_s, {folder.path()});
    // Joined before the first comparison, since a failing one returns from the function, and
    // destroying a thread that is still joinable ends the program.
    if (writer.joinable())
        writer.join();
    QCOMPARE(lock.state, state);
    // The lower bound proves that the empty lock was not judged on first sight; half the moment
    // leaves slack for timing. The upper bound shows that the wait ends even if nothing is ever
    // written.
    QVERIFY2(clock.elapsed() >= rcx::send::kLockWriteMomentMs / 2 && clock.elapsed() < 3000,
             qPrintable(QString::number(clock.elapsed())));
    // Holds for both rows: a lock that names no process keeps the port closed just as a held one
    // does.
    QCOMPARE(lock.refusesPort(), true);

    // An empty lock older than the moment is judged at once.
    QVERIFY(file.resize(0));
    // Has to follow the resize, which itself may renew the modification time. Ten seconds back
    // puts the file well past the moment.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
    file.close();
    clock.restart();
    QCOMPARE(rcx::send::clearPortLock(u"/dev/ttyS0"_s, {folder.path()}).state, LockState::NamesNoProcess);
    // The counterpart of the lower bound above: an answer in under half the moment means that no
    // waiting took place.
    QVERIFY2(clock.elapsed() < rcx::send::kLockWriteMomentMs / 2,
             qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(TestPortLock)
#include "test_port_lock.moc"
