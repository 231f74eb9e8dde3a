// The chart's print, read off the page: one landscape page of vectors, and
// the page the saved PDF's picture scaled as a whole to the printable area.
#include "fake_toolkit.h"
#include "full_log.h"
#include "pdf_words.h"
#include "picture_actions.h"
#include "plotwell_fixture.h"
#include "printer_check.h"
#include "window_test.h"

#include <QAction>
#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace rcx::plotwell;
using namespace rcx::plotwell::testing;
using namespace Qt::StringLiterals;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

QStringList wordTexts(const rcx::testing::PdfPage &page)
{
    QStringList words;
    for (const rcx::testing::PdfWord &word : page.words)
        words.append(word.text);
    return words;
}

// A word's box on the saved page and on the printed one, for a failure's message.
QString describeWord(const QString &word, const QRectF &was, const QRectF &is)
{
    return u"%1: %2 x %3 at %4, %5 printed as %6 x %7 at %8, %9"_s.arg(word)
        .arg(was.width())
        .arg(was.height())
        .arg(was.left())
        .arg(was.top())
        .arg(is.width())
        .arg(is.height())
        .arg(is.left())
        .arg(is.top());
}

} // namespace

class TestPlotwellPrint : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void printsOneLandscapePageOfVectors();
    void printedPageIsTheSavedChartScaledWhole_data();
    void printedPageIsTheSavedChartScaledWhole();
    void printWithoutAPrinterSaysSo();
};

// Printed to a PDF file through the print command's own path: the dialog is
// offered a printer set up landscape for one page, and gets one page of
// vectors, nothing else in the folder.
void TestPlotwellPrint::printsOneLandscapePageOfVectors()
{
    const rcx::InstalledPrintersForTesting printers({u"Office printer"_s});
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    auto &print = control<QAction>(form.window, u"printAction"_s);
    QCOMPARE(print.shortcut(), QKeySequence(QKeySequence::Print));
    int asked = 0;
    form.window.pictureActions().setPrinterChooser([&](QPrinter &printer) {
        ++asked;
        [&] {
            QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
            QCOMPARE(printer.fromPage(), 1);
            QCOMPARE(printer.toPage(), 1);
            QCOMPARE(printer.docName(), u"Datalog elements"_s);
        }();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"printed.pdf"_s));
        return true;
    });
    print.trigger();
    QCOMPARE(asked, 1);
    const QByteArray pdf = dir.read(u"printed.pdf"_s);
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") +
                 pdf.count("/Type /Page "),
             qsizetype(1));
    const QRegularExpressionMatch box =
        QRegularExpression(u"/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"_s).match(QString::fromLatin1(pdf));
    QVERIFY(box.hasMatch());
    QVERIFY2(box.captured(1).toDouble() > box.captured(2).toDouble(), qPrintable(box.captured(0)));
    QVERIFY(!pdf.contains("/Subtype /Image"));
    QVERIFY(fake.messages.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{u"datalog.dat"_s, u"printed.pdf"_s}));

    // Cancelled: nothing printed.
    form.window.pictureActions().setPrinterChooser([](QPrinter &) { return false; });
    QFile::remove(dir.filePath(u"printed.pdf"_s));
    print.trigger();
    QVERIFY(!dir.exists(u"printed.pdf"_s));
}

void TestPlotwellPrint::printedPageIsTheSavedChartScaledWhole_data()
{
    QTest::addColumn<QByteArray>("log");
    QByteArray sixSeries;
    for (int record = 0; record < 60; ++record)
        sixSeries += QByteArray::number(record % 2 ? 0 : 9) + ',' + QByteArray::number(record % 3) + ',' +
                     QByteArray::number(record * 7 % 90) + "\r\n";
    QTest::newRow("six series") << sixSeries;
    QTest::newRow("the full log, 40 series") << fullLog();
}

// Read as a reader of the files reads them: every word of the saved PDF is on
// the printed page, each as tall and as far from the others as in the saved
// picture times the one factor that fits the chart to the printable area, and
// all of them on the page.
void TestPlotwellPrint::printedPageIsTheSavedChartScaledWhole()
{
    QFETCH(QByteArray, log);
#ifdef Q_OS_WIN
    if (!rcx::testing::pdfToTextFound())
        QSKIP("poppler's pdftotext reads the pages; the Windows build has none");
#endif
    QVERIFY2(rcx::testing::pdfToTextFound(), "poppler-utils (scripts/packages.txt) is not installed");
    const rcx::InstalledPrintersForTesting printers({u"Office printer"_s});
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, log);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    QVERIFY(form.window.pictureActions().saveTo(dir.filePath(u"saved.pdf"_s)));
    QRectF printable;
    form.window.pictureActions().setPrinterChooser([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"printed.pdf"_s));
        printable = printer.pageLayout().paintRectPoints();
        return true;
    });
    control<QAction>(form.window, u"printAction"_s).trigger();
    QVERIFY(fake.messages.isEmpty());

    const rcx::testing::PdfPage saved = rcx::testing::pdfPageWords(dir.read(u"saved.pdf"_s));
    const rcx::testing::PdfPage printed = rcx::testing::pdfPageWords(dir.read(u"printed.pdf"_s));
    QVERIFY2(saved.error.isEmpty() && printed.error.isEmpty(), qPrintable(saved.error + printed.error));
    QCOMPARE(saved.size, QSizeF(form.chart.size()));
    const QStringList words = wordTexts(saved);
    for (const QString &word : {u"Datalog"_s, u"elements"_s, u"Moment"_s, u"Value"_s, u"loggued"_s,
                                form.chart.graph(0)->name(), form.chart.graph(1)->name()})
        QVERIFY2(words.contains(word), qPrintable(word + u" is not in "_s + words.join(u' ')));
    QCOMPARE(wordTexts(printed), words);

    const double scale =
        std::min(printable.width() / saved.size.width(), printable.height() / saved.size.height());
    const QPointF offset =
        printable.topLeft() + QPointF((printable.width() - scale * saved.size.width()) / 2,
                                      (printable.height() - scale * saved.size.height()) / 2);
    const QRectF page(QPointF(0, 0), printed.size);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QRectF &was = saved.words[i].box;
        const QRectF &is = printed.words[i].box;
        const QString where = describeWord(words[i], was, is);
        QVERIFY2(std::abs(is.height() - scale * was.height()) <= 0.03 * scale * was.height(),
                 qPrintable(where));
        QVERIFY2(std::abs(is.width() - scale * was.width()) <= 0.03 * scale * was.width() + 0.5,
                 qPrintable(where));
        QVERIFY2((is.topLeft() - (offset + scale * was.topLeft())).manhattanLength() <= 1.5,
                 qPrintable(where));
        QVERIFY2(page.contains(is), qPrintable(where));
    }
}

// Windows' print dialog has nothing to offer without a printer: the window
// says so instead. Elsewhere the dialog always offers printing to a PDF file.
void TestPlotwellPrint::printWithoutAPrinterSaysSo()
{
    const rcx::InstalledPrintersForTesting printers({});
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    int asked = 0;
    form.window.pictureActions().setPrinterChooser([&](QPrinter &) {
        ++asked;
        return false;
    });
    control<QAction>(form.window, u"printAction"_s).trigger();
    if (rcx::kPrintDialogOffersFile) {
        QCOMPARE(asked, 1);
        QVERIFY(fake.messages.isEmpty());
    } else {
        QCOMPARE(asked, 0);
        QCOMPARE(fake.messages, QStringList{u"The chart cannot be printed: no printer is installed."_s});
    }
}

QTEST_MAIN(TestPlotwellPrint)
#include "test_plotwell_print.moc"
