/*
 * Passes the window class, program name and usage text to the shared runner and returns its result
 * as exit code.
 */
#include "program_runner.h"
#include "sample_window.h"

namespace {

constexpr char kUsage[] = "The smallest program of the result contract. Reads no file. Its button\n"
                          "writes \"yes\" to result.log in the working directory.\n";

} // namespace

int main(int argc, char *argv[])
{
    return rcx::runProgram<rcx::sample::SampleWindow>(argc, argv, "sample", kUsage);
}
