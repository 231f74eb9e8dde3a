/*
 * Drives the send window as a person would and checks what it sends, shows and leaves on disk.
 * Text enters through a filter that judges the whole resulting number; a send builds the packet
 * from that text, opens the port, then updates the label and the entry, or tells that it failed. A
 * pseudo terminal takes the port's place where bytes must be read back, and FakeToolkit records
 * beeps and messages. Tests that send nothing name a port that does not exist. Closing the window
 * writes result.log, which is read back through WorkingDirectory.
 */
#include "fake_toolkit.h"
#include "message_packet.h"
#include "pseudo_terminal.h"
#include "send_form.h"
#include "window_test.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using rcx::send::buildMessagePacket;
using rcx::send::Form1;
using rcx::send::testing::PseudoTerminal;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

// Takes the expected bytes from the builder itself, so it shows that the form sends what the
// builder gives, not that those bytes are right; other tests here spell them out.
QByteArray packetFor(const QString &entry)
{
    return buildMessagePacket(entry).bytes.toHex(' ');
}

} // namespace

class TestSendForm : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it creates the application, while the platform can still be
    // chosen.
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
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
};

// Pins the texts, the places in pixels and the buttons that Return and Esc press. Nothing is sent,
// so the missing port does not matter.
void TestSendForm::layout()
{
    Form1 form(u"/nonexistent"_s);
    form.show();
    // The focus is settled only once the window is active, and the last check depends on it.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.windowTitle(), u"PC Send Messages"_s);
    QCOMPARE(form.size(), QSize(279, 103));
    QCOMPARE(form.Label2->text(), u"Enter the message number to send to the RCX:"_s);
    QVERIFY(form.Label2->alignment() & Qt::AlignRight);
    QCOMPARE(form.Label1[0]->text(), u"Value"_s);
    QCOMPARE(form.Label1[1]->text(), u"Sended"_s);
    QCOMPARE(form.Label1[2]->text(), u"Value"_s);
    QCOMPARE(form.Label1[2]->frameShape(), QFrame::Box);
    QCOMPARE(form.Label1[2]->geometry(), QRect(160, 52, 41, 21));
    QCOMPARE(form.Text1->geometry(), QRect(160, 24, 113, 25));
    QCOMPARE(form.Text1->text(), QString());
    QCOMPARE(form.Command1->text(), u"send"_s);
    QCOMPARE(form.Command1->geometry(), QRect(88, 76, 185, 25));
    QCOMPARE(form.Command2->text(), u"Quit"_s);
    QCOMPARE(form.Command2->geometry(), QRect(4, 76, 77, 25));
    QCOMPARE(form.defaultButton(), form.Command1);
    QCOMPARE(form.cancelButton(), form.Command2);
    QCOMPARE(QApplication::focusWidget(), form.Text1);
}

// Each Tab goes to whatever has the focus at that moment, so the steps build on each other. The
// third one wraps round to the entry.
void TestSendForm::tabOrderRunsEntrySendQuit()
{
    Form1 form(u"/nonexistent"_s);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Command1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Command2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Text1);
}

void TestSendForm::typedKeysAreFiltered_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("beeps");
    // 2 and 25 fit, but the 6 would make 256, so that key is dropped with one beep and 25 stays.
    QTest::newRow("2, 5, 6 leaves 25: 256 exceeds 255") << "256"
                                                        << "25" << 1;
    QTest::newRow("3, 0, 0 leaves 30") << "300"
                                       << "30" << 1;
    QTest::newRow("2, 5, 5 is the largest") << "255"
                                            << "255" << 0;
    // Five characters, the blank among them, each refused by itself: five beeps.
    QTest::newRow("letters, minus, point and blank") << "a-. Z"
                                                     << "" << 5;
    // A refused key does not stop the ones after it: 1 stays, x beeps, 2 makes 12.
    QTest::newRow("digits between refused keys") << "1x2"
                                                 << "12" << 1;
}

void TestSendForm::typedKeysAreFiltered()
{
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    QFETCH(int, beeps);
    FakeToolkit fake;
    Form1 form(u"/nonexistent"_s);
    form.show();
    // The keys come one at a time, so each is judged on the text the earlier ones left.
    QTest::keyClicks(form.Text1, typed);
    QCOMPARE(form.Text1->text(), entry);
    QCOMPARE(fake.beeps, beeps);
}

namespace {

// How an edit reaches the entry: each way a person has to put text there.
enum class Edit { Typed, ContextMenuPaste, ShiftInsert, Dropped, InputMethod };

// Brings the text in by one route. Every route acts before this returns, so the caller can check
// the entry straight away; the caret or selection must be set beforehand.
void applyEdit(QLineEdit *entry, Edit how, const QString &text)
{
    switch (how) {
    case Edit::Typed: QTest::keyClicks(entry, text); break;
    case Edit::ContextMenuPaste: // what the context menu's Paste calls
        QApplication::clipboard()->setText(text);
        // Called directly, because the entry refuses Ctrl+V and that key would not test a paste.
        entry->paste();
        break;
    case Edit::ShiftInsert:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(entry, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Edit::Dropped: {
        // The drag events keep only a pointer to this, so it has to outlive both. sendEvent()
        // delivers at once, which makes sure of that.
        QMimeData data;
        data.setText(text);
        // Dropped past the end of the text, where the caret then stands.
        const QPoint end(entry->width() - 4, entry->height() / 2);
        // Qt gives a drop to the widget that accepted the drag, so the enter event has to come
        // first.
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(entry, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(entry, &drop);
        break;
    }
    case Edit::InputMethod: {
        // Committed text arrives without a key event, so a filter on keys alone would miss it.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(entry, &commit);
        break;
    }
    }
}

} // namespace

void TestSendForm::editsAreJudgedWhereTheyHappen_data()
{
    // The text in before is typed first. selectionStart then places the caret if selectionLength
    // is 0, and begins the selection otherwise.
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<Edit>("how");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("beeps");
    // Added at the end, the 9 would give 129, which fits; only the place of the caret makes it 912
    // and too large.
    QTest::newRow("caret before the 1 of 12: 9 is judged on 912 and refused")
        << u"12"_s << 0 << 0 << Edit::Typed << u"9"_s << u"12"_s << 1;
    QTest::newRow("caret between 1 and 2: 9 gives 192")
        << u"12"_s << 1 << 0 << Edit::Typed << u"9"_s << u"192"_s << 0;
    QTest::newRow("caret before the 5: 2 gives 25")
        << u"5"_s << 0 << 0 << Edit::Typed << u"2"_s << u"25"_s << 0;
    // Selected text must not count: had the 25 stayed, the result would be 925 or 259 and be
    // refused.
    QTest::newRow("all of 25 selected: 9 replaces it")
        << u"25"_s << 0 << 2 << Edit::Typed << u"9"_s << u"9"_s << 0;
    // The 9 would take the place of the 1 and give 925. The refusal must also leave the selected 1
    // where it was.
    QTest::newRow("the 1 of 125 selected: 9 is judged on 925 and refused")
        << u"125"_s << 0 << 1 << Edit::Typed << u"9"_s << u"125"_s << 1;
    QTest::newRow("the 9 of 19 selected: 5 gives 15")
        << u"19"_s << 1 << 1 << Edit::Typed << u"5"_s << u"15"_s << 0;
    // A paste goes in whole or not at all: 25 would fit, yet nothing of 256 is kept.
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
    // 6 is a valid number by itself, so it is not enough to judge the inserted text alone.
    QTest::newRow("paste of 6 after 25 is judged on 256")
        << u"25"_s << 2 << 0 << Edit::ContextMenuPaste << u"6"_s << u"25"_s << 1;
    QTest::newRow("paste of 2 before the 5 gives 25")
        << u"5"_s << 0 << 0 << Edit::ContextMenuPaste << u"2"_s << u"25"_s << 0;
    QTest::newRow("paste over a selection: 20 over the 1 of 1 gives 20")
        << u"1"_s << 0 << 1 << Edit::ContextMenuPaste << u"20"_s << u"20"_s << 0;
    QTest::newRow("Shift+Insert of 99999 is refused")
        << QString() << 0 << 0 << Edit::ShiftInsert << u"99999"_s << QString() << 1;
    QTest::newRow("Shift+Insert of 42 pastes it")
        << QString() << 0 << 0 << Edit::ShiftInsert << u"42"_s << u"42"_s << 0;
    QTest::newRow("drop of 0 after 30 is judged on 300")
        << u"30"_s << 2 << 0 << Edit::Dropped << u"0"_s << u"30"_s << 1;
    QTest::newRow("drop of 7 after 2 gives 27")
        << u"2"_s << 1 << 0 << Edit::Dropped << u"7"_s << u"27"_s << 0;
    QTest::newRow("input method committing x is refused")
        << u"1"_s << 1 << 0 << Edit::InputMethod << u"x"_s << u"1"_s << 1;
    QTest::newRow("input method committing 5 gives 15")
        << u"1"_s << 1 << 0 << Edit::InputMethod << u"5"_s << u"15"_s << 0;
}

void TestSendForm::editsAreJudgedWhereTheyHappen()
{
    QFETCH(QString, before);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(Edit, how);
    QFETCH(QString, inserted);
    QFETCH(QString, after);
    QFETCH(int, beeps);
    FakeToolkit fake;
    Form1 form(u"/nonexistent"_s);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The start text passes through the filter as well; the check that follows makes sure it
    // arrived whole, since the positions in the row count on it.
    QTest::keyClicks(form.Text1, before);
    QCOMPARE(form.Text1->text(), before);
    if (selectionLength > 0)
        form.Text1->setSelection(selectionStart, selectionLength);
    else
        form.Text1->setCursorPosition(selectionStart);
    applyEdit(form.Text1, how, inserted);
    QCOMPARE(form.Text1->text(), after);
    QCOMPARE(fake.beeps, beeps);
}

// One beep is expected in all: Ctrl+V is refused as a key, while Backspace is let through although
// it types no digit.
void TestSendForm::ctrlVDoesNotPasteAndBackspaceWorks()
{
    FakeToolkit fake;
    Form1 form(u"/nonexistent"_s);
    form.show();
    QTest::keyClicks(form.Text1, u"25"_s);

    // Ctrl+V types a control character, so the clipboard never reaches the entry by it.
    QApplication::clipboard()->setText(u"7"_s);
    form.Text1->home(false);
    QTest::keyClick(form.Text1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form.Text1->text(), u"25"_s);
    QCOMPARE(fake.beeps, 1);

    // The caret stood in front of the 2, where Backspace would have nothing to delete.
    form.Text1->end(false);
    QTest::keyClick(form.Text1, Qt::Key_Backspace);
    QCOMPARE(form.Text1->text(), u"2"_s);
    QCOMPARE(fake.beeps, 1);
}

void TestSendForm::refusedKeyBeforeTheCaretLeavesTheNumberToSend()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    Form1 form(pty.slavePath());
    form.show();
    QTest::keyClicks(form.Text1, u"12"_s);
    form.Text1->home(false);
    QTest::keyClick(form.Text1, Qt::Key_9); // judged on 912
    QCOMPARE(form.Text1->text(), u"12"_s);
    QCOMPARE(fake.beeps, 1);
    // The packet must carry the number still on view. 12 is 0C with complement F3; 247 + 12 = 259,
    // less 256 is 3, with complement FC.
    QTest::keyClick(form.Text1, Qt::Key_Return);
    QCOMPARE(pty.read(9).toHex(' '), QByteArray("55 ff 00 f7 08 0c f3 03 fc"));
    QCOMPARE(form.Label1[2]->text(), u"12"_s);
}

void TestSendForm::longSentTextIsShownWhole()
{
    FakeToolkit fake;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    Form1 form(pty.slavePath());
    form.show();
    // Kept before the first send, because the label's font may change to fit a long text.
    const QFont usual = form.Label1[2]->font();
    QTest::keyClicks(form.Text1, u"0000000255"_s); // leading zeros do not count
    form.Command1->click();
    QCOMPARE(pty.read(9).toHex(' '), QByteArray("55 ff 00 f7 08 ff 00 f6 09"));
    QCOMPARE(form.Label1[2]->text(), u"0000000255"_s);
    // Measured with the font the label has now, against the room inside its frame. The label is 41
    // pixels wide in all, for ten digits.
    const QFontMetrics metrics(form.Label1[2]->font());
    QVERIFY(metrics.horizontalAdvance(form.Label1[2]->text()) <= form.Label1[2]->contentsRect().width());

    // A short number afterwards gets the usual font back.
    QTest::keyClicks(form.Text1, u"5"_s);
    form.Command1->click();
    QCOMPARE(pty.read(9).toHex(' '), packetFor(u"5"_s));
    QCOMPARE(form.Label1[2]->font(), usual);
}

void TestSendForm::sendShowsTheValueClearsAndFocusesTheEntry()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    Form1 form(pty.slavePath());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Each number is typed into the entry the last send has cleared. Were it not cleared, the 7
    // after 200 would make 2007 and be refused.
    const QStringList numbers = {u"200"_s, u"7"_s, u"255"_s};
    for (const QString &number : numbers) {
        QTest::keyClicks(form.Text1, number);
        QTest::keyClick(form.Text1, Qt::Key_Return);
        QCOMPARE(pty.read(9).toHex(' '), packetFor(number));
        QCOMPARE(form.Label1[2]->text(), number);
        QCOMPARE(form.Text1->text(), QString());
        QCOMPARE(QApplication::focusWidget(), form.Text1);
    }
    // The button itself sends too, and the entry gets the focus back from it.
    QTest::keyClicks(form.Text1, u"9"_s);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QCOMPARE(pty.read(9).toHex(' '), QByteArray("55 ff 00 f7 08 09 f6 00 ff"));
    QCOMPARE(QApplication::focusWidget(), form.Text1);
    // Three sends by Return and one by the button: the port is opened once for each.
    QCOMPARE(form.link().opens(), 4);
    QVERIFY(fake.messages.isEmpty());
    // Sending alone leaves no result file; that is written when the window closes.
    QVERIFY(!dir.exists(u"result.log"_s));
}

void TestSendForm::emptyEntrySendsZeroAndShowsEmpty()
{
    FakeToolkit fake;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    Form1 form(pty.slavePath());
    form.show();
    // The empty text goes out as 0 but is shown as it stood, so the label turns from Value to
    // empty and not to 0.
    form.Command1->click();
    QCOMPARE(pty.read(9).toHex(' '), QByteArray("55 ff 00 f7 08 00 ff f7 08"));
    QCOMPARE(form.Label1[2]->text(), QString());
}

void TestSendForm::failedSendShowsWhy_data()
{
    QTest::addColumn<bool>("portPresent");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("keptEntry");
    QTest::newRow("port missing: the number stays for another try") << false << "42"
                                                                    << "No such file or directory"
                                                                    << "42";
}

void TestSendForm::failedSendShowsWhy()
{
    QFETCH(bool, portPresent);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    QFETCH(QString, keptEntry);
    FakeToolkit fake;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    // The pseudo terminal is opened even when the port is to be missing: its path with a suffix
    // names the missing port, and the terminal itself can show that no byte arrived.
    const QString port = portPresent ? pty.slavePath() : pty.slavePath() + u"-absent"_s;
    Form1 form(port);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(form.Text1, typed);
    form.Command1->click();

    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages.first().contains(said), qPrintable(fake.messages.first()));
    if (!portPresent)
        QVERIFY2(fake.messages.first().contains(port), qPrintable(fake.messages.first()));
    QCOMPARE(form.link().opens(), 0);
    QCOMPARE(pty.pending(), QByteArray());
    // A failed send leaves the label with the text it had at the start.
    QCOMPARE(form.Label1[2]->text(), u"Value"_s);
    QCOMPARE(form.Text1->text(), keptEntry);
    // Kept and selected, so a second try can send it as it is, while a digit typed now replaces
    // it.
    QCOMPARE(form.Text1->selectedText(), keptEntry);
    QCOMPARE(QApplication::focusWidget(), form.Text1);
    QVERIFY(form.isVisible());
}

void TestSendForm::textSetPastTheFilterIsRefusedBeforeThePortOpens_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("256, which would go out as 0") << u"256"_s;
    QTest::newRow("99999, which would go out as 159") << u"99999"_s;
    QTest::newRow("255.5, whose checksum would not match") << u"255.5"_s;
    QTest::newRow("12abc") << u"12abc"_s;
    QTest::newRow("-1") << u"-1"_s;
    // Eleven digits do not fit in a 32-bit integer; the number must be refused and not wrap into
    // the range.
    QTest::newRow("99999999999, beyond 32 bits") << u"99999999999"_s;
}

void TestSendForm::textSetPastTheFilterIsRefusedBeforeThePortOpens()
{
    QFETCH(QString, entry);
    FakeToolkit fake;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    Form1 form(pty.slavePath());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    {
        // Set from code, so the entry's own refusal does not beep.
        const QSignalBlocker quiet(form.Text1);
        form.Text1->setText(entry);
    }
    // Makes sure the text really got past the filter. If the entry were empty, the send would be a
    // valid 0 and test something else.
    QCOMPARE(form.Text1->text(), entry);
    form.Command1->click();

    // This beep comes from the send, as the signals were blocked before. Bad text gets a beep and
    // no message, whereas a port failure gets a message.
    QCOMPARE(fake.beeps, 1);
    QVERIFY(fake.messages.isEmpty());
    QCOMPARE(form.link().opens(), 0);
    QCOMPARE(pty.pending(), QByteArray());
    QCOMPARE(form.Label1[2]->text(), u"Value"_s);
    QCOMPARE(form.Text1->selectedText(), entry);
    QCOMPARE(QApplication::focusWidget(), form.Text1);
}

void TestSendForm::nextSendAfterAFailureTriesAgain()
{
    FakeToolkit fake;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    Form1 form(pty.slavePath());
    form.show();
    {
        const QSignalBlocker quiet(form.Text1);
        form.Text1->setText(u"-1"_s);
    }
    form.Command1->click();
    QCOMPARE(fake.beeps, 1);
    // The refused text is selected, so the first digit typed replaces it.
    QTest::keyClicks(form.Text1, u"42"_s);
    QTest::keyClick(form.Text1, Qt::Key_Return);
    QCOMPARE(pty.read(9).toHex(' '), packetFor(u"42"_s));
    QCOMPARE(form.Label1[2]->text(), u"42"_s);
    // Still the one beep of the refused send: the typed keys are judged on 4 and 42, not on -14,
    // because the selected text is replaced.
    QCOMPARE(fake.beeps, 1);
    QVERIFY(fake.messages.isEmpty());
}

void TestSendForm::everyCloseWritesZero_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Quit button") << "quit";
    QTest::newRow("Esc in the entry") << "esc";
    QTest::newRow("close box") << "close box";
}

void TestSendForm::everyCloseWritesZero()
{
    QFETCH(QString, how);
    FakeToolkit fake;
    WorkingDirectory dir;
    // Longer than the new content, so a file written over without being cut short would show old
    // text after the 0.
    dir.write(u"result.log"_s, "an older, longer result\r\n");
    Form1 form(u"/nonexistent"_s);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Each way must end the same: a hidden window, no message, and a file that holds just 0 and a
    // line end.
    if (how == u"quit")
        QTest::mouseClick(form.Command2, Qt::LeftButton);
    else if (how == u"esc")
        QTest::keyClick(form.Text1, Qt::Key_Escape);
    else
        form.close();
    QVERIFY(!form.isVisible());
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("0\r\n"));
    QVERIFY(fake.messages.isEmpty());
}

namespace {

// The ways a person closes the window.
enum class CloseBy { QuitButton, Escape, CloseBox };

// Paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only counts. The base class returns false, so the event goes on to the widget and it
        // still paints.
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TestSendForm::closeDuringAStuckSendIsHonouredAfterIt_data()
{
    QTest::addColumn<CloseBy>("how");
    QTest::newRow("Quit button") << CloseBy::QuitButton;
    QTest::newRow("Esc in the entry") << CloseBy::Escape;
    QTest::newRow("close box") << CloseBy::CloseBox;
}

// A close asked for while a send waits must be remembered and carried out once the send is over.
// The key that starts the send does not return until then, so what happens meanwhile is done by
// timers and noted in variables for the checks afterwards. The timers can fire only if events are
// still handled during the wait.
void TestSendForm::closeDuringAStuckSendIsHonouredAfterIt()
{
    QFETCH(CloseBy, how);
    FakeToolkit fake;
    WorkingDirectory dir;
    const QByteArray older = "an older, longer result\r\n";
    dir.write(u"result.log"_s, older);
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    // With the terminal full, the port takes no more data, so the send has to wait until it gives
    // up.
    QVERIFY(pty.fill());
    Form1 form(pty.slavePath());
    PaintCounter counter;
    // Installed before show(), so the first paints count too. That is why two counts are compared
    // later, and not one count with 0.
    form.Label1[2]->installEventFilter(&counter);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(form.Text1, u"5"_s);

    // Both timers fire while the send waits on the stuck port.
    bool asked = false;
    bool openWhileSending = false;
    bool resultKeptWhileSending = false;
    int paintsAtRequest = 0;
    int paintsLater = 0;
    // 300 ms falls well inside the wait of about three seconds.
    QTimer::singleShot(300, &form, [&] {
        asked = true;
        switch (how) {
        case CloseBy::QuitButton: QTest::mouseClick(form.Command2, Qt::LeftButton); break;
        case CloseBy::Escape: QTest::keyClick(form.Text1, Qt::Key_Escape); break;
        case CloseBy::CloseBox: form.close(); break;
        }
        QTest::mouseClick(form.Command1, Qt::LeftButton); // no second send inside this one
        // Noted here and checked later, because a failed check inside the lambda would return from
        // the lambda alone.
        openWhileSending = form.isVisible();
        resultKeptWhileSending = dir.read(u"result.log"_s) == older;
        // Taken before update() asks for a repaint. The label must then paint before the second
        // timer reads the count at 1000 ms.
        paintsAtRequest = counter.paints;
        form.Label1[2]->update();
    });
    QTimer::singleShot(1000, &form, [&] { paintsLater = counter.paints; });
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(form.Text1, Qt::Key_Return);
    const qint64 took = clock.elapsed();

    QVERIFY(asked);
    QVERIFY(openWhileSending);
    QVERIFY(resultKeptWhileSending);
    QVERIFY2(paintsLater > paintsAtRequest, "the window did not paint during the send");
    // The send gives up after 3 seconds without progress. 2500 allows for inexact timers, and
    // 10000 for a slow machine.
    QVERIFY2(took >= 2500 && took < 10000, qPrintable(QString::number(took)));
    // One open shows that the click on the send button during the wait started no second send.
    QCOMPARE(form.link().opens(), 1);
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages.first().contains(u"took no data for 3 seconds"_s),
             qPrintable(fake.messages.first()));
    // By now the close asked for at 300 ms has taken effect, and the old result, still whole
    // during the send, is replaced.
    QVERIFY(!form.isVisible());
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("0\r\n"));
}

QTEST_MAIN(TestSendForm)
#include "test_send_form.moc"
