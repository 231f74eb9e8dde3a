#include "fake_toolkit.h"
#include "message_packet.h"
#include "pseudo_terminal.h"
#include "send_form.h"
#include "window_test.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using rcx::send::buildMessagePacket;
using rcx::send::Form1;
using rcx::send::testing::PseudoTerminal;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

QByteArray packetFor(const QString &entry)
{
    return buildMessagePacket(entry).bytes.toHex(' ');
}

} // namespace

class TestSendForm : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void layout();
    void tabOrderRunsEntrySendQuit();
    void typedKeysAreFiltered_data();
    void typedKeysAreFiltered();
    void selectedTextIsJudgedWithTheKeyAppended();
    void keyBeforeTheCaretIsJudgedAtTheEnd();
    void longSentTextIsShownWhole();
    void sendShowsTheValueClearsAndFocusesTheEntry();
    void emptyEntrySendsZeroAndShowsEmpty();
    void failedSendShowsWhy_data();
    void failedSendShowsWhy();
    void nextSendAfterAFailureTriesAgain();
    void everyCloseWritesZero_data();
    void everyCloseWritesZero();
};

void TestSendForm::layout()
{
    Form1 form(u"/nonexistent"_s);
    form.show();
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
    QTest::newRow("2, 5, 6 leaves 25: 256 exceeds 255") << "256"
                                                        << "25" << 1;
    QTest::newRow("3, 0, 0 leaves 30") << "300"
                                       << "30" << 1;
    QTest::newRow("2, 5, 5 is the largest") << "255"
                                            << "255" << 0;
    QTest::newRow("letters, minus, point and blank") << "a-. Z"
                                                     << "" << 5;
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
    QTest::keyClicks(form.Text1, typed);
    QCOMPARE(form.Text1->text(), entry);
    QCOMPARE(fake.beeps, beeps);
}

void TestSendForm::selectedTextIsJudgedWithTheKeyAppended()
{
    FakeToolkit fake;
    Form1 form(u"/nonexistent"_s);
    form.show();
    QTest::keyClicks(form.Text1, u"25"_s);
    form.Text1->selectAll();
    QTest::keyClick(form.Text1, Qt::Key_9);
    QCOMPARE(form.Text1->text(), u"25"_s);
    QCOMPARE(fake.beeps, 1);

    // Ctrl+V is a control character, so the clipboard never reaches the entry by keys.
    QApplication::clipboard()->setText(u"7"_s);
    QTest::keyClick(form.Text1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form.Text1->text(), u"25"_s);
    QCOMPARE(fake.beeps, 2);

    form.Text1->end(false);
    QTest::keyClick(form.Text1, Qt::Key_Backspace);
    QCOMPARE(form.Text1->text(), u"2"_s);
    QCOMPARE(fake.beeps, 2);
}

void TestSendForm::keyBeforeTheCaretIsJudgedAtTheEnd()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    Form1 form(pty.slavePath());
    form.show();
    QTest::keyClicks(form.Text1, u"12"_s);
    form.Text1->home(false);
    QTest::keyClick(form.Text1, Qt::Key_9); // judged on 129
    QCOMPARE(form.Text1->text(), u"912"_s);
    QCOMPARE(fake.beeps, 0);
    QTest::keyClick(form.Text1, Qt::Key_Return);
    QCOMPARE(pty.read(9).toHex(' '), QByteArray("55 ff 00 f7 08 90 6f 87 78")); // 912 sends 144
    QCOMPARE(form.Label1[2]->text(), u"912"_s);
}

void TestSendForm::longSentTextIsShownWhole()
{
    FakeToolkit fake;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    Form1 form(pty.slavePath());
    form.show();
    const QFont usual = form.Label1[2]->font();
    form.Text1->setText(u"2147483400"_s); // pasted; sends its remainder 8
    form.Command1_Click();
    QCOMPARE(pty.read(9).toHex(' '), QByteArray("55 ff 00 f7 08 08 f7 ff 00"));
    QCOMPARE(form.Label1[2]->text(), u"2147483400"_s);
    const QFontMetrics metrics(form.Label1[2]->font());
    QVERIFY(metrics.horizontalAdvance(form.Label1[2]->text()) <= form.Label1[2]->contentsRect().width());

    // A short number afterwards gets the usual font back.
    QTest::keyClicks(form.Text1, u"5"_s);
    form.Command1_Click();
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
    QCOMPARE(form.link().opens(), 4);
    QVERIFY(fake.messages.isEmpty());
    QVERIFY(!dir.exists(u"result.log"_s));
}

void TestSendForm::emptyEntrySendsZeroAndShowsEmpty()
{
    FakeToolkit fake;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    Form1 form(pty.slavePath());
    form.show();
    form.Command1_Click();
    QCOMPARE(pty.read(9).toHex(' '), QByteArray("55 ff 00 f7 08 00 ff f7 08"));
    QCOMPARE(form.Label1[2]->text(), QString());
}

void TestSendForm::failedSendShowsWhy_data()
{
    QTest::addColumn<bool>("portPresent");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("keptEntry");
    QTest::newRow("port missing: the number stays for another try") << false << "42"
                                                                    << "No such file or directory"
                                                                    << "42";
    QTest::newRow("pasted negative number is refused and cleared") << true << "-1"
                                                                   << "negative"
                                                                   << "";
    QTest::newRow("pasted number beyond 32 bits is refused and cleared") << true << "99999999999"
                                                                         << "too large"
                                                                         << "";
}

void TestSendForm::failedSendShowsWhy()
{
    QFETCH(bool, portPresent);
    QFETCH(QString, pasted);
    QFETCH(QString, said);
    QFETCH(QString, keptEntry);
    FakeToolkit fake;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    const QString port = portPresent ? pty.slavePath() : pty.slavePath() + u"-absent"_s;
    Form1 form(port);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Text1->setText(pasted); // as the context menu's paste leaves it, past the key filter
    form.Command1_Click();

    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages.first().contains(said), qPrintable(fake.messages.first()));
    if (!portPresent)
        QVERIFY2(fake.messages.first().contains(port), qPrintable(fake.messages.first()));
    QCOMPARE(form.link().opens(), 0);
    QCOMPARE(pty.pending(), QByteArray());
    QCOMPARE(form.Label1[2]->text(), u"Value"_s);
    QCOMPARE(form.Text1->text(), keptEntry);
    QCOMPARE(form.Text1->selectedText(), keptEntry);
    QCOMPARE(QApplication::focusWidget(), form.Text1);
    QVERIFY(form.isVisible());
}

void TestSendForm::nextSendAfterAFailureTriesAgain()
{
    FakeToolkit fake;
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    Form1 form(pty.slavePath());
    form.show();
    form.Text1->setText(u"-1"_s);
    form.Command1_Click();
    QCOMPARE(fake.messages.size(), 1);
    QTest::keyClicks(form.Text1, u"42"_s);
    QTest::keyClick(form.Text1, Qt::Key_Return);
    QCOMPARE(pty.read(9).toHex(' '), packetFor(u"42"_s));
    QCOMPARE(form.Label1[2]->text(), u"42"_s);
    QCOMPARE(fake.messages.size(), 1);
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
    dir.write(u"result.log"_s, "an older, longer result\r\n");
    Form1 form(u"/nonexistent"_s);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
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

QTEST_MAIN(TestSendForm)
#include "test_send_form.moc"
