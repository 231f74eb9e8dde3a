// The floor: a window of plotwell's client size with one label, as plain as a
// program of the suite can be while it still draws text (so it loads the
// fonts, as every window of the suite does), and with plotwell's start
// timer: it shows, waits 10 ms, then sets its label; start to that paint.
#include "first_paint.h"
#include "twips.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
bool g_started = false;
bool started()
{
    return g_started;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(u"one label"_s);
    window.resize(rcx::twipsSize(6315, 5115));
    auto *label = new QLabel(u"Starting"_s, &window);
    label->move(8, 8);
    rcx::bench::reportFirstPaint(label, started);
    window.show();
    // Started once shown, as plotwell starts its own.
    QTimer::singleShot(10, &window, [label] {
        g_started = true;
        label->setText(u"Started"_s);
    });
    return app.exec();
}
