// How the result file behaves when the place it goes to fails: a read-only
// folder, a full disk, a link. Each case runs in a private mount namespace of
// this test process, so nothing outside it sees the mounts.
#include "result_file.h"
#include "window_test.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <sched.h>
#include <sys/mount.h>
#include <thread>

using namespace rcx;
using rcx::testing::WorkingDirectory;

namespace {

bool enterPrivateMountNamespace()
{
    static const bool entered = [] {
        if (unshare(CLONE_NEWNS) != 0)
            return false;
        return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return entered;
}

bool remountReadOnly(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    return mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool mountTinyTmpfs(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return mount("tmpfs", path.constData(), "tmpfs", 0, "size=16k") == 0;
}

} // namespace

class TestResultFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void readOnlyFolderFailsAndKeepsTheOldResult();
    void fullDiskFailsAndKeepsTheOldResult();
    void symbolicLinkIsFollowedAndReplacedWhole();
    void pollingReaderSeesOnlyWholeLines();
};

void TestResultFaults::initTestCase()
{
    if (!enterPrivateMountNamespace())
        QSKIP("needs a private mount namespace (run as root)");
}

void TestResultFaults::readOnlyFolderFailsAndKeepsTheOldResult()
{
    WorkingDirectory dir;
    dir.write(QStringLiteral("result.log"), "older\r\n");
    QVERIFY(remountReadOnly(dir.path()));
    const ResultWrite write = WriteResult(QStringLiteral("yes"), ResultPlace::WorkingDirectory);
    QVERIFY(!write.ok);
    QVERIFY(!write.reason.isEmpty());
    QCOMPARE(dir.read(QStringLiteral("result.log")), QByteArray("older\r\n"));
    QVERIFY(umount(QFile::encodeName(dir.path()).constData()) == 0);
}

void TestResultFaults::fullDiskFailsAndKeepsTheOldResult()
{
    WorkingDirectory dir;
    QVERIFY(mountTinyTmpfs(dir.path()));
    dir.write(QStringLiteral("result.log"), "older\r\n");
    // Fill what is left of the disk.
    QFile filler(dir.filePath(QStringLiteral("filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(1024, 'f');
    while (filler.write(block) == block.size()) {
    }
    filler.close();

    const QString longText(8192, u'x');
    const ResultWrite write = WriteResult(longText, ResultPlace::WorkingDirectory);
    QVERIFY(!write.ok);
    QVERIFY(!write.reason.isEmpty());
    QCOMPARE(dir.read(QStringLiteral("result.log")), QByteArray("older\r\n"));
    QVERIFY(umount(QFile::encodeName(dir.path()).constData()) == 0);
}

void TestResultFaults::symbolicLinkIsFollowedAndReplacedWhole()
{
    WorkingDirectory dir;
    dir.write(QStringLiteral("target.txt"), "older and longer\r\n");
    QVERIFY(
        QFile::link(dir.filePath(QStringLiteral("target.txt")), dir.filePath(QStringLiteral("result.log"))));
    QVERIFY(WriteResult(QStringLiteral("3"), ResultPlace::WorkingDirectory).ok);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("result.log"))).isSymLink());
    QCOMPARE(dir.read(QStringLiteral("target.txt")), QByteArray("3\r\n"));
}

void TestResultFaults::pollingReaderSeesOnlyWholeLines()
{
    WorkingDirectory dir;
    const QString path = dir.filePath(QStringLiteral("result.log"));
    QVERIFY(writeResultFile(QStringLiteral("stop"), path).ok);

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
    const QString words[] = {QStringLiteral("up"), QStringLiteral(""), QStringLiteral("stop")};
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
