#include "accessible_controls.h"
#include "fake_toolkit.h"
#include "send_window.h"
#include "window_test.h"

#include <QTest>

using namespace Qt::StringLiterals;
using rcx::send::SendWindow;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

// What assistive tools read of the sender's window; its own test covers the rest.
class TestSendAccessibility : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void assistiveToolsNameEveryControl();
};

void TestSendAccessibility::assistiveToolsNameEveryControl()
{
    FakeToolkit fake;
    WorkingDirectory cwd;
    SendWindow form(u"/nonexistent"_s); // never opened: nothing is sent
    form.show();
    const rcx::testing::AccessibleControls walked = rcx::testing::walkAccessibleControls(&form);
    QVERIFY2(walked.faults.isEmpty(), qPrintable(walked.faults.join(u'\n')));
    // The window, then Text1, Command1 and Command2: what a tool reads out, whatever the object names.
    QStringList names;
    for (const QString &entry : walked.names)
        names.append(entry.section(u": "_s, 1));
    QCOMPARE(names, (QStringList{u"PC Send Messages"_s, u"Value"_s, u"send"_s, u"Quit"_s}));
}

QTEST_MAIN(TestSendAccessibility)
#include "test_send_accessibility.moc"
