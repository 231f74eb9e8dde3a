#pragma once

class QWidget;

namespace rcx::bench {

// Once `widget` has painted while `ready()` holds, prints the monotonic clock
// in nanoseconds ("painted NS") and ends the program normally, so the runner
// can take the time from its own start and the peak memory at exit.
void reportFirstPaint(QWidget *widget, bool (*ready)() = nullptr);

} // namespace rcx::bench
