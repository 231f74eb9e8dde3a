#include "command_line.h"

#include <cerrno>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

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

#ifdef _WIN32
// True when the handle leads somewhere: a file, a pipe or a console.
bool handleLeadsSomewhere(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A stream onto the console the process is attached to; null without one.
std::FILE *consoleStream()
{
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return nullptr;
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(console), _O_TEXT);
    if (descriptor < 0) {
        CloseHandle(console);
        return nullptr;
    }
    std::FILE *stream = _fdopen(descriptor, "w");
    if (!stream)
        _close(descriptor);
    return stream;
}

// The programs are window programs: started from a command prompt they get
// no standard handles, and the answer would go nowhere. It goes to the
// console of the prompt they were started from instead; output redirected to
// a file or a pipe is kept as it is.
void reachStartingConsole(std::FILE *&out, std::FILE *&err)
{
    const bool outputLeads = handleLeadsSomewhere(STD_OUTPUT_HANDLE);
    const bool errorLeads = handleLeadsSomewhere(STD_ERROR_HANDLE);
    if (outputLeads && errorLeads)
        return;
    // Access denied: the process has a console already (wine gives it the prompt's).
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED)
        return;
    std::FILE *console = consoleStream();
    if (!console)
        return;
    if (!outputLeads)
        out = console;
    if (!errorLeads)
        err = console;
}
#endif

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
#ifdef _WIN32
    if (out == stdout)
        reachStartingConsole(out, err);
#endif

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
