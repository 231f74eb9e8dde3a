/*
 * Drives the form through real mouse clicks on an offscreen platform and checks layout, result
 * file and closing. The click test runs once per button from a data table, comparing the exact
 * bytes of result.log. A last test closes the form with no button pressed and expects no file.
 */
#include "fake_toolkit.h"
#include "tools_form.h"
#include "window_test.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;
using rcx::tools::Form1;

class TestToolsForm : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void layout();
    void buttonWritesItsNumberAndCloses_data();
    void buttonWritesItsNumberAndCloses();
    void closeBoxWritesNothing();
};

void TestToolsForm::layout()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
    // The form is built as 4035 x 2790 twips; at 15 twips to the pixel that is 269 x 186.
    QCOMPARE(form.size(), QSize(269, 186));
    QCOMPARE(form.Label1->text(), QStringLiteral("What would you like to do?"));
    QVERIFY(form.Label1->alignment() & Qt::AlignHCenter);
    // For index 1 the top is 600 + 600 * 1 = 1200 twips, or 80 pixels; the left edge of 480 twips
    // gives 32.
    QCOMPARE(form.Command1[1]->geometry(), QRect(32, 80, 201, 33));
    QCOMPARE(QApplication::focusWidget(), form.Command1[0]);
    QVERIFY(!form.defaultButton());
    QVERIFY(!form.cancelButton());
}

void TestToolsForm::buttonWritesItsNumberAndCloses_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("result");
    // The file holds the button's index plus one, ended by CR LF.
    QTest::newRow("download firmware") << 0 << "1- Download the firmware" << QByteArray("1\r\n");
    QTest::newRow("clear memory") << 1 << "2- Clear all the RCX memory" << QByteArray("2\r\n");
    QTest::newRow("turn off") << 2 << "3- Turn off the RCX brick" << QByteArray("3\r\n");
}

void TestToolsForm::buttonWritesItsNumberAndCloses()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QByteArray, result);
    FakeToolkit fake;
    WorkingDirectory dir;
    Form1 form;
    form.show();
    QCOMPARE(form.Command1[index]->text(), caption);
    QTest::mouseClick(form.Command1[index], Qt::LeftButton);
    QCOMPARE(dir.read(QStringLiteral("result.log")), result);
    QVERIFY(!form.isVisible());
    QVERIFY(fake.messages.isEmpty());
}

void TestToolsForm::closeBoxWritesNothing()
{
    WorkingDirectory dir;
    Form1 form;
    form.show();
    form.close();
    // Only a button's handler writes the result, so a plain close must leave no file.
    QVERIFY(!dir.exists(QStringLiteral("result.log")));
}

QTEST_MAIN(TestToolsForm)
#include "test_tools_form.moc"
