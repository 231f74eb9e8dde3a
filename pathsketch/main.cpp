/*
 * Starts the path sketch program by handing its window class, name and usage text to the shared
 * runner, whose result becomes the exit code.
 */
#include "pathsketch_window.h"
#include "program_runner.h"

namespace {

constexpr char kUsage[] = "Draws the path a robot drove, by dead reckoning, at the magnification and\n"
                          "turning rate typed in its window.\n"
                          "Reads data.txt beside the executable. Quit or Esc writes \"end\" to result.log\n"
                          "beside the executable.\n";

} // namespace

int main(int argc, char *argv[])
{
    return rcx::runProgram<rcx::pathsketch::PathsketchWindow>(argc, argv, "pathsketch", kUsage);
}
