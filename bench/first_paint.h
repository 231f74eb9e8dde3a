#pragma once

class QWidget;

namespace rcx::bench {

// Once `widget` has painted while `ready()` holds, prints the monotonic clock
// in nanoseconds and the peak memory so far in KiB ("painted NS KIB") and ends
// the program normally, so the runner can take the time from its own start.
void reportFirstPaint(QWidget *widget, bool (*ready)() = nullptr);

} // namespace rcx::bench
