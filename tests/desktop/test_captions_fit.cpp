#include "every_window.h"
#include "fake_toolkit.h"
#include "qcustomplot_include.h"
#include "window_test.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using rcx::testing::FakeToolkit;

namespace {

// Where the caption's text does not fit the control's box as the control's own
// font measures it; empty when it fits. A label wraps between words only.
QString labelOverflow(const QLabel &label)
{
    const QRectF box = label.contentsRect();
    const QFontMetricsF metrics(label.font());
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, box.width(), 1e6),
                                               Qt::TextWordWrap | int(label.alignment()), label.text());
    QString longestWord;
    for (const QString &word : label.text().split(u' ', Qt::SkipEmptyParts)) {
        if (metrics.horizontalAdvance(word) > metrics.horizontalAdvance(longestWord))
            longestWord = word;
    }
    if (needed.height() <= box.height() + 0.5 && metrics.horizontalAdvance(longestWord) <= box.width() + 0.5)
        return {};
    return u"needs %1 x %2 (longest word %3), has %4 x %5"_s.arg(needed.width())
        .arg(needed.height())
        .arg(metrics.horizontalAdvance(longestWord))
        .arg(box.width())
        .arg(box.height());
}

QString buttonOverflow(const QPushButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const double needed = QFontMetricsF(button.font()).horizontalAdvance(button.text());
    return needed <= contents.width() ? QString() : u"needs %1, has %2"_s.arg(needed).arg(contents.width());
}

// Under Windows' own platform, a caption is drawn in one of Windows' sans
// faces, never in whatever face the system substitutes for a missing one.
QString faceFault(const QWidget &control)
{
    if (QGuiApplication::platformName() != u"windows"_s)
        return {};
    const QFontInfo drawn(control.font());
    static const QStringList kWindowsFaces = {u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s, u"Tahoma"_s,
                                              u"Segoe UI"_s};
    return kWindowsFaces.contains(drawn.family()) ? QString() : u"drawn in %1"_s.arg(drawn.family());
}

// The caption as drawn: which columns of the label hold ink, and how much,
// against the background it is drawn on.
struct Drawn {
    QList<bool> inkedColumns;
    qint64 ink = 0; // grey levels off the background, summed
};

Drawn drawnCaption(QLabel &label)
{
    const QImage image = label.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    // The background is the colour most of the label shows.
    QHash<uchar, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.constScanLine(y)[x]];
    }
    const uchar background =
        std::max_element(counts.constKeyValueBegin(), counts.constKeyValueEnd(),
                         [](const auto &a, const auto &b) { return a.second < b.second; })
            ->first;
    Drawn drawn;
    drawn.inkedColumns.fill(false, image.width());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int off = std::abs(int(image.constScanLine(y)[x]) - int(background));
            drawn.ink += off;
            if (off > 40)
                drawn.inkedColumns[x] = true;
        }
    }
    return drawn;
}

// Where a one-line caption is not set as its face sets it: a gap inside a
// word wider than the face's bearings leave (letters placed by advances other
// than the glyphs drawn), a bold no heavier than the regular.
QString settingFault(QLabel &label)
{
    const QFontMetricsF metrics(label.font());
    const QString text = label.text();
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (label.frameShape() != QFrame::NoFrame || text.size() < 2 ||
        metrics.horizontalAdvance(text) > label.contentsRect().width())
        return {};
    const qreal scale = label.devicePixelRatioF();
    const Drawn drawn = drawnCaption(label);
    // The blank runs between the first and the last inked column: where each
    // starts, and how wide it is.
    QList<QPair<int, int>> gaps;
    const int first = int(drawn.inkedColumns.indexOf(true));
    const int last = int(drawn.inkedColumns.lastIndexOf(true));
    for (int x = first, run = 0; first >= 0 && x <= last; ++x) {
        if (!drawn.inkedColumns[x]) {
            ++run;
        } else if (run > 0) {
            gaps.append({x - run, run});
            run = 0;
        }
    }
    // The widest runs are the word gaps; the others lie inside the words, in order.
    QList<QPair<int, int>> byWidth = gaps;
    std::stable_sort(byWidth.begin(), byWidth.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    QList<int> wordStarts;
    for (const auto &gap : byWidth.mid(0, words.size() - 1))
        wordStarts.append(gap.first);
    std::sort(wordStarts.begin(), wordStarts.end());
    QStringList faults;
    // A word gap is the face's space advance; a gap between two letters of a
    // word, which the face's bearings make a pixel or two, never comes near one.
    const qreal wordGap = metrics.horizontalAdvance(u' ') * scale;
    for (const auto &gap : gaps) {
        if (wordStarts.contains(gap.first) || gap.second <= std::max(2.0, wordGap - 1))
            continue;
        const auto word =
            std::upper_bound(wordStarts.begin(), wordStarts.end(), gap.first) - wordStarts.begin();
        faults << u"a gap of %1 px inside \"%2\", a word gap being %3 px"_s.arg(gap.second)
                      .arg(words.value(int(word)))
                      .arg(wordGap);
        break;
    }
    if (label.font().bold()) {
        QLabel regular(text);
        QFont font = label.font();
        font.setBold(false);
        regular.setFont(font);
        regular.setAlignment(label.alignment());
        regular.setPalette(label.palette());
        regular.resize(label.size());
        const qint64 regularInk = drawnCaption(regular).ink;
        if (drawn.ink * 100 < regularInk * 120)
            faults << u"bold with %1 of ink, regular with %2"_s.arg(drawn.ink).arg(regularInk);
    }
    return faults.join(u"; "_s);
}

QString describe(const QWidget &control, const QString &text)
{
    const QFontInfo drawn(control.font());
    return u"%1 \"%2\" in %3 %4 pt (%5 px)"_s.arg(control.objectName(), text, drawn.family())
        .arg(control.font().pointSizeF())
        .arg(drawn.pixelSize());
}

} // namespace

// Every caption of every window whole in its box, at the screen's dots per
// inch: wine's LogPixels (96, 120, 144) for the Windows build, whose prefix
// holds Windows' fonts, among them the bitmap MS Sans Serif.
class TestCaptionsFit : public QObject
{
    Q_OBJECT

public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void screenIsAtTheDotsPerInchAsked();
    void everyCaptionFitsItsBox_data();
    void everyCaptionFitsItsBox();
    void captionsAreSetAsTheirFace_data();
    void captionsAreSetAsTheirFace();
    void chartTextsScaleSmoothly();
};

void TestCaptionsFit::screenIsAtTheDotsPerInchAsked()
{
    const QByteArray asked = qgetenv("SUITE_EXPECTED_DPI");
    if (asked.isEmpty())
        QSKIP("no dots per inch asked (SUITE_EXPECTED_DPI)");
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dotsPerInch = qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio());
    QVERIFY2(dotsPerInch == asked.toInt(),
             qPrintable(u"%1 dpi on the %2 platform (%3 logical, ratio %4)"_s.arg(dotsPerInch)
                            .arg(QGuiApplication::platformName())
                            .arg(screen->logicalDotsPerInch())
                            .arg(screen->devicePixelRatio())));
}

void TestCaptionsFit::everyCaptionFitsItsBox_data()
{
    addEveryWindow();
}

void TestCaptionsFit::everyCaptionFitsItsBox()
{
    QFETCH(WindowMaker, make);
    FakeToolkit fake;
    rcx::testing::WorkingDirectory dir;
    const std::unique_ptr<QWidget> window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QStringList faults;
    int captions = 0;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(window.get()))
            continue;
        ++captions;
        for (const QString &fault : {labelOverflow(*label), faceFault(*label)}) {
            if (!fault.isEmpty())
                faults.append(describe(*label, label->text()) + u": "_s + fault);
        }
    }
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!button->isVisibleTo(window.get()))
            continue;
        ++captions;
        for (const QString &fault : {buttonOverflow(*button), faceFault(*button)}) {
            if (!fault.isEmpty())
                faults.append(describe(*button, button->text()) + u": "_s + fault);
        }
    }
    QVERIFY(captions > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestCaptionsFit::captionsAreSetAsTheirFace_data()
{
    addEveryWindow();
}

// Each one-line caption as drawn, against its face's metrics: letters spaced
// by the face's own advances, bold where asked.
void TestCaptionsFit::captionsAreSetAsTheirFace()
{
    QFETCH(WindowMaker, make);
    FakeToolkit fake;
    rcx::testing::WorkingDirectory dir;
    const std::unique_ptr<QWidget> window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(100); // plotwell's status line, once its start timer has run
    QStringList faults;
    int checked = 0;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(window.get()))
            continue;
        ++checked;
        const QString fault = settingFault(*label);
        if (!fault.isEmpty())
            faults.append(describe(*label, label->text()) + u": "_s + fault);
    }
    // A button's caption, set in the button's font by a label of its size.
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!button->isVisibleTo(window.get()))
            continue;
        ++checked;
        QLabel caption(button->text());
        caption.setFont(button->font());
        caption.resize(button->size());
        caption.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        const QString fault = settingFault(caption);
        if (!fault.isEmpty())
            faults.append(describe(*button, button->text()) + u": "_s + fault);
    }
    QVERIFY(checked > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// Not QTEST_MAIN: it holds every screen at 96 dots per inch, and the point
// here is the screen's own.
// The chart is saved as a PDF drawing and printed at any scale: a bitmap face
// would come out there as enlarged pixels, drawn as shapes rather than text.
void TestCaptionsFit::chartTextsScaleSmoothly()
{
    FakeToolkit fake;
    rcx::testing::WorkingDirectory dir;
    rcx::plotwell::PlotwellWindow window;
    const auto *chart = window.findChild<QCustomPlot *>();
    QVERIFY(chart);
    QList<QFont> fonts = {chart->legend->font()};
    for (const QCPAxis *axis : chart->axisRect()->axes())
        fonts << axis->labelFont() << axis->tickLabelFont();
    for (int i = 0; i < chart->plotLayout()->elementCount(); ++i) {
        if (const auto *text = qobject_cast<QCPTextElement *>(chart->plotLayout()->elementAt(i)))
            fonts << text->font();
    }
    QVERIFY(fonts.size() > 3);
    for (const QFont &font : fonts) {
        const QFontInfo drawn(font);
        QVERIFY2(QFontDatabase::isSmoothlyScalable(drawn.family(), drawn.styleName()),
                 qPrintable(drawn.family()));
    }
}

int main(int argc, char *argv[])
{
    TestCaptionsFit::initMain();
    QApplication application(argc, argv);
    TestCaptionsFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_captions_fit.moc"
