#include "command_line.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace rcx {
namespace {

enum class Question { None, Help, Version };

// The first --help or --version anywhere on the line; any other argument is not ours.
Question questionAsked(int argc, const char *const argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0)
            return Question::Help;
        if (std::strcmp(argv[i], "--version") == 0)
            return Question::Version;
    }
    return Question::None;
}

} // namespace

const char *suiteVersion()
{
    return SUITE_VERSION;
}

std::optional<int> answerCommandLine(int argc, const char *const argv[], const char *program,
                                     const char *usage, std::FILE *out, std::FILE *err)
{
    const Question question = questionAsked(argc, argv);
    if (question == Question::None)
        return std::nullopt;

    std::string answer = std::string(program) + ' ';
    if (question == Question::Version) {
        answer += suiteVersion();
        answer += '\n';
    } else {
        answer = "Usage: " + answer + "[--help | --version]\n" + usage +
                 "Started without arguments, as the host application starts it, it shows its window.\n";
    }
    errno = 0;
    const bool written = std::fputs(answer.c_str(), out) >= 0 && std::fflush(out) == 0;
    if (written)
        return 0;
    const char *reason = errno != 0 ? std::strerror(errno) : "write error";
    std::fprintf(err, "%s: the answer could not be written to standard output: %s\n", program, reason);
    return 1;
}

} // namespace rcx
