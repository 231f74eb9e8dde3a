// Each of Qt's internals the suite relies on, wherever it is expected: a Qt
// release that renames or drops one fails here, instead of quietly losing
// what it served (the print dialog's guard against FIFOs and its question
// about the file written, the idle windows' stopped pulse, the outlines of
// Windows' fonts, send's word for a missing port).
#include "qt_internals.h"
#include "window_test.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

#ifdef SUITE_HAS_QT_SERIAL_PORT
#include <QSerialPort>

#include <cerrno>
#endif

using namespace Qt::StringLiterals;
namespace internals = rcx::qt_internals;

class TestQtInternals : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void printDialogHasItsFieldsAndCheck();
    void serialPortWordsItsOpenErrorAsTheSystem_data();
    void serialPortWordsItsOpenErrorAsTheSystem();
    void windowsStylePulsesTheDefaultButton();

private:
    // Windows' own platform and style, where the test runs on them (-platform windows).
    static bool onWindowsPlatform() { return QGuiApplication::platformName() == u"windows"_s; }
};

// The fields the print dialog's guard works on, and Qt's check behind Print,
// which accepts a file that may be written.
void TestQtInternals::printDialogHasItsFieldsAndCheck()
{
    if constexpr (!internals::kOwnPrintDialog)
        QSKIP("this platform shows its own print dialog");
    rcx::testing::WorkingDirectory dir;
    QPrinter printer;
    QPrintDialog dialog(&printer);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    QComboBox *printers = internals::printDialogPrinters(dialog);
    QLineEdit *file = internals::printDialogFileField(dialog);
    QVERIFY2(printers, "Qt's print dialog has no list of printers named \"printers\"");
    QVERIFY2(file, "Qt's print dialog has no output file field named \"filename\"");
    QVERIFY2(internals::printDialogButtons(dialog), "Qt's print dialog has no buttons of its own");
    dialog.show();
    printers->setCurrentIndex(printers->count() - 1);
    QVERIFY2(file->isEnabled(), "the last printer is not the PDF file");
    file->setText(dir.filePath(u"page.pdf"_s));
    QVERIFY2(internals::runPrintDialogCheck(dialog), "Qt's print dialog has no slot _q_checkFields");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestQtInternals::serialPortWordsItsOpenErrorAsTheSystem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
#ifdef SUITE_HAS_QT_SERIAL_PORT
    QTest::newRow("no such device") << u"no-such-port"_s << ENOENT;
    // A regular file opens, and is no terminal.
    QTest::newRow("not a terminal") << u"plain-file"_s << ENOTTY;
#endif
}

// The serial port component's words for a failed open are the system's text
// for its errno, which send reads back.
void TestQtInternals::serialPortWordsItsOpenErrorAsTheSystem()
{
#ifndef SUITE_HAS_QT_SERIAL_PORT
    QSKIP("this build talks to the port through the system itself");
#else
    QFETCH(QString, name);
    QFETCH(int, code);
    rcx::testing::WorkingDirectory dir;
    dir.write(u"plain-file"_s, "");
    QSerialPort port(dir.filePath(name));
    QVERIFY(!port.open(QIODevice::ReadWrite));
    QVERIFY2(
        internals::serialPortOpenErrorCode(port.errorString()) == code,
        qPrintable(u"\"%1\" is not the system's \"%2\""_s.arg(port.errorString(), qt_error_string(code))));
#endif
}

// The pulse the idle windows stop is a running child animation of the
// default button, of the class Windows' style names it.
void TestQtInternals::windowsStylePulsesTheDefaultButton()
{
    if (!onWindowsPlatform())
        QSKIP("no Windows style here: the pulse is checked on Windows' own platform");
    QCOMPARE(QApplication::style()->name(), u"windowsvista"_s);
    QDialog dialog;
    auto *button = new QPushButton(u"OK"_s, &dialog);
    button->setDefault(true);
    (new QVBoxLayout(&dialog))->addWidget(button);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const auto pulsing = [button] {
        const auto animations = button->findChildren<QAbstractAnimation *>(Qt::FindDirectChildrenOnly);
        return std::any_of(animations.cbegin(), animations.cend(), [](const QAbstractAnimation *animation) {
            return internals::isDefaultButtonPulse(*animation) &&
                   animation->state() == QAbstractAnimation::Running;
        });
    };
    QTRY_VERIFY2(pulsing(), "the default button has no running QWindowsVistaPulse");
}

QTEST_MAIN(TestQtInternals)
#include "test_qt_internals.moc"
