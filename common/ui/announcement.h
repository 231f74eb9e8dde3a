#pragma once

#include <QString>

class QWidget;

namespace rcx {

// Has a screen reader speak these words now, on behalf of the control, as it
// speaks a message box: for what the window tells only by a beep or a label
// out of the focus. Where Qt carries announcements to the screen reader (Qt
// 6.8 on) they go as one, interrupting what it was saying, so the newest
// words of quick keys are heard; an older Qt has no event that carries words,
// and raises the control's alert, whose name or description the caller
// made hold them.
void announce(QWidget *control, const QString &words);

} // namespace rcx
