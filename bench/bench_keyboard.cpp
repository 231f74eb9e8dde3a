#include "keyboard_form.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// From the key event reaching the window to result.log replaced and the
// status line repainted.
void KeyboardKeyToResultFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    rcx::keyboard::frmkeyboard window;
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(&window, &press);
    }
    window.hide();
    QDir::setCurrent(previous);
}
BENCHMARK(KeyboardKeyToResultFile)->Unit(benchmark::kMicrosecond);

} // namespace
