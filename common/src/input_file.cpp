#include "input_file.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace rcx {

bool isRegularFile(const QString &path)
{
    // QFileInfo follows links, and its isFile() holds for regular files only.
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool isHiddenOrSystemFile(const QString &path)
{
    if (QFileInfo(path).isHidden())
        return true;
#ifdef Q_OS_WIN
    // Qt's System filter means devices and the like, never this attribute.
    const DWORD attributes =
        GetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
#else
    return false;
#endif
}

bool holdsRegularFileNamed(const QDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    if (isHiddenOrSystemFile(path))
        return false;
    // A folder that can be listed shows at least "." itself.
    const bool listable =
        !folder.entryList({u"."_s}, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty();
    if (!listable)
        return isRegularFile(path);
    // Files without Hidden and System lists neither hidden files nor pipes, sockets and
    // devices, but it keeps every link: what a link points at is judged on its own.
    // The name must be listed exactly so, in this case, on Windows too, where opening
    // ignores case: a DATALOG.DAT is not a datalog.dat.
    return folder.entryList({name}, QDir::Files | QDir::CaseSensitive) == QStringList{name} &&
           isRegularFile(path);
}

InputFile openInputFile(const QString &path)
{
    InputFile input;
#ifdef Q_OS_UNIX
    // O_NONBLOCK: opening a FIFO that no program writes to returns at once.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        input.reason = qt_error_string(errno);
        return input;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        input.reason = qt_error_string(errno);
        ::close(fd);
        return input;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        input.status = InputFile::Status::NotRegular;
        input.reason = u"not a regular file"_s;
        return input;
    }
    input.file = std::make_unique<QFile>(path);
    if (!input.file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        input.reason = input.file->errorString();
        ::close(fd);
        input.file.reset();
        return input;
    }
    input.size = qint64(status.st_size);
#else
    if (!isRegularFile(path)) {
        input.status = QFileInfo::exists(path) ? InputFile::Status::NotRegular : InputFile::Status::Failed;
        input.reason = input.status == InputFile::Status::NotRegular ? u"not a regular file"_s
                                                                     : u"No such file or directory"_s;
        return input;
    }
    input.file = std::make_unique<QFile>(path);
    if (!input.file->open(QIODevice::ReadOnly)) {
        input.reason = input.file->errorString();
        input.file.reset();
        return input;
    }
    input.size = input.file->size();
#endif
    if (input.size > kMaxInputFileSize) {
        input.file.reset();
        input.status = InputFile::Status::TooLarge;
        return input;
    }
    input.status = InputFile::Status::Opened;
    return input;
}

} // namespace rcx
