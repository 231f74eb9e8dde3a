#include "accessible_controls.h"
#include "accessible_events.h"
#include "fake_toolkit.h"
#include "message_packet.h"
#include "port_lock.h"
#include "pseudo_terminal.h"
#include "send_window.h"
#include "window_test.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using rcx::send::buildMessagePacket;
using rcx::send::SendWindow;
using rcx::send::testing::Peer;
using rcx::send::testing::PseudoTerminal;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

// The controls, found by the names the host's contract gives them.
QLineEdit *textEntry(const QWidget &window)
{
    // findChild() gives null when no child has the name, and the tests use the result at once. A
    // renamed control therefore has to be renamed in these helpers too; layout() checks the names
    // by count.
    return window.findChild<QLineEdit *>(u"Text1"_s);
}
QPushButton *sendButton(const QWidget &window)
{
    return window.findChild<QPushButton *>(u"Command1"_s);
}
QPushButton *quitButton(const QWidget &window)
{
    return window.findChild<QPushButton *>(u"Command2"_s);
}
QLabel *label(const QWidget &window, const QString &name)
{
    // The name is matched as a whole, so the brackets in Label1(2) are plain characters and not a
    // pattern or an index.
    return window.findChild<QLabel *>(name);
}

// The ways a person closes the window.
enum class CloseBy { QuitButton, Escape, CloseBox };

// Returns once the request has been delivered, which need not mean that the window is gone: during
// a send it stays open until the send ends. Callers check isVisible() for themselves.
void closeWindow(QWidget &window, CloseBy how)
{
    switch (how) {
    case CloseBy::QuitButton: QTest::mouseClick(quitButton(window), Qt::LeftButton); break;
    // The key is given to the entry and not to the window, so the row also shows that the entry's
    // key handling lets Esc through.
    case CloseBy::Escape: QTest::keyClick(textEntry(window), Qt::Key_Escape); break;
    case CloseBy::CloseBox: window.close(); break;
    }
}

// One row for each way of closing.
void addWaysToClose()
{
    // Two _data functions share these rows, and both of their tests fetch the column as CloseBy
    // under the name "how".
    QTest::addColumn<CloseBy>("how");
    QTest::newRow("Quit button") << CloseBy::QuitButton;
    QTest::newRow("Esc in the entry") << CloseBy::Escape;
    QTest::newRow("close box") << CloseBy::CloseBox;
}

// The expected bytes come from the program's own packet builder, so a comparison with them shows
// that the window sent the right number. The packet format itself is held by the tests that spell
// the bytes out, for 12, 255, 9 and 0.
QByteArray packetFor(const QString &entry)
{
    return buildMessagePacket(entry).bytes.toHex(' ');
}

} // namespace

class TestSendWindow : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls initMain() before it creates the QApplication, and the platform has to be
    // chosen by then.
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    // Qt Test runs the private slots in the order declared here and takes a slot ending in _data
    // as the row source of its namesake, not as a test.
    void assistiveToolsNameEveryControl();
    void layout();
    void tabOrderRunsEntrySendQuit();
    void typedKeysAreFiltered_data();
    void typedKeysAreFiltered();
    void editsAreJudgedWhereTheyHappen_data();
    void editsAreJudgedWhereTheyHappen();
    void ctrlVDoesNotPasteAndBackspaceWorks();
    void refusedKeyBeforeTheCaretLeavesTheNumberToSend();
    void longSentTextIsShownWhole();
    void sendShowsTheValueClearsAndFocusesTheEntry();
    void emptyEntrySendsZeroAndShowsEmpty();
    void failedSendShowsWhy_data();
    void failedSendShowsWhy();
    void textSetPastTheFilterIsRefusedBeforeThePortOpens_data();
    void textSetPastTheFilterIsRefusedBeforeThePortOpens();
    void nextSendAfterAFailureTriesAgain();
    void everyCloseWritesZero_data();
    void everyCloseWritesZero();
    void closeDuringAStuckSendIsHonouredAfterIt_data();
    void closeDuringAStuckSendIsHonouredAfterIt();
    void echoDecidesWhatTheWindowSays_data();
    void echoDecidesWhatTheWindowSays();
    void closeDuringTheEchoWaitIsHonouredAfterTheWarning();
    void digitsTypedAtTheWarningGoToTheEntry_data();
    void digitsTypedAtTheWarningGoToTheEntry();
};

void TestSendWindow::layout()
{
    SendWindow form(u"/nonexistent"_s);
    form.show();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // check at the end needs this wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.objectName(), u"Form1"_s);
    // Every control the host's contract names is found by that name, once.
    for (const QString &name : {u"Label2"_s, u"Label1(0)"_s, u"Label1(1)"_s, u"Label1(2)"_s})
        QCOMPARE(form.findChildren<QLabel *>(name).size(), 1);
    QCOMPARE(form.findChildren<QLineEdit *>(u"Text1"_s).size(), 1);
    QCOMPARE(form.findChildren<QPushButton *>(u"Command1"_s).size(), 1);
    QCOMPARE(form.findChildren<QPushButton *>(u"Command2"_s).size(), 1);
    QCOMPARE(form.windowTitle(), u"PC Send Messages"_s);
    // The pieces line up inside this size: the entry and the send button both end at x = 273 (160
    // + 113 and 88 + 185), and the two buttons both end at y = 101 (76 + 25).
    QCOMPARE(form.size(), QSize(279, 103));
    QCOMPARE(label(form, u"Label2"_s)->text(), u"Enter the message number to send to the RCX:"_s);
    // alignment() also holds the vertical flags, so the right-hand flag is tested by itself;
    // comparing for equality would depend on those as well.
    QVERIFY(label(form, u"Label2"_s)->alignment() & Qt::AlignRight);
    QCOMPARE(label(form, u"Label1(0)"_s)->text(), u"Value"_s);
    QCOMPARE(label(form, u"Label1(1)"_s)->text(), u"Sended"_s);
    // This box holds the placeholder "Value" until a number has been sent. The tests of failed and
    // refused sends look for it to show that nothing was reported as sent.
    QCOMPARE(label(form, u"Label1(2)"_s)->text(), u"Value"_s);
    QCOMPARE(label(form, u"Label1(2)"_s)->frameShape(), QFrame::Box);
    QCOMPARE(label(form, u"Label1(2)"_s)->geometry(), QRect(160, 52, 41, 21));
    QCOMPARE(textEntry(form)->geometry(), QRect(160, 24, 113, 25));
    QCOMPARE(textEntry(form)->text(), QString());
    QCOMPARE(sendButton(form)->text(), u"send"_s);
    QCOMPARE(sendButton(form)->geometry(), QRect(88, 76, 185, 25));
    QCOMPARE(quitButton(form)->text(), u"Quit"_s);
    QCOMPARE(quitButton(form)->geometry(), QRect(4, 76, 77, 25));
    // Many tests lean on these two: Return pressed in the entry sends through the default button,
    // and Esc closes through the cancel button.
    QCOMPARE(form.defaultButton(), sendButton(form));
    QCOMPARE(form.cancelButton(), quitButton(form));
    QCOMPARE(QApplication::focusWidget(), textEntry(form));
}

void TestSendWindow::tabOrderRunsEntrySendQuit()
{
    SendWindow form(u"/nonexistent"_s);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Each Tab goes to whichever widget has the focus now, so one wrong step also upsets the steps
    // after it. The third Tab has to wrap round to the entry.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), sendButton(form));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), quitButton(form));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), textEntry(form));
}

void TestSendWindow::typedKeysAreFiltered_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("beeps");
    // 2 and 25 are within the limit and stay; the 6 would make 256, so that key alone is dropped,
    // with one beep.
    QTest::newRow("2, 5, 6 leaves 25: 256 exceeds 255") << "256"
                                                        << "25" << 1;
    QTest::newRow("3, 0, 0 leaves 30") << "300"
                                       << "30" << 1;
    QTest::newRow("2, 5, 5 is the largest") << "255"
                                            << "255" << 0;
    // Keys are refused one at a time, so five characters give five beeps. A refused paste beeps
    // once, however long it is.
    QTest::newRow("letters, minus, point and blank") << "a-. Z"
                                                     << "" << 5;
    QTest::newRow("digits between refused keys") << "1x2"
                                                 << "12" << 1;
}

void TestSendWindow::typedKeysAreFiltered()
{
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    QFETCH(int, beeps);
    FakeToolkit fake;
    SendWindow form(u"/nonexistent"_s);
    // Has to exist before the keys are typed, since it is asked afterwards what was spoken while
    // they arrived.
    rcx::testing::AccessibleEvents events;
    form.show();
    // Sends one key press for each character, so the filter judges the text as it grows and not
    // the whole string.
    QTest::keyClicks(textEntry(form), typed);
    QCOMPARE(textEntry(form)->text(), entry);
    QCOMPARE(fake.beeps, beeps);
    // A screen reader is told each refusal the beep makes, with its reason.
    const QStringList spoken = events.spokenFor(u"Text1"_s);
    // Equal counts catch both a refusal that is not spoken and an announcement for a key that was
    // accepted.
    QCOMPARE(spoken.size(), beeps);
    for (const QString &words : spoken)
        QVERIFY2(words.contains(u"Refused: a message number is a whole number from 0 to 255."_s),
                 qPrintable(words));
}

namespace {

// How an edit reaches the entry: each way a person has to put text there.
enum class Edit { Typed, ContextMenuPaste, ShiftInsert, Dropped, InputMethod };

// Sends the edit down the same path a person's edit takes, so that the entry's filter gets to
// judge it. The caret or selection must already be set; a drop goes by its own position instead.
void applyEdit(QLineEdit *entry, Edit how, const QString &text)
{
    switch (how) {
    case Edit::Typed: QTest::keyClicks(entry, text); break;
    case Edit::ContextMenuPaste: // what the context menu's Paste calls
        QApplication::clipboard()->setText(text);
        entry->paste();
        break;
    case Edit::ShiftInsert:
        QApplication::clipboard()->setText(text);
        // Arrives as a key press and so passes through the entry's key handling first, unlike the
        // direct call of paste() above.
        QTest::keyClick(entry, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Edit::Dropped: {
        // The two drag events hold just a pointer to this object, so it has to outlive both.
        // sendEvent() returns after the event has been handled, which makes a local enough.
        QMimeData data;
        data.setText(text);
        // Dropped past the end of the text, where the caret then stands.
        const QPoint end(entry->width() - 4, entry->height() / 2);
        // A drop follows a drag that has entered the widget, so the events are sent in that order.
        // With the entry 113 by 25 pixels, the point is (109, 12).
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(entry, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(entry, &drop);
        break;
    }
    case Edit::InputMethod: {
        // Committed text comes in one event without any key press, so a filter that looked at keys
        // alone would not see it.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(entry, &commit);
        break;
    }
    }
}

} // namespace

// In these rows a typed key has to pass on two texts: the old text with the key added at its end,
// and the text the edit would leave. Pasted, dropped or committed text is judged on the resulting
// text alone. A selectionLength of 0 means a bare caret at selectionStart.
void TestSendWindow::editsAreJudgedWhereTheyHappen_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<Edit>("how");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("beeps");
    // Added at the end, the 9 would give 129, which is within the limit; it is the resulting 912
    // that gets it refused.
    QTest::newRow("caret before the 1 of 12: 9 is judged on 912 and refused")
        << u"12"_s << 0 << 0 << Edit::Typed << u"9"_s << u"12"_s << 1;
    QTest::newRow("caret between 1 and 2: 9 gives 192")
        << u"12"_s << 1 << 0 << Edit::Typed << u"9"_s << u"192"_s << 0;
    QTest::newRow("caret before the 5: 2 gives 25")
        << u"5"_s << 0 << 0 << Edit::Typed << u"2"_s << u"25"_s << 0;
    QTest::newRow("all of 25 selected: 9 is judged on 259 and refused")
        << u"25"_s << 0 << 2 << Edit::Typed << u"9"_s << u"25"_s << 1;
    // The edit would leave 126, a valid number, yet the key is refused, because 26 with the 1
    // added at the end is 261.
    QTest::newRow("caret before the 2 of 26: 1 is judged on 261 and refused")
        << u"26"_s << 0 << 0 << Edit::Typed << u"1"_s << u"26"_s << 1;
    // Added at the end the 5 gives 255, just within the limit, so it may replace the selection;
    // the 9 in the row with 259 may not.
    QTest::newRow("all of 25 selected: 5 is judged on 255 and replaces it")
        << u"25"_s << 0 << 2 << Edit::Typed << u"5"_s << u"5"_s << 0;
    QTest::newRow("the 5 of 25 selected: 0 is judged on 250 and gives 20")
        << u"25"_s << 1 << 1 << Edit::Typed << u"0"_s << u"20"_s << 0;
    // keyClicks() turns the \b character into a press of Backspace. Taking text away causes no
    // beep.
    QTest::newRow("all of 25 selected: Backspace clears it")
        << u"25"_s << 0 << 2 << Edit::Typed << u"\b"_s << QString() << 0;
    // The key is weighed against what stays around the selection: without the 1, the 9 stands
    // before 25.
    QTest::newRow("the 1 of 125 selected: 9 is judged on 925 and refused")
        << u"125"_s << 0 << 1 << Edit::Typed << u"9"_s << u"125"_s << 1;
    QTest::newRow("the 9 of 19 selected: 5 gives 15")
        << u"19"_s << 1 << 1 << Edit::Typed << u"5"_s << u"15"_s << 0;
    // Pasted text is taken or refused as a whole. Typing 256 leaves 25 behind, while pasting it
    // leaves the entry empty.
    QTest::newRow("paste of 256 is refused")
        << QString() << 0 << 0 << Edit::ContextMenuPaste << u"256"_s << QString() << 1;
    QTest::newRow("paste of 99999 is refused")
        << QString() << 0 << 0 << Edit::ContextMenuPaste << u"99999"_s << QString() << 1;
    QTest::newRow("paste of 255.5 is refused")
        << QString() << 0 << 0 << Edit::ContextMenuPaste << u"255.5"_s << QString() << 1;
    QTest::newRow("paste of 12abc is refused")
        << QString() << 0 << 0 << Edit::ContextMenuPaste << u"12abc"_s << QString() << 1;
    QTest::newRow("paste of -1 is refused")
        << QString() << 0 << 0 << Edit::ContextMenuPaste << u"-1"_s << QString() << 1;
    QTest::newRow("paste of 6 after 25 is judged on 256")
        << u"25"_s << 2 << 0 << Edit::ContextMenuPaste << u"6"_s << u"25"_s << 1;
    QTest::newRow("paste of 2 before the 5 gives 25")
        << u"5"_s << 0 << 0 << Edit::ContextMenuPaste << u"2"_s << u"25"_s << 0;
    QTest::newRow("paste over a selection: 20 over the 1 of 1 gives 20")
        << u"1"_s << 0 << 1 << Edit::ContextMenuPaste << u"20"_s << u"20"_s << 0;
    // The same edit made by typing is refused, on 259. Merging the rules for typed and pasted text
    // would break either this row or that one.
    QTest::newRow("paste of 9 over all of 25 is judged as it stands: 9")
        << u"25"_s << 0 << 2 << Edit::ContextMenuPaste << u"9"_s << u"9"_s << 0;
    QTest::newRow("Shift+Insert of 99999 is refused")
        << QString() << 0 << 0 << Edit::ShiftInsert << u"99999"_s << QString() << 1;
    QTest::newRow("Shift+Insert of 42 pastes it")
        << QString() << 0 << 0 << Edit::ShiftInsert << u"42"_s << u"42"_s << 0;
    // The text lands after the 30, because the drop point lies beyond the last digit.
    QTest::newRow("drop of 0 after 30 is judged on 300")
        << u"30"_s << 2 << 0 << Edit::Dropped << u"0"_s << u"30"_s << 1;
    QTest::newRow("drop of 7 after 2 gives 27")
        << u"2"_s << 1 << 0 << Edit::Dropped << u"7"_s << u"27"_s << 0;
    QTest::newRow("input method committing x is refused")
        << u"1"_s << 1 << 0 << Edit::InputMethod << u"x"_s << u"1"_s << 1;
    QTest::newRow("input method committing 5 gives 15")
        << u"1"_s << 1 << 0 << Edit::InputMethod << u"5"_s << u"15"_s << 0;
}

void TestSendWindow::editsAreJudgedWhereTheyHappen()
{
    QFETCH(QString, before);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(Edit, how);
    QFETCH(QString, inserted);
    QFETCH(QString, after);
    QFETCH(int, beeps);
    FakeToolkit fake;
    SendWindow form(u"/nonexistent"_s);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The starting text is typed through the filter as well, so it has to be a valid number; a
    // refusal here would add to the beeps counted at the end.
    QTest::keyClicks(textEntry(form), before);
    QCOMPARE(textEntry(form)->text(), before);
    // With "12" and a start of 1, for example, a length of 0 puts the caret between the two
    // digits.
    if (selectionLength > 0)
        textEntry(form)->setSelection(selectionStart, selectionLength);
    else
        textEntry(form)->setCursorPosition(selectionStart);
    applyEdit(textEntry(form), how, inserted);
    QCOMPARE(textEntry(form)->text(), after);
    QCOMPARE(fake.beeps, beeps);
}

void TestSendWindow::ctrlVDoesNotPasteAndBackspaceWorks()
{
    FakeToolkit fake;
    SendWindow form(u"/nonexistent"_s);
    form.show();
    QTest::keyClicks(textEntry(form), u"25"_s);

    // Ctrl+V types a control character, so the clipboard never reaches the entry by it.
    QApplication::clipboard()->setText(u"7"_s);
    textEntry(form)->home(false);
    QTest::keyClick(textEntry(form), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(textEntry(form)->text(), u"25"_s);
    QCOMPARE(fake.beeps, 1);

    // Backspace removes what stands before the caret, so at the start of the text, where the caret
    // was just put, it would remove nothing.
    textEntry(form)->end(false);
    QTest::keyClick(textEntry(form), Qt::Key_Backspace);
    QCOMPARE(textEntry(form)->text(), u"2"_s);
    // Still the one beep from Ctrl+V: Backspace adds none.
    QCOMPARE(fake.beeps, 1);
}

void TestSendWindow::refusedKeyBeforeTheCaretLeavesTheNumberToSend()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    SendWindow form(pty.slavePath());
    form.show();
    QTest::keyClicks(textEntry(form), u"12"_s);
    textEntry(form)->home(false);
    QTest::keyClick(textEntry(form), Qt::Key_9); // judged on 912
    QCOMPARE(textEntry(form)->text(), u"12"_s);
    QCOMPARE(fake.beeps, 1);
    QTest::keyClick(textEntry(form), Qt::Key_Return);
    // 0c is 12 and f3 its complement. f7 + 0c is 103 in hex, whose low byte 03 comes next,
    // followed by its own complement fc. A 9 that had slipped in would change these last four
    // bytes.
    QCOMPARE(pty.read(9).toHex(' '), QByteArray("55 ff 00 f7 08 0c f3 03 fc"));
    QCOMPARE(label(form, u"Label1(2)"_s)->text(), u"12"_s);
}

void TestSendWindow::longSentTextIsShownWhole()
{
    FakeToolkit fake;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    SendWindow form(pty.slavePath());
    form.show();
    // A copy taken before the first send, so that it can be compared once the label's font has
    // changed and changed back.
    const QFont usual = label(form, u"Label1(2)"_s)->font();
    // Ten characters whose value is 255: the filter goes by the value and not by the length, so
    // every key is accepted.
    QTest::keyClicks(textEntry(form), u"0000000255"_s); // leading zeros do not count
    sendButton(form)->click();
    QCOMPARE(pty.read(9).toHex(' '), QByteArray("55 ff 00 f7 08 ff 00 f6 09"));
    QCOMPARE(label(form, u"Label1(2)"_s)->text(), u"0000000255"_s);
    const QFontMetrics metrics(label(form, u"Label1(2)"_s)->font());
    // Measured in the font the label has at this moment, against the area inside its frame. The
    // whole label is just 41 pixels wide, so ten digits need a smaller font.
    QVERIFY(metrics.horizontalAdvance(label(form, u"Label1(2)"_s)->text()) <=
            label(form, u"Label1(2)"_s)->contentsRect().width());

    // A short number afterwards gets the usual font back.
    QTest::keyClicks(textEntry(form), u"5"_s);
    sendButton(form)->click();
    QCOMPARE(pty.read(9).toHex(' '), packetFor(u"5"_s));
    QCOMPARE(label(form, u"Label1(2)"_s)->font(), usual);
}

void TestSendWindow::sendShowsTheValueClearsAndFocusesTheEntry()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    SendWindow form(pty.slavePath());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Three sends from one window show that each leaves it ready for the next, without a click in
    // between.
    const QStringList numbers = {u"200"_s, u"7"_s, u"255"_s};
    for (const QString &number : numbers) {
        QTest::keyClicks(textEntry(form), number);
        QTest::keyClick(textEntry(form), Qt::Key_Return);
        QCOMPARE(pty.read(9).toHex(' '), packetFor(number));
        QCOMPARE(label(form, u"Label1(2)"_s)->text(), number);
        QCOMPARE(textEntry(form)->text(), QString());
        QCOMPARE(QApplication::focusWidget(), textEntry(form));
    }
    // The button itself sends too, and the entry gets the focus back from it.
    QTest::keyClicks(textEntry(form), u"9"_s);
    QTest::mouseClick(sendButton(form), Qt::LeftButton);
    QCOMPARE(pty.read(9).toHex(' '), QByteArray("55 ff 00 f7 08 09 f6 00 ff"));
    QCOMPARE(QApplication::focusWidget(), textEntry(form));
    // Three sends by Return and one by the button: the port is opened anew for each send.
    QCOMPARE(form.link().opens(), 4);
    QVERIFY(fake.messages.isEmpty());
    // Sending does not write the result file; closing the window does.
    QVERIFY(!dir.exists(u"result.log"_s));
}

void TestSendWindow::emptyEntrySendsZeroAndShowsEmpty()
{
    FakeToolkit fake;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    SendWindow form(pty.slavePath());
    form.show();
    sendButton(form)->click();
    QCOMPARE(pty.read(9).toHex(' '), QByteArray("55 ff 00 f7 08 00 ff f7 08"));
    // The box shows the entry as it was typed, so it turns empty here and does not show the 0 that
    // went out.
    QCOMPARE(label(form, u"Label1(2)"_s)->text(), QString());
}

namespace {

// What stands at the port's lock file for a test, in the lock folder the
// program uses (the pseudo-terminal's own name there, LCK..pts_N, which no
// other program uses); removed again when the test ends.
enum class LockAt { Nothing, RunningProcess, Fifo };

// Holds the lock file for as long as it lives, so it has to be made before the window sends and
// kept until the checks are done.
class PortLockFixture
{
public:
    // Leaves made() false when nothing was asked for, when the port has no lock file name and when
    // the file could not be made. A test that needs the lock has to check made() before it goes
    // on.
    PortLockFixture(const QString &port, LockAt what) : m_file(rcx::send::serialLockFile(port))
    {
        if (what == LockAt::Nothing || m_file.isEmpty())
            return;
        // Clears the way first, since mkfifo() fails if the name already exists.
        QFile::remove(m_file);
        if (what == LockAt::Fifo) {
            m_made = ::mkfifo(QFile::encodeName(m_file).constData(), 0644) == 0;
            return;
        }
        QFile lock(m_file);
        // The process number is padded with blanks to 10 characters, so 4321 gets six in front;
        // with the newline that makes the 11 bytes checked below. The test's own process is used
        // because it is sure to be running.
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()).rightJustified(10, ' ');
        m_made = lock.open(QIODevice::WriteOnly) && lock.write(pid + '\n') == 11;
    }
    ~PortLockFixture()
    {
        // Removes the file if this object made it, so a test that asked for nothing leaves the
        // path as it was.
        if (m_made)
            QFile::remove(m_file);
    }
    // Not copyable: a copy going out of scope would remove the lock file while the original still
    // counted on it.
    PortLockFixture(const PortLockFixture &) = delete;
    PortLockFixture &operator=(const PortLockFixture &) = delete;

    bool made() const { return m_made; }
    QString file() const { return m_file; }

private:
    QString m_file;
    bool m_made = false;
};

} // namespace

void TestSendWindow::failedSendShowsWhy_data()
{
    QTest::addColumn<bool>("portPresent");
    QTest::addColumn<LockAt>("lockAt");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("keptEntry");
    QTest::newRow("port missing: the number stays for another try") << false << LockAt::Nothing << "42"
                                                                    << "No such file or directory"
                                                                    << "42";
    // Rows are built in the same process that later writes the lock, so the number expected here
    // is the one the file will hold.
    QTest::newRow("port held by a running program: the number stays, the holder named")
        << true << LockAt::RunningProcess << "42"
        << u"names process %1"_s.arg(QCoreApplication::applicationPid()) << "42";
    QTest::newRow("a FIFO at the port's lock: refused at once, the number stays")
        << true << LockAt::Fifo << "7"
        << "is a FIFO, not a lock file"
        << "7";
}

void TestSendWindow::failedSendShowsWhy()
{
    QFETCH(bool, portPresent);
    QFETCH(LockAt, lockAt);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    QFETCH(QString, keptEntry);
    FakeToolkit fake;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    // A suffix on the terminal's real path gives a name in the same folder with no device behind
    // it.
    const QString port = portPresent ? pty.slavePath() : pty.slavePath() + u"-absent"_s;
    const PortLockFixture lock(port, lockAt);
    // Stops here if the lock could not be put in place; otherwise the send would go through and
    // the later checks would mislead.
    QVERIFY(lockAt == LockAt::Nothing || lock.made());
    SendWindow form(port);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(textEntry(form), typed);
    sendButton(form)->click();

    QCOMPARE(fake.messages.size(), 1);
    // The same text in both lists means that it was shown as a warning.
    QCOMPARE(fake.warnings, fake.messages);
    QVERIFY2(fake.messages.first().contains(said), qPrintable(fake.messages.first()));
    if (!portPresent)
        QVERIFY2(fake.messages.first().contains(port), qPrintable(fake.messages.first()));
    else
        QVERIFY2(fake.messages.first().contains(u"Its lock file "_s + lock.file(), Qt::CaseInsensitive),
                 qPrintable(fake.messages.first()));
    // Neither a missing port nor a locked one counts as opened, and in both cases no byte reaches
    // the terminal.
    QCOMPARE(form.link().opens(), 0);
    QCOMPARE(pty.pending(), QByteArray());
    QCOMPARE(label(form, u"Label1(2)"_s)->text(), u"Value"_s);
    QCOMPARE(textEntry(form)->text(), keptEntry);
    // With the whole number kept, selected and focused, pressing Enter is enough to try again.
    QCOMPARE(textEntry(form)->selectedText(), keptEntry);
    QCOMPARE(QApplication::focusWidget(), textEntry(form));
    QVERIFY(form.isVisible());
}

void TestSendWindow::textSetPastTheFilterIsRefusedBeforeThePortOpens_data()
{
    QTest::addColumn<QString>("entry");
    // A packet carries the number in one byte: 256 - 256 is 0, and 99999 - 390 * 256 is 159, so an
    // unchecked send would deliver a different message.
    QTest::newRow("256, which would go out as 0") << u"256"_s;
    QTest::newRow("99999, which would go out as 159") << u"99999"_s;
    QTest::newRow("255.5, whose checksum would not match") << u"255.5"_s;
    QTest::newRow("12abc") << u"12abc"_s;
    QTest::newRow("-1") << u"-1"_s;
    // Above 4294967295, so the check must also notice a number too large to convert.
    QTest::newRow("99999999999, beyond 32 bits") << u"99999999999"_s;
}

void TestSendWindow::textSetPastTheFilterIsRefusedBeforeThePortOpens()
{
    QFETCH(QString, entry);
    FakeToolkit fake;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    SendWindow form(pty.slavePath());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    {
        // Set from code, so the entry's own refusal does not beep.
        const QSignalBlocker quiet(textEntry(form));
        textEntry(form)->setText(entry);
    }
    // Makes sure that the text got past the entry's filter, so that what follows tests the check
    // made at sending.
    QCOMPARE(textEntry(form)->text(), entry);
    sendButton(form)->click();

    // The beep comes from the refused send. Unlike a port failure, it brings no message box.
    QCOMPARE(fake.beeps, 1);
    QVERIFY(fake.messages.isEmpty());
    QCOMPARE(form.link().opens(), 0);
    QCOMPARE(pty.pending(), QByteArray());
    QCOMPARE(label(form, u"Label1(2)"_s)->text(), u"Value"_s);
    QCOMPARE(textEntry(form)->selectedText(), entry);
    QCOMPARE(QApplication::focusWidget(), textEntry(form));
}

void TestSendWindow::nextSendAfterAFailureTriesAgain()
{
    FakeToolkit fake;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    SendWindow form(pty.slavePath());
    form.show();
    {
        const QSignalBlocker quiet(textEntry(form));
        textEntry(form)->setText(u"-1"_s);
    }
    sendButton(form)->click();
    QCOMPARE(fake.beeps, 1);
    // The refused text is selected, so the first digit typed replaces it.
    QTest::keyClicks(textEntry(form), u"42"_s);
    QTest::keyClick(textEntry(form), Qt::Key_Return);
    QCOMPARE(pty.read(9).toHex(' '), packetFor(u"42"_s));
    QCOMPARE(label(form, u"Label1(2)"_s)->text(), u"42"_s);
    // No beep beyond the one from the refused send: both digits were accepted although the text
    // they replaced was not a valid number.
    QCOMPARE(fake.beeps, 1);
    QVERIFY(fake.messages.isEmpty());
}

void TestSendWindow::everyCloseWritesZero_data()
{
    addWaysToClose();
}

void TestSendWindow::everyCloseWritesZero()
{
    QFETCH(CloseBy, how);
    FakeToolkit fake;
    WorkingDirectory dir;
    // The old text is 25 bytes long and the new one 3, so writing without truncating the file
    // would leave 22 old bytes behind and fail the comparison below.
    dir.write(u"result.log"_s, "an older, longer result\r\n");
    SendWindow form(u"/nonexistent"_s);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    closeWindow(form, how);
    QVERIFY(!form.isVisible());
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("0\r\n"));
    QVERIFY(fake.messages.isEmpty());
}

namespace {

// Paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Counts and passes the event on; returning true instead would keep the label from painting at
    // all.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TestSendWindow::closeDuringAStuckSendIsHonouredAfterIt_data()
{
    addWaysToClose();
}

void TestSendWindow::closeDuringAStuckSendIsHonouredAfterIt()
{
    QFETCH(CloseBy, how);
    FakeToolkit fake;
    WorkingDirectory dir;
    const QByteArray older = "an older, longer result\r\n";
    dir.write(u"result.log"_s, older);
    // The port opens but takes no data, so the send has to wait until its own time limit ends it.
    // That wait gives the timers below room to act.
    PseudoTerminal pty(Peer::Nobody);
    QVERIFY(pty.isOpen());
    QVERIFY(pty.stopTaking());
    SendWindow form(pty.slavePath());
    PaintCounter counter;
    label(form, u"Label1(2)"_s)->installEventFilter(&counter);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(textEntry(form), u"5"_s);

    // Both timers fire while the send waits on the stuck port.
    bool asked = false;
    // The results are kept in variables and checked after the send, because a failing QVERIFY
    // inside the lambda would return from the lambda alone and the test would run on.
    bool openWhileSending = false;
    bool resultKeptWhileSending = false;
    int paintsAtRequest = 0;
    int paintsLater = 0;
    QTimer::singleShot(300, &form, [&] {
        asked = true;
        closeWindow(form, how);
        // If this click started another send, the port would be opened twice and the count of 1
        // below would fail.
        QTest::mouseClick(sendButton(form), Qt::LeftButton); // no second send inside this one
        openWhileSending = form.isVisible();
        resultKeptWhileSending = dir.read(u"result.log"_s) == older;
        paintsAtRequest = counter.paints;
        // update() just queues a repaint. The count can grow by the second timer only if the send
        // lets events be handled while it waits.
        label(form, u"Label1(2)"_s)->update();
    });
    QTimer::singleShot(1000, &form, [&] { paintsLater = counter.paints; });
    QElapsedTimer clock;
    clock.start();
    // Does not return until the send is over and its message has been given, so the clock measures
    // the whole wait and the timers fire inside this call.
    QTest::keyClick(textEntry(form), Qt::Key_Return);
    const qint64 took = clock.elapsed();

    QVERIFY(asked);
    QVERIFY(openWhileSending);
    QVERIFY(resultKeptWhileSending);
    QVERIFY2(paintsLater > paintsAtRequest, "the window did not paint during the send");
    // The limit named in the message is 3 seconds; the lower bound allows half a second of slack,
    // and the upper one still catches a send that hangs.
    QVERIFY2(took >= 2500 && took < 10000, qPrintable(QString::number(took)));
    QCOMPARE(form.link().opens(), 1);
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages.first().contains(u"took no data for 3 seconds"_s),
             qPrintable(fake.messages.first()));
    // The close asked for during the send is carried out once the send has ended, and the result
    // file is written then and not before.
    QVERIFY(!form.isVisible());
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("0\r\n"));
}

void TestSendWindow::echoDecidesWhatTheWindowSays_data()
{
    QTest::addColumn<Peer>("peer");
    QTest::addColumn<QString>("said"); // %1 is the port; empty: no message
    // The advice names the number because the entry has been cleared by then: Enter alone would
    // send 0 and not repeat 42.
    const QString typeAgain = u"\n\nTo send message 42 again, type 42 and press Enter."_s;
    QTest::newRow("tower echoes: sent as ever") << Peer::Tower << QString();
    QTest::newRow("nothing echoed: a warning naming the number")
        << Peer::Silent
        << u"No infrared tower answered on %1: message 42 was written to the port, but nothing echoed it "
           "back. Check that the tower is plugged in and switched on, and that its battery is good."_s +
               typeAgain;
    QTest::newRow("a wrong echo: disturbed light")
        << Peer::ChangedByte
        << u"The infrared tower on %1 echoed message 42 wrongly: strong light or another transmitter "
           "nearby may disturb it."_s +
               typeAgain;
    QTest::newRow("a short but right echo: said how much came back")
        << Peer::FiveBytes
        << u"Message 42 was written to %1, but only 5 of the 9 bytes came back within 200 ms. A tower whose "
           "battery is low, or a USB serial adapter that holds bytes back, may cause it."_s +
               typeAgain;
}

// Whatever the echo, the packet left the port: the number is shown as sent
// and the entry is cleared and has the focus for the next one.
void TestSendWindow::echoDecidesWhatTheWindowSays()
{
    QFETCH(Peer, peer);
    QFETCH(QString, said);
    FakeToolkit fake;
    WorkingDirectory dir;
    PseudoTerminal pty(peer);
    QVERIFY(pty.isOpen());
    SendWindow form(pty.slavePath());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(textEntry(form), u"42"_s);
    QTest::keyClick(textEntry(form), Qt::Key_Return);

    QCOMPARE(pty.read(9).toHex(' '), packetFor(u"42"_s));
    QCOMPARE(label(form, u"Label1(2)"_s)->text(), u"42"_s);
    QCOMPARE(label(form, u"Label1(1)"_s)->text(), u"Sended"_s);
    QCOMPARE(textEntry(form)->text(), QString());
    QCOMPARE(QApplication::focusWidget(), textEntry(form));
    QCOMPARE(fake.beeps, 0);
    // %1 in the row is replaced by the terminal's path, which is not known when the rows are made.
    // The whole text is compared, so a change of wording has to be made in the row too.
    QCOMPARE(fake.messages, said.isEmpty() ? QStringList{} : QStringList{said.arg(pty.slavePath())});
    QCOMPARE(fake.warnings, fake.messages); // with the warning icon

    // The number typed again goes out again, once: no retry of the link's own.
    QTest::keyClicks(textEntry(form), u"42"_s);
    QTest::keyClick(textEntry(form), Qt::Key_Return);
    QCOMPARE(pty.read(9).toHex(' '), packetFor(u"42"_s));
    // One warning for each of the two sends: the second is not held back for repeating the first.
    QCOMPARE(fake.messages.size(), said.isEmpty() ? 0 : 2);
    // Enter on the cleared entry sends message 0, as on any empty entry.
    QTest::keyClick(textEntry(form), Qt::Key_Return);
    QCOMPARE(pty.read(9).toHex(' '), QByteArray("55 ff 00 f7 08 00 ff f7 08"));
    QCOMPARE(label(form, u"Label1(2)"_s)->text(), QString());
    // Three packets of 9 bytes have been read, so a byte left here would mean that something was
    // sent twice.
    QCOMPARE(pty.pending(), QByteArray());
    QCOMPARE(form.link().opens(), 3);
    QVERIFY(form.isVisible());
    form.close();
    // Warnings about the echo do not change the result, which is 0 for each kind of peer.
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("0\r\n"));
}

void TestSendWindow::closeDuringTheEchoWaitIsHonouredAfterTheWarning()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    const QByteArray older = "an older, longer result\r\n";
    dir.write(u"result.log"_s, older);
    PseudoTerminal pty(Peer::Silent);
    QVERIFY(pty.isOpen());
    SendWindow form(pty.slavePath());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(textEntry(form), u"7"_s);
    bool openWhileWaiting = false;
    // Half the echo wait puts the close while the window is still listening for the echo, so it
    // meets a send in progress.
    QTimer::singleShot(rcx::send::kEchoWaitMs / 2, &form, [&] {
        closeWindow(form, CloseBy::CloseBox);
        openWhileWaiting = form.isVisible() && dir.read(u"result.log"_s) == older;
    });
    QTest::keyClick(textEntry(form), Qt::Key_Return);

    // The close was put off: in the middle of the wait the window was still visible and the old
    // result untouched.
    QVERIFY(openWhileWaiting);
    QCOMPARE(pty.read(9).toHex(' '), packetFor(u"7"_s));
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages.first().startsWith(u"No infrared tower answered"_s),
             qPrintable(fake.messages.first()));
    QVERIFY(!form.isVisible());
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("0\r\n"));
}

void TestSendWindow::digitsTypedAtTheWarningGoToTheEntry_data()
{
    QTest::addColumn<QString>("typedAtBox");
    QTest::addColumn<QString>("entry");
    QTest::newRow("42, as the warning says") << u"42"_s << u"42"_s;
    QTest::newRow("the entry's filter applies: 256 leaves 25") << u"256"_s << u"25"_s;
    // 1 and 2 give 12, Backspace leaves 1, and the 7 makes 17.
    QTest::newRow("Backspace too: 1, 2, Backspace, 7 leaves 17") << u"12\b7"_s << u"17"_s;
    QTest::newRow("letters are not for the entry") << u"4x2"_s << u"42"_s;
}

// The real warning box, as the person at the window meets it: on a silent
// line the warning says to type the number again, and the person does so
// at the box and presses Enter. The box closes; what was typed is in the
// entry, and the next Enter sends that number, never a 0 nobody typed.
void TestSendWindow::digitsTypedAtTheWarningGoToTheEntry()
{
    QFETCH(QString, typedAtBox);
    QFETCH(QString, entry);
    WorkingDirectory dir;
    PseudoTerminal pty(Peer::Silent);
    QVERIFY(pty.isOpen());
    SendWindow form(pty.slavePath());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(textEntry(form), u"42"_s);

    QString warned;
    // The key press that sends does not return while the warning box is open, so the typing at the
    // box has to come from a timer that runs in the meantime.
    QTimer typist;
    typist.setInterval(20);
    connect(&typist, &QTimer::timeout, &form, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The box may not be there yet, or not yet visible; the next tick, 20 ms later, looks
        // again.
        if (!box || !box->isVisible())
            return;
        // Stopped before typing, so that a further tick cannot type the digits a second time.
        typist.stop();
        warned = box->text();
        // Keys go where a person's would, to the child with the focus, or to the box itself if no
        // child has it.
        QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClicks(focus, typedAtBox);
        QTest::keyClick(focus, Qt::Key_Return);
    });
    typist.start();
    QTest::keyClick(textEntry(form), Qt::Key_Return);

    QCOMPARE(pty.read(9).toHex(' '), packetFor(u"42"_s));
    QVERIFY2(warned.endsWith(u"To send message 42 again, type 42 and press Enter."_s), qPrintable(warned));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(textEntry(form)->text(), entry);
    // Asks the window for its own focus child, which it keeps even if it has not become active
    // again since the box closed. QApplication::focusWidget() would depend on that.
    QCOMPARE(form.focusWidget(), textEntry(form));
    // The next Enter sends what was typed; its warning is closed with Enter alone.
    typedAtBox.clear();
    // The lambda holds typedAtBox by reference, so after the clear() it types nothing and just
    // presses Return at the second box.
    typist.start();
    QTest::keyClick(textEntry(form), Qt::Key_Return);
    // The expected packet is for what the entry accepted and not for what was typed: in the row
    // with 256, this is message 25.
    QCOMPARE(pty.read(9).toHex(' '), packetFor(entry));
    QCOMPARE(label(form, u"Label1(2)"_s)->text(), entry);
    QCOMPARE(textEntry(form)->text(), QString());
    QCOMPARE(pty.pending(), QByteArray());
}

// What assistive tools read out: the window, then Text1 (named after its
// "Value" label), Command1 and Command2.
void TestSendWindow::assistiveToolsNameEveryControl()
{
    FakeToolkit fake;
    WorkingDirectory cwd;
    SendWindow form(u"/nonexistent"_s); // never opened: nothing is sent
    form.show();
    const rcx::testing::AccessibleControls walked = rcx::testing::walkAccessibleControls(&form);
    QVERIFY2(walked.faults.isEmpty(), qPrintable(walked.faults.join(u'\n')));
    QCOMPARE(walked.names, (QStringList{u"Form1: PC Send Messages"_s, u"Text1: Value"_s, u"Command1: send"_s,
                                        u"Command2: Quit"_s}));
    // The last number sent is read with its caption: the box is labelled by "Sended".
    auto *sent = form.findChild<QLabel *>(u"Label1(2)"_s);
    // Checked before use, because the next call needs a real widget; the same goes for the
    // interface it returns.
    QVERIFY(sent);
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(sent);
    QVERIFY(box);
    QStringList labels;
    // Lists the objects that act as a label for the box. Exactly one is expected, so a second
    // caption would fail the test as well.
    for (const auto &[label, relation] : box->relations(QAccessible::Label))
        labels.append(label->text(QAccessible::Name));
    QCOMPARE(labels, QStringList{u"Sended"_s});
}

// Creates the QApplication and runs the tests. The moc file has to be included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSendWindow)
#include "test_send_window.moc"
