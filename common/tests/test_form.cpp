#include "fake_toolkit.h"
#include "form.h"
#include "toolkit.h"
#include "window_test.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace rcx;
using namespace Qt::StringLiterals;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

// A window with a text box and two buttons, recording what the form layer raises.
class ProbeForm : public Form
{
public:
    ProbeForm() : Form(QStringLiteral("Probe"), 4185, 1545)
    {
        entry = addTextBox({}, {2400, 360, 1695, 375});
        ok = addButton(QStringLiteral("send"), {1320, 1140, 2775, 375});
        quit = addButton(QStringLiteral("Quit"), {60, 1140, 1155, 375});
        setTabOrder({entry, ok, quit});
    }
    void useDefaultAndCancel()
    {
        setDefaultButton(ok);
        setCancelButton(quit);
    }
    void filterEntry()
    {
        setKeyPressHandler(entry, [this](int &keyAscii) {
            entryKeys.append(keyAscii);
            if (keyAscii == 'x')
                keyAscii = 0;
        });
    }
    void preview() { setKeyPreview(true); }
    void terminateOnEsc() { m_terminateOnEsc = true; }
    bool write(const QString &text) { return writeResult(text, ResultPlace::WorkingDirectory); }

    QLineEdit *entry;
    QPushButton *ok;
    QPushButton *quit;
    QList<int> entryKeys;
    QStringList events;
    int unloads = 0;

protected:
    void Form_KeyDown(int KeyCode, int Shift) override
    {
        events.append(QStringLiteral("down %1 %2").arg(KeyCode).arg(Shift));
        if (m_terminateOnEsc && KeyCode == 27)
            terminate();
    }
    void Form_KeyPress(int &KeyAscii) override { events.append(QStringLiteral("press %1").arg(KeyAscii)); }
    void Form_Unload(int &) override { ++unloads; }

private:
    bool m_terminateOnEsc = false;
};

} // namespace

class TestForm : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void clientAreaIsGivenInTwips();
    void firstInTabOrderHasTheFocus();
    void enterAndEscPressDefaultAndCancel_data();
    void enterAndEscPressDefaultAndCancel();
    void enterOnAFocusedButtonPressesThatButton();
    void keyPressHandlerMaySwallowKeys();
    void keyPreviewRaisesKeyDownThenKeyPress_data();
    void keyPreviewRaisesKeyDownThenKeyPress();
    void keyPreviewComesBeforeTheFocusedControl();
    void terminationInKeyDownSkipsKeyPress();
    void closingRaisesUnload();
    void failedResultWriteIsShown();
    void missingFontFallsBackAndCaptionsFit();
    void captionsAndMessagesAreNeverMarkup();
};

void TestForm::clientAreaIsGivenInTwips()
{
    ProbeForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Probe"));
    QCOMPARE(form.size(), QSize(279, 103));
    QCOMPARE(form.entry->geometry(), QRect(160, 24, 113, 25));
}

void TestForm::firstInTabOrderHasTheFocus()
{
    ProbeForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.entry);
}

void TestForm::enterAndEscPressDefaultAndCancel_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("withButtons");
    QTest::addColumn<int>("okClicks");
    QTest::addColumn<int>("quitClicks");
    QTest::newRow("Enter presses the default button") << int(Qt::Key_Return) << true << 1 << 0;
    QTest::newRow("keypad Enter presses it too") << int(Qt::Key_Enter) << true << 1 << 0;
    QTest::newRow("Esc presses the cancel button") << int(Qt::Key_Escape) << true << 0 << 1;
    QTest::newRow("without default, Enter does nothing") << int(Qt::Key_Return) << false << 0 << 0;
    QTest::newRow("without cancel, Esc does nothing") << int(Qt::Key_Escape) << false << 0 << 0;
}

void TestForm::enterAndEscPressDefaultAndCancel()
{
    QFETCH(int, key);
    QFETCH(bool, withButtons);
    QFETCH(int, okClicks);
    QFETCH(int, quitClicks);
    FakeToolkit fake;
    ProbeForm form;
    if (withButtons)
        form.useDefaultAndCancel();
    form.filterEntry();
    QSignalSpy okSpy(form.ok, &QPushButton::clicked);
    QSignalSpy quitSpy(form.quit, &QPushButton::clicked);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.entry, Qt::Key(key));
    QCOMPARE(okSpy.count(), okClicks);
    QCOMPARE(quitSpy.count(), quitClicks);
    // A key taken by a button never reaches the control's own key-press event.
    QCOMPARE(form.entryKeys.isEmpty(), withButtons);
}

void TestForm::enterOnAFocusedButtonPressesThatButton()
{
    ProbeForm form;
    form.useDefaultAndCancel();
    QSignalSpy okSpy(form.ok, &QPushButton::clicked);
    QSignalSpy quitSpy(form.quit, &QPushButton::clicked);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.quit->setFocus();
    QTest::keyClick(form.quit, Qt::Key_Return);
    QCOMPARE(quitSpy.count(), 1);
    QCOMPARE(okSpy.count(), 0);
}

void TestForm::keyPressHandlerMaySwallowKeys()
{
    ProbeForm form;
    form.filterEntry();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(form.entry, QStringLiteral("axb"));
    QTest::keyClick(form.entry, Qt::Key_Backspace);
    QTest::keyClick(form.entry, Qt::Key_Left); // no character: no key-press event
    QCOMPARE(form.entry->text(), QStringLiteral("a"));
    QCOMPARE(form.entryKeys, (QList<int>{'a', 'x', 'b', 8}));
}

void TestForm::keyPreviewRaisesKeyDownThenKeyPress_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("Up arrow: key-down only")
        << int(Qt::Key_Up) << 0 << QString() << QStringList{u"down 38 0"_s};
    QTest::newRow("point: key-down 190 then press 46")
        << int(Qt::Key_Period) << 0 << "." << QStringList{u"down 190 0"_s, u"press 46"_s};
    QTest::newRow("letter x") << int(Qt::Key_X) << 0 << "x" << QStringList{u"down 88 0"_s, u"press 120"_s};
    QTest::newRow("Shift alone, as the window system sends it")
        << int(Qt::Key_Shift) << 0 << QString() << QStringList{u"down 16 1"_s};
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << "\r" << QStringList{u"down 13 0"_s, u"press 13"_s};
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "\x16"
                            << QStringList{u"down 86 2"_s, u"press 22"_s};
}

void TestForm::keyPreviewRaisesKeyDownThenKeyPress()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QStringList, events);
    ProbeForm form;
    form.preview();
    form.show();
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(&form, &press);
    QCOMPARE(form.events, events);
}

void TestForm::keyPreviewComesBeforeTheFocusedControl()
{
    ProbeForm form;
    form.preview();
    form.filterEntry();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.entry);
    QTest::keyClick(form.entry, Qt::Key_A);
    QTest::keyClick(form.entry, Qt::Key_Up); // the line edit ignores it: it comes back to the window
    // The window saw each key once, first; the entry then had its own key-press.
    QCOMPARE(form.events, (QStringList{u"down 65 0"_s, u"press 97"_s, u"down 38 0"_s}));
    QCOMPARE(form.entryKeys, QList<int>{'a'});
    QCOMPARE(form.entry->text(), u"a"_s);
}

void TestForm::terminationInKeyDownSkipsKeyPress()
{
    FakeToolkit fake;
    ProbeForm form;
    form.preview();
    form.terminateOnEsc();
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(fake.terminations, 1);
    QCOMPARE(form.events, QStringList{u"down 27 0"_s});
    QCOMPARE(form.unloads, 0);
}

void TestForm::closingRaisesUnload()
{
    ProbeForm form;
    form.show();
    QVERIFY(form.close());
    QCOMPARE(form.unloads, 1);
}

void TestForm::failedResultWriteIsShown()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("result.log")));
    ProbeForm form;
    QVERIFY(!form.write(QStringLiteral("yes")));
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY2(fake.messages.first().contains(dir.filePath(QStringLiteral("result.log"))),
             qPrintable(fake.messages.first()));
}

namespace {
class LabelForm : public Form
{
public:
    LabelForm() : Form(QStringLiteral("Labels"), 4035, 2790)
    {
        label = addLabel(QStringLiteral("What would you like to do?"), {120, 120, 3855, 375},
                         {Qt::AlignHCenter, false, QStringLiteral("No Such Font Family"), 13.5, false});
        longWord = addLabel(QStringLiteral("1234567"), {120, 600, 615, 315});
        button = addButton(QStringLiteral("Draw the map now"), {120, 1200, 1335, 375});
    }
    QLabel *label;
    QLabel *longWord;
    QPushButton *button;
};
} // namespace

void TestForm::missingFontFallsBackAndCaptionsFit()
{
    LabelForm form;
    QVERIFY(form.label->font().family() != QStringLiteral("No Such Font Family"));
    const QFontMetrics metrics(form.label->font());
    const QRect needed =
        metrics.boundingRect(form.label->contentsRect(), Qt::TextWordWrap, form.label->text());
    QVERIFY(needed.width() <= form.label->contentsRect().width());
    QVERIFY(needed.height() <= form.label->contentsRect().height());
    // A word is never broken inside: it fits one line whole.
    QVERIFY2(
        QFontMetricsF(form.longWord->font()).horizontalAdvance(form.longWord->text()) <=
            form.longWord->contentsRect().width(),
        qPrintable(QStringLiteral("%1 pt: %2 > %3")
                       .arg(form.longWord->font().pointSizeF())
                       .arg(QFontMetricsF(form.longWord->font()).horizontalAdvance(form.longWord->text()))
                       .arg(form.longWord->contentsRect().width())));
    QVERIFY2(QFontMetrics(form.button->font()).horizontalAdvance(form.button->text()) < form.button->width(),
             qPrintable(QStringLiteral("%1 pt: %2 >= %3")
                            .arg(form.button->font().pointSizeF())
                            .arg(QFontMetrics(form.button->font()).horizontalAdvance(form.button->text()))
                            .arg(form.button->width())));
}

void TestForm::captionsAndMessagesAreNeverMarkup()
{
    LabelForm form;
    form.show();
    const QString typed = QStringLiteral("/tmp/a<i>b</i>/data.txt not found");
    form.label->setText(typed);
    QCOMPARE(form.label->textFormat(), Qt::PlainText);

    // The real message box, answered as soon as it is up.
    QString shownText;
    Qt::TextFormat shownFormat = Qt::AutoText;
    QTimer::singleShot(0, &form, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownText = box->text();
        shownFormat = box->textFormat();
        box->accept();
    });
    rcx::toolkit().showMessage(&form, typed);
    QCOMPARE(shownText, typed);
    QCOMPARE(shownFormat, Qt::PlainText);
}

QTEST_MAIN(TestForm)
#include "test_form.moc"
