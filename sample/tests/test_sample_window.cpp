/*
 * Tests SampleWindow from outside: its controls are private, so they are looked up by object name.
 * The cases cover layout, the button, the close box, a failing write and what accessibility tools
 * see. Tests that write make their WorkingDirectory before the window.
 */
#include "accessible_controls.h"
#include "fake_toolkit.h"
#include "sample_window.h"
#include "window_test.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using rcx::sample::SampleWindow;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;
using namespace Qt::StringLiterals;

namespace {

// Null when no button has that object name, so callers verify the result before they click or read
// it.
QPushButton *answerButton(const QWidget &window)
{
    return window.findChild<QPushButton *>(u"Command1"_s);
}

} // namespace

class TestSampleWindow : public QObject
{
    Q_OBJECT
public:
    // Runs before QTEST_MAIN makes the application object, which reads the platform choice once as
    // it starts.
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void layout();
    void buttonWritesYesAndCloses();
    void closeBoxLeavesTheOldResult();
    void unwritableResultIsReportedAndTheWindowStillCloses();
    void assistiveToolsNameEveryControl();
};

void TestSampleWindow::layout()
{
    SampleWindow form;
    form.show();
    // Without an active window there is no focus widget to compare below.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.objectName(), u"Form1"_s);
    QCOMPARE(form.windowTitle(), u"Form1"_s);
    QCOMPARE(form.size(), QSize(282, 155));
    const auto *message = form.findChild<QLabel *>(u"Label1"_s);
    QVERIFY(message);
    QCOMPARE(message->text(), u"This program has perform a great computation!"_s);
    QPushButton *button = answerButton(form);
    QVERIFY(button);
    QCOMPARE(button->text(), u"write result and quit"_s);
    // The button's twips divided by 15: 1440, 960, 1935 and 615 become 96, 64, 129 and 41.
    QCOMPARE(button->geometry(), QRect(96, 64, 129, 41));
    QCOMPARE(QApplication::focusWidget(), button);
    QVERIFY(!form.defaultButton());
}

void TestSampleWindow::buttonWritesYesAndCloses()
{
    WorkingDirectory dir;
    SampleWindow form;
    form.show();
    QVERIFY(answerButton(form));
    QTest::mouseClick(answerButton(form), Qt::LeftButton);
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("yes\r\n"));
    QVERIFY(!form.isVisible());
}

void TestSampleWindow::closeBoxLeavesTheOldResult()
{
    WorkingDirectory dir;
    // Old content makes an unwanted write visible: a changed or emptied file would fail the
    // comparison.
    dir.write(u"result.log"_s, "older\r\n");
    SampleWindow form;
    form.show();
    form.close();
    QCOMPARE(dir.read(u"result.log"_s), QByteArray("older\r\n"));
}

void TestSampleWindow::unwritableResultIsReportedAndTheWindowStillCloses()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    // The directory takes the file's name, so opening it for writing fails even for a user with
    // full rights.
    QVERIFY(QDir(dir.path()).mkdir(u"result.log"_s));
    SampleWindow form;
    form.show();
    QVERIFY(answerButton(form));
    QTest::mouseClick(answerButton(form), Qt::LeftButton);
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY(fake.messages.first().contains(u"result.log"_s));
    QVERIFY(!form.isVisible());
}

void TestSampleWindow::assistiveToolsNameEveryControl()
{
    FakeToolkit fake;
    WorkingDirectory cwd;
    SampleWindow form;
    form.show();
    const rcx::testing::AccessibleControls walked = rcx::testing::walkAccessibleControls(&form);
    // Joins the faults, one to a line, so that a failure shows them all at once.
    QVERIFY2(walked.faults.isEmpty(), qPrintable(walked.faults.join(u'\n')));
    // Each entry is an object name and the accessible name; the window comes first, and the label
    // is not listed.
    QCOMPARE(walked.names, (QStringList{u"Form1: Form1"_s, u"Command1: write result and quit"_s}));
}

QTEST_MAIN(TestSampleWindow)
#include "test_sample_window.moc"
