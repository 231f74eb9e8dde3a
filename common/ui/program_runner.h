#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace rcx {

// What every program's main() does: answers --help and --version (before the
// application object exists, which needs a display), makes the process-wide
// choices below, makes the application, shows the program's one window and
// runs until the window closes or endProgramNow() ends the program. The usage
// text says what the program does and where it reads and writes.
int runProgram(int argc, char *argv[], const char *program, const char *usage,
               const std::function<std::unique_ptr<QWidget>()> &makeWindow);

template <typename Window> int runProgram(int argc, char *argv[], const char *program, const char *usage)
{
    return runProgram(argc, argv, program, usage, [] { return std::unique_ptr<QWidget>(new Window); });
}

// Qt's file dialog stores its history, last folder and view in the user's
// settings (~/.config/QtProject.conf) whenever one is destroyed, and offers
// no option against it. The suite keeps no settings, so user-scope settings
// go to a place where no file can ever be made: a path below /dev/null.
// Made once for the whole process, before any window exists.
void keepSettingsNowhere();

// Ends the program at once, without closing its window (no unload event) and
// without handling one more event: everything the programs write is committed
// before they end, so nothing is left to flush. A program that owns the
// clipboard first hands it to the desktop's clipboard manager, so that what
// the user copied outlives the program, waiting for the manager a short while
// at most; one that owns nothing ends without waiting.
[[noreturn]] void endProgramNow();

} // namespace rcx
