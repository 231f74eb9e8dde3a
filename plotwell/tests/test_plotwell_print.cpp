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

QString describeBox(const rcx::testing::PdfWord &word)
{
    return u"%1: %2 x %3 at %4, %5"_s.arg(word.text)
        .arg(word.box.width())
        .arg(word.box.height())
        .arg(word.box.left())
        .arg(word.box.top());
}

// The first word of that text on the page; the run stops when there is none.
const rcx::testing::PdfWord &wordNamed(const rcx::testing::PdfPage &page, const QString &text)
{
    for (const rcx::testing::PdfWord &word : page.words)
        if (word.text == text)
            return word;
    qFatal("no word %s on the page", qPrintable(text));
}

// The words of the list that the page lacks, and those that stand off its printable area; empty when none.
QString wordsMissingOrOff(const rcx::testing::PdfPage &page, const QStringList &named,
                          const QRectF &printable)
{
    QStringList faults;
    const QStringList words = wordTexts(page);
    for (const QString &word : named)
        if (!words.contains(word))
            faults.append(word + u" is not in "_s + words.join(u' '));
    for (const rcx::testing::PdfWord &word : page.words)
        if (!printable.adjusted(-0.5, -0.5, 0.5, 0.5).contains(word.box))
            faults.append(describeBox(word) + u" is off the printable area"_s);
    return faults.join(u'\n');
}

// How wide the plot stands on the page: from the right edge of the value
// axis' labels (the numbers left of the record axis' first label) to the left
// edge of the legend's names (less the icons before them), which lie right of
// every record label.
double plotWidthOnPage(const rcx::testing::PdfPage &page)
{
    static const QRegularExpression kNumber(u"^-?\\d+$"_s);
    const rcx::testing::PdfWord moment = wordNamed(page, u"Moment"_s);
    double recordLabelsLeft = page.size.width();
    double recordLabelsRight = 0;
    for (const rcx::testing::PdfWord &word : page.words)
        if (kNumber.match(word.text).hasMatch() && word.box.bottom() < moment.box.top() &&
            word.box.bottom() > moment.box.top() - 2 * moment.box.height()) {
            recordLabelsLeft = std::min(recordLabelsLeft, word.box.left());
            recordLabelsRight = std::max(recordLabelsRight, word.box.right());
        }
    double valueLabelsRight = 0;
    double legendLeft = page.size.width();
    for (const rcx::testing::PdfWord &word : page.words) {
        if (kNumber.match(word.text).hasMatch() && word.box.right() <= recordLabelsLeft)
            valueLabelsRight = std::max(valueLabelsRight, word.box.right());
        if (!kNumber.match(word.text).hasMatch() && word.box.left() > recordLabelsRight)
            legendLeft = std::min(legendLeft, word.box.left());
    }
    return legendLeft - valueLabelsRight;
}

} // namespace

class TestPlotwellPrint : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void printsOneLandscapePageOfVectors();
    void printedPageIsLaidOutForThePage_data();
    void printedPageIsLaidOutForThePage();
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

void TestPlotwellPrint::printedPageIsLaidOutForThePage_data()
{
    QTest::addColumn<QByteArray>("log");
    QByteArray sixSeries;
    for (int record = 0; record < 60; ++record)
        sixSeries += QByteArray::number(record % 2 ? 0 : 9) + ',' + QByteArray::number(record % 3) + ',' +
                     QByteArray::number(record * 7 % 90) + "\r\n";
    QTest::newRow("six series") << sixSeries;
    QTest::newRow("the full log, 40 series") << fullLog();
}

// Read as a reader of the page reads it: printed from the smallest window and
// from a large one, the page is the same page. Each text stands as tall on
// both, at its point size whatever the window, every word on the printable
// area, and the plot (from the value axis' labels to the legend) takes most
// of the printable width beside the legend.
void TestPlotwellPrint::printedPageIsLaidOutForThePage()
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
    QRectF printable;
    const auto printFrom = [&](const QSize &windowSize, const QString &name) {
        form.window.resize(windowSize);
        form.window.pictureActions().setPrinterChooser([&](QPrinter &printer) {
            // Landscape, as the dialog is offered it for both windows.
            printer.setPageOrientation(QPageLayout::Landscape);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(name));
            printable = printer.pageLayout().paintRectPoints();
            return true;
        });
        control<QAction>(form.window, u"printAction"_s).trigger();
        return rcx::testing::pdfPageWords(dir.read(name));
    };
    const rcx::testing::PdfPage small = printFrom(form.window.minimumSize(), u"small.pdf"_s);
    const QSize smallChart = form.chart.size();
    const rcx::testing::PdfPage large = printFrom(QSize(1600, 1000), u"large.pdf"_s);
    QVERIFY(form.chart.width() > 3 * smallChart.width());
    QVERIFY(fake.messages.isEmpty());
    QVERIFY2(small.error.isEmpty() && large.error.isEmpty(), qPrintable(small.error + large.error));
    QCOMPARE(small.size, large.size);

    const QStringList named{u"Datalog"_s,
                            u"elements"_s,
                            u"Moment"_s,
                            u"loggued"_s,
                            u"Note:"_s,
                            form.chart.graph(0)->name(),
                            form.chart.graph(1)->name()};
    for (const rcx::testing::PdfPage *page : {&small, &large})
        QVERIFY2(wordsMissingOrOff(*page, named, printable).isEmpty(),
                 qPrintable(wordsMissingOrOff(*page, named, printable)));
    // The same words, each as tall on both pages (within a tenth).
    for (const QString &text : named) {
        const rcx::testing::PdfWord onSmall = wordNamed(small, text);
        const rcx::testing::PdfWord onLarge = wordNamed(large, text);
        QVERIFY2(std::abs(onSmall.box.height() - onLarge.box.height()) <= 0.1 * onLarge.box.height(),
                 qPrintable(describeBox(onSmall) + u" against "_s + describeBox(onLarge)));
    }
    // At its point size: the legend's 8.25 pt type stands about 1.2 times as tall.
    const double nameHeight = wordNamed(large, form.chart.graph(0)->name()).box.height();
    QVERIFY2(nameHeight > 8 && nameHeight < 12, qPrintable(QString::number(nameHeight)));
    for (const rcx::testing::PdfPage *page : {&small, &large}) {
        const double plotWidth = plotWidthOnPage(*page);
        QVERIFY2(plotWidth >= 0.75 * printable.width(),
                 qPrintable(u"the plot is %1 pt wide of %2"_s.arg(plotWidth).arg(printable.width())));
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
