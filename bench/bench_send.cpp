#include "pseudo_terminal.h"
#include "send_window.h"
#include "window_test.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// From the click on "send" to the port closed again, with a tower that echoes
// at once. A pseudo-terminal does not pace bytes at 2400 baud, so this is
// send's own cost: opening, writing, reading the echo back, closing and
// showing the number. BeyondEchoUs is the part of it after the echo came in.
void SendClickToPortClosed(benchmark::State &state)
{
    using namespace Qt::StringLiterals;
    const rcx::testing::WorkingDirectory dir;
    rcx::send::testing::PseudoTerminal pty(rcx::send::testing::Peer::Tower);
    if (!pty.isOpen()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    rcx::send::SendWindow window(pty.slavePath());
    window.show();
    QApplication::processEvents();
    auto *entry = window.findChild<QLineEdit *>(u"Text1"_s);
    auto *sendButton = window.findChild<QPushButton *>(u"Command1"_s);
    auto *lastSent = window.findChild<QLabel *>(u"Label1(2)"_s);
    double beyondEchoUs = 0;
    for (auto _ : state) {
        entry->setText(u"42"_s);
        const Clock::time_point clicked = Clock::now();
        sendButton->click(); // returns once the port is closed
        const Clock::time_point closed = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(closed - clicked).count());
        beyondEchoUs += std::chrono::duration<double, std::micro>(closed - pty.lastEchoAt()).count();
        if (!entry->text().isEmpty() || lastSent->text() != u"42"_s || pty.read(9).size() != 9) {
            state.SkipWithError("the tower's echo was not taken");
            break;
        }
    }
    state.counters["BeyondEchoUs"] = benchmark::Counter(beyondEchoUs, benchmark::Counter::kAvgIterations);
    window.hide();
}
BENCHMARK(SendClickToPortClosed)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
