// The chart menu's saves and its print to a PDF file where the place fails: a full disk, a disk with a few
// KiB left, links and things that are not regular files, a name swapped
// meanwhile, a folder that takes no new file. Each case goes through the
// window's own save command with the dialog answered as the user would, on
// the full log of 2000 records of 40 series, so that every file is larger
// than the room left. The disks are small tmpfs mounts in a private mount
// namespace of this test process, so nothing outside it sees them.
#include "fake_toolkit.h"
#include "file_system_faults.h"
#include "full_log.h"
#include "picture_actions.h"
#include "plotwell_fixture.h"
#include "printer_check.h"
#include "series_table.h"
#include "window_test.h"

#include <QPrinter>
#include <QTest>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

using namespace rcx::plotwell;
using namespace rcx::plotwell::testing;
using namespace Qt::StringLiterals;
using rcx::filterSuffix;
using rcx::SaveRequest;
using namespace rcx::testing;

namespace {

// Before anything else runs: the mounts below stay in this process.
bool g_inPrivateNamespace = false;

// "print" stands for "Print..." answered with "Print to File (PDF)".
const QString kPrint = u"print"_s;

QString fileNameFor(const QString &suffix)
{
    return u"chart."_s + (suffix == kPrint ? u"pdf"_s : suffix);
}

// The first bytes of each format's file.
QByteArray magicOf(const QString &suffix)
{
    if (suffix == u"png"_s)
        return "\x89PNG\r\n\x1a\n";
    if (suffix == u"pdf"_s || suffix == kPrint)
        return "%PDF-";
    if (suffix == u"svg"_s)
        return "<?xml";
    if (suffix == u"jpg"_s)
        return "\xff\xd8\xff";
    if (suffix == u"bmp"_s)
        return "BM";
    return "Record,Var0,";
}

// The index of the file type with this suffix among those the dialog offered.
int offeredType(const SaveRequest &request, const QString &suffix)
{
    for (int type = 0; type < request.filters.size(); ++type)
        if (filterSuffix(request.filters[type]) == suffix)
            return type;
    return -1;
}

enum class Room { Ample, Full, FewKiB };
enum class Place { Fifo, LinkToFifo, LinkToDevNull, LinkToDevFull, ImmutableFolder, ReadOnlyFolder };

} // namespace

Q_DECLARE_METATYPE(Room)
Q_DECLARE_METATYPE(Place)

class TestPlotwellSaveFaults : public QObject
{
    Q_OBJECT
public:
    static void initMain()
    {
        rcx::testing::useOffscreenPlatform();
        g_inPrivateNamespace = enterPrivateMountNamespace();
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void everyFormatOnEveryDisk_data();
    void everyFormatOnEveryDisk();
    void placesThatTakeNoExport_data();
    void placesThatTakeNoExport();
    void nameSwappedToALinkNeverReplacesTheFifo();

private:
    // Saves through the menu: the dialog answered with this path and the
    // type of this suffix chosen (CSV through "Save data as CSV...").
    void save(const QString &path, const QString &suffix);

    std::unique_ptr<FakeToolkit> m_fake;
    std::unique_ptr<WorkingDirectory> m_dir;
    std::unique_ptr<Plotwell> m_form;
    QString m_disk; // the folder the small tmpfs is mounted on
    bool m_devReadOnly = false;
};

#define REQUIRE_PRIVATE_MOUNT_NAMESPACE()                                                                    \
    do {                                                                                                     \
        if (!g_inPrivateNamespace)                                                                           \
            QSKIP("needs a private mount namespace (run as root)");                                          \
    } while (false)

void TestPlotwellSaveFaults::initTestCase()
{
    REQUIRE_PRIVATE_MOUNT_NAMESPACE();
}

void TestPlotwellSaveFaults::init()
{
    m_fake = std::make_unique<FakeToolkit>();
    m_dir = std::make_unique<WorkingDirectory>();
    m_dir->write(u"datalog.dat"_s, fullLog());
    m_disk = m_dir->filePath(u"disk"_s);
    QVERIFY(QDir().mkdir(m_disk));
    QVERIFY(mount("tmpfs", QFile::encodeName(m_disk).constData(), "tmpfs", 0, "size=2m") == 0);
    m_form = std::make_unique<Plotwell>();
    QVERIFY(showAndLoad(*m_form));
    QCOMPARE(m_form->chart.grid().rowCount(), kMaxRecords);
}

void TestPlotwellSaveFaults::cleanup()
{
    m_form.reset();
    if (!m_disk.isEmpty()) {
        setFolderFlag(m_disk, FS_IMMUTABLE_FL, false);
        umount2(QFile::encodeName(m_disk).constData(), MNT_DETACH);
        umount2(QFile::encodeName(m_disk).constData(), MNT_DETACH);
    }
    if (m_devReadOnly)
        umount2("/dev", MNT_DETACH);
    m_devReadOnly = false;
    m_dir.reset();
    m_fake.reset();
}

void TestPlotwellSaveFaults::save(const QString &path, const QString &suffix)
{
    if (suffix == kPrint) {
        const rcx::InstalledPrintersForTesting printers({u"Office printer"_s});
        m_form->window.pictureActions().setPrinterChooser([path](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        });
        control<QAction>(m_form->window, u"printAction"_s).trigger();
        return;
    }
    const bool data = suffix == u"csv"_s;
    QAction &action = data ? m_form->saveData : m_form->saveImage;
    // What the dialog offers, asked once with the dialog cancelled.
    m_form->answerDialogsWith(QString());
    action.trigger();
    const int type = offeredType(m_form->requests.last(), suffix);
    QVERIFY2(type >= 0, qPrintable(suffix));
    m_form->answerDialogsWith(path, type);
    action.trigger();
}

void TestPlotwellSaveFaults::everyFormatOnEveryDisk_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<Room>("room");
    QTest::addColumn<bool>("existing");
    const QList<QPair<const char *, Room>> rooms{
        {"room enough", Room::Ample}, {"full disk", Room::Full}, {"8 KiB free", Room::FewKiB}};
    for (const QString &suffix : {u"png"_s, u"pdf"_s, u"svg"_s, u"jpg"_s, u"bmp"_s, u"csv"_s, kPrint})
        for (const auto &[roomName, room] : rooms)
            for (const bool existing : {false, true})
                QTest::addRow("%s, %s, %s", qPrintable(suffix), roomName,
                              existing ? "over an older file" : "new name")
                    << suffix << room << existing;
}

void TestPlotwellSaveFaults::everyFormatOnEveryDisk()
{
    REQUIRE_PRIVATE_MOUNT_NAMESPACE();
    QFETCH(QString, suffix);
    QFETCH(Room, room);
    QFETCH(bool, existing);
    const QString name = fileNameFor(suffix);
    const QString path = m_disk + u'/' + name;
    const QByteArray older = "an older file, kept byte for byte\r\n" + QByteArray(1000, 'o');
    if (existing)
        m_dir->write(u"disk/"_s + name, older);
    if (room != Room::Ample)
        QVERIFY(fillLeaving(m_disk, room == Room::Full ? 0 : 8 * 1024));

    save(path, suffix);

    QStringList names{name};
    if (room != Room::Ample)
        names.prepend(u"filler"_s);
    if (room == Room::Ample) {
        QCOMPARE(m_fake->messages, QStringList());
        const QByteArray bytes = m_dir->read(u"disk/"_s + name);
        QVERIFY2(bytes.startsWith(magicOf(suffix)), bytes.left(16).toHex(' ').constData());
        // Larger than the room left in the other rows, so that they show the fault.
        QVERIFY2(bytes.size() > 8 * 1024, qPrintable(QString::number(bytes.size())));
    } else {
        QCOMPARE(m_fake->messages.size(), 1);
        const QString message = m_fake->messages[0];
        QVERIFY2(message.contains(path) && message.endsWith(u": No space left on device"_s),
                 qPrintable(message));
        if (existing)
            QCOMPARE(m_dir->read(u"disk/"_s + name), older);
        else
            names.removeLast();
    }
    names.sort();
    QCOMPARE(namesIn(m_disk), names);
}

void TestPlotwellSaveFaults::placesThatTakeNoExport_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("reason");
    const QList<std::tuple<const char *, Place, QString>> places{
        {"a FIFO", Place::Fifo, u"Not a regular file"_s},
        {"a link to a FIFO", Place::LinkToFifo, u"Links to %1/fifo, which is not a regular file"_s},
        {"a link to /dev/null", Place::LinkToDevNull, u"Links to /dev/null, which is not a regular file"_s},
        {"a link to /dev/full", Place::LinkToDevFull, u"Links to /dev/full, which is not a regular file"_s},
        {"a folder that takes no new file", Place::ImmutableFolder, u"Operation not permitted"_s},
        {"a read-only folder", Place::ReadOnlyFolder, u"Read-only file system"_s},
    };
    for (const QString &suffix : {u"png"_s, u"pdf"_s, u"svg"_s, u"csv"_s, kPrint})
        for (const auto &[placeName, place, reason] : places)
            QTest::addRow("%s onto %s", qPrintable(suffix), placeName) << suffix << place << reason;
}

void TestPlotwellSaveFaults::placesThatTakeNoExport()
{
    REQUIRE_PRIVATE_MOUNT_NAMESPACE();
    QFETCH(QString, suffix);
    QFETCH(Place, place);
    QFETCH(QString, reason);
    const QString name = fileNameFor(suffix);
    const QString path = m_disk + u'/' + name;
    const QString fifo = m_disk + u"/fifo"_s;
    QString kept = path; // what must stay as it was
    QStringList names{name};
    switch (place) {
    case Place::Fifo: QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0644) == 0); break;
    case Place::LinkToFifo:
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
        QVERIFY(QFile::link(fifo, path));
        kept = fifo;
        names.prepend(u"fifo"_s);
        reason = reason.arg(m_disk);
        break;
    case Place::LinkToDevNull:
    case Place::LinkToDevFull: {
        // Within this namespace /dev is read-only, so even a writer that would
        // replace the node cannot touch the system's.
        const QByteArray dev = "/dev";
        if (mount(dev.constData(), dev.constData(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
            mount(nullptr, dev.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            QSKIP("needs /dev read-only in this namespace");
        m_devReadOnly = true;
        kept = place == Place::LinkToDevNull ? u"/dev/null"_s : u"/dev/full"_s;
        QVERIFY(QFile::link(kept, path));
        break;
    }
    case Place::ImmutableFolder:
        m_dir->write(u"disk/"_s + name, "older");
        if (!setFolderFlag(m_disk, FS_IMMUTABLE_FL, true))
            QSKIP("needs a file system that takes chattr +i");
        break;
    case Place::ReadOnlyFolder: {
        m_dir->write(u"disk/"_s + name, "older");
        const QByteArray disk = QFile::encodeName(m_disk);
        QVERIFY(mount(disk.constData(), disk.constData(), nullptr, MS_BIND, nullptr) == 0);
        QVERIFY(mount(nullptr, disk.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        break;
    }
    }
    const Node before = nodeAt(kept);
    const QByteArray olderBytes = before.type == S_IFREG ? m_dir->read(u"disk/"_s + name) : QByteArray();

    save(path, suffix);

    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY2(m_fake->messages[0].contains(path) && m_fake->messages[0].endsWith(u": "_s + reason),
             qPrintable(m_fake->messages[0]));
    QVERIFY(nodeAt(kept) == before);
    if (before.type == S_IFREG)
        QCOMPARE(m_dir->read(u"disk/"_s + name), olderBytes);
    if (place == Place::ImmutableFolder)
        QVERIFY(setFolderFlag(m_disk, FS_IMMUTABLE_FL, false));
    names.sort();
    QCOMPARE(namesIn(m_disk), names);
}

// A second thread swaps the chosen name between a regular file and a link to
// a FIFO while the chart is saved over and over: what the writer found is what
// it replaces, so the FIFO is never replaced and no save waits on it.
void TestPlotwellSaveFaults::nameSwappedToALinkNeverReplacesTheFifo()
{
    REQUIRE_PRIVATE_MOUNT_NAMESPACE();
    const QString path = m_disk + u"/chart.png"_s;
    const QByteArray fifo = QFile::encodeName(m_disk + u"/fifo"_s);
    const QByteArray name = QFile::encodeName(path);
    const QByteArray asLink = QFile::encodeName(m_disk + u"/swap-link"_s);
    const QByteArray asFile = QFile::encodeName(m_disk + u"/swap-file"_s);
    QVERIFY(mkfifo(fifo.constData(), 0644) == 0);
    const Node fifoNode = nodeAt(QFile::decodeName(fifo));

    std::atomic<bool> done{false};
    std::thread swapper([&] {
        for (int i = 0; !done; ++i) {
            if (i % 2 == 0) {
                ::symlink(fifo.constData(), asLink.constData());
                ::rename(asLink.constData(), name.constData());
            } else {
                const int fd = ::open(asFile.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
                if (fd >= 0)
                    ::close(fd);
                ::rename(asFile.constData(), name.constData());
            }
        }
    });
    m_form->answerDialogsWith(path);
    int saves = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline && nodeAt(QFile::decodeName(fifo)) == fifoNode) {
        m_form->saveImage.trigger();
        ++saves;
    }
    done = true;
    swapper.join();
    QVERIFY(nodeAt(QFile::decodeName(fifo)) == fifoNode);
    // Some saves were refused, some written: the swaps did meet the writer.
    const qsizetype refused = m_fake->messages.size();
    QVERIFY2(refused > 0 && refused < saves, qPrintable(u"%1 of %2 refused"_s.arg(refused).arg(saves)));
    for (const QString &message : m_fake->messages)
        QVERIFY2(message.contains(u"which is not a regular file"_s), qPrintable(message));
    for (const QString &left : namesIn(m_disk))
        QVERIFY2(left == u"fifo"_s || left == u"chart.png"_s || left.startsWith(u"swap-"_s),
                 qPrintable(left));
}

QTEST_MAIN(TestPlotwellSaveFaults)
#include "test_plotwell_save_faults.moc"
