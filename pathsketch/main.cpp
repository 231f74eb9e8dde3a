#include "command_line.h"
#include "pathsketch_window.h"
#include "runtime_folder.h"

#include <QApplication>

namespace {

constexpr char kUsage[] = "Draws the path a robot drove, by dead reckoning, at the magnification and\n"
                          "turning rate typed in its window.\n"
                          "Reads data.txt beside the executable. Quit or Esc writes \"end\" to result.log\n"
                          "beside the executable.\n";

} // namespace

int main(int argc, char *argv[])
{
    // Answered before the application object exists, which needs a display.
    if (const auto exitCode = rcx::answerCommandLine(argc, argv, "pathsketch", kUsage))
        return *exitCode;
    rcx::StartupRuntimeFolder runtimeFolder;
    QApplication app(argc, argv);
    runtimeFolder.release();
    rcx::pathsketch::PathsketchWindow window;
    window.show();
    return app.exec();
}
