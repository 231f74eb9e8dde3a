#include "every_window.h"
#include "fake_toolkit.h"
#include "window_test.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using rcx::testing::FakeToolkit;

namespace {

// Counts the paints of every widget of the application, by widget.
class PaintCounter : public QObject
{
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    PaintCounter(const PaintCounter &) = delete;
    PaintCounter &operator=(const PaintCounter &) = delete;

    QMap<QString, int> paints;
    int textBoxPaints = 0;
    int windowPaints = 0;
    int otherPaints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        const auto *widget = static_cast<QWidget *>(watched);
        ++paints[widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                : widget->objectName()];
        if (qobject_cast<const QLineEdit *>(widget))
            ++textBoxPaints;
        else if (widget->isWindow())
            ++windowPaints;
        else
            ++otherPaints;
        return false;
    }
};

QString described(const QMap<QString, int> &paints)
{
    QStringList parts;
    for (auto it = paints.cbegin(); it != paints.cend(); ++it)
        parts.append(u"%1 %2 times"_s.arg(it.key()).arg(it.value()));
    return parts.join(u", "_s);
}

} // namespace

// A window nobody touches paints nothing but its text cursor's blink: no
// control animates for ever (on Windows' own platform and style, the default
// button's pulse did, some 30 times a second, and the window behind it).
class TestIdleWindows : public QObject
{
    Q_OBJECT

public:
    static void initMain() { rcx::testing::useOffscreenPlatform(); }

private Q_SLOTS:
    void idleWindowPaintsNothing_data();
    void idleWindowPaintsNothing();
};

void TestIdleWindows::idleWindowPaintsNothing_data()
{
    addEveryWindow();
    // The box a window shows (plotwell's for a missing datalog.dat), once the window is made.
    QTest::newRow("message box") << WindowMaker([] {
        const rcx::sample::SampleWindow window;
        return std::unique_ptr<QWidget>(
            new QMessageBox(QMessageBox::NoIcon, u"plotwell"_s, u"datalog.dat not found"_s, QMessageBox::Ok));
    });
}

void TestIdleWindows::idleWindowPaintsNothing()
{
    QFETCH(WindowMaker, make);
    FakeToolkit fake;
    rcx::testing::WorkingDirectory dir;
    const std::unique_ptr<QWidget> window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::qWait(1000); // the start: plotwell's load, the first paints
    PaintCounter counter;
    QTest::qWait(2000);
    // The text cursor blinks twice a second, and the window behind the text
    // box paints with it: at most five of each in two seconds, nothing else.
    const QString paints = described(counter.paints);
    QVERIFY2(counter.textBoxPaints <= 5, qPrintable(paints));
    QVERIFY2(counter.windowPaints <= counter.textBoxPaints, qPrintable(paints));
    QVERIFY2(counter.otherPaints == 0, qPrintable(paints));
}

int main(int argc, char *argv[])
{
    TestIdleWindows::initMain();
    QApplication application(argc, argv);
    TestIdleWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_idle_windows.moc"
