// The writer on Windows. A file is replaced through Qt's save file (a new file
// beside it, renamed over it), unbuffered, every step checked. Links are
// followed here by their paths.
//
// A replace is what a host polling result.log cannot live with on Windows: the
// rename fails while the host (or a virus scanner, an indexer) has the file
// open without sharing its deletion, and just after it the host's own open
// fails with a sharing violation while the renamed file's handle is still
// open. So result.log's line goes over an existing file in place, and a
// result.log not there yet is made by linking a whole scratch file to its
// name. A reader that shares no writing (.NET's File.ReadAllText) has its open
// refused while any handle with write access is open, so the one that writes
// is opened for the writes alone; and while such a reader has the file open,
// nothing can be written at all: the write says so (held) for the caller to
// try again, rather than try a rename the reader would make fail too.
#include "file_writer.h"
#include "in_place_rewrite.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace rcx {

namespace {

// More links than this in a row are taken for a loop, as the system does.
constexpr int kMaxLinkDepth = 40;
// A reader that shares no writing holds the file for well under a
// millisecond per read: opens refused by it are tried again this often, a
// millisecond apart, before the caller is told the file is held.
constexpr int kSharingRetries = 3;
// An existing file longer than a line's file is replaced whole, not rewritten.
constexpr LONGLONG kInPlaceLimit = 64 * 1024;
// Names tried for a new file beside the target before giving up, should others hold them.
constexpr int kScratchNameAttempts = 100;
constexpr DWORD kShareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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
    ~Handle() { close(); }
    HANDLE get() const { return m_handle; }
    bool isValid() const { return m_handle != INVALID_HANDLE_VALUE; }
    void close()
    {
        if (isValid())
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

FileWrite failure(DWORD error)
{
    FileWrite result;
    result.reason = qt_error_string(int(error));
    return result;
}

// What a caller says of a file another program holds: its name, as the user knows it.
FileWrite heldFailure(const Destination &destination)
{
    FileWrite result;
    result.held = true;
    result.reason = u"Another program has %1 open"_s.arg(QFileInfo(destination.path).fileName());
    return result;
}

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
    FILE_END_OF_FILE_INFO end = {};
    end.EndOfFile.QuadPart = length;
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) ? ERROR_SUCCESS
                                                                                 : GetLastError();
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

// Tries the open again a few times while a reader that shares no writing refuses it.
template <typename Open> HANDLE openShared(const Open &open, DWORD &error)
{
    for (int attempt = 0;; ++attempt) {
        HANDLE file = open();
        error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        if (error != ERROR_SHARING_VIOLATION || attempt == kSharingRetries)
            return file;
        Sleep(1);
    }
}

// Only the cheap questions: the file's full information asks for its
// volume's too, which takes wine half a millisecond.
bool isPlainFile(HANDLE file)
{
    FILE_BASIC_INFO basic = {};
    return GetFileType(file) == FILE_TYPE_DISK &&
           GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) &&
           !(basic.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

enum class Rewrite { Done, Failed, Held, NotThere, TooLong };

Rewrite refusal(DWORD error)
{
    switch (error) {
    case ERROR_SHARING_VIOLATION: return Rewrite::Held;
    case ERROR_FILE_NOT_FOUND: return Rewrite::NotThere;
    default: return Rewrite::Failed;
    }
}

// The line over the existing file, as planInPlaceRewrite() lays it out. The
// older content is read first, through a handle that only reads (which no
// reader refuses); the handle that writes is opened from it (so it is the
// same file) only for the writes and the cut. A failed write puts the older
// content back. The line is left to the system's cache, which every reader
// reads from: forcing it to the disk would keep the file from a reader that
// shares no writing many times as long.
Rewrite rewriteInPlace(const std::wstring &name, const QByteArray &content, DWORD &error)
{
    const Handle reader(openShared(
        [&name] {
            return CreateFileW(name.c_str(), GENERIC_READ, kShareEverything, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        },
        error));
    if (!reader.isValid())
        return refusal(error);
    // A link or a device found there meanwhile is not written.
    if (!isPlainFile(reader.get()))
        return Rewrite::NotThere;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(reader.get(), &size)) {
        error = GetLastError();
        return Rewrite::Failed;
    }
    if (size.QuadPart > kInPlaceLimit)
        return Rewrite::TooLong;
    const QByteArray older = readAll(reader.get(), size.QuadPart, error);
    if (error != ERROR_SUCCESS)
        return Rewrite::Failed;
    const RewritePlan plan = planInPlaceRewrite(older.size(), content);

    Handle writer(openShared(
        [&reader] { return ReOpenFile(reader.get(), GENERIC_WRITE, kShareEverything, 0); }, error));
    if (!writer.isValid())
        return refusal(error);
    for (const RewriteWrite &write : plan.writes) {
        error = writeAt(writer.get(), write.offset, write.bytes);
        if (error != ERROR_SUCCESS)
            break;
    }
    // The writes leave the file as long as the longer line: only a shorter one needs the cut.
    if (error == ERROR_SUCCESS && plan.length < older.size())
        error = setEnd(writer.get(), plan.length);
    if (error != ERROR_SUCCESS && writeAt(writer.get(), 0, older) == ERROR_SUCCESS)
        setEnd(writer.get(), older.size());
    writer.close();
    return error == ERROR_SUCCESS ? Rewrite::Done : Rewrite::Failed;
}

QString scratchPath(const QString &target)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString path = target + u'.';
    for (int i = 0; i < 6; ++i)
        path += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))]);
    return QDir::toNativeSeparators(path);
}

enum class Creation { Done, Failed, ThereMeanwhile, NoLinks };

// A result file not there yet appears whole: the content goes to a scratch
// file beside it, which the system deletes when its handle closes, however
// the program ends; the scratch file gets the result's name as a second link
// just before, which outlives it.
Creation createLineFile(const QString &target, const QByteArray &content, DWORD &error)
{
    std::wstring scratch;
    HANDLE opened = INVALID_HANDLE_VALUE;
    error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < kScratchNameAttempts && error == ERROR_FILE_EXISTS; ++attempt) {
        scratch = scratchPath(target).toStdWString();
        opened = CreateFileW(scratch.c_str(), GENERIC_WRITE | DELETE, kShareEverything, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        error = opened == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    }
    if (error != ERROR_SUCCESS)
        return Creation::Failed;
    const Handle file(opened);
    error = content.isEmpty() ? ERROR_SUCCESS : writeAt(file.get(), 0, content);
    if (error == ERROR_SUCCESS && !FlushFileBuffers(file.get()))
        error = GetLastError();
    if (error != ERROR_SUCCESS)
        return Creation::Failed;
    const std::wstring name = QDir::toNativeSeparators(target).toStdWString();
    if (CreateHardLinkW(name.c_str(), scratch.c_str(), nullptr))
        return Creation::Done;
    error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return Creation::ThereMeanwhile;
    if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED)
        return Creation::NoLinks;
    return Creation::Failed;
}

// result.log's line: in place over an existing file, or made whole where
// there is none. A file made or removed by another program meanwhile is met
// as it then is, a few times at most.
FileWrite writeLineFile(const Destination &destination, const QByteArray &content)
{
    const std::wstring name = QDir::toNativeSeparators(destination.path).toStdWString();
    bool exists = destination.exists;
    DWORD error = ERROR_SUCCESS;
    for (int turn = 0; turn < 3; ++turn, exists = !exists) {
        if (exists) {
            switch (rewriteInPlace(name, content, error)) {
            case Rewrite::Done: return {true, QString(), QString()};
            case Rewrite::Held: return heldFailure(destination);
            case Rewrite::Failed: return failure(error);
            case Rewrite::TooLong: return replaceWhole(destination, content);
            case Rewrite::NotThere:
                if (!QFileInfo(destination.path).isFile() && QFileInfo::exists(destination.path))
                    return failure(ERROR_FILE_NOT_FOUND); // a link or a device now: left alone
                break;
            }
        } else {
            switch (createLineFile(destination.path, content, error)) {
            case Creation::Done: return {true, QString(), QString()};
            case Creation::Failed: return failure(error);
            case Creation::NoLinks: return replaceWhole(destination, content);
            case Creation::ThereMeanwhile: break;
            }
        }
    }
    return failure(error == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : error);
}

} // namespace

FileWrite writeWholeFile(const QString &path, const QByteArray &content, InPlaceRewrite mode)
{
    FileWrite result;
    const Destination destination = destinationOf(path);
    if (!destination.reason.isEmpty())
        result.reason = destination.reason;
    else if (mode == InPlaceRewrite::ShortLine)
        result = writeLineFile(destination, content);
    else
        result = replaceWhole(destination, content);
    result.path = path;
    return result;
}

QString workingDirectoryPath()
{
    return QDir::currentPath();
}

} // namespace rcx
