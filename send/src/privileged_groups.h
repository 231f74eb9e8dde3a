#pragma once

#include <QString>
#include <QStringList>

namespace rcx::send {

// The sudo configuration in a folder (/etc on the system): its sudoers file
// and the files of its sudoers.d that sudo reads (none with a point in its
// name or ending in ~).
QStringList systemSudoersFiles(const QString &etcFolder = QString::fromLatin1("/etc"));

// The groups the sudo configuration gives rights to (lines starting with
// %group); files that cannot be read (sudoers is usually root's alone) add none.
QStringList sudoerGroups(const QStringList &sudoersFiles);

// Whether being a member of the group gives root's powers or near them: root's
// own group, the administrators' groups (sudo, wheel, admin, staff), those
// that reach the raw disks, the passwords, the logs or the kernel's memory
// (disk, shadow, adm, kmem), and every group sudo gives rights to. Such a
// group is never one to join for a serial port.
bool isPrivilegedGroup(const QString &group, const QStringList &sudoers);

} // namespace rcx::send
