#include "port_failure.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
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

QString openFailureMessage(const QString &device, QSerialPort::SerialPortError error, const QString &reason,
                           bool deviceInUse, const QString &ownerGroup)
{
    if (deviceInUse) {
        return u"The serial port %1 could not be opened: it is in use by another program (%2). "
               "Nothing was sent."_s.arg(device, reason);
    }
    QString message = u"The serial port %1 could not be opened: %2. Nothing was sent."_s.arg(device, reason);
    if (error == QSerialPort::PermissionError) {
        message += ownerGroup.isEmpty()
                       ? u" Your user must be allowed to read and write the device (on Debian, "
                         "by being a member of the group \"dialout\")."_s
                       : u" Your user must be a member of the group \"%1\", which owns the device."_s.arg(
                             ownerGroup);
    }
    return message;
}

} // namespace rcx::send
