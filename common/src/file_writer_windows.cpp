// The writer on Windows. A file is replaced through Qt's save file (a new file
// beside it, renamed over it), unbuffered, every step checked. Links are
// followed here by their paths.
//
// A replace is what a host polling result.log cannot live with on Windows: the
// rename fails while the host (or a virus scanner, an indexer) has the file
// open without sharing its deletion, and just after it the host's own open
// fails with a sharing violation while the renamed file's handle is still
// open. So result.log's line goes over an existing file in place, through a
// handle that shares reading, writing and deletion and asks for no deletion
// itself, and a result.log not there yet is made by linking a whole scratch
// file to its name: a reader's open never fails because of the writer.
#include "file_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace rcx {

namespace {

// More links than this in a row are taken for a loop, as the system does.
constexpr int kMaxLinkDepth = 40;
// A program that opened the file without sharing its writing (some scanners
// do, for a moment) is waited out this often, this long each time.
constexpr int kSharingRetries = 20;
constexpr DWORD kSharingRetryMs = 5;
// An existing file longer than a line's file is replaced whole, not rewritten.
constexpr LONGLONG kInPlaceLimit = 64 * 1024;
// A reader polling without pause has the file open most of the time: the
// moments it has not are waited for this often, a millisecond apart.
constexpr int kDropRetries = 200;
// Names tried for a new file beside the target before giving up, should others hold them.
constexpr int kScratchNameAttempts = 100;

struct Destination {
    QString path;   // the regular file (existing or not) that gets replaced
    QString reason; // why nothing may be written there; empty when fine
    bool exists = false;
};

// Only the file's type is looked at, never its content: a device must not be replaced by a file.
Destination destinationOf(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; info.isSymbolicLink(); ++depth) {
        if (depth == kMaxLinkDepth)
            return {QString(), u"Too many levels of symbolic links"_s};
        info.setFile(info.symLinkTarget());
    }
    if (info.exists() && !info.isFile()) {
        if (info.filePath() == path)
            return {QString(), u"Not a regular file"_s};
        return {QString(),
                u"Links to %1, which is not a regular file"_s.arg(QDir::toNativeSeparators(info.filePath()))};
    }
    return {info.filePath(), QString(), info.exists()};
}

class Handle
{
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle()
    {
        if (isValid())
            CloseHandle(m_handle);
    }
    HANDLE get() const { return m_handle; }
    bool isValid() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

FileWrite replaceWhole(const Destination &destination, const QByteArray &content)
{
    FileWrite result;
    // Unbuffered, so that the write itself reaches the system and a full disk
    // shows here, not inside commit().
    QSaveFile file(destination.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.reason = file.errorString();
        return result;
    }
    if (file.write(content) != content.size() || !file.flush()) {
        result.reason = file.errorString();
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.reason = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

DWORD setEnd(HANDLE file, LONGLONG length)
{
    LARGE_INTEGER position = {};
    position.QuadPart = length;
    if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN) || !SetEndOfFile(file))
        return GetLastError();
    return ERROR_SUCCESS;
}

DWORD writeAt(HANDLE file, LONGLONG offset, const QByteArray &bytes)
{
    OVERLAPPED at = {};
    at.Offset = DWORD(offset & 0xFFFFFFFF);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD written = 0;
    if (!WriteFile(file, bytes.constData(), DWORD(bytes.size()), &written, &at))
        return GetLastError();
    return written == DWORD(bytes.size()) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

QByteArray readAll(HANDLE file, LONGLONG size, DWORD &error)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    OVERLAPPED at = {};
    DWORD got = 0;
    error = ReadFile(file, bytes.data(), DWORD(size), &got, &at) ? ERROR_SUCCESS : GetLastError();
    bytes.truncate(qsizetype(got));
    return bytes;
}

// Opens the existing file for the rewrite, sharing everything; a link or a
// device found there meanwhile is not written. ERROR_FILE_NOT_FOUND when the
// file is gone or is no longer a plain one: it is then replaced whole.
HANDLE openForRewrite(const QString &path, DWORD &error)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    for (int attempt = 0;; ++attempt) {
        HANDLE file =
            CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        if (error != ERROR_SHARING_VIOLATION || attempt == kSharingRetries) {
            BY_HANDLE_FILE_INFORMATION information = {};
            if (error == ERROR_SUCCESS &&
                (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
                 (information.dwFileAttributes &
                  (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))) {
                CloseHandle(file);
                error = ERROR_FILE_NOT_FOUND;
                return INVALID_HANDLE_VALUE;
            }
            return file;
        }
        Sleep(kSharingRetryMs);
    }
}

// The line over the existing file, so that a reader polling it only ever sees
// the older line, the new one, or either followed by zero bytes:
//  - a longer line first lengthens the file with zero bytes, written so that
//    a full disk shows before anything of the older line is touched (and the
//    file is cut back to its length);
//  - the line then goes over the start in one write, padded with zero bytes
//    to the older length, and the file is cut to the line and flushed.
// A failed write puts the older content back.
DWORD rewriteInPlace(HANDLE file, const QByteArray &content)
{
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file, &size))
        return GetLastError();
    DWORD error = ERROR_SUCCESS;
    const QByteArray older = readAll(file, size.QuadPart, error);
    if (error != ERROR_SUCCESS)
        return error;
    const LONGLONG length = content.size();
    if (older.size() < length) {
        error = writeAt(file, older.size(), QByteArray(qsizetype(length) - older.size(), '\0'));
        if (error != ERROR_SUCCESS) {
            setEnd(file, older.size());
            return error;
        }
    }
    error =
        writeAt(file, 0, content + QByteArray(std::max<qsizetype>(older.size() - content.size(), 0), '\0'));
    if (error == ERROR_SUCCESS)
        error = setEnd(file, length);
    if (error == ERROR_SUCCESS && !FlushFileBuffers(file))
        error = GetLastError();
    if (error != ERROR_SUCCESS && writeAt(file, 0, older) == ERROR_SUCCESS)
        setEnd(file, older.size());
    return error;
}

QString scratchPath(const QString &target)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString path = target + u'.';
    for (int i = 0; i < 6; ++i)
        path += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))]);
    return QDir::toNativeSeparators(path);
}

// A new file beside the target holding the content, under a fresh name; a
// failed write removes it.
DWORD makeScratch(const QString &target, const QByteArray &content, std::wstring &scratch)
{
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < kScratchNameAttempts && error == ERROR_FILE_EXISTS; ++attempt) {
        scratch = scratchPath(target).toStdWString();
        HANDLE file = CreateFileW(scratch.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            continue;
        }
        error = content.isEmpty() ? ERROR_SUCCESS : writeAt(file, 0, content);
        if (error == ERROR_SUCCESS && !FlushFileBuffers(file))
            error = GetLastError();
        CloseHandle(file);
        if (error != ERROR_SUCCESS)
            DeleteFileW(scratch.c_str());
        return error;
    }
    return error;
}

// Drops the scratch file's name once the result has its own. Deleting it
// would open the file for deletion, and for that moment a reader's open of
// the result (the same file) would be refused; an empty file renamed over the
// name instead removes it without that, and the system refuses it only while
// a reader has the file open, so it is tried again meanwhile. Should that
// never succeed, the name is deleted after all.
void dropScratchName(const QString &target, const std::wstring &scratch)
{
    std::wstring empty;
    if (makeScratch(target, QByteArray(), empty) == ERROR_SUCCESS) {
        for (int attempt = 0; attempt <= kDropRetries; ++attempt) {
            if (MoveFileExW(empty.c_str(), scratch.c_str(), MOVEFILE_REPLACE_EXISTING)) {
                DeleteFileW(scratch.c_str());
                return;
            }
            const DWORD error = GetLastError();
            if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
                break;
            Sleep(1);
        }
        DeleteFileW(empty.c_str());
    }
    DeleteFileW(scratch.c_str());
}

// A result file not there yet appears whole: the content goes to a scratch
// file, which then gets the result's name as a second link (on a file system
// without links, it is renamed into place).
FileWrite createLineFile(const Destination &destination, const QByteArray &content)
{
    FileWrite result;
    std::wstring scratch;
    DWORD error = makeScratch(destination.path, content, scratch);
    const std::wstring target = QDir::toNativeSeparators(destination.path).toStdWString();
    if (error == ERROR_SUCCESS) {
        if (CreateHardLinkW(target.c_str(), scratch.c_str(), nullptr)) {
            dropScratchName(destination.path, scratch);
        } else if (!MoveFileExW(scratch.c_str(), target.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            error = GetLastError();
            DeleteFileW(scratch.c_str());
        }
    }
    result.ok = error == ERROR_SUCCESS;
    if (!result.ok)
        result.reason = qt_error_string(int(error));
    return result;
}

} // namespace

FileWrite writeWholeFile(const QString &path, const QByteArray &content, InPlaceRewrite mode)
{
    FileWrite result;
    result.path = path;
    const Destination destination = destinationOf(path);
    if (!destination.reason.isEmpty()) {
        result.reason = destination.reason;
        return result;
    }
    if (mode == InPlaceRewrite::ShortLine && destination.exists) {
        DWORD error = ERROR_SUCCESS;
        const Handle file(openForRewrite(destination.path, error));
        LARGE_INTEGER size = {};
        if (file.isValid() && GetFileSizeEx(file.get(), &size) && size.QuadPart <= kInPlaceLimit) {
            error = rewriteInPlace(file.get(), content);
            result.ok = error == ERROR_SUCCESS;
            if (!result.ok)
                result.reason = qt_error_string(int(error));
            return result;
        }
        // Held without its writing shared: a replace is all that is left to try.
        if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND && error != ERROR_SHARING_VIOLATION) {
            result.reason = qt_error_string(int(error));
            return result;
        }
    }
    const FileWrite replaced = mode == InPlaceRewrite::ShortLine && !destination.exists
                                   ? createLineFile(destination, content)
                                   : replaceWhole(destination, content);
    result.ok = replaced.ok;
    result.reason = replaced.reason;
    return result;
}

QString workingDirectoryPath()
{
    return QDir::currentPath();
}

} // namespace rcx
