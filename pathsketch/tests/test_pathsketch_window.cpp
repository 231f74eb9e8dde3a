#include "accessible_controls.h"
#include "fake_toolkit.h"
#include "pathsketch_window.h"
#include "window_test.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using rcx::pathsketch::PathsketchWindow;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

using Points = QList<QPoint>;

namespace {

// The client area opens 6930 x 5145 twips; its centre rounds to these.
const QPoint kCentre(3465, 2572);

// A folder that holds data.txt for the window, in place of the executable's.
class DataFolder
{
public:
    explicit DataFolder(const QByteArray &bytes) { write(bytes); }
    void write(const QByteArray &bytes) const
    {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QString directory() const { return m_dir.path(); }
    QString path() const { return m_dir.filePath(u"data.txt"_s); }

private:
    QTemporaryDir m_dir;
};

// result.log beside the test executable, which is where the window reports;
// removed before and after so no test sees another's.
class ExecutableResult
{
public:
    ExecutableResult() { QFile::remove(path()); }
    ~ExecutableResult() { QFile::remove(path()); }
    ExecutableResult(const ExecutableResult &) = delete;
    ExecutableResult &operator=(const ExecutableResult &) = delete;
    static QString path() { return QCoreApplication::applicationDirPath() + u"/result.log"_s; }
    static bool exists() { return QFile::exists(path()); }
    static QByteArray read()
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

bool isInk(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 64;
}

// The window's controls, found by their contract names as a test or an
// accessibility tool finds them.
struct Controls {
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
enum class StandIn { Nothing, Folder, Pipe };

} // namespace

class TestPathsketchWindow : public QObject
{
    Q_OBJECT
public:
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
};

void TestPathsketchWindow::layout()
{
    PathsketchWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const Controls controls(form);
    QVERIFY(controls.complete());
    QCOMPARE(form.objectName(), u"Form1"_s);
    QCOMPARE(form.windowTitle(), u"Pathsketch Application"_s);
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
    QCOMPARE(form.defaultButton(), controls.draw);
    QCOMPARE(form.cancelButton(), controls.quit);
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
    const QList<QWidget *> order = {controls.magnify, controls.turnRate, controls.draw, controls.quit,
                                    controls.magnify};
    QCOMPARE(QApplication::focusWidget(), order.front());
    for (qsizetype i = 1; i < order.size(); ++i) {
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
}

void TestPathsketchWindow::missingDataEndsWithoutAResult()
{
    QFETCH(StandIn, standIn);
    QTemporaryDir dataDir;
    const QString dataPath = dataDir.filePath(u"data.txt"_s);
    switch (standIn) {
    case StandIn::Nothing: break;
    case StandIn::Folder: QVERIFY(QDir(dataDir.path()).mkdir(u"data.txt"_s)); break;
    case StandIn::Pipe:
        if (!rcx::testing::kUnixFileKinds)
            QSKIP("pipes are a Unix file kind");
        QVERIFY(rcx::testing::makeFifo(dataPath));
        break;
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

    QCOMPARE(fake.messages, QStringList{QDir::toNativeSeparators(dataPath) + u" not found"_s});
    QCOMPARE(fake.terminations, 1);
    QVERIFY(form.drawnPath().isEmpty());
    QVERIFY(!result.exists());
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
    QTest::keyClick(controls.magnify, Qt::Key_Return);
    // 5 x 10 twips to the right, then 180 degrees back over the same line.
    QCOMPARE(form.drawnPath(), (Points{kCentre, kCentre + QPoint(50, 0), kCentre}));
    QVERIFY(fake.messages.isEmpty());
    QVERIFY(!result.exists());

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
    QCOMPARE(form.drawnPath().size(), 3);

    // data.txt is read again at every draw.
    data.write("");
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
    QVERIFY(!isInk(form.grab().toImage(), 260, 171));

    // 1000 twips right of the centre (231, 171): pixels 231 to 298 on row 171.
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    const auto checkLine = [](const QImage &image, int fromX, int toX, int y) {
        for (int x : {fromX, (fromX + toX) / 2, toX}) {
            if (!isInk(image, x, y))
                return false;
        }
        return !isInk(image, (fromX + toX) / 2, y - 10) && !isInk(image, toX + 10, y);
    };
    QVERIFY(checkLine(form.grab().toImage(), 231, 298, 171));

    form.resize(600, 450);
    QVERIFY(QTest::qWaitFor([&] { return form.size() == QSize(600, 450); }));
    QVERIFY2(checkLine(form.grab().toImage(), 231, 298, 171), "the drawing is kept as it was");
    QCOMPARE(form.drawnPath(), (Points{kCentre, kCentre + QPoint(1000, 0)}));

    // 9000 x 6750 twips now: the centre is (4500, 3375), pixel (300, 225).
    QTest::mouseClick(controls.draw, Qt::LeftButton);
    QCOMPARE(form.drawnPath(), (Points{{4500, 3375}, {5500, 3375}}));
    const QImage redrawn = form.grab().toImage();
    QVERIFY(checkLine(redrawn, 300, 367, 225));
    QVERIFY2(!isInk(redrawn, 260, 171), "the old path is cleared");
}

void TestPathsketchWindow::controlsKeepTheirDistanceToTheBottomEdge_data()
{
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
        for (const auto &[other, otherPlace] : places) {
            if (other != control)
                QVERIFY2(!place.intersects(otherPlace),
                         qPrintable(control->objectName() + u" over "_s + other->objectName()));
        }
    }
}

void TestPathsketchWindow::badInputIsReportedAndTheTruePartDrawn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Points>("points");
    QTest::addColumn<QString>("message");

    const Points firstRecord{kCentre, kCentre + QPoint(100, 0)};
    QTest::newRow("a word in a field") << QByteArray("10,1,9\n20,abc,9\n10,0,9\n") << firstRecord
                                       << u"@, record 2, direction field: \"abc\" is not a whole number. "
                                          u"Only record 1 is drawn."_s;
    QTest::newRow("a field beyond 16 bits")
        << QByteArray("10,1,9\n20,1,40000\n") << firstRecord
        << u"@, record 2, duration field: 40000 lies outside -32768 to 32767. Only record 1 is drawn."_s;
    QTest::newRow("a file that ends inside a record")
        << QByteArray("10,1,9\n20") << firstRecord
        << u"@ ends inside record 2, after its distance field. Only record 1 is drawn."_s;
    QByteArray tooMany;
    for (int i = 0; i < 101; ++i)
        tooMany += "0,0,0\n";
    QTest::newRow("more than 100 records")
        << tooMany << Points(101, kCentre) << u"@ holds more than 100 records. Records 1 to 100 are drawn."_s;
    QTest::newRow("a move off the 16-bit range")
        << QByteArray("10,1,9\n4000,1,9\n10,1,9\n") << firstRecord
        << u"@, record 2: the move leaves the drawing range of -32768 to 32767 twips. Only record 1 is drawn."_s;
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
    QCOMPARE(fake.messages, QStringList{message.replace(u'@', QDir::toNativeSeparators(data.path()))});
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
    QCOMPARE(walked.names,
             (QStringList{u"Form1: Pathsketch Application"_s, u"todraw: Draw map now"_s, u"Toquit: Quit"_s,
                          u"TXTMagnify: Magnifying"_s, u"TXTAngleperbump: degree or rotation per second"_s}));
}

QTEST_MAIN(TestPathsketchWindow)
#include "test_pathsketch_window.moc"
