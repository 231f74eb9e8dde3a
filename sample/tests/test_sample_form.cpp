/*
 * Drives a real Form1 on the offscreen platform and checks its layout, its button and its close
 * box. The tests that touch result.log make a WorkingDirectory before the form and read the file
 * through it afterwards.
 */
#include "fake_toolkit.h"
#include "sample_form.h"
#include "window_test.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using rcx::sample::Form1;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

class TestSampleForm : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it makes the application object, the last moment at which the
    // platform can still be chosen.
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void layout();
    void buttonWritesYesAndCloses();
    void closeBoxLeavesTheOldResult();
    void unwritableResultIsReportedAndTheWindowStillCloses();
};

void TestSampleForm::layout()
{
    Form1 form;
    form.show();
    // focusWidget() below stays null until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
    // At 15 twips to the pixel, 4230 x 2325 twips give 282 x 155.
    QCOMPARE(form.size(), QSize(282, 155));
    QCOMPARE(form.Label1->text(), QStringLiteral("This program has perform a great computation!"));
    QCOMPARE(form.Command1->text(), QStringLiteral("write result and quit"));
    QCOMPARE(form.Command1->geometry(), QRect(96, 64, 129, 41));
    QCOMPARE(QApplication::focusWidget(), form.Command1);
    QVERIFY(!form.defaultButton());
}

void TestSampleForm::buttonWritesYesAndCloses()
{
    WorkingDirectory dir;
    Form1 form;
    form.show();
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    // The form passes only "yes"; the line end comes from writeResult().
    QCOMPARE(dir.read(QStringLiteral("result.log")), QByteArray("yes\r\n"));
    QVERIFY(!form.isVisible());
}

void TestSampleForm::closeBoxLeavesTheOldResult()
{
    WorkingDirectory dir;
    dir.write(QStringLiteral("result.log"), "older\r\n");
    Form1 form;
    form.show();
    form.close();
    QCOMPARE(dir.read(QStringLiteral("result.log")), QByteArray("older\r\n"));
}

void TestSampleForm::unwritableResultIsReportedAndTheWindowStillCloses()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    // A directory of that name cannot be opened as a file, so the write fails.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("result.log")));
    Form1 form;
    form.show();
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY(fake.messages.first().contains(QStringLiteral("result.log")));
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(TestSampleForm)
#include "test_sample_form.moc"
