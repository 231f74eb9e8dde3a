#pragma once

#include <QSerialPort>
#include <QString>

namespace rcx::send {

// The group that owns a device file (on Debian, "dialout" for serial ports);
// empty when the file cannot be looked up.
QString deviceOwnerGroup(const QString &path);

// Why a port could not be opened, in words for the person at the window. A
// permission problem names the group that owns the device, since joining it
// is the remedy.
QString openFailureMessage(const QString &device, QSerialPort::SerialPortError error, const QString &reason,
                           bool deviceInUse, const QString &ownerGroup);

} // namespace rcx::send
