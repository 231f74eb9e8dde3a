// The writer on POSIX systems. The links are resolved once, through descriptors
// of the folders met on the way, and every later step acts on the entry found
// (fstatat, openat, linkat, renameat on the same folder), so a name that is
// changed meanwhile can never lead the write to another file.
#include "file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

using namespace Qt::StringLiterals;

namespace rcx {

namespace {

// More links than this in a row are taken for a loop, as the system does.
constexpr int kMaxLinkDepth = 40;
// Names tried for the new file before giving up, should others hold them.
constexpr int kScratchNameAttempts = 100;

#ifdef O_PATH
// Enough to act inside a folder the user may enter but not list.
constexpr int kFolderOpenFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

QString systemReason(int error)
{
    return qt_error_string(error);
}

// Where the content lands: a name in an opened folder.
struct Destination {
    Descriptor folder;
    QByteArray name;
    bool exists = false; // a regular file of that name is there, described by status
    struct stat status = {};
    QString reason; // why nothing may be written; empty when fine
};

// "a/b/c" as folder "a/b" and name "c"; a bare name lies in ".".
std::pair<QByteArray, QByteArray> splitPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArray("."), path};
    return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

QByteArray readLinkAt(int folder, const QByteArray &name, int &error)
{
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name.constData(), target.data(), size_t(target.size()));
        if (length < 0) {
            error = errno;
            return {};
        }
        if (length < target.size())
            return target.left(length);
        target.resize(target.size() * 2);
    }
}

// Opens, as `folder`, the folder that holds `name` (a relative folderPath from
// `base` where that is open): why nothing of that name may be written there,
// or empty.
QString openHoldingFolder(const Descriptor &base, const QByteArray &folderPath, const QByteArray &name,
                          Descriptor &folder)
{
    folder = Descriptor(
        ::openat(base.isValid() ? base.get() : AT_FDCWD, folderPath.constData(), kFolderOpenFlags));
    if (!folder.isValid())
        return systemReason(errno);
    if (name.isEmpty() || name == "." || name == "..")
        return systemReason(EISDIR);
    struct stat status = {};
    // A removed folder (a working directory deleted under the program) takes nothing.
    if (::fstat(folder.get(), &status) == 0 && status.st_nlink == 0)
        return systemReason(ENOENT);
    return {};
}

// Follows the links from path to the entry that gets replaced. Only the type
// of what is found is looked at: nothing is opened, so a FIFO never blocks.
Destination destinationOf(const QString &path)
{
    Destination destination;
    QByteArray current = QFile::encodeName(path);
    QString shown = QFileInfo(path).absoluteFilePath(); // for the message naming a link's target
    Descriptor linkFolder;                              // where a relative link is read from
    int retries = 0;
    for (int depth = 0;; ++depth) {
        const auto [folderPath, name] = splitPath(current);
        Descriptor folder;
        destination.reason = openHoldingFolder(linkFolder, folderPath, name, folder);
        if (!destination.reason.isEmpty())
            return destination;
        struct stat status = {};
        if (::fstatat(folder.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                destination.reason = systemReason(errno);
                return destination;
            }
            destination.folder = std::move(folder);
            destination.name = name;
            return destination;
        }
        if (S_ISLNK(status.st_mode)) {
            if (depth == kMaxLinkDepth) {
                destination.reason = u"Too many levels of symbolic links"_s;
                return destination;
            }
            int error = 0;
            const QByteArray target = readLinkAt(folder.get(), name, error);
            // No longer a link: the name was replaced meanwhile; look at it again.
            if (error == EINVAL && ++retries < kMaxLinkDepth) {
                --depth;
                continue;
            }
            current = target;
            if (error != 0) {
                destination.reason = systemReason(error);
                return destination;
            }
            shown = QDir::cleanPath(QFileInfo(shown).dir().absoluteFilePath(QFile::decodeName(current)));
            linkFolder = std::move(folder);
            continue;
        }
        if (!S_ISREG(status.st_mode)) {
            destination.reason = depth == 0 ? u"Not a regular file"_s
                                            : u"Links to %1, which is not a regular file"_s.arg(shown);
            return destination;
        }
        destination.folder = std::move(folder);
        destination.name = name;
        destination.exists = true;
        destination.status = status;
        return destination;
    }
}

// A folder marked append-only (chattr +a) takes new names but lets none be
// replaced or removed: a replacement could only fail there after leaving its
// new file behind for good.
bool isAppendOnlyFolder(int folder)
{
#if defined(__linux__) && defined(FS_IOC_GETFLAGS)
    const Descriptor opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return opened.isValid() && ::ioctl(opened.get(), FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & FS_APPEND_FL) != 0;
#else
    Q_UNUSED(folder);
    return false;
#endif
}

QByteArray scratchName(const QByteArray &name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray scratch = name + '.';
    for (int i = 0; i < 6; ++i)
        scratch += kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))];
    return scratch;
}

// The new content's file, in the destination's folder: without a name while
// the system allows it, so that a failure leaves nothing behind even if the
// program dies; otherwise under a fresh name that a failure removes.
struct Scratch {
    Descriptor file;
    QByteArray name; // empty while the file has none
    int error = 0;   // why it could not be made
};

Scratch makeScratch(const Destination &destination, mode_t mode)
{
    Scratch scratch;
#ifdef O_TMPFILE
    scratch.file =
        Descriptor(::openat(destination.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (scratch.file.isValid())
        return scratch;
    // Not every file system makes unnamed files; any other refusal applies to a named one too.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        scratch.error = errno;
        return scratch;
    }
#endif
    for (int attempt = 0; attempt < kScratchNameAttempts; ++attempt) {
        const QByteArray name = scratchName(destination.name);
        scratch.file = Descriptor(::openat(destination.folder.get(), name.constData(),
                                           O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode));
        if (scratch.file.isValid()) {
            scratch.name = name;
            return scratch;
        }
        if (errno != EEXIST)
            break;
    }
    scratch.error = errno;
    return scratch;
}

// Gives a scratch file without a name one in the folder: its final name when
// nothing is to be replaced, else a fresh one to be renamed.
int nameScratch(Scratch &scratch, const Destination &destination, const QByteArray &name)
{
#ifdef __linux__
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(scratch.file.get());
    if (::linkat(AT_FDCWD, self.constData(), destination.folder.get(), name.constData(), AT_SYMLINK_FOLLOW) ==
        0)
        return 0;
    // Without /proc, only a privileged process may link a descriptor.
    if (errno == ENOENT &&
        ::linkat(scratch.file.get(), "", destination.folder.get(), name.constData(), AT_EMPTY_PATH) == 0)
        return 0;
    return errno;
#else
    Q_UNUSED(scratch);
    Q_UNUSED(destination);
    Q_UNUSED(name);
    return EOPNOTSUPP;
#endif
}

int writeAll(int fd, const QByteArray &content)
{
    const char *data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        left -= written;
    }
    return 0;
}

// The content into the scratch file, then the scratch file in the target's place.
int replace(Scratch &scratch, const Destination &destination, const QByteArray &content)
{
    if (const int error = writeAll(scratch.file.get(), content))
        return error;
    if (destination.exists && ::fchmod(scratch.file.get(), destination.status.st_mode & 07777) != 0)
        return errno;
    if (::fsync(scratch.file.get()) != 0)
        return errno;
    if (scratch.name.isEmpty()) {
        if (!destination.exists)
            return nameScratch(scratch, destination, destination.name);
        int error = EEXIST;
        for (int attempt = 0; attempt < kScratchNameAttempts && error == EEXIST; ++attempt) {
            const QByteArray name = scratchName(destination.name);
            error = nameScratch(scratch, destination, name);
            if (error == 0)
                scratch.name = name;
        }
        if (error != 0)
            return error;
    }
    if (::renameat(destination.folder.get(), scratch.name.constData(), destination.folder.get(),
                   destination.name.constData()) != 0)
        return errno;
    scratch.name.clear();
    return 0;
}

int writeAt(int fd, const QByteArray &bytes, off_t offset)
{
    ssize_t written = 0;
    do {
        written = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), offset);
    } while (written < 0 && errno == EINTR);
    if (written < 0)
        return errno;
    return written == bytes.size() ? 0 : EIO;
}

// The folder takes no new file: the content goes over the existing one, so
// that a reader only ever sees the old content or the new line, either perhaps
// followed by blanks, which every trim removes:
//  - a longer line first makes room with blanks after the old content (a
//    full disk shows here, and the file is cut back), so that the line is
//    never seen cut at the old length;
//  - the line then goes over the start in one write, followed by blanks up
//    to the old length, never by what is left of the old content;
//  - the file is cut to the line's length and synced.
// The file is opened without following a link and without waiting, and
// written only when it is still the regular file that was found.
int rewriteInPlace(const Destination &destination, const QByteArray &content)
{
    const Descriptor file(::openat(destination.folder.get(), destination.name.constData(),
                                   O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isValid())
        return errno;
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode) || status.st_ino != destination.status.st_ino ||
        status.st_dev != destination.status.st_dev)
        return ESTALE;
    const qsizetype oldSize = qsizetype(status.st_size);
    if (oldSize < content.size()) {
        if (const int error =
                writeAt(file.get(), QByteArray(content.size() - oldSize, ' '), off_t(oldSize))) {
            static_cast<void>(::ftruncate(file.get(), off_t(oldSize)));
            return error;
        }
    }
    const QByteArray padded = content + QByteArray(std::max<qsizetype>(oldSize - content.size(), 0), ' ');
    if (const int error = writeAt(file.get(), padded, 0))
        return error;
    if (::ftruncate(file.get(), off_t(content.size())) != 0 || ::fsync(file.get()) != 0)
        return errno;
    return 0;
}

bool isNoNewFileRefusal(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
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
    if (destination.exists && isAppendOnlyFolder(destination.folder.get())) {
        result.reason = systemReason(EPERM);
        return result;
    }

    Scratch scratch =
        makeScratch(destination, destination.exists ? destination.status.st_mode & 07777 : 0666);
    int error = scratch.error;
    if (scratch.file.isValid()) {
        error = replace(scratch, destination, content);
        if (!scratch.name.isEmpty())
            ::unlinkat(destination.folder.get(), scratch.name.constData(), 0);
    } else if (mode == InPlaceRewrite::ShortLine && destination.exists && isNoNewFileRefusal(error)) {
        error = rewriteInPlace(destination, content);
    }
    result.ok = error == 0;
    if (!result.ok)
        result.reason = systemReason(error);
    return result;
}

QString workingDirectoryPath()
{
    QString current = QDir::currentPath();
#ifdef __linux__
    // A removed working directory has no path for getcwd; the system still tells the one it had.
    if (current.isEmpty()) {
        int error = 0;
        QByteArray link = readLinkAt(AT_FDCWD, "/proc/self/cwd", error);
        const QByteArray removed = " (deleted)";
        if (link.endsWith(removed))
            link.chop(removed.size());
        if (error == 0)
            return QFile::decodeName(link);
    }
#endif
    return current;
}

} // namespace rcx
