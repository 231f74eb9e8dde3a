#pragma once

#include "port_backend.h"
#include "port_lock.h"
#include "privileged_groups.h"
#include "serial_devices.h"

#include <QString>
#include <QStringList>

namespace rcx::send {

// The name of the user the program runs as, for the command that lets that
// user open the port; empty when it cannot be looked up.
QString currentUserName();

// Who may use a device file, as the system holds it.
struct DeviceAccess {
    bool known = false; // the file could be looked up
    QString owner;      // user name, or number when it has no name
    QString group;      // likewise
    bool groupNamed = true;
    bool privilegedGroup = false; // joining the group would give root's powers or near them
    bool ownedByUser = false;     // the program's user owns it
    bool groupReadWrite = false;  // the mode lets the group read and write
    uint mode = 0;                // the permission bits
};
// The sudo configuration given decides which groups give root's powers.
DeviceAccess deviceAccess(const QString &path, const QStringList &sudoersFiles = systemSudoersFiles());

// Why a port could not be opened, as the link found it.
struct OpenFailure {
    OpenErrorKind error = OpenErrorKind::None;
    QString reason;              // the system's words
    bool deviceInUse = false;    // another program holds it
    bool notASerialLine = false; // the file opened but is no terminal (/dev/null, a plain file)
    bool missing = false;        // no such device
    bool noHardware = false;     // the device entry is there, the port behind it is not
    QString userName;            // the program's user, when known
    DeviceAccess access;         // of the device
    QString lockFile;            // the lock file another program holds, when known
    QString lockHolder;          // what that file says of its holder: "process 1234 (minicom)"
    PortLock lock;               // what stood at the lock file's place, when that refused the port
    QString lockRemoval;         // the command that removes it
    QStringList serialDevices;   // those there are, for a missing or empty port
};

// Looks at the device, the user and the machine's other serial devices to
// tell what stands behind a failed open.
OpenFailure diagnoseOpenFailure(const QString &device, const PortOpenError &error,
                                const DeviceFolders &folders = {});

// What the lock file of a port says of the program holding it: "process
// 1234 (minicom)", or "process 1234" when that process's name cannot be
// read; empty when the file names no process.
QString lockHolder(const QString &lockFile);

// The command that removes what stands at a lock file's place, with sudo
// unless this user may remove it.
QString lockRemovalCommand(const PortLock &lock);

// What the person at the window reads when a send went wrong. Each names the
// device; those for a packet not sent say that nothing was.

// Why a port could not be opened, and what would let the user open it.
QString openFailureMessage(const QString &device, const OpenFailure &failure);
// The port opened but did not take the whole packet.
QString writeFailureMessage(const QString &device, const QString &reason);
// The reason given when the port took nothing for that long.
QString writeTimeoutReason(int timeoutMs);
// The packet of that message number went out, but nothing came back.
QString noEchoMessage(const QString &device, int message);
// The packet went out, but what came back differs from it.
QString wrongEchoMessage(const QString &device, int message);
// The packet went out, and a correct but short start of it came back.
QString shortEchoMessage(const QString &device, int message, qsizetype echoed, qsizetype sent, int waitMs);

} // namespace rcx::send
