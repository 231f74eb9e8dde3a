#include "command_line.h"
#include "plotwell_window.h"
#include "runtime_folder.h"

#include <QApplication>

namespace {

constexpr char kUsage[] = "Charts the datalog that the host application uploaded from the RCX brick:\n"
                          "one step line per logged variable, timer, sensor or watch.\n"
                          "Reads datalog.dat in the working directory. Quit, Enter or Esc writes\n"
                          "\"PLOTWELL.exe ended normally\" to result.log in the working directory.\n";

} // namespace

int main(int argc, char *argv[])
{
    // Answered before the application object exists, which needs a display.
    if (const auto exitCode = rcx::answerCommandLine(argc, argv, "plotwell", kUsage))
        return *exitCode;
    rcx::StartupRuntimeFolder runtimeFolder;
    QApplication app(argc, argv);
    runtimeFolder.release();
    rcx::plotwell::PlotwellWindow window;
    window.show();
    return app.exec();
}
