// The picture actions as the two windows that show a picture offer them, a
// row per document: plotwell's chart and pathsketch's map. The keys their
// menus show, from the Quit button where the focus starts; images of the
// size asked in the save dialog, laid out for it; that size offered again.
#include "chart_view.h"
#include "fake_toolkit.h"
#include "pathsketch_window.h"
#include "picture_actions.h"
#include "plotwell_window.h"
#include "printer_check.h"
#include "save_dialog.h"
#include "window_test.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using rcx::PictureActions;
using rcx::SaveChoice;
using rcx::SaveRequest;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

// 120 records alternating between two sources: room to zoom and go back.
QByteArray datalog()
{
    QByteArray log;
    for (int record = 1; record <= 120; ++record)
        log += (record % 2 ? "0,1," : "9,0,") + QByteArray::number(record % 2 ? record : 3 * record) + "\r\n";
    return log;
}

// A run that goes right, turns and comes back below: a path wider than tall.
const QByteArray kRun = "150,1,9\n20,2,9\n150,1,9\n";

// One window that shows a picture, opened on its data and ready for keys.
struct Document {
    virtual ~Document() = default;
    virtual QWidget &window() = 0;
    virtual QPushButton &quitButton() = 0;
    virtual PictureActions &pictures() = 0;
    virtual QMenu &menu() = 0;
    // What the picture shows: the chart, or the map's whole client area.
    virtual QWidget &pictured() = 0;
    // Whether Quit was pressed: the window wrote its result.
    virtual bool reported() const = 0;

    FakeToolkit fake;
    WorkingDirectory dir;
    // A printer, so that the print asks its dialog on every system.
    rcx::InstalledPrintersForTesting printers{{u"Office printer"_s}};
};

struct Chart final : Document {
    Chart()
    {
        dir.write(u"datalog.dat"_s, datalog());
        form = std::make_unique<rcx::plotwell::PlotwellWindow>();
    }
    QWidget &window() override { return *form; }
    QPushButton &quitButton() override { return *form->findChild<QPushButton *>(u"Command1"_s); }
    PictureActions &pictures() override { return form->pictureActions(); }
    QMenu &menu() override { return *form->findChild<QMenu *>(u"chartMenu"_s); }
    QWidget &pictured() override { return *form->findChild<QWidget *>(u"MSChart1"_s); }
    bool reported() const override { return dir.exists(u"result.log"_s); }
    // Shown and loaded, the view zoomed twice and gone back once: every
    // entry of the view has somewhere to go.
    bool ready()
    {
        form->show();
        auto *timer = form->findChild<QTimer *>(u"Timer1"_s);
        auto *chart = form->findChild<rcx::plotwell::ChartView *>(u"MSChart1"_s);
        if (!QTest::qWaitForWindowActive(form.get()) || !timer || !chart ||
            !QTest::qWaitFor([timer, chart] { return !timer->isActive() && chart->seriesCount() == 2; }))
            return false;
        chart->zoomRecords(0.5);
        chart->zoomRecords(0.5);
        chart->showPreviousView();
        return chart->canShowPreviousView() && chart->canShowNextView() && chart->canResetView();
    }

    std::unique_ptr<rcx::plotwell::PlotwellWindow> form;
};

struct Map final : Document {
    Map()
    {
        QFile data(dataDir.filePath(u"data.txt"_s));
        if (data.open(QIODevice::WriteOnly))
            data.write(kRun);
        QFile::remove(resultPath());
        form = std::make_unique<rcx::pathsketch::PathsketchWindow>();
        form->setDataDirectory(dataDir.path());
    }
    ~Map() override { QFile::remove(resultPath()); }
    static QString resultPath() { return QCoreApplication::applicationDirPath() + u"/result.log"_s; }
    QWidget &window() override { return *form; }
    QPushButton &quitButton() override { return *form->findChild<QPushButton *>(u"Toquit"_s); }
    PictureActions &pictures() override { return form->pictureActions(); }
    QMenu &menu() override { return *form->findChild<QMenu *>(); }
    QWidget &pictured() override { return *form; }
    bool reported() const override { return QFile::exists(resultPath()); }
    // Shown and drawn: the entries that wait for a drawing have one.
    bool ready()
    {
        form->show();
        auto *draw = form->findChild<QPushButton *>(u"todraw"_s);
        if (!QTest::qWaitForWindowActive(form.get()) || !draw)
            return false;
        draw->click();
        return form->drawnPath().size() == 4 && fake.messages.isEmpty();
    }

    QTemporaryDir dataDir;
    std::unique_ptr<rcx::pathsketch::PathsketchWindow> form;
};

// The document of a row, opened and ready; null, with a warning, when it is not.
std::unique_ptr<Document> openDocument(const QString &name)
{
    if (name == u"chart") {
        auto chart = std::make_unique<Chart>();
        if (chart->ready())
            return chart;
    } else {
        auto map = std::make_unique<Map>();
        if (map->ready())
            return map;
    }
    qWarning("the %s's window did not open ready", qPrintable(name));
    return nullptr;
}

// Every key a menu shows beside its entries, its submenus' too, with the entry's name.
QList<QPair<QKeySequence, QString>> keysShown(const QMenu &menu)
{
    QList<QPair<QKeySequence, QString>> keys;
    for (QAction *action : menu.actions()) {
        if (action->menu())
            keys += keysShown(*action->menu());
        else if (action->isShortcutVisibleInContextMenu())
            for (const QKeySequence &key : action->shortcuts())
                keys.append({key, action->objectName()});
    }
    return keys;
}

// The keys each document's menu shows, and the entry each one triggers.
const QMap<QString, QList<QPair<QKeySequence, QString>>> &menuKeys()
{
    static const QMap<QString, QList<QPair<QKeySequence, QString>>> keys{
        {u"chart"_s,
         {{QKeySequence::Save, u"saveImageAction"_s},
          {QKeySequence::Copy, u"copyDataAction"_s},
          {QKeySequence::Print, u"printAction"_s},
          {QKeySequence(Qt::Key_Backspace), u"previousViewAction"_s},
          {QKeySequence(Qt::AltModifier | Qt::Key_Left), u"previousViewAction"_s},
          {QKeySequence(Qt::ShiftModifier | Qt::Key_Backspace), u"nextViewAction"_s},
          {QKeySequence(Qt::AltModifier | Qt::Key_Right), u"nextViewAction"_s},
          {QKeySequence(Qt::Key_Home), u"resetViewAction"_s},
          {QKeySequence(Qt::Key_F5), u"reloadAction"_s}}},
        {u"map"_s, {{QKeySequence::Save, u"saveImageAction"_s}, {QKeySequence::Print, u"printAction"_s}}},
    };
    return keys;
}

// The runs of a picture that hold ink (darker than mid grey), as a bounding box.
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The height of the topmost run of rows that hold ink: the chart's title.
int titleInkHeight(const QImage &image)
{
    const auto inked = [&image](int y) {
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        return false;
    };
    int top = 0;
    while (top < image.height() && !inked(top))
        ++top;
    int bottom = top;
    while (bottom < image.height() && inked(bottom))
        ++bottom;
    return bottom - top;
}

} // namespace

class TestPictureDocuments : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void menuKeysWorkWithTheFocusOnQuit_data();
    void menuKeysWorkWithTheFocusOnQuit();
    void menuOpensFromTheKeysOnQuit_data();
    void menuOpensFromTheKeysOnQuit();
    void savedImageHasTheSizeAskedLaidOutForIt_data();
    void savedImageHasTheSizeAskedLaidOutForIt();
    void sizeAskedIsOfferedAgainWhileTheProgramRuns_data();
    void sizeAskedIsOfferedAgainWhileTheProgramRuns();
};

void TestPictureDocuments::menuKeysWorkWithTheFocusOnQuit_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("entry");
    for (auto document = menuKeys().cbegin(); document != menuKeys().cend(); ++document)
        for (const auto &[key, entry] : document.value())
            QTest::addRow("%s: %s", qPrintable(document.key()), qPrintable(key.toString()))
                << document.key() << key << entry;
}

// A window just opened has the focus on Quit: each key the menu shows beside
// an entry does what the entry does from there, and does not press Quit.
void TestPictureDocuments::menuKeysWorkWithTheFocusOnQuit()
{
    QFETCH(QString, document);
    QFETCH(QKeySequence, key);
    QFETCH(QString, entry);
    const std::unique_ptr<Document> opened = openDocument(document);
    QVERIFY(opened);
    // The table holds every key the menu shows, and no other.
    QCOMPARE(keysShown(opened->menu()), menuKeys().value(document));
    int saveDialogs = 0;
    int printDialogs = 0;
    opened->pictures().setPathChooser([&saveDialogs](const SaveRequest &) {
        ++saveDialogs;
        return SaveChoice();
    });
    opened->pictures().setPrinterChooser([&printDialogs](QPrinter &) {
        ++printDialogs;
        return false;
    });
    auto *action = opened->window().findChild<QAction *>(entry);
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    QSignalSpy triggered(action, &QAction::triggered);

    QPushButton &quit = opened->quitButton();
    quit.setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), &quit);
    QTest::keySequence(&quit, key);
    QCOMPARE(triggered.size(), 1);
    QCOMPARE(saveDialogs, entry == u"saveImageAction" ? 1 : 0);
    QCOMPARE(printDialogs, entry == u"printAction" ? 1 : 0);
    QVERIFY(!opened->reported());
    QVERIFY(opened->window().isVisible());
}

void TestPictureDocuments::menuOpensFromTheKeysOnQuit_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const QString &document : {u"chart"_s, u"map"_s}) {
        QTest::addRow("%s: Menu key", qPrintable(document)) << document << int(Qt::Key_Menu) << 0;
        QTest::addRow("%s: Shift+F10", qPrintable(document))
            << document << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
}

void TestPictureDocuments::menuOpensFromTheKeysOnQuit()
{
    QFETCH(QString, document);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const std::unique_ptr<Document> opened = openDocument(document);
    QVERIFY(opened);
    QPushButton &quit = opened->quitButton();
    quit.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&quit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(opened->menu().isVisible());
    opened->menu().close();
    QVERIFY(!opened->reported());
}

void TestPictureDocuments::savedImageHasTheSizeAskedLaidOutForIt_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    for (const QString &document : {u"chart"_s, u"map"_s}) {
        QTest::addRow("%s: PNG of 1280 x 720", qPrintable(document))
            << document << u"big.png"_s << QSize(1280, 720);
        QTest::addRow("%s: JPEG of 800 x 600", qPrintable(document))
            << document << u"big.jpg"_s << QSize(800, 600);
        QTest::addRow("%s: BMP of 1024 x 768", qPrintable(document))
            << document << u"big.bmp"_s << QSize(1024, 768);
        QTest::addRow("%s: PNG smaller than the window", qPrintable(document))
            << document << u"small.png"_s << QSize(380, 300);
        QTest::addRow("%s: PNG smaller than the smallest window", qPrintable(document))
            << document << u"tiny.png"_s << QSize(300, 200);
        // A drawing of vectors keeps the window's size, whatever the images' size.
        QTest::addRow("%s: PDF", qPrintable(document)) << document << u"page.pdf"_s << QSize(1280, 720);
    }
}

// What is wrong with the chart's image of other pixels, laid out anew for
// them: the texts as tall as at the window's size (scaled down with the rest
// only below the chart's smallest layout), the whole width and height
// taken, nothing cut at the edges. Empty when nothing is.
static QString chartLayoutFaults(const QImage &image, const QImage &atWindow, const QSize &smallest)
{
    const QRect ink = inkBox(image);
    const bool belowSmallest = image.width() < smallest.width() || image.height() < smallest.height();
    QStringList faults;
    if (!belowSmallest && std::abs(titleInkHeight(image) - titleInkHeight(atWindow)) > 1)
        faults.append(u"the title is %1 px tall, %2 at the window's size"_s.arg(titleInkHeight(image))
                          .arg(titleInkHeight(atWindow)));
    if (belowSmallest && titleInkHeight(image) >= titleInkHeight(atWindow))
        faults.append(u"the title is not scaled down with the chart"_s);
    if (ink.width() < 0.9 * image.width() || ink.height() < 0.75 * image.height())
        faults.append(u"the ink takes %1 x %2"_s.arg(ink.width()).arg(ink.height()));
    if (ink.left() == 0 || ink.right() == image.width() - 1)
        faults.append(u"the ink is cut at a side"_s);
    return faults.join(u'\n');
}

// What is wrong with the map's image of other pixels: the drawing of the
// window's is to be scaled whole, as large as it goes, and centred.
static QString mapLayoutFaults(const QImage &image, const QImage &atWindow)
{
    const QRect was = inkBox(atWindow);
    const QRect ink = inkBox(image);
    const double scale =
        std::min(double(image.width()) / atWindow.width(), double(image.height()) / atWindow.height());
    QStringList faults;
    if (std::abs(ink.width() - scale * was.width()) > 2 + scale ||
        std::abs(ink.height() - scale * was.height()) > 2 + scale)
        faults.append(u"the ink takes %1 x %2, %3 x %4 at the window's size, scale %5"_s.arg(ink.width())
                          .arg(ink.height())
                          .arg(was.width())
                          .arg(was.height())
                          .arg(scale));
    const QPointF offset = ink.center() - QPointF(image.width(), image.height()) / 2;
    const QPointF wasOffset = was.center() - QPointF(atWindow.width(), atWindow.height()) / 2;
    if ((offset - scale * wasOffset).manhattanLength() > 3 + 2 * scale)
        faults.append(u"the ink is centred at %1, %2"_s.arg(ink.center().x()).arg(ink.center().y()));
    return faults.join(u'\n');
}

// The image has exactly the pixels asked and is laid out for them: the chart
// anew, the map scaled whole (above).
void TestPictureDocuments::savedImageHasTheSizeAskedLaidOutForIt()
{
    QFETCH(QString, document);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const std::unique_ptr<Document> opened = openDocument(document);
    QVERIFY(opened);
    QList<SaveRequest> requests;
    opened->pictures().setPathChooser([&](const SaveRequest &request) {
        requests.append(request);
        return SaveChoice(opened->dir.filePath(requests.size() == 1 ? u"window.png"_s : name), 0,
                          requests.size() == 1 ? request.imageSize : size);
    });
    for (int ask = 0; ask < 2; ++ask)
        opened->window().findChild<QAction *>(u"saveImageAction"_s)->trigger();
    QCOMPARE(requests.size(), 2);
    QVERIFY2(opened->fake.messages.isEmpty(), qPrintable(opened->fake.messages.join(u'\n')));
    const QSize window = opened->pictured().size() * opened->window().devicePixelRatioF();
    QCOMPARE(requests[0].imageSize, window);
    QCOMPARE(requests[0].windowSize, window);

    if (name.endsWith(u".pdf")) {
        const QByteArray pdf = opened->dir.read(name);
        const QSize points = opened->pictured().size();
        QVERIFY2(
            pdf.contains(
                u"/MediaBox [0 0 %1.000000 %2.000000]"_s.arg(points.width()).arg(points.height()).toLatin1()),
            pdf.left(1200).constData());
        return;
    }
    const QImage atWindow =
        QImage(opened->dir.filePath(u"window.png"_s)).convertToFormat(QImage::Format_RGB32);
    const QImage image = QImage(opened->dir.filePath(name)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(atWindow.size(), window);
    QCOMPARE(image.size(), size);
    const QString faults = document == u"chart"
                               ? chartLayoutFaults(image, atWindow, opened->pictured().minimumSize())
                               : mapLayoutFaults(image, atWindow);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

void TestPictureDocuments::sizeAskedIsOfferedAgainWhileTheProgramRuns_data()
{
    QTest::addColumn<QString>("document");
    QTest::newRow("chart") << u"chart"_s;
    QTest::newRow("map") << u"map"_s;
}

// The size asked is offered at the next save; asking the window's size again
// goes back to following the window. A cancelled dialog changes nothing.
void TestPictureDocuments::sizeAskedIsOfferedAgainWhileTheProgramRuns()
{
    QFETCH(QString, document);
    const std::unique_ptr<Document> opened = openDocument(document);
    QVERIFY(opened);
    QList<SaveRequest> requests;
    QList<SaveChoice> answers{{opened->dir.filePath(u"a.png"_s), 0, QSize(800, 600)},
                              {QString(), 0, QSize(640, 480)},
                              {opened->dir.filePath(u"b.png"_s), 0, QSize()},
                              {opened->dir.filePath(u"c.png"_s), 0, QSize(0, 0)},
                              {}};
    opened->pictures().setPathChooser([&](const SaveRequest &request) {
        requests.append(request);
        const SaveChoice answer = answers.takeFirst();
        // The window's size, answered with the size the dialog was given.
        return answer.imageSize == QSize(0, 0) ? SaveChoice(answer.path, 0, request.windowSize) : answer;
    });
    QAction &save = *opened->window().findChild<QAction *>(u"saveImageAction"_s);
    const QSize window = opened->pictures().windowImageSize();
    for (int ask = 0; ask < 4; ++ask)
        save.trigger();
    QCOMPARE(requests.size(), 4);
    QCOMPARE(requests[0].imageSize, window);
    QCOMPARE(requests[1].imageSize, QSize(800, 600));
    QCOMPARE(requests[2].imageSize, QSize(800, 600)); // the cancelled 640 x 480 was not kept
    QCOMPARE(requests[3].imageSize, QSize(800, 600)); // no size answered: the one offered
    QCOMPARE(QImage(opened->dir.filePath(u"b.png"_s)).size(), QSize(800, 600));
    QCOMPARE(QImage(opened->dir.filePath(u"c.png"_s)).size(), window);
    for (const SaveRequest &request : requests)
        QCOMPARE(request.windowSize, window);
    // The window's size asked at the last save: the next one follows the window.
    opened->window().resize(opened->window().size() + QSize(40, 30));
    save.trigger();
    QCOMPARE(requests.size(), 5);
    QVERIFY(opened->pictures().windowImageSize() != window);
    QCOMPARE(requests[4].imageSize, opened->pictures().windowImageSize());
    QCOMPARE(requests[4].windowSize, opened->pictures().windowImageSize());
}

QTEST_MAIN(TestPictureDocuments)
#include "test_picture_documents.moc"
