#pragma once

#include "port_backend.h"

#include <QSerialPort>
#include <QString>

namespace rcx::send {

// The group that owns a device file (on Debian, "dialout" for serial ports);
// empty when the file cannot be looked up.
QString deviceOwnerGroup(const QString &path);

// The name of the user the program runs as, for the command that lets that
// user open the port; empty when it cannot be looked up.
QString currentUserName();

// Why a port could not be opened, as the link found it.
struct OpenFailure {
    QSerialPort::SerialPortError error = QSerialPort::NoError;
    QString reason;              // the system's words
    bool deviceInUse = false;    // another program holds it
    bool notASerialLine = false; // the file opened but is no terminal (/dev/null, a plain file)
    QString ownerGroup;          // of the device, when known
    QString userName;            // the program's user, when known
};

// Looks at the device and the user to tell what stands behind a failed open.
OpenFailure diagnoseOpenFailure(const QString &device, const PortOpenError &error);

// What the person at the window reads when a send went wrong. Each names the
// device; those for a packet not sent say that nothing was.

// Why a port could not be opened. A permission problem names the group that
// owns the device and the command that adds the user to it, since joining it
// is the remedy.
QString openFailureMessage(const QString &device, const OpenFailure &failure);
// The port opened but did not take the whole packet.
QString writeFailureMessage(const QString &device, const QString &reason);
// The reason given when the port took nothing for that long.
QString writeTimeoutReason(int timeoutMs);
// The packet went out, but nothing came back.
QString noEchoMessage(const QString &device);
// The packet went out, but what came back differs from it.
QString wrongEchoMessage(const QString &device);

} // namespace rcx::send
