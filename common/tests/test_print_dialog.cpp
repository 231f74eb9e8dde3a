// Qt's print dialog as the pictures' print shows it: the file it proposes,
// the file a relative name stands for, and what Print does with a name that
// is no regular file or cannot be written. The dialog is shown without its
// modal loop and answered through its own widgets.
#include "fake_toolkit.h"
#include "print_dialog.h"
#include "qt_internals.h"
#include "window_test.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;
namespace internals = rcx::qt_internals;

namespace {

// Qt's own dialog's widgets; a native dialog (Windows) has none of them.
struct PrintDialogFields {
    explicit PrintDialogFields(QPrintDialog &dialog)
        : printers(internals::printDialogPrinters(dialog)), file(internals::printDialogFileField(dialog)),
          buttons(internals::printDialogButtons(dialog))
    {
    }
    bool found() const { return printers && file && buttons; }
    // "Print to File (PDF)", the last entry, with this name, then Print.
    void printToFile(const QString &path) const
    {
        printers->setCurrentIndex(printers->count() - 1);
        file->setText(path);
        buttons->button(QDialogButtonBox::Ok)->click();
    }

    QComboBox *printers;
    QLineEdit *file;
    QDialogButtonBox *buttons;
};

// What a Print with this name did: whether the dialog was accepted, whether
// it stayed open, and the question Qt asked meanwhile (answered so), if any.
struct PrintAttempt {
    bool accepted = false;
    bool stayedOpen = false;
    QString question;
};

// Shows the dialog, chooses the PDF file with this name and presses Print.
// A question Qt's check asks is answered `answer` when it appears.
PrintAttempt printToFile(QPrinter &printer, const QString &name,
                         QMessageBox::StandardButton answer = QMessageBox::No)
{
    PrintAttempt attempt;
    bool found = false;
    attempt.accepted = rcx::choosePrinter(nullptr, printer, [&](QPrintDialog &dialog) {
        const PrintDialogFields fields(dialog);
        found = fields.found();
        if (!found)
            return false;
        dialog.show();
        QTimer::singleShot(200, &dialog, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                attempt.question = box->text();
                box->button(answer)->click();
            }
        });
        fields.printToFile(name);
        attempt.stayedOpen = dialog.isVisible();
        return dialog.result() == QDialog::Accepted;
    });
    if (!found)
        qWarning("Qt's print dialog has lost its fields");
    return attempt;
}

// The home folder a test gives the dialog, back to the user's afterwards.
class HomeFolder
{
public:
    HomeFolder() : m_previous(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(m_dir.path())); }
    ~HomeFolder() { qputenv("HOME", m_previous); }
    HomeFolder(const HomeFolder &) = delete;
    HomeFolder &operator=(const HomeFolder &) = delete;
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QByteArray m_previous;
    QTemporaryDir m_dir;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

enum class Name { Fifo, LinkToFifo, Device };
enum class Place { MissingFolder, FolderNotWritable, FileNotWritable };

} // namespace

Q_DECLARE_METATYPE(Name)
Q_DECLARE_METATYPE(Place)

class TestPrintDialog : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void init();
    void proposesTheWorkingDirectory();
    void printsToANewFileThroughQtsOwnCheck();
    void relativeNameIsTheWorkingDirectorys_data();
    void relativeNameIsTheWorkingDirectorys();
    void refusesWhatCannotBeWrittenWithTheSystemsReason_data();
    void refusesWhatCannotBeWrittenWithTheSystemsReason();
    void refusesWhatIsNoRegularFileUnopened_data();
    void refusesWhatIsNoRegularFileUnopened();
};

// Where the platform shows Qt's own dialog, its fields must be there: a test
// that cannot reach them fails.
void TestPrintDialog::init()
{
    if constexpr (!internals::kOwnPrintDialog)
        QSKIP("the platform's native print dialog has no file field of Qt's");
}

// Qt's dialog proposes the home folder unless the working directory lies below it.
void TestPrintDialog::proposesTheWorkingDirectory()
{
    WorkingDirectory dir;
    QPrinter printer;
    printer.setDocName(u"Datalog elements"_s);
    QString proposed;
    rcx::choosePrinter(nullptr, printer, [&](QPrintDialog &dialog) {
        const PrintDialogFields fields(dialog);
        if (fields.found())
            proposed = fields.file->text();
        return false;
    });
    QCOMPARE(proposed, QDir::toNativeSeparators(dir.filePath(u"Datalog elements.pdf"_s)));
}

void TestPrintDialog::printsToANewFileThroughQtsOwnCheck()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    QPrinter printer;
    const QString path = dir.filePath(u"chart.pdf"_s);
    const PrintAttempt attempt = printToFile(printer, path);
    QVERIFY(attempt.accepted);
    QVERIFY2(attempt.question.isEmpty(), qPrintable(attempt.question));
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer.outputFileName(), path);
    QVERIFY(fake.messages.isEmpty());
    // Qt's check made the file to see that it can, and took it away again.
    QVERIFY(!QFile::exists(path));
}

void TestPrintDialog::relativeNameIsTheWorkingDirectorys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("printed"); // within the working directory
    QTest::addColumn<bool>("taken");      // a file of that name is there already
    QTest::newRow("a bare name") << u"rel.pdf"_s << u"rel.pdf"_s << false;
    QTest::newRow("a bare name that is taken") << u"rel2.pdf"_s << u"rel2.pdf"_s << true;
    QTest::newRow("a name in a folder below") << u"sub/../sub/rel.pdf"_s << u"sub/rel.pdf"_s << false;
}

// A relative name is the working directory's, the folder the dialog proposes,
// never the home folder's: the file there is left alone, and the question
// before replacing a file is about the one that is written.
void TestPrintDialog::relativeNameIsTheWorkingDirectorys()
{
    QFETCH(QString, typed);
    QFETCH(QString, printed);
    QFETCH(bool, taken);
    FakeToolkit fake;
    WorkingDirectory dir;
    const HomeFolder home;
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    const QString path = dir.filePath(printed);
    if (taken)
        QVERIFY(writeFile(path, "the user's own"));
    QVERIFY(writeFile(home.filePath(printed.section(u'/', -1)), "kept at home"));
    QPrinter printer;
    const PrintAttempt attempt = printToFile(printer, typed, QMessageBox::Yes);
    QVERIFY(attempt.accepted);
    QCOMPARE(printer.outputFileName(), path);
    QCOMPARE(attempt.question.isEmpty(), !taken);
    if (taken)
        QVERIFY2(attempt.question.startsWith(path + u" already exists."_s), qPrintable(attempt.question));
    QVERIFY(fake.messages.isEmpty());
    QCOMPARE(QFile::exists(path), taken);
    const QDir homeFolder(home.path());
    QCOMPARE(homeFolder.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{printed.section(u'/', -1)});
}

void TestPrintDialog::refusesWhatCannotBeWrittenWithTheSystemsReason_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("reason");
#ifdef Q_OS_UNIX
    QTest::newRow("a missing folder") << Place::MissingFolder << u"No such file or directory"_s;
    QTest::newRow("a new file in a folder the user may not write")
        << Place::FolderNotWritable << u"Permission denied"_s;
    QTest::newRow("a file the user may not write") << Place::FileNotWritable << u"Permission denied"_s;
#endif
}

// Print names the file and the system's reason, as every message of the
// suite does, and the dialog stays open; nothing is made.
void TestPrintDialog::refusesWhatCannotBeWrittenWithTheSystemsReason()
{
#ifndef Q_OS_UNIX
    QSKIP("file mode bits are Unix's");
#else
    QFETCH(Place, place);
    QFETCH(QString, reason);
    FakeToolkit fake;
    WorkingDirectory dir;
    // Root may write anywhere: the dialog's check runs as nobody, who may
    // reach the working directory but write nothing in it.
    const bool asNobody = ::geteuid() == 0;
    const HomeFolder home;
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions searchable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(dir.path(), readable | searchable | QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(home.path(), readable | searchable | QFile::WriteOwner));
    const QString locked = dir.filePath(u"locked"_s);
    QVERIFY(QDir(dir.path()).mkdir(u"locked"_s));
    QString path;
    switch (place) {
    case Place::MissingFolder: path = dir.filePath(u"missing/chart.pdf"_s); break;
    case Place::FolderNotWritable: path = locked + u"/chart.pdf"_s; break;
    case Place::FileNotWritable:
        path = locked + u"/chart.pdf"_s;
        QVERIFY(writeFile(path, "the user's own"));
        QVERIFY(QFile::setPermissions(path, readable));
        break;
    }
    QVERIFY(QFile::setPermissions(locked, readable | searchable));
    constexpr uid_t kNobody = 65534;
    if (asNobody)
        QCOMPARE(::seteuid(kNobody), 0);
    QPrinter printer;
    const PrintAttempt attempt = printToFile(printer, path);
    if (asNobody)
        QCOMPARE(::seteuid(0), 0);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!attempt.accepted);
    QVERIFY(attempt.stayedOpen);
    QVERIFY2(attempt.question.isEmpty(), qPrintable(attempt.question));
    QCOMPARE(
        fake.warnings,
        QStringList{u"%1 cannot be written: %2.\nPlease choose a different file name."_s.arg(path, reason)});
    QCOMPARE(QFile::exists(path), place == Place::FileNotWritable);
    if (place == Place::FileNotWritable)
        QCOMPARE(dir.read(u"locked/chart.pdf"_s), QByteArray("the user's own"));
    QVERIFY(printer.outputFileName().isEmpty());
#endif
}

void TestPrintDialog::refusesWhatIsNoRegularFileUnopened_data()
{
    QTest::addColumn<Name>("name");
    QTest::newRow("a FIFO") << Name::Fifo;
    QTest::newRow("a link to a FIFO") << Name::LinkToFifo;
    QTest::newRow("a device") << Name::Device;
}

// Print with such a name shows why in a warning and keeps the dialog open;
// nothing opened the FIFO for writing, so no window ever waits for a reader.
void TestPrintDialog::refusesWhatIsNoRegularFileUnopened()
{
#ifndef Q_OS_UNIX
    QSKIP("FIFOs and devices are Unix file kinds");
#else
    QFETCH(Name, name);
    FakeToolkit fake;
    WorkingDirectory dir;
    const QString fifo = dir.filePath(u"fifo"_s);
    QVERIFY(rcx::testing::makeFifo(fifo));
    QString path = fifo;
    if (name == Name::LinkToFifo) {
        path = dir.filePath(u"chart.pdf"_s);
        QVERIFY(QFile::link(fifo, path));
    } else if (name == Name::Device) {
        path = u"/dev/null"_s;
    }
    // A reader waits at the FIFO, so that a writer opening it would not block
    // this test, and would show in the reader's hang-up once closed again.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    QPrinter printer;
    // Were Qt's check to look at the name, it would ask whether to replace
    // it: that question is answered No, so that the test goes on to say so.
    const PrintAttempt attempt = printToFile(printer, path);
    pollfd hangUp{reader, POLLIN, 0};
    const int events = ::poll(&hangUp, 1, 0);
    ::close(reader);
    QVERIFY2(events == 0 || !(hangUp.revents & POLLHUP), "the FIFO was opened for writing");
    QVERIFY(!attempt.accepted);
    QVERIFY(attempt.stayedOpen);
    QVERIFY2(attempt.question.isEmpty(), qPrintable(attempt.question));
    QCOMPARE(fake.warnings.size(), 1);
    const QString warning = fake.warnings[0];
    QVERIFY2(warning.startsWith(path) &&
                 warning.contains(u"which is not a regular file."_s) == (name == Name::LinkToFifo),
             qPrintable(warning));
    QVERIFY2(warning.endsWith(u"\nPlease choose a different file name."_s), qPrintable(warning));
    QVERIFY(printer.outputFileName().isEmpty());
#endif
}

QTEST_MAIN(TestPrintDialog)
#include "test_print_dialog.moc"
