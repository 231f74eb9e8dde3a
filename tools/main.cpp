#include "command_line.h"
#include "runtime_folder.h"
#include "tools_window.h"

#include <QApplication>

namespace {

constexpr char kUsage[] = "Asks which maintenance action to perform on the RCX brick. Reads no file.\n"
                          "Its buttons write to result.log in the working directory: 1 download the\n"
                          "firmware, 2 clear the memory, 3 turn the brick off.\n";

} // namespace

int main(int argc, char *argv[])
{
    // Answered before the application object exists, which needs a display.
    if (const auto exitCode = rcx::answerCommandLine(argc, argv, "tools", kUsage))
        return *exitCode;
    rcx::StartupRuntimeFolder runtimeFolder;
    QApplication app(argc, argv);
    runtimeFolder.release();
    rcx::tools::ToolsWindow window;
    window.show();
    return app.exec();
}
