// The map menu's save and its print to a PDF file where the place is short or
// wrong: a full disk, a disk with a page left, a FIFO and a link to one. Each
// case goes through the window's own command with the dialog answered as the
// user would, on a run of the most records data.txt holds. Its files take
// less than the page of a disk that has one left, which then holds the whole
// new file; a full disk holds none of it and keeps the older one. The disks
// are small tmpfs mounts in a private mount namespace of this test process, so
// nothing outside it sees them.
#include "fake_toolkit.h"
#include "file_system_faults.h"
#include "pathsketch_window.h"
#include "picture_actions.h"
#include "printer_check.h"
#include "window_test.h"

#include <QAction>
#include <QPrinter>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using rcx::SaveChoice;
using rcx::SaveRequest;
using rcx::pathsketch::PathsketchWindow;
using namespace rcx::testing;

namespace {

bool g_inPrivateNamespace = false;

// "print" stands for "Print..." answered with "Print to File (PDF)".
const QString kPrint = u"print"_s;
// A few KiB left: one page of the disk, where every file of the map fits.
constexpr qint64 kFewKiB = 4 * 1024;

// A hundred moves of lengths and turns that differ, so that no file packs small.
QByteArray longestRun()
{
    QByteArray run;
    for (int k = 1; k <= 100; ++k)
        run += QByteArray::number(k * 37 % 90 + 10) + ',' + QByteArray::number(k % 3 - 1) + ',' +
               QByteArray::number(k * 53 % 17 + 1) + '\n';
    return run;
}

QString fileNameFor(const QString &suffix)
{
    return u"map."_s + (suffix == kPrint ? u"pdf"_s : suffix);
}

enum class Room { Ample, Full, FewKiB };
enum class Place { Fifo, LinkToFifo };

} // namespace

Q_DECLARE_METATYPE(Room)
Q_DECLARE_METATYPE(Place)

class TestPathsketchSaveFaults : public QObject
{
    Q_OBJECT
public:
    static void initMain()
    {
        useOffscreenPlatform();
        g_inPrivateNamespace = enterPrivateMountNamespace();
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void everyKindOnEveryDisk_data();
    void everyKindOnEveryDisk();
    void placesThatTakeNoPicture_data();
    void placesThatTakeNoPicture();

private:
    // Saves or prints through the menu, the dialog answered with this path.
    void write(const QString &path, const QString &suffix);

    std::unique_ptr<FakeToolkit> m_fake;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PathsketchWindow> m_form;
    QString m_disk;
};

void TestPathsketchSaveFaults::init()
{
    if (!g_inPrivateNamespace)
        QSKIP("needs a private mount namespace (run as root)");
    m_fake = std::make_unique<FakeToolkit>();
    m_data = std::make_unique<QTemporaryDir>();
    QFile data(m_data->filePath(u"data.txt"_s));
    QVERIFY(data.open(QIODevice::WriteOnly) && data.write(longestRun()) > 0);
    data.close();
    m_dir = std::make_unique<QTemporaryDir>();
    m_disk = m_dir->filePath(u"disk"_s);
    QVERIFY(QDir().mkdir(m_disk));
    QVERIFY(mount("tmpfs", QFile::encodeName(m_disk).constData(), "tmpfs", 0, "size=1m") == 0);
    m_form = std::make_unique<PathsketchWindow>();
    m_form->setDataDirectory(m_data->path());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->findChild<QAction *>(u"fitAction"_s)->trigger();
    QCOMPARE(m_form->drawnPath().size(), 101);
    QVERIFY(m_fake->messages.isEmpty());
}

void TestPathsketchSaveFaults::cleanup()
{
    m_form.reset();
    if (!m_disk.isEmpty())
        umount2(QFile::encodeName(m_disk).constData(), MNT_DETACH);
    m_disk.clear();
    m_dir.reset();
    m_data.reset();
    m_fake.reset();
}

void TestPathsketchSaveFaults::write(const QString &path, const QString &suffix)
{
    rcx::PictureActions &pictures = m_form->pictureActions();
    if (suffix == kPrint) {
        const rcx::InstalledPrintersForTesting printers({u"Office printer"_s});
        pictures.setPrinterChooser([path](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        });
        pictures.print()->trigger();
        return;
    }
    pictures.setPathChooser([path, suffix](const SaveRequest &request) {
        for (int type = 0; type < request.filters.size(); ++type)
            if (rcx::filterSuffix(request.filters[type]) == suffix)
                return SaveChoice(path, type);
        return SaveChoice();
    });
    pictures.saveImage()->trigger();
}

void TestPathsketchSaveFaults::everyKindOnEveryDisk_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<Room>("room");
    QTest::addColumn<bool>("existing");
    const QList<QPair<const char *, Room>> rooms{
        {"room enough", Room::Ample}, {"full disk", Room::Full}, {"4 KiB free", Room::FewKiB}};
    for (const QString &suffix : {u"png"_s, u"pdf"_s, kPrint})
        for (const auto &[roomName, room] : rooms)
            for (const bool existing : {false, true})
                QTest::addRow("%s, %s, %s", qPrintable(suffix), roomName,
                              existing ? "over an older file" : "new name")
                    << suffix << room << existing;
}

void TestPathsketchSaveFaults::everyKindOnEveryDisk()
{
    QFETCH(QString, suffix);
    QFETCH(Room, room);
    QFETCH(bool, existing);
    const QString name = fileNameFor(suffix);
    const QString path = m_disk + u'/' + name;
    const QByteArray older = "an older file, kept byte for byte\r\n" + QByteArray(1000, 'o');
    QFile file(path);
    if (existing) {
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(older) == older.size());
        file.close();
    }
    if (room != Room::Ample)
        QVERIFY(fillLeaving(m_disk, room == Room::Full ? 0 : kFewKiB));

    write(path, suffix);

    QStringList names{name};
    if (room != Room::Ample)
        names.prepend(u"filler"_s);
    if (room != Room::Full) {
        QCOMPARE(m_fake->messages, QStringList());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.startsWith(suffix == u"png"_s ? "\x89PNG" : "%PDF-"), bytes.left(8).constData());
        QVERIFY(bytes.trimmed().endsWith(suffix == u"png"_s ? "IEND\xae\x42\x60\x82" : "%%EOF"));
        QVERIFY2(bytes.size() > 1500 && bytes.size() <= kFewKiB, qPrintable(QString::number(bytes.size())));
    } else {
        QCOMPARE(m_fake->messages.size(), 1);
        const QString message = m_fake->messages[0];
        QVERIFY2(message.contains(path) && message.endsWith(u": No space left on device"_s),
                 qPrintable(message));
        if (existing) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), older);
        } else {
            names.removeLast();
        }
    }
    names.sort();
    QCOMPARE(namesIn(m_disk), names);
}

void TestPathsketchSaveFaults::placesThatTakeNoPicture_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("reason");
    for (const QString &suffix : {u"png"_s, kPrint}) {
        QTest::addRow("%s onto a FIFO", qPrintable(suffix))
            << suffix << Place::Fifo << u"Not a regular file"_s;
        QTest::addRow("%s onto a link to a FIFO", qPrintable(suffix))
            << suffix << Place::LinkToFifo << u"Links to %1/fifo, which is not a regular file"_s;
    }
}

// Refused without opening the FIFO: no write waits for a reader, and the node stays.
void TestPathsketchSaveFaults::placesThatTakeNoPicture()
{
    QFETCH(QString, suffix);
    QFETCH(Place, place);
    QFETCH(QString, reason);
    const QString path = m_disk + u'/' + fileNameFor(suffix);
    const QString fifo = place == Place::Fifo ? path : m_disk + u"/fifo"_s;
    QVERIFY(makeFifo(fifo));
    if (place == Place::LinkToFifo) {
        QVERIFY(QFile::link(fifo, path));
        reason = reason.arg(m_disk);
    }
    const Node before = nodeAt(path);

    write(path, suffix);

    QCOMPARE(m_fake->messages.size(), 1);
    QVERIFY2(m_fake->messages[0].contains(path) && m_fake->messages[0].endsWith(u": "_s + reason),
             qPrintable(m_fake->messages[0]));
    QVERIFY(nodeAt(path) == before);
    QCOMPARE(nodeAt(fifo).type, mode_t(S_IFIFO));
    QStringList names{fileNameFor(suffix)};
    if (place == Place::LinkToFifo)
        names.prepend(u"fifo"_s);
    names.sort();
    QCOMPARE(namesIn(m_disk), names);
}

QTEST_MAIN(TestPathsketchSaveFaults)
#include "test_pathsketch_save_faults.moc"
