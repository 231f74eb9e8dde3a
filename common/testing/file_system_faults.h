#pragma once

// What the file fault tests share on Linux: a private mount namespace for
// their small disks, a disk filled but for a few bytes, the inode flags that
// chattr sets, and readings of a folder and a node that show whether a write
// left anything or replaced what it must not.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace rcx::testing {

// Mounts made afterwards stay in this process; entered once, whoever asks first.
inline bool enterPrivateMountNamespace()
{
    static const bool entered = [] {
        if (unshare(CLONE_NEWNS) != 0)
            return false;
        return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return entered;
}

// Sets or clears an inode flag of a folder (FS_IMMUTABLE_FL, FS_APPEND_FL), as chattr does.
inline bool setFolderFlag(const QString &folder, int flag, bool on)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | flag : flags & ~flag;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// The type bits and device number of a path itself (a link is not followed).
struct Node {
    mode_t type = 0;
    dev_t device = 0;
    bool operator==(const Node &other) const { return type == other.type && device == other.device; }
};

inline Node nodeAt(const QString &path)
{
    struct stat info = {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {mode_t(info.st_mode & S_IFMT), S_ISCHR(info.st_mode) ? info.st_rdev : dev_t(0)};
}

// Fills the file system of the folder until only `room` bytes are left, in a
// file named "filler".
inline bool fillLeaving(const QString &folder, qint64 room)
{
    struct statvfs info = {};
    if (statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    const qint64 free = qint64(info.f_bavail) * qint64(info.f_frsize);
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    for (qint64 left = free - room; left > 0; left -= block.size())
        if (filler.write(block.left(qMin<qint64>(left, block.size()))) <= 0)
            break;
    return true;
}

// Every name in a folder, hidden ones included: a temporary file left behind shows here.
inline QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace rcx::testing
