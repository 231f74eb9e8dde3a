#include "command_line.h"
#include "runtime_folder.h"
#include "sample_window.h"

#include <QApplication>

namespace {

constexpr char kUsage[] = "The smallest program of the result contract. Reads no file. Its button\n"
                          "writes \"yes\" to result.log in the working directory.\n";

} // namespace

int main(int argc, char *argv[])
{
    // Answered before the application object exists, which needs a display.
    if (const auto exitCode = rcx::answerCommandLine(argc, argv, "sample", kUsage))
        return *exitCode;
    rcx::StartupRuntimeFolder runtimeFolder;
    QApplication app(argc, argv);
    runtimeFolder.release();
    rcx::sample::SampleWindow window;
    window.show();
    return app.exec();
}
