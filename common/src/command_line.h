#pragma once

#include <cstdio>
#include <optional>

namespace rcx {

// The host starts every program without arguments. A person who runs one in
// a terminal may ask it --help or --version: the answer goes to standard
// output before any window or application object exists, so it needs no
// display. The usage text says what the program does and where it reads and
// writes. The exit code comes back for an answered question (0; 1 when the
// answer could not be written, said on the error stream); nothing otherwise,
// and the program starts as ever, every argument going on to Qt.
std::optional<int> answerCommandLine(int argc, const char *const argv[], const char *program,
                                     const char *usage, std::FILE *out = stdout, std::FILE *err = stderr);

// The version of the suite, which every program shares.
const char *suiteVersion();

} // namespace rcx
