// Qt's print dialog as the pictures' print shows it: the file it proposes,
// and what Print does with a name that is no regular file. The dialog is
// shown without its modal loop and answered through its own widgets.
#include "fake_toolkit.h"
#include "print_dialog.h"
#include "window_test.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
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

namespace {

// Qt's own dialog names its widgets; a native dialog (Windows) has none of them.
struct PrintDialogFields {
    explicit PrintDialogFields(QPrintDialog &dialog)
        : printers(dialog.findChild<QComboBox *>(u"printers"_s)),
          file(dialog.findChild<QLineEdit *>(u"filename"_s)),
          buttons(dialog.findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly))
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

enum class Name { Fifo, LinkToFifo, Device };

} // namespace

Q_DECLARE_METATYPE(Name)

class TestPrintDialog : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void proposesTheWorkingDirectory();
    void printsToANewFileThroughQtsOwnCheck();
    void refusesWhatIsNoRegularFileUnopened_data();
    void refusesWhatIsNoRegularFileUnopened();
};

// Qt's dialog proposes the home folder unless the working directory lies below it.
void TestPrintDialog::proposesTheWorkingDirectory()
{
    WorkingDirectory dir;
    QPrinter printer;
    printer.setDocName(u"Datalog elements"_s);
    QString proposed;
    bool found = false;
    rcx::choosePrinter(nullptr, printer, [&](QPrintDialog &dialog) {
        const PrintDialogFields fields(dialog);
        found = fields.found();
        if (found)
            proposed = fields.file->text();
        return false;
    });
    if (!found)
        QSKIP("the platform's native print dialog has no file field of Qt's");
    QCOMPARE(proposed, QDir::toNativeSeparators(dir.filePath(u"Datalog elements.pdf"_s)));
}

void TestPrintDialog::printsToANewFileThroughQtsOwnCheck()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    QPrinter printer;
    const QString path = dir.filePath(u"chart.pdf"_s);
    bool found = false;
    const bool accepted = rcx::choosePrinter(nullptr, printer, [&](QPrintDialog &dialog) {
        const PrintDialogFields fields(dialog);
        found = fields.found();
        if (!found)
            return false;
        dialog.show();
        fields.printToFile(path);
        return dialog.result() == QDialog::Accepted;
    });
    if (!found)
        QSKIP("the platform's native print dialog has no file field of Qt's");
    QVERIFY(accepted);
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer.outputFileName(), path);
    QVERIFY(fake.messages.isEmpty());
    // Qt's check made the file to see that it can, and took it away again.
    QVERIFY(!QFile::exists(path));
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
    bool found = false;
    bool stayedOpen = false;
    const bool accepted = rcx::choosePrinter(nullptr, printer, [&](QPrintDialog &dialog) {
        const PrintDialogFields fields(dialog);
        found = fields.found();
        if (!found)
            return false;
        dialog.show();
        // Were Qt's check to look at the name, it would ask whether to replace
        // it: that question is answered No, so that the test goes on to say so.
        QTimer::singleShot(1000, &dialog, [] {
            if (QWidget *question = QApplication::activeModalWidget())
                question->close();
        });
        fields.printToFile(path);
        stayedOpen = dialog.isVisible();
        return dialog.result() == QDialog::Accepted;
    });
    pollfd hangUp{reader, POLLIN, 0};
    const int events = ::poll(&hangUp, 1, 0);
    ::close(reader);
    if (!found)
        QSKIP("the platform's native print dialog has no file field of Qt's");
    QVERIFY2(events == 0 || !(hangUp.revents & POLLHUP), "the FIFO was opened for writing");
    QVERIFY(!accepted);
    QVERIFY(stayedOpen);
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
