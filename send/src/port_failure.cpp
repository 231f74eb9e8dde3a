#include "port_failure.h"

#include "port_lock.h"
#include "privileged_groups.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace rcx::send {
namespace {

// The words a warning after a send ends with: the entry is cleared by then
// (Enter would send message 0), so the number has to be typed again.
QString withTypeAgain(const QString &warning, int message)
{
    return warning + u"\n\nTo send message %1 again, type %1 and press Enter."_s.arg(message);
}

// The port refuses read and write for a file we may read and write when
// another program holds it (its lock file or an exclusive open).
bool heldByAnotherProgram(const QString &device)
{
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0;
#else
    // Windows opens a port for one program at a time and has no rights of
    // users to it: access denied is another program holding it.
    Q_UNUSED(device);
    return true;
#endif
}

// The devices found and, for a USB serial adapter among them, the command
// that makes it serial port 1 until the next start. A bind mount needs a
// file to mount over, so a missing port is made first.
QString otherDevicesAdvice(const QString &device, const OpenFailure &failure)
{
    if (failure.serialDevices.isEmpty()) {
        return u" No other serial device was found either (/dev/ttyS* with a serial port behind them, "
               "/dev/ttyUSB*, /dev/ttyACM*)."_s;
    }
    QString advice = u" Serial devices found: %1."_s.arg(failure.serialDevices.join(u", "_s));
    const auto adapter =
        std::find_if(failure.serialDevices.begin(), failure.serialDevices.end(), isUsbSerialDevice);
    if (adapter != failure.serialDevices.end()) {
        const QString makeTarget = failure.missing ? u"sudo touch %1 && "_s.arg(device) : QString();
        advice += u" To use the USB serial adapter %1 as serial port 1 until the next start, run: "
                  "%2sudo mount --bind %1 %3"_s.arg(*adapter, makeTarget, device);
    }
    return advice;
}

// The device rule that gives the port to the group "dialout", where serial
// ports belong, and the command that joins that group.
QString dialoutRuleAdvice(const QString &device, const QString &joinCommand)
{
    // The kernel's name for the device: its path under /dev.
    const QString kernelName = device.startsWith(u"/dev/"_s) ? device.mid(5) : QFileInfo(device).fileName();
    return u" The device's group and mode are set by the system's device rules (udev): a rule "
           "that gives it the group \"dialout\" with mode 660 lets the members of that group use it. "
           "To make one, put the line KERNEL==\"%1\", GROUP=\"dialout\", MODE=\"0660\" in the file "
           "/etc/udev/rules.d/50-serial-port.rules, run: sudo udevadm trigger, and join \"dialout\"."_s.arg(
               kernelName) +
           joinCommand;
}

// What a permission problem asks of the user: to join the device's group
// when its mode lets that group read and write and the group gives no
// root's powers, or else the device rule that gives the port to "dialout".
QString permissionAdvice(const QString &device, const OpenFailure &failure)
{
    const DeviceAccess &access = failure.access;
    const QString user = failure.userName.isEmpty() ? u"$USER"_s : failure.userName;
    // Group membership is read at login: the new group counts from the next session on.
    const auto joinCommand = [&](const QString &group) {
        return u" To join it, run: sudo adduser %1 %2 and then log out and log in again."_s.arg(user, group);
    };
    if (!access.known) {
        const QString allowed = u" Your user must be allowed to read and write the device (on Debian, by "
                                "being a member of the group \"dialout\")."_s;
        return allowed + joinCommand(u"dialout"_s);
    }
    if (access.groupReadWrite && !access.privilegedGroup) {
        const QString join = u" Your user must be a member of the group \"%1\", which owns the device."_s;
        return join.arg(access.group) + joinCommand(access.group);
    }
    const QString mode = u"%1"_s.arg(access.mode, 3, 8, QChar(u'0'));
    const QString rules = dialoutRuleAdvice(device, joinCommand(u"dialout"_s));
    if (access.ownedByUser) {
        const QString own =
            u" Your user owns the device, but its mode %1 does not let its owner read and write it."_s;
        return own.arg(mode) + rules;
    }
    QString advice = access.owner == u"root"_s
                         ? u" Only root may use the port"_s
                         : u" Only its owner \"%1\" (or root) may use the port"_s.arg(access.owner);
    if (!access.groupNamed)
        advice += u": the device belongs to the group %1, which has no name (mode %2); that group should not "
                  "be joined."_s.arg(access.group, mode);
    else if (access.privilegedGroup)
        advice += u": the device belongs to the group \"%1\" (mode %2), whose members have root's powers or "
                  "near them; that group should not be joined."_s.arg(access.group, mode);
    else
        advice += u": its mode %1 gives its group \"%2\" no read and write access."_s.arg(mode, access.group);
    return advice + rules;
}

// "process 1234 (minicom)", or "process 1234" when that process's name
// cannot be read; empty for no process.
QString processDescription(qint64 number)
{
    if (number <= 0)
        return {};
    const QString pid = QString::number(number);
    // The command line's first word names the program in full, where the
    // kernel's own name for it stops at 15 characters.
    QFile commandLine(u"/proc/%1/cmdline"_s.arg(pid));
    QString name;
    if (commandLine.open(QIODevice::ReadOnly))
        name = QFileInfo(QString::fromLocal8Bit(commandLine.readAll().split('\0').value(0))).fileName();
    return name.isEmpty() ? u"process %1"_s.arg(pid) : u"process %1 (%2)"_s.arg(pid, name);
}

// What stands at a lock file's place instead of a plain file: "a FIFO", or
// for a link "the FIFO /tmp/x".
QString notALockFileWords(const PortLock &lock)
{
    const bool link = !lock.linkTarget.isEmpty();
    QString kind;
    switch (lock.kind) {
    case LockFileKind::Folder: kind = link ? u"the folder"_s : u"a folder"_s; break;
    case LockFileKind::Fifo: kind = link ? u"the FIFO"_s : u"a FIFO"_s; break;
    case LockFileKind::Device: kind = link ? u"the device"_s : u"a device"_s; break;
    case LockFileKind::Socket: kind = link ? u"the socket"_s : u"a socket"_s; break;
    case LockFileKind::PlainFile: kind = link ? u"the file"_s : u"a file"_s; break;
    }
    return link ? u"is a link to %1 %2, not a lock file"_s.arg(kind, lock.linkTarget)
                : u"is %1, not a lock file"_s.arg(kind);
}

// Why the port's lock file, which no running program holds, keeps the port
// closed, and how to clear it.
QString lockRefusalMessage(const QString &device, const PortLock &lock, const QString &removal)
{
    const QString opening =
        u"The serial port %1 could not be opened: its lock file %2 "_s.arg(device, lock.file);
    const QString nothingSent = u" Nothing was sent."_s;
    const QString remove = u" To remove it, run: %1"_s.arg(removal);
    switch (lock.state) {
    case LockState::NotALockFile:
        return opening + notALockFileWords(lock) + u"."_s + nothingSent +
               u" A lock file is a plain file that names the program using the port, so this one holds the "
               "port for no program: remove it, and send again."_s +
               remove;
    case LockState::NamesNoProcess:
        return opening + (lock.empty ? u"is empty: it names no process."_s : u"names no process."_s) +
               nothingSent +
               u" A program that ended while making it may have left it behind. If no program is using "
               "%1, remove it, and send again."_s.arg(device) +
               remove;
    case LockState::Unreadable:
        return opening +
               u"could not be read (%1), so whether a program is using the port is not known."_s.arg(
                   lock.reason) +
               nothingSent + u" If no program is using %1, remove it, and send again."_s.arg(device) + remove;
    case LockState::Unremovable: {
        const QString left = lock.pid > 0 ? u"names process %1, which no longer runs"_s.arg(lock.pid)
                                          : u"is a link to %1, which does not exist"_s.arg(lock.linkTarget);
        return opening + u"%1, but it could not be removed (%2)."_s.arg(left, lock.reason) + nothingSent +
               u" Remove it, and send again."_s + remove;
    }
    case LockState::Free:
    case LockState::Dangling:
    case LockState::Held:
    case LockState::Stale: break;
    }
    return {};
}

} // namespace

DeviceAccess deviceAccess(const QString &path, const QStringList &sudoersFiles)
{
    DeviceAccess access;
#ifdef Q_OS_UNIX
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return access;
    access.known = true;
    const struct passwd *owner = ::getpwuid(status.st_uid);
    access.owner = owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(status.st_uid);
    const struct group *group = ::getgrgid(status.st_gid);
    access.group = group ? QString::fromLocal8Bit(group->gr_name) : QString::number(status.st_gid);
    access.groupNamed = group != nullptr;
    // A group without a name is no group a person could tell is safe to join.
    access.privilegedGroup = status.st_gid == 0 || !access.groupNamed ||
                             isPrivilegedGroup(access.group, sudoerGroups(sudoersFiles));
    access.ownedByUser = status.st_uid == ::geteuid();
    access.groupReadWrite = (status.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    access.mode = status.st_mode & 0777;
#else
    Q_UNUSED(path);
    Q_UNUSED(sudoersFiles);
#endif
    return access;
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

QString lockHolder(const QString &lockFile)
{
    return processDescription(inspectLockFile(lockFile).pid);
}

QString lockRemovalCommand(const PortLock &lock)
{
    const bool folder = lock.kind == LockFileKind::Folder && lock.linkTarget.isEmpty();
    QString command = (folder ? u"rm -r %1"_s : u"rm %1"_s).arg(lock.file);
#ifdef Q_OS_UNIX
    // The lock folder is open to all, but in it only a file's owner (or
    // root) may remove that file.
    struct stat status = {};
    const bool own =
        ::lstat(QFile::encodeName(lock.file).constData(), &status) == 0 && status.st_uid == ::geteuid();
    if (!own && ::geteuid() != 0)
        command.prepend(u"sudo "_s);
#endif
    return command;
}

OpenFailure diagnoseOpenFailure(const QString &device, const PortOpenError &error,
                                const DeviceFolders &folders)
{
    OpenFailure failure;
    failure.error = error.kind;
    failure.reason = error.reason;
    failure.deviceInUse = error.kind == OpenErrorKind::Permission && heldByAnotherProgram(device);
#ifdef Q_OS_UNIX
    // The file opened, but takes no line settings.
    failure.notASerialLine = error.systemCode == ENOTTY;
    failure.missing = error.systemCode == ENOENT;
    // The serial driver keeps entries for ports the machine may not have;
    // opening one of those fails so.
    failure.noHardware = error.systemCode == EIO;
#endif
    failure.access = deviceAccess(device);
    failure.userName = currentUserName();
    if (error.lock.refusesPort()) {
        failure.lock = error.lock;
        failure.lockRemoval = lockRemovalCommand(error.lock);
    }
    if (failure.deviceInUse && !error.lockFile.isEmpty()) {
        failure.lockFile = error.lockFile;
        failure.lockHolder = error.lock.state == LockState::Held ? processDescription(error.lock.pid)
                                                                 : lockHolder(error.lockFile);
    }
    if (failure.missing || failure.noHardware) {
        failure.serialDevices = serialDevices(folders);
        failure.serialDevices.removeAll(device);
    }
    return failure;
}

QString openFailureMessage(const QString &device, const OpenFailure &failure)
{
    QString lockRefusal = lockRefusalMessage(device, failure.lock, failure.lockRemoval);
    if (!lockRefusal.isEmpty())
        return lockRefusal;
    if (failure.deviceInUse) {
        QString message = u"The serial port %1 could not be opened: it is in use by another program (%2). "
                          "Nothing was sent."_s.arg(device, failure.reason);
        if (!failure.lockHolder.isEmpty())
            message +=
                u" Its lock file %1 names %2 as the holder."_s.arg(failure.lockFile, failure.lockHolder);
        else if (!failure.lockFile.isEmpty())
            message += u" Its lock file is %1."_s.arg(failure.lockFile);
        return message;
    }
    if (failure.notASerialLine)
        return u"%1 is not a serial port: %2. Nothing was sent."_s.arg(device, failure.reason);
    if (failure.noHardware) {
        return u"The serial port %1 could not be opened: there is no serial port hardware behind %1. Nothing "
               "was sent."_s.arg(device) +
               otherDevicesAdvice(device, failure);
    }
    QString message =
        u"The serial port %1 could not be opened: %2. Nothing was sent."_s.arg(device, failure.reason);
#ifdef Q_OS_WIN
    // Where a port is set up on Windows; there are no groups to join.
    if (failure.error == OpenErrorKind::NotFound) {
        message += u" This computer has no port %1: in Device Manager, under \"Ports (COM & LPT)\", check "
                   "that the tower's serial port is there and is %1."_s.arg(device);
    }
    return message;
#endif
    if (failure.missing)
        message += u" send uses serial port 1, %1."_s.arg(device) + otherDevicesAdvice(device, failure);
    if (failure.error == OpenErrorKind::Permission)
        message += permissionAdvice(device, failure);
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

QString noEchoMessage(const QString &device, int message)
{
    return withTypeAgain(u"No infrared tower answered on %1: message %2 was written to the port, but nothing "
                         "echoed it back. Check that the tower is plugged in and switched on, and that its "
                         "battery is good."_s.arg(device)
                             .arg(message),
                         message);
}

QString wrongEchoMessage(const QString &device, int message)
{
    return withTypeAgain(u"The infrared tower on %1 echoed message %2 wrongly: strong light or another "
                         "transmitter nearby may disturb it."_s.arg(device)
                             .arg(message),
                         message);
}

QString shortEchoMessage(const QString &device, int message, qsizetype echoed, qsizetype sent, int waitMs)
{
    return withTypeAgain(u"Message %2 was written to %1, but only %3 of the %4 bytes came back within %5 ms. "
                         "A tower whose battery is low, or a USB serial adapter that holds bytes back, may "
                         "cause it."_s.arg(device)
                             .arg(message)
                             .arg(echoed)
                             .arg(sent)
                             .arg(waitMs),
                         message);
}

} // namespace rcx::send
