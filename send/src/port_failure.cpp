#include "port_failure.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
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

namespace {

// The port refuses read and write for a file we may read and write when
// another program holds it (its lock file or an exclusive open).
bool heldByAnotherProgram(const QString &device)
{
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0;
#else
    Q_UNUSED(device);
    return false;
#endif
}

} // namespace

OpenFailure diagnoseOpenFailure(const QString &device, const PortOpenError &error)
{
    OpenFailure failure;
    failure.error = error.kind;
    failure.reason = error.reason;
    failure.deviceInUse = error.kind == QSerialPort::PermissionError && heldByAnotherProgram(device);
#ifdef Q_OS_UNIX
    // The file opened, but takes no line settings.
    failure.notASerialLine = error.systemCode == ENOTTY;
#endif
    failure.ownerGroup = deviceOwnerGroup(device);
    failure.userName = currentUserName();
    return failure;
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

QString writeFailureMessage(const QString &device, const QString &reason)
{
    return u"The message could not be sent completely on the serial port %1: %2."_s.arg(device, reason);
}

QString writeTimeoutReason(int timeoutMs)
{
    return u"the port took no data for %1 seconds"_s.arg(timeoutMs / 1000);
}

QString noEchoMessage(const QString &device)
{
    return u"No infrared tower answered on %1: the message was written to the port, but nothing echoed it "
           "back. Check that the tower is plugged in and switched on, and that its battery is good."_s.arg(
               device);
}

QString wrongEchoMessage(const QString &device)
{
    return u"The infrared tower on %1 echoed the message wrongly: strong light or another transmitter nearby "
           "may disturb it."_s.arg(device);
}

} // namespace rcx::send
