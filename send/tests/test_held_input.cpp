/*
 * Checks that keys and clicks meant for one window can be kept back and later delivered in the
 * order they came. Each test builds its own window and turns holding on before it feeds in input;
 * two of them then turn holding off and call replay(), which is what delivers the waiting input. A
 * click during a replay may turn holding on again, and input to another window passes straight
 * through.
 */
#include "held_input.h"
#include "window_test.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using rcx::send::HeldInput;

// A window with an entry and a button, as send's window holds them.
class HeldInputTest : public QObject
{
    Q_OBJECT
public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void keysAndClicksWaitAndComeInOrder();
    void aReplayedKeyThatHoldsAgainKeepsTheRestWaiting();
    void otherWindowsAreNotHeld();
};

namespace {

struct Window {
    // Declared first because the members below take it as parent; it deletes them when it goes, so
    // none is deleted by hand.
    QWidget widget;
    QLineEdit *entry = new QLineEdit(&widget);
    QPushButton *button = new QPushButton(u"send"_s, &widget);
    HeldInput *held = new HeldInput(&widget);
    QStringList seen; // the entry's text at each click

    Window()
    {
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(entry);
        layout->addWidget(button);
        // Connected before any slot a test adds. Qt runs slots in the order of connection, so the
        // text is noted before a test's own slot turns holding on.
        QObject::connect(button, &QPushButton::clicked, &widget, [this] { seen.append(entry->text()); });
        widget.show();
    }
};

} // namespace

void HeldInputTest::keysAndClicksWaitAndComeInOrder()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
    window.held->setHolding(true);
    QTest::keyClicks(window.entry, u"12"_s);
    QTest::mouseClick(window.button, Qt::LeftButton);
    QTest::keyClicks(window.entry, u"3"_s);
    QCOMPARE(window.entry->text(), QString());
    QVERIFY(window.seen.isEmpty());

    window.held->setHolding(false);
    window.held->replay();
    QCOMPARE(window.seen, QStringList{u"12"_s}); // the click came between the 2 and the 3
    QCOMPARE(window.entry->text(), u"123"_s);
    window.held->replay(); // nothing twice
    QCOMPARE(window.entry->text(), u"123"_s);
}

void HeldInputTest::aReplayedKeyThatHoldsAgainKeepsTheRestWaiting()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
    QObject::connect(window.button, &QPushButton::clicked, window.held,
                     [&] { window.held->setHolding(true); });
    window.held->setHolding(true);
    QTest::keyClicks(window.entry, u"4"_s);
    QTest::mouseClick(window.button, Qt::LeftButton);
    QTest::keyClicks(window.entry, u"5"_s);
    window.held->setHolding(false);
    // Delivers the 4, then the click, whose slot turns holding on inside this very call; replay()
    // has to notice that between two events and keep the 5.
    window.held->replay();
    QCOMPARE(window.seen, QStringList{u"4"_s});
    QCOMPARE(window.entry->text(), u"4"_s); // the 5 waits for what the click asked for
    window.held->setHolding(false);
    window.held->replay();
    QCOMPARE(window.entry->text(), u"45"_s);
}

void HeldInputTest::otherWindowsAreNotHeld()
{
    Window window;
    QLineEdit other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    window.held->setHolding(true);
    QTest::keyClicks(&other, u"7"_s);
    QCOMPARE(other.text(), u"7"_s);
}

QTEST_MAIN(HeldInputTest)
#include "test_held_input.moc"
