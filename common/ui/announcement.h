#pragma once

#include <QString>

class QWidget;

namespace rcx {

// What announce() does where Qt has no announcements (before Qt 6.8, as on
// Debian 12 and the Windows build): no event of an older Qt carries words
// (its alert only plays the system's alert sound on Windows).
enum class WithoutAnnouncements {
    SayNothing,
    // The words become the control's description: a screen reader speaks a
    // change of the description of the control in focus.
    DescribeControl,
};

// Has a screen reader speak these words now, on behalf of the control, for
// what the window tells only by a beep or a label out of the focus. Where Qt
// carries announcements (Qt 6.8 on) they go as one, interrupting what the
// screen reader was saying, so the newest words of quick keys are heard.
void announce(QWidget *control, const QString &words,
              WithoutAnnouncements older = WithoutAnnouncements::SayNothing);

} // namespace rcx
