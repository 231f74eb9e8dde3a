/*
 * Checks the window from outside, reaching its private controls by object name instead of through
 * members. Layout, the bytes each button writes and a close without a choice are covered in turn,
 * the button cases coming from a data table. A final test walks the accessibility tree, so
 * renaming a control or changing a caption can break these tests even when the window still works.
 */
#include "accessible_controls.h"
#include "fake_toolkit.h"
#include "tools_window.h"
#include "window_test.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;
using rcx::tools::ToolsWindow;
using namespace Qt::StringLiterals;

namespace {

// Returns null when no child has that name, so callers check the pointer before using it. Index 1
// looks up "Command1(1)".
QPushButton *actionButton(const QWidget &window, int index)
{
    return window.findChild<QPushButton *>(u"Command1(%1)"_s.arg(index));
}

} // namespace

class TestToolsWindow : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void layout();
    void buttonWritesItsNumberAndCloses_data();
    void buttonWritesItsNumberAndCloses();
    void closeBoxWritesNothing();
    void assistiveToolsNameEveryControl();
};

void TestToolsWindow::layout()
{
    ToolsWindow form;
    form.show();
    // Focus is only settled once the window is active, so the wait has to come before the
    // focusWidget check.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.objectName(), u"Form1"_s);
    QCOMPARE(form.windowTitle(), u"Form1"_s);
    QCOMPARE(form.size(), QSize(269, 186));
    const auto *question = form.findChild<QLabel *>(u"Label1"_s);
    QVERIFY(question);
    QCOMPARE(question->text(), u"What would you like to do?"_s);
    QVERIFY(question->alignment() & Qt::AlignHCenter);
    QVERIFY(actionButton(form, 1));
    // In twips the button is at 480, 1200 with size 3015 x 495; divided by 15 this gives 32, 80,
    // 201 and 33.
    QCOMPARE(actionButton(form, 1)->geometry(), QRect(32, 80, 201, 33));
    QCOMPARE(QApplication::focusWidget(), actionButton(form, 0));
    QVERIFY(!form.defaultButton());
    QVERIFY(!form.cancelButton());
}

void TestToolsWindow::buttonWritesItsNumberAndCloses_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("download firmware") << 0 << "1- Download the firmware" << QByteArray("1\r\n");
    QTest::newRow("clear memory") << 1 << "2- Clear all the RCX memory" << QByteArray("2\r\n");
    QTest::newRow("turn off") << 2 << "3- Turn off the RCX brick" << QByteArray("3\r\n");
}

void TestToolsWindow::buttonWritesItsNumberAndCloses()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QByteArray, result);
    FakeToolkit fake;
    // Created before the click, because the result goes to whatever the working directory is at
    // that moment.
    WorkingDirectory dir;
    ToolsWindow form;
    form.show();
    QPushButton *button = actionButton(form, index);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(dir.read(u"result.log"_s), result);
    QVERIFY(!form.isVisible());
    QVERIFY(fake.messages.isEmpty());
}

void TestToolsWindow::closeBoxWritesNothing()
{
    WorkingDirectory dir;
    ToolsWindow form;
    form.show();
    form.close();
    QVERIFY(!dir.exists(u"result.log"_s));
}

void TestToolsWindow::assistiveToolsNameEveryControl()
{
    FakeToolkit fake;
    WorkingDirectory cwd;
    ToolsWindow form;
    form.show();
    const rcx::testing::AccessibleControls walked = rcx::testing::walkAccessibleControls(&form);
    QVERIFY2(walked.faults.isEmpty(), qPrintable(walked.faults.join(u'\n')));
    // The whole list is compared, so order counts and an additional entry fails too. The window
    // comes first, then the buttons by index; the question label is not among the names.
    QCOMPARE(walked.names, (QStringList{u"Form1: Form1"_s, u"Command1(0): 1- Download the firmware"_s,
                                        u"Command1(1): 2- Clear all the RCX memory"_s,
                                        u"Command1(2): 3- Turn off the RCX brick"_s}));
}

QTEST_MAIN(TestToolsWindow)
#include "test_tools_window.moc"
