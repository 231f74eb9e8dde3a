// How the result file behaves when the place it goes to fails: a read-only
// folder, a full disk, a folder the writer may not add to, links and things
// that are not regular files. Cases that mount run in a private mount
// namespace of this test process, so nothing outside it sees the mounts.
#include "file_system_faults.h"
#include "result_file.h"
#include "window_test.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

using namespace rcx;
using namespace rcx::testing;

namespace {

bool remountReadOnly(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (mount(path.constData(), path.constData(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return false;
    return mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool isReadOnlyMount(const char *path)
{
    struct statvfs info = {};
    return statvfs(path, &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

bool mountTmpfs(const QString &folder, const char *options)
{
    const QByteArray path = QFile::encodeName(folder);
    return mount("tmpfs", path.constData(), "tmpfs", 0, options) == 0;
}

bool mountTinyTmpfs(const QString &folder)
{
    return mountTmpfs(folder, "size=16k");
}

// A working directory entered before a mount on it still is the folder
// underneath: enter it again, so that the bare name result.log goes through
// the mount as it does for a program started there. Being inside, the test
// detaches the mount when done.
bool enterMountedFolder(const QString &folder)
{
    return QDir::setCurrent(folder);
}

} // namespace

class TestResultFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void readOnlyFolderFailsAndKeepsTheOldResult();
    void fullDiskFailsAndKeepsTheOldResult_data();
    void fullDiskFailsAndKeepsTheOldResult();
    void unwritableFolderWithWritableFileIsRewrittenInPlace();
    void inPlaceRewriteNeverShowsATornLine();
    void appendOnlyFolderLeavesNothingBehind_data();
    void appendOnlyFolderLeavesNothingBehind();
    void nameSwappedToALinkNeverReplacesTheFifo();
    void removedWorkingDirectoryIsNamed();
    void symbolicLinkIsFollowedAndReplacedWhole();
    void linkIsFollowedToARegularFileOrANewOne_data();
    void linkIsFollowedToARegularFileOrANewOne();
    void notARegularFileIsRefusedAndLeftAlone_data();
    void notARegularFileIsRefusedAndLeftAlone();
    void linkLoopIsRefusedAndKept();
    void pollingReaderSeesOnlyWholeLines();

private:
    bool m_inPrivateNamespace = false;
};

#define REQUIRE_PRIVATE_MOUNT_NAMESPACE()                                                                    \
    do {                                                                                                     \
        if (!m_inPrivateNamespace)                                                                           \
            QSKIP("needs a private mount namespace (run as root)");                                          \
    } while (false)

void TestResultFaults::initTestCase()
{
    m_inPrivateNamespace = enterPrivateMountNamespace();
}

void TestResultFaults::readOnlyFolderFailsAndKeepsTheOldResult()
{
    REQUIRE_PRIVATE_MOUNT_NAMESPACE();
    WorkingDirectory dir;
    dir.write(u"result.log"_s, "older\r\n");
    QVERIFY(remountReadOnly(dir.path()));
    QVERIFY(enterMountedFolder(dir.path()));
    const ResultWrite write = writeResultLine(u"yes"_s, ResultPlace::WorkingDirectory);
    QVERIFY(!write.ok);
    QVERIFY(!write.reason.isEmpty());
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("older\r\n"));
    QVERIFY(umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH) == 0);
}

void TestResultFaults::fullDiskFailsAndKeepsTheOldResult_data()
{
    QTest::addColumn<QString>("text");
    // Every program writes a line this short: it fits any buffer, so only a
    // write that reaches the system before the rename sees the disk is full.
    QTest::newRow("short line, as sample writes") << u"yes"_s;
    QTest::newRow("short line, as keyboard writes") << u"up"_s;
    QTest::newRow("CR LF alone, keyboard's other keys") << QString();
    QTest::newRow("long line of 8 KiB") << QString(8192, u'x');
}

void TestResultFaults::fullDiskFailsAndKeepsTheOldResult()
{
    REQUIRE_PRIVATE_MOUNT_NAMESPACE();
    QFETCH(QString, text);
    WorkingDirectory dir;
    QVERIFY(mountTinyTmpfs(dir.path()));
    QVERIFY(enterMountedFolder(dir.path()));
    dir.write(u"result.log"_s, "older\r\n");
    // Fill what is left of the disk.
    QFile filler(dir.filePath(u"filler"_s));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(1024, 'f');
    while (filler.write(block) == block.size()) {
    }
    filler.close();

    const ResultWrite write = writeResultLine(text, ResultPlace::WorkingDirectory);
    QVERIFY(!write.ok);
    QCOMPARE(write.path, dir.filePath(u"result.log"_s));
    QVERIFY2(write.reason.contains(u"No space left on device"_s), qPrintable(write.reason));
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("older\r\n"));
    QCOMPARE(namesIn(dir.path()), (QStringList{u"filler"_s, u"result.log"_s}));
    QVERIFY(umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH) == 0);
}

// A folder that takes no new file while result.log itself is writable: the
// line cannot replace the file whole, so it is written over the old one in
// place and the host still gets its result. Root ignores the folder's mode,
// so the writer runs as a separate process without privileges.
void TestResultFaults::unwritableFolderWithWritableFileIsRewrittenInPlace()
{
    WorkingDirectory dir;
    dir.write(u"result.log"_s, "older and longer\r\n");
    QVERIFY(QFile::setPermissions(dir.filePath(u"result.log"_s), QFile::ReadOwner | QFile::WriteOwner |
                                                                     QFile::ReadGroup | QFile::ReadOther));
    const QFile::Permissions readAndEnter = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(dir.path(), readAndEnter));

    QString program = QString::fromLocal8Bit(RESULT_LINE_WRITER);
    QStringList arguments{u"yes"_s};
    if (geteuid() == 0) {
        // Root without any capability: the folder's and the file's modes apply.
        arguments = QStringList{u"--bounding-set=-all"_s, u"--inh-caps=-all"_s, u"--"_s, program} + arguments;
        program = u"setpriv"_s;
    }
    QProcess writer;
    writer.setWorkingDirectory(dir.path());
    writer.start(program, arguments);
    const bool finished = writer.waitForFinished(30000);
    // The folder still refuses a new file to the writer: the proof that it had to write in place.
    QVERIFY(!QFileInfo(dir.path()).permissions().testFlag(QFile::WriteOwner));
    QFile::setPermissions(dir.path(), readAndEnter | QFile::WriteOwner);
    if (writer.error() == QProcess::FailedToStart)
        QSKIP("needs setpriv to run the writer without root's privileges");
    QVERIFY(finished);
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
    QVERIFY2(writer.exitCode() == 0, qPrintable(u"exit code %1, stdout: %2"_s.arg(writer.exitCode())
                                                    .arg(QString::fromLocal8Bit(lines.value(1)))));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(QString::fromLocal8Bit(lines.at(0)), dir.filePath(u"result.log"_s));
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("yes\r\n"));
    QCOMPARE(namesIn(dir.path()), QStringList{u"result.log"_s});
}

// An immutable folder (chattr +i) takes no new name, yet the files in it stay
// writable: the in-place rewrite as root. A reader polling the file must never
// find its first line empty or torn, nor anything but blanks after it (no zero
// bytes, no part of an older line).
void TestResultFaults::inPlaceRewriteNeverShowsATornLine()
{
    REQUIRE_PRIVATE_MOUNT_NAMESPACE();
    WorkingDirectory dir;
    QVERIFY(mountTmpfs(dir.path(), "size=64k"));
    QVERIFY(enterMountedFolder(dir.path()));
    const QString path = dir.filePath(u"result.log"_s);
    QVERIFY(writeResultFile(u"stop"_s, path).ok);
    if (!setFolderFlag(dir.path(), FS_IMMUTABLE_FL, true))
        QSKIP("needs a file system that takes chattr +i");
    QVERIFY(!QFile(dir.filePath(u"new"_s)).open(QIODevice::WriteOnly));

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    QByteArray torn;
    const QList<QByteArray> words{"up", "", "stop", "right"};
    // The host reads its line in one read, as here: several reads of a file
    // rewritten in place between them could join parts of different lines.
    const QByteArray name = QFile::encodeName(path);
    // A read that overlaps a step may join bytes of two contents (the system
    // does not order a read against a write), or find zero bytes where the cut
    // just took the end away; such a moment is over at once, so only a content
    // two reads in a row agree on is judged.
    std::thread reader([&] {
        QByteArray previous;
        while (!done) {
            QByteArray bytes(4096, Qt::Uninitialized);
            const int fd = ::open(name.constData(), O_RDONLY);
            const ssize_t length = fd >= 0 ? ::read(fd, bytes.data(), size_t(bytes.size())) : -1;
            if (fd >= 0)
                ::close(fd);
            bytes = length >= 0 ? bytes.left(length) : QByteArray("(missing)");
            if (std::exchange(previous, bytes) != bytes)
                continue;
            ++reads;
            const qsizetype end = bytes.indexOf("\r\n");
            const bool whole = end >= 0 && words.contains(bytes.left(end));
            const bool blanksAfter =
                whole && std::all_of(bytes.cbegin() + end + 2, bytes.cend(), [](char c) { return c == ' '; });
            if (!blanksAfter && torn.isEmpty())
                torn = bytes;
        }
    });
    bool allWritten = true;
    for (int i = 0; i < 5000; ++i)
        allWritten = writeResultFile(QString::fromLatin1(words[i % 4]), path).ok && allWritten;
    done = true;
    reader.join();
    QVERIFY(setFolderFlag(dir.path(), FS_IMMUTABLE_FL, false));
    QVERIFY(allWritten);
    QVERIFY2(torn.isEmpty(), torn.toHex(' ').constData());
    QVERIFY(reads > 100);
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("right\r\n"));
    QCOMPARE(namesIn(dir.path()), QStringList{u"result.log"_s});
    QVERIFY(umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH) == 0);
}

void TestResultFaults::appendOnlyFolderLeavesNothingBehind_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QByteArray>("after"); // result.log's bytes afterwards
    QTest::addColumn<QString>("reason");   // empty: the write succeeds
    QTest::newRow("existing result.log cannot be replaced")
        << true << QByteArray("older\r\n") << u"Operation not permitted"_s;
    QTest::newRow("a new result.log is made") << false << QByteArray("yes\r\n") << QString();
}

// An append-only folder (chattr +a) takes new names but lets none be renamed
// or removed: a replacement must fail before it makes anything there.
void TestResultFaults::appendOnlyFolderLeavesNothingBehind()
{
    REQUIRE_PRIVATE_MOUNT_NAMESPACE();
    QFETCH(bool, existing);
    QFETCH(QByteArray, after);
    QFETCH(QString, reason);
    WorkingDirectory dir;
    QVERIFY(mountTmpfs(dir.path(), "size=64k"));
    QVERIFY(enterMountedFolder(dir.path()));
    if (existing)
        dir.write(u"result.log"_s, "older\r\n");
    if (!setFolderFlag(dir.path(), FS_APPEND_FL, true))
        QSKIP("needs a file system that takes chattr +a");
    const ResultWrite write = writeResultLine(u"yes"_s, ResultPlace::WorkingDirectory);
    QVERIFY(setFolderFlag(dir.path(), FS_APPEND_FL, false));
    QCOMPARE(write.ok, reason.isEmpty());
    QCOMPARE(write.reason, reason);
    QCOMPARE(dir.read(u"result.log"_s), after);
    QCOMPARE(namesIn(dir.path()), QStringList{u"result.log"_s});
    QVERIFY(umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH) == 0);
}

// A second thread swaps result.log between a regular file and a link to a
// FIFO while lines are written: whatever the writer found is what it acts on,
// so the FIFO is never replaced and no write waits on it.
void TestResultFaults::nameSwappedToALinkNeverReplacesTheFifo()
{
    WorkingDirectory dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(u"fifo"_s));
    const QByteArray result = QFile::encodeName(dir.filePath(u"result.log"_s));
    const QByteArray asLink = QFile::encodeName(dir.filePath(u"swap-link"_s));
    const QByteArray asFile = QFile::encodeName(dir.filePath(u"swap-file"_s));
    QVERIFY(mkfifo(fifo.constData(), 0644) == 0);
    const Node fifoNode = nodeAt(dir.filePath(u"fifo"_s));

    std::atomic<bool> done{false};
    std::thread swapper([&] {
        for (int i = 0; !done; ++i) {
            if (i % 2 == 0) {
                ::symlink(fifo.constData(), asLink.constData());
                ::rename(asLink.constData(), result.constData());
            } else {
                const int fd = ::open(asFile.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
                if (fd >= 0)
                    ::close(fd);
                ::rename(asFile.constData(), result.constData());
            }
        }
    });
    int written = 0;
    int refused = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        const ResultWrite write = writeResultLine(u"up"_s, ResultPlace::WorkingDirectory);
        (write.ok ? written : refused) += 1;
        if (!(nodeAt(dir.filePath(u"fifo"_s)) == fifoNode))
            break;
    }
    done = true;
    swapper.join();
    QVERIFY(nodeAt(dir.filePath(u"fifo"_s)) == fifoNode);
    QVERIFY2(written > 10 && refused > 10, qPrintable(u"%1 written, %2 refused"_s.arg(written).arg(refused)));
    const QStringList left = namesIn(dir.path());
    for (const QString &name : left)
        QVERIFY2(name == u"fifo"_s || name == u"result.log"_s || name.startsWith(u"swap-"_s),
                 qPrintable(name));
}

// A working directory removed under the program: the message names the folder it was and the system's reason.
void TestResultFaults::removedWorkingDirectoryIsNamed()
{
    WorkingDirectory dir;
    const QString gone = dir.filePath(u"gone"_s);
    QVERIFY(QDir().mkdir(gone));
    QVERIFY(QDir::setCurrent(gone));
    QVERIFY(QDir().rmdir(gone));
    const ResultWrite write = writeResultLine(u"up"_s, ResultPlace::WorkingDirectory);
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(!write.ok);
    QCOMPARE(write.path, gone + u"/result.log"_s);
    QCOMPARE(write.reason, u"No such file or directory"_s);
}

void TestResultFaults::symbolicLinkIsFollowedAndReplacedWhole()
{
    WorkingDirectory dir;
    dir.write(u"target.txt"_s, "older and longer\r\n");
    QVERIFY(QFile::link(dir.filePath(u"target.txt"_s), dir.filePath(u"result.log"_s)));
    QVERIFY(writeResultLine(u"3"_s, ResultPlace::WorkingDirectory).ok);
    QVERIFY(QFileInfo(dir.filePath(u"result.log"_s)).isSymLink());
    QCOMPARE(dir.read(u"target.txt"_s), QByteArray("3\r\n"));
}

void TestResultFaults::linkIsFollowedToARegularFileOrANewOne_data()
{
    QTest::addColumn<QByteArray>("older"); // the target's bytes before; null: no target yet
    QTest::addColumn<QString>("linkText"); // what the link says, relative to the working directory
    QTest::newRow("link to a regular file in another folder")
        << QByteArray("older\r\n") << "elsewhere/kept.txt";
    QTest::newRow("link to a link to a regular file") << QByteArray("older\r\n") << "second-link";
    QTest::newRow("dangling link: the target is made") << QByteArray() << "elsewhere/kept.txt";
}

void TestResultFaults::linkIsFollowedToARegularFileOrANewOne()
{
    QFETCH(QByteArray, older);
    QFETCH(QString, linkText);
    WorkingDirectory dir;
    QVERIFY(QDir(dir.path()).mkdir(u"elsewhere"_s));
    if (!older.isNull())
        dir.write(u"elsewhere/kept.txt"_s, older);
    // A relative link, read from the link's own folder.
    QVERIFY(QFile::link(u"elsewhere/kept.txt"_s, dir.filePath(u"second-link"_s)));
    QVERIFY(QFile::link(linkText, dir.filePath(u"result.log"_s)));

    const ResultWrite write = writeResultLine(u"2"_s, ResultPlace::WorkingDirectory);
    QVERIFY2(write.ok, qPrintable(write.reason));
    QCOMPARE(dir.read(u"elsewhere/kept.txt"_s), QByteArray("2\r\n"));
    // The link itself is kept as it was.
    QCOMPARE(QFileInfo(dir.filePath(u"result.log"_s)).symLinkTarget(), dir.filePath(linkText));
    // The temporary file was made beside the target and renamed there.
    QCOMPARE(namesIn(dir.filePath(u"elsewhere"_s)), QStringList{u"kept.txt"_s});
    QCOMPARE(namesIn(dir.path()), (QStringList{u"elsewhere"_s, u"result.log"_s, u"second-link"_s}));
}

namespace {

enum class Thing { Fifo, CharacterDevice, Folder, RealDevNull };

} // namespace

Q_DECLARE_METATYPE(Thing)

void TestResultFaults::notARegularFileIsRefusedAndLeftAlone_data()
{
    QTest::addColumn<Thing>("thing");
    QTest::addColumn<bool>("throughLink"); // result.log links to the thing, else it is the thing
    QTest::newRow("result.log is a FIFO") << Thing::Fifo << false;
    QTest::newRow("link to a FIFO") << Thing::Fifo << true;
    QTest::newRow("result.log is a character device") << Thing::CharacterDevice << false;
    QTest::newRow("link to a character device") << Thing::CharacterDevice << true;
    QTest::newRow("link to a folder") << Thing::Folder << true;
    QTest::newRow("link to /dev/null") << Thing::RealDevNull << true;
}

void TestResultFaults::notARegularFileIsRefusedAndLeftAlone()
{
    QFETCH(Thing, thing);
    QFETCH(bool, throughLink);
    WorkingDirectory dir;
    const QString result = dir.filePath(u"result.log"_s);
    QString target = throughLink ? dir.filePath(u"thing"_s) : result;
    const QByteArray targetName = QFile::encodeName(target);
    switch (thing) {
    case Thing::Fifo: QVERIFY(mkfifo(targetName.constData(), 0644) == 0); break;
    case Thing::CharacterDevice:
        // The numbers of /dev/null: a node made here, so nothing of the system is at stake.
        if (mknod(targetName.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root");
        break;
    case Thing::Folder: QVERIFY(QDir().mkdir(target)); break;
    case Thing::RealDevNull:
        // Within this namespace /dev is read-only, so even a writer that would
        // replace the node cannot touch the system's /dev/null.
        REQUIRE_PRIVATE_MOUNT_NAMESPACE();
        if (!remountReadOnly(u"/dev"_s) || !isReadOnlyMount("/dev/null"))
            QSKIP("needs /dev read-only in this namespace");
        target = u"/dev/null"_s;
        break;
    }
    if (throughLink)
        QVERIFY(QFile::link(target, result));
    const Node before = nodeAt(target);
    QVERIFY(before.type != 0);

    // Opening a FIFO for writing would wait for a reader: the write must end
    // without one, or the window that called it would hang.
    auto pending = std::async(std::launch::async,
                              [] { return writeResultLine(u"yes"_s, ResultPlace::WorkingDirectory); });
    if (pending.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Let a writer blocked on the FIFO go, so that the test can end.
        const int reader = open(targetName.constData(), O_RDONLY | O_NONBLOCK);
        pending.wait();
        if (reader >= 0)
            close(reader);
        QFAIL("the write blocked");
    }
    const ResultWrite write = pending.get();
    if (thing == Thing::RealDevNull)
        umount2("/dev", MNT_DETACH);

    QVERIFY(!write.ok);
    QCOMPARE(write.path, result);
    QVERIFY2(write.reason.contains(u"not a regular file"_s, Qt::CaseInsensitive), qPrintable(write.reason));
    if (throughLink)
        QVERIFY2(write.reason.contains(target), qPrintable(write.reason));
    QVERIFY(nodeAt(target) == before);
    if (throughLink)
        QCOMPARE(QFileInfo(result).symLinkTarget(), target);
    QCOMPARE(nodeAt(u"/dev/null"_s).type, mode_t(S_IFCHR));
    // Nothing was added beside result.log.
    QStringList names{u"result.log"_s};
    if (throughLink && thing != Thing::RealDevNull)
        names.append(u"thing"_s);
    QCOMPARE(namesIn(dir.path()), names);
}

void TestResultFaults::linkLoopIsRefusedAndKept()
{
    WorkingDirectory dir;
    const QString result = dir.filePath(u"result.log"_s);
    QVERIFY(QFile::link(u"other.log"_s, result));
    QVERIFY(QFile::link(u"result.log"_s, dir.filePath(u"other.log"_s)));
    const ResultWrite write = writeResultLine(u"yes"_s, ResultPlace::WorkingDirectory);
    QVERIFY(!write.ok);
    QCOMPARE(write.path, result);
    QVERIFY2(write.reason.contains(u"symbolic links"_s), qPrintable(write.reason));
    QCOMPARE(QFileInfo(result).symLinkTarget(), dir.filePath(u"other.log"_s));
    QCOMPARE(namesIn(dir.path()), (QStringList{u"other.log"_s, u"result.log"_s}));
}

void TestResultFaults::pollingReaderSeesOnlyWholeLines()
{
    WorkingDirectory dir;
    const QString path = dir.filePath(u"result.log"_s);
    QVERIFY(writeResultFile(u"stop"_s, path).ok);

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    QByteArray torn;
    std::thread reader([&] {
        while (!done) {
            QFile file(path);
            // The rename replaces the file in one step: it is never missing.
            const QByteArray bytes =
                file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
            ++reads;
            if (bytes != "up\r\n" && bytes != "stop\r\n" && bytes != "\r\n" && torn.isEmpty())
                torn = bytes;
        }
    });
    const QString words[] = {u"up"_s, u""_s, u"stop"_s};
    bool allWritten = true;
    for (int i = 0; i < 10000; ++i)
        allWritten = writeResultFile(words[i % 3], path).ok && allWritten;
    done = true;
    reader.join();
    QVERIFY(allWritten);
    QVERIFY2(torn.isEmpty(), torn.toHex(' ').constData());
    QVERIFY(reads > 100);
}

QTEST_GUILESS_MAIN(TestResultFaults)
#include "test_result_faults.moc"
