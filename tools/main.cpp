/*
 * Passes the window type, a short program name and the usage text to the shared runner, whose
 * return value becomes the exit status.
 */
#include "program_runner.h"
#include "tools_window.h"

namespace {

constexpr char kUsage[] = "Asks which maintenance action to perform on the RCX brick. Reads no file.\n"
                          "Its buttons write to result.log in the working directory: 1 download the\n"
                          "firmware, 2 clear the memory, 3 turn the brick off.\n";

} // namespace

int main(int argc, char *argv[])
{
    return rcx::runProgram<rcx::tools::ToolsWindow>(argc, argv, "tools", kUsage);
}
