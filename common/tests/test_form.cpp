/*
 * Exercises the window layer that the small Form subclasses here build on: twip geometry, tab
 * order, Enter and Esc routing, key preview, closing, result writing, caption fitting and
 * accessible names. The subclasses add their controls in the constructor and record what reaches
 * them; tests then drive them with synthetic keys or direct calls and compare the outcome. Tests
 * that depend on focus show the form and wait until it is active, because no widget holds the
 * focus before that. Where a FakeToolkit is constructed, messages and terminations are read back
 * from it, while the markup test answers a real message box.
 */
#include "accessible_controls.h"
#include "fake_toolkit.h"
#include "form.h"
#include "toolkit.h"
#include "window_test.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

using namespace rcx;
using namespace Qt::StringLiterals;
using rcx::testing::FakeToolkit;
using rcx::testing::WorkingDirectory;

namespace {

// Key codes become hexadecimal text, so key-downs and characters can share one string list:
// Qt::Key_A gives "down 41".
QString down(Qt::Key key)
{
    return u"down %1"_s.arg(int(key), 0, 16);
}

// Percent-encoding keeps control characters readable in a failure report: "\r" gives "character
// %0D", "." stays as it is, and empty text leaves just the prefix.
QString character(const QString &text)
{
    // The encoded bytes are pure ASCII, so reading them as Latin-1 loses nothing.
    return u"character "_s + QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

// A window with a text box and two buttons, recording what the form layer raises.
class ProbeForm : public Form
{
public:
    ProbeForm() : Form(u"Probe"_s, 4185, 1545)
    {
        entry = addTextBox({}, {2400, 360, 1695, 375});
        ok = addButton(u"send"_s, {1320, 1140, 2775, 375});
        quit = addButton(u"Quit"_s, {60, 1140, 1155, 375});
        // Has to come after the three add calls, since the pointers it lists hold no value until
        // then. The entry leads the list and so gets the first focus.
        setTabOrder({entry, ok, quit});
    }
    // Kept out of the constructor so that a test can also run the form with neither role assigned.
    void useDefaultAndCancel()
    {
        setDefaultButton(ok);
        setCancelButton(quit);
    }
    // The entry's own key filter records every key it gets and swallows x.
    void filterEntry() { m_filterEntry = true; }
    void preview() { setKeyPreview(true); }
    void terminateOnEsc() { m_terminateOnEsc = true; }
    // Passes on the success flag of writeResult unchanged, so a test can tell a failed write from
    // a completed one.
    bool write(const QString &text) { return writeResult(text, ResultPlace::WorkingDirectory); }
    // Returns the label so that a caller can change its caption later and see whether the box's
    // accessible name follows.
    QLabel *labelEntry(const QString &caption)
    {
        QLabel *label = addLabel(caption, {1200, 360, 1095, 255});
        labelTextBox(entry, label);
        return label;
    }

    QLineEdit *entry;
    QPushButton *ok;
    QPushButton *quit;
    // Keys in order of arrival, including an x that is then swallowed.
    QList<int> entryKeys;
    // Key-downs and characters go into the same list, so comparing it checks their relative order
    // as well as their number.
    QStringList events;
    int closes = 0;

protected:
    // Records the key before terminating, so the Esc that ends the program still leaves its own
    // entry in the list.
    void previewKeyDown(QKeyEvent *event) override
    {
        events.append(down(Qt::Key(event->key())));
        if (m_terminateOnEsc && event->key() == Qt::Key_Escape)
            terminate();
    }
    void previewCharacter(QKeyEvent *event) override { events.append(character(event->text())); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The base class goes first, and a key it consumes returns at once. That keeps an Enter or
        // Esc taken by a button out of entryKeys.
        if (Form::eventFilter(watched, event))
            return true;
        // The type test must come before the cast below: only a key event may be treated as a
        // QKeyEvent.
        if (m_filterEntry && watched == entry && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            entryKeys.append(key);
            // Returning true stops the event before the line edit sees it, so x is recorded but
            // not typed. Other keys are recorded and passed on.
            return key == Qt::Key_X;
        }
        return false;
    }
    void closeEvent(QCloseEvent *event) override
    {
        // Counted before the base handler runs, so the event is counted whether it is then
        // accepted or ignored.
        ++closes;
        Form::closeEvent(event);
    }

private:
    bool m_filterEntry = false;
    bool m_terminateOnEsc = false;
};

} // namespace

class TestForm : public QObject
{
    Q_OBJECT
public:
    // Qt Test calls this before it constructs the application object, which is when the platform
    // plugin is still open to choice.
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void clientAreaIsGivenInTwips();
    void firstInTabOrderHasTheFocus();
    void tabOrderPassesOverControlsWithoutFocus();
    void enterAndEscPressDefaultAndCancel_data();
    void enterAndEscPressDefaultAndCancel();
    void enterOnAFocusedButtonPressesThatButton();
    void controlKeyFilterMaySwallowKeys();
    void keyPreviewRaisesKeyDownThenCharacter_data();
    void keyPreviewRaisesKeyDownThenCharacter();
    void keyPreviewComesBeforeTheFocusedControl();
    void terminationInKeyDownSkipsTheCharacter();
    void closingRaisesOneCloseEvent();
    void failedResultWriteIsShown();
    void missingFontFallsBackAndCaptionsFit();
    void captionsAndMessagesAreNeverMarkup();
    void assistiveToolsReadCaptionsAndLabels_data();
    void assistiveToolsReadCaptionsAndLabels();
};

void TestForm::clientAreaIsGivenInTwips()
{
    ProbeForm form;
    QCOMPARE(form.windowTitle(), u"Probe"_s);
    // At 15 twips to the pixel, 4185 / 15 = 279 and 1545 / 15 = 103.
    QCOMPARE(form.size(), QSize(279, 103));
    // The same scale holds for position and size: 2400, 360, 1695 and 375 twips become 160, 24,
    // 113 and 25 pixels.
    QCOMPARE(form.entry->geometry(), QRect(160, 24, 113, 25));
}

void TestForm::firstInTabOrderHasTheFocus()
{
    ProbeForm form;
    form.show();
    // Focus is settled only once the window is active; without the wait, focusWidget() could still
    // be null.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.entry);
}

// The tab order as a window lists it, labels among the controls, and every
// control made in the opposite order: Tab follows the list, not the making.
void TestForm::tabOrderPassesOverControlsWithoutFocus()
{
    class ReversedForm : public Form
    {
    public:
        ReversedForm() : Form(u"Reversed"_s, 4185, 1545)
        {
            QPushButton *quit = addButton(u"Quit"_s, {60, 1140, 1155, 375});
            QPushButton *draw = addButton(u"Draw"_s, {1320, 1140, 1155, 375});
            QLabel *secondLabel = addLabel(u"Second"_s, {720, 600, 1095, 255});
            QLineEdit *second = addTextBox({}, {120, 600, 495, 285});
            QLabel *firstLabel = addLabel(u"First"_s, {720, 240, 1095, 255});
            QLineEdit *first = addTextBox({}, {120, 240, 495, 285});
            // The controls are locals of the constructor, so object names are how the test
            // recognises them later.
            quit->setObjectName(u"quit"_s);
            draw->setObjectName(u"draw"_s);
            second->setObjectName(u"second box"_s);
            first->setObjectName(u"first box"_s);
            // The labels sit between the boxes here, yet Tab is expected to skip them without
            // breaking the chain.
            setTabOrder({first, firstLabel, second, secondLabel, draw, quit});
        }
    };
    ReversedForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QStringList visited;
    // Four controls take the focus, so the fifth round shows that Tab wraps from the last one to
    // the first.
    for (int i = 0; i < 5; ++i) {
        // The name is noted before Tab is pressed, which makes the initial focus the first entry
        // in the list.
        visited.append(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, (QStringList{u"first box"_s, u"second box"_s, u"draw"_s, u"quit"_s, u"first box"_s}));
}

void TestForm::enterAndEscPressDefaultAndCancel_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("withButtons");
    QTest::addColumn<int>("okClicks");
    QTest::addColumn<int>("quitClicks");
    // The last two columns are the expected clicks on ok and quit, so a key that pressed the wrong
    // button, or both, would fail its row.
    QTest::newRow("Enter presses the default button") << Qt::Key_Return << true << 1 << 0;
    QTest::newRow("keypad Enter presses it too") << Qt::Key_Enter << true << 1 << 0;
    QTest::newRow("Esc presses the cancel button") << Qt::Key_Escape << true << 0 << 1;
    // Without assigned roles the key must press nothing, and it must then show up in entryKeys.
    QTest::newRow("without default, Enter does nothing") << Qt::Key_Return << false << 0 << 0;
    QTest::newRow("without cancel, Esc does nothing") << Qt::Key_Escape << false << 0 << 0;
}

void TestForm::enterAndEscPressDefaultAndCancel()
{
    QFETCH(Qt::Key, key);
    QFETCH(bool, withButtons);
    QFETCH(int, okClicks);
    QFETCH(int, quitClicks);
    // Declared ahead of the form, so it is destroyed after it and outlasts anything the form does
    // while being torn down.
    FakeToolkit fake;
    ProbeForm form;
    if (withButtons)
        form.useDefaultAndCancel();
    form.filterEntry();
    QSignalSpy okSpy(form.ok, &QPushButton::clicked);
    QSignalSpy quitSpy(form.quit, &QPushButton::clicked);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The key goes to the text box, not to a button: the default and cancel roles have to work
    // while the focus is elsewhere.
    QTest::keyClick(form.entry, key);
    QCOMPARE(okSpy.count(), okClicks);
    QCOMPARE(quitSpy.count(), quitClicks);
    // A key taken by a button never reaches the control's own key filter.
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
    // Puts the focus on the button that is not the default one, so Enter has two candidates and
    // the focused button must win.
    form.quit->setFocus();
    QTest::keyClick(form.quit, Qt::Key_Return);
    QCOMPARE(quitSpy.count(), 1);
    QCOMPARE(okSpy.count(), 0);
}

void TestForm::controlKeyFilterMaySwallowKeys()
{
    ProbeForm form;
    form.filterEntry();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Typing a, x, b leaves "ab" because x is swallowed; Backspace then leaves "a", and Left moves
    // the cursor without changing the text. The filter still sees all five keys.
    QTest::keyClicks(form.entry, u"axb"_s);
    QTest::keyClick(form.entry, Qt::Key_Backspace);
    QTest::keyClick(form.entry, Qt::Key_Left);
    QCOMPARE(form.entry->text(), u"a"_s);
    QCOMPARE(form.entryKeys, (QList<int>{Qt::Key_A, Qt::Key_X, Qt::Key_B, Qt::Key_Backspace, Qt::Key_Left}));
}

void TestForm::keyPreviewRaisesKeyDownThenCharacter_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("events");
    // Each row gives the key, its modifiers, the text the event carries and the exact list of
    // events expected from it.
    QTest::newRow("Up arrow: key-down only")
        << Qt::Key_Up << Qt::KeyboardModifiers() << QString() << QStringList{down(Qt::Key_Up)};
    QTest::newRow("point: key-down then the character")
        << Qt::Key_Period << Qt::KeyboardModifiers() << u"."_s
        << QStringList{down(Qt::Key_Period), character(u"."_s)};
    QTest::newRow("letter x") << Qt::Key_X << Qt::KeyboardModifiers() << u"x"_s
                              << QStringList{down(Qt::Key_X), character(u"x"_s)};
    QTest::newRow("Shift alone, as the window system sends it")
        << Qt::Key_Shift << Qt::KeyboardModifiers() << QString() << QStringList{down(Qt::Key_Shift)};
    QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers() << u"\r"_s
                           << QStringList{down(Qt::Key_Return), character(u"\r"_s)};
    QTest::newRow("Ctrl+V") << Qt::Key_V << Qt::KeyboardModifiers(Qt::ControlModifier) << u"\x16"_s
                            << QStringList{down(Qt::Key_V), character(u"\x16"_s)};
    // Here the event carries no text and a character is still expected, with its text empty. The
    // Delete row is the reverse: it carries text but expects no character. Text alone therefore
    // does not decide.
    QTest::newRow("Backspace without text still types a character")
        << Qt::Key_Backspace << Qt::KeyboardModifiers() << QString()
        << QStringList{down(Qt::Key_Backspace), character(QString())};
    QTest::newRow("Delete types none")
        << Qt::Key_Delete << Qt::KeyboardModifiers() << u"\x7f"_s << QStringList{down(Qt::Key_Delete)};
}

void TestForm::keyPreviewRaisesKeyDownThenCharacter()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(QStringList, events);
    ProbeForm form;
    form.preview();
    form.show();
    // Built by hand so that the row controls the text exactly; QTest::keyClick would derive it
    // from the key.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // Delivery is synchronous and goes straight to the form, so the list is complete on return and
    // no wait for an active window is needed.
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
    // Letter a is consumed by the line edit, while Up is ignored and travels on to the parent.
    // Between them they show that a key passing the window twice is previewed only once.
    QTest::keyClick(form.entry, Qt::Key_A);
    QTest::keyClick(form.entry, Qt::Key_Up); // the line edit ignores it: it comes back to the window
    // The window saw each key once, first; the entry then had it too.
    QCOMPARE(form.events, (QStringList{down(Qt::Key_A), character(u"a"_s), down(Qt::Key_Up)}));
    QCOMPARE(form.entryKeys, (QList<int>{Qt::Key_A, Qt::Key_Up}));
    QCOMPARE(form.entry->text(), u"a"_s);
}

void TestForm::terminationInKeyDownSkipsTheCharacter()
{
    FakeToolkit fake;
    ProbeForm form;
    form.preview();
    form.terminateOnEsc();
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(fake.terminations, 1);
    // One entry alone: the key-down was recorded, and the character step that would normally
    // follow Esc did not run.
    QCOMPARE(form.events, QStringList{down(Qt::Key_Escape)});
    // Termination goes through the toolkit and must not raise a close event on the form as a side
    // effect.
    QCOMPARE(form.closes, 0);
}

void TestForm::closingRaisesOneCloseEvent()
{
    ProbeForm form;
    form.show();
    // close() returns true only if the close event was accepted, so this also covers the answer of
    // the base handler.
    QVERIFY(form.close());
    QCOMPARE(form.closes, 1);
    QVERIFY(!form.isVisible());
}

void TestForm::failedResultWriteIsShown()
{
    FakeToolkit fake;
    WorkingDirectory dir;
    // A folder already holding the name result.log makes it impossible to open a file of that name
    // for writing.
    QVERIFY(QDir(dir.path()).mkdir(u"result.log"_s));
    ProbeForm form;
    QVERIFY(!form.write(u"yes"_s));
    QCOMPARE(fake.messages.size(), 1);
    // The message has to name the full path, in the separators of the platform, so that the user
    // can find the obstacle.
    QVERIFY2(fake.messages.first().contains(QDir::toNativeSeparators(dir.filePath(u"result.log"_s))),
             qPrintable(fake.messages.first()));
}

namespace {
// Holds captions that are tight for their boxes, one of them in a font family that does not exist,
// to test fallback and fitting together.
class LabelForm : public Form
{
public:
    LabelForm() : Form(u"Labels"_s, 4035, 2790)
    {
        label = addLabel(u"What would you like to do?"_s, {120, 120, 3855, 375},
                         {Qt::AlignHCenter, false, u"No Such Font Family"_s, 13.5, false});
        // 615 twips are 41 pixels, a narrow space for seven digits with no blank at which to wrap.
        longWord = addLabel(u"1234567"_s, {120, 600, 615, 315});
        button = addButton(u"Draw the map now"_s, {120, 1200, 1335, 375});
    }
    QLabel *label;
    QLabel *longWord;
    QPushButton *button;
};
} // namespace

void TestForm::missingFontFallsBackAndCaptionsFit()
{
    LabelForm form;
    QVERIFY(form.label->font().family() != u"No Such Font Family"_s);
    const QFontMetrics metrics(form.label->font());
    // Lays the caption out with word wrap in the label's own area. The result may be larger than
    // that area, which is how text that does not fit is detected.
    const QRect needed =
        metrics.boundingRect(form.label->contentsRect(), Qt::TextWordWrap, form.label->text());
    QVERIFY(needed.width() <= form.label->contentsRect().width());
    QVERIFY(needed.height() <= form.label->contentsRect().height());
    // A word is never broken inside: it fits one line whole.
    QVERIFY2(
        QFontMetricsF(form.longWord->font()).horizontalAdvance(form.longWord->text()) <=
            form.longWord->contentsRect().width(),
        qPrintable(u"%1 pt: %2 > %3"_s.arg(form.longWord->font().pointSizeF())
                       .arg(QFontMetricsF(form.longWord->font()).horizontalAdvance(form.longWord->text()))
                       .arg(form.longWord->contentsRect().width())));
    // The comparison is strict, unlike the one for the label: the button's caption must leave some
    // width over.
    QVERIFY2(QFontMetrics(form.button->font()).horizontalAdvance(form.button->text()) < form.button->width(),
             qPrintable(u"%1 pt: %2 >= %3"_s.arg(form.button->font().pointSizeF())
                            .arg(QFontMetrics(form.button->font()).horizontalAdvance(form.button->text()))
                            .arg(form.button->width())));
}

void TestForm::captionsAndMessagesAreNeverMarkup()
{
    LabelForm form;
    form.show();
    // Contains a tag pair that automatic format detection could take for rich text, which would
    // hide the tags from the reader.
    const QString typed = u"/tmp/a<i>b</i>/data.txt not found"_s;
    form.label->setText(typed);
    QCOMPARE(form.label->textFormat(), Qt::PlainText);

    // The real message box, answered as soon as it is up.
    QString shownText;
    // Starts at a value other than the expected one, so the check fails if the callback never
    // reads the box.
    Qt::TextFormat shownFormat = Qt::AutoText;
    // The timer has to be armed before showMessage, which blocks in the box's own event loop; the
    // callback runs inside that loop and closes the box.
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

// What is done to a window with a text box and two buttons before its controls are walked.
enum class AccessibilityCase {
    Nothing,
    LabelTheEntry,
    // The caption changes after the label is tied to the box, so a name copied once at that moment
    // would be out of date.
    LabelThenRecaption,
    // The box gets a name but no label, and that still counts as a fault.
    NameTheEntryByHand,
    RenameAButton,
    AddABareControl
};

void TestForm::assistiveToolsReadCaptionsAndLabels_data()
{
    QTest::addColumn<AccessibilityCase>("change");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("faulty");

    using Case = AccessibilityCase;
    const QString probe = u"probe: Probe"_s;
    const QString ok = u"ok: send"_s;
    const QString quit = u"quit: Quit"_s;
    // Names are listed in walk order as "object name: accessible name", window first. The last
    // column holds the object names of the controls at fault.
    QTest::newRow("a text box without a label has no name")
        << Case::Nothing << QStringList{probe, u"entry: "_s, ok, quit} << QStringList{u"entry"_s};
    QTest::newRow("a labelled text box is named by its label")
        << Case::LabelTheEntry << QStringList{probe, u"entry: Value"_s, ok, quit} << QStringList{};
    QTest::newRow("the name follows the label's caption")
        << Case::LabelThenRecaption << QStringList{probe, u"entry: Number"_s, ok, quit} << QStringList{};
    QTest::newRow("a text box named other than by a label")
        << Case::NameTheEntryByHand << QStringList{probe, u"entry: box"_s, ok, quit}
        << QStringList{u"entry"_s};
    // The entry is labelled in this row too, which leaves the button as the single fault.
    QTest::newRow("a button named other than by its caption")
        << Case::RenameAButton << QStringList{probe, u"entry: Value"_s, u"ok: go"_s, quit}
        << QStringList{u"ok"_s};
    QTest::newRow("a control of another kind without a name")
        << Case::AddABareControl << QStringList{probe, u"entry: Value"_s, ok, quit, u"bare: "_s}
        << QStringList{u"bare"_s};
}

void TestForm::assistiveToolsReadCaptionsAndLabels()
{
    QFETCH(AccessibilityCase, change);
    QFETCH(QStringList, names);
    QFETCH(QStringList, faulty);
    ProbeForm form;
    form.setObjectName(u"probe"_s);
    form.entry->setObjectName(u"entry"_s);
    form.ok->setObjectName(u"ok"_s);
    form.quit->setObjectName(u"quit"_s);
    // Two cases leave the entry without a label; in the others it has one, so that the entry adds
    // no fault of its own.
    if (change != AccessibilityCase::Nothing && change != AccessibilityCase::NameTheEntryByHand) {
        QLabel *label = form.labelEntry(u"Value"_s);
        if (change == AccessibilityCase::LabelThenRecaption)
            label->setText(u"Number"_s);
    }
    switch (change) {
    case AccessibilityCase::NameTheEntryByHand: form.entry->setAccessibleName(u"box"_s); break;
    case AccessibilityCase::RenameAButton: form.ok->setAccessibleName(u"go"_s); break;
    case AccessibilityCase::AddABareControl: {
        // Inside a plain holder, which the walk looks into.
        auto *holder = new QWidget(&form);
        auto *bare = new QSlider(holder);
        bare->setObjectName(u"bare"_s);
        break;
    }
    default: break;
    }
    form.show();

    const rcx::testing::AccessibleControls walked = rcx::testing::walkAccessibleControls(&form);
    QCOMPARE(walked.names, names);
    QStringList faultyNames;
    // Takes the second space-separated word of each fault, which is the object name; the full text
    // is kept for the failure message.
    for (const QString &fault : walked.faults)
        faultyNames.append(fault.section(u' ', 1, 1));
    QVERIFY2(faultyNames == faulty, qPrintable(walked.faults.join(u'\n')));
}

// Creates a full QApplication, which widgets need before the first of them is constructed.
QTEST_MAIN(TestForm)
#include "test_form.moc"
