#include "command_line.h"
#include "keyboard_window.h"
#include "runtime_folder.h"

#include <QApplication>

namespace {

constexpr char kUsage[] = "Keyboard remote for the RCX brick: reads no file; every key replaces\n"
                          "result.log in the working directory with its order word (the arrows: up,\n"
                          "down, left, right; \".\": stop; Esc: -1, and the program ends; any other key:\n"
                          "an empty line).\n";

} // namespace

int main(int argc, char *argv[])
{
    // Answered before the application object exists, which needs a display.
    if (const auto exitCode = rcx::answerCommandLine(argc, argv, "keyboard", kUsage))
        return *exitCode;
    rcx::StartupRuntimeFolder runtimeFolder;
    QApplication app(argc, argv);
    runtimeFolder.release();
    rcx::keyboard::KeyboardWindow window;
    window.show();
    return app.exec();
}
