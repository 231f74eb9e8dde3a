/*
 * Hands the command line, the program name and the usage text to the shared runner, with
 * PlotwellWindow as the window type, and returns the runner's result as the exit code.
 */
#include "plotwell_window.h"
#include "program_runner.h"

namespace {

constexpr char kUsage[] = "Charts the datalog that the host application uploaded from the RCX brick:\n"
                          "one step line per logged variable, timer, sensor or watch.\n"
                          "Reads datalog.dat in the working directory. Quit, Enter or Esc writes\n"
                          "\"PLOTWELL.exe ended normally\" to result.log in the working directory.\n";

} // namespace

int main(int argc, char *argv[])
{
    return rcx::runProgram<rcx::plotwell::PlotwellWindow>(argc, argv, "plotwell", kUsage);
}
