// Polls a file the way a Windows host reads its result: open for reading,
// sharing read and write, read it whole, close, wait, over and over, until a
// stop file appears. Every content read and every failed open or read is
// recorded in order (repeats counted on one line) in a report file:
//   content COUNT HEX       COUNT reads in a row gave the bytes HEX
//   open-failed COUNT CODE  COUNT opens in a row failed with Windows error CODE
//   read-failed COUNT CODE  COUNT reads in a row failed with Windows error CODE
//   reads N                 the opens tried in all
//   result_log_poller FILE INTERVAL_MS STOP_FILE REPORT_FILE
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

// One read as a host makes it: the whole file through one handle.
void readOnce(const wchar_t *path, std::vector<Run> &runs)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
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
    record(runs, "content", hex(content));
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 5) {
        std::fputs("usage: result_log_poller FILE INTERVAL_MS STOP_FILE REPORT_FILE\n", stderr);
        return 2;
    }
    const DWORD interval = DWORD(std::wcstoul(argv[2], nullptr, 10));
    std::vector<Run> runs;
    long reads = 0;
    while (GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES) {
        readOnce(argv[1], runs);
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
