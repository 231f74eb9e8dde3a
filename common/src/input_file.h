#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <memory>

namespace rcx {

// No input file of the suite comes near this: a full datalog of 2000 records
// is about 30 KB, a map of 100 records less. A larger file is refused unread.
inline constexpr qint64 kMaxInputFileSize = 16 * 1024 * 1024;

// An input file opened for reading, with what it held at that moment.
struct InputFile {
    enum class Status {
        Opened,     // file is open; size is what it held when opened
        NotRegular, // a folder, pipe, device or socket (links followed): nothing was read from it
        TooLarge,   // a regular file over kMaxInputFileSize; size says how large, it is not kept open
        Failed,     // it could not be opened; reason says why
    };
    Status status = Status::Failed;
    std::unique_ptr<QFile> file;
    qint64 size = 0;
    QString reason;
};

// True when path names a regular file, links followed.
bool isRegularFile(const QString &path);

// True when the file is hidden (a dot name on Unix, the hidden attribute on
// Windows) or carries Windows' system attribute: a listing of normal files
// leaves it out.
bool isHiddenOrSystemFile(const QString &path);

// True when the folder holds a regular file (links followed) that is neither
// hidden nor a system file and is named exactly so, in this case, on every
// system: the folder's listing of normal files shows the name. Where the user
// may enter the folder but not list it, the file that opens by that name counts.
bool holdsRegularFileNamed(const QDir &folder, const QString &name);

// Opens path for reading without ever waiting: a FIFO without a writer would
// block the caller for good and a device never ends, so the opened descriptor's
// type is checked before anything is read, and only a regular file of at most
// kMaxInputFileSize bytes is kept.
InputFile openInputFile(const QString &path);

} // namespace rcx
