#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rcx::send {

// A lock file is a line or three; what is read of one stops here.
inline constexpr qint64 kLongestLockFile = 1024;

// The folders where serial programs keep a port's lock file (LCK..ttyS0), in
// the order Qt's serial port component tries them.
QStringList serialLockFolders();

// The lock file of a port in the first of the folders that may hold one,
// whether or not it exists; empty where ports have no lock files (Windows).
QString serialLockFile(const QString &portName, const QStringList &folders = serialLockFolders());

// The process a lock file's content names, in each form serial programs
// write: the process number as text, alone or padded to ten characters and
// a line end (the UUCP form of serial terminals), or followed by the
// program's and the host's name on lines of their own (Qt's form), or as a
// binary four-byte number. 0 when it names none.
qint64 lockFilePid(const QByteArray &content);

// Whether a process with that number runs, this program included. One this
// program may not signal runs too (PID 1, another user's program).
bool processIsAlive(qint64 pid);

// The lock file of the port when a running program holds it; empty when
// there is none, or when its process is gone (a stale lock, which the serial
// port component removes as it opens the port). Another program's lock is
// never taken for stale because its form or its program name differs.
QString liveLockFile(const QString &portName, const QStringList &folders = serialLockFolders());

} // namespace rcx::send
