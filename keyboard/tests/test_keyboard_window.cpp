/*
 * Drives a real KeyboardWindow with synthetic key events and checks what lands in result.log, what
 * the status line shows, what is painted and what assistive tools are told. Most key tests set up
 * a toolkit double first, then a working directory, then the window, and wait for the window to
 * become active so that pressKey finds a focus widget. The helper classes observe at exact
 * moments: after a handler, at a paint, at termination. On Windows a further helper holds
 * result.log open, to test how writes wait and when they give up.
 */
#include "accessible_controls.h"
#include "accessible_events.h"
#include "fake_toolkit.h"
#include "keyboard_window.h"
#include "twips.h"
#include "window_test.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;
using rcx::keyboard::KeyboardWindow;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

const QString kResult = u"result.log"_s;
// Put into result.log before every handler, so a handler that fails to write shows.
const QByteArray kUnwritten = "unwritten\r\n";

// Finds the label by its object name, so renaming it in the window's constructor makes this return
// null. Callers use the result without checking it.
QLabel *statusLabel(const QWidget &window)
{
    return window.findChild<QLabel *>(u"Label2"_s);
}

// The keyboard window, recording what result.log and the status line hold
// right after each of its key handlers.
class RecordingKeyboard : public KeyboardWindow
{
public:
    // The directory is kept by reference, so it must be declared before the window and outlive it.
    explicit RecordingKeyboard(const WorkingDirectory &dir) : m_dir(dir) {}

    // Both lists grow by one entry per handler call, so the same index in each belongs to the same
    // call. An arrow key adds one entry; a point adds two, one for the key going down and one for
    // its character.
    QList<QByteArray> writes;
    QStringList statuses;

protected:
    void previewKeyDown(QKeyEvent *event) override
    {
        // The marker goes in before the real handler runs. A handler that writes nothing leaves
        // "unwritten" for record() to pick up, where otherwise the word of the previous key could
        // pass for a new write.
        m_dir.write(kResult, kUnwritten);
        KeyboardWindow::previewKeyDown(event);
        record();
    }
    void previewCharacter(QKeyEvent *event) override
    {
        m_dir.write(kResult, kUnwritten);
        KeyboardWindow::previewCharacter(event);
        record();
    }

private:
    void record()
    {
        writes.append(m_dir.read(kResult));
        statuses.append(statusLabel(*this)->text());
    }
    const WorkingDirectory &m_dir;
};

// Sends a key as the window system does: press, then release, to the focused widget.
void pressKey(int key, Qt::KeyboardModifiers modifiers = {}, const QString &text = {},
              bool autoRepeat = false)
{
    // Key events go to the focus widget, which is null until a window is active. QVERIFY returns
    // from this helper only: the failure is recorded and no key is sent, but the calling test runs
    // on to its next check.
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, autoRepeat);
    // sendEvent delivers synchronously, so the handlers for this key have finished when pressKey
    // returns, and callers can compare results without running the event loop.
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(target, &release);
}

// Reads result.log at the moment the program is ended.
class TerminationWitness final : public rcx::Toolkit
{
public:
    // Registers itself as the toolkit for its own lifetime, so a test creates it before the window
    // and uses no FakeToolkit beside it.
    explicit TerminationWitness(const WorkingDirectory &dir) : m_dir(dir) { rcx::setToolkit(this); }
    ~TerminationWitness() override { rcx::setToolkit(nullptr); }
    // A copy's destructor would also call setToolkit(nullptr), taking the toolkit away while the
    // first witness is still in use.
    TerminationWitness(const TerminationWitness &) = delete;
    TerminationWitness &operator=(const TerminationWitness &) = delete;

    void showMessage(QWidget *, const QString &) override {}
    bool askYesNo(QWidget *, const QString &) override { return false; }
    QString prompt(QWidget *, const QString &) override { return {}; }
    void beep() override {}
    // Returns to the caller instead of ending the process, so the test can go on to inspect the
    // window. Appending to a list makes a second termination show as a second entry.
    void terminate() override { resultAtTermination.append(m_dir.read(kResult)); }

    QList<QByteArray> resultAtTermination;

private:
    const WorkingDirectory &m_dir;
};

// Records, at every paint of a widget, its caption and what result.log holds.
class PaintWitness : public QObject
{
public:
    PaintWitness(QLabel *label, const WorkingDirectory &dir) : m_label(label), m_dir(dir)
    {
        // An event filter sees the paint event before the label handles it, so the file is read at
        // the moment the new caption is about to appear.
        label->installEventFilter(this);
    }
    QStringList paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Percent-encoding makes the line end visible in the compared string: a file holding "up"
        // and its CR LF gives "sending 'up' / up%0D%0A".
        if (watched == m_label && event->type() == QEvent::Paint)
            paints.append(m_label->text() + u" / "_s +
                          QString::fromLatin1(m_dir.read(kResult).toPercentEncoding()));
        // False passes the event on, so the label still paints itself.
        return false;
    }

private:
    QLabel *m_label;
    const WorkingDirectory &m_dir;
};

#ifdef Q_OS_WIN
// A host's hold on result.log as .NET's File.ReadAllText makes it: reading,
// sharing reading only, so that no writer may open the file meanwhile. It
// lets go after the given time, while the window's event loop runs.
class DenyingReader
{
public:
    // OPEN_EXISTING needs the file to be there already, so tests write result.log first. If
    // opening fails the handle is invalid, and tests check isHolding() before relying on the hold.
    DenyingReader(const QString &path, std::chrono::milliseconds hold)
        : m_handle(CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ,
                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        m_release.setSingleShot(true);
        // The timeout fires only while this thread's event loop runs. The lambda captures this,
        // one reason why the object must not be copied; the other is that two copies would close
        // the same handle.
        m_release.callOnTimeout([this] { release(); });
        m_release.start(hold);
    }
    DenyingReader(const DenyingReader &) = delete;
    DenyingReader &operator=(const DenyingReader &) = delete;
    ~DenyingReader() { release(); }
    bool isHolding() const { return m_handle != INVALID_HANDLE_VALUE; }
    void release()
    {
        if (isHolding())
            CloseHandle(m_handle);
        // Marking the handle invalid lets release() run twice, once from the timer and once from
        // the destructor, without closing the handle a second time.
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
    QTimer m_release;
};
#endif

// Lets the label rows state their places in twips, the unit of the window's layout table.
QRect pixels(int left, int top, int width, int height)
{
    return rcx::toPixels({left, top, width, height});
}

} // namespace

class TestKeyboardWindow : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls initMain before it creates the QApplication, which is the last moment at
    // which the platform plugin can still be chosen.
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void layout();
    void labels_data();
    void labels();
    void arrowsArePainted_data();
    void arrowsArePainted();
    void keysWriteTheirOrderWords_data();
    void keysWriteTheirOrderWords();
    void autoRepeatRewritesTheWord();
    void statusLineIsPaintedRightAfterEachWrite();
    void escWritesEndThenTerminates();
    void closeBoxWritesNothing_data();
    void closeBoxWritesNothing();
    void failedWriteIsShownAndKeysGoOn();
#ifdef Q_OS_WIN
    void readerThatSharesNoWritingIsWaitedOut();
    void holdBeyondTheWaitIsSaid();
#endif
    void assistiveToolsNameEveryControl();
    void screenReadersHearEachOrder_data();
    void screenReadersHearEachOrder();
};

void TestKeyboardWindow::layout()
{
    KeyboardWindow form;
    form.show();
    // The focus widget checked below is set only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.objectName(), u"frmkeyboard"_s);
    QCOMPARE(form.windowTitle(), u"Virtual Keyboard"_s);
    // The client area is 3630 by 2265 twips; at 15 twips to a pixel that is 242 by 151.
    QCOMPARE(form.size(), QSize(242, 151));
    QVERIFY(form.keyPreview());
    QVERIFY(!form.defaultButton());
    QVERIFY(!form.cancelButton());
    // The window itself holds the focus; none of its controls can take it.
    QCOMPARE(QApplication::focusWidget(), &form);
    const QList<QWidget *> controls = form.findChildren<QWidget *>();
    // Two text labels and five key labels. The arrows are painted by the window and are no
    // widgets, so they do not count here.
    QCOMPARE(controls.size(), 7);
    for (const QWidget *control : controls)
        QCOMPARE(control->focusPolicy(), Qt::NoFocus);
}

void TestKeyboardWindow::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<bool>("bold");
    // Columns are object name, caption, place, centred and bold. The number in Label3(n) is the
    // array index, not the position on the window: index 0 is the point in the middle of the
    // cross.
    QTest::newRow("Label1 title") << u"Label1"_s << u"Controlling the RCX"_s << pixels(120, 120, 3375, 375)
                                  << true << true;
    QTest::newRow("Label2 status line at start")
        << u"Label2"_s << u"Press a keyboard key to give orders to the RCX"_s << pixels(120, 720, 3495, 255)
        << false << false;
    QTest::newRow("Label3(1) Up on top")
        << u"Label3(1)"_s << u"Up"_s << pixels(1440, 1200, 615, 255) << true << true;
    QTest::newRow("Label3(2) Left") << u"Label3(2)"_s << u"Left"_s << pixels(600, 1560, 615, 255) << true
                                    << true;
    QTest::newRow("Label3(0) point in the middle")
        << u"Label3(0)"_s << u"."_s << pixels(1440, 1560, 615, 255) << true << true;
    QTest::newRow("Label3(3) Right") << u"Label3(3)"_s << u"Right"_s << pixels(2280, 1560, 615, 255) << true
                                     << true;
    QTest::newRow("Label3(4) Down below")
        << u"Label3(4)"_s << u"Down"_s << pixels(1440, 1920, 615, 255) << true << true;
}

void TestKeyboardWindow::labels()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    QFETCH(bool, centred);
    QFETCH(bool, bold);
    // The window is not shown: the constructor alone has to give the labels their text, geometry
    // and font.
    KeyboardWindow form;
    const auto *label = form.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->geometry(), place);
    // Only the horizontal centring flag is tested, so a change of vertical alignment would pass.
    QCOMPARE(bool(label->alignment() & Qt::AlignHCenter), centred);
    QCOMPARE(label->font().bold(), bold);
}

void TestKeyboardWindow::arrowsArePainted_data()
{
    // Example of the conversion: the right arrow's shaft runs from (3000, 1680) to (3480, 1680)
    // twips, which at 15 twips to a pixel is (200, 112) to (232, 112). Its lower head starts at
    // (224, 120) and meets the tip at (232, 112), so its middle is (228, 116). Changing
    // kArrowLines means working these points out again.
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("inked");
    // End points and middles of the lines, converted from twips by hand.
    QTest::newRow("Line1 right arrow shaft, left end") << QPoint(200, 112) << true;
    QTest::newRow("Line1 middle") << QPoint(216, 112) << true;
    QTest::newRow("right arrow tip") << QPoint(232, 112) << true;
    QTest::newRow("Line2(1) lower head, middle") << QPoint(228, 116) << true;
    QTest::newRow("Line2(1) lower head, end") << QPoint(224, 120) << true;
    QTest::newRow("Line2(2) upper head, middle") << QPoint(228, 108) << true;
    QTest::newRow("Line2(2) upper head, end") << QPoint(224, 104) << true;
    QTest::newRow("Line2(3) left arrow shaft, middle") << QPoint(20, 112) << true;
    QTest::newRow("Line2(3) left arrow shaft, right end") << QPoint(32, 112) << true;
    QTest::newRow("left arrow tip") << QPoint(8, 112) << true;
    QTest::newRow("Line2(0) lower head, middle") << QPoint(12, 116) << true;
    QTest::newRow("Line2(0) lower head, end") << QPoint(16, 120) << true;
    QTest::newRow("Line2(4) upper head, middle") << QPoint(12, 108) << true;
    QTest::newRow("Line2(4) upper head, end") << QPoint(16, 104) << true;
    QTest::newRow("nothing inside the right arrow head") << QPoint(228, 112 - 8) << false;
    // The Right label spans 2280 to 2895 twips, pixels 152 to 193, and the shaft starts at 200, so
    // 198 lies in the gap. On the other side the shaft ends at 32 and the Left label starts at 40,
    // so 36 does.
    QTest::newRow("nothing between the arrow and the Right label") << QPoint(198, 112) << false;
    QTest::newRow("nothing between the Left label and the left arrow") << QPoint(36, 112) << false;
}

void TestKeyboardWindow::arrowsArePainted()
{
    QFETCH(QPoint, pixel);
    QFETCH(bool, inked);
    KeyboardWindow form;
    // grab() renders the window without showing it. Image and window coordinates agree at a device
    // pixel ratio of 1.
    const QImage image = form.grab().toImage();
    const QColor ink = form.palette().color(QPalette::WindowText);
    // The colour must match exactly, so a pixel blended by antialiasing would count as not inked.
    // Comparing the outcome with the flag lets one check serve both kinds of row.
    QCOMPARE(image.pixelColor(pixel) == ink, inked);
}

void TestKeyboardWindow::keysWriteTheirOrderWords_data()
{
    // The lists hold one entry per handler call: the key going down comes first, then the typed
    // character if one follows. Both write, even when the word is empty.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<int>("terminations");

    // An empty word still replaces the file, leaving just the line end.
    const QByteArray empty = "\r\n";
    const QString sendingEmpty = u"sending ''"_s;
    QTest::newRow("Up arrow writes up once")
        << int(Qt::Key_Up) << 0 << QString() << QList<QByteArray>{"up\r\n"} << QStringList{u"sending 'up'"_s}
        << 0;
    QTest::newRow("Down arrow writes down once")
        << int(Qt::Key_Down) << 0 << QString() << QList<QByteArray>{"down\r\n"}
        << QStringList{u"sending 'down'"_s} << 0;
    QTest::newRow("Left arrow writes left once")
        << int(Qt::Key_Left) << 0 << QString() << QList<QByteArray>{"left\r\n"}
        << QStringList{u"sending 'left'"_s} << 0;
    QTest::newRow("Right arrow writes right once")
        << int(Qt::Key_Right) << 0 << QString() << QList<QByteArray>{"right\r\n"}
        << QStringList{u"sending 'right'"_s} << 0;
    QTest::newRow("Shift+Up is still up")
        << int(Qt::Key_Up) << int(Qt::ShiftModifier) << QString() << QList<QByteArray>{"up\r\n"}
        << QStringList{u"sending 'up'"_s} << 0;
    // Although the event carries a character, a single write is expected: a second handler call
    // would replace "-1" with an empty line.
    QTest::newRow("Esc writes -1 once, no key-press follows")
        << int(Qt::Key_Escape) << 0 << u"\x1b"_s << QList<QByteArray>{"-1\r\n"}
        << QStringList{u"sending '-1'"_s} << 1;
    // orderWordForKeyDown knows only the arrows and Esc, so the point going down gives the empty
    // word; the character handler then gives "stop", which is what the file keeps.
    QTest::newRow("point writes an empty line, then stop")
        << int(Qt::Key_Period) << 0 << u"."_s << QList<QByteArray>{empty, "stop\r\n"}
        << QStringList{sendingEmpty, u"sending 'stop'"_s} << 0;
    QTest::newRow("keypad point stops too")
        << int(Qt::Key_Period) << int(Qt::KeypadModifier) << u"."_s << QList<QByteArray>{empty, "stop\r\n"}
        << QStringList{sendingEmpty, u"sending 'stop'"_s} << 0;
    QTest::newRow("letter x writes two empty lines")
        << int(Qt::Key_X) << 0 << u"x"_s << QList<QByteArray>{empty, empty}
        << QStringList{sendingEmpty, sendingEmpty} << 0;
    QTest::newRow("Shift alone writes one empty line")
        << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << QString() << QList<QByteArray>{empty}
        << QStringList{sendingEmpty} << 0;
    QTest::newRow("Enter writes two empty lines")
        << int(Qt::Key_Return) << 0 << u"\r"_s << QList<QByteArray>{empty, empty}
        << QStringList{sendingEmpty, sendingEmpty} << 0;
    QTest::newRow("Ctrl+S writes two empty lines")
        << int(Qt::Key_S) << int(Qt::ControlModifier) << u"\x13"_s << QList<QByteArray>{empty, empty}
        << QStringList{sendingEmpty, sendingEmpty} << 0;
    // The text is the same as that of Esc, but the key differs. The window decides on the key, so
    // this must not terminate.
    QTest::newRow("Ctrl+[ gives character 27 but does not end")
        << int(Qt::Key_BracketLeft) << int(Qt::ControlModifier) << u"\x1b"_s
        << QList<QByteArray>{empty, empty} << QStringList{sendingEmpty, sendingEmpty} << 0;
    // On Windows 38 is also the virtual key code of the Up arrow. This row guards against mixing
    // up character codes and key codes.
    QTest::newRow("ampersand (character 38) is no up")
        << int(Qt::Key_Ampersand) << int(Qt::ShiftModifier) << u"&"_s << QList<QByteArray>{empty, empty}
        << QStringList{sendingEmpty, sendingEmpty} << 0;
    QTest::newRow("Delete (key code 46, the point's character) is no stop")
        << int(Qt::Key_Delete) << 0 << u"\x7f"_s << QList<QByteArray>{empty} << QStringList{sendingEmpty}
        << 0;
}

void TestKeyboardWindow::keysWriteTheirOrderWords()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QStringList, statuses);
    QFETCH(int, terminations);
    // The fake counts terminations, so the Esc row can run without ending the test process.
    FakeToolkit fake;
    WorkingDirectory dir;
    RecordingKeyboard form(dir);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    pressKey(key, Qt::KeyboardModifiers(modifiers), text);

    QCOMPARE(form.writes, writes);
    QCOMPARE(form.statuses, statuses);
    // Read again after the key's release, so a write made outside the two recorded handlers would
    // show up as a difference.
    QCOMPARE(dir.read(kResult), writes.last());
    QCOMPARE(statusLabel(form)->text(), statuses.last());
    QCOMPARE(fake.terminations, terminations);
    QVERIFY(fake.messages.isEmpty());
}

void TestKeyboardWindow::autoRepeatRewritesTheWord()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    RecordingKeyboard form(dir);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    pressKey(Qt::Key_Up);
    for (int repeat = 0; repeat < 4; ++repeat)
        pressKey(Qt::Key_Up, {}, {}, true);
    // One first press and four repeats make five writes; a repeat is not dropped for carrying the
    // same word.
    QCOMPARE(form.writes, QList<QByteArray>(5, "up\r\n"));
    pressKey(Qt::Key_Period, {}, u"."_s);
    pressKey(Qt::Key_Period, {}, u"."_s, true);
    // mid(5) skips the arrow's entries. The point and its repeat each add an empty line and then
    // "stop", four entries in all.
    QCOMPARE(form.writes.mid(5), (QList<QByteArray>{"\r\n", "stop\r\n", "\r\n", "stop\r\n"}));
    QCOMPARE(dir.read(kResult), QByteArray("stop\r\n"));
}

void TestKeyboardWindow::statusLineIsPaintedRightAfterEachWrite()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    KeyboardWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Delivers the paints still pending from showing the window before the witness is installed,
    // so that it records only those caused by the keys.
    QCoreApplication::processEvents();
    PaintWitness witness(statusLabel(form), dir);
    // No event loop runs between the keys: keys arriving faster than the loop
    // spins must still show, each only once its word is in the file.
    pressKey(Qt::Key_Up);
    pressKey(Qt::Key_Period, {}, u"."_s);
    // Three handler calls give three paints: one for Up, two for the point. Without the direct
    // repaint the list would lack them, and a paint ahead of the write would pair the new caption
    // with the old file content.
    QCOMPARE(witness.paints, (QStringList{u"sending 'up' / up%0D%0A"_s, u"sending '' / %0D%0A"_s,
                                          u"sending 'stop' / stop%0D%0A"_s}));
}

void TestKeyboardWindow::escWritesEndThenTerminates()
{
    WorkingDirectory dir;
    TerminationWitness witness(dir);
    KeyboardWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Puts another word in the file first, so the comparison below also shows that "-1" replaces
    // it and is not appended.
    pressKey(Qt::Key_Up);
    pressKey(Qt::Key_Escape, {}, u"\x1b"_s);
    // "-1" was in the file when the program was ended, and the key-press of Esc
    // never ran (it would have written an empty line).
    QCOMPARE(witness.resultAtTermination, QList<QByteArray>{"-1\r\n"});
    QCOMPARE(dir.read(kResult), QByteArray("-1\r\n"));
    QCOMPARE(statusLabel(form)->text(), u"sending '-1'"_s);
    // Termination ends the program without closing the window first.
    QVERIFY(form.isVisible());
}

void TestKeyboardWindow::closeBoxWritesNothing_data()
{
    // An empty "before" means no file is created, key 0 means no key is pressed, and an empty
    // "after" means no file may exist at the end.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("no key: an older result stays")
        << QByteArray("older result\r\n") << 0 << QString() << QByteArray("older result\r\n");
    QTest::newRow("no key and no file: none appears") << QByteArray() << 0 << QString() << QByteArray();
    QTest::newRow("the last word up stays")
        << QByteArray() << int(Qt::Key_Up) << QString() << QByteArray("up\r\n");
    QTest::newRow("the last word stop stays")
        << QByteArray() << int(Qt::Key_Period) << u"."_s << QByteArray("stop\r\n");
}

void TestKeyboardWindow::closeBoxWritesNothing()
{
    QFETCH(QByteArray, before);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QByteArray, after);
    FakeToolkit fake;
    WorkingDirectory dir;
    if (!before.isEmpty())
        dir.write(kResult, before);
    KeyboardWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (key)
        pressKey(key, {}, text);
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    QCOMPARE(dir.read(kResult), after);
    // An empty read alone could also come from an empty file, so existence is checked separately.
    QCOMPARE(dir.exists(kResult), !after.isEmpty());
    QCOMPARE(fake.terminations, 0);
}

void TestKeyboardWindow::failedWriteIsShownAndKeysGoOn()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    // A folder in the file's place makes every write fail.
    QVERIFY(QDir(dir.path()).mkdir(kResult));
    KeyboardWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    pressKey(Qt::Key_Up);
    // Up carries no text and so causes one handler call, hence one message. It is expected
    // directly after the key, with no waiting.
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages.first().contains(QDir::toNativeSeparators(dir.filePath(kResult))),
             qPrintable(fake.messages.first()));
    // Clears the obstacle. The next key must write normally and add no message, which shows that a
    // failure leaves nothing behind that blocks later orders.
    QVERIFY(QDir(dir.path()).rmdir(kResult));
    pressKey(Qt::Key_Down);
    QCOMPARE(fake.messages.size(), 1);
    QCOMPARE(dir.read(kResult), QByteArray("down\r\n"));
    QCOMPARE(statusLabel(form)->text(), u"sending 'down'"_s);
}

#ifdef Q_OS_WIN
// While a host holds the file for 300 ms, keys go on being taken (the status
// line follows each), nothing is said, and once the hold ends the newest
// word lands; Esc then waits for its own write before the program ends.
void TestKeyboardWindow::readerThatSharesNoWritingIsWaitedOut()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(kResult, "stop\r\n");
    KeyboardWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const DenyingReader host(dir.filePath(kResult), std::chrono::milliseconds(300));
    QVERIFY(host.isHolding());
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Right}) {
        pressKey(key);
        // Runs the event loop between keys, as real typing would. Three waits of 20 ms stay well
        // below the 300 ms hold, which the check after the loop confirms.
        QTest::qWait(20);
    }
    QCOMPARE(statusLabel(form)->text(), u"sending 'right'"_s);
    QVERIFY(host.isHolding());
    // Reading works during the hold because the host shares reading; the old word shows that no
    // write has got through yet.
    QCOMPARE(dir.read(kResult), QByteArray("stop\r\n"));
    QTRY_VERIFY_WITH_TIMEOUT(!host.isHolding(), 2000);
    QTRY_COMPARE_WITH_TIMEOUT(dir.read(kResult), QByteArray("right\r\n"), 1000);
    QVERIFY(fake.messages.isEmpty());

    const DenyingReader again(dir.filePath(kResult), std::chrono::milliseconds(300));
    QVERIFY(again.isHolding());
    pressKey(Qt::Key_Escape, {}, u"\x1b"_s);
    // No wait stands between the key and this check. The hold ends through a timer that needs the
    // event loop, so the Esc handler itself must have kept events running until the file was free.
    QVERIFY(!again.isHolding());
    QCOMPARE(dir.read(kResult), QByteArray("-1\r\n"));
    QCOMPARE(fake.terminations, 1);
    QVERIFY(fake.messages.isEmpty());
}

// A hold that outlasts the wait is said once, in words that name the
// reason; the keys after it write again.
void TestKeyboardWindow::holdBeyondTheWaitIsSaid()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    dir.write(kResult, "stop\r\n");
    KeyboardWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    {
        // The hold of 3.5 s must outlast the window's patience. No message may appear in the first
        // 2.5 s and one must within the next 1.5 s, so changing how long a write is retried means
        // adjusting these numbers together.
        const DenyingReader host(dir.filePath(kResult), std::chrono::milliseconds(3500));
        pressKey(Qt::Key_Up);
        QTest::qWait(2500);
        QVERIFY(fake.messages.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(fake.messages.size(), 1, 1500);
        QCOMPARE(fake.messages.first(),
                 u"The result could not be written to %1: Another program has result.log open"_s.arg(
                     QDir::toNativeSeparators(dir.filePath(kResult))));
        QCOMPARE(dir.read(kResult), QByteArray("stop\r\n"));
    }
    // The host went out of scope with the block, which closes its handle even if its timer has not
    // fired, so this write succeeds at once.
    pressKey(Qt::Key_Down);
    QCOMPARE(dir.read(kResult), QByteArray("down\r\n"));
    QCOMPARE(fake.messages.size(), 1);
}
#endif

void TestKeyboardWindow::assistiveToolsNameEveryControl()
{
    FakeToolkit fake;
    WorkingDirectory cwd;
    KeyboardWindow form;
    form.show();
    const rcx::testing::AccessibleControls walked = rcx::testing::walkAccessibleControls(&form);
    QVERIFY2(walked.faults.isEmpty(), qPrintable(walked.faults.join(u'\n')));
    // The one expected entry joins the window's object name and title; the labels are not expected
    // in the list.
    QCOMPARE(walked.names, (QStringList{u"frmkeyboard: Virtual Keyboard"_s}));
}

void TestKeyboardWindow::screenReadersHearEachOrder_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("spoken"); // where Qt carries announcements
    QTest::addColumn<QStringList>("status"); // the status line's names meanwhile
    QTest::newRow("Up arrow") << int(Qt::Key_Up) << QString() << QStringList{u"up"_s}
                              << QStringList{u"sending 'up'"_s};
    QTest::newRow("Right arrow") << int(Qt::Key_Right) << QString() << QStringList{u"right"_s}
                                 << QStringList{u"sending 'right'"_s};
    QTest::newRow("the point: no order, then stop")
        << int(Qt::Key_Period) << u"."_s << QStringList{u"no order"_s, u"stop"_s}
        << QStringList{u"sending ''"_s, u"sending 'stop'"_s};
    // The status line's second, unchanged, caption is no change of its name.
    QTest::newRow("a letter") << int(Qt::Key_X) << u"x"_s << QStringList{u"no order"_s, u"no order"_s}
                              << QStringList{u"sending ''"_s};
    QTest::newRow("Esc") << int(Qt::Key_Escape) << u"\x1b"_s << QStringList{u"end of control"_s}
                         << QStringList{u"sending '-1'"_s};
}

// The window has no control that takes the focus: a screen reader reads its
// description for what the keys do, and hears each order as it is sent,
// which it would not from the status line's change alone.
void TestKeyboardWindow::screenReadersHearEachOrder()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QStringList, spoken);
    QFETCH(QStringList, status);
    FakeToolkit fake;
    WorkingDirectory dir;
    KeyboardWindow form;
    // Created before the window is shown; the clear() further down drops what showing it caused,
    // leaving only the events of the key under test.
    rcx::testing::AccessibleEvents events;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(window);
    QCOMPARE(window->text(QAccessible::Name), u"Virtual Keyboard"_s);
    const QString description = window->text(QAccessible::Description);
    // Checks fragments of keysDescription(), so the wording between them may change, but each
    // key's effect has to stay in the text.
    for (const QString &told :
         {u"Up arrow sends up"_s, u"Down arrow down"_s, u"Left arrow left"_s, u"Right arrow right"_s,
          u"point (.) stop"_s, u"any other key sends no order"_s, u"Esc ends the control"_s})
        QVERIFY2(description.contains(told), qPrintable(told + u" in: "_s + description));

    events.clear();
    pressKey(key, {}, text);
    QCOMPARE(events.namesOf(u"Label2"_s), status);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QCOMPARE(events.spokenFor(u"Label2"_s), spoken);
#else
    // An older Qt has no event that carries words: only the status line's name changes.
    Q_UNUSED(spoken)
    QVERIFY(events.spokenFor(u"Label2"_s).isEmpty());
#endif
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it; without that the meta-object code would be missing when linking.
QTEST_MAIN(TestKeyboardWindow)
#include "test_keyboard_window.moc"
