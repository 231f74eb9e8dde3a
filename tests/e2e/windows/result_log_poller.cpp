// Polls a file the way a Windows host reads its result: open for reading, read
// it whole, close, wait, over and over, until a stop file appears. What the
// host makes of each read depends on how it reads (STYLE, "whole" unless
// given):
//   whole       sharing read and write (C's fopen, VB's Open): the bytes read
//   first-line  sharing read and write: the bytes up to and with the first LF
//               (C's fgets, VB's Line Input with its line end)
//   trimmed     sharing reading only, so that no writer may have the file
//               open meanwhile (.NET's File.ReadAllText): the bytes without
//               the blanks, tabs, CRs and LFs at either end (.NET's Trim(),
//               Python's strip(); a zero byte is no blank to either)
// Every content seen so and every failed open or read is recorded in order
// (repeats counted on one line) in a report file:
//   content COUNT HEX       COUNT reads in a row gave the bytes HEX
//   open-failed COUNT CODE  COUNT opens in a row failed with Windows error CODE
//   read-failed COUNT CODE  COUNT reads in a row failed with Windows error CODE
//   reads N                 the opens tried in all
//   result_log_poller FILE INTERVAL_MS STOP_FILE REPORT_FILE [STYLE]
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Run {
    std::string kind; // "content", "open-failed" or "read-failed"
    std::string what; // the bytes in hex, or the error code
    long count = 0;
};

void record(std::vector<Run> &runs, const std::string &kind, const std::string &what)
{
    if (!runs.empty() && runs.back().kind == kind && runs.back().what == what) {
        ++runs.back().count;
        return;
    }
    runs.push_back({kind, what, 1});
}

std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text.empty() ? std::string("-") : text;
}

enum class Style { Whole, FirstLine, Trimmed };

std::string trimmed(const std::string &bytes)
{
    static const char blanks[] = " \t\r\n";
    const std::size_t first = bytes.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return bytes.substr(first, bytes.find_last_not_of(blanks) - first + 1);
}

std::string seenAs(Style style, const std::string &bytes)
{
    switch (style) {
    case Style::FirstLine:
        return bytes.substr(0, bytes.find('\n') == std::string::npos ? bytes.size() : bytes.find('\n') + 1);
    case Style::Trimmed: return trimmed(bytes);
    case Style::Whole: break;
    }
    return bytes;
}

// One read as a host makes it: the whole file through one handle.
void readOnce(const wchar_t *path, Style style, std::vector<Run> &runs)
{
    const DWORD sharing = style == Style::Trimmed ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE file =
        CreateFileW(path, GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        record(runs, "open-failed", std::to_string(GetLastError()));
        return;
    }
    std::string content;
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            record(runs, "read-failed", std::to_string(GetLastError()));
            CloseHandle(file);
            return;
        }
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    CloseHandle(file);
    record(runs, "content", hex(seenAs(style, content)));
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring styleName = argc == 6 ? argv[5] : L"whole";
    const Style style = styleName == L"first-line" ? Style::FirstLine
                        : styleName == L"trimmed"  ? Style::Trimmed
                                                   : Style::Whole;
    if (argv == nullptr || argc < 5 || argc > 6 || (style == Style::Whole && styleName != L"whole")) {
        std::fputs(
            "usage: result_log_poller FILE INTERVAL_MS STOP_FILE REPORT_FILE [whole|first-line|trimmed]\n",
            stderr);
        return 2;
    }
    const DWORD interval = DWORD(std::wcstoul(argv[2], nullptr, 10));
    std::vector<Run> runs;
    long reads = 0;
    while (GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES) {
        readOnce(argv[1], style, runs);
        ++reads;
        Sleep(interval);
    }
    FILE *report = _wfopen(argv[4], L"w");
    if (report == nullptr)
        return 1;
    for (const Run &run : runs)
        std::fprintf(report, "%s %ld %s\n", run.kind.c_str(), run.count, run.what.c_str());
    std::fprintf(report, "reads %ld\n", reads);
    return std::fclose(report) == 0 ? 0 : 1;
}
