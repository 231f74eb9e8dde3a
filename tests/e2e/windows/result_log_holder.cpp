// Holds a file open as a virus scanner, an indexer or a host does: for
// reading, sharing read and write (not delete), or only reading (as .NET's
// File.ReadAllText does, so that no writer may open it: SHARING "read"), for
// a number of milliseconds. It writes "held" into the ready file once the
// file is open (or "failed CODE").
//   result_log_holder FILE MILLISECONDS READY_FILE [read-write|read]
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const bool readOnly = argc == 5 && std::wcscmp(argv[4], L"read") == 0;
    if (argv == nullptr || argc < 4 || argc > 5 ||
        (argc == 5 && !readOnly && std::wcscmp(argv[4], L"read-write"))) {
        std::fputs("usage: result_log_holder FILE MILLISECONDS READY_FILE [read-write|read]\n", stderr);
        return 2;
    }
    const DWORD sharing = readOnly ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE file =
        CreateFileW(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    FILE *ready = _wfopen(argv[3], L"w");
    if (ready == nullptr)
        return 1;
    if (file == INVALID_HANDLE_VALUE)
        std::fprintf(ready, "failed %lu\n", error);
    else
        std::fputs("held\n", ready);
    std::fclose(ready);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    Sleep(DWORD(std::wcstoul(argv[2], nullptr, 10)));
    CloseHandle(file);
    return 0;
}
