#include "port_failure.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace rcx::send {

QString deviceOwnerGroup(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    const struct group *owner = ::getgrgid(status.st_gid);
    return owner ? QString::fromLocal8Bit(owner->gr_name) : QString::number(status.st_gid);
#else
    Q_UNUSED(path);
    return {};
#endif
}

QString currentUserName()
{
#ifdef Q_OS_UNIX
    const struct passwd *user = ::getpwuid(::geteuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QString();
#else
    return {};
#endif
}

QString openFailureMessage(const QString &device, const OpenFailure &failure)
{
    if (failure.deviceInUse) {
        return u"The serial port %1 could not be opened: it is in use by another program (%2). "
               "Nothing was sent."_s.arg(device, failure.reason);
    }
    if (failure.notASerialLine)
        return u"%1 is not a serial port: %2. Nothing was sent."_s.arg(device, failure.reason);
    QString message =
        u"The serial port %1 could not be opened: %2. Nothing was sent."_s.arg(device, failure.reason);
    if (failure.error == QSerialPort::PermissionError) {
        message += failure.ownerGroup.isEmpty()
                       ? u" Your user must be allowed to read and write the device (on Debian, by being a "
                         "member of the group \"dialout\")."_s
                       : u" Your user must be a member of the group \"%1\", which owns the device."_s.arg(
                             failure.ownerGroup);
        // Group membership is read at login: the new group counts from the next session on.
        const QString group = failure.ownerGroup.isEmpty() ? u"dialout"_s : failure.ownerGroup;
        const QString user = failure.userName.isEmpty() ? u"$USER"_s : failure.userName;
        message +=
            u" To join it, run: sudo adduser %1 %2 and then log out and log in again."_s.arg(user, group);
    }
    return message;
}

} // namespace rcx::send
