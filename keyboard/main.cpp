/*
 * Starts the keyboard remote by handing its window class, program name and usage text to the
 * shared runProgram, whose result becomes the exit code.
 */
#include "keyboard_window.h"
#include "program_runner.h"

namespace {

constexpr char kUsage[] = "Keyboard remote for the RCX brick: reads no file; every key replaces\n"
                          "result.log in the working directory with its order word (the arrows: up,\n"
                          "down, left, right; \".\": stop; Esc: -1, and the program ends; any other key:\n"
                          "an empty line).\n";

} // namespace

int main(int argc, char *argv[])
{
    return rcx::runProgram<rcx::keyboard::KeyboardWindow>(argc, argv, "keyboard", kUsage);
}
