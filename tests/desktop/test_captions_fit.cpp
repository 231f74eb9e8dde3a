#include "every_window.h"
#include "fake_toolkit.h"
#include "qcustomplot_include.h"
#include "window_test.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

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
