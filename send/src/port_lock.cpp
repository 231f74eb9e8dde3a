#include "port_lock.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <limits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace rcx::send {
namespace {

// The binary form holds the number as the machine's own four-byte integer.
constexpr qsizetype kBinaryPidSize = 4;

// Which file a name stood for when it was looked up, so that what is removed
// is what was judged.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
};

#ifdef Q_OS_UNIX
FileIdentity identityOf(const struct stat &status)
{
    return {quint64(status.st_dev), quint64(status.st_ino)};
}

bool sameFile(const FileIdentity &a, const FileIdentity &b)
{
    return a.device == b.device && a.inode == b.inode;
}

LockFileKind kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return LockFileKind::Folder;
    if (S_ISFIFO(mode))
        return LockFileKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return LockFileKind::Device;
    if (S_ISSOCK(mode))
        return LockFileKind::Socket;
    return LockFileKind::PlainFile;
}

// Reads the start of the plain file that was looked up as `looked`. Opened
// without waiting and checked again once open, so that a FIFO or a device
// put in its place meanwhile is neither waited on nor read.
bool readPlainFile(const QString &path, const FileIdentity &looked, QByteArray &content, QString &reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = qt_error_string(errno);
        return false;
    }
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !sameFile(identityOf(opened), looked)) {
        ::close(fd);
        reason = u"it changed while it was being read"_s;
        return false;
    }
    content.resize(kLongestLockFile);
    qsizetype got = 0;
    while (got < content.size()) {
        const ssize_t count = ::read(fd, content.data() + got, size_t(content.size() - got));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (count < 0)
                reason = qt_error_string(errno);
            break;
        }
        got += count;
    }
    ::close(fd);
    content.truncate(got);
    return reason.isEmpty();
}
#endif

PortLock inspect(const QString &lockFile, FileIdentity &identity)
{
    PortLock lock;
    lock.file = lockFile;
#ifdef Q_OS_UNIX
    struct stat entry = {};
    // Nothing there, or a folder this user may not look into (where the
    // serial port component cannot lock the port either, and says so).
    if (lockFile.isEmpty() || ::lstat(QFile::encodeName(lockFile).constData(), &entry) != 0)
        return lock;
    identity = identityOf(entry);
    struct stat target = entry;
    if (S_ISLNK(entry.st_mode)) {
        lock.linkTarget = QFileInfo(lockFile).symLinkTarget();
        if (::stat(QFile::encodeName(lockFile).constData(), &target) != 0) {
            lock.state = LockState::Dangling;
            return lock;
        }
    }
    lock.kind = kindOf(target.st_mode);
    if (lock.kind != LockFileKind::PlainFile) {
        lock.state = LockState::NotALockFile;
        return lock;
    }
    QByteArray content;
    if (!readPlainFile(lockFile, identityOf(target), content, lock.reason)) {
        lock.state = LockState::Unreadable;
        return lock;
    }
    lock.empty = content.isEmpty();
    lock.pid = lockFilePid(content);
    if (lock.pid == 0)
        lock.state = LockState::NamesNoProcess;
    else
        lock.state = processIsAlive(lock.pid) ? LockState::Held : LockState::Stale;
#else
    Q_UNUSED(identity);
#endif
    return lock;
}

// Removes what was judged to be no program's lock, unless something else
// has taken its place since.
void removeLeftover(PortLock &lock, const FileIdentity &judged)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(lock.file);
    struct stat now = {};
    if (::lstat(path.constData(), &now) != 0) {
        lock.state = lock.state == LockState::Dangling ? LockState::Free : lock.state;
        return;
    }
    if (!sameFile(identityOf(now), judged)) {
        lock.state = LockState::Unremovable;
        lock.reason = u"another file took its place meanwhile"_s;
        return;
    }
    if (::unlink(path.constData()) != 0 && errno != ENOENT) {
        lock.reason = qt_error_string(errno);
        lock.state = LockState::Unremovable;
        return;
    }
    if (lock.state == LockState::Dangling)
        lock.state = LockState::Free;
#else
    Q_UNUSED(lock);
    Q_UNUSED(judged);
#endif
}

// Lets a moment pass; events other than user input go on meanwhile, so the
// window keeps painting.
void waitWithoutUserInput(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

QStringList serialLockFolders()
{
#ifdef Q_OS_UNIX
    return {u"/var/lock"_s,
            u"/etc/locks"_s,
            u"/var/spool/locks"_s,
            u"/var/spool/uucp"_s,
            u"/tmp"_s,
            u"/var/tmp"_s,
            u"/var/lock/lockdev"_s,
            u"/run/lock"_s,
            QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
#else
    return {};
#endif
}

QString serialLockFile(const QString &portName, const QStringList &folders)
{
    // The name and the choice of folder as the serial port component makes them.
    QString name = portName.startsWith(u"/dev/"_s) ? portName.mid(5) : portName;
    name.replace(u'/', u'_');
    name.prepend(u"/LCK.."_s);
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        if (info.isReadable() && (QFile::exists(folder + name) || info.isWritable()))
            return folder + name;
    }
    return {};
}

qint64 lockFilePid(const QByteArray &content)
{
    // A text lock never holds a NUL byte, while a binary one of any process
    // number below 2^24 does; its other bytes may well look like digits or
    // blanks (12345 is "90" and two NULs), so it is told apart first.
    if (content.size() == kBinaryPidSize && content.contains('\0')) {
        const qint32 pid = qFromUnaligned<qint32>(content.constData());
        return pid > 0 ? pid : 0;
    }
    const QByteArray text = content.trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits) >= '0' && text.at(digits) <= '9')
        ++digits;
    if (digits == 0)
        return 0;
    // The number must end there: at a line end or a blank before the name.
    bool ok = false;
    const qint64 pid = text.left(digits).toLongLong(&ok);
    const bool ends = digits == text.size() || std::isspace(static_cast<unsigned char>(text.at(digits))) != 0;
    return ok && ends && pid <= std::numeric_limits<qint32>::max() ? pid : 0;
}

bool processIsAlive(qint64 pid)
{
#ifdef Q_OS_UNIX
    if (pid <= 0) // 0 and below name process groups, not a process
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return false;
#endif
}

PortLock inspectLockFile(const QString &lockFile)
{
    FileIdentity identity;
    return inspect(lockFile, identity);
}

PortLock clearPortLock(const QString &portName, const QStringList &folders)
{
    const QString lockFile = serialLockFile(portName, folders);
    FileIdentity identity;
    PortLock lock = inspect(lockFile, identity);
    if (lock.state == LockState::NamesNoProcess && lock.empty) {
        // A time ahead of the clock counts as just made.
        const qint64 age = QFileInfo(lockFile).lastModified().msecsTo(QDateTime::currentDateTime());
        if (age < kLockWriteMomentMs) {
            waitWithoutUserInput(int(kLockWriteMomentMs - std::max<qint64>(age, 0)));
            lock = inspect(lockFile, identity);
        }
    }
    if (lock.state == LockState::Stale || lock.state == LockState::Dangling)
        removeLeftover(lock, identity);
    return lock;
}

} // namespace rcx::send
