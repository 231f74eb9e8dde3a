/*
 * Starts the send window through the shared runner, whose result is the exit code.
 */
#include "program_runner.h"
#include "send_window.h"

namespace {

// Text only: editing the port or line settings here does not change the link.
constexpr char kUsage[] = "Sends a message number 0 to 255 to the RCX brick over serial port 1\n"
                          "(/dev/ttyS0 on Linux, COM1 on Windows) at 2400 baud, odd parity, 8 data bits,\n"
                          "1 stop bit. Reads no file. Closing its window writes \"0\" to result.log in the\n"
                          "working directory.\n";

} // namespace

int main(int argc, char *argv[])
{
    return rcx::runProgram<rcx::send::SendWindow>(argc, argv, "send", kUsage);
}
