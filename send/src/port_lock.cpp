#include "port_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <cctype>
#include <limits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#endif

using namespace Qt::StringLiterals;

namespace rcx::send {
namespace {

// The binary form holds the number as the machine's own four-byte integer.
constexpr qsizetype kBinaryPidSize = 4;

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

QString liveLockFile(const QString &portName, const QStringList &folders)
{
    const QString lockFile = serialLockFile(portName, folders);
    QFile file(lockFile);
    if (lockFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const qint64 pid = lockFilePid(file.read(kLongestLockFile));
    return processIsAlive(pid) ? lockFile : QString();
}

} // namespace rcx::send
