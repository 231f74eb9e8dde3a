/*
 * Checks what leaves the chart window: saved pictures, CSV data, clipboard contents and a print. A
 * typical test sets up a FakeToolkit, which collects the messages to the user, and a
 * WorkingDirectory, writes datalog.dat there, shows and loads a Plotwell form, fixes the save
 * dialog's reply with answerDialogsWith and then triggers the form's own actions. Results are
 * judged by reading the bytes back, by comparing pixels with a grab of the chart, and by listing
 * the folder for strays. The pixel density and the home folder are process-wide and set before the
 * application exists, so the tests share them.
 */
#include "fake_toolkit.h"
#include "plotwell_fixture.h"
#include "printer_check.h"
#include "program_runner.h"
#include "window_test.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#ifdef SUITE_HAS_SVG
#include <QSvgRenderer>
#endif
#include <QTest>
#include <QTimer>

using namespace rcx::plotwell;
using namespace rcx::plotwell::testing;
using namespace Qt::StringLiterals;
using rcx::chooseSavePath;
using rcx::SaveChoice;
using rcx::SaveRequest;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

// The charted values of kSmallLog as a CSV file: 41 bytes with a header row, records counted from
// 1 and CRLF line ends. The clipboard text has the same rows with tabs and bare line feeds
// instead.
const QByteArray kSmallLogCsv = "Record,Tim2,Sen1\r\n1,7,0\r\n2,7,30\r\n3,8,30\r\n";
// The chart's 417 x 329 pixels at twice the density.
const QSize kChartAtRatio2(834, 658);

// The home folder of this run: fresh and empty, so that anything the
// programs leave in the user's folders shows up here.
QTemporaryDir &homeFolder()
{
    // Built on the first call, which comes from initMain before there is an application, and
    // removed with its contents when the process ends.
    static QTemporaryDir home;
    return home;
}

// Every file and folder below the home folder.
QStringList homeEntries()
{
    QStringList entries;
    // Hidden entries count because settings usually go into dot folders such as .config, which a
    // plain listing would pass over.
    QDirIterator it(homeFolder().path(),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    return entries;
}

// How many of two equally large images' pixels differ.
double differingShare(const QImage &a, const QImage &b)
{
    // Both sides go to one 32-bit format, so that the rows can be read as QRgb and a PNG read
    // back, a clipboard image and a grab compare by colour alone, whatever format each came in.
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    // Images of different size count as wholly different, which fails both the "< 0.01" and the
    // "0.0" checks and keeps the loops below from reading past the smaller image.
    if (left.size() != right.size())
        return 1;
    qsizetype differing = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x)
            differing += l[x] != r[x];
    }
    // A share from 0 to 1. At 834 x 658 there are 548772 pixels, so a limit of 0.01 lets up to
    // 5487 of them differ. Two null images give 0/0, which is not a number and so passes neither
    // kind of check.
    return double(differing) / (double(left.width()) * left.height());
}

} // namespace

class TestPlotwellExports : public QObject
{
    Q_OBJECT
public:
    // Before the application exists: twice the pixel density, and a home
    // folder of its own with no other place for settings.
    static void initMain()
    {
        // Platform, scale and home are read from the environment when the application starts or
        // when a path is first asked for; set any later, the density would stay at 1 and settings
        // could land in the real home folder.
        rcx::testing::useOffscreenPlatform();
        qputenv("QT_SCALE_FACTOR", "2");
        qputenv("HOME", QFile::encodeName(homeFolder().path()));
        // Each of these would take precedence over HOME for its kind of folder. With them unset,
        // the standard locations fall back to folders below the temporary home.
        for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            qunsetenv(variable);
        rcx::keepSettingsNowhere(); // as every program's runner does
    }

private Q_SLOTS:
    // Qt Test runs this slot first and stops the whole run if it fails. The others follow in the
    // order declared here, and a slot ending in _data supplies the rows for its namesake. Keep
    // saveDialogLeavesNothingInHome last: it looks at the home folder that all the tests share.
    void initTestCase();
    void menuOffersTheExports();
    void pngKeepsEveryDevicePixel();
    void vectorFormatsByTheChosenType_data();
    void vectorFormatsByTheChosenType();
    void typedNameAndChosenTypeDecideTheFile_data();
    void typedNameAndChosenTypeDecideTheFile();
    void cancelledDialogsWriteNothing();
    void csvHoldsTheChartedValues();
    void failuresNameTheFileAndTheReason_data();
    void failuresNameTheFileAndTheReason();
    void copyImageAtDevicePixels();
    void picturesCarryNoHoverAndALightPalette();
    void picturesOfAnotherSizeLeaveTheScreenAsItWas_data();
    void picturesOfAnotherSizeLeaveTheScreenAsItWas();
    void vectorPicturesAreClippedToThePlot();
    void exportsShowTheScreensRecordLabels_data();
    void exportsShowTheScreensRecordLabels();
    void saveDialogAddsTheTypesSuffix_data();
    void saveDialogAddsTheTypesSuffix();
    void saveDialogLeavesNothingInHome();
};

void TestPlotwellExports::initTestCase()
{
    // Without a valid temporary folder HOME would point nowhere useful, and the final check that
    // the home folder stays empty would prove nothing.
    QVERIFY(homeFolder().isValid());
#ifndef Q_OS_WIN // where the home and settings folders are the user's profile, set by no variable
    QCOMPARE(QDir::homePath(), QDir(homeFolder().path()).canonicalPath());
    QVERIFY(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).startsWith(QDir::homePath()));
#endif
}

void TestPlotwellExports::menuOffersTheExports()
{
    // No log is written and the window is not shown: the menu has its full set of entries from
    // construction on.
    FakeToolkit fake;
    WorkingDirectory dir;
    Plotwell form;
    auto *menu = form.window.findChild<QMenu *>(u"chartMenu"_s);
    QVERIFY(menu);
    QStringList texts;
    // Separators become "-" in the list, so the comparison covers the grouping and the order as
    // well as the wording. The part of a text after a tab is what Qt shows in the menu's shortcut
    // column.
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? u"-"_s : action->text());
    QCOMPARE(texts,
             (QStringList{u"Save chart as image..."_s, u"Copy chart image"_s, u"Copy data"_s,
                          u"Save data as CSV..."_s, u"Print..."_s, u"-"_s,
                          u"Zoom to a box\tCtrl+Shift+Drag"_s, u"Previous view"_s, u"Next view"_s,
                          u"Reset view"_s, u"Graduation..."_s, u"Series"_s, u"-"_s, u"Reload datalog"_s}));
}

void TestPlotwellExports::pngKeepsEveryDevicePixel()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    // The sizes below rest on this ratio: 417 x 329 logical pixels times 2 are the 834 x 658 of
    // kChartAtRatio2. If the platform ignored the scale factor, the test should stop here and not
    // at a puzzling image size.
    QCOMPARE(form.chart.devicePixelRatioF(), 2.0);
    QCOMPARE(form.chart.size(), QSize(417, 329));

    // The reply has no suffix, yet the file read back below is chart.png: with the PNG type
    // chosen, saving completes the name itself.
    form.answerDialogsWith(dir.filePath(u"chart"_s));
    form.saveImage.trigger();
    QCOMPARE(form.requests.size(), 1);
    QCOMPARE(form.requests[0].title, u"Save chart as image"_s);
#ifdef SUITE_HAS_SVG
    QCOMPARE(form.requests[0].filters,
             (QStringList{u"PNG image (*.png)"_s, u"PDF document (*.pdf)"_s, u"SVG drawing (*.svg)"_s,
                          u"JPEG image (*.jpg *.jpeg)"_s, u"BMP image (*.bmp)"_s}));
#else // a build without Qt's SVG module offers no SVG
    QCOMPARE(form.requests[0].filters, (QStringList{u"PNG image (*.png)"_s, u"PDF document (*.pdf)"_s,
                                                    u"JPEG image (*.jpg *.jpeg)"_s, u"BMP image (*.bmp)"_s}));
#endif
    QCOMPARE(form.requests[0].suggestedName, u"datalog.png"_s);

    const QByteArray bytes = dir.read(u"chart.png"_s);
    // The fixed eight bytes at the start of a PNG file. They are checked apart from the decoding,
    // so that a picture of another format under a .png name is told from a damaged one.
    QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage image = QImage::fromData(bytes, "png");
    QCOMPARE(image.size(), kChartAtRatio2);
    // The picture on screen, device pixel for device pixel (but for a few of
    // the smoothed edges): lines as thin, texts as sharp.
    const QImage screen = form.chart.grab().toImage();
    QCOMPARE(screen.size(), kChartAtRatio2);
    QVERIFY2(differingShare(image, screen) < 0.01,
             qPrintable(QString::number(differingShare(image, screen))));
    QVERIFY(fake.messages.isEmpty());
}

void TestPlotwellExports::vectorFormatsByTheChosenType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("pdf") << u"chart.pdf"_s << QByteArray("%PDF-") << QByteArray("/MediaBox");
    // Suffixes are matched without regard to case, and the name keeps the capitals the user typed.
    QTest::newRow("PDF in capitals") << u"CHART.PDF"_s << QByteArray("%PDF-") << QByteArray("/MediaBox");
#ifdef SUITE_HAS_SVG
    QTest::newRow("svg") << u"chart.svg"_s << QByteArray("<?xml") << QByteArray("<svg");
#endif
}

void TestPlotwellExports::vectorFormatsByTheChosenType()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QFETCH(QByteArray, content);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    // An earlier file of the same name has to be replaced as a whole; its text is searched for in
    // the new bytes further down.
    dir.write(name, "older file");
    Plotwell form;
    QVERIFY(showAndLoad(form));
    // No type is passed along with the name here, so it is the typed suffix that makes the file a
    // PDF or an SVG.
    form.answerDialogsWith(dir.filePath(name));
    form.saveImage.trigger();
    const QByteArray bytes = dir.read(name);
    QVERIFY2(bytes.startsWith(magic), bytes.left(16).constData());
    QVERIFY(bytes.contains(content));
    // Vectors, with the chart's own texts in them, not one embedded bitmap.
    QVERIFY(bytes.size() > 1000);
    QVERIFY(!bytes.contains("older file"));
    // A third file would be something left over from replacing the old one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // the log and the chart
    QVERIFY(fake.messages.isEmpty());
}

void TestPlotwellExports::typedNameAndChosenTypeDecideTheFile_data()
{
    QTest::addColumn<bool>("data");  // "Save data as CSV...", else "Save chart as image..."
    // An index into the filters of the dialog's request. For pictures 0 is PNG and 1 is PDF in
    // either build, while 2 is SVG with the SVG module and JPEG without it; that is why the row
    // that chooses 2 stands inside the #ifdef.
    QTest::addColumn<int>("chosen"); // the file type chosen in the dialog
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved"); // the file made; empty: none, the user is told
    QTest::addColumn<QByteArray>("magic");
    // The suffix v2 names no picture format, so it counts as part of the name: the chosen type
    // decides the content and nothing is appended.
    QTest::newRow("PDF chosen, a name with a dot")
        << false << 1 << u"chart.v2"_s << u"chart.v2"_s << QByteArray("%PDF-");
#ifdef SUITE_HAS_SVG
    QTest::newRow("SVG chosen, a name ending in a dot")
        << false << 2 << u"chart."_s << u"chart.svg"_s << QByteArray("<?xml");
#endif
    // A suffix that names a writable format outranks the chosen type: the bytes expected here are
    // those of a JPEG file although PNG was chosen.
    QTest::newRow("PNG chosen, .jpg typed")
        << false << 0 << u"grafik.jpg"_s << u"grafik.jpg"_s << QByteArray("\xff\xd8\xff");
    QTest::newRow("PDF chosen, .jpeg typed")
        << false << 1 << u"grafik.jpeg"_s << u"grafik.jpeg"_s << QByteArray("\xff\xd8\xff");
    QTest::newRow("PNG chosen, .bmp typed")
        << false << 0 << u"grafik.bmp"_s << u"grafik.bmp"_s << QByteArray("BM");
#ifdef SUITE_HAS_SVG
    QTest::newRow("PNG chosen, .svg typed")
        << false << 0 << u"chart.svg"_s << u"chart.svg"_s << QByteArray("<?xml");
#else
    QTest::newRow(".svg cannot be written") << false << 0 << u"chart.svg"_s << QString() << QByteArray();
#endif
    // A picture format that cannot be written is refused, not treated like .v2 above. Otherwise
    // PNG data would end up under a .gif name.
    QTest::newRow(".gif cannot be written") << false << 0 << u"grafik.gif"_s << QString() << QByteArray();
    QTest::newRow("CSV chosen, a name ending in a dot")
        << true << 0 << u"data."_s << u"data.csv"_s << QByteArray("Record,Tim2");
    // The same refusal for data: CSV text is not put under a picture's suffix. A suffix like .txt
    // is accepted, as csvHoldsTheChartedValues shows.
    QTest::newRow("CSV chosen, .png typed") << true << 0 << u"data.png"_s << QString() << QByteArray();
}

void TestPlotwellExports::typedNameAndChosenTypeDecideTheFile()
{
    QFETCH(bool, data);
    QFETCH(int, chosen);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QByteArray, magic);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    form.answerDialogsWith(dir.filePath(typed), chosen);
    (data ? form.saveData : form.saveImage).trigger();
    // The complete listing expected in the end. After a refusal it stays at the log alone, which
    // proves that not even an empty file was made.
    QStringList files{u"datalog.dat"_s};
    if (saved.isEmpty()) {
        // One message and no more, giving the path as the user would write it on this system,
        // together with the reason.
        QCOMPARE(fake.messages.size(), 1);
        QVERIFY2(fake.messages[0].contains(QDir::toNativeSeparators(dir.filePath(typed))) &&
                     fake.messages[0].contains(u"cannot be written"_s),
                 qPrintable(fake.messages[0]));
    } else {
        QCOMPARE(fake.messages, QStringList());
        QVERIFY(dir.read(saved).startsWith(magic));
        files.append(saved);
        // The listing below comes sorted by name, and the new file may belong on either side of
        // the log: "chart.v2" sorts before "datalog.dat", "grafik.jpg" after it.
        files.sort();
    }
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
}

void TestPlotwellExports::cancelledDialogsWriteNothing()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    // An empty path stands for a cancelled dialog; chooseSavePath returns the same when its dialog
    // is not accepted.
    form.answerDialogsWith(QString());
    form.saveImage.trigger();
    form.saveData.trigger();
    // Both actions did ask, so the unchanged folder is due to the cancelled dialogs and not to
    // actions that never ran.
    QCOMPARE(form.requests.size(), 2);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"datalog.dat"_s});
    // Cancelling is the user's own choice and calls for no message.
    QVERIFY(fake.messages.isEmpty());
}

void TestPlotwellExports::csvHoldsTheChartedValues()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    QCOMPARE(form.saveData.text(), u"Save data as CSV..."_s);
    form.answerDialogsWith(dir.filePath(u"data"_s));
    form.saveData.trigger();
    QCOMPARE(form.requests.size(), 1);
    QCOMPARE(form.requests[0].title, u"Save data as CSV"_s);
    QCOMPARE(form.requests[0].filters.size(), 1);
    QVERIFY(form.requests[0].filters[0].contains(u"(*.csv)"_s));
    QCOMPARE(form.requests[0].suggestedName, u"datalog.csv"_s);
    QCOMPARE(dir.read(u"data.csv"_s), kSmallLogCsv);
    QVERIFY(fake.messages.isEmpty());

    // A chosen name with a suffix is kept as it is, and an existing file replaced whole.
    dir.write(u"data.txt"_s, QByteArray(500, 'x'));
    form.answerDialogsWith(dir.filePath(u"data.txt"_s));
    form.saveData.trigger();
    QCOMPARE(dir.read(u"data.txt"_s), kSmallLogCsv);
}

void TestPlotwellExports::failuresNameTheFileAndTheReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("data");
    QTest::newRow("png") << u"chart.png"_s << false;
    QTest::newRow("pdf") << u"chart.pdf"_s << false;
#ifdef SUITE_HAS_SVG
    QTest::newRow("svg") << u"chart.svg"_s << false;
#endif
    QTest::newRow("csv") << u"data.csv"_s << true;
}

void TestPlotwellExports::failuresNameTheFileAndTheReason()
{
    QFETCH(QString, name);
    QFETCH(bool, data);
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    // A file in a folder that does not exist cannot be opened on any system, whatever rights the
    // tests run with. The path goes straight to the two save functions, as no dialog is part of
    // this test.
    const QString path = dir.filePath(u"no such folder/"_s + name);
    QVERIFY(!(data ? form.window.saveChartData(path) : form.window.pictureActions().saveTo(path)));
    // One failure gives one message. The check after this one goes by length because the wording
    // of the system's reason differs between platforms.
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages[0].contains(QDir::toNativeSeparators(path)), qPrintable(fake.messages[0]));
    // The system's reason follows the name.
    QVERIFY2(fake.messages[0].length() > QDir::toNativeSeparators(path).length() + 40,
             qPrintable(fake.messages[0]));
    // Saving must not create the missing folder on its way to failing.
    QVERIFY(!QFile::exists(dir.filePath(u"no such folder"_s)));
}

void TestPlotwellExports::copyImageAtDevicePixels()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    // The clipboard outlives a single test. Cleared first, it cannot hand back a picture that an
    // earlier test copied.
    QGuiApplication::clipboard()->clear();
    QCOMPARE(form.copyImage.text(), u"Copy chart image"_s);
    form.copyImage.trigger();
    const QImage image = QGuiApplication::clipboard()->image();
    QCOMPARE(image.size(), kChartAtRatio2);
    QVERIFY(differingShare(image, form.chart.grab().toImage()) < 0.01);
    // Copy data still puts the text there.
    form.copyData.trigger();
    // The text takes the place of the image just copied. Tabs and line feeds split it into cells
    // when it is pasted into a spreadsheet.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"Record\tTim2\tSen1\n1\t7\t0\n2\t7\t30\n3\t8\t30\n"_s);
}

// Hovering leaves the crosshair on screen and a dark palette darkens the
// screen, but saved and copied pictures are documents: the same light picture
// without any hover state.
void TestPlotwellExports::picturesCarryNoHoverAndALightPalette()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    // Saves through the same action as the menu and returns the file's bytes, so that each picture
    // below takes the user's full path.
    const auto saved = [&](const QString &name) {
        form.answerDialogsWith(dir.filePath(name));
        form.saveImage.trigger();
        return dir.read(name);
    };
    // The reference pictures have to be taken now, before the mouse and the palette change
    // anything.
    const QImage plain = QImage::fromData(saved(u"plain.png"_s), "png");
    QVERIFY(!plain.isNull());
#ifdef SUITE_HAS_SVG
    const QByteArray plainSvg = saved(u"plain.svg"_s);
    QVERIFY(!plainSvg.isEmpty());
#endif

    const QRect plot = form.chart.axisRect()->rect();
    QTest::mouseMove(&form.chart, plot.center());
    // The crosshair may appear only after events have been processed, hence the waiting form of
    // the check.
    QTRY_VERIFY(form.chart.crosshair()->visible());
    QPalette dark = form.chart.palette();
    // All three groups are set because the test's window may or may not be the active one, and the
    // colours are looked up in the group that matches its state.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(group, QPalette::Base, QColor(0x20, 0x20, 0x20));
        dark.setColor(group, QPalette::WindowText, Qt::white);
        dark.setColor(group, QPalette::Text, Qt::white);
    }
    form.chart.setPalette(dark);
    form.window.repaintChart();
    const QImage screen = form.chart.grab().toImage();
    // Plot coordinates are logical pixels and the images hold device pixels, hence the factor 2.
    // The dark background has a grey value of 32, well below the limit of 64 that follows.
    const QPoint inThePlot = (plot.topLeft() + QPoint(3, 3)) * 2;
    QVERIFY2(qGray(screen.pixel(inThePlot)) < 64, "the screen follows the dark palette");

    // Saved pictures must match each other exactly, unlike the comparison with the screen, which
    // allows for smoothed edges. Measured against 0.0, QCOMPARE's tolerance shrinks to nothing, so
    // one differing pixel fails.
    QCOMPARE(differingShare(QImage::fromData(saved(u"hovered.png"_s), "png"), plain), 0.0);
#ifdef SUITE_HAS_SVG
    QCOMPARE(saved(u"hovered.svg"_s), plainSvg);
#endif
    form.copyImage.trigger();
    QCOMPARE(differingShare(QGuiApplication::clipboard()->image(), plain), 0.0);
    QVERIFY(qGray(plain.pixel(inThePlot)) > 200);
    // The screen keeps its hover and its palette.
    QVERIFY(form.chart.crosshair()->visible());
    // Drawn once more before the grab, so that a light palette left behind by an export would show
    // up now.
    form.window.repaintChart();
    QCOMPARE(differingShare(form.chart.grab().toImage(), screen), 0.0);
    QVERIFY(fake.messages.isEmpty());
}

// Zoomed in, the lines run on past both ends of the view: the screen clips
// them at the plot's edges, and so does the SVG drawing.
void TestPlotwellExports::picturesOfAnotherSizeLeaveTheScreenAsItWas_data()
{
    QTest::addColumn<bool>("dark");
    // Dark is the case where the pictures need other colours than the screen and have to give the
    // screen's back. In the light row the two agree, which leaves layout and hover to be compared.
    QTest::newRow("dark palette") << true;
    QTest::newRow("the documents' light palette") << false;
}

// An image of other pixels and a print are laid out for their own size; the
// chart on screen keeps its layout, its dark palette and its hover line, and
// answers the mouse where it did.
void TestPlotwellExports::picturesOfAnotherSizeLeaveTheScreenAsItWas()
{
    // Where the print dialog cannot offer a file, the print command asks its chooser only if a
    // printer is installed. This one lets the test reach the chooser on a machine without any.
    const rcx::InstalledPrintersForTesting printers({u"Office printer"_s});
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, longLog(200));
    Plotwell form;
    QVERIFY(showAndLoad(form));
    QFETCH(bool, dark);
    // The chart's own palette; the style's own light one is the documents' too.
    form.chart.setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    // What is noted from here to the grab is the state that must survive. The mouse hovers before
    // the repaint, so the grabbed screen includes the hover line.
    const QRect plot = form.chart.axisRect()->rect();
    hoverAt(form.chart, plot.center());
    QVERIFY(form.chart.crosshair()->visible());
    const QRect legend = form.chart.legend->outerRect();
    const QStringList labels = recordLabels(form.chart);
    const int recordInTheMiddle = form.chart.recordAt(plot.center());
    form.window.repaintChart();
    const QImage screen = form.chart.grab().toImage();

    // The size given is in the image's own pixels and is not multiplied by the screen's ratio:
    // 1600 x 1000 asked for, 1600 x 1000 in the file.
    QVERIFY(form.window.pictureActions().saveTo(dir.filePath(u"large.png"_s), QSize(1600, 1000)));
    QCOMPARE(QImage(dir.filePath(u"large.png"_s)).size(), QSize(1600, 1000));
    form.window.pictureActions().setPrinterChooser([&dir](QPrinter &printer) {
        // Turns the print into a PDF file in the test's folder; returning true stands for the user
        // pressing Print.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"page.pdf"_s));
        return true;
    });
    control<QAction>(form.window, u"printAction"_s).trigger();
    QVERIFY(dir.read(u"page.pdf"_s).startsWith("%PDF-"));
    QVERIFY(fake.messages.isEmpty());

    // These are read before the next repaint, so the export itself must have put the layout back.
    // After a repaint the chart could have laid itself out again and hidden the difference.
    QCOMPARE(form.chart.axisRect()->rect(), plot);
    QCOMPARE(form.chart.legend->outerRect(), legend);
    QCOMPARE(recordLabels(form.chart), labels);
    QCOMPARE(form.chart.recordAt(plot.center()), recordInTheMiddle);
    QVERIFY(form.chart.crosshair()->visible());
    form.window.repaintChart();
    QCOMPARE(differingShare(form.chart.grab().toImage(), screen), 0.0);
}

void TestPlotwellExports::vectorPicturesAreClippedToThePlot()
{
#ifdef SUITE_HAS_SVG
    FakeToolkit fake;
    WorkingDirectory dir;
    QByteArray log;
    for (int record = 1; record <= 200; ++record)
        log += "0,1," + QByteArray::number(record % 7 * 100) + "\r\n";
    dir.write(u"datalog.dat"_s, log);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    // Shows records 41 to 160 of the 200. With 40 records left on either side, the lines cross
    // both edges of the view, and clipping has something to cut.
    form.chart.xAxis->setRange(40.5, 160.5);
    form.window.repaintChart();
    form.answerDialogsWith(dir.filePath(u"zoomed.svg"_s));
    form.saveImage.trigger();
    QSvgRenderer svg(dir.read(u"zoomed.svg"_s));
    QVERIFY(svg.isValid());
    // Twice the chart's size, so that a logical coordinate times 2 is a pixel in this image, as in
    // a grab of the screen.
    QImage drawn(form.chart.size() * 2, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        svg.render(&painter);
    }
    const QColor line = form.chart.seriesGraph(1)->pen().color();
    const QRect plot = form.chart.axisRect()->rect();
    // Allows for smoothing by summing the differences of the three channels: 19 off in each makes
    // 57 and still counts as line, 20 in each makes 60 and does not.
    const auto isLine = [&](int x, int y) {
        const QColor pixel = drawn.pixelColor(x, y);
        return std::abs(pixel.red() - line.red()) + std::abs(pixel.green() - line.green()) +
                   std::abs(pixel.blue() - line.blue()) <
               60;
    };
    int inside = 0;
    QList<QPoint> outside;
    // Scans the plot's rows across the full width. Two device pixels beyond either side still
    // count as inside, for the pen's width and smoothing. From the legend's left edge on, pixels
    // outside the plot are passed over, since the legend shows its series in the same colours.
    for (int y = 2 * plot.top(); y <= 2 * plot.bottom(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (!isLine(x, y))
                continue;
            if (x >= 2 * plot.left() - 2 && x <= 2 * plot.right() + 2)
                ++inside;
            else if (x < 2 * form.chart.legend->outerRect().left())
                outside.append({x, y});
        }
    }
    // Guards against an empty success: if the colour were never found, nothing could be found
    // outside the plot either.
    QVERIFY(inside > 100);
    // value(0) gives a default point for an empty list, so the message can be put together even
    // when there is nothing to report.
    QVERIFY2(outside.isEmpty(),
             qPrintable(u"%1 line pixels outside the plot, the first at %2,%3"_s.arg(outside.size())
                            .arg(outside.value(0).x())
                            .arg(outside.value(0).y())));
#else
    QSKIP("this build writes no SVG drawings");
#endif
}

void TestPlotwellExports::exportsShowTheScreensRecordLabels_data()
{
    // The window's size, not the chart's. A larger window and a narrower record range each change
    // which labels fit, so the rows make the chart choose anew.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("zoomed");
    QTest::newRow("first size") << QSize(421, 341) << false;
    QTest::newRow("grown") << QSize(1200, 900) << false;
    QTest::newRow("zoomed") << QSize(421, 341) << true;
}

// Drawn afresh at twice the density, the images keep the labels chosen for the plot on the screen.
void TestPlotwellExports::exportsShowTheScreensRecordLabels()
{
    QFETCH(QSize, size);
    QFETCH(bool, zoomed);
    FakeToolkit fake;
    WorkingDirectory dir;
    QByteArray log;
    for (int record = 1; record <= 200; ++record)
        log += "0,1," + QByteArray::number(record) + "\r\n";
    dir.write(u"datalog.dat"_s, log);
    Plotwell form;
    QVERIFY(showAndLoad(form));
    form.window.resize(size);
    if (zoomed)
        form.chart.xAxis->setRange(40.5, 160.5);
    form.window.repaintChart();
    const QStringList onScreen = recordLabels(form.chart);
    // With fewer than two labels there would be no spacing to get wrong, and the comparisons would
    // say little.
    QVERIFY(onScreen.size() >= 2);
    const QImage screen = form.chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(screen.size(), form.chart.size() * 2);
    // The labels' strip under the plot, in device pixels, above the axis title.
    const int labelsTop = form.chart.axisRect()->rect().bottom() + form.chart.xAxis->tickLabelPadding() - 2;
    // Full width, and as high as the label font with two logical pixels to spare above and below;
    // the factor 2 turns it into device pixels.
    const QRect labelStrip(0, 2 * labelsTop, screen.width(),
                           2 * (QFontMetrics(form.chart.xAxis->tickLabelFont()).height() + 4));

    // A failed check in here leaves just the lambda: the failure is recorded, but the test goes on
    // to its next export.
    const auto showsTheSameLabels = [&](const QImage &exported) {
        // What the export's own redraw chose, read before anything replots.
        QCOMPARE(recordLabels(form.chart), onScreen);
        QCOMPARE(exported.size(), screen.size());
        QVERIFY(inkedRunsAlike(inkedRuns(exported.convertToFormat(QImage::Format_RGB32).copy(labelStrip)),
                               inkedRuns(screen.copy(labelStrip)), 2));
    };
    form.answerDialogsWith(dir.filePath(u"chart.png"_s));
    form.saveImage.trigger();
    showsTheSameLabels(QImage::fromData(dir.read(u"chart.png"_s), "png"));
    // Redraws for the screen in between, so that the labels read after the copy are the copy's own
    // choice and not left from the PNG.
    form.window.repaintChart();
    form.copyImage.trigger();
    showsTheSameLabels(QGuiApplication::clipboard()->image());
    QVERIFY(fake.messages.isEmpty());
}

void TestPlotwellExports::saveDialogAddsTheTypesSuffix_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("png chosen, no suffix typed") << 0 << u"chart"_s << u"chart.png"_s;
    QTest::newRow("pdf chosen, no suffix typed") << 1 << u"chart"_s << u"chart.pdf"_s;
    // Needs no #ifdef: the filters come from the test's own request, and no file is written.
    QTest::newRow("svg chosen, no suffix typed") << 2 << u"chart"_s << u"chart.svg"_s;
    QTest::newRow("a typed suffix is kept") << 1 << u"chart.svg"_s << u"chart.svg"_s;
    // The name leaves the dialog as typed, and the type index goes with it. That index is what
    // later makes chart.v2 a PDF, as typedNameAndChosenTypeDecideTheFile checks.
    QTest::newRow("a name with a dot gets no suffix from the dialog") << 1 << u"chart.v2"_s << u"chart.v2"_s;
}

// The real dialog, answered without its modal loop.
void TestPlotwellExports::saveDialogAddsTheTypesSuffix()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    WorkingDirectory dir;
    const SaveRequest request{u"Save chart as image"_s,
                              {u"PNG image (*.png)"_s, u"PDF document (*.pdf)"_s, u"SVG drawing (*.svg)"_s},
                              u"datalog.png"_s};
    QString proposed;
    const SaveChoice choice = chooseSavePath(nullptr, request, [&](QFileDialog &dialog) {
        // Read before selectFile below replaces the selection with the typed name.
        proposed = dialog.selectedFiles().value(0);
        // QCOMPARE and QVERIFY leave their function with a bare return, which does not compile in
        // a lambda that returns bool. The inner lambda returns nothing, so they can stand there,
        // and the dialog is still answered if one of them fails.
        [&] {
            QCOMPARE(dialog.windowTitle(), request.title);
            QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
            QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog.nameFilters(), request.filters);
        }();
        dialog.selectNameFilter(request.filters[filter]);
        dialog.selectFile(typed);
        return true;
    });
    // The suggested name is offered in the current folder, which WorkingDirectory has made the
    // test's own. The typed names, also without a folder, resolve there as well.
    QCOMPARE(proposed, dir.filePath(u"datalog.png"_s));
    QCOMPARE(choice.path, dir.filePath(chosen));
    // The type is the index of the chosen filter even where the typed suffix says otherwise:
    // "chart.svg" typed under PDF returns 1, and the suffix is weighed later, on saving.
    QCOMPARE(choice.type, filter);
    QVERIFY(chooseSavePath(nullptr, request, [](QFileDialog &) { return false; }).path.isEmpty());
}

// Qt's file dialog writes its history into the user's settings when it goes; nothing may stay.
void TestPlotwellExports::saveDialogLeavesNothingInHome()
{
#ifdef Q_OS_WIN
    QSKIP("the home folder cannot be set aside for the test on Windows");
#endif
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(u"datalog.dat"_s, kSmallLog);
    {
        // The form lives in a block of its own, so that it and what it owns are gone before the
        // home folder is inspected.
        Plotwell form;
        QVERIFY(showAndLoad(form));
        const auto answer = [&dir](const QString &name) {
            // The name is captured by value because the returned function outlives the call that
            // received it; the folder lives as long as the test and can be referred to.
            return [&dir, name](QFileDialog &dialog) {
                dialog.show();
                dialog.selectFile(dir.filePath(name));
                dialog.hide();
                return true;
            };
        };
        const SaveRequest image{u"Save chart as image"_s, {u"PNG image (*.png)"_s}, u"datalog.png"_s};
        // One chooser serves both save actions, as the data's save goes through it too. The
        // request's title tells them apart, and the real dialog is used in place of the fixture's
        // fixed reply.
        form.window.pictureActions().setPathChooser([&](const SaveRequest &request) {
            return chooseSavePath(&form.window, request,
                                  answer(request.title == image.title ? u"chart.png"_s : u"data.csv"_s));
        });
        form.saveImage.trigger();
        form.saveData.trigger();
        form.copyImage.trigger();
        form.copyData.trigger();
        QVERIFY(dir.exists(u"chart.png"_s));
        QVERIFY(dir.exists(u"data.csv"_s));
    }
    // No event loop runs here, so objects given to deleteLater would still be waiting. This
    // deletes them now, and whatever they write as they go is on disk before the listing is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The home folder serves the whole run, so something left there by an earlier test fails here
    // as well.
    QCOMPARE(homeEntries(), QStringList());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"chart.png"_s, u"data.csv"_s, u"datalog.dat"_s}));
}

// Calls initMain before it builds the application, which the environment settings depend on.
QTEST_MAIN(TestPlotwellExports)
#include "test_plotwell_exports.moc"
