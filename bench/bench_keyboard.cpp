#include "keyboard_window.h"
#include "window_test.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

namespace {

// From the key event reaching the window to result.log replaced and the
// status line repainted.
void KeyboardKeyToResultFile(benchmark::State &state)
{
    const rcx::testing::WorkingDirectory dir;
    rcx::keyboard::KeyboardWindow window;
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(&window, &press);
    }
    window.hide();
}
BENCHMARK(KeyboardKeyToResultFile)->Unit(benchmark::kMicrosecond);

} // namespace
