/*
 * Drives the real window through QTest and checks what a user would notice: the layout, the drawn
 * path, the messages, result.log, the clipboard, saved pictures and printed pages. A case writes a
 * run into a temporary data.txt, points the window at that folder, shows it, presses a button, key
 * or menu entry, and then compares drawnPath() or the pixels of a grab with worked-out values.
 * FakeToolkit collects the messages and counts the terminations, so a case can assert that a
 * message appeared and still go on running. Path points are in twips and pictures in pixels, at 15
 * twips to the pixel. The helpers in the unnamed namespace hold what the cases share; a check that
 * fails inside a case ends it at once.
 */
#include "accessible_controls.h"
#include "accessible_events.h"
#include "fake_toolkit.h"
#include "map_picture.h"
#include "palettes.h"
#include "pathsketch_window.h"
#include "picture_actions.h"
#include "printer_check.h"
#include "save_dialog.h"
#include "window_test.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#ifdef SUITE_HAS_SVG
#include <QSvgRenderer>
#endif
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using rcx::SaveChoice;
using rcx::SaveRequest;
using rcx::pathsketch::PathsketchWindow;
using rcx::testing::ApplicationPalette;
using rcx::testing::darkPalette;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

using Points = QList<QPoint>;

namespace {

// A small map at the path; false when it cannot be written.
bool writeMap(const QString &path)
{
    // The single record is well formed, so a case that still gets "not found" owes it to the
    // file's name or attribute and not to its bytes. The QFile closes, and so flushes, when the
    // function returns.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("100,1,9\r\n") > 0;
}

// The client area opens 6930 x 5145 twips; its centre rounds to these.
const QPoint kCentre(3465, 2572);

// A folder that holds data.txt for the window, in place of the executable's.
class DataFolder
{
public:
    // The folder member exists before the constructor body runs, so path() can be used here. A
    // case that draws must still hand directory() to the window before the first draw.
    explicit DataFolder(const QByteArray &bytes) { write(bytes); }
    void write(const QByteArray &bytes) const
    {
        // Opening with WriteOnly truncates, so a second write() replaces the run instead of adding
        // to it, and writing no bytes leaves an empty file in place. An open that fails is not
        // reported here; it shows later as a failed check in the case.
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QString directory() const { return m_dir.path(); }
    QString path() const { return m_dir.filePath(u"data.txt"_s); }

private:
    // Deletes the folder and its contents when the object goes, so a DataFolder has to outlive
    // each draw that reads from it.
    QTemporaryDir m_dir;
};

// result.log beside the test executable, which is where the window reports;
// removed before and after so no test sees another's.
class ExecutableResult
{
public:
    // Removing a file that does not exist merely returns false, so a clean start and a leftover
    // from an aborted run are handled alike.
    ExecutableResult() { QFile::remove(path()); }
    ~ExecutableResult() { QFile::remove(path()); }
    // A copy's destructor would delete the log while the first object's case still needs it.
    ExecutableResult(const ExecutableResult &) = delete;
    ExecutableResult &operator=(const ExecutableResult &) = delete;
    static QString path() { return QCoreApplication::applicationDirPath() + u"/result.log"_s; }
    static bool exists() { return QFile::exists(path()); }
    static QByteArray read()
    {
        QFile file(path());
        // A missing log and an empty one both read as no bytes. Cases that expect "end" fail on
        // either; cases that expect no log use exists() instead.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

bool isInk(const QImage &image, int x, int y)
{
    // Takes grey values of 0 to 63 as ink. The black path counts while a light window background
    // does not, so this test holds for the light palette; under a dark one the cases use isLight()
    // instead.
    return qGray(image.pixel(x, y)) < 64;
}

// The window's controls, found by their contract names as a test or an
// accessibility tool finds them.
struct Controls {
    // findChild() gives null for a name or type that does not match, so complete() has to be
    // checked before a pointer is used. The widgets belong to the window, and the pointers are
    // good only as long as it lives.
    explicit Controls(const PathsketchWindow &window)
        : draw(window.findChild<QPushButton *>(u"todraw"_s)),
          quit(window.findChild<QPushButton *>(u"Toquit"_s)),
          magnify(window.findChild<QLineEdit *>(u"TXTMagnify"_s)),
          turnRate(window.findChild<QLineEdit *>(u"TXTAngleperbump"_s)),
          magnifyLabel(window.findChild<QLabel *>(u"Label1"_s)),
          turnRateLabel(window.findChild<QLabel *>(u"Label2"_s))
    {
    }
    bool complete() const { return draw && quit && magnify && turnRate && magnifyLabel && turnRateLabel; }

    QPushButton *draw;
    QPushButton *quit;
    QLineEdit *magnify;
    QLineEdit *turnRate;
    QLabel *magnifyLabel;
    QLabel *turnRateLabel;
};

// What lies where data.txt is looked up.
enum class StandIn { Nothing, Folder, Pipe, HiddenFile, SystemFile, OtherCase };

// The map's menu and its entries, found by their names.
struct MapMenu {
    // The menu is looked up by type alone, so the window is expected to have one QMenu among its
    // descendants; a second one could be picked up in its place. The actions are looked up by
    // name.
    explicit MapMenu(const PathsketchWindow &window)
        : menu(window.findChild<QMenu *>()), saveImage(window.findChild<QAction *>(u"saveImageAction"_s)),
          copyImage(window.findChild<QAction *>(u"copyImageAction"_s)),
          copyPoints(window.findChild<QAction *>(u"copyPointsAction"_s)),
          print(window.findChild<QAction *>(u"printAction"_s)),
          fit(window.findChild<QAction *>(u"fitAction"_s))
    {
    }
    bool complete() const { return menu && saveImage && copyImage && copyPoints && print && fit; }
    // Renders the menu as a list of texts in menu order, with "-" for a separator, so that one
    // comparison covers wording, order and grouping. It needs a menu that was found.
    QStringList entries() const
    {
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts.append(action->isSeparator() ? u"-"_s : action->text());
        return texts;
    }

    QMenu *menu;
    QAction *saveImage;
    QAction *copyImage;
    QAction *copyPoints;
    QAction *print;
    QAction *fit;
};

// The window on a run in data.txt, with its controls and its map menu; shown by ready().
struct MapWindow {
    // The controls and the menu are looked up in the member initialisers, right after the form is
    // constructed, so the window's constructor must already have created them.
    explicit MapWindow(const QByteArray &bytes) : data(bytes) { form.setDataDirectory(data.directory()); }
    // Waits for the window to be active, not merely visible, because key clicks, shortcuts and
    // focus depend on it. It returns false instead of failing itself; the case wraps it in
    // QVERIFY.
    bool ready()
    {
        form.show();
        return QTest::qWaitForWindowActive(&form) && controls.complete() && map.complete();
    }

    // The order of these members matters twice. They are destroyed in reverse, so the form goes
    // before its data folder and before the fake toolkit. The cases also unpack them by position
    // as [fake, data, form, controls, map], so a reordering would give those names to other
    // members.
    FakeToolkit fake;
    DataFolder data;
    PathsketchWindow form;
    Controls controls{form};
    MapMenu map{form};
};

// The pixels of the rectangle that are ink, as a set of points.
QSet<QPoint> inkIn(const QImage &image, const QRect &rect, const std::function<bool(QRgb)> &isInkColour)
{
    // Two drawings are the same when their sets are equal, whatever the image format or
    // background. The rectangle must lie inside the image, as pixel() is called without a range
    // check.
    QSet<QPoint> ink;
    // QRect's bottom() and right() are the last row and column inside it, top + height - 1 and
    // left + width - 1, hence <= in both loops.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (isInkColour(image.pixel(x, y)))
                ink.insert({x, y});
        }
    }
    return ink;
}

bool isDark(QRgb colour)
{
    return qGray(colour) < 64;
}

// Leaves a band from 64 to 192 that is neither dark nor light, so a mid-grey pixel counts as
// neither path nor paper.
bool isLight(QRgb colour)
{
    return qGray(colour) > 192;
}

// The page contents of a PDF, its compressed streams inflated.
QByteArray pdfContents(const QByteArray &pdf)
{
    // Walks the bytes from one stream to the next and joins the results, without parsing the PDF's
    // objects. It takes in the streams of the whole document, fonts or other data included, so
    // callers search the result for patterns and do not compare it whole.
    QByteArray contents;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = pdf.indexOf("stream\n", from);
        if (start < 0)
            return contents;
        // 7 is the length of "stream" with its line feed, so the data starts on the byte after it.
        const qsizetype dataStart = start + 7;
        const qsizetype end = pdf.indexOf("endstream", dataStart);
        if (end < 0)
            return contents;
        QByteArray data = pdf.mid(dataStart, end - dataStart);
        // qUncompress wants the expected size in front; it grows its buffer when that is short.
        const QByteArray inflated = qUncompress(QByteArray("\x00\x01\x00\x00", 4) + data);
        // Data that does not inflate is taken to be stored uncompressed and is appended as it
        // stands, so the checks work whether or not the PDF writer compresses.
        contents += inflated.isEmpty() ? data : inflated;
        // Skips the 9 characters of "endstream". Resuming at its start would find the "stream"
        // inside that word and take it for the opening of the next stream.
        from = end + 9;
    }
}

// The checks of a map saved as PDF and as SVG, each the last step of its case:
// a failed check ends the helper, and so the case.
void verifyPdfMap(const QByteArray &bytes)
{
    QVERIFY(bytes.startsWith("%PDF-"));
    // The page is as many units wide as the window has pixels. The text stops after the width, so
    // the height and any decimals are left unchecked.
    QVERIFY(bytes.contains("/MediaBox [0 0 462"));
    // An embedded bitmap would be listed as an image object. Its absence, together with the line
    // operator looked for below, shows that the path was written as vectors.
    QVERIFY(!bytes.contains("/Subtype /Image"));
    static const QRegularExpression kLineTo(u"[-\\d.]+ [-\\d.]+ l\\b"_s);
    QVERIFY(QString::fromLatin1(pdfContents(bytes)).count(kLineTo) >= 1);
}

#ifdef SUITE_HAS_SVG
// Drawn in the middle of a picture twice as large: nothing of it lies outside its
// own rectangle, the part past the window's edge included.
void verifySvgMap(const QByteArray &bytes, const QSize &size)
{
    QSvgRenderer svg(bytes);
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBox(), QRect(QPoint(0, 0), size));
    QImage image(size * 2, QImage::Format_RGB32);
    // Mid-grey is neither dark nor light for the helpers, so white found inside the rectangle must
    // have been painted by the SVG, and grey around it is not mistaken for ink.
    image.fill(Qt::gray);
    const QRect placed(QPoint(size.width() / 2, size.height() / 2), size);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        svg.render(&painter, placed);
    }
    const QSet<QPoint> ink = inkIn(image, image.rect(), isDark);
    QVERIFY(!ink.isEmpty());
    for (const QPoint &p : ink)
        QVERIFY2(placed.contains(p), qPrintable(u"ink at %1, %2"_s.arg(p.x()).arg(p.y())));
    // The run moves 4000 twips right from 3465 to 7465, which is pixel 497 and past the last
    // column, 461. The line must therefore show at its start, midway and in the very last column.
    // Adding the corner of the placed rectangle turns (231, 171) into (462, 342) in the larger
    // image.
    for (const QPoint &p : {QPoint(231, 171), QPoint(350, 171), QPoint(461, 171)})
        QVERIFY(ink.contains(p + placed.topLeft()));
    QCOMPARE(QColor(image.pixel(placed.topLeft() + QPoint(10, 10))), QColor(Qt::white));
}
#endif

} // namespace

// QTest runs the private slots as cases in the order declared. A slot ending in _data runs before
// its namesake and supplies the rows, and the namesake then runs once per row with a fresh window
// of its own.
class TestPathsketchWindow : public QObject
{
    Q_OBJECT
public:
    // QTest calls this before it constructs the application object. The platform plugin is loaded
    // by that constructor, so choosing one later would have no effect.
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void layout();
    void tabOrderFollowsTheSettings();
    void missingDataEndsWithoutAResult_data();
    void missingDataEndsWithoutAResult();
    void quitWritesEndBesideTheExecutable();
    void enterDrawsWithTheCurrentSettingsAndEscQuits();
    void everyDrawStartsFromAClearedDrawing();
    void drawingSurvivesResizingAndARedrawCentresAgain();
    void controlsKeepTheirDistanceToTheBottomEdge_data();
    void controlsKeepTheirDistanceToTheBottomEdge();
    void badInputIsReportedAndTheTruePartDrawn_data();
    void badInputIsReportedAndTheTruePartDrawn();
    void assistiveToolsNameEveryControl();
    void screenReadersFindTheMapDescribed_data();
    void screenReadersFindTheMapDescribed();
    void mapMenuOpensFromTheMouseAndEveryControlsKeys_data();
    void mapMenuOpensFromTheMouseAndEveryControlsKeys();
    void drawingEntriesWaitForADrawing();
    void copyPointsPutsTheDrawnPointsOnTheClipboard();
    void copiedImageIsTheDrawingAsShownOnWhite();
    void picturesKeepTheScreensPixelDensity();
    void saveWritesTheChosenFormatAsShown_data();
    void saveWritesTheChosenFormatAsShown();
    void saveFailureNamesTheFileAndCancelWritesNothing();
    void printGoesToOnePageOfVectors();
    void printFailureNamesTheFileAndCancelPrintsNothing();
    void printWithoutAPrinterSaysSo();
    void magnificationToFitFillsTheAreaAboveTheControls_data();
    void magnificationToFitFillsTheAreaAboveTheControls();
    void magnificationToFitWhenNothingCanFit();
};

// Pins the window as it opens: names, texts, places and the two keyboard buttons. Later cases
// build on these numbers, for instance on the 462 x 343 client area and on the draw button's top
// at 280.
void TestPathsketchWindow::layout()
{
    PathsketchWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const Controls controls(form);
    QVERIFY(controls.complete());
    QCOMPARE(form.objectName(), u"Form1"_s);
    QCOMPARE(form.windowTitle(), u"Pathsketch Application"_s);
    // 6930 x 5145 twips at 15 twips to the pixel. The centre used throughout, (3465, 2572), falls
    // on pixel (231, 171) by the same factor.
    QCOMPARE(form.size(), QSize(462, 343));
    QCOMPARE(controls.draw->text(), u"Draw map now"_s);
    QCOMPARE(controls.draw->geometry(), QRect(368, 280, 89, 25));
    QCOMPARE(controls.quit->text(), u"Quit"_s);
    QCOMPARE(controls.quit->geometry(), QRect(368, 312, 89, 25));
    QCOMPARE(controls.magnify->text(), u"10"_s);
    QCOMPARE(controls.magnify->geometry(), QRect(8, 288, 33, 19));
    QCOMPARE(controls.turnRate->text(), u"10"_s);
    QCOMPARE(controls.turnRate->geometry(), QRect(8, 312, 33, 19));
    QCOMPARE(controls.magnifyLabel->text(), u"Magnifying"_s);
    QCOMPARE(controls.turnRateLabel->text(), u"degree or rotation per second"_s);
    // These two give Enter and Esc their meaning from within the text boxes, where the focus rests
    // when the window opens.
    QCOMPARE(form.defaultButton(), controls.draw);
    QCOMPARE(form.cancelButton(), controls.quit);
    // With no setDataDirectory() call the window looks beside the executable, not in the working
    // directory.
    QCOMPARE(form.dataPath(),
             QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + u"/data.txt"_s));
}

void TestPathsketchWindow::tabOrderFollowsTheSettings()
{
    PathsketchWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const Controls controls(form);
    QVERIFY(controls.complete());
    // The first control stands at the end again, so the last Tab press also proves that the focus
    // wraps around.
    const QList<QWidget *> order = {controls.magnify, controls.turnRate, controls.draw, controls.quit,
                                    controls.magnify};
    QCOMPARE(QApplication::focusWidget(), order.front());
    for (qsizetype i = 1; i < order.size(); ++i) {
        // The key goes to whichever widget holds the focus at that moment, as it would for a user.
        // There is a focus widget only while the window is active, hence the wait above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order.at(i));
    }
}

void TestPathsketchWindow::missingDataEndsWithoutAResult_data()
{
    QTest::addColumn<StandIn>("standIn");
    QTest::newRow("no data.txt at all") << StandIn::Nothing;
    QTest::newRow("a folder named data.txt") << StandIn::Folder;
    QTest::newRow("a pipe named data.txt, which would block a reader") << StandIn::Pipe;
    QTest::newRow("a data.txt with the hidden attribute") << StandIn::HiddenFile;
    QTest::newRow("a data.txt with the system attribute") << StandIn::SystemFile;
    QTest::newRow("a DATA.TXT") << StandIn::OtherCase;
}

void TestPathsketchWindow::missingDataEndsWithoutAResult()
{
    QFETCH(StandIn, standIn);
    QTemporaryDir dataDir;
    const QString dataPath = dataDir.filePath(u"data.txt"_s);
    switch (standIn) {
    case StandIn::Nothing: break;
    case StandIn::Folder: QVERIFY(QDir(dataDir.path()).mkdir(u"data.txt"_s)); break;
    // Opening a pipe for reading blocks until a writer turns up, and here none does. A window that
    // opened first and checked the kind afterwards would hang this row instead of failing it.
    case StandIn::Pipe:
        if (!rcx::testing::kUnixFileKinds)
            QSKIP("pipes are a Unix file kind");
        QVERIFY(rcx::testing::makeFifo(dataPath));
        break;
    case StandIn::HiddenFile:
    case StandIn::SystemFile:
        if (rcx::testing::kUnixFileKinds)
            QSKIP("file attributes are Windows' own");
        QVERIFY(writeMap(dataPath));
        QVERIFY(rcx::testing::setFileAttribute(dataPath, standIn == StandIn::HiddenFile
                                                             ? rcx::testing::FileAttribute::Hidden
                                                             : rcx::testing::FileAttribute::System));
        break;
    // No platform skips this row, so a name that differs in case has to count as missing even
    // where the file system itself ignores case.
    case StandIn::OtherCase: QVERIFY(writeMap(dataDir.filePath(u"DATA.TXT"_s))); break;
    }

    FakeToolkit fake;
    WorkingDirectory cwd;
    ExecutableResult result;
    PathsketchWindow form;
    form.setDataDirectory(dataDir.path());
    form.show();
    const Controls controls(form);
    QVERIFY(controls.complete());
    QTest::mouseClick(controls.draw, Qt::LeftButton);

    // Compares the whole list, so a second message would fail as well. The path is the one asked
    // for, in lower case and with native separators, also in the row where DATA.TXT exists.
    QCOMPARE(fake.messages, QStringList{QDir::toNativeSeparators(dataPath) + u" not found"_s});
    QCOMPARE(fake.terminations, 1);
    QVERIFY(form.drawnPath().isEmpty());
    QVERIFY(!result.exists());
    // Looks in the working directory as well as beside the executable, because a log written under
    // a relative path would land here and escape the check above.
    QVERIFY(!cwd.exists(u"result.log"_s));
}

void TestPathsketchWindow::quitWritesEndBesideTheExecutable()
{
    FakeToolkit fake;
    WorkingDirectory cwd;
    ExecutableResult result;
    PathsketchWindow form;
    form.show();
    const Controls controls(form);
    QVERIFY(controls.complete());
    // Quit leaves by closing the window, so the termination count stays at 0. Terminations are
    // counted when data.txt cannot be found, and in that case no log is written.
    QTest::mouseClick(controls.quit, Qt::LeftButton);
    QCOMPARE(result.read(), QByteArray("end\r\n"));
    QVERIFY(!cwd.exists(u"result.log"_s));
    QVERIFY(!form.isVisible());
    QVERIFY(fake.messages.isEmpty());
    QCOMPARE(fake.terminations, 0);
}

void TestPathsketchWindow::enterDrawsWithTheCurrentSettingsAndEscQuits()
{
    FakeToolkit fake;
    ExecutableResult result;
    DataFolder data("10,1,9\r\n10,1,9\r\n");
    PathsketchWindow form;
    form.setDataDirectory(data.directory());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const Controls controls(form);
    QVERIFY(controls.complete());

    controls.magnify->setText(u"5"_s);
    controls.turnRate->setText(u"20"_s);
    // Return is sent to the text box and not to the button, so the draw proves that the default
    // button answers from there and that it reads both boxes as they stand now.
    QTest::keyClick(controls.magnify, Qt::Key_Return);
    // 5 x 10 twips to the right, then 180 degrees back over the same line.
    QCOMPARE(form.drawnPath(), (Points{kCentre, kCentre + QPoint(50, 0), kCentre}));
    QVERIFY(fake.messages.isEmpty());
    QVERIFY(!result.exists());

    // Sent from the other box, so the two keys together cover both. The log has to be absent up to
    // this point: drawing does not write it, quitting does.
    QTest::keyClick(controls.turnRate, Qt::Key_Escape);
    QCOMPARE(result.read(), QByteArray("end\r\n"));
    QVERIFY(!form.isVisible());
}

void TestPathsketchWindow::everyDrawStartsFromAClearedDrawing()
{
    FakeToolkit fake;
    DataFolder data("10,1,9\n10,1,9\n");
    PathsketchWindow form;
    form.setDataDirectory(data.directory());
    form.show();
    const Controls controls(form);
    QVERIFY(controls.complete());
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    // Two records make three points, as the start is counted.
    QCOMPARE(form.drawnPath().size(), 3);

    // data.txt is read again at every draw.
    data.write("");
    // An empty file is a valid run without records. It gives the start point alone and no message,
    // and the three points of the first draw must be gone.
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    QCOMPARE(form.drawnPath(), Points{kCentre});
    QVERIFY(fake.messages.isEmpty());
}

void TestPathsketchWindow::drawingSurvivesResizingAndARedrawCentresAgain()
{
    FakeToolkit fake;
    DataFolder data("100,1,9\n");
    PathsketchWindow form;
    form.setDataDirectory(data.directory());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Controls controls(form);
    QVERIFY(controls.complete());
    // Pixel (260, 171) lies on the line that is about to be drawn, from 231 to 298. Checking that
    // it is blank first keeps the later ink from being something that was there all along.
    QVERIFY(!isInk(form.grab().toImage(), 260, 171));

    // 1000 twips right of the centre (231, 171): pixels 231 to 298 on row 171.
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    // Samples both ends and the middle, then asks for blank paper 10 pixels above the middle and
    // 10 beyond the far end. A filled area or a line that runs on too far would fail there.
    const auto checkLine = [](const QImage &image, int fromX, int toX, int y) {
        for (int x : {fromX, (fromX + toX) / 2, toX}) {
            if (!isInk(image, x, y))
                return false;
        }
        return !isInk(image, (fromX + toX) / 2, y - 10) && !isInk(image, toX + 10, y);
    };
    QVERIFY(checkLine(form.grab().toImage(), 231, 298, 171));

    form.resize(600, 450);
    // A window system may apply a resize later, so the size is awaited before the pixels are read.
    QVERIFY(QTest::qWaitFor([&] { return form.size() == QSize(600, 450); }));
    QVERIFY2(checkLine(form.grab().toImage(), 231, 298, 171), "the drawing is kept as it was");
    QCOMPARE(form.drawnPath(), (Points{kCentre, kCentre + QPoint(1000, 0)}));

    // 9000 x 6750 twips now: the centre is (4500, 3375), pixel (300, 225).
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    // The 1000 twips are the same as before and only the start has moved: 600 x 15 / 2 = 4500 and
    // 450 x 15 / 2 = 3375. The end at 5500 twips is pixel 367.
    QCOMPARE(form.drawnPath(), (Points{{4500, 3375}, {5500, 3375}}));
    const QImage redrawn = form.grab().toImage();
    QVERIFY(checkLine(redrawn, 300, 367, 225));
    QVERIFY2(!isInk(redrawn, 260, 171), "the old path is cleared");
}

void TestPathsketchWindow::controlsKeepTheirDistanceToTheBottomEdge_data()
{
    // The sizes are applied one after the other and only the state after the last is compared with
    // expectedSize.
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<QSize>("expectedSize");

    // The smallest window keeps the settings and the buttons 8 pixels apart,
    // and the buttons 8 pixels below the top edge.
    const QSize smallest(303, 71);
    QTest::newRow("enlarged") << QList<QSize>{{900, 700}} << QSize(900, 700);
    QTest::newRow("only wider") << QList<QSize>{{800, 343}} << QSize(800, 343);
    QTest::newRow("only taller") << QList<QSize>{{462, 600}} << QSize(462, 600);
    QTest::newRow("shrunk to the smallest size") << QList<QSize>{smallest} << smallest;
    QTest::newRow("shrunk further stops at the smallest size") << QList<QSize>{{150, 40}} << smallest;
    QTest::newRow("shrunk in width only stops at the smallest width")
        << QList<QSize>{{100, 343}} << QSize(303, 343);
    // Passes through a size below the minimum on the way. Controls that were moved by differences
    // from step to step could drift there; they must end exactly where they began.
    QTest::newRow("enlarged, shrunk, then back as opened")
        << QList<QSize>{{1000, 800}, {200, 60}, {462, 343}} << QSize(462, 343);
}

void TestPathsketchWindow::controlsKeepTheirDistanceToTheBottomEdge()
{
    QFETCH(QList<QSize>, sizes);
    QFETCH(QSize, expectedSize);
    PathsketchWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Controls controls(form);
    QVERIFY(controls.complete());
    for (const QSize &size : sizes)
        form.resize(size);
    QVERIFY(QTest::qWaitFor([&] { return form.size() == expectedSize; }));

    // As opened at 462 x 343: buttons at the right, settings at the left.
    const int grownWidth = expectedSize.width() - 462;
    const int grownHeight = expectedSize.height() - 343;
    // The buttons follow the right and bottom edges, the settings and their labels only the bottom
    // one. At the smallest size the growth is 303 - 462 = -159 and 71 - 343 = -272. The draw
    // button then lands at (209, 8), which is 8 pixels right of the second label, ending at 201,
    // and 8 pixels below the top.
    const QList<std::pair<QWidget *, QRect>> places = {
        {controls.draw, QRect(368, 280, 89, 25).translated(grownWidth, grownHeight)},
        {controls.quit, QRect(368, 312, 89, 25).translated(grownWidth, grownHeight)},
        {controls.magnify, QRect(8, 288, 33, 19).translated(0, grownHeight)},
        {controls.turnRate, QRect(8, 312, 33, 19).translated(0, grownHeight)},
        {controls.magnifyLabel, QRect(48, 288, 73, 17).translated(0, grownHeight)},
        {controls.turnRateLabel, QRect(48, 312, 153, 17).translated(0, grownHeight)},
    };
    const QRect client = form.rect();
    for (const auto &[control, place] : places) {
        QCOMPARE(control->geometry(), place);
        QVERIFY2(control->isVisible() && client.contains(place), qPrintable(control->objectName()));
        // Tests each pair for overlap. The expected rectangles can stand in for the real ones,
        // since the geometry of each control is compared with its place as well.
        for (const auto &[other, otherPlace] : places) {
            if (other != control)
                QVERIFY2(!place.intersects(otherPlace),
                         qPrintable(control->objectName() + u" over "_s + other->objectName()));
        }
    }
}

// The "@" in a message stands for the path of data.txt, which is known only once the case has made
// its temporary folder.
void TestPathsketchWindow::badInputIsReportedAndTheTruePartDrawn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Points>("points");
    QTest::addColumn<QString>("message");

    // Distance 10 at the default magnification of 10 is 100 twips. The first record is good in
    // several rows, and its two points are what must remain when the second one fails.
    const Points firstRecord{kCentre, kCentre + QPoint(100, 0)};
    // The third record is well formed and still not drawn: the path stops at the first fault and
    // does not skip over it.
    QTest::newRow("a word in a field") << QByteArray("10,1,9\n20,abc,9\n10,0,9\n") << firstRecord
                                       << u"@, record 2, direction field: \"abc\" is not a whole number. "
                                          u"Only record 1 is drawn."_s;
    QTest::newRow("a field beyond 16 bits")
        << QByteArray("10,1,9\n20,1,40000\n") << firstRecord
        << u"@, record 2, duration field: 40000 lies outside -32768 to 32767. Only record 1 is drawn."_s;
    QTest::newRow("a file that ends inside a record")
        << QByteArray("10,1,9\n20") << firstRecord
        << u"@ ends inside record 2, after its distance field. Only record 1 is drawn."_s;
    // 101 records are one too many. The zero distances keep each point on the centre, so the row
    // expects 101 equal points: the start and the 100 records that are drawn.
    QByteArray tooMany;
    for (int i = 0; i < 101; ++i)
        tooMany += "0,0,0\n";
    QTest::newRow("more than 100 records")
        << tooMany << Points(101, kCentre) << u"@ holds more than 100 records. Records 1 to 100 are drawn."_s;
    // The first record turns the path 90 degrees, so the second goes up by 4000 x 10 = 40000
    // twips. From 2572 that leads to -37428, below -32768.
    QTest::newRow("a move off the 16-bit range")
        << QByteArray("10,1,9\n4000,1,9\n10,1,9\n") << firstRecord
        << u"@, record 2: the move leaves the drawing range of -32768 to 32767 twips. Only record 1 is drawn."_s;
    // The first move would end at 3465 + 30000 = 33465, above 32767, and the second record cannot
    // be read. Both faults come in one message, the reading fault first, and both lines name the
    // same part as drawn because the earlier fault decides how far the path goes.
    QTest::newRow("a bad field after a move off the range names both")
        << QByteArray("3000,1,9\n10,x,9\n") << Points{kCentre}
        << u"@, record 2, direction field: \"x\" is not a whole number. Only the start point is drawn.\n"
           u"@, record 1: the move leaves the drawing range of -32768 to 32767 twips. "
           u"Only the start point is drawn."_s;
}

void TestPathsketchWindow::badInputIsReportedAndTheTruePartDrawn()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Points, points);
    QFETCH(QString, message);
    FakeToolkit fake;
    ExecutableResult result;
    DataFolder data(bytes);
    PathsketchWindow form;
    form.setDataDirectory(data.directory());
    form.show();
    const Controls controls(form);
    QVERIFY(controls.complete());
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    QCOMPARE(form.drawnPath(), points);
    // Puts the real path in for each "@", so the row that names it twice needs no special
    // treatment. The list must hold exactly this one message, even when it reports two faults.
    QCOMPARE(fake.messages, QStringList{message.replace(u'@', QDir::toNativeSeparators(data.path()))});
    // Unlike a missing file, bad contents neither end the program nor close the window.
    QCOMPARE(fake.terminations, 0);
    QVERIFY(form.isVisible());
    QVERIFY(!result.exists());
}

void TestPathsketchWindow::assistiveToolsNameEveryControl()
{
    FakeToolkit fake;
    WorkingDirectory cwd;
    PathsketchWindow form;
    form.show();
    const rcx::testing::AccessibleControls walked = rcx::testing::walkAccessibleControls(&form);
    QVERIFY2(walked.faults.isEmpty(), qPrintable(walked.faults.join(u'\n')));
    // Each entry is the object name, then the name an assistive tool would read out, in the order
    // of the walk. The text boxes carry the words of the labels beside them, and the map is an
    // element in its own right although it has no control.
    QCOMPARE(walked.names,
             (QStringList{u"Form1: Pathsketch Application"_s, u"map: Map"_s, u"todraw: Draw map now"_s,
                          u"Toquit: Quit"_s, u"TXTMagnify: Magnifying"_s,
                          u"TXTAngleperbump: degree or rotation per second"_s}));
}

void TestPathsketchWindow::screenReadersFindTheMapDescribed_data()
{
    QTest::addColumn<QByteArray>("run");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<QString>("description");
    // The file already holds a run, but the description must speak of what is drawn and not of
    // what could be.
    QTest::newRow("before the first draw")
        << QByteArray("100,1,9\n") << false << u"No map drawn. \"Draw map now\" draws the run in data.txt."_s;
    // 1000 twips right, then 1000 up.
    QTest::newRow("a run of two records")
        << QByteArray("100,1,9\n100,1,9\n") << true << u"Map of 3 points, 67 by 67 pixels across."_s;
    // An empty run still counts as a drawing, so this row also expects the event that announces a
    // changed description.
    QTest::newRow("an empty run") << QByteArray() << true
                                  << u"Map of 1 point, at the centre of the window."_s;
}

// The map is drawn on the window itself, where a screen reader finds nothing:
// an element of the window stands for it and describes the drawing.
void TestPathsketchWindow::screenReadersFindTheMapDescribed()
{
    QFETCH(QByteArray, run);
    QFETCH(bool, drawn);
    QFETCH(QString, description);
    MapWindow window(run);
    auto &[fake, data, form, controls, map] = window;
    // Set up before the window is shown and drawn on, so that an event sent during the draw is
    // recorded.
    rcx::testing::AccessibleEvents events;
    QVERIFY(window.ready());
    if (drawn)
        QTest::mouseClick(controls.draw, Qt::LeftButton);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(face);
    QAccessibleInterface *mapFace = nullptr;
    for (int i = 0; i < face->childCount(); ++i)
        if (face->child(i)->text(QAccessible::Name) == u"Map"_s)
            mapFace = face->child(i);
    QVERIFY(mapFace);
    QCOMPARE(mapFace->role(), QAccessible::Graphic);
    QCOMPARE(mapFace->text(QAccessible::Description), description);
    // It covers the drawing's area above the controls, and takes no click from it.
    QCOMPARE(mapFace->rect(), QRect(form.mapToGlobal(QPoint(0, 0)), form.mapArea().size()));
    // childAt() gives null where no visible child widget lies. The element that stands for the map
    // therefore does not get in the way, and a right click there reaches the window itself.
    QCOMPARE(form.childAt(form.mapArea().center()), nullptr);
    const bool toldOfDrawing =
        std::any_of(events.events().cbegin(), events.events().cend(), [](const auto &event) {
            return event.type == QAccessible::DescriptionChanged && event.objectName == u"map"_s;
        });
    // Checked in both directions: a draw has to announce the new description, and without a draw
    // the event must be absent.
    QCOMPARE(toldOfDrawing, drawn);
}

void TestPathsketchWindow::mapMenuOpensFromTheMouseAndEveryControlsKeys_data()
{
    QTest::addColumn<QString>("control"); // where the focus is; empty: the mouse on the drawing
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("right button on the drawing") << QString() << 0 << 0;
    QTest::newRow("Menu key in the magnification box") << u"TXTMagnify"_s << int(Qt::Key_Menu) << 0;
    QTest::newRow("Shift+F10 in the turn rate box")
        << u"TXTAngleperbump"_s << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("Menu key on the draw button") << u"todraw"_s << int(Qt::Key_Menu) << 0;
    QTest::newRow("Shift+F10 on the quit button")
        << u"Toquit"_s << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    // With a control but no key, the case sends the context menu request itself instead of a key
    // press.
    QTest::newRow("the keyboard's context menu request in a text box, as X sends the Menu key")
        << u"TXTMagnify"_s << 0 << 0;
}

void TestPathsketchWindow::mapMenuOpensFromTheMouseAndEveryControlsKeys()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ExecutableResult result;
    MapWindow window("100,1,9\n");
    auto &[fake, data, form, controls, map] = window;
    QVERIFY(window.ready());
    QCOMPARE(map.entries(), (QStringList{u"Save map as image..."_s, u"Copy map image"_s, u"Copy points"_s,
                                         u"Print..."_s, u"-"_s, u"Magnification to fit"_s}));
    QCOMPARE(map.saveImage->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(map.print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QVERIFY(!map.menu->isVisible());

    if (control.isEmpty()) {
        const QPoint click(100, 60);
        // Carries the position twice, relative to the window and on the screen. The menu has to
        // open at the second of these.
        QContextMenuEvent request(QContextMenuEvent::Mouse, click, form.mapToGlobal(click));
        QApplication::sendEvent(&form, &request);
        QTRY_VERIFY(map.menu->isVisible());
        QCOMPARE(map.menu->pos(), form.mapToGlobal(click));
    } else {
        auto *focused = form.findChild<QWidget *>(control);
        QVERIFY(focused);
        focused->setFocus(Qt::TabFocusReason);
        if (key) {
            QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        } else {
            // The request names a point in the text box, which lies below the map area. The menu
            // must open over the map all the same, so the window may not simply use the event's
            // position. A text box also has a context menu of its own, and the map's has to appear
            // in its place.
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                      focused->mapToGlobal(QPoint(1, 1)));
            QApplication::sendEvent(focused, &request);
        }
        QTRY_VERIFY(map.menu->isVisible());
        // Over the map, wherever the mouse is.
        QVERIFY(form.mapArea().contains(form.mapFromGlobal(map.menu->pos())));
    }
    map.menu->close();
    // Nothing was drawn, nothing reported.
    QVERIFY(form.drawnPath().isEmpty());
    QVERIFY(fake.messages.isEmpty());
    QVERIFY(!result.exists());
}

void TestPathsketchWindow::drawingEntriesWaitForADrawing()
{
    MapWindow window("100,1,9\n");
    auto &[fake, data, form, controls, map] = window;
    QVERIFY(window.ready());
    // The init-capture gives the structured binding a name the lambda can hold; before C++20 a
    // binding cannot be captured directly. Two separate lambdas are needed because "not all
    // enabled" is weaker than "all disabled".
    const auto drawingEntriesEnabled = [&menu = map] {
        return menu.saveImage->isEnabled() && menu.copyImage->isEnabled() && menu.copyPoints->isEnabled() &&
               menu.print->isEnabled();
    };
    const auto drawingEntriesDisabled = [&menu = map] {
        return !menu.saveImage->isEnabled() && !menu.copyImage->isEnabled() &&
               !menu.copyPoints->isEnabled() && !menu.print->isEnabled();
    };
    QVERIFY(drawingEntriesDisabled());
    // Fitting reads data.txt and draws by itself, so unlike the other entries it needs no drawing
    // beforehand.
    QVERIFY(map.fit->isEnabled());
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    QVERIFY(drawingEntriesEnabled());
    // A draw that cannot read data.txt leaves no drawing to act on.
    QVERIFY(QFile::remove(data.path()));
    // A folder in the file's place counts as not found. The earlier drawing must go with the
    // failed draw, or the entries would go on offering a map that is no longer there.
    QVERIFY(QDir(data.directory()).mkdir(u"data.txt"_s));
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    QCOMPARE(fake.terminations, 1);
    QVERIFY(drawingEntriesDisabled());
}

void TestPathsketchWindow::copyPointsPutsTheDrawnPointsOnTheClipboard()
{
    MapWindow window("100,1,9\n100,1,9\n");
    auto &[fake, data, form, controls, map] = window;
    QVERIFY(window.ready());
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    // Emptied first, so text left by something else cannot pass for the copied points.
    QGuiApplication::clipboard()->clear();
    map.copyPoints->trigger();
    // One line per point, numbered from the start at 0, with tabs between the columns. The first
    // record turns 9 seconds at 10 degrees each, 90 in all, and the second then goes up: y falls
    // from 2572 to 1572 because it counts downwards.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             u"Point\tX (twips)\tY (twips)\n0\t3465\t2572\n1\t4465\t2572\n2\t4465\t1572\n"_s);
}

void TestPathsketchWindow::copiedImageIsTheDrawingAsShownOnWhite()
{
    // Past the right edge of the window, then up: the screen cuts it at the edge.
    MapWindow window("400,1,9\n100,1,9\n");
    auto &[fake, data, form, controls, map] = window;
    QVERIFY(window.ready());
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    const QRect area = form.mapArea();
    // The grab also contains the controls, whose text is dark too, so the comparison is limited to
    // the area above them.
    const QSet<QPoint> shown = inkIn(form.grab().toImage(), area, isDark);
    QVERIFY(shown.contains({231, 171}) && shown.contains({461, 171}) && !shown.isEmpty());

    QGuiApplication::clipboard()->clear();
    map.copyImage->trigger();
    const QImage light = QGuiApplication::clipboard()->image();
    QCOMPARE(light.size(), form.size());
    QCOMPARE(inkIn(light, area, isDark), shown);
    // White paper all over, controls' strip included: no control, no focus frame.
    QCOMPARE(inkIn(light, light.rect(), [](QRgb c) { return c != qRgb(255, 255, 255); }), shown);

    // In a dark desktop theme the screen follows it; the picture stays black on white.
    const ApplicationPalette dark(darkPalette());
    // The palette change reaches the window through events, so the check is repeated until the
    // repaint has happened. The same pixels must now be light: the colours follow the theme and
    // the shape does not.
    QTRY_VERIFY(inkIn(form.grab().toImage(), area, isLight) == shown);
    map.copyImage->trigger();
    // Both images are brought to one format first, as QImage's comparison should turn on the
    // picture and not on how the clipboard stores it.
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(light.format()), light);
}

void TestPathsketchWindow::picturesKeepTheScreensPixelDensity()
{
    MapWindow window("100,1,9\n100,1,9\n");
    auto &[fake, data, form, controls, map] = window;
    QVERIFY(window.ready());
    QTest::mouseClick(controls.draw, Qt::LeftButton);

    // The window as a screen scaled by 2 paints it.
    QImage screen(form.size() * 2, QImage::Format_RGB32);
    // With the ratio set, render() paints the 462 x 343 window across all 924 x 686 pixels.
    // Without it the window would fill just the top left quarter.
    screen.setDevicePixelRatio(2);
    form.render(&screen);
    const QRect area(QPoint(0, 0), form.mapArea().size() * 2);
    const QSet<QPoint> shown = inkIn(screen, area, isDark);

    const QImage dense = rcx::pathsketch::mapImage(form.drawnPath(), form.size(), 2);
    QCOMPARE(dense.size(), QSize(924, 686));
    QCOMPARE(dense.devicePixelRatio(), 2.0);
    QCOMPARE(inkIn(dense, area, isDark), shown);
    // Lines one logical pixel wide: two device pixels, not one, not four.
    QVERIFY(shown.contains({500, 341}) && shown.contains({500, 342}));
    // Device column 500 is logical column 250, between the start at 231 and the turn at 298. The
    // line is centred on 2 x 171 = 342, so a pen two device pixels wide covers rows 341 and 342,
    // and the rows on either side must be blank.
    QVERIFY(!shown.contains({500, 340}) && !shown.contains({500, 343}));
}

void TestPathsketchWindow::saveWritesTheChosenFormatAsShown_data()
{
    QTest::addColumn<QString>("suffix");
    // Every format the build writes.
    for (const rcx::PictureFormat &format : rcx::pictureFormats())
        QTest::newRow(qPrintable(format.type.name)) << format.type.suffixes.value(0);
}

// Through Qt's file dialog, answered without its modal loop: a name typed
// without a suffix, the file type chosen in the dialog.
void TestPathsketchWindow::saveWritesTheChosenFormatAsShown()
{
    QFETCH(QString, suffix);
    WorkingDirectory dir;
    // Past the right edge of the window, then up: the screen cuts it at the edge.
    MapWindow window("400,1,9\n100,1,9\n");
    auto &[fake, data, form, controls, map] = window;
    QList<SaveRequest> requests;
    // Stands in for the user: it records the request and then runs the real chooseSavePath(),
    // whose callback fills in the dialog and accepts it by returning true. The init-capture is
    // needed because form is a structured binding.
    form.pictureActions().setPathChooser([&, &owner = form](const SaveRequest &request) {
        requests.append(request);
        return rcx::chooseSavePath(&owner, request, [&](QFileDialog &dialog) {
            // Picks the file type by its suffix, so the row does not depend on the wording of the
            // filters. The name typed below has no suffix; the one on the written file must come
            // from this choice.
            for (const QString &filter : request.filters) {
                if (rcx::filterSuffix(filter) == suffix)
                    dialog.selectNameFilter(filter);
            }
            dialog.selectFile(dir.filePath(u"map"_s));
            return true;
        });
    });
    QVERIFY(window.ready());
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    const QRect area = form.mapArea();
    const QSet<QPoint> shown = inkIn(form.grab().toImage(), area, isDark);

    // Ctrl+S from the magnification box, as from the menu.
    QTest::keyClick(controls.magnify, Qt::Key_S, Qt::ControlModifier);
    // Exactly one request shows that the shortcut reached the window while a text box had the
    // focus, and that it fired once.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].title, u"Save map as image"_s);
    QCOMPARE(requests[0].filters, rcx::fileDialogFilters(rcx::pictureFileTypes())); // the chart's list
    QCOMPARE(requests[0].suggestedName, u"map.png"_s);
    QVERIFY(fake.messages.isEmpty());
    // The whole folder is listed, so a leftover temporary file or a second suffix would fail here
    // too.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"map."_s + suffix});
    const QByteArray bytes = dir.read(u"map."_s + suffix);

    // Vector formats have no pixels to compare, so they branch off to their own checks, which end
    // the case.
    if (suffix == u"pdf"_s)
        return verifyPdfMap(bytes);
#ifdef SUITE_HAS_SVG
    if (suffix == u"svg"_s)
        return verifySvgMap(bytes, form.size());
#endif
    QImage image;
    QVERIFY(image.loadFromData(bytes));
    // Bitmaps are written in device pixels, so the expected size follows the screen's ratio.
    QCOMPARE(image.size(), form.size() * form.devicePixelRatio());
    if (suffix == u"jpg"_s) {
        // Lossy: the path's pixels dark, the paper white.
        for (const QPoint &p : shown)
            QVERIFY(isDark(image.pixel(p)));
        // One spot near the corner, one 21 pixels above the start of the line and one down in the
        // strip where the window has its controls. These are far enough from the path to stay
        // clear of the compression's smear.
        QVERIFY(isLight(image.pixel(10, 10)) && isLight(image.pixel(231, 150)) &&
                isLight(image.pixel(20, 300)));
        return;
    }
    QCOMPARE(inkIn(image, area, isDark), shown);
    // Rebuilding the colour drops the alpha value, so formats that load with and without an alpha
    // channel are held to the same white.
    QCOMPARE(inkIn(image, image.rect(),
                   [](QRgb c) { return qRgb(qRed(c), qGreen(c), qBlue(c)) != qRgb(255, 255, 255); }),
             shown);
}

void TestPathsketchWindow::saveFailureNamesTheFileAndCancelWritesNothing()
{
    WorkingDirectory dir;
    MapWindow window("100,1,9\n");
    auto &[fake, data, form, controls, map] = window;
    QVERIFY(window.ready());
    QTest::mouseClick(controls.draw, Qt::LeftButton);

    // A default SaveChoice is what a cancelled dialog gives. It is a decision and not a failure,
    // so there must be no message and no file.
    form.pictureActions().setPathChooser([](const SaveRequest &) { return SaveChoice(); });
    map.saveImage->trigger();
    QVERIFY(fake.messages.isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());

    const QString unwritable = dir.filePath(u"no such folder/map.png"_s);
    form.pictureActions().setPathChooser([&](const SaveRequest &) { return SaveChoice(unwritable); });
    map.saveImage->trigger();
    QCOMPARE(fake.messages.size(), 1);
    // The fixed words take 30 characters before the path and 2 after it. A message longer than the
    // path plus 32 therefore goes on to give a reason.
    QVERIFY2(fake.messages[0].startsWith(
                 u"The map could not be saved to %1: "_s.arg(QDir::toNativeSeparators(unwritable))) &&
                 fake.messages[0].size() > unwritable.size() + 32,
             qPrintable(fake.messages[0]));
    QCOMPARE(fake.terminations, 0);
    // The missing folder must not be created as a way of making the save succeed.
    QVERIFY(!QDir(dir.path()).exists(u"no such folder"_s));
}

// The page is the map as its saved PDF draws it, scaled as a whole: the same
// lines in the map's pixels with the same pen a pixel wide, under one scale
// that fits the window's area to the printable area of a landscape page.
void TestPathsketchWindow::printGoesToOnePageOfVectors()
{
    // Replaces the list of installed printers while it lives, so the case does not depend on the
    // machine. It is declared first and so outlasts the window.
    const rcx::InstalledPrintersForTesting printers({u"Office printer"_s});
    WorkingDirectory dir;
    const QString pdfPath = dir.filePath(u"map.pdf"_s);
    MapWindow window("100,1,9\n100,1,9\n");
    auto &[fake, data, form, controls, map] = window;
    int dialogs = 0;
    QPageLayout pageLayout; // the page offered
    form.pictureActions().setPrinterChooser([&](QPrinter &printer) {
        ++dialogs;
        printer.setOutputFileName(pdfPath); // "Print to File (PDF)" in the dialog
        // Copied out here because the scale and the placement are worked out from it after the
        // printer is done.
        pageLayout = printer.pageLayout();
        return true;
    });
    QVERIFY(window.ready());
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    // Ctrl+P from the magnification box, as from the menu.
    QTest::keyClick(controls.magnify, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(dialogs, 1);
    QCOMPARE(pageLayout.orientation(), QPageLayout::Landscape);
    QVERIFY(fake.messages.isEmpty());
    // Hidden and system files are listed too, so that no temporary file goes unnoticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{u"map.pdf"_s});

    const QByteArray pdf = dir.read(u"map.pdf"_s);
    QVERIFY(pdf.startsWith("%PDF-"));
    static const QRegularExpression kPage(u"/Type\\s*/Page[^s]"_s);
    QCOMPARE(QString::fromLatin1(pdf).count(kPage), 1);
    QVERIFY2(!pdf.contains("/Subtype /Image"), "the map is printed as vectors, not as a bitmap");
    // Saves the same drawing straight to a path, without the chooser, as the reference the printed
    // page is compared with.
    QVERIFY(form.pictureActions().saveTo(dir.filePath(u"saved.pdf"_s)));
    const QString printed = QString::fromLatin1(pdfContents(pdf));
    const QString saved = QString::fromLatin1(pdfContents(dir.read(u"saved.pdf"_s)));
    // Pens and lines, in the order drawn.
    static const QRegularExpression kStroke(
        u"([-\\d.]+ w|[-\\d.]+ [-\\d.]+ m\\s+[-\\d.]+ [-\\d.]+ l\\s+S)"_s);
    // Reduces a page to its pen widths and its single lines, each a move, a line and a stroke, in
    // drawing order. Placement matrices and other operators are left out, so pages under different
    // scales can be compared.
    const auto strokes = [](const QString &contents) {
        QStringList found;
        for (QRegularExpressionMatchIterator it = kStroke.globalMatch(contents); it.hasNext();)
            found.append(it.next().captured(1));
        return found;
    };
    // Guards the comparison below, which two empty lists would pass. A path of two lines has to
    // yield at least four entries, among them a pen one unit wide.
    QVERIFY2(strokes(saved).size() >= 4 && strokes(saved).contains(u"1 w"_s), qPrintable(saved));
    // The printed numbers must be the map's own, not multiplied up to printer dots. The scale then
    // has to sit in the matrix, which is checked next.
    QCOMPARE(strokes(printed), strokes(saved));
    static const QRegularExpression kScale(u"([\\d.]+) 0 0 \\1 ([-\\d.]+) ([-\\d.]+) cm"_s);
    const QRectF printable = pageLayout.paintRectPixels(rcx::PictureActions::printResolution()); // in dots
    // The smaller ratio keeps both directions on the page. For a printable area of 3000 x 2000
    // dots the ratios are 6.49 and 5.83, so 5.83 applies and the height is filled.
    const double fit = std::min(printable.width() / form.width(), printable.height() / form.height());
    int placements = 0;
    for (QRegularExpressionMatchIterator it = kScale.globalMatch(printed); it.hasNext();) {
        const QRegularExpressionMatch placement = it.next();
        // A matrix with factor 1 scales nothing and so is not the one that places the map. The
        // pattern's back-reference already demands the same factor in both directions.
        if (placement.captured(1) == u"1"_s)
            continue;
        ++placements;
        QVERIFY2(std::abs(placement.captured(1).toDouble() - fit) < 1e-4, qPrintable(placement.captured(0)));
        const QPointF corner(placement.captured(2).toDouble(), placement.captured(3).toDouble());
        // The map is centred when twice the corner offset plus its scaled size gives the printable
        // size. With 3000 x 2000 dots the map is 2694 wide, which leaves 153 on the left and on
        // the right.
        QVERIFY2(std::abs(2 * corner.x() + fit * form.width() - printable.width()) < 0.01 &&
                     std::abs(2 * corner.y() + fit * form.height() - printable.height()) < 0.01,
                 qPrintable(placement.captured(0)));
    }
    // Without a match the loop would have checked nothing, so at least one placement is required.
    QVERIFY2(placements >= 1, qPrintable(printed));
}

void TestPathsketchWindow::printFailureNamesTheFileAndCancelPrintsNothing()
{
    const rcx::InstalledPrintersForTesting printers({u"Office printer"_s});
    QTemporaryDir out;
    MapWindow window("100,1,9\n");
    auto &[fake, data, form, controls, map] = window;
    QVERIFY(window.ready());
    QTest::mouseClick(controls.draw, Qt::LeftButton);

    const QString cancelled = out.filePath(u"cancelled.pdf"_s);
    form.pictureActions().setPrinterChooser([&](QPrinter &printer) {
        // The output file is set before the refusal, so the case shows that the returned false
        // alone stops the printing.
        printer.setOutputFileName(cancelled);
        return false;
    });
    map.print->trigger();
    QVERIFY(!QFile::exists(cancelled));
    QVERIFY(fake.messages.isEmpty());

    const QString unwritable = out.filePath(u"no such folder/map.pdf"_s);
    form.pictureActions().setPrinterChooser([&](QPrinter &printer) {
        // Accepted this time, but into a folder that does not exist. The failure then arises while
        // printing and must be reported with the path in native form.
        printer.setOutputFileName(unwritable);
        return true;
    });
    map.print->trigger();
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages[0].startsWith(
                 u"The map could not be printed to %1: "_s.arg(QDir::toNativeSeparators(unwritable))) &&
                 fake.messages[0].size() > unwritable.size() + 32,
             qPrintable(fake.messages[0]));
    QCOMPARE(fake.terminations, 0);
}

// Windows' print dialog has nothing to offer without a printer: the window
// says so instead. Elsewhere the dialog always offers printing to a PDF file.
void TestPathsketchWindow::printWithoutAPrinterSaysSo()
{
    const rcx::InstalledPrintersForTesting printers({});
    MapWindow window("100,1,9\n");
    auto &[fake, data, form, controls, map] = window;
    QVERIFY(window.ready());
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    int dialogs = 0;
    // Counts its calls and declines. Where the dialog does open, this ends as a silent cancel, so
    // neither branch below prints anything.
    form.pictureActions().setPrinterChooser([&](QPrinter &) {
        ++dialogs;
        return false;
    });
    map.print->trigger();
    // The constant tells the two kinds of platform apart. Where the dialog can print to a file it
    // has to open even without a printer; otherwise it must stay shut and one message explains
    // why.
    if (rcx::kPrintDialogOffersFile) {
        QCOMPARE(dialogs, 1);
        QVERIFY(fake.messages.isEmpty());
    } else {
        QCOMPARE(dialogs, 0);
        QCOMPARE(fake.messages, QStringList{u"The map cannot be printed: no printer is installed."_s});
    }
    QCOMPARE(fake.terminations, 0);
}

void TestPathsketchWindow::magnificationToFitFillsTheAreaAboveTheControls_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("magnify");
    QTest::addColumn<Points>("points");
    // The pixel of the last point, its twips divided by 15: 6575 gives 438 and 3982 gives 265.
    QTest::addColumn<QPoint>("lastPixel");

    // The area above the controls is pixels 0 to 461 by 0 to 279: twips -7 to 6922 by -7 to 4192.
    // Its margins keep a twentieth of its width (347 twips) and of its height (210) free.
    // 3465 + 100 m <= 6922 - 347 up to m = 31.1.
    QTest::newRow("a move right ends a twentieth of the width short of the right edge")
        << QByteArray("100,0,0\n") << u"31.1"_s << Points{kCentre, {6575, 2572}} << QPoint(438, 171);
    // 2572 + 100 m <= 4192 - 210 up to m = 14.1.
    QTest::newRow("a move down ends a twentieth of the height above the draw button")
        << QByteArray("0,0,9\n100,0,0\n") << u"14.1"_s << Points{kCentre, kCentre, {3465, 3982}}
        << QPoint(231, 265);
    // Without a distance no factor is better than another, so the box keeps its 10. The start is
    // drawn all the same, as an ordinary draw of an empty file would do.
    QTest::newRow("nothing to move keeps the magnification and draws the start")
        << QByteArray("") << u"10"_s << Points{kCentre} << QPoint(231, 171);
}

void TestPathsketchWindow::magnificationToFitFillsTheAreaAboveTheControls()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, magnify);
    QFETCH(Points, points);
    QFETCH(QPoint, lastPixel);
    ExecutableResult result;
    MapWindow window(bytes);
    auto &[fake, data, form, controls, map] = window;
    QVERIFY(window.ready());
    // The area ends at the top of the draw button and spans the full width, the strip left of the
    // buttons not included.
    QCOMPARE(form.mapArea(), QRect(0, 0, 462, 280));

    // One trigger has to do both jobs: put the factor into the box and draw with it.
    map.fit->trigger();
    QCOMPARE(controls.magnify->text(), magnify);
    QCOMPARE(form.drawnPath(), points);
    const QImage shown = form.grab().toImage();
    QVERIFY(isInk(shown, lastPixel.x(), lastPixel.y()));
    // Nothing is drawn on the margins: 4% of the width at the sides, of the height at top and bottom.
    const QRect area = form.mapArea();
    // Slightly less than the twentieth that the fit keeps free, which is 23 and 14 pixels, so the
    // thickness of the line and rounding do not count as touching the margin. What is left runs
    // from 18 to 443 across and from 11 to 268 down.
    const QRect inside = area.adjusted(18, 11, -18, -11);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            QVERIFY2(inside.contains(x, y) || !isInk(shown, x, y), qPrintable(u"%1,%2"_s.arg(x).arg(y)));
    QVERIFY(fake.messages.isEmpty());
    QVERIFY(!result.exists());
    // The draw button draws the same again, from the box.
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    // Equal points show that the factor was rounded before it was used. Had the map been drawn
    // with a finer value than the box displays, this second draw would come out differently.
    QCOMPARE(form.drawnPath(), points);
}

void TestPathsketchWindow::magnificationToFitWhenNothingCanFit()
{
    ExecutableResult result;
    MapWindow window("100,0,0\n");
    auto &[fake, data, form, controls, map] = window;
    QVERIFY(window.ready());

    // In the smallest window the centre lies behind the controls.
    form.resize(100, 40);
    // The request of 100 x 40 stops at the smallest size. The draw button's top is at 8 there
    // while the centre is at about 35, so no factor, however small, brings the start into view.
    QTRY_COMPARE(form.size(), QSize(303, 71));
    map.fit->trigger();
    QCOMPARE(fake.messages,
             QStringList{u"The map cannot fit above the controls: it starts at the centre of the "
                         u"window, which lies behind them. Make the window taller."_s});
    // A fit that fails leaves the box as it was and draws nothing, not even the start point.
    QCOMPARE(controls.magnify->text(), u"10"_s);
    QVERIFY(form.drawnPath().isEmpty());

    // Without data.txt it ends as the draw does, with the same message and no result.
    fake.messages.clear();
    // Back to a size at which the run would fit, so that the missing file is the one thing left to
    // go wrong.
    form.resize(462, 343);
    QVERIFY(QFile::remove(data.path()));
    map.fit->trigger();
    QCOMPARE(fake.messages, QStringList{QDir::toNativeSeparators(data.path()) + u" not found"_s});
    QCOMPARE(fake.terminations, 1);
    QVERIFY(!result.exists());
}

// Supplies main(), which calls initMain(), creates the application and runs the slots. The class
// has Q_OBJECT and is declared in a .cpp, so moc's output for it has to be included below, after
// the class; without it the program does not link.
QTEST_MAIN(TestPathsketchWindow)
#include "test_pathsketch_window.moc"
